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
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/support/ph_flash_support.h"
#include "tests/support/pt_flash_support.h"

namespace kelmar::testing {

// Below this tangent-plane distance an answer counts as unstable.
inline constexpr double kUnstableTm = -1e-7;

// The phases of a flash answer: interface phase indices, amounts and compositions (list order,
// N rows by column), at T and P of the compounds IDX with feed Z.
struct AnswerPhases {
  double t = 0.0, p = 0.0;
  std::vector<int> idx;
  std::vector<double> z;
  std::vector<int> candidates{kVapourPhase, kLiquidPhase, kAqueousPhase};
  int np = 0;
  std::array<int32_t, 3> present{-1, -1, -1};
  std::array<double, 3> amounts{};
  std::vector<double> x;  // N by 3, column by column
  int n() const { return static_cast<int>(idx.size()); }
  double X(int i, int k) const { return x[static_cast<std::size_t>(k * n() + i)]; }
};

inline AnswerPhases answer_of(const PtResult& r, std::vector<int> candidates = {0, 1, 2}) {
  return AnswerPhases{r.t, r.p, r.idx, r.z, std::move(candidates), r.np, r.present, r.amounts,
                      r.x};
}
inline AnswerPhases answer_of(const PhResult& r, const std::vector<int>& idx,
                              const std::vector<double>& z, double p,
                              std::vector<int> candidates = {0, 1, 2}) {
  return AnswerPhases{r.t, p, idx, z, std::move(candidates), r.np, r.present, r.amounts, r.x};
}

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
  int phase = -1;           // candidate phase index the trial was evaluated in
  TrialStart start = TrialStart::kNone;
  int compound = -1;        // list position of the compound of a pure or near-pure start
  std::vector<double> w;    // the composition of that tm
};

struct StabilityVerdict {
  bool evaluated = false;  // every phase of the answer could be evaluated
  TrialOutcome lowest;     // the most negative tm over all trials and phases
  // The most negative tm among the trials evaluated in the vapour phase and in a liquid phase.
  TrialOutcome lowest_vapour, lowest_liquid;
  int evaluations = 0;     // PHPROP calls
  std::array<int, static_cast<std::size_t>(TrialEnd::kCount)> ends{};  // trials by their end
  bool unstable() const { return lowest.tm < kUnstableTm; }
};

namespace tangent_plane {

inline constexpr int kMaxSubstitutions = 40;   // successive-substitution steps of one trial
inline constexpr int kMaxNewtonSteps = 12;     // Newton steps after a stalled substitution
inline constexpr double kStationary = 1e-10;   // sum w_i g_i^2 below it: a stationary point
inline constexpr double kNearPure = 0.98;      // share of the compound in a near-pure start
inline constexpr double kExpLimit = 700.0;     // bound of every exponent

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
inline bool lnphi(Context& c, int phase, const Vec& w, Vec& out, double* dn = nullptr) {
  const int slot = interface_state().InterfacePhaseTable[static_cast<std::size_t>(phase)].slot;
  std::array<int, 12> list{};
  for (int i = 0; i < c.n; ++i) list[static_cast<std::size_t>(i)] = c.a->idx[static_cast<std::size_t>(i)] + 1;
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
        next[ui(i)] = c_.held[ui(i)] ? std::clamp(c_.d[ui(i)] - lnphi_[ui(i)], -kExpLimit, kExpLimit)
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
  Vec wn{};
  double s = 0.0;
  for (int i = 0; i < c.n; ++i) s += c.held[static_cast<std::size_t>(i)] ? w[static_cast<std::size_t>(i)] : 0.0;
  if (!(s > 0.0)) return false;
  for (int i = 0; i < c.n; ++i)
    wn[static_cast<std::size_t>(i)] = c.held[static_cast<std::size_t>(i)] ? w[static_cast<std::size_t>(i)] / s : 0.0;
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

  auto keep = [](TrialOutcome& o, const Trial& t, int ph, const Start& s) {
    if (t.best_tm < o.tm) {
      o.tm = t.best_tm;
      o.phase = ph;
      o.start = s.kind;
      o.compound = s.compound;
      o.w.assign(t.best_w.begin(), t.best_w.end());
    }
  };
  for (int ph : phases)
    for (const Start& s : starts) {
      Trial t(c, ph);
      t.run(s.w);
      ++v.ends[static_cast<std::size_t>(t.end)];
      keep(v.lowest, t, ph, s);
      keep(is_liquid_phase(ph) ? v.lowest_liquid : v.lowest_vapour, t, ph, s);
    }
  for (TrialOutcome* o : {&v.lowest, &v.lowest_vapour, &v.lowest_liquid}) o->w.resize(ui(n));
  v.evaluations = c.evaluations;
  return v;
}

}  // namespace kelmar::testing
