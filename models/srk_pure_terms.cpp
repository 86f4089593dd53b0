// Temperature-dependent pure-compound terms of the cubic equation of state: the attraction
// parameter a_i(T) = a_c alpha_i(T) by the model's alpha function, with its first and second
// temperature derivatives, a_i/b_i for the mixing rules that need it, and the volume
// translation c_i(T) = c0 + c1 T.
//
// Alpha functions (x = 1 - sqrt(T/Tc), Tr = T/Tc; most are a = a_c F^2):
//   0 Soave               F = 1 + m x,  m = 0.48 + 1.574 w - 0.176 w^2
//   1 Graboski-Daubert    F = 1 + m x,  m = 0.48508 + 1.55171 w - 0.15613 w^2;
//                         hydrogen a = 1.202 a_c exp(-0.30228 Tr)
//   2 Redlich-Kwong       a = a_c sqrt(Tc/T)
//   3 fitted polynomial   F = 1 + C1 x + ... + C5 x^5 below Tc, F = 1 + m(Tr) x above it, with m
//                         moving smoothly from C1 at Tc to the Graboski-Daubert slope at 1.1 Tc;
//                         hydrogen and helium have fixed forms under mixing rule 4.
#include <cmath>

#include "models/srk.h"

namespace kelmar {

namespace {

// Exponent of the hydrogen form of the Graboski-Daubert alpha function.
constexpr double kHydrogenExponent = 0.30228;
constexpr double kHydrogenFactor = 1.202;
// Hydrogen under mixing rule 4 with the fitted alpha: F = 1.1252 - 0.1252 sqrt(Tr).
constexpr double kHydrogenRule4Intercept = 1.1252;
constexpr double kHydrogenRule4Slope = 0.1252;
// Helium under mixing rule 4: sqrt(a) = G0 + G1 sqrt(T/5.3), whatever its a_c.
constexpr double kHeliumG0 = 0.050511344862573526;
constexpr double kHeliumG1 = 0.00930078641341644;
constexpr double kHeliumT = 5.3;

// A function F(T) with its first two temperature derivatives.
struct Jet {
  double f = 0.0;
  double d1 = 0.0;
  double d2 = 0.0;
};

// x = 1 - sqrt(T)/sqrt(Tc) with dx/dT = -1/(2 sqrt(T Tc)) and d2x/dT2 = -(dx/dT)/(2T).
Jet reduced_root(double s, double t, double sqtc) {
  Jet x;
  x.f = 1.0 - s / sqtc;
  x.d1 = -0.5 / (s * sqtc);
  x.d2 = -x.d1 / (2.0 * t);
  return x;
}

// F = 1 + m x for a constant m.
Jet linear_in_x(double m, const Jet& x) { return {1.0 + m * x.f, m * x.d1, m * x.d2}; }

// The slope of the fitted alpha above Tc: from C1 at Tc to the Graboski-Daubert slope at 1.1 Tc,
// continuous in value and first derivative at 1.05 Tc and 1.1 Tc. Derivatives in T.
Jet blended_slope(double c1, double mgd, double tr, double tc) {
  if (tr <= 1.05) {
    const double d = tr - 1.0;
    return {c1 + 200.0 * d * d * (mgd - c1), 400.0 * d * (mgd - c1) / tc,
            400.0 * (mgd - c1) / (tc * tc)};
  }
  if (tr <= 1.1) {
    const double d = tr - 1.1;
    return {mgd + 200.0 * d * d * (c1 - mgd), 400.0 * d * (c1 - mgd) / tc,
            400.0 * (c1 - mgd) / (tc * tc)};
  }
  return {mgd, 0.0, 0.0};
}

// Stores a = a_c F^2 (or a = G^2 with sqrt_ac 1) and its derivatives for compound i.
void store_square_form(EosCompoundData& d, int i, double sqrt_ac, const Jet& f, int level) {
  const double small = machine().SMALL;
  const double ac = sqrt_ac * sqrt_ac;
  d.AI[i] = ac * f.f * f.f;
  d.SQAI[i] = sqrt_ac * f.f;
  double fd = f.f;
  if (std::fabs(fd) < small) fd = fd < 0.0 ? -small : small;
  if (level >= 1) {
    d.AIT[i] = 2.0 * ac * f.f * f.d1;
    d.DLNAI[i] = 2.0 * f.d1 / fd;
  }
  if (level >= 2) {
    const double curv = f.d1 * f.d1 + f.f * f.d2;
    d.AITT[i] = 2.0 * ac * curv;
    d.D2AI[i] = 2.0 * curv / (fd * fd);
  }
}

// Stores a = a_c g with g, g', g'' given as ratios dlna = g'/g, d2a = g''/g.
void store_ratio_form(EosCompoundData& d, int i, double a, double dlna, double d2a, int level) {
  d.AI[i] = a;
  d.SQAI[i] = std::sqrt(std::fmax(0.0, a));
  if (level >= 1) {
    d.DLNAI[i] = dlna;
    d.AIT[i] = dlna * a;
  }
  if (level >= 2) {
    d.D2AI[i] = d2a;
    d.AITT[i] = d2a * a;
  }
}

// Hydrogen's exponential form a = 1.202 a_c exp(-k T/Tc).
void hydrogen_exponential(EosCompoundData& d, int i, double tr, double tc, int level) {
  const double k = kHydrogenExponent / tc;
  store_ratio_form(d, i, kHydrogenFactor * d.AC[i] * std::exp(-kHydrogenExponent * tr), -k,
                   k * k, level);
}

// Polynomial 1 + C1 x + ... + C5 x^5 composed with x(T).
Jet fitted_polynomial(const std::array<double, 5>& c, const Jet& x) {
  double p = 0.0, p1 = 0.0, p2 = 0.0;  // P(x) - 1, P'(x), P''(x) by Horner
  for (int k = 4; k >= 0; --k) {
    p2 = p2 * x.f + 2.0 * p1;
    p1 = p1 * x.f + p;
    p = p * x.f + c[k];
  }
  // p now holds C1 + C2 x + ...; the polynomial is 1 + x p.
  const double value = 1.0 + x.f * p;
  const double dpdx = p + x.f * p1;
  const double d2pdx2 = 2.0 * p1 + x.f * p2;
  return {value, dpdx * x.d1, d2pdx2 * x.d1 * x.d1 + dpdx * x.d2};
}

}  // namespace

void SRKATD(const int* opts, int level, double t, int nc, const int* list, ErrorList& err) {
  EosCompoundData& d = detail::eos_compound_data;
  const ModelConstants& mc = model_constants();
  const MachineConstants& m = machine();
  err.reset();
  d.LTRANS = (opts[1] == 1);
  if (t < m.SMALL) {
    err.append(kSrkTemperatureTooLow);
    return;
  }
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (!valid_compound(i) || d.KALPHA[i] == kNoParameters) {
      err.append(kSrkNoParameters);
      return;
    }
  }

  const int alpha = opts[0];
  const int rule = opts[2];
  const double s = std::sqrt(t);
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (d.KALPHA[i] != kParameterised) continue;
    const double tc = mc.Tc[i - 1];
    const double tr = t / tc;
    const Jet x = reduced_root(s, t, d.SQTC[i]);
    switch (alpha) {
      case 1:
        if (i == d.IH2) {
          hydrogen_exponential(d, i, tr, tc, level);
        } else {
          store_square_form(d, i, d.SQAC[i], linear_in_x(d.MGD[i], x), level);
        }
        break;
      case 2:
        // a = a_c sqrt(Tc/T): dln a/dT = -1/(2T), (d2a/dT2)/a = 3/(4T^2).
        store_ratio_form(d, i, d.AC[i] * d.SQTC[i] / s, -0.5 / t, 0.75 / (t * t), level);
        break;
      case 3:
        if (i == d.IH2) {
          if (rule == 4) {
            const Jet f{kHydrogenRule4Intercept - kHydrogenRule4Slope * s / d.SQTC[i],
                        kHydrogenRule4Slope * x.d1, kHydrogenRule4Slope * x.d2};
            store_square_form(d, i, d.SQAC[i], f, level);
          } else {
            hydrogen_exponential(d, i, tr, tc, level);
          }
        } else if (i == d.IHE && rule == 4) {
          // G = G0 + G1 sqrt(T/5.3); dG/dT = G1/(2 sqrt(5.3 T)); d2G/dT2 = -(dG/dT)/(2T).
          const double g1 = kHeliumG1 * 0.5 / std::sqrt(kHeliumT * t);
          const Jet g{kHeliumG0 + kHeliumG1 * std::sqrt(t / kHeliumT), g1, -g1 / (2.0 * t)};
          store_square_form(d, i, 1.0, g, level);
        } else if (x.f > 0.0) {
          store_square_form(d, i, d.SQAC[i], fitted_polynomial(d.ALPOLY[i], x), level);
        } else {
          // F = 1 + m(T) x: F' = m' x + m x', F'' = m'' x + 2 m' x' + m x''.
          const Jet ms = blended_slope(d.ALPOLY[i][0], d.MGD[i], tr, tc);
          const Jet f{1.0 + ms.f * x.f, ms.d1 * x.f + ms.f * x.d1,
                      ms.d2 * x.f + 2.0 * ms.d1 * x.d1 + ms.f * x.d2};
          store_square_form(d, i, d.SQAC[i], f, level);
        }
        break;
      default:  // 0 and every value not listed: Soave
        store_square_form(d, i, d.SQAC[i], linear_in_x(d.MSOAVE[i], x), level);
        break;
    }
  }

  if (detail::eos_mixture_state.RULE != 0) {
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      if (d.KALPHA[i] != kParameterised) continue;
      d.AOBI[i] = d.AI[i] / std::fmax(d.BI[i], m.SMALL);
      if (level >= 1) d.AOBIT[i] = d.DLNAI[i] * d.AOBI[i];
      if (level >= 2) d.AOBITT[i] = d.D2AI[i] * d.AOBI[i];
    }
  }
  if (d.LTRANS) {
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      if (d.KALPHA[i] != kParameterised) continue;
      d.CI[i] = d.SHIFT[i][0] + d.SHIFT[i][1] * t;
      if (level >= 1) d.CIT[i] = d.SHIFT[i][1];
    }
  }
}

}  // namespace kelmar
