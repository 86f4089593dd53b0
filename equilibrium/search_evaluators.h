// The evaluations behind the path searches of the specified-property flash, reached through one
// replaceable record so that tests can drive the searches with residuals known in closed form:
//   point              the equilibrium at one point of the path with its residual (AXTPDR)
//   distribution       the residual of a given distribution without a new equilibrium (AXRESM)
//   single_phase       the residual of the most stable single phase (AXRES1)
//   fixed_composition  the phase-fraction residual at fixed compositions (AXTPBF)
//   pt_flash           the flash at given temperature and pressure (AXFLPT), whose answers the
//                      last search of the flash takes as its points
// Every search routine evaluates only through search_evaluators().
#pragma once

#include "equilibrium/pt_flash.h"
#include "equilibrium/spec_residuals.h"
#include "equilibrium/specified_equilibrium.h"

namespace kelmar {

using PointEvaluationFn = decltype(&AXTPDR);
using DistributionResidualFn = decltype(&AXRESM);
using SinglePhaseResidualFn = decltype(&AXRES1);
using FixedCompositionResidualFn = decltype(&AXTPBF);
using PtFlashFn = decltype(&AXFLPT);

struct SearchEvaluators {
  PointEvaluationFn point = nullptr;
  DistributionResidualFn distribution = nullptr;
  SinglePhaseResidualFn single_phase = nullptr;
  FixedCompositionResidualFn fixed_composition = nullptr;
  PtFlashFn pt_flash = nullptr;
};

namespace detail {
extern constinit SearchEvaluators search_evaluators;
}

// The evaluators in force (the engine's own routines unless replaced).
inline const SearchEvaluators& search_evaluators() { return detail::search_evaluators; }

// Replace the evaluators; an entry given as nullptr restores the engine's own routine. Returns
// the record in force before.
SearchEvaluators set_search_evaluators(const SearchEvaluators& evaluators);

}  // namespace kelmar
