// Root of a spec residual along a path, every point a full equilibrium.
//
// From two evaluated points AXBNDS extrapolates (a bounded secant, then a parabola through three
// points or its vertex) until the residual changes sign. While the bracket ends hold different
// phase sets, each step comes from one-sided slopes at the ends (one probe per step) with a
// safeguard; once they hold the same phases, the abscissa is interpolated as a function of the
// residual by a Thiele continued fraction through every point, held within the bounds of the
// free variable. A bracket across one exchanged phase whose slope is far steeper than outside it
// is a jump of the residual at a phase boundary: it is reported (20333) with both ends aligned,
// for the caller to locate the boundary itself.
#include <algorithm>
#include <array>
#include <cmath>

#include "equilibrium/flash.h"
#include "equilibrium/path_search_support.h"

namespace kelmar {

namespace detail {
constinit EllipseDefinition ellipse_definition{};
}

namespace {

using path_search::DistRef;
using path_search::guarded;
using path_search::signed_small;

constexpr int kExtremum = 20331;        // two vertex steps without change: no root
constexpr int kFailed = 20332;          // no residual, or trials or iterations ran out
constexpr int kJump = 20333;            // the residual jumps at a one-phase exchange
constexpr int kPhaseFractionMissed = 20334;  // converged on a point that missed the phase fraction
constexpr int kResidualOnly = -20331;   // accepted at the residual test alone
constexpr int kMissedMark = -20323;     // evaluation: the specified phase fraction was missed

constexpr int kTwoPointTrials = 5;      // trials of each loop of the two-point extrapolation
constexpr double kTwoPointCut = 0.2;    // step cut after a rejected two-point trial
constexpr double kTwoPointLimit = 0.1;  // first secant step at most this fraction of |x|
constexpr int kThreePointIterations = 30;
constexpr int kThreePointTrials = 10;   // trials of each loop of a three-point step
constexpr int kBracketIterations = 25;  // steps while the bracket ends differ in phases
constexpr int kTableSize = 30;          // points of the continued fraction
constexpr double kJumpFactor = 50.0;    // bracket slope over outer slope that marks a jump
constexpr double kVolumeJumpFactor = 500000.0;
constexpr int kMoves = 3;               // moves of a bracket trial or probe without a residual
constexpr int kLabellingFailed = 20329; // a trial whose phases the candidates cannot label

// Step of the three-point extrapolation when all three abscissae coincide.
double coincident_step(int ftype) {
  switch (ftype) {
    case 1: return 10.0;
    case 2: return 5000.0;
    case 3: return 0.025;
    default: return 0.01;
  }
}

// Distance of the probe beyond a bracket end.
double probe_distance(int ftype) {
  switch (ftype) {
    case 1: return 1.0;
    case 2: return 5000.0;
    case 3: return 0.0025;
    default: return 0.01;
  }
}

class BoundaryLocation {
 public:
  BoundaryLocation(Logical jmptst, double& t, double& p, double& fmix, int ftype, double sval,
                   const FlashSpec& spec, double& res, int& np0, int* pos0, int* state0,
                   double* x0, double* beta0, double xmax, double xmin, PathPoints& path,
                   double* fpt, int* nerpt, double* zph, Logical restst, double rtol,
                   Logical stptst, double xtol, int& ipnear, int& ipfar, int& phfar, int& phnear,
                   Logical& complete, int& indicator, int print_level, ErrorList& err)
      : jmptst_(is_true(jmptst)), t_(t), p_(p), fmix_(fmix), ftype_(ftype), sval_(sval),
        spec_(spec), res_(res), current_{&np0, pos0, state0, x0, beta0}, xmax_(xmax),
        xmin_(xmin), pp_(path), xx_(path.XX.data()), fpt_(fpt), nerpt_(nerpt), zph_(zph),
        restst_(is_true(restst)), rtol_(rtol), stptst_(is_true(stptst)), xtol_(xtol),
        ipnear_(ipnear), ipfar_(ipfar), phfar_(phfar), phnear_(phnear), complete_(complete),
        indicator_(indicator), print_level_(print_level), err_(err),
        ev_{0, err.capacity, err.codes} {}

  void run();

 private:
  // 1-based access to the three path points.
  double& X(int k) { return xx_[k - 1]; }
  double& F(int k) { return fpt_[k - 1]; }
  int& NER(int k) { return nerpt_[k - 1]; }
  DistRef S(int k) { return path_search::slot(pp_, k); }

  void set_free(double x) { path_search::set_free_variable(ftype_, x, t_, p_, fmix_); }

  // Trial evaluation of D into RESID: START from D's phase count, or false when FORCE_NO_START;
  // with RETRY once more without a start when no residual was formed while START held. Returns
  // true when the trial failed (no residual). start_ keeps the flag as the last call left it.
  bool trial(const DistRef& d, double& resid, bool retry, bool force_no_start = false) {
    start_ = to_logical(!force_no_start && *d.np > 1);
    bool failed = path_search::evaluate_point(t_, p_, fmix_, start_, spec_, sval_, d, resid, zph_,
                                              complete_, indicator_, print_level_, ev_);
    if (failed && retry && is_true(start_)) {
      start_ = kFalse;
      failed = path_search::evaluate_point(t_, p_, fmix_, start_, spec_, sval_, d, resid, zph_,
                                           complete_, indicator_, print_level_, ev_);
    }
    return failed;
  }
  int status_of_last() const { return ERRFAT(ev_) ? ev_.count : 0; }

  // A point inside a bracket where the equilibrium has no residual (its minimisation broke
  // down there, as it may next to a three-phase line) is no reason to give up the bracket:
  // the trial at xnew_ (the current distribution predicted there) is moved half way toward
  // the abscissa TOWARD inside the bracket, at most kMoves times. A trial whose phases the
  // candidates cannot label is not moved: there the candidates cannot hold the equilibrium, and
  // a move meets the same limit again. True when a trial gave a residual; xnew_ is its abscissa.
  bool bracket_trial(double toward) {
    for (int k = 0;; ++k) {
      set_free(xnew_);
      predict_current();
      if (!trial(current_, res_, true)) return true;
      if (k == kMoves || ERRHAS(ev_, kLabellingFailed)) return false;
      xnew_ += 0.5 * (toward - xnew_);
    }
  }
  // The same for a probe at XP beyond the bracket end at X_END from that end's distribution
  // FROM: the probe is moved half way toward the end.
  bool probe(double& xp, double x_end, const DistRef& from) {
    for (int k = 0;; ++k) {
      set_free(xp);
      path_search::copy(from, current_);
      if (!trial(current_, res_, true)) return true;
      if (k == kMoves || ERRHAS(ev_, kLabellingFailed)) return false;
      xp += 0.5 * (x_end - xp);
    }
  }

  // Fail: the last evaluation's entries stay, the code follows them.
  void fail_with(int code) {
    err_.count = ev_.count;
    err_.append(code);
  }
  // Stop: the code is the only entry.
  void stop_with(int code) {
    err_.count = 0;
    err_.append(code);
  }
  // Converged return: a point that missed the specified phase fraction is reported.
  void final_check() {
    if (ERRHAS(ev_, kMissedMark)) {
      err_.count += ev_.count;
      err_.append(kPhaseFractionMissed);
    }
  }

  void predict_current2() {
    AXPRD2(pp_.XX.data(), pp_.NPPT.data(), pp_.IDPT.data(), pp_.XPT.data(), pp_.BETAPT.data(),
           xnew_, *current_.np, current_.ids, current_.x, current_.beta);
  }
  void predict_current3() {
    AXPRD3(pp_.XX.data(), pp_.NPPT.data(), pp_.IDPT.data(), pp_.XPT.data(), pp_.BETAPT.data(),
           xnew_, *current_.np, current_.ids, current_.x, current_.beta);
  }
  void predict_current() {
    if (three_points_) {
      predict_current3();
    } else {
      predict_current2();
    }
  }
  // Store the current distribution as path point K at abscissa X with residual R.
  void keep(int k, double x, double r) {
    path_search::copy(current_, S(k));
    X(k) = x;
    F(k) = r;
  }

  // Half way to either bound at most.
  double within_bounds(double d, double from) const {
    d = std::min(d, 0.5 * (xmax_ - from));
    return std::max(d, 0.5 * (xmin_ - from));
  }

  bool property_code() const { return spec_.code >= -4 && spec_.code <= -1; }

  enum class Next { kDone, kThreePoint, kBracket, kSamePhases };

  Next two_point();
  Next three_point();
  void order_by_signs();
  Next different_phases();
  void same_phases();
  void report_jump(int newph, int oldph);

  bool jmptst_;
  double& t_;
  double& p_;
  double& fmix_;
  int ftype_;
  double sval_;
  const FlashSpec& spec_;
  double& res_;
  DistRef current_;
  double xmax_;
  double xmin_;
  PathPoints& pp_;
  double* xx_;
  double* fpt_;
  int* nerpt_;
  double* zph_;
  bool restst_;
  double rtol_;
  bool stptst_;
  double xtol_;
  int& ipnear_;
  int& ipfar_;
  int& phfar_;
  int& phnear_;
  Logical& complete_;
  int& indicator_;
  int print_level_;
  ErrorList& err_;
  ErrorList ev_;           // the evaluations' list: from the first entry, with a count of its own
  Logical start_ = kFalse;
  bool three_points_ = true;  // slot 3 holds an evaluated point (false: a pseudo point)
  double xnew_ = 0.0;
  int i1_ = 1, i2_ = 2, i3_ = 3;  // bracket ends (i1_ the larger abscissa) and the third slot
};

void BoundaryLocation::run() {
  err_.reset();
  complete_ = kFalse;
  three_points_ = true;
  Next next;
  const double product = F(1) * F(2);
  if (!(product <= 0.0)) {
    next = two_point();
    if (next == Next::kThreePoint) next = three_point();
  } else {
    // A bracket at entry: make both signs strict and put a pseudo point at the midpoint.
    if (F(1) == 0.0) F(1) = -signed_small(F(2));
    if (F(2) == 0.0) F(2) = -signed_small(F(1));
    X(3) = 0.5 * (X(1) + X(2));
    F(3) = 0.5 * (F(1) + F(2));
    NER(3) = 1;
    three_points_ = false;
    i1_ = std::fabs(F(1)) < std::fabs(F(2)) ? 1 : 2;
    i2_ = 3 - i1_;
    i3_ = 3;
    // The bracket ends in order of abscissa, the larger first.
    if (X(i1_) < X(i2_)) std::swap(i1_, i2_);
    next = Next::kBracket;
  }
  if (next == Next::kBracket) next = different_phases();
  if (next == Next::kSamePhases) same_phases();
}

BoundaryLocation::Next BoundaryLocation::two_point() {
  const double small = machine().SMALL;
  const int b = std::fabs(F(1)) < std::fabs(F(2)) ? 1 : 2;
  const int o = 3 - b;
  const double xb = X(b), fb = F(b), xo = X(o), fo = F(o);
  double d;
  if (std::fabs(fo - fb) >= small) {
    d = -(xo - xb) * fb / (fo - fb);
    if (ftype_ != 3 && ftype_ != 4) {
      d = std::min(d, kTwoPointLimit * xb);
      d = std::max(d, -kTwoPointLimit * xb);
    }
  } else {
    d = xb - xo;
  }
  d = within_bounds(d, xb);
  const double d0 = d;

  bool accepted = false;
  bool failed = false;
  auto attempt = [&](bool first_loop) {
    X(3) = xb + d;
    set_free(X(3));
    const DistRef s3 = S(3);
    AXPRD2(pp_.XX.data(), pp_.NPPT.data(), pp_.IDPT.data(), pp_.XPT.data(), pp_.BETAPT.data(),
           X(3), *s3.np, s3.ids, s3.x, s3.beta);
    failed = trial(s3, F(3), false, !first_loop);
    if (first_loop && ERRFAT(ev_)) failed = true;
    return !failed && ((stptst_ && std::fabs(d) < xtol_) || std::fabs(F(3)) < std::fabs(fo) ||
                       F(3) * fb <= 0.0);
  };
  for (int k = 1; k <= kTwoPointTrials && !accepted; ++k) {
    accepted = attempt(true);
    if (!accepted) d *= kTwoPointCut;
  }
  if (!accepted && is_true(start_)) {
    d = d0;
    for (int k = 1; k <= kTwoPointTrials && !accepted; ++k) {
      accepted = attempt(false);
      if (!accepted) d *= kTwoPointCut;
    }
  }
  if (!accepted) {
    if (!failed && restst_ && std::fabs(F(3)) < rtol_) {
      res_ = F(3);
      path_search::copy(S(3), current_);
      fail_with(kResidualOnly);
    } else {
      fail_with(kFailed);
    }
    return Next::kDone;
  }
  NER(3) = status_of_last();
  if ((!stptst_ || std::fabs(d) < xtol_) && (!restst_ || std::fabs(F(3)) < rtol_)) {
    res_ = F(3);
    path_search::copy(S(3), current_);
    final_check();
    return Next::kDone;
  }
  res_ = 0.0;
  return Next::kThreePoint;
}

BoundaryLocation::Next BoundaryLocation::three_point() {
  const double small = machine().SMALL;
  bool vertex = false;
  for (int it = 1; it <= kThreePointIterations; ++it) {
    const double a1 = std::fabs(F(1)), a2 = std::fabs(F(2)), a3 = std::fabs(F(3));
    int b, m, w;
    if (a1 > a2) {
      w = a3 > a1 ? 3 : 1;
      if (a3 > a1) {
        b = 2;
        m = 1;
      } else if (a3 > a2) {
        b = 2;
        m = 3;
      } else {
        b = 3;
        m = 2;
      }
    } else {
      w = a3 > a2 ? 3 : 2;
      if (a3 > a2) {
        b = 1;
        m = 2;
      } else if (a3 > a1) {
        b = 1;
        m = 3;
      } else {
        b = 3;
        m = 1;
      }
    }
    if (std::min(F(1) * F(2), F(2) * F(3)) <= 0.0) {
      order_by_signs();
      return Next::kBracket;
    }

    const bool prev = vertex;
    vertex = false;
    const double xb = X(b), xm = X(m), xw = X(w);
    const double fb = F(b), fm = F(m), fw = F(w);
    const double h1 = xm - xb, h2 = xw - xb, h21 = xw - xm;
    const double d1 = fm - fb, d2 = fw - fb;
    const double secant = -h1 * fb / guarded(d1);
    double d;
    if (std::fabs(h1 * h2 * h21) > small) {
      const double a = (d2 / h2 - d1 / h1) / h21;
      const double bq = d1 / h1 - a * h1;
      const double disc = bq * bq - 4.0 * a * fb;
      if (std::fabs(a) <= small) {
        d = secant;
      } else if (disc <= 0.0) {
        if (h1 * h2 <= 0.0) {
          d = -bq / (2.0 * a);
          vertex = true;
        } else {
          d = secant;
        }
      } else {
        const double q = bq >= 0.0 ? std::sqrt(disc) : -std::sqrt(disc);
        d = (q - bq) / (2.0 * a);
      }
    } else if (std::fabs(h1) > small) {
      d = secant;
    } else if (std::fabs(h2) > small) {
      d = -h2 * fb / guarded(d2);
    } else if (std::fabs(h21) > small) {
      d = -fm * h21 / guarded(fw - fm);
    } else {
      d = coincident_step(ftype_);
    }
    double limit;
    switch (ftype_) {
      case 2: limit = std::fabs(xb); break;
      case 4: limit = 1.0; break;
      default: limit = 0.5 * std::fabs(xb); break;
    }
    d = std::clamp(d, -limit, limit);
    d = within_bounds(d, xb);
    const double resold = res_;
    const double d0 = d;

    bool accepted = false;
    bool failed = false;
    auto attempt = [&](bool no_start) {
      xnew_ = xb + d;
      set_free(xnew_);
      predict_current3();
      failed = trial(current_, res_, false, no_start);
      return !failed && ((stptst_ && std::fabs(d) < xtol_) || std::fabs(res_) < std::fabs(fm) ||
                         fb * res_ <= 0.0);
    };
    for (int k = 1; k <= kThreePointTrials && !accepted; ++k) {
      accepted = attempt(false);
      if (!accepted) d *= 0.5;
    }
    if (!accepted && is_true(start_)) {
      d = d0;
      for (int k = 1; k <= kThreePointTrials && !accepted; ++k) {
        accepted = attempt(true);
        if (!accepted) d *= 0.5;
      }
    }
    if (!accepted) {
      fail_with(!failed && restst_ && std::fabs(res_) < rtol_ ? kResidualOnly : kFailed);
      return Next::kDone;
    }
    if (vertex && std::fabs(res_) < 1.0e-4 * rtol_) vertex = false;
    keep(w, xnew_, res_);
    NER(w) = status_of_last();
    const bool step_ok = !stptst_ || std::fabs(d) < xtol_;
    if (prev && vertex) {
      if (step_ok && (!restst_ || std::fabs(res_ - resold) < rtol_)) {
        stop_with(kExtremum);
        return Next::kDone;
      }
    } else if (!prev && !vertex) {
      if (step_ok && (!restst_ || std::fabs(res_) < rtol_)) {
        final_check();
        return Next::kDone;
      }
    }
  }
  fail_with(kFailed);
  return Next::kDone;
}

// The bracket pair among three points of which two differ in sign, chosen by the signs of the
// residuals; i1_ the end of larger abscissa.
void BoundaryLocation::order_by_signs() {
  const double f1 = F(1), f2 = F(2), f3 = F(3);
  int a, b;
  if (f1 <= 0.0) {
    if (f1 <= f2) {
      if (f2 >= 0.0) {
        if (f1 < f3 && f3 < f2) {
          a = f3 >= 0.0 ? 1 : 2;
          b = 3;
        } else {
          a = 1;
          b = 2;
        }
      } else {
        a = 2;
        b = 3;
      }
    } else {
      a = 1;
      b = 3;
    }
  } else {
    if (f2 <= f1) {
      if (f2 <= 0.0) {
        if (f2 < f3 && f3 < f1) {
          a = f3 <= 0.0 ? 1 : 2;
          b = 3;
        } else {
          a = 1;
          b = 2;
        }
      } else {
        a = 2;
        b = 3;
      }
    } else {
      a = 1;
      b = 3;
    }
  }
  i1_ = X(a) >= X(b) ? a : b;
  i2_ = i1_ == a ? b : a;
  i3_ = 6 - a - b;
}

void BoundaryLocation::report_jump(int newph, int oldph) {
  const int nc = problem().NC;
  const DistRef a = S(i1_);
  const DistRef b = S(i2_);
  if (std::fabs(F(i1_)) <= std::fabs(F(i2_))) {
    ipnear_ = i1_;
    ipfar_ = i2_;
    phnear_ = oldph;
    phfar_ = newph;
  } else {
    ipnear_ = i2_;
    ipfar_ = i1_;
    phnear_ = newph;
    phfar_ = oldph;
  }
  AXPLAL(nc, *a.np, a.ids, a.st, a.x, a.beta, newph, *b.np, b.ids, b.st, b.x, b.beta, oldph);
  stop_with(kJump);
}

BoundaryLocation::Next BoundaryLocation::different_phases() {
  const double small = machine().SMALL;
  const double h = probe_distance(ftype_);
  int idiff = 0, newph = 0, oldph = 0;
  auto compare_ends = [&]() {
    AXPSDF(*S(i1_).np, S(i1_).ids, *S(i2_).np, S(i2_).ids, idiff, newph, oldph);
  };
  auto may_jump = [&]() {
    return NER(i1_) == 0 && NER(i2_) == 0 && jmptst_ && idiff == 1 && property_code();
  };
  for (int it = 1; it <= kBracketIterations; ++it) {
    compare_ends();
    if (idiff == 0) return Next::kSamePhases;
    const double x1 = X(i1_), x2 = X(i2_), x3 = X(i3_);
    const double f1 = F(i1_), f2 = F(i2_), f3 = F(i3_);
    if (may_jump()) {
      const double outer = x3 <= x1 ? std::fabs(f2 - f3) / std::max(small, x2 - x3)
                                    : std::fabs(f3 - f1) / std::max(small, x3 - x1);
      const double inside = std::fabs(f1 - f2) / std::max(small, x1 - x2);
      const double factor = spec_.code == -3 ? kVolumeJumpFactor : kJumpFactor;
      if (inside > factor * outer) {
        report_jump(newph, oldph);
        return Next::kDone;
      }
    }

    // One-sided slopes: the outer point gives one, a probe beyond the other end the other.
    double s1, s2;
    if (x3 <= x1) {
      s2 = (f2 - f3) / std::max(small, x2 - x3);
      double xp = std::min(0.5 * (xmax_ + x1), x1 + h);
      if ((ftype_ == 3 || ftype_ == 4) && xp - x1 < xtol_) xp = x1 - xtol_;
      if (!probe(xp, x1, S(i1_))) {
        fail_with(kFailed);
        return Next::kDone;
      }
      s1 = (res_ - f1) / guarded(xp - x1);
    } else {
      s1 = (f3 - f1) / std::max(small, x3 - x1);
      double xp = std::max(0.5 * (xmin_ + x2), x2 - h);
      if ((ftype_ == 3 || ftype_ == 4) && x2 - xp < xtol_) xp = x2 + xtol_;
      if (!probe(xp, x2, S(i2_))) {
        fail_with(kFailed);
        return Next::kDone;
      }
      s2 = (f2 - res_) / guarded(x2 - xp);
    }
    if (std::fabs(s1) < small) s1 = signed_small(s1);
    if (std::fabs(s2) < small) s2 = signed_small(s2);
    const double z1 = x1 - f1 / s1;
    const double z2 = x2 - f2 / s2;
    const bool z1_inside = !((x1 - z1) * (z1 - x2) <= 0.0);
    const bool z2_inside = (x1 - z2) * (z2 - x2) > 0.0;
    const double z1s = std::max(0.1 * x1 + 0.9 * x2, z1);
    const double z2s = std::min(0.9 * x1 + 0.1 * x2, z2);
    if (z1_inside && z2_inside) {
      xnew_ = std::fabs(s1) <= std::fabs(s2) ? z2s : z1s;
    } else if (z2_inside) {
      xnew_ = z2s;
    } else if (z1_inside) {
      xnew_ = z1s;
    } else {
      xnew_ = 0.5 * (x1 + x2);
    }

    if (!bracket_trial(0.5 * (x1 + x2))) {
      fail_with(kFailed);
      return Next::kDone;
    }
    keep(i3_, xnew_, res_);
    NER(i3_) = status_of_last();
    three_points_ = true;

    const double dx = xnew_ <= 0.5 * (x1 + x2) ? xnew_ - x2 : x1 - xnew_;
    if ((!stptst_ || dx < xtol_) && (!restst_ || std::fabs(res_) < rtol_)) {
      final_check();
      return Next::kDone;
    }
    if (res_ * f1 > 0.0) {
      std::swap(i1_, i3_);
    } else {
      std::swap(i2_, i3_);
    }
  }
  compare_ends();
  if (may_jump()) {
    report_jump(newph, oldph);
    return Next::kDone;
  }
  return Next::kSamePhases;
}

void BoundaryLocation::same_phases() {
  const double big = machine().BIG;
  if (NER(i1_) != 0 || NER(i2_) != 0) {
    fail_with(kFailed);
    return;
  }
  // (x0, f0) the worse end, (x1, f1) the better one.
  const bool first_worse = std::fabs(F(i1_)) > std::fabs(F(i2_));
  const int worse = first_worse ? i1_ : i2_;
  const int ibest = first_worse ? i2_ : i1_;
  const double x0 = X(worse), f0 = F(worse), x1 = X(ibest), f1 = F(ibest);
  double fpos = big, fneg = -big;
  for (double f : {f0, f1}) {
    if (f >= 0.0) {
      fpos = std::min(fpos, f);
    } else {
      fneg = std::max(fneg, f);
    }
  }
  std::array<double, kTableSize + 1> cf{};
  std::array<double, kTableSize + 1> fv{};
  cf[1] = x0;
  fv[1] = f0;
  fv[2] = f1;
  cf[2] = (f1 - f0) / guarded(x1 - x0);
  xnew_ = x0 - f0 / guarded(cf[2]);
  int k_slot = three_points_ ? i3_ : 3;
  double thr = std::fabs(F(k_slot));
  // The latest points of the two signs (the root lies between them). The continued fraction
  // through a residual that jumps can extrapolate far beyond the bracket; an abscissa outside
  // the bounds of the free variable (a temperature below 0 K, say) is replaced by their middle.
  double xa = x0, xb = x1;
  const bool a_positive = f0 > 0.0;

  for (int k = 3; k <= kTableSize; ++k) {
    if (!three_points_) k_slot = 3;
    if (!(xnew_ >= xmin_ && xnew_ <= xmax_)) xnew_ = 0.5 * (xa + xb);
    if (!bracket_trial(0.5 * (x0 + x1))) {
      fail_with(kFailed);
      return;
    }
    fv[static_cast<std::size_t>(k)] = res_;
    ((res_ > 0.0) == a_positive ? xa : xb) = xnew_;
    if (!restst_ || std::fabs(res_) < rtol_) {
      if (!stptst_ || std::fabs(xnew_ - X(ibest)) < xtol_) {
        final_check();
        return;
      }
      if (restst_ && (res_ > fpos || res_ < fneg)) {
        stop_with(kResidualOnly);
        return;
      }
    }
    if (std::fabs(res_) < thr) {
      keep(k_slot, xnew_, res_);
      if (res_ >= 0.0) {
        fpos = std::min(fpos, res_);
      } else {
        fneg = std::max(fneg, res_);
      }
      const double a1 = std::fabs(F(1)), a2 = std::fabs(F(2)), a3 = std::fabs(F(3));
      if (a1 > a2) {
        k_slot = a3 > a1 ? 3 : 1;
      } else {
        k_slot = a3 > a2 ? 3 : 2;
      }
      thr = std::fabs(F(k_slot));
      three_points_ = true;
    }
    double u = xnew_;
    for (int j = 1; j <= k - 1; ++j)
      u = (res_ - fv[static_cast<std::size_t>(j)]) / guarded(u - cf[static_cast<std::size_t>(j)]);
    cf[static_cast<std::size_t>(k)] = u;
    double v = cf[static_cast<std::size_t>(k)];
    for (int j = k - 1; j >= 1; --j)
      v = cf[static_cast<std::size_t>(j)] - fv[static_cast<std::size_t>(j)] / guarded(v);
    xnew_ = v;
  }
  fail_with(restst_ && std::fabs(res_) < rtol_ ? kResidualOnly : kFailed);
}

}  // namespace

void AXELLP(Logical forwrd, double& angle, double& t, double& p) {
  const EllipseDefinition& e = detail::ellipse_definition;
  const double a = e.T1 - e.T0, b = e.T2 - e.T0, c = e.P1 - e.P0, d = e.P2 - e.P0;
  if (is_true(forwrd)) {
    t = e.T0 + a * std::cos(angle) + b * std::sin(angle);
    p = e.P0 + c * std::cos(angle) + d * std::sin(angle);
    return;
  }
  const double small = machine().SMALL;
  auto floored = [small](double v) {
    return std::fabs(v) < small ? path_search::signed_small(v) : v;
  };
  const double dt = t - e.T0, dp = p - e.P0;
  const double s = (dp / floored(c) - dt / floored(a)) / floored(d / floored(c) - b / floored(a));
  const double co = (dp / floored(d) - dt / floored(b)) / floored(c / floored(d) - a / floored(b));
  constexpr double kPi = 3.14159265358979;
  constexpr double kHalfPi = 1.570796326794895;
  if (co >= small) {
    angle = std::atan(s / co);
  } else if (std::fabs(co) < small) {
    angle = s >= 0.0 ? kHalfPi - co : co - kHalfPi;
  } else {
    angle = s >= 0.0 ? std::atan(s / co) - kPi : kPi - std::atan(-s / co);
  }
}

void AXBNDS(Logical jmptst, double& t, double& p, double& fmix, int ftype, double sval,
            const FlashSpec& spec, double& res, int& np0, int* pos0, int* state0, double* x0,
            double* beta0, double xmax, double xmin, PathPoints& path, double* fpt, int* nerpt,
            double* zph, Logical restst, double rtol, Logical stptst, double xtol, int& ipnear,
            int& ipfar, int& phfar, int& phnear, Logical& complete, int& indicator,
            int print_level, ErrorList& err) {
  BoundaryLocation search(jmptst, t, p, fmix, ftype, sval, spec, res, np0, pos0, state0, x0, beta0,
                          xmax, xmin, path, fpt, nerpt, zph, restst, rtol, stptst, xtol, ipnear,
                          ipfar, phfar, phnear, complete, indicator, print_level, err);
  search.run();
}

}  // namespace kelmar
