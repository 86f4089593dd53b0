// The equilibrium at given temperature and pressure with a spec (one point of the
// searches of the specified-property flash), with the package's own models and with fakes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"
#include "tests/support/fake_phase_models.h"
#include "tests/support/package_flash.h"

namespace kelmar {
namespace {

using testing::Feed;
using testing::kAqueousSlot;
using testing::kLiquidSlot;
using testing::kVapourSlot;
using testing::label_of;
using testing::methane_water;
using testing::water;

// One point: the distribution in and out, the residual and the list.
struct Point {
  Logical start = kFalse;
  int np = 0;
  std::array<int, 3> lbl{};
  std::array<int, 3> state{};
  std::vector<double> x = std::vector<double>(36, 0.0);
  std::array<double, 3> beta{};
  std::array<double, 3> zph{};
  double res = 99.0;
  int istat = 99;
  Logical complete = 5;
  int indicator = 99;
  ErrorBuffer<10> err;

  void run(double t, double p, const FlashSpec& spec, double sval, double fmix = 0.0) {
    AXTPDR(t, p, fmix, start, spec, sval, np, lbl.data(), state.data(), x.data(), beta.data(),
           res, istat, zph.data(), complete, indicator, -1, err);
  }
  std::vector<int> codes() const { return std::vector<int>(err.codes, err.codes + err.stored()); }
  int position_of_slot(int s) const {
    for (int k = 0; k < np; ++k)
      if (problem().IPHL[CandidateLabel{lbl[static_cast<std::size_t>(k)]}] == s) return k + 1;
    return 0;
  }
  double x_of(int i, int k) const { return x[static_cast<std::size_t>(col12(k) + i - 1)]; }
};

// Water at 101325 Pa boils at this temperature with the package's equation of state.
constexpr double kWaterBoils = 375.506424;

TEST(SpecifiedEquilibrium, StableSinglePhaseWithAnEnthalpySpec) {
  ASSERT_TRUE(testing::init_package());
  ASSERT_EQ(testing::setup_problem(water()), 0);
  const double x1 = 1.0;
  const double h = testing::phase_enthalpy(water(), kVapourSlot, 450.0, 1e5, &x1);
  Point pt;
  pt.run(450.0, 1e5, FlashSpec{-1, 0, -2}, 1000.0);
  EXPECT_EQ(pt.err.count, 0);
  EXPECT_EQ(pt.istat, 0);
  ASSERT_EQ(pt.np, 1);
  EXPECT_EQ(pt.lbl[0], label_of(kVapourSlot));
  EXPECT_EQ(pt.state[0], 1);
  EXPECT_EQ(pt.beta[0], 1.0);
  EXPECT_EQ(pt.x_of(1, 1), 1.0);
  EXPECT_NEAR(pt.res, h - 1000.0, 1e-9 * std::fabs(h));
  EXPECT_GE(pt.indicator, 0);
}

// The single phase is labelled by key-compound enrichment like every other result: liquid water
// is the aqueous liquid.
TEST(SpecifiedEquilibrium, LiquidWaterIsTheAqueousLiquid) {
  ASSERT_TRUE(testing::init_package());
  ASSERT_EQ(testing::setup_problem(water()), 0);
  Point pt;
  pt.run(300.0, 101325.0, FlashSpec{-1, 0, -2}, 0.0);
  EXPECT_EQ(pt.err.count, 0);
  ASSERT_EQ(pt.np, 1);
  EXPECT_EQ(pt.lbl[0], label_of(kAqueousSlot));
  EXPECT_EQ(pt.state[0], 2);
}

// A start distribution of one phase is ignored: the call begins with the most stable single
// phase and a stability test.
TEST(SpecifiedEquilibrium, OnePhaseStartIsIgnored) {
  ASSERT_TRUE(testing::init_package());
  ASSERT_EQ(testing::setup_problem(methane_water()), 0);
  Point fresh;
  fresh.run(300.0, 1e6, FlashSpec{-1, 0, -2}, 0.0);
  ASSERT_EQ(fresh.err.count, 0);
  ASSERT_EQ(fresh.np, 2);
  Point started;
  started.start = kTrue;
  started.np = 1;
  started.lbl = {label_of(kLiquidSlot), 0, 0};
  started.beta = {1.0, 0.0, 0.0};
  started.x[0] = 0.5;
  started.x[1] = 0.5;
  started.run(300.0, 1e6, FlashSpec{-1, 0, -2}, 0.0);
  EXPECT_EQ(started.err.count, 0);
  EXPECT_EQ(started.np, fresh.np);
  EXPECT_EQ(started.lbl, fresh.lbl);
  EXPECT_EQ(started.res, fresh.res);
  EXPECT_EQ(started.beta, fresh.beta);
}

// Methane and water at 300 K and 1e6 Pa split into a gas and an aqueous liquid whose total
// enthalpy is the residual; the split is a material balance of the feed.
TEST(SpecifiedEquilibrium, TwoPhaseSplitWithTheEnthalpyOfThePhases) {
  ASSERT_TRUE(testing::init_package());
  const Feed feed = methane_water();
  ASSERT_EQ(testing::setup_problem(feed), 0);
  Point pt;
  pt.run(300.0, 1e6, FlashSpec{-1, 0, -2}, 0.0);
  EXPECT_EQ(pt.err.count, 0);
  EXPECT_EQ(pt.istat, 0);
  ASSERT_EQ(pt.np, 2);
  const int v = pt.position_of_slot(kVapourSlot), a = pt.position_of_slot(kAqueousSlot);
  ASSERT_NE(v, 0);
  ASSERT_NE(a, 0);
  double h = 0.0;
  for (int k = 1; k <= 2; ++k) {
    std::array<double, 2> xk{pt.x_of(1, k), pt.x_of(2, k)};
    h += pt.beta[static_cast<std::size_t>(k - 1)] *
         testing::phase_enthalpy(feed, problem().IPHL[CandidateLabel{pt.lbl[static_cast<std::size_t>(k - 1)]}],
                                 300.0, 1e6, xk.data());
    (void)xk;
  }
  EXPECT_NEAR(pt.res, h, 1e-9 * std::fabs(h));
  for (int i = 1; i <= 2; ++i)
    EXPECT_NEAR(pt.beta[0] * pt.x_of(i, 1) + pt.beta[1] * pt.x_of(i, 2), 0.5, 1e-10);
  EXPECT_GT(pt.x_of(2, a), 0.99);
}

// With room for one phase only, an unstable feed ends as its single phase with -20321, and the
// warnings-only mark follows; the residual is still formed.
TEST(SpecifiedEquilibrium, NoRoomForAnotherPhase) {
  ASSERT_TRUE(testing::init_package());
  ASSERT_EQ(testing::setup_problem(methane_water(), FlashSpec{}, {},
                                   {kVapourSlot, kLiquidSlot, kAqueousSlot}, 1),
            0);
  Point pt;
  pt.run(300.0, 1e6, FlashSpec{-1, 0, -2}, 0.0);
  EXPECT_EQ(pt.codes(), (std::vector<int>{-20321, -20322}));
  EXPECT_EQ(pt.np, 1);
  EXPECT_EQ(pt.istat, 0);
  EXPECT_LT(pt.indicator, 0);
}

// Boiling water with the vapour fraction specified: at the boiling temperature any fraction is
// an equilibrium (ln Theta = 0); below it the vapour must be held against condensing (Theta < 1:
// the vapour's K-values are lowered), above it against growing. The returned vapour fraction is
// the specified one.
TEST(SpecifiedEquilibrium, VapourFractionOfBoilingWater) {
  ASSERT_TRUE(testing::init_package());
  ASSERT_EQ(testing::setup_problem(water(), FlashSpec{-5, kVapourSlot, -1}), 0);
  const FlashSpec spec{-5, kVapourSlot, -1};
  std::vector<double> res;
  for (const double t : {kWaterBoils - 1.0, kWaterBoils, kWaterBoils + 1.0}) {
    Point pt;
    pt.run(t, 101325.0, spec, 0.3);
    EXPECT_FALSE(ERRFAT(pt.err)) << t;
    EXPECT_EQ(pt.istat, 0) << t;
    ASSERT_EQ(pt.np, 2) << t;
    const int v = pt.position_of_slot(kVapourSlot);
    ASSERT_NE(v, 0);
    EXPECT_DOUBLE_EQ(pt.beta[static_cast<std::size_t>(v - 1)], 0.3);
    res.push_back(pt.res);
  }
  EXPECT_GT(res[0], 0.0);
  EXPECT_NEAR(res[1], 0.0, 1e-6);
  EXPECT_LT(res[2], 0.0);
}

// The search across a phase-set change locates a boundary with the fraction of the incoming
// phase fixed at 0, starting from the near end's phases with that phase appended at fraction 0.
// Boiling water, the vapour incipient; water and benzene, the vapour incipient over both
// liquids: the residual ln Theta changes sign at the boundary, the incipient phase keeps the
// fraction 0 and the others hold the feed.
TEST(SpecifiedEquilibrium, IncipientVapourAtTheBoundaryOfThePhFlash) {
  ASSERT_TRUE(testing::init_package());
  struct Case {
    Feed feed;
    double boundary;
    std::vector<int> start_slots;
    std::vector<std::vector<double>> start_x;
  };
  const std::vector<Case> cases = {
      {water(), kWaterBoils, {kAqueousSlot, kVapourSlot}, {{1.0}, {1.0}}},
      {Feed{{testing::kWater, testing::kBenzene}, {0.5, 0.5}},
       343.274589,
       {kLiquidSlot, kAqueousSlot, kVapourSlot},
       {{0.002, 0.998}, {1.0, 0.0}, {0.26, 0.74}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(testing::setup_problem(c.feed, FlashSpec{-5, kVapourSlot, -1}), 0);
    const FlashSpec spec{-5, kVapourSlot, -1};
    std::vector<double> res;
    for (const double t : {c.boundary - 0.5, c.boundary + 0.5}) {
      for (const bool with_start : {true, false}) {
        Point pt;
        if (with_start) {
          pt.start = kTrue;
          pt.np = static_cast<int>(c.start_slots.size());
          for (int k = 0; k < pt.np; ++k) {
            pt.lbl[static_cast<std::size_t>(k)] = label_of(c.start_slots[static_cast<std::size_t>(k)]);
            pt.beta[static_cast<std::size_t>(k)] = k + 1 < pt.np ? 1.0 / (pt.np - 1) : 0.0;
            for (std::size_t i = 0; i < c.start_x[static_cast<std::size_t>(k)].size(); ++i)
              pt.x[static_cast<std::size_t>(col12(k + 1)) + i] = c.start_x[static_cast<std::size_t>(k)][i];
          }
        }
        pt.run(t, 101325.0, spec, 0.0);
        EXPECT_FALSE(ERRFAT(pt.err)) << t << " " << with_start;
        EXPECT_EQ(pt.istat, 0) << t << " " << with_start;
        ASSERT_EQ(pt.np, static_cast<int>(c.start_slots.size())) << t << " " << with_start;
        const int v = pt.position_of_slot(kVapourSlot);
        ASSERT_NE(v, 0);
        EXPECT_EQ(pt.beta[static_cast<std::size_t>(v - 1)], 0.0);
        double sum = 0.0;
        for (int k = 0; k < pt.np; ++k) sum += pt.beta[static_cast<std::size_t>(k)];
        EXPECT_NEAR(sum, 1.0, 1e-12);
        if (with_start) res.push_back(pt.res);
      }
    }
    ASSERT_EQ(res.size(), 2u);
    EXPECT_GT(res[0], 0.0) << c.boundary;  // below the boundary the vapour must be pulled in
    EXPECT_LT(res[1], 0.0) << c.boundary;
  }
}

// The spec phase is the only stable phase and no other trial exists: 20322, with the
// residual -1 for a vapour root.
TEST(SpecifiedEquilibrium, SpecPhaseAloneWithoutAnotherTrial) {
  ASSERT_TRUE(testing::init_package());
  ASSERT_EQ(testing::setup_problem(water(), FlashSpec{-5, kVapourSlot, -1}, {}, {kVapourSlot}), 0);
  Point pt;
  pt.run(450.0, 1e5, FlashSpec{-5, kVapourSlot, -1}, 0.5);
  EXPECT_EQ(pt.codes(), std::vector<int>{20322});
  EXPECT_EQ(pt.istat, -1);
  EXPECT_EQ(pt.res, -1.0);
}

TEST(SpecifiedEquilibrium, RefusedRequests) {
  ASSERT_TRUE(testing::init_package());
  ASSERT_EQ(testing::setup_problem(water()), 0);
  {
    Point pt;
    pt.err.count = 3;
    pt.run(-1.0, 1e5, FlashSpec{-1, 0, -2}, 0.0);
    EXPECT_EQ(pt.codes(), std::vector<int>{20321});
    EXPECT_EQ(pt.istat, -1);
    EXPECT_EQ(pt.res, 0.0);
    EXPECT_EQ(pt.complete, kFalse);
    EXPECT_EQ(pt.indicator, 0);
  }
  {
    Point pt;  // a phase-fraction spec on a phase that is no candidate
    pt.run(300.0, 1e5, FlashSpec{-5, 9, -1}, 0.5);
    EXPECT_EQ(pt.codes(), std::vector<int>{20321});
  }
  {
    Point pt;  // an incipient phase must be an extra phase of the problem
    pt.res = 42.0;
    pt.run(300.0, 1e5, FlashSpec{-8, kVapourSlot, 0}, 0.5);
    EXPECT_EQ(pt.codes(), std::vector<int>{20473});
    EXPECT_EQ(pt.res, 42.0);
    EXPECT_EQ(pt.istat, -1);
  }
}

// Failures of the most stable phase and of the stability test, with fake phases.
TEST(SpecifiedEquilibrium, FailuresOfTheSinglePhaseAndOfTheStabilityTest) {
  testing::install_fake_models();
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{1, 1, 1}, {2, 2, 2}}, false);
  problem().NFLUID = 2;
  {
    testing::fake_models().fail_from_call = 1;
    Point pt;
    pt.run(300.0, 1e5, FlashSpec{-1, 0, 0}, 0.0);
    ASSERT_GE(pt.err.count, 2);
    EXPECT_EQ(pt.err.at(pt.err.count - 1), 20382);
    EXPECT_EQ(pt.err.at(pt.err.count), 20323);
    EXPECT_EQ(pt.istat, -1);
  }
  {
    testing::fake_models() = testing::FakeModels{};
    testing::fake_models().fail_from_call = 3;  // after the two phases of the single-phase choice
    Point pt;
    pt.run(300.0, 1e5, FlashSpec{-1, 0, 0}, 0.0);
    ASSERT_GE(pt.err.count, 2) << ::testing::PrintToString(pt.codes());
    EXPECT_EQ(pt.err.at(pt.err.count), 20324);
    EXPECT_EQ(pt.istat, -1);
  }
  {
    // The residual of a stable single phase cannot be formed: its evaluation's entry, no residual.
    testing::fake_models() = testing::FakeModels{};
    problem().NFLUID = 0;  // no trial phases: stable at once
    testing::fake_models().fail_from_call = 3;
    Point pt;
    pt.run(300.0, 1e5, FlashSpec{-1, 0, 0}, 0.0);
    EXPECT_EQ(pt.codes(), std::vector<int>{10500});
    EXPECT_EQ(pt.istat, -1);
    EXPECT_EQ(pt.np, 0);  // after a severe list the caller's count stays as it was
  }
  set_phase_property(nullptr);
}

// An incipient phase among the problem's extra phases (set here by hand: the package defines
// none). Its residual in this build is -SVAL; below -10000 it gives 20474 and -1. A start
// distribution without the incipient phase comes back with START false.
TEST(SpecifiedEquilibrium, IncipientPhaseOfAnExtraPhase) {
  ASSERT_TRUE(testing::init_package());
  ASSERT_EQ(testing::setup_problem(methane_water()), 0);
  EquilibriumProblem& p = problem();
  const int nph = p.NPH;
  p.NPX = 1;
  p.IPHL[CandidateLabel{nph + 1}] = kAqueousSlot;
  const FlashSpec spec{-8, kAqueousSlot, 0};
  {
    Point pt;
    pt.run(400.0, 1e5, spec, 5.0);
    EXPECT_FALSE(ERRFAT(pt.err));
    EXPECT_EQ(pt.istat, 0);
    EXPECT_EQ(pt.res, -5.0);
    ASSERT_EQ(pt.np, 2);
    EXPECT_EQ(pt.lbl[1], nph + 1);
    EXPECT_EQ(pt.beta[1], 0.0);
    EXPECT_EQ(p.NPH, nph);  // the tables are restored
    EXPECT_EQ(p.IPHL[CandidateLabel{nph + 1}], kAqueousSlot);
  }
  {
    Point pt;
    pt.run(400.0, 1e5, spec, 20000.0);
    EXPECT_TRUE(ERRHAS(pt.err, 20474));
    EXPECT_EQ(pt.res, -1.0);
    EXPECT_EQ(pt.istat, -1);
  }
  {
    Point pt;
    pt.start = kTrue;
    pt.np = 2;
    pt.lbl = {label_of(kVapourSlot), label_of(kLiquidSlot), 0};
    pt.beta = {0.5, 0.5, 0.0};
    pt.x = testing::columns12({{0.9, 0.1}, {0.1, 0.9}});
    pt.run(400.0, 1e5, spec, 5.0);
    EXPECT_EQ(pt.start, kFalse);
  }
  {
    Point pt;  // a failure of the equilibrium itself: no incipient-phase test
    pt.run(-5.0, 1e5, spec, 5.0);
    EXPECT_EQ(pt.codes(), std::vector<int>{20321});
    EXPECT_EQ(pt.istat, -1);
  }
}

}  // namespace
}  // namespace kelmar
