// Helpers for tests of the pure-compound correlation routines: the fixture they share, one
// compound defined from an item list in a table emptied first and evaluated at one temperature,
// finite differences of the values the routines return (second order with a relative step,
// fourth order with a given step), the runners of the branch, continuation and failure tables,
// and a uniform view of the routines that have no derivative argument.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"

namespace kelmar::testing {

// Tests of the correlation routines start from fresh machine constants and an empty compound
// table.
class CorrelationTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    MCONST();
    free_all_compound_slots();
  }
};

// The standard argument list of a correlation routine.
using CorrelationRoutine = void (*)(int n, const int* list, double t, bool lderiv, double* value,
                                    double* dvalue, ErrorList& err);

// CPLIQ in the standard argument list (it has no derivative: DVALUE is left as it is).
inline void cpliq_as_routine(int n, const int* list, double t, bool, double* value, double*,
                             ErrorList& err) {
  CPLIQ(n, list, t, value, err);
}

// Numeric items of one compound: (item, value) pairs.
using ItemList = std::vector<std::pair<int, double>>;

// Empty the compound table and define one ordinary compound (kind 1) with ITEMS in slot 1.
inline int define_only_compound(const ItemList& items) {
  free_all_compound_slots();
  std::vector<int> it{kItemCompoundKind};
  std::vector<double> val{1.0};
  for (const auto& [k, v] : items) {
    it.push_back(k);
    val.push_back(v);
  }
  int slot = 0;
  ErrorBuffer<10> err;
  CMPSET(slot, true, static_cast<int>(it.size()), it.data(), val.data(), err);
  return slot;
}

// A function of temperature whose analytic derivative is to be checked.
using TemperatureFunction = std::function<double(double)>;

// Which difference checks a derivative: central, or one-sided from above (+1) or below (-1),
// for a temperature at the edge of a branch.
enum class Side { central = 0, above = 1, below = -1 };

// The difference quotient of F at T with the step h = REL_STEP |T|: central, or the one-sided
// second-order quotient (-3 f(T) + 4 f(T + d h) - f(T + 2 d h)) / (2 d h) on side d.
inline double difference_quotient(const TemperatureFunction& f, double t, Side side,
                                  double rel_step = 1e-5) {
  const double h = rel_step * std::fabs(t);
  if (side == Side::central) return (f(t + h) - f(t - h)) / (2.0 * h);
  const double dh = static_cast<int>(side) * h;
  return (-3.0 * f(t) + 4.0 * f(t + dh) - f(t + 2.0 * dh)) / (2.0 * dh);
}

// One row of a branch table: the compound of slot 1, a temperature in one branch of its
// correlation, whether the routine warns there, and the difference that checks the derivative
// (with its relative step; smaller near a critical point).
struct BranchRow {
  const char* label;
  const ItemList* items;
  double t;
  bool warns;
  Side side;
  double step = 1e-5;
};

// A value and its temperature derivative of the compound in slot 1 at T, the derivative asked
// for or not, with the routine's codes.
struct SlopedResult {
  double value = 0.0;
  double slope = 0.0;
  std::vector<int> codes;
};
using SlopedRoutine = std::function<SlopedResult(double t, bool with_derivative)>;

// Each row: the codes (the range warning WARNING exactly where the row warns), a positive
// value, the derivative against the difference quotient of the value (relative 1e-6), and the
// same value when the derivative is not asked for.
inline void check_branch_rows(std::span<const BranchRow> rows, int warning,
                              const SlopedRoutine& f) {
  for (const BranchRow& c : rows) {
    SCOPED_TRACE(c.label);
    define_only_compound(*c.items);
    const SlopedResult at = f(c.t, true);
    EXPECT_EQ(at.codes, c.warns ? std::vector<int>{warning} : std::vector<int>{});
    EXPECT_GT(at.value, 0.0);
    const double fd =
        difference_quotient([&f](double t) { return f(t, true).value; }, c.t, c.side, c.step);
    EXPECT_NEAR(at.slope, fd, 1e-6 * std::fabs(fd));
    EXPECT_EQ(f(c.t, false).value, at.value);
  }
}

// A limit where a continuation takes over from the correlation of the compound of slot 1;
// OUTWARD is +1 when the continuation lies above the limit, -1 below it.
struct ContinuationLimit {
  const char* label;
  const ItemList* items;
  double t;
  int outward;
};

// Each limit: the value (relative 1e-9) and the slope (relative 1e-6) of F 1e-9 K inside and
// 1e-9 K outside agree, so the continuation meets the correlation with value and slope.
inline void check_continuations(std::span<const ContinuationLimit> limits,
                                const std::function<ValueSlope(double t)>& f) {
  for (const ContinuationLimit& l : limits) {
    SCOPED_TRACE(l.label);
    define_only_compound(*l.items);
    const ValueSlope in = f(l.t - l.outward * 1e-9);
    const ValueSlope out = f(l.t + l.outward * 1e-9);
    EXPECT_NEAR(out.value, in.value, 1e-9 * in.value);
    EXPECT_NEAR(out.slope, in.slope, 1e-6 * std::fabs(in.slope));
  }
}

// One row of a failure table: the compound of slot 1, a temperature, the codes the routine
// reports there, and whether its outputs are missing (-BIG).
struct FailureRow {
  const char* label;
  ItemList items;
  double t;
  std::vector<int> codes;
  bool missing;
};

// The codes and every output of a routine for the compound in slot 1 at T.
struct CodedOutputs {
  std::vector<int> codes;
  std::vector<double> outputs;
};

// Each row: the codes exactly, and every output missing exactly when the row says so.
inline void check_failure_rows(std::span<const FailureRow> rows,
                               const std::function<CodedOutputs(double t)>& f) {
  for (const FailureRow& c : rows) {
    SCOPED_TRACE(c.label);
    define_only_compound(c.items);
    const CodedOutputs r = f(c.t);
    EXPECT_EQ(r.codes, c.codes);
    for (std::size_t k = 0; k < r.outputs.size(); ++k)
      EXPECT_EQ(is_missing(r.outputs[k]), c.missing) << "output " << k + 1;
  }
}

struct PointResult {
  double value = 0.0;
  double slope = 0.0;
  std::vector<int> codes;
};

// The routine for the one compound in SLOT at T, with its derivative.
inline PointResult evaluate_at(CorrelationRoutine routine, int slot, double t) {
  PointResult r;
  ErrorBuffer<20> err;
  routine(1, &slot, t, true, &r.value, &r.slope, err);
  r.codes = codes(err);
  return r;
}

inline double value_at(CorrelationRoutine routine, int slot, double t) {
  return evaluate_at(routine, slot, t).value;
}

// d(value)/dT at T by differences of fourth order with step H: central when SIDE is 0, else
// one-sided towards higher (SIDE +1) or lower (SIDE -1) temperatures.
inline double differentiated(CorrelationRoutine routine, int slot, double t, int side, double h) {
  auto f = [&](double x) { return value_at(routine, slot, x); };
  if (side == 0)
    return (f(t - 2 * h) - 8 * f(t - h) + 8 * f(t + h) - f(t + 2 * h)) / (12 * h);
  const double s = side > 0 ? h : -h;
  return (-25 * f(t) + 48 * f(t + s) - 36 * f(t + 2 * s) + 16 * f(t + 3 * s) - 3 * f(t + 4 * s)) /
         (12 * s);
}

// Where a test temperature lies against a correlation's range; a limit itself is inside.
enum class Where { inside, below, above, at_lower, at_upper };

// One compound at one temperature in one branch of a correlation. LIMIT is the limit the value
// is continued from (below, above) or the limit T equals (at_lower, at_upper); SMOOTH says
// whether the continuation keeps the slope of the correlation there.
struct BranchCase {
  const char* name;
  ItemList items;
  double t;
  Where where;
  double limit = 0.0;
  bool smooth = true;
};

inline bool outside(Where w) { return w == Where::below || w == Where::above; }

// Check one branch case of ROUTINE, whose range warning is WARNING: the range warning with the
// result position exactly when T lies outside; the derivative returned against differences of
// the value returned (relative 1e-6), one-sided into the range at a limit; outside the range,
// the value continuous at the limit and, where the continuation keeps it, the slope.
inline void check_branch(CorrelationRoutine routine, int warning, const BranchCase& c,
                         bool with_derivative = true) {
  SCOPED_TRACE(::testing::Message() << c.name << " at T = " << c.t);
  const int slot = define_only_compound(c.items);
  const PointResult p = evaluate_at(routine, slot, c.t);
  const std::vector<int> expected =
      outside(c.where) ? std::vector<int>{warning, 1} : std::vector<int>{};
  EXPECT_EQ(p.codes, expected);
  ASSERT_TRUE(std::isfinite(p.value));
  const double h = 1e-4 * c.t;
  if (outside(c.where) || c.where == Where::inside) {
    // The stencil stays inside the branch.
    if (c.limit != 0.0) {
      ASSERT_GT(std::fabs(c.t - c.limit), 2.5 * h);
    }
  }
  const int side = c.where == Where::at_lower ? 1 : c.where == Where::at_upper ? -1 : 0;
  if (with_derivative) {
    const double fd = differentiated(routine, slot, c.t, side, h);
    EXPECT_NEAR(p.slope, fd, 1e-6 * std::fabs(fd) + 1e-12 * std::fabs(p.value) / c.t);
  }
  if (!outside(c.where)) return;
  // Across the limit: the value just outside against the value at the limit.
  const double dir = c.where == Where::below ? -1.0 : 1.0;
  const double delta = 1e-7 * c.limit;
  const double lim = c.limit;
  const double v_in = value_at(routine, slot, lim);
  const double v_out = value_at(routine, slot, lim + dir * delta);
  const double s_in = with_derivative
                          ? evaluate_at(routine, slot, lim).slope
                          : differentiated(routine, slot, lim, c.where == Where::below ? 1 : -1,
                                           1e-4 * lim);
  EXPECT_NEAR(v_out, v_in, 4 * std::fabs(s_in) * delta + 1e-12 * std::fabs(v_in));
  if (!c.smooth) return;
  const double s_out = with_derivative
                           ? evaluate_at(routine, slot, lim + dir * 1e-10 * lim).slope
                           : differentiated(routine, slot, lim, dir > 0 ? 1 : -1, 1e-4 * lim);
  EXPECT_NEAR(s_out, s_in, 1e-5 * std::fabs(s_in) + 1e-12 * std::fabs(v_in) / lim);
}

// The value of a compound at a temperature inside the range, against the formula written out.
struct FormulaCase {
  const char* name;
  ItemList items;
  double t;
  double expected;
};

inline void check_formula(CorrelationRoutine routine, const FormulaCase& c) {
  SCOPED_TRACE(::testing::Message() << c.name << " at T = " << c.t);
  const int slot = define_only_compound(c.items);
  const PointResult p = evaluate_at(routine, slot, c.t);
  EXPECT_TRUE(p.codes.empty());
  EXPECT_NEAR(p.value, c.expected, 1e-12 * std::fabs(c.expected));
}

// A case of a routine's failure handling. Slot 2 holds the compound of the case (slot 1 an
// ordinary compound without data); it is listed with N = -1, so its results and its position
// entry are those of slot 2.
struct FailureCase {
  const char* name;
  CorrelationRoutine routine;
  ItemList items;
  double t;
  std::vector<int> codes;
  bool missing;                 // the outputs are -BIG
  bool with_derivative = true;  // the routine has a derivative output
};

// Run each case with and without derivative: the codes exactly, the outputs of slot 2 missing
// or not, position 1 untouched, and DVALUE untouched without derivative, also for a failure.
inline void check_failure_cases(const std::vector<FailureCase>& cases) {
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    free_all_compound_slots();
    define_compound();
    const int slot = define_compound();
    ASSERT_EQ(slot, 2);
    for (const auto& [item, v] : c.items) store_items(slot, {{item, v}});
    std::array<double, 12> value;
    std::array<double, 12> dvalue;
    value.fill(42.0);
    dvalue.fill(42.0);
    const int list[] = {slot};
    ErrorBuffer<10> err;
    c.routine(-1, list, c.t, true, value.data(), dvalue.data(), err);
    EXPECT_EQ(codes(err), c.codes);
    EXPECT_EQ(is_missing(value[1]), c.missing);
    if (c.with_derivative) {
      EXPECT_EQ(is_missing(dvalue[1]), c.missing);
    }
    EXPECT_EQ(value[0], 42.0);
    dvalue.fill(42.0);
    c.routine(-1, list, c.t, false, value.data(), dvalue.data(), err);
    EXPECT_EQ(codes(err), c.codes);
    EXPECT_EQ(is_missing(value[1]), c.missing);
    EXPECT_EQ(dvalue[1], 42.0);
  }
}

}  // namespace kelmar::testing
