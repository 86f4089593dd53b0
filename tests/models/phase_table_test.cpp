// The phase-definition table.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "models/phprop.h"
#include "tests/support/compound_support.h"
#include "tests/support/model_seams.h"
#include "tests/support/virial_family.h"

namespace kelmar {
namespace {

// Reads back the occupied phase slots in the order PHDLST reports them; 16 entries is enough
// because the table holds slots 1 to 16, as the full-table test shows.
std::vector<int> defined_phases() {
  int n = -1;
  int list[16];
  PHDLST(n, list);
  return std::vector<int>(list, list + n);
}

// Slot 1: a fluid model (test family in place of type 17, kinds 1 and 2, classes 1 to 3);
// slot 2: a raw record of type 18 (vapour only, class 4).
class PhaseTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Slot 0 lets MDLDEF pick the lowest free model slot, which after the reset must be 1, the
    // slot the fluid array names; the raw record in slot 2 does not pass through MDLDEF's checks.
    testing::reset_models(0);
    testing::install_family(17, &testing::kVirialFamily);
    ErrorBuffer<4> err;
    int slot = 0;
    const int options[1] = {17};
    MDLDEF(1, options, false, slot, err);
    ASSERT_EQ(slot, 1);
    testing::insert_raw_model(2, {18}, {1});
  }
  // The eight entries give a model slot for each property class: model slot 1 serves classes 1 to
  // 3, and 0 leaves classes 4 to 8 without a model.
  std::array<int, 8> fluid{1, 1, 1, 0, 0, 0, 0, 0};
};

TEST_F(PhaseTable, DefinitionsWithSlotZeroTakeTheLowestFreeSlots) {
  ErrorBuffer<4> err;
  for (int k = 1; k <= 3; ++k) {
    int slot = 0;
    // Each slot-0 definition takes the lowest free slot, so the three calls return 1, 2 and 3.
    PHDDEF(1, 0, fluid.data(), slot, err);
    EXPECT_EQ(err.count, 0);
    EXPECT_EQ(slot, k);
  }
  EXPECT_EQ(defined_phases(), (std::vector<int>{1, 2, 3}));
  int kind = -1, key = -1;
  std::array<int, 8> models{};
  // PHDGET returns the kind, the key and all eight model slots exactly as they were stored.
  PHDGET(2, kind, key, models.data(), err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(models, fluid);
}

TEST_F(PhaseTable, ASlotOutsideTheTableCountsAsZero) {
  ErrorBuffer<4> err;
  int slot = 0;
  PHDDEF(1, 0, fluid.data(), slot, err);
  // Slots -1 and 17 lie outside 1 to 16, so each is treated as 0: with slot 1 taken, -1 gets slot
  // 2, then 17 gets slot 3, and the chosen slot is written back into s.
  for (int given : {-1, 17}) {
    int s = given;
    PHDDEF(2, 0, fluid.data(), s, err);
    EXPECT_EQ(err.count, 0);
    EXPECT_EQ(s, given == -1 ? 2 : 3);
  }
}

TEST_F(PhaseTable, AnOccupiedSlotIsReplaced) {
  ErrorBuffer<4> err;
  int slot = 5;
  PHDDEF(1, 0, fluid.data(), slot, err);
  slot = 5;
  // Naming slot 5 again replaces that definition in place, so the list still holds only slot 5,
  // with the second call's kind and key.
  PHDDEF(2, -3, fluid.data(), slot, err);
  EXPECT_EQ(defined_phases(), std::vector<int>{5});
  int kind = 0, key = 0;
  std::array<int, 8> models{};
  PHDGET(5, kind, key, models.data(), err);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(key, -3);
}

TEST_F(PhaseTable, AFullTableRefusesASlotZeroDefinition) {
  ErrorBuffer<4> err;
  for (int k = 1; k <= 16; ++k) {
    int slot = 0;
    PHDDEF(1, 0, fluid.data(), slot, err);
  }
  int slot = 0;
  // Slots 1 to 16 are all taken, so this call fails with 10292 and leaves slot at 0.
  PHDDEF(2, 0, fluid.data(), slot, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{10292});
  EXPECT_EQ(slot, 0);
}

// With no compounds in the table every compound key is above the count; the symbolic keys and 0
// are accepted.
TEST_F(PhaseTable, KeysAboveTheCompoundCountWarnAndAreStored) {
  for (int key : {0, 1000, -1000, 1001, 1002, 1003, -1003}) {
    ErrorBuffer<4> err;
    int slot = 0;
    PHDDEF(1, key, fluid.data(), slot, err);
    EXPECT_EQ(err.count, 0) << key;
  }
  // These keys raise warning 10291, yet the definition still gets a slot and PHDGET returns the
  // key unchanged.
  for (int key : {1, -1, 999, 1004}) {
    ErrorBuffer<4> err;
    int slot = 0;
    PHDDEF(1, key, fluid.data(), slot, err);
    EXPECT_EQ(testing::codes(err), std::vector<int>{10291}) << key;
    int kind = 0, stored = 0;
    std::array<int, 8> models{};
    PHDGET(slot, kind, stored, models.data(), err);
    EXPECT_EQ(stored, key);
  }
}

TEST_F(PhaseTable, ModelChecksRefuseTheDefinitionAndLeaveSlotAlone) {
  struct Case {
    int kind;
    std::array<int, 8> models;
    int code;
  };
  const Case cases[] = {
      {2, {1, 1, 1, 2, 0, 0, 0, 0}, 10322},  // class-4 model admits only kind 1
      {1, {2, 0, 0, 0, 0, 0, 0, 0}, 10334},  // a viscosity model cannot serve class 1
      {1, {1, 1, 1, 1, 0, 0, 0, 0}, 10337},  // the fluid model cannot serve class 4
      {1, {3, 0, 0, 0, 0, 0, 0, 0}, 10321},  // slot 3 is free
      {1, {0, 0, 0, 0, 0, 0, 0, 21}, 10321},
  };
  for (const Case& c : cases) {
    ErrorBuffer<4> err;
    int slot = 7;
    // Each failing check returns before the table is written, so the caller's slot stays 7 and no
    // phase is listed afterwards.
    PHDDEF(c.kind, 0, c.models.data(), slot, err);
    EXPECT_EQ(testing::codes(err), std::vector<int>{c.code});
    EXPECT_EQ(slot, 7);
  }
  EXPECT_TRUE(defined_phases().empty());
}

TEST_F(PhaseTable, ADefinitionWithoutModelsStoresAnyKind) {
  const std::array<int, 8> none{0, -4, 0, 0, 0, 0, 0, 0};
  ErrorBuffer<4> err;
  int slot = 0;
  // With no positive model slot there is nothing to check against the kind, so kind 9 is accepted
  // and the -4 entry is stored as given.
  PHDDEF(9, 0, none.data(), slot, err);
  EXPECT_EQ(err.count, 0);
  int kind = 0, key = 0;
  std::array<int, 8> models{};
  PHDGET(slot, kind, key, models.data(), err);
  EXPECT_EQ(kind, 9);
  EXPECT_EQ(models, none);
}

TEST_F(PhaseTable, ReadingFreeAndOutOfRangeSlots) {
  ErrorBuffer<4> err;
  int kind = 5, key = 5;
  std::array<int, 8> models;
  models.fill(5);
  // A free slot is not an error; it simply reads back as zero kind, zero key and zero models.
  PHDGET(4, kind, key, models.data(), err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(models, (std::array<int, 8>{}));
  for (int slot : {0, 17}) {
    models.fill(5);
    kind = key = 5;
    // A slot outside the table gives 10311, but the outputs are still set to zero.
    PHDGET(slot, kind, key, models.data(), err);
    EXPECT_EQ(testing::codes(err), std::vector<int>{10311});
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(models, (std::array<int, 8>{}));
  }
}

TEST_F(PhaseTable, ReleaseAndReset) {
  ErrorBuffer<4> err;
  for (int k = 0; k < 3; ++k) {
    int slot = 0;
    PHDDEF(1, 0, fluid.data(), slot, err);
  }
  PHDREL(2, err);
  EXPECT_EQ(err.count, 0);
  // Releasing a slot that is already free is not an error; only slot 17, outside the table, gives
  // 10301.
  PHDREL(2, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(defined_phases(), (std::vector<int>{1, 3}));
  PHDREL(17, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{10301});
  int slot = 0;
  // The slot freed by the release is now the lowest free one, so this definition takes slot 2.
  PHDDEF(2, 0, fluid.data(), slot, err);
  EXPECT_EQ(slot, 2);
  PHDINI();
  EXPECT_TRUE(defined_phases().empty());
}

}  // namespace
}  // namespace kelmar
