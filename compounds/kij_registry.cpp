// The binary interaction parameter registry (see kij_registry.h).
//
// An instance, once committed, binds three table slots for its whole life (until KIJREL or
// KIJCLR), also when only one or two of its tables carry values; its table count says how many
// are read.
#include "compounds/kij_registry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "compounds/cache_counters.h"
#include "compounds/compound_access.h"
#include "compounds/compound_record.h"
#include "compounds/kij_defaults.h"
#include "base/machine_constants.h"

namespace kelmar {

namespace detail {
constinit KijRegistry kij_registry{};
}

namespace {

constexpr int kIniNoInstance = 13101;
constexpr int kIniNoSlots = 13102;
constexpr int kSetNoInstance = 13121;
constexpr int kSetNoSlots = 13122;
constexpr int kSetKindDiffers = 13123;
constexpr int kGetNoTables = 13131;
constexpr int kStaNoTables = 13141;
constexpr int kUseBadSlot = 13841;
constexpr int kTagBadSlot = 13851;

constexpr int kIniKind = 1;
constexpr int kFirstKijSourceKind = 6;  // families 1..4 are source kinds 6..9
constexpr int kTagIndexes = 2;
constexpr int kReadableSlots = 10;  // KIJUSE and KIJTAG read slots 1..10 only

KijRegistry& reg() { return detail::kij_registry; }
KijInstance& inst(int n) { return reg().instance[static_cast<std::size_t>(n - 1)]; }
KijTable& table(int k) { return reg().table[static_cast<std::size_t>(k - 1)]; }

bool is_instance_number(int n) { return n >= 1 && n <= kKijInstances; }

void report_only(ErrorList& err, int code) {
  err.reset();
  err.append(code);
}

// The source kind of FAMILY (6..9; any other family 9).
int family_kind(int family) {
  return (family >= 1 && family <= 3) ? family + kFirstKijSourceKind - 1 : 9;
}

// A tag that marks a table as filled by one of the binary-parameter source kinds.
bool is_source_tag(int t) { return (t >= 6 && t <= 9) || t == 11 || t == 12 || t == 16; }

// The tables an operation works on: the instance number and its three table slots, with the
// number of them the instance already had.
struct Binding {
  int number = 0;
  int had = 0;
  std::array<int, kKijTablesPerInstance> slot{};
};

// Step 1 of KIJINI and KIJSET: the instance named (when it belongs to KIND and has tables) or
// the first free one. Returns 0, or the code to report.
int choose_instance(int instance, int kind, int kind_code, int none_code, Binding& b) {
  if (is_instance_number(instance)) {
    const KijInstance& named = inst(instance);
    if (named.kind != kind) return kind_code;
    if (named.table_count > 0) {
      b.number = instance;
      b.had = std::min(named.table_count, kKijTablesPerInstance);
      b.slot = named.table;
      return 0;
    }
  }
  for (int n = 1; n <= kKijInstances; ++n) {
    if (inst(n).table_count == 0) {
      b.number = n;
      b.had = 0;
      return 0;
    }
  }
  return none_code;
}

// Step 2: free table slots, in increasing slot order, for a new instance's three tables. An
// instance that already has tables keeps the three slots bound to it. Returns false when the
// free slots run out.
bool bind_tables(Binding& b) {
  if (b.had > 0) return true;
  int next = 1;
  for (int t = 0; t < kKijTablesPerInstance; ++t) {
    while (next <= kKijTableSlots && table(next).in_use != 0) ++next;
    if (next > kKijTableSlots) return false;
    b.slot[static_cast<std::size_t>(t)] = next++;
  }
  return true;
}

// Commit: bind the three slots, set the count and the kind word, raise the StateCounter.
// TAG_KIND > 0 marks the first tables that are not foreign and carry no tag at TAG.
void commit(const Binding& b, int c, int kind, int& instance, int tag, int tag_kind,
            const std::array<bool, kKijTablesPerInstance>& foreign) {
  c = std::max(c, b.had);
  if (c < 1) {
    raise_state_counter();
    instance = 0;
    return;
  }
  const int tables = std::min(kKijTablesPerInstance, c);
  KijInstance& in = inst(b.number);
  for (int t = 0; t < kKijTablesPerInstance; ++t) {
    const int k = b.slot[static_cast<std::size_t>(t)];
    table(k).in_use = kKijSlotInUse;
    in.table[static_cast<std::size_t>(t)] = k;
    if (t < tables && tag_kind > 0 && tag >= 1 && tag <= kTagIndexes &&
        !foreign[static_cast<std::size_t>(t)]) {
      int& mark = table(k).tag[static_cast<std::size_t>(tag - 1)];
      if (mark == 0) mark = tag_kind;
    }
  }
  raise_state_counter();
  in.table_count = tables;
  in.kind = kind;
  instance = b.number;
}

// Visits every pair of list positions p > q (1-based) of the compounds N, LIST with the
// packed position (0-based) of the compound pair and of the list pair. Entries that cannot be
// addressed and pairs of a compound with itself are skipped.
template <typename Visit>
void for_each_listed_pair(int n, const int* list, Visit visit) {
  const CompoundList members(n, list, compound_count());
  const int size = members.size();
  for (int p = 2; p <= size; ++p) {
    for (int q = 1; q < p; ++q) {
      const int a = members.slot(p);
      const int b = members.slot(q);
      if (!is_slot_number(a) || !is_slot_number(b) || a == b) continue;
      visit(kij_pair_position(a, b) - 1, kij_pair_position(p, q) - 1);
    }
  }
}

bool may_fill(bool first, int status) {
  return status == kKijNoValue || (first && status == kKijFirstNoValue);
}

}  // namespace

void KIJCLR() {
  MCONST();
  for (KijInstance& in : reg().instance) in.table_count = 0;
  for (KijTable& t : reg().table) {
    t.tag = {0, 0};
    t.in_use = 0;
  }
}

void KIJINI(int n, const int* list, bool lover, int family, int nmod, const int* model, int isub,
            int tag, int& instance, ErrorList& err) {
  err.reset();
  Binding b;
  if (const int code = choose_instance(instance, kIniKind, kIniNoInstance, kIniNoInstance, b)) {
    err.append(code);
    return;
  }
  if (!bind_tables(b)) {
    err.append(kIniNoSlots);
    return;
  }
  // Tables the instance did not have are initialised for the present compounds.
  const int nc = compound_count();
  const int pairs = std::min(kKijPairs, nc * (nc - 1) / 2);
  for (int t = b.had; t < kKijTablesPerInstance; ++t) {
    KijTable& tb = table(b.slot[static_cast<std::size_t>(t)]);
    tb.tag = {0, 0};
    for (int p = 0; p < pairs; ++p) {
      tb.value[static_cast<std::size_t>(p)] = 0.0f;
      tb.status[static_cast<std::size_t>(p)] = t == 0 ? kKijFirstNoValue : kKijNoValue;
    }
  }
  // Foreign tables: filled by another binary-parameter source kind than FAMILY's.
  std::array<bool, kKijTablesPerInstance> foreign{};
  const bool known_family = family >= 1 && family <= 4;
  for (int t = 0; t < kKijTablesPerInstance; ++t) {
    if (tag < 1 || tag > kTagIndexes) continue;
    const int mark =
        table(b.slot[static_cast<std::size_t>(t)]).tag[static_cast<std::size_t>(tag - 1)];
    foreign[static_cast<std::size_t>(t)] =
        is_source_tag(mark) && (!known_family || mark != family + kFirstKijSourceKind - 1);
  }
  KijTable& t1 = table(b.slot[0]);
  KijTable& t2 = table(b.slot[1]);
  KijTable& t3 = table(b.slot[2]);
  int c = 0;
  KIJDEF(n, list, family, nmod, model, lover, isub, c, foreign[0], t1.value.data(),
         t1.status.data(), foreign[1], t2.value.data(), t2.status.data(), foreign[2],
         t3.value.data(), t3.status.data(), t1.default_value, err);
  if (ERRFAT(err)) return;
  commit(b, c, kIniKind, instance, tag, family_kind(family), foreign);
}

void KIJSET(int n, const int* list, bool lover, int& instance, int kind, int ntab, double deflt,
            const double* p1, const double* p2, const double* p3, ErrorList& err) {
  err.reset();
  Binding b;
  if (const int code = choose_instance(instance, kind, kSetKindDiffers, kSetNoInstance, b)) {
    err.append(code);
    return;
  }
  if (!bind_tables(b)) {
    err.append(kSetNoSlots);
    return;
  }
  float d = 0.0f;
  if (is_missing(deflt)) {
    d = -static_cast<float>(kBig);
  } else if (std::fabs(deflt) >= 1e-21) {
    d = static_cast<float>(deflt);
  }
  const double* given[kKijTablesPerInstance] = {p1, p2, p3};
  const int tables_given = std::clamp(ntab, 0, kKijTablesPerInstance);
  int written = 0;
  for (int j = 1; j <= tables_given; ++j) {
    const bool first = j == 1;
    KijTable& tb = table(b.slot[static_cast<std::size_t>(j - 1)]);
    const bool is_new = j > b.had;
    const float blank_value = first ? d : 0.0f;
    const int blank_status = first ? kKijFirstNoValue : kKijNoValue;
    if (is_new) {
      tb.tag = {0, 0};
      tb.status.fill(kKijNoValue);
      tb.value.fill(blank_value);
    }
    if (lover) tb.default_value = blank_value;
    const double* pj = given[j - 1];
    bool any = false;
    for_each_listed_pair(n, list, [&](int pos, int lpos) {
      int& st = tb.status[static_cast<std::size_t>(pos)];
      float& val = tb.value[static_cast<std::size_t>(pos)];
      const bool by_state = is_new || may_fill(first, st);
      if (!by_state && !lover) return;
      const double v = pj != nullptr ? pj[lpos] : kMissing;
      if (is_missing(v)) {
        if (!by_state) return;  // permission from LOVER alone: nothing to write
        st = blank_status;
        val = blank_value;
        if (first && d != 0.0f) any = true;
      } else if (std::fabs(v) >= 1e-21) {
        st = kKijFixed;
        val = static_cast<float>(v);
        any = true;
      } else {
        val = 0.0f;
        st = blank_status;
      }
    });
    if (any) written = j;
  }
  // Tables the instance has beyond those given lose the list's values.
  const KijTable& first_table = table(b.slot[0]);
  for (int j = tables_given + 1; j <= b.had; ++j) {
    const bool first = j == 1;
    KijTable& tb = table(b.slot[static_cast<std::size_t>(j - 1)]);
    for_each_listed_pair(n, list, [&](int pos, int) {
      const int consulted = j == 2 ? first_table.status[static_cast<std::size_t>(pos)]
                                   : tb.status[static_cast<std::size_t>(pos)];
      if (!lover && !may_fill(first || j == 2, consulted)) return;
      tb.value[static_cast<std::size_t>(pos)] = 0.0f;
      tb.status[static_cast<std::size_t>(pos)] = first ? kKijFirstNoValue : kKijNoValue;
    });
  }
  commit(b, written, kind, instance, 0, 0, {});
}

void KIJRST(int& slot, ErrorList& err) {
  err.reset();
  if (is_slot_number(slot)) {
    const int last = std::max(1, compound_count());
    for (const KijInstance& in : reg().instance) {
      if (in.table_count <= 0) continue;
      const int tables = std::min(in.table_count, kKijTablesPerInstance);
      for (int t = 0; t < tables; ++t) {
        KijTable& tb = table(in.table[static_cast<std::size_t>(t)]);
        for (int k = 1; k <= last && k <= kMaxCompounds; ++k) {
          if (k == slot) continue;
          const std::size_t pos = static_cast<std::size_t>(kij_pair_position(slot, k) - 1);
          tb.status[pos] = t == 0 ? kKijFirstNoValue : kKijNoValue;
          tb.value[pos] = tb.default_value;
        }
      }
    }
  }
  CMPDEL(slot, err);
  raise_state_counter();
}

void KIJREL(int instance) {
  if (is_instance_number(instance)) {
    KijInstance& in = inst(instance);
    if (in.table_count > 0)
      for (int k : in.table)
        if (k >= 1 && k <= kKijTableSlots) table(k).in_use = 0;
    in.table_count = 0;
  }
  raise_state_counter();
}

namespace {

// The common part of KIJGET and KIJSTA: KIND and COUNT, and the tables to read.
int instance_tables(int instance, int& kind, int& count, std::array<int, 3>& slots) {
  count = 0;
  if (!is_instance_number(instance)) return 0;
  const KijInstance& in = inst(instance);
  kind = in.kind;
  count = std::min(in.table_count, kKijTablesPerInstance);
  slots = in.table;
  return count;
}

}  // namespace

void KIJGET(int n, const int* list, int instance, int& kind, int& count, double* p1, double* p2,
            double* p3, ErrorList& err) {
  err.reset();
  std::array<int, 3> slots{};
  if (instance_tables(instance, kind, count, slots) == 0) {
    err.append(kGetNoTables);
    return;
  }
  double* out[3] = {p1, p2, p3};
  for (int t = 0; t < count; ++t) {
    const KijTable& tb = table(slots[static_cast<std::size_t>(t)]);
    double* o = out[t];
    if (o == nullptr) continue;
    for_each_listed_pair(n, list, [&](int pos, int lpos) {
      const std::size_t u = static_cast<std::size_t>(pos);
      o[lpos] = tb.status[u] == kKijNoValue ? kMissing : static_cast<double>(tb.value[u]);
    });
  }
}

void KIJSTA(int n, const int* list, int instance, int& kind, int& count, int* s1, int* s2, int* s3,
            ErrorList& err) {
  err.reset();
  std::array<int, 3> slots{};
  if (instance_tables(instance, kind, count, slots) == 0) {
    err.append(kStaNoTables);
    return;
  }
  int* out[3] = {s1, s2, s3};
  for (int t = 0; t < count; ++t) {
    const KijTable& tb = table(slots[static_cast<std::size_t>(t)]);
    int* o = out[t];
    if (o == nullptr) continue;
    for_each_listed_pair(
        n, list, [&](int pos, int lpos) { o[lpos] = tb.status[static_cast<std::size_t>(pos)]; });
  }
}

void KIJUSE(int k, int& value, ErrorList& err) {
  err.reset();
  if (k < 1 || k > kReadableSlots) {
    report_only(err, kUseBadSlot);
    return;
  }
  value = table(k).in_use;
}

void KIJTAG(int k, int* values, ErrorList& err) {
  err.reset();
  if (k < 1 || k > kReadableSlots) {
    report_only(err, kTagBadSlot);
    return;
  }
  values[0] = table(k).tag[0];
  values[1] = table(k).tag[1];
}

int kij_table_count(int instance) {
  if (instance < 1 || instance > kKijInstances) return 0;
  return detail::kij_registry.instance[static_cast<std::size_t>(instance - 1)].table_count;
}

int kij_kind_word(int instance) {
  if (instance < 1 || instance > kKijInstances) return 0;
  return detail::kij_registry.instance[static_cast<std::size_t>(instance - 1)].kind;
}

float kij_pair_value(int instance, int table, int i, int j) {
  if (instance < 1 || instance > kKijInstances || table < 1 || table > kKijTablesPerInstance)
    return 0.0f;
  if (i < 1 || i > 12 || j < 1 || j > 12 || i == j) return 0.0f;
  const KijInstance& inst = detail::kij_registry.instance[static_cast<std::size_t>(instance - 1)];
  if (table > inst.table_count) return 0.0f;
  const int t = inst.table[static_cast<std::size_t>(table - 1)];
  if (t < 1 || t > kKijTableSlots) return 0.0f;
  return detail::kij_registry.table[static_cast<std::size_t>(t - 1)]
      .value[static_cast<std::size_t>(kij_pair_position(i, j) - 1)];
}

}  // namespace kelmar
