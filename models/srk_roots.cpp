// Root selection of the cubic equation of state and the mixture volume translation.
//
// SRKROO finds the volume of the amount X at T and P for the requested state from the mixture
// terms A = AMIX(0), B = BMIX:
// - true roots in closed form, the largest volume from the cubic in Z = PV/nRT,
//       Z^3 - Z^2 + (Aq - Bq - 1) Bq Z - Aq Bq^2 = 0,   Aq = A/(B nRT), Bq = B P/nRT,
//   the smallest from the same cubic in the packing fraction y = B/V (Cardano or trigonometric
//   form), the state of lower Gibbs energy by the difference of ln phi between the two, and one
//   Newton step on the pressure equation to finish;
// - where the equation has no root of the requested kind, a substitute volume: a bounded
//   quadratic-Newton search finds the point of the wanted branch where -dP/dV has fallen to a
//   tenth of the ideal gas's, and the branch is extrapolated from there with matching value and
//   slope to the requested pressure. PROOT is then the pressure that goes with the volume.
// Above the pseudo-critical temperature Tstar = 0.2027 a/(bR) the equation has one root, and
// IAUX -1 says so.
//
// SRKVTM mixes the translation C = sum x_i c_i(T) and its temperature derivative.
#include <cmath>

#include "models/srk.h"

namespace kelmar {

namespace {

// Most steps of a substitute-volume search, and most points of the vapour-side scan.
constexpr int kMaxSearchSteps = 40;
constexpr int kMaxScanPoints = 40;
// Fraction of the ideal-gas slope of the pressure that marks the end of a usable branch.
constexpr double kStabilityFraction = 0.1;
// Packing fractions: twice the critical one (start of the liquid search) and 0.7 times it
// (the asymptote of the liquid extrapolation).
constexpr double kTwiceCriticalPacking = 0.5198420997897467;
constexpr double kLiquidAsymptotePacking = 0.18194473492641133;

// Real cube root as a real power, the sign carried separately.
double real_cube_root(double w) {
  return w <= 0.0 ? -std::pow(-w, 1.0 / 3.0) : std::pow(w, 1.0 / 3.0);
}

// The quantities of one root solve.
struct RootProblem {
  double nrt = 0.0;  // n R T
  double p = 0.0;    // requested pressure
  double pm = 0.0;   // max(P, SMALL)
  double vig = 0.0;  // ideal-gas volume nRT/Pm
  double aq = 0.0;   // A/(B nRT)
  double bq = 0.0;   // B P/nRT
  double zk = 0.0;   // critical compressibility of the equation, 3.847 Bq
  double vk = 0.0;   // critical volume, 3.847 B

  // Pressure at V = Z Vig divided by P, and -dP/dV in units of P^2/nRT.
  double pi(double z) const { return 1.0 / (z - bq) + aq * (1.0 / (z + bq) - 1.0 / z); }
  double gam(double z) const {
    return 1.0 / ((z - bq) * (z - bq)) + aq * (1.0 / ((z + bq) * (z + bq)) - 1.0 / (z * z));
  }
  // Vapour-side stability function and its first two derivatives in Z.
  double g(double z) const { return gam(z) - kStabilityFraction / (z * z); }
  double g1(double z) const {
    return -2.0 * (1.0 / std::pow(z - bq, 3) - kStabilityFraction / std::pow(z, 3) +
                   aq * (1.0 / std::pow(z + bq, 3) - 1.0 / std::pow(z, 3)));
  }
  double g2(double z) const {
    return 6.0 * (1.0 / std::pow(z - bq, 4) - kStabilityFraction / std::pow(z, 4) +
                  aq * (1.0 / std::pow(z + bq, 4) - 1.0 / std::pow(z, 4)));
  }
  // Pressure at V = B/y in units of nRT/B, and the liquid-side stability function in y.
  double pl(double y) const { return y * (1.0 / (1.0 - y) + aq * (1.0 / (1.0 + y) - 1.0)); }
  double h(double y) const {
    return 1.0 / ((1.0 - y) * (1.0 - y)) + aq * (1.0 / ((1.0 + y) * (1.0 + y)) - 1.0) -
           kStabilityFraction;
  }
  double h1(double y) const {
    return 2.0 * (1.0 / std::pow(1.0 - y, 3) - aq / std::pow(1.0 + y, 3));
  }
  double h2(double y) const {
    return 6.0 * (1.0 / std::pow(1.0 - y, 4) + aq / std::pow(1.0 + y, 4));
  }
};

// A closed-form cubic root and whether the cubic had three real roots.
struct CubicRoot {
  double value = 0.0;
  bool three_real = false;
};

// Largest root of the cubic in Z.
CubicRoot largest_z(const RootProblem& rp) {
  const double small = machine().SMALL;
  const double c1 = (rp.aq - rp.bq - 1.0) * rp.bq;
  const double c0 = rp.aq * rp.bq * rp.bq;
  const double q = 1.0 / 9.0 - c1 / 3.0;
  const double r = c0 / 2.0 - c1 / 6.0 + 1.0 / 27.0;
  const double disc = r * r - q * q * q;
  CubicRoot root;
  if (disc <= 0.0) {
    const double m = std::fmin(1.0, std::fmax(-1.0, r / std::pow(std::fmax(q, small), 1.5)));
    root.value = 2.0 * std::sqrt(q) * std::cos(std::acos(m) / 3.0) + 1.0 / 3.0;
    root.three_real = true;
  } else {
    const double sd = std::sqrt(disc);
    root.value = real_cube_root(r + sd) + real_cube_root(r - sd) + 1.0 / 3.0;
  }
  return root;
}

// Largest root of the cubic in y = B/V (the smallest volume).
CubicRoot largest_y(const RootProblem& rp) {
  const double small = machine().SMALL;
  const double aq = std::fmax(rp.aq, small);
  const double hh = ((1.0 + rp.bq) / aq) / 3.0 - 1.0 / 3.0;
  const double q = hh * hh - (1.0 / aq) / 3.0;
  const double r = rp.bq / (2.0 * aq) + (1.0 / (2.0 * aq) - hh * hh) * hh;
  const double disc = r * r - q * q * q;
  CubicRoot root;
  if (disc <= 0.0) {
    const double m = std::fmin(1.0, std::fmax(-1.0, r / std::pow(std::fmax(q, small), 1.5)));
    root.value = 2.0 * std::sqrt(q) * std::cos(std::acos(m) / 3.0) - hh;
    root.three_real = true;
  } else {
    const double sd = std::sqrt(disc);
    root.value = real_cube_root(r + sd) + real_cube_root(r - sd) - hh;
  }
  return root;
}

// The root of f + f1 d + c d^2/2 = 0 nearer to 0; false when slope and curvature vanish.
bool quadratic_newton_step(double f, double f1, double c, double& d) {
  const double small = machine().SMALL;
  if (std::fabs(c) <= small) {
    if (std::fabs(f1) <= small) return false;
    d = -f / f1;
    return true;
  }
  const double sgn = f1 >= 0.0 ? 1.0 : -1.0;
  d = -(f1 - sgn * std::sqrt(std::fmax(0.0, f1 * f1 - 2.0 * f * c))) / c;
  return true;
}

enum class Search { Vapour, LiquidY, LiquidAboveTstar };

// One substitute-volume search from U; true with U the converged point.
bool search(const RootProblem& rp, Search kind, double& u) {
  for (int step = 0; step < kMaxSearchSteps; ++step) {
    double f, f1, c, lo, hi, tol;
    switch (kind) {
      case Search::Vapour:
        f = rp.g(u);
        f1 = rp.g1(u);
        c = rp.g2(u) + 2.0 * f1 / u;
        tol = 1e-11 * u;
        lo = -0.35 * u;
        hi = 0.5 * u;
        break;
      case Search::LiquidY:
        f = rp.h(u);
        f1 = rp.h1(u);
        c = rp.h2(u);
        tol = 1e-10;
        lo = -0.25 * u;
        hi = 0.25 * u;
        break;
      default:
        f = rp.g(u);
        f1 = rp.g1(u);
        c = rp.g2(u);
        tol = 1e-10;
        lo = -0.5 * u;
        hi = 0.5 * u;
        break;
    }
    double d = 0.0;
    if (!quadratic_newton_step(f, f1, c, d)) return false;
    if (std::fabs(d) < std::fabs(tol)) return true;
    u += std::fmin(hi, std::fmax(lo, d));
  }
  return false;
}

// Substitute liquid volume above Tstar (E1), extrapolated from the point ZS of the liquid branch;
// GA is the slope term at that point.
void extrapolate_liquid_above(const RootProblem& rp, double zs, double ga, int& ifound,
                              int& iaux) {
  const MachineConstants& mc = machine();
  EosMixtureState& st = detail::eos_mixture_state;
  const double u0 = 0.7 / rp.zk;
  const double s = 1.0 / zs - u0;
  double den = -ga * rp.p * zs * zs * s;
  if (std::fabs(den) < mc.SMALL) den = den < 0.0 ? -mc.SMALL : mc.SMALL;
  const double e = std::fmin(mc.EXPMAX, std::fmax(-mc.EXPMAX, (rp.p * rp.pi(zs) - rp.p) / den));
  const double w = std::fmax(s * std::exp(e) + u0, mc.SMALL);
  const double znew = 1.0 / w;
  st.VROOT = znew * rp.vig;
  st.PROOT = rp.p / std::fmax(mc.SMALL, rp.pi(znew));
  ifound = kStateSubstituteLiquid;
  iaux = -1;
}

// Substitute vapour volume below Tstar (E2): 1/pressure as a quadratic in 1/Z through the
// converged point ZS with its slope there, solved for 1/Pm.
void extrapolate_vapour(const RootProblem& rp, double zs, int& ifound, int& iaux) {
  EosMixtureState& st = detail::eos_mixture_state;
  const double pe = rp.p * rp.pi(zs);
  const double w = 1.0 / zs;
  const double s = w - 1.0 / rp.zk;
  const double q = -kStabilityFraction * rp.p;
  const double k2 = 2.0 * (s * q - 2.0 * pe) / ((pe * s) * (pe * s));
  const double k1 = q / (pe * pe) - 2.0 * k2 * w;
  const double k0 = 1.0 / pe - k2 * w * w;
  const double disc = k1 * k1 - 4.0 * k2 * (k0 - k1 * w - 1.0 / rp.pm);
  const double znew = -2.0 * k2 / (std::sqrt(std::fmax(disc, 0.0)) + k1);
  st.VROOT = znew * rp.vig;
  st.PROOT = rp.p;
  ifound = kStateSubstituteVapour;
  iaux = 0;
}

// Substitute liquid volume below Tstar (E3), extrapolated in y from the converged point YS.
void extrapolate_liquid_below(const RootProblem& rp, double ys, int& ifound, int& iaux) {
  const MachineConstants& mc = machine();
  EosMixtureState& st = detail::eos_mixture_state;
  const double scale = rp.nrt / st.BMIX;
  double den = (ys - kLiquidAsymptotePacking) * scale * kStabilityFraction;
  if (std::fabs(den) < mc.SMALL) den = den < 0.0 ? -mc.SMALL : mc.SMALL;
  const double e =
      std::fmin(mc.EXPMAX, std::fmax(-mc.EXPMAX, (rp.p - scale * rp.pl(ys)) / den));
  const double ynew = (ys - kLiquidAsymptotePacking) * std::exp(e) + kLiquidAsymptotePacking;
  st.VROOT = st.BMIX / ynew;
  st.PROOT = rp.p * rp.p * st.BMIX / std::fmax(mc.SMALL, rp.nrt * rp.pl(ynew));
  ifound = kStateSubstituteLiquid;
  iaux = 0;
}

// One Newton step on the pressure equation for a true root; a volume within sqrt(SMALL) of B
// is no usable state.
void finish_true_root(const RootProblem& rp, int& ifound, int& iaux) {
  const MachineConstants& mc = machine();
  EosMixtureState& st = detail::eos_mixture_state;
  const double v = st.VROOT;
  const double b = st.BMIX;
  const double a = st.AMIX[0];
  const double d = v - b;
  if (std::fabs(d) < mc.SQRSML) {
    ifound = kStateNone;
    iaux = 0;
    return;
  }
  const double dm = std::fmin(d, mc.SQRBIG);
  const double w = std::fmin((v + b) * v, mc.SQRBIG);
  const double f = rp.nrt / dm - a / w - rp.p;
  const double f1 = a * (2.0 * v + b) / (w * w) - rp.nrt / (dm * dm);
  if (std::fabs(f1) > mc.SMALL) st.VROOT = v - f / f1;
}

}  // namespace

void SRKROO(int ireq, int& ifound, int& iaux, double t, double p) {
  const MachineConstants& mc = machine();
  EosMixtureState& st = detail::eos_mixture_state;
  const EosCompoundData& d = eos_compound_data();
  const double r = model_constants().R;

  RootProblem rp;
  rp.nrt = st.NSUM * r * t;
  rp.p = p;
  rp.pm = std::fmax(p, mc.SMALL);
  rp.vig = rp.nrt / rp.pm;
  const double bnrt = std::fmax(st.BMIX * rp.nrt, mc.SMALL);
  rp.aq = st.AMIX[0] / bnrt;
  rp.bq = st.BMIX * p / std::fmax(rp.nrt, mc.SMALL);
  rp.zk = kCriticalVolumeInB * rp.bq;
  rp.vk = kCriticalVolumeInB * st.BMIX;
  const double tstar = kTstarFactor * st.AMIX[0] / std::fmax(st.BMIX * st.NSUM * r, mc.SMALL);

  if (t > tstar) {
    const double z = largest_z(rp).value;
    st.VROOT = z * rp.vig;
    if (ireq == kStateSubstituteLiquid) {
      const double zs = std::fmin(z, rp.zk);
      if (rp.g(zs) <= 0.0) {
        double zc = 0.5 * (rp.zk + rp.bq);
        if (search(rp, Search::LiquidAboveTstar, zc)) {
          extrapolate_liquid_above(rp, zc, kStabilityFraction / (zc * zc), ifound, iaux);
        } else {
          ifound = kStateNone;
          iaux = 0;
        }
        return;
      }
      if (z > rp.zk) {
        extrapolate_liquid_above(rp, rp.zk, rp.gam(rp.zk), ifound, iaux);
        return;
      }
      ifound = kStateLiquid;
    } else if (st.VROOT < rp.vk) {
      ifound = ireq == kStateSubstituteVapour ? kStateVapour : kStateLiquid;
    } else {
      ifound = ireq == kStateSubstituteLiquidAboveTstar ? kStateLiquid : kStateVapour;
    }
    st.PROOT = p;
    iaux = -1;
    finish_true_root(rp, ifound, iaux);
    return;
  }

  const int root_type = (ireq >= 0 && ireq <= 9) ? d.RootType[ireq] : kRootNotServed;
  iaux = 0;
  if (root_type == kRootLargestVolume) {
    double z = largest_z(rp).value;
    if (ireq == kStateVapour) {
      st.VROOT = z * rp.vig;
      ifound = st.VROOT < rp.vk ? kStateNone : kStateVapour;
      st.PROOT = p;
      finish_true_root(rp, ifound, iaux);
      return;
    }
    // A vapour state that may be a substitute (IREQ 7).
    if (z >= rp.zk && rp.g(z) > 0.0) {
      ifound = kStateVapour;
      st.VROOT = z * rp.vig;
      st.PROOT = p;
      finish_true_root(rp, ifound, iaux);
      return;
    }
    if (z < rp.zk) {
      bool found = false;
      z = 2.0 * rp.zk;
      for (int k = 0; k < kMaxScanPoints; ++k) {
        if (rp.g1(z) > 0.0) {
          found = true;
          break;
        }
        z = 0.5 * (z + rp.zk);
      }
      if (!found) {
        ifound = kStateNone;
        return;
      }
    }
    if (search(rp, Search::Vapour, z)) {
      extrapolate_vapour(rp, z, ifound, iaux);
    } else {
      ifound = kStateNone;
    }
    return;
  }

  if (root_type == kRootSmallestVolume) {
    double y = largest_y(rp).value;
    st.PROOT = p;
    const bool liquid_like = kCriticalVolumeInB * y >= 1.0;
    if (ireq == kStateLiquid) {
      st.VROOT = st.BMIX / y;
      ifound = liquid_like ? kStateLiquid : kStateNone;
      finish_true_root(rp, ifound, iaux);
      return;
    }
    if (liquid_like && rp.h(y) > 0.0) {
      ifound = kStateLiquid;
      st.VROOT = st.BMIX / y;
      finish_true_root(rp, ifound, iaux);
      return;
    }
    if (!liquid_like) y = kTwiceCriticalPacking;
    if (search(rp, Search::LiquidY, y)) {
      extrapolate_liquid_below(rp, y, ifound, iaux);
    } else {
      ifound = kStateNone;
    }
    return;
  }

  if (root_type == kRootNotServed) {
    ifound = kStateNone;
    return;
  }

  // The root of lower Gibbs energy.
  const CubicRoot zv = largest_z(rp);
  double z = zv.value;
  if (zv.three_real) {
    const CubicRoot yl = largest_y(rp);
    if (yl.three_real) {
      const double small = mc.SMALL;
      const double zl = rp.bq / yl.value;
      const double dg =
          (z - zl) - std::log(std::fmax(small, (z - rp.bq) / (zl - rp.bq))) -
          rp.aq * std::log(std::fmax(small, ((z + rp.bq) * zl) / ((zl + rp.bq) * z)));
      if (dg >= 0.0) z = zl;
      st.VROOT = z * rp.vig;
      ifound = st.VROOT <= rp.vk ? kStateLiquid : kStateVapour;
    } else {
      st.VROOT = z * rp.vig;
      ifound = st.VROOT < rp.vk ? kStateLiquid : kStateVapour;
    }
  } else {
    st.VROOT = z * rp.vig;
    ifound = st.VROOT < rp.vk ? kStateLiquid : kStateVapour;
  }
  st.PROOT = p;
  finish_true_root(rp, ifound, iaux);
}

void SRKVTM(int lt, int nc, const int* list, const double* x, ErrorList& err) {
  EosMixtureState& st = detail::eos_mixture_state;
  const EosCompoundData& d = eos_compound_data();
  err.reset();
  if (!d.LTRANS) return;
  const double sqrsml = machine().SQRSML;
  double c = 0.0;
  double ct = lt > 0 ? 0.0 : st.CMIXT;
  for (int k = 0; k < nc; ++k) {
    const double xk = x[k];
    const int i = list[k];
    if (xk < 0.0) {
      err.append(kSrkTranslationNegativeAmount);
      break;
    }
    const int status = valid_compound(i) ? d.KALPHA[i] : kNoParameters;
    if (status == kParameterised) {
      const double xc = xk < sqrsml ? 0.0 : xk;
      c += xc * d.CI[i];
      if (lt > 0) ct += xc * d.CIT[i];
    } else if (status != kIonExcluded) {
      err.append(kSrkTranslationNoParameters);
      break;
    }
  }
  st.CMIX = c;
  st.CMIXT = ct;
}

}  // namespace kelmar
