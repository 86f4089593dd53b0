// Root selection of the cubic equation of state: true roots, the Gibbs-energy choice, the
// substitute volumes and their hand-over from true roots, the saturation solvers, and the
// mixture volume translation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "models/phprop.h"
#include "tests/support/srk_support.h"

namespace kelmar {
namespace {

using namespace srk_test;

// Sentinels of −5 show whether SRKPHS wrote IFOUND and IAUX.
struct Root {
  int ifound = -5;
  int iaux = -5;
  double v = 0.0;
  double proot = 0.0;
  double z = 0.0;  // P V/nRT
};

class SrkRoots : public ::testing::Test {
 protected:
  // The binary value for compounds 1 and 2 (zero by default) is set before the model is defined,
  // so the mixing rule reads it.
  void use(std::initializer_list<BankCompound> compounds, float k12 = 0.0f) {
    load_compounds(compounds);
    set_kij(1, 2, 1, {k12});
    ErrorBuffer<10> err;
    define_type17({0, 0, 0, 1}, err);
    ASSERT_EQ(err.count, 0);
  }
  // Numbers the compounds 1..n in the order of x, prepares the state for request IREQ and reads
  // VROOT and PROOT from the shared mixture state; Z uses the requested P, not PROOT.
  Root solve(int ireq, double t, double p, std::vector<double> x = {1.0}) const {
    std::vector<int> list;
    for (size_t k = 1; k <= x.size(); ++k) list.push_back(static_cast<int>(k));
    Root r;
    ErrorBuffer<10> err;
    const Opts opts(0, 0, 0, 1);
    SRKPHS(true, 1, 1, opts.data(), ireq, r.ifound, r.iaux, t, p, static_cast<int>(x.size()),
           list.data(), x.data(), err);
    EXPECT_EQ(err.count, 0);
    const EosMixtureState& st = eos_mixture_state();
    r.v = st.VROOT;
    r.proot = st.PROOT;
    r.z = p * st.VROOT / (st.NSUM * kR * t);
    return r;
  }
  // The cubic's pressure nRT/(V − b) − a/(V(V + b)), taken from the mixture state of the last
  // solve, confirms that a volume is a root.
  static double pressure_of(double v, double t) {
    const EosMixtureState& st = eos_mixture_state();
    return st.NSUM * kR * t / (v - st.BMIX) - st.AMIX[0] / (v * (v + st.BMIX));
  }
  // The pseudo-critical temperature kTstarFactor·a/(b·n·R) of the current state; in the tests
  // below, states above it report IAUX −1.
  static double tstar() {
    const EosMixtureState& st = eos_mixture_state();
    return kTstarFactor * st.AMIX[0] / (st.BMIX * st.NSUM * kR);
  }
};

TEST_F(SrkRoots, PropaneAt300KAnd1BarHasThreeRoots) {
  use({kPropane});
  const Root vap = solve(1, 300.0, 1e5);
  const Root liq = solve(2, 300.0, 1e5);
  EXPECT_EQ(vap.ifound, 1);
  EXPECT_EQ(liq.ifound, 2);
  EXPECT_EQ(vap.iaux, 0);
  EXPECT_NEAR(vap.z, 0.98478716, 5e-9);
  EXPECT_NEAR(liq.z, 0.00399377, 5e-9);
  // The middle root of the worked numbers solves the equation too, and the three roots have
  // the product of the cubic's constant term.
  const double vig = kR * 300.0 / 1e5;
  const double zmid = 0.01121907;
  EXPECT_TRUE(close_to(pressure_of(zmid * vig, 300.0), 1e5, 2e-4));
  const EosMixtureState& st = eos_mixture_state();
  // aq·bq² = a·b·P²/(RT)³, the constant term of the cubic in Z, which the three roots must
  // multiply to.
  const double aq = st.AMIX[0] / (st.BMIX * kR * 300.0), bq = st.BMIX * 1e5 / (kR * 300.0);
  EXPECT_TRUE(close_to(vap.z * zmid * liq.z, aq * bq * bq, 1e-6));
  EXPECT_TRUE(close_to(pressure_of(vap.v, 300.0), 1e5, 1e-12));
  EXPECT_TRUE(close_to(pressure_of(liq.v, 300.0), 1e5, 1e-10));
}

TEST_F(SrkRoots, LowerGibbsEnergyChoosesVapourBelowAndLiquidAboveSaturation) {
  use({kPropane});
  // The vapour root has the lower Gibbs energy at 9 bar and the liquid root at 11 bar; the SRKPSA
  // test below puts saturation near 10.09 bar.
  const Root below = solve(0, 300.0, 0.9e6);
  EXPECT_EQ(below.ifound, 1);
  EXPECT_NEAR(below.z, 0.84560963, 5e-9);
  const Root above = solve(0, 300.0, 1.1e6);
  EXPECT_EQ(above.ifound, 2);
  EXPECT_NEAR(above.z, 0.04337098, 5e-9);
}

TEST_F(SrkRoots, PseudoCriticalTemperatures) {
  use({kMethane});
  const Root r = solve(0, 300.0, 1e5);
  // Methane's Tstar is about 145 K, so 300 K lies above it and IAUX is −1.
  EXPECT_TRUE(close_to(tstar(), 145.42708, 1e-7));
  EXPECT_EQ(r.iaux, -1);
  // With the binary value 0.093 for methane–CO2, Tstar is 238 K, below 250 K.
  use({kMethane, kCarbonDioxide}, 0.093f);
  const Root m = solve(0, 250.0, 5e6, {0.5, 0.5});
  EXPECT_TRUE(close_to(tstar(), 238.1179, 1e-6));
  EXPECT_EQ(m.ifound, 1);
  EXPECT_EQ(m.iaux, -1);
  // One vapour-like root: the liquid state is a substitute.
  const Root l = solve(8, 250.0, 5e6, {0.5, 0.5});
  EXPECT_EQ(l.ifound, 8);
  EXPECT_EQ(l.iaux, -1);
  // A substitute's PROOT differs from the requested pressure, unlike that of a true root.
  EXPECT_NE(l.proot, 5e6);
}

// Found state and auxiliary flag for every request, above and below Tstar.
TEST_F(SrkRoots, OutcomeTable) {
  // Propane is compound 1 and methane compound 2, so x = {0, 1} selects pure methane with both
  // compounds still in the list.
  use({kPropane, kMethane});
  struct Case {
    int ireq;
    double t, p;
    std::vector<double> x;
    int found, aux;
  };
  // Below Tstar, requests 1 and 2 give 0 when no root of their kind exists, while 7 and 8 fall
  // back to substitutes 7 and 8; above Tstar the single root answers requests 1 and 2 alike.
  const std::vector<Case> cases = {
      // Below Tstar, three roots (propane, 300 K, 1 bar).
      {0, 300.0, 1e5, {1.0}, 1, 0},
      {1, 300.0, 1e5, {1.0}, 1, 0},
      {2, 300.0, 1e5, {1.0}, 2, 0},
      {7, 300.0, 1e5, {1.0}, 1, 0},
      {8, 300.0, 1e5, {1.0}, 2, 0},
      {9, 300.0, 1e5, {1.0}, 2, 0},
      // Below Tstar, compressed liquid only (propane, 300 K, 100 bar).
      {0, 300.0, 1e7, {1.0}, 2, 0},
      {1, 300.0, 1e7, {1.0}, 0, 0},
      {2, 300.0, 1e7, {1.0}, 2, 0},
      {7, 300.0, 1e7, {1.0}, 7, 0},
      {8, 300.0, 1e7, {1.0}, 2, 0},
      {9, 300.0, 1e7, {1.0}, 2, 0},
      // Below Tstar, dilute vapour only (propane, 340 K, 1 bar).
      {0, 340.0, 1e5, {1.0}, 1, 0},
      {1, 340.0, 1e5, {1.0}, 1, 0},
      {2, 340.0, 1e5, {1.0}, 0, 0},
      {7, 340.0, 1e5, {1.0}, 1, 0},
      {8, 340.0, 1e5, {1.0}, 8, 0},
      {9, 340.0, 1e5, {1.0}, 8, 0},
      // Above Tstar, a vapour-like root (methane, 300 K, 10 bar).
      {0, 300.0, 1e6, {0.0, 1.0}, 1, -1},
      {1, 300.0, 1e6, {0.0, 1.0}, 1, -1},
      {2, 300.0, 1e6, {0.0, 1.0}, 1, -1},
      {7, 300.0, 1e6, {0.0, 1.0}, 1, -1},
      {8, 300.0, 1e6, {0.0, 1.0}, 8, -1},
      {9, 300.0, 1e6, {0.0, 1.0}, 2, -1},
      // Above Tstar, a liquid-like root (methane, 200 K, 1000 bar).
      {1, 200.0, 1e8, {0.0, 1.0}, 2, -1},
      {7, 200.0, 1e8, {0.0, 1.0}, 1, -1},
      {8, 200.0, 1e8, {0.0, 1.0}, 2, -1},
      {9, 200.0, 1e8, {0.0, 1.0}, 2, -1},
  };
  for (const Case& c : cases) {
    const Root r = solve(c.ireq, c.t, c.p, c.x);
    EXPECT_EQ(r.ifound, c.found) << "IREQ " << c.ireq << " at " << c.t << " K, " << c.p << " Pa";
    EXPECT_EQ(r.iaux, c.aux) << "IREQ " << c.ireq << " at " << c.t << " K, " << c.p << " Pa";
    // Only true roots are checked here: PROOT must equal the requested P exactly and the volume
    // must satisfy the equation.
    if (r.ifound == 1 || r.ifound == 2) {
      EXPECT_TRUE(close_to(r.proot, c.p, 0.0));
      EXPECT_TRUE(close_to(pressure_of(r.v, c.t), c.p, 1e-9));
    }
  }
}

TEST_F(SrkRoots, StatesThatAreNotServedAreRefusedBeforeAnyRoot) {
  use({kPropane});
  // For each of these requests SRKPHS must refuse before it writes IFOUND or VROOT, so both keep
  // their sentinels.
  for (int ireq : {3, 4, 5, 6, 10, -2}) {
    int ifound = -5, iaux = -5;
    int list[1] = {1};
    double x[1] = {1.0};
    const Opts opts(0, 0, 0, 1);
    ErrorBuffer<10> err;
    detail::eos_mixture_state.VROOT = -3.0;
    SRKPHS(true, 0, 1, opts.data(), ireq, ifound, iaux, 300.0, 1e5, 1, list, x, err);
    EXPECT_EQ(err.count, 1);
    EXPECT_EQ(err.at(1), kSrkStateNotServed);
    EXPECT_EQ(ifound, -5);
    EXPECT_EQ(eos_mixture_state().VROOT, -3.0);
  }
}

// Hand-over from a true root to a substitute: the volume is continuous in P.
double handover_pressure(const SrkRoots& t, int ireq, double temp, double plo, double phi,
                         int found_lo, const std::vector<double>& x,
                         const std::function<Root(int, double, double, std::vector<double>)>& f) {
  (void)t;
  // A bisection that keeps plo on the side returning found_lo and phi on the other, stopping after
  // 200 halvings or once the bracket is within 1e-12 of phi.
  for (int k = 0; k < 200 && phi - plo > 1e-12 * phi; ++k) {
    const double pm = 0.5 * (plo + phi);
    if (f(ireq, temp, pm, x).ifound == found_lo) {
      plo = pm;
    } else {
      phi = pm;
    }
  }
  // Returns the midpoint of the final bracket; the fixture argument is not used.
  return 0.5 * (plo + phi);
}

TEST_F(SrkRoots, VolumeIsContinuousWhereATrueRootHandsOverToASubstitute) {
  use({kPropane, kMethane});
  auto f = [this](int ireq, double t, double p, std::vector<double> x) {
    return solve(ireq, t, p, x);
  };
  struct Case {
    const char* name;
    int ireq;
    double t, plo, phi;
    std::vector<double> x;
    int found_lo, found_hi;
  };
  const std::vector<Case> cases = {
      {"vapour below Tstar", 7, 300.0, 1e5, 1e7, {1.0}, 1, 7},
      {"liquid below Tstar", 8, 340.0, 1e5, 1e6, {1.0}, 8, 2},
      {"liquid above Tstar", 8, 350.0, 1e6, 1e8, {0.3, 0.7}, 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both ends must show the two outcomes, or the bisection has no change to find.
    ASSERT_EQ(solve(c.ireq, c.t, c.plo, c.x).ifound, c.found_lo);
    ASSERT_EQ(solve(c.ireq, c.t, c.phi, c.x).ifound, c.found_hi);
    const double ph = handover_pressure(*this, c.ireq, c.t, c.plo, c.phi, c.found_lo, c.x, f);
    // One part in 1e9 either side of the hand-over, the kind changes while the volume and PROOT
    // agree to 1e-6, so the substitute starts where the true root ends.
    const Root a = solve(c.ireq, c.t, ph * (1.0 - 1e-9), c.x);
    const Root b = solve(c.ireq, c.t, ph * (1.0 + 1e-9), c.x);
    EXPECT_EQ(a.ifound, c.found_lo);
    EXPECT_EQ(b.ifound, c.found_hi);
    EXPECT_TRUE(close_to(a.v, b.v, 1e-6));
    EXPECT_TRUE(close_to(a.proot, b.proot, 1e-6));
  }
}

TEST_F(SrkRoots, VeryLowPressureUsesSmallForTheIdealGasVolumeOnly) {
  use({kPropane});
  // SRKROO works on the mixture state left by SRKPHS, so a solve must come first.
  solve(1, 300.0, 1e5);
  int ifound = -5, iaux = -5;
  // At P = 0 the ideal-gas volume RT/P has no finite value, so the expected VROOT is RT/SMALL
  // instead.
  SRKROO(1, ifound, iaux, 300.0, 0.0);
  EXPECT_EQ(ifound, 1);
  EXPECT_TRUE(close_to(eos_mixture_state().VROOT, kR * 300.0 / machine().SMALL, 1e-12));
}

TEST_F(SrkRoots, TemperatureEqualToTstarCountsAsBelow) {
  use({kPropane});
  solve(1, 300.0, 1e5);
  // A temperature that equals the pseudo-critical temperature of the state exactly.
  const double t = tstar();
  // Recomputing the same expression must give the identical double, so t equals Tstar to the last
  // bit.
  ASSERT_EQ(kTstarFactor * eos_mixture_state().AMIX[0] /
                (eos_mixture_state().BMIX * eos_mixture_state().NSUM * kR),
            t);
  int ifound = -5, iaux = -5;
  SRKROO(2, ifound, iaux, t, 1e5);
  EXPECT_EQ(iaux, 0);
  // The next double above Tstar already counts as above.
  SRKROO(2, ifound, iaux, std::nextafter(t, 1e9), 1e5);
  EXPECT_EQ(iaux, -1);
}

// ----- Saturation solvers ----------------------------------------------------------------------

void one_compound_state(double a) {
  EosMixtureState& st = detail::eos_mixture_state;
  st.NSUM = 1.0;
  st.BMIX = eos_compound_data().BI[1];
  st.AMIX[0] = a;
}

TEST_F(SrkRoots, SaturationPressureOfPropaneAt300K) {
  use({kPropane});
  // This a equals propane's AI at 300 K from the pure-term tests.
  one_compound_state(1.0917231131309797);
  // P is in-out: 5e5 is the starting value, and the saturation pressure comes back in it.
  double p = 5e5;
  int ierr = -1;
  SRKPSA(300.0, p, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(close_to(p, 1.0087710e6, 1e-7));
  // At that pressure both roots exist with equal fugacity.
  const Props vap = evaluate(Opts(0, 0, 0, 1), 1, 300.0, p, {1.0});
  const Props liq = evaluate(Opts(0, 0, 0, 1), 2, 300.0, p, {1.0});
  EXPECT_EQ(vap.ifound, 1);
  EXPECT_EQ(liq.ifound, 2);
  EXPECT_NEAR(vap.lnphi[0], liq.lnphi[0], 1e-9);
  EXPECT_TRUE(close_to(vap.v, 2.035458e-3, 5e-7));
  EXPECT_TRUE(close_to(liq.v, 9.845618e-5, 5e-7));
}

TEST_F(SrkRoots, AttractionFitToTheSaturationPressureIsAFixedPoint) {
  use({kPropane});
  one_compound_state(1.0917231131309797);
  double p = 1e6;
  int ierr = -1;
  SRKPSA(300.0, p, ierr);
  ASSERT_EQ(ierr, 0);
  // Starting from a = 1.05, SRKFTA must recover the a whose saturation pressure was just found.
  one_compound_state(1.05);
  SRKFTA(300.0, p, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(close_to(eos_mixture_state().AMIX[0], 1.0917231131309797, 1e-9));
}

TEST_F(SrkRoots, SaturationSolversReportAMissingRoot) {
  use({kPropane});
  one_compound_state(1.0917231131309797);
  int ierr = -1;
  SRKFTA(300.0, 1e8, ierr);  // no vapour root at 1000 bar
  EXPECT_EQ(ierr, 2);
  one_compound_state(1.0917231131309797);
  double p = 1e5;
  SRKPSA(400.0, p, ierr);  // above the critical temperature
  EXPECT_EQ(ierr, 2);
}

// ----- Volume translation -----------------------------------------------------------------------

TEST(SrkTranslationMixing, SumsTheCompoundTranslations) {
  // The compound table is 1-based: CI[1] is methane and CI[2] propane, in list order.
  load_compounds({kMethane, kPropane});
  ErrorBuffer<10> err;
  define_type17({0}, err);
  EosCompoundData& d = detail::eos_compound_data;
  EosMixtureState& st = detail::eos_mixture_state;
  int list[2] = {1, 2};
  double x[2] = {0.25, 0.75};
  // Without translation nothing changes.
  d.LTRANS = false;
  // With LTRANS false, CMIX and CMIXT come out zero whatever CI holds.
  SRKVTM(1, 2, list, x, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(st.CMIX, 0.0);
  EXPECT_EQ(st.CMIXT, 0.0);
  d.LTRANS = true;
  d.CI[1] = 1e-6;
  d.CI[2] = 3e-6;
  d.CIT[1] = 1e-9;
  d.CIT[2] = 2e-9;
  SRKVTM(1, 2, list, x, err);
  EXPECT_EQ(err.count, 0);
  // CMIX = 0.25·1e-6 + 0.75·3e-6 = 2.5e-6 and CMIXT = 0.25e-9 + 1.5e-9 = 1.75e-9.
  EXPECT_DOUBLE_EQ(st.CMIX, 0.25e-6 + 0.75 * 3e-6);
  EXPECT_DOUBLE_EQ(st.CMIXT, 0.25e-9 + 0.75 * 2e-9);
  // LT 0 keeps CMIXT as it was.
  st.CMIXT = 5.0;
  SRKVTM(0, 2, list, x, err);
  EXPECT_EQ(st.CMIXT, 5.0);
  // A negative amount in the second position stops after the first compound.
  x[1] = -0.1;
  // A preset count of 3 ends as 1, so SRKVTM clears the buffer before it reports.
  err.count = 3;
  SRKVTM(1, 2, list, x, err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), kSrkTranslationNegativeAmount);
  // Only methane's share, 0.25e-6, was added before the stop.
  EXPECT_DOUBLE_EQ(st.CMIX, 0.25e-6);
  x[1] = 0.75;
  // A compound without parameters is also an error for the translation.
  d.KALPHA[2] = kNoParameters;
  SRKVTM(1, 2, list, x, err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), kSrkTranslationNoParameters);
  // An excluded ion is skipped without error, so CMIX holds methane's share alone.
  d.KALPHA[2] = kIonExcluded;
  SRKVTM(1, 2, list, x, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_DOUBLE_EQ(st.CMIX, 0.25e-6);
}

}  // namespace
}  // namespace kelmar
