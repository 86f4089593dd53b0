// VISDSP: the counters and the property state, the phase definition, the requested state, the
// dispatch by model type of the class-4 slot, and the codes it adds to what the family leaves.
// A recording family in place of type 18 shows what the dispatcher hands on.
#include <gtest/gtest.h>

#include <vector>

#include "models/phprop.h"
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

// What the recording family saw and what it answers.
struct Recording {
  int checks = 0;
  int evals = 0;
  Counter state = 0;
  int ldt = -1;
  int check_slot = -1;
  bool lrecalc = false;
  int istate = -1;
  int nc = -1;
  std::vector<int> list;
  std::vector<double> x;
  double t = 0.0;
  DerivFlags d{};
  // Answers.
  int ires = 1;
  std::vector<int> codes;
  double eta = 1.5e-5;
};
Recording rec;

void record_check(Counter sc, int ldt, int islot, bool& lrecalc) {
  ++rec.checks;
  rec.state = sc;
  rec.ldt = ldt;
  rec.check_slot = islot;
  lrecalc = true;
}

void record_eval(bool lrecalc, int istate, int& ires, double t, int nc, const int* list,
                 const double* x, const DerivFlags& d, double& eta, double& detadt,
                 double& detadp, double* detadn, ErrorList& err) {
  err.reset();
  ++rec.evals;
  rec.lrecalc = lrecalc;
  rec.istate = istate;
  rec.t = t;
  rec.nc = nc;
  rec.list.assign(list, list + nc);
  rec.x.assign(x, x + nc);
  rec.d = d;
  if (rec.ires != 0) ires = rec.ires;
  for (int c : rec.codes) err.append(c);
  eta = rec.eta;
  if (d.dT) detadt = 1.0;
  if (d.dP) detadp = 0.0;
  if (d.dN)
    for (int k = 0; k < nc; ++k) detadn[k] = 2.0 + k;
}

constinit const ModelFamily kRecordingFamily{
    .viscCheck = &record_check,
    .evalViscosity = &record_eval,
};

// Three compounds; model slot 1 of type 18 served by the recording family; phases 1 (vapour),
// 2 (liquid) and 3 (kind 4) on it, and phase 4 without a class-4 model.
class ViscosityDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    MCONST();
    rec = Recording{};
    testing::reset_models(3);
    testing::install_family(18, &kRecordingFamily);
    testing::insert_raw_model(1, {18}, {1, 2});
    testing::insert_raw_phase(1, 1, 0, {0, 0, 0, 1, 0, 0, 0, 0});
    testing::insert_raw_phase(2, 2, 0, {0, 0, 0, 1, 0, 0, 0, 0});
    testing::insert_raw_phase(3, 4, 0, {0, 0, 0, 1, 0, 0, 0, 0});
    testing::insert_raw_phase(4, 1, 0, {0, 0, 0, 0, 0, 0, 0, 0});
  }
  const std::vector<int> list_{3, 1};
  const std::vector<double> x_{0.25, 0.75};
};

TEST_F(ViscosityDispatch, TheFamilyGetsTheCurrentSubsetAndThePhasesOwnState) {
  ViscosityOutputs o;
  call_visdsp(1, 310.0, 2e5, list_, x_, kAllDerivatives, o);
  EXPECT_EQ(o.err.count, 0);
  EXPECT_EQ(rec.checks, 1);
  EXPECT_EQ(rec.evals, 1);
  EXPECT_EQ(rec.state, state_counter());
  EXPECT_EQ(rec.ldt, 1);
  EXPECT_EQ(rec.check_slot, 1);
  EXPECT_TRUE(rec.lrecalc);
  EXPECT_EQ(rec.istate, 7);
  EXPECT_EQ(rec.t, 310.0);
  EXPECT_EQ(rec.list, list_);
  EXPECT_EQ(rec.x, x_);
  EXPECT_TRUE(rec.d.dT && rec.d.dP && rec.d.dN);
  EXPECT_EQ(o.eta, 1.5e-5);
  EXPECT_EQ(o.detadt, 1.0);
  EXPECT_EQ(o.detadn[1], 3.0);

  call_visdsp(2, 310.0, 2e5, list_, x_, kNoDerivatives, o);
  EXPECT_EQ(rec.istate, 9);
  EXPECT_EQ(rec.ldt, 0);
  call_visdsp(3, 310.0, 2e5, list_, x_, kNoDerivatives, o);
  EXPECT_EQ(rec.istate, 4);

  // NC 0: every compound in slot order.
  const std::vector<double> x3{0.2, 0.3, 0.5};
  VISDSP(1, 310.0, 2e5, 0, nullptr, x3.data(), kNoDerivatives, o.eta, o.detadt, o.detadp,
         o.detadn.data(), o.err);
  EXPECT_EQ(rec.nc, 3);
  EXPECT_EQ(rec.list, (std::vector<int>{1, 2, 3}));
}

TEST_F(ViscosityDispatch, EveryCallRaisesTheCallCounterAndKeepsThePropertyState) {
  const Counter calls = call_counter();
  ViscosityOutputs o;
  call_visdsp(1, 300.0, 1e5, list_, x_, kNoDerivatives, o);
  const Counter state = state_counter();
  call_visdsp(1, 300.0, 1e5, list_, x_, kNoDerivatives, o);
  EXPECT_EQ(state_counter(), state);  // same subset and temperature
  call_visdsp(1, 301.0, 1e5, list_, x_, kNoDerivatives, o);
  EXPECT_EQ(state_counter(), state + 1);
  EXPECT_EQ(property_state().TLAST, 301.0);
  EXPECT_EQ(call_counter(), calls + 3);
}

TEST_F(ViscosityDispatch, ARefusedListOrPhaseEndsTheCallWithItsCodeAlone) {
  const Counter calls = call_counter();
  ViscosityOutputs twice;
  call_visdsp(1, 300.0, 1e5, {2, 2}, {0.5, 0.5}, kAllDerivatives, twice);
  EXPECT_EQ(twice.codes(), std::vector<int>{10282});
  ViscosityOutputs outside;
  call_visdsp(1, 300.0, 1e5, {4}, {1.0}, kAllDerivatives, outside);
  EXPECT_EQ(outside.codes(), std::vector<int>{10281});
  ViscosityOutputs slot17;
  call_visdsp(17, 300.0, 1e5, list_, x_, kAllDerivatives, slot17);
  EXPECT_EQ(slot17.codes(), std::vector<int>{10311});
  EXPECT_EQ(rec.evals, 0);
  EXPECT_EQ(call_counter(), calls + 3);
  for (const ViscosityOutputs* o : {&twice, &outside, &slot17}) {
    EXPECT_EQ(o->eta, kViscUntouched);
    EXPECT_EQ(o->detadt, kViscUntouched);
    EXPECT_EQ(o->detadn[0], kViscUntouched);
  }
}

// No class-4 model: missing values and the warning -10201, whether the slot is 0, outside
// 1..20 or a free model slot.
TEST_F(ViscosityDispatch, APhaseWithoutAViscosityModelGivesMissingValuesAndAWarning) {
  testing::insert_raw_phase(5, 1, 0, {0, 0, 0, 7, 0, 0, 0, 0});   // free model slot
  testing::insert_raw_phase(6, 1, 0, {0, 0, 0, 21, 0, 0, 0, 0});  // outside 1..20
  for (int phase : {4, 5, 6}) {
    SCOPED_TRACE(phase);
    ViscosityOutputs o;
    call_visdsp(phase, 300.0, 1e5, list_, x_, kAllDerivatives, o);
    EXPECT_EQ(o.codes(), std::vector<int>{-10201});
    EXPECT_FALSE(o.fatal());
    EXPECT_EQ(o.eta, -1.0e35);
    EXPECT_EQ(o.detadt, -1.0e35);
    EXPECT_EQ(o.detadp, -1.0e35);
    EXPECT_EQ(o.detadn[0], -1.0e35);
    EXPECT_EQ(o.detadn[1], -1.0e35);
    EXPECT_EQ(o.detadn[2], kViscUntouched);
  }
  // Only the flagged derivatives; with NC 0, one per compound.
  ViscosityOutputs o;
  const std::vector<double> x3{0.2, 0.3, 0.5};
  VISDSP(4, 300.0, 1e5, 0, nullptr, x3.data(), DerivFlags{false, false, true}, o.eta, o.detadt,
         o.detadp, o.detadn.data(), o.err);
  EXPECT_EQ(o.detadt, kViscUntouched);
  EXPECT_EQ(o.detadp, kViscUntouched);
  EXPECT_EQ(o.detadn[2], -1.0e35);
  EXPECT_EQ(o.detadn[3], kViscUntouched);
  EXPECT_EQ(rec.evals, 0);
}

TEST_F(ViscosityDispatch, AModelTypeWithoutViscosityGives10201) {
  testing::insert_raw_model(2, {17, 0, 0, 0, 0, 0, 0}, {1, 2});
  testing::insert_raw_phase(5, 1, 0, {0, 0, 0, 2, 0, 0, 0, 0});
  ViscosityOutputs o;
  call_visdsp(5, 300.0, 1e5, list_, x_, kAllDerivatives, o);
  EXPECT_EQ(o.codes(), std::vector<int>{10201});
  EXPECT_EQ(o.eta, kViscUntouched);
}

// The absent viscosity types answer through their longer entries with their own codes.
TEST_F(ViscosityDispatch, AbsentViscosityTypesAnswerWithTheirCodes) {
  const std::vector<std::pair<int, int>> types{{14, 11000}, {27, 15500}, {28, 15200},
                                               {29, 15300}};
  int slot = 2;
  for (const auto& [type, code] : types) {
    SCOPED_TRACE(type);
    testing::insert_raw_model(slot, {type, 5}, {1, 2});
    testing::insert_raw_phase(5, 2, 0, {0, 0, 0, slot, 0, 0, 0, 0});
    ViscosityOutputs o;
    call_visdsp(5, 300.0, 1e5, list_, x_, kAllDerivatives, o);
    EXPECT_EQ(o.codes(), (std::vector<int>{code, 10202}));
    ++slot;
  }
}

// Decision on the failure code: 10202 follows a fatal family list only; a warning stays alone.
TEST_F(ViscosityDispatch, OnlyAFatalFamilyListIsAFailure) {
  rec.codes = {-10111, 1};
  ViscosityOutputs warned;
  call_visdsp(1, 300.0, 1e5, list_, x_, kNoDerivatives, warned);
  EXPECT_EQ(warned.codes(), (std::vector<int>{-10111, 1}));
  EXPECT_FALSE(warned.fatal());
  EXPECT_EQ(warned.eta, 1.5e-5);

  rec.codes = {-10111, 1, 10511};
  ViscosityOutputs failed;
  call_visdsp(1, 300.0, 1e5, list_, x_, kNoDerivatives, failed);
  EXPECT_EQ(failed.codes(), (std::vector<int>{-10111, 1, 10511, 10202}));
}

// A family that computed no state and left no fatal entry: 10203.
TEST_F(ViscosityDispatch, NoStateComputedGives10203) {
  rec.ires = 0;
  ViscosityOutputs o;
  call_visdsp(1, 300.0, 1e5, list_, x_, kNoDerivatives, o);
  EXPECT_EQ(o.codes(), std::vector<int>{10203});
  rec.codes = {-5};
  ViscosityOutputs warned;
  call_visdsp(1, 300.0, 1e5, list_, x_, kNoDerivatives, warned);
  EXPECT_EQ(warned.codes(), (std::vector<int>{-5, 10203}));
  rec.codes = {10512};
  ViscosityOutputs failed;
  call_visdsp(1, 300.0, 1e5, list_, x_, kNoDerivatives, failed);
  EXPECT_EQ(failed.codes(), (std::vector<int>{10512, 10202}));
}

// The family's entries and the dispatcher's code share the caller's list. Warnings that fill it
// are not a failure; warnings beyond its capacity are (ERRFAT counts an overflow as fatal), and
// the dispatcher's code is counted although there is no room to store it.
TEST_F(ViscosityDispatch, AnOverflowOfTheFamilysWarningsIsAFailure) {
  rec.codes = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10};
  ViscosityOutputs full;
  call_visdsp(1, 300.0, 1e5, list_, x_, kNoDerivatives, full);
  EXPECT_EQ(full.err.count, 10);
  EXPECT_FALSE(full.fatal());
  rec.codes.push_back(-11);
  ViscosityOutputs over;
  call_visdsp(1, 300.0, 1e5, list_, x_, kNoDerivatives, over);
  EXPECT_EQ(over.err.count, 12);
  EXPECT_EQ(over.err.stored(), 10);
  EXPECT_TRUE(over.fatal());
}

// The cache-check rule that both working families share.
TEST(ViscosityCacheCheck, RecomputesOnANewCounterAHigherOrderOrAnotherSlot) {
  ViscosityCacheKeys keys;
  bool lrecalc = false;
  viscosity_cache_check(keys, 0, 0, 2, lrecalc);
  EXPECT_TRUE(lrecalc);  // keys start unset
  viscosity_cache_check(keys, 0, 0, 2, lrecalc);
  EXPECT_FALSE(lrecalc);
  viscosity_cache_check(keys, 0, 1, 2, lrecalc);
  EXPECT_TRUE(lrecalc);
  EXPECT_EQ(keys.ldt, 1);
  viscosity_cache_check(keys, 0, 0, 2, lrecalc);
  EXPECT_FALSE(lrecalc);
  EXPECT_EQ(keys.ldt, 1);  // kept
  viscosity_cache_check(keys, 0, 0, 3, lrecalc);
  EXPECT_TRUE(lrecalc);
  EXPECT_EQ(keys.ldt, 0);  // replaced
  EXPECT_EQ(keys.slot, 3);
  viscosity_cache_check(keys, 0, 1, 3, lrecalc);
  EXPECT_TRUE(lrecalc);
  viscosity_cache_check(keys, 1, 0, 3, lrecalc);
  EXPECT_TRUE(lrecalc);
  EXPECT_EQ(keys.ldt, 0);
  EXPECT_EQ(keys.state, 1u);
}

}  // namespace
}  // namespace kelmar
