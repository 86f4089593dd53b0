// The last search of the specified-property flash: along the temperature through the PT flash's
// answers.
//
// Every point is one PT flash (AXFLPT, through the search evaluators) of the flash's feed, and
// its residual that of the returned phases (AXRESM): a point without a residual is one where
// the PT flash failed or returned a phase outside the candidates. Along the temperature the
// residual of these answers need not rise, nor be continuous: where the candidates cannot hold
// the equilibrium, the answer changes as the candidates' best set changes. The scan therefore
// looks for neighbours of opposite sign, outward from the origin in doubling steps, and narrows
// each such bracket by regula falsi (Illinois weights, the point kept a small share inside the
// bracket, bisection whenever two steps did not halve the bracket). A bracket that closes on the
// rounding of the temperature without a residual in the tolerance, or within the step tolerance
// with residuals far from the spec at both ends, straddles a jump; the scan goes on past it.
// Along a smooth branch Newton steps from the first point, with the slope of the latest answer's
// phases, land next to the root: they are tried first while they close in on it, and a secant
// step where the held phases' slope falls short.
#include "equilibrium/pt_answer_search.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "equilibrium/flash.h"
#include "equilibrium/path_search_support.h"

namespace kelmar {

namespace {

constexpr double kFirstStep = 1.0;   // first step of the outward scan, K
constexpr int kEvaluations = 150;    // PT flashes of one search
constexpr double kRounding = 1e-12;  // relative bracket width below which it holds a jump
constexpr double kEndShare = 0.01;   // a regula falsi point is kept this share inside the bracket
constexpr int kRoom = 10;            // entries kept of a PT flash's list
constexpr double kSecantReach = 64.0;  // Newton and secant steps stay this near the origin, K
constexpr int kSecantSteps = 4;        // at most this many Newton steps, and secant steps
constexpr double kSlopeStep = 1.0e-3;  // difference step of the residual's slope, K
constexpr double kJumpResidual = 1.0e3;  // residuals this many tolerances from the spec on both
                                         // sides of a bracket within the step tolerance: a jump

// A point of the search: whether it has a residual, its abscissa and residual.
struct Point {
  bool ok = false;
  double x = 0.0, r = 0.0;
};

class PtAnswerSearch {
 public:
  PtAnswerSearch(const SpecifiedSearch& s, const FlashFeed& feed, double& t, double& p,
                 double& fmix)
      : s_(s), feed_(feed), t_(t), p_(p), fmix_(fmix) {}

  bool run(double origin, SpecifiedAnswer& answer, ErrorList& err);

 private:
  void set_free(double x) { path_search::set_free_variable(s_.ftype, x, t_, p_, fmix_); }
  bool done() const { return found_ || evaluations_ >= kEvaluations; }
  Point evaluate(double x);
  void insert(const Point& q);
  bool closed(double a, double b) const {
    return std::fabs(b - a) <= kRounding * std::max(std::fabs(a), std::fabs(b));
  }
  // The neighbours A and B hold no root to look for between them: they have closed on the
  // rounding of the free variable, or lie within its tolerance with residuals far from the spec
  // on both sides (a jump of the answers, which a root of a continuous residual so close to
  // both ends could not give).
  bool closed(const Point& a, const Point& b) const {
    return closed(a.x, b.x) ||
           (std::fabs(b.x - a.x) <= s_.xtol &&
            std::min(std::fabs(a.r), std::fabs(b.r)) > kJumpResidual * s_.rtol);
  }
  bool given_up(double a, double b) const;
  void give_up(double a, double b);
  // The next pair of neighbours with a residual (by abscissa) after index K, or false.
  bool next_pair(int& a, int& b) const;
  void brackets();
  bool narrow(Point a, Point b);
  void secant_steps(Point a, Point b);
  Point newton_point(const Point& a, SpecifiedAnswer& phases);
  bool refine_fall();

  const SpecifiedSearch& s_;
  const FlashFeed& feed_;
  double& t_;
  double& p_;
  double& fmix_;
  int evaluations_ = 0;
  bool found_ = false;
  SpecifiedAnswer answer_;          // the answer with the spec, once found
  SpecifiedAnswer last_;            // the answer of the last point with a residual
  std::array<int, kRoom> codes_{};  // and the entries of its PT flash
  int ncodes_ = 0;
  std::array<Point, kEvaluations> points_{};  // every point evaluated, by abscissa
  int npoints_ = 0;
  std::array<std::array<double, 2>, kEvaluations> given_up_{};  // pairs not searched again
  int ngiven_up_ = 0;
};

// The PT flash at X and the residual of its answer, filed among the points; an answer within
// the residual tolerance is kept as the search's answer.
Point PtAnswerSearch::evaluate(double x) {
  ++evaluations_;
  set_free(x);
  int np = 0, indicator = 0;
  std::array<int, kMaxCoexisting> ids{}, states{};
  std::array<double, kMaxComponents * kMaxCoexisting> xo{};
  std::array<double, kMaxCoexisting> amounts{}, zf{};
  ErrorBuffer<kRoom> own;
  const int n = std::clamp(feed_.n, 0, kMaxComponents);
  search_evaluators().pt_flash(feed_.slot, t_, p_, n, feed_.feeds, feed_.maxph, kFalse, kTrue, np,
                               ids.data(), xo.data(), amounts.data(), zf.data(), states.data(),
                               indicator, s_.print_level, own);
  const EquilibriumProblem& pr = problem();
  const Point none{false, x, 0.0};
  if (ERRFAT(own) || np < 1 || np > kMaxCoexisting || !(pr.TOTAL > 0.0)) {
    insert(none);
    return none;
  }
  SpecifiedAnswer a;
  a.x = x;
  a.np = np;
  a.indicator = indicator;
  const int nc = std::min(pr.NC, n);
  for (int k = 1; k <= np; ++k) {
    const std::size_t d = static_cast<std::size_t>(k - 1);
    const int slot = ids[d];
    const int label = slot >= 1 && slot <= kMaxCandidates ? pr.LABEL[PhaseSlot{slot}] : 0;
    if (label < 1 || label > pr.NPH) {
      insert(none);
      return none;
    }
    a.lbl[d] = label;
    a.state[d] = states[d];
    a.zph[d] = zf[d];
    a.beta[d] = amounts[d] / pr.TOTAL;
    for (int i = 1; i <= nc; ++i)
      a.comp[static_cast<std::size_t>(col12(k) + i - 1)] =
          xo[static_cast<std::size_t>((k - 1) * n + i - 1)];
  }
  double r = 0.0;
  ErrorBuffer<kRoom> residual;
  search_evaluators().distribution(t_, p_, a.np, a.lbl.data(), a.beta.data(), a.comp.data(),
                                   s_.spec, s_.sval, r, 0, residual);
  if (ERRFAT(residual) || !std::isfinite(r)) {
    insert(none);
    return none;
  }
  if (std::fabs(r) < s_.rtol) {
    found_ = true;
    answer_ = a;
    ncodes_ = own.stored();
    for (int k = 1; k <= ncodes_; ++k) codes_[static_cast<std::size_t>(k - 1)] = own.at(k);
  }
  last_ = a;
  const Point q{true, x, r};
  insert(q);
  return q;
}

void PtAnswerSearch::insert(const Point& q) {
  if (npoints_ >= static_cast<int>(points_.size())) return;
  int k = npoints_++;
  for (; k > 0 && points_[static_cast<std::size_t>(k - 1)].x > q.x; --k)
    points_[static_cast<std::size_t>(k)] = points_[static_cast<std::size_t>(k - 1)];
  points_[static_cast<std::size_t>(k)] = q;
}

bool PtAnswerSearch::given_up(double a, double b) const {
  for (int k = 0; k < ngiven_up_; ++k)
    if (given_up_[static_cast<std::size_t>(k)][0] == a && given_up_[static_cast<std::size_t>(k)][1] == b)
      return true;
  return false;
}

void PtAnswerSearch::give_up(double a, double b) {
  if (ngiven_up_ < static_cast<int>(given_up_.size()))
    given_up_[static_cast<std::size_t>(ngiven_up_++)] = {std::min(a, b), std::max(a, b)};
}

bool PtAnswerSearch::next_pair(int& a, int& b) const {
  a = b;
  while (a < npoints_ && !points_[static_cast<std::size_t>(a)].ok) ++a;
  b = a + 1;
  while (b < npoints_ && !points_[static_cast<std::size_t>(b)].ok) ++b;
  return b < npoints_;
}

// Every pair of neighbours with residuals of opposite sign, still open and not given up, is
// narrowed.
void PtAnswerSearch::brackets() {
  bool again = true;
  while (again && !done()) {
    again = false;
    int a = 0, b = -1;
    for (b = 0; next_pair(a, b);) {
      const Point pa = points_[static_cast<std::size_t>(a)], pb = points_[static_cast<std::size_t>(b)];
      if ((pa.r > 0.0) == (pb.r > 0.0) || closed(pa, pb) || given_up(pa.x, pb.x)) continue;
      if (!narrow(pa, pb)) give_up(pa.x, pb.x);
      again = true;  // the points have changed
      break;
    }
  }
}

// Narrow the bracket of A and B (residuals of opposite sign) until a point meets the spec or the
// bracket closes on a jump (true), or no point inside it has a residual at the regula falsi
// point, the middle or the quarters (false).
bool PtAnswerSearch::narrow(Point a, Point b) {
  double fa = a.r, fb = b.r;  // the ends' residuals with the Illinois weights
  int kept = 0;               // the end kept by the last step: 1 A, 2 B
  int steps = 0;
  double checked = std::fabs(b.x - a.x);
  bool bisect = false;
  while (!done()) {
    const double w = std::fabs(b.x - a.x);
    if (closed(a, b)) return true;
    const double mid = 0.5 * (a.x + b.x);
    double x = mid;
    if (!bisect) {
      // The regula falsi point, kept a small share of the bracket inside it: next to an end
      // it lands just past the root, and the bracket shrinks to that share at once.
      const double lo = std::min(a.x, b.x) + kEndShare * w, hi = std::max(a.x, b.x) - kEndShare * w;
      const double rf = b.x - fb * (b.x - a.x) / (fb - fa);
      if (std::isfinite(rf)) x = std::clamp(rf, lo, hi);
    }
    const std::array<double, 4> tries{x, mid, a.x + 0.25 * (b.x - a.x), a.x + 0.75 * (b.x - a.x)};
    Point q;
    for (std::size_t k = 0; k < tries.size() && !q.ok && !done(); ++k)
      if (k == 0 || tries[k] != x) q = evaluate(tries[k]);
    if (found_) return true;
    if (!q.ok) return done();
    if ((q.r > 0.0) == (b.r > 0.0)) {
      b = q;
      fb = q.r;
      if (kept == 1) fa *= 0.5;
      kept = 1;
    } else {
      a = q;
      fa = q.r;
      if (kept == 2) fb *= 0.5;
      kept = 2;
    }
    if (++steps % 2 == 0) {
      bisect = std::fabs(b.x - a.x) > 0.5 * checked;
      checked = std::fabs(b.x - a.x);
    }
  }
  return true;
}

// Along one branch of the answers (a phase set whose amounts and compositions change smoothly)
// the residual rises with the temperature; where it falls between two neighbours of one sign, the
// answers change between them, and a root may lie just before or after that change. The pair
// nearest the spec (by the smaller residual) is split at its middle; false when there is none.
bool PtAnswerSearch::refine_fall() {
  int best_a = -1, best_b = -1;
  double best = 0.0;
  int a = 0, b = -1;
  for (b = 0; next_pair(a, b);) {
    const Point pa = points_[static_cast<std::size_t>(a)], pb = points_[static_cast<std::size_t>(b)];
    if ((pa.r > 0.0) != (pb.r > 0.0) || !(pb.r < pa.r) || closed(pa, pb) ||
        given_up(pa.x, pb.x))
      continue;
    const double near = std::min(std::fabs(pa.r), std::fabs(pb.r));
    if (best_a < 0 || near < best) {
      best_a = a;
      best_b = b;
      best = near;
    }
  }
  if (best_a < 0) return false;
  const Point pa = points_[static_cast<std::size_t>(best_a)], pb = points_[static_cast<std::size_t>(best_b)];
  if (!evaluate(0.5 * (pa.x + pb.x)).ok) give_up(pa.x, pb.x);
  return true;
}

// Secant steps from the points A and B (residuals of one sign, B the later), while each step
// stays within reach of A and more than halves the residual; a step past the root leaves a
// bracket, which is narrowed at once.
void PtAnswerSearch::secant_steps(Point a, Point b) {
  const double x0 = a.x;
  for (int k = 0; k < kSecantSteps && !done(); ++k) {
    if (!a.ok || !b.ok || (a.r > 0.0) != (b.r > 0.0) || a.r == b.r) return;
    const double xs = b.x - b.r * (b.x - a.x) / (b.r - a.r);
    if (!std::isfinite(xs) || std::fabs(xs - x0) > kSecantReach || xs < s_.xmin || xs > s_.xmax)
      return;
    const Point q = evaluate(xs);
    brackets();
    if (!q.ok || !(std::fabs(q.r) < 0.5 * std::min(std::fabs(a.r), std::fabs(b.r)))) return;
    // The next step from the new point and the nearer of the two.
    if (std::fabs(a.r) < std::fabs(b.r)) b = a;
    a = b;
    b = q;
  }
}

// The point of a Newton step from A, whose answer's phases PHASES hold, with the slope of the
// residual of those phases held fixed (a difference over kSlopeStep; it leaves out the change of
// the phase amounts, so across a two-phase region the step overshoots, and the bracket takes
// over). PHASES then holds the new point's answer. Not evaluated (the result has ok false) where
// the step is not finite or leaves the reach.
Point PtAnswerSearch::newton_point(const Point& a, SpecifiedAnswer& phases) {
  const Point none{false, a.x, 0.0};
  if (!a.ok) return none;
  double r = 0.0;
  ErrorBuffer<kRoom> residual;
  set_free(a.x + kSlopeStep);
  search_evaluators().distribution(t_, p_, phases.np, phases.lbl.data(), phases.beta.data(),
                                   phases.comp.data(), s_.spec, s_.sval, r, 0, residual);
  set_free(a.x);
  const double slope = (r - a.r) / kSlopeStep;
  if (ERRFAT(residual) || !std::isfinite(slope) || slope == 0.0) return none;
  const double xn = a.x - a.r / slope;
  if (!std::isfinite(xn) || std::fabs(xn - a.x) > kSecantReach || xn < s_.xmin || xn > s_.xmax)
    return none;
  const Point q = evaluate(xn);
  phases = last_;  // before the bracket's narrowing evaluates more points
  brackets();
  return q;
}

bool PtAnswerSearch::run(double origin, SpecifiedAnswer& answer, ErrorList& err) {
  const double t0 = t_, p0 = p_, f0 = fmix_;
  const double x0 = std::clamp(origin, s_.xmin, s_.xmax);

  // First Newton steps from the origin with the slope of the latest answer's phases while they
  // more than halve the residual; then outward from the origin in doubling steps to the bounds,
  // each new pair of opposite sign narrowed at once; then the falls, nearest the spec first.
  const Point first = evaluate(x0);
  SpecifiedAnswer phases = last_;
  bool secant_tried = false;
  Point a = first;
  for (int k = 0; k < kSecantSteps && !done(); ++k) {
    const Point q = newton_point(a, phases);
    if (!q.ok || done()) break;
    if (k == 0) secant_tried = true;
    if (!(std::fabs(q.r) < 0.5 * std::fabs(a.r))) {
      // The slope of the phases held fixed misses the change of their amounts: the secant
      // through the two points takes it in.
      secant_steps(a, q);
      break;
    }
    a = q;
  }
  std::array<bool, 2> open{x0 < s_.xmax, x0 > s_.xmin};
  for (double step = kFirstStep; !done() && (open[0] || open[1]); step *= 2.0) {
    for (std::size_t side = 0; side < 2 && !done(); ++side) {
      if (!open[side]) continue;
      const double x = side == 0 ? std::min(x0 + step, s_.xmax) : std::max(x0 - step, s_.xmin);
      open[side] = x < s_.xmax && x > s_.xmin;
      const Point q = evaluate(x);
      brackets();
      if (secant_tried || done()) continue;
      secant_tried = true;
      secant_steps(first, q);
    }
  }
  while (!done() && refine_fall()) brackets();

  // The problem as the flash set it up.
  ErrorBuffer<kRoom> setup;
  AXSYST(feed_.slot, feed_.n, 1, feed_.feeds, feed_.maxph, s_.spec, FlashSpec{}, setup);
  if (found_ && !ERRFAT(setup)) {
    answer = answer_;
    set_free(answer_.x);
    err.reset();
    for (int k = 1; k <= ncodes_; ++k) err.append(codes_[static_cast<std::size_t>(k - 1)]);
    return true;
  }
  t_ = t0;
  p_ = p0;
  fmix_ = f0;
  return false;
}

}  // namespace

bool pt_answer_search_applies(const SpecifiedSearch& s) {
  return s.ftype == 1 && s.spec.code >= -4 && s.spec.code <= -1;
}

bool search_pt_answer(const SpecifiedSearch& s, const FlashFeed& feed, double origin, double& t,
                      double& p, double& fmix, SpecifiedAnswer& answer, ErrorList& err) {
  if (!pt_answer_search_applies(s)) return false;
  PtAnswerSearch search(s, feed, t, p, fmix);
  return search.run(origin, answer, err);
}

}  // namespace kelmar
