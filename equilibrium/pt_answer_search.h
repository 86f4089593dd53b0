// The last search of the specified-property flash, when its own searches and the search for a
// stable answer have all failed: along the temperature, with the PT flash's answers (AXFLPT,
// warned or not) as its points. Where the candidate phases cannot hold the equilibrium, the
// flash's own point evaluation may give no residual (phases it cannot label) or a residual that
// jumps, while the PT flash still answers with the phases the candidates can hold; a state with
// the spec then exists among those answers, and this search finds one. Internal to the flash.
#pragma once

#include "base/error_list.h"
#include "equilibrium/stable_answer_search.h"

namespace kelmar {

// The feed of the flash as the PT flash takes it: the equilibrium-system slot, the number of
// compounds N (the rows of FEEDS), the feed amounts by component position and the largest
// number of coexisting phases.
struct FlashFeed {
  int slot = 0;
  int n = 0;
  const double* feeds = nullptr;
  int maxph = kMaxCoexisting;
};

// True when the search below applies: a temperature sought for a property spec (codes -1 to -4).
bool pt_answer_search_applies(const SpecifiedSearch& s);

// Search for a PT flash answer of FEED at pressure P whose residual of S lies within the
// residual tolerance, from ORIGIN (where the flash's searches ended): Newton steps from it while
// they close in (a secant step where they fall short), points outward from it in doubling steps
// until two points with residuals of opposite sign are neighbours, then regula falsi with
// bisection inside that bracket. A bracket that narrows to the rounding of the temperature, or
// within its step tolerance with residuals far from the spec at both ends, holds a jump of the
// answers, not a root; the scan then goes on beyond it. True with ANSWER (not yet tested:
// COMPLETE false) and T at it, and the PT flash's warnings of that answer in ERR. False when no answer with the spec was found within
// the search's evaluations: T, P and FMIX are restored and ANSWER is unchanged. Either way the
// problem is set up again for the flash's own spec.
bool search_pt_answer(const SpecifiedSearch& s, const FlashFeed& feed, double origin, double& t,
                      double& p, double& fmix, SpecifiedAnswer& answer, ErrorList& err);

}  // namespace kelmar
