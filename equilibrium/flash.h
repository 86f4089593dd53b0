// The equilibrium engine: system slots, stability, Gibbs energy minimisation, the flash at given
// temperature and pressure and the flash with a specified property. Chief header of the folder.
#pragma once

#include "equilibrium/linear_algebra.h"
#include "models/phprop.h"

namespace kelmar {

// AXINIT: initialise the engine for the compounds now in the table and free both equilibrium
// system slots.
void AXINIT(ErrorList& err);

}  // namespace kelmar
