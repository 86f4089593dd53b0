// The finite-difference drivers: agreement with the analytic derivatives of the test family,
// their steps, the LTEMP sequence of their reruns, failed reruns, the packed layout of the
// mole-number derivatives, and the ideal-gas cache around the temperature step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "models/phprop.h"
#include "tests/support/compound_support.h"
#include "tests/support/model_seams.h"
#include "tests/support/phprop_call.h"
#include "tests/support/virial_family.h"

namespace kelmar {
namespace {

using testing::kAll;
using testing::kUntouched;
using testing::PhpropOutputs;
using testing::PhpropRequest;

// Relative difference, against the larger of |analytic| and a scale of the quantity (so that an
// entry that happens to be near zero is judged against the size of its neighbours).
double rel(double fd, double an, double scale) {
  return std::abs(fd - an) / std::max(std::abs(an), scale);
}
double scale_of(const double* a, int n) {
  double m = 0.0;
  for (int k = 0; k < n; ++k) m = std::max(m, std::abs(a[k]));
  return 1e-3 * m;
}

// PHPROP on the test family at a substitute liquid state (request 2002, found 8) takes every
// derivative from the drivers; at the liquid root (request 0, found 2) from the family itself.
class DriversThroughPhprop : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    testing::use_three_compound_virial_mixture();
    ErrorBuffer<4> err;
    int slot = 0;
    const int options[1] = {17};
    MDLDEF(1, options, false, slot, err);
    const int models[8] = {slot, slot, slot, 0, 0, 0, 0, 0};
    int phase = 0;
    PHDDEF(2, 0, models, phase, err);
  }
  PhpropRequest request(int iopt) {
    PhpropRequest q;
    q.islot = 1;
    q.iopt = iopt;
    q.t = 350.0;
    q.p = 5.0e6;
    q.nc = 3;
    q.list = list;
    q.x = x;
    q.lf = kAll;
    q.lv = kAll;
    q.lh = kAll;
    q.igsw = GetParam();
    return q;
  }
  const int list[3] = {3, 1, 2};
  const double x[3] = {60.0, 0.4, 139.6};  // amounts: two stepped down, one up
};

TEST_P(DriversThroughPhprop, AgreeWithTheAnalyticDerivatives) {
  PhpropOutputs an;
  testing::call_phprop(request(0), an);
  ASSERT_EQ(an.codes(), std::vector<int>{});
  ASSERT_EQ(an.istate, 2);
  const size_t analytic_setups = testing::virial().setups.size();
  EXPECT_EQ(analytic_setups, 1u);

  PhpropOutputs fd;
  testing::call_phprop(request(kRequestPhaseState), fd);
  ASSERT_EQ(fd.codes(), std::vector<int>{});
  EXPECT_EQ(fd.istate, 8);
  EXPECT_EQ(fd.zout, kUntouched);  // the drivers never hand back ZOUT
  // One set-up by PHPROP, then for each class T, P, three amounts and the restore.
  EXPECT_EQ(testing::virial().setups.size() - analytic_setups, 1u + 3u * 6u);

  constexpr double kTol = 1e-6;
  EXPECT_EQ(fd.v, an.v);
  EXPECT_EQ(fd.h, an.h);
  EXPECT_EQ(fd.s, an.s);
  EXPECT_LT(rel(fd.dvdt, an.dvdt, 0.0), kTol);
  EXPECT_LT(rel(fd.dvdp, an.dvdp, 0.0), kTol);
  EXPECT_LT(rel(fd.dhdt, an.dhdt, 0.0), kTol);
  EXPECT_LT(rel(fd.dhdp, an.dhdp, 0.0), kTol);
  EXPECT_LT(rel(fd.dsdt, an.dsdt, 0.0), kTol);
  EXPECT_LT(rel(fd.dsdp, an.dsdp, 0.0), kTol);
  const double sv = scale_of(an.dvdn.data(), 3), sh = scale_of(an.dhdn.data(), 3),
               ss = scale_of(an.dsdn.data(), 3), st = scale_of(an.dlpdt.data(), 3),
               sp = scale_of(an.dlpdp.data(), 3), sn = scale_of(an.dlpdn.data(), 6);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(fd.lnphi[k], an.lnphi[k]);
    EXPECT_LT(rel(fd.dlpdt[k], an.dlpdt[k], st), kTol);
    EXPECT_LT(rel(fd.dlpdp[k], an.dlpdp[k], sp), kTol);
    EXPECT_LT(rel(fd.dvdn[k], an.dvdn[k], sv), kTol);
    EXPECT_LT(rel(fd.dhdn[k], an.dhdn[k], sh), kTol);
    EXPECT_LT(rel(fd.dsdn[k], an.dsdn[k], ss), kTol);
  }
  for (int k = 0; k < 6; ++k) EXPECT_LT(rel(fd.dlpdn[k], an.dlpdn[k], sn), kTol) << k;
  EXPECT_EQ(fd.dlpdn[6], kUntouched);

  // The drivers leave the state and the ideal-gas cache at the base conditions: a further
  // analytic call in the same conditions gives the same numbers.
  PhpropOutputs again;
  testing::call_phprop(request(0), again);
  EXPECT_EQ(again.lnphi, an.lnphi);
  EXPECT_EQ(again.dhdt, an.dhdt);
}

INSTANTIATE_TEST_SUITE_P(TotalsAndDepartures, DriversThroughPhprop, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0 ? "Totals" : "Departures");
                         });

// A finite-difference family whose type brackets the run with the mode switch (type 26): the
// switch is off around each class's run and on after it.
TEST(DriverModeSwitch, BracketsEachRun) {
  testing::reset_models(2);
  testing::install_family(26, &testing::kVirialFamily);
  testing::set_three_compound_mixture();
  ErrorBuffer<4> err;
  int slot = 0;
  const int options[1] = {26};
  MDLDEF(1, options, false, slot, err);
  const int models[8] = {slot, slot, 0, 0, 0, 0, 0, 0};
  int phase = 0;
  PHDDEF(1, 0, models, phase, err);
  PhpropRequest q;
  q.iopt = kRequestPhaseState;
  q.nc = 0;
  const double x[2] = {0.5, 0.5};
  q.x = x;
  q.lf = RequestMask{true, true, false, false};
  q.lv = RequestMask{true, false, true, false};
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_EQ(o.istate, 7);
  EXPECT_EQ(testing::virial().mode_switches, (std::vector<bool>{false, true, false, true}));
}

// --- the drivers called directly -----------------------------------------------------------

class Drivers : public ::testing::Test {
 protected:
  void SetUp() override {
    MCONST();
    testing::set_three_compound_mixture();
    testing::install_ideal_gas_routine(&testing::linear_ideal_gas_routine);
    prepare_base();
  }
  void prepare_base() {
    ErrorBuffer<4> err;
    int ifound = 0, iaux = 0;
    testing::virial_ops::setup(true, 2, 2, opts, 8, ifound, iaux, t, p, 3, list, x, err);
    testing::virial().setups.clear();
  }
  std::vector<testing::SetupCall>& setups() { return testing::virial().setups; }
  const int opts[kModelOptions] = {4, 5};
  const int list[3] = {1, 2, 3};
  const double x[3] = {0.5, 0.49999, 0.7};
  const double t = 320.0;
  const double p = 3.0e6;
};

TEST_F(Drivers, StepsAndTheLtempSequence) {
  ErrorBuffer<10> err;
  double v = 0, dvdt = 0, dvdp = 0, dvdn[3];
  NDSCAL(&testing::virial_ops::setup, &testing::virial_ops::volume, 2, 1, opts, 8, 3, list, x, t,
         p, DerivFlags{true, true, true}, v, dvdt, dvdp, dvdn, err);
  EXPECT_EQ(err.count, 0);
  const auto& s = setups();
  ASSERT_EQ(s.size(), 6u);
  // T rerun, P rerun, three amounts, restore.
  EXPECT_EQ(s[0].t, t + 0.0001);
  EXPECT_TRUE(s[0].ltemp);
  EXPECT_EQ(s[1].p, p + 1.0);
  EXPECT_TRUE(s[1].ltemp);  // the first set-up after the temperature rerun
  EXPECT_EQ(s[1].t, t);
  EXPECT_EQ(s[2].x[0], 0.5 - 1e-5);  // 0.5 steps down
  EXPECT_EQ(s[3].x[1], 0.49999 + 1e-5);
  EXPECT_EQ(s[4].x[2], 0.7 - 1e-5);
  for (int k = 2; k <= 4; ++k) {
    EXPECT_FALSE(s[k].ltemp);
    for (int i = 0; i < 3; ++i)
      if (i != k - 2) {
        EXPECT_EQ(s[k].x[i], x[i]);  // only one amount moves, and is restored
      }
  }
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(s[k].lt, 0);
    EXPECT_EQ(s[k].ln, 1);
    EXPECT_EQ(s[k].ireq, 8);
    EXPECT_EQ(s[k].opts[0], 4);
  }
  EXPECT_FALSE(s[5].ltemp);
  EXPECT_EQ(s[5].lt, 2);
  EXPECT_EQ(s[5].ln, 1);
  EXPECT_EQ(s[5].t, t);
  EXPECT_EQ(s[5].p, p);
  EXPECT_EQ(std::vector<double>(s[5].x.begin(), s[5].x.begin() + 3),
            std::vector<double>(x, x + 3));
}

TEST_F(Drivers, OnlyTheTemperatureStepRestoresWithLtemp) {
  ErrorBuffer<10> err;
  double v = 0, dvdt = 0, dvdp = kUntouched, dvdn[3] = {kUntouched, kUntouched, kUntouched};
  NDSCAL(&testing::virial_ops::setup, &testing::virial_ops::volume, 1, 1, opts, 7, 3, list, x, t,
         p, DerivFlags{true, false, false}, v, dvdt, dvdp, dvdn, err);
  ASSERT_EQ(setups().size(), 2u);
  EXPECT_TRUE(setups()[1].ltemp);
  EXPECT_EQ(testing::virial().t_terms, t);  // the temperature terms are back at T
  EXPECT_EQ(dvdp, kUntouched);
  EXPECT_EQ(dvdn[0], kUntouched);

  setups().clear();
  NDSCAL(&testing::virial_ops::setup, &testing::virial_ops::volume, 1, 1, opts, 7, 3, list, x, t,
         p, DerivFlags{false, true, false}, v, dvdt, dvdp, dvdn, err);
  ASSERT_EQ(setups().size(), 2u);
  EXPECT_FALSE(setups()[0].ltemp);
  EXPECT_FALSE(setups()[1].ltemp);
}

TEST_F(Drivers, AFailedTemperatureRerunMarksOnlyItsDerivative) {
  testing::virial().setup_error = [this](const testing::SetupCall& c) {
    return c.t != t ? 12675 : 0;
  };
  ErrorBuffer<10> err;
  double v = 0, dvdt = 0, dvdp = 0, dvdn[3];
  NDSCAL(&testing::virial_ops::setup, &testing::virial_ops::volume, 1, 1, opts, 7, 3, list, x, t,
         p, DerivFlags{true, true, true}, v, dvdt, dvdp, dvdn, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{12675});
  EXPECT_EQ(dvdt, -machine().BIG);
  EXPECT_NE(dvdp, -machine().BIG);
  EXPECT_NE(dvdn[2], -machine().BIG);
  EXPECT_TRUE(setups()[1].ltemp);  // the pressure rerun recomputes the terms at T
  // dV/dP is right although the temperature rerun failed (the terms were recomputed at T).
  const double n = x[0] + x[1] + x[2];
  EXPECT_NEAR(dvdp, -n * 8.31441 * t / (p * p), 1e-6 * n * 8.31441 * t / (p * p));
}

TEST_F(Drivers, WarningsOfARerunAreCountedAndDoNotFailIt) {
  testing::virial().setup_error = [this](const testing::SetupCall& c) {
    return c.p != p ? -12345 : 0;
  };
  ErrorBuffer<10> err;
  double v = 0, dvdt = 0, dvdp = 0, dvdn[3];
  NDSCAL(&testing::virial_ops::setup, &testing::virial_ops::volume, 1, 1, opts, 7, 3, list, x, t,
         p, DerivFlags{false, true, false}, v, dvdt, dvdp, dvdn, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{-12345});
  EXPECT_NE(dvdp, -machine().BIG);
}

// DLPDN(i(i-1)/2 + j) holds d ln phi(i) / d X(j) for j <= i, written by rerun j.
TEST_F(Drivers, PackedMoleNumberDerivativesOfLnPhi) {
  ErrorBuffer<10> err;
  double lnphi[3], dlpdt[3], dlpdp[3];
  double dlpdn[8];
  std::fill(dlpdn, dlpdn + 8, kUntouched);
  NDVECT(&testing::virial_ops::setup, &testing::virial_ops::lnphi, 0, 2, opts, 7, 3, list, x, t,
         p, DerivFlags{false, false, true}, lnphi, dlpdt, dlpdp, dlpdn, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(dlpdn[6], kUntouched);
  EXPECT_EQ(setups().size(), 4u);  // three composition reruns and the restore
  // Pair (1, 2) from the rerun of compound 1: one-sided difference of ln phi(2) in X(1).
  const double h = -1e-5;
  double xp[3] = {x[0] + h, x[1], x[2]};
  ErrorBuffer<4> e;
  int ifound = 0, iaux = 0;
  double z = 0, lp[3], u[6];
  testing::virial_ops::setup(false, 0, 1, opts, 7, ifound, iaux, t, p, 3, list, xp, e);
  testing::virial_ops::lnphi(3, list, xp, t, p, DerivFlags{}, z, lp, u, u, u);
  EXPECT_EQ(dlpdn[1], (lp[1] - lnphi[1]) / h);
  EXPECT_EQ(dlpdn[3], (lp[2] - lnphi[2]) / h);  // pair (1, 3)
}

TEST_F(Drivers, AFailedCompositionRerunMarksItsOwnPairs) {
  testing::virial().setup_error = [this](const testing::SetupCall& c) {
    return c.x[0] != x[0] ? 12675 : 0;
  };
  ErrorBuffer<10> err;
  double lnphi[3], dlpdt[3], dlpdp[3], dlpdn[6];
  NDVECT(&testing::virial_ops::setup, &testing::virial_ops::lnphi, 0, 2, opts, 7, 3, list, x, t,
         p, DerivFlags{false, false, true}, lnphi, dlpdt, dlpdp, dlpdn, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{12675});
  const double missing = -machine().BIG;
  EXPECT_EQ(dlpdn[0], missing);
  EXPECT_EQ(dlpdn[1], missing);
  EXPECT_EQ(dlpdn[3], missing);
  EXPECT_NE(dlpdn[2], missing);
  EXPECT_NE(dlpdn[4], missing);
  EXPECT_NE(dlpdn[5], missing);
}

// With the whole matrix asked for, rerun j fills column j: entry (i, j) is the difference of
// ln phi(i) in X(j) for every i, the entries j <= i equal to the packed ones.
TEST_F(Drivers, TheWholeMatrixOfMoleNumberDerivatives) {
  ErrorBuffer<10> err;
  double lnphi[3], dlpdt[3], dlpdp[3], dlpdn[6];
  double matrix[10];
  std::fill(matrix, matrix + 10, kUntouched);
  NDVECT(&testing::virial_ops::setup, &testing::virial_ops::lnphi, 0, 2, opts, 7, 3, list, x, t,
         p, DerivFlags{false, false, true}, lnphi, dlpdt, dlpdp, dlpdn, matrix, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(matrix[9], kUntouched);
  EXPECT_EQ(setups().size(), 4u);  // the same reruns as for the packed triangle alone
  for (int j = 0; j < 3; ++j) {
    const double h = x[j] < 0.5 ? 1e-5 : -1e-5;
    double xp[3] = {x[0], x[1], x[2]};
    xp[j] += h;
    ErrorBuffer<4> e;
    int ifound = 0, iaux = 0;
    double z = 0, lp[3], u[6];
    testing::virial_ops::setup(false, 0, 1, opts, 7, ifound, iaux, t, p, 3, list, xp, e);
    testing::virial_ops::lnphi(3, list, xp, t, p, DerivFlags{}, z, lp, u, u, u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(matrix[i + 3 * j], (lp[i] - lnphi[i]) / h) << i << ", " << j;
      if (j <= i) {
        EXPECT_EQ(matrix[i + 3 * j], dlpdn[(i + 1) * i / 2 + j]) << i << ", " << j;
      }
    }
  }
}

TEST_F(Drivers, AFailedCompositionRerunMarksItsOwnColumnOfTheWholeMatrix) {
  testing::virial().setup_error = [this](const testing::SetupCall& c) {
    return c.x[1] != x[1] ? 12675 : 0;
  };
  ErrorBuffer<10> err;
  double lnphi[3], dlpdt[3], dlpdp[3], dlpdn[6], matrix[9];
  NDVECT(&testing::virial_ops::setup, &testing::virial_ops::lnphi, 0, 2, opts, 7, 3, list, x, t,
         p, DerivFlags{false, false, true}, lnphi, dlpdt, dlpdp, dlpdn, matrix, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{12675});
  const double missing = -machine().BIG;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(matrix[i], missing) << i;
    EXPECT_EQ(matrix[i + 3], missing) << i;
    EXPECT_NE(matrix[i + 6], missing) << i;
  }
}

TEST_F(Drivers, AFailedTemperatureRerunOfLnPhiMarksEveryEntry) {
  testing::virial().setup_error = [this](const testing::SetupCall& c) {
    return c.t != t ? 12675 : 0;
  };
  ErrorBuffer<10> err;
  double lnphi[3], dlpdt[3], dlpdp[3], dlpdn[6];
  NDVECT(&testing::virial_ops::setup, &testing::virial_ops::lnphi, 1, 1, opts, 7, 3, list, x, t,
         p, DerivFlags{true, true, false}, lnphi, dlpdt, dlpdp, dlpdn, err);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(dlpdt[k], -machine().BIG);
    EXPECT_NE(dlpdp[k], -machine().BIG);
  }
}

// NDIGAS moves the ideal-gas enthalpies and entropies to T + dT for its temperature rerun and
// back; heat capacities are recomputed only when the caller prepared second orders.
TEST_F(Drivers, TheEnthalpyDriverPutsTheIdealGasCacheBack) {
  ErrorBuffer<10> err;
  IGCACH(77, t, true, 3, list, err);
  const IdealGasCache before = ideal_gas_cache();
  auto& g = testing::linear_ideal_gas();
  g.calls = 0;
  g.t.clear();
  g.lcp.clear();
  double h, dhdt, dhdp, dhdn[3], s, dsdt, dsdp, dsdn[3];
  NDIGAS(&testing::virial_ops::setup, &testing::virial_ops::enthalpy_entropy, 1, 1, opts, 7, 3,
         list, x, t, p, 0, DerivFlags{true, false, false}, h, dhdt, dhdp, dhdn, s, dsdt, dsdp,
         dsdn, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(g.t, (std::vector<double>{t + 0.0001, t}));
  EXPECT_EQ(g.lcp, (std::vector<bool>{false, false}));
  const IdealGasCache& after = ideal_gas_cache();
  EXPECT_EQ(after.HIG, before.HIG);
  EXPECT_EQ(after.SIG, before.SIG);
  EXPECT_EQ(after.CPIG, before.CPIG);
  EXPECT_EQ(after.KEYHS, 77u);
  EXPECT_EQ(setups()[0].lt, 1);  // the enthalpy reruns ask for LT 1, LN 1
  EXPECT_EQ(setups()[0].ln, 1);
  // The state is back at the base conditions: the analytic dH/dT and dS/dT there, ideal-gas
  // heat capacities included, agree with the driver's.
  double ah, adhdt, u, un[3], as, adsdt;
  testing::virial_ops::enthalpy_entropy(3, list, x, t, p, 0, DerivFlags{true, false, false}, ah,
                                        adhdt, u, un, as, adsdt, u, un);
  EXPECT_EQ(ah, h);
  EXPECT_EQ(as, s);
  EXPECT_LT(std::abs(dhdt - adhdt), 1e-6 * std::abs(adhdt));
  EXPECT_LT(std::abs(dsdt - adsdt), 1e-6 * std::abs(adsdt));

  NDIGAS(&testing::virial_ops::setup, &testing::virial_ops::enthalpy_entropy, 2, 1, opts, 7, 3,
         list, x, t, p, 0, DerivFlags{true, false, false}, h, dhdt, dhdp, dhdn, s, dsdt, dsdp,
         dsdn, err);
  EXPECT_TRUE(g.lcp.back());
}

TEST_F(Drivers, IdealGasEntriesOfTheEnthalpyDriverAreCountedNeverJudged) {
  testing::linear_ideal_gas().fail_code = 13242;
  ErrorBuffer<10> err;
  double h, dhdt = 0, dhdp = 0, dhdn[3], s, dsdt = 0, dsdp = 0, dsdn[3];
  NDIGAS(&testing::virial_ops::setup, &testing::virial_ops::enthalpy_entropy, 1, 1, opts, 7, 3,
         list, x, t, p, 1, DerivFlags{true, true, false}, h, dhdt, dhdp, dhdn, s, dsdt, dsdp,
         dsdn, err);
  EXPECT_EQ(testing::codes(err), (std::vector<int>{13242, 13242}));
  EXPECT_NE(dhdt, -machine().BIG);
  EXPECT_NE(dsdt, -machine().BIG);
  EXPECT_NE(dhdp, -machine().BIG);
}

}  // namespace
}  // namespace kelmar
