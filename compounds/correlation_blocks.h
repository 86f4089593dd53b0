// Correlation blocks: the runs of CompoundRecord items that hold one temperature-dependent
// pure-compound correlation (form code, the form's coefficients, Tmin, Tmax), the coefficient
// count of every form, the range and block queries, and the machinery every correlation
// routine shares: the form-code reader, the range cases, the continuations outside the range
// and the evaluation loop over a compound list with its error entries.
//
// A correlation routine plugs in as a form evaluator called once per compound by
// evaluate_correlation(): it reads its coefficients in place from the record, places T against
// its range (which reports the range warning), evaluates its expression at Ts and continues it
// with one of the continuations below; the loop writes the results or the missing value.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "compounds/compound_record.h"
#include "base/error_list.h"
#include "base/machine_constants.h"

namespace kelmar {

// Form code of a block: the nearest integer of the stored value clamped to 0..6 (halves away
// from zero). Missing, negative and NaN values read as 0, which means no data.
inline int read_form_code(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 6.0) return 6;
  return static_cast<int>(std::lround(v));
}

// The form code of block `first` of a record.
inline int block_form(const CompoundRecord& r, int first) { return read_form_code(r.item(first)); }

// CORNCF: coefficient count NCOEF of form FORM of the block that starts at ITEM. A form the
// block does not have (0 included) is set to 0 with NCOEF 0; an ITEM that starts no block gives
// IERR 1 (FORM 0, NCOEF 0). The group block 69 takes the group count 1..10 as its form and
// counts two words per group.
void CORNCF(int item, int& form, int& ncoef, int& ierr);

// CORLEN: number of items of the block that starts at ITEM, form word included; IERR 1 and
// NWORD 0 for an item that starts no block.
void CORLEN(int item, int& nword, int& ierr);

// CORRNG: Tmin and Tmax of block ITEM of each listed compound at its result position. A
// compound without data for the block warns -10161 and leaves its outputs; block 69 gives -BIG
// for both; an ITEM that starts no block reports 10161 and returns. The count is 0 exactly when
// every compound has a range.
void CORRNG(int n, const int* list, int item, double* tmin, double* tmax, ErrorList& err);

// CORGET: the whole block ITEM of each listed compound: form, coefficient count, the first
// min(count, LDC) coefficients into column p of COEF(LDC, *), Tmin and Tmax. LDC below the
// count reports 13222 and goes on; an ITEM that starts no block reports 13221 and returns.
void CORGET(int n, const int* list, int item, int ldc, int* form, int* ncoef, double* coef,
            double* tmin, double* tmax, ErrorList& err);

// A value and its temperature derivative.
struct ValueSlope {
  double value = 0.0;
  double slope = 0.0;
};

// Where T lies against a correlation's range [Tmin, Thi], and the evaluation temperature Ts:
// the nearer limit outside, T inside, floored at the routine's floor. Comparisons are strict,
// so T equal to a limit is inside.
enum class RangeCase { inside, below, above };
struct RangePoint {
  RangeCase where = RangeCase::inside;
  double ts = 0.0;
  constexpr bool outside() const { return where != RangeCase::inside; }
};
RangePoint place_in_range(double t, double tmin, double thi, double floor);
// The same with the floor SMALL.
RangePoint place_in_range(double t, double tmin, double thi);

// T' = max(SMALL, T), the temperature at which the formula continuation evaluates a form.
inline double floored_temperature(double t) { return std::max(machine().SMALL, t); }

// Continuations: the value at T and its derivative from the correlation's value f = f(Ts) and
// slope fp = f'(Ts) at the limit Ts. All but the hold continuation match value and slope at
// the limit; the kinetic continuation above the range first raises the slope to -f/Ts.

// Hold: f, derivative 0.
ValueSlope hold_continuation(double f);
// Linear: f + f' (T - Ts), derivative f'.
ValueSlope linear_continuation(double f, double fp, double t, double ts);
// Log-log: ln value = ln f + s (ln T' - ln Ts) with s = Ts f'/f, the logarithm clamped to
// +-EXPMAX before it is exponentiated; derivative value s / T'.
ValueSlope log_log_continuation(double f, double fp, double t, double ts);
// Log-log for a routine that evaluates g = ln f and g' = d ln f/dT directly: s = Ts g'.
ValueSlope log_log_continuation_of_log(double g, double gp, double t, double ts);
// Kinetic below the range: c sqrt(T') / (d + T') with d = Ts (f + 2 Ts f') / (f - 2 Ts f') and
// c = (d + Ts) f / sqrt(Ts); where f - 2 Ts f' vanishes, its limit f sqrt(T'/Ts).
ValueSlope kinetic_continuation_below(double f, double fp, double t, double ts);
// Kinetic above the range: (a T' + b) / sqrt(T') with g = max(f', -f/Ts),
// a = (f + 2 Ts g) / (2 sqrt(Ts)), b = (f - 2 Ts g) sqrt(Ts) / 2.
ValueSlope kinetic_continuation_above(double f, double fp, double t, double ts);

// Enthalpy, entropy and heat capacity of a caloric correlation.
struct Caloric {
  double h = 0.0;
  double s = 0.0;
  double cp = 0.0;
};
// Constant heat capacity: Cp := Cp(Ts); H := H(Ts) + Cp (T' - Ts); S := S(Ts) + Cp ln(T'/Ts).
Caloric constant_heat_capacity_continuation(const Caloric& at_limit, double t, double ts);

// The evaluation loop of a correlation routine.

// Codes of one correlation routine.
struct CorrelationCodes {
  int no_data;          // no data for the block, or a form the routine does not evaluate
  int range_warning;    // T outside the range; at most once per compound
  bool with_position;   // every code is followed by an entry holding the result position
};

// Output arrays of a correlation routine, up to three per compound (value and derivatives, or
// enthalpy, entropy and heat capacity); array k is written only when wanted[k] is set.
struct CorrelationOutputs {
  std::array<double*, 3> array{};
  std::array<bool, 3> wanted{};
};

// Outcome of one compound's evaluation: the results are stored; the compound failed (its code
// is reported, its outputs become -BIG and the loop goes on); or the routine stops after
// setting this compound's outputs to -BIG (later positions stay unwritten).
enum class FormOutcome { stored, failed, stop };
struct FormResult {
  FormOutcome outcome = FormOutcome::failed;
  std::array<double, 3> value{};
};

// What a form evaluator sees of one compound, and how it reports.
class CorrelationCompound {
 public:
  CorrelationCompound(int slot, int position, const CompoundRecord& record, int form,
                      const CorrelationCodes& codes, ErrorList& err)
      : slot_(slot), position_(position), record_(record), form_(form), codes_(codes), err_(err) {}

  int slot() const { return slot_; }
  int position() const { return position_; }
  const CompoundRecord& record() const { return record_; }
  double item(int k) const { return record_.item(k); }
  int form() const { return form_; }

  // Report CODE in the routine's style (followed by the result position when it has one).
  void report(int code) {
    err_.append(code);
    if (codes_.with_position) err_.append(position_);
  }
  // Report the range warning, at most once for this compound.
  void warn_range() {
    if (warned_) return;
    warned_ = true;
    report(codes_.range_warning);
  }
  // Place T against [tmin, thi] and warn when it lies outside.
  RangePoint place(double t, double tmin, double thi, double floor) {
    const RangePoint r = place_in_range(t, tmin, thi, floor);
    if (r.outside()) warn_range();
    return r;
  }
  RangePoint place(double t, double tmin, double thi) {
    return place(t, tmin, thi, machine().SMALL);
  }
  // The routine's list, for a callee handed its tail.
  ErrorList& errors() { return err_; }

  // Results of the evaluator.
  static FormResult stored(double a, double b = 0.0, double c = 0.0) {
    return {FormOutcome::stored, {a, b, c}};
  }
  FormResult fail(int code) {
    report(code);
    return {FormOutcome::failed, {}};
  }
  FormResult fail_no_data() { return fail(codes_.no_data); }
  FormResult stop(int code) {
    report(code);
    return {FormOutcome::stop, {}};
  }

 private:
  int slot_;
  int position_;
  const CompoundRecord& record_;
  int form_;
  const CorrelationCodes& codes_;
  ErrorList& err_;
  bool warned_ = false;
};

namespace detail {
inline void store_correlation_result(const CorrelationOutputs& out, int position,
                                     const std::array<double, 3>& v) {
  for (std::size_t k = 0; k < 3; ++k)
    if (out.wanted[k] && out.array[k] != nullptr) out.array[k][position - 1] = v[k];
}
}  // namespace detail

// Run a correlation routine over a compound list: for each compound in list order (slot s,
// result position p by the list convention) read the form code of BLOCK and hand the compound
// to EVALUATE(CorrelationCompound&) -> FormResult. The count of ERR is set to 0 first. A listed
// slot outside 1..12 has no record: it reports the no-data code, and its outputs become -BIG
// when its position lies in 1..12 (with N < 0 nothing can be written for it).
template <class Evaluate>
void evaluate_correlation(int block, const CorrelationCodes& codes, int n, const int* list,
                          const CorrelationOutputs& out, ErrorList& err, Evaluate&& evaluate) {
  err.reset();
  const CompoundList cl(n, list, compound_count());
  constexpr std::array<double, 3> missing{kMissing, kMissing, kMissing};
  for (int j = 1; j <= cl.size(); ++j) {
    const int s = cl.slot(j);
    const int p = cl.position(j);
    if (!is_slot_number(s)) {
      err.append(codes.no_data);
      if (codes.with_position) err.append(p);
      if (is_slot_number(p)) detail::store_correlation_result(out, p, missing);
      continue;
    }
    const CompoundRecord& r = compound_record(s);
    CorrelationCompound c(s, p, r, block_form(r, block), codes, err);
    const FormResult result = evaluate(c);
    if (result.outcome == FormOutcome::stored) {
      detail::store_correlation_result(out, p, result.value);
      continue;
    }
    detail::store_correlation_result(out, p, missing);
    if (result.outcome == FormOutcome::stop) return;
  }
}

}  // namespace kelmar
