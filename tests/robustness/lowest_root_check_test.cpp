// The lowest-root check of flash answers (tests/support/lowest_root_check.h): a pure compound
// under each label on each side of its saturation pressure, above its pseudo-critical
// temperature, and where its label's kind of root does not exist; a two-phase answer with a
// liquid held on the vapour root; and the shortcut it takes for the aqueous liquid, whose
// liquid root is the liquid slot's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/lowest_root_check.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

enum class Expect {
  kOnLowest,      // the other root exists and lies higher
  kOff,           // the other root lies lower
  kOnlyRoot,      // the other kind of root does not exist, or is the same single root
  kNotEvaluated,  // no root of the label's kind
};

struct PureCase {
  const char* name;
  int compound;
  int phase;
  double t, p;
  Expect expect;
};

// Propane boils at about 231 K at 0.1 MPa, water at 373 K, methanol at 337 K; methane is above
// its pseudo-critical temperature at 300 K (one root); propane at 349 K and 24.8 MPa is a
// compressed liquid without a vapour root, and CO2 at 210 K and 2 MPa a liquid without one.
const std::vector<PureCase>& pure_cases() {
  static const std::vector<PureCase> cases = {
      {"propane vapour above its boiling point", kPropane, kVapourPhase, 250.0, 1e5,
       Expect::kOnLowest},
      {"propane liquid above its boiling point", kPropane, kLiquidPhase, 250.0, 1e5, Expect::kOff},
      {"propane liquid below its boiling point", kPropane, kLiquidPhase, 200.0, 1e5,
       Expect::kOnLowest},
      {"propane vapour below its boiling point", kPropane, kVapourPhase, 200.0, 1e5, Expect::kOff},
      {"water aqueous liquid at 300 K", kWater, kAqueousPhase, 300.0, 1e5, Expect::kOnLowest},
      {"water aqueous liquid at 400 K", kWater, kAqueousPhase, 400.0, 1e5, Expect::kOff},
      {"water vapour at 400 K", kWater, kVapourPhase, 400.0, 1e5, Expect::kOnLowest},
      {"methanol vapour at 300 K", kMethanol, kVapourPhase, 300.0, 1e5, Expect::kOff},
      {"methane vapour at 300 K", kMethane, kVapourPhase, 300.0, 1e7, Expect::kOnlyRoot},
      {"methane liquid at 300 K", kMethane, kLiquidPhase, 300.0, 1e7, Expect::kOnlyRoot},
      {"CO2 liquid at 210 K", kCarbonDioxide, kLiquidPhase, 210.0, 2e6, Expect::kOnlyRoot},
      {"CO2 vapour at 210 K", kCarbonDioxide, kVapourPhase, 210.0, 2e6, Expect::kNotEvaluated},
      {"propane vapour at 24.8 MPa", kPropane, kVapourPhase, 349.0218, 2.47666e7,
       Expect::kNotEvaluated},
  };
  return cases;
}

// One phase of pure compound C under interface phase PHASE.
AnswerPhases pure_answer(const PureCase& c) {
  return feed_as_one_phase(c.t, c.p, {c.compound}, {1.0}, c.phase);
}

TEST(LowestRootCheck, JudgesEachLabelOfAPureCompoundByItsRoots) {
  ASSERT_TRUE(initialise_package());
  for (const PureCase& c : pure_cases()) {
    SCOPED_TRACE(c.name);
    const LowestRootVerdict v = check_lowest_roots(pure_answer(c));
    ASSERT_EQ(v.np, 1);
    const PhaseRoots& r = v.roots[0];
    switch (c.expect) {
      case Expect::kOnLowest:
        EXPECT_TRUE(v.holds()) << describe_roots(v);
        EXPECT_TRUE(r.distinct);
        EXPECT_LT(r.excess, -kOffRootGibbs);
        break;
      case Expect::kOff:
        EXPECT_TRUE(v.evaluated);
        EXPECT_EQ(v.off, 1) << describe_roots(v);
        EXPECT_EQ(v.worst_phase, 0);
        EXPECT_EQ(v.worst, r.excess);
        EXPECT_GT(r.excess, 1e-2);
        break;
      case Expect::kOnlyRoot:
        EXPECT_TRUE(v.holds()) << describe_roots(v);
        EXPECT_FALSE(r.distinct);
        break;
      case Expect::kNotEvaluated:
        EXPECT_FALSE(v.evaluated);
        EXPECT_EQ(v.not_evaluated, 1);
        EXPECT_FALSE(v.holds());
        EXPECT_EQ(v.off, 0);
        break;
    }
    if (r.evaluated() && !r.own.single) {
      // Below the pseudo-critical temperature the own root is of the label's kind, the vapour
      // root the less dense, and the other label's verdict the mirror image.
      EXPECT_EQ(r.own.state, c.phase == kVapourPhase ? kFoundVapour : kFoundLiquid);
      if (r.distinct) {
        EXPECT_EQ(c.phase == kVapourPhase, r.own.z > r.other.z);
        const int mirror = c.phase == kVapourPhase ? kLiquidPhase : kVapourPhase;
        EXPECT_DOUBLE_EQ(phase_roots(mirror, c.t, c.p, {c.compound}, r.x.data()).excess,
                         -r.excess);
      }
    }
  }
}

// Methanol 0.5 / C30+ 0.5 at 300 K and 0.1 MPa with the methanol returned as a vapour of
// nearly pure methanol beside a C30+ liquid: at Z 0.975 on the vapour root, while its liquid
// root (Z 0.00216) lies 1.76 RT per mole lower. The liquid is on its only root.
TEST(LowestRootCheck, FindsALiquidHeldOnTheVapourRoot) {
  ASSERT_TRUE(initialise_package());
  AnswerPhases a;
  a.t = 300.0;
  a.p = 1e5;
  a.idx = {kMethanol, kPseudoC30};
  a.z = {0.5, 0.5};
  a.np = 2;
  a.present = {kLiquidPhase, kVapourPhase, -1};
  a.amounts = {0.50646890833617109, 0.49353109166382886, 0.0};
  a.x = {0.01277256753941218, 0.98722743246058786, 0.99999999999561351, 4.3866327479181829e-12,
         0.0, 0.0};
  const LowestRootVerdict v = check_lowest_roots(a);
  ASSERT_TRUE(v.evaluated);
  EXPECT_EQ(v.off, 1);
  EXPECT_EQ(v.worst_phase, 1);
  EXPECT_NEAR(v.worst, 1.764, 1e-3);
  EXPECT_FALSE(v.roots[0].off());
  const PhaseRoots& vapour = v.roots[1];
  EXPECT_NEAR(vapour.own.z, 0.975, 1e-3);
  EXPECT_NEAR(vapour.other.z, 0.00216, 1e-5);
  // The answer's G with each phase on its own kind's root.
  double g = 0.0;
  for (int k = 0; k < 2; ++k) {
    const double* x = a.x.data() + 2 * k;
    const EosRoot own = eos_root(a.present[static_cast<std::size_t>(k)], a.t, a.p, a.idx, x);
    g += a.amounts[static_cast<std::size_t>(k)] * phase_g(x, own.lnphi);
  }
  EXPECT_NEAR(answer_g_on_own_roots(v), g / (a.amounts[0] + a.amounts[1]), 1e-12);
  const std::string text = describe_roots(v);
  EXPECT_NE(text.find("OFF ITS LOWEST ROOT"), std::string::npos) << text;
}

// The aqueous liquid shares the liquid's model: at a liquid root both slots give the same
// state, Z and ln phi, so the check may take the liquid slot's root for the aqueous phase.
TEST(LowestRootCheck, AqueousAndLiquidSlotsShareTheLiquidRoot) {
  ASSERT_TRUE(initialise_package());
  struct State {
    std::vector<int> idx;
    std::vector<double> x;
    double t, p;
  };
  const std::vector<State> states = {
      {{kWater}, {1.0}, 300.0, 1e5},
      {{kWater, kCarbonDioxide}, {0.99, 0.01}, 280.0, 5e6},
      {{kWater, kCarbonDioxide, kMethane}, {0.2, 0.7, 0.1}, 210.0, 3e6},
      {{kMethanol, kPseudoC30}, {0.5, 0.5}, 300.0, 1e5},
      {{kWater, kMethanol, kBenzene, kButane}, {0.4, 0.3, 0.2, 0.1}, 330.0, 2e6},
  };
  for (const State& s : states) {
    const EosRoot l = eos_root(kLiquidPhase, s.t, s.p, s.idx, s.x.data());
    const EosRoot a = eos_root(kAqueousPhase, s.t, s.p, s.idx, s.x.data());
    ASSERT_TRUE(l.found) << s.t << " " << s.p;
    ASSERT_TRUE(a.found) << s.t << " " << s.p;
    EXPECT_EQ(a.state, l.state);
    EXPECT_EQ(a.single, l.single);
    EXPECT_EQ(a.z, l.z);
    for (std::size_t i = 0; i < s.idx.size(); ++i) EXPECT_EQ(a.lnphi[i], l.lnphi[i]) << i;
  }
}

}  // namespace
}  // namespace kelmar
