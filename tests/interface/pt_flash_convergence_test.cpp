// The PT flash converges every component, not only the ones that are plentiful in the feed: a
// component scarce in the feed that makes up most of a small phase (butane boiling off a heavy
// oil, methane over benzene, hydrogen and propane over water at low pressure) has equal
// fugacities x_i phi_i across the phases to 1e-7, as a major component has; and a component
// present in a phase only in traces (C30+ at 1e-11 to 1e-16 in a vapour) has equal ln(x_i phi_i)
// there to 1e-8, the bound a major component meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/pt_flash_support.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

TEST(PtFlashConvergence, ComponentsScarceInTheFeedButRichInAPhase) {
  ASSERT_TRUE(initialise_package());
  const std::vector<FlashState> cases = {
      {"butane off C30+", {kButane, kPseudoC30}, {0.00226311, 0.181932}, 456.644681, 30021.5},
      {"methane over benzene", {kBenzene, kMethane}, {0.6137, 0.001862}, 187.583, 27211.2},
      {"hydrogen and propane over water",
       {kPropane, kWater, kMethanol, kHydrogen},
       {0.0020548, 0.299611, 0.00102321, 0.00349257},
       325.705214,
       38617.5},
  };
  for (const FlashState& c : cases) {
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

// Every component present in two phases, traces included, to 1e-8 in ln(x phi).
TEST(PtFlashConvergence, ComponentsInTracesHaveEqualLnFugacities) {
  ASSERT_TRUE(initialise_package());
  const std::vector<FlashState> cases = {
      {"C30+ at 5e-17 in the vapour of a hydrocarbon-methanol mixture",
       {kMethanol, kEthane, kPropane, kCarbonDioxide, kMethane, kPseudoC30, kHydrogen, kBenzene,
        kBiphenyl, kButane, kToluene},
       {0.0061406784234805511, 0.0032460709684967422, 0.013440749768431015,
        0.011324808212811286, 0.31526631144329614, 0.0013393080503969496,
        0.0058841892794953832, 0.083511319479123089, 0.24482263441701785,
        0.0029804576982559385, 0.069726339247864227},
       252.10645787672405, 102465.09182587988},
      {"C30+ at 1e-11 in a vapour over a toluene-rich liquid",
       {kPropane, kWater, kEthane, kPseudoC30, kMethanol, kToluene, kCarbonDioxide, kMethane,
        kBenzene, kBiphenyl},
       {0.051311272381536446, 0.045480237225935485, 0.024592256912560329,
        0.0026415253587024259, 0.0058159804486376358, 0.38430331309996379,
        0.15618321691621062, 0.0021626291501004656, 0.056701275000113301,
        0.0031566810717626793},
       317.37132779226044, 39900.605646004304},
  };
  for (const FlashState& c : cases) {
    const PtResult r = pt_flash(c.idx, c.z, c.t, c.p);
    ASSERT_EQ(r.status, 0) << c.name;
    ASSERT_EQ(r.np, 2) << c.name;
    std::vector<double> la, lb;
    ASSERT_TRUE(phase_lnphi(r.present[0], r.t, r.p, r.idx, r.x.data(), la, 0));
    ASSERT_TRUE(phase_lnphi(r.present[1], r.t, r.p, r.idx, r.x.data() + r.n(), lb, 0));
    double smallest = 1.0;
    for (int i = 0; i < r.n(); ++i) {
      if (r.X(i, 0) <= 0.0 || r.X(i, 1) <= 0.0) continue;
      smallest = std::min({smallest, r.X(i, 0), r.X(i, 1)});
      const double fa = std::log(r.X(i, 0)) + la[static_cast<std::size_t>(i)];
      const double fb = std::log(r.X(i, 1)) + lb[static_cast<std::size_t>(i)];
      EXPECT_NEAR(fa, fb, 1e-8) << c.name << " component " << i << " (x " << r.X(i, 0) << ", "
                                << r.X(i, 1) << ")";
    }
    EXPECT_LT(smallest, 1e-10) << c.name << ": a component in traces is compared";
  }
}

}  // namespace
}  // namespace kelmar
