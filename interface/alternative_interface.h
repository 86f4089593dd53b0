// The alternative interface: a second, smaller set of entries that builds a package from
// compounds given by the caller instead of the fixed package of PPINIT. It is not exported from
// the shared library and nothing in the library calls it; it shares the interface state (call
// counter, set-up status, flags, error list, tables) with the exports.
//
// Conventions as at the exports: arguments by reference, a text as its address followed by its
// length, an integer status (0 success, the number of the failed check or step otherwise).
#pragma once

#include <array>
#include <cstdint>

#include "interface/interface_state.h"

namespace kelmar {

// State used only by the alternative entries.
struct AlternativeState {
  // Index of each reduced single-phase property among the 23 single-phase names (-1 absent);
  // filled by PPXINIT, -1 until then.
  std::array<int, 6> ReducedMap{-1, -1, -1, -1, -1, -1};
  // Key-compound description of each interface phase.
  std::array<Name20, kInterfacePhases> KeyCompoundName{};
  std::array<FixedText<12>, kInterfacePhases> KeyCompoundCas{};
  // CAS number of each compound slot, as PPXADDCOMPOUND stored it.
  std::array<FixedText<12>, kInterfaceCompounds> CompoundCas{};
};

namespace detail {
extern constinit AlternativeState alternative_state;
}
inline AlternativeState& alternative_state() { return detail::alternative_state; }

// PPXINIT: as PPINIT for the version text and the shared call counter; the first call of
// either initialiser does the set-up (reset, interface phase table without engine phases,
// upper-case names, reduced map) and sets the alternative mode. Statuses 1 (library reset),
// 2 (model reset), 0.
int32_t PPXINIT(char* version, int32_t version_len, int32_t* count);

// PPXRESET: reset the compound table and data sources; 1 when the reset reported anything.
int32_t PPXRESET();

int32_t PPXGETNCOMPOUNDS(int32_t* n);
int32_t PPXGETNPHASES(int32_t* n);
int32_t PPXGETNCONSTPROPS(int32_t* n);
int32_t PPXGETCONSTPROPNAME(const int32_t* index, char* name, int32_t name_len);
int32_t PPXGETNIGPROPS(int32_t* n);
int32_t PPXGETIGPROPNAME(const int32_t* index, char* name, int32_t name_len);
int32_t PPXGETN1PHASEPROPS(int32_t* n);
int32_t PPXGET1PHASEPROPNAME(const int32_t* index, char* name, int32_t name_len);

// PPXADDCOMPOUND: add one ordinary compound from its name, formula, CAS number, molecular
// weight, normal boiling point and critical constants CRIT = (omega, Pc, Tc, Vc), with a zero
// ideal-gas heat capacity block; INDEX receives its interface index (-1 on failure).
int32_t PPXADDCOMPOUND(const char* name, int32_t name_len, const char* formula,
                       int32_t formula_len, const char* cas, int32_t cas_len, const double* m,
                       const double* tb, const double* crit, int32_t* index);

// PPXSETUP: complete the package over the compounds now in the table: binary parameters, the
// cubic equation of state, and the three interface phases without viscosity models.
int32_t PPXSETUP();

// PPX1PHASEPROPS: one of the six reduced single-phase properties through PP1PHASEPROPS;
// IGPROP names its ideal-gas counterpart among the reduced ideal-gas properties (-1 none).
int32_t PPX1PHASEPROPS(const int32_t* phase, const double* t, const double* p, const int32_t* n,
                       const int32_t* idx, const double* x, const int32_t* prop, int32_t* nrows,
                       int32_t* ncols, double* result, int32_t* igprop);

// Pass-throughs to PPGETPHASE, PPGETPHASEINFO and PPCALCLNPHI.
int32_t PPXGETPHASE(const int32_t* index, char* label, int32_t label_len, char* state,
                    int32_t state_len, char* keycompound, int32_t keycompound_len);
int32_t PPXGETPHASEINFO(const int32_t* index, const char* key, int32_t key_len, char* value,
                        int32_t value_len);
int32_t PPXCALCLNPHI(const int32_t* phase, const double* t, const double* p, const int32_t* n,
                     const int32_t* idx, const double* x, const int32_t* wantln, double* lnphi,
                     const int32_t* wantt, double* dlnphidt, const int32_t* wantp,
                     double* dlnphidp, const int32_t* wantn, double* dlnphidn);

}  // namespace kelmar
