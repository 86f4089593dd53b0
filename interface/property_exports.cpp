// The property exports: a mixture at T, P and composition in one of the package's phases.
//
//   PPCALCLNPHI    ln fugacity coefficients with their T, P and mole-number derivatives
//   PP1PHASEPROPS  one of the 23 single-phase properties by index
//   PP2PHASEPROPS  ln K-values between two phases and their T and P derivatives
//
// Each checks its arguments in a fixed order (the first failure returns its status), turns the
// 0-based compound and phase indices into engine numbers (compound index + 1, the phase's
// PhaseSlot) and calls the single-phase evaluator PHPROP once (twice for K-values) with only
// the flags the requested quantity needs. Molecular weight and speed of sound also take the
// mixture's molar mass from MWMIX, viscosity goes through the viscosity dispatcher VISDSP.
//
// T, P and every mole fraction must be finite numbers: a NaN or an infinity fails the check of
// T and P (status 2), or of the composition (the status of an evaluation that failed). A result
// that is not finite is reported as an evaluation that failed, never with status 0.
//
// Basis of enthalpy and entropy: ln phi and K-values are evaluated with IGSW 0; the single-phase
// properties with IGSW 1 after PPINIT (departures from the ideal gas at the same T and P) and 0
// after the alternative initialiser (totals). The speed of sound is always formed from the total
// heat capacities: a speed of sound from departure heat capacities would be no speed of sound.
#include <algorithm>
#include <array>
#include <cmath>

#include "equilibrium/flash.h"
#include "interface/finite_numbers.h"
#include "interface/interface_state.h"
#include "platform/kelmar.h"

using namespace kelmar;

namespace {

constexpr int kMaxPacked = kMaxCompounds * (kMaxCompounds + 1) / 2;  // 78
constexpr int kMaxResult = kMaxCompounds * kMaxCompounds;            // 144
constexpr int kViscosityNoModel = -10201;  // the phase has no viscosity model
constexpr double kKilogramsPerGram = 0.001;

// Request masks [value, d/dT, d/dP, d/dn].
constexpr RequestMask kNone{};
constexpr RequestMask kValue{true, false, false, false};
constexpr RequestMask kWithT{true, true, false, false};
constexpr RequestMask kWithP{true, false, true, false};
constexpr RequestMask kWithN{true, false, false, true};
constexpr RequestMask kWithTP{true, true, true, false};

// A mixture request after the argument checks, in engine numbers.
struct Mixture {
  double t = 0;
  double p = 0;
  int n = 0;
  std::array<int, kMaxCompounds> list{};
};

// The checks every property export makes first: the package is set up (1), T and P are finite
// and not negative (2), N is 1..12 (3), every index 0..11 (4).
int32_t check_mixture(const double* t, const double* p, const int32_t* n, const int32_t* idx,
                      Mixture& m) {
  if (!interface_state().InitialisedFlag) return 1;
  if (!finite_argument(t) || *t < 0.0) return 2;
  if (!finite_argument(p) || *p < 0.0) return 2;
  if (n == nullptr || *n < 1 || *n > kMaxCompounds) return 3;
  if (idx == nullptr) return 4;
  for (int k = 0; k < *n; ++k) {
    if (idx[k] < 0 || idx[k] >= kInterfaceCompounds) return 4;
    m.list[static_cast<std::size_t>(k)] = idx[k] + 1;
  }
  m.t = *t;
  m.p = *p;
  m.n = *n;
  return 0;
}

// The PhaseSlot of an interface phase index, or false when the index is outside 0..2.
bool phase_slot_of(const int32_t* phase, int& slot) {
  if (phase == nullptr || *phase < 0 || *phase >= kInterfacePhases) return false;
  slot = interface_state().InterfacePhaseTable[static_cast<std::size_t>(*phase)].slot;
  return true;
}

// Every output of one PHPROP call. The ln phi arrays may be redirected to a caller's arrays.
struct PhaseValues {
  int istate = 0;
  int iaux = 0;
  double zout = 0;
  double v = 0, dvdt = 0, dvdp = 0;
  std::array<double, kMaxCompounds> dvdn{};
  std::array<double, kMaxCompounds> lnphi{}, dlpdt{}, dlpdp{};
  std::array<double, kMaxPacked> dlpdn{};
  std::array<double, kMaxResult> dlpdn_matrix{};  // every d ln phi(i) / d n(j), by columns
  double h = 0, dhdt = 0, dhdp = 0;
  double s = 0, dsdt = 0, dsdp = 0;
  std::array<double, kMaxCompounds> dhdn{}, dsdn{};
};

struct LnPhiTargets {
  double* lnphi = nullptr;
  double* dlpdt = nullptr;
  double* dlpdp = nullptr;
};

// One PHPROP call with StateRequest 2002 (the vapour state of a vapour phase, a liquid state
// of a liquid phase, substitutes accepted) into the interface's error list. The mole-number
// derivatives of ln phi come as the whole matrix: at a substitute state they are differences,
// which are not symmetric, so the packed triangle would not do.
void evaluate_phase(int slot, const Mixture& m, const double* x, const RequestMask& lv,
                    const RequestMask& lf, int igsw, const RequestMask& lh, PhaseValues& o,
                    ErrorList& err, LnPhiTargets into = {}) {
  double* lnphi = into.lnphi != nullptr ? into.lnphi : o.lnphi.data();
  double* dlpdt = into.dlpdt != nullptr ? into.dlpdt : o.dlpdt.data();
  double* dlpdp = into.dlpdp != nullptr ? into.dlpdp : o.dlpdp.data();
  phprop_with_lnphi_matrix(slot, kRequestPhaseState, o.istate, o.iaux, o.zout, m.t, m.p, m.n,
                           m.list.data(), x, lv, o.v, o.dvdt, o.dvdp, o.dvdn.data(), lf, lnphi,
                           dlpdt, dlpdp, o.dlpdn.data(), o.dlpdn_matrix.data(), igsw, lh, o.h,
                           o.dhdt, o.dhdp, o.dhdn.data(), o.s, o.dsdt, o.dsdp, o.dsdn.data(), err);
}

// Heat capacity at constant volume, Cv = Cp + T (dV/dT)^2 / D, with D the pressure slope of
// the volume with its magnitude floored at SQRSML (a zero slope counts as +SQRSML).
double heat_capacity_cv(double t, double cp, double dvdt, double dvdp) {
  const double floor = machine().SQRSML;
  const double magnitude = std::max(floor, std::fabs(dvdp));
  const double d = dvdp < 0.0 ? -magnitude : magnitude;
  return cp + t * (dvdt * dvdt) / d;
}

// Speed of sound, m/s: w^2 = V^2 Cp / (-Cv M dV/dP) with V in m3/mol, M in kg/mol.
double speed_of_sound(double v, double cp, double cv, double molar_mass_g, double dvdp) {
  const MachineConstants& mc = machine();
  const double denominator = std::max(mc.SQRSML, -cv * molar_mass_g * dvdp * kKilogramsPerGram);
  return std::sqrt(std::max(mc.SMALL, v * v * cp / denominator));
}

// What PP1PHASEPROPS asks PHPROP for, by property index (volume / ln phi / enthalpy-entropy).
// Molecular weight (7) and viscosity (9) do not go through PHPROP.
struct OnePhaseRequest {
  RequestMask lv, lf, lh;
};
constexpr OnePhaseRequest kOnePhaseRequests[kOnePhaseProps] = {
    {kValue, kNone, kNone},    // 0 density
    {kNone, kNone, kValue},    // 1 enthalpy
    {kNone, kNone, kValue},    // 2 entropy
    {kNone, kNone, kValue},    // 3 gibbsEnergy
    {kNone, kNone, kWithT},    // 4 heatCapacityCp
    {kWithTP, kNone, kWithT},  // 5 heatCapacityCv
    {kNone, kValue, kNone},    // 6 logFugacityCoefficient
    {kNone, kNone, kNone},     // 7 molecularWeight: MWMIX only
    {kWithTP, kNone, kWithT},  // 8 speedOfSound, then MWMIX
    {kNone, kNone, kNone},     // 9 viscosity: VISDSP only
    {kValue, kNone, kNone},    // 10 volume
    {kNone, kNone, kWithT},    // 11 enthalpy.Dtemperature
    {kNone, kNone, kWithP},    // 12 enthalpy.Dpressure
    {kNone, kNone, kWithN},    // 13 enthalpy.Dmoles
    {kNone, kNone, kWithT},    // 14 entropy.Dtemperature
    {kNone, kNone, kWithP},    // 15 entropy.Dpressure
    {kNone, kNone, kWithN},    // 16 entropy.Dmoles
    {kNone, kWithT, kNone},    // 17 logFugacityCoefficient.Dtemperature
    {kNone, kWithP, kNone},    // 18 logFugacityCoefficient.Dpressure
    {kNone, kWithN, kNone},    // 19 logFugacityCoefficient.Dmoles
    {kWithT, kNone, kNone},    // 20 volume.Dtemperature
    {kWithP, kNone, kNone},    // 21 volume.Dpressure
    {kWithN, kNone, kNone},    // 22 volume.Dmoles
};

enum OnePhaseProperty : int {
  kDensity = 0,
  kEnthalpy,
  kEntropy,
  kGibbsEnergy,
  kHeatCapacityCp,
  kHeatCapacityCv,
  kLnPhi,
  kMolecularWeight,
  kSpeedOfSound,
  kViscosity,
  kVolume,
  kEnthalpyDT,
  kEnthalpyDP,
  kEnthalpyDN,
  kEntropyDT,
  kEntropyDP,
  kEntropyDN,
  kLnPhiDT,
  kLnPhiDP,
  kLnPhiDN,
  kVolumeDT,
  kVolumeDP,
  kVolumeDN,
};

// The molar mass of the mixture (g/mol) into M; false when MWMIX left a fatal list.
bool mixture_molar_mass(const Mixture& m, const double* x, double& molar_mass, ErrorList& err) {
  std::array<double, kMaxCompounds> pure{};
  molar_mass = 0;
  MWMIX(m.n, m.list.data(), x, kFalse, molar_mass, pure.data(), err);
  return !ERRFAT(err);
}

void copy_values(const double* from, int count, double* to) {
  std::copy(from, from + count, to);
}

// The shape of a result, into the host's row and column counts where it passed them.
void set_shape(int32_t* nrows, int32_t* ncols, int32_t rows, int32_t cols) {
  if (nrows != nullptr) *nrows = rows;
  if (ncols != nullptr) *ncols = cols;
}

}  // namespace

extern "C" {

KELMAR_EXPORT int32_t KELMAR_CALL PPCALCLNPHI(const int32_t* phase, const double* t,
                                              const double* p, const int32_t* n,
                                              const int32_t* idx, const double* x,
                                              const int32_t* wantln, double* lnphi,
                                              const int32_t* wantt, double* dlnphidt,
                                              const int32_t* wantp, double* dlnphidp,
                                              const int32_t* wantn, double* dlnphidn) {
  Mixture m;
  if (const int32_t status = check_mixture(t, p, n, idx, m); status != 0) return status;
  int slot = 0;
  if (!phase_slot_of(phase, slot)) return 5;
  if (x == nullptr || !all_finite(x, m.n)) return 6;
  auto wanted = [](const int32_t* w) { return w != nullptr && *w != 0; };
  const RequestMask lf{wanted(wantln), wanted(wantt), wanted(wantp), wanted(wantn)};
  ErrorList& err = interface_state().errors;
  PhaseValues o;
  // A missing output array has its values discarded.
  const LnPhiTargets into{lnphi != nullptr ? lnphi : o.lnphi.data(),
                          dlnphidt != nullptr ? dlnphidt : o.dlpdt.data(),
                          dlnphidp != nullptr ? dlnphidp : o.dlpdp.data()};
  evaluate_phase(slot, m, x, kNone, lf, 0, kNone, o, err, into);
  if (ERRFAT(err)) return 6;
  const int nc = m.n;
  const bool finite = all_finite(into.lnphi, nc) && (!lf.dT || all_finite(into.dlpdt, nc)) &&
                      (!lf.dP || all_finite(into.dlpdp, nc)) &&
                      (!lf.dN || all_finite(o.dlpdn_matrix.data(), nc * nc));
  if (!finite) {
    // Not computable at this state: marked as the evaluator marks a failed class.
    const double missing = -machine().BIG;
    std::fill_n(into.lnphi, nc, missing);
    if (lf.dT) std::fill_n(into.dlpdt, nc, missing);
    if (lf.dP) std::fill_n(into.dlpdp, nc, missing);
    return 6;
  }
  if (lf.dN && dlnphidn != nullptr) copy_values(o.dlpdn_matrix.data(), nc * nc, dlnphidn);
  return 0;
}

KELMAR_EXPORT int32_t KELMAR_CALL PP1PHASEPROPS(const int32_t* phase, const double* t,
                                                const double* p, const int32_t* n,
                                                const int32_t* idx, const double* x,
                                                const int32_t* prop, int32_t* nrows,
                                                int32_t* ncols, double* result) {
  set_shape(nrows, ncols, 0, 0);
  Mixture m;
  if (const int32_t status = check_mixture(t, p, n, idx, m); status != 0) return status;
  int slot = 0;
  if (!phase_slot_of(phase, slot)) return 5;
  if (prop == nullptr || *prop < 0 || *prop >= kOnePhaseProps) return 6;
  if (x == nullptr || !all_finite(x, m.n)) return 7;

  InterfaceState& s = interface_state();
  ErrorList& err = s.errors;
  const int which = *prop;
  const int igsw = s.AltModeFlag ? 0 : 1;
  std::array<double, kMaxResult> out{};
  int rows = 1;

  if (which == kMolecularWeight) {
    if (!mixture_molar_mass(m, x, out[0], err)) return 7;
  } else if (which == kViscosity) {
    double dt = 0, dp = 0;
    std::array<double, kMaxCompounds> dn{};
    VISDSP(slot, m.t, m.p, m.n, m.list.data(), x, DerivFlags{}, out[0], dt, dp, dn.data(), err);
    if (!err.empty()) {
      if (ERRFAT(err)) return 7;
      if (ERRHAS(err, kViscosityNoModel)) return 8;
    }
  } else {
    const OnePhaseRequest& q = kOnePhaseRequests[which];
    PhaseValues o;
    // The speed of sound takes the total heat capacities, whatever basis the others use.
    evaluate_phase(slot, m, x, q.lv, q.lf, which == kSpeedOfSound ? 0 : igsw, q.lh, o, err);
    if (ERRFAT(err)) return 7;
    switch (which) {
      case kDensity: out[0] = 1.0 / std::max(o.v, machine().SMALL); break;
      case kEnthalpy: out[0] = o.h; break;
      case kEntropy: out[0] = o.s; break;
      case kGibbsEnergy: out[0] = o.h - m.t * o.s; break;
      case kHeatCapacityCp:
      case kEnthalpyDT: out[0] = o.dhdt; break;
      case kHeatCapacityCv: out[0] = heat_capacity_cv(m.t, o.dhdt, o.dvdt, o.dvdp); break;
      case kSpeedOfSound: {
        const double cv = heat_capacity_cv(m.t, o.dhdt, o.dvdt, o.dvdp);
        double molar_mass = 0;
        if (!mixture_molar_mass(m, x, molar_mass, err)) return 7;
        out[0] = speed_of_sound(o.v, o.dhdt, cv, molar_mass, o.dvdp);
        break;
      }
      case kVolume: out[0] = o.v; break;
      case kEnthalpyDP: out[0] = o.dhdp; break;
      case kEntropyDT: out[0] = o.dsdt; break;
      case kEntropyDP: out[0] = o.dsdp; break;
      case kVolumeDT: out[0] = o.dvdt; break;
      case kVolumeDP: out[0] = o.dvdp; break;
      case kLnPhi: copy_values(o.lnphi.data(), m.n, out.data()); rows = m.n; break;
      case kEnthalpyDN: copy_values(o.dhdn.data(), m.n, out.data()); rows = m.n; break;
      case kEntropyDN: copy_values(o.dsdn.data(), m.n, out.data()); rows = m.n; break;
      case kLnPhiDT: copy_values(o.dlpdt.data(), m.n, out.data()); rows = m.n; break;
      case kLnPhiDP: copy_values(o.dlpdp.data(), m.n, out.data()); rows = m.n; break;
      case kVolumeDN: copy_values(o.dvdn.data(), m.n, out.data()); rows = m.n; break;
      case kLnPhiDN:
        copy_values(o.dlpdn_matrix.data(), m.n * m.n, out.data());
        rows = m.n * m.n;
        break;
      default: break;
    }
  }

  // A result that is no finite number is one the evaluation could not compute.
  if (!all_finite(out.data(), rows)) return 7;
  if (result != nullptr) copy_values(out.data(), rows, result);
  set_shape(nrows, ncols, rows, 1);
  return 0;
}

KELMAR_EXPORT int32_t KELMAR_CALL PP2PHASEPROPS(const int32_t* phasea, const int32_t* phaseb,
                                                const double* t, const double* p,
                                                const int32_t* n, const int32_t* idx,
                                                const double* xa, const double* xb,
                                                const int32_t* prop, int32_t* nrows,
                                                int32_t* ncols, double* result) {
  set_shape(nrows, ncols, 0, 0);
  Mixture m;
  if (const int32_t status = check_mixture(t, p, n, idx, m); status != 0) return status;
  int slot_a = 0, slot_b = 0;
  if (!phase_slot_of(phasea, slot_a) || !phase_slot_of(phaseb, slot_b)) return 5;
  if (prop == nullptr || *prop < 0 || *prop >= kTwoPhaseProps) return 6;
  if (xa == nullptr || xb == nullptr || !all_finite(xa, m.n) || !all_finite(xb, m.n)) return 7;

  constexpr RequestMask kMasks[kTwoPhaseProps] = {kValue, kWithT, kWithP};
  const RequestMask& lf = kMasks[*prop];
  ErrorList& err = interface_state().errors;
  PhaseValues a, b;
  evaluate_phase(slot_a, m, xa, kNone, lf, 0, kNone, a, err);
  if (ERRFAT(err)) return 7;
  evaluate_phase(slot_b, m, xb, kNone, lf, 0, kNone, b, err);
  if (ERRFAT(err)) return 7;

  auto of = [which = *prop](const PhaseValues& v) {
    return which == 0 ? v.lnphi.data() : which == 1 ? v.dlpdt.data() : v.dlpdp.data();
  };
  const double* va = of(a);
  const double* vb = of(b);
  std::array<double, kMaxCompounds> lnk{};
  for (int i = 0; i < m.n; ++i) lnk[static_cast<std::size_t>(i)] = vb[i] - va[i];
  if (!all_finite(lnk.data(), m.n)) return 7;
  if (result != nullptr) copy_values(lnk.data(), m.n, result);
  set_shape(nrows, ncols, m.n, 1);
  return 0;
}

}  // extern "C"
