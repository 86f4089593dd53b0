// The PT flash's search for a phase set its candidates can hold (holdable_set): from a single
// liquid that is unstable against a liquid the package has no second candidate for, it finds
// the vapour the free vapour candidate holds, at a lower Gibbs energy; from a stable set it
// finds nothing and leaves the set as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "equilibrium/flash.h"
#include "equilibrium/holdable_set.h"
#include "tests/support/package_flash.h"

namespace kelmar {
namespace {

using testing::Feed;
using testing::kVapourSlot;

// The most stable single phase of the problem set up for FEED at T and P, as the PT flash
// starts from it.
FlashSet single_phase(double t, double p) {
  int label = 0, state = 0, aux = 0;
  double zf = 0.0;
  std::array<double, kMaxComponents> lnphi{};
  ErrorBuffer<10> err;
  AXMSSP(t, p, label, state, aux, lnphi.data(), zf, -1, err);
  EXPECT_EQ(err.count, 0);
  return single_phase_set(label, state, aux, zf, lnphi.data());
}

double gibbs(double t, double p, const FlashSet& w) {
  Columns12 lnphi{};
  std::array<double, kMaxCoexisting> zf{};
  std::array<int, kMaxCoexisting> states{}, aux{};
  double g = 0.0;
  ErrorBuffer<10> err;
  AXTPGE(t, p, w.np, w.x.data(), w.beta.data(), w.labels.data(), kFalse, lnphi.data(), zf.data(),
         g, states.data(), aux.data(), err);
  EXPECT_EQ(err.count, 0);
  return g;
}

// Methanol with a little ethane, hydrogen, toluene and butane at 368.7 K and 16.9 MPa: the one
// liquid is unstable against a hydrocarbon liquid (no second liquid candidate without water)
// and against an ethane-rich vapour of about 0.33 % of the feed, which the vapour holds.
TEST(HoldableSet, FindsTheVapourAFreeCandidateHolds) {
  ASSERT_TRUE(testing::init_package());
  const Feed feed{{testing::kEthane, testing::kHydrogen, testing::kToluene, testing::kButane,
                   testing::kMethanol},
                  {0.072594406049679289, 0.00052737181809163177, 0.0013444784709702828,
                   0.0028665538496172988, 7.8309000053326683}};
  ASSERT_EQ(testing::setup_problem(feed), 0);
  const double t = 368.68615477821686, p = 16893572.109377865;
  FlashSet w = single_phase(t, p);
  ASSERT_EQ(w.np, 1);
  const double g0 = gibbs(t, p, w);
  int last = 99;
  ASSERT_TRUE(holdable_set(t, p, w, last, -1));
  EXPECT_LE(last, 0);
  ASSERT_EQ(w.np, 2);
  int vapour = -1;
  for (int k = 0; k < w.np; ++k)
    if (problem().IPHL[CandidateLabel{w.labels[static_cast<std::size_t>(k)]}] == kVapourSlot)
      vapour = k;
  ASSERT_GE(vapour, 0);
  EXPECT_NEAR(w.beta[static_cast<std::size_t>(vapour)], 0.0033, 0.0005);
  EXPECT_NEAR(w.beta[0] + w.beta[1], 1.0, 1e-12);
  EXPECT_LT(gibbs(t, p, w), g0 - 1e-4);
  EXPECT_FALSE(solver_settings().hold_phase_states);
}

// Water alone at 300 K and 1e5 Pa is a stable liquid: nothing to place, the set untouched.
TEST(HoldableSet, LeavesAStableSetAsItWas) {
  ASSERT_TRUE(testing::init_package());
  ASSERT_EQ(testing::setup_problem(testing::water()), 0);
  FlashSet w = single_phase(300.0, 1e5);
  const FlashSet before = w;
  int last = 99;
  EXPECT_FALSE(holdable_set(300.0, 1e5, w, last, -1));
  EXPECT_EQ(last, 99);
  EXPECT_EQ(w.np, before.np);
  EXPECT_EQ(std::memcmp(w.x.data(), before.x.data(), sizeof w.x), 0);
  EXPECT_EQ(std::memcmp(w.beta.data(), before.beta.data(), sizeof w.beta), 0);
  EXPECT_EQ(w.labels, before.labels);
  EXPECT_FALSE(solver_settings().hold_phase_states);
}

}  // namespace
}  // namespace kelmar
