// The package set-up with its real first five steps (reset, bank source, the eleven bank
// compounds, the characterisation source and "C30+") and stand-ins for the later steps: the
// pseudo-compound lands in slot 12 and the set-up goes on past step 5.
#include <gtest/gtest.h>

#include "compounds/compound_table.h"
#include "interface/package.h"
#include "tests/support/pseudo_compound_support.h"
#include "tests/support/setup_standins.h"
#include "tests/support/source_support.h"

namespace kelmar {
namespace {

TEST(PseudoCompoundSetup, StepFiveDefinesC30PlusInSlotTwelve) {
  testing::install_setup_standins();
  testing::install_load_standins();
  testing::install_ideal_gas_standin();
  SetupRoutines& t = setup_routines();
  t.librst = &LIBRST;
  t.srcdef = &SRCDEF;
  t.cmpadd = &CMPADD;
  t.pscdef = &PSCDEF;

  char version[8];
  int32_t count = 0;
  ASSERT_EQ(PPINIT(version, 8, &count), 0);
  const InterfaceState& s = interface_state();
  for (int k = 0; k < 12; ++k) EXPECT_EQ(s.InterfaceCompoundTable[k], k + 1) << k;
  EXPECT_EQ(compound_count(), 12);
  const CompoundSlot& c30 = compound_slot(12);
  EXPECT_EQ(c30.name.trimmed(), "C30+");
  EXPECT_EQ(c30.record.item(1), 415.0);
  EXPECT_EQ(c30.record.item(23), 12.0);
  EXPECT_EQ(c30.record.item(42), 30.0);
  EXPECT_EQ(c30.source[0], 13);
  EXPECT_EQ(text_trimmed_length(c30.cas.view()), 0);
  EXPECT_EQ(text_trimmed_length(c30.formula.view()), 0);
  // The source handles of the set-up: the bank 1, the characterisation 2, the k_ij defaults 3.
  int nw = 0;
  int words[2] = {0, 0};
  SRCGET(2, 2, nw, words);
  EXPECT_EQ(nw, 2);
  EXPECT_EQ(words[0], 13);
  EXPECT_EQ(words[1], 0);
}

}  // namespace
}  // namespace kelmar
