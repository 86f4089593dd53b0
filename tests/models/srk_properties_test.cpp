// Volume, ln phi, enthalpy and entropy of the cubic equation of state: reference values, every
// analytic derivative against central differences of its value, and the identities the
// properties obey (Gibbs-Duhem, Euler, dlnphi/dP = Vbar/RT - 1/P, G_dep = RT sum x ln phi).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "models/phprop.h"
#include "tests/support/srk_support.h"
#include "tests/support/test_names.h"

namespace kelmar {
namespace {

using namespace srk_test;

// Type-17 model [17, 0, 0, 0, 1] over the compounds loaded, with k_ij of instance 1.
void define_soave(std::initializer_list<BankCompound> compounds) {
  load_compounds(compounds);
  // A constant k_ij of 0.0, so the model sees no binary correction.
  set_kij(1, 2, 1, {0.0f});
  ErrorBuffer<10> err;
  define_type17({0, 0, 0, 1}, err);
  ASSERT_EQ(err.count, 0);
}

// ----- Reference values ----------------------------------------------------------------------

struct Reference {
  const char* name;
  std::vector<BankCompound> compounds;
  // Stored as a float and passed through set_kij as a constant.
  float k12;
  double t, p;
  std::vector<double> x;
  // ireq is the phase asked for. found is the ifound expected back, and it differs from ireq in
  // the first three cases, which ask with 0.
  int ireq;
  int found;
  double z;
  std::vector<double> lnphi;
  double hdep, sdep;
};

void PrintTo(const Reference& r, std::ostream* os) { *os << r.name; }

class SrkReferenceValues : public ::testing::TestWithParam<Reference> {};

TEST_P(SrkReferenceValues, MatchTheWorkedNumbers) {
  const Reference& c = GetParam();
  load_compounds(c.compounds);
  set_kij(1, 2, 1, {c.k12});
  ErrorBuffer<10> err;
  define_type17({0, 0, 0, 1}, err);
  ASSERT_EQ(err.count, 0);
  const Props r = evaluate(Opts(0, 0, 0, 1), c.ireq, c.t, c.p, c.x);
  ASSERT_EQ(r.nerr, 0);
  EXPECT_EQ(r.ifound, c.found);
  // Half a unit of the last digit given.
  EXPECT_NEAR(r.z, c.z, 5e-9);
  for (size_t k = 0; k < c.lnphi.size(); ++k) EXPECT_NEAR(r.lnphi[k], c.lnphi[k], 5e-8);
  EXPECT_NEAR(r.h, c.hdep, 5e-4);
  EXPECT_NEAR(r.s, c.sdep, 5e-7);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedNumbers, SrkReferenceValues,
    ::testing::Values(
        Reference{"methane vapour", {kMethane}, 0.0f, 300.0, 5e6, {1.0}, 0, 1, 0.92376523,
                  {-0.0800781}, -831.468, -2.105758},
        Reference{"methane and CO2, k 0.093", {kMethane, kCarbonDioxide}, 0.093f, 250.0, 5e6,
                  {0.5, 0.5}, 0, 1, 0.66293007, {-0.1038373, -0.4836585}, -2364.430, -7.015381},
        Reference{"methane and CO2, k 0", {kMethane, kCarbonDioxide}, 0.0f, 250.0, 5e6,
                  {0.5, 0.5}, 0, 1, 0.62221810, {-0.1153612, -0.5187485}, -2634.788, -7.903029},
        Reference{"propane liquid", {kPropane}, 0.0f, 300.0, 2e6, {1.0}, 2, 2, 0.07803659,
                  {-0.8082429}, -16164.159, -47.160467},
        Reference{"hydrogen vapour", {kHydrogen}, 0.0f, 300.0, 1e7, {1.0}, 1, 1, 1.05575078,
                  {0.0538864}, 62.486, -0.239747}),
    [](const ::testing::TestParamInfo<Reference>& info) {
      return kelmar::testing::test_case_name(info.param.name);
    });

TEST(SrkProperties, MethaneDensityAndLiquidWaterVolume) {
  define_soave({kMethane, kWater});
  // The last argument picks compound 1 alone from the two loaded.
  const Props m = evaluate(Opts(0, 0, 0, 1), 1, 300.0, 1e5, {1.0}, {1});
  ASSERT_EQ(m.nerr, 0);
  EXPECT_TRUE(close_to(1.0 / m.v, 40.158, 2e-5));
  const Props w = evaluate(Opts(0, 0, 0, 1), 2, 300.0, 1e5, {1.0}, {2});
  ASSERT_EQ(w.nerr, 0);
  EXPECT_EQ(w.ifound, 2);
  EXPECT_TRUE(close_to(w.v, 2.38713e-5, 2e-6));
}

// ----- Derivatives against central differences -------------------------------------------------

struct DerivState {
  const char* name;
  std::vector<BankCompound> compounds;
  float k12;
  double t, p;
  std::vector<double> x;
  int ireq;
  int found;
  // The iaux expected back: -1 in the vapour cases above Tstar, 0 otherwise.
  int aux;
};

void PrintTo(const DerivState& s, std::ostream* os) { *os << s.name; }

class SrkDerivatives : public ::testing::TestWithParam<DerivState> {
 protected:
  void SetUp() override {
    const DerivState& c = GetParam();
    load_compounds(c.compounds);
    // The slope and curvature of the (1,2) table make the T derivatives include k_ij terms. The
    // third-compound pairs matter only in the ternary states.
    set_kij(1, 2, 1, {c.k12, 1e-4f, -2e-7f});
    set_kij(1, 3, 1, {0.02f, 0.0f, 0.0f});
    set_kij(1, 3, 2, {-0.01f, 5e-5f, 0.0f});
    ErrorBuffer<10> err;
    define_type17({0, 0, 0, 1}, err);
    ASSERT_EQ(err.count, 0);
  }
  // igsw 1 yields departures. igsw 0, as used below, adds the ideal-gas parts.
  Props at(double t, double p, const std::vector<double>& x, int igsw = 1) const {
    return evaluate(Opts(0, 0, 0, 1), GetParam().ireq, t, p, x, {}, igsw);
  }
};

// Compares every analytic derivative with a central difference of the matching value.
void check_against_differences(const std::function<Props(double, double, std::vector<double>)>& f,
                               double t, double p, const std::vector<double>& x) {
  const Props o = f(t, p, x);
  ASSERT_EQ(o.nerr, 0);
  const int n = static_cast<int>(x.size());
  const double tol = 1e-6;
  auto check = [&](const char* what, double an, double plus, double minus, double h,
                   double scale) {
    // Central difference (plus - minus) / 2h. scale is passed to close_to alongside the tolerance.
    EXPECT_TRUE(close_to(an, (plus - minus) / (2.0 * h), tol, scale)) << what;
  };
  // Temperature.
  {
    const double h = 1e-3;
    const Props a = f(t + h, p, x), b = f(t - h, p, x);
    check("dV/dT", o.dvdt, a.v, b.v, h, 1e-3 * o.v / t);
    check("dH/dT", o.dhdt, a.h, b.h, h, 1e-3 * kR);
    check("dS/dT", o.dsdt, a.s, b.s, h, 1e-3 * kR / t);
    for (int k = 0; k < n; ++k) check("dlnphi/dT", o.dlpdt[k], a.lnphi[k], b.lnphi[k], h, 1e-4 / t);
  }
  // Pressure.
  {
    // A relative step. At 5 MPa it is 500 Pa.
    const double h = 1e-4 * p;
    const Props a = f(t, p + h, x), b = f(t, p - h, x);
    check("dV/dP", o.dvdp, a.v, b.v, h, 0.0);
    // dH/dP has units of volume, hence a scale of |V|.
    check("dH/dP", o.dhdp, a.h, b.h, h, 1e-3 * std::fabs(o.v));
    check("dS/dP", o.dsdp, a.s, b.s, h, 1e-3 * kR / p);
    for (int k = 0; k < n; ++k) check("dlnphi/dP", o.dlpdp[k], a.lnphi[k], b.lnphi[k], h, 1e-4 / p);
  }
  // Amounts.
  for (int j = 0; j < n; ++j) {
    const double h = 1e-6;
    std::vector<double> xp = x, xm = x;
    xp[j] += h;
    xm[j] -= h;
    const Props a = f(t, p, xp), b = f(t, p, xm);
    check("dV/dn", o.dvdn[j], a.v, b.v, h, 1e-3 * o.v);
    check("dH/dn", o.dhdn[j], a.h, b.h, h, 1e-3 * kR * t);
    check("dS/dn", o.dsdn[j], a.s, b.s, h, 1e-3 * kR);
    for (int k = 0; k < n; ++k) {
      const int pos = k >= j ? k * (k + 1) / 2 + j : j * (j + 1) / 2 + k;
      check("dlnphi/dn", o.dlpdn[pos], a.lnphi[k], b.lnphi[k], h, 1e-2);
    }
  }
}

TEST_P(SrkDerivatives, AgreeWithCentralDifferencesOfTheValues) {
  const DerivState& c = GetParam();
  const Props o = at(c.t, c.p, c.x);
  ASSERT_EQ(o.nerr, 0);
  EXPECT_EQ(o.ifound, c.found);
  EXPECT_EQ(o.iaux, c.aux);
  check_against_differences([&](double t, double p, std::vector<double> x) { return at(t, p, x); },
                            c.t, c.p, c.x);
}

// The total properties need the ideal-gas parts: a smooth stand-in for the ideal-gas routine.
void ideal_gas_stand_in(int n, const int* list, double t, bool lcp, double* h, double* s,
                        double* cp, ErrorList& err) {
  err.reset();
  for (int k = 0; k < n; ++k) {
    // cp = a + b t is consistent with both h and s: dh/dT = a + b t and ds/dT = a/t + b = cp/t.
    // For compound 1 at 300 K: a = 23, b = 0.02, h = 6900 + 900 = 7800.
    const double a = 20.0 + 3.0 * list[k], b = 0.02 * list[k];
    h[k] = a * t + 0.5 * b * t * t;
    s[k] = a * std::log(t) + b * t;
    if (lcp) cp[k] = a + b * t;
  }
}

TEST_P(SrkDerivatives, TotalPropertiesWithIdealGasPartsAgreeToo) {
  const DerivState& c = GetParam();
  testing_install_ideal_gas(&ideal_gas_stand_in);
  auto f = [&](double t, double p, std::vector<double> x) {
    // The cached ideal-gas parts are refreshed at each shifted T, or the differences would mix
    // temperatures.
    refresh_ideal_gas(t, static_cast<int>(x.size()));
    return at(t, p, x, 0);
  };
  check_against_differences(f, c.t, c.p, c.x);
}

TEST_P(SrkDerivatives, ObeyTheThermodynamicIdentities) {
  const DerivState& c = GetParam();
  const Props o = at(c.t, c.p, c.x);
  ASSERT_EQ(o.nerr, 0);
  const int n = static_cast<int>(c.x.size());
  const double rt = kR * c.t;
  double ntot = 0.0, euler_v = 0.0, euler_h = 0.0, gdep = 0.0;
  for (int k = 0; k < n; ++k) {
    ntot += c.x[k];
    euler_v += c.x[k] * o.dvdn[k];
    euler_h += c.x[k] * o.dhdn[k];
    gdep += c.x[k] * o.lnphi[k];
  }
  // Euler: V equals the sum of n_k times the partial volume of k, because V has degree 1 in the
  // amounts.
  EXPECT_TRUE(close_to(euler_v, o.v, 1e-12));
  EXPECT_TRUE(close_to(euler_h, o.h, 1e-10, 1.0));
  // G_dep = H_dep - T S_dep = RT sum x ln phi.
  EXPECT_TRUE(close_to(o.h - c.t * o.s, rt * gdep, 1e-10, 1e-3));
  // dH/dP = V - T dV/dT.
  EXPECT_TRUE(close_to(o.dhdp, o.v - c.t * o.dvdt, 1e-10, 1e-12));
  for (int j = 0; j < n; ++j) {
    double gd = 0.0;
    for (int k = 0; k < n; ++k) {
      const int pos = k >= j ? k * (k + 1) / 2 + j : j * (j + 1) / 2 + k;
      // Gibbs-Duhem: the sum of x_k dlnphi_k/dn_j is zero for each j.
      gd += c.x[k] * o.dlpdn[pos];
    }
    EXPECT_NEAR(gd, 0.0, 1e-12) << "Gibbs-Duhem, column " << j;
    // dlnphi/dP = Vbar/RT - 1/P, with dvdn as the partial volume.
    EXPECT_TRUE(close_to(o.dlpdp[j], o.dvdn[j] / rt - 1.0 / c.p, 1e-12));
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, SrkDerivatives,
    ::testing::Values(
        DerivState{"methane vapour above Tstar", {kMethane}, 0.0f, 300.0, 5e6, {1.0}, 0, 1, -1},
        DerivState{"methane and CO2 vapour above Tstar", {kMethane, kCarbonDioxide}, 0.093f,
                   250.0, 5e6, {0.5, 0.5}, 0, 1, -1},
        DerivState{"propane liquid", {kPropane}, 0.0f, 300.0, 2e6, {1.0}, 2, 2, 0},
        DerivState{"propane vapour", {kPropane}, 0.0f, 300.0, 1e5, {1.0}, 1, 1, 0},
        DerivState{"ternary liquid", {kMethane, kPropane, kCarbonDioxide}, 0.03f, 230.0, 3e6,
                   {0.1, 0.7, 0.2}, 2, 2, 0},
        DerivState{"ternary vapour, amounts not summing to 1",
                   {kMethane, kPropane, kCarbonDioxide}, 0.03f, 300.0, 1e6, {0.8, 0.5, 0.3}, 1,
                   1, -1},
        DerivState{"hydrogen and water liquid", {kHydrogen, kWater}, 0.2f, 350.0, 1e6,
                   {0.01, 0.99}, 2, 2, 0}),
    [](const ::testing::TestParamInfo<DerivState>& info) {
      return kelmar::testing::test_case_name(info.param.name);
    });

// ----- Special entries ---------------------------------------------------------------------------

TEST(SrkProperties, AnIonGetsZerosInEveryEntry) {
  load_compounds({kMethane, BankCompound{300.0f, 5e6f, 0.1f, "IONIC", 3}, kPropane});
  ErrorBuffer<10> err;
  define_type17({0}, err);
  ASSERT_EQ(err.count, 0);
  const Props r = evaluate(Opts(0), 0, 300.0, 1e6, {0.5, 0.2, 0.3});
  ASSERT_EQ(r.nerr, 0);
  EXPECT_EQ(r.lnphi[1], 0.0);
  EXPECT_EQ(r.dlpdt[1], 0.0);
  EXPECT_EQ(r.dlpdp[1], 0.0);
  EXPECT_EQ(r.dvdn[1], 0.0);
  EXPECT_EQ(r.dhdn[1], 0.0);
  EXPECT_EQ(r.dsdn[1], 0.0);
  // Positions 1, 2 and 4 are the pairs (1,0), (1,1) and (2,1), which are all the pairs with the
  // ion. Positions 0 and 5 are (0,0) and (2,2).
  for (int pos : {1, 2, 4}) EXPECT_EQ(r.dlpdn[pos], 0.0);
  EXPECT_NE(r.dlpdn[0], 0.0);
  EXPECT_NE(r.dlpdn[5], 0.0);
}

TEST(SrkProperties, FlagsSelectWhatIsWritten) {
  define_soave({kMethane});
  const Opts opts(0, 0, 0, 1);
  int list[1] = {1};
  double x[1] = {1.0};
  int ifound = 0, iaux = 0;
  ErrorBuffer<10> err;
  SRKPHS(true, 2, 2, opts.data(), 0, ifound, iaux, 300.0, 1e6, 1, list, x, err);
  ASSERT_EQ(err.count, 0);
  double z = 0, lnphi = 0, dt = -7, dp = -7, dn = -7;
  // Only the pressure flag is set. The -7 sentinels show that unflagged outputs are left
  // untouched.
  SRKLNF(1, list, x, 300.0, 1e6, DerivFlags{false, true, false}, z, &lnphi, &dt, &dp, &dn);
  EXPECT_EQ(dt, -7);
  EXPECT_NE(dp, -7);
  EXPECT_EQ(dn, -7);
  double v = 0, dvdt = -7, dvdp = -7, dvdn = -7;
  // With no flags, none of the derivatives is written.
  SRKVOL(1, list, x, 300.0, 1e6, DerivFlags{}, v, dvdt, dvdp, &dvdn);
  EXPECT_EQ(dvdt, -7);
  EXPECT_EQ(dvdp, -7);
  EXPECT_EQ(dvdn, -7);
  // Ties the z from SRKLNF to the v from SRKVOL through z = Pv/RT.
  EXPECT_TRUE(close_to(z, 1e6 * v / (kR * 300.0), 1e-14));
}

TEST(SrkProperties, DeparturesDifferFromTotalsByTheIdealGasTerms) {
  define_soave({kMethane, kCarbonDioxide});
  testing_install_ideal_gas(&ideal_gas_stand_in);
  refresh_ideal_gas(280.0, 2);
  const std::vector<double> x{0.3, 0.7};
  const Props dep = evaluate(Opts(0, 0, 0, 1), 0, 280.0, 2e6, x, {}, 1);
  const Props tot = evaluate(Opts(0, 0, 0, 1), 0, 280.0, 2e6, x, {}, 0);
  // The ideal-gas enthalpy does not depend on P, so dH/dP is the same for the total and the
  // departure.
  EXPECT_DOUBLE_EQ(tot.dhdp, dep.dhdp);
  // The departure and the total dS/dP differ by R/P.
  EXPECT_TRUE(close_to(dep.dsdp - tot.dsdp, kR / 2e6, 1e-12));
  const IdealGasCache& ig = ideal_gas_cache();
  EXPECT_TRUE(close_to(tot.h - dep.h, 0.3 * ig.HIG[0] + 0.7 * ig.HIG[1], 1e-12));
  const double smix = -kR * (0.3 * std::log(0.3) + 0.7 * std::log(0.7)) - kR * std::log(20.0);
  EXPECT_TRUE(close_to(tot.s - dep.s, 0.3 * ig.SIG[0] + 0.7 * ig.SIG[1] + smix, 1e-12));
  EXPECT_TRUE(close_to(tot.dhdn[0] - dep.dhdn[0], ig.HIG[0], 1e-12));
  // The partial-entropy gap for compound 2 takes its mixing logarithm at x = 0.7.
  EXPECT_TRUE(close_to(tot.dsdn[1] - dep.dsdn[1], ig.SIG[1] - kR * std::log(0.7 * 20.0), 1e-12));
}

TEST(SrkProperties, AZeroAmountTakesNoMixingLogarithm) {
  define_soave({kMethane, kCarbonDioxide});
  testing_install_ideal_gas(&ideal_gas_stand_in);
  refresh_ideal_gas(280.0, 2);
  const Props r = evaluate(Opts(0, 0, 0, 1), 0, 280.0, 1e5, {1.0, 0.0}, {}, 0);
  const Props dep = evaluate(Opts(0, 0, 0, 1), 0, 280.0, 1e5, {1.0, 0.0}, {}, 1);
  const Props pure = evaluate(Opts(0, 0, 0, 1), 0, 280.0, 1e5, {1.0}, {1}, 0);
  // A zero amount adds nothing to the mixture entropy, so the total equals that of the pure
  // compound.
  EXPECT_TRUE(close_to(r.s, pure.s, 1e-12, 1e-9));
  // For the zero amount, the partial entropy uses ln(SMALL) in place of ln 0.
  EXPECT_TRUE(close_to(r.dsdn[1] - dep.dsdn[1],
                       ideal_gas_cache().SIG[1] - kR * std::log(machine().SMALL), 1e-12));
}

}  // namespace
}  // namespace kelmar
