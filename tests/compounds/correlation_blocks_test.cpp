/*
 * Tests the correlation-block helpers of the compound table. CORNCF and CORLEN describe where each
 * block's coefficients lie in a compound record, and read_form_code turns a stored form word into
 * a form number. CORRNG and CORGET read ranges and coefficients for a list of compounds, and the
 * continuation functions carry a correlation past its temperature limits. evaluate_correlation is
 * exercised through a toy routine. Fixtures build compounds with store_items, where slot 0 adds
 * the next compound, so compounds are numbered in call order. Each routine call appears to start
 * its ErrorBuffer afresh, because codes(err) shows only that call's codes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"

namespace kelmar {
namespace {

using testing::codes;
using testing::store_items;
using Codes = std::vector<int>;

class CorrelationTest : public ::testing::Test {
 protected:
  void SetUp() override { MCONST(); }
};

// One row of the count table: the block's first item, the form code passed in, the form CORNCF
// leaves behind (0 when the block lacks that form), the coefficient count and the error flag.
struct CountCase {
  int item;
  int form;
  int form_after;
  int ncoef;
  int ierr;
};

// A form the block lacks comes back as 0 with no coefficients and no error, as with 150:1 or 90:6.
// An item that starts no block (230, 91, 0) sets ierr to 1. Block 200 keeps form 3 but has zero
// coefficients.
TEST(CoefficientCounts, TableOfBlocksAndForms) {
  const CountCase cases[] = {
      {100, 3, 0, 0, 0},   {100, 1, 1, 5, 0},   {100, 2, 2, 5, 0},   {208, 1, 1, 9, 0},
      {208, 2, 2, 7, 0},   {208, 3, 3, 11, 0},  {208, 4, 4, 9, 0},   {150, 3, 3, 31, 0},
      {150, 5, 5, 5, 0},   {150, 1, 0, 0, 0},   {200, 3, 3, 0, 0},   {90, 2, 2, 7, 0},
      {90, 6, 0, 0, 0},    {118, 6, 0, 0, 0},   {90, 0, 0, 0, 0},    {90, -1, 0, 0, 0},
      {110, 5, 5, 5, 0},   {110, 1, 0, 0, 0},   {126, 1, 1, 2, 0},   {192, 2, 2, 3, 0},
      {182, 1, 1, 7, 0},   {222, 5, 5, 5, 0},   {222, 2, 0, 0, 0},   {69, 11, 0, 0, 0},
      {69, 0, 0, 0, 0},    {230, 1, 0, 0, 1},   {91, 1, 0, 0, 1},    {0, 1, 0, 0, 1},
  };
  for (const CountCase& c : cases) {
    int form = c.form;
    // Both outputs start at -7, so a call that leaves them unset fails the row.
    int n = -7;
    int ierr = -7;
    CORNCF(c.item, form, n, ierr);
    EXPECT_EQ(form, c.form_after) << c.item << ":" << c.form;
    EXPECT_EQ(n, c.ncoef) << c.item << ":" << c.form;
    EXPECT_EQ(ierr, c.ierr) << c.item << ":" << c.form;
  }
  // Block 69 is the group block: any group count g from 1 to 10 is kept and needs 2g coefficients.
  for (int g = 1; g <= 10; ++g) {
    int form = g;
    int n = 0;
    int ierr = 0;
    CORNCF(69, form, n, ierr);
    EXPECT_EQ(form, g);
    EXPECT_EQ(n, 2 * g);
    EXPECT_EQ(ierr, 0);
  }
}

TEST(CoefficientCounts, BlockExtents) {
  const std::array<std::pair<int, int>, 14> extents = {{{69, 21}, {90, 10}, {100, 10}, {110, 8},
                                                        {118, 8}, {126, 8}, {134, 8}, {142, 8},
                                                        {150, 32}, {182, 10}, {192, 8}, {200, 8},
                                                        {208, 12}, {222, 8}}};
  // Starting below the first block start means item 69 passes the ordering check.
  int last = 68;
  for (const auto& [item, extent] : extents) {
    int nword = -1;
    int ierr = -1;
    CORLEN(item, nword, ierr);
    EXPECT_EQ(nword, extent) << item;
    EXPECT_EQ(ierr, 0);
    // The blocks follow one another (items 220 and 221 lie between the last two).
    EXPECT_GT(item, last);
    // This is the block's last word: 69 + 21 - 1 = 89, so the next block may start at 90 at the
    // earliest.
    last = item + extent - 1;
    // Every form's coefficients, Tmin and Tmax stay inside the record.
    for (int form = 1; form <= 10; ++form) {
      int f = form;
      int n = 0;
      CORNCF(item, f, n, ierr);
      if (f != 0) {
        // Coefficients take words item+1..item+n and the two limits follow. For example, block 208
        // form 3 has 11 coefficients in 209..219 with Tmin and Tmax at 220 and 221, which gives
        // 208 + 11 + 2 = 221.
        EXPECT_LE(item + n + 2, 236) << item << ":" << form;
      }
    }
  }
  int nword = -1;
  int ierr = -1;
  CORLEN(230, nword, ierr);
  EXPECT_EQ(nword, 0);
  EXPECT_EQ(ierr, 1);
}

// Halves round away from zero (2.5 to 3, 0.5 to 1), values above 6 become 6, and negative, missing
// or NaN words read as form 0.
TEST(FormCode, NearestIntegerOfTheClampedValue) {
  const std::pair<double, int> cases[] = {
      {2.5, 3}, {5.5, 6}, {4.5, 5}, {0.49, 0}, {0.5, 1}, {3.0, 3}, {6.0, 6}, {7.2, 6},
      {1e30, 6}, {0.0, 0}, {-0.4, 0}, {-1.0, 0}, {kMissing, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& [v, form] : cases) EXPECT_EQ(read_form_code(v), form) << v;
}

// Three compounds; the second has no vapour-pressure block.
class RangeQueries : public CorrelationTest {
 protected:
  // Compound 1 has block 90 form 3, compound 2 has only item 23, and compound 3 has form 1. Block
  // 90 is therefore missing in compound 2.
  void SetUp() override {
    CorrelationTest::SetUp();
    // Form 3 of block 90: four coefficients, Tmin at 95, Tmax at 96.
    store_items(0, {{23, 1.0}, {90, 3.0}, {91, 1.0}, {92, 2.0}, {93, 3.0}, {94, 4.0},
                    {95, 100.0}, {96, 400.0}});
    store_items(0, {{23, 1.0}});
    // Form 1: three coefficients, Tmin at 94, Tmax at 95.
    store_items(0, {{23, 1.0}, {90, 1.0}, {91, -5.0}, {92, 1.0}, {93, -2.0}, {94, 150.0},
                    {95, 500.0}});
    // The -1 fill marks every entry a query leaves unwritten.
    tmin.fill(-1.0);
    tmax.fill(-1.0);
  }
  std::array<double, 12> tmin{};
  std::array<double, 12> tmax{};
  ErrorBuffer<10> err;
};

// With N = 0 and no list, every compound in the table is queried and results land at positions
// 0..2. Compound 2 only adds the no-data warning -10161.
TEST_F(RangeQueries, ACompoundWithoutTheBlockWarnsAndKeepsItsOutputs) {
  CORRNG(0, nullptr, 90, tmin.data(), tmax.data(), err);
  EXPECT_EQ(codes(err), Codes{-10161});
  EXPECT_EQ(tmin[0], 100.0);
  EXPECT_EQ(tmax[0], 400.0);
  EXPECT_EQ(tmin[1], -1.0);
  EXPECT_EQ(tmax[1], -1.0);
  EXPECT_EQ(tmin[2], 150.0);
  EXPECT_EQ(tmax[2], 500.0);
  const int list[] = {3, 1};
  // With a negative N and a list, the listed compounds are read. Both have block 90, so no code is
  // raised.
  CORRNG(-2, list, 90, tmin.data(), tmax.data(), err);
  EXPECT_EQ(err.count, 0);  // every listed compound has a range
}

TEST_F(RangeQueries, AnItemThatStartsNoBlockIsReportedOnceAndWritesNothing) {
  // Item 91 starts no block, so one positive 10161 is raised for the whole call rather than one
  // per compound.
  CORRNG(0, nullptr, 91, tmin.data(), tmax.data(), err);
  EXPECT_EQ(codes(err), Codes{10161});
  std::array<int, 12> form;
  form.fill(-1);
  std::array<int, 12> ncoef;
  ncoef.fill(-1);
  std::array<double, 12 * 5> coef;
  coef.fill(-1.0);
  // Item 230 is no block start. CORGET raises 13221 and leaves every form, count, coefficient and
  // limit as it was.
  CORGET(0, nullptr, 230, 5, form.data(), ncoef.data(), coef.data(), tmin.data(), tmax.data(), err);
  EXPECT_EQ(codes(err), Codes{13221});
  for (double t : tmin) EXPECT_EQ(t, -1.0);
  for (int f : form) EXPECT_EQ(f, -1);
  for (int n : ncoef) EXPECT_EQ(n, -1);
}

TEST_F(RangeQueries, NoDataWordsAndFormsTheBlockDoesNotHave) {
  // Compound 2's form word rounds to 6, and compound 3's -2 reads as 0. Neither is a form of block
  // 90, so each gives one no-data warning.
  store_items(2, {{90, 5.5}});  // reads as 6, which block 90 does not have
  store_items(3, {{90, -2.0}});
  CORRNG(0, nullptr, 90, tmin.data(), tmax.data(), err);
  EXPECT_EQ(codes(err), (Codes{-10161, -10161}));
  // Five coefficients fill 91..95, which moves Tmin and Tmax to 96 and 97.
  store_items(2, {{90, 4.5}, {91, 1.0}, {92, 2.0}, {93, 3.0}, {94, 4.0}, {95, 5.0}, {96, 200.0},
                  {97, 300.0}});  // 4.5 reads as form 5: five coefficients
  CORRNG(0, nullptr, 90, tmin.data(), tmax.data(), err);
  EXPECT_EQ(tmin[1], 200.0);
  EXPECT_EQ(tmax[1], 300.0);
}

// Block 69 carries no limits. CORRNG writes the missing value for every compound and raises no
// warning, not even for compound 3, which lacks item 69.
TEST_F(RangeQueries, GroupBlockHasNoRange) {
  store_items(1, {{69, 2.0}});
  store_items(2, {{69, 7.0}});  // a group count above 6 reads as 6
  CORRNG(0, nullptr, 69, tmin.data(), tmax.data(), err);
  EXPECT_EQ(err.count, 0);
  for (int p = 0; p < 3; ++p) {
    EXPECT_TRUE(is_missing(tmin[p]));
    EXPECT_TRUE(is_missing(tmax[p]));
  }
  std::array<int, 12> form{};
  std::array<int, 12> ncoef{};
  std::array<double, 12 * 12> coef{};
  // Form 2 needs 2·2 = 4 coefficients, and compound 2's 7.0 clamps to 6, which needs 12.
  CORGET(0, nullptr, 69, 12, form.data(), ncoef.data(), coef.data(), tmin.data(), tmax.data(), err);
  EXPECT_EQ(form[0], 2);
  EXPECT_EQ(ncoef[0], 4);
  EXPECT_EQ(form[1], 6);
  EXPECT_EQ(ncoef[1], 12);
  EXPECT_EQ(form[2], 0);  // item 69 missing
}

// The column has room for two values, but compound 3's form 1 has three. CORGET copies the first
// two, raises 13222 and still reports ncoef 3.
TEST_F(RangeQueries, BlockGetCopiesTheCoefficientsThatFitTheColumn) {
  std::array<int, 12> form;
  form.fill(-1);
  std::array<int, 12> ncoef;
  ncoef.fill(-1);
  std::array<double, 12 * 2> coef;
  coef.fill(-1.0);
  const int list[] = {3};
  CORGET(1, list, 90, 2, form.data(), ncoef.data(), coef.data(), tmin.data(), tmax.data(), err);
  EXPECT_EQ(codes(err), Codes{13222});
  EXPECT_EQ(form[0], 1);
  EXPECT_EQ(ncoef[0], 3);
  EXPECT_EQ(coef[0], -5.0);
  EXPECT_EQ(coef[1], 1.0);
  EXPECT_EQ(coef[2], -1.0);  // the next column is not touched
  // The limits are read after all three stored coefficients (items 94 and 95), not after the two
  // that were copied.
  EXPECT_EQ(tmin[0], 150.0);  // behind the third coefficient
  EXPECT_EQ(tmax[0], 500.0);

  std::array<double, 12 * 4> wide;
  wide.fill(-1.0);
  // Each compound owns a column of four entries: compound 1 at 0..3, compound 2 at 4..7 and
  // compound 3 at 8..11.
  CORGET(0, nullptr, 90, 4, form.data(), ncoef.data(), wide.data(), tmin.data(), tmax.data(), err);
  EXPECT_EQ(err.count, 0);  // no data for compound 2 is no error here
  EXPECT_EQ(form[1], 0);
  EXPECT_EQ(ncoef[1], 0);
  EXPECT_EQ(wide[4], -1.0);  // nothing more written for it
  EXPECT_EQ((std::vector<double>(wide.begin(), wide.begin() + 4)),
            (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
  EXPECT_EQ((std::vector<double>(wide.begin() + 8, wide.begin() + 11)),
            (std::vector<double>{-5.0, 1.0, -2.0}));
}

// Item 151 holds the interval count. The upper limits are at 156 and 162, six words apart, and 168
// would be a third limit.
TEST_F(RangeQueries, SolidIntervalFormRunsFromZeroToItsHighestLimit) {
  // Form 3 of block 150: two intervals with upper limits 120 K and 250 K (items 156, 162).
  store_items(2, {{150, 3.0}, {151, 2.0}, {152, 1.0}, {156, 120.0}, {157, 10.0}, {158, 2.0},
                  {162, 250.0}, {168, 999.0}});
  const int list[] = {2};
  CORRNG(1, list, 150, tmin.data(), tmax.data(), err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(tmin[0], 0.0);
  // With a count of 2, the 999 at item 168 is ignored, so Tmax is max(120, 250) = 250 and Tmin is
  // 0.
  EXPECT_EQ(tmax[0], 250.0);  // interval 3 lies beyond the count
  // With the interval count missing, compound 2 no longer has a range and gets the no-data
  // warning.
  store_items(2, {{151, kMissing}});
  compound_slot(2).record.item(151) = kMissing;
  CORRNG(1, list, 150, tmin.data(), tmax.data(), err);
  EXPECT_EQ(codes(err), Codes{-10161});
}

// Slot 13 lies outside the table and gets the no-data warning, with its position left at -1. A
// negative slot in a negative-N list is treated the same way.
TEST_F(RangeQueries, ListedSlotsOutsideTheTableHaveNoData) {
  const int list[] = {1, 13};
  CORRNG(2, list, 90, tmin.data(), tmax.data(), err);
  EXPECT_EQ(codes(err), Codes{-10161});
  EXPECT_EQ(tmin[1], -1.0);
  const int neg[] = {-4};
  CORRNG(-1, neg, 90, tmin.data(), tmax.data(), err);
  EXPECT_EQ(codes(err), Codes{-10161});
}

// place_in_range clamps T into [Tmin, Tmax] to give Ts. Both limits count as inside, and only a
// strict excess gives below or above.
TEST_F(CorrelationTest, RangeCasesAreStrict) {
  struct Case {
    double t;
    RangeCase where;
    double ts;
  };
  const Case cases[] = {{100.0, RangeCase::inside, 100.0}, {200.0, RangeCase::inside, 200.0},
                        {150.0, RangeCase::inside, 150.0}, {99.9, RangeCase::below, 100.0},
                        {200.1, RangeCase::above, 200.0}, {-5.0, RangeCase::below, 100.0}};
  for (const Case& c : cases) {
    const RangePoint r = place_in_range(c.t, 100.0, 200.0);
    EXPECT_EQ(r.where, c.where) << c.t;
    EXPECT_EQ(r.ts, c.ts) << c.t;
  }
  // Ts is floored: a range reaching down to 0 K evaluates at SMALL, or at the routine's floor.
  EXPECT_EQ(place_in_range(0.0, 0.0, 10.0).ts, machine().SMALL);
  EXPECT_EQ(place_in_range(-1.0, 0.0, 10.0, 1e-9).ts, 1e-9);
  EXPECT_EQ(place_in_range(-1.0, 0.0, 10.0).where, RangeCase::below);
}

// The kinetic continuations, worked.
TEST_F(CorrelationTest, KineticContinuationBelowTheRange) {
  const double f = 1.0e-5;
  const double fp = 3.0e-8;
  const double ts = 100.0;
  // Below the limit, the continuation gives about 7.857e-6 at 50 K from f = 1e-5 at 100 K.
  const ValueSlope at50 = kinetic_continuation_below(f, fp, 50.0, ts);
  // d = 400, c = 5e-4: 5e-4 sqrt(50) / 450 and that times (400 - 50) / (2 50 450).
  EXPECT_NEAR(at50.value, 5e-4 * std::sqrt(50.0) / 450.0, 1e-20);
  EXPECT_NEAR(at50.value, 7.856742e-6, 1e-12);
  EXPECT_NEAR(at50.slope, 6.110799e-8, 1e-14);
  // At T = Ts the continuation returns f and f' unchanged.
  const ValueSlope at_limit = kinetic_continuation_below(f, fp, ts, ts);
  EXPECT_NEAR(at_limit.value, f, 1e-20);
  EXPECT_NEAR(at_limit.slope, fp, 1e-22);
}

TEST_F(CorrelationTest, KineticContinuationAboveTheRange) {
  const double f = 2.0e-5;
  const double fp = 4.0e-8;
  const double ts = 300.0;
  const ValueSlope at600 = kinetic_continuation_above(f, fp, 600.0, ts);
  // With these a and b, a·√Ts + b/√Ts = f. The expected value at 600 K is a·√600 + b/√600 =
  // 3.1113e-5 − 1.414e-6 = 2.9698e-5.
  const double a = 0.5 * (f + 2 * ts * fp) / std::sqrt(ts);
  const double b = 0.5 * (f - 2 * ts * fp) * std::sqrt(ts);
  EXPECT_NEAR(a, 1.2701706e-6, 1e-13);
  EXPECT_NEAR(b, -3.4641016e-5, 1e-12);
  EXPECT_NEAR(at600.value, 2.9698485e-5, 1e-12);
  EXPECT_NEAR(at600.slope, 2.7105760e-8, 1e-15);
  const ValueSlope at_limit = kinetic_continuation_above(f, fp, ts, ts);
  EXPECT_NEAR(at_limit.value, f, 1e-19);
  EXPECT_NEAR(at_limit.slope, fp, 1e-21);
  // A slope below -f/Ts is raised to -f/Ts before the continuation is built.
  const ValueSlope steep = kinetic_continuation_above(f, -1.0e-6, ts, ts);
  EXPECT_NEAR(steep.value, f, 1e-19);
  EXPECT_NEAR(steep.slope, -f / ts, 1e-20);
  // Above the range it grows like sqrt(T).
  const ValueSlope far = kinetic_continuation_above(f, fp, 1.0e8, ts);
  EXPECT_NEAR(far.value / std::sqrt(1.0e8), a, 1e-3 * a);
}

TEST_F(CorrelationTest, KineticContinuationBelowWhereItsDenominatorVanishes) {
  // f = 2 Ts f': the limit f sqrt(T/Ts).
  const double ts = 200.0;
  const double f = 4.0e-5;
  // f' = 4e-5 / 400 = 1e-7. The value is f·√(50/200) = 2e-5, and its derivative value/(2T) is
  // value/100 at T = 50.
  const ValueSlope v = kinetic_continuation_below(f, f / (2 * ts), 50.0, ts);
  EXPECT_DOUBLE_EQ(v.value, f * std::sqrt(50.0 / ts));
  EXPECT_DOUBLE_EQ(v.slope, v.value / 100.0);
  // Near that point the continuation tends to the same limit.
  const ValueSlope near = kinetic_continuation_below(f, f / (2 * ts) * (1 - 1e-9), 50.0, ts);
  EXPECT_NEAR(near.value, v.value, 1e-9 * v.value);
}

// Every continuation but the hold matches value and slope at the limit, and its derivative is
// the derivative of its value.
TEST_F(CorrelationTest, ContinuationsMatchTheCorrelationAtTheLimitAndDifferentiate) {
  // Each row gives a continuation, the value f and slope fp at the limit Ts, and a temperature
  // t_far on the side being continued.
  struct Continuation {
    const char* name;
    ValueSlope (*at)(double f, double fp, double t, double ts);
    double f, fp, ts, t_far;
  };
  const Continuation all[] = {
      {"linear", &linear_continuation, 3.0, -0.02, 250.0, 100.0},
      {"log-log", &log_log_continuation, 1.0e-3, -2.0e-5, 300.0, 150.0},
      {"log-log above", &log_log_continuation, 1.0e-3, -2.0e-5, 300.0, 900.0},
      {"kinetic below", &kinetic_continuation_below, 1.0e-5, 3.0e-8, 100.0, 40.0},
      {"kinetic below, falling", &kinetic_continuation_below, 1.0e-5, -1.0e-8, 100.0, 40.0},
      {"kinetic above", &kinetic_continuation_above, 2.0e-5, 4.0e-8, 300.0, 900.0},
      {"kinetic above, falling", &kinetic_continuation_above, 2.0e-5, -1.0e-8, 300.0, 900.0},
  };
  for (const Continuation& c : all) {
    const ValueSlope at = c.at(c.f, c.fp, c.ts, c.ts);
    EXPECT_NEAR(at.value, c.f, 1e-12 * std::fabs(c.f)) << c.name;
    EXPECT_NEAR(at.slope, c.fp, 1e-9 * std::fabs(c.fp)) << c.name;
    // One-sided difference quotient towards the continued side matches the slope too.
    const double side = c.t_far < c.ts ? -1.0 : 1.0;
    const double h = 1e-4 * c.ts;
    const double q = (c.at(c.f, c.fp, c.ts + side * h, c.ts).value - c.f) / (side * h);
    EXPECT_NEAR(q, c.fp, 1e-3 * std::fabs(c.fp)) << c.name;
    // The derivative returned is the derivative of the value returned.
    for (double t : {c.t_far, 0.5 * (c.t_far + c.ts)}) {
      // Central differences with a step of 1e-6·t check the returned slope at t_far and halfway
      // back to Ts.
      const double e = 1e-6 * t;
      const double num = (c.at(c.f, c.fp, t + e, c.ts).value -
                          c.at(c.f, c.fp, t - e, c.ts).value) / (2 * e);
      const ValueSlope v = c.at(c.f, c.fp, t, c.ts);
      EXPECT_NEAR(v.slope, num, 1e-6 * std::fabs(num) + 1e-30) << c.name << " at " << t;
    }
  }
  // The hold keeps the value and returns slope 0 whatever the correlation's slope was, so it is
  // left out of the slope checks.
  const ValueSlope held = hold_continuation(7.0);
  EXPECT_EQ(held.value, 7.0);
  EXPECT_EQ(held.slope, 0.0);
}

TEST_F(CorrelationTest, LogLogOfALogarithmAndItsClamp) {
  // ln f = g at Ts with d ln f / dT = gp: a straight line in ln T.
  const double g = -8.0;
  const double gp = -0.01;
  // Here s = Ts·g' = 200 · -0.01 = -2, so at 100 K, ln f = -8 − 2·ln 0.5 ≈ -6.61, and the slope is
  // f·s/T.
  const ValueSlope v = log_log_continuation_of_log(g, gp, 100.0, 200.0);
  const double s = 200.0 * gp;
  EXPECT_NEAR(std::log(v.value), g + s * std::log(0.5), 1e-12);
  EXPECT_NEAR(v.slope, v.value * s / 100.0, 1e-15 * v.value);
  // A slope of 1 gives s = 200, and T = 1e-20 drives ln f far below -EXPMAX, so the value is
  // clamped at exp(-EXPMAX).
  const ValueSlope capped = log_log_continuation_of_log(g, 1.0, 1.0e-20, 200.0);
  EXPECT_EQ(capped.value, std::exp(-machine().EXPMAX));
  // f floored at SMALL, whose logarithm lies just below -EXPMAX.
  const ValueSlope floored = log_log_continuation(-1.0, 0.0, 10.0, 20.0);
  EXPECT_EQ(floored.value, std::exp(-machine().EXPMAX));
}

// Caloric holds h, s and cp at the limit. With cp held fixed, dH/dT = cp and T·dS/dT = cp must
// hold on both sides of Ts.
TEST_F(CorrelationTest, ConstantHeatCapacityContinuation) {
  const Caloric limit{1500.0, 12.0, 40.0};
  const double ts = 300.0;
  const Caloric at = constant_heat_capacity_continuation(limit, ts, ts);
  EXPECT_EQ(at.h, limit.h);
  EXPECT_EQ(at.s, limit.s);
  EXPECT_EQ(at.cp, limit.cp);
  for (double t : {100.0, 900.0}) {
    const double e = 1e-5 * t;
    const Caloric lo = constant_heat_capacity_continuation(limit, t - e, ts);
    const Caloric hi = constant_heat_capacity_continuation(limit, t + e, ts);
    const Caloric mid = constant_heat_capacity_continuation(limit, t, ts);
    EXPECT_NEAR((hi.h - lo.h) / (2 * e), mid.cp, 1e-6 * mid.cp);        // dH/dT = Cp
    EXPECT_NEAR(t * (hi.s - lo.s) / (2 * e), mid.cp, 1e-6 * mid.cp);    // T dS/dT = Cp
  }
  // T = 0 is raised to SMALL before the entropy's logarithm is taken, so S stays finite.
  const Caloric zero = constant_heat_capacity_continuation(limit, 0.0, ts);  // T' = SMALL
  EXPECT_TRUE(std::isfinite(zero.s));
}

// A toy correlation routine on block 90 to exercise the evaluation loop: form 5 is a
// polynomial with the kinetic continuation, form 1 fails with a further code, form 3 stops the
// routine; every other form has no data.
constexpr CorrelationCodes kToyCodes{10901, -10901, true};
constexpr CorrelationCodes kToyCodesAlone{10951, -10951, false};

void toy_routine(const CorrelationCodes& codes, int n, const int* list, double t, bool lderiv,
                 double* value, double* dvalue, ErrorList& err) {
  // The value is always written, the derivative only when lderiv is set, and the third output is
  // not used.
  CorrelationOutputs out{{value, dvalue, nullptr}, {true, lderiv, false}};
  // evaluate_correlation calls the lambda once for each compound that has block 90, with the
  // compound's form already read. The FormResult decides what is written and which code is raised.
  evaluate_correlation(90, codes, n, list, out, err, [&](CorrelationCompound& c) -> FormResult {
    switch (c.form()) {
      case 5: {
        // place() clamps t into the stored range and records whether t was below, inside or above
        // it, which lets the loop warn.
        const RangePoint r = c.place(t, c.item(96), c.item(97));
        const double a = c.item(91);
        const double b = c.item(92);
        const double f = a + b * r.ts;
        ValueSlope v{f, b};
        if (r.where == RangeCase::below) v = kinetic_continuation_below(f, b, t, r.ts);
        if (r.where == RangeCase::above) v = kinetic_continuation_above(f, b, t, r.ts);
        return CorrelationCompound::stored(v.value, v.slope);
      }
      case 1:
        return c.fail(codes.no_data + 1);
      case 3:
        // stop ends the whole evaluation, unlike fail, which marks only this compound.
        return c.stop(codes.no_data + 2);
      default:
        return c.fail_no_data();
    }
  });
}

class EvaluationLoop : public CorrelationTest {
 protected:
  void SetUp() override {
    CorrelationTest::SetUp();
    // 1: form 5 on [100, 200]; 2: no data; 3: form 1; 4: form 5 on [100, 200]; 5: form 3.
    store_items(0, {{90, 5.0}, {91, 1.0e-5}, {92, 2.0e-8}, {96, 100.0}, {97, 200.0}});
    store_items(0, {{23, 1.0}});
    store_items(0, {{90, 1.0}});
    store_items(0, {{90, 5.0}, {91, 2.0e-5}, {92, 1.0e-8}, {96, 100.0}, {97, 200.0}});
    store_items(0, {{90, 3.0}});
    // 42 marks every position the routine never writes.
    value.fill(kUntouched);
    dvalue.fill(kUntouched);
  }
  static constexpr double kUntouched = 42.0;
  std::array<double, 12> value{};
  std::array<double, 12> dvalue{};
  ErrorBuffer<20> err;
};

// Codes carry the 1-based list position: compound 2 (no data) at position 2 and compound 3
// (failure 10902) at position 3. Both failing positions read as missing.
TEST_F(EvaluationLoop, ResultsCodesWithPositionsAndMissingOutputs) {
  const int list[] = {1, 2, 3, 4};
  toy_routine(kToyCodes, 4, list, 150.0, true, value.data(), dvalue.data(), err);
  EXPECT_EQ(codes(err), (Codes{10901, 2, 10902, 3}));
  EXPECT_DOUBLE_EQ(value[0], 1.0e-5 + 2.0e-8 * 150.0);
  EXPECT_DOUBLE_EQ(dvalue[0], 2.0e-8);
  EXPECT_TRUE(is_missing(value[1]));
  EXPECT_TRUE(is_missing(dvalue[1]));
  EXPECT_TRUE(is_missing(value[2]));
  EXPECT_DOUBLE_EQ(value[3], 2.0e-5 + 1.0e-8 * 150.0);
}

TEST_F(EvaluationLoop, RangeWarningOncePerCompoundAndContinuedValue) {
  const int list[] = {4, 1};
  // With a negative N, each warning carries the slot number, and results go to slot positions 3
  // and 0 instead of list positions.
  toy_routine(kToyCodes, -2, list, 300.0, true, value.data(), dvalue.data(), err);
  EXPECT_EQ(codes(err), (Codes{-10901, 4, -10901, 1}));
  // For compound 1, Ts = 200 and f = 1e-5 + 2e-8·200 = 1.4e-5 at the upper limit.
  const ValueSlope v = kinetic_continuation_above(1.0e-5 + 2.0e-8 * 200.0, 2.0e-8, 300.0, 200.0);
  EXPECT_EQ(value[0], v.value);
  EXPECT_EQ(dvalue[0], v.slope);
  EXPECT_EQ(value[1], kUntouched);  // N < 0: results at the slot positions 4 and 1
  // At a limit itself: inside, no warning.
  toy_routine(kToyCodes, 1, list, 200.0, false, value.data(), dvalue.data(), err);
  EXPECT_EQ(err.count, 0);
}

TEST_F(EvaluationLoop, WithoutDerivativeTheDerivativeArrayIsNotWritten) {
  // All five compounds are evaluated at 50 K, below the range of compounds 1 and 4. Compound 5
  // stops the routine and its value is written as missing.
  toy_routine(kToyCodesAlone, 0, nullptr, 50.0, false, value.data(), dvalue.data(), err);
  for (double d : dvalue) EXPECT_EQ(d, kUntouched);
  // Codes alone: the range warning of 1, no data for 2, the further code of 3, the range
  // warning of 4, and compound 5 stops the routine.
  EXPECT_EQ(codes(err), (Codes{-10951, 10951, 10952, -10951, 10953}));
  EXPECT_TRUE(is_missing(value[4]));
}

TEST_F(EvaluationLoop, StopLeavesTheLaterPositionsUnwritten) {
  const int list[] = {5, 1};
  // Compound 5 stops at position 1, so compound 1 at position 2 is never evaluated.
  toy_routine(kToyCodes, 2, list, 150.0, true, value.data(), dvalue.data(), err);
  EXPECT_EQ(codes(err), (Codes{10903, 1}));
  EXPECT_TRUE(is_missing(value[0]));
  EXPECT_EQ(value[1], kUntouched);
}

TEST_F(EvaluationLoop, ListedSlotsOutsideTheTableHaveNoData) {
  // Slots 0 and 13 get no data at positions 1 and 2, while slot 1 is evaluated normally.
  const int list[] = {0, 13, 1};
  toy_routine(kToyCodes, 3, list, 150.0, true, value.data(), dvalue.data(), err);
  EXPECT_EQ(codes(err), (Codes{10901, 1, 10901, 2}));
  EXPECT_TRUE(is_missing(value[0]));
  EXPECT_TRUE(is_missing(value[1]));
  EXPECT_NE(value[2], kUntouched);
  const int neg[] = {-3, 1};
  // The -3 code has no slot position to write to, so only the code and the slot number are
  // reported.
  toy_routine(kToyCodes, -2, neg, 150.0, true, value.data(), dvalue.data(), err);
  EXPECT_EQ(codes(err), (Codes{10901, -3}));  // nothing can be written for it
}

TEST_F(EvaluationLoop, WarningsBeyondTheCapacityAreCountedAndMakeTheListFatal) {
  ErrorBuffer<3> small;
  const int list[] = {1, 4, 1, 4};
  // At 500 K, four above-range warnings with positions make 8 entries. Only three fit, count still
  // reaches 8, and ERRFAT reports the list as fatal.
  toy_routine(kToyCodes, 4, list, 500.0, false, value.data(), dvalue.data(), small);
  EXPECT_EQ(small.count, 8);
  EXPECT_EQ(codes(small), (Codes{-10901, 1, -10901}));
  EXPECT_TRUE(ERRFAT(small));
}

}  // namespace
}  // namespace kelmar
