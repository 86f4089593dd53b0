// Set-up entry of the equilibrium engine that is still to be written. It reports one fatal
// code, so the package set-up stops at its step instead of pretending success.
#include "equilibrium/flash.h"

namespace kelmar {

namespace {
constexpr int kRoutineNotBuilt = 99999;
}

void AXINIT(ErrorList& err) { err.reset(); err.append(kRoutineNotBuilt); }

}  // namespace kelmar
