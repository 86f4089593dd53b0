// Viscosity of one phase (property class 4): the dispatcher VISDSP and the two working
// viscosity families, the gas mixture of model type 18 (Herning-Zipperer mean of the pure-
// compound vapour viscosities with weights sqrt(M)) and the liquid mixture of model type 19
// (mole-fraction mean of ln viscosity of the pure liquids). Both families keep the pure-compound
// values of their last recomputation and recompute them only when their cache check asks for it.
#pragma once

#include <array>

#include "compounds/cache_counters.h"
#include "base/error_list.h"
#include "models/model_family.h"

namespace kelmar {

// VISDSP: viscosity ETA (Pa s) of the phase in phase slot ISLOT at T (K), P (Pa) and amounts X
// of the compounds NC, LIST (NC 0: all compounds in slot order), through the model of the
// phase's class-4 slot; DETADT, DETADP and DETADN (one per compound of the current subset) are
// written when their flag in DFLAGS [d/dT, d/dP, d/dn] is set. A phase without a class-4 model
// gives -BIG and the warning -10201; a model left a fatal list: 10202 after its entries.
void VISDSP(int islot, double t, double p, int nc, const int* list, const double* x,
            const DerivFlags& dflags, double& eta, double& detadt, double& detadp, double* detadn,
            ErrorList& err);

// Cache keys of a viscosity family: the StateCounter, the temperature-derivative order and the
// model slot of its last cache check.
struct ViscosityCacheKeys {
  Counter state = kNoKey;
  int ldt = -1;
  int slot = -1;
};

// The cache check of both working viscosity families: recompute when the StateCounter or the
// slot differs from the remembered ones or LDT exceeds the remembered order. The order is
// replaced in those cases and kept otherwise; counter and slot are always remembered.
void viscosity_cache_check(ViscosityCacheKeys& keys, Counter state_counter, int ldt, int islot,
                           bool& lrecalc);

// The shape of the pure-compound viscosity correlations VISVAP and VISLIQ.
using PureViscosityFn = void (*)(int n, const int* list, double t, bool lderiv, double* value,
                                 double* dvalue, ErrorList& err);

// The recomputation both working viscosity families share: at T below SMALL only COLD_CODE;
// else ROUTINE for each listed compound whose FLAG (by compound number - 1) is SELECTED, its
// value into VALUE and, when LDT is 1, its temperature derivative into SLOPE. The routine's
// entries go to a list of their own; ERR receives the fatal ones and the warnings that fit.
void recompute_pure_viscosities(PureViscosityFn routine, int cold_code,
                                const std::array<int, 12>& flag, int selected,
                                std::array<double, 12>& value, std::array<double, 12>& slope,
                                int ldt, double t, int nc, const int* list, ErrorList& err);

// The steps of a working viscosity family's evaluation.
struct ViscositySteps {
  // The pure-compound values of the listed compounds at T (with derivatives when LDT is 1).
  void (*recompute)(int ldt, double t, int nc, const int* list, ErrorList& err);
  // The mixture's viscosity from the pure-compound values.
  void (*mix)(double t, int nc, const int* list, const double* x, const DerivFlags& dflags,
              double& eta, double& detadt, double& detadp, double* detadn, ErrorList& err);
  int recompute_failed;  // appended after a fatal recomputation
  int state_refused;     // appended for a requested state the family does not serve
};

// The evaluation both working viscosity families share: when LRECALC the pure-compound values
// are recomputed first (dETA/dT asked for: with derivatives); a fatal list appends the
// family's failure code and raises the StateCounter, so that the next call recomputes. Then,
// when the family SERVES the requested state, IRES := RESULT_STATE and the mean; else the
// family's refusal code.
void evaluate_viscosity_family(const ViscositySteps& steps, bool lrecalc, bool serves,
                               int result_state, int& ires, double t, int nc, const int* list,
                               const double* x, const DerivFlags& dflags, double& eta,
                               double& detadt, double& detadp, double* detadn, ErrorList& err);

// ----- Gas-mixture viscosity, model type 18 ------------------------------------------------------

// Module data of the gas-mixture viscosity, indexed by compound number - 1.
struct GasViscosityData {
  std::array<double, 12> weight{};  // sqrt(max(M, SMALL)), M in g/mol
  std::array<int, 12> flag{};       // 1 usable; 0 molecular weight missing; 6 ion, left out
  std::array<double, 12> mu{};      // pure-compound vapour viscosity, Pa s
  std::array<double, 12> dmu{};     // its temperature derivative, Pa s/K
  ViscosityCacheKeys keys{};
};

const GasViscosityData& gas_viscosity_data();

inline constexpr int kGasFlagUsable = 1;
inline constexpr int kGasFlagNoWeight = 0;
inline constexpr int kViscosityFlagIon = 6;

// VGHZST: definition of a gas-mixture viscosity model (weights and flags from the model
// constants); keeps one option and admits the vapour kind. LFLAG is not used.
void VGHZST(int& nopt, std::array<int, kModelOptions>& options, bool lflag, int& nstore,
            int& nkind, std::array<int, 2>& kinds, ErrorList& err);

// VGHZCH: must the pure-compound vapour viscosities be recomputed.
void VGHZCH(Counter state_counter, int ldt, int islot, bool& lrecalc);

// VGHZPH: viscosity of a vapour state (ISTATE 1 or 7; IRES 1), after recomputing the pure-
// compound values when LRECALC.
void VGHZPH(bool lrecalc, int istate, int& ires, double t, int nc, const int* list,
            const double* x, const DerivFlags& dflags, double& eta, double& detadt,
            double& detadp, double* detadn, ErrorList& err);

// VGHZPC: the pure-compound vapour viscosities of the listed usable compounds at T, with their
// temperature derivatives when LDT is 1.
void VGHZPC(int ldt, double t, int nc, const int* list, ErrorList& err);

// VGHZMX: the Herning-Zipperer mean ETA = sum x_i sqrt(M_i) mu_i / sum x_j sqrt(M_j) and its
// derivatives (dETA/dP = 0).
void VGHZMX(double t, int nc, const int* list, const double* x, const DerivFlags& dflags,
            double& eta, double& detadt, double& detadp, double* detadn, ErrorList& err);

// ----- Liquid-mixture viscosity, model type 19 ---------------------------------------------------

// Module data of the liquid-mixture viscosity, indexed by compound number - 1.
struct LiquidViscosityData {
  std::array<int, 12> flag{};     // 1 included; 6 ion, left out
  std::array<double, 12> eta{};   // pure-liquid viscosity, Pa s
  std::array<double, 12> deta{};  // its temperature derivative, Pa s/K
  ViscosityCacheKeys keys{};
};

const LiquidViscosityData& liquid_viscosity_data();

inline constexpr int kLiquidFlagIncluded = 1;

// VLLMST: definition of a liquid-mixture viscosity model (flags from the model constants);
// keeps one option and admits the liquid kind. LFLAG is not used.
void VLLMST(int& nopt, std::array<int, kModelOptions>& options, bool lflag, int& nstore,
            int& nkind, std::array<int, 2>& kinds, ErrorList& err);

// VLLMCH: must the pure-liquid viscosities be recomputed.
void VLLMCH(Counter state_counter, int ldt, int islot, bool& lrecalc);

// VLLMPH: viscosity of a liquid state (ISTATE 9, 2 or 8; IRES 2), after recomputing the pure-
// liquid values when LRECALC.
void VLLMPH(bool lrecalc, int istate, int& ires, double t, int nc, const int* list,
            const double* x, const DerivFlags& dflags, double& eta, double& detadt,
            double& detadp, double* detadn, ErrorList& err);

// VLLMPC: the pure-liquid viscosities of the listed included compounds at T, with their
// temperature derivatives when LDT is 1.
void VLLMPC(int ldt, double t, int nc, const int* list, ErrorList& err);

// VLLMMX: ln ETA = sum x_i ln eta_i / sum x_i over the included compounds with amounts above
// SMALL, and its derivatives (dETA/dP = 0).
void VLLMMX(double t, int nc, const int* list, const double* x, const DerivFlags& dflags,
            double& eta, double& detadt, double& detadp, double* detadn, ErrorList& err);

// ----- Pure-compound routines --------------------------------------------------------------------

namespace detail {
// The routines VGHZPC and VLLMPC call: VISVAP and VISLIQ. Only tests put others here.
extern constinit PureViscosityFn vapour_viscosity_routine;
extern constinit PureViscosityFn liquid_viscosity_routine;
}  // namespace detail

}  // namespace kelmar
