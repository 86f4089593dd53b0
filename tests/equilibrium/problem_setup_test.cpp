/*
 * Tests of problem set-up (AXSYST) and of the choice of special components (AXSPCC). Each test
 * loads compounds with compounds(), reserves a slot with FLDDEF through reserve(), and sets up the
 * problem through setup(). It then reads the shared state returned by problem(). With no phases
 * reserved the set-up stops at the phase tables with 20136, so that code is the normal end here.
 * Any other code shows which feed or compound-list check fired first.
 */
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/compound_fill.h"
#include "tests/support/compound_support.h"

namespace kelmar {
namespace {

using testing::add_compound;

// Compounds with the given type codes and acentric factors, loaded into the engine.
void compounds(std::initializer_list<std::pair<int, double>> type_and_omega) {
  for (const auto& [type, omega] : type_and_omega)
    add_compound("C", {{1, 20.0}, {2, 300.0}, {3, 4e6}, {5, omega}, {23, static_cast<double>(type)}});
  ErrorBuffer<10> err;
  // AXINIT runs after every add_compound, so the engine sees the whole list at once.
  AXINIT(err);
}

// Reserve a system of the compounds 1..n (in that order) and NPH phases that need not exist.
int reserve(int n, int nph = 0) {
  std::vector<int> comps;
  for (int i = 1; i <= n; ++i) comps.push_back(i);
  // At least one entry, so data() has storage even when nph is 0.
  std::vector<int> phases(static_cast<std::size_t>(std::max(nph, 1)), 1);
  int slot = 0;
  ErrorBuffer<40> err;
  FLDDEF(n, comps.data(), nph, phases.data(), slot, err);
  return slot;
}

// Set up a problem whose phase list is empty: everything up to the phase tables is built, and
// the set-up ends with 20136.
std::vector<int> setup(int slot, std::vector<double> feeds, int nfeed = 1, int maxph = 3) {
  ErrorBuffer<8> err;
  // Values per feed column: 4 values over 2 feeds gives 2; over 3 feeds it gives 1, fewer than the
  // components.
  const int ldf = static_cast<int>(feeds.size()) / std::max(nfeed, 1);
  AXSYST(slot, ldf, nfeed, feeds.data(), maxph, FlashSpec{}, FlashSpec{}, err);
  return testing::codes(err);
}

TEST(ProblemSetup, NormalisesTheFeedAndMarksTraceComponents) {
  compounds({{1, 0.1}, {1, 0.2}, {1, 0.3}});
  const int slot = reserve(3);
  // The feed (2, 0, 0) is normalised to Z = (1, 0, 0) with TOTAL 2. NTR counts the components
  // above the trace threshold, here only component 1.
  EXPECT_EQ(setup(slot, {2.0, 0.0, 0.0}), std::vector<int>{20136});
  const EquilibriumProblem& p = problem();
  EXPECT_EQ(p.NCSEL, 3);
  EXPECT_EQ(p.NC, 3);
  EXPECT_EQ(p.TOTAL, 2.0);
  EXPECT_EQ(p.NTR, 1);
  EXPECT_EQ(p.Z[ComponentPos{1}], 1.0);
  EXPECT_FALSE(is_true(p.LTRACE[ComponentPos{1}]));
  EXPECT_TRUE(is_true(p.LTRACE[ComponentPos{2}]));
  EXPECT_TRUE(is_true(p.LTRACE[ComponentPos{3}]));
  EXPECT_EQ(p.Z2[ComponentPos{1}], 1.0);
  EXPECT_EQ(p.Z2[ComponentPos{2}], 0.0);
  EXPECT_EQ(p.Z2[ComponentPos{3}], 0.0);
  EXPECT_EQ(p.FMIX, 0.0);
}

TEST(ProblemSetup, TraceThresholdIsSixTimesTenToTheMinusEighteen) {
  compounds({{1, 0.1}, {1, 0.2}, {1, 0.3}});
  const int slot = reserve(3);
  // With a total near 1, the 6e-18 threshold falls between 5e-18 (trace) and 7e-18 (kept), so NTR
  // is 2.
  setup(slot, {1.0, 5e-18, 7e-18});
  const EquilibriumProblem& p = problem();
  EXPECT_TRUE(is_true(p.LTRACE[ComponentPos{2}]));
  EXPECT_FALSE(is_true(p.LTRACE[ComponentPos{3}]));
  EXPECT_EQ(p.NTR, 2);
  EXPECT_DOUBLE_EQ(p.Z2[ComponentPos{3}], 7e-18 * 7e-18);  // above sqrt(SMALL), 3.16e-18
  EXPECT_DOUBLE_EQ(p.Z2[ComponentPos{2}], 5e-18 * 5e-18);
}

TEST(ProblemSetup, CompoundsAreTakenInTheSystemsOrder) {
  compounds({{1, 0.1}, {1, 0.2}, {1, 0.3}});
  const int comps[2] = {3, 1};
  int slot = 0;
  ErrorBuffer<4> err;
  FLDDEF(2, comps, 0, nullptr, slot, err);
  setup(slot, {0.25, 0.75});
  const EquilibriumProblem& p = problem();
  EXPECT_EQ(p.NC, 2);
  // Positions follow the order {3, 1} given to FLDDEF, and compound 2, outside the system, maps to
  // position 0.
  EXPECT_EQ(p.compound(ComponentPos{1}), CompoundNo{3});
  EXPECT_EQ(p.compound(ComponentPos{2}), CompoundNo{1});
  EXPECT_EQ(p.position(3), ComponentPos{1});
  EXPECT_EQ(p.position(1), ComponentPos{2});
  EXPECT_EQ(p.position(2), ComponentPos{0});
  EXPECT_EQ(p.Z[ComponentPos{1}], 0.25);
}

TEST(ProblemSetup, AnEmptyCompoundListMeansEveryCompound) {
  compounds({{1, 0.1}, {1, 0.2}, {1, 0.3}});
  const int slot = reserve(0);
  // The empty list selects all three compounds, so Z3 = 2 / (1 + 1 + 2) = 0.5.
  setup(slot, {1.0, 1.0, 2.0});
  const EquilibriumProblem& p = problem();
  EXPECT_EQ(p.NCSEL, 0);
  EXPECT_EQ(p.NC, 3);
  EXPECT_EQ(p.ICL[ComponentPos{3}], 3);
  EXPECT_EQ(p.Z[ComponentPos{3}], 0.5);
}

TEST(ProblemSetup, LargestNumberOfCoexistingPhases) {
  compounds({{1, 0.1}, {1, 0.2}});
  const int slot = reserve(2);
  // Requests of 0, negative, or above 3 fall back to 3; requests of 1 and 2 are kept.
  for (const auto& [requested, kept] : {std::pair{0, 3}, {4, 3}, {2, 2}, {1, 1}, {-1, 3}, {3, 3}}) {
    setup(slot, {1.0, 1.0}, 1, requested);
    EXPECT_EQ(problem().MAXPH, kept) << requested;
  }
}

TEST(ProblemSetup, AnIonFedRaisesTheSecondOrderIterationLimit) {
  compounds({{1, 0.1}, {3, 0.2}});
  const int slot = reserve(2);
  // Compound 2 has type 3: fed at 1e-3 it raises the limit to 50, and unfed the limit stays at 30.
  setup(slot, {1.0, 1e-3});
  EXPECT_EQ(solver_settings().phs2_iteration_limit, 50);
  setup(slot, {1.0, 0.0});
  EXPECT_EQ(solver_settings().phs2_iteration_limit, 30);
}

TEST(ProblemSetup, FeedChecksInOrder) {
  compounds({{1, 0.1}, {2, 0.2}, {1, 0.3}});
  // Compound 2 has type 2, which fails the first check before any amount is looked at.
  EXPECT_EQ(setup(reserve(3), {1.0, 1.0, 1.0}), std::vector<int>{20133});
  const int comps[2] = {1, 3};
  int slot = 0;
  ErrorBuffer<4> err;
  FLDDEF(2, comps, 0, nullptr, slot, err);
  EXPECT_EQ(setup(slot, {1.0, -1.0}), std::vector<int>{20134});
  EXPECT_EQ(setup(slot, {0.0, 0.0}), std::vector<int>{20135});
  // 4 values over 3 feeds give one value per feed, fewer than the two components: 20144. The next
  // lines fail on a negative second feed (20145) and an empty second feed (20146).
  EXPECT_EQ(setup(slot, {1.0, 0.0, 0.0, 0.0}, 3), std::vector<int>{20144});
  EXPECT_EQ(setup(slot, {1.0, 0.0, 1.0, -1.0}, 2), std::vector<int>{20145});
  EXPECT_EQ(setup(slot, {1.0, 0.0, 0.0, 0.0}, 2), std::vector<int>{20146});
  EXPECT_EQ(setup(slot, {1.0, 0.0, 0.0, 1.0}, 2), std::vector<int>{20136});
}

TEST(ProblemSetup, ASecondFeedClearsTraceFlagsButNotTheCount) {
  compounds({{1, 0.1}, {1, 0.2}});
  const int slot = reserve(2);
  // Feed 1 is (1, 0) and feed 2 is (0.5, 0.5): component 2 stops being trace, yet NTR keeps the
  // count from feed 1, and Z keeps feed 1.
  setup(slot, {1.0, 0.0, 0.5, 0.5}, 2);
  const EquilibriumProblem& p = problem();
  EXPECT_FALSE(is_true(p.LTRACE[ComponentPos{2}]));
  EXPECT_EQ(p.NTR, 1);  // counted on feed 1
  EXPECT_EQ(p.F2[ComponentPos{2}], 0.5);
  EXPECT_EQ(p.Z[ComponentPos{2}], 0.0);
}

TEST(ProblemSetup, SeventeenPhasesAreReportedAfterTheFeedChecks) {
  compounds({{1, 0.1}, {1, 0.2}});
  // Seventeen phases are stored, and AXSYST reports the feed check before the phase count.
  const int slot = reserve(2, 17);  // stored although FLDDEF reports it
  EXPECT_EQ(setup(slot, {1.0, -1.0}), std::vector<int>{20134});
  EXPECT_EQ(setup(slot, {1.0, 1.0}), std::vector<int>{20136});
}

TEST(ProblemSetup, CompoundListChecks) {
  compounds({{1, 0.1}, {1, 0.2}});
  std::vector<int> comps(13, 1);
  int slot = 0;
  ErrorBuffer<4> err;
  FLDDEF(13, comps.data(), 0, nullptr, slot, err);  // 20421, stored with its count
  // The count of 13, kept by FLDDEF, fails the compound-list check with 20131.
  EXPECT_EQ(setup(slot, std::vector<double>(13, 1.0)), std::vector<int>{20131});
  const int bad[2] = {1, 14};
  slot = 0;
  FLDDEF(2, bad, 0, nullptr, slot, err);  // 20422, stored all the same
  // Compound 14 is beyond the two loaded compounds: 20132.
  EXPECT_EQ(setup(slot, {1.0, 1.0}), std::vector<int>{20132});
}

TEST(ProblemSetup, AFreeSlotEndsTheSetUp) {
  compounds({{1, 0.1}});
  // Slot 2 was never reserved.
  EXPECT_EQ(setup(2, {1.0}), std::vector<int>{20441});
}

// The special components, from the feed part of a problem.
struct Special {
  // The -1 defaults show whether run() wrote each value; 0 means none was found.
  int light = -1, heavy = -1, asph = -1;
  void run() {
    ErrorBuffer<4> err;
    // AXSPCC takes the compound numbers in system order from ICL.
    AXSPCC(problem().NC, problem().ICL.ptr(), light, heavy, asph, err);
  }
};

TEST(SpecialComponents, LightestAndHeaviestByAcentricFactorTiesKeepTheFirst) {
  compounds({{1, 0.3}, {1, 0.1}, {1, 0.1}, {1, 0.5}, {1, 0.5}, {1, 0.01}});
  // Compound 6 has the lowest omega but is trace, so it is excluded. The ties at 0.1 (2, 3) and at
  // 0.5 (4, 5) go to the first of each pair.
  setup(reserve(6), {1, 1, 1, 1, 1, 1e-20});  // the last is trace
  Special s;
  s.run();
  EXPECT_EQ(s.light, 2);
  EXPECT_EQ(s.heavy, 4);
  EXPECT_EQ(s.asph, 0);
}

TEST(SpecialComponents, AsphalteneByNameWhateverItsType) {
  add_compound("METHANE", {{5, 0.01}, {23, 1.0}});
  add_compound("ASPHALTENE FRACTION 7", {{5, 0.9}, {23, 1.0}});
  add_compound("DECANE", {{5, 0.5}, {23, 1.0}});
  ErrorBuffer<10> err;
  AXINIT(err);
  // The asphaltene is found by name although its type is 1, and it is then left out of the light
  // and heavy choice.
  setup(reserve(3), {1, 1, 1});
  Special s;
  s.run();
  EXPECT_EQ(s.asph, 2);
  EXPECT_EQ(s.light, 1);
  EXPECT_EQ(s.heavy, 3);  // the asphaltene is neither lightest nor heaviest
}

TEST(SpecialComponents, AsphalteneLikeTypesAndTheLastOneWins) {
  compounds({{5, 0.9}, {1, 0.1}, {11, 0.8}, {15, 0.7}, {12, 0.6}});
  // Compound 3 (type 11) replaces compound 1 (type 5) as the asphaltene-like one. Compound 4 is
  // trace, and compound 5 (type 12) is not taken.
  setup(reserve(5), {1, 1, 1, 1e-20, 1});
  Special s;
  s.run();
  EXPECT_EQ(s.asph, 3);  // 4 (type 15) is trace
  EXPECT_EQ(s.light, 2);
  EXPECT_EQ(s.heavy, 1);  // compound 1 (type 5) is no longer the asphaltene-like one
}

TEST(SpecialComponents, OneEligibleComponentIsHeavyOnly) {
  compounds({{1, 0.2}, {1, 0.3}});
  // With only component 1 above trace, it is the heavy one and no light one is set.
  setup(reserve(2), {1, 1e-19});
  Special s;
  s.run();
  EXPECT_EQ(s.light, 0);
  EXPECT_EQ(s.heavy, 1);
}

}  // namespace
}  // namespace kelmar
