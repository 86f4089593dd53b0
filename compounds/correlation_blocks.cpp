// Coefficient counts and extents of the correlation blocks, the range and block queries, the
// range cases and the continuations shared by the correlation routines.
#include "compounds/correlation_blocks.h"

#include <cstddef>

namespace kelmar {

namespace {

constexpr int kRangeBadItem = 10161;
constexpr int kRangeNoData = -10161;
constexpr int kGetBadItem = 13221;
constexpr int kGetShortColumn = 13222;

constexpr int kGroupBlock = 69;
constexpr int kMaxGroups = 10;
constexpr int kSolidBlock = 150;
constexpr int kSolidIntervalForm = 3;

// Coefficient counts of forms 1 to 5 of each correlation block; -1 marks a form the block does
// not have. (Block 69 counts its groups instead.)
struct BlockForms {
  int first;
  std::array<int, 5> count;
};
constexpr std::array<BlockForms, 13> kBlockForms = {{
    {90, {3, 7, 4, 4, 5}},     // vapour pressure
    {100, {5, 5, -1, -1, 5}},  // heat of vaporisation
    {110, {-1, -1, -1, -1, 5}},  // solid density
    {118, {3, 4, 3, 4, 5}},    // saturated liquid density
    {126, {2, 5, 5, 4, 5}},    // liquid viscosity
    {134, {4, 5, -1, -1, 5}},  // liquid thermal conductivity
    {142, {5, 3, -1, -1, 5}},  // surface tension
    {150, {-1, -1, 31, -1, 5}},  // solid heat capacity (form 3: five intervals)
    {182, {7, -1, -1, -1, 5}},   // liquid heat capacity
    {192, {4, 3, 3, -1, 5}},     // vapour viscosity
    {200, {4, 4, 0, -1, 5}},     // vapour thermal conductivity (form 3 from the viscosity)
    {208, {9, 7, 11, 9, 7}},     // ideal-gas heat capacity (two integration constants first)
    {222, {5, -1, -1, -1, 5}},   // second virial coefficient
}};

// Range of block 150 form 3, which has no range words: from 0 K, where its first interval
// starts, to the highest upper limit among the intervals its count uses (the count read as the
// solid heat-capacity routine reads it). False when the count or every limit is missing.
bool solid_interval_range(const CompoundRecord& r, double& tmin, double& tmax) {
  const double count = r.item(kSolidBlock + 1);
  if (is_missing(count)) return false;
  const int n = truncated_integer(std::max(0.5, std::min(5.5, count)));
  bool found = false;
  double top = 0.0;
  for (int m = 1; m <= n; ++m) {
    const double u = r.item(kSolidBlock + 6 + 6 * (m - 1));
    if (is_missing(u)) continue;
    if (!found || u > top) top = u;
    found = true;
  }
  if (!found) return false;
  tmin = 0.0;
  tmax = top;
  return true;
}

// Tmin and Tmax of a block whose form has n coefficients; false when the block has no range.
bool block_range(const CompoundRecord& r, int item, int form, int n, double& tmin,
                 double& tmax) {
  if (item == kGroupBlock) {
    tmin = kMissing;
    tmax = kMissing;
    return true;
  }
  if (item == kSolidBlock && form == kSolidIntervalForm) return solid_interval_range(r, tmin, tmax);
  tmin = r.item(item + n + 1);
  tmax = r.item(item + n + 2);
  return true;
}

// The record item that holds the form word of block ITEM, kept inside the record.
int form_word_item(int item) { return std::max(1, std::min(kRecordItems, item)); }

// The form and coefficient count of block ITEM for the listed slot S, as CORNCF gives them for
// the slot's form word (form 0 for a slot outside the table); false when ITEM starts no block.
bool listed_block_form(int item, int s, int& form, int& count) {
  form = is_slot_number(s) ? block_form(compound_record(s), form_word_item(item)) : 0;
  count = 0;
  int ierr = 0;
  CORNCF(item, form, count, ierr);
  return ierr == 0;
}

}  // namespace

void CORNCF(int item, int& form, int& ncoef, int& ierr) {
  ncoef = 0;
  ierr = 0;
  if (item == kGroupBlock) {
    if (form >= 1 && form <= kMaxGroups)
      ncoef = 2 * form;
    else
      form = 0;
    return;
  }
  for (const BlockForms& b : kBlockForms) {
    if (b.first != item) continue;
    if (form >= 1 && form <= 5 && b.count[static_cast<std::size_t>(form - 1)] >= 0)
      ncoef = b.count[static_cast<std::size_t>(form - 1)];
    else
      form = 0;
    return;
  }
  ierr = 1;
  form = 0;
}

void CORLEN(int item, int& nword, int& ierr) {
  const ItemBlock* b = item_block_starting_at(item);
  nword = b != nullptr ? b->extent : 0;
  ierr = b != nullptr ? 0 : 1;
}

void CORRNG(int n, const int* list, int item, double* tmin, double* tmax, ErrorList& err) {
  err.reset();
  const CompoundList cl(n, list, compound_count());
  for (int j = 1; j <= cl.size(); ++j) {
    const int s = cl.slot(j);
    const int p = cl.position(j);
    int form = 0;
    int count = 0;
    if (!listed_block_form(item, s, form, count)) {
      err.append(kRangeBadItem);
      return;
    }
    // A listed slot outside the table has no data for any block.
    if (!is_slot_number(s)) {
      err.append(kRangeNoData);
      continue;
    }
    const CompoundRecord& r = compound_record(s);
    if (item != kGroupBlock && form == 0) {
      err.append(kRangeNoData);
      continue;
    }
    double lo = 0.0;
    double hi = 0.0;
    if (!block_range(r, item, form, count, lo, hi)) {
      err.append(kRangeNoData);
      continue;
    }
    tmin[p - 1] = lo;
    tmax[p - 1] = hi;
  }
}

void CORGET(int n, const int* list, int item, int ldc, int* form, int* ncoef, double* coef,
            double* tmin, double* tmax, ErrorList& err) {
  err.reset();
  const CompoundList cl(n, list, compound_count());
  for (int j = 1; j <= cl.size(); ++j) {
    const int s = cl.slot(j);
    const int p = cl.position(j);
    int f = 0;
    int count = 0;
    if (!listed_block_form(item, s, f, count)) {
      err.append(kGetBadItem);
      return;
    }
    // A listed slot outside the table has no data, and with N < 0 no result position either.
    if (!is_slot_number(p)) continue;
    form[p - 1] = f;
    ncoef[p - 1] = count;
    if (f == 0) continue;
    const CompoundRecord& r = compound_record(s);
    const int m = std::max(0, std::min(count, ldc));
    double* column = coef + static_cast<std::ptrdiff_t>(p - 1) * std::max(ldc, 0);
    for (int k = 1; k <= m; ++k) column[k - 1] = r.item(item + k);
    double lo = kMissing;
    double hi = kMissing;
    if (!block_range(r, item, f, count, lo, hi)) {
      lo = kMissing;
      hi = kMissing;
    }
    tmin[p - 1] = lo;
    tmax[p - 1] = hi;
    if (m != count) err.append(kGetShortColumn);
  }
}

RangePoint place_in_range(double t, double tmin, double thi, double floor) {
  RangePoint r;
  double ts = t;
  if (t < tmin) {
    r.where = RangeCase::below;
    ts = tmin;
  } else if (t > thi) {
    r.where = RangeCase::above;
    ts = thi;
  }
  r.ts = std::max(floor, ts);
  return r;
}

RangePoint place_in_range(double t, double tmin, double thi) {
  return place_in_range(t, tmin, thi, machine().SMALL);
}

ValueSlope hold_continuation(double f) { return {f, 0.0}; }

ValueSlope linear_continuation(double f, double fp, double t, double ts) {
  return {f + fp * (t - ts), fp};
}

ValueSlope log_log_continuation_of_log(double g, double gp, double t, double ts) {
  const MachineConstants& mc = machine();
  const double tp = std::max(mc.SMALL, t);
  const double s = ts * gp;
  const double lnv = std::clamp(g + s * (std::log(tp) - std::log(std::max(mc.SMALL, ts))),
                                -mc.EXPMAX, mc.EXPMAX);
  const double v = std::exp(lnv);
  return {v, v * s / tp};
}

ValueSlope log_log_continuation(double f, double fp, double t, double ts) {
  const double fl = std::max(machine().SMALL, f);
  return log_log_continuation_of_log(std::log(fl), fp / fl, t, ts);
}

ValueSlope kinetic_continuation_below(double f, double fp, double t, double ts) {
  const MachineConstants& mc = machine();
  const double tp = std::max(mc.SMALL, t);
  const double den = f - 2.0 * ts * fp;
  if (std::fabs(den) < mc.SMALL) {
    // d grows without bound: the limit f sqrt(T'/Ts), derivative value / (2 T').
    const double v = f * std::sqrt(tp / ts);
    return {v, v / (2.0 * tp)};
  }
  const double d = ts * (f + 2.0 * ts * fp) / den;
  const double c = (d + ts) * f / std::sqrt(ts);
  double dt = d + tp;
  if (std::fabs(dt) < mc.SMALL) dt = std::copysign(mc.SMALL, dt);
  const double v = c * std::sqrt(tp) / dt;
  return {v, v * (d - tp) / (2.0 * tp * dt)};
}

ValueSlope kinetic_continuation_above(double f, double fp, double t, double ts) {
  const double tp = std::max(machine().SMALL, t);
  const double g = std::max(fp, -f / ts);
  const double rts = std::sqrt(ts);
  const double a = 0.5 * (f + 2.0 * ts * g) / rts;
  const double b = 0.5 * (f - 2.0 * ts * g) * rts;
  const double rt = std::sqrt(tp);
  return {(a * tp + b) / rt, -0.5 * (b - a * tp) / (tp * rt)};
}

Caloric constant_heat_capacity_continuation(const Caloric& at_limit, double t, double ts) {
  const MachineConstants& mc = machine();
  const double tp = std::max(mc.SMALL, t);
  Caloric c;
  c.cp = at_limit.cp;
  c.h = at_limit.h + c.cp * (tp - ts);
  c.s = at_limit.s + c.cp * std::log(std::max(mc.SMALL, tp / ts));
  return c;
}

}  // namespace kelmar
