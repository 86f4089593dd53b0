// Start of the one-dimensional search of the specified-property flash.
//
// AXBRK1 looks for a good pair of abscissae on a residual that is cheap to evaluate (the most
// stable single phase, or fixed phase compositions): a bounded secant step, then steps from a
// parabola through three points (its nearer root, or its vertex where it has none), until the
// residual is small, or it changes sign between points whose most stable phases differ and the
// slope across them is far steeper than beside them (a jump at a phase change). AXFSPP evaluates
// the pair in full; AXFSPF moves the start of a phase-fraction search until the specified phase
// exists there and the residual moves the expected way.
#include <algorithm>
#include <array>
#include <cmath>

#include "equilibrium/flash.h"
#include "equilibrium/path_search_support.h"
#include "equilibrium/search_start.h"

namespace kelmar {

namespace {

using path_search::DistRef;
using path_search::guarded;

constexpr int kBrkNoStart = 20271;       // no residual at the start or after the first step
constexpr int kBrkNoConvergence = 20272; // widening used up, or steps and iterations ran out
constexpr int kBrkBounds = 20273;        // XMAX < XMIN when the pair is formed
constexpr int kBrkResidualOnly = -20271; // ran out with the last residual within RTOL
constexpr int kBrkExtremum = 20280;      // two vertex steps without change: no root
constexpr int kPpBounds = 20281;
constexpr int kPpNoSecond = 20282;
constexpr int kPfBounds = 20291;
constexpr int kPfNoStart = 20292;
constexpr int kPfNoSecond = 20293;
constexpr int kPfMissed = 20294;
constexpr int kPfNoPhase = 20295;

constexpr int kNoCandidate = 20321;     // evaluation codes that fail an AXFSPF iteration
constexpr int kNoSinglePhase = 20323;
constexpr int kLabellingFailed = 20329;
constexpr int kNothingEvaluated = 20382;
constexpr int kMissedMark = -20323;

constexpr int kWideningSteps = 20;
constexpr int kBrkIterations = 30;
constexpr int kBrkTrials = 5;
constexpr double kBrkSecantLimit = 0.2;   // first secant at most this fraction of |x1|
constexpr double kJumpFactor = 50.0;      // bracket slope over outer slope that marks a jump
constexpr int kPfIterations = 20;
constexpr int kPfSecondTries = 5;
constexpr int kPfPhasePasses = 5;

bool is_phase_fraction(const FlashSpec& spec) { return spec.code <= -5 && spec.code >= -8; }

// The default first step of the free variable.
double default_step(int ftype, double step0, double p) {
  if (step0 >= machine().SMALL) {
    const double m = ftype == 2 ? 0.1 : ftype == 3 ? 1.0e-6 : 1.0e-4;
    return std::max(step0, m);
  }
  switch (ftype) {
    case 2: return std::min(0.1 * p, 5000.0);
    case 3: return 0.0025;
    default: return 1.0;
  }
}

// Copy the caller's start distribution into path slot S.
void copy_start(int np0, const int* pos0, const double* x0, const double* beta0, const DistRef& s) {
  const int n = std::clamp(np0, 0, kMaxCoexisting);
  const int nc = problem().NC;
  *s.np = n;
  for (int k = 0; k < n; ++k) {
    s.ids[k] = pos0[k];
    s.beta[k] = beta0[k];
    for (int i = 0; i < nc; ++i) s.x[col12(k + 1) + i] = x0[col12(k + 1) + i];
  }
}

// The search of AXBRK1.
class SimplifiedSearch {
 public:
  SimplifiedSearch(double& t, double& p, double& fmix, double step0, int ftype, double sval,
                   const FlashSpec& spec, int np0, const int* pos0, const double* x0,
                   const double* beta0, double xmax, double xmin, double* xx, double* fpt,
                   double rtol, double xtol, Logical restst, Logical stptst, int print_level,
                   ErrorList& err)
      : t_(t), p_(p), fmix_(fmix), step0_(step0), ftype_(ftype), sval_(sval), spec_(spec),
        np0_(np0), pos0_(pos0), x0_(x0), beta0_(beta0), xmax_(xmax), xmin_(xmin), xx_(xx),
        fpt_(fpt), rtol_(rtol), xtol_(xtol), restst_(is_true(restst)), stptst_(is_true(stptst)),
        print_level_(print_level), err_(err) {}

  void run();

 private:
  double& X(int k) { return xx_[k - 1]; }
  double& F(int k) { return fpt_[k - 1]; }
  double free() const { return path_search::free_variable(ftype_, t_, p_, fmix_); }
  void set_free(double x) { path_search::set_free_variable(ftype_, x, t_, p_, fmix_); }
  double step() const { return default_step(ftype_, step0_, p_); }

  // Evaluate the simplified residual at X into F, with the most stable phase and its state;
  // true when no residual was formed. The entries go to the free rest of the list.
  bool evaluate(double x, double& f, int& phase, int& state) {
    set_free(x);
    last_ = err_.tail();
    Logical nores = kTrue;
    if (is_phase_fraction(spec_)) {
      std::array<double, kMaxCoexisting> zph{};
      search_evaluators().fixed_composition(t_, p_, fmix_, spec_, sval_, np0_, pos0_, x0_, beta0_,
                                            f, nores, zph.data(), print_level_, last_);
      phase = 0;
      state = 0;
    } else {
      double dres = 0.0, zph1 = 0.0;
      search_evaluators().single_phase(t_, p_, fmix_, spec_, sval_, 0, phase, state, f, dres,
                                       nores, zph1, print_level_, last_);
    }
    return is_true(nores);
  }
  bool evaluate_slot(int k, double x) {
    X(k) = x;
    return evaluate(x, F(k), phase_[static_cast<std::size_t>(k - 1)],
                    state_[static_cast<std::size_t>(k - 1)]);
  }
  void move_slot(int from, int to) {
    X(to) = X(from);
    F(to) = F(from);
    phase_[static_cast<std::size_t>(to - 1)] = phase_[static_cast<std::size_t>(from - 1)];
    state_[static_cast<std::size_t>(to - 1)] = state_[static_cast<std::size_t>(from - 1)];
  }
  int phase(int k) const { return phase_[static_cast<std::size_t>(k - 1)]; }
  int state(int k) const { return state_[static_cast<std::size_t>(k - 1)]; }

  // A failed start: the second point is put one default step from the first, never left unset.
  void fail_before_pair(int count) {
    err_.count = count;
    err_.append(kBrkNoStart);
    set_free(X(1));
    X(2) = X(1) + step();
  }
  // Ran out: the last evaluation's entries are counted before the code.
  void ran_out(int code) {
    err_.count += last_.count;
    err_.append(code);
    set_free(X(1));
  }
  bool widening();
  void finish_from(double x);
  void finish_bracket(int s, int l) {
    const double xs = X(s), xl = X(l);
    X(1) = xs;
    X(2) = xl;
    set_free(X(1));
  }

  double& t_;
  double& p_;
  double& fmix_;
  double step0_;
  int ftype_;
  double sval_;
  const FlashSpec& spec_;
  int np0_;
  const int* pos0_;
  const double* x0_;
  const double* beta0_;
  double xmax_;
  double xmin_;
  double* xx_;
  double* fpt_;
  double rtol_;
  double xtol_;
  bool restst_;
  bool stptst_;
  int print_level_;
  ErrorList& err_;
  ErrorList last_{};  // the list of the last evaluation
  std::array<int, 3> phase_{};
  std::array<int, 3> state_{};
};

void SimplifiedSearch::finish_from(double x) {
  set_free(x);
  X(1) = x;
  const double r = 0.1 * (xmax_ - xmin_);
  if (r < 0.0) {
    err_.append(kBrkBounds);
    X(2) = X(1) + step();
    return;
  }
  X(2) = x + std::min(step(), r);
}

// Pressure widening: true when it finished the search with a bracket.
bool SimplifiedSearch::widening() {
  for (int k = 1; k <= kWideningSteps; ++k) {
    const bool vapour_root = state(1) == 1 || state(2) == 1;
    double pnew;
    if (F(1) * F(2) < 0.0) {
      if (phase(1) != phase(2) && vapour_root) {
        set_free(X(1));
        return true;
      }
      return false;
    }
    if (vapour_root) {
      if (F(1) < 0.0) return false;
      pnew = 4.0 * X(2);
    } else {
      if (F(1) > 0.0) return false;
      pnew = 0.25 * X(2);
    }
    double f = 0.0;
    int ph = 0, st = 0;
    if (evaluate(pnew, f, ph, st)) return false;
    move_slot(2, 1);
    X(2) = pnew;
    F(2) = f;
    phase_[1] = ph;
    state_[1] = st;
  }
  err_.count = last_.count;
  err_.append(kBrkNoConvergence);
  return false;
}

void SimplifiedSearch::run() {
  const double small = machine().SMALL;
  err_.reset();
  double x1 = free();
  if (x1 > xmax_ || x1 < xmin_) x1 = 0.5 * (xmax_ + xmin_);
  if (evaluate_slot(1, x1)) {
    fail_before_pair(0);
    return;
  }

  // First step, not limited by the bounds; one retry a little below.
  const double back = ftype_ == 2 ? 1000.0 : ftype_ == 3 ? 0.005 : 2.0;
  double x = x1 + step();
  bool failed = true;
  for (int k = 1; k <= 2 && failed; ++k) {
    failed = evaluate_slot(2, x);
    if (failed) x -= back;
  }
  if (failed) {
    fail_before_pair(last_.count);
    return;
  }

  if (ftype_ == 2 && spec_.code >= -4 && spec_.code <= -1) {
    const EquilibriumProblem& pr = problem();
    bool has_vapour = false;
    for (int l = 1; l <= std::min(pr.NPH, kMaxCandidates); ++l)
      if (pr.kind(CandidateLabel{l}) == 1) has_vapour = true;
    if (pr.NPH >= 2 && has_vapour && widening()) return;
  }

  // Secant from point 1.
  x1 = X(1);
  const double x2 = X(2);
  double d;
  if (std::fabs(F(2) - F(1)) < small) {
    d = x2 - x1;
  } else {
    d = -(x2 - x1) * F(1) / (F(2) - F(1));
    d = std::clamp(d, -kBrkSecantLimit * std::fabs(x1), kBrkSecantLimit * std::fabs(x1));
  }
  d = std::min(d, 0.5 * (xmax_ - x1));
  d = std::max(d, 0.5 * (xmin_ - x1));
  if ((std::fabs(d) < xtol_ || !stptst_) && (std::fabs(F(1)) < rtol_ || !restst_)) {
    set_free(x1);
    return;
  }

  // Third point: the secant step, halved until the residual improves or changes sign.
  const double fmax = std::max(std::fabs(F(1)), std::fabs(F(2)));
  bool accepted = false;
  failed = false;
  for (int k = 1; k <= kBrkTrials && !accepted; ++k) {
    failed = evaluate_slot(3, x1 + d);
    accepted = !failed && (F(3) * F(1) < 0.0 || std::fabs(F(3)) < fmax);
    if (!accepted && k < kBrkTrials) d *= 0.5;
  }
  if (!accepted) {
    if (restst_ && !failed && std::fabs(F(3)) < rtol_) {
      move_slot(1, 2);
      move_slot(3, 1);
      ran_out(kBrkResidualOnly);
    } else {
      ran_out(kBrkNoConvergence);
    }
    return;
  }
  if ((std::fabs(d) < xtol_ || !stptst_) && (std::fabs(F(3)) < rtol_ || !restst_)) {
    move_slot(1, 2);
    move_slot(3, 1);
    set_free(X(1));
    return;
  }

  // Three-point iterations.
  double fprev = 0.0;
  bool vertex_before = false;
  double fnew = 0.0;
  bool fnew_valid = false;
  for (int it = 1; it <= kBrkIterations; ++it) {
    int l, m, s;
    detail::rank_three(F(1), F(2), F(3), l, m, s);
    const double xl = X(l), xm = X(m), xs = X(s);
    const double fl = F(l), fm = F(m), fs = F(s);
    auto secant = [](double xa, double fa, double xb, double fb) {
      return -fa * (xb - xa) / guarded(fb - fa);
    };
    bool vertex = false;
    if (std::fabs(xl - xs) <= small) {
      if (std::fabs(xm - xs) > small) {
        d = secant(xs, fs, xm, fm);
      } else if (std::fabs(xl - xm) > small) {
        d = secant(xm, fm, xl, fl);
      } else {
        d = ftype_ == 2 ? std::min(0.1 * p_, 5000.0) : ftype_ == 3 ? 0.0025 : 10.0;
      }
    } else if (std::fabs((xm - xs) * (xl - xm)) <= std::fabs(0.1 * (xl - xs))) {
      d = secant(xs, fs, xl, fl);
    } else {
      const double a = ((fl - fs) / (xl - xs) - (fm - fs) / (xm - xs)) / (xl - xm);
      const double b = (fm - fs) / (xm - xs) - a * (xm - xs);
      if (std::fabs(a) <= small) {
        d = secant(xs, fs, xm, fm);
      } else {
        const double disc = b * b - 4.0 * a * fs;
        if (disc > 0.0) {
          const double q = b >= 0.0 ? std::sqrt(disc) : -std::sqrt(disc);
          d = (q - b) / (2.0 * a);
        } else if ((xl - xs) * (xm - xs) > 0.0) {
          d = secant(xs, fs, xm, fm);
        } else {
          d = -b / (2.0 * a);
          vertex = true;
        }
      }
    }
    const double limit = ftype_ == 2 ? std::fabs(xs) : 0.5 * std::fabs(xs);
    d = std::clamp(d, -limit, limit);
    const double d_free = d;
    d = std::min(d, 0.5 * (xmax_ - xs));
    d = std::max(d, 0.5 * (xmin_ - xs));
    // A step that a bound shortened says nothing of convergence: it only halves the distance to
    // the bound, however far the residual is from zero.
    const bool bounded = d != d_free;

    accepted = false;
    bool bracket = false;
    double x = xs;
    for (int k = 1; k <= kBrkTrials && !accepted; ++k) {
      x = xs + d;
      int ph = 0, st = 0;
      const bool nores = evaluate(x, fnew, ph, st);
      fnew_valid = !nores;
      bracket = !nores && fnew * fs < 0.0 && phase(l) != phase(s);
      if (bracket) {
        // The new point replaces the farther from zero of the two old points on one side.
        const double f1 = F(1), f2 = F(2), f3 = F(3);
        int r;
        if (f1 > 0.0) {
          r = f2 > f1 ? 2 : f2 > 0.0 ? 1 : (f3 >= f1 || f3 <= f2) ? 3 : f3 > 0.0 ? 1 : 2;
        } else {
          r = f2 < f1 ? 2 : f2 < 0.0 ? 1 : (f3 <= f1 || f3 >= f2) ? 3 : f3 >= 0.0 ? 2 : 1;
        }
        X(r) = x;
        F(r) = fnew;
        phase_[static_cast<std::size_t>(r - 1)] = ph;
        state_[static_cast<std::size_t>(r - 1)] = st;
        // a: the point alone on its side, b: the nearer to zero of the other two, c the third.
        const auto positive = [this](int k2) { return F(k2) > 0.0; };
        int alone = 1;
        for (int k2 = 1; k2 <= 3; ++k2) {
          int same = 0;
          for (int j = 1; j <= 3; ++j)
            if (j != k2 && positive(j) == positive(k2)) ++same;
          if (same == 0) alone = k2;
        }
        int o1 = alone == 1 ? 2 : 1;
        int o2 = 6 - alone - o1;
        const int nearer = std::fabs(F(o1)) <= std::fabs(F(o2)) ? o1 : o2;
        const int c = nearer == o1 ? o2 : o1;
        int a = alone, b = nearer;
        if (X(a) > X(b)) std::swap(a, b);
        const double width_c = X(c) > X(b) ? X(c) - X(b) : X(a) - X(c);
        const int neighbour = X(c) > X(b) ? b : a;
        const double outer = std::fabs(F(c) - F(neighbour)) / std::max(small, width_c);
        const double inside = std::fabs((F(b) - F(a)) / std::max(small, X(b) - X(a)));
        if (kJumpFactor * outer < inside) {
          finish_bracket(s, l);
          return;
        }
      } else if (!nores) {
        X(l) = x;
        F(l) = fnew;
        phase_[static_cast<std::size_t>(l - 1)] = ph;
        state_[static_cast<std::size_t>(l - 1)] = st;
      }
      accepted = !nores && std::fabs(fnew) <= std::fabs(fm);
      if (!accepted && k < kBrkTrials) d *= 0.5;
    }
    if (!accepted) {
      if (bracket) {
        finish_bracket(s, l);
      } else if (fnew_valid && (std::fabs(fnew) < rtol_ || !restst_) &&
                 (std::fabs(d) < xtol_ || !stptst_)) {
        finish_from(x);
      } else {
        ran_out(restst_ && fnew_valid && std::fabs(fnew) < rtol_ ? kBrkResidualOnly
                                                                 : kBrkNoConvergence);
      }
      return;
    }
    auto finish = [&]() {
      if (bracket) {
        finish_bracket(s, l);
      } else {
        finish_from(x);
      }
    };
    if (ftype_ == 2 && (x < 100.0 || x > 1.5e7)) {
      finish();
      return;
    }
    if (vertex && vertex_before) {
      if ((std::fabs(d) < xtol_ || !stptst_) && (std::fabs(fnew - fprev) < rtol_ || !restst_)) {
        err_.append(kBrkExtremum);
        finish();
        return;
      }
    } else if (!vertex && !vertex_before) {
      if ((restst_ && std::fabs(fnew) < rtol_) || (stptst_ && std::fabs(d) < xtol_ && !bounded)) {
        finish();
        return;
      }
    }
    fprev = fnew;
    vertex_before = vertex;
  }
  ran_out(restst_ && fnew_valid && std::fabs(fnew) < rtol_ ? kBrkResidualOnly
                                                           : kBrkNoConvergence);
}

// One full evaluation of path slot K at the state T, P, FMIX; true when no residual was formed.
bool evaluate_slot(PathPoints& pp, int k, double t, double p, double fmix, Logical& start,
                   const FlashSpec& spec, double sval, double* fpt, double* zph,
                   Logical& complete, int& indicator, int print_level, ErrorList& sub) {
  return path_search::evaluate_point(t, p, fmix, start, spec, sval, path_search::slot(pp, k),
                                     fpt[k - 1], zph, complete, indicator, print_level, sub);
}

}  // namespace

namespace detail {
void rank_three(double f1, double f2, double f3, int& l, int& m, int& s) {
  const double a1 = std::fabs(f1), a2 = std::fabs(f2), a3 = std::fabs(f3);
  if (a1 > a2) {
    if (a3 > a1) {
      l = 3, m = 1, s = 2;
    } else if (a3 > a2) {
      l = 1, m = 3, s = 2;
    } else {
      l = 1, m = 2, s = 3;
    }
  } else if (a3 > a2) {
    l = 3, m = 2, s = 1;
  } else if (a3 > a1) {
    l = 2, m = 3, s = 1;
  } else {
    l = 2, m = 1, s = 3;
  }
}
}  // namespace detail

void AXBRK1(double& t, double& p, double& fmix, double step0, int ftype, double sval,
            const FlashSpec& spec, int np0, const int* pos0, const double* x0,
            const double* beta0, double xmax, double xmin, double* xx, double* fpt, double,
            double rtol, double xtol, Logical restst, Logical stptst, int print_level,
            ErrorList& err) {
  SimplifiedSearch search(t, p, fmix, step0, ftype, sval, spec, np0, pos0, x0, beta0, xmax, xmin,
                          xx, fpt, rtol, xtol, restst, stptst, print_level, err);
  search.run();
}

void AXFSPP(Logical stgivn, double& t, double& p, double& fmix, double step0, int ftype,
            Logical start, double sval, const FlashSpec& spec, int np0, const int* pos0,
            const double* x0, const double* beta0, double xmax, double xmin, PathPoints& path,
            double* fpt, int* nerpt, double* zph, double dstep, double rtol, double xtol,
            Logical restst, Logical stptst, Logical& done, Logical& complete, int& indicator,
            int print_level, ErrorList& err) {
  err.reset();
  path.NPPT[0] = 0;
  double* xx = path.XX.data();
  const double x_start = path_search::free_variable(ftype, t, p, fmix);
  const double r = 0.1 * (xmax - xmin);
  bool from_cheap_search = false;
  if (!is_true(stgivn)) {
    // The cheap search writes its entries on the list without counting them.
    ErrorList priv = err.tail();
    AXBRK1(t, p, fmix, step0, ftype, sval, spec, np0, pos0, x0, beta0, xmax, xmin, xx, fpt, dstep,
           rtol, xtol, restst, stptst, print_level, priv);
    xx[0] = path_search::free_variable(ftype, t, p, fmix);
    from_cheap_search = true;
    if (ERRFAT(priv) && r >= 0.0) {
      // Neither a root nor a jump of the single-phase residual: its last pair says nothing of
      // where the equilibrium residual changes sign. The pair is formed from the start value.
      xx[0] = x_start;
      xx[1] = x_start + std::min(default_step(ftype, step0, p), r);
      from_cheap_search = false;
    }
  } else {
    xx[0] = x_start;
    if (r < 0.0) {
      err.append(kPpBounds);
      return;
    }
    xx[1] = xx[0] + std::min(default_step(ftype, step0, p), r);
  }

  // The pair of the cheap search is a guess from the most stable single phase; where the
  // equilibrium has no residual at one of its points (phases the candidates cannot label, no
  // phase that can be evaluated), the pair is formed once more from the start value, as for a
  // given start.
  for (int pass = 1;; ++pass) {
    err.reset();
    path.NPPT[0] = 0;
    path_search::set_free_variable(ftype, xx[0], t, p, fmix);
    if (is_true(start)) copy_start(np0, pos0, x0, beta0, path_search::slot(path, 1));
    done = kFalse;
    ErrorList sub = err.tail();
    Logical st = start;
    bool nores = evaluate_slot(path, 1, t, p, fmix, st, spec, sval, fpt, zph, complete, indicator,
                               print_level, sub);
    bool missing = false;
    if (ERRFAT(sub) || nores) {
      if (is_true(start)) {
        st = kFalse;
        nores = evaluate_slot(path, 1, t, p, fmix, st, spec, sval, fpt, zph, complete, indicator,
                              print_level, sub);
      }
      if (nores) {
        nerpt[0] = sub.count;
        path.NPPT[0] = 0;
        missing = true;
      } else {
        nerpt[0] = 0;
      }
    } else {
      nerpt[0] = 0;
      if (is_true(restst) && sub.count == 0 && std::fabs(fpt[0]) < 0.001 * rtol) {
        done = kTrue;
        return;
      }
    }

    Logical complete2 = kFalse;
    int indicator2 = 0;
    auto second_point = [&]() {
      const bool from_point1 = path.NPPT[0] > 0;
      path_search::set_free_variable(ftype, xx[1], t, p, fmix);
      if (from_point1) path_search::copy(path_search::slot(path, 1), path_search::slot(path, 2));
      st = to_logical(from_point1);
      bool none = evaluate_slot(path, 2, t, p, fmix, st, spec, sval, fpt, zph, complete2,
                                indicator2, print_level, sub);
      if ((ERRFAT(sub) || none) && from_point1) {
        st = kFalse;
        none = evaluate_slot(path, 2, t, p, fmix, st, spec, sval, fpt, zph, complete2, indicator2,
                             print_level, sub);
      }
      return none;
    };
    nores = second_point();
    nerpt[1] = 0;
    // A point of the cheap search's pair without a residual beside one that has one (the
    // candidates cannot hold the equilibrium there, or no phase can be evaluated) is tried once
    // more on the other side of the other point, at the same distance; that point becomes the
    // first.
    if (from_cheap_search && missing != nores) {
      const int good = missing ? 1 : 0;
      const double mirrored = 2.0 * xx[good] - xx[1 - good];
      if (mirrored >= xmin && mirrored <= xmax) {
        if (missing) {
          path_search::copy(path_search::slot(path, 2), path_search::slot(path, 1));
          fpt[0] = fpt[1];
          nerpt[0] = 0;
          xx[0] = xx[1];
          complete = complete2;
          indicator = indicator2;
          missing = false;
        }
        xx[1] = mirrored;
        nores = second_point();
      }
    }
    if (nores) missing = true;
    if (missing && pass == 1 && from_cheap_search && xx[0] != x_start && r >= 0.0) {
      xx[0] = x_start;
      xx[1] = x_start + std::min(default_step(ftype, step0, p), r);
      continue;
    }
    if (nores) {
      nerpt[1] = sub.count;
      path.NPPT[1] = 0;
      err.count = sub.count;
      err.append(kPpNoSecond);
    }
    return;
  }
}

void AXFSPF(Logical stgivn, double& t, double& p, double& fmix, double step0, int ftype,
            Logical& start, double sval, const FlashSpec& spec, int np0, const int* pos0,
            const double* x0, const double* beta0, double xmax, double xmin, PathPoints& path,
            double* fpt, int* nerpt, double* zph, double dstep, double rtol, double xtol,
            Logical restst, Logical stptst, Logical& done, Logical& complete, int& indicator,
            int idir, int print_level, ErrorList& err) {
  const double small = machine().SMALL;
  const double big = machine().BIG;
  err.reset();
  done = kFalse;
  int k = 0;
  double g = 1.0 + 0.5 * dstep;
  double a_end = -big, b_end = -big;  // abscissae of a negative and a positive residual
  bool moved = false, bracketed = false;
  double low = xmax, high = xmin;
  bool up = ftype == 1 ? true : ftype == 2 ? false : fmix > 0.5 * (xmax + xmin);
  int nophase = 0;
  double* xx = path.XX.data();
  xx[0] = path_search::free_variable(ftype, t, p, fmix);
  const int spec_slot = spec.phase;
  const bool kind5 = spec_slot >= 1 && spec_slot <= kMaxCandidates &&
                     problem().KINDPH[PhaseSlot{spec_slot}] == 5;

  if (is_true(start) && !is_true(stgivn)) {
    ErrorList priv = err.tail();
    AXBRK1(t, p, fmix, step0, ftype, sval, spec, np0, pos0, x0, beta0, xmax, xmin, xx, fpt, dstep,
           rtol, xtol, restst, stptst, print_level, priv);
    xx[0] = path_search::free_variable(ftype, t, p, fmix);
  }

  const DistRef s1 = path_search::slot(path, 1);
  const DistRef s2 = path_search::slot(path, 2);
  for (int it = 1; it <= kPfIterations; ++it) {
    bool failed = false;
    // Point 1.
    if (is_true(start)) {
      copy_start(np0, pos0, x0, beta0, s1);
    } else {
      path.NPPT[0] = 0;
    }
    path_search::set_free_variable(ftype, xx[0], t, p, fmix);
    ErrorList sub = err.tail();
    bool nores = evaluate_slot(path, 1, t, p, fmix, start, spec, sval, fpt, zph, complete,
                               indicator, print_level, sub);
    if (sub.count > 0) {
      path.NPPT[0] = 0;
      nerpt[0] = ERRFAT(sub) ? sub.count : 0;
      failed = ERRHAS(sub, kNoCandidate) || ERRHAS(sub, kNoSinglePhase) ||
               ERRHAS(sub, kLabellingFailed);
      if (ERRHAS(sub, kNothingEvaluated)) ++nophase;
    } else {
      nerpt[0] = 0;
    }
    if (nores) failed = true;  // a point without a residual cannot start the search

    if (!failed) {
      // Step and point 2.
      const double r = 0.1 * (xmax - xmin);
      if (r < 0.0) {
        err.count = sub.count;
        err.append(kPfBounds);
        return;
      }
      double s = std::min(default_step(ftype, step0, p), r);
      if ((idir >= 1 && fpt[0] > 0.0) || (idir <= -1 && fpt[0] < 0.0)) s = -s;
      Logical complete2 = kFalse;
      int indicator2 = 0;
      bool second = false;
      for (int tr = 1; tr <= kPfSecondTries && !second; ++tr) {
        xx[1] = xx[0] + s;
        path_search::set_free_variable(ftype, xx[1], t, p, fmix);
        path_search::copy(s1, s2);
        Logical st = kTrue;
        nores = evaluate_slot(path, 2, t, p, fmix, st, spec, sval, fpt, zph, complete2, indicator2,
                              print_level, sub);
        if (nores) {
          st = kFalse;
          nores = evaluate_slot(path, 2, t, p, fmix, st, spec, sval, fpt, zph, complete2,
                                indicator2, print_level, sub);
        }
        if (nores) {
          path.NPPT[1] = 0;
          nerpt[1] = ERRFAT(sub) ? sub.count : 0;
          s *= 0.2;
        } else {
          second = true;
        }
      }
      if (!second) {
        err.count = sub.count;
        err.append(kPfNoSecond);
        return;
      }

      // Phase sets of the two points.
      nerpt[1] = 0;
      auto check_second = [&]() {
        if (sub.count == 0) {
          nerpt[1] = 0;
        } else if (ERRHAS(sub, kLabellingFailed)) {
          nerpt[1] = sub.count;
        } else if (ERRFAT(sub)) {
          nerpt[1] = sub.count;
          err.count = sub.count;
          err.append(kPfNoSecond);
          return false;
        } else {
          nerpt[1] = 0;
          path.NPPT[1] = 0;
        }
        return true;
      };
      for (int pass = 1; pass <= kPfPhasePasses; ++pass) {
        int idiff = 0, newph = 0, oldph = 0;
        AXPSDF(path.NPPT[0], s1.ids, path.NPPT[1], s2.ids, idiff, newph, oldph);
        if (idiff == 0) break;
        if (is_true(start)) {
          path_search::copy(s1, s2);
          xx[1] = xx[0] - s;
          path_search::set_free_variable(ftype, xx[1], t, p, fmix);
          Logical st = kTrue;
          evaluate_slot(path, 2, t, p, fmix, st, spec, sval, fpt, zph, complete2, indicator2,
                        print_level, sub);
          if (!check_second()) return;
          break;
        }
        if (ftype == 3 || spec.hint == -1) break;
        if (pass == 1 && std::fabs(fpt[1]) >= std::fabs(fpt[0])) {
          path_search::copy(s1, s2);
          s = -s;
          nerpt[1] = nerpt[0];
          xx[1] = xx[0] + s;
        } else {
          path_search::copy(s2, s1);
          fpt[0] = fpt[1];
          nerpt[0] = nerpt[1];
          xx[0] = xx[1];
          complete = complete2;
          indicator = indicator2;
          xx[1] = xx[1] + s;
        }
        path_search::set_free_variable(ftype, xx[1], t, p, fmix);
        Logical st = kTrue;
        evaluate_slot(path, 2, t, p, fmix, st, spec, sval, fpt, zph, complete2, indicator2,
                      print_level, sub);
        if (!check_second()) return;
      }

      // Convergence and acceptance.
      const double dx = xx[1] - xx[0];
      const double slope = (fpt[1] - fpt[0]) / path_search::guarded(dx);
      if (!is_true(restst) || std::fabs(fpt[0]) < rtol) {
        if (!is_true(stptst) || std::fabs(dx) < xtol ||
            std::fabs(fpt[0]) / std::max(small, std::fabs(slope)) < xtol) {
          done = kTrue;
        }
      }
      if (is_true(done)) {
        if (ERRHAS(sub, kMissedMark)) {
          err.count = sub.count;
          err.append(kPfMissed);
          return;
        }
        path_search::set_free_variable(ftype, xx[0], t, p, fmix);
      }
      if (ftype == 3) {
        if (is_true(done) || std::fabs(slope) >= 1.0e-8) return;
        failed = true;
      } else {
        if (spec.hint == -1 || (slope > 0.0 && idir == 1) || (slope < 0.0 && idir == -1)) return;
        done = kFalse;
        if (spec.hint == -2 && kind5) {
          k = 0;
          up = false;
        } else if (spec.hint == -2) {
          if (sval <= 0.2 || sval >= 0.6) {
            k = 0;
            up = (sval <= 0.2 && idir == 1) || (sval >= 0.6 && idir == -1);
          } else {
            failed = true;
            fpt[0] = 0.0;
          }
        } else {
          k = 0;
          up = spec.hint == 1 || spec.hint == 2;
        }
      }
    }

    if (failed) {
      // Record on which side of the spec the failed start lies.
      if (fpt[0] == 0.0) {
        up = !up;
        moved = false;
        bracketed = false;
      } else if (ftype == 1 || ftype == 2) {
        const bool was_up = up;
        const double here = ftype == 1 ? t : p;
        const bool negative = fpt[0] < 0.0;
        bool other_recorded;
        if ((ftype == 1) == negative) {  // T with a negative residual, P with a positive one
          other_recorded = a_end != -big;
          b_end = here;
          up = false;
        } else {
          other_recorded = b_end != -big;
          a_end = here;
          up = true;
        }
        if (moved && up != was_up) {
          k = 0;
          g = std::sqrt(g);
        }
        if (a_end < b_end && other_recorded) bracketed = true;
        moved = true;
      } else {
        up = !up;
        moved = true;
      }
    }

    // Next start.
    ++k;
    double x;
    if (ftype == 3) {
      x = xx[0] + (up ? 1.0 : -1.0) * 0.5 * k * dstep;
    } else if (bracketed) {
      x = 0.5 * (a_end + b_end);
      k = 0;
      g = 1.0 + 0.1 * (b_end - a_end);
    } else {
      x = up ? xx[0] * std::pow(g, k) : xx[0] * std::pow(g, -k);
    }
    const double f = ftype == 3 ? 0.1 : 0.5;
    if (x < xmin) {
      x = f * (std::min(low, xx[0]) + xmin);
      low = x;
    } else if (x > xmax) {
      x = f * (std::max(high, xx[0]) + xmax);
      high = x;
    }
    xx[0] = x;
  }
  err.count = 0;
  if (nophase == kPfIterations) err.append(kPfNoPhase);
  err.append(kPfNoStart);
}

}  // namespace kelmar
