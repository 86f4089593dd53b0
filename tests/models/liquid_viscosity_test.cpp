// The liquid-mixture viscosity (model type 19) through VISDSP: the mean of ln viscosity of the
// bank compounds' pure liquids, its derivatives against central differences, its cache of
// pure-liquid values, and its codes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/phprop.h"
#include "tests/support/compound_fill.h"
#include "tests/support/compound_support.h"
#include "tests/support/model_seams.h"
#include "tests/support/viscosity_support.h"

namespace kelmar {
namespace {

using testing::call_visdsp;
using testing::kAllDerivatives;
using testing::kNoDerivatives;
using testing::kViscUntouched;
using testing::ViscosityOutputs;

// The closed form exp(sum x_i ln eta_i / sum x_i).
double log_mean(const std::vector<int>& list, const std::vector<double>& x, double t) {
  // q sums the x-weighted ln eta and s sums the weights, so dividing by s gives a weighted
  // geometric mean even when x does not sum to one; for example, x {0.5, 0.5} with eta 1e-3 and
  // 4e-3 gives exp((ln 1e-3 + ln 4e-3) / 2) = 2e-3.
  double q = 0.0, s = 0.0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    double eta = 0.0, deta = 0.0;
    // Only eta enters the mean here; the temperature derivative that comes back with it is not
    // used by this closed form.
    testing::pure_viscosity(&VISLIQ, list[k], t, eta, deta);
    q += x[k] * std::log(eta);
    s += x[k];
  }
  return std::exp(q / s);
}

class LiquidViscosity : public ::testing::Test {
 protected:
  void SetUp() override {
    MCONST();
    // The compounds take the numbers 1 to 4 in the order listed, and the tests rely on this: {4}
    // is water and calls[3] counts methanol.
    testing::add_bank_compounds({"BENZENE", "TOLUENE", "METHANOL", "WATER"});
  }
  testing::ViscosityPackage pkg_;
  // Benzene, toluene and methanol; x_ sums to one, so the divisor in the mean is 1.
  const std::vector<int> list_{1, 2, 3};
  const std::vector<double> x_{0.3, 0.5, 0.2};
};

TEST_F(LiquidViscosity, TheMixtureIsTheMeanOfLnViscosityOfThePureLiquids) {
  // The package is defined in each test rather than in SetUp, because some tests add a compound
  // first and the definition must see it.
  pkg_ = testing::define_viscosity_package();
  for (double t : {290.0, 320.0}) {
    SCOPED_TRACE(t);
    ViscosityOutputs o;
    call_visdsp(pkg_.liquid_phase, t, 1.0e5, list_, x_, kNoDerivatives, o);
    EXPECT_EQ(o.err.count, 0);
    const double expect = log_mean(list_, x_, t);
    // A relative tolerance of 1e-12 of the expected value.
    EXPECT_NEAR(o.eta, expect, 1e-12 * expect);
    EXPECT_GT(o.eta, 2e-4);  // organic liquids: some 1e-4 to 1e-3 Pa s
    EXPECT_LT(o.eta, 2e-3);
  }
}

TEST_F(LiquidViscosity, OneCompoundGivesItsPureLiquidViscosityAndNoCompositionDerivative) {
  pkg_ = testing::define_viscosity_package();
  ViscosityOutputs o;
  // With one compound, ln ETA is ln eta_4, so ETA and dETA/dT equal the pure values and dETA/dx =
  // ETA (ln eta_4 - ln ETA) / S is exactly 0.
  call_visdsp(pkg_.liquid_phase, 300.0, 1.0e5, {4}, {1.0}, kAllDerivatives, o);
  EXPECT_EQ(o.err.count, 0);
  double eta = 0.0, deta = 0.0;
  testing::pure_viscosity(&VISLIQ, 4, 300.0, eta, deta);
  EXPECT_NEAR(o.eta, eta, 1e-14 * eta);
  EXPECT_NEAR(o.detadt, deta, 1e-13 * std::abs(deta));
  // The mean has no pressure term, so the pressure derivative is exactly zero.
  EXPECT_EQ(o.detadp, 0.0);
  EXPECT_EQ(o.detadn[0], 0.0);
  // Only one composition entry is written for one compound, so the second keeps the untouched
  // marker.
  EXPECT_EQ(o.detadn[1], kViscUntouched);
  EXPECT_NEAR(eta, 8.5e-4, 0.3e-4);  // water at 300 K
}

TEST_F(LiquidViscosity, DerivativesAgreeWithCentralDifferencesAndPressureDoesNotMatter) {
  pkg_ = testing::define_viscosity_package();
  const double t = 310.0;
  ViscosityOutputs o;
  call_visdsp(pkg_.liquid_phase, t, 1.0e5, list_, x_, kAllDerivatives, o);
  ASSERT_EQ(o.err.count, 0);
  EXPECT_EQ(o.detadp, 0.0);
  testing::check_viscosity_derivatives(pkg_.liquid_phase, t, list_, x_, o);
  // A liquid's viscosity falls as temperature rises, so the mixture's temperature derivative is
  // negative.
  EXPECT_LT(o.detadt, 0.0);

  ViscosityOutputs high;
  call_visdsp(pkg_.liquid_phase, t, 1.0e7, list_, x_, kAllDerivatives, high);
  EXPECT_EQ(high.err.count, 0);
  // At a pressure 100 times higher, the value and derivative match exactly, not just within a
  // tolerance.
  EXPECT_EQ(high.eta, o.eta);
  EXPECT_EQ(high.detadt, o.detadt);
}

// Exact control over the pure values.
class LiquidViscosityMixing : public ::testing::Test {
 protected:
  void SetUp() override {
    MCONST();
    testing::add_compound("A", {{23, 1.0}});
    testing::add_compound("B", {{23, 1.0}});
    // Item 23 of 3.0 marks this compound as an ion, as flag[2] in AnIonIsLeftOutOfTheMean
    // confirms; A and B, with 1.0, are included.
    testing::add_compound("ION", {{23, 3.0}});
    pkg_ = testing::define_viscosity_package();
    fake_ = &testing::install_fake_pure_viscosity(false);
    // The values are indexed by compound number, so index 0 is unused: A is 1e-3, B is 4e-3 and
    // ION is 9e-3 Pa s.
    fake_->value = {0.0, 1.0e-3, 4.0e-3, 9.0e-3};
  }
  testing::ViscosityPackage pkg_;
  testing::FakePureViscosity* fake_ = nullptr;
};

TEST_F(LiquidViscosityMixing, OneAndFourMillipascalSecondsAtEqualAmountsGiveTwo) {
  ViscosityOutputs o;
  // At equal amounts, ln ETA = (ln 1e-3 + ln 4e-3) / 2 = ln 2e-3.
  call_visdsp(pkg_.liquid_phase, 300.0, 1e5, {1, 2}, {0.5, 0.5}, kAllDerivatives, o);
  EXPECT_EQ(o.err.count, 0);
  EXPECT_NEAR(o.eta, 2.0e-3, 1e-15);
  // dETA/dx_k = ETA (ln eta_k - ln ETA) / S, S = 1.
  EXPECT_NEAR(o.detadn[0], 2.0e-3 * std::log(0.5), 1e-15);
  // For B: 2e-3 (ln 4e-3 - ln 2e-3) = 2e-3 ln 2.
  EXPECT_NEAR(o.detadn[1], 2.0e-3 * std::log(2.0), 1e-15);
}

TEST_F(LiquidViscosityMixing, AmountsBelowSmallTakeNoPart) {
  // An amount of 1e-36 is below SMALL, so B drops out and ETA is A's 1e-3 alone.
  EXPECT_NEAR(testing::viscosity_of(pkg_.liquid_phase, 300.0, 1e5, {1, 2}, {0.7, 1e-36}),
              1.0e-3, 1e-18);
  ViscosityOutputs o;
  // When every amount is below SMALL, no compound is left for the mean and the model reports
  // 10633, followed by 10202.
  call_visdsp(pkg_.liquid_phase, 300.0, 1e5, {1, 2}, {1e-36, 0.0}, kNoDerivatives, o);
  EXPECT_EQ(o.codes(), (std::vector<int>{10633, 10202}));
  ViscosityOutputs neg;
  // A negative amount is reported as 10632 rather than being skipped.
  call_visdsp(pkg_.liquid_phase, 300.0, 1e5, {1, 2}, {0.5, -1e-3}, kNoDerivatives, neg);
  EXPECT_EQ(neg.codes(), (std::vector<int>{10632, 10202}));
}

TEST_F(LiquidViscosityMixing, AnIonIsLeftOutOfTheMean) {
  EXPECT_EQ(liquid_viscosity_data().flag[2], kViscosityFlagIon);
  ViscosityOutputs o;
  // The ion's 0.3 is skipped, so S = 1 from A and B alone, and ETA is again 2e-3.
  call_visdsp(pkg_.liquid_phase, 300.0, 1e5, {1, 3, 2}, {0.5, 0.3, 0.5}, kAllDerivatives, o);
  EXPECT_EQ(o.err.count, 0);
  EXPECT_NEAR(o.eta, 2.0e-3, 1e-15);
  EXPECT_EQ(o.detadn[1], 0.0);
  EXPECT_EQ(fake_->calls[3], 0);  // no correlation is asked for the ion
}

// A pure value returned as missing without a fatal list enters the mean as ln(SMALL).
TEST_F(LiquidViscosityMixing, AMissingPureValueWithoutAFatalListEntersAsLnSmall) {
  // -1.0e35 is returned as the missing value for B; the expected mean replaces ln eta_B with ln
  // 1e-35, weighted by 0.1.
  fake_->value[2] = -1.0e35;
  const double eta = testing::viscosity_of(pkg_.liquid_phase, 300.0, 1e5, {1, 2}, {0.9, 0.1});
  EXPECT_NEAR(eta, std::exp(0.9 * std::log(1.0e-3) + 0.1 * std::log(1.0e-35)), 1e-25);
}

TEST_F(LiquidViscosityMixing, AVapourStateRequestGives10612) {
  // A vapour phase served by the liquid model; PHDDEF would refuse it.
  testing::insert_raw_phase(3, 1, 0, {0, 0, 0, pkg_.liquid_model, 0, 0, 0, 0});
  ViscosityOutputs o;
  call_visdsp(3, 300.0, 1e5, {1, 2}, {0.5, 0.5}, kAllDerivatives, o);
  EXPECT_EQ(o.codes(), (std::vector<int>{10612, 10202}));
  // On refusal the viscosity output is left untouched.
  EXPECT_EQ(o.eta, kViscUntouched);

  // The evaluation itself, for each requested state.
  for (int istate : {0, 1, 2, 7, 8, 9}) {
    SCOPED_TRACE(istate);
    const int list[2] = {1, 2};
    const double x[2] = {0.5, 0.5};
    ErrorBuffer<4> err;
    int ires = -1;
    double eta = kViscUntouched, dt = 0, dp = 0, dn[2] = {};
    // VLLMPH returns ires 2 for states 2, 8 and 9; for the others it reports 10612 and leaves ires
    // at -1.
    VLLMPH(false, istate, ires, 300.0, 2, list, x, kNoDerivatives, eta, dt, dp, dn, err);
    const bool liquid = istate == 2 || istate == 8 || istate == 9;
    EXPECT_EQ(ires, liquid ? 2 : -1);
    EXPECT_EQ(testing::codes(err), liquid ? std::vector<int>{} : std::vector<int>{10612});
  }
}

TEST_F(LiquidViscosityMixing, ThePureValuesAreRecomputedOnlyWhenTheCacheCheckAsks) {
  // total_calls counts pure-value evaluations, two per recomputation for A and B.
  auto call = [&](double t, const DerivFlags& d) {
    ViscosityOutputs o;
    call_visdsp(pkg_.liquid_phase, t, 1e5, {1, 2}, {0.5, 0.5}, d, o);
    EXPECT_EQ(o.err.count, 0);
  };
  call(300.0, kNoDerivatives);
  EXPECT_EQ(fake_->total_calls, 2);
  call(300.0, kNoDerivatives);
  EXPECT_EQ(fake_->total_calls, 2);
  // Derivatives not held in the cache force a recomputation with the derivative flag set: 2 more
  // calls.
  call(300.0, kAllDerivatives);
  EXPECT_EQ(fake_->total_calls, 4);
  EXPECT_TRUE(fake_->last_lderiv);
  call(300.0, kAllDerivatives);
  EXPECT_EQ(fake_->total_calls, 4);
  // A new temperature recomputes even though derivatives are no longer asked for.
  call(305.0, kNoDerivatives);
  EXPECT_EQ(fake_->total_calls, 6);
  EXPECT_FALSE(fake_->last_lderiv);
}

// Methanol's liquid correlation ends at 337.85 K: a warning on the recomputation only; the
// status and the value of identical calls are the same.
TEST_F(LiquidViscosity, IdenticalCallsOutsideACorrelationsRangeGiveTheSameStatusAndValue) {
  pkg_ = testing::define_viscosity_package();
  // The fake is given VISLIQ, so the bank correlations supply the values while the calls are
  // counted.
  testing::FakePureViscosity& f = testing::install_fake_pure_viscosity(false, &VISLIQ);
  ViscosityOutputs first, second;
  call_visdsp(pkg_.liquid_phase, 350.0, 1e5, list_, x_, kAllDerivatives, first);
  call_visdsp(pkg_.liquid_phase, 350.0, 1e5, list_, x_, kAllDerivatives, second);
  // The negative code -10101 is a warning and is not fatal; the second call is served from the
  // cache, so the warning is not repeated and methanol's correlation runs once.
  EXPECT_EQ(first.codes(), (std::vector<int>{-10101, 1}));
  EXPECT_FALSE(first.fatal());
  EXPECT_EQ(second.err.count, 0);
  EXPECT_EQ(second.eta, first.eta);
  EXPECT_EQ(second.detadt, first.detadt);
  EXPECT_EQ(second.detadn[2], first.detadn[2]);
  EXPECT_EQ(f.calls[3], 1);
  EXPECT_EQ(f.total_calls, 3);
}

TEST_F(LiquidViscosity, AFailedPureValueRaisesTheStateCounterAndTheNextCallRecomputes) {
  // Compound 5 has items 1 and 23 but no viscosity data, so its pure value fails.
  testing::add_compound("NO DATA", {{1, 100.0}, {23, 1.0}});
  pkg_ = testing::define_viscosity_package();
  testing::FakePureViscosity& f = testing::install_fake_pure_viscosity(false, &VISLIQ);
  ViscosityOutputs first;
  call_visdsp(pkg_.liquid_phase, 300.0, 1e5, {5, 1}, {0.5, 0.5}, kNoDerivatives, first);
  // The pure-value failure (10101, 1) is followed by the model's 10611 and 10202.
  EXPECT_EQ(first.codes(), (std::vector<int>{10101, 1, 10611, 10202}));
  const Counter before = state_counter();
  ViscosityOutputs second;
  call_visdsp(pkg_.liquid_phase, 300.0, 1e5, {5, 1}, {0.5, 0.5}, kNoDerivatives, second);
  EXPECT_EQ(second.codes(), first.codes());
  // The repeated failure raises the state counter by one and asks compound 5's correlation a
  // second time.
  EXPECT_EQ(state_counter(), before + 1);
  EXPECT_EQ(f.calls[5], 2);
}

TEST_F(LiquidViscosity, ATemperatureBelowSmallFailsThePureValues) {
  pkg_ = testing::define_viscosity_package();
  ViscosityOutputs o;
  // A temperature of 0 is below SMALL: 10621 for the pure values, then 10611 and 10202.
  call_visdsp(pkg_.liquid_phase, 0.0, 1e5, {1}, {1.0}, kNoDerivatives, o);
  EXPECT_EQ(o.codes(), (std::vector<int>{10621, 10611, 10202}));

  ErrorBuffer<4> err;
  const int list[1] = {1};
  const double x[1] = {1.0};
  double eta = kViscUntouched, dt = 0, dp = 0, dn = 0;
  // Called directly at 0 K, VLLMMX reports 10631 and leaves eta untouched.
  VLLMMX(0.0, 1, list, x, kNoDerivatives, eta, dt, dp, &dn, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{10631});
  EXPECT_EQ(eta, kViscUntouched);
}

TEST(LiquidViscosityDefinition, FlagsComeFromTheModelConstants) {
  MCONST();
  testing::add_compound("PLAIN", {{23, 1.0}});
  testing::add_compound("ION", {{23, 3.0}});
  testing::add_compound("NO KIND", {{1, 50.0}});
  ErrorBuffer<10> err;
  MDLINI(err);
  int nopt = 1;
  // One option, type 19; the definition answers with one stored word and the single phase kind 2.
  std::array<int, kModelOptions> options{19};
  int nstore = -1, nkind = -1;
  std::array<int, 2> kinds{-1, -1};
  VLLMST(nopt, options, false, nstore, nkind, kinds, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(nstore, 1);
  EXPECT_EQ(nkind, 1);
  EXPECT_EQ(kinds[0], 2);
  const LiquidViscosityData& d = liquid_viscosity_data();
  EXPECT_EQ(d.flag[0], kLiquidFlagIncluded);
  EXPECT_EQ(d.flag[1], kViscosityFlagIon);
  EXPECT_EQ(d.flag[2], kLiquidFlagIncluded);  // no datum is required at definition

  nopt = 0;
  // With no options at all, the definition refuses with 10601.
  VLLMST(nopt, options, false, nstore, nkind, kinds, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{10601});
}

}  // namespace
}  // namespace kelmar
