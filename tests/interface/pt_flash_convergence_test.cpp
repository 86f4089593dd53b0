// The PT flash converges every component, not only the ones that are plentiful in the feed: a
// component scarce in the feed that makes up most of a small phase (butane boiling off a heavy
// oil, methane over benzene, hydrogen and propane over water at low pressure) has equal
// fugacities x_i phi_i across the phases to 1e-7, as a major component has.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/pt_flash_support.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

struct ScarceCase {
  const char* name;
  std::vector<int> idx;
  std::vector<double> z;
  double t, p;
};

TEST(PtFlashConvergence, ComponentsScarceInTheFeedButRichInAPhase) {
  ASSERT_TRUE(initialise_package());
  const std::vector<ScarceCase> cases = {
      {"butane off C30+", {kButane, kPseudoC30}, {0.00226311, 0.181932}, 456.644681, 30021.5},
      {"methane over benzene", {kBenzene, kMethane}, {0.6137, 0.001862}, 187.583, 27211.2},
      {"hydrogen and propane over water",
       {kPropane, kWater, kMethanol, kHydrogen},
       {0.0020548, 0.299611, 0.00102321, 0.00349257},
       325.705214,
       38617.5},
  };
  for (const ScarceCase& c : cases) {
    const PtResult r = pt_flash(c.idx, c.z, c.t, c.p);
    ASSERT_EQ(r.status, 0) << c.name;
    EXPECT_TRUE(interface_codes().empty()) << c.name;
    ASSERT_EQ(r.np, 2) << c.name;
    std::vector<double> la, lb;
    ASSERT_TRUE(export_lnphi(r.present[0], r.t, r.p, r.idx, r.x.data(), la));
    ASSERT_TRUE(export_lnphi(r.present[1], r.t, r.p, r.idx, r.x.data() + r.n(), lb));
    for (int i = 0; i < r.n(); ++i) {
      const double fa = r.X(i, 0) * std::exp(la[static_cast<std::size_t>(i)]);
      const double fb = r.X(i, 1) * std::exp(lb[static_cast<std::size_t>(i)]);
      EXPECT_NEAR(fa, fb, 1e-7) << c.name << " component " << i;
    }
  }
}

}  // namespace
}  // namespace kelmar
