// Test support for the cubic equation of state: bank constants of a few compounds (single
// precision, widened as the library widens them), loading them into the model constants,
// a small in-memory binary-parameter registry and stand-ins for the pure-compound correlations,
// a prepared phase state with every property and derivative, and finite-difference helpers.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "models/phprop.h"
#include "models/registry_state.h"

namespace kelmar::srk_test {

inline constexpr double kR = 8.31441;

// The bank's values for one compound (items 2, 3, 5 and the CAS number).
struct BankCompound {
  float tc;
  float pc;
  float omega;
  std::string_view cas;
  int kind = 1;
};

inline constexpr BankCompound kMethane{190.564f, 4599200.0f, 0.0104f, "000074-82-8"};
inline constexpr BankCompound kPropane{369.85f, 4247660.0f, 0.152f, "000074-98-6"};
inline constexpr BankCompound kCarbonDioxide{304.1282f, 7377300.0f, 0.223f, "000124-38-9"};
inline constexpr BankCompound kHydrogen{33.0f, 1290000.0f, -0.218f, "001333-74-0"};
inline constexpr BankCompound kWater{647.096f, 2.2064e7f, 0.344f, "007732-18-5"};
inline constexpr BankCompound kEthane{305.33f, 4871800.0f, 0.0991f, "000074-84-0"};
// Helium is not in the bank: constants for the tests of its alpha form only.
inline constexpr BankCompound kHelium{5.1953f, 227600.0f, -0.382f, "007440-59-7"};

struct FakeKijRegistry;
FakeKijRegistry& fake_kij();
void reset_fake_kij();

// Correlations of compounds that are only in the model constants, not in the compound table:
// no data, as for a compound without correlation blocks.
inline void no_correlation_data(ErrorList& err) {
  err.reset();
  err.append(13151);  // the vapour-pressure routine's no-data code
}

// Fills the model constants with the given compounds in slots 1..n, and puts the family's
// dependencies and the fake binary-parameter registry back to their starting state. The
// compounds have no correlation data: vapour pressure and liquid density report no data.
inline void load_compounds(const std::vector<BankCompound>& compounds) {
  MCONST();
  detail::srk_dependencies = SrkDependencies{};
  detail::srk_dependencies.vapour_pressure = [](int, const int*, double, bool, double*, double*,
                                                ErrorList& err) { no_correlation_data(err); };
  detail::srk_dependencies.liquid_density = [](int, const int*, double, int, double*, double*,
                                               double*, ErrorList& err) {
    no_correlation_data(err);
  };
  detail::eos_compound_data = EosCompoundData{};
  detail::eos_mixture_state = EosMixtureState{};
  reset_fake_kij();
  ModelConstants& mc = detail::model_constants;
  mc = ModelConstants{};
  mc.R = kR;
  int i = 0;
  for (const BankCompound& c : compounds) {
    mc.Tc[i] = double(c.tc);
    mc.Pc[i] = double(c.pc);
    mc.omega[i] = double(c.omega);
    mc.M[i] = kMissing;
    mc.Vc[i] = kMissing;
    mc.dipole[i] = kMissing;
    mc.CAS[i] = FixedText<12>(c.cas);
    mc.kind[i] = c.kind;
    ++i;
  }
  mc.NC = i;
}

// An in-memory binary-parameter registry: instances 1..10 with up to three tables of values
// at packed pair positions (i-1)(i-2)/2 + j, i > j.
struct FakeKijRegistry {
  std::array<int, 11> ntab{};
  std::array<int, 11> kind{};
  std::array<std::array<std::array<float, 67>, 3>, 11> value{};
};

inline FakeKijRegistry& fake_kij() {
  static FakeKijRegistry r;
  return r;
}
inline void reset_fake_kij() { fake_kij() = FakeKijRegistry{}; }

inline int fake_kij_tables(int instance) {
  return (instance >= 1 && instance <= 10) ? fake_kij().ntab[instance] : 0;
}
inline int fake_kij_kind(int instance) {
  return (instance >= 1 && instance <= 10) ? fake_kij().kind[instance] : 0;
}
inline float fake_kij_value(int instance, int table, int i, int j) {
  if (instance < 1 || instance > 10 || table < 1 || table > 3 || i <= j) return 0.0f;
  return fake_kij().value[instance][table - 1][(i - 1) * (i - 2) / 2 + j];
}

// Installs the fake registry and sets pair (i, j) of instance INSTANCE to the given tables.
inline void set_kij(int instance, int i, int j, std::initializer_list<float> tables) {
  SrkDependencies& dep = detail::srk_dependencies;
  dep.kij_tables = &fake_kij_tables;
  dep.kij_kind = &fake_kij_kind;
  dep.kij_value = &fake_kij_value;
  FakeKijRegistry& r = fake_kij();
  if (i < j) std::swap(i, j);
  int t = 0;
  for (float v : tables) r.value[instance][t++][(i - 1) * (i - 2) / 2 + j] = v;
  if (t > r.ntab[instance]) r.ntab[instance] = t;
  r.kind[instance] = 1;
}

// Defines a type-17 model with the given options (option 1 is set to 17).
inline void define_type17(std::vector<int> options, ErrorList& err) {
  std::array<int, kModelOptions> o{};
  o[0] = 17;
  int n = static_cast<int>(options.size()) + 1;
  for (size_t k = 0; k < options.size(); ++k) o[k + 1] = options[k];
  int nstore = 0, nkind = 0;
  std::array<int, 2> kinds{};
  SRKSET(n, o, false, nstore, nkind, kinds, err);
}

// Model options from option 2 on, as the family operations receive them.
struct Opts {
  std::array<int, kModelOptions> v{};
  Opts(int alpha = 0, int trans = 0, int rule = 0, int set1 = 0, int set2 = 0, int set3 = 0) {
    v = {alpha, trans, rule, set1, set2, set3};
  }
  const int* data() const { return v.data(); }
};

// Everything the evaluations return for one prepared state.
struct Props {
  int ifound = -5, iaux = -5;
  int nerr = 0;
  double z = 0, v = 0, dvdt = 0, dvdp = 0, h = 0, dhdt = 0, dhdp = 0, s = 0, dsdt = 0, dsdp = 0;
  std::vector<double> lnphi, dlpdt, dlpdp, dlpdn, dvdn, dhdn, dsdn;
};

// Prepares the state at T, P, X (amounts, list 1..n unless given) for IREQ and evaluates all.
inline Props evaluate(const Opts& opts, int ireq, double t, double p, std::vector<double> x,
                      std::vector<int> list = {}, int igsw = 1) {
  const int n = static_cast<int>(x.size());
  if (list.empty())
    for (int k = 1; k <= n; ++k) list.push_back(k);
  Props r;
  ErrorBuffer<10> err;
  SRKPHS(true, 2, 2, opts.data(), ireq, r.ifound, r.iaux, t, p, n, list.data(), x.data(), err);
  r.nerr = err.count;
  if (err.count != 0) return r;
  r.lnphi.assign(n, 0.0);
  r.dlpdt.assign(n, 0.0);
  r.dlpdp.assign(n, 0.0);
  r.dlpdn.assign(n * (n + 1) / 2, 0.0);
  r.dvdn.assign(n, 0.0);
  r.dhdn.assign(n, 0.0);
  r.dsdn.assign(n, 0.0);
  const DerivFlags all{true, true, true};
  SRKLNF(n, list.data(), x.data(), t, p, all, r.z, r.lnphi.data(), r.dlpdt.data(),
         r.dlpdp.data(), r.dlpdn.data());
  SRKVOL(n, list.data(), x.data(), t, p, all, r.v, r.dvdt, r.dvdp, r.dvdn.data());
  SRKHS(n, list.data(), x.data(), t, p, igsw, all, r.h, r.dhdt, r.dhdp, r.dhdn.data(), r.s,
        r.dsdt, r.dsdp, r.dsdn.data());
  return r;
}

// The ideal-gas cache computes through ROUTINE from now on.
inline void testing_install_ideal_gas(IdealGasFn routine) { detail::ideal_gas_routine = routine; }

// Recomputes the ideal-gas cache of compounds 1..N at T (with heat capacities).
inline void refresh_ideal_gas(double t, int n) {
  std::vector<int> list;
  for (int k = 1; k <= n; ++k) list.push_back(k);
  raise_state_counter();
  ErrorBuffer<10> err;
  IGCACH(state_counter(), t, true, n, list.data(), err);
  EXPECT_EQ(err.count, 0);
}

// Relative agreement to TOL, with SCALE as the magnitude below which differences are absolute.
inline ::testing::AssertionResult close_to(double actual, double expected, double tol,
                                            double scale = 0.0) {
  const double lim = tol * std::fmax(std::fabs(expected), scale);
  if (std::fabs(actual - expected) <= lim) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " differs from " << expected << " by "
                                       << actual - expected << " (allowed " << lim << ")";
}

}  // namespace kelmar::srk_test
