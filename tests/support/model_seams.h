// Test-only access to the model side's static state: families put in place of a model type's
// family, raw registry records and phase definitions that bypass the checks of MDLDEF and
// PHDDEF, model constants for a number of compounds, and the ideal-gas routine of the cache.
// Every test case runs in its own process, so nothing here needs undoing.
#pragma once

#include <array>
#include <vector>

#include "models/phprop.h"
#include "models/registry_state.h"

namespace kelmar::testing {

// FAMILY serves model type TYPE from now on (definition and every operation).
inline void install_family(int type, const ModelFamily* family) {
  detail::model_family_override[type] = family;
}

// IGCACH, IGEVAL and NDIGAS compute through ROUTINE from now on.
inline void install_ideal_gas_routine(IdealGasFn routine) {
  detail::ideal_gas_routine = routine;
}

// MDLINI on the compound table as it is, then model constants for NC compounds (the constants
// themselves stay as MDLINI left them).
inline void reset_models(int nc) {
  ErrorBuffer<10> err;
  MDLINI(err);
  detail::model_constants.NC = nc;
  detail::model_constants.R = 8.31441;
}

// Appends the record [slot, NSTORE, options..., NKIND, kinds...] for model slot SLOT without
// asking the type's definition, and points the slot at it.
inline void insert_raw_model(int slot, const std::vector<int>& options,
                             const std::vector<int>& kinds) {
  detail::ModelRegistry& reg = detail::model_registry;
  int* w = reg.pool.data() + reg.used;
  const int nstore = static_cast<int>(options.size());
  const int nkind = static_cast<int>(kinds.size());
  w[0] = slot;
  w[1] = nstore;
  for (int k = 0; k < nstore; ++k) w[2 + k] = options[k];
  w[2 + nstore] = nkind;
  for (int k = 0; k < nkind; ++k) w[3 + nstore + k] = kinds[k];
  reg.pointer[slot - 1] = reg.used + 3;
  reg.used += nstore + nkind + 3;
}

// Stores a phase definition without the model checks of PHDDEF.
inline void insert_raw_phase(int slot, int kind, int key, const std::array<int, 8>& models) {
  detail::PhaseSlot& p = detail::phase_table[slot - 1];
  p.free = false;
  p.kind = kind;
  p.key = key;
  p.models = models;
}

// The raw pool and slot pointers, for inspection.
inline const detail::ModelRegistry& registry() { return detail::model_registry; }

}  // namespace kelmar::testing
