// One PHPROP call with every output in one record, each output filled beforehand with a
// sentinel so that a test can tell which outputs the call wrote.
#pragma once

#include <array>
#include <vector>

#include "models/phprop.h"

namespace kelmar::testing {

// Outputs start at these values so a test can compare against them afterwards and see which ones
// the call wrote.
inline constexpr double kUntouched = -777.0;
inline constexpr int kUntouchedState = -77;

// Masks of four flags; kValue sets only the first, which the callers pass as lf or lh to ask for
// ln phi or enthalpy values alone.
inline constexpr RequestMask kNoRequest{};
inline constexpr RequestMask kValue{true, false, false, false};
inline constexpr RequestMask kAll{true, true, true, true};

struct PhpropOutputs {
  int istate = kUntouchedState;
  int iaux = kUntouchedState;
  double zout = kUntouched;
  double v = kUntouched, dvdt = kUntouched, dvdp = kUntouched;
  double h = kUntouched, dhdt = kUntouched, dhdp = kUntouched;
  double s = kUntouched, dsdt = kUntouched, dsdp = kUntouched;
  std::array<double, 12> dvdn, lnphi, dlpdt, dlpdp, dhdn, dsdn;
  std::array<double, 78> dlpdn;
  ErrorBuffer<10> err;

  // Every array element, not just the scalars, starts as kUntouched.
  PhpropOutputs() {
    for (auto* a : {&dvdn, &lnphi, &dlpdt, &dlpdp, &dhdn, &dsdn}) a->fill(kUntouched);
    dlpdn.fill(kUntouched);
  }
  PhpropOutputs(const PhpropOutputs&) = delete;
  PhpropOutputs& operator=(const PhpropOutputs&) = delete;

  // Only the codes the buffer stored, which may be fewer than its count.
  std::vector<int> codes() const { return std::vector<int>(err.codes, err.codes + err.stored()); }
};

// Callers fill this with designated initialisers, so any field they skip keeps these defaults:
// slot 1, request 0, 300 K, 1e5 Pa, no compounds and no outputs requested.
struct PhpropRequest {
  int islot = 1;
  int iopt = 0;
  double t = 300.0;
  double p = 1.0e5;
  int nc = 0;
  const int* list = nullptr;
  const double* x = nullptr;
  RequestMask lv{};
  RequestMask lf{};
  int igsw = 0;
  RequestMask lh{};
};

// Outputs are written straight into O, so any output PHPROP leaves alone keeps its sentinel.
inline void call_phprop(const PhpropRequest& q, PhpropOutputs& o) {
  PHPROP(q.islot, q.iopt, o.istate, o.iaux, o.zout, q.t, q.p, q.nc, q.list, q.x, q.lv, o.v,
         o.dvdt, o.dvdp, o.dvdn.data(), q.lf, o.lnphi.data(), o.dlpdt.data(), o.dlpdp.data(),
         o.dlpdn.data(), q.igsw, q.lh, o.h, o.dhdt, o.dhdp, o.dhdn.data(), o.s, o.dsdt, o.dsdp,
         o.dsdn.data(), o.err);
}

}  // namespace kelmar::testing
