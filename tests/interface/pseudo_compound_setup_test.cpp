// The package set-up with the library's own routines: "C30+" is characterised in step 5 without
// any entry in the interface's list, lands in slot 12, and the set-up runs to the end.
#include <gtest/gtest.h>

#include "compounds/compound_table.h"
#include "interface/package.h"

namespace kelmar {
namespace {

TEST(PseudoCompoundSetup, StepFiveDefinesC30PlusInSlotTwelve) {
  char version[8];
  int32_t count = 0;
  ASSERT_EQ(PPINIT(version, 8, &count), 0);
  const InterfaceState& s = interface_state();
  EXPECT_EQ(s.errors.count, 0);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(s.InterfaceCompoundTable[k], k + 1) << k;
  EXPECT_EQ(compound_count(), 12);
  const CompoundSlot& c30 = compound_slot(12);
  EXPECT_EQ(c30.name.trimmed(), "C30+");
  EXPECT_EQ(c30.record.item(1), 415.0);
  EXPECT_NEAR(c30.record.item(2), 874.726, 1e-5 * 874.726);
  EXPECT_EQ(c30.record.item(23), 12.0);
  EXPECT_EQ(c30.record.item(42), 30.0);
  EXPECT_EQ(c30.source[0], 13);
  EXPECT_EQ(c30.source[1], 0);
  EXPECT_EQ(text_trimmed_length(c30.cas.view()), 0);
  EXPECT_EQ(text_trimmed_length(c30.formula.view()), 0);
  // The characterisation source is handle 2, between the bank (1) and the k_ij defaults (3).
  int nw = 0;
  int words[2] = {0, 0};
  SRCGET(2, 2, nw, words);
  EXPECT_EQ(nw, 2);
  EXPECT_EQ(words[0], 13);
  EXPECT_EQ(words[1], 0);
}

}  // namespace
}  // namespace kelmar
