// Exports whose calculation side is still to be written. Each answers as the package does
// before a successful set-up: status 1, nothing written beyond what every call writes first.
#include "interface/interface_state.h"
#include "platform/kelmar.h"

using namespace kelmar;

namespace {
int32_t not_available() { return 1; }
}

extern "C" {

KELMAR_EXPORT int32_t KELMAR_CALL PPPHFLASH(const int32_t*, const int32_t*, const double*,
                                            const double*, const int32_t*, const int32_t*,
                                            const double*, double*, int32_t*, int32_t*, double*,
                                            double*) {
  return not_available();
}

}  // extern "C"
