// Residuals of the specified-property flash at temperatures where a pure-compound correlation
// is continued beyond its range: biphenyl's ideal-gas heat capacity holds from 200 K up, below
// it the enthalpy goes on with the heat capacity of the limit and the evaluation carries the
// range warning -13241. Such a value is usable: the residual is formed, the warning passed on,
// and a PH flash below 200 K finds its temperature.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"
#include "tests/support/package_flash.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

constexpr int kRangeWarning = -13241;

// Propane with a little biphenyl, compressed liquid at 190 K and 1.5e7 Pa.
struct PropaneBiphenyl : ::testing::Test {
  static constexpr double kT = 190.0, kP = 1.5e7;
  Feed feed{{kPropane, kBiphenyl}, {0.99, 0.01}};
  std::vector<double> x = columns12({{0.99, 0.01}});
  void SetUp() override {
    ASSERT_TRUE(init_package());
    ASSERT_EQ(setup_problem(feed), 0);
  }
};

TEST_F(PropaneBiphenyl, MultiphaseResidualKeepsItsValueAndTheWarning) {
  const std::array<int, 3> lbl{label_of(kLiquidSlot), 0, 0};
  const std::array<double, 3> one{1.0, 0.0, 0.0};
  double res = 0.0;
  ErrorBuffer<4> err;
  AXRESM(kT, kP, 1, lbl.data(), one.data(), x.data(), FlashSpec{-1, 0, 0}, 100.0, res, 0, err);
  EXPECT_FALSE(ERRFAT(err));
  EXPECT_TRUE(ERRHAS(err, kRangeWarning));
  const double h = phase_enthalpy(feed, kLiquidSlot, kT, kP, x.data());
  EXPECT_NEAR(res, problem().TOTAL * h - 100.0, 1e-9 * std::fabs(h));
}

TEST_F(PropaneBiphenyl, SinglePhaseResidualIsFormed) {
  double res = 0, dres = 1, zph = 0;
  int lbl1 = 0, state1 = 0;
  Logical nores = kTrue;
  ErrorBuffer<4> err;
  AXRES1(kT, kP, 0.0, FlashSpec{-1, 0, 0}, 0.0, 0, lbl1, state1, res, dres, nores, zph, -1, err);
  EXPECT_FALSE(is_true(nores));
  EXPECT_FALSE(ERRFAT(err));
  EXPECT_TRUE(ERRHAS(err, kRangeWarning));
  EXPECT_LT(res, 0.0);  // the total enthalpy of a cold liquid is below zero
}

// Below 200 K every point of the search carries the warning; the PH flash at the enthalpy of a
// PT flash still finds the PT temperature.
TEST(ResidualWarnings, PhFlashBelowTheRangeOfACorrelation) {
  ASSERT_TRUE(init_package());
  const std::vector<int32_t> idx{kPropane - 1, kBiphenyl - 1};
  const std::vector<double> z{0.99, 0.01};
  const std::array<int32_t, 3> phases{0, 1, 2};
  const int32_t nph = 3, n = 2;
  for (const double t0 : {150.0, 175.0, 190.0, 199.0}) {
    const double p = 1.5e7;
    int32_t np = 0;
    std::array<int32_t, 3> present{};
    std::array<double, 3> amounts{};
    std::array<double, 6> comp{};
    ASSERT_EQ(PPPTFLASH(&nph, phases.data(), &p, &t0, &n, idx.data(), z.data(), &np,
                        present.data(), amounts.data(), comp.data()),
              0);
    ASSERT_EQ(np, 1);
    bool ok = true;
    const Feed feed{{kPropane, kBiphenyl}, {0.99, 0.01}};
    const double h = phase_enthalpy(feed, present[0] + 1, t0, p, comp.data(), &ok);
    double t = 300.0;
    EXPECT_EQ(PPPHFLASH(&nph, phases.data(), &p, &h, &n, idx.data(), z.data(), &t, &np,
                        present.data(), amounts.data(), comp.data()),
              0)
        << t0;
    EXPECT_NEAR(t, t0, 1e-3);
  }
}

}  // namespace
}  // namespace kelmar
