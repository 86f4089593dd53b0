// The equilibrium engine: system slots, stability, Gibbs energy minimisation, the flash at given
// temperature and pressure and the flash with a specified property. Chief header of the folder.
#pragma once

#include "equilibrium/linear_algebra.h"
#include "models/phprop.h"

#include "equilibrium/engine_basics.h"
#include "equilibrium/engine_state.h"
#include "equilibrium/system_slots.h"
#include "equilibrium/molar_mass.h"
#include "equilibrium/problem_setup.h"
#include "equilibrium/single_phase.h"
#include "equilibrium/material_balance.h"
#include "equilibrium/phase_lists.h"
#include "equilibrium/pending_engine.h"
#include "equilibrium/search_evaluators.h"
#include "equilibrium/specified_flash_settings.h"
#include "equilibrium/boundary_location.h"
#include "equilibrium/search_start.h"
#include "equilibrium/phase_set_change.h"
#include "equilibrium/initial_estimates.h"
