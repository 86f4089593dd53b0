// The search of the specified-property flash for a stable answer, when the answer its search
// found fails the flash's own final stability test, or when its search failed. Where the candidate phases cannot hold the
// equilibrium (two liquids with one liquid candidate, say), the residual along the candidates'
// answers can meet the spec at a temperature far from the stable answer; the stable equilibrium's
// enthalpy and entropy rise with the temperature at fixed pressure, so its root is bracketed by
// stable points of opposite residual. Internal to the flash.
#pragma once

#include <array>

#include "equilibrium/engine_basics.h"
#include "equilibrium/phase_lists.h"
#include "base/error_list.h"

namespace kelmar {

// One answer of the flash: the free variable, the phase distribution (labels, state codes,
// compositions (12, 3), fractions, compressibility factors), the spec phase's position and
// the logarithm of its multiplier, and the outputs of its last stability test.
struct SpecifiedAnswer {
  double x = 0.0;
  int np = 0;
  std::array<int, kMaxCoexisting> lbl{}, state{};
  std::array<double, kMaxComponents * kMaxCoexisting> comp{};
  std::array<double, kMaxCoexisting> beta{}, zph{};
  int ispec = 0;
  double lntheta = 0.0;
  Logical complete = kFalse;
  int indicator = 0;
};

// The settings of one search: flash type, spec and value, bounds and tolerances of the free
// variable, residual tolerance and test switches, print level.
struct SpecifiedSearch {
  int ftype = 1;
  FlashSpec spec{};
  double sval = 0.0;
  double xmin = 0.0, xmax = 0.0, xtol = 0.0, rtol = 0.0;
  Logical restst = kTrue, stptst = kTrue;
  int print_level = -1;
};

// The trial of lowest g* a stability test returned: its phase-table slot, found state and
// single-root flag (slot 0: no trial).
struct TestTrial {
  int slot = 0;
  int state = 0;
  Logical sroot = kFalse;
};

// The stability test of NP phases (LABELS, compositions X (12, NP), fractions BETA) at T, P over
// every phase group, as the flash's final test runs it (ISPEC and LNTHETA the spec phase and
// its shift; STREQ the state request of the evaluation for the property specs). ZPH receives
// the phases' compressibility factors, TRIAL (when given) the trial of lowest g*. False when
// the phases could not be evaluated (the evaluation's entries are in ERR); otherwise INDICATOR
// is the verdict and the test's own entries are in ERR.
bool complete_stability_test(double t, double p, int np, const int* labels, const double* x,
                             const double* beta, int ispec, double lntheta, Logical streq,
                             double* zph, int& indicator, int print_level, ErrorList& err,
                             TestTrial* trial = nullptr);

// True when the search below applies: a temperature sought for an enthalpy or entropy spec.
bool stable_answer_search_applies(const SpecifiedSearch& s);

// Search for a stable answer of S at pressure P (feed ratio FMIX) from ORIGIN, a value of the
// free variable without one (an answer that failed the final test, or where a search failed):
// stable points are sought along the free variable, outward from it in growing steps and then
// by bisection between stable and unstable points, until two stable points of opposite residual
// bracket the root; the search across phase-set changes (AXFLSI) then runs from them, and its
// answer must pass the final test. The search ends early where no stable point it could still
// find would bracket the root. True with ANSWER (and T, P, FMIX at it) when a stable answer
// was found; its search's warnings are in ERR. False when none was found within the search's
// evaluations: T, P and FMIX are restored and ANSWER is unchanged. MET_SPEC (when given)
// receives the abscissa of an unstable point whose equilibrium met the spec within the residual
// tolerance, the one nearest it (ORIGIN when none did).
bool search_stable_answer(const SpecifiedSearch& s, double origin, double& t, double& p,
                          double& fmix, SpecifiedAnswer& answer, ErrorList& err,
                          double* met_spec = nullptr);

}  // namespace kelmar
