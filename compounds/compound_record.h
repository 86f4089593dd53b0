// The compound table's data model: twelve slots, each with four texts, a CompoundRecord of 236
// numbered items, an origin flag per item and per text, the data source it came from and a
// status; and the compound-list convention every operation on several compounds follows.
//
// Readers that run in calculation paths (correlations, model set-up) read a slot in place
// through compound_slot() / compound_record(); the list operations CMPCON and friends are in
// compound_access.h. The bank loader and the pseudo-compound set-up fill slots directly through
// the helpers at the end of this header.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "base/fixed_text.h"
#include "base/machine_constants.h"

namespace kelmar {

inline constexpr int kMaxCompounds = 12;   // slots of the compound table
inline constexpr int kRecordItems = 236;   // numbered items of a CompoundRecord
inline constexpr int kTextOrigins = 5;     // CAS, name, formula, (unused), family code

// ItemOrigin: who set an item or a text.
inline constexpr int kOriginUnset = 0;    // not set, or taken over unchanged from the bank
inline constexpr int kOriginDerived = 1;  // derived or estimated by the library
inline constexpr int kOriginGiven = 4;    // given by a caller

// Slot status written by the store operations and the loaders; 0 is a free slot, and every
// other value (1 and 2 set only by callers) counts as defined.
inline constexpr int kSlotFree = 0;
inline constexpr int kSlotDefined = 4;

// Item numbers the library reads by name.
inline constexpr int kItemMolecularWeight = 1;
inline constexpr int kItemCriticalTemperature = 2;
inline constexpr int kItemCompoundKind = 23;
inline constexpr int kItemGroupCount = 69;

// The bound applied to a real before it becomes an integer (the value of INTMAX of the machine
// constants, held as a constant so that conversions do not depend on MCONST having run).
inline constexpr int kIntegerBound = 1073741824;

// Nearest integer, halves away from zero, of x clamped to +-2^30 (NaN gives 0).
inline int nearest_integer(double x) {
  if (x >= kIntegerBound) return kIntegerBound;
  if (x <= -kIntegerBound) return -kIntegerBound;
  if (x != x) return 0;
  return static_cast<int>(std::lround(x));
}

// Integer part (towards zero) of x clamped to +-2^30 (NaN gives 0).
inline int truncated_integer(double x) {
  if (x >= kIntegerBound) return kIntegerBound;
  if (x <= -kIntegerBound) return -kIntegerBound;
  if (x != x) return 0;
  return static_cast<int>(x);
}

// The numbered double-precision items of one compound; item k is items[k-1].
struct CompoundRecord {
  std::array<double, kRecordItems> items{};

  // Item k, 1 <= k <= 236.
  constexpr double item(int k) const { return items[static_cast<std::size_t>(k - 1)]; }
  constexpr double& item(int k) { return items[static_cast<std::size_t>(k - 1)]; }
};

// One slot of the compound table.
struct CompoundSlot {
  FixedText<12> cas;      // CAS number with leading zeros ("007732-18-5"), string item -1 (and -5)
  FixedText<72> name;     // upper-case name, string item -2
  FixedText<20> formula;  // element symbols each followed by a count ("C1H4O1"), string item -3
  FixedText<20> family;   // two-letter family code of the bank, string item -4
  CompoundRecord record;
  std::array<int, 2> source{};                    // DataSourceKind and one parameter word
  std::array<int, kRecordItems> item_origin{};    // ItemOrigin of each record item
  std::array<int, kTextOrigins> text_origin{};    // CAS, name, formula, unused, family code
  int status = kSlotFree;

  constexpr bool defined() const { return status != kSlotFree; }
};

struct CompoundTable {
  std::array<CompoundSlot, kMaxCompounds> slot{};
  int NC = 0;  // highest slot taken since the last reset; lowered only by CMPDEL and the reset
};

namespace detail {
extern constinit CompoundTable compound_table;
}

inline CompoundTable& compound_table() { return detail::compound_table; }

// True for a slot number 1..12.
constexpr bool is_slot_number(int s) { return s >= 1 && s <= kMaxCompounds; }

// Slot s (1..12) in place.
inline CompoundSlot& compound_slot(int s) {
  return detail::compound_table.slot[static_cast<std::size_t>(s - 1)];
}
// The record of slot s (1..12) in place.
inline const CompoundRecord& compound_record(int s) { return compound_slot(s).record; }

// The number of compounds, NC.
inline int compound_count() { return detail::compound_table.NC; }

// CompoundKind of a record: the nearest integer of item 23, 0 when the item is missing.
inline int compound_kind(const CompoundRecord& r) {
  const double v = r.item(kItemCompoundKind);
  return is_missing(v) ? 0 : nearest_integer(v);
}

// The fourteen item ranges the store operations treat as blocks (the group block 69-89 and the
// thirteen correlation blocks); the first item of a range leads it. Items 230 to 236 are single
// items for them.
struct ItemBlock {
  int first;
  int extent;  // number of items from the first on
  constexpr int last() const { return first + extent - 1; }
};
inline constexpr std::array<ItemBlock, 14> kItemBlocks = {{
    {69, 21}, {90, 10}, {100, 10}, {110, 8}, {118, 8}, {126, 8}, {134, 8},
    {142, 8}, {150, 32}, {182, 10}, {192, 8}, {200, 8}, {208, 12}, {222, 8}}};

// The block whose first item is `first`, or nullptr.
constexpr const ItemBlock* item_block_starting_at(int first) {
  for (const ItemBlock& b : kItemBlocks)
    if (b.first == first) return &b;
  return nullptr;
}

// Compound lists. An operation on several compounds takes a count N and a list LIST of slot
// numbers: N = 0 or |N| above NC means all slots 1..NC in slot order with the results at
// positions 1..NC (LIST is not read); otherwise the |N| entries of LIST in order, with the
// result of entry j at position j (N > 0) or at position LIST(j) (N < 0).
class CompoundList {
 public:
  constexpr CompoundList(int n, const int* list, int nc)
      : n_(n), list_(list), nc_(nc), all_(n == 0 || n > nc || n < -nc) {}

  // All slots in slot order (LIST not read).
  constexpr bool all_slots() const { return all_; }
  // Number of entries.
  constexpr int size() const { return all_ ? nc_ : (n_ > 0 ? n_ : -n_); }
  // Slot number of entry j (1-based); in list mode as the caller gave it, unchecked.
  constexpr int slot(int j) const { return all_ ? j : list_[j - 1]; }
  // Result position of entry j.
  constexpr int position(int j) const { return (all_ || n_ > 0) ? j : list_[j - 1]; }
  // Results go to the slots' own positions (list mode with N < 0).
  constexpr bool by_slot() const { return !all_ && n_ < 0; }

 private:
  int n_;
  const int* list_;
  int nc_;
  bool all_;
};

// Slot helpers for the writers and loaders.

// The lowest free slot, 0 when every slot is defined.
int lowest_free_slot();
// NC := max(NC, slot) after a writer has taken `slot`.
void note_slot_taken(int slot);
// The initialisation of a slot taken free by a store operation: items missing, origins 0,
// texts blank, source kind 0 (its parameter word stays).
void initialise_slot(CompoundSlot& slot);
// Free every slot and set NC to 0; the slots keep their data until they are taken again.
void free_all_compound_slots();

}  // namespace kelmar
