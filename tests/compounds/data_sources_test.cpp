/*
 * Tests the data-source registry: SRCDEF stores a source definition of some kind as words in a
 * shared array and returns one of five handles. SRCGET reads a definition back, and SRCREL or
 * SRCRLA frees it. Each defined kind takes a fixed number of words, and definitions that are
 * refused use none. SRCFND, CMPADD, SRCADD, SRCKIJ and the SRCOP operations look at the handle's
 * kind and either serve the request or answer with a kind-specific code. LIBRST clears compounds,
 * sources and errors together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"
#include "tests/support/source_support.h"

namespace kelmar {
namespace {

using testing::codes;
using testing::define_source;
using testing::install_load_standins;
using Codes = std::vector<int>;

// Counts the words occupied by all current definitions in the registry.
int words_used() { return data_source_registry().used; }

// Reads up to six code words of a definition and shrinks the vector to the length SRCGET reports.
std::vector<int> entry_words(int handle) {
  std::vector<int> w(6, -1);
  int nw = -1;
  SRCGET(handle, 6, nw, w.data());
  w.resize(static_cast<std::size_t>(nw));
  return w;
}

// What SRCDEF does with each kind, without and with one parameter text.
struct KindCase {
  int kind;
  int code_without;  // 0: defined
  int code_with;
  int words;  // words the entry takes when defined
};

// Kinds -1 and 22 are unknown (10401) either way. Kinds 18–21 are refused without a parameter text
// (10405), and several kinds reject a text (10404). Kinds 3 and 4 take 11 words, kinds 6–10 take
// 3.
const KindCase kKindCases[] = {
    {-1, 10401, 10401, 0}, {0, 0, 0, 0},          {1, 12950, 10404, 6},  {2, 12950, 10404, 6},
    {3, 0, 10404, 11},     {4, 0, 10404, 11},     {5, 0, 10404, 6},      {6, 0, 0, 3},
    {7, 0, 0, 3},          {8, 0, 0, 3},          {9, 0, 0, 3},          {10, 0, 0, 3},
    {11, 13070, 10404, 5}, {12, 13070, 10404, 5}, {13, 0, 0, 4},         {14, 0, 0, 3},
    {15, 0, 0, 3},         {16, 13070, 10404, 5}, {17, 0, 0, 3},         {18, 10405, 12950, 6},
    {19, 10405, 0, 6},     {20, 10405, 0, 11},    {21, 10405, 13070, 5}, {22, 10401, 10401, 0}};

TEST(DataSources, EveryKindIsDefinedRefusedOrRejectedAsItsCodeSays) {
  for (const KindCase& c : kKindCases) {
    for (int npar : {0, 1}) {
      // SRCRLA empties the registry before each case, so an accepted definition always gets handle
      // 1 and starts counting words from 0.
      SRCRLA();
      ErrorBuffer<10> err;
      const int code[1] = {c.kind};
      int handle = -7;
      SRCDEF(1, code, npar, "PARAMETER ", 10, handle, err);
      const int want = npar == 0 ? c.code_without : c.code_with;
      SCOPED_TRACE("kind " + std::to_string(c.kind) + " NPAR " + std::to_string(npar));
      // Kind 0 defines nothing and reports nothing.
      const bool defined = want == 0 && c.kind != 0;
      EXPECT_EQ(codes(err), want == 0 ? Codes{} : Codes{want});
      EXPECT_EQ(handle, defined ? 1 : 0);
      EXPECT_EQ(words_used(), defined ? c.words : 0);
      if (defined) {
        EXPECT_EQ(entry_words(1).front(), c.kind);
      }
      EXPECT_EQ(data_source_registry().handle[0], defined ? 4 : 0);
    }
  }
}

TEST(DataSources, FiveHandlesThenNoneIsFree) {
  ErrorBuffer<10> err;
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(define_source(10, err), k);
    EXPECT_EQ(err.count, 0);
  }
  const int code[1] = {10};
  int handle = 42;
  // Five 3-word definitions use 5·3 = 15 words. The sixth fails with 10402 because no handle is
  // free, not for lack of words.
  SRCDEF(1, code, 0, " ", 1, handle, err);
  EXPECT_EQ(codes(err), Codes{10402});
  EXPECT_EQ(handle, 42);  // unchanged
  EXPECT_EQ(words_used(), 15);
}

TEST(DataSources, TooFewFreeWordsRefuseTheDefinition) {
  ErrorBuffer<10> err;
  EXPECT_EQ(define_source(3, err), 1);  // 11 words
  EXPECT_EQ(define_source(4, err), 2);  // 22
  const int code[1] = {3};
  int handle = 42;
  // After 11 + 11 = 22 words, another 11-word kind no longer fits (10403). A 3-word kind still
  // fits, bringing the total to 25.
  SRCDEF(1, code, 0, " ", 1, handle, err);
  EXPECT_EQ(codes(err), Codes{10403});
  EXPECT_EQ(handle, 42);
  EXPECT_EQ(define_source(10, err), 3);  // 3 words still fit
  EXPECT_EQ(words_used(), 25);
}

TEST(DataSources, PseudoCompoundSourceKeepsItsOptionWord) {
  ErrorBuffer<10> err;
  const int with_option[2] = {13, 1};
  int handle = 0;
  // A two-word code keeps its option word, while a one-word code of the same kind stores the
  // option as 0.
  SRCDEF(2, with_option, 0, " ", 1, handle, err);
  EXPECT_EQ(handle, 1);
  EXPECT_EQ(entry_words(1), (std::vector<int>{13, 1}));
  SRCDEF(1, with_option, 0, " ", 1, handle, err);
  EXPECT_EQ(handle, 2);
  EXPECT_EQ(entry_words(2), (std::vector<int>{13, 0}));
}

TEST(DataSources, ReleasingAnEntryMovesTheLaterOnesDownAndKeepsTheirHandles) {
  ErrorBuffer<10> err;
  EXPECT_EQ(define_source(10, err), 1);
  EXPECT_EQ(define_source(13, err), 2);
  EXPECT_EQ(define_source(9, err), 3);
  EXPECT_EQ(words_used(), 10);
  int h = 1;
  // Releasing handle 1 frees its 3 words (10 to 7) and shifts the later definitions down. Their
  // handles stay the same.
  SRCREL(h);
  EXPECT_EQ(h, 0);
  const DataSourceRegistry& r = data_source_registry();
  EXPECT_EQ(words_used(), 7);
  EXPECT_EQ(r.handle[0], 0);
  EXPECT_EQ(r.handle[1], 4);  // entry of handle 2 at words 1..4
  EXPECT_EQ(r.handle[2], 8);  // entry of handle 3 at words 5..7, no parameter words
  EXPECT_EQ((std::vector<int>(r.words.begin(), r.words.begin() + 7)),
            (std::vector<int>{2, 1, 13, 0, 3, 0, 9}));
  EXPECT_EQ(entry_words(2), (std::vector<int>{13, 0}));
  EXPECT_EQ(entry_words(3), (std::vector<int>{9}));
  // The freed handle is the next one given.
  EXPECT_EQ(define_source(17, err), 1);
  EXPECT_EQ(r.handle[0], 11);
}

TEST(DataSources, ReleaseOfABadOrFreeHandleOnlyClearsIt) {
  ErrorBuffer<10> err;
  define_source(10, err);
  // Handle 0, free handles 2 and 6, and -1 are cleared to 0 without touching the 3 words in use.
  for (int bad : {0, 2, 6, -1}) {
    int h = bad;
    SRCREL(h);
    EXPECT_EQ(h, 0);
  }
  EXPECT_EQ(words_used(), 3);
  SRCRLA();
  EXPECT_EQ(words_used(), 0);
  for (int v : data_source_registry().handle) EXPECT_EQ(v, 0);
}

TEST(DataSources, EntryReaderFillsUpToMaxwAndZeroesTheRest) {
  ErrorBuffer<10> err;
  const int code[2] = {13, 5};
  int handle = 0;
  SRCDEF(2, code, 0, " ", 1, handle, err);
  int w[4] = {-1, -1, -1, -1};
  int nw = -1;
  // nw is the full length of the definition even when maxw is smaller. Words past what is copied
  // are zeroed, up to maxw.
  SRCGET(handle, 4, nw, w);
  EXPECT_EQ(nw, 2);
  EXPECT_EQ((std::vector<int>(w, w + 4)), (std::vector<int>{13, 5, 0, 0}));
  SRCGET(handle, 1, nw, w);
  EXPECT_EQ(nw, 2);
  EXPECT_EQ(w[0], 13);
  int z[3] = {-1, -1, -1};
  // A free handle reports length 0 and zeroes all maxw words.
  SRCGET(4, 3, nw, z);
  EXPECT_EQ(nw, 0);
  EXPECT_EQ((std::vector<int>(z, z + 3)), (std::vector<int>{0, 0, 0}));
}

TEST(DataSources, AddThroughEachKindOfSource) {
  // install_load_standins replaces the loaders, so CMPADD and SRCADD see a fixed set of compounds.
  install_load_standins();
  ErrorBuffer<10> err;
  const int empty = define_source(3, err);
  const int kij = define_source(9, err);
  const int second_bank = define_source(17, err);
  const int bank = define_source(10, err);
  int slot = 0;
  // A kind 3 source finds nothing and adds nothing, but raises no error and returns slot 0.
  CMPADD(empty, "WATER", slot, err);
  EXPECT_EQ(codes(err), Codes{});
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(compound_count(), 0);
  CMPADD(kij, "WATER", slot, err);
  EXPECT_EQ(codes(err), Codes{10422});
  CMPADD(7, "WATER", slot, err);
  EXPECT_EQ(codes(err), Codes{10421});
  // A kind 17 source and an unknown name in the bank both give 13564 followed by 10423, and no
  // compound is added.
  CMPADD(second_bank, "WATER", slot, err);
  EXPECT_EQ(codes(err), (Codes{13564, 10423}));
  CMPADD(bank, "NITROGEN", slot, err);
  EXPECT_EQ(codes(err), (Codes{13564, 10423}));
  EXPECT_EQ(compound_count(), 0);
  // "co2" is matched to the bank's CARBON DIOXIDE, which goes into slot 1, and the slot's first
  // source word equals 10, the bank's kind.
  CMPADD(bank, "co2", slot, err);
  EXPECT_EQ(codes(err), Codes{});
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(compound_slot(1).name.trimmed(), "CARBON DIOXIDE");
  EXPECT_EQ(compound_slot(1).source[0], 10);

  char cas[14];
  int again = 0;
  // SRCADD adds the same compound again into slot 2 and returns its CAS number blank-padded to the
  // 14-character field.
  SRCADD(bank, "Carbon dioxide", cas, 14, 0, nullptr, again, err);
  EXPECT_EQ(codes(err), Codes{});  // a duplicate CAS number alone is accepted
  EXPECT_EQ(again, 2);
  EXPECT_EQ(std::string(cas, 14), "000124-38-9   ");
}

TEST(DataSources, ADefinitionRefusedByItsKindLeavesEveryHandleFree) {
  ErrorBuffer<10> err;
  const int code1[1] = {1};
  int handle = 9;
  // A kind refusing its parameter text still sets the handle to 0, unlike a full registry, which
  // leaves it unchanged.
  SRCDEF(1, code1, 1, "X", 1, handle, err);
  EXPECT_EQ(codes(err), Codes{10404});
  EXPECT_EQ(handle, 0);
  const int code12[1] = {12};
  SRCDEF(1, code12, 0, " ", 1, handle, err);
  EXPECT_EQ(codes(err), Codes{13070});
  EXPECT_EQ(handle, 0);
  for (int v : data_source_registry().handle) EXPECT_EQ(v, 0);
  EXPECT_EQ(words_used(), 0);
}

TEST(DataSources, FindDispatchesByKind) {
  ErrorBuffer<10> err;
  const int bank = define_source(10, err);
  const int empty = define_source(3, err);
  const int five = define_source(5, err);
  const int kij = define_source(9, err);
  const int second = define_source(17, err);
  // The bank kind answers with a non-zero result. Kinds 3, 5 and 17 return 0 silently, kind 9
  // gives 10432, and handle 0 gives 10431.
  EXPECT_EQ(SRCFND(bank, "Methyl-Alcohol", err), 8);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(SRCFND(empty, "WATER", err), 0);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(SRCFND(five, "WATER", err), 0);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(SRCFND(second, "WATER", err), 0);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(SRCFND(kij, "WATER", err), 0);
  EXPECT_EQ(codes(err), Codes{10432});
  EXPECT_EQ(SRCFND(0, "WATER", err), 0);
  EXPECT_EQ(codes(err), Codes{10431});
}

TEST(DataSources, FurtherOperationsAnswerWithTheirKindsCodes) {
  ErrorBuffer<10> err;
  const int bank = define_source(10, err);
  const int empty = define_source(3, err);
  const int five = define_source(5, err);
  const int kij = define_source(9, err);
  struct Op {
    void (*call)(int, ErrorList&);
    int bad_handle, not_served;
  };
  int dummy = 0;
  // a is static so that the captureless lambdas below can use it and still convert to plain
  // function pointers.
  static void* a = &dummy;
  // Each operation pairs its bad-handle code with its not-served code.
  const Op ops[] = {
      {[](int h, ErrorList& e) { SRCOPA(h, a, a, a, a, e); }, 10451, 10452},
      {[](int h, ErrorList& e) { SRCOPB(h, a, a, a, e); }, 10461, 10462},
      {[](int h, ErrorList& e) { SRCOPC(h, a, a, a, a, a, a, e); }, 10471, 10472},
      {[](int h, ErrorList& e) { SRCOPD(h, a, a, a, a, a, a, e); }, 10481, 10482},
      {[](int h, ErrorList& e) { SRCOPE(h, a, a, a, a, a, a, a, a, e); }, 10491, 10492}};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k + 1));
    // Every operation answers 13570 on the bank and 13030 on kind 3. Kind 5 serves the first two
    // operations and answers 12950 to the rest.
    ops[k].call(bank, err);
    EXPECT_EQ(codes(err), Codes{13570});
    ops[k].call(empty, err);
    EXPECT_EQ(codes(err), Codes{13030});
    ops[k].call(five, err);
    EXPECT_EQ(codes(err), k < 2 ? Codes{} : Codes{12950});
    ops[k].call(kij, err);
    EXPECT_EQ(codes(err), Codes{ops[k].not_served});
    ops[k].call(5, err);
    EXPECT_EQ(codes(err), Codes{ops[k].bad_handle});
  }
}

TEST(DataSources, BinaryParameterTablesOnlyThroughTheirKinds) {
  install_load_standins();
  testing::load_package_bank_compounds();
  ErrorBuffer<10> err;
  const int bank = 1;
  const int kij = define_source(9, err);
  const int options[4] = {3, 0, 0, 0};
  int instance = 0;
  // Only kind 9 fills a binary-parameter table. The bank gives 10442, and the free handle 4 gives
  // 10441 with the instance left at 0.
  SRCKIJ(bank, 0, nullptr, true, 4, options, 1, instance, err);
  EXPECT_EQ(codes(err), Codes{10442});
  SRCKIJ(4, 0, nullptr, true, 4, options, 1, instance, err);
  EXPECT_EQ(codes(err), Codes{10441});
  EXPECT_EQ(instance, 0);
  SRCKIJ(kij, 0, nullptr, true, 4, options, 1, instance, err);
  EXPECT_EQ(codes(err), Codes{});
  EXPECT_EQ(instance, 1);
  // Family 4 (kind 9) marks the table it filled under tag index 1.
  int tags[2] = {-1, -1};
  // The table filled for instance 1 carries tag 9 at index 0 and 0 at index 1.
  KIJTAG(kij_registry().instance[0].table[0], tags, err);
  EXPECT_EQ(tags[0], 9);
  EXPECT_EQ(tags[1], 0);
}

TEST(LibraryReset, TwoResetsLeaveTheStateAtLoadAndTheNextSourceIsHandleOne) {
  install_load_standins();
  testing::load_package_bank_compounds();
  ErrorBuffer<10> err;
  define_source(13, err);
  EXPECT_EQ(compound_count(), 11);
  for (int round = 0; round < 2; ++round) {
    // A pending code shows that LIBRST empties the error list too, and it is run twice to show a
    // second reset changes nothing.
    err.append(5);
    LIBRST(err);
    EXPECT_EQ(err.count, 0);
    EXPECT_EQ(compound_count(), 0);
    for (int s = 1; s <= kMaxCompounds; ++s) EXPECT_FALSE(compound_slot(s).defined());
    EXPECT_EQ(words_used(), 0);
    for (int v : data_source_registry().handle) EXPECT_EQ(v, 0);
  }
  // Machine constants are back in place after the reset, and the next definition gets handle 1
  // again.
  EXPECT_EQ(machine().BIG, 1.0e35);
  EXPECT_EQ(define_source(9, err), 1);
  // A slot taken after the reset is initialised, whatever it held before.
  const int slot = testing::store_items(0, {{2, 300.0}});
  EXPECT_EQ(slot, 1);
  EXPECT_TRUE(is_missing(compound_record(1).item(1)));
  EXPECT_TRUE(compound_slot(1).name.trimmed().empty());
}

}  // namespace
}  // namespace kelmar
