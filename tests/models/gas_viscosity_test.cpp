// The gas-mixture viscosity (model type 18) through VISDSP: the Herning-Zipperer mean of the
// bank compounds' vapour viscosities, its derivatives against central differences, its cache of
// pure-compound values, and its codes.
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

// The closed form sum x_i sqrt(M_i) mu_i / sum x_j sqrt(M_j), M from the model constants.
double herning_zipperer(const std::vector<int>& list, const std::vector<double>& x, double t) {
  double num = 0.0, den = 0.0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    double mu = 0.0, dmu = 0.0;
    testing::pure_viscosity(&VISVAP, list[k], t, mu, dmu);
    const double w = std::sqrt(model_constants().M[list[k] - 1]);
    num += x[k] * w * mu;
    den += x[k] * w;
  }
  return num / den;
}

class GasViscosity : public ::testing::Test {
 protected:
  void SetUp() override {
    MCONST();
    testing::add_bank_compounds({"METHANE", "ETHANE", "CARBON DIOXIDE", "HYDROGEN"});
  }
  testing::ViscosityPackage pkg_;
  const std::vector<int> all4_{1, 2, 3, 4};
  const std::vector<double> x4_{0.55, 0.2, 0.15, 0.1};
};

TEST_F(GasViscosity, TheMixtureIsTheHerningZippererMeanOfThePureValues) {
  pkg_ = testing::define_viscosity_package();
  for (double t : {250.0, 300.0, 450.0}) {
    SCOPED_TRACE(t);
    ViscosityOutputs o;
    call_visdsp(pkg_.vapour_phase, t, 1.0e5, all4_, x4_, kNoDerivatives, o);
    EXPECT_EQ(o.err.count, 0);
    const double expect = herning_zipperer(all4_, x4_, t);
    EXPECT_NEAR(o.eta, expect, 1e-12 * expect);
    EXPECT_GT(o.eta, 5e-6);  // a gas viscosity of some 1e-5 Pa s
    EXPECT_LT(o.eta, 3e-5);
    EXPECT_EQ(o.detadt, kViscUntouched);
    EXPECT_EQ(o.detadn[0], kViscUntouched);
  }
  // Scaling the amounts changes nothing: the mean is intensive.
  const std::vector<double> x_scaled{5.5, 2.0, 1.5, 1.0};
  EXPECT_NEAR(testing::viscosity_of(pkg_.vapour_phase, 300.0, 1e5, all4_, x_scaled),
              herning_zipperer(all4_, x4_, 300.0), 1e-12 * herning_zipperer(all4_, x4_, 300.0));
}

TEST_F(GasViscosity, PureMethaneGivesItsVapourViscosityAndNoCompositionDerivative) {
  pkg_ = testing::define_viscosity_package();
  ViscosityOutputs o;
  call_visdsp(pkg_.vapour_phase, 300.0, 1.0e5, {1}, {1.0}, kAllDerivatives, o);
  EXPECT_EQ(o.err.count, 0);
  double mu = 0.0, dmu = 0.0;
  testing::pure_viscosity(&VISVAP, 1, 300.0, mu, dmu);
  EXPECT_EQ(o.eta, mu);
  EXPECT_EQ(o.detadt, dmu);
  EXPECT_EQ(o.detadp, 0.0);
  EXPECT_EQ(o.detadn[0], 0.0);
  EXPECT_EQ(o.detadn[1], kViscUntouched);
  EXPECT_NEAR(mu, 1.11e-5, 0.05e-5);  // methane at 300 K and low pressure
}

TEST_F(GasViscosity, DerivativesAgreeWithCentralDifferencesAndPressureDoesNotMatter) {
  pkg_ = testing::define_viscosity_package();
  const double t = 320.0;
  ViscosityOutputs o;
  call_visdsp(pkg_.vapour_phase, t, 1.0e5, all4_, x4_, kAllDerivatives, o);
  ASSERT_EQ(o.err.count, 0);
  EXPECT_EQ(o.detadp, 0.0);
  testing::check_viscosity_derivatives(pkg_.vapour_phase, t, all4_, x4_, o);
  EXPECT_GT(o.detadt, 0.0);

  ViscosityOutputs high;
  call_visdsp(pkg_.vapour_phase, t, 1.0e7, all4_, x4_, kAllDerivatives, high);
  EXPECT_EQ(high.err.count, 0);
  EXPECT_EQ(high.eta, o.eta);
  EXPECT_EQ(high.detadt, o.detadt);
  EXPECT_EQ(high.detadp, 0.0);
}

TEST_F(GasViscosity, AnIonChangesNothing) {
  const int ion = testing::add_compound("SODIUM ION", {{1, 22.99}, {23, 3.0}});
  ASSERT_EQ(ion, 5);
  pkg_ = testing::define_viscosity_package();
  EXPECT_EQ(gas_viscosity_data().flag[4], kViscosityFlagIon);
  ViscosityOutputs with_ion;
  call_visdsp(pkg_.vapour_phase, 300.0, 1e5, {1, 5, 2}, {0.3, 0.2, 0.5}, kAllDerivatives,
              with_ion);
  EXPECT_EQ(with_ion.err.count, 0);  // no correlation is asked for the ion
  ViscosityOutputs without;
  call_visdsp(pkg_.vapour_phase, 300.0, 1e5, {1, 2}, {0.3, 0.5}, kAllDerivatives, without);
  EXPECT_DOUBLE_EQ(with_ion.eta, without.eta);
  EXPECT_DOUBLE_EQ(with_ion.detadt, without.detadt);
  EXPECT_DOUBLE_EQ(with_ion.detadn[0], without.detadn[0]);
  EXPECT_EQ(with_ion.detadn[1], 0.0);
  EXPECT_DOUBLE_EQ(with_ion.detadn[2], without.detadn[1]);
  // The ion alone has no amount that counts.
  ViscosityOutputs only_ion;
  call_visdsp(pkg_.vapour_phase, 300.0, 1e5, {5}, {1.0}, kNoDerivatives, only_ion);
  EXPECT_EQ(only_ion.codes(), (std::vector<int>{10534, 10202}));
}

// Exact control over the pure values: two compounds of equal molecular weight mix by mole
// fraction; unequal weights by sqrt(M).
TEST(GasViscosityMixing, WeightsAreTheSquareRootsOfTheMolecularWeights) {
  MCONST();
  testing::add_compound("A", {{1, 30.0}, {23, 1.0}});
  testing::add_compound("B", {{1, 30.0}, {23, 1.0}});
  testing::add_compound("C", {{1, 120.0}, {23, 1.0}});
  const testing::ViscosityPackage pkg = testing::define_viscosity_package();
  testing::FakePureViscosity& f = testing::install_fake_pure_viscosity(true);
  f.value = {0.0, 1.0e-5, 3.0e-5, 2.0e-5};
  EXPECT_DOUBLE_EQ(testing::viscosity_of(pkg.vapour_phase, 300.0, 1e5, {1, 2}, {0.25, 0.75}),
                   0.25 * 1.0e-5 + 0.75 * 3.0e-5);
  // sqrt(120) = 2 sqrt(30): at equal amounts, (1e-5 + 2 x 2e-5) / 3.
  EXPECT_DOUBLE_EQ(testing::viscosity_of(pkg.vapour_phase, 300.0, 1e5, {1, 3}, {0.5, 0.5}),
                   5.0e-5 / 3.0);
  EXPECT_DOUBLE_EQ(gas_viscosity_data().weight[2], std::sqrt(120.0));
}

TEST(GasViscosityDefinition, FlagsAndWeightsComeFromTheModelConstants) {
  MCONST();
  testing::add_compound("USABLE", {{1, 16.043}, {23, 1.0}});
  testing::add_compound("NO MASS", {{23, 1.0}});
  testing::add_compound("ION", {{1, 35.45}, {23, 3.0}});
  ErrorBuffer<10> err;
  MDLINI(err);
  int nopt = 1;
  std::array<int, kModelOptions> options{18};
  int nstore = -1, nkind = -1;
  std::array<int, 2> kinds{-1, -1};
  VGHZST(nopt, options, false, nstore, nkind, kinds, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(nstore, 1);
  EXPECT_EQ(nkind, 1);
  EXPECT_EQ(kinds[0], 1);
  const GasViscosityData& d = gas_viscosity_data();
  EXPECT_EQ(d.flag[0], kGasFlagUsable);
  EXPECT_EQ(d.weight[0], std::sqrt(model_constants().M[0]));
  EXPECT_EQ(d.flag[1], kGasFlagNoWeight);
  EXPECT_EQ(d.flag[2], kViscosityFlagIon);

  nopt = 0;
  VGHZST(nopt, options, false, nstore, nkind, kinds, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{10501});
}

// The pure-compound values are computed once per state; the first request of dETA/dT, a new
// temperature and another model slot of the family recompute them.
TEST_F(GasViscosity, ThePureValuesAreRecomputedOnlyWhenTheCacheCheckAsks) {
  pkg_ = testing::define_viscosity_package();
  int second_model = 0;
  ErrorBuffer<10> err;
  const int gas[1] = {18};
  MDLDEF(1, gas, false, second_model, err);
  const int models[8] = {0, 0, 0, second_model, 0, 0, 0, 0};
  int second_phase = 0;
  PHDDEF(1, 0, models, second_phase, err);
  ASSERT_EQ(err.count, 0);

  testing::FakePureViscosity& f = testing::install_fake_pure_viscosity(true, &VISVAP);
  const std::vector<int> list{1, 3};
  const std::vector<double> x{0.5, 0.5};
  auto call = [&](int phase, double t, const DerivFlags& d) {
    ViscosityOutputs o;
    call_visdsp(phase, t, 1e5, list, x, d, o);
    EXPECT_EQ(o.err.count, 0);
    return o.eta;
  };
  const double eta = call(pkg_.vapour_phase, 300.0, kNoDerivatives);
  EXPECT_EQ(f.total_calls, 2);
  EXPECT_FALSE(f.last_lderiv);
  EXPECT_EQ(call(pkg_.vapour_phase, 300.0, kNoDerivatives), eta);
  EXPECT_EQ(f.total_calls, 2);  // the repeat evaluates nothing
  call(pkg_.vapour_phase, 300.0, kAllDerivatives);
  EXPECT_EQ(f.total_calls, 4);  // dETA/dT for the first time
  EXPECT_TRUE(f.last_lderiv);
  call(pkg_.vapour_phase, 300.0, kAllDerivatives);
  call(pkg_.vapour_phase, 300.0, kNoDerivatives);
  EXPECT_EQ(f.total_calls, 4);
  call(pkg_.vapour_phase, 301.0, kNoDerivatives);
  EXPECT_EQ(f.total_calls, 6);  // a new temperature
  call(second_phase, 301.0, kNoDerivatives);
  EXPECT_EQ(f.total_calls, 8);  // another slot of the family
  call(pkg_.vapour_phase, 301.0, kNoDerivatives);
  EXPECT_EQ(f.total_calls, 10);
  EXPECT_EQ(f.calls[1], 5);
  EXPECT_EQ(f.calls[3], 5);
  EXPECT_EQ(f.calls[2], 0);  // not listed
}

// Carbon dioxide's vapour correlation starts at 194.67 K. The range warning comes with the
// recomputation only; the status and the value of identical calls are the same.
TEST_F(GasViscosity, IdenticalCallsOutsideACorrelationsRangeGiveTheSameStatusAndValue) {
  pkg_ = testing::define_viscosity_package();
  testing::FakePureViscosity& f = testing::install_fake_pure_viscosity(true, &VISVAP);
  const std::vector<int> list{1, 3};
  const std::vector<double> x{0.7, 0.3};
  ViscosityOutputs first, second;
  call_visdsp(pkg_.vapour_phase, 180.0, 1e5, list, x, kAllDerivatives, first);
  call_visdsp(pkg_.vapour_phase, 180.0, 1e5, list, x, kAllDerivatives, second);
  EXPECT_EQ(first.codes(), (std::vector<int>{-10111, 1}));
  EXPECT_FALSE(first.fatal());
  EXPECT_EQ(second.err.count, 0);
  EXPECT_FALSE(second.fatal());
  EXPECT_EQ(second.eta, first.eta);
  EXPECT_EQ(second.detadt, first.detadt);
  EXPECT_EQ(f.calls[3], 1);
  EXPECT_EQ(f.calls[1], 1);
  EXPECT_GT(first.eta, 0.0);
}

// Six compounds outside their range report twelve entries, more than the caller's ten: the
// recomputation hands on the first warnings that fit and the call succeeds with the mean of the
// pure values; a fatal entry after such warnings still reaches the caller and fails the call.
TEST_F(GasViscosity, WarningsOfEveryCompoundNeverFailTheCall) {
  testing::add_bank_compounds({"PROPANE", "BUTANE"});
  pkg_ = testing::define_viscosity_package();
  testing::FakePureViscosity& f = testing::install_fake_pure_viscosity(true);
  const std::vector<int> list{1, 2, 3, 4, 5, 6};
  const std::vector<double> x(6, 1.0 / 6.0);
  double num = 0.0, den = 0.0;
  for (int i : list) {
    f.value[static_cast<std::size_t>(i)] = 1e-5 * i;
    f.code[static_cast<std::size_t>(i)] = -10111;
    const double w = std::sqrt(model_constants().M[static_cast<std::size_t>(i - 1)]);
    num += w * 1e-5 * i;
    den += w;
  }
  ViscosityOutputs o;
  call_visdsp(pkg_.vapour_phase, 300.0, 1e5, list, x, kNoDerivatives, o);
  EXPECT_FALSE(o.fatal());
  EXPECT_EQ(o.codes(), (std::vector<int>{-10111, 1, -10111, 1, -10111, 1, -10111, 1}));
  EXPECT_NEAR(o.eta, num / den, 1e-15 * o.eta);

  f.code[6] = 10111;
  ViscosityOutputs failed;
  call_visdsp(pkg_.vapour_phase, 301.0, 1e5, list, x, kNoDerivatives, failed);
  EXPECT_TRUE(failed.fatal());
  EXPECT_EQ(failed.codes(),
            (std::vector<int>{-10111, 1, -10111, 1, -10111, 1, 10111, 1, 10511, 10202}));
}

TEST_F(GasViscosity, ANegativeAmountGivesItsCodeAndTheDispatchersFailure) {
  pkg_ = testing::define_viscosity_package();
  ViscosityOutputs o;
  call_visdsp(pkg_.vapour_phase, 300.0, 1e5, {1, 2}, {-1e-3, 1.0}, kAllDerivatives, o);
  EXPECT_EQ(o.codes(), (std::vector<int>{10532, 10202}));
  EXPECT_EQ(o.eta, kViscUntouched);  // the outputs hold what was written before the failure
  ViscosityOutputs none;
  call_visdsp(pkg_.vapour_phase, 300.0, 1e5, {1, 2}, {0.0, 0.0}, kNoDerivatives, none);
  EXPECT_EQ(none.codes(), (std::vector<int>{10534, 10202}));
  ViscosityOutputs tiny;
  call_visdsp(pkg_.vapour_phase, 300.0, 1e5, {1, 2}, {1e-36, 0.0}, kNoDerivatives, tiny);
  EXPECT_EQ(tiny.codes(), (std::vector<int>{10534, 10202}));
}

TEST_F(GasViscosity, ALiquidStateOnTheGasModelGives10512) {
  pkg_ = testing::define_viscosity_package();
  // PHDDEF refuses the gas model for a liquid phase; the raw definition gets past it.
  testing::insert_raw_phase(3, 2, 0, {0, 0, 0, pkg_.gas_model, 0, 0, 0, 0});
  ViscosityOutputs o;
  call_visdsp(3, 300.0, 1e5, {1, 2}, {0.5, 0.5}, kAllDerivatives, o);
  EXPECT_EQ(o.codes(), (std::vector<int>{10512, 10202}));
  EXPECT_EQ(o.eta, kViscUntouched);
  testing::insert_raw_phase(4, 4, 0, {0, 0, 0, pkg_.gas_model, 0, 0, 0, 0});
  ViscosityOutputs solid;
  call_visdsp(4, 300.0, 1e5, {1, 2}, {0.5, 0.5}, kNoDerivatives, solid);
  EXPECT_EQ(solid.codes(), (std::vector<int>{10512, 10202}));
}

TEST_F(GasViscosity, ACompoundWithoutMolecularWeightCannotBeMixed) {
  testing::add_compound("NO MASS", {{23, 1.0}});
  pkg_ = testing::define_viscosity_package();
  ViscosityOutputs o;
  call_visdsp(pkg_.vapour_phase, 300.0, 1e5, {1, 5}, {0.5, 0.5}, kNoDerivatives, o);
  EXPECT_EQ(o.codes(), (std::vector<int>{10533, 10202}));
}

// A compound without vapour viscosity data: the correlation's code, then 10511 and 10202; the
// StateCounter is raised after the failure so that the identical next call recomputes and
// fails the same way.
TEST_F(GasViscosity, AFailedPureValueRaisesTheStateCounterAndTheNextCallRecomputes) {
  testing::add_compound("NO DATA", {{1, 30.0}, {23, 1.0}});
  pkg_ = testing::define_viscosity_package();
  testing::FakePureViscosity& f = testing::install_fake_pure_viscosity(true, &VISVAP);
  const std::vector<int> list{1, 5};
  const std::vector<double> x{0.5, 0.5};
  ViscosityOutputs first;
  call_visdsp(pkg_.vapour_phase, 300.0, 1e5, list, x, kNoDerivatives, first);
  EXPECT_EQ(first.codes(), (std::vector<int>{10111, 1, 10511, 10202}));
  EXPECT_EQ(first.eta, kViscUntouched);
  const Counter before = state_counter();
  ViscosityOutputs second;
  call_visdsp(pkg_.vapour_phase, 300.0, 1e5, list, x, kNoDerivatives, second);
  EXPECT_EQ(second.codes(), first.codes());
  EXPECT_EQ(state_counter(), before + 1);
  EXPECT_EQ(f.calls[5], 2);
  EXPECT_EQ(f.calls[1], 2);
}

TEST_F(GasViscosity, ATemperatureBelowSmallFailsThePureValues) {
  pkg_ = testing::define_viscosity_package();
  ViscosityOutputs o;
  call_visdsp(pkg_.vapour_phase, 0.0, 1e5, {1}, {1.0}, kNoDerivatives, o);
  EXPECT_EQ(o.codes(), (std::vector<int>{10521, 10511, 10202}));

  ErrorBuffer<4> err;
  const int list[1] = {1};
  const double x[1] = {1.0};
  double eta = kViscUntouched, dt = kViscUntouched, dp = kViscUntouched, dn = kViscUntouched;
  VGHZMX(0.0, 1, list, x, kAllDerivatives, eta, dt, dp, &dn, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{10531});
  EXPECT_EQ(eta, kViscUntouched);
}

}  // namespace
}  // namespace kelmar
