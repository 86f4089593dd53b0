// The transport and further pure-compound correlations on the coefficients of the built-in
// bank: the values of the bank data's check table, their references, and physical plausibility
// of every compound's transport properties across each block's range.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/bank_compounds.h"
#include "tests/support/bank_validation.h"
#include "tests/support/correlation_checks.h"

namespace kelmar {
namespace {

using testing::CorrelationRoutine;
using testing::evaluate_at;

class BankCorrelationTest : public testing::BankCompoundsTest {};

using testing::kBankHydrogen;
using testing::kBankWater;

struct BlockRoutine {
  int block;
  CorrelationRoutine routine;
  const char* name;
  double reference_tolerance;  // relative, or absolute (m3/mol) for the virial coefficient
  int warning;                 // range warning
};

constexpr std::array<BlockRoutine, 8> kRoutines = {{
    {110, &DENSOL, "solid density", 0.06, -10181},
    {126, &VISLIQ, "liquid viscosity", 0.08, -10101},
    {134, &TCLIQ, "liquid thermal conductivity", 0.01, -10121},
    {142, &SURTEN, "surface tension", 0.07, -10141},
    {182, &testing::cpliq_as_routine, "liquid heat capacity", 0.021, -10151},
    {192, &VISVAP, "vapour viscosity", 0.015, -10111},
    {200, &TCVAP, "vapour thermal conductivity", 0.05, -10131},
    {222, &VIRIAL, "second virial coefficient", 2.0e-4, -10191},
}};

const BlockRoutine& routine_of(int block) {
  for (const BlockRoutine& r : kRoutines)
    if (r.block == block) return r;
  return kRoutines[0];
}

TEST_F(BankCorrelationTest, LiquidViscosityOfWaterAt25C) {
  const testing::PointResult mu = evaluate_at(&VISLIQ, kBankWater, 298.15);
  EXPECT_TRUE(mu.codes.empty());
  EXPECT_NEAR(mu.value, 0.89e-3, 0.03 * 0.89e-3);
}

// Every check row: the value the block's formula gives with the bank's single-precision
// coefficients (the table prints six digits of the double-precision evaluation), and within the
// block's tolerance of its independent reference. The range limits are stored in single
// precision, so a row at a printed limit may lie a rounding step outside the stored range and
// get the range warning; there the value is that of the limit. A few rows lie outside the range
// (methanol's surface tension at 256.65 K, hydrogen's virial coefficient at 450 K) and print the
// expression at T itself, which the routine continues in its own way: only their reference is
// checked.
TEST_F(BankCorrelationTest, ValuesOfTheCheckTable) {
  for (const testing::BankCheckRow& row : testing::kBankCheckRows) {
    const BlockRoutine& r = routine_of(row.block);
    ASSERT_EQ(r.block, row.block);
    SCOPED_TRACE(::testing::Message() << r.name << " of record " << row.record << " at "
                                      << row.t << " K");
    double tmin = 0.0;
    double tmax = 0.0;
    ErrorBuffer<4> range_err;
    CORRNG(1, &row.record, row.block, &tmin, &tmax, range_err);
    ASSERT_EQ(range_err.count, 0);
    const testing::PointResult p = evaluate_at(r.routine, row.record, row.t);
    const bool outside = row.t < tmin || row.t > tmax;
    const std::vector<int> expected =
        outside ? std::vector<int>{r.warning, 1} : std::vector<int>{};
    EXPECT_EQ(p.codes, expected);
    const double rounding = 1e-6 * row.t;
    const bool far_outside = row.t < tmin - rounding || row.t > tmax + rounding;
    if (!far_outside) {
      EXPECT_NEAR(p.value, row.value, 2e-5 * std::fabs(row.value));
    }
    if (std::isnan(row.reference)) continue;
    if (row.block == 222) {
      EXPECT_NEAR(p.value, row.reference, r.reference_tolerance);
    } else {
      EXPECT_NEAR(p.value, row.reference, r.reference_tolerance * std::fabs(row.reference));
    }
  }
}

// Plausible magnitudes and trends of the transport properties of every compound at the limits
// and in the middle of each block's range.
TEST_F(BankCorrelationTest, TransportPropertiesArePlausibleForEveryCompound) {
  struct Expectation {
    int block;
    double low;     // bounds of a plausible value
    double high;
    int trend;      // +1 rising with T, -1 falling, 0 not checked
  };
  const Expectation expectations[] = {
      {126, 1e-6, 0.1, -1},  // liquid viscosity, Pa s
      {134, 0.01, 1.0, -1},  // liquid thermal conductivity, W/(m K)
      {192, 5e-7, 1e-4, 1},  // vapour viscosity, Pa s
      {200, 1e-3, 1.0, 1},   // vapour thermal conductivity, W/(m K)
  };
  for (const Expectation& e : expectations) {
    const BlockRoutine& r = routine_of(e.block);
    for (int k = 1; k <= kBankRecords; ++k) {
      SCOPED_TRACE(::testing::Message() << r.name << " of record " << k);
      double tmin = 0.0;
      double tmax = 0.0;
      ErrorBuffer<4> err;
      CORRNG(1, &k, e.block, &tmin, &tmax, err);
      ASSERT_EQ(err.count, 0);
      double last = 0.0;
      for (int i = 0; i <= 4; ++i) {
        const double t = tmin + (tmax - tmin) * i / 4.0;
        const testing::PointResult p = evaluate_at(r.routine, k, t);
        EXPECT_TRUE(p.codes.empty()) << t;
        EXPECT_GT(p.value, e.low) << t;
        EXPECT_LT(p.value, e.high) << t;
        // The liquid conductivities of water and hydrogen pass through a maximum (near 400 K
        // and 25 K).
        const bool trend_checked =
            e.trend != 0 && !(e.block == 134 && (k == kBankWater || k == kBankHydrogen));
        if (i > 0 && trend_checked) {
          EXPECT_GT(e.trend * (p.value - last), 0.0) << t;
        }
        last = p.value;
      }
    }
  }
}

// The further correlations over their ranges: positive where the property must be, and the
// derivative the exact derivative of the value on the bank's coefficients.
TEST_F(BankCorrelationTest, DerivativesOnTheBankCoefficients) {
  for (const BlockRoutine& r : kRoutines) {
    if (r.block == 182) continue;  // no derivative output
    for (int k = 1; k <= kBankRecords; ++k) {
      SCOPED_TRACE(::testing::Message() << r.name << " of record " << k);
      double tmin = 0.0;
      double tmax = 0.0;
      ErrorBuffer<4> err;
      CORRNG(1, &k, r.block, &tmin, &tmax, err);
      if (err.count != 0) continue;  // no data (hydrogen's solid density)
      if (!(tmax > tmin)) continue;  // a single-point range
      const double tc = compound_record(k).item(kItemCriticalTemperature);
      for (double t : {tmin + 0.3 * (tmax - tmin), tmin + 0.6 * (tmax - tmin),
                       0.8 * tmin, 1.2 * tmax}) {
        // Keep clear of the reduced-temperature caps near Tc.
        if (r.block == 142 && std::fabs(t - 0.99 * tc) < 0.01 * tc) continue;
        const testing::PointResult p = evaluate_at(r.routine, k, t);
        const double fd = testing::differentiated(r.routine, k, t, 0, 1e-4 * t);
        EXPECT_NEAR(p.slope, fd, 1e-6 * std::fabs(fd) + 1e-12 * std::fabs(p.value) / t) << t;
        if (r.block != 222) {
          EXPECT_GT(p.value, 0.0) << t;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelmar
