/*
 * Defines the one InterfaceState object that interface_state() hands to every export.
 */
#include "interface/interface_state.h"

namespace kelmar::detail {
// constinit sets the defaults before any load-time code runs, so InitCounter starts at 0 and
// InitStatus at -1.
constinit InterfaceState interface_state{};
}
