// The most stable single phase: which candidate phase the whole feed would form.
#pragma once

#include "equilibrium/engine_basics.h"
#include "base/error_list.h"

namespace kelmar {

// AXMSSP: evaluate the representative of each phase group at T (K), P (Pa) and the normalised
// feed and return the one of lowest sum z_i ln phi_i: its LABEL, found STATE, single-root flag
// AUX, ln phi by position (NC) and compressibility factor ZF. Codes 20381 (no or too many
// groups), 20382 (no phase could be evaluated), 20383 (the best phase has no label).
void AXMSSP(double t, double p, int& label, int& state, int& aux, double* lnphi, double& zf,
            int print_level, ErrorList& err);

}  // namespace kelmar
