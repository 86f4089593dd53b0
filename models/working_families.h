// The model families that carry working code. Each is one constant ModelFamily, defined in the
// file of its model; the type table points its rows at these objects:
//   types 3 and 17  -> kCubicEosFamily (type 3 defines itself through SRKST3, which rewrites a
//                      type-3 option list into type-17 form; type 17 through the family's
//                      defineModel)
//   type 18         -> kGasViscosityFamily
//   type 19         -> kLiquidViscosityFamily
// The cubic equation of state is in models/srk_family.cpp, the viscosity families in
// models/gas_viscosity.cpp and models/liquid_viscosity.cpp.
#pragma once

#include "models/model_family.h"

namespace kelmar {

extern const ModelFamily kCubicEosFamily;
extern const ModelFamily kGasViscosityFamily;
extern const ModelFamily kLiquidViscosityFamily;

// SRKST3: the definition of a type-3 model (the cubic equation of state with a type-3 option
// list, stored as a type-17 record).
void SRKST3(int& nopt, std::array<int, kModelOptions>& options, bool lflag, int& nstore,
            int& nkind, std::array<int, 2>& kinds, ErrorList& err);

}  // namespace kelmar
