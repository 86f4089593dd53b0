// The correlations on the coefficients of the built-in bank: the physical checks the bank's
// data must pass, and the loader's numbers for the ideal-gas constants and the density at 60 F.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "compounds/compound_table.h"
#include "tests/support/bank_compounds.h"
#include "tests/support/compound_support.h"
#include "tests/support/correlation_checks.h"

namespace kelmar {
namespace {

using testing::codes;
using testing::difference_quotient;
using testing::Side;

class BankCorrelations : public testing::BankCompoundsTest {
 protected:
  static const CompoundRecord& record(int k) { return compound_record(k); }
};

// One atmosphere at the normal boiling point, for every compound that has one (carbon dioxide's
// item 7, 220 K, is no boiling point: it sublimes at one atmosphere).
TEST_F(BankCorrelations, VapourPressureAtTheNormalBoilingPoint) {
  for (int k = 1; k <= kBankRecords; ++k) {
    if (k == testing::kBankCarbonDioxide) continue;
    SCOPED_TRACE(k);
    double p = 0.0;
    double d = 0.0;
    ErrorBuffer<10> err;
    TDVAPP(1, &k, record(k).item(7), true, &p, &d, err);
    EXPECT_TRUE(codes(err).empty());
    EXPECT_NEAR(p / 101325.0, 1.0, 0.02);
    EXPECT_GT(d, 0.0);
  }
}

// The Wagner blocks give Pc at Tc.
TEST_F(BankCorrelations, WagnerBlocksGiveThePcAtTc) {
  for (int k = 1; k <= kBankRecords; ++k) {
    if (block_form(record(k), 90) != 3) continue;
    SCOPED_TRACE(k);
    double p = 0.0;
    ErrorBuffer<10> err;
    TDVAPP(1, &k, record(k).item(2), false, &p, nullptr, err);
    EXPECT_EQ(codes(err), std::vector<int>{-13151});
    EXPECT_EQ(p, record(k).item(3));
  }
}

// Item 29 is the liquid molar volume of each compound at a temperature where it is a liquid:
// 298.15 K for the compounds that are liquid there (Tf < 298.15 K < Tb); for the liquefied gases
// their item 7 (Tb; carbon dioxide's 220 K lies just above its triple point); biphenyl, solid at
// 298.15 K, at its melting point.
TEST_F(BankCorrelations, LiquidMolarVolumeOfItem29) {
  for (int k = 1; k <= kBankRecords; ++k) {
    SCOPED_TRACE(k);
    const CompoundRecord& r = record(k);
    double t = 298.15;
    if (r.item(7) < 298.15) t = r.item(7);
    if (r.item(10) > 298.15) t = r.item(10);
    double rho = 0.0;
    ErrorBuffer<10> err;
    TDLDEN(1, &k, t, 0, &rho, nullptr, nullptr, err);
    EXPECT_FALSE(ERRFAT(err));
    EXPECT_NEAR(rho * r.item(29), 1.0, 0.02);
  }
}

// At 298.15 K itself, for the compounds liquid there.
TEST_F(BankCorrelations, LiquidMolarVolumeAt25C) {
  for (int k : {testing::kBankWater, testing::kBankMethanol, testing::kBankBenzene,
                testing::kBankToluene}) {
    SCOPED_TRACE(k);
    double rho = 0.0;
    ErrorBuffer<10> err;
    TDLDEN(1, &k, 298.15, 0, &rho, nullptr, nullptr, err);
    EXPECT_TRUE(codes(err).empty());
    EXPECT_NEAR(rho * record(k).item(29), 1.0, 0.02);
  }
}

// The densities at 60 F from which the loader derives the specific gravity, mol/m3, and the
// ideal-gas constants it stores (items 209 = -H and 210 = -S at 298.15 K with H0 = S0 = 0) with
// the heat capacity there.
struct LoaderNumbers {
  double h209, s210, cp298, rho60;
};
constexpr std::array<LoaderNumbers, 11> kLoaderNumbers = {{
    {-7404.4705, -259.05686, 28.9513, 14595.73},
    {-9362.2301, -343.85767, 37.018, 18543.7},
    {-9945.1167, -367.3828, 33.6418, 55454.76},
    {-10028.376, -598.0355, 35.7818, 10174.84},
    {-11884.557, -1009.854, 52.5336, 11836.0},
    {-14694.253, -1393.0641, 73.4521, 11476.5},
    {-19248.866, -1779.0502, 98.7139, 10052.59},
    {-11329.459, -714.61712, 44.1368, 24885.71},
    {-14229.13, -1495.297, 82.6391, 11298.21},
    {-17936.632, -1912.8055, 103.807, 9464.959},
    {-433820.53, -619.26572, 165.118, 6668.274},
}};

TEST_F(BankCorrelations, IdealGasEnthalpyAndEntropyAreZeroAt298K) {
  for (int k = 1; k <= kBankRecords; ++k) {
    SCOPED_TRACE(k);
    const LoaderNumbers& n = kLoaderNumbers[static_cast<std::size_t>(k - 1)];
    EXPECT_NEAR(record(k).item(209), n.h209, 1e-7 * std::fabs(n.h209));
    EXPECT_NEAR(record(k).item(210), n.s210, 1e-7 * std::fabs(n.s210));
    double h = 1.0;
    double s = 1.0;
    double cp = 0.0;
    ErrorBuffer<10> err;
    IGHSCP(1, &k, 298.15, true, &h, &s, &cp, err);
    EXPECT_TRUE(codes(err).empty());
    EXPECT_NEAR(h, 0.0, 1e-10 * std::fabs(n.h209));
    EXPECT_NEAR(s, 0.0, 1e-10 * std::fabs(n.s210));
    EXPECT_NEAR(cp, n.cp298, 1e-5 * n.cp298);
  }
}

TEST_F(BankCorrelations, MethaneIdealGasHeatCapacityAt298K) {
  const int methane = testing::kBankMethane;
  double h = 0.0;
  double s = 0.0;
  double cp = 0.0;
  ErrorBuffer<10> err;
  IGHSCP(1, &methane, 298.15, true, &h, &s, &cp, err);
  EXPECT_NEAR(cp, 35.7, 0.01 * 35.7);
}

TEST_F(BankCorrelations, LiquidDensityAtSixtyFahrenheit) {
  std::array<double, 12> rho{};
  ErrorBuffer<10> err;
  TDLDEN(0, nullptr, 288.7055555555555, 0, rho.data(), nullptr, nullptr, err);
  for (int k = 1; k <= kBankRecords; ++k) {
    const double expected = kLoaderNumbers[static_cast<std::size_t>(k - 1)].rho60;
    EXPECT_NEAR(rho[static_cast<std::size_t>(k - 1)], expected, 1e-6 * expected) << k;
  }
  // Hydrogen and methane are above their critical temperatures there, biphenyl below the range
  // of its block: each warns once.
  EXPECT_EQ(codes(err), (std::vector<int>{-13161, -13161, -13161}));
}

// dH/dT = Cp and T dS/dT = Cp for every bank compound, across the range of the data.
TEST_F(BankCorrelations, IdealGasHeatCapacityIsTheSlopeOfEnthalpyAndEntropy) {
  for (int k = 1; k <= kBankRecords; ++k) {
    for (double t : {150.0, 300.0, 1000.0, 3000.0}) {
      SCOPED_TRACE(::testing::Message() << k << " at " << t);
      const auto h = [k](double x) {
        double hh = 0.0, ss = 0.0;
        ErrorBuffer<10> err;
        IGHSCP(1, &k, x, false, &hh, &ss, nullptr, err);
        return hh;
      };
      const auto s = [k](double x) {
        double hh = 0.0, ss = 0.0;
        ErrorBuffer<10> err;
        IGHSCP(1, &k, x, false, &hh, &ss, nullptr, err);
        return ss;
      };
      double hh = 0.0, ss = 0.0, cp = 0.0;
      ErrorBuffer<10> err;
      IGHSCP(1, &k, t, true, &hh, &ss, &cp, err);
      EXPECT_GT(cp, 2.5 * 8.31441 * 0.9);
      EXPECT_NEAR(difference_quotient(h, t, Side::central), cp, 1e-6 * cp);
      EXPECT_NEAR(t * difference_quotient(s, t, Side::central), cp, 1e-6 * cp);
    }
  }
}

// The solid blocks: the heat capacity is the slope of the solid's enthalpy and entropy, and the
// solid is refused above its melting point in mode 1.
TEST_F(BankCorrelations, SolidEnthalpyEntropyAndHeatCapacityAgree) {
  for (int k = 1; k <= kBankRecords; ++k) {
    const CompoundRecord& r = record(k);
    if (block_form(r, 150) != 5 || !(r.item(157) > r.item(156))) continue;
    const double t = 0.5 * (r.item(156) + r.item(157));
    SCOPED_TRACE(::testing::Message() << k << " at " << t);
    const auto hs = [k](double x, bool entropy) {
      double h = 0.0, s = 0.0;
      ErrorBuffer<10> err;
      HSCPSO(1, &k, 2, x, false, &h, &s, nullptr, err);
      return entropy ? s : h;
    };
    double h = 0.0, s = 0.0, cp = 0.0;
    ErrorBuffer<10> err;
    HSCPSO(1, &k, 1, t, true, &h, &s, &cp, err);
    EXPECT_TRUE(codes(err).empty());
    EXPECT_GT(cp, 0.0);
    EXPECT_NEAR(difference_quotient([&](double x) { return hs(x, false); }, t, Side::central), cp,
                1e-6 * cp);
    EXPECT_NEAR(t * difference_quotient([&](double x) { return hs(x, true); }, t, Side::central),
                cp, 1e-6 * cp);
    HSCPSO(1, &k, 1, r.item(10) + 1.0, true, &h, &s, &cp, err);
    EXPECT_EQ(codes(err), std::vector<int>{13512});
  }
}

}  // namespace
}  // namespace kelmar
