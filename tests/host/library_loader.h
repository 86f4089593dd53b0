// Loads the shared library the way a host does and looks its exports up by name: dlopen and
// dlsym on Linux, LoadLibrary and GetProcAddress on Windows. On 32-bit Windows an export is
// found under its decorated name (_PPINIT@12), formed from the argument list of its declaration
// in kelmar.h.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/kelmar.h"

namespace kelmar_host {

// Bytes that a stdcall callee pops for one export: every argument is a pointer or an int32,
// four bytes each on 32-bit Windows.
template <typename Fn>
struct ArgumentBytes;
template <typename R, typename... A>
struct ArgumentBytes<R(KELMAR_CALL*)(A...)> {
  static_assert(((std::is_pointer_v<A> || std::is_same_v<A, std::int32_t>) && ...),
                "exports take pointers and int32 lengths only");
  static constexpr int value = 4 * static_cast<int>(sizeof...(A));
};

// The 24 exports with their argument bytes, in the order of kelmar.h. Every byte count is
// checked against the declaration at compile time.
#define KELMAR_HOST_EXPORTS(X)                                                                \
  X(PPINIT, 12) X(PPGETNCOMPOUNDS, 4) X(PPGETCOMPOUND, 28) X(PPGETNCONSTPROPS, 4)            \
  X(PPGETCONSTPROPNAME, 12) X(PPGETCONST, 16) X(PPGETNPHASES, 4) X(PPGETPHASE, 28)           \
  X(PPGETPHASEINFO, 20) X(PPGETNTDEPPROPS, 4) X(PPGETTDEPPROPNAME, 12) X(PPGETTDEP, 20)      \
  X(PPGETNPDEPPROPS, 4) X(PPGETPDEPPROPNAME, 12) X(PPGETPDEP, 20) X(PPCALCLNPHI, 56)         \
  X(PPGETN1PHASEPROPS, 4) X(PPGET1PHASEPROPNAME, 12) X(PP1PHASEPROPS, 40)                    \
  X(PPGETN2PHASEPROPS, 4) X(PPGET2PHASEPROPNAME, 12) X(PP2PHASEPROPS, 48) X(PPPTFLASH, 44)   \
  X(PPPHFLASH, 48)

#define KELMAR_HOST_CHECK_BYTES(name, bytes)                         \
  static_assert(ArgumentBytes<decltype(&::name)>::value == (bytes), \
                #name " pops a different number of bytes");
KELMAR_HOST_EXPORTS(KELMAR_HOST_CHECK_BYTES)
#undef KELMAR_HOST_CHECK_BYTES

struct ExportEntry {
  const char* name;
  int bytes;
};

#define KELMAR_HOST_ENTRY(name, bytes) ExportEntry{#name, bytes},
inline constexpr ExportEntry kExports[] = {KELMAR_HOST_EXPORTS(KELMAR_HOST_ENTRY)};
#undef KELMAR_HOST_ENTRY
static_assert(sizeof(kExports) / sizeof(kExports[0]) == 24);

// The name under which the library exports a function of `bytes` argument bytes.
inline std::string exported_name(const char* name, int bytes) {
#if defined(_WIN32) && !defined(_WIN64)
  return "_" + std::string(name) + "@" + std::to_string(bytes);
#else
  (void)bytes;
  return name;
#endif
}

// Argument bytes of a listed export, or -1 for a name that is not one of the 24.
inline int export_bytes(const char* name) {
  for (const ExportEntry& e : kExports)
    if (std::string(e.name) == name) return e.bytes;
  return -1;
}

// One loaded copy of the library; unloaded again when it goes out of scope.
class Library {
 public:
  explicit Library(const char* path) : path_(path) {
#if defined(_WIN32)
    handle_ = reinterpret_cast<void*>(LoadLibraryA(path));
    if (handle_ == nullptr) error_ = "LoadLibrary failed, error " + std::to_string(GetLastError());
#else
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) error_ = dlerror();
#endif
  }
  ~Library() { unload(); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }

  void unload() {
    if (handle_ == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
    handle_ = nullptr;
  }

  // Whether the library at `path` is still mapped into this process (after unload(): whether
  // the system really let it go, so that a new load starts from the library's static data).
  static bool still_mapped(const char* path) {
#if defined(_WIN32)
    return GetModuleHandleA(path) != nullptr;
#else
    void* h = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (h != nullptr) dlclose(h);
    return h != nullptr;
#endif
  }

  // Address of an exported symbol under exactly this name, or null.
  void* raw_symbol(const char* exact) const {
    if (handle_ == nullptr) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), exact));
#else
    return dlsym(handle_, exact);
#endif
  }

  // Address of one of the 24 exports by its plain name (PPINIT), or null.
  void* find(const char* name) const {
    const int bytes = export_bytes(name);
    if (bytes < 0) return nullptr;
    return raw_symbol(exported_name(name, bytes).c_str());
  }

  // Typed look-up: get<decltype(&PPINIT)>("PPINIT"). The byte count comes from the type.
  template <typename Fn>
  Fn get(const char* name) const {
    return reinterpret_cast<Fn>(
        raw_symbol(exported_name(name, ArgumentBytes<Fn>::value).c_str()));
  }

  const char* path() const { return path_; }

 private:
  const char* path_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace kelmar_host
