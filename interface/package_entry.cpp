// PPINIT: the package entry. Every call hands back the version text and the call count; only
// the first call builds the package, and every call returns the status of that first one.
#include <cstdint>

#include "interface/interface_state.h"
#include "platform/kelmar.h"
#include "platform/text_arg.h"

using namespace kelmar;

extern "C" KELMAR_EXPORT int32_t KELMAR_CALL PPINIT(char* version, int32_t version_len,
                                                    int32_t* count) {
  InterfaceState& s = interface_state();
  text_out(version, version_len, kPackageVersion);
  if (s.InitCounter < INT32_MAX) ++s.InitCounter;  // saturates instead of overflowing
  if (count != nullptr) *count = s.InitCounter;
  if (s.InitCounter == 1) run_package_setup();
  s.AltModeFlag = false;
  return s.InitStatus;
}
