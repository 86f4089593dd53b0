// The table of the 42 model types: what each type's definition answers, which phase kinds and
// property classes it admits, and what each of its operations answers when a registry record of
// the type is evaluated.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "models/phprop.h"
#include "models/working_families.h"
#include "tests/support/compound_support.h"
#include "tests/support/model_seams.h"
#include "tests/support/phprop_call.h"
#include "tests/support/virial_family.h"

namespace kelmar {
namespace {

using testing::kUntouched;

constexpr int kNone = 0;      // operation absent
constexpr int kNoOp = -1;     // operation present, does nothing
constexpr int kWorking = -2;  // working family (its own tests)

struct TypeExpect {
  int type;
  int define;                 // code before 10022; 0 for 10022 alone; kWorking
  std::set<int> kinds;        // admitted phase kinds; empty with any = true
  std::set<int> classes;      // served property classes
  bool any = false;           // type 12: every kind and class
  int setup = kNone;          // set-up: its code, kNoOp, or kNone (no class 1-3 entries)
  int lnphi = kNoOp;          // class-1 evaluation: kNoOp, a reported code, or kNone
  int volume = kNoOp;         // class-2 evaluation (type 24: its single entry's code)
  int hs = kNoOp;             // class-3 evaluation: kNoOp, a reported code, or kNone
  bool mode_switch = false;
  bool fd = false;
  bool lflag = false;
  int viscosity = kNone;      // code of the absent viscosity entry
};

const std::set<int> kVL{1, 2};
const std::set<int> k123{1, 2, 3};
const std::set<int> k1to6{1, 2, 3, 4, 5, 6};

TypeExpect fluid(int type, int code, std::set<int> kinds, int setup) {
  return {type, code, kinds, k123, false, setup};
}
TypeExpect none(int type, int code, std::set<int> kinds, std::set<int> classes) {
  return {type, code, kinds, classes, false, kNone, kNone, kNone, kNone};
}
TypeExpect with(TypeExpect e, bool ms, bool fd, bool lflag = false) {
  e.mode_switch = ms;
  e.fd = fd;
  e.lflag = lflag;
  return e;
}
TypeExpect activity(int type, int code, std::set<int> kinds) {
  TypeExpect e = fluid(type, code, kinds, 12400);
  e.hs = 12400;
  return e;
}
TypeExpect viscosity(int type, int code, std::set<int> kinds, int visc) {
  TypeExpect e = none(type, code, kinds, {4});
  e.viscosity = visc;
  return e;
}

std::vector<TypeExpect> type_table() {
  std::vector<TypeExpect> t;
  t.push_back(fluid(1, 11200, {1}, 11200));
  t.push_back(with(fluid(2, 11300, kVL, 11300), false, true));
  t.push_back(with(fluid(3, kWorking, kVL, kWorking), false, true));
  t.push_back(with(fluid(4, 11500, kVL, 11500), true, true));
  t.push_back(activity(5, 11600, {0, 2}));
  t.push_back(activity(6, 11700, {0, 2}));
  t.push_back(activity(7, 11800, {0, 2}));
  t.push_back(activity(8, 12000, {0, 2}));
  t.push_back(activity(9, 11900, {0, 2}));
  {
    TypeExpect e = with(fluid(10, 12100, kVL, 12100), false, false, true);
    e.lnphi = 12100;
    t.push_back(e);
  }
  t.push_back(with(fluid(11, 12200, {3}, 12200), false, false, true));
  {
    TypeExpect e = fluid(12, 12700, {}, 12700);
    e.classes = {};
    e.any = true;
    t.push_back(e);
  }
  t.push_back(with(fluid(13, 12300, {4}, 12300), false, false, true));
  t.push_back(viscosity(14, 11000, kVL, 11000));
  t.push_back(none(15, 11100, {2}, {6}));
  t.push_back(with(fluid(16, 11311, kVL, 11300), false, true));
  t.push_back(with(fluid(17, kWorking, kVL, kWorking), false, true));
  t.push_back(none(18, kWorking, {1}, {4}));
  t.push_back(none(19, kWorking, {2}, {4}));
  t.push_back(none(20, 10700, {1}, {5}));
  t.push_back(none(21, 10800, {2}, {5}));
  t.push_back(none(22, 12800, kVL, {5}));
  t.push_back(none(23, 10900, {2}, {6}));
  {
    TypeExpect e = none(24, 12900, {2}, {2});
    e.volume = 12900;
    t.push_back(e);
  }
  t.push_back(with(fluid(25, 16200, {6}, kNoOp), false, false, true));
  t.push_back(with(fluid(26, 15100, kVL, 15100), true, true));
  {
    TypeExpect e = with(fluid(27, 15500, kVL, 15500), true, true);
    e.classes = k1to6;
    e.viscosity = 15500;
    t.push_back(e);
  }
  t.push_back(viscosity(28, 15200, kVL, 15200));
  t.push_back(viscosity(29, 15300, {2}, 15300));
  t.push_back(with(fluid(30, 15400, {5}, 15400), false, false, true));
  t.push_back(none(31, 15600, {3, 4}, {7}));
  t.push_back(fluid(32, 15700, kVL, kNoOp));
  t.push_back(with(fluid(33, 15800, kVL, kNoOp), false, false, true));
  t.push_back(fluid(34, 15900, {1}, kNoOp));
  t.push_back(with(fluid(35, 16000, kVL, kNoOp), true, true));
  t.push_back(fluid(36, 0, kVL, kNoOp));
  t.push_back(activity(37, 11700, kVL));
  t.push_back(fluid(38, 16300, kVL, kNoOp));
  {
    TypeExpect e = with(fluid(39, 15500, kVL, 15500), true, true);
    e.classes = k1to6;
    t.push_back(e);
  }
  t.push_back(none(40, 16400, {1}, {8}));
  t.push_back(none(41, 16500, {2}, {8}));
  t.push_back(with(fluid(42, 16600, kVL, 16600), true, true));
  return t;
}

TEST(ModelTypes, TheTableCoversEveryTypeOnce) {
  const auto table = type_table();
  ASSERT_EQ(table.size(), 42u);
  for (int k = 0; k < 42; ++k) EXPECT_EQ(table[k].type, k + 1);
}

// Every absent type refuses its definition with its family code followed by 10022 (type 36 with
// 10022 alone) and takes no slot.
TEST(ModelTypes, AbsentDefinitionsAnswerWithTheirFamilyCode) {
  testing::reset_models(0);
  for (const TypeExpect& e : type_table()) {
    if (e.define == kWorking) continue;
    SCOPED_TRACE(e.type);
    ErrorBuffer<10> err;
    int slot = -5;
    const int options[1] = {e.type};
    MDLDEF(1, options, true, slot, err);
    const std::vector<int> expect =
        e.define == 0 ? std::vector<int>{10022} : std::vector<int>{e.define, 10022};
    EXPECT_EQ(testing::codes(err), expect);
    EXPECT_EQ(slot, -5);
    EXPECT_EQ(model_type_row(e.type).family_code, e.define);
  }
  EXPECT_EQ(testing::registry().used, 0);
}

// The working types point at their families; the viscosity types define a record that keeps one
// option and admits the one phase kind of the model. The cubic equation of state has its own
// tests of its rows.
TEST(ModelTypes, WorkingTypesPointAtTheirFamilies) {
  testing::reset_models(0);
  for (int type : {18, 19}) {
    SCOPED_TRACE(type);
    ErrorBuffer<10> err;
    int slot = 0;
    const int options[3] = {type, 0, 0};
    MDLDEF(3, options, true, slot, err);
    EXPECT_EQ(err.count, 0);
    ASSERT_EQ(slot, type - 17);
    EXPECT_EQ(model_type_in_slot(slot), type);
    ErrorBuffer<4> kind_err;
    MDLPHK(type == 18 ? 1 : 2, slot, kind_err);
    EXPECT_EQ(kind_err.count, 0);
    MDLPHK(type == 18 ? 2 : 1, slot, kind_err);
    EXPECT_EQ(testing::codes(kind_err), std::vector<int>{10322});
  }
  // Each record is [slot, NSTORE 1, type, NKIND 1, kind].
  EXPECT_EQ(testing::registry().used, 10);
  EXPECT_EQ(model_family_of(3), &kCubicEosFamily);
  EXPECT_EQ(model_family_of(17), &kCubicEosFamily);
  EXPECT_EQ(model_family_of(18), &kGasViscosityFamily);
  EXPECT_EQ(model_family_of(19), &kLiquidViscosityFamily);
  EXPECT_EQ(model_define_of(3), &SRKST3);
  EXPECT_EQ(model_define_of(17), kCubicEosFamily.defineModel);
  EXPECT_EQ(model_define_of(18), &VGHZST);
  EXPECT_EQ(model_define_of(19), &VLLMST);
}

TEST(ModelTypes, CapabilityTablesAnswerFromTheKindsAndClassesColumns) {
  for (const TypeExpect& e : type_table()) {
    SCOPED_TRACE(e.type);
    for (int kind = -1; kind <= 7; ++kind) {
      bool ok = false;
      MDLKND(kind, e.type, ok);
      EXPECT_EQ(ok, e.any || e.kinds.count(kind) == 1) << "kind " << kind;
    }
    for (int cls = 0; cls <= 9; ++cls) {
      bool ok = false;
      MDLCAP(cls, e.type, ok);
      EXPECT_EQ(ok, e.any || e.classes.count(cls) == 1) << "class " << cls;
    }
  }
  for (int type : {-1, 0, 43, 1000}) {
    bool ok = true;
    MDLCAP(1, type, ok);
    EXPECT_FALSE(ok);
    ok = true;
    MDLKND(1, type, ok);
    EXPECT_FALSE(ok);
  }
}

// For property classes 1 to 3, PHPROP serves a class exactly when the type's capability says so.
TEST(ModelTypes, EntriesForClassesOneToThreeMatchTheCapabilities) {
  for (int type = 1; type <= 42; ++type) {
    const ModelFamily* f = model_family_of(type);
    ASSERT_NE(f, nullptr) << type;
    for (int cls = 1; cls <= 3; ++cls) {
      bool ok = false;
      MDLCAP(cls, type, ok);
      EXPECT_EQ(family_serves_class(*f, cls), ok) << "type " << type << " class " << cls;
    }
  }
}

TEST(ModelTypes, EntriesAnswerAsTheTableSays) {
  for (const TypeExpect& e : type_table()) {
    if (e.define == kWorking) continue;
    SCOPED_TRACE(e.type);
    const ModelFamily& f = *model_family_of(e.type);
    const ModelTypeRow& row = model_type_row(e.type);
    EXPECT_EQ(row.finite_differences, e.fd);
    EXPECT_EQ(row.mode_switch, e.mode_switch);
    EXPECT_EQ(f.modeSwitch != nullptr, e.mode_switch);
    EXPECT_EQ(row.takes_lflag, e.lflag);
    EXPECT_EQ(row.substitute_warning, e.type == 36);

    const int opts[kModelOptions] = {};
    const int list[2] = {1, 2};
    const double x[2] = {0.5, 0.5};
    const DerivFlags all{true, true, true};
    double d = kUntouched, dt = kUntouched, dp = kUntouched;
    double vec[78];
    for (double& v : vec) v = kUntouched;

    if (e.setup == kNone) {
      EXPECT_EQ(f.checkCache, nullptr);
      EXPECT_EQ(f.setupState, nullptr);
    } else {
      bool lsetup = false, ltemp = false;
      f.checkCache(1, 1, 0, 0, 1, lsetup, ltemp);
      EXPECT_TRUE(lsetup);
      EXPECT_TRUE(ltemp);
      ErrorBuffer<4> err;
      int ifound = -3, iaux = -3;
      f.setupState(true, 2, 2, opts, 0, ifound, iaux, 300.0, 1e5, 2, list, x, err);
      if (e.setup == kNoOp) {
        EXPECT_EQ(err.count, 0);
        EXPECT_EQ(ifound, 0);
        EXPECT_EQ(iaux, 0);
      } else {
        EXPECT_EQ(testing::codes(err), std::vector<int>{e.setup});
        EXPECT_EQ(ifound, -3);
      }
    }

    // Class 1.
    if (e.lnphi == kNoOp && e.setup != kNone) {
      ASSERT_NE(f.evalLnPhi, nullptr);
      f.evalLnPhi(2, list, x, 300.0, 1e5, all, d, vec, vec, vec, vec);
      EXPECT_EQ(d, kUntouched);
      EXPECT_EQ(vec[0], kUntouched);
    } else if (e.lnphi > 0) {
      ASSERT_NE(f.evalLnPhiReporting, nullptr);
      ErrorBuffer<4> err;
      f.evalLnPhiReporting(2, list, x, 300.0, 1e5, all, d, vec, vec, vec, vec, err);
      EXPECT_EQ(testing::codes(err), std::vector<int>{e.lnphi});
    }
    // Class 2.
    if (e.volume > 0) {
      ASSERT_NE(f.volumeEntry, nullptr);
      ErrorBuffer<4> err;
      int ifound = -3, iaux = -3;
      f.volumeEntry(opts, 0, ifound, iaux, 300.0, 1e5, 2, list, x, all, d, dt, dp, vec, err);
      EXPECT_EQ(testing::codes(err), std::vector<int>{e.volume});
    }
    // Class 3.
    if (e.hs > 0 || (e.any && e.setup != kNone)) {
      ASSERT_NE(f.evalEnthalpyEntropyReporting, nullptr);
      ErrorBuffer<4> err;
      double s = kUntouched, st = kUntouched, sp = kUntouched;
      f.evalEnthalpyEntropyReporting(7, 2, list, x, 300.0, 1e5, 0, all, d, dt, dp, vec, s, st,
                                     sp, vec, err);
      EXPECT_EQ(testing::codes(err), e.hs > 0 ? std::vector<int>{e.hs} : std::vector<int>{});
      EXPECT_EQ(d, kUntouched);
    }
    EXPECT_EQ(f.prepareEnthalpyEntropy != nullptr, e.type == 27 || e.type == 39);

    // Viscosity.
    EXPECT_EQ(f.viscCheck, nullptr);
    EXPECT_EQ(f.evalViscosity, nullptr);
    if (e.viscosity == kNone) {
      EXPECT_EQ(f.viscCheckWithOptions, nullptr);
      EXPECT_EQ(f.evalViscosityWithOptions, nullptr);
    } else {
      bool lrecalc = false;
      f.viscCheckWithOptions(1, 1, 0, 1, opts, 1e5, lrecalc);
      EXPECT_TRUE(lrecalc);
      ErrorBuffer<4> err;
      int ires = -3;
      f.evalViscosityWithOptions(opts, true, 7, ires, 300.0, 1e5, 2, list, x, all, d, dt, dp, vec,
                                 err);
      EXPECT_EQ(testing::codes(err), std::vector<int>{e.viscosity});
      EXPECT_EQ(d, kUntouched);
    }
  }
}

// A registry record of each type, evaluated class by class through PHPROP: the class fails with
// the type's set-up code, PHPROP's no-entry code, or (for a set-up that does nothing) the
// no-state code, and its outputs are missing.
TEST(ModelTypes, RawRecordsOfEveryTypeAnswerThroughPhprop) {
  for (const TypeExpect& e : type_table()) {
    if (e.setup == kWorking) continue;  // the cubic equation of state: its own tests
    SCOPED_TRACE(e.type);
    testing::reset_models(2);
    testing::insert_raw_model(1, {e.type, 0, 0}, {1, 2});
    testing::insert_raw_phase(1, 1, 0, {1, 1, 1, 0, 0, 0, 0, 0});
    const int list[2] = {1, 2};
    const double x[2] = {0.4, 0.6};
    for (int cls = 1; cls <= 3; ++cls) {
      SCOPED_TRACE(cls);
      testing::PhpropRequest q;
      q.nc = 2;
      q.list = list;
      q.x = x;
      q.igsw = 1;
      (cls == 1 ? q.lf : cls == 2 ? q.lv : q.lh) = testing::kValue;
      testing::PhpropOutputs o;
      testing::call_phprop(q, o);

      int expect = 0;
      if (e.type == 24) expect = cls == 2 ? 12900 : 10254 + cls - 1;
      else if (e.setup == kNone) expect = 10254 + cls - 1;
      else if (e.setup == kNoOp) expect = 10253;
      else expect = e.setup;
      EXPECT_EQ(o.codes(), std::vector<int>{expect});
      EXPECT_EQ(o.istate, 0);
      const double missing = -machine().BIG;
      if (cls == 1) {
        EXPECT_EQ(o.lnphi[1], missing);
      } else if (cls == 2) {
        EXPECT_EQ(o.v, missing);
      } else {
        EXPECT_EQ(o.h, missing);
        EXPECT_EQ(o.s, missing);
      }
      EXPECT_EQ(o.zout, kUntouched);
    }
  }
}

// MDLDEF hands LFLAG only to the types 10, 11, 13, 25, 30 and 33.
TEST(ModelTypes, LflagReachesOnlyItsTypes) {
  testing::reset_models(0);
  for (int type = 1; type <= 42; ++type) testing::install_family(type, &testing::kVirialFamily);
  for (int type = 1; type <= 42; ++type) {
    ErrorBuffer<10> err;
    int slot = 0;
    const int options[1] = {type};
    MDLDEF(1, options, true, slot, err);
    ASSERT_EQ(err.count, 0) << type;
    const bool expect = type == 10 || type == 11 || type == 13 || type == 25 || type == 30 ||
                        type == 33;
    EXPECT_EQ(testing::virial().define_lflag.back(), expect) << type;
    MDLREL(slot);
  }
}

// A family put in the place of each type: finite differences and the mode switch run exactly for
// the types the table marks, and type 36 only warns about derivatives at a substitute state.
TEST(ModelTypes, SubstituteStatesFollowTheRowFlags) {
  const auto table = type_table();
  for (const TypeExpect& e : table) {
    if (!e.any && e.classes.count(1) == 0) continue;
    SCOPED_TRACE(e.type);
    testing::reset_models(1);
    testing::virial() = testing::VirialFamily{};
    testing::install_family(e.type, &testing::kVirialFamily);
    testing::insert_raw_model(1, {e.type, 0, 0}, {1, 2});
    testing::insert_raw_phase(1, 1, 0, {1, 1, 1, 0, 0, 0, 0, 0});
    const int list[1] = {1};
    const double x[1] = {1.0};
    testing::PhpropRequest q;
    q.iopt = kRequestPhaseState;  // vapour kind: requested 7, found 7
    q.nc = 1;
    q.list = list;
    q.x = x;
    q.lf = RequestMask{true, false, true, false};
    testing::PhpropOutputs o;
    testing::call_phprop(q, o);
    EXPECT_EQ(o.istate, 7);
    const size_t setups = testing::virial().setups.size();
    EXPECT_EQ(setups, e.fd ? 3u : 1u);  // base, pressure rerun and restore
    const std::vector<bool> bracket = e.mode_switch ? std::vector<bool>{false, true}
                                                    : std::vector<bool>{};
    EXPECT_EQ(testing::virial().mode_switches, bracket);
    EXPECT_EQ(o.codes(), e.type == 36 ? std::vector<int>{-10251} : std::vector<int>{});
    EXPECT_EQ(o.zout != kUntouched, !e.fd);  // the drivers never return ZOUT
  }
}

TEST(ModelTypes, TypeThirtySixWarnsForEachClassAtASubstituteState) {
  testing::reset_models(1);
  testing::install_family(36, &testing::kVirialFamily);
  testing::insert_raw_model(1, {36, 0, 0}, {1, 2});
  testing::insert_raw_phase(1, 2, 0, {1, 1, 1, 0, 0, 0, 0, 0});
  testing::install_ideal_gas_routine(&testing::linear_ideal_gas_routine);
  const int list[1] = {1};
  const double x[1] = {1.0};
  testing::PhpropRequest q;
  q.iopt = kRequestPhaseState;  // liquid kind: requested 8, found 8
  q.nc = 1;
  q.list = list;
  q.x = x;
  q.lf = testing::kAll;
  q.lv = testing::kAll;
  q.lh = testing::kAll;
  testing::PhpropOutputs o;
  testing::call_phprop(q, o);
  EXPECT_EQ(o.istate, 8);
  EXPECT_EQ(o.codes(), (std::vector<int>{-10251, -10252, -10253}));
  EXPECT_EQ(testing::virial().setups.size(), 1u);
  EXPECT_NE(o.dvdt, kUntouched);  // analytic derivatives, from the evaluation itself
}

}  // namespace
}  // namespace kelmar
