// MDLINI: return the model side to its state at load and take over the compounds now in the
// table. The counters, the ideal-gas switch key, the cache keys and the per-compound data of
// the working families are left alone: the StateCounter raised by the next definition makes
// every cache recompute.
#include "models/phprop.h"
#include "models/registry_state.h"

namespace kelmar {

void MDLINI(ErrorList& err) {
  err.reset();
  MCONST();
  reset_property_state();
  detail::model_registry.pointer.fill(0);
  detail::model_registry.used = 0;
  MDLCMP(err);
  PHDINI();
}

}  // namespace kelmar
