// Writers of the compound table: numeric items, texts, origins and statuses of one slot, and
// freeing a slot.
#include <cstddef>

#include "compounds/compound_access.h"

namespace kelmar {

namespace {

// Codes of one store operation: a slot number outside 0..12, no free slot for SLOT 0, and the
// warning for an item it does not accept.
struct StoreCodes {
  int bad_slot;
  int no_free_slot;
  int bad_item;
};
constexpr StoreCodes kSetCodes{13271, 13272, -13271};
constexpr StoreCodes kTextCodes{13281, 13282, -13281};
constexpr StoreCodes kOriginCodes{13801, 13802, -13801};
constexpr StoreCodes kStatusCodes{13831, 13832, 0};
constexpr int kDeleteBadSlot = 13291;

// The slot a store operation works on, and whether it was free before it was taken.
struct TakenSlot {
  CompoundSlot* slot = nullptr;
  bool was_free = false;
};

// Take the slot of a store operation: SLOT 0 the lowest free slot (returned in SLOT), 1..12 that
// slot as it is; raise NC; initialise a slot that was free. Reports the bad-slot or no-free-slot
// code and returns no slot on failure.
TakenSlot take_slot(int& slot, const StoreCodes& codes, ErrorList& err) {
  if (slot == 0) {
    const int s = lowest_free_slot();
    if (s == 0) {
      err.append(codes.no_free_slot);
      return {};
    }
    slot = s;
  } else if (!is_slot_number(slot)) {
    err.append(codes.bad_slot);
    return {};
  }
  note_slot_taken(slot);
  CompoundSlot& c = compound_slot(slot);
  const bool was_free = !c.defined();
  if (was_free) initialise_slot(c);
  return {&c, was_free};
}

// Status after a store in overwrite mode: 1 and 2 become 2, anything else 4.
int overwritten_status(int status) { return (status == 1 || status == 2) ? 2 : kSlotDefined; }

// The leading item of the block that ITEM belongs to for the store operations, 0 for a single
// item. For a compound of kind 2 only the solid heat-capacity block counts as a block.
int block_leader(int item, int kind) {
  for (const ItemBlock& b : kItemBlocks) {
    if (item < b.first || item > b.last()) continue;
    if (kind == 2 && b.first != 150) return 0;
    return b.first;
  }
  return 0;
}

// A text field addressed by a string item of the text store (-1 and -5 the CAS number) with the
// index of the text origin it sets.
struct TextField {
  char* data;
  int length;
  int origin_index;
};
TextField text_field(CompoundSlot& c, int item) {
  switch (item) {
    case -2: return {c.name.data(), 72, 1};
    case -3: return {c.formula.data(), 20, 2};
    case -4: return {c.family.data(), 20, 4};
    default: return {c.cas.data(), 12, 0};
  }
}

bool is_blank(std::string_view t) { return text_trimmed_length(t) == 0; }

// The text store shared by CMPSTX and CMPST7; TEXT(j) gives element j of the caller's texts.
template <class Text>
void store_texts(int& slot, bool lover, int nitem, const int* items, ErrorList& err, Text&& text) {
  err.reset();
  const TakenSlot t = take_slot(slot, kTextCodes, err);
  if (t.slot == nullptr) return;
  CompoundSlot& c = *t.slot;
  const bool overwrite = lover || t.was_free;
  if (overwrite) c.status = overwritten_status(c.status);
  for (int j = 1; j <= nitem; ++j) {
    const int item = items[j - 1];
    if (item < -5 || item > -1) {
      err.append(kTextCodes.bad_item);
      continue;
    }
    const TextField f = text_field(c, item);
    const std::string_view src = text(j);
    const bool store = overwrite
                           ? !is_blank(src)
                           : is_blank(std::string_view(f.data, static_cast<std::size_t>(f.length)));
    if (!store) continue;
    text_assign(f.data, f.length, src);
    c.text_origin[static_cast<std::size_t>(f.origin_index)] = kOriginGiven;
  }
}

}  // namespace

void CMPSET(int& slot, bool lover, int nitem, const int* items, const double* values,
            ErrorList& err) {
  err.reset();
  const TakenSlot t = take_slot(slot, kSetCodes, err);
  if (t.slot == nullptr) return;
  CompoundSlot& c = *t.slot;
  CompoundRecord& r = c.record;
  const bool overwrite = lover || t.was_free;
  if (overwrite) c.status = overwritten_status(c.status);
  const int kind = overwrite ? 0 : compound_kind(r);
  for (int j = 1; j <= nitem; ++j) {
    const int item = items[j - 1];
    if (item < 1 || item > kRecordItems) {
      err.append(kSetCodes.bad_item);
      continue;
    }
    const double v = values[j - 1];
    bool store;
    if (overwrite) {
      store = !is_missing(v);
    } else {
      const int leader = block_leader(item, kind);
      if (leader != 0) {
        const double lead = r.item(leader);
        store = is_missing(lead) || nearest_integer(lead) == 0;
      } else {
        store = is_missing(r.item(item));
      }
    }
    if (!store) continue;
    r.item(item) = v;
    c.item_origin[static_cast<std::size_t>(item - 1)] = kOriginGiven;
  }
}

void CMPSTX(int& slot, bool lover, int nitem, const int* items, const char* texts, int len,
            ErrorList& err) {
  store_texts(slot, lover, nitem, items, err, [&](int j) {
    if (len <= 0) return std::string_view();
    return std::string_view(texts + static_cast<std::ptrdiff_t>(j - 1) * len,
                            static_cast<std::size_t>(len));
  });
}

void CMPST7(int& slot, bool lover, int nitem, const int* items, const FixedText<72>* texts,
            ErrorList& err) {
  store_texts(slot, lover, nitem, items, err, [&](int j) { return texts[j - 1].view(); });
}

void CMPCLR(int& slot, int nitem, const int* items, ErrorList& err) {
  err.reset();
  const TakenSlot t = take_slot(slot, kSetCodes, err);
  if (t.slot == nullptr) return;
  CompoundSlot& c = *t.slot;
  if (t.was_free) {
    c.status = kSlotDefined;
    return;
  }
  const int kind = compound_kind(c.record);
  for (int j = 1; j <= nitem; ++j) {
    const int item = items[j - 1];
    if (item == 0 || item < -4 || item > kRecordItems) {
      err.append(kSetCodes.bad_item);
      continue;
    }
    if (item < 0) {
      const TextField f = text_field(c, item);
      text_assign(f.data, f.length, "");
      c.text_origin[static_cast<std::size_t>(f.origin_index)] = kOriginUnset;
      continue;
    }
    const bool in_block = block_leader(item, kind) != 0;
    c.record.item(item) = in_block ? 0.0 : kMissing;
    c.item_origin[static_cast<std::size_t>(item - 1)] = in_block ? kOriginGiven : kOriginUnset;
  }
}

void CMPFLG(int& slot, int nitem, const int* items, const int* origins, ErrorList& err) {
  err.reset();
  const TakenSlot t = take_slot(slot, kOriginCodes, err);
  if (t.slot == nullptr) return;
  CompoundSlot& c = *t.slot;
  if (t.was_free) c.status = kSlotDefined;
  for (int j = 1; j <= nitem; ++j) {
    const int item = items[j - 1];
    if (item == 0 || item < -kTextOrigins || item > kRecordItems) {
      err.append(kOriginCodes.bad_item);
      continue;
    }
    if (item > 0)
      c.item_origin[static_cast<std::size_t>(item - 1)] = origins[j - 1];
    else
      c.text_origin[static_cast<std::size_t>(-item - 1)] = origins[j - 1];
  }
}

void CMPSST(int& slot, int status, ErrorList& err) {
  err.reset();
  const TakenSlot t = take_slot(slot, kStatusCodes, err);
  if (t.slot == nullptr) return;
  t.slot->status = status;
}

void CMPDEL(int& slot, ErrorList& err) {
  err.reset();
  if (!is_slot_number(slot)) {
    err.append(kDeleteBadSlot);
    return;
  }
  compound_slot(slot).status = kSlotFree;
  slot = 0;
  int highest = 0;
  for (int s = 1; s <= kMaxCompounds; ++s)
    if (compound_slot(s).defined()) highest = s;
  compound_table().NC = highest;
}

void CMPREL(int& slot) {
  if (is_slot_number(slot)) compound_slot(slot).status = kSlotFree;
  slot = 0;
}

}  // namespace kelmar
