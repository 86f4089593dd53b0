// PHPROP's bookkeeping, driven through the virial test family in place of the cubic equation
// of state (type 17): request masks, state requests and found states, derivative orders, cache
// reuse, failure codes and propagation, the ideal-gas refresh and IGSW.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/phprop.h"
#include "tests/support/model_seams.h"
#include "tests/support/phprop_call.h"
#include "tests/support/virial_family.h"

namespace kelmar {
namespace {

using testing::kAll;
using testing::kNoRequest;
using testing::kUntouched;
using testing::kUntouchedState;
using testing::kValue;
using testing::PhpropOutputs;
using testing::PhpropRequest;

constexpr int kVapour = 1;  // phase slot of the vapour phase
constexpr int kLiquid = 2;  // phase slot of the liquid phase

// Three compounds; model slot 1 is the test family; phase 1 vapour and phase 2 liquid, each
// served by slot 1 for classes 1 to 3.
class Phprop : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::use_three_compound_virial_mixture();
    model_slot = define_model();
    define_phase(1, {model_slot, model_slot, model_slot, 0, 0, 0, 0, 0});
    define_phase(2, {model_slot, model_slot, model_slot, 0, 0, 0, 0, 0});
  }
  int define_model() {
    ErrorBuffer<4> err;
    int slot = 0;
    const int options[3] = {17, 0, 0};
    MDLDEF(3, options, false, slot, err);
    EXPECT_EQ(err.count, 0);
    return slot;
  }
  int define_phase(int kind, std::array<int, 8> models) {
    ErrorBuffer<4> err;
    int slot = 0;
    PHDDEF(kind, 0, models.data(), slot, err);
    EXPECT_EQ(err.count, 0);
    return slot;
  }
  PhpropRequest request(int phase = kVapour) {
    PhpropRequest q;
    q.islot = phase;
    q.t = 350.0;
    q.p = 2.0e6;
    q.nc = 3;
    q.list = list;
    q.x = x;
    return q;
  }
  // The same with every output of the three classes requested.
  PhpropRequest request_all(int phase = kVapour) {
    PhpropRequest q = request(phase);
    q.lf = kAll;
    q.lv = kAll;
    q.lh = kAll;
    return q;
  }
  int model_slot = 0;
  const int list[3] = {2, 3, 1};
  const double x[3] = {0.3, 0.2, 0.5};
};

std::vector<int> no_codes() { return {}; }

TEST_F(Phprop, NothingRequestedRunsOnlyTheStateAndPhaseLookUp) {
  PhpropRequest q = request();
  PhpropOutputs o;
  const Counter calls = call_counter();
  testing::call_phprop(q, o);
  EXPECT_EQ(o.codes(), std::vector<int>{10257});
  EXPECT_EQ(o.istate, kUntouchedState);
  EXPECT_EQ(o.iaux, kUntouchedState);
  EXPECT_EQ(o.zout, kUntouched);
  EXPECT_EQ(call_counter(), calls + 1);
  EXPECT_EQ(testing::virial().check_calls, 0);
  EXPECT_EQ(property_state().NCCUR, 3);  // PRSTAT ran
}

TEST_F(Phprop, APhaseSlotOutsideTheTableEndsTheCallAfterCountingIt) {
  PhpropRequest q = request_all(17);
  PhpropOutputs o;
  const Counter calls = call_counter();
  testing::call_phprop(q, o);
  EXPECT_EQ(o.codes(), std::vector<int>{10311});
  EXPECT_EQ(call_counter(), calls + 1);
  EXPECT_EQ(o.lnphi[0], kUntouched);
  EXPECT_EQ(o.v, kUntouched);
  EXPECT_EQ(o.h, kUntouched);
  EXPECT_EQ(o.istate, kUntouchedState);
  EXPECT_EQ(testing::linear_ideal_gas().calls, 0);
}

TEST_F(Phprop, ACompoundListedTwiceIsRefusedBeforeAnythingElse) {
  PhpropRequest q = request();
  const int twice[3] = {1, 3, 1};
  q.list = twice;
  q.lf = kAll;
  PhpropOutputs o;
  const Counter state = state_counter();
  testing::call_phprop(q, o);
  EXPECT_EQ(o.codes(), std::vector<int>{10282});
  EXPECT_EQ(state_counter(), state);
  EXPECT_EQ(o.lnphi[0], kUntouched);
  EXPECT_EQ(testing::virial().check_calls, 0);
}

TEST_F(Phprop, CountZeroHandsTheFamilyAllCompoundsInSlotOrder) {
  PhpropRequest q = request();
  q.nc = 0;
  q.lf = kAll;
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_EQ(o.codes(), no_codes());
  const auto& call = testing::virial().setups.back();
  EXPECT_EQ(call.nc, 3);
  EXPECT_EQ(std::vector<int>(call.list.begin(), call.list.begin() + 3),
            (std::vector<int>{1, 2, 3}));
  EXPECT_NE(o.dlpdn[5], kUntouched);
  EXPECT_EQ(o.dlpdn[6], kUntouched);  // NC(NC+1)/2 entries, no more
  EXPECT_EQ(o.lnphi[3], kUntouched);
}

TEST_F(Phprop, AClassWithoutAModelSlotLeavesItsOutputsUntouched) {
  const int phase = define_phase(1, {0, model_slot, model_slot, 0, 0, 0, 0, 0});
  PhpropRequest q = request(phase);
  q.lf = kAll;
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_EQ(o.codes(), std::vector<int>{10257});
  EXPECT_EQ(o.lnphi[0], kUntouched);
  EXPECT_EQ(o.dlpdn[0], kUntouched);
  EXPECT_EQ(testing::virial().check_calls, 0);
}

TEST_F(Phprop, UnrequestedOutputsAndFalseFlagsAreNeverWritten) {
  PhpropRequest q = request();
  q.lf = RequestMask{true, false, true, false};
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_NE(o.lnphi[2], kUntouched);
  EXPECT_NE(o.dlpdp[2], kUntouched);
  EXPECT_EQ(o.dlpdt[0], kUntouched);
  EXPECT_EQ(o.dlpdn[0], kUntouched);
  EXPECT_EQ(o.lnphi[3], kUntouched);
  EXPECT_EQ(o.v, kUntouched);
  EXPECT_EQ(o.h, kUntouched);
  EXPECT_EQ(o.s, kUntouched);
  EXPECT_NE(o.zout, kUntouched);
}

// The requested state code handed to the set-up, by state request and phase kind.
TEST_F(Phprop, StateRequestsBecomeRequestedStateCodes) {
  testing::insert_raw_phase(3, 3, 0, {model_slot, 0, 0, 0, 0, 0, 0, 0});
  struct Case {
    int phase, iopt, ireq;
  };
  const Case cases[] = {{kVapour, 2001, 0}, {kLiquid, 2001, 0}, {kVapour, 2002, 7},
                        {kLiquid, 2002, 8}, {kVapour, 2003, 7}, {kLiquid, 2003, 9},
                        {kVapour, 0, 1},    {kLiquid, 0, 2},    {kLiquid, 1234, 2},
                        {3, 0, 3},          {3, 2002, 3},       {3, 2001, 0}};
  for (const Case& c : cases) {
    PhpropRequest q = request(c.phase);
    q.iopt = c.iopt;
    q.lf = kValue;
    PhpropOutputs o;
    testing::call_phprop(q, o);
    EXPECT_EQ(testing::virial().setups.back().ireq, c.ireq) << c.phase << " " << c.iopt;
    EXPECT_EQ(requested_state(c.iopt, c.phase == 3 ? 3 : c.phase), c.ireq);
  }
}

TEST_F(Phprop, FoundStateAndAuxiliaryFlagAreReturned) {
  testing::virial().iaux = -1;
  testing::virial().found_for_request[0] = 2;
  PhpropRequest q = request(kVapour);
  q.iopt = kRequestNoPreference;
  q.lf = kValue;
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_EQ(o.istate, 2);
  EXPECT_EQ(o.iaux, -1);
}

// The first class with a model sets ISTATE; a request without preference becomes the state that
// class found, for the classes after it on other models.
TEST_F(Phprop, ALaterClassOnAnotherModelAsksForTheStateTheFirstFound) {
  const int second = define_model();
  const int phase = define_phase(1, {model_slot, second, 0, 0, 0, 0, 0, 0});
  testing::virial().found_for_request[0] = 2;
  PhpropRequest q = request(phase);
  q.iopt = kRequestNoPreference;
  q.lf = kValue;
  q.lv = kValue;
  PhpropOutputs o;
  testing::call_phprop(q, o);
  ASSERT_EQ(testing::virial().setups.size(), 2u);
  EXPECT_EQ(testing::virial().setups[0].ireq, 0);
  EXPECT_EQ(testing::virial().setups[1].ireq, 2);
  EXPECT_EQ(o.istate, 2);
}

TEST_F(Phprop, WithoutClassOneTheStateComesFromClassTwoOrThree) {
  testing::virial().found_for_request[1] = 7;
  testing::virial().iaux = -1;
  for (int cls : {2, 3}) {
    PhpropRequest q = request(kVapour);
    q.igsw = 1;
    (cls == 2 ? q.lv : q.lh) = kValue;
    PhpropOutputs o;
    testing::call_phprop(q, o);
    EXPECT_EQ(o.istate, 7) << cls;
    EXPECT_EQ(o.iaux, -1) << cls;
    EXPECT_EQ(o.codes(), no_codes());
  }
}

// No liquid root for a request of the phase kind itself: 10253, and every later class fails
// without another set-up.
TEST_F(Phprop, NoStateOfTheRequestedKindFailsEveryClass) {
  testing::virial().found_for_request[2] = 0;
  testing::virial().iaux = -1;
  PhpropRequest q = request_all(kLiquid);
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_EQ(o.codes(), std::vector<int>{10253});
  EXPECT_EQ(o.istate, 0);
  EXPECT_EQ(o.iaux, -1);
  EXPECT_EQ(testing::virial().setups.size(), 1u);
  const double missing = -machine().BIG;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(o.lnphi[k], missing);
    EXPECT_EQ(o.dlpdt[k], missing);
    EXPECT_EQ(o.dvdn[k], missing);
    EXPECT_EQ(o.dhdn[k], missing);
    EXPECT_EQ(o.dsdn[k], missing);
  }
  for (int k = 0; k < 6; ++k) EXPECT_EQ(o.dlpdn[k], missing);
  EXPECT_EQ(o.dlpdn[6], kUntouched);
  EXPECT_EQ(o.lnphi[3], kUntouched);
  EXPECT_EQ(o.zout, kUntouched);
  for (double v : {o.v, o.dvdt, o.dvdp, o.h, o.dhdt, o.dhdp, o.s, o.dsdt, o.dsdp})
    EXPECT_EQ(v, missing);
}

// The no-state code names the class: 10251 for class 2 and 10252 for class 3 after an earlier
// class had a model (here on another model slot, so each class prepares its own state).
TEST_F(Phprop, NoStateCodesOfLaterClasses) {
  const int second = define_model();
  const int phase = define_phase(1, {model_slot, second, second, 0, 0, 0, 0, 0});
  testing::virial().found_sequence = {1, 0};  // class 1 finds the vapour root, class 2 nothing
  PhpropRequest q = request(phase);
  q.lf = kValue;
  q.lv = kValue;
  q.igsw = 1;
  q.lh = kValue;
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_EQ(o.codes(), std::vector<int>{10251});
  EXPECT_EQ(o.istate, 1);
  EXPECT_EQ(o.v, -machine().BIG);
  EXPECT_EQ(o.h, -machine().BIG);  // blocked by the failed class 2
  EXPECT_EQ(testing::virial().setups.size(), 2u);

  const int phase2 = define_phase(1, {model_slot, 0, second, 0, 0, 0, 0, 0});
  testing::virial().setups.clear();
  testing::virial().found_sequence = {1, 0};
  q.islot = phase2;
  PhpropOutputs o2;
  testing::call_phprop(q, o2);
  EXPECT_EQ(o2.codes(), std::vector<int>{10252});
  EXPECT_EQ(o2.v, kUntouched);
  EXPECT_EQ(o2.h, -machine().BIG);
}

TEST_F(Phprop, ASetupEntryFailsItsClassAndTheLaterOnes) {
  for (int code : {12621, -12621}) {
    testing::virial().setup_error = [code](const testing::SetupCall&) { return code; };
    PhpropRequest q = request();
    q.lf = kValue;
    q.lv = kValue;
    q.lh = kValue;
    PhpropOutputs o;
    testing::call_phprop(q, o);
    EXPECT_EQ(o.codes(), std::vector<int>{code});  // a warning fails the class as well
    EXPECT_EQ(o.lnphi[0], -machine().BIG);
    EXPECT_EQ(o.v, -machine().BIG);
    EXPECT_EQ(o.h, -machine().BIG);
  }
}

TEST_F(Phprop, AFailedClassTwoBlocksClassThreeOnlyWhenItHasASlot) {
  const int second = define_model();
  const int phase = define_phase(1, {0, second, 0, 0, 0, 0, 0, 0});
  testing::virial().setup_error = [](const testing::SetupCall&) { return 12675; };
  PhpropRequest q = request(phase);
  q.lv = kValue;
  q.lh = kValue;
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_EQ(o.codes(), std::vector<int>{12675});
  EXPECT_EQ(o.v, -machine().BIG);
  EXPECT_EQ(o.h, kUntouched);  // class 3 has no slot: no model, untouched
}

// Model constants of a second definition still on the test family: one set-up per call serves
// every class on the slot, whatever the masks.
TEST_F(Phprop, OneSetupServesEveryClassOfASlot) {
  PhpropRequest q = request_all();
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_EQ(o.codes(), no_codes());
  EXPECT_EQ(testing::virial().setups.size(), 1u);
  EXPECT_EQ(testing::virial().setups[0].lt, 2);
  EXPECT_EQ(testing::virial().setups[0].ln, 2);
  EXPECT_EQ(testing::virial().check_calls, 3);
}

// The derivative orders of the first set-up, by the classes requested on the slot.
TEST_F(Phprop, DerivativeOrdersByRequest) {
  const RequestMask v0{true, false, false, false};
  const RequestMask dT{true, true, false, false};
  const RequestMask dN{true, false, false, true};
  struct Case {
    RequestMask lf, lv, lh;
    int lt, ln, setups;
  };
  const Case cases[] = {
      {v0, kNoRequest, kNoRequest, 0, 1, 1},
      {dT, kNoRequest, kNoRequest, 1, 1, 1},
      {dN, kNoRequest, kNoRequest, 0, 2, 1},
      {v0, dT, kNoRequest, 1, 1, 1},
      {v0, kNoRequest, v0, 1, 1, 1},
      {v0, kNoRequest, dT, 2, 1, 1},
      {kNoRequest, v0, kNoRequest, 0, 0, 1},
      {kNoRequest, dT, kNoRequest, 1, 0, 1},
      {kNoRequest, dN, kNoRequest, 0, 1, 1},
      {kNoRequest, v0, dN, 1, 1, 1},
      {kNoRequest, v0, dT, 2, 0, 1},
      {kNoRequest, kNoRequest, v0, 1, 0, 1},
      {kNoRequest, kNoRequest, dT, 2, 0, 1},
      {kNoRequest, kNoRequest, dN, 1, 1, 1},
      {dN, v0, kNoRequest, 0, 2, 1},
      {dN, kNoRequest, v0, 1, 2, 1},
      {v0, dN, kNoRequest, 0, 1, 1},
      {kNoRequest, dN, dT, 2, 1, 1},
  };
  int k = 0;
  for (const Case& c : cases) {
    testing::virial().setups.clear();
    PhpropRequest q = request();
    q.igsw = 1;
    q.lf = c.lf;
    q.lv = c.lv;
    q.lh = c.lh;
    PhpropOutputs o;
    testing::call_phprop(q, o);
    SCOPED_TRACE(k++);
    EXPECT_EQ(o.codes(), no_codes());
    ASSERT_EQ(testing::virial().setups.size(), static_cast<size_t>(c.setups));
    EXPECT_EQ(testing::virial().setups[0].lt, c.lt);
    EXPECT_EQ(testing::virial().setups[0].ln, c.ln);
  }
}

// A repeated call at the same conditions prepares the state again (new call) but does not
// recompute the temperature-dependent terms; a new temperature does.
TEST_F(Phprop, RepeatedCallsReuseTheTemperatureTerms) {
  PhpropRequest q = request();
  q.lf = kValue;
  PhpropOutputs o1, o2, o3;
  testing::call_phprop(q, o1);
  EXPECT_EQ(testing::virial().temperature_terms, 1);
  const Counter state = state_counter();
  testing::call_phprop(q, o2);
  EXPECT_EQ(state_counter(), state);
  EXPECT_EQ(testing::virial().setups.size(), 2u);
  EXPECT_FALSE(testing::virial().setups[1].ltemp);
  EXPECT_EQ(testing::virial().temperature_terms, 1);
  EXPECT_EQ(o1.lnphi, o2.lnphi);
  q.t = 351.0;
  testing::call_phprop(q, o3);
  EXPECT_EQ(testing::virial().temperature_terms, 2);
  EXPECT_NE(o3.lnphi[0], o1.lnphi[0]);
}

TEST_F(Phprop, IdealGasSwitchChangesRaiseTheStateCounterOnce) {
  PhpropRequest q = request();
  q.lh = kValue;
  PhpropOutputs total;
  testing::call_phprop(q, total);
  EXPECT_EQ(testing::linear_ideal_gas().calls, 1);
  const Counter state = state_counter();
  q.igsw = 1;
  PhpropOutputs departure;
  testing::call_phprop(q, departure);
  EXPECT_EQ(state_counter(), state + 1);
  EXPECT_EQ(testing::linear_ideal_gas().calls, 1);  // no refresh for departures
  // The departure is the total less the ideal-gas parts.
  const IdealGasCache& ig = ideal_gas_cache();
  double hig = 0.0;
  for (int k = 0; k < 3; ++k) hig += x[k] * ig.HIG[list[k] - 1];
  EXPECT_NEAR(departure.h, total.h - hig, 1e-9 * std::abs(total.h));
  // Back to totals: the counter moves again and the cache is refreshed.
  q.igsw = 0;
  PhpropOutputs again;
  testing::call_phprop(q, again);
  EXPECT_EQ(state_counter(), state + 2);
  EXPECT_EQ(testing::linear_ideal_gas().calls, 2);
  EXPECT_EQ(again.h, total.h);
}

TEST_F(Phprop, HeatCapacitiesAreFetchedWhenDhDtIsRequested) {
  PhpropRequest q = request();
  q.lh = RequestMask{true, true, false, false};
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_TRUE(testing::linear_ideal_gas().lcp.back());
  EXPECT_EQ(testing::linear_ideal_gas().n.back(), -3);
}

// A fatal ideal-gas refresh fails class 3 (whatever its slot) and raises the counter, so that
// the next call recomputes; classes 1 and 2 are evaluated normally.
TEST_F(Phprop, AFailedIdealGasRefreshFailsClassThreeOnly) {
  testing::linear_ideal_gas().fail_code = 13241;
  PhpropRequest q = request();
  q.lf = kValue;
  q.lv = kValue;
  q.lh = kAll;
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_EQ(o.codes(), std::vector<int>{13241});
  EXPECT_NE(o.lnphi[0], -machine().BIG);
  EXPECT_NE(o.v, -machine().BIG);
  for (double v : {o.h, o.s, o.dhdt, o.dsdt, o.dhdp, o.dsdp, o.dhdn[2], o.dsdn[2]})
    EXPECT_EQ(v, -machine().BIG);
  const Counter state = state_counter();
  testing::linear_ideal_gas().fail_code = 0;
  PhpropOutputs o2;
  testing::call_phprop(q, o2);
  EXPECT_EQ(state_counter(), state);
  EXPECT_EQ(testing::linear_ideal_gas().calls, 2);  // recomputed: the key is out of date
  EXPECT_EQ(o2.codes(), no_codes());

  // Also with class 3 on no slot: requested outputs are missing, and no class had a model.
  const int phase = define_phase(1, {0, 0, 0, 0, 0, 0, 0, 0});
  testing::linear_ideal_gas().fail_code = 13241;
  PhpropRequest q3 = request(phase);
  q3.t = 360.0;
  q3.lh = kValue;
  PhpropOutputs o3;
  testing::call_phprop(q3, o3);
  EXPECT_EQ(o3.codes(), (std::vector<int>{13241, 10257}));
  EXPECT_EQ(o3.h, -machine().BIG);
}

// Raw records put an absent type where PHDDEF would refuse it: a type without an entry for a
// class answers with PHPROP's own code and no family operation runs for that class.
TEST_F(Phprop, ATypeWithoutAnEntryForTheClassGetsTheNoEntryCode) {
  testing::insert_raw_model(5, {18}, {1});
  testing::insert_raw_model(6, {24}, {2});
  testing::insert_raw_phase(4, 1, 0, {5, 5, 5, 0, 0, 0, 0, 0});
  testing::insert_raw_phase(5, 2, 0, {model_slot, 6, 6, 0, 0, 0, 0, 0});

  PhpropRequest q = request(4);
  q.lf = kValue;
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_EQ(o.codes(), std::vector<int>{10254});
  EXPECT_EQ(o.istate, 0);
  EXPECT_EQ(o.lnphi[0], -machine().BIG);
  EXPECT_EQ(testing::virial().check_calls, 0);

  q.lf = kNoRequest;
  q.lv = kValue;
  PhpropOutputs o2;
  testing::call_phprop(q, o2);
  EXPECT_EQ(o2.codes(), std::vector<int>{10255});

  q.lv = kNoRequest;
  q.lh = kValue;
  q.igsw = 1;
  PhpropOutputs o3;
  testing::call_phprop(q, o3);
  EXPECT_EQ(o3.codes(), std::vector<int>{10256});

  // Type 24 serves class 2 through its single entry (12900) and has no class-3 entry; class 1
  // on the test family succeeds first.
  PhpropRequest q5 = request(5);
  q5.lf = kValue;
  q5.lv = kValue;
  q5.igsw = 1;
  PhpropOutputs o5;
  testing::call_phprop(q5, o5);
  EXPECT_EQ(o5.codes(), std::vector<int>{12900});
  EXPECT_NE(o5.lnphi[0], -machine().BIG);
  EXPECT_EQ(o5.v, -machine().BIG);
  PhpropRequest q6 = request(5);
  q6.lh = kValue;
  q6.igsw = 1;
  PhpropOutputs o6;
  testing::call_phprop(q6, o6);
  EXPECT_EQ(o6.codes(), std::vector<int>{10256});
}

TEST_F(Phprop, AFreeModelSlotReadsAsNoModel) {
  testing::insert_raw_phase(6, 1, 0, {9, 9, 9, 0, 0, 0, 0, 0});  // slot 9 is free
  PhpropRequest q = request(6);
  q.lf = kValue;
  PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_EQ(o.codes(), std::vector<int>{10257});
  EXPECT_EQ(o.lnphi[0], kUntouched);
}

// The values PHPROP hands back are the family's at the prepared state, and obey the identities
// of the model: Gibbs-Duhem, the Euler sums, G = H - TS, dH/dP = V - T dV/dT.
TEST_F(Phprop, ReturnedPropertiesObeyTheThermodynamicIdentities) {
  PhpropRequest q = request_all();
  PhpropOutputs o;
  testing::call_phprop(q, o);
  ASSERT_EQ(o.codes(), no_codes());
  const double R = 8.31441, T = q.t, P = q.p;
  EXPECT_NEAR(o.zout, P * o.v / (R * T), 1e-12);
  for (int j = 1; j <= 3; ++j) {
    double gd = 0.0;
    for (int i = 1; i <= 3; ++i) {
      const int a = std::min(i, j), b = std::max(i, j);
      gd += x[i - 1] * o.dlpdn[b * (b - 1) / 2 + a - 1];
    }
    EXPECT_NEAR(gd, 0.0, 1e-15) << j;
  }
  double vsum = 0.0, hsum = 0.0, ssum = 0.0, gres = 0.0;
  for (int k = 0; k < 3; ++k) {
    vsum += x[k] * o.dvdn[k];
    hsum += x[k] * o.dhdn[k];
    ssum += x[k] * o.dsdn[k];
    gres += x[k] * o.lnphi[k];
  }
  EXPECT_NEAR(vsum, o.v, 1e-15);
  EXPECT_NEAR(hsum, o.h, 1e-9 * std::abs(o.h));
  EXPECT_NEAR(ssum, o.s, 1e-9 * std::abs(o.s));
  EXPECT_NEAR(o.dhdp, o.v - T * o.dvdt, 1e-15);
  // Departure Gibbs energy R T sum x ln phi = H_dep - T S_dep.
  q.igsw = 1;
  q.lf = kNoRequest;
  q.lv = kNoRequest;
  PhpropOutputs dep;
  testing::call_phprop(q, dep);
  EXPECT_NEAR(R * T * gres, dep.h - T * dep.s, 1e-9 * std::abs(dep.h));
}

// Analytic derivatives returned at a root state against central differences of PHPROP itself.
TEST_F(Phprop, DerivativesAtARootStateAgreeWithCentralDifferences) {
  PhpropRequest q = request_all();
  PhpropOutputs base;
  testing::call_phprop(q, base);
  auto at = [&](double t, double p, const double* xx, PhpropOutputs& o) {
    PhpropRequest r = q;
    r.t = t;
    r.p = p;
    r.x = xx;
    testing::call_phprop(r, o);
  };
  const double ht = 1e-3, hp = 10.0;
  PhpropOutputs tp, tm, pp, pm;
  at(q.t + ht, q.p, x, tp);
  at(q.t - ht, q.p, x, tm);
  at(q.t, q.p + hp, x, pp);
  at(q.t, q.p - hp, x, pm);
  auto rel = [](double fd, double an) {
    return std::abs(fd - an) / std::max(std::abs(an), 1e-300);
  };
  EXPECT_LT(rel((tp.v - tm.v) / (2 * ht), base.dvdt), 1e-7);
  EXPECT_LT(rel((pp.v - pm.v) / (2 * hp), base.dvdp), 1e-7);
  EXPECT_LT(rel((tp.h - tm.h) / (2 * ht), base.dhdt), 1e-7);
  EXPECT_LT(rel((tp.s - tm.s) / (2 * ht), base.dsdt), 1e-7);
  EXPECT_LT(rel((pp.h - pm.h) / (2 * hp), base.dhdp), 1e-7);
  EXPECT_LT(rel((pp.s - pm.s) / (2 * hp), base.dsdp), 1e-7);
  for (int k = 0; k < 3; ++k) {
    EXPECT_LT(rel((tp.lnphi[k] - tm.lnphi[k]) / (2 * ht), base.dlpdt[k]), 1e-7);
    EXPECT_LT(rel((pp.lnphi[k] - pm.lnphi[k]) / (2 * hp), base.dlpdp[k]), 1e-7);
  }
}

}  // namespace
}  // namespace kelmar
