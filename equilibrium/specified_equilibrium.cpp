// Equilibrium at given temperature and pressure with a spec (one point of the searches
// of the specified-property flash).
//
// AXTPFF keeps two distributions: the caller's arrays hold the last accepted one, the working
// arrays the one being minimised. A pass adds the most promising unstable trial phase (for a
// spec phase that is absent, the trial of that phase first), minimises the Gibbs
// energy with the spec phase's fraction held, relabels the phases and tracks where
// the spec phase went. When a minimisation after an addition fails, the accepted
// distribution is restored and the flash goes on without the constraint; the call then fails,
// but its residual of +1 or -1 tells on which side of the spec the point lies.
#include <algorithm>
#include <array>
#include <cmath>

#include "equilibrium/flash.h"
#include "equilibrium/phase_evaluation.h"

namespace kelmar {

namespace {

// Codes of AXTPFF.
constexpr int kBadRequest = 20321;         // T or P negative, or the phase is no candidate
constexpr int kCannotAppear = 20322;       // the spec phase cannot be made to appear
constexpr int kNoSinglePhase = 20323;      // no most stable single phase
constexpr int kStabilityFailed = 20324;    // the stability test reported
constexpr int kIdentificationFailed = 20325;  // a trial is no candidate, or labelling failed
constexpr int kMinimisationFailed = 20327;    // also: the constraint was dropped
constexpr int kTooManyPasses = 20328;
constexpr int kLabellingFailed = 20329;
constexpr int kNoRoom = -20321;            // no room for another phase
constexpr int kWarningsOnly = -20322;      // appended last when only warnings were stored
constexpr int kFractionMissed = -20323;    // the spec phase's fraction was missed

// Codes of AXTPDR.
constexpr int kNoIncipientTrial = 20471;
constexpr int kBadIncipientTrial = 20472;
constexpr int kNotExtraPhase = 20473;
constexpr int kIncipientResidualLow = 20474;

// Codes of the first- and second-order minimisations that AXTPFF reacts to.
constexpr int kPhs1StartFailed = 20091;   // returns at once
constexpr int kPhs1NoDecrease = 20093;    // these three call for the second-order stage
constexpr int kPhs1IterationLimit = 20094;
constexpr int kPhs1Other = 20099;
// The step search found no acceptable step because the material balance or the evaluation of
// its last cuts failed. The PT flash hands every such failure to the second-order stage, and so
// does this one: next to a three-phase line the first-order stage cannot let a phase of the
// start vanish in its first iteration, and it cuts the step until the balance breaks down.
constexpr int kPhs1BalanceFailed = 20092;
constexpr int kPhs1EvaluationFailed = 20096;
constexpr int kPhs1Trivial = 20095;       // the spec phase became a copy of another
constexpr int kPh2bTrivial = 20243;

constexpr int kMaxReturned = 16;          // trial phases returned by the stability test
constexpr double kThetaTolerance = 1.0e-8;  // relative change of Theta that ends the passes
constexpr double kFractionFloor = 1.0e-20;  // the other phases' sum below it: equal shares

// Where the passes go next: a stability test, the fractions before a minimisation, a
// minimisation, the residual of the accepted distribution, or back to the caller as it stands.
enum class Step { Test, Fractions, Minimise, Finish, Return };

class SpecifiedEquilibrium {
 public:
  SpecifiedEquilibrium(double t, double p, double fmix, Logical& start, const FlashSpec& spec,
                       double sval, int& np, int* lbl, int* state, double* x, double* beta,
                       double& res, int& istat, double* zph, int* sroot, double* lphi,
                       Logical& complete, int& indicator, int print_level, ErrorList& err)
      : t_(t), p_(p), fmix_(fmix), start_(start), spec_(spec), sval_(sval), np_(np), lbl_(lbl),
        state_(state), x_(x), beta_(beta), res_(res), istat_(istat), zph_(zph), sroot_(sroot),
        lphi_(lphi), complete_(complete), indicator_(indicator), print_level_(print_level),
        err_(err) {}

  void run();

 private:
  const EquilibriumProblem& pr() const { return problem(); }
  double& xl(int i, int k) { return xl_[static_cast<std::size_t>(col12(k) + i - 1)]; }
  double& x(int i, int k) { return x_[col12(k) + i - 1]; }
  // The first index 1..N whose label in LABELS is JSPEC, 0 when none.
  int first_with_spec_label(int n, const int* labels) const {
    for (int k = 1; k <= n; ++k)
      if (labels[k - 1] == jspec_) return k;
    return 0;
  }
  int label_of_slot(int slot) const {
    return slot >= 1 && slot <= kMaxCandidates ? pr().LABEL[PhaseSlot{slot}] : 0;
  }
  void set_spec_fraction() {
    if (spec_.code == -5 && ispec_ >= 1 && ispec_ <= kMaxCoexisting)
      betal_[static_cast<std::size_t>(ispec_ - 1)] = sval_;
  }

  Step single_phase();
  Step stability_test();
  Step add_trial(int k, bool again);
  Step fractions();
  Step minimise();
  Step after_minimisation();
  Step identify(bool from_test);
  void finish();

  double t_;
  double p_;
  double fmix_;
  Logical& start_;
  const FlashSpec& spec_;
  double sval_;
  int& np_;
  int* lbl_;
  int* state_;
  double* x_;
  double* beta_;
  double& res_;
  int& istat_;
  double* zph_;
  int* sroot_;
  double* lphi_;
  Logical& complete_;
  int& indicator_;
  int print_level_;
  ErrorList& err_;

  // Classification of the spec and the spec phase.
  bool specph_ = false;  // a spec phase is needed (codes -5 to -7, -9, -10)
  bool frac_ = false;    // phase-fraction codes -5 to -7
  int jspec_ = 0;        // label of the spec phase
  int kindsp_ = 0;       // its phase kind
  int ispec_ = 0;        // its index among the current phases, 0 when absent
  int ispecold_ = 0;

  // The working distribution.
  int npl_ = 0;
  std::array<int, kMaxCoexisting> lbll_{};
  std::array<double, kMaxComponents * kMaxCoexisting> xl_{};
  std::array<double, kMaxCoexisting> betal_{};
  std::array<double, kMaxCoexisting> zphl_{};
  std::array<int, kMaxCoexisting> srootl_{};
  std::array<double, kMaxComponents * kMaxCoexisting> lphil_{};
  std::array<double, kMaxComponents * kMaxCoexisting> wd_{};
  std::array<int, kMaxCoexisting> lbl2_{-7, -7, -7};

  double theta_ = 1.0;
  double thetaold_ = 1.0;
  double gs_ = 1.0;
  bool havew_ = false;
  int npw_ = 0;
  int nhist_ = 0;
  int prevnp_ = 0;
  std::array<std::array<int, kMaxCoexisting>, 2> hist_{};
  bool cycle_ = false;
  bool restored_ = false;
  bool moved_ = false;
  bool lost_ = false;
  int pass_ = 0;
  Logical completel_ = kFalse;
  int last_ = 0;

  // Trials returned by the last stability test, and the one added last.
  int nret_ = 0;
  std::array<int, kMaxTrials> tpd_{};
  std::array<double, kMaxComponents * kMaxTrials> tw_{};
  std::array<double, kMaxTrials> tzph_{};
  std::array<int, kMaxTrials> tstate_{};
  std::array<int, kMaxTrials> tsroot_{};
  std::array<double, kMaxTrials> tg_{};
  int added_ = 0;
};

void SpecifiedEquilibrium::run() {
  const EquilibriumProblem& p = pr();
  const int code = spec_.code;
  err_.reset();
  istat_ = -1;
  res_ = 0.0;
  complete_ = kFalse;
  indicator_ = 0;

  // 1. Entry.
  diagnostic_line(print_level_, 2, " AXTPFF. T =%9.3f K     P = %14.6g Pa", t_, p_);
  frac_ = code >= -7 && code <= -5;
  specph_ = frac_ || code == -9 || code == -10;
  if (specph_) {
    for (int l = 1; l <= std::min(p.NPH, kMaxCandidates) && jspec_ == 0; ++l)
      if (p.IPHL[CandidateLabel{l}] == spec_.phase) jspec_ = l;
    if (jspec_ == 0) {
      err_.append(kBadRequest);
      return;
    }
    kindsp_ = p.kind(CandidateLabel{jspec_});
  }

  // 2.-3.
  if (t_ < 0.0 || p_ < 0.0) {
    err_.append(kBadRequest);
    return;
  }

  // 4.
  mix_feed_at_ratio(fmix_);

  // 5.-6. Start from the caller's distribution, or from the most stable single phase.
  Step step;
  if (is_true(start_) && np_ > 1) {
    npl_ = std::min(np_, kMaxCoexisting);
    np_ = npl_;
    for (int k = 1; k <= npl_; ++k) {
      lbll_[static_cast<std::size_t>(k - 1)] = lbl_[k - 1];
      if (lbl_[k - 1] == jspec_ && jspec_ != 0) {
        ispec_ = k;
        beta_[k - 1] = sval_;
        if (kindsp_ == 3) theta_ = -machine().BIG;
      }
      betal_[static_cast<std::size_t>(k - 1)] = beta_[k - 1];
      for (int i = 1; i <= p.NC; ++i) xl(i, k) = x(i, k);
    }
    gs_ = 1.0;
    step = Step::Minimise;
  } else {
    step = single_phase();
  }

  while (step != Step::Finish && step != Step::Return) {
    switch (step) {
      case Step::Test: step = stability_test(); break;
      case Step::Fractions: step = fractions(); break;
      case Step::Minimise: step = minimise(); break;
      default: step = Step::Return; break;
    }
  }
  if (step == Step::Finish) finish();
}

// 6. The most stable single phase.
Step SpecifiedEquilibrium::single_phase() {
  const EquilibriumProblem& p = pr();
  ErrorList sub = err_.tail();
  AXMSSP(t_, p_, lbl_[0], state_[0], sroot_[0], lphi_, zph_[0], print_level_, sub);
  if (sub.count != 0) {
    err_.absorb(sub);
    err_.append(kNoSinglePhase);
    return Step::Return;
  }
  np_ = 1;
  beta_[0] = 1.0;
  for (int i = 1; i <= p.NC; ++i) x(i, 1) = p.Z[ComponentPos{i}];
  // The most stable phase comes as its group's representative; like every other distribution
  // of the flash it is labelled by key-compound enrichment (a water-rich liquid is the aqueous
  // one).
  AXKEYL(1, kMaxComponents, x_, lbl_, 0);
  npl_ = 1;
  lbll_[0] = lbl_[0];
  zphl_[0] = zph_[0];
  srootl_[0] = sroot_[0];
  for (int i = 1; i <= p.NC; ++i) {
    xl(i, 1) = p.Z[ComponentPos{i}];
    lphil_[static_cast<std::size_t>(i - 1)] = lphi_[i - 1];
  }
  if (jspec_ != 0 && lbl_[0] == jspec_) {
    ispec_ = 1;
    betal_[0] = sval_;
  } else {
    betal_[0] = 1.0;
  }
  return Step::Test;
}

// 7. Stability test of the accepted distribution.
Step SpecifiedEquilibrium::stability_test() {
  const MachineConstants& mc = machine();
  completel_ = kFalse;
  {
    ErrorList sub = err_.tail();
    AXSTAB(t_, p_, np_, lbl_, ispecold_, std::log(std::max(mc.SMALL, thetaold_)), x_, beta_,
           state_, lphi_, zph_, sroot_, specph_ ? 1 : 0, kMaxReturned, kFalse, completel_,
           indicator_, nret_, tpd_.data(), tw_.data(), tzph_.data(), tstate_.data(),
           tsroot_.data(), tg_.data(), print_level_, sub);
    if (sub.count > 0) {
      err_.absorb(sub);
      err_.append(kStabilityFailed);
      return Step::Return;
    }
  }
  const int nret = std::clamp(nret_, 0, kMaxTrials);

  if (indicator_ < 0) {
    nhist_ = 0;
    cycle_ = false;
    return add_trial(1, false);
  }
  if (!specph_ || (ispec_ != 0 && np_ > 1)) {
    complete_ = completel_;
    return Step::Finish;
  }
  if (ispec_ != 0 && np_ == 1) {
    // The single phase is the spec phase: add the trial least like it.
    int best = 0;
    double top = -mc.BIG;
    for (int pass = 0; pass < 2 && best == 0; ++pass) {
      for (int k = 1; k <= nret; ++k) {
        if (pass == 0 && tpd_[static_cast<std::size_t>(k - 1)] == spec_.phase) continue;
        const double d = std::fabs(zph_[0] - tzph_[static_cast<std::size_t>(k - 1)]);
        if (d > top) {
          top = d;
          best = k;
        }
      }
    }
    if (best != 0) return add_trial(best, false);
    res_ = state_[0] == 1 ? -1.0 : 1.0;
    err_.append(kCannotAppear);
    return Step::Return;
  }

  // The spec phase is absent: its own trial first.
  for (int k = 1; k <= nret; ++k)
    if (tpd_[static_cast<std::size_t>(k - 1)] == spec_.phase) return add_trial(k, false);
  return identify(true);
}

// The spec phase among the present phases when no trial of it was returned (step 7),
// or after it was lost with every candidate present (step 9l).
Step SpecifiedEquilibrium::identify(bool from_test) {
  Logical refit = kFalse;
  int status = 0;
  AXIDPH(jspec_, lbl2_.data(), np_, lbll_.data(), state_, sroot_, zph_, x_, sval_, betal_.data(),
         ispec_, refit, status);
  if (status != 0) {
    err_.append(kIdentificationFailed);
    return Step::Return;
  }
  if (!from_test) {
    if (ispec_ == 0) return Step::Finish;
    if (!is_true(refit)) {
      lbl_[ispec_ - 1] = jspec_;
      return Step::Finish;
    }
    gs_ = 1.0;
    return Step::Minimise;
  }
  if (ispec_ == 0) {
    AXKEYL(np_, kMaxComponents, x_, lbll_.data(), 0);
    ispec_ = first_with_spec_label(np_, lbll_.data());
    set_spec_fraction();
  }
  if (ispec_ == 0) {
    res_ = kindsp_ == 1 ? 1.0 : -1.0;
    err_.append(kCannotAppear);
    return Step::Return;
  }
  if (np_ != 1) {
    if (is_true(refit)) {
      gs_ = 1.0;
      return Step::Minimise;
    }
    complete_ = completel_;
    lbl_[ispec_ - 1] = jspec_;
    return Step::Finish;
  }
  const int nret = std::clamp(nret_, 0, kMaxTrials);
  for (int k = 1; k <= nret; ++k)
    if (tpd_[static_cast<std::size_t>(k - 1)] != spec_.phase) return add_trial(k, false);
  res_ = state_[0] == 1 ? 1.0 : -1.0;
  err_.append(kCannotAppear);
  return Step::Return;
}

// 8. Add trial K to the accepted distribution as the working one. AGAIN: the same trial once
// more after a restore, without the checks and the labelling.
Step SpecifiedEquilibrium::add_trial(int k, bool again) {
  const MachineConstants& mc = machine();
  const EquilibriumProblem& p = pr();
  if (!again) {
    if (restored_) {
      if (npl_ < np_) return Step::Finish;
      restored_ = false;
    }
    if (np_ >= p.MAXPH || np_ >= kMaxCoexisting) {
      err_.append(kNoRoom);
      return Step::Finish;
    }
  }
  added_ = k;
  const std::size_t t = static_cast<std::size_t>(k - 1);
  npl_ = np_ + 1;
  const std::size_t n = static_cast<std::size_t>(npl_ - 1);
  lbll_[n] = label_of_slot(tpd_[t]);
  if (lbll_[n] == 0) {
    err_.append(kIdentificationFailed);
    return Step::Return;
  }
  betal_[n] = 0.0;
  gs_ = tg_[t];
  double sum = 0.0;
  for (int i = 1; i <= p.NC; ++i) sum += tw_[t * kMaxComponents + static_cast<std::size_t>(i - 1)];
  for (int i = 1; i <= p.NC; ++i)
    xl(i, npl_) = tw_[t * kMaxComponents + static_cast<std::size_t>(i - 1)] / std::max(mc.SMALL, sum);

  if (specph_ && !restored_) {
    zphl_[n] = tzph_[t];
    srootl_[n] = tsroot_[t];
    state_[n] = tstate_[t];
    if (ispec_ == 0 && tpd_[t] == spec_.phase) ispec_ = npl_;
    int status = 0;
    AXLABL(npl_, lbll_.data(), state_, srootl_.data(), zphl_.data(), xl_.data(), ispec_, status);
    if (status != 0) {
      if (ispec_ == 0) {
        err_.append(kIdentificationFailed);
        return Step::Return;
      }
      err_.append(kNoRoom);
      return Step::Finish;
    }
    AXKEYL(npl_, kMaxComponents, xl_.data(), lbll_.data(), 0);
    ispec_ = first_with_spec_label(npl_, lbll_.data());
    set_spec_fraction();
  }
  return Step::Fractions;
}

// 9a. The other phases share what the spec phase leaves of the feed.
Step SpecifiedEquilibrium::fractions() {
  if (ispec_ != 0) {
    double s = 0.0;
    for (int k = 1; k <= npl_; ++k) s += betal_[static_cast<std::size_t>(k - 1)];
    const double b = betal_[static_cast<std::size_t>(ispec_ - 1)];
    const double d = s - b;
    if (d > kFractionFloor) {
      for (int k = 1; k <= npl_; ++k) betal_[static_cast<std::size_t>(k - 1)] *= (1.0 - b) / d;
    } else if (npl_ > 1) {
      for (int k = 1; k <= npl_; ++k) betal_[static_cast<std::size_t>(k - 1)] = (1.0 - b) / (npl_ - 1);
    }
    set_spec_fraction();
  }
  return Step::Minimise;
}

// 9b-9d. First-order minimisation, the second-order stage where it helps.
Step SpecifiedEquilibrium::minimise() {
  double gnorm = 0.0, dg = 0.0;
  {
    ErrorList sub = err_.tail();
    AXPHS1(spec_.code, sval_, t_, p_, ispec_, npl_, lbll_.data(), xl_.data(), betal_.data(),
           state_, srootl_.data(), lphil_.data(), zphl_.data(), wd_.data(), gs_, gnorm, theta_,
           dg, print_level_, sub);
    last_ = 0;
    if (sub.count != 0) {
      int n = 0;
      bool fatal = false;
      ERRLST(sub, n, last_, fatal);
      if (!fatal) last_ = -1;
    }
    if (last_ == kPhs1StartFailed) {
      err_.absorb(sub);
      return Step::Return;
    }
  }
  if (last_ != 0 && (last_ < 0 || last_ == kPhs1NoDecrease || last_ == kPhs1IterationLimit ||
                     last_ == kPhs1Other || last_ == kPhs1BalanceFailed ||
                     last_ == kPhs1EvaluationFailed)) {
    ErrorList sub = err_.tail();
    AXPH2B(spec_, sval_, t_, p_, ispec_, npl_, lbll_.data(), xl_.data(), betal_.data(), state_,
           srootl_.data(), lphil_.data(), zphl_.data(), wd_.data(), theta_, dg, print_level_, sub);
    if (sub.count > 0) {
      err_.absorb(sub);
      int n = 0;
      bool fatal = false;
      ERRLST(err_, n, last_, fatal);
      if (!fatal) last_ = -1;
    } else {
      last_ = 0;
    }
  }
  if ((last_ == 0 && havew_ && ispec_ == 0 && restored_ && npl_ == np_) ||
      ((last_ == kPhs1Trivial || last_ == kPh2bTrivial) && havew_ && specph_)) {
    theta_ = thetaold_;
    err_.reset();
    err_.append(kFractionMissed);
    return Step::Finish;
  }
  return after_minimisation();
}

// 9e-9l. History, failure handling, relabelling, acceptance, tracking and continuation.
Step SpecifiedEquilibrium::after_minimisation() {
  const EquilibriumProblem& p = pr();
  const int nc = p.NC;

  // e. The last accepted phase sets of equal size.
  if (nhist_ > 0 && npl_ != prevnp_) {
    nhist_ = 0;
    cycle_ = false;
  } else {
    if (nhist_ == 2)
      hist_[0] = hist_[1];
    else
      ++nhist_;
    prevnp_ = npl_;
    auto& set = hist_[static_cast<std::size_t>(nhist_ - 1)];
    set.fill(0);
    for (int k = 1; k <= npl_; ++k)
      set[static_cast<std::size_t>(k - 1)] =
          k == ispec_ ? -lbll_[static_cast<std::size_t>(k - 1)] : lbll_[static_cast<std::size_t>(k - 1)];
  }

  // f. A failed minimisation.
  if (last_ > 0) {
    if (ispec_ == 0) {
      err_.append(kMinimisationFailed);
      return Step::Return;
    }
    if (restored_) {
      res_ = 0.0;
      err_.append(kMinimisationFailed);
      return Step::Return;
    }
    if (indicator_ >= 0) {
      const bool added = ispec_ == np_ + 1;
      res_ = ((added && kindsp_ == 1) || (!added && kindsp_ != 1)) ? 1.0 : -1.0;
      err_.append(kMinimisationFailed);
      return Step::Return;
    }
    // Restore the accepted distribution and go on without the constraint.
    npl_ = np_;
    for (int k = 1; k <= np_; ++k) {
      lbll_[static_cast<std::size_t>(k - 1)] = lbl_[k - 1];
      betal_[static_cast<std::size_t>(k - 1)] = beta_[k - 1];
      for (int i = 1; i <= nc; ++i) {
        xl(i, k) = x(i, k);
        lphil_[static_cast<std::size_t>(col12(k) + i - 1)] = lphi_[col12(k) + i - 1];
      }
    }
    ispec_ = 0;
    restored_ = true;
    if (nret_ != 0) {
      const Step s = add_trial(added_, true);
      return s;
    }
    return Step::Minimise;
  }

  // g.
  if (restored_ && last_ == -1) return Step::Finish;

  // h. Labels before the relabelling, for the identification of the spec phase.
  if (specph_)
    for (int k = 1; k <= npl_; ++k)
      lbl2_[static_cast<std::size_t>(k - 1)] = ispec_ != 0 ? lbll_[static_cast<std::size_t>(k - 1)] : -1;

  // i. Relabel and accept.
  int status = 0;
  AXLABL(npl_, lbll_.data(), state_, srootl_.data(), zphl_.data(), xl_.data(), ispec_, status);
  if (status != 0 && specph_) {
    err_.append(kIdentificationFailed);
    return Step::Return;
  }
  AXKEYL(npl_, kMaxComponents, xl_.data(), lbll_.data(), ispec_);
  if (npl_ > p.NPH) {
    err_.append(kNoRoom);
    return Step::Finish;
  }
  np_ = npl_;
  for (int k = 1; k <= np_; ++k) {
    const std::size_t s = static_cast<std::size_t>(k - 1);
    lbl_[k - 1] = lbll_[s];
    beta_[k - 1] = betal_[s];
    zph_[k - 1] = zphl_[s];
    sroot_[k - 1] = srootl_[s];
    for (int i = 1; i <= nc; ++i) {
      x(i, k) = xl(i, k);
      lphi_[col12(k) + i - 1] = lphil_[static_cast<std::size_t>(col12(k) + i - 1)];
    }
  }
  if (status != 0) {
    err_.append(kLabellingFailed);
    return Step::Finish;
  }

  // j. Convergence of Theta.
  if (ispec_ != 0) {
    if (havew_ && npl_ == npw_ && std::fabs(theta_ - thetaold_) < kThetaTolerance * theta_)
      return Step::Finish;
    if (lbl_[ispec_ - 1] == jspec_) {
      thetaold_ = theta_;
      havew_ = true;
      npw_ = npl_;
    } else {
      havew_ = false;
    }
  } else {
    havew_ = false;
  }

  // k. Where did the spec phase go?
  if (specph_) {
    ispecold_ = ispec_;
    ispec_ = 0;
    if (!cycle_ && !restored_)
      for (int k = 1; k <= np_; ++k)
        if (lbl_[k - 1] == jspec_) ispec_ = k;
    moved_ = ispec_ != 0 && ispec_ != ispecold_;
    lost_ = ispec_ == 0;
    if (npl_ == prevnp_ && nhist_ == 2) {
      cycle_ = true;
      for (int k = 1; k <= npl_ && cycle_; ++k) {
        const int e = k == ispec_ ? -lbl_[k - 1] : lbl_[k - 1];
        for (const auto& set : hist_) {
          bool found = false;
          for (int m = 0; m < npl_; ++m)
            if (set[static_cast<std::size_t>(m)] == e) found = true;
          if (!found) cycle_ = false;
        }
      }
    } else {
      cycle_ = false;
    }
    if (cycle_) {
      ispec_ = 0;
      restored_ = true;
      moved_ = true;
    }
  }

  // l. Continuation.
  if (!moved_ && !lost_ && npl_ >= p.NPH) return Step::Finish;
  if (pass_ > 2 * p.NPH) {
    err_.append(kTooManyPasses);
    return Step::Return;
  }
  ++pass_;
  if (moved_) {
    set_spec_fraction();
    return Step::Fractions;
  }
  if (npl_ < p.NPH) return Step::Test;
  if (!lost_) return Step::Finish;
  return identify(false);
}

// 10. The residual of the accepted distribution.
void SpecifiedEquilibrium::finish() {
  const MachineConstants& mc = machine();
  const int code = spec_.code;
  if (restored_) {
    err_.append(kMinimisationFailed);
    bool vapour = false;
    for (int k = 1; k <= np_; ++k)
      if (state_[k - 1] == 1) vapour = true;
    if (!vapour) {
      res_ = 0.0;
      return;
    }
    if (ispec_ < 1 || ispec_ > np_) {
      res_ = kindsp_ == 1 ? 1.0 : -1.0;
      return;
    }
    double f = beta_[ispec_ - 1];
    if (code == -6 || code == -7) {
      const int nc = pr().NC;
      auto basis = [&](int k) {
        double s = 0.0;
        for (int i = 1; i <= nc; ++i)
          s += wd_[static_cast<std::size_t>(col12(k) + i - 1)] * x(i, k);
        return s;
      };
      double total = 0.0;
      for (int k = 1; k <= np_; ++k) total += beta_[k - 1] * basis(k);
      f = beta_[ispec_ - 1] * basis(ispec_) / std::max(mc.SMALL, total);
    }
    res_ = ((sval_ > f && kindsp_ == 1) || (sval_ <= f && kindsp_ != 1)) ? 1.0 : -1.0;
    return;
  }
  if (frac_) {
    if (ispec_ != 0 && np_ > 1) {
      istat_ = 0;
      res_ = std::log(std::max(mc.SMALL, theta_));
    } else {
      istat_ = -1;
    }
  } else if ((code >= -4 && code <= -1) || code == -9 || code == -10) {
    ErrorList sub = err_.tail();
    AXRESM(t_, p_, np_, lbl_, beta_, x_, spec_, sval_, res_, ispec_, sub);
    istat_ = ERRFAT(sub) ? -1 : 0;  // warnings alone leave the residual usable
    err_.absorb(sub);
  }
  if (err_.count > 0 && !ERRFAT(err_) && !ERRHAS(err_, kFractionMissed))
    err_.append(kWarningsOnly);
}

}  // namespace

void AXTPFF(double t, double p, double fmix, Logical& start, const FlashSpec& spec, double sval,
            int& np, int* lbl, int* state, double* x, double* beta, double& res, int& istat,
            double* zph, int* sroot, double* lphi, Logical& complete, int& indicator,
            int print_level, ErrorList& err) {
  SpecifiedEquilibrium flash(t, p, fmix, start, spec, sval, np, lbl, state, x, beta, res, istat,
                             zph, sroot, lphi, complete, indicator, print_level, err);
  flash.run();
}

void AXTPDR(double t, double p, double fmix, Logical& start, const FlashSpec& spec, double sval,
            int& np, int* lbl, int* state, double* x, double* beta, double& res, int& istat,
            double* zph, Logical& complete, int& indicator, int print_level, ErrorList& err) {
  EquilibriumProblem& pr = problem();
  const int nc = pr.NC;

  // 1.
  istat = -1;
  err.reset();
  const bool isinc = spec.code == -8;

  // 2. The incipient phase among the extra phases; the start without it.
  int j = 0;
  int npcall = 0;
  std::array<double, kMaxComponents> w0{};
  if (isinc) {
    for (int l = pr.NPH + 1; l <= std::min(pr.NPH + pr.NPX, kMaxCandidates); ++l)
      if (pr.IPHL[CandidateLabel{l}] == spec.phase) j = l;
    if (j == 0) {
      err.append(kNotExtraPhase);
      return;
    }
    if (is_true(start)) {
      bool found = false;
      const int n = std::clamp(np, 0, kMaxCoexisting);
      for (int k = 1; k <= n; ++k) {
        if (lbl[k - 1] <= pr.NPH) {
          ++npcall;
          lbl[npcall - 1] = lbl[k - 1];
          beta[npcall - 1] = beta[k - 1];
          for (int i = 0; i < nc; ++i) x[col12(npcall) + i] = x[col12(k) + i];
        } else if (lbl[k - 1] == j) {
          found = true;
          for (int i = 0; i < nc; ++i) w0[static_cast<std::size_t>(i)] = x[col12(k) + i];
        }
      }
      if (!found) start = kFalse;
    }
  } else {
    npcall = is_true(start) ? np : 0;
  }

  // 3.
  std::array<int, kMaxCoexisting> sroot{};
  std::array<double, kMaxComponents * kMaxCoexisting> lphi{};
  AXTPFF(t, p, fmix, start, spec, sval, npcall, lbl, state, x, beta, res, istat, zph,
         sroot.data(), lphi.data(), complete, indicator, print_level, err);
  if (ERRFAT(err)) {
    istat = -1;
    return;
  }
  np = npcall;
  if (!isinc) return;

  // 4. The incipient phase: a stability test with it as candidate NPH + 1.
  istat = -1;
  const int nph = pr.NPH;
  if (nph + 1 > kMaxCandidates || np >= kMaxCoexisting) {
    err.append(kBadIncipientTrial);
    return;
  }
  std::array<int, kMaxCandidates> list{};
  for (int l = 1; l <= nph; ++l) list[static_cast<std::size_t>(l - 1)] = pr.IPHL[CandidateLabel{l}];
  const int saved = pr.IPHL[CandidateLabel{nph + 1}];  // an extra phase the rebuild overwrites
  list[static_cast<std::size_t>(nph)] = pr.IPHL[CandidateLabel{j}];
  int ierr = 0;
  AXPHTB(nph + 1, list.data(), ierr);
  Logical local_complete = kFalse;
  int nret = is_true(start) ? 1 : 0;
  std::array<int, kMaxTrials> pd{}, stret{}, srret{};
  std::array<double, kMaxComponents * kMaxTrials> w{};
  std::array<double, kMaxTrials> zret{}, gret{};
  pd[0] = list[static_cast<std::size_t>(nph)];
  for (int i = 0; i < nc; ++i) w[static_cast<std::size_t>(i)] = w0[static_cast<std::size_t>(i)];
  std::array<int, kMaxCoexisting> states{};
  for (int k = 0; k < np; ++k) states[static_cast<std::size_t>(k)] = state[k];
  {
    ErrorList sub = err.tail();
    AXSTAB(t, p, np, lbl, 0, 0.0, x, beta, states.data(), lphi.data(), zph, sroot.data(), 2, 1,
           start, local_complete, indicator, nret, pd.data(), w.data(), zret.data(), stret.data(),
           srret.data(), gret.data(), 0, sub);
    err.absorb(sub);
  }
  AXPHTB(nph, list.data(), ierr);
  pr.IPHL[CandidateLabel{nph + 1}] = saved;
  if (nret == 0) {
    err.append(kNoIncipientTrial);
    return;
  }
  if (pd[0] < 1) {
    err.append(kBadIncipientTrial);
    return;
  }
  {
    std::array<int, kMaxCoexisting> slots{};
    for (int k = 1; k <= np; ++k) slots[static_cast<std::size_t>(k - 1)] = slot_of_label(lbl[k - 1]);
    ErrorList sub = err.tail();
    AXINCR(t, p, pr.NCSEL, pr.ICL.ptr(), np, slots.data(), x, lphi.data(), pd[0], w.data(), res,
           sub);
    if (sub.count != 0) {
      err.absorb(sub);
      return;
    }
  }
  res -= sval;
  if (res < -10000.0) {
    err.append(kIncipientResidualLow);
    res = -1.0;
    return;
  }
  ++np;
  lbl[np - 1] = j;
  for (int i = 0; i < nc; ++i) x[col12(np) + i] = w[static_cast<std::size_t>(i)];
  beta[np - 1] = 0.0;
  state[np - 1] = stret[0];
  zph[np - 1] = zret[0];
  istat = 0;
}

}  // namespace kelmar
