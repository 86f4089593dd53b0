#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"

namespace kelmar {
namespace {

struct DiffCase {
  std::vector<int> l1, l2;
  int idiff, newph, oldph;
};

TEST(PhaseLists, ComparesTwoLists) {
  const DiffCase cases[] = {
      {{1, 2}, {1, 2, 3}, 2, 0, 0},   // different lengths
      {{1, 2}, {1, 3}, 1, 3, 2},      // one phase exchanged
      {{1, 2}, {3, 4}, 2, -1, -1},    // two exchanged (NEWPH/OLDPH not read)
      {{1, 2}, {2, 1}, 0, 0, 0},      // same phases, other order
      {{}, {}, 0, 0, 0},              // two empty lists
      {{2, 1, 3}, {3, 1, 2}, 0, 0, 0},
  };
  for (const DiffCase& c : cases) {
    int idiff = -9, newph = -9, oldph = -9;
    AXPSDF(static_cast<int>(c.l1.size()), c.l1.data(), static_cast<int>(c.l2.size()), c.l2.data(),
           idiff, newph, oldph);
    EXPECT_EQ(idiff, c.idiff);
    if (c.newph >= 0) {
      EXPECT_EQ(newph, c.newph);
      EXPECT_EQ(oldph, c.oldph);
    }
  }
}

struct MatchCase {
  std::vector<int> l1, l2;
  bool same;
  std::vector<int> match;
};

TEST(PhaseLists, PairsThePhasesOfTwoLists) {
  const MatchCase cases[] = {
      {{1, 2, 3}, {3, 1, 2}, true, {2, 3, 1}},
      {{1, 2}, {1, 3}, false, {1, 2}},
      {{1}, {1, 2}, false, {1, 2}},
      {{2}, {2}, true, {1}},
  };
  for (const MatchCase& c : cases) {
    std::array<int, 3> match{-7, -7, -7};
    const bool same = AXPLMT(static_cast<int>(c.l1.size()), c.l1.data(),
                             static_cast<int>(c.l2.size()), c.l2.data(), match.data());
    EXPECT_EQ(same, c.same);
    for (std::size_t j = 0; j < c.match.size(); ++j) EXPECT_EQ(match[j], c.match[j]);
  }
  std::array<int, 3> untouched{-7, -7, -7};
  EXPECT_TRUE(AXPLMT(0, nullptr, 0, nullptr, untouched.data()));
  EXPECT_EQ(untouched[0], -7);
}

TEST(PhaseLists, EquivalentListsAllowOneVapourAgainstOneLiquid) {
  testing::set_feed({0.5, 0.5});
  // Labels 1 vapour, 2 and 3 liquids.
  testing::set_groups({{1, 1, 1}, {2, 2, 1}, {3, 2, 2}}, false);
  const int a[] = {1, 3};
  const int b[] = {2, 3};
  const int c[] = {3, 2};
  EXPECT_FALSE(AXPLEQ(0, nullptr, 0, nullptr));
  EXPECT_TRUE(AXPLEQ(2, c, 2, b));   // same phases
  EXPECT_TRUE(AXPLEQ(2, a, 2, b));   // vapour 1 against liquid 2
  EXPECT_TRUE(AXPLEQ(2, b, 2, a));   // liquid against vapour
}

TEST(PhaseLists, EquivalenceNeedsAVapourAndALiquid) {
  testing::set_feed({0.5, 0.5});
  testing::set_groups({{1, 1, 1}, {2, 2, 1}, {3, 2, 2}}, false);
  const int l23[] = {1, 2};
  const int l13[] = {1, 3};
  const int l9[] = {1, 9};  // label outside the candidates: kind 0
  EXPECT_FALSE(AXPLEQ(2, l23, 2, l13));  // liquid 2 against liquid 3
  EXPECT_FALSE(AXPLEQ(2, l23, 2, l9));
  EXPECT_FALSE(AXPLEQ(1, l23, 2, l13));  // different lengths
}

TEST(PhaseLists, ExtrapolatesFromUpToThreePoints) {
  double y = 0.0;
  AXXTRP(0, kTrue, 1, 1, kTrue, 2, 2, kTrue, 5, 3.0, y);
  EXPECT_DOUBLE_EQ(y, 10.0);  // the quadratic
  AXXTRP(0, kTrue, 1, 1, kTrue, 2, 2, kFalse, 5, 3.0, y);
  EXPECT_DOUBLE_EQ(y, 4.0);  // the line through the first two
  AXXTRP(0, kTrue, 4, 1, kTrue, 2, 2, kFalse, 5, 3.0, y);
  EXPECT_DOUBLE_EQ(y, 0.5);  // the line gives -2, floored at a quarter of 2
  AXXTRP(0, kFalse, 4, 1, kTrue, 2, 2, kTrue, 5, 3.0, y);
  EXPECT_DOUBLE_EQ(y, 8.0);  // points 2 and 3
  AXXTRP(0, kTrue, 1, 1, kFalse, 2, 2, kTrue, 5, 3.0, y);
  EXPECT_DOUBLE_EQ(y, 7.0);  // points 1 and 3
  AXXTRP(1, kTrue, 3, 1, kTrue, 5, 2, kFalse, 0, 3.0, y);
  EXPECT_DOUBLE_EQ(y, 4.0);  // same abscissa: the mean
  AXXTRP(1, kTrue, 3, 1, kTrue, 5, 1, kTrue, 7, 3.0, y);
  EXPECT_NEAR(y, 5.0, 1e-15);  // three at one abscissa: the mean
  AXXTRP(0, kFalse, 1, 1, kTrue, 2, 2, kFalse, 5, 3.0, y);
  EXPECT_DOUBLE_EQ(y, 2.0);  // one point: its value, no floor
  y = 42.0;
  AXXTRP(0, kFalse, 1, 1, kFalse, 2, 2, kFalse, 5, 3.0, y);
  EXPECT_DOUBLE_EQ(y, 42.0);  // no point: unchanged
  AXXTRP(0, 1, 1, 1, 1, 2, 2, 2, 5, 3.0, y);
  EXPECT_DOUBLE_EQ(y, 4.0);  // only the lowest bit of a flag counts (2 is false)
}

// Two distributions that differ by one exchanged phase: A (1, 2), B (1, 3).
struct TwoDistributions {
  int npa = 2, npb = 2;
  int ida[3] = {1, 2, 0}, idb[3] = {1, 3, 0};
  int sta[3] = {1, 2, 0}, stb[3] = {1, 8, 0};
  std::vector<double> xa = testing::columns12({{0.1, 0.9}, {0.2, 0.8}});
  std::vector<double> xb = testing::columns12({{0.3, 0.7}, {0.4, 0.6}});
  double betaa[3] = {0.6, 0.4, 0}, betab[3] = {0.7, 0.3, 0};
};

TEST(PhaseLists, AlignsTwoDistributionsOnTheUnionOfTheirPhases) {
  TwoDistributions d;
  AXPLAL(2, d.npa, d.ida, d.sta, d.xa.data(), d.betaa, 3, d.npb, d.idb, d.stb, d.xb.data(), d.betab, 2);
  ASSERT_EQ(d.npa, 3);
  ASSERT_EQ(d.npb, 3);
  EXPECT_EQ(std::vector<int>(d.ida, d.ida + 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<int>(d.idb, d.idb + 3), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(d.betaa[2], 0.0);
  EXPECT_EQ(d.betab[2], 0.0);
  EXPECT_EQ(d.sta[2], 8);  // state and composition of phase 3 in B
  EXPECT_EQ(d.stb[2], 2);
  EXPECT_EQ(d.xa[24], 0.4);
  EXPECT_EQ(d.xa[25], 0.6);
  EXPECT_EQ(d.xb[24], 0.2);
  EXPECT_EQ(d.xb[25], 0.8);
  EXPECT_EQ(d.betaa[0], 0.6);  // existing phases keep their places and values
}

TEST(PhaseLists, AlignLeavesListsAloneWhenTheyDoNotFit) {
  TwoDistributions d;
  AXPLAL(2, d.npa, d.ida, d.sta, d.xa.data(), d.betaa, 4, d.npb, d.idb, d.stb, d.xb.data(), d.betab, 2);
  EXPECT_EQ(d.npa, 2);  // phase 4 is not in B
  EXPECT_EQ(d.npb, 2);
  d.npb = 1;
  AXPLAL(2, d.npa, d.ida, d.sta, d.xa.data(), d.betaa, 3, d.npb, d.idb, d.stb, d.xb.data(), d.betab, 2);
  EXPECT_EQ(d.npa, 2);  // different counts
  // Three phases each: no room to append a fourth.
  int npa = 3, npb = 3;
  int ida[3] = {1, 2, 4}, idb[3] = {1, 2, 5}, sta[3] = {}, stb[3] = {};
  std::vector<double> xa(36, 0.1), xb(36, 0.2);
  double ba[3] = {0.3, 0.3, 0.4}, bb[3] = {0.3, 0.3, 0.4};
  AXPLAL(2, npa, ida, sta, xa.data(), ba, 5, npb, idb, stb, xb.data(), bb, 4);
  EXPECT_EQ(npa, 3);
  EXPECT_EQ(npb, 3);
}

TEST(PhaseLists, BlendsDistributionsOverTheSamePhases) {
  const int ida[2] = {1, 2}, idb[2] = {2, 1};
  const std::vector<double> xb = testing::columns12({{0.3, 0.7}, {0.4, 0.6}});
  const double betab[2] = {0.2, 0.8};
  for (const double s : {0.0, 1.0, 0.3}) {
    std::vector<double> xa = testing::columns12({{0.1, 0.9}, {0.5, 0.5}});
    double betaa[2] = {0.6, 0.4};
    int ifail = -1;
    AXPDBL(2, s, 2, ida, xa.data(), betaa, 2, idb, xb.data(), betab, ifail);
    EXPECT_EQ(ifail, 0);
    // Phase 1 of A pairs with phase 2 of B.
    EXPECT_NEAR(betaa[0], (1 - s) * 0.6 + s * 0.8, 1e-15);
    EXPECT_NEAR(betaa[1], (1 - s) * 0.4 + s * 0.2, 1e-15);
    EXPECT_NEAR(xa[0], (1 - s) * 0.1 + s * 0.4, 1e-15);
    EXPECT_NEAR(xa[12], (1 - s) * 0.5 + s * 0.3, 1e-15);
    EXPECT_NEAR(betaa[0] + betaa[1], 1.0, 1e-15);
  }
  std::vector<double> xa = testing::columns12({{0.1, 0.9}, {0.5, 0.5}});
  double betaa[2] = {0.6, 0.4};
  const int idc[2] = {1, 3};
  int ifail = 0;
  AXPDBL(2, 0.5, 2, ida, xa.data(), betaa, 2, idc, xb.data(), betab, ifail);
  EXPECT_EQ(ifail, 1);
  EXPECT_NEAR(betaa[0], 0.5 * 0.6 + 0.5 * 0.2, 1e-15);  // phase 1 was blended before the mismatch
  EXPECT_EQ(betaa[1], 0.4);
  AXPDBL(2, 0.5, 1, ida, xa.data(), betaa, 2, idb, xb.data(), betab, ifail);
  EXPECT_EQ(ifail, 1);
}

// PathPoints with the given phase lists, fractions and first-component mole fractions per slot.
struct PathFixture {
  PathPoints pts;
  void point(int k, double x, std::vector<int> ids, std::vector<double> beta, std::vector<double> x1) {
    pts.XX[static_cast<std::size_t>(k - 1)] = x;
    pts.NPPT[static_cast<std::size_t>(k - 1)] = static_cast<int>(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      pts.IDPT[static_cast<std::size_t>(k - 1) * 3 + i] = ids[i];
      pts.BETAPT[static_cast<std::size_t>(k - 1) * 3 + i] = beta[i];
      pts.XPT[(static_cast<std::size_t>(k - 1) * 3 + i) * 12] = x1[i];
      pts.XPT[(static_cast<std::size_t>(k - 1) * 3 + i) * 12 + 1] = 1.0 - x1[i];
    }
  }
  int np = 0;
  std::array<int, 3> ids{};
  std::vector<double> x = std::vector<double>(36, 0.0);
  std::array<double, 3> beta{};
  void prd2(double xnew) {
    AXPRD2(pts.XX.data(), pts.NPPT.data(), pts.IDPT.data(), pts.XPT.data(), pts.BETAPT.data(), xnew,
           np, ids.data(), x.data(), beta.data());
  }
  void prd3(double xnew) {
    AXPRD3(pts.XX.data(), pts.NPPT.data(), pts.IDPT.data(), pts.XPT.data(), pts.BETAPT.data(), xnew,
           np, ids.data(), x.data(), beta.data());
  }
};

TEST(PhaseLists, PredictorOfTwoPointsPairsThePhases) {
  testing::set_feed({0.5, 0.5});
  PathFixture f;
  f.point(1, 300.0, {1, 2}, {0.6, 0.4}, {0.2, 0.7});
  f.point(2, 310.0, {2, 1}, {0.5, 0.5}, {0.6, 0.3});  // phase 1 is second here
  f.prd2(320.0);
  ASSERT_EQ(f.np, 2);
  EXPECT_EQ(f.ids[0], 1);
  EXPECT_EQ(f.ids[1], 2);
  // Phase 1: fraction 0.6 -> 0.5 -> 0.4, x1 0.2 -> 0.3 -> 0.4; phase 2: 0.4 -> 0.5 -> 0.6.
  EXPECT_NEAR(f.beta[0], 0.4, 1e-12);
  EXPECT_NEAR(f.beta[1], 0.6, 1e-12);
  EXPECT_NEAR(f.x[0], 0.4, 1e-12);
  EXPECT_NEAR(f.x[1], 0.6, 1e-12);
  EXPECT_NEAR(f.x[12], 0.5, 1e-12);
}

TEST(PhaseLists, PredictorOfTwoPointsCopiesTheNearerOneAcrossAPhaseChange) {
  testing::set_feed({0.5, 0.5});
  PathFixture f;
  f.point(1, 300.0, {1, 2}, {0.6, 0.4}, {0.2, 0.7});
  f.point(2, 310.0, {1}, {1.0}, {0.5});
  f.prd2(309.0);
  ASSERT_EQ(f.np, 1);
  EXPECT_EQ(f.ids[0], 1);
  EXPECT_DOUBLE_EQ(f.beta[0], 1.0);
  EXPECT_DOUBLE_EQ(f.x[0], 0.5);
  f.prd2(305.0);  // a tie keeps slot 1
  ASSERT_EQ(f.np, 2);
  EXPECT_DOUBLE_EQ(f.beta[0], 0.6);
  EXPECT_DOUBLE_EQ(f.x[12], 0.7);
}

TEST(PhaseLists, PredictedCompositionThatFloorsToZeroBecomesUniform) {
  testing::set_feed({0.5, 0.5});
  PathFixture f;
  f.point(1, 0.0, {1}, {1.0}, {0.0});
  f.point(2, 1.0, {1}, {1.0}, {0.0});
  // Both components zero at both points.
  f.pts.XPT[1] = 0.0;
  f.pts.XPT[3 * 12 + 1] = 0.0;
  f.prd2(2.0);
  ASSERT_EQ(f.np, 1);
  EXPECT_DOUBLE_EQ(f.x[0], 0.5);
  EXPECT_DOUBLE_EQ(f.x[1], 0.5);
}

TEST(PhaseLists, PredictorOfThreePointsIsQuadratic) {
  testing::set_feed({0.5, 0.5});
  PathFixture f;
  // Fraction of phase 1: 0.1 + 0.01 t^2 over t = 0, 1, 2 (phase 2 takes the rest).
  f.point(1, 0.0, {1, 2}, {0.1, 0.9}, {0.2, 0.6});
  f.point(2, 1.0, {2, 1}, {0.89, 0.11}, {0.6, 0.2});
  f.point(3, 2.0, {1, 2}, {0.14, 0.86}, {0.2, 0.6});
  f.prd3(3.0);
  ASSERT_EQ(f.np, 2);
  EXPECT_NEAR(f.beta[0], 0.19, 1e-12);
  EXPECT_NEAR(f.beta[1], 0.81, 1e-12);
}

TEST(PhaseLists, PredictorOfThreeDifferentListsCopiesTheNearestHigherSlotOnATie) {
  testing::set_feed({0.5, 0.5});
  PathFixture f;
  f.point(1, 0.0, {1}, {1.0}, {0.1});
  f.point(2, 10.0, {2}, {1.0}, {0.2});
  f.point(3, 20.0, {3}, {1.0}, {0.3});
  f.prd3(15.0);  // equally far from slots 2 and 3
  ASSERT_EQ(f.np, 1);
  EXPECT_EQ(f.ids[0], 3);
  EXPECT_DOUBLE_EQ(f.x[0], 0.3);
  f.prd3(-1.0);
  EXPECT_EQ(f.ids[0], 1);
}

TEST(PhaseLists, PredictorOfThreePointsChoosesThePairThatMatches) {
  testing::set_feed({0.5, 0.5});
  PathFixture f;
  f.point(1, 0.0, {1}, {1.0}, {0.1});
  f.point(2, 10.0, {2, 3}, {0.5, 0.5}, {0.2, 0.8});
  f.point(3, 20.0, {3, 2}, {0.4, 0.6}, {0.7, 0.3});
  f.prd3(30.0);  // slots 2 and 3 match and are nearer than slot 1
  ASSERT_EQ(f.np, 2);
  EXPECT_EQ(f.ids[0], 2);
  EXPECT_EQ(f.ids[1], 3);
  EXPECT_NEAR(f.beta[0], 0.7, 1e-12);  // 0.5 -> 0.6 -> 0.7
  EXPECT_NEAR(f.x[0], 0.4, 1e-12);     // 0.2 -> 0.3 -> 0.4
  f.prd3(-20.0);  // slot 1 nearer than both: slot 1 alone
  ASSERT_EQ(f.np, 1);
  EXPECT_EQ(f.ids[0], 1);
}

}  // namespace
}  // namespace kelmar
