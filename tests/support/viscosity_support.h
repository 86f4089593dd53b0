// Test support for the viscosity models: a package of bank compounds with a gas-mixture and a
// liquid-mixture viscosity model and a vapour and a liquid phase, one VISDSP call with every
// output filled beforehand with a sentinel, a check of the derivatives against differences, and
// a seam for the pure-compound viscosities: either the real correlations, counted, or a fake
// with values chosen per compound.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "models/phprop.h"
#include "tests/support/compound_fill.h"

namespace kelmar::testing {

inline constexpr double kViscUntouched = -777.0;

// The outputs of one VISDSP call.
struct ViscosityOutputs {
  double eta = kViscUntouched;
  double detadt = kViscUntouched;
  double detadp = kViscUntouched;
  std::array<double, 12> detadn{};
  ErrorBuffer<10> err;

  ViscosityOutputs() { detadn.fill(kViscUntouched); }
  ViscosityOutputs(const ViscosityOutputs&) = delete;
  ViscosityOutputs& operator=(const ViscosityOutputs&) = delete;

  std::vector<int> codes() const { return std::vector<int>(err.codes, err.codes + err.stored()); }
  bool fatal() const { return ERRFAT(err); }
};

inline constexpr DerivFlags kNoDerivatives{};
inline constexpr DerivFlags kAllDerivatives{true, true, true};

inline void call_visdsp(int islot, double t, double p, const std::vector<int>& list,
                        const std::vector<double>& x, const DerivFlags& d, ViscosityOutputs& o) {
  VISDSP(islot, t, p, static_cast<int>(list.size()), list.data(), x.data(), d, o.eta, o.detadt,
         o.detadp, o.detadn.data(), o.err);
}

// The pure-compound viscosity of compound I at T and its derivative from ROUTINE (VISVAP or
// VISLIQ itself), asserting a list without fatal entries.
inline void pure_viscosity(PureViscosityFn routine, int i, double t, double& value,
                           double& slope) {
  ErrorBuffer<4> err;
  routine(1, &i, t, true, &value, &slope, err);
  ASSERT_FALSE(ERRFAT(err));
}

// The viscosity of phase ISLOT alone, no derivatives, asserting a list without fatal entries.
inline double viscosity_of(int islot, double t, double p, const std::vector<int>& list,
                           const std::vector<double>& x) {
  ViscosityOutputs o;
  call_visdsp(islot, t, p, list, x, kNoDerivatives, o);
  EXPECT_FALSE(o.fatal()) << "list holds " << o.err.count << " entries";
  return o.eta;
}

// The derivatives of phase ISLOT's viscosity in O, a call at T and 1 bar with every derivative,
// against central differences of the value: dETA/dT with the step 1e-3 K (relative 1e-7), each
// dETA/dx_k with the step 1e-6 (to 1e-7 of ETA), and the Euler sum sum x_k dETA/dx_k = 0 (the
// mean does not change along the amounts).
inline void check_viscosity_derivatives(int islot, double t, const std::vector<int>& list,
                                        const std::vector<double>& x, const ViscosityOutputs& o) {
  const double ht = 1e-3;
  const double up = viscosity_of(islot, t + ht, 1e5, list, x);
  const double dn = viscosity_of(islot, t - ht, 1e5, list, x);
  EXPECT_NEAR(o.detadt, (up - dn) / (2 * ht), 1e-7 * std::abs(o.detadt));

  const int n = static_cast<int>(list.size());
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE(k);
    const double hx = 1e-6;
    std::vector<double> xp = x, xm = x;
    xp[static_cast<std::size_t>(k)] += hx;
    xm[static_cast<std::size_t>(k)] -= hx;
    const double fd =
        (viscosity_of(islot, t, 1e5, list, xp) - viscosity_of(islot, t, 1e5, list, xm)) / (2 * hx);
    EXPECT_NEAR(o.detadn[static_cast<std::size_t>(k)], fd, 1e-7 * o.eta);
  }
  double euler = 0.0;
  for (int k = 0; k < n; ++k)
    euler += x[static_cast<std::size_t>(k)] * o.detadn[static_cast<std::size_t>(k)];
  EXPECT_NEAR(euler, 0.0, 1e-15 * o.eta);
}

// A package over the compounds now in the table: the model constants, model 1 of type 18 and
// model 2 of type 19, phase 1 VAPOUR (kind 1, the gas model) and phase 2 LIQUID (kind 2, the
// liquid model). Each step is expected to succeed.
struct ViscosityPackage {
  int gas_model = 0;
  int liquid_model = 0;
  int vapour_phase = 0;
  int liquid_phase = 0;
};

inline void add_bank_compounds(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) EXPECT_NE(add_bank_compound(name), 0) << name;
}

inline ViscosityPackage define_viscosity_package() {
  ViscosityPackage pkg;
  ErrorBuffer<10> err;
  MDLINI(err);
  EXPECT_FALSE(ERRFAT(err));
  const int gas[1] = {18};
  MDLDEF(1, gas, false, pkg.gas_model, err);
  EXPECT_EQ(err.count, 0);
  const int liquid[1] = {19};
  MDLDEF(1, liquid, false, pkg.liquid_model, err);
  EXPECT_EQ(err.count, 0);
  const int vap_models[8] = {0, 0, 0, pkg.gas_model, 0, 0, 0, 0};
  PHDDEF(1, 0, vap_models, pkg.vapour_phase, err);
  EXPECT_EQ(err.count, 0);
  const int liq_models[8] = {0, 0, 0, pkg.liquid_model, 0, 0, 0, 0};
  PHDDEF(2, 0, liq_models, pkg.liquid_phase, err);
  EXPECT_EQ(err.count, 0);
  return pkg;
}

// ----- The pure-compound seam ----------------------------------------------------------------

// A fake pure-compound viscosity: for compound i, value[i] + slope[i] (T - 300 K) with the
// derivative slope[i]; codes[i], when set, is reported with the position as the routine's
// entries (a warning leaves the value, a fatal code makes it -BIG). Calls are counted per
// compound, with the derivative flag of the latest call.
struct FakePureViscosity {
  std::array<double, 13> value{};
  std::array<double, 13> slope{};
  std::array<int, 13> code{};
  std::array<int, 13> calls{};
  bool last_lderiv = false;
  int total_calls = 0;
  PureViscosityFn forward = nullptr;  // when set, the real routine answers (counted)
};

inline FakePureViscosity& fake_pure_viscosity() {
  static FakePureViscosity f;
  return f;
}

inline void fake_pure_routine(int n, const int* list, double t, bool lderiv, double* value,
                              double* dvalue, ErrorList& err) {
  FakePureViscosity& f = fake_pure_viscosity();
  err.reset();
  for (int k = 0; k < n; ++k) {
    const int i = list[k];
    ++f.calls[i];
    ++f.total_calls;
    f.last_lderiv = lderiv;
    if (f.forward != nullptr) {
      ErrorList sub = err.tail();
      f.forward(1, &list[k], t, lderiv, &value[k], &dvalue[k], sub);
      err.absorb(sub);
      continue;
    }
    value[k] = f.value[i] + f.slope[i] * (t - 300.0);
    if (lderiv) dvalue[k] = f.slope[i];
    if (f.code[i] != 0) {
      err.append(f.code[i]);
      err.append(k + 1);
      if (f.code[i] > kLastWarningCode) {
        value[k] = -1.0e35;
        if (lderiv) dvalue[k] = -1.0e35;
      }
    }
  }
}

// The gas (GAS true) or liquid family computes its pure values through the fake from now on;
// FORWARD, when given, makes the fake count and pass the call on to the real routine.
inline FakePureViscosity& install_fake_pure_viscosity(bool gas, PureViscosityFn forward = nullptr) {
  FakePureViscosity& f = fake_pure_viscosity();
  f = FakePureViscosity{};
  f.forward = forward;
  (gas ? detail::vapour_viscosity_routine : detail::liquid_viscosity_routine) =
      &fake_pure_routine;
  return f;
}

}  // namespace kelmar::testing
