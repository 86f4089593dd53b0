// Thermodynamic models: the phase-definition table, the model registry, the single-phase
// property evaluator PHPROP and the model families. Chief header of the folder.
#pragma once

#include "compounds/compound_table.h"
#include "models/polynomial_fit.h"

namespace kelmar {

// MDLINI: reset the model registry, the property state, the model constants and the phase
// table, and take over the constants of the compounds now in the table.
void MDLINI(ErrorList& err);

// MDLDEF: define one model instance from the option list (OPTIONS[0] is the model type);
// SLOT receives its model slot.
void MDLDEF(int nopt, const int* options, bool lflag, int& slot, ErrorList& err);

// PHDDEF: validate and store one phase definition; SLOT 0 asks for the lowest free slot and
// returns the slot used.
void PHDDEF(int kind, int key, const int* models, int& slot, ErrorList& err);

}  // namespace kelmar
