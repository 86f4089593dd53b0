// Characterisation of a petroleum fraction: from the few bulk properties that are known (any of
// carbon number, molecular weight, specific gravity, boiling point, critical temperature and
// pressure, acentric factor), estimate the rest. PCCHAR dispatches on the method of the data
// source: method 13 uses Riazi-Daubert / Kesler-Lee (PCKLRD) for the heavy generic kinds 4, 5
// and 12 and Twu's correlations on an equivalent single-carbon-number fraction for the others;
// methods 14 (Cavett) and 15 (Riazi-Al-Sahhaf) live in petroleum_methods.cpp.
//
// The correlations are evaluated in degrees Rankine, psia and ft3/lb-mol.
//
// Offers PCCHAR, PCPEQV, PCSEQV, PCKLRD.
#include <cmath>

#include "compounds/compound_table.h"
#include "compounds/petroleum_internal.h"

namespace kelmar {

namespace {

using namespace petroleum;

constexpr int kMethodCorrelationSet = 13;  // Riazi-Daubert / Kesler-Lee or Twu by kind
constexpr int kMethodCavett = 14;
constexpr int kMethodRiaziAlSahhaf = 15;
constexpr int kOptionNewtonOnMolecularWeight = 1;  // option word: invert the M equation for TB/SG
constexpr int kOptionRefineMolecularWeight = 0;    // option word: refine M on the TB equation

// Equivalent-fraction search.
constexpr int kEquivalentPasses = 20;
constexpr double kEquivalentTolerance = 1e-6;  // relative change of the carbon number
// Newton iterations of PCKLRD.
constexpr int kNewtonIterations = 20;
constexpr double kNewtonTolerance = 1e-6;  // relative step
constexpr double kSgOfMaximumH = 0.6123778501628665;  // 1.88/3.07: maximum of SG^1.88 exp(-3.07 SG)
constexpr double kLowestRefinedMolecularWeight = 57.0;

// Codes.
constexpr int kUnknownMethod = 12931;
constexpr int kParaffinNoCarbonNumber = 13901;
constexpr int kParaffinNoEquivalent = 13902;
constexpr int kFractionNoCarbonNumber = 13911;
constexpr int kFractionNoEquivalent = 13914;
constexpr int kBoilingPointNotConverged = 13861;
constexpr int kNegativeAcentricFactor = -13861;
constexpr int kEstimateOutOfRange = 13862;
constexpr int kInputOutOfRange = 13863;
constexpr int kTooFewData = 13864;
constexpr int kSpecificGravityNotConverged = 13865;
constexpr int kMolecularWeightNotConverged = 13866;

// Fixed-point search for the generic fraction of molar volume V = M/SG, starting at CN.
void equivalent_fraction(double cn, double m, double sg, double& eqcn, double& eqm, double& eqsg,
                         int failure_code, ErrorList& err) {
  const double v = m / std::max(machine().SMALL, sg);
  eqcn = cn;
  for (int pass = 1; pass <= kEquivalentPasses; ++pass) {
    eqsg = SCNSG(0, eqcn);
    eqm = v * eqsg;
    const double n = SCNNC(0, eqm);
    if (std::abs(n - eqcn) < kEquivalentTolerance * eqcn) return;
    eqcn = n;
  }
  err.append(failure_code);
}

// The option word (OPT[1]) equals WORD.
bool option_word_is(int nopt, const int* opt, int word) { return nopt >= 2 && opt[1] == word; }

}  // namespace

// PCCHAR: method 13 sends kinds 4, 5 and 12 to PCKLRD and every other kind through its
// equivalent generic fraction (PCPEQV for n-paraffins, PCSEQV otherwise) to Twu's perturbation,
// which fills TB, TC, PC, VC and OMEGA of the fraction; 14 is PCCAVT, 15 PCRASC.
void PCCHAR(int nopt, const int* opt, int kind, double& cn, double& m, double& sg, double& tb,
            double& tc, double& pc, double& vc, double& omega, ErrorList& err) {
  err.reset();
  const int method = (nopt >= 1) ? opt[0] : 0;
  ErrorList sub = err.tail();
  switch (method) {
    case kMethodCorrelationSet: {
      if (kind == 4 || kind == 5 || kind == 12) {
        PCKLRD(nopt, opt, kind, cn, m, sg, tb, tc, pc, vc, omega, sub);
        err.absorb(sub);
        return;
      }
      double eqcn = kMissing, eqm = kMissing, eqsg = kMissing;
      if (kind == 7) {
        PCPEQV(cn, m, sg, eqcn, eqm, eqsg, sub);
      } else {
        PCSEQV(cn, m, sg, eqcn, eqm, eqsg, sub);
      }
      err.absorb(sub);
      if (err.count > 0) return;
      sub = err.tail();
      PCTWUP(nopt, opt, kMethodCorrelationSet, eqcn, eqm, eqsg, tb, tc, pc, vc, omega, sub);
      err.absorb(sub);
      return;
    }
    case kMethodCavett:
      PCCAVT(nopt, opt, kind, cn, m, sg, tb, tc, pc, vc, omega, sub);
      err.absorb(sub);
      return;
    case kMethodRiaziAlSahhaf:
      PCRASC(nopt, opt, kind, cn, m, sg, tb, tc, pc, vc, omega, sub);
      err.absorb(sub);
      return;
    default:
      err.append(kUnknownMethod);
      return;
  }
}

// PCPEQV: the n-paraffin of CN carbons (M and SG replaced), then the generic fraction of the
// same molar volume M/SG.
void PCPEQV(double cn, double& m, double& sg, double& eqcn, double& eqm, double& eqsg,
            ErrorList& err) {
  err.reset();
  if (is_missing(cn)) {
    err.append(kParaffinNoCarbonNumber);
    return;
  }
  m = SCNMW(1, cn);
  sg = SCNSG(1, cn);
  equivalent_fraction(cn, m, sg, eqcn, eqm, eqsg, kParaffinNoEquivalent, err);
}

// PCSEQV: a missing M or SG from the generic tables for CN, then the generic fraction of the
// same molar volume M/SG.
void PCSEQV(double cn, double& m, double& sg, double& eqcn, double& eqm, double& eqsg,
            ErrorList& err) {
  err.reset();
  if (is_missing(cn)) {
    err.append(kFractionNoCarbonNumber);
    return;
  }
  if (is_missing(m)) m = SCNMW(0, cn);
  if (is_missing(sg)) sg = SCNSG(0, cn);
  equivalent_fraction(cn, m, sg, eqcn, eqm, eqsg, kFractionNoEquivalent, err);
}

// PCKLRD, in field units (TbR, TcR in degrees Rankine, Pcpsi in psia):
//   Riazi-Daubert   M  = 204.38 TbR^0.118 SG^1.88 exp(0.00218 TbR - 3.07 SG)
//                   TbR = 1928.3 - 169500 M^-0.03522 SG^3.266 exp(-0.004922 M - 4.7685 SG
//                                                                 + 0.003462 M SG)
//   Riazi-Al-Sahhaf SG = 1.07 - exp(3.56073 - 2.93886 M^0.1)
//   Kesler-Lee      TcR = 341.7 + 811 SG + (0.4244 + 0.1174 SG) TbR + (46690 - 326230 SG)/TbR
//                   ln Pcpsi, a cubic in TbR with coefficients in 1/SG
//                   omega from the reduced boiling point (two forms, split at 0.8)
//   Edmister        omega = 3 log10(Pcpsi/14.7) / (7 (TcR/TbR - 1)) - 1, inverted for TbR
//   Hall-Yarborough VC = 0.025 M^1.15 SG^-0.7935 ft3/lb-mol (Riazi-Daubert below 6 carbons).
void PCKLRD(int nopt, const int* opt, int kind, double& cn, double& m, double& sg, double& tb,
            double& tc, double& pc, double& vc, double& omega, ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const int mode = scn_mode(kind);

  // Given values in range; field-unit working copies.
  double tbr = kMissing, tcr = kMissing, pcpsi = kMissing;
  auto refuse = [&err]() { err.append(kInputOutOfRange); };
  if (given(m) && m < 1.0) return refuse();
  if (given(sg) && sg < 0.1) return refuse();
  if (given(tb)) {
    if (tb < 1.0) return refuse();
    tbr = kRankinePerKelvin * tb;
  }
  if (given(tc)) {
    if (tc < 1.0) return refuse();
    tcr = kRankinePerKelvin * tc;
  }
  if (given(pc)) {
    if (pc < 1.0) return refuse();
    pcpsi = pc * kPsiaPerPascal;
  }
  if (given(omega) && omega < -1.0) return refuse();
  const int ngiven = int(given(m)) + int(given(sg)) + int(given(tb));

  // Molecular weight and specific gravity from the single-carbon-number tables.
  if ((is_missing(omega) || is_missing(tc) || is_missing(pc)) && ngiven <= 1) {
    molecular_weight_and_gravity_from_tables(mode, cn, m, sg);
  }

  // Boiling point.
  if (is_missing(tb)) {
    if (given(omega) && given(tc) && given(pc)) {
      const double r =
          3.0 * std::log10(pcpsi * kInvAtmPsia) / std::max(mc.SMALL, 7.0 * (omega + 1.0)) + 1.0;
      if (r < mc.SMALL) return err.append(kEstimateOutOfRange);
      tbr = tcr / r;
      if (tbr < 1.0) return err.append(kEstimateOutOfRange);
    } else {
      if (is_missing(m) || is_missing(sg)) return err.append(kTooFewData);
      if (option_word_is(nopt, opt, kOptionNewtonOnMolecularWeight)) {
        // Newton on TbR^0.118 exp(0.00218 TbR) = M exp(3.07 SG) / (204.38 SG^1.88).
        const double y = m * clamped_exp(3.07 * sg) / (204.38 * std::pow(sg, 1.88));
        double t = 458.7155963302752 * floored_log(y) - 344.0366972477064;
        bool converged = false;
        for (int it = 1; it <= kNewtonIterations && !converged; ++it) {
          const double f = std::pow(t, 0.118) * clamped_exp(0.00218 * t);
          const double next = t - (f - y) / (f * (0.118 / t + 0.00218));
          converged = std::abs(next - t) < kNewtonTolerance * t;
          t = next;
        }
        if (!converged) return err.append(kBoilingPointNotConverged);
        tbr = t;
      } else {
        tbr = 1928.3 - 169500.0 * std::pow(m, -0.03522) * std::pow(sg, 3.266) *
                           clamped_exp(-0.004922 * m - 4.768499851226807 * sg + 0.003462 * m * sg);
        if (tbr < 1.0) return err.append(kEstimateOutOfRange);
      }
    }
  }

  // Specific gravity.
  if (is_missing(sg)) {
    if (is_missing(tc)) {
      if (is_missing(m)) return err.append(kTooFewData);
      if (option_word_is(nopt, opt, kOptionNewtonOnMolecularWeight)) {
        // Newton on h(SG) = SG^1.88 exp(-3.07 SG) = M exp(-0.00218 TbR) / (204.38 TbR^0.118),
        // kept on the falling branch of h (SG above its maximum at 1.88/3.07).
        const double y = m * clamped_exp(-0.00218 * tbr) / (204.38 * std::pow(tbr, 0.118));
        sg = 0.8;
        bool converged = false;
        for (int it = 1; it <= kNewtonIterations; ++it) {
          const double h = std::pow(sg, 1.88) * clamped_exp(-3.07 * sg);
          const double s = std::min(1.88 - 3.07 * sg, -mc.SQRSML);
          const double step = (y - h) * sg / (s * h);
          sg = sg + step;
          if (std::abs(step) < kNewtonTolerance * sg) {
            converged = true;
            break;
          }
          sg = std::max(kSgOfMaximumH, sg);
        }
        if (!converged) return err.append(kSpecificGravityNotConverged);
      } else {
        sg = 1.07 - clamped_exp(3.56073 - 2.93886 * std::pow(m, 0.1));
        if (sg < 0.1) return err.append(kEstimateOutOfRange);
      }
    } else {
      // Kesler-Lee critical temperature solved for SG.
      sg = (tcr - 0.4244 * tbr - 46690.0 / tbr - 341.7) / (0.1174 * tbr - 326230.0 / tbr + 811.0);
      if (sg < 0.1) return err.append(kEstimateOutOfRange);
    }
  }

  // Molecular weight.
  if (is_missing(m)) {
    m = 204.38 * std::pow(tbr, 0.118) * std::pow(sg, 1.88) * clamped_exp(0.00218 * tbr - 3.07 * sg);
    if (option_word_is(nopt, opt, kOptionRefineMolecularWeight)) {
      // Newton on g(M) = M^-0.03522 exp((0.003462 SG - 0.004922) M)
      //                = (1928.3 - TbR) SG^-3.266 exp(4.7685 SG) / 169500.
      const double y = (1928.3 - tbr) * std::pow(sg, -3.266) * clamped_exp(4.7685 * sg) *
                       5.899705014749263e-06;
      bool converged = false;
      for (int it = 1; it <= kNewtonIterations; ++it) {
        const double g = std::pow(m, -0.03522) * clamped_exp(0.003462 * sg * m - 0.004922 * m);
        const double s =
            std::min(0.003462 * sg - 0.03522 / std::max(mc.SMALL, m) - 0.004922, -mc.SQRSML);
        const double step = (y - g) / (s * g);
        m = m + step;
        if (std::abs(step) < kNewtonTolerance * m) {
          converged = true;
          break;
        }
        m = std::max(kLowestRefinedMolecularWeight, m);
      }
      if (!converged) return err.append(kMolecularWeightNotConverged);
    }
    if (m < 1.0) return err.append(kEstimateOutOfRange);
  }

  // Kesler-Lee critical temperature.
  if (is_missing(tc)) {
    tcr = 341.7 + 811.0 * sg + (0.4244 + 0.1174 * sg) * tbr + (46690.0 - 326230.0 * sg) / tbr;
    if (tcr < 1.0) return err.append(kEstimateOutOfRange);
  }

  // Kesler-Lee critical pressure.
  if (is_missing(pc)) {
    const double sg2 = sg * sg;
    const double ln_pc = 8.3634 - 0.0566 / sg -
                         (0.00024244 + 0.001 * (2.2898 / sg + 0.11857 / sg2)) * tbr +
                         (1.4685e-07 + 1e-07 * (3.648 / sg + 0.47227 / sg2)) * tbr * tbr -
                         (4.2019000000000005e-11 + 1e-10 * (1.6977 / sg2)) * tbr * tbr * tbr;
    if (std::abs(ln_pc) > mc.EXPMAX) return err.append(kEstimateOutOfRange);
    pcpsi = std::exp(ln_pc);
  }

  // Watson characterisation factor.
  const double kw = std::cbrt(tbr) / std::max(mc.SMALL, sg);

  // Kesler-Lee acentric factor.
  if (is_missing(omega)) {
    const double tbrr = tbr / tcr;
    if (tbrr <= 0.8) {
      const double ln_t = floored_log(tbrr);
      const double t6 = std::pow(tbrr, 6);
      omega = (6.09648 / tbrr - floored_log(pcpsi * 0.06804618975360474) + 1.28862 * ln_t -
               0.16934700310230255 * t6 - 5.92714) /
              (15.2518 - 15.6875 / tbrr - 13.4721 * ln_t + 0.4357700049877167 * t6);
    } else {
      omega = -7.904 + 0.1352 * kw - 0.007465 * kw * kw + 8.359 * tbrr +
              (1.408 - 0.01063 * kw) / tbrr;
    }
    if (omega < 0.0) err.append(kNegativeAcentricFactor);
  }

  // Back to SI, given or not.
  tb = kKelvinPerRankine * tbr;
  tc = kKelvinPerRankine * tcr;
  pc = kPascalPerPsia * pcpsi;

  // Carbon number.
  if (is_missing(cn)) cn = SCNNC(mode, m);

  // Critical volume: Hall-Yarborough from 6 carbons on, Riazi-Daubert below.
  if (is_missing(vc)) {
    if (cn >= 6.0) {
      vc = hall_yarborough_volume(m, sg);
    } else {
      vc = 7.0434e-07 * std::pow(tbr, 2.3829) / std::pow(sg, 1.683) * kRiaziDaubertVolumeFactor;
    }
    if (vc < mc.SQRSML) err.append(kEstimateOutOfRange);
  }
}

}  // namespace kelmar
