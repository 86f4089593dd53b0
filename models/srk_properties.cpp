// Evaluations of a prepared state of the cubic equation of state: volume, ln phi with the
// compressibility factor, enthalpy and entropy, each with its analytic T, P and amount
// derivatives. For the amount X (mol) with A = AMIX(0), B = BMIX, V = VROOT:
//     P = nRT/(V - B) - A/(V (V + B))
//     ln phi_i = -(A_i/(B RT)) ln((V+B)/V) + b_i (F2/B + n/(V - B)) + ln(V/(V - B)) - ln Z
//     H - Hig = PV - nRT - (A - T dA/dT)/B ln((V+B)/V)
//     S - Sig = R (n ln Z - Ares/RT) - (A - T dA/dT)/(B T) ln((V+B)/V)
// with F = A ln((V+B)/V)/(B RT), F2 = F - A/((V+B) RT), Ares/RT = n ln(V/(V-B)) - F, and the
// volume translation adding C to V and the matching terms to ln phi, H and S. Derivatives at
// constant T, P and the other amounts go through the equation's dP/dV, dP/dT and dP/dn_i.
// The evaluations only read the state; they cannot fail.
#include <cmath>

#include "models/srk.h"

namespace kelmar {

namespace {

// Reference pressure of the ideal-gas entropy, Pa.
constexpr double kReferencePressure = 100000.0;

// The derived quantities of the prepared state.
struct StateTerms {
  double rt, nrt, n, v, b, a, at, att, c, ct, pr;
  double r;      // 1/(V - B)
  double l1;     // ln((V + B)/V)
  double f;      // A L1/(B RT)
  double q;      // A/((V + B) V)
  double f2;     // F - V q/RT
  double l2;     // ln(V/(V - B))
  double z;      // Pr V/nRT
  double l3;     // ln Z
  double dpdv;   // (dP/dV)_T,n
  double dpdt;   // (dP/dT)_V,n
  double w;      // 1/(RT dP/dV)
};

StateTerms state_terms(double t) {
  const MachineConstants& mc = machine();
  const EosMixtureState& st = eos_mixture_state();
  StateTerms s{};
  s.rt = model_constants().R * t;
  s.n = st.NSUM;
  s.nrt = s.n * s.rt;
  s.v = st.VROOT;
  s.b = st.BMIX;
  s.a = st.AMIX[0];
  s.at = st.AMIXT[0];
  s.att = st.AMIXTT[0];
  s.c = st.CMIX;
  s.ct = st.CMIXT;
  s.pr = st.PROOT;
  s.r = 1.0 / std::fmax(s.v - s.b, mc.SMALL);
  s.l1 = std::log(std::fmax(mc.SMALL, (s.v + s.b) / std::fmax(s.v, mc.SMALL)));
  s.f = s.a * s.l1 / (s.b * s.rt);
  s.q = s.a / ((s.v + s.b) * s.v);
  s.f2 = s.f - s.v * s.q / s.rt;
  s.l2 = std::log(std::fmax(mc.SMALL, s.v * s.r));
  s.z = s.pr * s.v / s.nrt;
  s.l3 = std::log(std::fmax(mc.SMALL, s.z));
  s.dpdv = (2.0 * s.v + s.b) * s.q * s.q / s.a - s.nrt * s.r * s.r;
  s.dpdt = s.n * model_constants().R * s.r - s.at * s.q / s.a;
  s.w = 1.0 / (s.rt * s.dpdv);
  return s;
}

// dP/dn_i at constant T and V.
double pressure_amount_slope(const StateTerms& s, double ai, double bi) {
  return -(s.q / s.a) * ai + (s.v * s.q * s.q / s.a + s.nrt * s.r * s.r) * bi + s.rt * s.r;
}

bool parameterised(int i) {
  return valid_compound(i) && eos_compound_data().KALPHA[i] == kParameterised;
}

}  // namespace

void SRKVOL(int nc, const int* list, const double*, double t, double, const DerivFlags& d,
            double& v, double& dvdt, double& dvdp, double* dvdn) {
  const EosMixtureState& st = eos_mixture_state();
  const EosCompoundData& cd = eos_compound_data();
  const double small = machine().SMALL;
  const bool trans = cd.LTRANS;
  v = trans ? std::fmax(small, st.VROOT + st.CMIX) : st.VROOT;
  if (!(d.dT || d.dP || d.dN)) return;
  const StateTerms s = state_terms(t);
  if (d.dT) {
    dvdt = -s.dpdt / s.dpdv;
    if (trans) dvdt = std::fmax(small, s.ct + dvdt);
  }
  if (d.dP) dvdp = 1.0 / s.dpdv;
  if (d.dN) {
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      if (!parameterised(i)) {
        dvdn[k] = 0.0;
        continue;
      }
      dvdn[k] = -pressure_amount_slope(s, st.AMIX[i], cd.BI[i]) / s.dpdv;
      if (trans) dvdn[k] += cd.CI[i];
    }
  }
}

void SRKLNF(int nc, const int* list, const double*, double t, double, const DerivFlags& d,
            double& zout, double* lnphi, double* dlpdt, double* dlpdp, double* dlpdn) {
  const EosMixtureState& st = eos_mixture_state();
  const EosCompoundData& cd = eos_compound_data();
  const bool trans = cd.LTRANS;
  const StateTerms s = state_terms(t);
  // The compressibility of the translated volume; the translation is 0 without translation,
  // whatever CMIX an earlier model of the family left.
  zout = s.pr * (s.v + (trans ? st.CMIX : 0.0)) / s.nrt;

  const double alpha = -s.f / s.a;
  const double beta = s.f2 / s.b + s.n * s.r;
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (!parameterised(i)) {
      lnphi[k] = 0.0;
      continue;
    }
    lnphi[k] = alpha * st.AMIX[i] + beta * cd.BI[i] + s.l2 - s.l3;
    if (trans) lnphi[k] += (s.pr / s.rt) * cd.CI[i];
  }
  if (!(d.dT || d.dP || d.dN)) return;

  std::array<double, kEosCompounds> pn{};
  for (int k = 0; k < nc && k < kEosCompounds; ++k) {
    const int i = list[k];
    pn[k] = parameterised(i) ? pressure_amount_slope(s, st.AMIX[i], cd.BI[i]) : 0.0;
  }
  if (d.dT) {
    const double bt = (s.at - s.a / t) * s.f2 / (s.a * s.b);
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      if (!parameterised(i)) {
        dlpdt[k] = 0.0;
        continue;
      }
      dlpdt[k] = (s.dpdt * s.w) * pn[k] + alpha * st.AMIXT[i] + (s.f / (s.a * t)) * st.AMIX[i] +
                 bt * cd.BI[i] + 1.0 / t;
      if (trans) dlpdt[k] -= (cd.CI[i] / t - cd.CIT[i]) * s.pr / s.rt;
    }
  }
  if (d.dP) {
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      if (!parameterised(i)) {
        dlpdp[k] = 0.0;
        continue;
      }
      dlpdp[k] = -(1.0 / s.pr + s.w * pn[k]);
      if (trans) dlpdp[k] += cd.CI[i] / s.rt;
    }
  }
  if (d.dN) {
    const double cc = s.n * s.r * s.r + (s.v * s.q) * (s.v * s.q) / (s.rt * s.a * s.b) -
                      2.0 * s.f2 / (s.b * s.b);
    const double fab = s.f2 / (s.a * s.b);
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      for (int m = 0; m <= k; ++m) {
        const int j = list[m];
        double& out = dlpdn[k * (k + 1) / 2 + m];
        if (!parameterised(i) || !parameterised(j)) {
          out = 0.0;
          continue;
        }
        const double bi = cd.BI[i], bj = cd.BI[j];
        out = alpha * st.AMIXTT[packed_pair(i, j)] + cc * bi * bj +
              (bj * st.AMIX[i] + bi * st.AMIX[j]) * fab + (bi + bj) * s.r +
              s.w * pn[k] * pn[m] + 1.0 / s.n;
      }
    }
  }
}

void SRKHS(int nc, const int* list, const double* x, double t, double p, int igsw,
           const DerivFlags& d, double& h, double& dhdt, double& dhdp, double* dhdn, double& s,
           double& dsdt, double& dsdp, double* dsdn) {
  const EosMixtureState& st = eos_mixture_state();
  const EosCompoundData& cd = eos_compound_data();
  const IdealGasCache& ig = ideal_gas_cache();
  const MachineConstants& mc = machine();
  const double r = model_constants().R;
  const bool trans = cd.LTRANS;
  const bool total = (igsw == 0);
  const StateTerms e = state_terms(t);

  // Ideal-gas parts.
  double hig = 0.0, sig = 0.0, cpig = 0.0;
  if (total) {
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      if (!valid_compound(i)) continue;
      hig += x[k] * ig.HIG[i - 1];
      sig += x[k] * ig.SIG[i - 1];
      cpig += x[k] * ig.CPIG[i - 1];
      if (x[k] > mc.SMALL) sig -= r * x[k] * std::log(x[k]);
    }
    sig -= r * e.n * std::log(std::fmax(mc.SMALL, p / (e.n * kReferencePressure)));
  }

  const double k1 = (e.a / t - e.at) * e.f / e.a;
  const double ares = e.n * e.l2 - e.f;
  h = ((e.z - 1.0) * e.n - k1 * t) * e.rt + hig;
  s = ((e.n * e.l3 - ares) - k1 * t) * r + sig;
  if (trans) {
    h += (e.c - e.ct * t) * p;
    s -= e.ct * p;
  }
  if (!(d.dT || d.dP || d.dN)) return;

  if (d.dT) {
    dhdt = (cpig - e.n * r) - t * e.dpdt * e.dpdt / e.dpdv -
           (2.0 * k1 + (2.0 * e.at / t - 2.0 * e.a / (t * t) - e.att) * e.f * t / e.a) * e.rt;
    dsdt = dhdt / t;
  }
  if (d.dP) {
    dhdp = t * e.dpdt / e.dpdv + e.v;
    dsdp = e.dpdt / e.dpdv;
    if (trans) {
      dhdp += e.c - e.ct * t;
      dsdp -= e.ct;
    }
    if (!total) dsdp += e.n * r / p;
  }
  if (d.dN) {
    const double alpha = -e.f / e.a;
    const double beta = e.f2 / e.b + e.n * e.r;
    const double bt = (e.at - e.a / t) * e.f2 / (e.a * e.b);
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      if (!parameterised(i)) {
        dhdn[k] = 0.0;
        dsdn[k] = 0.0;
        continue;
      }
      const double pn = pressure_amount_slope(e, st.AMIX[i], cd.BI[i]);
      const double lnphi = alpha * st.AMIX[i] + beta * cd.BI[i] + e.l2 - e.l3;
      const double tau = (pn * e.dpdt / (r * e.dpdv) + 1.0) / t + alpha * st.AMIXT[i] +
                         (e.f / (e.a * t)) * st.AMIX[i] + bt * cd.BI[i];
      if (total) {
        dhdn[k] = ig.HIG[i - 1] - e.rt * t * tau;
        dsdn[k] = ig.SIG[i - 1] -
                  r * (std::log(std::fmax(mc.SMALL, x[k] * p / (e.n * kReferencePressure))) +
                       t * tau + lnphi);
      } else {
        dhdn[k] = -e.rt * t * tau;
        dsdn[k] = -r * (t * tau + lnphi);
      }
      if (trans) {
        dhdn[k] += (cd.CI[i] - t * cd.CIT[i]) * p;
        dsdn[k] -= p * cd.CIT[i];
      }
    }
  }
}

}  // namespace kelmar
