// Entry layer of the shared library.
//
// Loading the library runs none of its logic: all state is constant-initialised static data.
// On Windows the entry point only switches off the per-thread attach and detach notifications
// on process attach; elsewhere there is no entry hook at all.
#include "platform/kelmar.h"

#if defined(_WIN32)
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
#endif
