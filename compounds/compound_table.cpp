// The compound table's static state and the slot helpers shared by the store operations and
// the loaders.
#include "compounds/compound_record.h"

namespace kelmar {

namespace detail {
constinit CompoundTable compound_table{};
}

int lowest_free_slot() {
  for (int s = 1; s <= kMaxCompounds; ++s)
    if (!compound_slot(s).defined()) return s;
  return 0;
}

void note_slot_taken(int slot) {
  CompoundTable& t = compound_table();
  if (slot > t.NC) t.NC = slot;
}

void initialise_slot(CompoundSlot& slot) {
  slot.record.items.fill(kMissing);
  slot.item_origin.fill(kOriginUnset);
  slot.cas.blank();
  slot.name.blank();
  slot.formula.blank();
  slot.family.blank();
  slot.text_origin.fill(kOriginUnset);
  slot.source[0] = 0;
}

void free_all_compound_slots() {
  CompoundTable& t = compound_table();
  for (CompoundSlot& s : t.slot) s.status = kSlotFree;
  t.NC = 0;
}

}  // namespace kelmar
