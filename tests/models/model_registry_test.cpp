// The model registry: definitions into the pool, slot and pool limits, the phase-kind check,
// and the reset.
#include <gtest/gtest.h>

#include <vector>

#include "models/phprop.h"
#include "tests/support/compound_support.h"
#include "tests/support/model_seams.h"
#include "tests/support/virial_family.h"

namespace kelmar {
namespace {

// The definitions use the test family in place of type 17 (any type would do).
class Registry : public ::testing::Test {
 protected:
  // Type 17 is served by the test family, whose nstore, nkind, kinds and define_error each test
  // sets before defining.
  void SetUp() override {
    testing::reset_models(0);
    testing::install_family(17, &testing::kVirialFamily);
  }
  int define(std::vector<int> options, ErrorList& err) {
    // The slot starts at -9, so a refused definition shows as an unchanged -9.
    int slot = -9;
    MDLDEF(static_cast<int>(options.size()), options.data(), false, slot, err);
    return slot;
  }
  // A convenience overload for definitions that must succeed without any code.
  int define(std::vector<int> options) {
    ErrorBuffer<10> err;
    const int slot = define(std::move(options), err);
    EXPECT_EQ(err.count, 0);
    return slot;
  }
};

TEST_F(Registry, DefinitionsTakeSlotsInOrderAndStoreTheirRecords) {
  testing::virial().nstore = 3;
  // With nstore 3, the options 17 5 6 are kept and 7 is dropped.
  EXPECT_EQ(define({17, 5, 6, 7}), 1);
  testing::virial().nstore = 1;
  testing::virial().nkind = 1;
  testing::virial().kinds = {2, 0};
  EXPECT_EQ(define({17}), 2);
  // Record 1: slot, NSTORE 3, options 17 5 6, NKIND 2, kinds 1 2; record 2 follows.
  const auto& reg = testing::registry();
  // The record layout is [slot, NSTORE, NSTORE option words, NKIND, kinds]: record 1 is 2 + 3 + 1
  // + 2 = 8 words, record 2 is 5, 13 in all.
  const std::vector<int> pool(reg.pool.begin(), reg.pool.begin() + reg.used);
  EXPECT_EQ(pool, (std::vector<int>{1, 3, 17, 5, 6, 2, 1, 2, 2, 1, 17, 1, 2}));
  // pointer holds the one-based pool position of each record's type word: 17 sits at words 3 and
  // 11.
  EXPECT_EQ(reg.pointer[0], 3);
  EXPECT_EQ(reg.pointer[1], 11);
  EXPECT_EQ(model_type_in_slot(1), 17);
  std::array<int, kModelOptions> opts;
  // The options after the type are returned, padded with zeros past those stored.
  model_opts_of_slot(1, opts);
  EXPECT_EQ(opts[0], 5);
  EXPECT_EQ(opts[1], 6);
  EXPECT_EQ(opts[2], 0);
}

TEST_F(Registry, MissingOptionsAreStoredAsZeros) {
  testing::virial().nstore = 7;
  // Seven words are stored: the two options given and five zeros; MDLOPT returns all seven,
  // including the type.
  EXPECT_EQ(define({17, 4}), 1);
  int nopt = 0;
  int options[10];
  MDLOPT(1, 10, nopt, options);
  EXPECT_EQ(nopt, 7);
  EXPECT_EQ(std::vector<int>(options, options + 7), (std::vector<int>{17, 4, 0, 0, 0, 0, 0}));
}

// The definition sees at most 11 options, on a working copy; the caller's list is never changed.
TEST_F(Registry, TheDefinitionSeesAtMostElevenOptions) {
  std::vector<int> options(15);
  // The options are 17, 101 ... 114; the definition sees 17 and 101 to 110, so its eleventh option
  // is 110.
  for (int k = 0; k < 15; ++k) options[k] = k == 0 ? 17 : 100 + k;
  const std::vector<int> before = options;
  define(options);
  EXPECT_EQ(options, before);
  EXPECT_EQ(testing::virial().define_nopt.back(), 11);
  EXPECT_EQ(testing::virial().define_options.back()[10], 110);
}

TEST_F(Registry, BadTypesAreRefusedWith10021) {
  for (const std::vector<int>& options :
       {std::vector<int>{}, std::vector<int>{0}, std::vector<int>{43}, std::vector<int>{-3}}) {
    ErrorBuffer<10> err;
    const Counter before = state_counter();
    EXPECT_EQ(define(options, err), -9);
    EXPECT_EQ(testing::codes(err), std::vector<int>{10021});
    // A refused type leaves the counter unchanged, stores nothing and never calls the family.
    EXPECT_EQ(state_counter(), before);
  }
  EXPECT_EQ(testing::registry().used, 0);
  EXPECT_EQ(testing::virial().define_calls, 0);
}

TEST_F(Registry, AFailedDefinitionKeepsItsEntriesAndAppends10022) {
  // A positive define_error is fatal: its code is followed by 10022, no slot is taken and the
  // counter is not raised.
  testing::virial().define_error = 12605;
  ErrorBuffer<10> err;
  const Counter before = state_counter();
  EXPECT_EQ(define({17, 4}, err), -9);
  EXPECT_EQ(testing::codes(err), (std::vector<int>{12605, 10022}));
  EXPECT_EQ(state_counter(), before);
  EXPECT_EQ(testing::registry().used, 0);
}

TEST_F(Registry, AWarningOfTheDefinitionStaysAndTheModelIsStored) {
  // A negative define_error is a warning: it stays in the list and the model takes slot 1.
  testing::virial().define_error = -12605;
  ErrorBuffer<10> err;
  EXPECT_EQ(define({17}, err), 1);
  EXPECT_EQ(testing::codes(err), std::vector<int>{-12605});
}

TEST_F(Registry, TwentyOneDefinitionsRunOutOfSlots) {
  testing::virial().nstore = 1;
  testing::virial().nkind = 0;
  // Twenty slots are available; the 21st definition gives 10023.
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(define({17}), k);
  ErrorBuffer<10> err;
  const Counter before = state_counter();
  EXPECT_EQ(define({17}, err), -9);
  EXPECT_EQ(testing::codes(err), std::vector<int>{10023});
  EXPECT_EQ(state_counter(), before + 1);  // raised even though nothing was stored
}

TEST_F(Registry, ARecordThatDoesNotFitThePoolGives10024WhileSlotsAreFree) {
  testing::virial().nstore = 11;
  // 2 + 11 + 1 + 2 = 16 words per record; after nine records, only 6 words remain free, since the
  // tenth fits exactly at used 150.
  testing::virial().nkind = 2;  // 16 words per record: nine records fill 144 words
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(define({17}), k);
  EXPECT_EQ(testing::registry().used, 144);
  ErrorBuffer<10> err;
  EXPECT_EQ(define({17}, err), -9);
  EXPECT_EQ(testing::codes(err), std::vector<int>{10024});
  // 2 + 3 + 1 + 2 = 8 words exceed the 6 free words.
  testing::virial().nstore = 3;  // 8 words do not fit either
  ErrorBuffer<10> err2;
  define({17}, err2);
  EXPECT_EQ(testing::codes(err2), std::vector<int>{10024});
  // 2 + 1 + 1 + 2 = 6 words fill the pool to 150.
  testing::virial().nstore = 1;  // 6 words fit exactly
  EXPECT_EQ(define({17}), 10);
  EXPECT_EQ(testing::registry().used, 150);
}

TEST_F(Registry, EverySuccessfulDefinitionRaisesTheStateCounterOnce) {
  const Counter before = state_counter();
  define({17});
  EXPECT_EQ(state_counter(), before + 1);
}

TEST_F(Registry, PhaseKindCheck) {
  testing::virial().nkind = 1;
  // NKIND 1 with kind 1: only phase kind 1 is admitted.
  testing::virial().kinds = {1, 0};
  define({17});
  // Slot 2 is unused, 21 is past the 20 slots, and 0 and -1 are not slots; each gives 10321.
  for (int slot : {0, 2, 21, -1}) {
    ErrorBuffer<4> err;
    MDLPHK(1, slot, err);
    EXPECT_EQ(testing::codes(err), std::vector<int>{10321}) << slot;
  }
  ErrorBuffer<4> err;
  MDLPHK(2, 1, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{10322});
  MDLPHK(1, 1, err);
  EXPECT_EQ(err.count, 0);
}

TEST_F(Registry, PhaseKindCheckRefusesARecordReachingBeyondThePool) {
  testing::insert_raw_model(1, {17}, {1});
  // Word 3 of the record [1, 1, 17, NKIND, kind] is NKIND.
  detail::model_registry.pool[2 + 1] = 5;  // NKIND 5: the kinds would lie beyond the pool
  ErrorBuffer<4> err;
  MDLPHK(1, 1, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{10321});
}

TEST_F(Registry, ResetFreesEveryModelAndPhaseSlot) {
  define({17});
  define({17});
  // The phase uses slot 1 for its first three model positions, so the reset must clear the phase
  // as well as the models.
  const int models[8] = {1, 1, 1, 0, 0, 0, 0, 0};
  ErrorBuffer<4> err;
  int slot = 0;
  PHDDEF(1, 0, models, slot, err);
  ASSERT_EQ(slot, 1);
  const Counter before = state_counter();
  MDLINI(err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(state_counter(), before);  // the reset raises nothing
  int n = -1;
  int list[16];
  PHDLST(n, list);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(model_type_in_slot(1), 0);
  EXPECT_EQ(testing::registry().used, 0);
  // After the reset, numbering starts again at slot 1.
  EXPECT_EQ(define({17}), 1);
}

TEST_F(Registry, ResetOnAnEmptyCompoundTableLoadsNoCompounds) {
  ErrorBuffer<4> err;
  MDLINI(err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(model_constants().NC, 0);
  EXPECT_EQ(model_constants().R, 8.31441);
  // NCCUR and TLAST are set to -1 by the reset.
  EXPECT_EQ(property_state().NCCUR, -1);
  EXPECT_EQ(property_state().TLAST, -1.0);
}

}  // namespace
}  // namespace kelmar
