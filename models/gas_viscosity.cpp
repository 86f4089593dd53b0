// Gas-mixture viscosity (model type 18): the Herning-Zipperer mean of the pure-compound
// low-pressure vapour viscosities,
//
//     ETA = sum_i x_i w_i mu_i / sum_j x_j w_j,   w_i = sqrt(M_i), M in g/mol,
//
// with mu_i from VISVAP. Ions take no part in the mean; a compound without molecular weight
// cannot be mixed. The viscosity does not depend on pressure. The pure-compound values are kept
// between calls and recomputed when the cache check asks for it (new StateCounter, first request
// of dETA/dT, another model slot); a failed recomputation raises the StateCounter so that the
// next call recomputes.
#include <algorithm>
#include <cmath>

#include "models/phprop.h"
#include "models/working_families.h"

namespace kelmar {

namespace {

constexpr int kEmptyOptions = 10501;
constexpr int kPureFailed = 10511;
constexpr int kNotVapourState = 10512;
constexpr int kPureTemperature = 10521;
constexpr int kMixTemperature = 10531;
constexpr int kNegativeAmount = 10532;
constexpr int kNoMolecularWeight = 10533;
constexpr int kNoAmount = 10534;

constexpr int kIonKind = 3;

constinit GasViscosityData data{};

bool in_compound_range(int i) { return i >= 1 && i <= kMaxCompounds; }

// The family's steps of the evaluation both working viscosity families share.
constexpr ViscositySteps kSteps{&VGHZPC, &VGHZMX, kPureFailed, kNotVapourState};

}  // namespace

namespace detail {
constinit PureViscosityFn vapour_viscosity_routine = &VISVAP;
}

const GasViscosityData& gas_viscosity_data() { return data; }

void VGHZST(int& nopt, std::array<int, kModelOptions>&, bool, int& nstore, int& nkind,
            std::array<int, 2>& kinds, ErrorList& err) {
  err.reset();
  if (nopt < 1) {
    err.append(kEmptyOptions);
    return;
  }
  const ModelConstants& mc = model_constants();
  const int nc = std::clamp(mc.NC, 0, kMaxCompounds);
  for (int i = 0; i < nc; ++i) {
    if (mc.kind[i] == kIonKind) {
      data.flag[i] = kViscosityFlagIon;
    } else if (is_missing(mc.M[i])) {
      data.flag[i] = kGasFlagNoWeight;
    } else {
      data.flag[i] = kGasFlagUsable;
      data.weight[i] = std::sqrt(std::max(mc.M[i], machine().SMALL));
    }
  }
  nstore = 1;
  nkind = 1;
  kinds[0] = 1;
}

void VGHZCH(Counter state_counter, int ldt, int islot, bool& lrecalc) {
  viscosity_cache_check(data.keys, state_counter, ldt, islot, lrecalc);
}

void VGHZPH(bool lrecalc, int istate, int& ires, double t, int nc, const int* list,
            const double* x, const DerivFlags& dflags, double& eta, double& detadt,
            double& detadp, double* detadn, ErrorList& err) {
  const bool vapour = istate == kStateVapour || istate == kStateSubstituteVapour;
  evaluate_viscosity_family(kSteps, lrecalc, vapour, kStateVapour, ires, t, nc, list, x, dflags,
                            eta, detadt, detadp, detadn, err);
}

void VGHZPC(int ldt, double t, int nc, const int* list, ErrorList& err) {
  recompute_pure_viscosities(detail::vapour_viscosity_routine, kPureTemperature, data.flag,
                             kGasFlagUsable, data.mu, data.dmu, ldt, t, nc, list, err);
}

void VGHZMX(double t, int nc, const int* list, const double* x, const DerivFlags& dflags,
            double& eta, double& detadt, double& detadp, double* detadn, ErrorList& err) {
  err.reset();
  const double small = machine().SMALL;
  const double sqrsml = machine().SQRSML;
  if (t < small) {
    err.append(kMixTemperature);
    return;
  }

  // The amounts in list order: no negative amount, no compound without molecular weight; the
  // weighted sum of the usable compounds and the sum S of their amounts above SMALL.
  double weighted = 0.0;
  double s = 0.0;
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (x[k] < 0.0) {
      err.append(kNegativeAmount);
      return;
    }
    if (!in_compound_range(i)) continue;
    const int flag = data.flag[i - 1];
    if (flag == kGasFlagNoWeight) {
      err.append(kNoMolecularWeight);
      return;
    }
    if (flag != kGasFlagUsable) continue;
    if (x[k] > small) s += x[k];
    weighted += x[k] * data.weight[i - 1];
  }
  if (s < small) {
    err.append(kNoAmount);
    return;
  }

  // D_i = w_i / sum_j x_j w_j, the weight of compound i per unit amount; phi_k = x_k D_i.
  auto scale_of = [&](int i) {
    return 1.0 / std::max(weighted / std::max(data.weight[i - 1], sqrsml), sqrsml);
  };
  double value = 0.0;
  double slope = 0.0;
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (!in_compound_range(i) || data.flag[i - 1] != kGasFlagUsable) continue;
    const double phi = x[k] * scale_of(i);
    value += phi * data.mu[i - 1];
    if (dflags.dT) slope += phi * data.dmu[i - 1];
  }
  eta = value;
  if (dflags.dT) detadt = slope;
  if (dflags.dP) detadp = 0.0;

  // dETA/dx_k at constant other amounts: D_i (mu_i - ETA).
  if (dflags.dN) {
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      const bool usable = in_compound_range(i) && data.flag[i - 1] == kGasFlagUsable;
      detadn[k] = (nc == 1 || !usable) ? 0.0 : scale_of(i) * (data.mu[i - 1] - value);
    }
  }
}

constinit const ModelFamily kGasViscosityFamily{
    .defineModel = &VGHZST,
    .viscCheck = &VGHZCH,
    .evalViscosity = &VGHZPH,
};

}  // namespace kelmar
