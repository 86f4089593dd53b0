// Exports whose calculation side is still to be written. Each answers as the package does
// before a successful set-up: status 1, nothing written beyond what every call writes first.
#include "interface/interface_state.h"
#include "platform/kelmar.h"

using namespace kelmar;

namespace {
int32_t not_available() { return 1; }
}

extern "C" {

KELMAR_EXPORT int32_t KELMAR_CALL PPGETCOMPOUND(const int32_t*, char*, int32_t, char*, int32_t,
                                                char*, int32_t) {
  return not_available();
}

KELMAR_EXPORT int32_t KELMAR_CALL PPGETCONST(const int32_t*, const char*, int32_t, double*) {
  return not_available();
}

KELMAR_EXPORT int32_t KELMAR_CALL PPGETTDEP(const int32_t*, const char*, int32_t, const double*,
                                            double*) {
  return not_available();
}

KELMAR_EXPORT int32_t KELMAR_CALL PPCALCLNPHI(const int32_t*, const double*, const double*,
                                              const int32_t*, const int32_t*, const double*,
                                              const int32_t*, double*, const int32_t*, double*,
                                              const int32_t*, double*, const int32_t*, double*) {
  return not_available();
}

KELMAR_EXPORT int32_t KELMAR_CALL PP1PHASEPROPS(const int32_t*, const double*, const double*,
                                                const int32_t*, const int32_t*, const double*,
                                                const int32_t*, int32_t* nrows, int32_t* ncols,
                                                double*) {
  if (nrows != nullptr) *nrows = 0;
  if (ncols != nullptr) *ncols = 0;
  return not_available();
}

KELMAR_EXPORT int32_t KELMAR_CALL PP2PHASEPROPS(const int32_t*, const int32_t*, const double*,
                                                const double*, const int32_t*, const int32_t*,
                                                const double*, const double*, const int32_t*,
                                                int32_t* nrows, int32_t* ncols, double*) {
  if (nrows != nullptr) *nrows = 0;
  if (ncols != nullptr) *ncols = 0;
  return not_available();
}

KELMAR_EXPORT int32_t KELMAR_CALL PPPHFLASH(const int32_t*, const int32_t*, const double*,
                                            const double*, const int32_t*, const int32_t*,
                                            const double*, double*, int32_t*, int32_t*, double*,
                                            double*) {
  return not_available();
}

}  // extern "C"
