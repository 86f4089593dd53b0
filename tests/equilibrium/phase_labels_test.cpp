#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"

namespace kelmar {
namespace {

using testing::define_phase;
using testing::three_compounds;

// METHANE (1), WATER (2), PROPANE (3) with feed (1, 1, 1), and three candidate phases on one
// ln-phi model: a vapour (label 1), a liquid (label 2) with key LIQUID_KEY and an aqueous liquid
// (label 3) keyed to water.
void package(int liquid_key = -2, const std::vector<double>& feed = {1, 1, 1}) {
  three_compounds();
  const std::vector<int> phases{define_phase(1, 0, -1), define_phase(2, liquid_key, -1),
                                define_phase(2, 2, -1)};
  const std::vector<int> comps{1, 2, 3};
  int slot = 0;
  ErrorBuffer<20> err;
  FLDDEF(3, comps.data(), 3, phases.data(), slot, err);
  AXSYST(slot, 3, 1, feed.data(), 3, FlashSpec{}, FlashSpec{}, err);
  ASSERT_EQ(err.count, 0);
  ASSERT_EQ(problem().NPH, 3);
}

constexpr int kVapourLabel = 1, kLiquidLabel = 2, kAqueousLabel = 3;

TEST(KeyLabels, WaterRichLiquidGetsTheAqueousLabel) {
  package();
  // Phase A rich in water, phase B poor in it (z of water 1/3).
  const auto x = testing::columns12({{0.01, 0.98, 0.01}, {0.45, 0.05, 0.5}});
  for (const auto& given : {std::array<int, 2>{kLiquidLabel, kAqueousLabel},
                            std::array<int, 2>{kAqueousLabel, kLiquidLabel}}) {
    std::array<int, 2> labs = given;
    AXKEYL(2, 12, x.data(), labs.data(), 0);
    EXPECT_EQ(labs[0], kAqueousLabel);  // 0.98^2 / (1/3) = 2.88
    EXPECT_EQ(labs[1], kLiquidLabel);   // 0.95^2 / (2/3) = 1.35
  }
}

TEST(KeyLabels, SingleLiquidTakesTheLabelOfItsHigherScore) {
  package();
  const struct {
    double water;
    int label;
  } cases[] = {{0.1, kLiquidLabel},    // lean score 0.81/(2/3) = 1.215 against 0.03
               {0.5, kAqueousLabel}};  // rich score 0.75 against 0.375
  for (const auto& c : cases) {
    const auto x = testing::columns12({{0.5 - c.water / 2, c.water, 0.5 - c.water / 2}});
    int lab = c.label == kLiquidLabel ? kAqueousLabel : kLiquidLabel;
    AXKEYL(1, 12, x.data(), &lab, 0);
    EXPECT_EQ(lab, c.label) << c.water;
  }
}

// With an unkeyed liquid, a keyed label whose score is at most 0.49999 gives way to it.
TEST(KeyLabels, WeakScoreGivesWayToTheUnkeyedLabel) {
  package(0);
  ASSERT_EQ(problem().NVCNT[1], 1);
  const struct {
    double water;
    int label;
  } cases[] = {{0.3, kLiquidLabel},    // 0.09 / (1/3) = 0.27
               {0.5, kAqueousLabel}};  // 0.75
  for (const auto& c : cases) {
    const auto x = testing::columns12({{0.5 - c.water / 2, c.water, 0.5 - c.water / 2}});
    int lab = kLiquidLabel;
    AXKEYL(1, 12, x.data(), &lab, 0);
    EXPECT_EQ(lab, c.label) << c.water;
  }
}

// Pure water: a liquid whose water fraction is 1 within rounding (as a normalised composition
// comes out of a minimisation) is the aqueous liquid, not one lean in water; the lean score is
// formed from the other components' fractions, which are all zero.
TEST(KeyLabels, PureKeyCompoundWithinRoundingIsRichInIt) {
  package(-2, {0, 1, 0});
  for (const double water : {1.0, std::nextafter(1.0, 0.0), 1.0 - 4.0 * machine().EPS}) {
    const auto x = testing::columns12({{0.0, water, 0.0}});
    int lab = kLiquidLabel;
    AXKEYL(1, 12, x.data(), &lab, 0);
    EXPECT_EQ(lab, kAqueousLabel) << 1.0 - water;
  }
  // A liquid that does hold the other compounds is still lean in water against such a feed.
  const auto x = testing::columns12({{0.6, 0.0, 0.4}});
  int lab = kAqueousLabel;
  AXKEYL(1, 12, x.data(), &lab, 0);
  EXPECT_EQ(lab, kLiquidLabel);
}

TEST(KeyLabels, VapourIsNoMemberAndKeepsItsLabel) {
  package();
  const auto x = testing::columns12({{0.9, 0.05, 0.05}, {0.01, 0.98, 0.01}});
  std::array<int, 2> labs{kVapourLabel, kLiquidLabel};
  AXKEYL(2, 12, x.data(), labs.data(), 0);
  EXPECT_EQ(labs[0], kVapourLabel);
  EXPECT_EQ(labs[1], kAqueousLabel);
}

struct LabelCase {
  int np = 2;
  std::array<int, 3> labs{};
  std::array<int, 3> states{};
  std::array<int, 3> aux{};
  std::array<double, 3> zf{};
  std::vector<double> x = testing::columns12({{0.3, 0.3, 0.4}, {0.3, 0.3, 0.4}, {0.3, 0.3, 0.4}});
  int status = -1;
  void run(int js = 0) { AXLABL(np, labs.data(), states.data(), aux.data(), zf.data(), x.data(), js, status); }
};

TEST(Labels, DefiniteRootsTakeTheFirstFreeLabelOfTheirKind) {
  package();
  LabelCase c;
  c.labs = {kAqueousLabel, kAqueousLabel};
  c.states = {1, 2};
  c.run();
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.labs[0], kVapourLabel);
  EXPECT_EQ(c.labs[1], kLiquidLabel);
}

TEST(Labels, LiquidRootWithoutAFreeLiquidLabel) {
  package();
  LabelCase c;
  c.np = 3;
  c.labs = {kLiquidLabel, kLiquidLabel, kLiquidLabel};
  c.states = {2, 2, 2};
  c.run();
  EXPECT_EQ(c.status, 1);
}

// Two single-root phases of state 1: the one of larger Z per unit mass takes the vapour label.
TEST(Labels, SingleRootVapoursOrderedByZPerMass) {
  package();
  for (const bool first_lighter : {true, false}) {
    LabelCase c;
    c.labs = {kLiquidLabel, kLiquidLabel};
    c.states = {1, 1};
    c.aux = {-1, -1};
    c.zf = {0.8, 0.8};
    // Same Z; the lighter composition (methane-rich) has the larger Z per unit mass.
    const std::vector<double> light{0.9, 0.05, 0.05}, heavy{0.05, 0.05, 0.9};
    c.x = testing::columns12({});
    for (int i = 0; i < 3; ++i) {
      c.x[static_cast<std::size_t>(i)] = (first_lighter ? light : heavy)[static_cast<std::size_t>(i)];
      c.x[static_cast<std::size_t>(12 + i)] = (first_lighter ? heavy : light)[static_cast<std::size_t>(i)];
    }
    c.run();
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.labs[first_lighter ? 0 : 1], kVapourLabel);
    EXPECT_EQ(c.labs[first_lighter ? 1 : 0], kLiquidLabel);  // no free vapour label: any label
  }
  EXPECT_NEAR(compressibility_per_mass(0.8, std::vector<double>{0.9, 0.05, 0.05}.data()),
              0.8 / (0.9 * 16.0 + 0.05 * 18.0 + 0.05 * 44.1), 1e-15);
}

// Single-root liquids: the denser (smaller Z per mass) first.
TEST(Labels, SingleRootLiquidsOrderedDensestFirst) {
  package();
  LabelCase c;
  c.labs = {kVapourLabel, kVapourLabel};
  c.states = {2, 2};
  c.aux = {-1, -1};
  c.zf = {0.1, 0.05};
  c.run();
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.labs[1], kLiquidLabel);   // Z 0.05: denser, first
  EXPECT_EQ(c.labs[0], kAqueousLabel);
}

// The specified phase, single-root, keeps its label on the first attempt; a definite-root phase
// then finds no liquid label, and the labelling restarts once without the pre-assignment.
TEST(Labels, RestartsOnceWithoutTheSpecifiedPhasesLabel) {
  package();
  LabelCase c;
  c.np = 3;
  c.labs = {kLiquidLabel, kAqueousLabel, kLiquidLabel};
  c.states = {2, 2, 2};
  c.aux = {-1, 0, 0};
  c.zf = {0.1, 0.1, 0.1};
  c.run(1);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.labs[1], kLiquidLabel);
  EXPECT_EQ(c.labs[2], kAqueousLabel);
  EXPECT_EQ(c.labs[0], kVapourLabel);  // the only label left

  // Without a specified phase the same set simply has one liquid too many.
  LabelCase d;
  d.np = 3;
  d.labs = {kLiquidLabel, kAqueousLabel, kLiquidLabel};
  d.states = {2, 2, 2};
  d.aux = {0, 0, 0};
  d.run(0);
  EXPECT_EQ(d.status, 1);
}

TEST(Labels, SpecifiedPhaseWithADefiniteRootKeepsItsLabel) {
  package();
  LabelCase c;
  c.labs = {kLiquidLabel, kAqueousLabel};
  c.states = {2, 2};
  c.run(2);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.labs[1], kAqueousLabel);
  EXPECT_EQ(c.labs[0], kLiquidLabel);
}

struct IdCase {
  int np = 2;
  std::array<int, 3> old{kLiquidLabel, kAqueousLabel, 0};
  std::array<int, 3> labs{kLiquidLabel, kAqueousLabel, 0};
  std::array<int, 3> states{2, 2, 0};
  std::array<int, 3> aux{-1, -1, 0};
  std::array<double, 3> zf{0.3, 0.6, 0};
  std::vector<double> x = testing::columns12({{0.3, 0.3, 0.4}, {0.3, 0.3, 0.4}});
  std::array<double, 3> beta{0.6, 0.4, 0};
  int js = -1, istat = -1;
  Logical changed = kTrue;
  void run(int jspec, double sval) {
    AXIDPH(jspec, old.data(), np, labs.data(), states.data(), aux.data(), zf.data(), x.data(), sval,
           beta.data(), js, changed, istat);
  }
};

TEST(IdentifySpecifiedPhase, VapourIsTheLeastDenseSingleRootPhase) {
  package();
  IdCase c;
  c.run(kVapourLabel, 0.3);
  EXPECT_EQ(c.istat, 0);
  EXPECT_EQ(c.js, 2);  // Z 0.6 at equal composition
  EXPECT_EQ(c.labs[1], kVapourLabel);
  EXPECT_EQ(c.states[1], 1);
  EXPECT_EQ(c.changed, kTrue);
  EXPECT_NEAR(c.beta[1], 0.3, 1e-15);
  EXPECT_NEAR(c.beta[0], 0.7, 1e-15);  // 0.6 (1 - 0.3) / 0.6
}

TEST(IdentifySpecifiedPhase, LiquidIsTheDensestAndUnchangedLabelsKeepTheFractions) {
  package();
  IdCase c;
  c.run(kLiquidLabel, 0.9);
  EXPECT_EQ(c.js, 1);
  EXPECT_EQ(c.labs[0], kLiquidLabel);
  EXPECT_EQ(c.states[0], 2);
  EXPECT_EQ(c.changed, kFalse);
  EXPECT_EQ(c.beta[0], 0.6);
  EXPECT_EQ(c.beta[1], 0.4);
}

TEST(IdentifySpecifiedPhase, OnlyLabelsOneToThreeAndSingleRootPhases) {
  package();
  IdCase c;
  c.run(4, 0.5);
  EXPECT_EQ(c.js, 0);
  EXPECT_EQ(c.changed, kFalse);
  EXPECT_EQ(c.labs[0], kLiquidLabel);
  c.run(0, 0.5);
  EXPECT_EQ(c.js, 0);

  IdCase d;
  d.aux = {0, 0, 0};
  d.run(kAqueousLabel, 0.5);
  EXPECT_EQ(d.js, 0);
  EXPECT_EQ(d.beta[0], 0.6);
}

TEST(IdentifySpecifiedPhase, FractionsOfTheOtherPhasesAllZero) {
  package();
  IdCase c;
  c.beta = {0.0, 1.0, 0.0};
  c.old = {kVapourLabel, kVapourLabel, 0};
  c.run(kAqueousLabel, 0.25);
  EXPECT_EQ(c.js, 1);
  EXPECT_EQ(c.changed, kTrue);
  EXPECT_NEAR(c.beta[0], 0.25, 1e-15);
  EXPECT_NEAR(c.beta[1], 0.75, 1e-15);
}

}  // namespace
}  // namespace kelmar
