// The operations every model family offers to the evaluators, and the codes that travel
// between them: request masks, state requests and codes, the ideal-gas switch and the
// derivative orders. A model type selects one family; PHPROP, VISDSP and MDLDEF reach the
// family only through this table of operations.
#pragma once

#include <array>
#include <cstdint>

#include "compounds/cache_counters.h"
#include "base/error_list.h"

namespace kelmar {


// Which values and derivatives of one property class are wanted: [value, d/dT, d/dP, d/dn].
struct RequestMask {
  bool value = false;
  bool dT = false;
  bool dP = false;
  bool dN = false;
};

// The derivative part of a request mask, as the evaluations receive it.
struct DerivFlags {
  bool dT = false;
  bool dP = false;
  bool dN = false;
};
inline constexpr DerivFlags derivs_of(const RequestMask& m) { return {m.dT, m.dP, m.dN}; }

// State requests of PHPROP's IOPT.
inline constexpr int kRequestNoPreference = 2001;
inline constexpr int kRequestPhaseState = 2002;
inline constexpr int kRequestPhaseStateAltLiquid = 2003;

// State codes, requested and found.
enum StateCode : int {
  kStateNone = 0,
  kStateVapour = 1,
  kStateLiquid = 2,
  kStateSubstituteVapour = 7,
  kStateSubstituteLiquid = 8,
  kStateSubstituteLiquidAboveTstar = 9,
};

// Requested state code for a state request and a phase kind.
inline constexpr int requested_state(int iopt, int kind) {
  if (kind != 1 && kind != 2) return iopt == kRequestNoPreference ? 0 : kind;
  switch (iopt) {
    case kRequestNoPreference: return 0;
    case kRequestPhaseState: return kind == 1 ? 7 : 8;
    case kRequestPhaseStateAltLiquid: return kind == 1 ? 7 : 9;
    default: return kind;
  }
}

// Number of options a model record's working list holds.
inline constexpr int kModelOptions = 11;

// The nine operations of a model family. An entry a family does not have is null; the
// evaluators treat a null entry as the family's "no entry for this class".
struct ModelFamily {
  // defineModel: validate the options (a family may rewrite them and lower NOPT), prepare the
  // per-compound data, and say how many options the record keeps and which phase kinds it
  // admits. A fatal list refuses the definition.
  void (*defineModel)(int& nopt, std::array<int, kModelOptions>& options, bool lflag, int& nstore,
                      int& nkind, std::array<int, 2>& kinds, ErrorList& err) = nullptr;

  // checkCache: must setupState run, and must the temperature-dependent terms be recomputed.
  void (*checkCache)(Counter call_counter, Counter state_counter, int lt, int ln, int islot,
                     bool& lsetup, bool& ltemp) = nullptr;

  // setupState: prepare the family's mixture state at T, P and X for the requested state.
  // OPTS are the model's options from option 2 on. Any entry fails the class.
  void (*setupState)(bool ltemp, int lt, int ln, const int* opts, int ireq, int& ifound,
                     int& iaux, double t, double p, int nc, const int* list, const double* x,
                     ErrorList& err) = nullptr;

  // modeSwitch: false just before a finite-difference run, true just after it.
  void (*modeSwitch)(bool on) = nullptr;

  // Evaluations of the prepared state; a working family's evaluations cannot fail.
  // DLPDN is the symmetric matrix packed as its upper triangle by columns: (i, j), i <= j, at
  // j(j-1)/2 + i (1-based).
  void (*evalLnPhi)(int nc, const int* list, const double* x, double t, double p,
                    const DerivFlags& d, double& zout, double* lnphi, double* dlpdt,
                    double* dlpdp, double* dlpdn) = nullptr;
  void (*evalVolume)(int nc, const int* list, const double* x, double t, double p,
                     const DerivFlags& d, double& v, double& dvdt, double& dvdp,
                     double* dvdn) = nullptr;
  void (*evalEnthalpyEntropy)(int nc, const int* list, const double* x, double t, double p,
                              int igsw, const DerivFlags& d, double& h, double& dhdt,
                              double& dhdp, double* dhdn, double& s, double& dsdt, double& dsdp,
                              double* dsdn) = nullptr;

  // viscCheck: must the pure-compound viscosities be recomputed.
  void (*viscCheck)(Counter state_counter, int ldt, int islot, bool& lrecalc) = nullptr;

  // evalViscosity: viscosity of the phase state ISTATE (7 for kind 1, 9 for kind 2).
  void (*evalViscosity)(bool lrecalc, int istate, int& ires, double t, int nc, const int* list,
                        const double* x, const DerivFlags& d, double& eta, double& detadt,
                        double& detadp, double* detadn, ErrorList& err) = nullptr;

  // Entries that only some absent families have. A working family leaves them null.

  // Class 1 evaluation that reports into a list (type 10); PHPROP fails the class when the
  // list it leaves is fatal. Used in place of evalLnPhi when set.
  void (*evalLnPhiReporting)(int nc, const int* list, const double* x, double t, double p,
                             const DerivFlags& d, double& zout, double* lnphi, double* dlpdt,
                             double* dlpdp, double* dlpdn, ErrorList& err) = nullptr;
  // Class 3 evaluation that receives the StateCounter and reports into a list (types 5 to 9,
  // 12 and 37). Used in place of evalEnthalpyEntropy when set.
  void (*evalEnthalpyEntropyReporting)(Counter state_counter, int nc, const int* list,
                                       const double* x, double t, double p, int igsw,
                                       const DerivFlags& d, double& h, double& dhdt,
                                       double& dhdp, double* dhdn, double& s, double& dsdt,
                                       double& dsdp, double* dsdn, ErrorList& err) = nullptr;
  // Preparatory class-3 entry that PHPROP calls before the enthalpy-entropy evaluation
  // (types 27 and 39).
  void (*prepareEnthalpyEntropy)(double t, int igsw, const DerivFlags& d,
                                 ErrorList& err) = nullptr;
  // Single class-2 entry in place of checkCache, setupState and evalVolume (type 24); its
  // result is judged like a set-up's.
  void (*volumeEntry)(const int* opts, int ireq, int& ifound, int& iaux, double t, double p,
                      int nc, const int* list, const double* x, const DerivFlags& d, double& v,
                      double& dvdt, double& dvdp, double* dvdn, ErrorList& err) = nullptr;
  // Viscosity pair with the longer argument lists of the absent viscosity families (types 14,
  // 27, 28, 29): the model's options from option 2 on and P in addition; the check also takes
  // the CallCounter. VISDSP uses them in place of viscCheck and evalViscosity when set.
  void (*viscCheckWithOptions)(Counter call_counter, Counter state_counter, int ldt, int islot,
                               const int* opts, double p, bool& lrecalc) = nullptr;
  void (*evalViscosityWithOptions)(const int* opts, bool lrecalc, int istate, int& ires,
                                   double t, double p, int nc, const int* list, const double* x,
                                   const DerivFlags& d, double& eta, double& detadt,
                                   double& detadp, double* detadn, ErrorList& err) = nullptr;
};

// The shapes of the operations, for the code that passes them on (the finite-difference drivers
// take setupState and an evaluation as procedure arguments).
using DefineModelFn = decltype(ModelFamily::defineModel);
using CheckCacheFn = decltype(ModelFamily::checkCache);
using SetupStateFn = decltype(ModelFamily::setupState);
using ModeSwitchFn = decltype(ModelFamily::modeSwitch);
using EvalLnPhiFn = decltype(ModelFamily::evalLnPhi);
using EvalVolumeFn = decltype(ModelFamily::evalVolume);
using EvalEnthalpyEntropyFn = decltype(ModelFamily::evalEnthalpyEntropy);
using ViscCheckFn = decltype(ModelFamily::viscCheck);
using EvalViscosityFn = decltype(ModelFamily::evalViscosity);

}  // namespace kelmar
