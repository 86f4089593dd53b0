// The flash with a specified property (AXFL02).
//
// The search runs in two stages: its start (AXFSPP for the property specs, AXFSPF for
// the phase-fraction ones) evaluates the first two points; the search across phase-set changes
// (AXFLSI) continues from them to the solution. The outcome of the search is mapped to the
// flash's own codes; a search that did not converge is a failure. An answer that fails the final
// stability test, and a search that failed, are followed by the search for a stable answer along
// the temperature (stable_answer_search.h); only where it finds none does the flash return the
// unstable answer with its warning. After a failed search without a stable answer, the PT
// flash's answers along the temperature are searched for one with the spec
// (pt_answer_search.h), which then passes the final test or carries its warning; the flash
// reports its failure only where none is found either.
#include <algorithm>
#include <array>
#include <cmath>

#include "equilibrium/flash.h"
#include "equilibrium/path_search_support.h"
#include "equilibrium/pt_answer_search.h"
#include "equilibrium/stable_answer_search.h"

namespace kelmar {

namespace {

constexpr int kBadSpecCode = 20021;
constexpr int kSetupFailed = 20022;
constexpr int kBadStart = 20023;
constexpr int kSearchStartFailed = 20024;
constexpr int kBadLabel = 20025;
constexpr int kNearBoundaryFailed = 20026;   // the search reported 20341
constexpr int kNoRoomForPhase = 20027;       // the search reported -20321
constexpr int kSearchFailed = 20028;         // bounds, the initial estimate, any other failure
constexpr int kPressureOutOfRange = 20029;
constexpr int kTemperatureOutOfRange = 20030;
constexpr int kBadFlashType = 20031;
constexpr int kBadVolume = 20032;
constexpr int kStartNotCandidate = 20033;
constexpr int kUnstableResult = -20021;
constexpr int kSearchWarningsOnly = -20022;  // among them the warnings-only mark of a point
constexpr int kSearchWarnings = -20023;

// Codes of the searches that the flash looks for.
constexpr int kSearchNearStart = 20341;
constexpr int kSearchNoRoom = -20321;
constexpr int kSearchPointWarnings = -20322;
constexpr int kSearchExtremum = 20331;
constexpr int kSearchNotConverged = 20332;

constexpr double kTraceFraction = 6e-18;   // start compositions below it are set to 0
constexpr double kFirstRatio = 1.0e-6;     // start of the feed ratio without a given one
constexpr double kRestartRatio = 0.5;      // start of the feed ratio after a failed search
constexpr int kAnswerSearchRoom = 10;      // entries kept of the search for a stable answer

// Residual tolerance of a spec code, 0 for a code the flash does not accept.
double residual_tolerance(int code) {
  const SpecifiedFlashSettings& s = kSpecifiedFlashSettings;
  switch (code) {
    case -1: return s.enthalpy_tolerance;
    case -2: return s.entropy_tolerance;
    case -3: return s.volume_tolerance;
    case -4: return s.energy_tolerance;
    case -5:
    case -6:
    case -7: return s.ratio_tolerance;
    case -8: return s.incipient_tolerance;
    default: return 0.0;
  }
}

void flash_with_spec(int slot, int ftype, double& t, double& p, double& fmix, int n,
                     const double* feeds, int maxph, const FlashSpec& spec, double sval,
                     Logical start, Logical stgivn, int finaltest, int& np, int* ids, double* x,
                     double* amounts, double* zph, int* phkind, int& indicator, int print_level,
                     ErrorList& err) {
  const MachineConstants& mc = machine();
  const SpecifiedFlashSettings& st = kSpecifiedFlashSettings;
  const EquilibriumProblem& pr = problem();
  const int code = spec.code;

  // 1. Entry.
  err.reset();
  indicator = 0;
  const int npin = is_true(start) ? np : 0;
  np = 0;

  // 2. Flash type and the given state.
  if (ftype == 2) {
    if (t < mc.SMALL || t > st.t_upper) err.append(kTemperatureOutOfRange);
  } else if (ftype == 1 || ftype == 3 || ftype == 5) {
    if (p < mc.SMALL || p > st.p_upper) err.append(kPressureOutOfRange);
  } else {
    err.append(kBadFlashType);
  }
  if (err.count != 0) return;

  // 3. Feeds.
  const int nfeed = ftype == 3 ? 2 : 1;
  double fmix0 = 0.0;
  if (ftype == 3) fmix0 = is_true(stgivn) ? fmix : kFirstRatio;

  // 4. Set-up.
  AXSYST(slot, n, nfeed, feeds, maxph, spec, FlashSpec{}, err);
  const int nset = err.count;
  if (ERRFAT(err)) {
    err.append(kSetupFailed);
    return;
  }

  // 5. Tolerances and test switches. The tolerances of the total enthalpy, entropy and internal
  // energy are per mole of feed, so that the answer does not depend on the feed's scale (for a
  // feed of 1 mol they are the settings themselves).
  const bool extensive = code == -1 || code == -2 || code == -4;
  const double rtol = residual_tolerance(code) * (extensive ? pr.TOTAL : 1.0);
  if (code == -3 && sval < mc.SMALL) {
    err.append(kBadVolume);
    return;
  }
  if (code < -8 || code > -1) {
    err.append(kBadSpecCode);
    return;
  }
  const Logical stptst = to_logical(st.convergence_mode != 2);
  const Logical restst = to_logical(st.convergence_mode != 3);

  // 6. The start distribution, by label, in fractions and normalised compositions. The caller's
  // compositions have N rows.
  const int nc = std::min(pr.NC, n);
  int npl = 0;
  std::array<int, kMaxCoexisting> lbl{};
  std::array<double, kMaxCoexisting> beta{};
  std::array<double, kMaxComponents * kMaxCoexisting> xw{};
  bool use_start = is_true(start);
  if (use_start) {
    const bool fraction_code = code >= -8 && code <= -5;
    if (npin < 1 || npin > std::min(pr.NPH, kMaxCoexisting) || (fraction_code && npin < 2)) {
      err.append(kBadStart);
      return;
    }
    for (int k = 1; k <= npin; ++k) {
      const int s = ids[k - 1];
      const int label = s >= 1 && s <= kMaxCandidates ? pr.LABEL[PhaseSlot{s}] : 0;
      if (label == 0) {
        err.append(kStartNotCandidate);
        return;
      }
      lbl[static_cast<std::size_t>(k - 1)] = label;
    }
    double total = 0.0;
    for (int k = 1; k <= npin; ++k) total += amounts[k - 1];
    if (total < mc.SMALL) {
      use_start = false;
    } else {
      for (int k = 1; k <= npin; ++k) {
        beta[static_cast<std::size_t>(k - 1)] = amounts[k - 1] / total;
        double sum = 0.0;
        for (int i = 1; i <= nc; ++i) {
          double v = x[(k - 1) * n + i - 1];
          if (v < kTraceFraction) v = 0.0;
          xw[static_cast<std::size_t>(col12(k) + i - 1)] = v;
          sum += v;
        }
        if (sum < mc.SMALL) {
          err.append(kBadStart);
          return;
        }
        for (int i = 1; i <= nc; ++i) xw[static_cast<std::size_t>(col12(k) + i - 1)] /= sum;
      }
      npl = npin;
    }
  }
  Logical startw = to_logical(use_start);

  // 7. Bounds and tolerance of the free variable.
  double xmin = 0.0, xmax = 0.0, xtol = 0.0;
  if (ftype == 1) {
    xmin = st.t_lower;
    xmax = st.t_upper;
    xtol = st.t_tolerance;
  } else if (ftype == 2) {
    xmin = st.p_lower;
    xmax = st.p_upper;
    xtol = st.p_tolerance;
  } else if (ftype == 3) {
    xtol = st.ratio_tolerance;
    xmin = -mc.BIG;
    xmax = mc.BIG;
    for (int i = 0; i < n && i < kMaxComponents; ++i) {
      const double d = feeds[i] - feeds[n + i];
      if (std::fabs(d) <= mc.SMALL) continue;
      const double r = feeds[i] / d;  // the mixed amount of component i vanishes at FMIX = r
      if (r >= 1.0)
        xmax = std::min(xmax, r);
      else if (r <= 0.0)
        xmin = std::max(xmin, r);
      else if (r <= 0.5)
        xmin = 0.0;
      else
        xmax = 1.0;
    }
  }
  if ((ftype == 1 || ftype == 2) && (xmin < 0.0 || xmin >= xmax)) {
    err.append(kSearchFailed);
    return;
  }

  // 8. Initial estimate.
  double dstep = 0.0;
  int idir = 0;
  if (ftype != 5) {
    ErrorList sub = err.tail();
    AXSPIE(spec, sval, ftype, t, p, fmix0, stgivn, dstep, idir, sub);
    if (sub.count != 0) {
      err.absorb(sub);
      err.append(kSearchFailed);
      return;
    }
  }

  // 9.
  if (print_level > 0) {
    diagnostic_line(print_level, 1, "%s", "");
    diagnostic_line(print_level, 1, " AXFL02. Initial estimates. T = %8.3f P = %12.6E Tol = ", t,
                    p);
  }

  Logical complete = kFalse;
  int ispec = 0;
  double lntheta = 0.0;

  // Where the flash's answer failed the final test or its search failed, an answer sought
  // anew along the free variable from ORIGIN: a stable one with the spec (see
  // stable_answer_search.h); after a failed search, where there is none, the PT flash's answer
  // with the spec (see pt_answer_search.h), so that the flash fails only where no answer of the
  // candidates has the spec. True when one was found; it is then the working distribution (the
  // stable one tested complete), and the list holds the set-up's entries and its search's
  // warnings. False leaves everything as it was.
  const SpecifiedSearch search{ftype, spec, sval, xmin, xmax, xtol, rtol, restst, stptst,
                               print_level};
  const double x_start = path_search::free_variable(ftype, t, p, fmix0);
  bool stable_searched = false;
  auto take_answer = [&](const SpecifiedAnswer& answer, const ErrorList& found) {
    err.count = nset;
    for (int k = 1; k <= found.stored(); ++k) err.append(found.at(k));
    err.count += found.count - found.stored();
    if (found.count > 0)
      err.append(ERRHAS(found, kSearchPointWarnings) ? kSearchWarningsOnly : kSearchWarnings);
    npl = std::clamp(answer.np, 0, kMaxCoexisting);
    for (int k = 1; k <= npl; ++k) {
      const std::size_t d = static_cast<std::size_t>(k - 1);
      lbl[d] = answer.lbl[d];
      phkind[k - 1] = answer.state[d];
      beta[d] = answer.beta[d];
      zph[k - 1] = answer.zph[d];
      for (int i = 1; i <= nc; ++i)
        xw[static_cast<std::size_t>(col12(k) + i - 1)] =
            answer.comp[static_cast<std::size_t>(col12(k) + i - 1)];
    }
    ispec = answer.ispec;
    lntheta = answer.lntheta;
    complete = answer.complete;
    indicator = answer.indicator;
    return true;
  };
  auto origin = [&]() {
    const double here = path_search::free_variable(ftype, t, p, fmix0);
    return std::isfinite(here) ? here : x_start;
  };
  // Where the search for a stable answer finds none, a point of its search whose (unstable)
  // equilibrium met the spec.
  double met_spec = x_start;
  auto take_stable_answer = [&]() {
    SpecifiedAnswer answer;
    ErrorBuffer<kAnswerSearchRoom> found;
    if (!stable_answer_search_applies(search)) return false;
    stable_searched = true;
    met_spec = origin();
    return search_stable_answer(search, met_spec, t, p, fmix0, answer, found, &met_spec) &&
           take_answer(answer, found);
  };
  // After a failed search the search along the PT flash's answers starts where the search for
  // a stable answer met the spec at an unstable point, if it did.
  bool pt_searched = false;
  auto take_any_answer = [&]() {
    const double from = origin();
    if (take_stable_answer()) return true;
    SpecifiedAnswer answer;
    ErrorBuffer<kAnswerSearchRoom> found;
    pt_searched = true;
    return search_pt_answer(search, FlashFeed{slot, n, feeds, maxph},
                            stable_searched ? met_spec : from, t, p, fmix0, answer, found) &&
           take_answer(answer, found);
  };
  // After an answer that failed the final test, where no stable answer was found: the PT
  // flash's answer with the spec, taken only when it passes the same test (the point
  // evaluations of the searches can miss a phase that the PT flash finds).
  auto take_stable_pt_answer = [&]() {
    if (pt_searched || !pt_answer_search_applies(search)) return false;
    pt_searched = true;
    const double t0 = t, p0 = p, f0 = fmix0;
    SpecifiedAnswer answer;
    ErrorBuffer<kAnswerSearchRoom> found;
    if (!search_pt_answer(search, FlashFeed{slot, n, feeds, maxph}, origin(), t, p, fmix0, answer,
                          found))
      return false;
    int verdict = 0;
    ErrorBuffer<kAnswerSearchRoom> test;
    if (complete_stability_test(t, p, answer.np, answer.lbl.data(), answer.comp.data(),
                                answer.beta.data(), 0, 0.0, to_logical(code >= -4 && code <= -1),
                                answer.zph.data(), verdict, print_level, test) &&
        !ERRFAT(test) && verdict >= 0) {
      answer.complete = kTrue;
      answer.indicator = verdict;
      answer.ispec = 0;
      answer.lntheta = 0.0;
      return take_answer(answer, found);
    }
    t = t0;
    p = p0;
    fmix0 = f0;
    return false;
  };

  if (ftype == 5) {
    // 10. One evaluation (AXTPDR, through the evaluators the searches use).
    int istat = -1;
    ErrorList sub = err.tail();
    search_evaluators().point(t, p, fmix0, startw, spec, sval, npl, lbl.data(), phkind, xw.data(),
                              beta.data(), fmix, istat, zph, complete, indicator, print_level, sub);
    if (istat == -1 || sub.count != 0) {
      err.absorb(sub);
      if (ERRFAT(err)) {
        err.append(kSearchStartFailed);
        return;
      }
    }
  } else {
    int restarts = 0;
    for (;;) {
      // 11. Start of the search.
      PathPoints path{};
      std::array<double, 3> fpt{};
      std::array<int, 3> nerpt{};
      Logical done = kFalse;
      {
        ErrorList sub = err.tail();
        if (code <= -5)
          AXFSPF(stgivn, t, p, fmix0, 0.0, ftype, startw, sval, spec, npl, lbl.data(), xw.data(),
                 beta.data(), xmax, xmin, path, fpt.data(), nerpt.data(), zph, dstep, rtol, xtol,
                 restst, stptst, done, complete, indicator, idir, print_level, sub);
        else
          AXFSPP(stgivn, t, p, fmix0, 0.0, ftype, startw, sval, spec, npl, lbl.data(), xw.data(),
                 beta.data(), xmax, xmin, path, fpt.data(), nerpt.data(), zph, dstep, rtol, xtol,
                 restst, stptst, done, complete, indicator, print_level, sub);
        err.absorb(sub);
        if (ERRFAT(err)) {
          if (take_any_answer()) break;
          err.append(kSearchStartFailed);
          return;
        }
      }
      if (code > -5 && is_true(done)) {
        // Point 1 solves the flash.
        npl = std::clamp(path.NPPT[0], 0, kMaxCoexisting);
        for (int k = 1; k <= npl; ++k) {
          const std::size_t s = static_cast<std::size_t>(k - 1);
          lbl[s] = path.IDPT[s];
          phkind[k - 1] = path.STPT[s];
          beta[s] = path.BETAPT[s];
          for (int i = 1; i <= nc; ++i)
            xw[static_cast<std::size_t>(col12(k) + i - 1)] =
                path.XPT[static_cast<std::size_t>(col12(k) + i - 1)];
          if (lbl[s] < 1 || lbl[s] > pr.NPH) {
            err.append(kBadLabel);
            return;
          }
        }
        ispec = 0;
        break;
      }

      // 12. The search across phase-set changes.
      ErrorList sub = err.tail();
      AXFLSI(t, p, fmix0, ftype, sval, spec, lntheta, npl, lbl.data(), phkind, xw.data(),
             beta.data(), xmax, xmin, path, fpt.data(), nerpt.data(), zph, restst, rtol, stptst,
             xtol, ispec, complete, indicator, print_level, sub);
      if (sub.count == 0) break;
      if (ftype == 3 && !is_true(startw) && restarts == 0 &&
          (ERRHAS(sub, kSearchExtremum) || ERRHAS(sub, kSearchNotConverged))) {
        fmix0 = kRestartRatio;
        ++restarts;
        continue;
      }
      const bool failed = ERRHAS(sub, kSearchNearStart) || ERRHAS(sub, kSearchNoRoom) ||
                          ERRFAT(sub);
      if (failed && take_any_answer()) break;
      err.absorb(sub);
      if (ERRHAS(sub, kSearchNearStart)) {
        err.append(kNearBoundaryFailed);
        return;
      }
      if (ERRHAS(sub, kSearchNoRoom)) {
        err.append(kNoRoomForPhase);
        return;
      }
      if (ERRFAT(sub)) {
        err.append(kSearchFailed);
        return;
      }
      err.append(ERRHAS(sub, kSearchPointWarnings) ? kSearchWarningsOnly : kSearchWarnings);
      break;
    }
    // 13.
    if (ftype == 3) fmix = fmix0;
  }

  // 14. Final stability test of the result.
  int nout = npl;
  if ((finaltest & 1) != 0 && !is_true(complete)) {
    // An incipient phase is set aside during the test.
    int inc_label = 0, inc_state = 0;
    double inc_z = 0.0;
    std::array<double, kMaxComponents> inc_x{};
    int nt = 0;
    for (int k = 1; k <= npl; ++k) {
      const std::size_t s = static_cast<std::size_t>(k - 1);
      if (code == -8 && lbl[s] > pr.NPH) {
        inc_label = lbl[s];
        inc_state = phkind[k - 1];
        inc_z = zph[k - 1];
        for (int i = 1; i <= nc; ++i)
          inc_x[static_cast<std::size_t>(i - 1)] = xw[static_cast<std::size_t>(col12(k) + i - 1)];
        continue;
      }
      ++nt;
      const std::size_t d = static_cast<std::size_t>(nt - 1);
      lbl[d] = lbl[s];
      beta[d] = beta[s];
      phkind[nt - 1] = phkind[k - 1];
      zph[nt - 1] = zph[k - 1];
      for (int i = 1; i <= nc; ++i)
        xw[static_cast<std::size_t>(col12(nt) + i - 1)] = xw[static_cast<std::size_t>(col12(k) + i - 1)];
    }
    nout = nt;
    ErrorList sub = err.tail();
    const bool tested =
        complete_stability_test(t, p, nt, lbl.data(), xw.data(), beta.data(), ispec, lntheta,
                                to_logical(code >= -4 && code <= -1), zph, indicator, print_level,
                                sub);
    err.absorb(sub);
    if (tested) {
      complete = kTrue;
      // An unstable answer is not accepted while a stable one with the spec can be found.
      if (indicator < 0) {
        if ((!stable_searched && take_stable_answer()) || take_stable_pt_answer())
          nout = npl;
        else
          err.append(kUnstableResult);
      }
      if (code == -8 && inc_label != 0 && nt < kMaxCoexisting) {
        ++nout;
        const std::size_t d = static_cast<std::size_t>(nout - 1);
        lbl[d] = inc_label;
        beta[d] = 0.0;
        phkind[nout - 1] = inc_state;
        zph[nout - 1] = inc_z;
        for (int i = 1; i <= nc; ++i)
          xw[static_cast<std::size_t>(col12(nout) + i - 1)] = inc_x[static_cast<std::size_t>(i - 1)];
      }
    }
  }

  // 15. Output.
  np = std::clamp(nout, 0, kMaxCoexisting);
  for (int k = 1; k <= np; ++k) {
    const int label = lbl[static_cast<std::size_t>(k - 1)];
    if (label < 1 || label > std::min(pr.NPH + pr.NPX, kMaxCandidates)) {
      err.append(kBadLabel);
      break;
    }
    const int s = pr.IPHL[CandidateLabel{label}];
    ids[k - 1] = s;
    phkind[k - 1] = pr.KINDPH[PhaseSlot{s}];
    amounts[k - 1] = pr.TOTAL * beta[static_cast<std::size_t>(k - 1)];
    for (int i = 1; i <= nc; ++i)
      x[(k - 1) * n + i - 1] = xw[static_cast<std::size_t>(col12(k) + i - 1)];
  }

  // 16. Warnings of the set-up alone are dropped.
  if (err.count == nset) err.reset();
}

}  // namespace

// The stability tests of one flash share a memo of the evaluations of their trials' starting
// compositions: a test at a temperature where an earlier test of the search ran reuses them.
void AXFL02(int slot, int ftype, double& t, double& p, double& fmix, int n, const double* feeds,
            int maxph, const FlashSpec& spec, double sval, Logical start, Logical stgivn,
            int finaltest, int& np, int* ids, double* x, double* amounts, double* zph,
            int* phkind, int& indicator, int print_level, ErrorList& err) {
  open_trial_memo(true);
  flash_with_spec(slot, ftype, t, p, fmix, n, feeds, maxph, spec, sval, start, stgivn, finaltest,
                  np, ids, x, amounts, zph, phkind, indicator, print_level, err);
  close_trial_memo();
}

}  // namespace kelmar
