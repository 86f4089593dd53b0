// An independent stability check of a flash answer, with no part of the equilibrium engine (the
// phases' ln phi from the model's evaluator PHPROP, the critical constants from PPGETCONST): the
// tangent-plane distance
//
//   tm(w) = sum_i w_i (ln w_i + ln phi_i(w) - d_i),   d_i = ln x_i + ln phi_i(x)
//
// of trial compositions w against the answer's phases (d_i from the phase of largest amount that
// holds component i; the phases of an answer are in equilibrium, so any would do). A w with
// tm(w) < 0 proves the answer unstable: splitting off a little of w lowers the Gibbs energy.
//
// The trial phases start from Wilson K-values both ways (z K and z / K), from every pure compound
// of the feed, from near-pure water, methanol and C30+ when they are fed, and from the feed
// itself, and each start is evaluated in every candidate phase the flash had (the vapour root of
// VAPOUR, the liquid root of LIQUID and AQUEOUSLIQUID; phases that evaluate alike are run once).
// Each trial is minimised by successive substitution on the mole numbers W (Michelsen's
// modified distance tm* = 1 + sum W_i (ln W_i + ln phi_i - d_i - 1), whose stationary points are
// those of tm with the same sign), and where substitution stalls by Newton steps in the
// variables a_i = 2 sqrt(W_i) with the mole-number derivatives of ln phi and a line search on
// tm*. A trial ends early when it approaches a phase of the answer with tm near
// zero (the trivial solution) or when its rate of descent cannot take it below zero.
//
// This is a test of stability: it takes each phase of the answer on the root of its label's
// kind as given. Whether that root is the lowest of its composition, so that a candidate can
// hold the phase at all, is the separate check of lowest_root_check.h (included here).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/support/lowest_root_check.h"
#include "tests/support/ph_flash_support.h"
#include "tests/support/pt_flash_support.h"

namespace kelmar::testing {

// Below this tangent-plane distance an answer counts as unstable.
inline constexpr double kUnstableTm = -1e-7;

// Where a trial started.
enum class TrialStart { kNone, kWilsonVapourLike, kWilsonLiquidLike, kPure, kNearPure, kFeed };

inline const char* start_name(TrialStart s) {
  switch (s) {
    case TrialStart::kWilsonVapourLike: return "Wilson z K";
    case TrialStart::kWilsonLiquidLike: return "Wilson z/K";
    case TrialStart::kPure: return "pure";
    case TrialStart::kNearPure: return "near-pure";
    case TrialStart::kFeed: return "feed";
    default: return "none";
  }
}

// Why a trial ended.
enum class TrialEnd {
  kNoStart,        // no component of the start is held by the answer
  kNoRootAtStart,  // the phase has no root of its kind at the start composition
  kNoRoot,         // the minimisation reached compositions without such a root
  kStationary,     // a stationary point of tm
  kTrivial,        // on its way to a phase of the answer
  kAboveZero,      // its descent could not bring it below zero
  kLimit,          // the step limit of substitution or Newton steps
  kNewtonEnded,    // Newton steps found no further decrease of tm*
  kCount
};

// The lowest tm a trial reached, where it started and where it ended.
struct TrialOutcome {
  double tm = std::numeric_limits<double>::infinity();
  int phase = -1;           // candidate phase index of the root of that tm
  int state = 0;            // the state the model found there: 1 vapour, 2 liquid (a dense
                            // single root is a liquid)
  bool single_root = false; // the equation of state has one root there (any label holds it)
  TrialStart start = TrialStart::kNone;
  int compound = -1;        // list position of the compound of a pure or near-pure start
  std::vector<double> w;    // the composition of that tm
};

// What became of an unstable trial that a free candidate of the answer could hold, in the check's
// own flash of the answer's phases and the trial with every phase held at the root of its kind.
// That flash holds a phase on its own kind's root even where the composition's other root lies
// lower; a lower Gibbs energy reached with such a phase is no equilibrium the candidates can
// hold (they hold a phase only on its lowest root), so it is told apart.
enum class Extension {
  kNone,              // no unstable trial a free candidate could hold
  kLowerEquilibrium,  // an equilibrium of lower Gibbs energy: the flash missed it
  kRootLost,          // a held phase lost its root on the way (it would turn into another state)
  kNotLower,          // the flash converged to no lower Gibbs energy
  kNoConvergence,     // no convergence within its iteration limit
  kOffLowestRoot,     // lower, but with a phase held off the lowest root of its composition
};

inline const char* extension_name(Extension e) {
  switch (e) {
    case Extension::kLowerEquilibrium: return "lower equilibrium";
    case Extension::kOffLowestRoot: return "off its lowest root";
    case Extension::kRootLost: return "root lost";
    case Extension::kNotLower: return "not lower";
    case Extension::kNoConvergence: return "no convergence";
    default: return "none";
  }
}

struct StabilityVerdict {
  bool evaluated = false;  // every phase of the answer could be evaluated
  TrialOutcome lowest;     // the most negative tm over all trials and phases
  // The most negative tm among the trials a vapour candidate could hold (at their root of
  // lowest Gibbs energy the model finds a vapour state, or one root only), and among those a
  // liquid candidate could hold (a liquid state, or one root only); see check_stability.
  TrialOutcome lowest_vapour, lowest_liquid;
  int evaluations = 0;     // PHPROP calls
  std::array<int, static_cast<std::size_t>(TrialEnd::kCount)> ends{};  // trials by their end
  // The unstable trial of lowest tm that a free candidate could hold (state vapour with no
  // vapour present, state liquid with fewer liquids than the package keeps liquid candidates
  // for the feed, and fewer than three phases), and what the check's own flash made of it.
  Extension extension = Extension::kNone;
  TrialOutcome holdable;
  double extended_g = 0.0, answer_g = 0.0;  // G per mole of feed over RT of both
  bool unstable() const { return lowest.tm < kUnstableTm; }
  // The flash left a lower equilibrium its candidates could hold (every phase of it on the
  // lowest root of its composition).
  bool missed_holdable() const { return extension == Extension::kLowerEquilibrium; }
};

namespace tangent_plane {

inline constexpr int kMaxSubstitutions = 40;   // successive-substitution steps of one trial
inline constexpr int kMaxNewtonSteps = 12;     // Newton steps after a stalled substitution
inline constexpr double kStationary = 1e-10;   // sum w_i g_i^2 below it: a stationary point
inline constexpr double kNearPure = 0.98;      // share of the compound in a near-pure start
inline constexpr double kExpLimit = 700.0;     // bound of every exponent
inline constexpr double kLowerEquilibriumGibbs = 1e-8;  // a lower equilibrium: G lower by more
inline constexpr double kTraceShare = 6e-18;   // a feed share below it is a trace

using Vec = std::array<double, 12>;

struct Context {
  const AnswerPhases* a = nullptr;
  int n = 0;
  Vec d{};                       // reference chemical potentials ln x + ln phi
  std::array<bool, 12> held{};   // component present in some phase (d defined)
  std::array<Vec, 3> x{};        // the answer's phases
  std::array<int, 3> phase_of{}; // their interface phases
  int evaluations = 0;
};

// ln phi (and, with DN, the derivatives by the amounts, N by N column by column) of composition
// W (sum 1) in interface phase PHASE at a true root of the phase's kind: PHPROP with state
// request 0, as the property exports evaluate it but without their substitute volumes where
// the equation of state has no root of that kind (a substitute's "Gibbs energy" belongs to no
// state, and may lie below the true root's). False when the evaluation failed or found no
// such root.
inline bool lnphi(Context& c, int phase, const Vec& w, Vec& out, double* dn = nullptr,
                  int* found_state = nullptr, bool* single_root = nullptr) {
  const int slot = interface_state().InterfacePhaseTable[static_cast<std::size_t>(phase)].slot;
  std::array<int, 12> list{};
  for (std::size_t i = 0; i < static_cast<std::size_t>(c.n); ++i) list[i] = c.a->idx[i] + 1;
  const RequestMask none{};
  const RequestMask lf{true, false, false, dn != nullptr};
  int state = 0, aux = 0;
  double zf = 0.0, v = 0, dvdt = 0, dvdp = 0, h = 0, dhdt = 0, dhdp = 0, s = 0, dsdt = 0, dsdp = 0;
  std::array<double, 12> dvdn{}, dlpdt{}, dlpdp{}, dhdn{}, dsdn{};
  std::array<double, 78> dlpdn{};
  ErrorBuffer<10> err;
  ++c.evaluations;
  PHPROP(slot, 0, state, aux, zf, c.a->t, c.a->p, c.n, list.data(), w.data(), none, v, dvdt, dvdp,
         dvdn.data(), lf, out.data(), dlpdt.data(), dlpdp.data(), dlpdn.data(), 0, none, h, dhdt,
         dhdp, dhdn.data(), s, dsdt, dsdp, dsdn.data(), err);
  if (ERRFAT(err) || state == 0) return false;
  if (found_state != nullptr) *found_state = state;
  if (single_root != nullptr) *single_root = (aux & 1) != 0;
  if (dn != nullptr) {
    int k = 0;
    for (int j = 0; j < c.n; ++j)
      for (int i = 0; i <= j; ++i) {
        dn[i + c.n * j] = dlpdn[static_cast<std::size_t>(k)];
        dn[j + c.n * i] = dlpdn[static_cast<std::size_t>(k++)];
      }
  }
  return true;
}

inline bool is_liquid_phase(int phase) { return phase == kLiquidPhase || phase == kAqueousPhase; }

// One trial minimised from the start W0 (mole numbers) in PHASE.
class Trial {
 public:
  Trial(Context& c, int phase) : c_(c), phase_(phase) {}

  // Runs the trial; the lowest tm it reached and its composition are in best_tm and best_w, the
  // reason it ended in end.
  void run(const Vec& w0) {
    Vec lnw{};
    double s = 0.0;
    for (int i = 0; i < c_.n; ++i) s += c_.held[ui(i)] ? w0[ui(i)] : 0.0;
    if (!(s > 0.0)) return;
    for (int i = 0; i < c_.n; ++i)
      lnw[ui(i)] = c_.held[ui(i)] && w0[ui(i)] > 0.0 ? std::log(w0[ui(i)] / s) : -kExpLimit;
    if (!evaluate(lnw)) {
      end = TrialEnd::kNoRootAtStart;
      return;
    }
    double prev_star = NAN, prev_drop = NAN, prev_g = NAN;
    for (int it = 0;; ++it) {
      const double gnorm = gradient_norm();
      if (gnorm < kStationary) {
        end = TrialEnd::kStationary;
        return;
      }
      if (trivial()) {
        end = TrialEnd::kTrivial;
        return;
      }
      // The descent of tm* per step and its rate: a trial whose geometric continuation cannot
      // bring tm* below zero ends at a stationary point above it.
      const double drop = prev_star - star_;
      if (it >= 2 && drop > 0.0 && prev_drop > 0.0) {
        const double rate = drop / prev_drop;
        if (rate < 0.9 && star_ - drop * rate / (1.0 - rate) > 1e-4) {
          end = TrialEnd::kAboveZero;
          return;
        }
      }
      if (it >= 6 && gnorm > 0.5 * prev_g) {  // substitution stalls: Newton steps
        newton(lnw);
        return;
      }
      if (it + 1 >= kMaxSubstitutions) {
        end = TrialEnd::kLimit;
        return;
      }
      prev_drop = drop;
      prev_star = star_;
      prev_g = gnorm;
      // Successive substitution, ln W_i := d_i - ln phi_i(w); where the new point has no root of
      // the phase's kind, the step is halved towards the last point (at most four times).
      Vec next{};
      for (int i = 0; i < c_.n; ++i)
        next[ui(i)] = c_.held[ui(i)]
                          ? std::clamp(c_.d[ui(i)] - lnphi_[ui(i)], -kExpLimit, kExpLimit)
                          : lnw[ui(i)];
      if (!step_to(lnw, next)) return;
      lnw = next;
    }
  }

  double best_tm = std::numeric_limits<double>::infinity();
  Vec best_w{};
  TrialEnd end = TrialEnd::kNoStart;

 private:
  // Evaluates NEXT, halving the step from LNW where it finds no root (at most four times);
  // false (the trial ends as failed) when no point could be evaluated, with DN the derivatives.
  bool step_to(const Vec& lnw, Vec& next, double* dn = nullptr) {
    for (int cut = 0; cut <= 4; ++cut) {
      if (evaluate(next, dn)) return true;
      for (int i = 0; i < c_.n; ++i) next[ui(i)] = 0.5 * (next[ui(i)] + lnw[ui(i)]);
    }
    end = TrialEnd::kNoRoot;
    return false;
  }

  static std::size_t ui(int i) { return static_cast<std::size_t>(i); }

  // Evaluates the point ln W: composition, ln phi, tm and tm*; false when the evaluation failed.
  bool evaluate(const Vec& lnw, double* dn = nullptr) {
    double m = -kExpLimit;
    for (int i = 0; i < c_.n; ++i)
      if (c_.held[ui(i)]) m = std::max(m, lnw[ui(i)]);
    double s = 0.0;
    for (int i = 0; i < c_.n; ++i) {
      w_[ui(i)] = c_.held[ui(i)] ? std::exp(lnw[ui(i)] - m) : 0.0;
      s += w_[ui(i)];
    }
    for (int i = 0; i < c_.n; ++i) w_[ui(i)] /= s;
    lnbeta_ = m + std::log(s);
    lnw_ = lnw;
    if (!lnphi(c_, phase_, w_, lnphi_, dn)) return false;
    tm_ = 0.0;
    for (int i = 0; i < c_.n; ++i) {
      g_[ui(i)] = 0.0;
      if (!c_.held[ui(i)]) continue;
      g_[ui(i)] = lnw[ui(i)] + lnphi_[ui(i)] - c_.d[ui(i)];
      if (w_[ui(i)] > 0.0) tm_ += w_[ui(i)] * (std::log(w_[ui(i)]) + lnphi_[ui(i)] - c_.d[ui(i)]);
    }
    // tm* = 1 - beta + beta ln beta + beta tm, with beta = sum W.
    const double beta = std::exp(std::min(lnbeta_, kExpLimit));
    star_ = 1.0 - beta + beta * lnbeta_ + beta * tm_;
    if (tm_ < best_tm) {
      best_tm = tm_;
      best_w = w_;
    }
    return true;
  }

  // sum_i w_i g_i^2 with g_i = ln W_i + ln phi_i - d_i: zero at a stationary point.
  double gradient_norm() const {
    double s = 0.0;
    for (int i = 0; i < c_.n; ++i) s += w_[ui(i)] * g_[ui(i)] * g_[ui(i)];
    return s;
  }

  // Near a phase of the answer with tm close to zero: the trial is on its way to the trivial
  // solution (a divergence sum w ln(w/x) below 1e-4 and |tm| below 1e-6, tm not below -1e-8).
  bool trivial() const {
    if (tm_ < 0.1 * kUnstableTm || tm_ > 1e-6) return false;
    for (int k = 0; k < c_.a->np; ++k) {
      double kl = 0.0;
      for (int i = 0; i < c_.n; ++i) {
        const double wi = w_[ui(i)], xi = c_.x[ui(k)][ui(i)];
        if (wi <= 0.0) continue;
        kl += xi > 0.0 ? wi * std::log(wi / xi) : INFINITY;
      }
      if (kl < 1e-4) return true;
    }
    return false;
  }

  // Newton steps on tm* in a_i = 2 sqrt(W_i): gradient g_i sqrt(W_i), Hessian
  // delta_ij + sqrt(W_i W_j) dln phi_i/dn_j (the derivative at amounts W), solved by Cholesky
  // with a diagonal shift where it is not positive definite; each step is halved until tm*
  // falls.
  void newton(Vec lnw) {
    std::array<double, 144> dn{};
    if (!evaluate(lnw, dn.data())) {
      end = TrialEnd::kNoRoot;
      return;
    }
    const int n = c_.n;
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
      if (gradient_norm() < kStationary) {
        end = TrialEnd::kStationary;
        return;
      }
      if (trivial()) {
        end = TrialEnd::kTrivial;
        return;
      }
      const double beta = std::exp(std::min(lnbeta_, kExpLimit));
      Vec sq{}, grad{};
      std::array<double, 144> h{};
      for (int i = 0; i < n; ++i) {
        if (!c_.held[ui(i)]) continue;
        sq[ui(i)] = std::exp(0.5 * lnw[ui(i)]);
        grad[ui(i)] = sq[ui(i)] * g_[ui(i)];
      }
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          h[ui(i + 12 * j)] = (i == j ? 1.0 : 0.0) +
                              sq[ui(i)] * sq[ui(j)] * dn[ui(i + n * j)] / beta;
      Vec da{};
      if (!solve(h, grad, da)) {
        end = TrialEnd::kNewtonEnded;
        return;
      }
      const double star0 = star_;
      bool better = false;
      Vec next{};
      double f = 1.0;
      for (int cut = 0; cut < 8 && !better; ++cut, f *= 0.5) {
        for (int i = 0; i < n; ++i) {
          next[ui(i)] = lnw[ui(i)];
          if (!c_.held[ui(i)]) continue;
          // a_i stays positive: a step takes at most nine tenths of it.
          const double ai = std::max(0.2 * sq[ui(i)], 2.0 * sq[ui(i)] - f * da[ui(i)]);
          next[ui(i)] = std::clamp(2.0 * std::log(0.5 * ai), -kExpLimit, kExpLimit);
        }
        better = evaluate(next, dn.data()) && star_ < star0;
      }
      if (!better) {
        end = TrialEnd::kNewtonEnded;
        return;
      }
      lnw = next;
    }
    end = TrialEnd::kLimit;
  }

  // Solves H x = b for the symmetric N by N matrix H (leading dimension 12) by Cholesky, shifting
  // the diagonal until the factor exists.
  bool solve(const std::array<double, 144>& h, const Vec& b, Vec& x) const {
    const int n = c_.n;
    double shift = 0.0;
    for (int attempt = 0; attempt < 30; ++attempt) {
      std::array<double, 144> l{};
      bool ok = true;
      for (int j = 0; j < n && ok; ++j) {
        double s = h[ui(j + 12 * j)] + shift;
        for (int k = 0; k < j; ++k) s -= l[ui(j + 12 * k)] * l[ui(j + 12 * k)];
        if (!(s > 1e-12)) {
          ok = false;
          break;
        }
        l[ui(j + 12 * j)] = std::sqrt(s);
        for (int i = j + 1; i < n; ++i) {
          double t = h[ui(i + 12 * j)];
          for (int k = 0; k < j; ++k) t -= l[ui(i + 12 * k)] * l[ui(j + 12 * k)];
          l[ui(i + 12 * j)] = t / l[ui(j + 12 * j)];
        }
      }
      if (ok) {
        Vec y{};
        for (int i = 0; i < n; ++i) {
          double t = b[ui(i)];
          for (int k = 0; k < i; ++k) t -= l[ui(i + 12 * k)] * y[ui(k)];
          y[ui(i)] = t / l[ui(i + 12 * i)];
        }
        for (int i = n - 1; i >= 0; --i) {
          double t = y[ui(i)];
          for (int k = i + 1; k < n; ++k) t -= l[ui(k + 12 * i)] * x[ui(k)];
          x[ui(i)] = t / l[ui(i + 12 * i)];
        }
        return true;
      }
      shift = shift == 0.0 ? 1e-3 : 4.0 * shift;
    }
    return false;
  }

  Context& c_;
  int phase_;
  Vec w_{}, lnw_{}, lnphi_{}, g_{};
  double lnbeta_ = 0.0, tm_ = 0.0, star_ = 0.0;
};

// A compound constant through PPGETCONST; NAN when the export does not answer 0.
inline double compound_constant(int index, const char* name) {
  const int32_t i = index;
  double v = NAN;
  return PPGETCONST(&i, name, static_cast<int32_t>(std::strlen(name)), &v) == 0 ? v : NAN;
}

// Phase fractions BETA (M phases) that minimise Michelsen's Q(beta) = sum_k beta_k - sum_i z_i ln
// E_i, E_i = sum_k beta_k e_ik with e_ik proportional to 1/phi_ik (scaled per component), over
// beta >= 0: projected Newton steps with a halving line search. At the minimum x_ik = z_i e_ik
// / E_i closes the material balance with equal fugacities, and sum_i x_ik = 1 for every phase
// present.
inline void phase_fractions(int m, int n, const Vec& z, const std::array<Vec, 4>& e,
                            std::array<double, 4>& beta) {
  auto ui = [](int i) { return static_cast<std::size_t>(i); };
  auto q = [&](const std::array<double, 4>& b) {
    double v = 0.0;
    for (int k = 0; k < m; ++k) v += b[ui(k)];
    for (int i = 0; i < n; ++i) {
      if (z[ui(i)] <= 0.0) continue;
      double ei = 0.0;
      for (int k = 0; k < m; ++k) ei += b[ui(k)] * e[ui(k)][ui(i)];
      v -= z[ui(i)] * std::log(std::max(ei, 1e-300));
    }
    return v;
  };
  for (int it = 0; it < 100; ++it) {
    std::array<double, 4> g{};
    std::array<std::array<double, 4>, 4> h{};
    for (int k = 0; k < m; ++k) g[ui(k)] = 1.0;
    for (int i = 0; i < n; ++i) {
      if (z[ui(i)] <= 0.0) continue;
      double ei = 0.0;
      for (int k = 0; k < m; ++k) ei += beta[ui(k)] * e[ui(k)][ui(i)];
      ei = std::max(ei, 1e-300);
      for (int k = 0; k < m; ++k) {
        g[ui(k)] -= z[ui(i)] * e[ui(k)][ui(i)] / ei;
        for (int l = 0; l < m; ++l)
          h[ui(k)][ui(l)] += z[ui(i)] * e[ui(k)][ui(i)] * e[ui(l)][ui(i)] / (ei * ei);
      }
    }
    // Phases at zero fraction whose gradient is not negative stay there.
    std::array<bool, 4> free{};
    double worst = 0.0;
    for (int k = 0; k < m; ++k) {
      free[ui(k)] = beta[ui(k)] > 0.0 || g[ui(k)] < 0.0;
      if (free[ui(k)]) worst = std::max(worst, std::fabs(g[ui(k)]));
    }
    if (worst < 1e-13) return;
    // Newton step over the free fractions (Gaussian elimination of at most four unknowns).
    std::array<std::array<double, 5>, 4> a{};
    std::array<int, 4> idx{};
    int nf = 0;
    for (int k = 0; k < m; ++k)
      if (free[ui(k)]) idx[ui(nf++)] = k;
    for (int r = 0; r < nf; ++r) {
      for (int c = 0; c < nf; ++c) a[ui(r)][ui(c)] = h[ui(idx[ui(r)])][ui(idx[ui(c)])];
      a[ui(r)][ui(nf)] = -g[ui(idx[ui(r)])];
      a[ui(r)][ui(r)] += 1e-14;
    }
    for (int c = 0; c < nf; ++c) {
      int piv = c;
      for (int r = c + 1; r < nf; ++r)
        if (std::fabs(a[ui(r)][ui(c)]) > std::fabs(a[ui(piv)][ui(c)])) piv = r;
      std::swap(a[ui(c)], a[ui(piv)]);
      if (a[ui(c)][ui(c)] == 0.0) return;
      for (int r = c + 1; r < nf; ++r) {
        const double f = a[ui(r)][ui(c)] / a[ui(c)][ui(c)];
        for (int cc = c; cc <= nf; ++cc) a[ui(r)][ui(cc)] -= f * a[ui(c)][ui(cc)];
      }
    }
    std::array<double, 4> d{};
    for (int r = nf - 1; r >= 0; --r) {
      double v = a[ui(r)][ui(nf)];
      for (int c = r + 1; c < nf; ++c) v -= a[ui(r)][ui(c)] * d[ui(idx[ui(c)])];
      d[ui(idx[ui(r)])] = v / a[ui(r)][ui(r)];
    }
    // The longest step that keeps every fraction non-negative, then halved until Q falls.
    double step = 1.0;
    for (int k = 0; k < m; ++k)
      if (d[ui(k)] < 0.0) step = std::min(step, beta[ui(k)] / -d[ui(k)]);
    const double q0 = q(beta);
    std::array<double, 4> nb = beta;
    for (int cut = 0; cut < 40; ++cut, step *= 0.5) {
      for (int k = 0; k < m; ++k) nb[ui(k)] = std::max(0.0, beta[ui(k)] + step * d[ui(k)]);
      if (q(nb) <= q0) break;
    }
    beta = nb;
  }
}

// The check's own flash of answer A's phases and trial W held in candidate phase PHASE, every
// phase at the root of its own kind: successive substitution on the fugacity coefficients with
// the phase fractions of phase_fractions. EXTENDED_G is the Gibbs energy it reached, ANSWER_G
// the answer's. A lower Gibbs energy counts as a lower equilibrium only where every phase of
// it ends on the lowest root of its composition (lowest_root_check.h); otherwise the
// candidates could not hold it.
inline Extension held_extension(Context& c, const AnswerPhases& a, int phase, const Vec& w,
                                double& extended_g, double& answer_g) {
  auto ui = [](int i) { return static_cast<std::size_t>(i); };
  const int n = c.n, m = a.np + 1;
  double total = 0.0;
  for (int k = 0; k < a.np; ++k) total += a.amounts[ui(k)];
  Vec z{};
  double zs = 0.0;
  for (int i = 0; i < n; ++i) zs += a.z[ui(i)];
  for (int i = 0; i < n; ++i) z[ui(i)] = a.z[ui(i)] / zs;
  std::array<int, 4> phases{};
  std::array<Vec, 4> x{}, lp{};
  std::array<double, 4> beta{};
  for (int k = 0; k < a.np; ++k) {
    phases[ui(k)] = a.present[ui(k)];
    x[ui(k)] = c.x[ui(k)];
    beta[ui(k)] = a.amounts[ui(k)] / total;
  }
  phases[ui(a.np)] = phase;
  x[ui(a.np)] = w;
  auto gibbs = [&](int np) {
    double g = 0.0;
    for (int k = 0; k < np; ++k)
      for (int i = 0; i < n; ++i)
        if (x[ui(k)][ui(i)] > 0.0)
          g += beta[ui(k)] * x[ui(k)][ui(i)] * (std::log(x[ui(k)][ui(i)]) + lp[ui(k)][ui(i)]);
    return g;
  };
  for (int k = 0; k < a.np; ++k)
    if (!lnphi(c, phases[ui(k)], x[ui(k)], lp[ui(k)])) return Extension::kRootLost;
  answer_g = gibbs(a.np);
  for (int it = 0; it < 300; ++it) {
    for (int k = 0; k < m; ++k) {
      if (it > 0 && beta[ui(k)] <= 0.0 && k < a.np) continue;  // a phase gone stays gone
      if (!lnphi(c, phases[ui(k)], x[ui(k)], lp[ui(k)])) return Extension::kRootLost;
    }
    std::array<Vec, 4> e{};
    for (int i = 0; i < n; ++i) {
      double lo = INFINITY;
      for (int k = 0; k < m; ++k) lo = std::min(lo, lp[ui(k)][ui(i)]);
      for (int k = 0; k < m; ++k)
        e[ui(k)][ui(i)] = std::exp(std::max(-kExpLimit, lo - lp[ui(k)][ui(i)]));
    }
    phase_fractions(m, n, z, e, beta);
    double change = 0.0;
    for (int k = 0; k < m; ++k) {
      Vec xn{};
      double s = 0.0;
      for (int i = 0; i < n; ++i) {
        double ei = 0.0;
        for (int l = 0; l < m; ++l) ei += beta[ui(l)] * e[ui(l)][ui(i)];
        xn[ui(i)] = z[ui(i)] > 0.0 ? z[ui(i)] * e[ui(k)][ui(i)] / std::max(ei, 1e-300) : 0.0;
        s += xn[ui(i)];
      }
      for (int i = 0; i < n; ++i) {
        xn[ui(i)] /= s;
        if (xn[ui(i)] > 1e-14 || x[ui(k)][ui(i)] > 1e-14)
          change = std::max(change, std::fabs(std::log(std::max(xn[ui(i)], 1e-300)) -
                                              std::log(std::max(x[ui(k)][ui(i)], 1e-300))));
      }
      x[ui(k)] = xn;
    }
    if (change < 1e-9) {
      for (int k = 0; k < m; ++k)
        if (beta[ui(k)] > 0.0 && !lnphi(c, phases[ui(k)], x[ui(k)], lp[ui(k)]))
          return Extension::kRootLost;
      extended_g = gibbs(m);
      if (!(extended_g < answer_g - kLowerEquilibriumGibbs)) return Extension::kNotLower;
      // Every phase of the lower equilibrium on the lowest root of its composition.
      for (int k = 0; k < m; ++k) {
        if (beta[ui(k)] <= 0.0) continue;
        c.evaluations += 2;
        if (phase_roots(phases[ui(k)], a.t, a.p, a.idx, x[ui(k)].data()).off())
          return Extension::kOffLowestRoot;
      }
      return Extension::kLowerEquilibrium;
    }
  }
  extended_g = gibbs(m);
  return Extension::kNoConvergence;
}

// The reference potentials of answer A in C; false when a phase of it could not be evaluated.
inline bool prepare(Context& c, const AnswerPhases& a) {
  auto ui = [](int i) { return static_cast<std::size_t>(i); };
  c.a = &a;
  c.n = a.n();
  const int n = c.n;
  if (n < 1 || n > 12 || a.np < 1 || a.np > 3 || a.z.size() != ui(n) ||
      a.x.size() < ui(n * a.np))
    return false;
  // For each component the phase of largest amount that holds it.
  std::array<Vec, 3> lnphi_k{};
  for (int k = 0; k < a.np; ++k) {
    for (int i = 0; i < n; ++i) c.x[ui(k)][ui(i)] = a.X(i, k);
    c.phase_of[ui(k)] = a.present[ui(k)];
    if (!lnphi(c, a.present[ui(k)], c.x[ui(k)], lnphi_k[ui(k)])) return false;
  }
  for (int i = 0; i < n; ++i) {
    int best = -1;
    for (int k = 0; k < a.np; ++k)
      if (c.x[ui(k)][ui(i)] > 0.0 && (best < 0 || a.amounts[ui(k)] > a.amounts[ui(best)]))
        best = k;
    c.held[ui(i)] = best >= 0;
    if (best >= 0) c.d[ui(i)] = std::log(c.x[ui(best)][ui(i)]) + lnphi_k[ui(best)][ui(i)];
  }
  return true;
}

}  // namespace tangent_plane

// tm of composition W (list order, normalised here) in interface phase PHASE against answer A;
// false when the answer or W could not be evaluated. Components the answer does not hold are
// left out of W.
inline bool tangent_plane_distance(const AnswerPhases& a, int phase, const std::vector<double>& w,
                                   double& tm) {
  using namespace tangent_plane;
  Context c;
  if (!prepare(c, a) || w.size() != static_cast<std::size_t>(c.n)) return false;
  const std::size_t n = static_cast<std::size_t>(c.n);
  Vec wn{};
  double s = 0.0;
  for (std::size_t i = 0; i < n; ++i) s += c.held[i] ? w[i] : 0.0;
  if (!(s > 0.0)) return false;
  for (std::size_t i = 0; i < n; ++i) wn[i] = c.held[i] ? w[i] / s : 0.0;
  Vec l{};
  if (!lnphi(c, phase, wn, l)) return false;
  tm = 0.0;
  for (int i = 0; i < c.n; ++i) {
    const std::size_t ii = static_cast<std::size_t>(i);
    if (wn[ii] > 0.0) tm += wn[ii] * (std::log(wn[ii]) + l[ii] - c.d[ii]);
  }
  return true;
}

// The stability check of answer A (see the top of this file).
inline StabilityVerdict check_stability(const AnswerPhases& a) {
  using namespace tangent_plane;
  StabilityVerdict v;
  Context c;
  auto ui = [](int i) { return static_cast<std::size_t>(i); };
  const bool prepared = prepare(c, a);
  v.evaluations = c.evaluations;
  if (!prepared) return v;
  const int n = c.n;
  v.evaluated = true;

  // The starts.
  struct Start {
    TrialStart kind;
    int compound;
    Vec w;
  };
  std::vector<Start> starts;
  double zs = 0.0;
  for (int i = 0; i < n; ++i) zs += a.z[ui(i)];
  Vec z{};
  for (int i = 0; i < n; ++i) z[ui(i)] = a.z[ui(i)] / zs;
  {
    Vec kv{}, kl{};
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
      const double tc = compound_constant(a.idx[ui(i)], "CRITICALTEMPERATURE");
      const double pc = compound_constant(a.idx[ui(i)], "CRITICALPRESSURE");
      const double om = compound_constant(a.idx[ui(i)], "ACENTRICFACTOR");
      ok = std::isfinite(tc) && std::isfinite(pc) && std::isfinite(om);
      const double lnk = std::log(pc / a.p) + 5.373 * (1.0 + om) * (1.0 - tc / a.t);
      kv[ui(i)] = z[ui(i)] * std::exp(std::clamp(lnk, -kExpLimit, kExpLimit));
      kl[ui(i)] = z[ui(i)] * std::exp(std::clamp(-lnk, -kExpLimit, kExpLimit));
    }
    if (ok) {
      starts.push_back({TrialStart::kWilsonVapourLike, -1, kv});
      starts.push_back({TrialStart::kWilsonLiquidLike, -1, kl});
    }
  }
  for (int i = 0; i < n; ++i) {
    Vec w{};
    w[ui(i)] = 1.0;
    starts.push_back({TrialStart::kPure, i, w});
  }
  for (int i = 0; i < n; ++i) {
    const int compound = a.idx[ui(i)];
    if (compound != kWater && compound != kMethanol && compound != kPseudoC30) continue;
    Vec w{};
    for (int j = 0; j < n; ++j) w[ui(j)] = (1.0 - kNearPure) * z[ui(j)];
    w[ui(i)] += kNearPure;
    starts.push_back({TrialStart::kNearPure, i, w});
  }
  starts.push_back({TrialStart::kFeed, -1, z});

  // The candidate phases, those that evaluate the feed exactly alike run once.
  std::vector<int> phases;
  std::vector<Vec> feed_lnphi;
  for (int ph : a.candidates) {
    Vec l{};
    if (!lnphi(c, ph, z, l)) {
      phases.push_back(ph);  // its trials will fail alike; kept so that nothing is skipped
      feed_lnphi.push_back(Vec{});
      continue;
    }
    bool same = false;
    for (std::size_t q = 0; q < phases.size() && !same; ++q)
      same = std::memcmp(feed_lnphi[q].data(), l.data(), sizeof(double) * ui(n)) == 0 &&
             is_liquid_phase(phases[q]) == is_liquid_phase(ph);
    if (same) continue;
    phases.push_back(ph);
    feed_lnphi.push_back(l);
  }

  // A trial that ends below zero is judged at the root of lowest Gibbs energy of its composition
  // among the candidate phases, with the state the model finds there (the state a flash would
  // give it); that lowers its tm further when the root it was found in is not that one.
  auto keep = [](TrialOutcome& o, double tm, int ph, int state, bool single, const Start& s,
                 const Vec& w) {
    if (tm < o.tm) {
      o.tm = tm;
      o.phase = ph;
      o.state = state;
      o.single_root = single;
      o.start = s.kind;
      o.compound = s.compound;
      o.w.assign(w.begin(), w.end());
    }
  };
  for (int ph : phases)
    for (const Start& s : starts) {
      Trial t(c, ph);
      t.run(s.w);
      ++v.ends[static_cast<std::size_t>(t.end)];
      double tm = t.best_tm;
      int stable_phase = ph, state = 0;
      bool single = false;
      if (tm < 0.0) {
        Vec own{};
        if (!lnphi(c, ph, t.best_w, own, nullptr, &state, &single)) continue;
        for (int other : phases) {
          Vec l{};
          int other_state = 0;
          bool other_single = false;
          if (other == ph || !lnphi(c, other, t.best_w, l, nullptr, &other_state, &other_single))
            continue;
          double dg = 0.0;
          for (int i = 0; i < n; ++i) dg += t.best_w[ui(i)] * (l[ui(i)] - own[ui(i)]);
          if (dg < -1e-12 * std::fabs(tm)) {
            tm = t.best_tm + dg;
            stable_phase = other;
            state = other_state;
            single = other_single;
          }
        }
      }
      keep(v.lowest, tm, stable_phase, state, single, s, t.best_w);
      if (state == kFoundVapour || single)
        keep(v.lowest_vapour, tm, stable_phase, state, single, s, t.best_w);
      if (state != kFoundVapour || single)
        keep(v.lowest_liquid, tm, stable_phase, state, single, s, t.best_w);
    }
  for (TrialOutcome* o : {&v.lowest, &v.lowest_vapour, &v.lowest_liquid}) o->w.resize(ui(n));

  // The free candidates: the vapour when none is present, a liquid while fewer liquids are
  // present than the package keeps liquid candidates for the feed (the aqueous liquid only
  // when water is fed beyond a trace: it is keyed to water).
  bool vapour_free = false;
  std::vector<int> liquids_free;
  bool water_fed = false;
  for (int i = 0; i < n; ++i)
    water_fed = water_fed || (a.idx[ui(i)] == kWater && z[ui(i)] >= kTraceShare);
  for (int ph : a.candidates) {
    bool present = false;
    for (int k = 0; k < a.np; ++k) present = present || a.present[ui(k)] == ph;
    if (present) continue;
    if (ph == kVapourPhase) vapour_free = true;
    if (ph == kLiquidPhase || (ph == kAqueousPhase && water_fed)) liquids_free.push_back(ph);
  }
  if (a.np < 3) {
    const TrialOutcome* o = nullptr;
    int phase = -1;
    if (vapour_free && v.lowest_vapour.tm < kUnstableTm) {
      o = &v.lowest_vapour;
      phase = kVapourPhase;
    }
    if (!liquids_free.empty() && v.lowest_liquid.tm < kUnstableTm &&
        (o == nullptr || v.lowest_liquid.tm < o->tm)) {
      o = &v.lowest_liquid;
      phase = liquids_free.front();
    }
    if (o != nullptr) {
      v.holdable = *o;
      Vec w{};
      for (int i = 0; i < n; ++i) w[ui(i)] = o->w[ui(i)];
      v.extension = held_extension(c, a, phase, w, v.extended_g, v.answer_g);
    }
  }
  v.evaluations = c.evaluations;
  return v;
}

}  // namespace kelmar::testing
