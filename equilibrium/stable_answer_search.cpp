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
// the search across phase-set changes runs from them. Every point counts against a fixed number
// of evaluations; an answer of that search which fails its test becomes one more unstable point.
//
// The search stops where it can no longer succeed. Unstable points where the candidates cannot
// hold the equilibrium at all (phases the candidates cannot label, or a trial no free candidate
// can hold) say nothing of where a stable answer lies: over them the scan's step grows faster,
// and once one end is found a side whose last point is of that kind is scanned no further. A gap
// whose stable end's residual the residual's rate along the stable points beyond it could not
// bring to zero across the gap, even many times over, is not bisected.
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
constexpr int kLabellingFailed = 20329;  // a point whose phases the candidates cannot label
constexpr double kLimitedGrowth = 8.0;  // growth of the scan's step over points the candidates
                                        // cannot hold (2 otherwise)
constexpr double kReachMargin = 5.0;    // a gap holds no root when the stable end's residual
                                        // exceeds this many times the change its slope gives

// A free candidate of answer A (a label A does not use, with room for one more phase) can hold
// TRIAL: it shares the trial's ln-phi model and has the trial's state, or the trial has one root.
bool held_by_free_candidate(const SpecifiedAnswer& a, const TestTrial& trial) {
  const EquilibriumProblem& pr = problem();
  if (trial.slot < 1 || trial.slot > kMaxCandidates) return false;
  if (a.np >= std::min(pr.MAXPH, kMaxCoexisting)) return false;
  for (int label = 1; label <= pr.NPH && label <= kMaxCandidates; ++label) {
    bool used = false;
    for (int k = 0; k < a.np && k < kMaxCoexisting; ++k)
      used = used || a.lbl[static_cast<std::size_t>(k)] == label;
    if (used) continue;
    const PhaseSlot s = pr.slot(CandidateLabel{label});
    if (pr.LNPHI[s] == pr.LNPHI[PhaseSlot{trial.slot}] &&
        (is_true(trial.sroot) || pr.KINDPH[s] == trial.state))
      return true;
  }
  return false;
}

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
  // The abscissa of an unstable point whose equilibrium met the spec, or ORIGIN when none did.
  double met_spec(double origin) const { return nearest_r_ < s_.rtol ? nearest_ : origin; }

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
  std::array<bool, kEvaluations + 2> unstable_limited_{};  // where the candidates cannot hold it
  int nunstable_ = 0;
  void add_unstable(double x, bool limited) {
    if (nunstable_ >= static_cast<int>(unstable_.size())) return;
    unstable_limited_[static_cast<std::size_t>(nunstable_)] = limited;
    unstable_[static_cast<std::size_t>(nunstable_++)] = x;
  }
  bool limited_at(double x) const {
    for (std::size_t k = 0; k < static_cast<std::size_t>(nunstable_); ++k)
      if (unstable_[k] == x) return unstable_limited_[k];
    return false;
  }
  std::array<double, kEvaluations + 2> stable_x_{}, stable_r_{};  // every stable point
  int nstable_ = 0;
  bool gap_holds_root(const StablePoint& end, double unstable) const;
  // The point whose equilibrium came nearest the spec, stable or not, and its |residual|.
  double nearest_ = 0.0, nearest_r_ = machine().BIG;
  // The last point evaluated lies where the candidates cannot hold the equilibrium: its phases
  // could not be labelled, or it is unstable against a trial no free candidate can hold.
  bool limited_ = false;
  SpecifiedAnswer answer_;  // a stable point that already meets the spec
};

// The complete stability test of answer A at the free variable's present value; true when it
// ran and found A stable.
bool StableAnswerSearch::test(SpecifiedAnswer& a) {
  const bool property = s_.spec.code >= -4 && s_.spec.code <= -1;
  int indicator = 0;
  ErrorBuffer<10> own;
  TestTrial trial;
  if (!complete_stability_test(t_, p_, a.np, a.lbl.data(), a.comp.data(), a.beta.data(), a.ispec,
                               a.lntheta, to_logical(property), a.zph.data(), indicator,
                               s_.print_level, own, &trial) ||
      ERRFAT(own))
    return false;
  limited_ = indicator < 0 && !held_by_free_candidate(a, trial);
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
  limited_ = false;
  if (path_search::evaluate_point(t_, p_, fmix_, start, s_.spec, s_.sval, ref(a), r, a.zph.data(),
                                  a.complete, a.indicator, s_.print_level, ev_) ||
      ERRFAT(ev_)) {
    limited_ = ERRHAS(ev_, kLabellingFailed);
    return Kind::kUnstable;
  }
  if (!(std::fabs(r) >= nearest_r_)) {
    nearest_r_ = std::fabs(r);
    nearest_ = x;
  }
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
    if (nstable_ < static_cast<int>(stable_x_.size())) {
      stable_x_[static_cast<std::size_t>(nstable_)] = x;
      stable_r_[static_cast<std::size_t>(nstable_++)] = r;
    }
    // A stable point on the wrong side of the other end contradicts the rising residual (a
    // model-limited answer taken for stable); it is not used.
    if (r < 0.0 && (!lo_.found || x > lo_.a.x) && (!hi_.found || x < hi_.a.x)) {
      lo_ = {true, r, a};
    } else if (r > 0.0 && (!hi_.found || x < hi_.a.x) && (!lo_.found || x > lo_.a.x)) {
      hi_ = {true, r, a};
    }
    return kind;
  }
  add_unstable(x, limited_);
  return kind;
}

// Whether the gap between the stable end END and the unstable point UNSTABLE can hold the root.
// Where the candidates cannot hold the equilibrium at UNSTABLE, the stable answers in the gap
// form the branch that begins between the two; along it the residual changes at about the rate
// it has between END and the nearest stable point beyond it (away from the gap). A gap over which
// that rate, with a wide margin, cannot bring the end's residual to zero holds no stable root
// (its stable points would only move the end). Without a second stable point, or where a stable
// answer may exist at UNSTABLE (a point evaluation may have missed it), the gap is searched.
bool StableAnswerSearch::gap_holds_root(const StablePoint& end, double unstable) const {
  if (!limited_at(unstable)) return true;
  const double xe = end.a.x;
  const double side = unstable < xe ? 1.0 : -1.0;  // beyond END, away from the gap
  int beyond = -1;
  for (int k = 0; k < nstable_; ++k) {
    const double d = side * (stable_x_[static_cast<std::size_t>(k)] - xe);
    if (d > 0.0 && (beyond < 0 || d < side * (stable_x_[static_cast<std::size_t>(beyond)] - xe)))
      beyond = k;
  }
  if (beyond < 0) return true;
  const std::size_t b = static_cast<std::size_t>(beyond);
  const double slope = (stable_r_[b] - end.r) / (stable_x_[b] - xe);
  const double reach = kReachMargin * std::fabs(slope * (unstable - xe));
  return !(std::fabs(end.r) > reach + s_.rtol);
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
  add_unstable(a.x, false);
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
  nunstable_ = 0;
  add_unstable(origin, false);

  // Outward: above the origin until a stable point of positive residual, below it until one of
  // negative residual (or the bounds). Over points the candidates cannot hold the step grows
  // faster. Once one end is found, a side whose last point the candidates cannot hold is not
  // scanned further: the root lies on the found end's side of it or in the gap next to that
  // end, which the inward search covers.
  bool up = true, down = true;
  bool up_limited = false, down_limited = false;
  auto end_found = [&]() {
    if (!lo_.found && !hi_.found) return;
    up = up && !up_limited;
    down = down && !down_limited;
  };
  for (double step = kFirstStep; (up || down) && evaluations_ < kEvaluations;) {
    bool all_limited = true;
    if (up) {
      const double x = std::min(origin + step, s_.xmax);
      if (record(x) == Kind::kAnswer) return found(answer_);
      up_limited = limited_;
      all_limited = all_limited && limited_;
      up = !hi_.found && x < s_.xmax;
      end_found();
    }
    if (down && evaluations_ < kEvaluations) {
      const double x = std::max(origin - step, s_.xmin);
      if (record(x) == Kind::kAnswer) return found(answer_);
      down_limited = limited_;
      all_limited = all_limited && limited_;
      down = !lo_.found && x > s_.xmin;
      end_found();
    }
    step *= all_limited ? kLimitedGrowth : 2.0;
  }

  // Inward: bisect the gaps between a stable end and the nearest unstable point toward the root
  // until the two ends are neighbours, then search between them.
  const double gap_tolerance = kGapShare * s_.xtol;
  while (evaluations_ < kEvaluations && (lo_.found || hi_.found)) {
    const double above_lo = lo_.found ? nearest_unstable_above(lo_.a.x) : machine().BIG;
    const double below_hi = hi_.found ? nearest_unstable_below(hi_.a.x) : -machine().BIG;
    const bool lo_gap = lo_.found && (!hi_.found || above_lo < hi_.a.x);
    const bool hi_gap = hi_.found && (!lo_.found || below_hi > lo_.a.x);
    // A gap whose stable end cannot reach zero across it is left; with no gap left to search
    // and the ends not neighbours, there is no stable answer to find.
    const bool lo_open = lo_gap && gap_holds_root(lo_, above_lo);
    const bool hi_open = hi_gap && gap_holds_root(hi_, below_hi);
    if ((lo_gap || hi_gap) && !lo_open && !hi_open) break;
    if (lo_.found && hi_.found && !lo_gap && !hi_gap) {
      SpecifiedAnswer a;
      if (bracket_search(a)) return found(a);
      // Its unstable answer opens a gap between the ends, or the search left them.
      if (!(a.x > lo_.a.x && a.x < hi_.a.x)) break;
      continue;
    }
    const double lo_width = lo_open ? above_lo - lo_.a.x : 0.0;
    const double hi_width = hi_open ? hi_.a.x - below_hi : 0.0;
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
                             double* zph, int& indicator, int print_level, ErrorList& err,
                             TestTrial* trial) {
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
  if (trial != nullptr) *trial = nret >= 1 ? TestTrial{pd[0], stret[0], srret[0]} : TestTrial{};
  return true;
}

bool stable_answer_search_applies(const SpecifiedSearch& s) {
  return s.ftype == 1 && (s.spec.code == -1 || s.spec.code == -2);
}

bool search_stable_answer(const SpecifiedSearch& s, double origin, double& t, double& p,
                          double& fmix, SpecifiedAnswer& answer, ErrorList& err,
                          double* met_spec) {
  if (!stable_answer_search_applies(s)) return false;
  StableAnswerSearch search(s, t, p, fmix, err);
  const bool found = search.run(origin, answer);
  if (met_spec != nullptr) *met_spec = search.met_spec(origin);
  return found;
}

}  // namespace kelmar
