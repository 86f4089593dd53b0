#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/compound_support.h"
#include "tests/support/engine_problem.h"
#include "tests/support/fake_phase_models.h"

namespace kelmar {
namespace {

using testing::define_phase;
using testing::three_compounds;

struct Package {
  int vapour = 0, liquid = 0, aqueous = 0;
  // The package's three phases on one model; WATER is compound 2.
  void define() {
    vapour = define_phase(1, 0, -1);
    liquid = define_phase(2, -2, -1);
    aqueous = define_phase(2, 2, -1);
  }
};

// Reserve the compounds and phases and set the problem up.
std::vector<int> set_up(const std::vector<int>& comps, const std::vector<int>& phases,
                        const std::vector<double>& feed, FlashSpec s1 = {}, FlashSpec s2 = {}) {
  int slot = 0;
  ErrorBuffer<40> err;
  FLDDEF(static_cast<int>(comps.size()), comps.data(), static_cast<int>(phases.size()),
         phases.data(), slot, err);
  AXSYST(slot, static_cast<int>(comps.size()), 1, feed.data(), 3, s1, s2, err);
  const std::vector<int> codes = testing::codes(err);
  ErrorBuffer<1> release;
  FLDREL(slot, release);
  return codes;
}

int at(const std::array<std::array<int, 16>, 16>& t, int g, int k) {
  return EquilibriumProblem::at(t, g, k);
}


TEST(PhaseTables, ThePackagesPhasesWithWater) {
  three_compounds();
  Package pk;
  pk.define();
  solver_settings().wilson_key_t = 300.0;
  EXPECT_TRUE(set_up({1, 2, 3}, {pk.vapour, pk.liquid, pk.aqueous}, {1, 1, 1}).empty());
  const EquilibriumProblem& p = problem();
  EXPECT_EQ(p.NPH, 3);
  EXPECT_EQ(p.NGRP, 2);
  EXPECT_EQ(p.GRPID[1], pk.vapour);
  EXPECT_EQ(p.GRPID[2], pk.liquid);
  EXPECT_EQ(p.GCNT[1], 1);
  EXPECT_EQ(p.GCNT[2], 2);
  EXPECT_EQ(p.GRPOF[PhaseSlot{pk.aqueous}], 2);
  EXPECT_EQ(p.VAPID, pk.vapour);
  EXPECT_EQ(p.LIQSAME, pk.liquid);
  EXPECT_TRUE(is_true(p.BOTH));
  EXPECT_EQ(p.NFLUID, 2);
  EXPECT_FALSE(is_true(p.SOLID));
  // One model group; both liquids keyed on water (position 2), the vapour in neither list.
  EXPECT_EQ(p.NMG, 1);
  EXPECT_EQ(p.MGCNT[1], 3);
  EXPECT_EQ(p.KCNT[1], 2);
  EXPECT_EQ(p.NKEYED, 2);
  EXPECT_EQ(at(p.KEYPOS, 1, 1), -2);
  EXPECT_EQ(at(p.KLAB, 1, 1), 2);
  EXPECT_EQ(at(p.KEYPOS, 1, 2), 2);
  EXPECT_EQ(at(p.KLAB, 1, 2), 3);
  EXPECT_EQ(p.NVCNT[1], 0);
  // The keyed-phase table holds the aqueous liquid's phase-table slot at water's position.
  EXPECT_EQ(solver_settings().KEYED[ComponentPos{2}], pk.aqueous);
  EXPECT_EQ(solver_settings().KEYED[ComponentPos{1}], 0);
  EXPECT_EQ(solver_settings().wilson_key_t, -1.0);
  EXPECT_EQ(solver_settings().wilson_key_p, -1.0);
  EXPECT_EQ(p.KEY[PhaseSlot{pk.liquid}], -2);
}

TEST(PhaseTables, CandidatesOutOfOrderStillPutTheVapourFirst) {
  three_compounds();
  Package pk;
  pk.define();
  // Water listed second: position 2 is compound 3 here.
  EXPECT_TRUE(set_up({1, 3, 2}, {pk.aqueous, pk.liquid, pk.vapour}, {1, 1, 1}).empty());
  const EquilibriumProblem& p = problem();
  EXPECT_EQ(p.label(PhaseSlot{pk.aqueous}), CandidateLabel{1});
  EXPECT_EQ(p.label(PhaseSlot{pk.vapour}), CandidateLabel{3});
  EXPECT_EQ(p.GRPID[1], pk.vapour);
  EXPECT_EQ(p.GRPID[2], pk.aqueous);  // first liquid in label order represents the group
  EXPECT_EQ(p.LIQSAME, pk.aqueous);
  EXPECT_EQ(solver_settings().KEYED[ComponentPos{3}], pk.aqueous);
  EXPECT_EQ(at(p.KEYPOS, 1, 1), 3);  // aqueous, keyed on water at position 3
  EXPECT_EQ(at(p.KEYPOS, 1, 2), -3);
}

TEST(PhaseTables, WaterAbsentDropsTheAqueousLiquid) {
  three_compounds();
  Package pk;
  pk.define();
  EXPECT_TRUE(set_up({1, 3}, {pk.vapour, pk.liquid, pk.aqueous}, {1, 1}).empty());
  const EquilibriumProblem& p = problem();
  EXPECT_EQ(p.NPH, 2);
  EXPECT_EQ(p.LABEL[PhaseSlot{pk.aqueous}], 0);
  EXPECT_EQ(p.KEY[PhaseSlot{pk.liquid}], 1003);
  EXPECT_EQ(p.KCNT[1], 0);
  EXPECT_EQ(p.NVCNT[1], 0);  // a key 1003 is in neither list
  EXPECT_EQ(p.NKEYED, 0);

  // The rebuild keeps every listed phase; the aqueous liquid gets key 1003 too.
  const int list[3] = {pk.vapour, pk.liquid, pk.aqueous};
  int ierr = -1;
  AXPHTB(3, list, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(p.NPH, 3);
  EXPECT_EQ(p.KEY[PhaseSlot{pk.aqueous}], 1003);
  EXPECT_EQ(p.LABEL[PhaseSlot{pk.aqueous}], 3);
  EXPECT_EQ(p.GCNT[2], 2);
}

TEST(PhaseTables, WaterAsATraceLeavesTheLiquidUnkeyed) {
  three_compounds();
  Package pk;
  pk.define();
  EXPECT_TRUE(set_up({1, 2, 3}, {pk.vapour, pk.liquid, pk.aqueous}, {1, 1e-20, 1}).empty());
  const EquilibriumProblem& p = problem();
  EXPECT_EQ(p.NPH, 2);
  EXPECT_EQ(p.LABEL[PhaseSlot{pk.aqueous}], 0);
  EXPECT_EQ(p.KEY[PhaseSlot{pk.liquid}], 0);
  EXPECT_EQ(p.NVCNT[1], 1);
  EXPECT_EQ(at(p.NVLAB, 1, 1), 2);
  EXPECT_EQ(solver_settings().KEYED[ComponentPos{2}], 0);
}

TEST(PhaseTables, AVapourListedAfterTwoLiquidsEndsAsGroupOne) {
  three_compounds();
  const int l1 = define_phase(2, 0, -2);
  const int l2 = define_phase(2, 0, -3);
  const int v = define_phase(1, 0, -3);
  EXPECT_TRUE(set_up({1, 2, 3}, {l1, l2, v}, {1, 1, 1}).empty());
  const EquilibriumProblem& p = problem();
  ASSERT_EQ(p.NGRP, 3);
  EXPECT_EQ(p.GRPID[1], v);
  EXPECT_EQ(p.GRPID[2], l2);  // the liquid of the vapour's model second
  EXPECT_EQ(p.GRPID[3], l1);  // and the liquid that stood first moves to the vapour's place
  EXPECT_EQ(p.GRPOF[PhaseSlot{l1}], 3);
  EXPECT_TRUE(is_true(p.BOTH));
  EXPECT_EQ(p.NMG, 2);
}

TEST(PhaseTables, TwoVapoursFail) {
  three_compounds();
  const int v1 = define_phase(1, 0, -1);
  const int v2 = define_phase(1, 0, -1);
  EXPECT_EQ(set_up({1, 2}, {v1, v2}, {1, 1}), std::vector<int>{20141});
  const int list[2] = {v1, v2};
  int ierr = 0;
  AXPHTB(2, list, ierr);
  EXPECT_EQ(ierr, 20176);
}

TEST(PhaseTables, KeyBeyondTheCompoundsFails) {
  three_compounds();
  const int v = define_phase(1, 0, -1);
  int slot = 0;
  std::array<int, 8> models{-1};
  ErrorBuffer<4> err;
  PHDDEF(2, 500, models.data(), slot, err);  // stored, with 10291
  EXPECT_EQ(set_up({1, 2}, {v, slot}, {1, 1}), std::vector<int>{20139});
  const int list[2] = {v, slot};
  int ierr = 0;
  AXPHTB(2, list, ierr);
  EXPECT_EQ(ierr, 20174);
}

TEST(PhaseTables, RebuildChecksItsList) {
  three_compounds();
  const int v = define_phase(1, 0, -1);
  int ierr = 0;
  AXPHTB(0, &v, ierr);
  EXPECT_EQ(ierr, 20171);
  std::vector<int> many(17, v);
  AXPHTB(17, many.data(), ierr);
  EXPECT_EQ(ierr, 20171);
  const int bad[2] = {v, 17};
  AXPHTB(2, bad, ierr);
  EXPECT_EQ(ierr, 20172);
}

TEST(PhaseTables, SetUpCodesOfThePhaseList) {
  three_compounds();
  Package pk;
  pk.define();
  // A listed slot outside the table (stored by FLDDEF with its 20425).
  EXPECT_EQ(set_up({1, 3}, {pk.vapour, 17}, {1, 1}), std::vector<int>{20137});
  // Only the aqueous liquid, without water: nothing remains.
  EXPECT_EQ(set_up({1, 3}, {pk.aqueous}, {1, 1}), std::vector<int>{20142});
  // A phase-fraction spec of a phase not in the list.
  EXPECT_EQ(set_up({1, 2}, {pk.vapour, pk.liquid}, {1, 1}, FlashSpec{-5, pk.aqueous, 0}),
            std::vector<int>{20140});
  EXPECT_EQ(set_up({1, 2}, {pk.vapour, pk.liquid}, {1, 1}, FlashSpec{}, FlashSpec{-8, pk.aqueous, 0}),
            std::vector<int>{20140});
  // Other spec codes name no phase that must be listed.
  EXPECT_TRUE(set_up({1, 2}, {pk.vapour, pk.liquid}, {1, 1}, FlashSpec{-1, pk.aqueous, 0}).empty());
}

TEST(PhaseTables, SpecifiedPhaseWithoutKeyAmongSeveralLiquidsWarns) {
  three_compounds();
  const int v = define_phase(1, 0, -1);
  const int l1 = define_phase(2, 0, -1);
  const int l2 = define_phase(2, 0, -2);
  EXPECT_EQ(set_up({1, 2}, {v, l1, l2}, {1, 1}, FlashSpec{-5, l2, 0}), std::vector<int>{-20131});
  EXPECT_EQ(problem().NPH, 3);  // the set-up went on
  EXPECT_EQ(solver_settings().wilson_key_t, -1.0);
  EXPECT_TRUE(set_up({1, 2}, {v, l1}, {1, 1}, FlashSpec{-5, l1, 0}).empty());  // a single liquid
}

TEST(PhaseTables, SpecialKeyCodesMapToTheSelectedComponents) {
  three_compounds();
  const int v = define_phase(1, 0, -1);
  const int light = define_phase(2, 1000, -1);
  const int heavy = define_phase(2, -1001, -1);
  EXPECT_TRUE(set_up({1, 2, 3}, {v, light, heavy}, {1, 1, 1}).empty());
  const EquilibriumProblem& p = problem();
  // Acentric factors 0.011, 0.344, 0.152: methane lightest, water heaviest.
  EXPECT_EQ(p.KEY[PhaseSlot{light}], 1);
  EXPECT_EQ(p.KEY[PhaseSlot{heavy}], -2);
  EXPECT_EQ(p.LIGHT, 1);
  EXPECT_EQ(p.HEAVY, 2);
  EXPECT_EQ(p.ASPH, 0);
  EXPECT_EQ(solver_settings().KEYED[ComponentPos{1}], light);
  EXPECT_EQ(p.NKEYED, 2);
}

TEST(PhaseTables, SolidLikePhasesAfterTheFluidGroups) {
  three_compounds();
  const int v = define_phase(1, 0, -1);
  const int solid = define_phase(4, 2, -5);
  const int liquid = define_phase(2, 0, -1);
  EXPECT_TRUE(set_up({1, 2, 3}, {v, solid, liquid}, {1, 1, 1}).empty());
  const EquilibriumProblem& p = problem();
  EXPECT_TRUE(is_true(p.SOLID));
  ASSERT_EQ(p.NGRP, 3);
  EXPECT_EQ(p.GRPID[1], v);
  EXPECT_EQ(p.GRPID[2], liquid);
  EXPECT_EQ(p.GRPID[3], solid);
  EXPECT_EQ(p.NFLUID, 2);
  EXPECT_EQ(p.SOLKEY[CandidateLabel{2}], 2);  // the solid keyed on water at position 2
  EXPECT_EQ(p.SOLKEY[CandidateLabel{3}], 0);
  EXPECT_EQ(solver_settings().KEYED[ComponentPos{2}], 0);  // only kinds 2 and 6 are keyed there
}

TEST(PhaseTables, OnlySolidLikeGroupsBehindTheVapour) {
  three_compounds();
  const int v = define_phase(1, 0, -1);
  const int s1 = define_phase(3, 0, -5);
  const int s2 = define_phase(4, 0, -6);
  EXPECT_TRUE(set_up({1, 2}, {v, s1, s2}, {1, 1}).empty());
  EXPECT_EQ(problem().NFLUID, 1);
  EXPECT_FALSE(is_true(problem().BOTH));
}

// The most stable phase of the package's phases: with the vapour and the liquids on one model a
// single evaluation decides, and the aqueous liquid is never evaluated on its own.
TEST(PhaseTables, MostStablePhaseOfThePackageNeedsOneEvaluation) {
  three_compounds();
  Package pk;
  pk.define();
  ASSERT_TRUE(set_up({1, 2, 3}, {pk.vapour, pk.liquid, pk.aqueous}, {1, 1, 1}).empty());
  for (const int found : {1, 2}) {
    testing::install_fake_models();
    testing::FakePhase& v = testing::fake_models().slot(pk.vapour);
    v.answers_no_preference = true;
    v.state_no_preference = found;
    int label = 0, state = 0, aux = 0;
    std::array<double, 12> lnphi{};
    double zf = 0.0;
    ErrorBuffer<4> err;
    AXMSSP(300.0, 1e5, label, state, aux, lnphi.data(), zf, -1, err);
    EXPECT_EQ(err.count, 0);
    EXPECT_EQ(label, found == 1 ? problem().LABEL[PhaseSlot{pk.vapour}]
                                : problem().LABEL[PhaseSlot{pk.liquid}]);
    ASSERT_EQ(testing::fake_models().calls.size(), 1u);
    EXPECT_EQ(testing::fake_models().calls[0].iopt, 2001);
  }
}

}  // namespace
}  // namespace kelmar
