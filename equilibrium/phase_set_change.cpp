// Search of the specified-property flash across a change of the phase set.
//
// The boundary location finds the root, or reports that the residual jumps between a near end
// (smaller residual) and a far end where one phase comes in and another vanishes. Then the
// boundary at the near end is located with the far end's phase just incipient (phase fraction
// 0 as spec). If the residual changes sign before it, the search restarts there without
// that phase. At an invariant boundary (one phase more than non-trace components: a pure
// compound boiling) the free variable is fixed while the phase amounts move, and the residual
// is linear in them: the solution is the interpolation between the amounts with the near phase
// present and with it gone, without a new equilibrium. Otherwise the far boundary is located
// the same way; between the two boundaries both phases coexist.
#include <algorithm>
#include <array>
#include <cmath>

#include "equilibrium/flash.h"
#include "equilibrium/path_search_support.h"

namespace kelmar {

namespace {

using path_search::DistRef;

constexpr int kNearStartFailed = 20341;  // no residual at a start of the near boundary location
constexpr int kFailed = 20342;           // any other failure of this search
constexpr int kJump = 20333;
constexpr int kLabellingFailed = 20329;  // tolerated in a boundary location

// A second start point of a boundary location where the phases cannot be evaluated (near a
// critical point the metastable root of a phase exists only within a few 1e-5 K of the
// boundary) is moved toward the first: the step is cut by this factor, at most this many times.
constexpr double kStartCut = 0.2;
constexpr int kStartTries = 5;

// The relocation of an invariant boundary: its step tolerance is this share of the residual
// tolerance over the steeper slope of the residual toward the two ends, and no finer than this
// many times the abscissa (the rounding of the free variable).
constexpr double kRelocationShare = 0.1;
constexpr double kRelocationFloor = 1.0e-14;

// First step from a boundary end and the closeness of two boundaries, by flash type.
double step_limit(int ftype) {
  switch (ftype) {
    case 1: return 1.0;
    case 2: return 5000.0;
    case 3: return 0.0025;
    default: return 0.01;
  }
}
double closeness(int ftype) {
  switch (ftype) {
    case 1: return 0.001;
    case 2: return 10.0;
    case 3: return 2.5e-6;
    default: return 1.0e-5;
  }
}

// A phase distribution of its own storage.
struct StoredDistribution {
  int np = 0;
  std::array<int, kMaxCoexisting> ids{}, st{};
  std::array<double, kMaxComponents * kMaxCoexisting> x{};
  std::array<double, kMaxCoexisting> beta{};
  DistRef ref() { return {&np, ids.data(), st.data(), x.data(), beta.data()}; }
};

class PhaseSetChange {
 public:
  PhaseSetChange(double& t, double& p, double& fmix, int ftype, double sval,
                 const FlashSpec& spec, double& res, int& np0, int* pos0, int* state0,
                 double* x0, double* beta0, double xmax, double xmin, PathPoints& path,
                 double* fpt, int* nerpt, double* zph, Logical restst, double rtol,
                 Logical stptst, double xtol, int& ispec, Logical& complete, int& indicator,
                 int print_level, ErrorList& err)
      : t_(t), p_(p), fmix_(fmix), ftype_(ftype), sval_(sval), spec_(spec), res_(res),
        current_{&np0, pos0, state0, x0, beta0}, xmax_(xmax), xmin_(xmin), pp_(path),
        fpt_(fpt), nerpt_(nerpt), zph_(zph), restst_(restst), rtol_(rtol), stptst_(stptst),
        xtol_(xtol), ispec_(ispec), complete_(complete), indicator_(indicator),
        print_level_(print_level), err_(err), ev_{0, err.capacity, err.codes} {}

  void run();

 private:
  double& X(int k) { return pp_.XX[static_cast<std::size_t>(k - 1)]; }
  DistRef S(int k) { return path_search::slot(pp_, k); }
  double free() const { return path_search::free_variable(ftype_, t_, p_, fmix_); }
  void set_free(double x) { path_search::set_free_variable(ftype_, x, t_, p_, fmix_); }

  // Evaluate path slot K at XX(K) with spec SP, VALUE; true when it failed.
  bool evaluate_slot(int k, const FlashSpec& sp, double value, bool keep_start = false) {
    set_free(X(k));
    const DistRef d = S(k);
    if (!keep_start) start_ = to_logical(*d.np > 1);
    const bool failed =
        path_search::evaluate_point(t_, p_, fmix_, start_, sp, value, d, fpt_[k - 1], zph_,
                                    complete_, indicator_, print_level_, ev_);
    if (!failed) nerpt_[k - 1] = ERRFAT(ev_) ? ev_.count : 0;
    return failed;
  }
  // Evaluate slots 1 and 2 at XA and XB with the flash's own spec.
  bool evaluate_pair(double xa, double xb) {
    X(1) = xa;
    if (evaluate_slot(1, spec_, sval_)) return false;
    X(2) = xb;
    return !evaluate_slot(2, spec_, sval_);
  }
  void fail(int code) {
    err_.count = ev_.count;
    err_.append(code);
  }
  void stop(int code) {
    err_.count = 0;
    err_.append(code);
  }
  void locate(bool jmptst, const FlashSpec& sp, double value) {
    locate(jmptst, sp, value, xtol_);
  }
  void locate(bool jmptst, const FlashSpec& sp, double value, double xtol) {
    AXBNDS(to_logical(jmptst), t_, p_, fmix_, ftype_, value, sp, res_, *current_.np,
           current_.ids, current_.st, current_.x, current_.beta, xmax_, xmin_, pp_, fpt_, nerpt_,
           zph_, restst_, rtol_, stptst_, xtol, ipnear_, ipfar_, phfar_, phnear_, complete_,
           indicator_, print_level_, ev_);
  }
  // A boundary location failed when its list is severe for another reason than a labelling.
  bool boundary_failed() const { return !ERRHAS(ev_, kLabellingFailed) && ERRFAT(ev_); }
  // The residual of the flash's spec for distribution D (the current one); true on success.
  bool residual_of(const DistRef& d, double& r) {
    search_evaluators().distribution(t_, p_, *d.np, d.ids, d.beta, d.x, spec_, sval_, r, 0, ev_);
    return ev_.count == 0;
  }
  bool residual_of_current(double& r) { return residual_of(current_, r); }
  // The last search: its outcome is the result. A search that did not converge reports its
  // failure (its list ends with a severe code); otherwise nothing is counted.
  void final_search() {
    locate(false, spec_, sval_);
    int n = 0, last = 0;
    bool fatal = false;
    ERRLST(ev_, n, last, fatal);
    if (fatal) err_.count = ev_.count;
  }
  // The second start point of a boundary location with spec SP: slot 2 at X0 + D from the
  // distribution FROM, the step cut toward X0 while the evaluation fails. KEEP_START: START as
  // the last evaluation left it. False when no try gave a residual.
  bool second_start(double x0, double d, const FlashSpec& sp, const DistRef& from,
                    bool keep_start) {
    for (int k = 1; k <= kStartTries; ++k, d *= kStartCut) {
      X(2) = x0 + d;
      path_search::copy(from, S(2));
      if (!evaluate_slot(2, sp, 0.0, keep_start)) return true;
    }
    return false;
  }
  bool amounts_without_near(std::array<double, kMaxCoexisting>& beta) const;
  bool boundary_residuals(double xn, double fn, double xf, double ff, const FlashSpec& lnear,
                          double& r_near, bool& have_far,
                          std::array<double, kMaxCoexisting>& beta_far, double& r_far);
  bool invariant_boundary(double r_near, double x_far, bool have_far,
                          const std::array<double, kMaxCoexisting>& beta_far, double r_far);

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
  double* fpt_;
  int* nerpt_;
  double* zph_;
  Logical restst_;
  double rtol_;
  Logical stptst_;
  double xtol_;
  int& ispec_;
  Logical& complete_;
  int& indicator_;
  int print_level_;
  ErrorList& err_;
  ErrorList ev_;  // the callees' list: from the first entry, with a count of its own
  Logical start_ = kFalse;
  int ipnear_ = 0, ipfar_ = 0, phfar_ = 0, phnear_ = 0;
  bool far_balance_ = false;  // the amounts without PHNEAR were found at the near boundary
};

// The amounts at the boundary with PHNEAR gone: the material balance of the non-trace
// components over the other phases of the current distribution (their compositions as they
// are). False when it has no solution (PHNEAR absent, not one phase more than non-trace
// components, or a singular balance).
bool PhaseSetChange::amounts_without_near(std::array<double, kMaxCoexisting>& beta) const {
  const EquilibriumProblem& pr = problem();
  const int np = path_search::count_of(current_);
  const int gone = path_search::position_of(current_, phnear_);
  const int nnt = pr.NTR;
  std::array<double, 9> a{};
  std::array<double, 3> b{};
  std::array<double, 3> vv{};
  std::array<int, 3> indx{};
  int rows = 0;
  for (ComponentPos i{1}; i.v <= pr.NC && rows < nnt && nnt <= 2; ++i) {
    if (is_true(pr.LTRACE[i])) continue;
    int col = 0;
    for (int k = 1; k <= np; ++k) {
      if (k == gone) continue;
      a[static_cast<std::size_t>(col * 3 + rows)] = current_.x[col12(k) + i.v - 1];
      ++col;
    }
    b[static_cast<std::size_t>(rows)] = pr.Z[i];
    ++rows;
  }
  if (gone == 0 || nnt < 1 || rows != nnt || np - 1 != nnt) return false;
  ErrorBuffer<1> lu;
  double parity = 1.0;
  LUDCMP(a.data(), 3, nnt, indx.data(), parity, vv.data(), machine().SMALL, lu);
  if (lu.count != 0) return false;
  LUBKSB(a.data(), 3, nnt, indx.data(), b.data(), machine().SMALL);
  int j = 0;
  for (int k = 1; k <= np; ++k)
    beta[static_cast<std::size_t>(k - 1)] = k == gone ? 0.0 : b[static_cast<std::size_t>(j++)];
  return true;
}

// The residuals of the flash's spec at the located near boundary: R_NEAR with PHFAR just
// incipient and, at an invariant boundary, R_FAR with PHNEAR gone (HAVE_FAR, its amounts in
// BETA_FAR). False when R_NEAR could not be formed (the list is set).
//
// At an invariant boundary the free variable stays while the amounts move over the whole jump
// of the residual, so these two residuals decide where the root lies. Near a critical point the
// saturated phases' residual is so steep in the free variable (a pure compound at 0.9999 Pc:
// dH/dT some 1e5 J/(mol K)) that the step tolerance of the location leaves their signs open
// when the spec lies close to one of them. The boundary is then located once more, from its
// own point and the best other point of the location, with the step tolerance that the slopes
// toward the two ends ask for; a relocation that fails keeps the first location.
bool PhaseSetChange::boundary_residuals(double xn, double fn, double xf, double ff,
                                        const FlashSpec& lnear, double& r_near, bool& have_far,
                                        std::array<double, kMaxCoexisting>& beta_far,
                                        double& r_far) {
  const double small = machine().SMALL;
  const bool invariant = path_search::count_of(current_) - problem().NTR == 1;
  auto form = [&]() {
    if (!residual_of_current(r_near)) return false;
    have_far = false;
    far_balance_ = invariant && amounts_without_near(beta_far);
    if (far_balance_) {
      StoredDistribution far;
      path_search::copy(current_, far.ref());
      for (std::size_t k = 0; k < far.beta.size(); ++k) far.beta[k] = beta_far[k];
      have_far = residual_of(far.ref(), r_far);
    }
    return true;
  };
  if (!form()) {
    fail(kFailed);
    return false;
  }
  if (!invariant) return true;

  const double xstar = free();
  const double s_near = std::fabs(fn - r_near) / std::max(small, std::fabs(xn - xstar));
  const double s_far = have_far ? std::fabs(ff - r_far) / std::max(small, std::fabs(xf - xstar)) : 0.0;
  const bool open = std::fabs(r_near) < s_near * xtol_ || (have_far && std::fabs(r_far) < s_far * xtol_);
  const double floor = kRelocationFloor * std::max(1.0, std::fabs(xstar));
  const double xtol =
      std::max(kRelocationShare * rtol_ / std::max(small, std::max(s_near, s_far)), floor);
  if (!open || !(xtol < xtol_)) return true;

  StoredDistribution kept;
  path_search::copy(current_, kept.ref());
  const double kept_res = res_;
  int other = 0;
  for (int k = 1; k <= 3; ++k)
    if (nerpt_[k - 1] == 0 && X(k) != xstar && *S(k).np > 0 &&
        (other == 0 || std::fabs(fpt_[k - 1]) < std::fabs(fpt_[other - 1])))
      other = k;
  if (other == 0) return true;
  if (other != 2) {
    path_search::copy(S(other), S(2));
    X(2) = X(other);
    fpt_[1] = fpt_[other - 1];
    nerpt_[1] = 0;
  }
  path_search::copy(current_, S(1));
  X(1) = xstar;
  fpt_[0] = res_;
  nerpt_[0] = 0;
  locate(false, lnear, 0.0, xtol);
  // A location that stops on the residual alone (its noise reached before the step tolerance)
  // keeps its point.
  if (ERRFAT(ev_) || !form()) {
    path_search::copy(kept.ref(), current_);
    set_free(xstar);
    res_ = kept_res;
    if (!form()) {
      fail(kFailed);
      return false;
    }
  }
  return true;
}

// The near boundary is invariant: interpolate the phase amounts between the boundary
// distribution (PHFAR at 0, residual R_NEAR) and the one without PHNEAR (BETA_FAR, residual
// R_FAR), or restart beyond the boundary. Returns false when the routine has to end at once
// (the list is set).
bool PhaseSetChange::invariant_boundary(double r_near, double x_far, bool have_far,
                                        const std::array<double, kMaxCoexisting>& beta_far,
                                        double r_far) {
  const double small = machine().SMALL;
  const int np = path_search::count_of(current_);
  for (int k = 0; k < np; ++k) pp_.BETAPT[9 + static_cast<std::size_t>(k)] = current_.beta[k];
  if (!far_balance_) {
    stop(kFailed);
    return false;
  }
  for (int k = 0; k < np; ++k) current_.beta[k] = beta_far[static_cast<std::size_t>(k)];
  if (!have_far) {
    fail(kFailed);
    return false;
  }

  const double xstar = free();
  const double r2 = r_far;
  if (r2 * r_near >= 0.0) {
    // The root lies beyond the boundary, where PHNEAR is absent.
    path_search::copy(current_, S(1), phnear_);
    path_search::copy(current_, S(2), phnear_);
    if (!evaluate_pair(0.3 * xstar + 0.7 * x_far, 0.7 * xstar + 0.3 * x_far)) {
      fail(kFailed);
      return false;
    }
    final_search();
    return true;
  }
  // The solution lies at the boundary: the residual is linear in the phase amounts.
  double d, w;
  if (spec_.code == -3) {
    const double e2 = std::exp(std::clamp(r2, -machine().EXPMAX, machine().EXPMAX));
    const double en = std::exp(std::clamp(r_near, -machine().EXPMAX, machine().EXPMAX));
    d = e2 - en;
    if (std::fabs(d) < small) d = path_search::signed_small(d);
    w = (e2 - 1.0) / d;
  } else {
    d = r2 - r_near;
    if (std::fabs(d) < small) d = path_search::signed_small(d);
    w = r2 / d;
  }
  for (int k = 0; k < np; ++k)
    current_.beta[k] = w * pp_.BETAPT[9 + static_cast<std::size_t>(k)] + (1.0 - w) * current_.beta[k];
  if (!residual_of_current(res_)) {
    fail(kFailed);
    return false;
  }
  return true;
}

void PhaseSetChange::run() {
  const double small = machine().SMALL;
  const int nc = problem().NC;
  ispec_ = 0;
  err_.reset();
  locate(spec_.code >= -4 && spec_.code <= -1, spec_, sval_);
  if (!ERRHAS(ev_, kJump)) {
    err_.count = ev_.count;
  } else {
    // The boundary: the near end into slot 1, the far end into slot 4, each relabelled.
    const int near = ipnear_, far = ipfar_;
    const double xn = X(near), fn = fpt_[near - 1], xf = X(far), ff = fpt_[far - 1];
    path_search::copy(S(far), S(4));
    if (near != 1) path_search::copy(S(near), S(1));
    const int at_far = path_search::position_of(S(1), phfar_);
    const int at_near = path_search::position_of(S(4), phnear_);
    AXKEYL(pp_.NPPT[0], kMaxComponents, S(1).x, S(1).ids, 0);
    AXKEYL(pp_.NPPT[3], kMaxComponents, S(4).x, S(4).ids, 0);
    if (at_far != 0) phfar_ = S(1).ids[at_far - 1];
    if (at_near != 0) phnear_ = S(4).ids[at_near - 1];
    const double dmax = step_limit(ftype_);

    // Near boundary: the far end's phase just incipient.
    const FlashSpec lnear{-5, path_search::slot_of_label(phfar_), -1};
    X(1) = xn;
    if (evaluate_slot(1, lnear, 0.0)) {
      fail(kNearStartFailed);
      return;
    }
    if (!second_start(xn, std::clamp(0.1 * (xf - xn), -dmax, dmax), lnear, S(1), false)) {
      fail(kNearStartFailed);
      return;
    }
    locate(false, lnear, 0.0);
    if (boundary_failed()) {
      err_.count = ev_.count;
      return;
    }
    double rsn = 0.0, r_far = 0.0;
    bool have_far = false;
    std::array<double, kMaxCoexisting> beta_far{};
    if (!boundary_residuals(xn, fn, xf, ff, lnear, rsn, have_far, beta_far, r_far)) return;
    const double xsn = free();

    if (fn * rsn < 0.0) {
      // The root lies between the near end and the near boundary, without PHFAR. The start
      // pair lies between the near end and the boundary's neighbour XX(2) of the location, or
      // the boundary itself when that neighbour lies beyond it (where PHFAR is present).
      const double x2 = (X(2) - xsn) * (xsn - xn) > 0.0 ? xsn : X(2);
      path_search::copy(current_, S(1), phfar_);
      path_search::copy(current_, S(2), phfar_);
      if (!evaluate_pair(0.7 * xn + 0.3 * x2, 0.3 * xn + 0.7 * x2)) {
        fail(kFailed);
        return;
      }
      final_search();
    } else if (path_search::count_of(current_) - problem().NTR == 1) {
      if (!invariant_boundary(rsn, xf, have_far, beta_far, r_far)) return;
    } else {
      // Far boundary: the near end's phase just incipient.
      StoredDistribution far_start;
      set_free(xf);
      X(1) = xf;
      path_search::copy(S(4), S(1));
      path_search::copy(S(4), far_start.ref());
      path_search::copy(current_, S(4));
      const FlashSpec lfar{-5, path_search::slot_of_label(phnear_), -1};
      if (evaluate_slot(1, lfar, 0.0)) {
        fail(kFailed);
        return;
      }
      if (!second_start(xf, std::clamp(0.1 * (xsn - xf), -dmax, dmax), lfar, far_start.ref(),
                        true)) {
        fail(kFailed);
        return;
      }
      locate(false, lfar, 0.0);
      if (boundary_failed()) {
        err_.count = ev_.count;
        return;
      }
      const double xsf = free();
      double rsf = 0.0;
      if (!residual_of_current(rsf)) {
        fail(kFailed);
        return;
      }
      const DistRef s4 = S(4);
      if (rsf * rsn < 0.0) {
        if (std::fabs(xsf - xsn) < closeness(ftype_)) {
          // The boundaries coincide: blend them at the interpolated abscissa and hold the
          // vanishing phase at its blended amount.
          double d = rsf - rsn;
          if (std::fabs(d) < small) d = path_search::signed_small(d);
          const double s = rsf / d;
          set_free((xsn * rsf - xsf * rsn) / d);
          int ifail = 0;
          AXPDBL(nc, s, *current_.np, current_.ids, current_.x, current_.beta, *s4.np, s4.ids,
                 s4.x, s4.beta, ifail);
          if (ifail != 0) {
            stop(kFailed);
            return;
          }
          ispec_ = path_search::position_of(current_, phnear_);
          const double value = ispec_ != 0 ? current_.beta[ispec_ - 1] : 0.0;
          const FlashSpec hold{-5, path_search::slot_of_label(phnear_), -1};
          if (path_search::evaluate_point(t_, p_, fmix_, start_, hold, value, current_, res_, zph_,
                                          complete_, indicator_, print_level_, ev_)) {
            fail(kFailed);
            return;
          }
        } else {
          // Both phases present between the boundaries: restart inside.
          path_search::copy(current_, S(1));
          path_search::copy(current_, S(2));
          int ifail = 0;
          AXPDBL(nc, 0.3, pp_.NPPT[0], S(1).ids, S(1).x, S(1).beta, *s4.np, s4.ids, s4.x, s4.beta,
                 ifail);
          AXPDBL(nc, 0.7, pp_.NPPT[1], S(2).ids, S(2).x, S(2).beta, *s4.np, s4.ids, s4.x, s4.beta,
                 ifail);
          if (!evaluate_pair(0.7 * xsf + 0.3 * xsn, 0.3 * xsf + 0.7 * xsn)) {
            fail(kFailed);
            return;
          }
          final_search();
        }
      } else {
        // The root lies beyond the far boundary, without PHNEAR.
        path_search::copy(current_, S(1), phnear_);
        path_search::copy(current_, S(2), phnear_);
        if (!evaluate_pair(0.3 * xsf + 0.7 * xf, 0.7 * xsf + 0.3 * xf)) {
          fail(kFailed);
          return;
        }
        final_search();
      }
    }
  }

  // The specified phase of a phase-fraction spec.
  if (ispec_ == 0 && spec_.code <= -5 && spec_.code >= -8) {
    const int np = path_search::count_of(current_);
    for (int k = 1; k <= np; ++k)
      if (path_search::slot_of_label(current_.ids[k - 1]) == spec_.phase) ispec_ = k;
  }
}

}  // namespace

void AXFLSI(double& t, double& p, double& fmix, int ftype, double sval, const FlashSpec& spec,
            double& res, int& np0, int* pos0, int* state0, double* x0, double* beta0, double xmax,
            double xmin, PathPoints& path, double* fpt, int* nerpt, double* zph, Logical restst,
            double rtol, Logical stptst, double xtol, int& ispec, Logical& complete,
            int& indicator, int print_level, ErrorList& err) {
  PhaseSetChange search(t, p, fmix, ftype, sval, spec, res, np0, pos0, state0, x0, beta0, xmax,
                        xmin, path, fpt, nerpt, zph, restst, rtol, stptst, xtol, ispec, complete,
                        indicator, print_level, err);
  search.run();
}

}  // namespace kelmar
