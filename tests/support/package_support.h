// The real package in tests: PPINIT over the library's own set-up routines, with a probe that
// records the interface's error list after every step, small wrappers that call the property
// exports with the package's compound and phase indices, and the fixed-length texts they return.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "equilibrium/flash.h"
#include "interface/package.h"
#include "interface/package_setup.h"

namespace kelmar::testing {

// The interface compound indices of the package.
enum PackageCompound : int32_t {
  kMethane = 0,
  kEthane,
  kPropane,
  kButane,
  kCarbonDioxide,
  kHydrogen,
  kWater,
  kMethanol,
  kBenzene,
  kToluene,
  kBiphenyl,
  kPseudoC30,
};
enum PackagePhase : int32_t { kVapourPhase = 0, kLiquidPhase = 1, kAqueousPhase = 2 };

// One call of a set-up routine and what the interface's error list held after it.
struct SetupStep {
  std::string routine;
  int count = 0;
  std::vector<int> codes;
};

inline std::vector<SetupStep>& setup_steps_seen() {
  static std::vector<SetupStep> steps;
  return steps;
}

inline SetupRoutines& real_setup_routines() {
  static SetupRoutines routines{};
  return routines;
}

inline void note_step(const char* routine, const ErrorList* err) {
  SetupStep step;
  step.routine = routine;
  if (err != nullptr) {
    step.count = err->count;
    for (int k = 1; k <= err->stored(); ++k) step.codes.push_back(err->at(k));
  }
  setup_steps_seen().push_back(step);
}

// Wraps every routine of the set-up table: each calls the library's own routine and then
// records the error list it left.
inline void install_setup_probe() {
  setup_steps_seen().clear();
  real_setup_routines() = setup_routines();
  SetupRoutines& t = setup_routines();
  t.librst = [](ErrorList& err) {
    real_setup_routines().librst(err);
    note_step("LIBRST", &err);
  };
  t.srcdef = [](int ncode, const int* code, int npar, const char* par, int par_len, int& handle,
                ErrorList& err) {
    real_setup_routines().srcdef(ncode, code, npar, par, par_len, handle, err);
    note_step("SRCDEF", &err);
  };
  t.cmpadd = [](int handle, std::string_view name, int& slot, ErrorList& err) {
    real_setup_routines().cmpadd(handle, name, slot, err);
    note_step("CMPADD", &err);
  };
  t.pscdef = [](int handle, int& slot, bool lover, std::string_view name, int kind, double cn,
                double& m, double& sg, double& tb, double& tc, double& pc, double& omega,
                ErrorList& err) {
    real_setup_routines().pscdef(handle, slot, lover, name, kind, cn, m, sg, tb, tc, pc, omega,
                                 err);
    note_step("PSCDEF", &err);
  };
  t.kijclr = [] {
    real_setup_routines().kijclr();
    note_step("KIJCLR", nullptr);
  };
  t.mdlini = [](ErrorList& err) {
    real_setup_routines().mdlini(err);
    note_step("MDLINI", &err);
  };
  t.srckij = [](int handle, int n, const int* list, bool lover, int nopt, const int* options,
                int isub, int& instance, ErrorList& err) {
    real_setup_routines().srckij(handle, n, list, lover, nopt, options, isub, instance, err);
    note_step("SRCKIJ", &err);
  };
  t.mdldef = [](int nopt, const int* options, bool lflag, int& slot, ErrorList& err) {
    real_setup_routines().mdldef(nopt, options, lflag, slot, err);
    note_step("MDLDEF", &err);
  };
  t.phddef = [](int kind, int key, const int* models, int& slot, ErrorList& err) {
    real_setup_routines().phddef(kind, key, models, slot, err);
    note_step("PHDDEF", &err);
  };
  t.axinit = [](ErrorList& err) {
    real_setup_routines().axinit(err);
    note_step("AXINIT", &err);
  };
}

// A fixed-length text output as the host sees it: exactly LEN characters.
inline std::string text(const char* buf, int len) {
  return std::string(buf, static_cast<std::size_t>(len));
}

// S padded with blanks (or cut) to LEN characters.
inline std::string padded(std::string s, std::size_t len) {
  s.resize(len, ' ');
  return s;
}

inline int32_t call_ppinit(int32_t* count = nullptr) {
  char version[8];
  int32_t c = 0;
  const int32_t status = PPINIT(version, 8, &c);
  if (count != nullptr) *count = c;
  return status;
}

// A mixture state in one phase of the package.
struct MixtureState {
  const char* what;
  int32_t phase;
  double t, p;
  std::vector<int32_t> idx;
  std::vector<double> x;
};

// One single-phase property through the export.
struct OnePhaseAnswer {
  int32_t status = -99;
  int32_t rows = -1;
  int32_t cols = -1;
  std::array<double, 144> values{};
};

inline OnePhaseAnswer one_phase(int32_t phase, double t, double p,
                                const std::vector<int32_t>& idx, const std::vector<double>& x,
                                int32_t prop) {
  OnePhaseAnswer a;
  const int32_t n = static_cast<int32_t>(idx.size());
  a.status = PP1PHASEPROPS(&phase, &t, &p, &n, idx.data(), x.data(), &prop, &a.rows, &a.cols,
                           a.values.data());
  return a;
}

// The first value of a single-phase property (the test fails elsewhere when the status is not 0).
inline double one_phase_value(int32_t phase, double t, double p, const std::vector<int32_t>& idx,
                              const std::vector<double>& x, int32_t prop) {
  return one_phase(phase, t, p, idx, x, prop).values[0];
}

// Both equilibrium-system slots are free (no flash left one reserved).
inline bool both_slots_free() {
  return is_true(equilibrium_system(1).FREE) && is_true(equilibrium_system(2).FREE);
}

}  // namespace kelmar::testing
