// Helpers for tests of the data sources, the bank loader and the binary interaction parameter
// registry: stand-ins for the two correlations the bank loader evaluates, the package's bank
// names, and readers of pair tables.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"

namespace kelmar::testing {

// What the stand-ins return and report.
struct LoadStandIns {
  double h = 1234.5;              // ideal-gas enthalpy at 298.15 K, J/mol
  double s = 6.75;                // ideal-gas entropy at 298.15 K, J/(mol K)
  double rho = 50000.0;           // liquid density at 60 F, mol/m3
  std::vector<int> ighscp_codes;  // codes the ideal-gas stand-in reports
  std::vector<int> tdlden_codes;  // codes the density stand-in reports
  int ighscp_calls = 0;
  double ighscp_t = 0.0;
  double tdlden_t = 0.0;
};

inline LoadStandIns& load_standins() {
  static LoadStandIns r;
  return r;
}

// Installs the stand-ins into the bank loader's service table.
inline void install_load_standins() {
  load_standins() = LoadStandIns{};
  BankLoadServices& t = bank_load_services();
  t.ighscp = [](int, const int*, double temp, bool, double* h, double* s, double*, ErrorList& err) {
    LoadStandIns& r = load_standins();
    ++r.ighscp_calls;
    r.ighscp_t = temp;
    err.reset();
    for (int c : r.ighscp_codes) err.append(c);
    h[0] = r.h;
    s[0] = r.s;
  };
  t.tdlden = [](int, const int*, double temp, int, double* rho, double*, double*, ErrorList& err) {
    LoadStandIns& r = load_standins();
    r.tdlden_t = temp;
    err.reset();
    for (int c : r.tdlden_codes) err.append(c);
    rho[0] = r.rho;
  };
}

// The eleven bank compounds of the package, in the order the set-up adds them.
inline const std::array<std::string_view, 11>& package_bank_names() {
  static const std::array<std::string_view, 11> names = {
      "METHANE", "ETHANE",   "PROPANE", "BUTANE",  "CARBON DIOXIDE", "HYDROGEN",
      "WATER",   "METHANOL", "BENZENE", "TOLUENE", "BIPHENYL"};
  return names;
}

// Defines a source of one kind word and no parameters; returns the handle.
inline int define_source(int kind, ErrorList& err) {
  const int code[1] = {kind};
  int handle = 0;
  SRCDEF(1, code, 0, " ", 1, handle, err);
  return handle;
}

// Resets the library and loads the eleven bank compounds into slots 1 to 11.
inline void load_package_bank_compounds() {
  ErrorBuffer<10> err;
  LIBRST(err);
  const int bank = define_source(10, err);
  for (std::string_view name : package_bank_names()) {
    int slot = 0;
    CMPADD(bank, name, slot, err);
  }
}

// A pair's value and status in table T (0-based) of INSTANCE, by compound numbers.
inline float kij_value(int instance, int t, int i, int j) {
  const KijInstance& in = kij_registry().instance[static_cast<std::size_t>(instance - 1)];
  const KijTable& tb = kij_registry().table[static_cast<std::size_t>(in.table[t] - 1)];
  return tb.value[static_cast<std::size_t>(kij_pair_position(i, j) - 1)];
}
inline int kij_status(int instance, int t, int i, int j) {
  const KijInstance& in = kij_registry().instance[static_cast<std::size_t>(instance - 1)];
  const KijTable& tb = kij_registry().table[static_cast<std::size_t>(in.table[t] - 1)];
  return tb.status[static_cast<std::size_t>(kij_pair_position(i, j) - 1)];
}

}  // namespace kelmar::testing
