// Definition of a cubic-equation-of-state model and its temperature-independent pure-compound
// parameters:
//     a_c = 0.42748 f_a (R Tc)^2/Pc,   b = 0.086640 f_b R Tc/Pc,
// the slopes of the alpha functions (Soave, Graboski-Daubert) or the coefficients of the fitted
// polynomial sqrt(alpha) = 1 + C1 x + ... + C5 x^5 (x = 1 - sqrt(T/Tc)), and the volume
// translation c0 = v_liq(correlation) - v_liq(equation) at min(0.7 Tc, 60 F).
//
// The fit and the translation need the equation's own saturation state of one compound: SRKFTA
// refits a to a given vapour pressure (equal-area condition solved for a), SRKPSA finds the
// saturation pressure for a given a (the same condition solved for P). Both work on the mixture
// state as a one-compound mixture and take the vapour and liquid roots from SRKROO.
#include <algorithm>
#include <cmath>

#include "models/srk.h"

namespace kelmar {

namespace {

// Compound items read at definition.
constexpr int kItemSecondAcentric = 6;
constexpr int kItemAttractionFactor = 40;
constexpr int kItemCovolumeFactor = 41;
constexpr int kBlockVapourPressure = 90;

// Passes of the saturation solvers and their relative tolerance.
constexpr int kMaxSaturationPasses = 20;
constexpr double kSaturationTolerance = 1e-12;
constexpr double kMinSaturationPressure = 1e-12;  // Pa

// Temperatures of the translation's saturation solves: min(0.7 Tc, 60 F) and a second one at
// min(0.724246156 Tc, 60 F + 10 K).
constexpr double kTranslationTr1 = 0.7;
constexpr double kTranslationT1 = 288.7055555555555;
constexpr double kTranslationTr2 = 0.724246156;
constexpr double kTranslationT2 = 298.7055555555555;
// Estimate of the vapour pressure: ln(P/Pc) = 5.373 (1 + w)(1 - Tc/T).
constexpr double kVapourPressureEstimate = 5.373;

// Fixed coefficients of the fitted alpha of water.
constexpr std::array<double, 5> kWaterAlpha = {1.15305973719005, -1.73783870376181,
                                               6.77223629300018, -13.7030947246758,
                                               10.3610598984436};
// Most sample temperatures and polynomial terms of the alpha fit.
constexpr int kMaxFitSamples = 11;
constexpr int kMaxAlphaTerms = 5;

bool is_pseudo_compound(int kind) { return kind == 4 || kind == 5 || (kind >= 7 && kind <= 15); }

// Nearest integer, halves away from zero, after clamping to INTMAX.
int nearest_integer(double v) {
  const double lim = machine().INTMAX > 0 ? machine().INTMAX : 1073741824.0;
  return static_cast<int>(std::lround(std::fmin(lim, std::fmax(-lim, v))));
}

// A compound item, or 1.0 when it cannot be read or is missing.
double factor_item(int i, int item) {
  ErrorBuffer<10> sub;
  double v = kMissing;
  detail::srk_dependencies.compound_item(1, &i, item, &v, sub);
  if (ERRFAT(sub) || is_missing(v)) return 1.0;
  return v;
}

bool acceptable_kij_instance(int instance) {
  if (instance == 0) return true;
  if (instance < 1 || instance > 10) return false;
  const int n = detail::srk_dependencies.kij_tables(instance);
  return n >= 1 && n <= 3;
}

bool has_constants(const ModelConstants& mc, int i) {
  return !is_missing(mc.Tc[i - 1]) && !is_missing(mc.Pc[i - 1]) && !is_missing(mc.omega[i - 1]);
}

// Whether compound I gets parameters in a model definition. An ion is excluded and a compound
// without its critical constants gets none; their status says which.
bool takes_parameters(EosCompoundData& d, const ModelConstants& mc, int i) {
  if (mc.kind[i - 1] == 3) {
    d.KALPHA[i] = kIonExcluded;
    return false;
  }
  if (!has_constants(mc, i)) {
    d.KALPHA[i] = kNoParameters;
    return false;
  }
  return true;
}

// a_c, b and their roots with the factors f_a, f_b.
void critical_parameters(EosCompoundData& d, const ModelConstants& mc, int i, double fa,
                         double fb) {
  const double tc = mc.Tc[i - 1];
  const double pc = mc.Pc[i - 1];
  const double rtc = mc.R * tc;
  d.SQTC[i] = std::sqrt(tc);
  d.AC[i] = kOmegaA * fa * rtc * rtc / pc;
  d.SQAC[i] = std::sqrt(d.AC[i]);
  d.BI[i] = kOmegaB * fb * rtc / pc;
}

// The two roots of the one-compound state at (T, P): false when either is missing.
bool saturation_roots(double t, double p, double& vv, double& vl) {
  int ifound = 0, iaux = 0;
  SRKROO(kStateVapour, ifound, iaux, t, p);
  if (ifound != kStateVapour) return false;
  vv = detail::eos_mixture_state.VROOT;
  SRKROO(kStateLiquid, ifound, iaux, t, p);
  if (ifound != kStateLiquid) return false;
  vl = detail::eos_mixture_state.VROOT;
  return true;
}

// ln of the quotient num/den with the divisor and the argument floored at SMALL.
double floored_log_ratio(double num, double den) {
  const double small = machine().SMALL;
  return std::log(std::fmax(small, num / std::fmax(den, small)));
}

// One saturation solve of compound i at T for the translation: the one-compound state with the
// Graboski-Daubert a(T), then the refit to the correlation's vapour pressure, or the
// equation's own saturation pressure for pseudo-compounds and when the correlation fails.
void translation_saturation(int i, double t, int& ierr) {
  const ModelConstants& mc = model_constants();
  const MachineConstants& m = machine();
  const EosCompoundData& d = eos_compound_data();
  EosMixtureState& st = detail::eos_mixture_state;
  const double tc = mc.Tc[i - 1];
  const double w = mc.omega[i - 1];
  st.NSUM = 1.0;
  st.BMIX = d.BI[i];
  const double f = 1.0 + graboski_daubert_slope(w) * (1.0 - std::sqrt(t / std::fmax(tc, m.SMALL)));
  st.AMIX[0] = d.AC[i] * f * f;

  ErrorBuffer<10> sub;
  double p = kMissing, dpdt = 0.0;
  detail::srk_dependencies.vapour_pressure(1, &i, t, false, &p, &dpdt, sub);
  if (ERRFAT(sub) || is_pseudo_compound(mc.kind[i - 1])) {
    const double e = kVapourPressureEstimate * (1.0 + w) * (1.0 - tc / std::fmax(t, m.SMALL));
    p = mc.Pc[i - 1] * std::exp(std::fmin(m.EXPMAX, std::fmax(-m.EXPMAX, e)));
    SRKPSA(t, p, ierr);
  } else {
    SRKFTA(t, p, ierr);
  }
}

// Translation constants of compound i; false when a saturation solve failed.
bool translation_constants(int i) {
  const ModelConstants& mc = model_constants();
  EosCompoundData& d = detail::eos_compound_data;
  const double small = machine().SMALL;
  if (i == d.IH2 || i == d.IHE) {
    d.SHIFT[i] = {0.0, 0.0};
    return true;
  }
  const double tc = mc.Tc[i - 1];
  const double t1 = std::fmin(kTranslationTr1 * tc, kTranslationT1);
  int ierr = 0;
  translation_saturation(i, t1, ierr);
  if (ierr != 0) return false;

  ErrorBuffer<10> sub;
  double rho = 0.0, drho = 0.0, d2rho = 0.0;
  detail::srk_dependencies.liquid_density(1, &i, t1, 0, &rho, &drho, &d2rho, sub);
  d.SHIFT[i][0] =
      ERRFAT(sub) ? 0.0 : 1.0 / std::fmax(rho, small) - detail::eos_mixture_state.VROOT;
  d.SHIFT[i][1] = 0.0;

  // A second saturation state, which must exist too; it does not enter the constants.
  const double t2 = std::fmin(kTranslationTr2 * tc, kTranslationT2);
  translation_saturation(i, t2, ierr);
  return ierr == 0;
}

// The fitted alpha of compound i (alpha type 3) for an ordinary compound: samples of the
// equation's a(T) refitted to the vapour pressure, and a least-squares polynomial through
// (sqrt(a/a_c) - 1)/x.
void fit_alpha_polynomial(int i, double m, int& ierr) {
  const ModelConstants& mc = model_constants();
  const MachineConstants& mm = machine();
  EosCompoundData& d = detail::eos_compound_data;
  EosMixtureState& st = detail::eos_mixture_state;
  const double tc = mc.Tc[i - 1];

  double tlo, thi;
  {
    ErrorBuffer<10> sub;
    double tmin = kMissing, tmax = kMissing;
    detail::srk_dependencies.correlation_range(1, &i, kBlockVapourPressure, &tmin, &tmax, sub);
    if (sub.count == 0) {
      tlo = tmin + 0.1;
      thi = std::fmin((10.0 * tc + tlo) / 11.0, tmax - 0.1);
    } else {
      tlo = 0.34 * tc;
      thi = (10.0 * tc + tlo) / 11.0;
    }
  }
  st.NSUM = 1.0;
  st.BMIX = d.BI[i];
  const double step = std::fmax(0.03 * tc, 0.1 * (thi - tlo));
  int nsamp = nearest_integer((thi - tlo) / std::fmax(step, mm.SMALL) + 1.0);
  if (nsamp > kMaxFitSamples) nsamp = kMaxFitSamples;

  std::array<double, kMaxFitSamples> xs{}, ys{}, ws{};
  int npt = 0;
  int fit_error = 0;
  for (int k = 0; k < nsamp; ++k) {
    const double t = thi - k * step;
    const double x = 1.0 - std::sqrt(t / std::fmax(tc, mm.SMALL));
    const double f = 1.0 + m * x;
    st.AMIX[0] = d.AC[i] * f * f;
    ErrorBuffer<10> sub;
    double p = kMissing, dpdt = 0.0;
    detail::srk_dependencies.vapour_pressure(1, &i, t, false, &p, &dpdt, sub);
    if (sub.count != 0) continue;
    int ierr_fit = 0;
    SRKFTA(t, p, ierr_fit);
    if (ierr_fit != 0) {
      fit_error = ierr_fit;
      continue;
    }
    double xd = x;
    if (std::fabs(xd) < mm.SMALL) xd = xd < 0.0 ? -mm.SMALL : mm.SMALL;
    xs[npt] = x;
    ys[npt] = (std::sqrt(std::fmax(0.0, st.AMIX[0] / std::fmax(d.AC[i], mm.SMALL))) - 1.0) / xd;
    ws[npt] = 1.0;
    ++npt;
  }

  d.MGD[i] = m;
  if (npt < 2) {
    d.ALPOLY[i][0] = m;
  } else {
    int nterm = std::max(1, std::min(kMaxAlphaTerms, npt / 2));
    for (;;) {
      ErrorBuffer<10> sub;
      std::array<double, kMaxFitTerms> coef{};
      POLFIT(npt, xs.data(), ys.data(), ws.data(), nterm, coef.data(), mm.SMALL, sub);
      if (sub.count != 0) {
        ierr = 1;
        break;
      }
      for (int k = 0; k < kMaxAlphaTerms; ++k) d.ALPOLY[i][k] = k < nterm ? coef[k] : 0.0;
      const std::array<double, 5>& c = d.ALPOLY[i];
      if (nterm >= 2 && 2.0 * c[1] + 6.0 * c[2] + 12.0 * c[3] + 20.0 * c[4] < -1.0) {
        --nterm;
        continue;
      }
      break;
    }
  }
  if (fit_error != 0) ierr = fit_error;
}

}  // namespace

void SRKALF(int i, int alpha, int& ierr) {
  EosCompoundData& d = detail::eos_compound_data;
  const ModelConstants& mc = model_constants();
  ierr = 0;
  if (!valid_compound(i)) {
    ierr = 1;
    return;
  }
  d.ALPOLY[i] = {0.0, 0.0, 0.0, 0.0, 0.0};
  const double w = mc.omega[i - 1];
  switch (alpha) {
    case 0: d.MSOAVE[i] = soave_slope(w); break;
    case 1: d.MGD[i] = graboski_daubert_slope(w); break;
    case 3: {
      const double m = graboski_daubert_slope(w);
      if (mc.CAS[i - 1].view() == kCasWater) {
        d.ALPOLY[i] = kWaterAlpha;
        d.MGD[i] = m;
      } else if (is_pseudo_compound(mc.kind[i - 1])) {
        d.ALPOLY[i][0] = m;
        d.MGD[i] = m;
        ErrorBuffer<10> sub;
        double w6 = kMissing;
        detail::srk_dependencies.compound_item(1, &i, kItemSecondAcentric, &w6, sub);
        if (!ERRFAT(sub) && !is_missing(w6)) d.ALPOLY[i][1] = graboski_daubert_slope(w6);
      } else if (i == d.IH2) {
        // Hydrogen's alpha is a fixed form.
      } else {
        fit_alpha_polynomial(i, m, ierr);
      }
      break;
    }
    default: break;
  }
}

void SRKFTA(double t, double p, int& ierr) {
  EosMixtureState& st = detail::eos_mixture_state;
  const double small = machine().SMALL;
  const double rt = model_constants().R * t;
  ierr = 0;
  for (int pass = 0; pass < kMaxSaturationPasses; ++pass) {
    double vv = 0.0, vl = 0.0;
    if (!saturation_roots(t, p, vv, vl)) {
      ierr = 2;
      return;
    }
    const double b = st.BMIX;
    const double a = st.AMIX[0];
    const double num = rt * floored_log_ratio(vv - b, vl - b) - p * (vv - vl);
    const double den = std::fmax(small, floored_log_ratio((vl + b) * vv, (vv + b) * vl));
    const double anew = b * num / den;
    st.AMIX[0] = anew;
    if (std::fabs(anew - a) < kSaturationTolerance * a) return;
  }
  ierr = 1;
}

void SRKPSA(double t, double& p, int& ierr) {
  EosMixtureState& st = detail::eos_mixture_state;
  const double small = machine().SMALL;
  const double rt = model_constants().R * t;
  ierr = 0;
  p = std::fmax(p, kMinSaturationPressure);
  for (int pass = 0; pass < kMaxSaturationPasses; ++pass) {
    double vv = 0.0, vl = 0.0;
    if (!saturation_roots(t, p, vv, vl)) {
      ierr = 2;
      return;
    }
    const double b = st.BMIX;
    const double a = st.AMIX[0];
    double pnew = (rt * floored_log_ratio(vv - b, vl - b) -
                   (a / std::fmax(b, small)) * floored_log_ratio((vl + b) * vv, (vv + b) * vl)) /
                  std::fmax(vv - vl, small);
    pnew = std::fmin(10.0 * p, std::fmax(std::fmax(kMinSaturationPressure, 0.1 * p), pnew));
    const bool done = std::fabs(pnew - p) < kSaturationTolerance * p;
    p = pnew;
    if (done) return;
  }
  ierr = 1;
}

void SRKST3(int& nopt, std::array<int, kModelOptions>& options, bool, int& nstore, int& nkind,
            std::array<int, 2>& kinds, ErrorList& err) {
  EosCompoundData& d = detail::eos_compound_data;
  const ModelConstants& mc = model_constants();
  err.reset();
  const int alpha = nopt >= 2 ? options[1] : 0;
  if (alpha < 0 || alpha > 2) {
    err.append(kSrk3BadAlphaType);
    return;
  }
  if (nopt >= 3 && !acceptable_kij_instance(options[2])) {
    err.append(kSrk3BadParameterSet);
    return;
  }

  d.IH2 = 0;
  d.IHE = 0;
  const int nc = std::min(std::max(mc.NC, 0), kEosCompounds);
  for (int i = 1; i <= nc; ++i) {
    if (!takes_parameters(d, mc, i)) continue;
    critical_parameters(d, mc, i, 1.0, 1.0);
    d.KALPHA[i] = kParameterised;
    const double w = mc.omega[i - 1];
    if (alpha == 0) {
      d.MSOAVE[i] = soave_slope(w);
    } else if (alpha == 1) {
      if (mc.CAS[i - 1].view() == kCasHydrogen) {
        d.IH2 = i;
      } else {
        d.MGD[i] = graboski_daubert_slope(w);
      }
    }
  }

  d.RootType = kRootTypeTable;
  options[0] = 17;
  if (nopt >= 3) {
    options[4] = options[2];
    options[2] = 0;
    options[3] = 0;
    nopt = 5;
  }
  nstore = 7;
  nkind = 2;
  kinds = {1, 2};
}

void SRKSET(int& nopt, std::array<int, kModelOptions>& options, bool, int& nstore, int& nkind,
            std::array<int, 2>& kinds, ErrorList& err) {
  EosCompoundData& d = detail::eos_compound_data;
  const ModelConstants& mc = model_constants();
  err.reset();
  d.RootType = kRootTypeTable;
  const int n = std::min(std::max(nopt, 0), kModelOptions);
  const int alpha = n >= 2 ? options[1] : 0;
  const int trans = n >= 3 ? options[2] : 0;
  const int rule = n >= 4 ? options[3] : 0;
  if (alpha < 0 || alpha > 3) {
    err.append(kSrkBadAlphaType);
    return;
  }
  if (trans < 0 || trans > 1) {
    err.append(kSrkBadTranslation);
    return;
  }
  if (rule < 0 || rule > 7) {
    err.append(kSrkBadMixingRule);
    return;
  }
  if (rule == 0 || rule == 3) {
    bool ok = n < 5 || acceptable_kij_instance(options[4]);
    if (rule == 3) {
      if (n >= 6) ok = ok && acceptable_kij_instance(options[5]);
      if (n >= 7) ok = ok && acceptable_kij_instance(options[6]);
    }
    if (!ok) {
      err.append(kSrkBadParameterSet);
      return;
    }
  } else {
    bool ok = false;
    if (n >= 5) {
      ErrorBuffer<10> sub;
      detail::srk_dependencies.phase_kind_check(2, options[4], sub);
      ok = sub.count == 0;
      if (!ok) {
        detail::srk_dependencies.phase_kind_check(0, options[4], sub);
        ok = sub.count == 0;
      }
    }
    if (!ok) {
      err.append(kSrkBadParameterSet);
      return;
    }
  }

  d.IH2 = 0;
  d.IHE = 0;
  const int nc = std::min(std::max(mc.NC, 0), kEosCompounds);
  for (int i = 1; i <= nc; ++i) {
    if (!takes_parameters(d, mc, i)) continue;
    critical_parameters(d, mc, i, factor_item(i, kItemAttractionFactor),
                        factor_item(i, kItemCovolumeFactor));
    const std::string_view cas = mc.CAS[i - 1].view();
    if (cas == kCasHydrogen) d.IH2 = i;
    if (cas == kCasHelium) d.IHE = i;
    int ierr = 0;
    SRKALF(i, alpha, ierr);
    if (ierr != 0) {
      err.append(kSrkAlphaSetupFailed);
      return;
    }
    d.KALPHA[i] = kParameterised;
  }

  if (trans == 1) {
    for (int i = 1; i <= nc; ++i) {
      if (d.KALPHA[i] != kParameterised) continue;
      if (!translation_constants(i)) {
        err.append(kSrkTranslationFailed);
        return;
      }
    }
  }
  nstore = 7;
  nkind = 2;
  kinds = {1, 2};
}

}  // namespace kelmar
