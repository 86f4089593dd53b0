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
  const int nc = compound_count();
  const CompoundList cl(n, list, nc);
  bool blank = false;
  bool outside = false;
  for (int j = 1; j <= cl.size(); ++j) {
    if (outside_table(cl, j, nc)) {
      outside = true;
      continue;
    }
    const CompoundSlot& c = compound_slot(cl.slot(j));
    const std::string_view text = c.defined() ? text_of_item(c, item) : std::string_view();
    if (store(cl.position(j), text)) blank = true;
  }
  if (blank) err.append(kBlankText);
  if (outside) err.append(kTextSlotOutsideList);
}

}  // namespace

void CMPCON(int n, const int* list, int item, double* values, ErrorList& err) {
  err.reset();
  if (item < 1 || item > kRecordItems) {
    err.append(kItemOutOfRange);
    return;
  }
  const int nc = compound_count();
  const CompoundList cl(n, list, nc);
  bool missing = false;
  bool outside = false;
  for (int j = 1; j <= cl.size(); ++j) {
    if (outside_table(cl, j, nc)) {
      outside = true;
      continue;
    }
    const CompoundSlot& c = compound_slot(cl.slot(j));
    const double v = c.defined() ? c.record.item(item) : kMissing;
    values[cl.position(j) - 1] = v;
    if (is_missing(v)) missing = true;
  }
  if (missing) err.append(kMissingResult);
  if (outside) err.append(kSlotOutsideList);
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
  const int nc = compound_count();
  const CompoundList cl(n, list, nc);
  for (int j = 1; j <= cl.size(); ++j) {
    if (outside_table(cl, j, nc)) {
      err.append(kStatusSlotOutside);
      continue;
    }
    status[cl.position(j) - 1] = compound_slot(cl.slot(j)).status;
  }
}

void CMPORG(int n, const int* list, int item, int* origins, ErrorList& err) {
  err.reset();
  if (item == 0 || item < -kTextOrigins || item > kRecordItems) {
    err.append(kOriginItemOutOfRange);
    return;
  }
  const int nc = compound_count();
  const CompoundList cl(n, list, nc);
  for (int j = 1; j <= cl.size(); ++j) {
    if (outside_table(cl, j, nc)) {
      err.append(kOriginSlotOutside);
      continue;
    }
    const CompoundSlot& c = compound_slot(cl.slot(j));
    int origin = 0;
    if (c.defined())
      origin = item > 0 ? c.item_origin[static_cast<std::size_t>(item - 1)]
                        : c.text_origin[static_cast<std::size_t>(-item - 1)];
    origins[cl.position(j) - 1] = origin;
  }
}

void CMPSRC(int n, const int* list, int* source, ErrorList& err) {
  err.reset();
  const int nc = compound_count();
  const CompoundList cl(n, list, nc);
  for (int j = 1; j <= cl.size(); ++j) {
    if (outside_table(cl, j, nc)) {
      err.append(kStatusSlotOutside);
      continue;
    }
    const CompoundSlot& c = compound_slot(cl.slot(j));
    int* out = source + 2 * static_cast<std::ptrdiff_t>(cl.position(j) - 1);
    if (c.defined()) {
      out[0] = c.source[0];
      out[1] = c.source[1];
    } else {
      out[0] = 0;
    }
  }
}

void NCOMPS(int& nc) { nc = compound_count(); }

}  // namespace kelmar
