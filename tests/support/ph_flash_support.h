// Test-only helpers around PPPHFLASH on the real package: one call with its results in a record,
// and the total enthalpy of a PPPTFLASH result, from PHPROP with IGSW 0 (as the flash forms its
// residual) or from the exports (departure enthalpy plus the ideal-gas enthalpies).
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "equilibrium/flash.h"
#include "interface/package.h"
#include "tests/support/pt_flash_support.h"

namespace kelmar::testing {

struct PhResult {
  int32_t status = -99;
  double t = 0.0;  // in: the caller's temperature; out: the temperature found
  int32_t np = -1;
  std::array<int32_t, 3> present{-1, -1, -1};
  std::array<double, 3> amounts{};
  std::vector<double> x;  // N by 3, column by column
  std::vector<int> codes;

  // Amount of interface phase PHASE, 0 when absent.
  double amount_of(int phase) const {
    for (int k = 0; k < np; ++k)
      if (present[static_cast<std::size_t>(k)] == phase) return amounts[static_cast<std::size_t>(k)];
    return 0.0;
  }
};

inline PhResult ph_flash(const std::vector<int>& idx, const std::vector<double>& z, double p,
                         double h, double t_in = 300.0, std::vector<int> phases = {0, 1, 2}) {
  PhResult r;
  r.t = t_in;
  r.x.assign(idx.size() * 3, 0.0);
  const int32_t nph = static_cast<int32_t>(phases.size());
  const int32_t n = static_cast<int32_t>(idx.size());
  r.status = PPPHFLASH(&nph, phases.data(), &p, &h, &n, idx.data(), z.data(), &r.t, &r.np,
                       r.present.data(), r.amounts.data(), r.x.data());
  r.codes = interface_codes();
  return r;
}

// Total molar enthalpy (J/mol, ideal-gas parts included) of interface phase PHASE at T, P and
// composition X of the compounds IDX, by PHPROP with IGSW 0 and the state of the phase's kind.
inline bool total_phase_enthalpy(int phase, double t, double p, const std::vector<int>& idx,
                                 const double* x, double& h) {
  const int slot = interface_state().InterfacePhaseTable[static_cast<std::size_t>(phase)].slot;
  std::vector<int> list;
  for (int i : idx) list.push_back(i + 1);
  const int n = static_cast<int>(idx.size());
  PhpropOutputs o;
  call_phprop({.islot = slot, .t = t, .p = p, .nc = n, .list = list.data(), .x = x, .lh = kValue},
              o);
  h = o.h;
  return o.err.count == 0;
}

// The same through the exports: PP1PHASEPROPS's enthalpy (a departure) plus sum_i x_i times the
// ideal-gas enthalpy of PPGETTDEP.
inline bool export_phase_enthalpy(int phase, double t, double p, const std::vector<int>& idx,
                                  const double* x, double& h) {
  const int32_t ph = phase, n = static_cast<int32_t>(idx.size()), prop = 1;
  int32_t rows = 0, cols = 0;
  std::array<double, 144> r{};
  if (PP1PHASEPROPS(&ph, &t, &p, &n, idx.data(), x, &prop, &rows, &cols, r.data()) != 0)
    return false;
  h = r[0];
  const std::string name = "idealGasEnthalpy";
  for (std::size_t i = 0; i < idx.size(); ++i) {
    const int32_t index = idx[i];
    double hig = 0.0;
    if (PPGETTDEP(&index, name.data(), static_cast<int32_t>(name.size()), &t, &hig) != 0)
      return false;
    h += x[i] * hig;
  }
  return true;
}

// Total enthalpy per mole of feed of a PT result; false when an evaluation reported.
inline bool total_enthalpy(const PtResult& r, double& h, bool through_exports = false) {
  double sum = 0.0, amount = 0.0;
  for (int k = 0; k < r.np; ++k) {
    double hk = 0.0;
    const double* xk = r.x.data() + static_cast<std::size_t>(k) * r.idx.size();
    const int phase = r.present[static_cast<std::size_t>(k)];
    const bool ok = through_exports ? export_phase_enthalpy(phase, r.t, r.p, r.idx, xk, hk)
                                    : total_phase_enthalpy(phase, r.t, r.p, r.idx, xk, hk);
    if (!ok) return false;
    sum += r.amounts[static_cast<std::size_t>(k)] * hk;
    amount += r.amounts[static_cast<std::size_t>(k)];
  }
  h = sum / amount;
  return true;
}

}  // namespace kelmar::testing
