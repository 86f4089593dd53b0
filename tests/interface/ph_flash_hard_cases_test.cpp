// Hard cases of PPPHFLASH, each against a temperature known without the PH flash: pure
// compounds inside their two-phase region close to the critical point (the saturation
// temperature from equal fugacities of the two roots, the enthalpy from the lever rule), states on
// three-phase lines of water and a hydrocarbon with small and large vapour fractions (the line's
// temperature and phases from PT flashes on both sides of it), and PT answers whose enthalpy
// misled the flash before (model-limited answers at a false temperature, a start where the
// candidates cannot hold the equilibrium, a feed of 1e-11 mol). Every answer must have status 0,
// return the known temperature within 1e-3 K, have every phase on the lowest root of its
// composition and pass the independent stability check, and so must the PT answers whose
// enthalpies the flash is given; feeds scaled by 1e-12 and by 1e3 must give the normalised
// feed's temperature within 1e-4 K.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/ph_flash_support.h"
#include "tests/support/pt_flash_checks.h"
#include "tests/support/robustness_grid.h"
#include "tests/support/tangent_plane_check.h"

namespace kelmar {
namespace {

using namespace testing;

constexpr double kTemperatureTolerance = 1e-3;  // K, against the known temperature
constexpr double kScaleTolerance = 1e-4;        // K, scaled feed against the normalised feed
constexpr double kSplitTolerance = 1e-4;        // mol per mol of feed, against the lever rule

const char* const kNames[12] = {"methane", "ethane", "propane", "butane", "CO2", "H2",
                                "water", "methanol", "benzene", "toluene", "biphenyl", "C30+"};

// A PT or PH answer with a phase off the lowest root of its composition, or without a root of
// its kind: what on_lowest_roots says of it (empty when every phase is on its lowest root).
std::string off_lowest_roots(const AnswerPhases& a) {
  const ::testing::AssertionResult roots = on_lowest_roots(a);
  return roots ? std::string() : std::string("off its lowest roots ") + roots.message();
}

// What is wrong with a PH answer (empty when nothing): its status, codes, temperature against
// T0, the lowest roots of its phases, and the independent stability check.
std::string judge(const PhResult& r, const std::vector<int>& idx, const std::vector<double>& z,
                  double p, double t0) {
  char line[256];
  if (r.status != 0 || !r.codes.empty()) {
    std::snprintf(line, sizeof line, "status %d, %zu codes (first %d), T %.6f", r.status,
                  r.codes.size(), r.codes.empty() ? 0 : r.codes[0], r.t);
    return line;
  }
  if (!(std::fabs(r.t - t0) < kTemperatureTolerance)) {
    std::snprintf(line, sizeof line, "T %.9f against %.9f", r.t, t0);
    return line;
  }
  const std::string roots = off_lowest_roots(answer_of(r, idx, z, p));
  if (!roots.empty()) return roots;
  const StabilityVerdict v = check_stability(answer_of(r, idx, z, p));
  if (!v.evaluated) return "the answer's phases cannot be evaluated";
  if (v.unstable()) {
    std::snprintf(line, sizeof line, "unstable: tm %.3g in phase %d from %s", v.lowest.tm,
                  v.lowest.phase, start_name(v.lowest.start));
    return line;
  }
  return "";
}

// The PH flash at the total enthalpy of the PT answer at T0 (which must be a clean equilibrium
// with every phase on its lowest root).
std::string round_trip(const std::vector<int>& idx, const std::vector<double>& z, double p,
                       double t0, double& t_found) {
  const PtResult pt = pt_flash(idx, z, t0, p);
  double h = 0.0;
  if (pt.status != 0 || !interface_codes().empty() || !total_enthalpy(pt, h))
    return "no clean PT reference";
  const std::string roots = off_lowest_roots(answer_of(pt));
  if (!roots.empty()) return "PT reference " + roots;
  const PhResult r = ph_flash(idx, z, p, h);
  t_found = r.t;
  return judge(r, idx, z, p, t0);
}

// ln phi of pure compound C in interface phase PHASE at its true root of the phase's kind;
// false when the equation of state has no such root there.
bool pure_lnphi(int c, int phase, double t, double p, double& lnphi, double& zf) {
  std::vector<double> l;
  const double x = 1.0;
  int state = 0;
  if (!phase_lnphi(phase, t, p, {c}, &x, l, 0, &state, nullptr, &zf)) return false;
  lnphi = l[0];
  return true;
}

// The saturation temperature of pure compound C at P: where its vapour and liquid roots have
// equal fugacities, by bisection between 0.3 Tc and Tc. Below it the liquid is the more stable
// root (or the only one), above it the vapour.
double saturation_temperature(int c, double p) {
  const double tc = tangent_plane::compound_constant(c, "CRITICALTEMPERATURE");
  auto liquid_side = [&](double t) {
    double lv = 0.0, ll = 0.0, zv = 0.0, zl = 0.0;
    const bool v = pure_lnphi(c, kVapourPhase, t, p, lv, zv);
    const bool l = pure_lnphi(c, kLiquidPhase, t, p, ll, zl);
    if (v && l && zv != zl) return lv > ll;
    return l && !v;
  };
  double a = 0.3 * tc, b = tc;
  for (int it = 0; it < 200 && b - a > 1e-13 * b; ++it) {
    const double m = 0.5 * (a + b);
    (liquid_side(m) ? a : b) = m;
  }
  return 0.5 * (a + b);
}

// The total molar enthalpy of pure compound C at P inside its two-phase region with vapour
// fraction Q (the lever rule at the saturation temperature TS).
bool saturated_enthalpy(int c, double p, double q, double& ts, double& h) {
  ts = saturation_temperature(c, p);
  const double x = 1.0;
  double hl = 0.0, hv = 0.0;
  if (!total_phase_enthalpy(kLiquidPhase, ts, p, {c}, &x, hl) ||
      !total_phase_enthalpy(kVapourPhase, ts, p, {c}, &x, hv) || !(hv > hl))
    return false;
  h = (1.0 - q) * hl + q * hv;
  return true;
}

TEST(PhFlashHardCases, PureCompoundsInsideTheirTwoPhaseRegionNearTheCriticalPoint) {
  ASSERT_TRUE(initialise_package());
  int cases = 0;
  double worst_t = 0.0, worst_split = 0.0;
  for (int c = 0; c < 12; ++c) {
    const double pc = tangent_plane::compound_constant(c, "CRITICALPRESSURE");
    for (const double share : {0.99, 0.999, 0.9999}) {
      const double p = share * pc;
      for (const double q : {1e-4, 1e-3, 0.01, 0.5, 0.99, 0.999, 0.9999}) {
        ++cases;
        double ts = 0.0, h = 0.0;
        ASSERT_TRUE(saturated_enthalpy(c, p, q, ts, h)) << kNames[c] << " " << share;
        const PhResult r = ph_flash({c}, {1.0}, p, h);
        const std::string fault = judge(r, {c}, {1.0}, p, ts);
        EXPECT_EQ(fault, "") << kNames[c] << " at " << share << " Pc, vapour fraction " << q;
        if (!fault.empty()) continue;
        EXPECT_EQ(r.np, 2) << kNames[c] << " " << share << " " << q;
        const double split = std::fabs(r.amount_of(kVapourPhase) - q);
        EXPECT_LT(split, kSplitTolerance) << kNames[c] << " " << share << " " << q;
        worst_t = std::max(worst_t, std::fabs(r.t - ts));
        worst_split = std::max(worst_split, split);
      }
    }
  }
  std::printf("Pure compounds near Pc: %d cases, worst |T - Tsat| %.3g K, worst vapour amount "
              "against the lever rule %.3g\n", cases, worst_t, worst_split);
}

// A three-phase line of a binary at fixed pressure P: its temperature, the interface phases and
// compositions of its three phases (the vapour V and the liquids A and B), their total molar
// enthalpies, and the feed's first fraction Z0. Along the line the vapour fraction q runs from
// 0 to QMAX, where one liquid is used up.
struct ThreePhaseLine {
  double t = 0.0, p = 0.0, z0 = 0.0;
  std::array<int, 3> phase{};
  std::array<std::array<double, 2>, 3> x{};
  std::array<double, 3> h{};
  int v = 0, a = 1, b = 2;
  double qmax = 0.0;

  // The fraction of liquid A at vapour fraction Q, from the balance of the first compound.
  double beta_a(double q) const {
    const auto& xa = x[static_cast<std::size_t>(a)];
    const auto& xb = x[static_cast<std::size_t>(b)];
    const auto& y = x[static_cast<std::size_t>(v)];
    return (z0 - q * y[0] - (1.0 - q) * xb[0]) / (xa[0] - xb[0]);
  }
  // The total molar enthalpy of the feed at vapour fraction Q.
  double enthalpy(double q) const {
    const double ba = beta_a(q);
    return ba * h[static_cast<std::size_t>(a)] + (1.0 - q - ba) * h[static_cast<std::size_t>(b)] +
           q * h[static_cast<std::size_t>(v)];
  }
};

// The line between T_BELOW and T_ABOVE, where the PT answer changes from two phases to two
// others: bisection on the phase set (a point without a clean answer is moved a little).
bool find_three_phase_line(const std::vector<int>& idx, const std::vector<double>& z, double p,
                           double t_below, double t_above, ThreePhaseLine& line) {
  auto phases = [](const PtResult& r) {
    if (r.status != 0 || r.np != 2) return -1;
    int s = 0;
    for (int k = 0; k < r.np; ++k) s |= 1 << r.present[static_cast<std::size_t>(k)];
    return s;
  };
  PtResult lo = pt_flash(idx, z, t_below, p), hi = pt_flash(idx, z, t_above, p);
  const int below = phases(lo);
  if (below < 0 || phases(hi) < 0 || phases(hi) == below) return false;
  for (int it = 0; it < 60; ++it) {
    double m = 0.5 * (t_below + t_above);
    PtResult r = pt_flash(idx, z, m, p);
    if (phases(r) < 0) {
      m += 0.01 * (t_above - t_below);
      r = pt_flash(idx, z, m, p);
    }
    if (phases(r) < 0) break;
    if (phases(r) == below) {
      t_below = m;
      lo = r;
    } else {
      t_above = m;
      hi = r;
    }
  }
  line.t = 0.5 * (t_below + t_above);
  line.p = p;
  line.z0 = z[0] / (z[0] + z[1]);
  int n = 0;
  for (const PtResult* r : {&lo, &hi})
    for (int k = 0; k < r->np; ++k) {
      bool seen = false;
      for (int j = 0; j < n; ++j) seen = seen || line.phase[static_cast<std::size_t>(j)] == r->present[static_cast<std::size_t>(k)];
      if (seen || n == 3) continue;
      line.phase[static_cast<std::size_t>(n)] = r->present[static_cast<std::size_t>(k)];
      line.x[static_cast<std::size_t>(n)] = {r->X(0, k), r->X(1, k)};
      ++n;
    }
  if (n != 3) return false;
  line.v = 0;
  while (line.v < 3 && line.phase[static_cast<std::size_t>(line.v)] != kVapourPhase) ++line.v;
  if (line.v == 3) return false;
  line.a = line.v == 0 ? 1 : 0;
  line.b = 3 - line.v - line.a;
  for (std::size_t k = 0; k < 3; ++k)
    if (!total_phase_enthalpy(line.phase[k], line.t, p, idx, line.x[k].data(), line.h[k])) return false;
  // beta_a and 1 - q - beta_a are linear in q: each vanishes once.
  const double a0 = line.beta_a(0.0), da = line.beta_a(1.0) - a0;
  line.qmax = 1.0;
  for (const double q : {da != 0.0 ? -a0 / da : 2.0, (1.0 - a0) / (1.0 + da)})
    if (q > 0.0) line.qmax = std::min(line.qmax, q);
  return true;
}

TEST(PhFlashHardCases, ThreePhaseLinesWithSmallAndLargeVapourFractions) {
  ASSERT_TRUE(initialise_package());
  struct Line {
    const char* name;
    int other;     // the compound beside water
    double water;  // its share of the feed
    double p, t_below, t_above;
  };
  const std::vector<Line> lines = {
      {"water 0.8 / butane at 3 MPa", kButane, 0.8, 3e6, 403.0, 404.0},
      {"water 0.05 / butane at 3 MPa", kButane, 0.05, 3e6, 403.0, 404.0},
      {"water 0.05 / benzene at 0.1 MPa", kBenzene, 0.05, 1e5, 342.0, 344.0},
      {"water 0.8 / benzene at 1 MPa", kBenzene, 0.8, 1e6, 419.0, 421.0},
      {"water 0.2 / benzene at 1 MPa", kBenzene, 0.2, 1e6, 419.0, 421.0},
      {"water 0.8 / benzene at 6 MPa", kBenzene, 0.8, 6e6, 506.0, 508.0},
      {"water 0.5 / benzene at 6 MPa", kBenzene, 0.5, 6e6, 506.0, 508.0},
      {"water 0.8 / toluene at 0.1 MPa", kToluene, 0.8, 1e5, 358.0, 360.0},
      {"water 0.5 / toluene at 1 MPa", kToluene, 0.5, 1e6, 433.0, 435.0},
      {"water 0.5 / toluene at 6 MPa", kToluene, 0.5, 6e6, 519.0, 521.0},
  };
  int cases = 0;
  double worst_t = 0.0;
  for (const Line& l : lines) {
    const std::vector<int> idx{kWater, l.other};
    const std::vector<double> z{l.water, 1.0 - l.water};
    ThreePhaseLine line;
    ASSERT_TRUE(find_three_phase_line(idx, z, l.p, l.t_below, l.t_above, line)) << l.name;
    const double qmax = line.qmax;
    // Vapour fractions as shares of the line's range, and 1e-4 and 1e-3 of the feed.
    std::vector<double> fractions;
    for (const double share : {1e-5, 1e-3, 0.01, 0.5, 0.99, 0.999, 0.9999})
      fractions.push_back(share * qmax);
    for (const double q : {1e-4, 1e-3})
      if (q < qmax) fractions.push_back(q);
    for (const double q : fractions) {
      ++cases;
      const double share = q / qmax;
      const PhResult r = ph_flash(idx, z, l.p, line.enthalpy(q));
      const std::string fault = judge(r, idx, z, l.p, line.t);
      EXPECT_EQ(fault, "") << l.name << ", vapour fraction " << q << " (" << share << " of "
                           << qmax << ")";
      if (fault.empty()) worst_t = std::max(worst_t, std::fabs(r.t - line.t));
      if (fault.empty() && share >= 1e-3 && share <= 0.999) {
        EXPECT_EQ(r.np, 3) << l.name << " " << q;
        EXPECT_NEAR(r.amount_of(kVapourPhase), q, kSplitTolerance) << l.name << " " << q;
      }
    }
  }
  std::printf("Three-phase lines: %d cases, worst |T - T_line| %.3g K\n", cases, worst_t);
}

// PT answers whose enthalpies misled the flash: around them, the nearby temperatures too.
TEST(PhFlashHardCases, EnthalpiesOfAnswersThatMisledTheFlash) {
  ASSERT_TRUE(initialise_package());
  const std::vector<FlashState> cases = {
      // Below about 370 K the candidates cannot hold the two liquids; their one-liquid answers
      // meet the enthalpy near 300 K.
      {"propane and methanol at 22.9 MPa", {kPropane, kMethanol},
       {2.6249800508574039, 3.2381069185897049}, 380.03067272499351, 22942590.623488687},
      // At the start temperature the two liquids cannot be labelled (no residual there).
      {"methanol and propane with a trace of hydrogen", {kHydrogen, kMethanol, kPropane},
       {5.2575e-06, 1.7133389668717875, 2.0437552977631759}, 368.43285184153251, 1208566.5315},
      // The cheap search's pair lies among one-phase answers that are unstable at 115-150 K,
      // where the search ran out; the stable answer is at 253.85 K.
      {"eight compounds at 11.4 kPa",
       {kPropane, kBenzene, kHydrogen, kMethanol, kMethane, kCarbonDioxide, kToluene, kButane},
       {0.002559437919891802, 0.19434144436340481, 0.036933367833787201, 0.0084620559081405294,
        0.54089889075240383, 0.0030000008691603471, 0.0026764959764614478,
        0.013315182151853618},
       253.85045835075624, 11412.645822584882},
      // The first point of the cheap search's pair has phases the candidates cannot label.
      {"biphenyl, hydrogen and methanol at 3.6 MPa", {kBiphenyl, kHydrogen, kMethanol},
       {0.002472461658751827, 0.0022967072917913856, 0.022017742459545023}, 466.8854978376886,
       3603474.9602798834},
      // A feed of 1e-11 mol: an absolute tolerance of 1e-3 J holds at any temperature.
      {"1e-11 mol of propane and methanol", {kPropane, kMethanol},
       {1.8785644530075075e-11, 4.0132137868995588e-11}, 686.75016432694042, 20173.51},
      // Methanol with a little ethane, hydrogen, toluene and butane: the PT flash holds an
      // ethane-rich vapour of 0.33 % beside the liquid, which the flash's own point evaluations
      // miss; their search ends at one liquid at 367.8 K that the final test finds unstable. The
      // same with the feed ten times as large.
      {"methanol with a vapour of 0.33 %",
       {kEthane, kHydrogen, kToluene, kButane, kMethanol},
       {0.072594406049679289, 0.00052737181809163177, 0.0013444784709702828,
        0.0028665538496172988, 7.8309000053326683},
       368.68615477821686, 16893572.109377865},
      {"methanol with a vapour of 0.33 %, ten times the feed",
       {kEthane, kHydrogen, kToluene, kButane, kMethanol},
       {0.72594406049679289, 0.0052737181809163177, 0.013444784709702828,
        0.028665538496172988, 78.309000053326683},
       368.68615477821686, 16893572.109377865},
  };
  double worst = 0.0;
  for (const FlashState& c : cases)
    for (const double dt : {0.0, -1.0, -0.1, 0.1, 1.0}) {
      double t = 0.0;
      const std::string fault = round_trip(c.idx, c.z, c.p, c.t + dt, t);
      EXPECT_EQ(fault, "") << c.name << " at T0 " << (dt >= 0.0 ? "+ " : "- ") << std::fabs(dt);
      if (fault.empty()) worst = std::max(worst, std::fabs(t - c.t - dt));
    }
  std::printf("Answers that misled the flash: %zu cases, worst |T - T_PT| %.3g K\n",
              5 * cases.size(), worst);
}

// PT answers that the candidates cannot hold as the equilibrium (model-limited: -20001 to
// -20003), at whose enthalpies the PH flash failed before: the phases at its search points could
// not be labelled, the boundary location met a jump of the residual, its search start found no
// residual, or a search stepped below 0 K. A state with the enthalpy exists, the PT answer, so the
// PH flash must answer with status 0: the target enthalpy within its tolerance, an equilibrium of
// the phases it returns, and a documented warning wherever the independent stability check finds
// that answer unstable. The answers' enthalpy need not rise with the temperature, so another
// temperature may share it; where the PT answer is stable, the PH flash returns its temperature.
TEST(PhFlashHardCases, EnthalpiesOfModelLimitedAnswers) {
  ASSERT_TRUE(initialise_package());
  const std::vector<FlashState> cases = {
      // Labelling failures at the search's points, then a boundary location that ran out.
      {"five compounds at 25.8 kPa", {kButane, kMethanol, kBiphenyl, kPseudoC30, kHydrogen},
       {0.0038604113827352079, 0.48378312439106869, 0.86763449694717032, 0.0011785526908703224,
        0.40770585718557778},
       180.66470749277727, 25839.755274950694},
      // Labelling failures at the start: no residual at the second point of the search start.
      {"ten compounds at 3.6 MPa",
       {kBenzene, kHydrogen, kEthane, kMethanol, kButane, kPropane, kToluene, kPseudoC30,
        kBiphenyl, kCarbonDioxide},
       {0.0061051766364492452, 0.077570613214232129, 0.0055543959618789499, 0.26379202135539764,
        0.11352561961026585, 0.17377857151718035, 0.0023185597072689782, 0.11608186256677665,
        0.011609103439931434, 0.014804277160261847},
       293.90812626763181, 3627921.9540244672},
      // The boundary location ran out where the residual of the answers jumps.
      {"toluene, methanol, benzene, propane and butane at 118 kPa",
       {kToluene, kMethanol, kBenzene, kPropane, kButane},
       {0.23357183486033892, 0.49518176192786711, 0.10677687331327251, 0.45321914504931066,
        0.11277401243758574},
       278.7964787102685, 117746.97159486559},
      {"CO2, methane, ethane and methanol at 1.2 MPa",
       {kCarbonDioxide, kMethane, kEthane, kMethanol},
       {0.026558398949912142, 0.045788223692667877, 0.20600989355024982, 0.012471403679811697},
       225.47272221696289, 1212273.4687044311},
      // Three phases, the search ending near 12 K.
      {"eight compounds with water at 105 kPa",
       {kCarbonDioxide, kMethanol, kPseudoC30, kToluene, kBiphenyl, kBenzene, kHydrogen, kWater},
       {0.0048919389565071185, 0.13295451751105378, 0.026797602444664295, 0.0025351357405359364,
        0.20529901064015268, 0.15175691763722626, 0.015192262926928907, 0.91151523966087156},
       192.33031766879938, 104929.13351810371},
      // The PT answers' enthalpy falls twice within 30 K of the answer: at a 2 K step it has
      // the target only between T0 and a fall just above it.
      {"methanol-rich ten compounds at 369 kPa",
       {kPropane, kPseudoC30, kMethane, kEthane, kCarbonDioxide, kBiphenyl, kMethanol, kButane,
        kBenzene, kHydrogen},
       {0.044627235654337426, 0.050795546212152952, 0.0041072466877450061, 0.026508884602899973,
        0.11322462887213669, 0.0018421071993240995, 0.73508731973338437, 0.019078875523506355,
        0.0060166764316980136, 0.0033868973035527284},
       302.92414684731648, 368677.03570271039},
      // A search that stepped to a negative temperature.
      {"CO2 and methanol with five others at 221 kPa",
       {kToluene, kHydrogen, kMethanol, kCarbonDioxide, kBiphenyl, kPropane, kEthane},
       {0.0027090235746930992, 0.017067460019825346, 0.16111610732365209, 0.48646081396975865,
        0.005330090625586037, 0.029805104975571043, 0.0030686310753535819},
       272.94452765649226, 220609.8810599139},
      // Another temperature, 34 K above, shares the enthalpy.
      {"propane, ethane, methanol and butane at 1.5 MPa", {kPropane, kEthane, kMethanol, kButane},
       {0.0040460774546774844, 0.0015264849277394044, 0.048162055585535754, 0.010361562513943724},
       309.93969769606497, 1533250.056310432},
  };
  int answers = 0, at_t0 = 0;
  double worst_h = 0.0, farthest = 0.0;
  for (const FlashState& c : cases)
    for (const double dt : {0.0, -1.0, 1.0}) {
      const double t0 = c.t + dt;
      const PtResult pt = pt_flash(c.idx, c.z, t0, c.p);
      const bool pt_warned = has_documented_warning(interface_codes(), is_documented_pt_warning);
      double h = 0.0;
      ASSERT_EQ(pt.status, 0) << c.name << " at T0 " << dt;
      ASSERT_TRUE(grid_total_enthalpy(pt, h)) << c.name << " at T0 " << dt;
      EXPECT_TRUE(on_lowest_roots(answer_of(pt))) << "PT answer of " << c.name << " at T0 " << dt;
      const bool pt_stable = !pt_warned && !check_stability(answer_of(pt)).unstable();
      const PhResult r = ph_flash(c.idx, c.z, c.p, h);
      const std::string where = std::string(c.name) + " at T0 " + (dt >= 0.0 ? "+ " : "- ") +
                                std::to_string(std::fabs(dt));
      ASSERT_EQ(r.status, 0) << where << ": " << ::testing::PrintToString(r.codes);
      ++answers;
      const PtResult answer = result_of(r, c.idx, c.z, c.p);
      double h_answer = 0.0;
      ASSERT_TRUE(grid_total_enthalpy(answer, h_answer)) << where;
      EXPECT_LT(std::fabs(h_answer - h), kEnthalpyTolerance) << where;
      worst_h = std::max(worst_h, std::fabs(h_answer - h));
      PointVerdict v;
      judge_equilibrium(answer, v);
      EXPECT_TRUE(v.lnphi_ok) << where;
      EXPECT_LE(v.balance, kBalanceTolerance) << where;
      EXPECT_LE(v.fugacity, kFugacityTolerance) << where;
      EXPECT_TRUE(on_lowest_roots(answer_of(r, c.idx, c.z, c.p))) << where;
      const StabilityVerdict check = check_stability(answer_of(r, c.idx, c.z, c.p));
      EXPECT_TRUE(check.evaluated) << where;
      if (check.unstable()) {
        EXPECT_TRUE(has_documented_warning(r.codes, is_documented_ph_warning))
            << where << ": " << ::testing::PrintToString(r.codes);
      }
      const double dist = std::fabs(r.t - t0);
      if (pt_stable) {
        EXPECT_LT(dist, kTemperatureTolerance) << where;
      }
      if (dist < kTemperatureTolerance) ++at_t0;
      farthest = std::max(farthest, dist);
    }
  std::printf("Model-limited answers: %d cases, %d at T0, the farthest %.3g K away, worst |H - "
              "H_PT| %.3g J/mol\n",
              answers, at_t0, farthest, worst_h);
}

// The normalised feed scaled by 1e-12 and by 1e3 (and the same molar enthalpy) gives the
// normalised feed's temperature: at the enthalpies of PT answers, of a pure compound close to
// its critical point and of a state on a three-phase line.
TEST(PhFlashHardCases, ScaledFeedsGiveTheTemperatureOfTheNormalisedFeed) {
  ASSERT_TRUE(initialise_package());
  struct Case {
    std::string name;
    std::vector<int> idx;
    std::vector<double> z;
    double p, h;
  };
  std::vector<Case> cases;
  const std::vector<FlashState> pt_cases = {
      {"natural gas", {kMethane, kEthane, kPropane, kButane, kCarbonDioxide},
       {0.8, 0.08, 0.05, 0.03, 0.04}, 220.0, 4e6},
      {"gas with water and a heavy end",
       {kMethane, kEthane, kPropane, kButane, kCarbonDioxide, kWater, kPseudoC30},
       {0.70, 0.08, 0.05, 0.03, 0.04, 0.08, 0.02}, 320.0, 5e6},
      {"propane and methanol at 22.9 MPa", {kPropane, kMethanol}, {0.447713, 0.552287},
       380.03067272499351, 22942590.623488687},
      {"propane and methanol at 20 kPa", {kPropane, kMethanol}, {0.318845, 0.681155},
       686.75016432694042, 20173.51},
  };
  for (const FlashState& c : pt_cases) {
    const PtResult pt = pt_flash(c.idx, c.z, c.t, c.p);
    double h = 0.0;
    ASSERT_EQ(pt.status, 0) << c.name;
    ASSERT_TRUE(total_enthalpy(pt, h)) << c.name;
    EXPECT_TRUE(on_lowest_roots(answer_of(pt))) << c.name;
    cases.push_back({c.name, c.idx, c.z, c.p, h});
  }
  const double water_pc = tangent_plane::compound_constant(kWater, "CRITICALPRESSURE");
  for (const auto& [name, p, q] : {std::tuple{"water boiling at 101325 Pa", 101325.0, 0.5},
                                   std::tuple{"water at 0.999 Pc, vapour fraction 0.01",
                                              0.999 * water_pc, 0.01}}) {
    double ts = 0.0, h = 0.0;
    ASSERT_TRUE(saturated_enthalpy(kWater, p, q, ts, h)) << name;
    cases.push_back({name, {kWater}, {1.0}, p, h});
  }
  {
    ThreePhaseLine line;
    ASSERT_TRUE(find_three_phase_line({kWater, kButane}, {0.8, 0.2}, 3e6, 403.0, 404.0, line));
    cases.push_back({"water 0.8 / butane at 3 MPa, vapour fraction 0.001", {kWater, kButane},
                     {0.8, 0.2}, 3e6, line.enthalpy(0.001)});
  }
  double worst = 0.0;
  for (const Case& c : cases) {
    const PhResult one = ph_flash(c.idx, c.z, c.p, c.h);
    ASSERT_EQ(judge(one, c.idx, c.z, c.p, one.t), "") << c.name;
    for (const double scale : {1e-12, 1e3}) {
      std::vector<double> zs = c.z;
      for (double& v : zs) v *= scale;
      const PhResult r = ph_flash(c.idx, zs, c.p, c.h);
      ASSERT_EQ(r.status, 0) << c.name << " x " << scale;
      EXPECT_TRUE(r.codes.empty()) << c.name << " x " << scale;
      EXPECT_NEAR(r.t, one.t, kScaleTolerance) << c.name << " x " << scale;
      EXPECT_TRUE(on_lowest_roots(answer_of(r, c.idx, zs, c.p))) << c.name << " x " << scale;
      worst = std::max(worst, std::fabs(r.t - one.t));
      ASSERT_EQ(r.np, one.np) << c.name << " x " << scale;
      for (int k = 0; k < r.np; ++k)
        EXPECT_NEAR(r.amounts[static_cast<std::size_t>(k)] / scale,
                    one.amount_of(r.present[static_cast<std::size_t>(k)]), 1e-6)
            << c.name << " x " << scale;
    }
  }
  std::printf("Scaled feeds: %zu cases by 1e-12 and 1e3, worst |T - T_normalised| %.3g K\n",
              cases.size(), worst);
}

}  // namespace
}  // namespace kelmar
