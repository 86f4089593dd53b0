// Liquid-mixture viscosity (model type 19): the amount-weighted mean of the logarithms of the
// pure-liquid viscosities,
//
//     ln ETA = sum_i x_i ln eta_i / sum_i x_i,
//
// over the included compounds whose amount exceeds SMALL, with eta_i from VISLIQ (a missing
// pure value enters as ln SMALL). Ions take no part in the mean. The viscosity does not depend on
// pressure. The pure-liquid values are kept between calls and recomputed when the cache check
// asks for it; a failed recomputation raises the StateCounter so that the next call recomputes.
#include <algorithm>
#include <cmath>

#include "models/phprop.h"
#include "models/working_families.h"

namespace kelmar {

namespace {

constexpr int kEmptyOptions = 10601;
constexpr int kPureFailed = 10611;
constexpr int kNotLiquidState = 10612;
constexpr int kPureTemperature = 10621;
constexpr int kMixTemperature = 10631;
constexpr int kNegativeAmount = 10632;
constexpr int kNoAmount = 10633;

constexpr int kIonKind = 3;

constinit LiquidViscosityData data{};

bool included(int i) {
  return i >= 1 && i <= kMaxCompounds && data.flag[i - 1] == kLiquidFlagIncluded;
}

// The family's steps of the evaluation both working viscosity families share.
constexpr ViscositySteps kSteps{&VLLMPC, &VLLMMX, kPureFailed, kNotLiquidState};

}  // namespace

namespace detail {
constinit PureViscosityFn liquid_viscosity_routine = &VISLIQ;
}

const LiquidViscosityData& liquid_viscosity_data() { return data; }

void VLLMST(int& nopt, std::array<int, kModelOptions>&, bool, int& nstore, int& nkind,
            std::array<int, 2>& kinds, ErrorList& err) {
  err.reset();
  if (nopt < 1) {
    err.append(kEmptyOptions);
    return;
  }
  const ModelConstants& mc = model_constants();
  const int nc = std::clamp(mc.NC, 0, kMaxCompounds);
  for (int i = 0; i < nc; ++i)
    data.flag[i] = mc.kind[i] == kIonKind ? kViscosityFlagIon : kLiquidFlagIncluded;
  nstore = 1;
  nkind = 1;
  kinds[0] = 2;
}

void VLLMCH(Counter state_counter, int ldt, int islot, bool& lrecalc) {
  viscosity_cache_check(data.keys, state_counter, ldt, islot, lrecalc);
}

void VLLMPH(bool lrecalc, int istate, int& ires, double t, int nc, const int* list,
            const double* x, const DerivFlags& dflags, double& eta, double& detadt,
            double& detadp, double* detadn, ErrorList& err) {
  const bool liquid = istate == kStateSubstituteLiquidAboveTstar || istate == kStateLiquid ||
                      istate == kStateSubstituteLiquid;
  evaluate_viscosity_family(kSteps, lrecalc, liquid, kStateLiquid, ires, t, nc, list, x, dflags,
                            eta, detadt, detadp, detadn, err);
}

void VLLMPC(int ldt, double t, int nc, const int* list, ErrorList& err) {
  recompute_pure_viscosities(detail::liquid_viscosity_routine, kPureTemperature, data.flag,
                             kLiquidFlagIncluded, data.eta, data.deta, ldt, t, nc, list, err);
}

void VLLMMX(double t, int nc, const int* list, const double* x, const DerivFlags& dflags,
            double& eta, double& detadt, double& detadp, double* detadn, ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  if (t < mc.SMALL) {
    err.append(kMixTemperature);
    return;
  }

  // S = sum of the included amounts above SMALL, Q = sum of x_k ln eta_i over them.
  double s = 0.0;
  double q = 0.0;
  for (int k = 0; k < nc; ++k) {
    if (x[k] < 0.0) {
      err.append(kNegativeAmount);
      return;
    }
    const int i = list[k];
    if (!included(i)) continue;
    if (x[k] > mc.SMALL) {
      s += x[k];
      q += x[k] * std::log(std::max(data.eta[i - 1], mc.SMALL));
    }
  }
  if (s < mc.SMALL) {
    err.append(kNoAmount);
    return;
  }

  const double ln_eta = q / s;
  const double value = std::exp(std::clamp(ln_eta, -mc.EXPMAX, mc.EXPMAX));
  eta = value;

  if (dflags.dT) {
    double sum = 0.0;
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      if (included(i)) sum += x[k] * data.deta[i - 1] / std::max(data.eta[i - 1], mc.SQRSML);
    }
    detadt = value * sum / s;
  }
  if (dflags.dP) detadp = 0.0;

  // dETA/dx_k at constant other amounts: ETA (ln eta_i - ln ETA) / S, with the unclamped ln ETA.
  if (dflags.dN) {
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      detadn[k] = (nc == 1 || !included(i))
                      ? 0.0
                      : value * (std::log(std::max(data.eta[i - 1], mc.SMALL)) - ln_eta) / s;
    }
  }
}

constinit const ModelFamily kLiquidViscosityFamily{
    .defineModel = &VLLMST,
    .viscCheck = &VLLMCH,
    .evalViscosity = &VLLMPH,
};

}  // namespace kelmar
