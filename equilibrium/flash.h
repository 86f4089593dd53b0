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
#include "equilibrium/solid_phase.h"
#include "equilibrium/stability_test.h"
#include "equilibrium/newton_stability.h"
#include "equilibrium/phase_removal.h"
#include "equilibrium/gibbs_energy.h"
#include "equilibrium/first_order.h"
#include "equilibrium/second_order_terms.h"
#include "equilibrium/second_order.h"
