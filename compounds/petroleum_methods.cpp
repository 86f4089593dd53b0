// Further characterisation methods of petroleum fractions:
//   - Twu (1984): the normal paraffin of the fraction's carbon number as reference (PCTWUR),
//     perturbed with the fraction's specific gravity to its critical constants and acentric
//     factor (PCTWUP);
//   - Cavett's critical temperature and pressure with Edmister's acentric factor (PCCAVT);
//   - Riazi-Al-Sahhaf homologous-series correlations in the molecular weight, one constant set
//     each for paraffins, naphthenes and aromatics (PCRASC).
// Temperatures are evaluated in degrees Rankine (Cavett: Fahrenheit for the boiling point),
// pressures in psia (Riazi-Al-Sahhaf: bar), volumes in ft3/lb-mol.
//
// Offers PCTWUR, PCTWUP, PCCAVT, PCRASC.
#include <cmath>

#include "compounds/compound_table.h"
#include "compounds/petroleum_internal.h"

namespace kelmar {

namespace petroleum {

double twu_ratio(double f) {
  const double d = 1.0 - 2.0 * f;
  if (d >= 0.5) return (1.0 + 2.0 * f) / std::max(machine().SMALL, d);
  return 1.6 * (1.0 + 2.0 * f) * (1.0 + 2.0 * f);
}

}  // namespace petroleum

namespace {

using namespace petroleum;

// Codes.
constexpr int kTwuOutOfRange = 13871;
constexpr int kTwuNoMolecularWeight = 13872;
constexpr int kCavettOutOfRange = 13881;
constexpr int kCavettTooFewData = 13882;
constexpr int kRiaziAlSahhafOutOfRange = 13891;
constexpr int kRiaziAlSahhafNoMolecularWeight = 13892;

// Above these carbon numbers Twu's closed forms replace the correlations.
constexpr double kTwuHeavyCriticalTemperatureCn = 138.5;
constexpr double kTwuHeavyCn = 100.0;
constexpr double kAtmPerPascal = 9.869232667160129e-06;
constexpr double kPascalPerBar = 100000.0;

// Acentric factor from the Twu vapour-pressure equation ln(P/Pc) = f0 + omega f1 at the normal
// boiling point (P = 1 atm), with R the reduced boiling point and PC in Pa.
double twu_boiling_point_omega(double r, double pc) {
  const double small = machine().SMALL;
  const double rr = std::max(small, r);
  const double t = 1.0 - rr;
  const double t15 = std::pow(t, 1.5), t3 = t * t * t, t6 = t3 * t3;
  const double f0 = (-5.96346 * t + 1.17639 * t15 - 0.559607 * t3 - 1.31901 * t6) / rr;
  const double f1 = (-4.78522 * t + 0.413999 * t15 - 8.91239 * t3 - 4.98662 * t6) / rr;
  return -(floored_log(kAtmPerPascal * pc) + f0) / f1;
}

// Homologous series of PCRASC.
enum class Series { kParaffin, kNaphthene, kAromatic };

Series series_of_mode(int mode) {
  if (mode == 1) return Series::kParaffin;
  if (mode == 3) return Series::kAromatic;
  return Series::kNaphthene;
}

}  // namespace

// PCTWUR, with th = ln M0 and temperatures in degrees Rankine:
//   TbR0 = exp(5.71419 + 2.71579 th - 0.28659 th^2 - 39.8544/th - 0.122488/th^2)
//          - 24.7522 th + 35.3155 th^2
//   TcR0 = TbR0 / (0.533272 + 0.191017e-3 TbR0 + 0.779681e-7 TbR0^2 - 0.284376e-10 TbR0^3
//                  + 95.9468 / (TbR0/100)^13)
//   a = 1 - TbR0/TcR0;  SG0 = 0.843593 - 0.128624 a - 3.36159 a^3 - 13749.5 a^12
//   Pc0 = (3.83354 + 1.19629 a^0.5 + 34.8888 a + 36.1952 a^2 + 104.193 a^4)^2 psia
//   Vc0 Hall-Yarborough; omega0 from the vapour-pressure equation at the boiling point.
void PCTWUR(int /*nopt*/, const int* /*opt*/, double& cn, double& m0, double& sg0, double& tb0,
            double& tc0, double& pc0, double& vc0, double& omega0, ErrorList& err) {
  err.reset();
  const double small = machine().SMALL;

  // Molecular weight and carbon number of the reference paraffin.
  if (is_missing(m0) && given(cn)) m0 = SCNMW(1, cn);
  if (is_missing(m0)) return err.append(kTwuNoMolecularWeight);
  if (m0 < 1.0) return err.append(kTwuOutOfRange);
  if (is_missing(cn)) cn = SCNNC(1, m0);

  // Boiling point.
  const double th = std::log(std::max(small, m0));
  const double thf = std::max(small, th);
  const double tbr0 =
      clamped_exp(5.71419 + 2.71579 * th - 0.28659 * th * th -
                  (39.8544 * th + 0.12248799949884415) / (thf * thf)) -
      (24.7522 - 35.3155 * th) * th;

  // Critical temperature.
  const double p13 = clamped_exp(13.0 * std::log(std::max(small, 0.01 * tbr0)));
  double tcr0;
  if (cn >= kTwuHeavyCriticalTemperatureCn) {
    tcr0 = 2197.116 - 1.8 * (18517.0 * cn - 521.095) / (cn * cn);
  } else {
    tcr0 = tbr0 / (0.533272 + 0.000191017 * tbr0 + 7.79681e-08 * tbr0 * tbr0 -
                   2.84376e-11 * tbr0 * tbr0 * tbr0 + 95.9468002319336 / std::max(small, p13));
  }

  // Temperatures in K.
  if (is_missing(tc0)) tc0 = kKelvinPerRankine * tcr0;
  if (is_missing(tb0)) {
    tb0 = kKelvinPerRankine * tbr0;
    if (tb0 < 1.0) return err.append(kTwuOutOfRange);
  }

  // Specific gravity.
  const double r = tbr0 / std::max(small, tcr0);
  const double a = std::max(small, 1.0 - r);
  if (is_missing(sg0)) {
    const double a3 = a * a * a;
    sg0 = 0.843593 - 0.128624 * a - 3.36159 * a3 - 13749.5 * a3 * a3 * a3 * a3;
    if (sg0 < 0.1) return err.append(kTwuOutOfRange);
  }

  // Critical pressure.
  if (is_missing(pc0)) {
    if (cn >= kTwuHeavyCn) {
      pc0 = 20213707.777 / cn;
    } else {
      const double a2 = a * a;
      const double root =
          3.83354 + 1.19629 * std::sqrt(a) + 34.8888 * a + 36.1952 * a2 + 104.193 * a2 * a2;
      pc0 = root * root * kPascalPerPsia;
    }
  }

  // Critical volume.
  if (is_missing(vc0)) vc0 = hall_yarborough_volume(m0, sg0);

  // Acentric factor.
  if (is_missing(omega0)) {
    if (cn >= kTwuHeavyCn) {
      omega0 = 0.017359231 * cn + 0.86206769;
    } else {
      omega0 = twu_boiling_point_omega(r, pc0);
    }
  }

  // Range of the results.
  if (omega0 < -1.0 || tc0 < 1.0 || pc0 < 1e-30) err.append(kTwuOutOfRange);
}

// PCTWUP: with dSG = SG0 - SG and s = TbR^-0.5 of the fraction,
//   Tc = Tc0 R(fT)^2, fT = x ((0.0398285 - 0.948125 s) x - 0.362456 s), x = exp(5 dSG) - 1
//   Vc = Vc0 R(fV)^2, fV = x (0.46659 s + (3.01721 s - 0.182421) x), x = exp(4 (SG0^2 - SG^2)) - 1
//   Pc = Pc0 (Tc/Tc0)(Vc0/Vc) R(fP)^2,
//        fP = x ((2.53262 - 46.1955 s - 0.00127885 TbR) + (-11.4277 + 252.14 s
//                 + 0.00230535 TbR) x),  x = exp(0.5 dSG) - 1
// with R(f) the ratio of twu_ratio.
void PCTWUP(int nopt, const int* opt, int kind, double& cn, double& m, double& sg, double& tb,
            double& tc, double& pc, double& vc, double& omega, ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const int mode = scn_mode(kind);

  // Molecular weight and carbon number.
  if (is_missing(m) && given(cn)) m = SCNMW(mode, cn);
  if (is_missing(m)) return err.append(kTwuNoMolecularWeight);
  if (m < 1.0) return err.append(kTwuOutOfRange);
  if (is_missing(cn)) cn = SCNNC(mode, m);

  // The reference paraffin of the same carbon number.
  double m0 = kMissing, sg0 = kMissing, tb0 = kMissing, tc0 = kMissing, pc0 = kMissing,
         vc0 = kMissing, omega0 = kMissing;
  ErrorList sub = err.tail();
  PCTWUR(nopt, opt, cn, m0, sg0, tb0, tc0, pc0, vc0, omega0, sub);
  err.absorb(sub);
  if (err.count > 0) return;

  // Boiling point and specific gravity, perturbation variables.
  if (is_missing(tb)) tb = tb0;
  if (is_missing(sg)) sg = sg0;
  const double dsg = sg0 - sg;
  const double tbr = kRankinePerKelvin * tb;
  const double s = 1.0 / std::sqrt(std::max(mc.SQRSML, tbr));

  // Critical temperature.
  if (is_missing(tc)) {
    const double x = clamped_exp(5.0 * dsg) - 1.0;
    const double f = x * ((0.0398285 - 0.948125 * s) * x - 0.362456 * s);
    const double ratio = twu_ratio(f);
    tc = tc0 * ratio * ratio;
  }

  // Critical volume.
  if (is_missing(vc)) {
    const double x = clamped_exp(4.0 * (sg0 * sg0 - sg * sg)) - 1.0;
    const double f = x * (0.46659 * s + (3.01721 * s - 0.182421) * x);
    const double ratio = twu_ratio(f);
    vc = vc0 * ratio * ratio;
  }

  // Critical pressure.
  if (is_missing(pc)) {
    const double x = clamped_exp(0.5 * dsg) - 1.0;
    const double f = x * ((2.53262 - 46.1955 * s - 0.00127885 * tbr) +
                          (-11.4277 + 252.14 * s + 0.00230535 * tbr) * x);
    const double ratio = twu_ratio(f);
    pc = pc0 * tc * vc0 * ratio * ratio / std::max(mc.SMALL, tc0 * vc);
  }

  // Acentric factor.
  if (is_missing(omega)) {
    if (cn < kTwuHeavyCn) {
      const double r = std::max(mc.SMALL, tb / std::max(mc.SMALL, tc));
      omega = twu_boiling_point_omega(r, pc);
    } else {
      const double d = sg - sg0;
      const double d2 = d * d;
      omega = omega0 - ((0.178320016 * cn - 7.001394468) * d +
                        (42.51085512 - 0.948425645 * cn) * d2 +
                        (2.088374654 * cn - 68.4845475) * d2 * d +
                        (15.24113529 - 1.613846563 * cn) * d2 * d2);
    }
  }

  // Range of the results.
  if (omega < -1.0 || pc < 1e-30 || tc < 1.0 || sg < 0.1 || tb < 1.0) err.append(kTwuOutOfRange);
}

// PCCAVT, with the boiling point TF in degrees Fahrenheit and API = 141.5/SG - 131.5:
//   TcR = 768.07121 + 1.7133693 TF - 0.0010834003 TF^2 + 3.8890584e-7 TF^3 - 0.0089212579 API TF
//         + 5.309492e-6 API TF^2 + 3.27116e-8 API^2 TF^2
//   log10 Pcpsi = 2.8290406 + 0.00094120109 TF - 3.0474749e-6 TF^2 + 1.5184103e-9 TF^3
//         - 2.087611e-5 API TF + 1.1047899e-8 API TF^2 - 4.8271599e-8 API^2 TF
//         + 1.3949619e-10 API^2 TF^2
//   omega = 3 log10(Pcpsi/14.7) / (7 (TcR/TbR - 1)) - 1 (Edmister).
// TC, PC and OMEGA are always computed; a given TB stands.
void PCCAVT(int /*nopt*/, const int* /*opt*/, int kind, double& cn, double& m, double& sg,
            double& tb, double& tc, double& pc, double& vc, double& omega, ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const int mode = scn_mode(kind);

  // Molecular weight and specific gravity.
  if ((given(sg) && sg < 0.1) || (given(m) && m < 1.0)) return err.append(kCavettOutOfRange);
  molecular_weight_and_gravity_from_tables(mode, cn, m, sg);
  if (is_missing(m) || is_missing(sg)) return err.append(kCavettTooFewData);

  // Boiling point of the paraffin of this molecular weight (Riazi-Al-Sahhaf), K.
  if (is_missing(tb)) {
    tb = 1070.0 - clamped_exp(6.98291 - 0.02013 * std::pow(m, 2.0 / 3.0));
    if (tb < 1.0) return err.append(kCavettOutOfRange);
  }

  // Cavett and Edmister.
  const double tf = kRankinePerKelvin * tb - 459.67;
  const double api = 141.5 / sg - 131.5;
  const double tf2 = tf * tf, api2 = api * api;
  const double tcr = 768.07121 + 1.7133693 * tf - 0.0010834003 * tf2 + 3.8890584e-07 * tf2 * tf -
                     0.0089212579 * api * tf + 5.309492e-06 * api * tf2 + 3.27116e-08 * api2 * tf2;
  tc = kKelvinPerRankine * tcr;
  const double log_pc = 2.8290406 + 0.00094120109 * tf - 3.0474749e-06 * tf2 +
                        1.5184103e-09 * tf2 * tf - 2.087611e-05 * api * tf +
                        1.1047899e-08 * api * tf2 - 4.8271599e-08 * api2 * tf +
                        1.3949619e-10 * api2 * tf2;
  const double log10_limit = mc.EXPMAX / std::log(10.0);
  const double pcpsi = std::pow(10.0, clamp_to(log_pc, -log10_limit, log10_limit));
  pc = kPascalPerPsia * pcpsi;
  omega = 3.0 * floored_log10(kInvAtmPsia * pcpsi) / (7.0 * (tcr / (tf + 459.67) - 1.0)) - 1.0;

  // Range.
  if (tc < 1.0 || pc < 1.0 || omega < -1.0) return err.append(kCavettOutOfRange);

  // Carbon number.
  if (is_missing(cn)) cn = SCNNC(mode, m);

  // Critical volume: Hall-Yarborough from 6 carbons on, else from Zc = 0.29 - 0.085 omega.
  if (is_missing(vc)) {
    if (cn >= 6.0) {
      vc = hall_yarborough_volume(m, sg);
    } else {
      vc = (0.29 - 0.085 * omega) * kGasConstant * tc / pc;
    }
    if (vc < mc.SQRSML) err.append(kCavettOutOfRange);
  }
}

// PCRASC: every property is theta = c0 - exp(a - b M^e) or a variant, with constants per series
// (paraffins for n-paraffins, aromatics for the aromatic kinds, naphthenes otherwise). TC, PC and
// OMEGA are always computed; the critical volume exists for kinds 7 to 10 only.
void PCRASC(int /*nopt*/, const int* /*opt*/, int kind, double& cn, double& m, double& sg,
            double& tb, double& tc, double& pc, double& vc, double& omega, ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const int mode = scn_mode(kind);
  const Series series = series_of_mode(mode);

  // Molecular weight.
  if (is_missing(m) && given(cn)) m = SCNMW(mode, cn);
  if (is_missing(m)) return err.append(kRiaziAlSahhafNoMolecularWeight);
  if (m < 1.0) return err.append(kRiaziAlSahhafOutOfRange);

  // Correlation boiling point (K) and critical temperature.
  const double m23 = std::pow(m, 2.0 / 3.0);
  double tbc;
  switch (series) {
    case Series::kParaffin:
      tbc = 1070.0 - std::exp(6.98291 - 0.02013 * m23);
      tc = tbc / (1.15 - std::exp(-0.41966 - 0.02436 * std::pow(m, 0.58)));
      break;
    case Series::kNaphthene:
      tbc = 1028.0 - std::exp(6.95649 - 0.02239 * m23);
      tc = tbc / (1.2 - std::exp(0.06765 - 0.13763 * std::pow(m, 0.35)));
      break;
    case Series::kAromatic:
    default:
      tbc = 1015.0 - std::exp(6.91062 - 0.02247 * m23);
      tc = tbc / (1.03 - std::exp(-0.29875 - 0.06814 * std::pow(m, 0.5)));
      break;
  }

  // Boiling point.
  if (is_missing(tb)) {
    tb = tbc;
    if (tb < 1.0) return err.append(kRiaziAlSahhafOutOfRange);
  }

  // Critical pressure, bar to Pa.
  double pc_bar;
  const bool heavy = m > 300.0;
  switch (series) {
    case Series::kParaffin:
      pc_bar = heavy ? 0.679091 + 22.1796 * std::exp(-0.00284174 * m)
                     : std::exp(4.65757 - 0.13423 * std::pow(m, 0.5));
      break;
    case Series::kNaphthene:
      pc_bar = heavy ? 2.58854 + 27.6292 * std::exp(-0.00449506 * m)
                     : std::exp(7.25857 - 1.13139 * std::pow(m, 0.26));
      break;
    case Series::kAromatic:
    default:
      pc_bar = heavy ? 4.85196 + 42.9311 * std::exp(-0.00561927 * m)
                     : std::exp(9.77968 - 3.07555 * std::pow(m, 0.15));
      break;
  }
  pc = pc_bar * kPascalPerBar;

  // Acentric factor.
  switch (series) {
    case Series::kParaffin:
      omega = std::exp(1.0498700141906738 * std::pow(m, 0.2) - 3.06826) - 0.3;
      break;
    case Series::kNaphthene:
      omega = std::exp(5.3393402099609375 * std::pow(m, 0.08) - 8.25682) - 0.3;
      break;
    case Series::kAromatic:
    default:
      omega = (m <= 800.0) ? std::exp(30.94 * std::pow(m, 0.026261) - 36.1544) : 2.0;
      break;
  }

  // Specific gravity.
  if (is_missing(sg)) {
    const double m01 = std::pow(m, 0.01);
    switch (series) {
      case Series::kParaffin: sg = 0.85 - std::exp(92.22793 - 89.82301 * m01); break;
      case Series::kNaphthene: sg = 0.853 - std::exp(97.72532 - 95.73589 * m01); break;
      case Series::kAromatic:
      default: sg = 0.8562 + std::exp(224.7257 - 218.518 * m01); break;
    }
    if (sg < 0.1) return err.append(kRiaziAlSahhafOutOfRange);
  }

  // Range.
  if (tc < 1.0 || pc < 1.0 || omega < -1.0) return err.append(kRiaziAlSahhafOutOfRange);

  // Critical volume from the critical density, by kind.
  if (is_missing(vc)) {
    if (kind == 7) {
      vc = m * 1e-06 / (0.26 - std::exp(-3.50532 - 1.5e-06 * std::pow(m, 2.38)));
    } else if (kind == 8) {
      vc = m * 1e-06 / (0.255 + std::exp(-3.18846 - 0.1658 * std::pow(m, 0.5)));
    } else if (kind == 9 || kind == 10) {
      vc = m * 1e-06 / (0.22 + std::exp(-1.43083 - 0.12744 * std::pow(m, 0.5)));
    } else {
      return err.append(kRiaziAlSahhafOutOfRange);
    }
    if (vc < mc.SQRSML) return err.append(kRiaziAlSahhafOutOfRange);
  }

  // Carbon number.
  if (is_missing(cn)) cn = SCNNC(mode, m);
}

}  // namespace kelmar
