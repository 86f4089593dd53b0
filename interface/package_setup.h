// The routines the package set-up calls, reached through one table so that tests can stand in
// for any step. The library never changes the table; it holds the real routines from load on.
#pragma once

#include <string_view>

#include "base/error_list.h"

namespace kelmar {

struct SetupRoutines {
  void (*librst)(ErrorList& err);
  void (*srcdef)(int ncode, const int* code, int npar, const char* par, int par_len, int& handle,
                 ErrorList& err);
  void (*cmpadd)(int handle, std::string_view name, int& slot, ErrorList& err);
  void (*pscdef)(int handle, int& slot, bool lover, std::string_view name, int kind, double cn,
                 double& m, double& sg, double& tb, double& tc, double& pc, double& omega,
                 ErrorList& err);
  void (*kijclr)();
  void (*mdlini)(ErrorList& err);
  void (*srckij)(int handle, int n, const int* list, bool lover, int nopt, const int* options,
                 int isub, int& instance, ErrorList& err);
  void (*mdldef)(int nopt, const int* options, bool lflag, int& slot, ErrorList& err);
  void (*phddef)(int kind, int key, const int* models, int& slot, ErrorList& err);
  void (*axinit)(ErrorList& err);
};

// A data source of one kind word and one blank parameter text of length 1, through the table's
// SRCDEF; HANDLE is set to 0 first.
void define_setup_source(int kind, int& handle, ErrorList& err);

namespace detail {
extern constinit SetupRoutines setup_routines;
}
inline SetupRoutines& setup_routines() { return detail::setup_routines; }

}  // namespace kelmar
