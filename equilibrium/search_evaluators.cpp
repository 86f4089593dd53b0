// The replaceable evaluations of the path searches.
#include "equilibrium/flash.h"

namespace kelmar {

namespace detail {
// Constant-initialised, so the engine's own routines are in force before any dynamic
// initialisation runs or set_search_evaluators is called.
constinit SearchEvaluators search_evaluators{&AXTPDR, &AXRESM, &AXRES1, &AXTPBF, &AXFLPT};
}

SearchEvaluators set_search_evaluators(const SearchEvaluators& evaluators) {
  // Copied before any entry is overwritten, so passing the returned record back to
  // set_search_evaluators restores the earlier evaluators.
  const SearchEvaluators old = detail::search_evaluators;
  SearchEvaluators& e = detail::search_evaluators;
  e.point = evaluators.point ? evaluators.point : &AXTPDR;
  e.distribution = evaluators.distribution ? evaluators.distribution : &AXRESM;
  e.single_phase = evaluators.single_phase ? evaluators.single_phase : &AXRES1;
  e.fixed_composition = evaluators.fixed_composition ? evaluators.fixed_composition : &AXTPBF;
  e.pt_flash = evaluators.pt_flash ? evaluators.pt_flash : &AXFLPT;
  return old;
}

}  // namespace kelmar
