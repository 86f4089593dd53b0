// Data derived from a characterised petroleum fraction (molecular weight, specific gravity,
// normal boiling point, carbon number and acentric factor) that a pseudo-compound record needs
// beyond its basic data: solid-liquid data and structural groups (PCSOLD), hydrogen content,
// aromatic carbon, formation properties, liquid volume, parachor, solubility parameters and
// the coefficients of the vapour-pressure, heat-of-vaporisation, liquid-viscosity and heat-
// capacity correlations (PCDERV), and the Wilhoit ideal-gas heat capacity (PCCPIG).
//
// Shared quantities, with TbR = 1.8 TB in degrees Rankine:
//   Kw = TbR^(1/3) / SG                                   Watson characterisation factor
//   w  = 0.0255312 Kw - 2.2248e-5 TbR - 0.14898867008     hydrogen mass fraction (0..1)
//   nC = (1 - w) M / 12.0111,  nH = w M / 1.0079,  N = nC + nH   atoms per molecule
//
// None of these routines reports a code.
#include <cmath>

#include "compounds/compound_table.h"
#include "compounds/petroleum_internal.h"

namespace kelmar {

namespace {

using namespace petroleum;

constexpr int kMethodCorrelationSet = 13;
constexpr int kMethodCavett = 14;
constexpr int kMethodRiaziAlSahhaf = 15;

// Won's switch to the carbon-number form of the melting temperature.
constexpr double kWonHeavyMolecularWeight = 576.0;
// Carbon numbers between which the n-alkane melting rule folds in the solid-solid transition.
constexpr double kRotatorPhaseLowestCn = 8.28342234;
constexpr double kRotatorPhaseHighestCn = 41.98603147;
constexpr double kGasConstantOverTwo = 4.157205;  // R/2, J/(mol K)

struct HydrogenContent {
  double tbr;  // boiling point, degrees Rankine
  double kw;   // Watson factor
  double w;    // hydrogen mass fraction
  double nc;   // carbon atoms per molecule
  double nh;   // hydrogen atoms per molecule
};

HydrogenContent hydrogen_content(double m, double sg, double tb) {
  HydrogenContent h{};
  h.tbr = kRankinePerKelvin * tb;
  h.kw = std::cbrt(h.tbr) / std::max(machine().SMALL, sg);
  h.w = clamp_to(0.0255312 * h.kw - 2.2248e-05 * h.tbr - 0.14898867008, 0.0, 1.0);
  h.nc = 0.08325632123618985 * (1.0 - h.w) * m;
  h.nh = 0.9921619208254787 * h.w * m;
  return h;
}

// Won: TF = max(100, 374.5 + 0.02617 M - 20172/M) below M 576, (414.3 nC - 621.45)/(nC + 5) on.
double won_melting_point(double m, double nc) {
  if (m < kWonHeavyMolecularWeight) return std::max(100.0, 374.5 + 0.02617 * m - 20172.0 / m);
  return (414.3 * nc - 621.45) / (nc + 5.0);
}

// TF = 333.46 - 419.01 exp(-0.008546 M).
double exponential_melting_point(double m) { return 333.46 - 419.01 * std::exp(-0.008546 * m); }

// DCPFUS = 4.184 M (0.3033 - 0.0004635 TF).
double fusion_heat_capacity_change(double m, double tf) {
  return 4.184 * m * (0.3033 - 0.0004635 * tf);
}

// Melting point of an n-alkane (Coutinho): T1 for the melting of the ordered crystal; between
// about 8 and 42 carbons the rotator-phase transition (T2, H2) is folded in.
double n_alkane_melting_point(double cn) {
  const double small = machine().SMALL;
  const double t1 = 421.63 - 1936412.63 * clamped_exp(-7.8945 * std::pow(cn - 1.0, 0.07194));
  if (!(cn > kRotatorPhaseLowestCn && cn < kRotatorPhaseHighestCn)) return t1;
  const double h1 = 3779.1 * cn - 12654.0;
  const double t2 = 420.42 - 134784.42 * clamped_exp(-4.344 * std::pow(cn + 6.592, 0.14627));
  const double h2 = 1000.0 * cn * (7.4 + cn * (0.00355 * cn - 0.2376)) - 34814.0;
  return h1 / std::max(small, h2 / std::max(small, t1) + (h1 - h2) / std::max(small, t2));
}

}  // namespace

// PCSOLD: melting data by method and kind:
//   13, kinds 4 and 12: Won, HFUS = 0.5966384 M TF, DCPFUS by the M-TF rule
//   13, kind 7:         n-alkane rule, HFUS = 3779.1 CN - 12654, DCPFUS = 0
//   13, other kinds:    none (missing)
//   14:                 exponential rule, HFUS = 0.22074784 M TF
//   15, kind 7:         Won, HFUS = 0.680167776 M TF
//   15, kind 8:         exponential rule, HFUS = 0.22074784 M TF
//   15, kinds 9, 10:    exponential rule, HFUS = 46.8608 TF
// and structural groups: n-paraffins (2, CN - 2, 0, 0); otherwise an aromatic share xa from the
// molar volume between the n-paraffin and a fully aromatic molecule of the same carbon number.
void PCSOLD(int nopt, const int* opt, int kind, int iflag, double xval, double cn, double m,
            double sg, double tb, double& tf, double& hfus, double& sfus, double& dcpfus,
            std::span<double, 4> groups, ErrorList& err) {
  err.reset();
  const double small = machine().SMALL;
  const int method = (nopt >= 1) ? opt[0] : 0;
  const HydrogenContent hc = hydrogen_content(m, sg, tb);

  tf = kMissing;
  hfus = kMissing;
  dcpfus = kMissing;
  if (method == kMethodCorrelationSet) {
    if (kind == 4 || kind == 12) {
      tf = won_melting_point(m, hc.nc);
      hfus = 0.5966384 * m * tf;
      dcpfus = fusion_heat_capacity_change(m, tf);
    } else if (kind == 7) {
      tf = n_alkane_melting_point(cn);
      hfus = 3779.1 * cn - 12654.0;
      dcpfus = 0.0;
    }
  } else if (method == kMethodCavett) {
    tf = exponential_melting_point(m);
    hfus = 0.22074784 * m * tf;
    dcpfus = fusion_heat_capacity_change(m, tf);
  } else if (method == kMethodRiaziAlSahhaf) {
    if (kind == 7) {
      tf = won_melting_point(m, hc.nc);
      hfus = 0.680167776 * m * tf;
      dcpfus = fusion_heat_capacity_change(m, tf);
    } else if (kind == 8) {
      tf = exponential_melting_point(m);
      hfus = 0.22074784 * m * tf;
      dcpfus = fusion_heat_capacity_change(m, tf);
    } else if (kind == 9 || kind == 10) {
      tf = exponential_melting_point(m);
      hfus = 46.8608 * tf;
      dcpfus = fusion_heat_capacity_change(m, tf);
    }
  }

  // Entropy of fusion. IFLAG at least 1 selects a mode with a correction -R/2 ln(IFLAG/15).
  if (is_missing(hfus) || is_missing(tf)) {
    sfus = kMissing;
  } else if (iflag < 1) {
    sfus = hfus / std::max(small, tf);
  } else {
    const double correction = kGasConstantOverTwo * floored_log(static_cast<double>(iflag) / 15.0);
    if (method == kMethodCorrelationSet && (kind == 4 || kind == 12)) {
      tf = 0.25 * (tf + 6.0) * (225.0 / xval + 3.0);
      hfus = 114.000004529953 * hfus / xval;
      sfus = hfus / std::max(small, tf) - correction;
    } else if (method == kMethodRiaziAlSahhaf) {
      sfus = hfus / std::max(small, tf) - correction;
    } else if (method == kMethodCorrelationSet) {
      sfus = hfus / std::max(small, tf);
    }
    // Cavett's method leaves SFUS as it was.
  }

  // Structural groups CH3, CH2, ACH, AC.
  if (kind == 7) {
    groups[0] = 2.0;
    groups[1] = cn - 2.0;
    groups[2] = 0.0;
    groups[3] = 0.0;
    return;
  }
  const double h = 16.0 / std::max(small, cn + 10.0);  // aromatic hydrogen per aromatic carbon
  const double mp = SCNMW(1, cn);
  const double sgp = std::max(small, SCNSG(1, cn));
  const double sga = std::max(small, 2.266 - clamped_exp(34.54984 - 33.59611 * std::pow(cn, 0.01)));
  const double paraffin_volume = mp / sgp;
  const double aromatic_volume = (12.011 + 1.00794 * h) * cn / sga;
  const double xa = clamp_to((paraffin_volume - m / std::max(small, sg)) /
                                 std::max(small, paraffin_volume - aromatic_volume),
                             0.0, 1.0);
  groups[0] = 2.0 - 2.0 * xa;
  groups[1] = (cn - 2.0) * (1.0 - xa);
  groups[2] = h * xa * cn;
  groups[3] = (1.0 - h) * xa * cn;
}

// PCDERV, in order:
//   refractive index from I = 0.003583 TbR^1.0147 V^-0.4787 (M < 200) or
//     0.0014 TbR^1.09 V^-0.3984, V = M/SG, n = sqrt((1 + 2I)/(1 - I));
//   aromatic carbon fraction by the n-d-M method with SG for the density;
//   unsaturation u = (2 nC + 2 - nH)/1.4 and CH2 count nC - u - 2 for the group contributions
//     HF = 16703 u - 20641 nCH2 - 84724 J/mol, S0 = 229.646 + 38.979 nCH2 + 20.938 u J/(mol K);
//   solubility parameters with L = ln(max(1, nC/7));
//   liquid viscosity ln mu = A + B/T + D/T^2 from the boiling point;
//   Wagner coefficients f0 + omega f1 of the Twu vapour-pressure equation;
//   DHVB = 19.0872 TbR^1.14086 SG^0.00977089 (Riazi-Daubert);
//   liquid Cp = F (0.6811 - 0.308 SG + q (1.8 T - 459.67)), F = M (0.055 Kw + 0.35) converted,
//     q = 0.000815 - 0.000306 SG (Watson-Nelson).
void PCDERV(int /*nopt*/, const int* /*opt*/, double m, double sg, double tb, double omega,
            std::span<double, 7> igc, double& parachor, double& hf, double& s0, double& vl25,
            double& dvfus, double& dels, double& dell, std::span<double, 5> visc,
            std::span<double, 4> wag, double& dhvb, std::span<double, 2> cpl, ErrorList& err) {
  err.reset();
  const double sqrsml = machine().SQRSML;

  // Boiling point in Rankine, Watson factor, molar volume in cm3/mol.
  const HydrogenContent hc = hydrogen_content(m, sg, tb);
  const double tbr = hc.tbr;
  const double v = m / sg;

  // Refractive index.
  const double ri = (m < 200.0) ? 0.003583 * std::pow(tbr, 1.0147) * std::pow(v, -0.4787)
                                : 0.0014 * std::pow(tbr, 1.09) * std::pow(v, -0.3984);
  const double n_refr = std::sqrt(std::max(sqrsml, (1.0 + 2.0 * ri) / std::max(sqrsml, 1.0 - ri)));

  // Aromatic carbon fraction (n-d-M).
  const double vnd = 2.51 * n_refr - sg - 2.85125;
  const double xarom = clamp_to(36.6 / m + (vnd > 0.0 ? 4.3 : 6.7) * vnd, 0.0, 1.0);

  // Atoms, unsaturation and CH2 groups.
  const double natoms = hc.nc + hc.nh;
  const double u = 0.7142857142857143 * (2.0 * hc.nc - hc.nh) + 1.4285714285714286;
  const double nch2 = hc.nc - u - 2.0;

  // Volumes.
  vl25 = 1e-06 * m / sg;
  dvfus = 7e-08 * m;

  // Solubility parameters, (J/m3)^0.5.
  const double l = std::log(std::max(1.0, 0.14285714285714285 * hc.nc));
  dels = 17386.604037999998 + 11788.117537764 * l;
  dell = 2045.482828 * (7.41 + 0.5914 * l) * (1.0 + 0.2 * xarom);

  // Ideal-gas heat capacity.
  PCCPIG(hc.kw, sg, m, natoms, igc);

  // Formation properties of the ideal gas at 298.15 K.
  hf = 16703.0 * u - 20641.0 * nch2 - 84724.0;
  s0 = 229.646 + 38.979 * nch2 + 20.938 * u;

  // Parachor.
  parachor = std::max(70.0, (21.0 - 65.0 * hc.w) * natoms);

  // Liquid viscosity (Pa s), from the boiling point in K.
  const double c = 0.143 + (0.00463 - 4.05e-06 * tb) * tb;
  visc[0] = -8.39941 - 1.6866 * c;
  visc[1] = 1.401 * c * tb;
  visc[2] = 0.0;
  visc[3] = 0.2406 * c * tb * tb;
  visc[4] = -2.0;

  // Wagner coefficients.
  wag[0] = -5.96346 - 4.78522 * omega;
  wag[1] = 1.17639 + 0.413999 * omega;
  wag[2] = -0.559607 - 8.91239 * omega;
  wag[3] = -1.31901 - 4.98662 * omega;

  // Heat of vaporisation at the normal boiling point, J/mol.
  dhvb = 19.087212340828923 * std::pow(tbr, 1.14086) * std::pow(sg, 0.00977089);

  // Liquid heat capacity, J/(mol K).
  const double f = m * (0.23027399875223636 * hc.kw + 1.46538);
  const double q = 0.000815 - 0.000306 * sg;
  cpl[0] = f * (0.6811 - 0.308 * sg - 459.67 * q);
  cpl[1] = 1.8 * q * f;
}

// PCCPIG: the heat capacity of the ideal gas in Btu/(lb R) at TR degrees Rankine,
//   A + B TR + C TR^2 with a curvature term CF = 10000 ((12.8/Kw - 1)(10/Kw - 1))^2,
// is turned into Cp/R per mole at 298.15 K and 700 K, each held within [4, 3 NATOMS - 2], and
// the Wilhoit form Cp/R = a0 + (ainf - a0) y^2 (1 + (y - 1)(a1 + a2 y)), y = T/(T + 290),
// a0 = 4, ainf = 3 NATOMS - 2, is passed through both points.
void PCCPIG(double kw, double sg, double m, double natoms, std::span<double, 7> igc) {
  constexpr double kMolarBtuPerLbRankineOverR = 0.5035594828737096;
  constexpr double kTr298 = 536.67;  // 298.15 K in degrees Rankine
  constexpr double kTr700 = 1260.0;  // 700 K
  // y = T/(T + 290) and its powers at 298.15 K and 700 K.
  constexpr double kY1 = 0.5069285046331717;
  constexpr double kY1Squared = 0.25697650880962364;
  constexpr double kY1Cubic = -0.12670779147290803;  // (y1 - 1) y1^2
  constexpr double kY2 = 0.7070707070707071;
  constexpr double kY2Squared = 0.49994898479746963;
  constexpr double kY2Cubic = -0.14644970261744059;  // (y2 - 1) y2^2
  constexpr double kY2MinusY1 = 0.20014220243753533;
  constexpr double kA0 = 4.0;
  constexpr double kWilhoitB = 290.0;

  // Heat-capacity correlation.
  const double r1 = 12.8 / kw - 1.0;
  const double r2 = 10.0 / kw - 1.0;
  const double cf = 10000.0 * (r1 * r2) * (r1 * r2);
  const double a = 0.02678 * kw - 0.32646 - cf * (0.084773 - 0.080809 * sg);
  const double b = -0.00013892 - 0.0001 * (0.038029998540878296 * kw * kw - 1.2122 * kw) -
                   cf * (0.00020826 * sg - 0.00021773);
  const double c = -1.5393e-07 - cf * (7.8649e-08 - 7.0423e-08 * sg);
  auto cp_over_r = [&](double tr) {
    return (a + b * tr + c * tr * tr) * m * kMolarBtuPerLbRankineOverR;
  };

  // The two points, held within [a0, ainf] (ainf wins should it lie below a0).
  const double hi = 3.0 * natoms - 2.0;
  const double lo = kA0;
  auto held = [lo, hi](double x) { return std::min(std::max(x, lo), hi); };
  const double c1 = held(cp_over_r(kTr298));
  const double c2 = held(cp_over_r(kTr700));

  // Wilhoit a1 and a2 through both points.
  const double d = hi - kA0;
  const double x1 = (c1 - kY1Squared * d - kA0) / (kY1Cubic * d);
  const double x2 = (c2 - kY2Squared * d - kA0) / (kY2Cubic * d);
  const double a2 = (x2 - x1) / kY2MinusY1;
  const double a1 = (x1 * kY2 - x2 * kY1) / kY2MinusY1;

  // The Wilhoit parameters.
  igc[0] = kA0;
  igc[1] = hi;
  igc[2] = kWilhoitB;
  igc[3] = a1;
  igc[4] = a2;
  igc[5] = 0.0;
  igc[6] = 0.0;
}

}  // namespace kelmar
