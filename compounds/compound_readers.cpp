// Readers of the compound table: numeric items, texts, statuses, origins and sources of a
// compound list. A free slot reads as missing (-BIG, blank, status 0, origin 0).
#include <cstddef>

#include "compounds/compound_access.h"

namespace kelmar {

namespace {

constexpr int kItemOutOfRange = 13251;
constexpr int kMissingResult = -13251;
constexpr int kSlotOutsideList = -13252;
constexpr int kTextItemOutOfRange = 13261;
constexpr int kBlankText = -13261;
constexpr int kTextSlotOutsideList = -13262;
constexpr int kStatusSlotOutside = -13811;
constexpr int kOriginItemOutOfRange = 13821;
constexpr int kOriginSlotOutside = -13821;

// True when entry j of a list in list mode names a slot outside 1..NC.
bool outside_table(const CompoundList& cl, int j, int nc) {
  if (cl.all_slots()) return false;
  const int s = cl.slot(j);
  return s < 1 || s > nc;
}

// The loop every reader shares: READ(slot, result position) for each entry of the list (N, LIST)
// that names a slot of the table, in list order. Returns the number of entries that name a slot
// outside 1..NC; they are skipped.
template <class Read>
int read_listed(int n, const int* list, Read&& read) {
  const int nc = compound_count();
  const CompoundList cl(n, list, nc);
  int outside = 0;
  for (int j = 1; j <= cl.size(); ++j) {
    if (outside_table(cl, j, nc)) {
      ++outside;
      continue;
    }
    read(compound_slot(cl.slot(j)), cl.position(j));
  }
  return outside;
}

// The text a string item -5..-1 reads: -1 and -5 the CAS number.
std::string_view text_of_item(const CompoundSlot& c, int item) {
  switch (item) {
    case -2: return c.name.view();
    case -3: return c.formula.view();
    case -4: return c.family.view();
    default: return c.cas.view();
  }
}

// The text reader shared by CMPSTR and CMPSR7; STORE(position, text) writes one result and
// tells whether it came out blank.
template <class Store>
void read_texts(int n, const int* list, int item, ErrorList& err, Store&& store) {
  err.reset();
  if (item < -5 || item > -1) {
    err.append(kTextItemOutOfRange);
    return;
  }
  bool blank = false;
  const int outside = read_listed(n, list, [&](const CompoundSlot& c, int p) {
    const std::string_view text = c.defined() ? text_of_item(c, item) : std::string_view();
    if (store(p, text)) blank = true;
  });
  if (blank) err.append(kBlankText);
  if (outside > 0) err.append(kTextSlotOutsideList);
}

}  // namespace

void CMPCON(int n, const int* list, int item, double* values, ErrorList& err) {
  err.reset();
  if (item < 1 || item > kRecordItems) {
    err.append(kItemOutOfRange);
    return;
  }
  bool missing = false;
  const int outside = read_listed(n, list, [&](const CompoundSlot& c, int p) {
    const double v = c.defined() ? c.record.item(item) : kMissing;
    values[p - 1] = v;
    if (is_missing(v)) missing = true;
  });
  if (missing) err.append(kMissingResult);
  if (outside > 0) err.append(kSlotOutsideList);
}

void CMPSTR(int n, const int* list, int item, char* text, int len, ErrorList& err) {
  read_texts(n, list, item, err, [&](int p, std::string_view src) {
    if (len <= 0) return true;
    char* dst = text + static_cast<std::ptrdiff_t>(p - 1) * len;
    text_assign(dst, len, src);
    return text_trimmed_length(std::string_view(dst, static_cast<std::size_t>(len))) == 0;
  });
}

void CMPSR7(int n, const int* list, int item, FixedText<72>* text, ErrorList& err) {
  read_texts(n, list, item, err, [&](int p, std::string_view src) {
    FixedText<72>& dst = text[p - 1];
    dst.assign(src);
    return dst.trimmed().empty();
  });
}

void CMPSTS(int n, const int* list, int* status, ErrorList& err) {
  err.reset();
  const int outside =
      read_listed(n, list, [&](const CompoundSlot& c, int p) { status[p - 1] = c.status; });
  for (int k = 0; k < outside; ++k) err.append(kStatusSlotOutside);  // one per such entry
}

void CMPORG(int n, const int* list, int item, int* origins, ErrorList& err) {
  err.reset();
  if (item == 0 || item < -kTextOrigins || item > kRecordItems) {
    err.append(kOriginItemOutOfRange);
    return;
  }
  const int outside = read_listed(n, list, [&](const CompoundSlot& c, int p) {
    int origin = 0;
    if (c.defined())
      origin = item > 0 ? c.item_origin[static_cast<std::size_t>(item - 1)]
                        : c.text_origin[static_cast<std::size_t>(-item - 1)];
    origins[p - 1] = origin;
  });
  for (int k = 0; k < outside; ++k) err.append(kOriginSlotOutside);  // one per such entry
}

void CMPSRC(int n, const int* list, int* source, ErrorList& err) {
  err.reset();
  const int outside = read_listed(n, list, [&](const CompoundSlot& c, int p) {
    int* out = source + 2 * static_cast<std::ptrdiff_t>(p - 1);
    if (c.defined()) {
      out[0] = c.source[0];
      out[1] = c.source[1];
    } else {
      out[0] = 0;
    }
  });
  for (int k = 0; k < outside; ++k) err.append(kStatusSlotOutside);  // one per such entry
}

void NCOMPS(int& nc) { nc = compound_count(); }

}  // namespace kelmar
