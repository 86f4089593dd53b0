// The group name table, group code strings and the group block of the compound records.
#include "compounds/structural_groups.h"

#include <cstddef>

#include "compounds/code_text.h"
#include "compounds/compound_access.h"
#include "compounds/compound_record.h"

namespace kelmar {

namespace {

using namespace std::string_view_literals;
using namespace code_text;

// Warning code appended by GRPGET when a compound has no usable groups; it goes into the error
// list, not into any result.
constexpr int kNoGroups = -13201;
// Code appended by GRPSET when G is outside 0..10 or when the CMPSET store reports any code.
constexpr int kStoreFailed = 13212;

// Group names by id 1..147.
constexpr std::array<GroupName, kGroupNames> kNamesById = {{
    "CH3"sv,      "CH2"sv,      "CH"sv,        "C"sv,         "CH2=CH"sv,    "CH=CH"sv,    "CH=C"sv,
    "CH2=C"sv,    "ACH"sv,      "AC"sv,        "ACCH3"sv,     "ACCH2"sv,     "ACCH"sv,     "OH"sv,
    "CH3OH"sv,    "H2O"sv,      "ACOH"sv,      "CH3CO"sv,     "CH2CO"sv,     "CHO"sv,      "CH3COO"sv,
    "CH2COO"sv,   "CH3O"sv,     "CH2O"sv,      "CH-O"sv,      "FCH2O"sv,     "CH3NH2"sv,   "CH2NH2"sv,
    "CHNH2"sv,    "CH3NH"sv,    "CH2NH"sv,     "CHNH"sv,      "ACNH2"sv,     "CH3CN"sv,    "CH2CN"sv,
    "COOH"sv,     "HCOOH"sv,    "CH2CL"sv,     "CHCL"sv,      "CCL"sv,       "CH2CL2"sv,   "CHCL2"sv,
    "CCL2"sv,     "CHCL3"sv,    "CCL3"sv,      "CCL4"sv,      "ACCL"sv,      "CH3NO2"sv,   "CH2NO2"sv,
    "CHNO2"sv,    "ACNO2"sv,    "CS2"sv,       "CH3N"sv,      "CH2N"sv,      "HCOO"sv,     "I"sv,
    "BR"sv,       "CH3SH"sv,    "CH2CH2OH"sv,  "CHOHCH3"sv,   "CHOHCH2"sv,   "CH3CH2OH"sv, "CHCH2OH"sv,
    "FURFURAL"sv, "C5H5N"sv,    "C5H4N"sv,     "C5H3N"sv,     "(CH2OH)2"sv,  "CH2SH"sv,    "CH***C"sv,
    "C***C"sv,    "DMSO"sv,     "ACRY"sv,      "CL-(C=C)"sv,  "ACF"sv,       "DMF-1"sv,    "DMF-2"sv,
    "CF3"sv,      "CF2"sv,      "CF"sv,        "C=C"sv,       "COO"sv,       "SIH3"sv,     "SIH2"sv,
    "SIH"sv,      "SI"sv,       "SIH2O"sv,     "SIHO"sv,      "SIO"sv,       "NMP"sv,      "CCL3F"sv,
    "CCL2F"sv,    "HCCL2F"sv,   "HCCLF"sv,     "CCLF2"sv,     "HCCLF2"sv,    "CCLF3"sv,    "CCL2F2"sv,
    "CONH2"sv,    "CONHCH3"sv,  "CONHCH2"sv,   "CON(CH3)2"sv, "CONCH3CH2"sv, "CON(CH2)2"sv, "C2H5O2"sv,
    "C2H4O2"sv,   "CH3S"sv,     "CH2S"sv,      "CHS"sv,       "MORPH"sv,     "C4H4S"sv,    "C4H3S"sv,
    "C4H2S"sv,    "CO2"sv,      "CH4"sv,       "N2"sv,        "H2S"sv,       "H2"sv,       "CO"sv,
    "H2C=CH2"sv,  "CH***CH"sv,  "NH3"sv,       "AR"sv,        "O2"sv,        "H2COCH2"sv,  "H2COCH"sv,
    "H2COC"sv,    "HCOCH"sv,    "HCOC"sv,      "COC"sv,       "HF"sv,        "HI"sv,       "COS"sv,
    "CHSH"sv,     "CSH"sv,      "SO2"sv,       "NO"sv,        "N2O"sv,       "SF6"sv,      "HE"sv,
    "NE"sv,       "KR"sv,       "XE"sv,        "HCL"sv,       "HBR"sv,       "L+C2H6"sv,   "L-CH3"sv}};

// Orders two fixed 9-character names by comparing each position's character as unsigned, so the
// order follows character codes and not the sign of char.
constexpr bool name_less(const GroupName& a, const GroupName& b) {
  for (std::size_t k = 0; k < GroupName::size(); ++k) {
    const auto ca = static_cast<unsigned char>(a.c[k]);
    const auto cb = static_cast<unsigned char>(b.c[k]);
    if (ca != cb) return ca < cb;
  }
  return false;
}

// Runs at compile time: pairs each name with its 1-based id, then insertion-sorts by name, so each
// entry keeps the id of its place in kNamesById.
consteval std::array<GroupNameEntry, kGroupNames> sort_names() {
  std::array<GroupNameEntry, kGroupNames> t{};
  for (std::size_t k = 0; k < t.size(); ++k) t[k] = {kNamesById[k], static_cast<int>(k) + 1};
  for (std::size_t i = 1; i < t.size(); ++i)
    for (std::size_t j = i; j > 0 && name_less(t[j].name, t[j - 1].name); --j) {
      const GroupNameEntry x = t[j];
      t[j] = t[j - 1];
      t[j - 1] = x;
    }
  return t;
}
constexpr std::array<GroupNameEntry, kGroupNames> kNameTable = sort_names();

// Character i (1-based) of a 20-character code; a blank beyond the text or past position 20.
char code_char(std::string_view s, int i) { return char_at<kGroupCodeLength>(s, i); }

// The code-string writer shared by GRPBLD and GRPBLN: id(g) gives the id of group g (0 when
// unknown, which only GRPBLN reports as a failure through REFUSE_ZERO), MAX_COUNT the largest
// count written.
template <class Id>
void build_code(int g, const int* counts, int max_count, bool refuse_zero,
                FixedText<kGroupCodeLength>& code, Id&& id_of) {
  // CODE is blanked first and assigned only at the end, so every early return below leaves it
  // blank.
  code.blank();
  CodeWriter<kGroupCodeLength> out;
  // Groups are written in the order given, so a parse by GRPPRS returns them in that same order.
  for (int k = 1; k <= g; ++k) {
    const int id = id_of(k);
    // Checked before any character is written; an unknown name in GRPBLN therefore gives a blank
    // code rather than a partial one.
    if (refuse_zero && id == 0) return;
    if (id <= 26) {
      // C++20 conversions to char are modular, so ids below 1 give the bytes below "A".
      if (!out.put(static_cast<char>('A' + id - 1))) return;
    } else {
      // Ids above 26 take two letters: for id 147, (146)/26 = 5 gives 'F' and 146 % 26 = 16 gives
      // 'q', making "Fq"; GRPPRS reads it back as 26*5 + 16 + 1 = 147.
      if (!out.put(static_cast<char>('A' + (id - 1) / 26))) return;
      if (!out.put(static_cast<char>('a' + (id - 1) % 26))) return;
    }
    const int n = counts[k - 1];
    // A count above the limit (99 for GRPBLD, 999 for GRPBLN) blanks the whole code.
    if (n > max_count) return;
    // Counts of 0 and 1 write no digits; a put_count that does not fit in 20 characters blanks the
    // code.
    if (n >= 2 && !out.put_count(n)) return;
  }
  code = out.text();
}

// Id of a 9-character upper-case name, by binary search of the sorted table; 0 when absent.
int id_of_upper_case_name(const GroupName& key) {
  // Binary search on 1-based bounds over the name-sorted table; mid - 1 converts to the array
  // index.
  int low = 1;
  int high = kGroupNames;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const GroupNameEntry& e = kNameTable[static_cast<std::size_t>(mid - 1)];
    if (e.name == key) return e.id;
    if (name_less(key, e.name))
      high = mid - 1;
    else
      low = mid + 1;
  }
  return 0;
}

// Id of the first 9 characters of NAME (LEN characters), upper-cased; 0 when absent.
int id_of_name(const char* name, int len) {
  // When LEN is not positive the key is left as constructed, and the search runs on that key
  // unchanged.
  GroupName key;
  if (len > 0)
    UPCASE(key.data(), kGroupNameLength, std::string_view(name, static_cast<std::size_t>(len)));
  return id_of_upper_case_name(key);
}

}  // namespace

// Returns the compile-time table sorted by name, which is not the id order of kNamesById.
const std::array<GroupNameEntry, kGroupNames>& group_name_table() { return kNameTable; }

void GRPPRS(std::string_view code, int& g, int* ids, double* counts) {
  g = 0;
  int i = 1;
  for (;;) {
    // Blanks are allowed before each group; reaching position 20 here ends the parse with the
    // groups found so far, so an all-blank code gives G = 0.
    i = skip_blanks<kGroupCodeLength>(code, i);
    if (i > kGroupCodeLength) return;
    for (;;) {
      const char c = code_char(code, i);
      if (!is_capital(c)) {
        g = 0;
        return;
      }
      int id;
      const char next = code_char(code, i + 1);
      if (is_small(next)) {
        id = 26 * (c - 'A') + (next - 'a') + 1;
        if (id > 364) id = 364 - id;
        i += 2;
      } else {
        id = c - 'A' + 1;
        i += 1;
      }
      int place = 0;
      // A repeated symbol adds to its first place, so "AA" yields one group, id 1, with count 2.
      for (int k = 1; k <= g; ++k)
        if (ids[k - 1] == id) place = k;
      if (place == 0) {
        // An eleventh distinct id fails the whole parse; repeats of known ids do not count toward
        // the ten.
        if (g == kMaxGroups) {
          g = 0;
          return;
        }
        ++g;
        ids[g - 1] = id;
        counts[g - 1] = 0.0;
        place = g;
      }
      // Blanks may also stand between a symbol and its count.
      i = skip_blanks<kGroupCodeLength>(code, i);
      if (i > kGroupCodeLength) {
        // A symbol at the end of the string counts once.
        counts[place - 1] += 1.0;
        return;
      }
      const char d = code_char(code, i);
      // A capital right after a symbol counts the symbol once, and the inner loop resumes at that
      // capital without skipping blanks again.
      if (is_capital(d)) {
        counts[place - 1] += 1.0;
        continue;  // the next group starts at this position
      }
      if (is_digit(d)) {
        int value = 0;
        // At most three digits are read. In "A12B" id 1 gets 12 and id 2 gets 1; a fourth digit
        // would then fail as a non-capital.
        for (int k = 0; k < 3 && is_digit(code_char(code, i)); ++k, ++i)
          value = 10 * value + (code_char(code, i) - '0');
        counts[place - 1] += value;
        break;
      }
      // Any other character where a count may stand ends the parse as a failure.
      g = 0;
      return;
    }
  }
}

void GRPBLD(int g, const int* ids, const int* counts, FixedText<kGroupCodeLength>& code) {
  build_code(g, counts, 99, false, code, [&](int k) { return ids[k - 1]; });
}

void GRPBLN(int g, const GroupName* names, const int* counts, FixedText<kGroupCodeLength>& code) {
  build_code(g, counts, 999, true, code,
             [&](int k) { return id_of_name(names[k - 1].data(), kGroupNameLength); });
}

void GRPCNV(bool toname, char* name, int name_len, int& id) {
  if (toname) {
    id = id_of_name(name, name_len);
    return;
  }
  // A linear scan, because the table is sorted by name and not by id.
  for (const GroupNameEntry& e : kNameTable)
    if (e.id == id) {
      text_assign(name, name_len, e.name.view());
      return;
    }
  text_assign(name, name_len, "");
}

void GRPGET(int n, const int* list, int* g, int* ids, double* counts, ErrorList& err) {
  err.reset();
  // Maps each list entry j to a table slot s and to a result position p, which index different
  // things.
  const CompoundList cl(n, list, compound_count());
  for (int j = 1; j <= cl.size(); ++j) {
    const int s = cl.slot(j);
    const int p = cl.position(j);
    if (!is_slot_number(s)) {
      // A listed slot outside the table has no groups.
      if (is_slot_number(p)) g[p - 1] = 0;
      err.append(kNoGroups);
      continue;
    }
    const CompoundRecord& r = compound_record(s);
    const double v = r.item(kItemGroupCount);
    // A missing item 69 gives G = 0 with no warning; a present value is truncated and then capped
    // at ten.
    int count = is_missing(v) ? 0 : truncated_integer(v);
    if (count > kMaxGroups) count = kMaxGroups;  // the block holds ten groups
    g[p - 1] = count;
    if (!is_missing(v) && count == 0) err.append(kNoGroups);
    // Each position owns ten consecutive places; position 3 starts at index 20.
    const std::ptrdiff_t column = static_cast<std::ptrdiff_t>(p - 1) * kMaxGroups;
    for (int k = 1; k <= count; ++k) {
      // For group k the count is item 69+2k and the id is item 68+2k; group 1 uses items 71 and
      // 70.
      counts[column + k - 1] = r.item(69 + 2 * k);
      const int id = nearest_integer(r.item(68 + 2 * k));
      // Negative stored ids become 0, which GRPNAM then turns into a blank name.
      ids[column + k - 1] = id < 0 ? 0 : id;
    }
  }
}

void GRPNAM(int n, const int* list, int* g, GroupName* names, double* counts, ErrorList& err) {
  // A scratch id buffer covering every position, because GRPGET writes ids at position-based
  // offsets.
  std::array<int, kMaxCompounds * kMaxGroups> ids{};
  GRPGET(n, list, g, ids.data(), counts, err);
  const CompoundList cl(n, list, compound_count());
  for (int j = 1; j <= cl.size(); ++j) {
    const int p = cl.position(j);
    // Invalid positions got no groups from GRPGET and are skipped.
    if (!is_slot_number(p)) continue;
    const std::ptrdiff_t column = static_cast<std::ptrdiff_t>(p - 1) * kMaxGroups;
    for (int k = 1; k <= g[p - 1]; ++k)
      GRPCNV(false, names[column + k - 1].data(), kGroupNameLength,
             ids[static_cast<std::size_t>(column + k - 1)]);
  }
}

void GRPSET(int& slot, int g, const GroupName* names, const double* counts, ErrorList& err) {
  err.reset();
  if (g < 0 || g > kMaxGroups) {
    // The group block holds at most ten groups.
    err.append(kStoreFailed);
    return;
  }
  // One count item plus an id/count pair for each of at most ten groups, i.e. 21 places.
  std::array<int, 1 + 2 * kMaxGroups> items{};
  std::array<double, 1 + 2 * kMaxGroups> values{};
  items[0] = kItemGroupCount;
  values[0] = g;
  for (int k = 1; k <= g; ++k) {
    const std::size_t at = static_cast<std::size_t>(2 * k - 1);
    // Uses the same item numbering that GRPGET reads back.
    items[at] = 68 + 2 * k;
    values[at] = id_of_name(names[k - 1].data(), kGroupNameLength);
    items[at + 1] = 69 + 2 * k;
    values[at + 1] = counts[k - 1];
  }
  // Passes only the 1 + 2G filled items, in overwrite mode; SLOT is passed by reference to CMPSET.
  CMPSET(slot, true, 1 + 2 * g, items.data(), values.data(), err);
  // 13212 is appended after whatever codes the store left in the list.
  if (err.count != 0) err.append(kStoreFailed);
}

}  // namespace kelmar
