// The scalar-parameter table: 10 slots, each holding one double parameter (item 1) with its
// origin flag (0 not set, 4 given) and a status (0 free, 4 defined). The library reset frees
// the table; nothing else in the library reads or writes it.
#include <algorithm>

#include "compounds/scalar_parameters.h"

#include <array>

#include "base/machine_constants.h"

namespace kelmar {

namespace {

struct ScalarParameterSlot {
  double value = 0.0;
  int origin = 0;
  int status = 0;  // 0 free, 4 defined
};

constinit std::array<ScalarParameterSlot, 10> scalar_parameters{};

constexpr int kParameterSlots = 10;

// Reading: ITEM other than 1 gives 14021; a slot outside 1..10 or free gives 14022.
ScalarParameterSlot* readable_slot(int slot, int item, ErrorList& err) {
  err.reset();
  if (item != 1) {
    err.append(14021);
    return nullptr;
  }
  if (slot < 1 || slot > kParameterSlots || scalar_parameters[slot - 1].status == 0) {
    err.append(14022);
    return nullptr;
  }
  return &scalar_parameters[slot - 1];
}

// Writing: SLOT 0 takes the lowest free slot (none free: 14032), a slot outside 0..10 gives
// 14031. A free slot is initialised (value missing, origin 0, status 4); WAS_FREE tells.
ScalarParameterSlot* writable_slot(int& slot, bool& was_free, ErrorList& err) {
  err.reset();
  if (slot < 0 || slot > kParameterSlots) {
    err.append(14031);
    return nullptr;
  }
  if (slot == 0) {
    for (int s = 1; s <= kParameterSlots; ++s) {
      if (scalar_parameters[s - 1].status == 0) {
        slot = s;
        break;
      }
    }
    if (slot == 0) {
      err.append(14032);
      return nullptr;
    }
  }
  ScalarParameterSlot& p = scalar_parameters[slot - 1];
  was_free = p.status == 0;
  if (was_free) {
    p.value = -machine().BIG;
    p.origin = 0;
    p.status = 4;
  }
  return &p;
}

// The item loop of the writers: VISIT(j) for each entry ITEMS(j) that names item 1, the slot's
// only item; any other reports -14031 and is skipped.
template <class Visit>
void for_each_item(int nitem, const int* items, ErrorList& err, Visit&& visit) {
  for (int j = 0; j < std::max(nitem, 0); ++j) {
    if (items[j] != 1) {
      err.append(-14031);
      continue;
    }
    visit(j);
  }
}

}  // namespace

void SPTINI() {
  for (ScalarParameterSlot& p : scalar_parameters) p.status = 0;
}

void SPTGET(int slot, int item, double& value, ErrorList& err) {
  const ScalarParameterSlot* p = readable_slot(slot, item, err);
  if (p == nullptr) return;
  value = p->value;
  if (is_missing(value)) err.append(-14021);
}

void SPTORG(int slot, int item, int& origin, ErrorList& err) {
  const ScalarParameterSlot* p = readable_slot(slot, item, err);
  if (p != nullptr) origin = p->origin;
}

void SPTSET(int& slot, bool lover, int nitem, const int* items, const double* values,
            ErrorList& err) {
  bool was_free = false;
  ScalarParameterSlot* p = writable_slot(slot, was_free, err);
  if (p == nullptr) return;
  for_each_item(nitem, items, err, [&](int j) {
    const bool store = (lover || was_free) ? !is_missing(values[j]) : is_missing(p->value);
    if (store) {
      p->value = values[j];
      p->origin = 4;
    }
  });
}

void SPTCLR(int& slot, int nitem, const int* items, ErrorList& err) {
  bool was_free = false;
  ScalarParameterSlot* p = writable_slot(slot, was_free, err);
  if (p == nullptr || was_free) return;
  for_each_item(nitem, items, err, [&](int) {
    p->value = -machine().BIG;
    p->origin = 0;
  });
}

void SPTFLG(int& slot, int nitem, const int* items, const int* origins, ErrorList& err) {
  bool was_free = false;
  ScalarParameterSlot* p = writable_slot(slot, was_free, err);
  if (p == nullptr) return;
  for_each_item(nitem, items, err, [&](int j) { p->origin = origins[j]; });
}

void SPTREL(int slot, ErrorList& err) {
  err.reset();
  if (slot < 1 || slot > kParameterSlots) {
    err.append(14022);
    return;
  }
  scalar_parameters[slot - 1].status = 0;
}

}  // namespace kelmar
