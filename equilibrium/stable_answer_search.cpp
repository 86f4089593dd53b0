// The search of the specified-property flash for a stable answer after its first answer failed
// the final stability test, or after its search failed.
//
// Along the free variable the points of the search are of two kinds: stable ones, whose
// equilibrium passes the complete stability test, and unstable ones, where the candidates could
// not hold the equilibrium (or the minimisation missed it). At fixed pressure the stable
// equilibrium's enthalpy and entropy do not fall with the temperature, so among the stable
// points the residual rises with T: the root lies above the highest stable point of negative
// residual (LO) and below the lowest stable point of positive residual (HI). The search scans
// outward from its origin (the unstable answer, or where the search failed) in doubling steps
// until it has found a stable point on the side of the root, then bisects each gap between a
// stable end and the nearest unstable point toward the root, until LO and HI are neighbours;
// the search across phase-set changes runs from them. Every point counts against a fixed number of evaluations; an answer of that search
// which fails its test becomes one more unstable point.
#include "equilibrium/stable_answer_search.h"

#include <algorithm>
#include <cmath>

#include "equilibrium/flash.h"
#include "equilibrium/path_search_support.h"

namespace kelmar {

namespace {

using path_search::DistRef;

constexpr double kFirstStep = 1.0;      // first step of the outward scan, K
constexpr int kEvaluations = 60;        // point evaluations of one search, each with its test
constexpr double kGapShare = 10.0;      // a gap narrower than this many step tolerances is closed
constexpr double kDoneShare = 0.001;    // a stable point this close to the spec is the answer
                                        // (the share of the residual tolerance, as for the
                                        // first point of the search start)

DistRef ref(SpecifiedAnswer& a) {
  return {&a.np, a.lbl.data(), a.state.data(), a.comp.data(), a.beta.data()};
}

// A stable point of the search: its answer and residual.
struct StablePoint {
  bool found = false;
  double r = 0.0;
  SpecifiedAnswer a;
};

class StableAnswerSearch {
 public:
  StableAnswerSearch(const SpecifiedSearch& s, double& t, double& p, double& fmix, ErrorList& err)
      : s_(s), t_(t), p_(p), fmix_(fmix), err_(err), ev_{0, err.capacity, err.codes} {}

  bool run(double origin, SpecifiedAnswer& answer);

 private:
  enum class Kind { kStable, kUnstable, kAnswer };

  void set_free(double x) { path_search::set_free_variable(s_.ftype, x, t_, p_, fmix_); }
  Kind evaluate(double x, SpecifiedAnswer& a, double& r);
  bool test(SpecifiedAnswer& a);
  Kind record(double x);
  bool bracket_search(SpecifiedAnswer& a);
  double nearest_unstable_above(double x) const;
  double nearest_unstable_below(double x) const;

  const SpecifiedSearch& s_;
  double& t_;
  double& p_;
  double& fmix_;
  ErrorList& err_;
  ErrorList ev_;  // the evaluations' list: from the first entry, with a count of its own
  int evaluations_ = 0;
  StablePoint lo_, hi_;
  std::array<double, kEvaluations + 2> unstable_{};
  int nunstable_ = 0;
  SpecifiedAnswer answer_;  // a stable point that already meets the spec
};

// The complete stability test of answer A at the free variable's present value; true when it
// ran and found A stable.
bool StableAnswerSearch::test(SpecifiedAnswer& a) {
  const bool property = s_.spec.code >= -4 && s_.spec.code <= -1;
  int indicator = 0;
  ErrorBuffer<10> own;
  if (!complete_stability_test(t_, p_, a.np, a.lbl.data(), a.comp.data(), a.beta.data(), a.ispec,
                               a.lntheta, to_logical(property), a.zph.data(), indicator,
                               s_.print_level, own) ||
      ERRFAT(own))
    return false;
  a.complete = kTrue;
  a.indicator = indicator;
  return indicator >= 0;
}

// The equilibrium at X from no start and its complete test: its residual R and answer A.
StableAnswerSearch::Kind StableAnswerSearch::evaluate(double x, SpecifiedAnswer& a, double& r) {
  ++evaluations_;
  set_free(x);
  a = SpecifiedAnswer{};
  a.x = x;
  Logical start = kFalse;
  if (path_search::evaluate_point(t_, p_, fmix_, start, s_.spec, s_.sval, ref(a), r, a.zph.data(),
                                  a.complete, a.indicator, s_.print_level, ev_) ||
      ERRFAT(ev_))
    return Kind::kUnstable;
  const bool stable = (is_true(a.complete) && a.indicator >= 0) || test(a);
  if (!stable) return Kind::kUnstable;
  return std::fabs(r) < kDoneShare * s_.rtol ? Kind::kAnswer : Kind::kStable;
}

// Evaluate the point at X and file it: LO, HI, an unstable point, or the answer.
StableAnswerSearch::Kind StableAnswerSearch::record(double x) {
  SpecifiedAnswer a;
  double r = 0.0;
  const Kind kind = evaluate(x, a, r);
  if (kind == Kind::kAnswer) {
    answer_ = a;
    return kind;
  }
  if (kind == Kind::kStable) {
    // A stable point on the wrong side of the other end contradicts the rising residual (a
    // model-limited answer taken for stable); it is not used.
    if (r < 0.0 && (!lo_.found || x > lo_.a.x) && (!hi_.found || x < hi_.a.x)) {
      lo_ = {true, r, a};
    } else if (r > 0.0 && (!hi_.found || x < hi_.a.x) && (!lo_.found || x > lo_.a.x)) {
      hi_ = {true, r, a};
    }
    return kind;
  }
  if (nunstable_ < static_cast<int>(unstable_.size())) unstable_[static_cast<std::size_t>(nunstable_++)] = x;
  return kind;
}

double StableAnswerSearch::nearest_unstable_above(double x) const {
  double best = machine().BIG;
  for (int k = 0; k < nunstable_; ++k)
    if (unstable_[static_cast<std::size_t>(k)] > x) best = std::min(best, unstable_[static_cast<std::size_t>(k)]);
  return best;
}

double StableAnswerSearch::nearest_unstable_below(double x) const {
  double best = -machine().BIG;
  for (int k = 0; k < nunstable_; ++k)
    if (unstable_[static_cast<std::size_t>(k)] < x) best = std::max(best, unstable_[static_cast<std::size_t>(k)]);
  return best;
}

// The search across phase-set changes from LO and HI; true with its answer in A when it
// converged (warnings allowed) and the answer passed its test, otherwise its abscissa is filed
// as unstable.
bool StableAnswerSearch::bracket_search(SpecifiedAnswer& a) {
  ++evaluations_;
  PathPoints path{};
  std::array<double, 3> fpt{};
  std::array<int, 3> nerpt{};
  const StablePoint* ends[2] = {&lo_, &hi_};
  for (int k = 1; k <= 2; ++k) {
    const StablePoint& e = *ends[k - 1];
    SpecifiedAnswer copy = e.a;
    path_search::copy(ref(copy), path_search::slot(path, k));
    path.XX[static_cast<std::size_t>(k - 1)] = e.a.x;
    fpt[static_cast<std::size_t>(k - 1)] = e.r;
  }
  a = SpecifiedAnswer{};
  double res = 0.0;
  AXFLSI(t_, p_, fmix_, s_.ftype, s_.sval, s_.spec, res, a.np, a.lbl.data(), a.state.data(),
         a.comp.data(), a.beta.data(), s_.xmax, s_.xmin, path, fpt.data(), nerpt.data(),
         a.zph.data(), s_.restst, s_.rtol, s_.stptst, s_.xtol, a.ispec, a.complete, a.indicator,
         s_.print_level, ev_);
  a.x = path_search::free_variable(s_.ftype, t_, p_, fmix_);
  a.lntheta = res;
  // The search's warnings are the answer's (they stand at the start of the caller's list).
  if (!ERRFAT(ev_) && test(a)) {
    err_.count = ev_.count;
    return true;
  }
  if (nunstable_ < static_cast<int>(unstable_.size())) unstable_[static_cast<std::size_t>(nunstable_++)] = a.x;
  return false;
}

bool StableAnswerSearch::run(double origin, SpecifiedAnswer& answer) {
  const double t0 = t_, p0 = p_, f0 = fmix_;
  auto found = [&](const SpecifiedAnswer& a) {
    answer = a;
    set_free(a.x);
    return true;
  };
  // The origin has no stable answer: it counts as an unstable point.
  unstable_[0] = origin;
  nunstable_ = 1;

  // Outward: above the origin until a stable point of positive residual, below it until one of
  // negative residual (or the bounds).
  bool up = true, down = true;
  for (double step = kFirstStep; (up || down) && evaluations_ < kEvaluations; step *= 2.0) {
    if (up) {
      const double x = std::min(origin + step, s_.xmax);
      if (record(x) == Kind::kAnswer) return found(answer_);
      up = !hi_.found && x < s_.xmax;
    }
    if (down && evaluations_ < kEvaluations) {
      const double x = std::max(origin - step, s_.xmin);
      if (record(x) == Kind::kAnswer) return found(answer_);
      down = !lo_.found && x > s_.xmin;
    }
  }

  // Inward: bisect the gaps between a stable end and the nearest unstable point toward the root
  // until the two ends are neighbours, then search between them.
  const double gap_tolerance = kGapShare * s_.xtol;
  while (evaluations_ < kEvaluations && (lo_.found || hi_.found)) {
    const double above_lo = lo_.found ? nearest_unstable_above(lo_.a.x) : machine().BIG;
    const double below_hi = hi_.found ? nearest_unstable_below(hi_.a.x) : -machine().BIG;
    const bool lo_gap = lo_.found && (!hi_.found || above_lo < hi_.a.x);
    const bool hi_gap = hi_.found && (!lo_.found || below_hi > lo_.a.x);
    if (lo_.found && hi_.found && !lo_gap && !hi_gap) {
      SpecifiedAnswer a;
      if (bracket_search(a)) return found(a);
      // Its unstable answer opens a gap between the ends, or the search left them.
      if (!(a.x > lo_.a.x && a.x < hi_.a.x)) break;
      continue;
    }
    const double lo_width = lo_gap ? above_lo - lo_.a.x : 0.0;
    const double hi_width = hi_gap ? hi_.a.x - below_hi : 0.0;
    if (std::max(lo_width, hi_width) < gap_tolerance) break;
    const double x = lo_width >= hi_width ? 0.5 * (lo_.a.x + above_lo) : 0.5 * (below_hi + hi_.a.x);
    if (record(x) == Kind::kAnswer) return found(answer_);
  }
  t_ = t0;
  p_ = p0;
  fmix_ = f0;
  return false;
}

}  // namespace

bool complete_stability_test(double t, double p, int np, const int* labels, const double* x,
                             const double* beta, int ispec, double lntheta, Logical streq,
                             double* zph, int& indicator, int print_level, ErrorList& err) {
  std::array<int, kMaxCoexisting> istate{}, iaux{};
  std::array<double, kMaxComponents * kMaxCoexisting> lphi{};
  double g = 0.0;
  err.reset();
  AXTPGE(t, p, np, x, beta, labels, streq, lphi.data(), zph, g, istate.data(), iaux.data(), err);
  if (err.count != 0) return false;
  Logical complete = kTrue;
  int nret = 0;
  std::array<int, kMaxTrials> pd{}, stret{}, srret{};
  std::array<double, kMaxComponents * kMaxTrials> w{};
  std::array<double, kMaxTrials> zret{}, gret{};
  AXSTAB(t, p, np, labels, ispec, lntheta, x, beta, istate.data(), lphi.data(), zph, iaux.data(),
         0, 1, kFalse, complete, indicator, nret, pd.data(), w.data(), zret.data(), stret.data(),
         srret.data(), gret.data(), print_level, err);
  return true;
}

bool stable_answer_search_applies(const SpecifiedSearch& s) {
  return s.ftype == 1 && (s.spec.code == -1 || s.spec.code == -2);
}

bool search_stable_answer(const SpecifiedSearch& s, double origin, double& t, double& p,
                          double& fmix, SpecifiedAnswer& answer, ErrorList& err) {
  if (!stable_answer_search_applies(s)) return false;
  StableAnswerSearch search(s, t, p, fmix, err);
  return search.run(origin, answer);
}

}  // namespace kelmar
