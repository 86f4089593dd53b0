/*
 * Exercises three routines on fake Margules liquids held in a Distribution: AXPHRM, which drops a
 * phase whose fraction is effectively zero without evaluating it, or merges a small phase into
 * another only when that lowers the Gibbs energy; AXTRIV, which flags two phases as the same
 * phase; and AXPHCL, which sorts the phases in a list by kind. Each Gibbs-energy test works out
 * its own energy difference first, so the merge decision it checks rests on numbers the test
 * itself has verified.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "equilibrium/flash.h"
#include "tests/support/gibbs_fixtures.h"

namespace kelmar {
namespace {

using testing::Distribution;
using testing::fake_models;
using testing::kBinodalLean;
using testing::kBinodalRich;
using testing::margules_g;
using testing::two_margules_liquids;

// Calls AXPHRM at 300 K and 1e5 Pa with a smallness bound bmin; err collects any error codes, and
// removed reports whether the phase list shrank.
struct Removal {
  ErrorBuffer<4> err;
  Logical removed = kFalse;
  void run(Distribution& d, int& kspec, double bmin) {
    AXPHRM(300.0, 1e5, kspec, d.lphi.data(), bmin, d.np, d.pos.data(), d.x.data(), d.beta.data(),
           d.istate.data(), d.iaux.data(), d.zph.data(), removed, -1, err);
  }
};

// A = 1.5 does not split: merging a small phase at (0.5, 0.5) into the main phase lowers G by
// 1.3597e-5, so the small phase goes and the other phase takes the feed with fraction 1.
TEST(PhaseRemoval, MergeThatLowersGibbsEnergyRemovesTheSmallPhase) {
  // The feed is the fraction-weighted mean of the two compositions, 0.9995 * 0.2999 + 0.0005 * 0.5
  // = 0.30000005, so the merged phase has exactly the feed composition.
  const double z1 = 0.9995 * 0.2999 + 5e-4 * 0.5;
  two_margules_liquids(1.5, {z1, 1.0 - z1});
  Distribution d;
  d.add(1, 0.2999, 0.9995);
  d.add(2, 0.5, 5e-4);
  d.margules_lnphi(1.5);
  // A positive difference from the one-phase energy at z1 means the two-phase state lies higher,
  // so merging is favourable.
  const double g_two = 0.9995 * margules_g(0.2999, 1.5) + 5e-4 * margules_g(0.5, 1.5);
  EXPECT_NEAR(g_two - margules_g(z1, 1.5), 1.3597e-5, 1e-9);

  // Clears earlier model calls so the count below holds only the evaluations made by AXPHRM.
  fake_models().calls.clear();
  Removal r;
  int kspec = 0;
  r.run(d, kspec, 1e-3);
  EXPECT_EQ(r.err.count, 0);
  EXPECT_TRUE(is_true(r.removed));
  EXPECT_EQ(d.np, 1);
  EXPECT_EQ(d.pos[0], 1);
  EXPECT_DOUBLE_EQ(d.beta[0], 1.0);
  EXPECT_NEAR(d.X(1, 1), z1, 1e-15);
  EXPECT_NEAR(d.L(1, 1), testing::margules_lnphi1(z1, 1.5), 1e-14);
  ASSERT_EQ(fake_models().calls.size(), 1u);  // the merged phase, with no state preference
  EXPECT_EQ(fake_models().calls[0].slot, 2);
  EXPECT_EQ(fake_models().calls[0].iopt, 2001);
}

// At the A = 3 binodal a phase of fraction 5e-4 is a true equilibrium phase: merging would raise
// G by 8.466e-7, and nothing is removed.
TEST(PhaseRemoval, MergeThatRaisesGibbsEnergyRemovesNothing) {
  const double z1 = 0.9995 * kBinodalLean + 5e-4 * kBinodalRich;
  two_margules_liquids(3.0, {z1, 1.0 - z1});
  Distribution d;
  d.add(1, kBinodalLean, 0.9995);
  d.add(2, kBinodalRich, 5e-4);
  d.margules_lnphi(3.0);
  const double g_two = 0.9995 * margules_g(kBinodalLean, 3.0) + 5e-4 * margules_g(kBinodalRich, 3.0);
  // Here the difference is negative: the two-phase state lies below the merged phase, so a merge
  // would raise G.
  EXPECT_NEAR(g_two - margules_g(z1, 3.0), -8.466e-7, 1e-10);
  // Keeps a copy so the test can show that x and beta come back bit-for-bit unchanged.
  const Distribution before = d;

  Removal r;
  int kspec = 0;
  r.run(d, kspec, 1e-3);
  EXPECT_EQ(r.err.count, 0);
  EXPECT_FALSE(is_true(r.removed));
  EXPECT_EQ(d.np, 2);
  EXPECT_EQ(d.x, before.x);
  EXPECT_EQ(d.beta, before.beta);
}

TEST(PhaseRemoval, PhaseBelowTheZeroFractionGoesWithoutEvaluation) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.3, 0.9995);
  d.add(2, 0.8, 1e-25);
  d.add(3, 0.2, 5e-4);
  d.margules_lnphi(3.0);
  // Distinct states show that, when phase 2 is compacted out, phase 3's state moves down with its
  // entry.
  d.istate = {2, 7, 9};
  fake_models().calls.clear();
  Removal r;
  int kspec = 0;
  r.run(d, kspec, 1e-3);
  EXPECT_TRUE(is_true(r.removed));
  EXPECT_TRUE(fake_models().calls.empty());
  ASSERT_EQ(d.np, 2);
  EXPECT_EQ(d.pos[1], 3);
  EXPECT_EQ(d.istate[1], 9);
  EXPECT_DOUBLE_EQ(d.beta[0], 0.9995);  // the other fractions are not rescaled
  EXPECT_DOUBLE_EQ(d.beta[1], 5e-4);
  EXPECT_DOUBLE_EQ(d.X(1, 2), 0.2);
}

TEST(PhaseRemoval, RemovingAPhaseBeforeTheSpecPhaseLowersItsIndex) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.5, 1e-22);
  d.add(2, 0.3, 0.7);
  d.add(3, 0.9, 0.3);
  d.margules_lnphi(3.0);
  Removal r;
  // kspec is a 1-based index into the phase list, so removing entry 1 must move the spec phase
  // from 3 to 2.
  int kspec = 3;
  r.run(d, kspec, 1e-3);
  EXPECT_TRUE(is_true(r.removed));
  EXPECT_EQ(d.np, 2);
  EXPECT_EQ(kspec, 2);
  EXPECT_EQ(d.pos[1], 3);
}

TEST(PhaseRemoval, TwoPhasesWithASpecPhaseStayAsTheyAre) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.3, 1.0);
  // Even a fraction of 1e-30 is kept when only two phases remain and one of them is the spec
  // phase.
  d.add(2, 0.5, 1e-30);
  Removal r;
  int kspec = 1;
  r.run(d, kspec, 1e-3);
  EXPECT_FALSE(is_true(r.removed));
  EXPECT_EQ(d.np, 2);
  EXPECT_EQ(kspec, 1);
}

// With three phases the small phase goes into the phase whose chemical potentials, weighted by
// the small phase's composition, are lowest. The small phase at x1 = 0.8 weighs phase 1 (x1 0.2)
// at -0.552 and phase 2 (x1 0.78) at -0.261, so it goes into phase 1 (G falls by 1.456e-4).
TEST(PhaseRemoval, ThreePhasesMergeIntoThePhaseOfLowestWeightedPotentials) {
  two_margules_liquids(1.5, {0.5, 0.5});
  Distribution d;
  d.add(1, 0.2, 0.4995);
  d.add(2, 0.78, 0.5);
  d.add(3, 0.8, 5e-4);
  d.margules_lnphi(1.5);
  Removal r;
  int kspec = 0;
  r.run(d, kspec, 1e-3);
  EXPECT_EQ(r.err.count, 0);
  ASSERT_TRUE(is_true(r.removed));
  ASSERT_EQ(d.np, 2);
  // Phase 3 was last in the list, so no entry shifts; the third slot keeps its old value beyond
  // np.
  EXPECT_EQ(d.pos, (std::array<int, 3>{1, 2, 3}));
  // The receiving phase takes both fractions: 0.4995 + 5e-4 = 0.5.
  EXPECT_DOUBLE_EQ(d.beta[0], 0.5);
  // The merged composition is the fraction-weighted mean: (0.0999 + 0.0004) / 0.5 = 0.206.
  EXPECT_NEAR(d.X(1, 1), (0.4995 * 0.2 + 5e-4 * 0.8) / 0.5, 1e-15);
  EXPECT_NEAR(d.X(1, 1) + d.X(2, 1), 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(d.X(1, 2), 0.78);
}

TEST(PhaseRemoval, FailedEvaluationOfTheMergedPhaseReturnsItsEntriesAndRemovesNothing) {
  two_margules_liquids(1.5, {0.3, 0.7});
  // Slot 2 evaluates the merged phase, as the first test shows, so its failure code is the single
  // error reported and the list is left as it was.
  fake_models().slot(2).fail_code = 10500;
  Distribution d;
  d.add(1, 0.2999, 0.9995);
  d.add(2, 0.5, 5e-4);
  d.margules_lnphi(1.5);
  Removal r;
  int kspec = 0;
  r.run(d, kspec, 1e-3);
  EXPECT_FALSE(is_true(r.removed));
  EXPECT_EQ(d.np, 2);
  ASSERT_EQ(r.err.count, 1);
  EXPECT_EQ(r.err.at(1), 10500);
}

struct Triviality {
  Logical triv = kFalse;
  int ktriv = -1;
  // Passes the spec index and a theta bound to AXTRIV; triv and ktriv receive its verdict.
  void run(Distribution& d, int kspec, double theta) {
    AXTRIV(kspec, d.np, d.pos.data(), d.x.data(), d.beta.data(), d.lphi.data(), d.zph.data(),
           theta, triv, ktriv, -1);
  }
};

TEST(TrivialityTest, IdenticalPhasesAreTrivial) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.3, 0.6);
  d.add(2, 0.3, 0.4);
  d.margules_lnphi(3.0);
  Triviality t;
  t.run(d, 2, 1.0);
  EXPECT_TRUE(is_true(t.triv));
  // With identical compositions on one model the result is trivial, and ktriv is 1.
  EXPECT_EQ(t.ktriv, 1);
}

TEST(TrivialityTest, DistinctPhasesAreNotTrivial) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d;
  d.add(1, kBinodalLean, 0.7);
  d.add(2, kBinodalRich, 0.3);
  d.margules_lnphi(3.0);
  Triviality t;
  t.run(d, 2, 1.0);
  EXPECT_FALSE(is_true(t.triv));
  EXPECT_EQ(t.ktriv, 0);
}

TEST(TrivialityTest, OtherModelOrOtherDensityIsNeverTrivial) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d;
  d.add(3, 0.3, 0.6);  // the vapour: ln-phi model 2
  d.add(2, 0.3, 0.4);
  d.margules_lnphi(3.0);
  Triviality t;
  t.run(d, 2, 1.0);
  EXPECT_FALSE(is_true(t.triv));

  // Restores the shared model so that only the compressibility factor differs in the next two
  // checks.
  d.pos[0] = 1;
  // 0.0011 / 1.0011 is about 0.110 %, above 0.1 %; 0.0009 / 1.0009 is about 0.090 %, below it.
  d.zph = {1.0, 1.0011};  // Z differs by just over 0.1 % of the larger
  t.run(d, 2, 1.0);
  EXPECT_FALSE(is_true(t.triv));
  d.zph = {1.0, 1.0009};
  t.run(d, 2, 1.0);
  EXPECT_TRUE(is_true(t.triv));
}

TEST(PhaseClasses, SortsByKindAndFlagsAnInvalidKind) {
  testing::set_feed({0.5, 0.5});
  // Each group entry gives a label and its kind, so labels 1, 2, 3 and 4 have kinds 1, 5, 3 and 7.
  testing::set_groups({{1, 1, 1}, {2, 5, 1}, {3, 3, 1}, {4, 7, 1}}, false);
  problem().SOLKEY[CandidateLabel{3}] = 2;
  int ndir = 0, nk5 = 0, nk3 = 0, bad = 0;
  std::array<int, 3> ldir{}, lk5{}, lk3{}, keyp{}, kinds{};
  const std::array<int, 3> pos{3, 1, 2};
  // The order {3, 1, 2} puts kind 3 first, kind 1 second and kind 5 third; the lists below hold
  // these 1-based positions.
  AXPHCL(3, pos.data(), ndir, ldir.data(), nk5, lk5.data(), nk3, lk3.data(), keyp.data(),
         kinds.data(), bad);
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(ndir, 1);
  EXPECT_EQ(ldir[0], 2);
  EXPECT_EQ(nk5, 1);
  EXPECT_EQ(lk5[0], 3);
  EXPECT_EQ(nk3, 1);
  EXPECT_EQ(lk3[0], 1);
  EXPECT_EQ(kinds, (std::array<int, 3>{3, 1, 5}));
  // keyp takes the SOLKEY of label 3, which sits at position 1.
  EXPECT_EQ(keyp[0], 2);

  const std::array<int, 3> with_bad{4, 1, 0};
  AXPHCL(3, with_bad.data(), ndir, ldir.data(), nk5, lk5.data(), nk3, lk3.data(), keyp.data(),
         kinds.data(), bad);
  EXPECT_EQ(bad, 1);  // kind 7, and a phase that names no candidate
  EXPECT_EQ(ndir, 1);
  // Label 1 at position 2 is still the one direct phase, even though the other two entries are
  // flagged.
  EXPECT_EQ(ldir[0], 2);
}

}  // namespace
}  // namespace kelmar
