// The flash with a specified property (AXFL02): its entry checks and codes, the mapping of the
// search outcomes (with fake point evaluations), and the PH flash of the package: boiling pure
// compounds, the three-phase line of water and benzene, independence of the caller's
// temperature.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/compound_fill.h"
#include "tests/support/fake_point_evaluators.h"
#include "tests/support/package_flash.h"

namespace kelmar {
namespace {

using testing::FakeEvaluators;
using testing::FakePoint;
using testing::Feed;
using testing::FlashResult;
using testing::kAqueousSlot;
using testing::kLiquidSlot;
using testing::kVapourSlot;
using testing::methane_water;
using testing::water;

// One call of AXFL02 on a system over the feed's compounds and the three phases.
struct Flash {
  int ftype = 1;
  double t = 300.0, p = 101325.0, fmix = 0.0;
  FlashSpec spec{-1, 0, -2};
  double sval = 0.0;  // total (J for an enthalpy)
  Logical start = kFalse, stgivn = kFalse;
  int finaltest = 1;
  int np = 0;
  std::array<int, 3> ids{};
  std::vector<double> x;
  std::array<double, 3> amounts{};
  std::array<double, 3> zph{};
  std::array<int, 3> kinds{};
  int indicator = 99;
  ErrorBuffer<10> err;

  void run(const Feed& feed, const std::vector<double>& second = {},
           const std::vector<int>& phases = {kVapourSlot, kLiquidSlot, kAqueousSlot}) {
    if (x.size() < static_cast<std::size_t>(feed.n()) * 3)
      x.resize(static_cast<std::size_t>(feed.n()) * 3, 0.0);
    std::vector<double> feeds = feed.amounts;
    feeds.insert(feeds.end(), second.begin(), second.end());
    int slot = 0;
    ErrorBuffer<10> def;
    FLDDEF(feed.n(), feed.compounds.data(), static_cast<int>(phases.size()), phases.data(), slot,
           def);
    ASSERT_EQ(def.count, 0);
    AXFL02(slot, ftype, t, p, fmix, feed.n(), feeds.data(), 3, spec, sval, start, stgivn,
           finaltest, np, ids.data(), x.data(), amounts.data(), zph.data(), kinds.data(),
           indicator, -1, err);
    ErrorBuffer<1> rel;
    FLDREL(slot, rel);
  }
  std::vector<int> codes() const { return std::vector<int>(err.codes, err.codes + err.stored()); }
  double amount_of(int slot) const {
    for (int k = 0; k < np; ++k)
      if (ids[static_cast<std::size_t>(k)] == slot) return amounts[static_cast<std::size_t>(k)];
    return 0.0;
  }
};

// ---------------------------------------------------------------------------------------------
// Entry checks.

TEST(SpecifiedFlash, FlashTypeAndGivenStateAreCheckedBeforeTheSetUp) {
  ASSERT_TRUE(testing::init_package());
  struct Case {
    int ftype;
    double t, p;
    int code;
  };
  const Case cases[] = {
      {4, 300.0, 1e5, 20031},   {0, 300.0, 1e5, 20031},    {2, 20000.5, 1e5, 20030},
      {2, 0.0, 1e5, 20030},     {1, 300.0, 2.0e9, 20029},  {1, 300.0, 0.0, 20029},
      {3, 300.0, 1.5e9, 20029}, {5, 300.0, -1.0, 20029},
  };
  for (const Case& c : cases) {
    problem().NC = -7;  // the set-up would overwrite it
    Flash f;
    f.ftype = c.ftype;
    f.t = c.t;
    f.p = c.p;
    f.err.count = 4;
    f.run(methane_water());
    EXPECT_EQ(f.codes(), std::vector<int>{c.code}) << c.ftype;
    EXPECT_EQ(f.np, 0);
    EXPECT_EQ(problem().NC, -7) << c.ftype;
    EXPECT_EQ(f.t, c.t);
  }
}

TEST(SpecifiedFlash, SpecsTheFlashDoesNotTake) {
  ASSERT_TRUE(testing::init_package());
  const struct {
    FlashSpec spec;
    double sval;
    int code;
  } cases[] = {{{-9, kVapourSlot, 0}, 0.0, 20021},
               {{-10, kVapourSlot, 0}, 0.0, 20021},
               {{0, 0, 0}, 0.0, 20021},
               {{-3, 0, 0}, 0.0, 20032},
               {{-3, 0, 0}, 1.0e-36, 20032}};
  for (const auto& c : cases) {
    Flash f;
    f.spec = c.spec;
    f.sval = c.sval;
    f.run(water());
    EXPECT_EQ(f.codes(), std::vector<int>{c.code}) << c.spec.code;
    EXPECT_EQ(f.np, 0);
  }
}

TEST(SpecifiedFlash, UnusableStartDistributions) {
  ASSERT_TRUE(testing::init_package());
  struct Case {
    FlashSpec spec;
    int np;
    std::array<int, 3> ids;
    std::array<double, 3> amounts;
    std::vector<double> x;
    int code;
  };
  const std::vector<double> x2{0.9, 0.1, 0.01, 0.99, 0, 0};
  const std::vector<Case> cases = {
      {{-1, 0, -2}, 0, {1, 0, 0}, {1, 0, 0}, x2, 20023},          // no phase
      {{-1, 0, -2}, 4, {1, 2, 3}, {1, 1, 1}, x2, 20023},          // more than the candidates
      {{-5, kVapourSlot, -2}, 1, {1, 0, 0}, {1, 0, 0}, x2, 20023},  // one phase, a fraction code
      {{-1, 0, -2}, 2, {1, 5, 0}, {1, 1, 0}, x2, 20033},          // slot 5 is no candidate
      {{-1, 0, -2}, 2, {1, 3, 0}, {1, 1, 0}, {0.9, 0.1, 0.0, 0.0, 0, 0}, 20023},  // empty column
  };
  for (const Case& c : cases) {
    Flash f;
    f.spec = c.spec;
    f.sval = c.spec.code == -5 ? 0.5 : 0.0;
    f.start = kTrue;
    f.np = c.np;
    f.ids = c.ids;
    f.amounts = c.amounts;
    f.x = c.x;
    f.run(methane_water());
    EXPECT_EQ(f.codes(), std::vector<int>{c.code}) << c.np << " " << c.ids[1];
    EXPECT_EQ(f.np, 0);
  }
}

// A start distribution whose amounts sum below SMALL is ignored without an entry.
TEST(SpecifiedFlash, StartWithoutAmountsIsIgnored) {
  ASSERT_TRUE(testing::init_package());
  Flash plain;
  plain.sval = testing::phase_enthalpy(water(), kVapourSlot, 450.0, 101325.0,
                                       std::array<double, 1>{1.0}.data());
  plain.run(water());
  ASSERT_EQ(plain.err.count, 0);
  Flash started;
  started.sval = plain.sval;
  started.start = kTrue;
  started.np = 2;
  started.ids = {kVapourSlot, kAqueousSlot, 0};
  started.amounts = {0.0, 0.0, 0.0};
  started.x = {1.0, 1.0, 0.0};
  started.run(water());
  EXPECT_EQ(started.err.count, 0);
  EXPECT_EQ(started.t, plain.t);
  EXPECT_NEAR(started.t, 450.0, 1e-3);
}

// ---------------------------------------------------------------------------------------------
// The search outcomes, with fake evaluations along the temperature.

struct FakeSearchFlash : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(testing::init_package()); }
  FakeEvaluators fakes;
  // A smooth single-phase residual with its root at TR: the vapour of the feed.
  static FakePoint vapour(double res) {
    FakePoint r = testing::single(res, 1, 1);
    return r;
  }
};

// The start meets the tolerance at once: the search ends with point 1, without the search
// across phase-set changes.
TEST_F(FakeSearchFlash, FirstPointSolvesTheFlash) {
  auto& s = testing::fake_search();
  s.single_phase = [](double t, const FlashSpec&, double) { return vapour(10.0 * (t - 300.0)); };
  s.point = [](double t, const FlashSpec&, double) { return vapour(10.0 * (t - 300.0)); };
  s.distribution = [](double, int, const int*, const double*, const double*, const FlashSpec&,
                      double, bool& ok) {
    ok = true;
    return 0.0;
  };
  Flash f;
  f.finaltest = 0;
  f.run(water());
  EXPECT_EQ(f.err.count, 0);
  EXPECT_EQ(s.point_calls.size(), 1u);
  EXPECT_TRUE(s.distribution_calls.empty());
  EXPECT_EQ(f.t, 300.0);
  ASSERT_EQ(f.np, 1);
  EXPECT_EQ(f.ids[0], kVapourSlot);
  EXPECT_EQ(f.kinds[0], 1);
  EXPECT_EQ(f.amounts[0], 1.0);
}

TEST_F(FakeSearchFlash, RootFoundBeyondTheStart) {
  auto& s = testing::fake_search();
  s.single_phase = [](double t, const FlashSpec&, double) { return vapour(10.0 * (t - 357.25)); };
  s.point = s.single_phase;
  Flash f;
  f.finaltest = 0;
  f.run(water());
  EXPECT_EQ(f.err.count, 0);
  EXPECT_NEAR(f.t, 357.25, 1e-4);
  EXPECT_EQ(f.np, 1);
}

// The outcome codes of the search across phase-set changes become the flash's own.
TEST_F(FakeSearchFlash, OutcomesOfTheSearchAreMapped) {
  auto& s = testing::fake_search();
  testing::FakePureCompound pure;  // liquid below 373.15 K, vapour above
  pure.install();
  const double total_h = 0.5 * pure.dh;  // half vaporised
  {
    // No residual at the start of the near-boundary location: 20341, then 20026.
    s.point = [pure](double t, const FlashSpec& sp, double v) {
      if (sp.code == -5) return testing::no_residual();
      return pure.at(t, sp, v);
    };
    Flash f;
    f.finaltest = 0;
    f.sval = total_h;
    f.run(water());
    ASSERT_GE(f.err.count, 2);
    EXPECT_EQ(f.err.at(f.err.count - 1), 20341);
    EXPECT_EQ(f.err.at(f.err.count), 20026);
    EXPECT_EQ(f.np, 0);
  }
  {
    // An extremum without a root (20331): any other failure gives 20028.
    s.single_phase = [](double t, const FlashSpec&, double) {
      return vapour((t - 350.0) * (t - 350.0) + 1.0);
    };
    s.point = s.single_phase;
    Flash f;
    f.finaltest = 0;
    f.run(water());
    ASSERT_GE(f.err.count, 2);
    EXPECT_TRUE(ERRFAT(f.err));
    EXPECT_EQ(f.err.at(f.err.count), 20028);
    EXPECT_EQ(f.np, 0);
  }
}

// A residual that stays within its tolerance but never meets the step test: the search runs out
// and accepts the point with -20331 after the last evaluation's entries. Those entries decide
// the flash's code: -20321 (no room for a phase) gives 20027, the warnings-only mark -20322 gives
// -20022 and other warnings -20023, with the result returned.
TEST_F(FakeSearchFlash, WarningsOfTheSearch) {
  auto& s = testing::fake_search();
  s.single_phase = [](double, const FlashSpec&, double) { return vapour(5.0e-4); };
  const struct {
    std::vector<int> point_codes;
    int last;
    bool result;
  } cases[] = {{{-20321, -20322}, 20027, false}, {{-20322}, -20022, true}, {{}, -20023, true}};
  for (const auto& c : cases) {
    s.point = [c](double, const FlashSpec&, double) {
      FakePoint r = vapour(5.0e-4);
      r.codes = c.point_codes;
      return r;
    };
    Flash f;
    f.finaltest = 0;
    f.run(water());
    ASSERT_GE(f.err.count, 1);
    EXPECT_EQ(f.err.at(f.err.count), c.last);
    EXPECT_TRUE(ERRHAS(f.err, -20331));
    EXPECT_EQ(f.np, c.result ? 1 : 0) << c.last;
  }
}

TEST_F(FakeSearchFlash, NoResidualAtTheSecondPoint) {
  auto& s = testing::fake_search();
  s.single_phase = [](double t, const FlashSpec&, double) { return vapour(t - 350.0); };
  int calls = 0;
  s.point = [&calls](double t, const FlashSpec&, double) {
    return ++calls == 1 ? vapour(t - 360.0) : testing::no_residual({20327});
  };
  Flash f;
  f.finaltest = 0;
  f.run(water());
  ASSERT_GE(f.err.count, 2);
  EXPECT_EQ(f.err.at(f.err.count - 1), 20282);
  EXPECT_EQ(f.err.at(f.err.count), 20024);
}

// The flash's own evaluations give no residual anywhere (phases it cannot label), so its search
// fails and no stable answer is found; the PT flash answers a vapour whose residual along the
// temperature is G. F runs at the enthalpy 0 on FEED, with the final test as FINALTEST says.
void with_pt_answers_only(Flash& f, const std::function<double(double)>& g,
                          const Feed& feed = water(), int finaltest = 0) {
  auto& s = testing::fake_search();
  s.single_phase = [](double t, const FlashSpec&, double) {
    return testing::single(10.0 * (t - 350.0), 1, 1);
  };
  s.point = [](double, const FlashSpec&, double) { return testing::no_residual({20329}); };
  if (!s.pt_flash) s.pt_flash = [](double, const FlashSpec&, double) { return testing::single(0.0); };
  s.distribution = [g](double t, int, const int*, const double*, const double*, const FlashSpec&,
                       double, bool& ok) {
    ok = true;
    return g(t);
  };
  f.finaltest = finaltest;
  f.run(feed);
  EXPECT_FALSE(s.pt_calls.empty());
  EXPECT_LE(s.pt_calls.size(), 150u);
}

// The PT answers' residual rises along each branch but jumps where the answers change: up across
// zero at 320 K (no root), down across zero at 360 K (no root), and a root at 400 K; below 310 K
// the PT flash fails. The answer is the PT flash's at the root with its warning and the mark of
// a search with warnings.
TEST_F(FakeSearchFlash, AFailedSearchGivesWayToThePtFlashAnswerWithTheSpec) {
  testing::fake_search().pt_flash = [](double t, const FlashSpec&, double) {
    if (t < 310.0) return testing::no_residual({20006});
    FakePoint r = vapour(0.0);
    r.codes = {-20003};
    return r;
  };
  Flash f;
  with_pt_answers_only(f, [](double t) {
    if (t < 320.0) return 10.0 * (t - 330.0);
    if (t < 360.0) return 10.0 * (t - 330.0) + 2000.0;
    return 10.0 * (t - 400.0);
  });
  EXPECT_FALSE(ERRFAT(f.err)) << ::testing::PrintToString(f.codes());
  EXPECT_EQ(f.codes(), (std::vector<int>{-20003, -20023}));
  EXPECT_NEAR(f.t, 400.0, 1e-4);
  ASSERT_EQ(f.np, 1);
  EXPECT_EQ(f.ids[0], kVapourSlot);
  EXPECT_EQ(f.amounts[0], 1.0);
}

// A root just before a downward jump of the PT answers' residual: every point of the outward
// scan on either side is negative, and the fall between them is split until a point lands on
// the short rising stretch of 337.2-337.3 K, where the residual crosses zero.
TEST_F(FakeSearchFlash, AFallOfTheResidualIsSearchedForARootBeforeTheAnswersChange) {
  Flash f;
  with_pt_answers_only(
      f, [](double t) { return t < 337.3 ? 10.0 * (t - 337.2) : 10.0 * (t - 337.3) - 1.0e6; });
  EXPECT_FALSE(ERRFAT(f.err)) << ::testing::PrintToString(f.codes());
  EXPECT_NEAR(f.t, 337.2, 1e-4);
  EXPECT_EQ(f.np, 1);
}

// The PT answer with the spec fails the final test: a methane-water vapour of the feed's
// composition at 300 K and 1e6 Pa is unstable. No stable answer exists among the flash's
// evaluations, so the answer is returned with status 0 and the warnings of its PT flash, of a
// search with warnings and of an unstable result.
TEST_F(FakeSearchFlash, APtFlashAnswerThatFailsTheFinalTestKeepsItsWarning) {
  testing::fake_search().pt_flash = [](double, const FlashSpec&, double) {
    FakePoint r = vapour(0.0);
    r.codes = {-20003};
    return r;
  };
  Flash f;
  f.p = 1e6;
  with_pt_answers_only(f, [](double t) { return 10.0 * (t - 300.0); }, methane_water(), 1);
  EXPECT_FALSE(ERRFAT(f.err)) << ::testing::PrintToString(f.codes());
  EXPECT_EQ(f.codes(), (std::vector<int>{-20003, -20023, -20021}));
  EXPECT_NEAR(f.t, 300.0, 1e-4);
  EXPECT_LT(f.indicator, 0);
  ASSERT_EQ(f.np, 1);
  EXPECT_EQ(f.ids[0], kVapourSlot);
}

// Where no answer of the PT flash has the spec (its residual jumps over zero), the flash keeps
// the failure of its search, and the search of the PT answers ends within its evaluations.
TEST_F(FakeSearchFlash, NoAnswerWithTheSpecKeepsTheFailure) {
  Flash f;
  with_pt_answers_only(
      f, [](double t) { return t < 333.3 ? 10.0 * (t - 340.0) : 10.0 * (t - 320.0); });
  ASSERT_GE(f.err.count, 2);
  EXPECT_EQ(f.err.at(f.err.count - 1), 20282);
  EXPECT_EQ(f.err.at(f.err.count), 20024);
}

// Two feeds: the feed ratio stays within the ratios at which a component's amount vanishes, here
// 0 and 1 for the feeds (1, 0) and (0, 1), although the residual's root lies beyond 1 (the first
// step of the search, 0.0025, is the only one not held by the bounds).
TEST_F(FakeSearchFlash, FeedRatioStaysWithinItsBounds) {
  auto& s = testing::fake_search();
  s.ftype = 3;
  s.single_phase = [](double fmix, const FlashSpec&, double) { return vapour(fmix - 5.0); };
  s.point = s.single_phase;
  Flash f;
  f.ftype = 3;
  f.finaltest = 0;
  f.run(Feed{{testing::kMethane, testing::kEthane}, {1.0, 0.0}}, {0.0, 1.0});
  ASSERT_FALSE(s.point_calls.empty());
  for (const auto& c : s.point_calls) {
    EXPECT_GE(c.x, 0.0);
    EXPECT_LE(c.x, 1.0 + 0.0025);
  }
  EXPECT_TRUE(ERRFAT(f.err));
}

// One evaluation (type 5): FMIX receives the residual.
TEST_F(FakeSearchFlash, OneEvaluation) {
  auto& s = testing::fake_search();
  s.point = [](double t, const FlashSpec&, double) { return vapour(t - 280.0); };
  {
    Flash f;
    f.ftype = 5;
    f.finaltest = 0;
    f.run(water());
    EXPECT_EQ(f.err.count, 0);
    EXPECT_EQ(f.fmix, 20.0);
    EXPECT_EQ(f.t, 300.0);
    EXPECT_EQ(f.np, 1);
  }
  s.point = [](double, const FlashSpec&, double) { return testing::no_residual({20327}); };
  {
    Flash f;
    f.ftype = 5;
    f.finaltest = 0;
    f.run(water());
    EXPECT_EQ(f.codes(), (std::vector<int>{20327, 20024}));
  }
}

// The final test runs when its flag is true by the lowest bit: a methane-water vapour of the
// feed's composition at 300 K and 1e6 Pa is unstable; the result is returned with -20021.
TEST_F(FakeSearchFlash, FinalStabilityTest) {
  auto& s = testing::fake_search();
  s.point = [](double, const FlashSpec&, double) { return vapour(0.0); };
  for (const int flag : {1, -1, 0, 2}) {
    Flash f;
    f.ftype = 5;
    f.t = 300.0;
    f.p = 1e6;
    f.finaltest = flag;
    f.run(methane_water());
    const bool tested = (flag & 1) != 0;
    EXPECT_EQ(f.codes(), tested ? std::vector<int>{-20021} : std::vector<int>{}) << flag;
    EXPECT_EQ(f.np, 1);
    if (tested) {
      EXPECT_LT(f.indicator, 0);
    }
  }
}

// Warnings of the set-up alone are dropped: two unkeyed liquids on one model make a liquid
// named by a phase-fraction spec ambiguous (-20131).
TEST(SpecifiedFlashSetUp, WarningsOfTheSetUpAloneAreDropped) {
  ASSERT_EQ(testing::add_bank_compound("METHANE"), 1);
  ASSERT_EQ(testing::add_bank_compound("WATER"), 2);
  ErrorBuffer<10> err;
  MDLINI(err);
  const int options[3] = {3, 0, 0};
  int model = 0;
  MDLDEF(3, options, true, model, err);
  const int models[8] = {model, model, model, 0, 0, 0, 0, 0};
  int vapour = 0, liquid1 = 0, liquid2 = 0;
  PHDDEF(1, 0, models, vapour, err);
  PHDDEF(2, 0, models, liquid1, err);
  PHDDEF(2, 0, models, liquid2, err);
  AXINIT(err);
  ASSERT_EQ(err.count, 0);
  const std::array<int, 2> comps{1, 2};
  const std::array<int, 3> phases{vapour, liquid1, liquid2};
  const std::array<double, 2> feed{0.5, 0.5};
  FakeEvaluators fakes;
  for (const bool warn : {false, true}) {
    testing::fake_search().point = [warn](double, const FlashSpec&, double) {
      FakePoint r = testing::single(0.0, 1, 1);
      if (warn) r.codes = {-20322};
      return r;
    };
    int slot = 0;
    ErrorBuffer<10> e;
    FLDDEF(2, comps.data(), 3, phases.data(), slot, e);
    double t = 300.0, p = 1e5, fmix = 0.0;
    int np = 0, indicator = 0;
    std::array<int, 3> ids{}, kinds{};
    std::array<double, 6> x{};
    std::array<double, 3> amounts{}, zph{};
    AXSYST(slot, 2, 1, feed.data(), 3, FlashSpec{-5, liquid1, 0}, FlashSpec{}, e);
    ASSERT_EQ(std::vector<int>(e.codes, e.codes + e.stored()), std::vector<int>{-20131});
    AXFL02(slot, 5, t, p, fmix, 2, feed.data(), 3, FlashSpec{-5, liquid1, 0}, 0.5, kFalse, kFalse,
           0, np, ids.data(), x.data(), amounts.data(), zph.data(), kinds.data(), indicator, -1,
           e);
    EXPECT_EQ(std::vector<int>(e.codes, e.codes + e.stored()),
              warn ? (std::vector<int>{-20131, -20322}) : std::vector<int>{})
        << warn;
    ErrorBuffer<1> rel;
    FLDREL(slot, rel);
  }
}

// ---------------------------------------------------------------------------------------------
// The PH flash of the package.

// Total molar enthalpy of slot S for a pure compound at T, P.
double pure_h(const Feed& feed, int s, double t, double p) {
  const std::array<double, 1> one{1.0};
  return testing::phase_enthalpy(feed, s, t, p, one.data());
}

struct Boiling {
  const char* name;
  int compound;
  double p;
  int liquid_slot;
  double h_two_phase;  // a molar enthalpy inside the two-phase range, J/mol
};

// Between the enthalpies of the saturated liquid and vapour a pure compound boils at one
// temperature, the vapour amount on the lever rule; just outside, one phase.
void check_boiling(const Boiling& c) {
  const Feed feed{{c.compound}, {1.0}};
  // The boiling temperature: a PH flash in the middle of the two-phase range.
  double tb = 0.0, hl = 0.0, hv = 0.0;
  {
    FlashResult r = testing::ph_flash(feed, c.p, c.h_two_phase);
    for (int iter = 0; iter < 3; ++iter) {
      ASSERT_EQ(r.np, 2) << c.name;
      tb = r.t;
      hl = pure_h(feed, c.liquid_slot, tb, c.p);
      hv = pure_h(feed, kVapourSlot, tb, c.p);
      r = testing::ph_flash(feed, c.p, 0.5 * (hl + hv));
    }
    ASSERT_EQ(r.count, 0) << c.name;
    EXPECT_NEAR(r.t, tb, 1e-9);
  }
  ASSERT_GT(hv - hl, 1000.0);
  for (const double q : {0.0, 1e-3, 0.25, 0.5, 0.999, 1.0}) {
    const FlashResult r = testing::ph_flash(feed, c.p, hl + q * (hv - hl));
    EXPECT_EQ(r.count, 0) << c.name << " " << q;
    // At the ends the single phase meets the enthalpy within its tolerance (1e-3 J): T within a
    // few 1e-5 K; inside, the amounts move at the boiling temperature (each flash locates it
    // anew).
    EXPECT_NEAR(r.t, tb, q == 0.0 || q == 1.0 ? 1e-4 : 1e-6) << c.name << " " << q;
    EXPECT_NEAR(r.amount_of(kVapourSlot), q, 1e-6) << c.name << " " << q;
    if (q > 0.0 && q < 1.0) {
      EXPECT_EQ(r.np, 2) << c.name << " " << q;
      EXPECT_NEAR(r.amount_of(c.liquid_slot), 1.0 - q, 1e-6) << c.name << " " << q;
    }
  }
  {
    const FlashResult below = testing::ph_flash(feed, c.p, hl - 10.0);
    EXPECT_EQ(below.count, 0);
    ASSERT_EQ(below.np, 1);
    EXPECT_EQ(below.ids[0], c.liquid_slot);
    EXPECT_LT(below.t, tb - 1e-3);
    EXPECT_NEAR(pure_h(feed, c.liquid_slot, below.t, c.p), hl - 10.0, 1e-3);
    const FlashResult above = testing::ph_flash(feed, c.p, hv + 10.0);
    EXPECT_EQ(above.count, 0);
    ASSERT_EQ(above.np, 1);
    EXPECT_EQ(above.ids[0], kVapourSlot);
    EXPECT_GT(above.t, tb + 1e-3);
    EXPECT_NEAR(pure_h(feed, kVapourSlot, above.t, c.p), hv + 10.0, 1e-3);
  }
}

TEST(PhFlash, WaterBoilsAtOneTemperatureWithTheLeverRule) {
  ASSERT_TRUE(testing::init_package());
  check_boiling({"water", testing::kWater, 101325.0, kAqueousSlot, -20000.0});
}

TEST(PhFlash, PropaneBoilsAtOneTemperatureWithTheLeverRule) {
  ASSERT_TRUE(testing::init_package());
  check_boiling({"propane", testing::kPropane, 1.0e6, kLiquidSlot, -10000.0});
}

// Water and benzene at 101325 Pa: over a range of enthalpies the vapour and both liquids
// coexist at the three-phase temperature, every amount linear in H, the compositions fixed.
TEST(PhFlash, WaterAndBenzeneThreePhaseLine) {
  ASSERT_TRUE(testing::init_package());
  const Feed feed{{testing::kWater, testing::kBenzene}, {0.5, 0.5}};
  std::vector<FlashResult> rs;
  const std::vector<double> hs{-32000.0, -28000.0, -24000.0, -20000.0, -16000.0};
  for (const double h : hs) {
    rs.push_back(testing::ph_flash(feed, 101325.0, h));
    const FlashResult& r = rs.back();
    EXPECT_EQ(r.count, 0) << h;
    ASSERT_EQ(r.np, 3) << h;
    EXPECT_NEAR(r.t, rs.front().t, 1e-6) << h;
    EXPECT_NEAR(testing::total_enthalpy(feed, r, r.t, 101325.0), h, 1e-6) << h;
  }
  for (const int s : {kVapourSlot, kLiquidSlot, kAqueousSlot}) {
    const double slope = (rs.back().amount_of(s) - rs.front().amount_of(s)) / (hs.back() - hs.front());
    for (std::size_t k = 1; k + 1 < rs.size(); ++k)
      EXPECT_NEAR(rs[k].amount_of(s), rs.front().amount_of(s) + slope * (hs[k] - hs.front()), 1e-6)
          << s << " " << hs[k];
  }
  EXPECT_GT(rs.back().amount_of(kVapourSlot), rs.front().amount_of(kVapourSlot));
  // Within the band, T does not move; outside it, it does.
  EXPECT_LT(testing::ph_flash(feed, 101325.0, -40000.0).t, rs.front().t - 1.0);
  EXPECT_GT(testing::ph_flash(feed, 101325.0, 0.0).t, rs.front().t + 1.0);
}

// The caller's temperature is checked by the export but not read by the flash: the search
// starts at 300 K whatever it is, so the answers agree to the last bit.
TEST(PhFlash, ResultDoesNotDependOnTheCallersTemperature) {
  ASSERT_TRUE(testing::init_package());
  const Feed feed{{testing::kMethane, testing::kPropane, testing::kWater}, {0.3, 0.3, 0.4}};
  for (const double h : {-30000.0, -5000.0, 2000.0}) {
    const FlashResult a = testing::ph_flash(feed, 1e6, h, 1.0);
    const FlashResult b = testing::ph_flash(feed, 1e6, h, 1000.0);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.t, b.t) << h;
    EXPECT_EQ(a.np, b.np);
    EXPECT_EQ(a.ids, b.ids);
    EXPECT_EQ(a.amounts, b.amounts);
    EXPECT_EQ(a.x, b.x);
  }
}

// The temperature found never falls as the enthalpy rises, across one-, two- and three-phase
// states of water and benzene.
TEST(PhFlash, TemperatureRisesWithTheEnthalpy) {
  ASSERT_TRUE(testing::init_package());
  const Feed feed{{testing::kWater, testing::kBenzene}, {0.5, 0.5}};
  double last = 0.0;
  for (double h = -45000.0; h <= 20000.0; h += 2500.0) {
    const FlashResult r = testing::ph_flash(feed, 101325.0, h);
    EXPECT_EQ(r.count, 0) << h;
    EXPECT_GE(r.t, last - 1e-9) << h;
    last = r.t;
  }
}

}  // namespace
}  // namespace kelmar
