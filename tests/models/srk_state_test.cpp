// Cache control and phase state of the cubic equation of state, and the family at work behind
// PHPROP: compounds from the bank stored in the compound table, the package's model
// [3, 0, P], phases of kind 1 and 2.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/phprop.h"
#include "tests/support/compound_support.h"
#include "tests/support/model_seams.h"
#include "tests/support/phprop_call.h"
#include "tests/support/srk_support.h"

namespace kelmar {
namespace {

using namespace srk_test;

// ----- SRKCHG -----------------------------------------------------------------------------------

struct Flags {
  bool lsetup, ltemp;
  bool operator==(const Flags&) const = default;
};

Flags check(Counter c, Counter s, int lt, int ln, int slot) {
  Flags f{false, false};
  SRKCHG(c, s, lt, ln, slot, f.lsetup, f.ltemp);
  return f;
}

TEST(SrkCacheCheck, DecisionTable) {
  const Flags both{true, true}, setup{true, false}, none{false, false};
  EXPECT_EQ(check(1, 1, 1, 1, 1), both);  // first call after loading
  EXPECT_EQ(check(1, 1, 1, 1, 1), none);  // same call, slot and orders
  EXPECT_EQ(check(1, 1, 1, 2, 1), setup);  // LN raised
  EXPECT_EQ(check(1, 1, 1, 2, 1), none);
  EXPECT_EQ(check(1, 1, 2, 2, 1), both);  // LT raised
  EXPECT_EQ(check(1, 1, 0, 0, 1), none);  // lower orders in the same call
  EXPECT_EQ(check(1, 1, 0, 0, 2), both);  // another slot in the same call
  EXPECT_EQ(check(1, 1, 0, 0, 1), both);  // and back
  // A new call with the same StateCounter and slot and a lower LT: the terms are kept and the
  // higher order prepared is remembered.
  EXPECT_EQ(check(2, 1, 2, 1, 1), both);  // LT 2 prepared
  EXPECT_EQ(check(3, 1, 1, 1, 1), setup);
  EXPECT_EQ(eos_mixture_state().LASTLT, 2);
  EXPECT_EQ(check(4, 1, 2, 1, 1), setup);  // LT 2 is still prepared
  // A changed StateCounter lowers the order remembered to the new LT.
  EXPECT_EQ(check(5, 2, 0, 1, 1), both);
  EXPECT_EQ(eos_mixture_state().LASTLT, 0);
  EXPECT_EQ(check(6, 2, 1, 1, 1), both);
  // A new call on another slot with an unchanged StateCounter.
  EXPECT_EQ(check(7, 2, 0, 1, 3), both);
  EXPECT_EQ(eos_mixture_state().LASTSLOT, 3);
  EXPECT_EQ(eos_mixture_state().LASTCALL, 7u);
}

// ----- SRKPHS ------------------------------------------------------------------------------------

class SrkPhaseState : public ::testing::Test {
 protected:
  void SetUp() override {
    load_compounds({kMethane, kPropane});
    set_kij(1, 2, 1, {0.02f});
    ErrorBuffer<10> err;
    define_type17({0, 0, 0, 1}, err);
    ASSERT_EQ(err.count, 0);
  }
  int list[2] = {1, 2};
  double x[2] = {0.4, 0.6};
};

TEST_F(SrkPhaseState, PreparesEveryStageInOrder) {
  const Opts opts(0, 0, 0, 1);
  int ifound = -5, iaux = -5;
  ErrorBuffer<10> err;
  SRKPHS(true, 2, 2, opts.data(), 0, ifound, iaux, 280.0, 1e6, 2, list, x, err);
  EXPECT_EQ(err.count, 0);
  const EosMixtureState& st = eos_mixture_state();
  EXPECT_EQ(st.RULE, 0);
  EXPECT_EQ(st.KMAT[2][1], double(0.02f));
  EXPECT_DOUBLE_EQ(st.NSUM, 1.0);
  EXPECT_GT(st.VROOT, 0.0);
  EXPECT_EQ(st.PROOT, 1e6);
  EXPECT_TRUE(ifound == 1 || ifound == 2);
  // Without LTEMP the pure terms at the old temperature stay.
  const double a1 = eos_compound_data().AI[1];
  SRKPHS(false, 2, 2, opts.data(), 0, ifound, iaux, 200.0, 1e6, 2, list, x, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(eos_compound_data().AI[1], a1);
}

TEST_F(SrkPhaseState, UnservedStatesStopBeforeTheMixingRule) {
  const Opts opts(0, 0, 0, 1);
  EosMixtureState& st = detail::eos_mixture_state;
  for (int ireq : {3, 4, 5, 6}) {
    st.AMIX[0] = -8.0;
    int ifound = -5, iaux = -5;
    ErrorBuffer<10> err;
    SRKPHS(true, 1, 1, opts.data(), ireq, ifound, iaux, 280.0, 1e6, 2, list, x, err);
    EXPECT_EQ(testing::codes(err), std::vector<int>{kSrkStateNotServed});
    EXPECT_EQ(st.AMIX[0], -8.0);
    EXPECT_EQ(ifound, -5);
  }
  // IREQ -1 prepares the temperature terms only.
  st.AMIX[0] = -8.0;
  st.KMAT[2][1] = -1.0;
  int ifound = -5, iaux = -5;
  ErrorBuffer<10> err;
  SRKPHS(true, 1, 1, opts.data(), -1, ifound, iaux, 280.0, 1e6, 2, list, x, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(st.AMIX[0], -8.0);
  EXPECT_EQ(st.KMAT[2][1], double(0.02f));
  EXPECT_EQ(ifound, -5);
}

TEST_F(SrkPhaseState, AnUnknownRuleIsRuleZero) {
  int ifound = 0, iaux = 0;
  ErrorBuffer<10> err;
  SRKPHS(true, 2, 2, Opts(0, 0, 0, 1).data(), 0, ifound, iaux, 280.0, 1e6, 2, list, x, err);
  const EosMixtureState ref = eos_mixture_state();
  SRKPHS(true, 2, 2, Opts(0, 0, 9, 1).data(), 0, ifound, iaux, 280.0, 1e6, 2, list, x, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(eos_mixture_state().RULE, 9);
  EXPECT_EQ(eos_mixture_state().AMIX, ref.AMIX);
  EXPECT_EQ(eos_mixture_state().VROOT, ref.VROOT);
}

TEST_F(SrkPhaseState, AMixingRuleErrorLeavesRootAndTranslationAlone) {
  detail::eos_compound_data.LTRANS = true;
  EosMixtureState& st = detail::eos_mixture_state;
  st.VROOT = 3.0;
  st.PROOT = 4.0;
  st.CMIX = 5.0;
  x[1] = -0.6;
  int ifound = -5, iaux = -5;
  ErrorBuffer<10> err;
  SRKPHS(true, 1, 1, Opts(0, 1, 0, 1).data(), 0, ifound, iaux, 280.0, 1e6, 2, list, x, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{12674});
  EXPECT_EQ(st.VROOT, 3.0);
  EXPECT_EQ(st.PROOT, 4.0);
  EXPECT_EQ(st.CMIX, 5.0);
  EXPECT_EQ(ifound, -5);
  EXPECT_EQ(iaux, -5);
}

TEST_F(SrkPhaseState, PureTermErrorsStopBeforeTheBinaryParameters) {
  detail::eos_compound_data.KALPHA[2] = kNoParameters;
  detail::eos_mixture_state.KMAT[2][1] = -1.0;
  int ifound = -5, iaux = -5;
  ErrorBuffer<10> err;
  SRKPHS(true, 1, 1, Opts(0, 0, 0, 1).data(), 0, ifound, iaux, 280.0, 1e6, 2, list, x, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{kSrkNoParameters});
  EXPECT_EQ(eos_mixture_state().KMAT[2][1], -1.0);
  EXPECT_EQ(ifound, -5);
}

TEST_F(SrkPhaseState, TranslationMixesAfterTheRootWhateverWasFound) {
  detail::eos_compound_data.SHIFT[1] = {1e-6, 0.0};
  detail::eos_compound_data.SHIFT[2] = {2e-6, 0.0};
  int ifound = -5, iaux = -5;
  ErrorBuffer<10> err;
  // No vapour root of this liquid-rich mixture at 100 bar: IFOUND 0, and yet CMIX is mixed.
  SRKPHS(true, 1, 1, Opts(0, 1, 0, 1).data(), 1, ifound, iaux, 250.0, 1e7, 2, list, x, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(ifound, 0);
  EXPECT_DOUBLE_EQ(eos_mixture_state().CMIX, 0.4e-6 + 0.6 * 2e-6);
}

// ----- Behind PHPROP -----------------------------------------------------------------------------

// The compounds in the compound table as the bank gives them, the model registry reset, the
// package's model [3, 0, P] in slot 1 and phases 1 (kind 1) and 2 (kind 2) on it.
class SrkBehindPhprop : public ::testing::Test {
 protected:
  void SetUp() override {
    MCONST();
    for (const BankCompound& c : {kMethane, kPropane, kCarbonDioxide}) {
      const int slot = testing::store_items(
          0, {{2, double(c.tc)}, {3, double(c.pc)}, {5, double(c.omega)}, {23, 1.0},
              {1, 16.0}, {4, 1e-4}, {19, 0.0}});
      testing::store_text(slot, -1, c.cas);
    }
    ErrorBuffer<10> err;
    MDLINI(err);
    ASSERT_FALSE(ERRFAT(err));
    detail::srk_dependencies = SrkDependencies{};
    reset_fake_kij();
    set_kij(1, 2, 1, {0.0f});
    set_kij(1, 3, 1, {0.093f});
    set_kij(1, 3, 2, {0.12f});
    const int options[3] = {3, 0, 1};
    int slot = 0;
    MDLDEF(3, options, true, slot, err);
    ASSERT_EQ(err.count, 0);
    ASSERT_EQ(slot, 1);
    const int models[8] = {1, 1, 1, 0, 0, 0, 0, 0};
    int p1 = 0, p2 = 0;
    PHDDEF(1, 0, models, p1, err);
    ASSERT_EQ(err.count, 0);
    PHDDEF(2, 0, models, p2, err);
    ASSERT_EQ(err.count, 0);
  }
};

TEST_F(SrkBehindPhprop, ModelConstantsComeFromTheBankValuesInTheTable) {
  const ModelConstants& mc = model_constants();
  EXPECT_EQ(mc.NC, 3);
  EXPECT_EQ(mc.Tc[0], double(190.564f));
  EXPECT_EQ(mc.Pc[0], double(4599200.0f));
  EXPECT_EQ(mc.omega[0], double(0.0104f));
  EXPECT_EQ(mc.CAS[2].view(), "000124-38-9 ");
  EXPECT_TRUE(close_to(eos_compound_data().AC[1], 0.2333341551, 1e-9));
  EXPECT_TRUE(close_to(eos_compound_data().BI[1], 2.98476531e-5, 1e-8));
}

TEST(SrkBankConstants, TheTestConstantsAreTheBanksValues) {
  struct Row {
    int record;
    BankCompound c;
  };
  for (const Row& r : {Row{1, kHydrogen}, Row{2, kCarbonDioxide}, Row{3, kWater},
                       Row{4, kMethane}, Row{5, kEthane}, Row{6, kPropane}}) {
    char cas[12], name[72], formula[20], family[20], group[20];
    CompoundRecord rec{};
    int ierr = -1;
    BNKREC(r.record, cas, 12, name, 72, formula, 20, family, 20, group, 20, rec, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(rec.item(2), double(r.c.tc)) << r.record;
    EXPECT_EQ(rec.item(3), double(r.c.pc)) << r.record;
    EXPECT_EQ(rec.item(5), double(r.c.omega)) << r.record;
    EXPECT_EQ(std::string_view(cas, 11), r.c.cas) << r.record;
  }
}

TEST_F(SrkBehindPhprop, ReferenceMixtureThroughPhprop) {
  const int list[2] = {1, 3};
  const double x[2] = {0.5, 0.5};
  testing::PhpropRequest q;
  q.islot = 1;
  q.iopt = 0;
  q.t = 250.0;
  q.p = 5e6;
  q.nc = 2;
  q.list = list;
  q.x = x;
  q.lf = testing::kAll;
  q.lv = testing::kAll;
  q.lh = testing::kAll;
  q.igsw = 1;
  testing::PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_TRUE(o.codes().empty());
  EXPECT_EQ(o.istate, 1);
  EXPECT_EQ(o.iaux, -1);
  EXPECT_NEAR(o.zout, 0.66293007, 5e-9);
  EXPECT_NEAR(o.lnphi[0], -0.1038373, 5e-8);
  EXPECT_NEAR(o.lnphi[1], -0.4836585, 5e-8);
  EXPECT_NEAR(o.h, -2364.430, 5e-4);
  EXPECT_NEAR(o.s, -7.015381, 5e-7);
  // Gibbs-Duhem on the packed DLPDN of PHPROP.
  EXPECT_NEAR(0.5 * o.dlpdn[0] + 0.5 * o.dlpdn[1], 0.0, 1e-12);
  EXPECT_NEAR(0.5 * o.dlpdn[1] + 0.5 * o.dlpdn[2], 0.0, 1e-12);
}

// Counts the set-ups of the cubic family while it serves types 3 and 17.
int& setups() {
  static int n = 0;
  return n;
}
void counting_setup(bool ltemp, int lt, int ln, const int* opts, int ireq, int& ifound,
                    int& iaux, double t, double p, int nc, const int* list, const double* x,
                    ErrorList& err) {
  ++setups();
  SRKPHS(ltemp, lt, ln, opts, ireq, ifound, iaux, t, p, nc, list, x, err);
}
constinit const ModelFamily kCountingCubicFamily{
    .defineModel = &SRKSET,
    .checkCache = &SRKCHG,
    .setupState = &counting_setup,
    .evalLnPhi = &SRKLNF,
    .evalVolume = &SRKVOL,
    .evalEnthalpyEntropy = &SRKHS,
};

TEST_F(SrkBehindPhprop, OneSetupServesEveryClassOfACall) {
  // The counting family serves type 17 for this test only.
  struct CountingFamily {
    CountingFamily() { testing::install_family(17, &kCountingCubicFamily); }
    ~CountingFamily() { testing::install_family(17, nullptr); }
  } counting;
  // The fixture's three compounds by their slots: the table may hold more from earlier tests.
  const int list[3] = {1, 2, 3};
  const double x[3] = {0.2, 0.5, 0.3};
  testing::PhpropRequest q;
  q.islot = 2;
  q.iopt = 0;
  q.t = 250.0;
  q.p = 3e6;
  q.nc = 3;
  q.list = list;
  q.x = x;
  q.lf = testing::kAll;
  q.lv = testing::kAll;
  q.lh = testing::kAll;
  q.igsw = 1;
  setups() = 0;
  testing::PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_TRUE(o.codes().empty());
  EXPECT_EQ(o.istate, 2);
  EXPECT_EQ(setups(), 1);
  // The same state directly.
  const Props r = evaluate(Opts(0, 0, 0, 1), 2, 250.0, 3e6, {0.2, 0.5, 0.3});
  EXPECT_EQ(o.v, r.v);
  EXPECT_EQ(o.lnphi[1], r.lnphi[1]);
  EXPECT_EQ(o.dlpdn[4], r.dlpdn[4]);
  EXPECT_EQ(o.dhdt, r.dhdt);
  EXPECT_EQ(o.dsdn[2], r.dsdn[2]);
}

TEST_F(SrkBehindPhprop, MissingLiquidRootAndItsSubstitute) {
  // Propane at 340 K and 1 bar: below the pseudo-critical temperature with a single,
  // vapour-like root, so the liquid phase has no root of its kind.
  const int list[1] = {2};
  const double x[1] = {1.0};
  testing::PhpropRequest q;
  q.islot = 2;
  q.t = 340.0;
  q.p = 1e5;
  q.nc = 1;
  q.list = list;
  q.x = x;
  q.lf = RequestMask{true, true, false, false};
  q.lv = testing::kValue;
  q.igsw = 1;
  q.iopt = 0;  // the liquid root itself: none
  {
    testing::PhpropOutputs o;
    testing::call_phprop(q, o);
    EXPECT_EQ(o.codes(), std::vector<int>{10253});
    EXPECT_EQ(o.istate, 0);
    EXPECT_EQ(o.lnphi[0], -kBig);
    EXPECT_EQ(o.v, -kBig);
  }
  q.iopt = kRequestPhaseState;  // a substitute liquid is accepted
  testing::PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_TRUE(o.codes().empty());
  EXPECT_EQ(o.istate, 8);
  EXPECT_EQ(o.zout, testing::kUntouched);
  // The temperature derivative comes from differences of the substitute state's ln phi.
  auto lnphi_at = [&](double t) {
    ErrorBuffer<10> err;
    int ifound = 0, iaux = 0;
    SRKPHS(true, 1, 1, Opts(0, 0, 0, 1).data(), 8, ifound, iaux, t, 1e5, 1, list, x, err);
    EXPECT_EQ(ifound, 8);
    double z = 0.0, lnphi = 0.0;
    SRKLNF(1, list, x, t, 1e5, DerivFlags{}, z, &lnphi, nullptr, nullptr, nullptr);
    return lnphi;
  };
  const double a = lnphi_at(340.0 + 1e-3), b = lnphi_at(340.0 - 1e-3), c = lnphi_at(340.0);
  EXPECT_TRUE(close_to(o.lnphi[0], c, 1e-12));
  EXPECT_TRUE(close_to(o.dlpdt[0], (a - b) / 2e-3, 1e-3));
}

TEST_F(SrkBehindPhprop, NoPreferenceReportsTheStableRoot) {
  const int list[1] = {2};
  const double x[1] = {1.0};
  testing::PhpropRequest q;
  q.islot = 1;
  q.iopt = kRequestNoPreference;
  q.t = 300.0;
  q.nc = 1;
  q.list = list;
  q.x = x;
  q.lv = testing::kValue;
  q.igsw = 1;
  for (const auto& [p, state] : std::vector<std::pair<double, int>>{{0.9e6, 1}, {1.1e6, 2}}) {
    q.p = p;
    testing::PhpropOutputs o;
    testing::call_phprop(q, o);
    EXPECT_TRUE(o.codes().empty());
    EXPECT_EQ(o.istate, state) << p;
  }
}

}  // namespace
}  // namespace kelmar
