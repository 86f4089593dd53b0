// Compound data: the compound table, data sources, the built-in bank, correlations, binary
// interaction parameter defaults and pseudo-compound characterisation. This is the chief header
// of the folder: the layers above include only this.
#pragma once

#include <string_view>

#include "compounds/bank_records.h"
#include "compounds/cache_counters.h"
#include "compounds/chemical_formulas.h"
#include "compounds/compound_access.h"
#include "compounds/compound_record.h"
#include "compounds/absent_sources.h"
#include "compounds/bank_loading.h"
#include "compounds/correlation_blocks.h"
#include "compounds/data_sources.h"
#include "compounds/kij_defaults.h"
#include "compounds/kij_registry.h"
#include "compounds/numeric_guards.h"
#include "compounds/further_correlations.h"
#include "compounds/structural_groups.h"
#include "compounds/transport_properties.h"
#include "base/error_list.h"
#include "base/fixed_text.h"
#include "base/machine_constants.h"
#include "compounds/petroleum.h"
#include "compounds/pseudo_compound.h"
#include "compounds/scalar_parameters.h"
#include "compounds/ideal_gas.h"
#include "compounds/saturation_properties.h"
#include "compounds/solid_caloric.h"

namespace kelmar {

// LIBRST: empty the compound table, release every data source, free the scalar parameters;
// reports nothing.
void LIBRST(ErrorList& err);

}  // namespace kelmar
