// Capability and parameter tables, and the operations on a defined model's record.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "models/phprop.h"
#include "tests/support/compound_support.h"
#include "tests/support/model_seams.h"
#include "tests/support/virial_family.h"

namespace kelmar {
namespace {

// Gives the bit pattern of a single-precision value as an int, the form in which the options of a
// model carry parameter values.
int float_word(float f) { return static_cast<int>(std::bit_cast<std::int32_t>(f)); }

// Slot 1 holds a type-17 model and slot 2 a type-18 model. An empty code list means the model in
// that slot belongs to the class. Classes 0 and 9, and slots 0 and 21, fall outside the accepted
// ranges and give 10333 and 10332.
TEST(ModelClassCheck, CodesByClassAndSlot) {
  testing::reset_models(0);
  testing::insert_raw_model(1, {17, 0, 0, 0, 0, 0, 0}, {1, 2});
  testing::insert_raw_model(2, {18}, {1});
  struct Case {
    int cls, slot;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {4, 1, {10337}}, {1, 2, {10334}}, {1, 1, {}},     {3, 1, {}},       {4, 2, {}},
      {9, 1, {10333}}, {0, 1, {10333}}, {1, 0, {10332}}, {1, 21, {10332}}, {8, 1, {10341}},
      {5, 2, {10338}},
  };
  for (const Case& c : cases) {
    ErrorBuffer<4> err;
    MDLCLS(c.cls, c.slot, err);
    EXPECT_EQ(testing::codes(err), c.codes) << c.cls << " " << c.slot;
  }
  ErrorBuffer<4> err;
  MDLCLS(1, 3, err);  // a free slot reads as type 0: no class
  EXPECT_EQ(testing::codes(err), std::vector<int>{10334});
}

// One row per option list. The fields hold the expected parameter count, the default values and
// the two codes, with -5 as the starting value that shows MDLPDF left code1 unwritten.
struct DefaultCase {
  std::vector<int> options;
  int npar;
  std::vector<double> values;
  int code2;
  int code1;  // -5 when left unchanged
};

TEST(ModelParameterDefaults, ByType) {
  const DefaultCase cases[] = {
      {{2}, 1, {0.0}, 0, 2},
      {{3}, 1, {0.0}, 0, 3},
      {{4}, 1, {1.0}, 0, 3},
      {{7}, 2, {0.0, 0.0}, 0, 3},
      {{8, 1}, 2, {0.0, 0.0}, 2, 4},
      {{8}, 2, {1.0, 1.0}, 2, 4},
      {{9}, 3, {0.0, 0.0, 0.3}, 0, 4},
      {{9, 0}, 3, {0.0, 0.0, 0.3}, 0, 4},
      {{9, 1}, 3, {0.0, 0.0, 0.2}, 0, 4},
      {{12}, 0, {}, 0, -5},
      {{17, 0, 0, 3}, 3, {0.0, 0.0, 0.0}, 4, 5},
      {{17, 0, 0, 1}, 0, {}, 4, -5},
      {{16, 0, 0, 5}, 0, {}, 4, -5},
      {{17}, 1, {0.0}, 4, 5},
      {{16, 0, 0, 6}, 1, {0.0}, 4, 5},
      {{17, 0, 0, 7}, 1, {0.0}, 4, 5},
      {{24}, 1, {0.0}, 0, 2},
      {{26}, 2, {0.0, 0.0}, 0, 3},
      {{27}, 1, {1.0}, 0, 2},
      {{35}, 1, {0.0}, 0, 3},
      {{39}, 1, {1.0}, 0, 3},
      {{40}, 1, {1.0}, 0, 3},
      {{41}, 1, {1.0}, 0, 5},
      {{42}, 2, {0.0, 0.0}, 0, 4},
      {{1}, 0, {}, 0, -5},
      {{43}, 0, {}, 0, -5},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.options[0]);
    ErrorBuffer<4> err;
    int npar = -1, code2 = -5, code1 = -5;
    double values[3] = {-9, -9, -9};
    // The sentinels -1, -5 and -9 reveal which outputs the call wrote; only the first npar values
    // are compared.
    MDLPDF(static_cast<int>(c.options.size()), c.options.data(), npar, values, code2, code1, err);
    EXPECT_EQ(err.count, 0);
    EXPECT_EQ(npar, c.npar);
    EXPECT_EQ(std::vector<double>(values, values + npar), c.values);
    EXPECT_EQ(code2, c.code2);
    EXPECT_EQ(code1, c.code1);
  }
  ErrorBuffer<4> err;
  int npar = -1, code2 = -5, code1 = -5;
  double values[3];
  // An empty option list gives 10391 and no parameters.
  MDLPDF(0, nullptr, npar, values, code2, code1, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{10391});
  EXPECT_EQ(npar, 0);
}

TEST(ModelParameterSets, ByType) {
  struct Case {
    std::vector<int> options;
    int nmax;
    int n;
    std::vector<int> kinds;
  };
  const Case cases[] = {
      {{5}, 4, 1, {2}},          {{31}, 4, 1, {2}},        {{6}, 4, 1, {3}},
      {{25}, 4, 1, {3}},         {{15}, 4, 2, {2, 3}},     {{17, 0, 0, 1}, 4, 1, {5}},
      {{16, 0, 0, 7}, 4, 1, {5}}, {{17, 0, 0, 3}, 4, 0, {}}, {{17}, 4, 0, {}},
      {{36}, 4, 4, {3, 4, 5, 6}}, {{36}, 2, 4, {3, 4}},     {{37}, 4, 1, {5}},
      {{41}, 4, 2, {3, 4}},      {{18}, 4, 0, {}},         {{5}, 0, 0, {}},
  };
  // n always reports the full count of parameter kinds, but at most nmax are written. For example,
  // type 36 with room 2 reports 4 yet writes only 3 and 4. The unwritten entries must keep -9.
  for (const Case& c : cases) {
    int n = -1;
    int kinds[4] = {-9, -9, -9, -9};
    MDLDSN(static_cast<int>(c.options.size()), c.options.data(), c.nmax, n, kinds);
    EXPECT_EQ(n, c.n) << c.options[0];
    const int written = std::min(c.n, c.nmax);
    EXPECT_EQ(std::vector<int>(kinds, kinds + written), c.kinds) << c.options[0];
    for (int k = written; k < 4; ++k) EXPECT_EQ(kinds[k], -9);
  }
  int n = -1;
  // With no options the count is 0 and the kinds pointer is never written, so a null pointer
  // passes.
  MDLDSN(0, nullptr, 4, n, nullptr);
  EXPECT_EQ(n, 0);
  const int t13[1] = {13};
  const int t12[1] = {12};
  // Type 13 reports 2, type 12 reports 0, and an empty list reports 0.
  MDLPIN(1, t13, n);
  EXPECT_EQ(n, 2);
  MDLPIN(1, t12, n);
  EXPECT_EQ(n, 0);
  MDLPIN(0, t13, n);
  EXPECT_EQ(n, 0);
}

class ModelRecords : public ::testing::Test {
 protected:
  // Each test starts from an empty registry with the virial family installed for type 17.
  void SetUp() override {
    testing::reset_models(0);
    testing::install_family(17, &testing::kVirialFamily);
  }
  // The family's stored length is set before MDLDEF, so it takes effect for this model; every test
  // passes the length of the option list.
  int define(std::vector<int> options, int nstore) {
    testing::virial().nstore = nstore;
    ErrorBuffer<4> err;
    int slot = 0;
    MDLDEF(static_cast<int>(options.size()), options.data(), false, slot, err);
    EXPECT_EQ(err.count, 0);
    return slot;
  }
  // Room for 11 options; only the nopt entries reported are returned.
  std::vector<int> options_of(int slot) {
    int nopt = -1;
    int options[11];
    MDLOPT(slot, 11, nopt, options);
    return std::vector<int>(options, options + nopt);
  }
};

// Releasing slot 1 clears the argument, raises the state counter by one and lowers the registry's
// used count by 8. The models in slots 2 and 3 keep their slots and options, and the next define
// reuses slot 1.
TEST_F(ModelRecords, ReleaseClosesTheGapAndKeepsTheOtherModels) {
  EXPECT_EQ(define({17, 1, 2}, 3), 1);
  EXPECT_EQ(define({17, 3, 4, 5}, 4), 2);
  EXPECT_EQ(define({17, 6}, 2), 3);
  const int used = testing::registry().used;
  const Counter before = state_counter();
  int slot = 1;
  MDLREL(slot);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(state_counter(), before + 1);
  EXPECT_EQ(testing::registry().used, used - 8);
  EXPECT_EQ(options_of(1), std::vector<int>{});
  EXPECT_EQ(options_of(2), (std::vector<int>{17, 3, 4, 5}));
  EXPECT_EQ(options_of(3), (std::vector<int>{17, 6}));
  ErrorBuffer<4> err;
  MDLPHK(2, 3, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(define({17, 9}, 2), 1);
  EXPECT_EQ(options_of(1), (std::vector<int>{17, 9}));
}

// A free slot, slot 0 and the out-of-range slots 21 and -4 only zero the argument: the counter
// stays the same and model 1 is untouched.
TEST_F(ModelRecords, ReleaseOfAFreeOrBadSlotOnlyClearsTheArgument) {
  define({17}, 1);
  const Counter before = state_counter();
  for (int s : {2, 0, 21, -4}) {
    int slot = s;
    MDLREL(slot);
    EXPECT_EQ(slot, 0);
  }
  EXPECT_EQ(state_counter(), before);
  EXPECT_EQ(options_of(1), std::vector<int>{17});
}

TEST_F(ModelRecords, OptionCopyStopsAtTheCallersRoom) {
  define({17, 1, 2, 3, 4}, 5);
  int nopt = -1;
  int options[3] = {-9, -9, -9};
  // Room 2 copies 17 and 1 and leaves the third entry at -9, while nopt still reports all 5
  // options; a free slot reports 0.
  MDLOPT(1, 2, nopt, options);
  EXPECT_EQ(nopt, 5);
  EXPECT_EQ(options[0], 17);
  EXPECT_EQ(options[1], 1);
  EXPECT_EQ(options[2], -9);
  MDLOPT(5, 3, nopt, options);
  EXPECT_EQ(nopt, 0);
}

// Options [17, 0, 2, -5, value, -7, missing]: two parameter pairs after the count 2.
TEST_F(ModelRecords, ParametersHeldInTheOptions) {
  // The machine constants must be set before machine() is read for BIG and BIG4.
  MCONST();
  const int w_value = float_word(0.25f);
  const int w_missing = float_word(-machine().BIG4);
  define({17, 0, 2, -5, w_value, -7, w_missing}, 7);

  ErrorBuffer<4> err;
  const int ids[3] = {-7, -5, -6};
  double values[3] = {0, 0, 0};
  // Id -5 gives 0.25. Id -7 holds the single-precision missing value and reads back as -BIG. Id -6
  // is absent from the options, gets -BIG and adds the one code -13251.
  MDLPGT(1, 3, ids, values, err);
  EXPECT_EQ(values[0], -machine().BIG);
  EXPECT_EQ(values[1], 0.25);
  EXPECT_EQ(values[2], -machine().BIG);
  EXPECT_EQ(testing::codes(err), std::vector<int>{-13251});

  // Without LOVER only the missing parameter takes the new value.
  double fresh[2] = {1.1, 2.2};
  const int both[2] = {-5, -7};
  MDLPST(1, false, 2, both, fresh, err);
  // The list is reused, yet its count is 0 after MDLPST, so each call starts it afresh.
  EXPECT_EQ(err.count, 0);
  MDLPGT(1, 2, both, values, err);
  EXPECT_EQ(values[0], 0.25);
  // 2.2 is stored in single precision and reads back as the float nearest 2.2, not the double 2.2.
  EXPECT_EQ(values[1], static_cast<double>(2.2f));
  // With LOVER both are replaced; a missing value is stored as the single-precision missing.
  double over[2] = {3.5, -machine().BIG};
  MDLPST(1, true, 2, both, over, err);
  MDLPGT(1, 2, both, values, err);
  EXPECT_EQ(values[0], 3.5);
  EXPECT_EQ(values[1], -machine().BIG);
  // An unknown id warns and is given the missing value.
  const int unknown[1] = {-9};
  double v[1] = {1.0};
  MDLPST(1, true, 1, unknown, v, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{-13251});
  EXPECT_EQ(v[0], -machine().BIG);
}

// A free slot, slot 0 or slot 21 gives the positive 13251 for both reading and writing, while a
// defined model whose options carry no pairs gives -13251.
TEST_F(ModelRecords, ParameterAccessOfAFreeOrBadSlot) {
  define({17}, 1);
  const int ids[1] = {-5};
  double values[1] = {0};
  for (int slot : {0, 2, 21}) {
    ErrorBuffer<4> err;
    MDLPGT(slot, 1, ids, values, err);
    EXPECT_EQ(testing::codes(err), std::vector<int>{13251});
    MDLPST(slot, true, 1, ids, values, err);
    EXPECT_EQ(testing::codes(err), std::vector<int>{13251});
  }
  ErrorBuffer<4> err;
  MDLPGT(1, 1, ids, values, err);  // a model without pairs
  EXPECT_EQ(testing::codes(err), std::vector<int>{-13251});
}

}  // namespace
}  // namespace kelmar
