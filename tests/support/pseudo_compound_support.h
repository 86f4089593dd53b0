// Helpers for tests of the pseudo-compound definition and of the petroleum-fraction routines it
// calls: a stand-in for the ideal-gas evaluation the set-up makes at 298.15 K (recording what it
// was called with and what the record held at that moment), a fraction's basic data, the
// outputs of the solid-liquid and derived-data estimates, those estimates run on their own to
// compare the stored record with, and the check of a value printed to a few figures.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

#include "compounds/compound_table.h"

namespace kelmar::testing {

// What the ideal-gas stand-in returns and what it saw.
struct IdealGasStandIn {
  double h = 2345.5;           // J/mol, enthalpy it returns
  double s = -17.25;           // J/(mol K), entropy it returns
  std::vector<int> codes;      // codes it reports
  int calls = 0;
  int n = -99;
  int first = -99;             // LIST(1)
  double t = 0.0;
  bool lcp = true;
  CompoundRecord record{};     // the record of LIST(1) as it stood during the call
};

inline IdealGasStandIn& ideal_gas_standin() {
  static IdealGasStandIn r;
  return r;
}

// Installs the stand-in into the set-up's service table.
inline void install_ideal_gas_standin() {
  ideal_gas_standin() = IdealGasStandIn{};
  pseudo_compound_services().ighscp = [](int n, const int* list, double t, bool lcp, double* h,
                                         double* s, double*, ErrorList& err) {
    IdealGasStandIn& r = ideal_gas_standin();
    ++r.calls;
    r.n = n;
    r.first = list[0];
    r.t = t;
    r.lcp = lcp;
    if (is_slot_number(list[0])) r.record = compound_record(list[0]);
    err.reset();
    for (int c : r.codes) err.append(c);
    h[0] = r.h;
    s[0] = r.s;
  };
}

// The basic data of a fraction; -BIG means "estimate it".
struct FractionData {
  double cn = kMissing, m = kMissing, sg = kMissing, tb = kMissing;
  double tc = kMissing, pc = kMissing, vc = kMissing, omega = kMissing;
};

// The outputs of the solid-liquid estimate (PCSOLD).
struct SolidLiquidEstimates {
  double tf = 0, hfus = 0, sfus = 0, dcpfus = 0;
  std::array<double, 4> groups{};
};

// The outputs of the derived-data estimate (PCDERV).
struct DerivedEstimates {
  std::array<double, 7> igc{};
  double parachor = 0, hf = 0, s0 = 0, vl25 = 0, dvfus = 0, dels = 0, dell = 0, dhvb = 0;
  std::array<double, 5> visc{};
  std::array<double, 4> wag{};
  std::array<double, 2> cpl{};
};

// The outputs of both estimates.
struct FractionEstimates : SolidLiquidEstimates, DerivedEstimates {};

// The characterisation of F by the option list OPT (F is completed in place); returns the
// estimates made on the result, as the set-up makes them. COUNT receives the count of the
// characterisation's list.
inline FractionEstimates estimate_fraction(const std::vector<int>& opt, int kind, FractionData& f,
                                           int& count, int iflag = 0, double xval = 0.0) {
  const int nopt = static_cast<int>(opt.size());
  ErrorBuffer<10> err;
  PCCHAR(nopt, opt.data(), kind, f.cn, f.m, f.sg, f.tb, f.tc, f.pc, f.vc, f.omega, err);
  count = err.count;
  FractionEstimates e;
  PCSOLD(nopt, opt.data(), kind, iflag, xval, f.cn, f.m, f.sg, f.tb, e.tf, e.hfus, e.sfus,
         e.dcpfus, e.groups, err);
  PCDERV(nopt, opt.data(), f.m, f.sg, f.tb, f.omega, e.igc, e.parachor, e.hf, e.s0, e.vl25,
         e.dvfus, e.dels, e.dell, e.visc, e.wag, e.dhvb, e.cpl, err);
  return e;
}

// A value printed to a few significant figures: within a little more than half a unit of the
// last printed digit.
inline void expect_printed(const char* what, double got, double printed, double last_digit_unit) {
  EXPECT_NEAR(got, printed, 0.55 * last_digit_unit) << what;
}

// Item K and its origin in slot S.
inline double item_of(int s, int k) { return compound_record(s).item(k); }
inline int origin_of(int s, int k) {
  return compound_slot(s).item_origin[static_cast<std::size_t>(k - 1)];
}

}  // namespace kelmar::testing
