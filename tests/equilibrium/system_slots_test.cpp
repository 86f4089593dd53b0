/*
 * Tests of the two equilibrium-system slots: FLDDEF stores a compound list and a phase list in a
 * slot, FLDREL frees a slot, and FLDGET reads one back, each reporting through an ErrorBuffer. A
 * slot argument of 0, or any value outside 0 to 2, asks FLDDEF for the first free slot and gets
 * the chosen number written back, or 0 when both are taken. An explicit 1 or 2 is overwritten even
 * when in use. List checks report codes but the lists are stored anyway. The last two tests cover
 * AXINIT, the diagnostic unit and the replaceable diagnostic sink.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/compound_fill.h"
#include "tests/support/compound_support.h"
#include "tests/support/engine_problem.h"

namespace kelmar {
namespace {

// Reserve with empty lists (valid whatever the tables hold).
int reserve(int slot, ErrorList& err) {
  // FLDDEF takes the slot by reference and writes the chosen slot back into it, so the caller
  // reads the result from the argument after the call.
  FLDDEF(0, nullptr, 0, nullptr, slot, err);
  return slot;
}

TEST(SystemSlots, BothSlotsAreFreeAtLoad) {
  EXPECT_TRUE(is_true(equilibrium_system(1).FREE));
  EXPECT_TRUE(is_true(equilibrium_system(2).FREE));
}

TEST(SystemSlots, TwoReservationsTakeBothSlotsAndAThirdFindsNone) {
  ErrorBuffer<4> err;
  EXPECT_EQ(reserve(0, err), 1);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(reserve(0, err), 2);
  EXPECT_EQ(err.count, 0);
  // Both slots are now taken, so the third request gets slot 0 and code 20427 is added.
  EXPECT_EQ(reserve(0, err), 0);
  EXPECT_EQ(testing::codes(err), std::vector<int>{20427});
}

TEST(SystemSlots, SlotOutsideZeroToTwoAsksForTheFirstFreeSlot) {
  ErrorBuffer<4> err;
  // -3 and 7 are handled like 0, so the two requests take slots 1 and 2 in turn.
  EXPECT_EQ(reserve(-3, err), 1);
  EXPECT_EQ(reserve(7, err), 2);
  EXPECT_EQ(err.count, 0);
}

TEST(SystemSlots, AnExplicitSlotInUseIsOverwritten) {
  ErrorBuffer<4> err;
  EXPECT_EQ(reserve(2, err), 2);
  const int phases[1] = {-1};
  int slot = 2;
  FLDDEF(-1, nullptr, -1, phases, slot, err);  // counts of -1: everything defined
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(equilibrium_system(2).NCOMP, -1);
  EXPECT_EQ(equilibrium_system(2).NPH, -1);
  // Slot 1 was never reserved here, so overwriting slot 2 leaves it untouched.
  EXPECT_TRUE(is_true(equilibrium_system(1).FREE));
}

TEST(SystemSlots, ReleaseFreesTheSlotAndRejectsOtherNumbers) {
  ErrorBuffer<4> err;
  reserve(0, err);
  reserve(0, err);
  FLDREL(1, err);
  EXPECT_EQ(err.count, 0);
  FLDREL(1, err);  // already free: no code
  EXPECT_EQ(err.count, 0);
  FLDREL(2, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_TRUE(is_true(equilibrium_system(1).FREE));
  EXPECT_TRUE(is_true(equilibrium_system(2).FREE));
  for (const int bad : {0, 3, -1}) {
    err.append(555);  // the release sets its own count
    FLDREL(bad, err);
    // Only 20431 remains, so the earlier 555 was dropped by the release.
    EXPECT_EQ(testing::codes(err), std::vector<int>{20431}) << bad;
  }
}

TEST(SystemSlots, MoreCompoundsThanTheTableHoldsIsReportedAloneButStored) {
  int nc = 0;
  NCOMPS(nc);
  std::vector<int> comps(static_cast<std::size_t>(nc + 1), 0);  // entries that would be invalid
  // The entries are 0 and repeated, yet only 20421 is reported: once the count exceeds the table,
  // the entries are not examined.
  comps.back() = comps.front();
  ErrorBuffer<8> err;
  int slot = 0;
  FLDDEF(nc + 1, comps.data(), 0, nullptr, slot, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{20421});
  EXPECT_EQ(slot, 1);
  EXPECT_FALSE(is_true(equilibrium_system(1).FREE));  // taken all the same
  EXPECT_EQ(equilibrium_system(1).NCOMP, nc + 1);
}

TEST(SystemSlots, MorePhasesThanDefinedIsReportedAlone) {
  int ndef = 0;
  std::array<int, 16> list{};
  PHDLST(ndef, list.data());
  std::vector<int> phases(static_cast<std::size_t>(ndef + 1), 99);
  ErrorBuffer<8> err;
  int slot = 0;
  FLDDEF(0, nullptr, ndef + 1, phases.data(), slot, err);
  EXPECT_EQ(testing::codes(err), std::vector<int>{20424});
  EXPECT_EQ(slot, 1);
}

TEST(SystemSlots, AllChecksRunInOneCall) {
  int nc = 0;
  NCOMPS(nc);
  int ndef = 0;
  std::array<int, 16> list{};
  PHDLST(ndef, list.data());
  ErrorBuffer<1> err;  // a short list still counts every code
  reserve(0, err);
  reserve(0, err);
  std::vector<int> comps(static_cast<std::size_t>(nc + 1), 1);
  std::vector<int> phases(static_cast<std::size_t>(ndef + 1), 1);
  int slot = 0;
  FLDDEF(nc + 1, comps.data(), ndef + 1, phases.data(), slot, err);
  // The buffer holds one code, but count still reaches 3.
  EXPECT_EQ(err.count, 3);  // 20421, 20424, 20427
  EXPECT_EQ(err.at(1), 20421);
  // No slot was free, but the count and phase checks still ran in the same call.
  EXPECT_EQ(slot, 0);
}

TEST(SystemSlots, ListsLongerThanASlotKeepTheirLeadingEntries) {
  // Counts above the slot's room only arise with counts above the tables (reported); nothing is
  // written beyond the slot.
  std::vector<int> comps(20, 3), phases(20, 4);
  ErrorBuffer<8> err;
  int slot = 0;
  FLDDEF(20, comps.data(), 20, phases.data(), slot, err);
  EXPECT_EQ(err.at(1), 20421);
  EXPECT_EQ(err.at(2), 20424);
  const EquilibriumSystem& s = equilibrium_system(slot);
  EXPECT_EQ(s.NCOMP, 20);
  // Indices 11 and 15 are the last places the receivers below hold, so these entries are both
  // stored and handed out.
  EXPECT_EQ(s.COMPS[11], 3);
  EXPECT_EQ(s.PHASES[15], 4);
  // FLDGET hands out no more than its receivers hold.
  std::array<int, 12> c{};
  std::array<int, 16> p{};
  int nc = 0, nph = 0;
  FLDGET(slot, nc, c.data(), nph, p.data(), err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(nc, 20);
  EXPECT_EQ(c[11], 3);
  EXPECT_EQ(p[15], 4);
}

TEST(SystemSlots, GetOfAFreeOrUnknownSlotFailsAndWritesNothing) {
  // Slots 1 and 2 are free at this point, and 3 and -1 are not slot numbers. 0 is left out because
  // FLDGET treats it as "every defined entry".
  for (const int slot : {1, 2, 3, -1}) {
    std::array<int, 12> comps;
    comps.fill(-5);
    std::array<int, 16> phases;
    phases.fill(-5);
    int nc = -5, nph = -5;
    ErrorBuffer<2> err;
    FLDGET(slot, nc, comps.data(), nph, phases.data(), err);
    EXPECT_EQ(testing::codes(err), std::vector<int>{20441}) << slot;
    EXPECT_EQ(nc, -5);
    EXPECT_EQ(nph, -5);
    EXPECT_EQ(comps[0], -5);
    EXPECT_EQ(phases[0], -5);
  }
}

TEST(SystemSlots, GetReturnsTheStoredCountsOrTheDefinedEntries) {
  ErrorBuffer<4> err;
  // A count of 0 is returned as it is, with no entries.
  int slot = reserve(0, err);
  std::array<int, 12> comps;
  comps.fill(-5);
  std::array<int, 16> phases;
  phases.fill(-5);
  int nc = -5, nph = -5;
  FLDGET(slot, nc, comps.data(), nph, phases.data(), err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(nc, 0);
  EXPECT_EQ(nph, 0);
  EXPECT_EQ(comps[0], -5);
  // SLOT 0 gives every defined compound and phase.
  int nc_all = -5, nph_all = -5;
  FLDGET(0, nc_all, comps.data(), nph_all, phases.data(), err);
  EXPECT_EQ(err.count, 0);
  int ndef = 0;
  std::array<int, 16> list{};
  PHDLST(ndef, list.data());
  // Slot 0 reports as many phases as PHDLST lists as defined.
  EXPECT_EQ(nph_all, ndef);
}

TEST(SystemSlots, CompoundListCodes) {
  // Defines compounds 1 to 3, so only 0 and 4 or more are out of range below.
  for (int k = 0; k < 3; ++k) testing::add_compound("X", {{1, 10.0}});
  struct Case {
    std::vector<int> comps;
    std::vector<int> codes;
  };
  // Each out-of-range entry gives 20422 and each equal pair gives 20423. For example {3, 3, 3} has
  // the pairs (1,2), (1,3) and (2,3), giving three codes.
  const Case cases[] = {
      {{3, 3}, {20423}},
      {{3, 3, 3}, {20423, 20423, 20423}},
      {{0, 4}, {20422, 20422}},
      {{1, 2, 3}, {}},
      {{2, 5, 2}, {20422, 20423}},
  };
  for (const Case& c : cases) {
    ErrorBuffer<8> err;
    // The same explicit slot is reused, so each case overwrites the previous one.
    int slot = 1;
    FLDDEF(static_cast<int>(c.comps.size()), c.comps.data(), 0, nullptr, slot, err);
    EXPECT_EQ(testing::codes(err), c.codes);
    EXPECT_EQ(slot, 1);
    const EquilibriumSystem& s = equilibrium_system(1);
    EXPECT_FALSE(is_true(s.FREE));  // stored whatever was found
    EXPECT_EQ(s.NCOMP, static_cast<int>(c.comps.size()));
    EXPECT_EQ(s.COMPS[1], c.comps[1]);
  }
}

TEST(SystemSlots, AllCompoundsMeansEveryDefinedSlotInOrder) {
  for (int k = 0; k < 4; ++k) testing::add_compound("X", {{1, 10.0}});
  int free_slot = 2;
  // With compound 2 freed, "all compounds" (count -1) lists 1, 3 and 4, skipping the freed one.
  CMPREL(free_slot);  // slot 2 free below the number of compounds
  ErrorBuffer<4> err;
  int slot = 0;
  FLDDEF(-1, nullptr, 0, nullptr, slot, err);
  EXPECT_EQ(err.count, 0);
  std::array<int, 12> comps{};
  std::array<int, 16> phases{};
  // nph starts at -3 so the test shows FLDGET writes the stored 0.
  int nc = 0, nph = -3;
  FLDGET(slot, nc, comps.data(), nph, phases.data(), err);
  EXPECT_EQ(err.count, 0);
  ASSERT_EQ(nc, 3);
  EXPECT_EQ(comps[0], 1);
  EXPECT_EQ(comps[1], 3);
  EXPECT_EQ(comps[2], 4);
  EXPECT_EQ(nph, 0);
  int nc0 = 0;
  FLDGET(0, nc0, comps.data(), nph, phases.data(), err);
  // Slot 0 also lists every defined compound, giving the same three.
  EXPECT_EQ(nc0, 3);
}

// Three phase definitions without models (stored without checks).
void three_phases() {
  // Defines phases 1 to 3. The kinds only need to differ, since no models are checked.
  for (int kind : {1, 2, 2}) {
    std::array<int, 8> models{};
    int slot = 0;
    ErrorBuffer<2> err;
    PHDDEF(kind, 0, models.data(), slot, err);
  }
}

TEST(SystemSlots, PhaseListCodes) {
  three_phases();
  struct Case {
    std::vector<int> phases;
    std::vector<int> codes;
  };
  // 20426 is added once per equal pair and 20425 once per entry outside 1 to 3. With four entries
  // for three defined phases, only 20424 is reported.
  const Case cases[] = {
      {{1, 1}, {20426}},
      {{2, 2, 2}, {20426, 20426, 20426}},
      {{1, 5}, {20425}},
      {{0, 3}, {20425}},
      {{3, 1, 2}, {}},
      {{1, 2, 3, 1}, {20424}},  // more than defined: the entries are not examined
  };
  for (const Case& c : cases) {
    ErrorBuffer<8> err;
    int slot = 2;
    FLDDEF(0, nullptr, static_cast<int>(c.phases.size()), c.phases.data(), slot, err);
    EXPECT_EQ(testing::codes(err), c.codes);
    EXPECT_EQ(equilibrium_system(2).NPH, static_cast<int>(c.phases.size()));
    EXPECT_EQ(equilibrium_system(2).PHASES[1], c.phases[1]);
  }
}

TEST(SystemSlots, AllPhasesMeansEveryDefinedPhase) {
  three_phases();
  ErrorBuffer<4> err;
  int slot = 0;
  FLDDEF(0, nullptr, -1, nullptr, slot, err);
  EXPECT_EQ(err.count, 0);
  std::array<int, 12> comps{};
  std::array<int, 16> phases{};
  int nc = -3, nph = 0;
  FLDGET(slot, nc, comps.data(), nph, phases.data(), err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(nc, 0);
  ASSERT_EQ(nph, 3);
  EXPECT_EQ(phases[0], 1);
  EXPECT_EQ(phases[2], 3);
  const int listed[2] = {3, 1};
  // An explicit slot that is already in use is replaced without a code.
  FLDDEF(0, nullptr, 2, listed, slot, err);  // the same slot, overwritten
  FLDGET(slot, nc, comps.data(), nph, phases.data(), err);
  ASSERT_EQ(nph, 2);
  EXPECT_EQ(phases[0], 3);
  EXPECT_EQ(phases[1], 1);
}

TEST(EngineStart, InitialisationFreesBothSlotsAndSetsTheDiagnosticUnit) {
  ErrorBuffer<10> err;
  reserve(0, err);
  reserve(0, err);
  EXPECT_EQ(diagnostic_unit(), 0);
  // The planted code shows that AXINIT resets the count instead of adding to it.
  err.append(1);
  AXINIT(err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(diagnostic_unit(), 6);
  EXPECT_TRUE(is_true(equilibrium_system(1).FREE));
  EXPECT_TRUE(is_true(equilibrium_system(2).FREE));
  // AXSETU changes the unit that AXINIT set to 6.
  AXSETU(9);
  EXPECT_EQ(diagnostic_unit(), 9);
}

TEST(EngineStart, DiagnosticLinesGoThroughTheSinkWithTheUnit) {
  // These are static so the captureless lambda can reach them.
  static int seen_unit = -1;
  static std::string seen;
  const DiagnosticSink old = set_diagnostic_sink([](int unit, std::string_view line) {
    seen_unit = unit;
    seen = std::string(line);
  });
  AXSETU(6);
  // With the second argument at 3, a first argument of 2 writes nothing and 3 writes the formatted
  // line.
  diagnostic_line(2, 3, "not written %d", 1);
  EXPECT_TRUE(seen.empty());
  diagnostic_line(3, 3, " written %d", 2);
  EXPECT_EQ(seen, " written 2");
  EXPECT_EQ(seen_unit, 6);
  // Restores the previous sink so later tests do not write into this test's statics.
  set_diagnostic_sink(old);
}

}  // namespace
}  // namespace kelmar
