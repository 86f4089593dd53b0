// The binary interaction parameter registry: ten model instances, each naming three pair
// tables out of 25 table slots. A pair table holds one single-precision value and one status
// per unordered pair of compound slots, the pair i > j at packed position (i-1)(i-2)/2 + j
// (66 positions for 12 compounds). One table is a constant parameter, two or three the
// coefficients of a linear or quadratic function of temperature.
//
// Statuses: 0 no value; 3 no value in a first table (a default may be put there); 1 default
// value; 4 fixed value. Pairs of status 0 or 3 may be filled by the defaults; pairs of status 1
// or 4 are overwritten only on request (LOVER). A parameter that is set and zero is stored as
// 1e-20 so that it is told apart from an empty entry.
//
// Caller arrays P1..P3, S1..S3 are packed by list position: for list positions p > q the entry
// is at (p-1)(p-2)/2 + q.
#pragma once

#include <array>

#include "base/error_list.h"

namespace kelmar {

inline constexpr int kKijInstances = 10;
inline constexpr int kKijTableSlots = 25;
inline constexpr int kKijPairs = 66;
inline constexpr int kKijTablesPerInstance = 3;

// Table statuses.
inline constexpr int kKijNoValue = 0;
inline constexpr int kKijDefault = 1;
inline constexpr int kKijFirstNoValue = 3;
inline constexpr int kKijFixed = 4;

inline constexpr int kKijSlotInUse = 4;

struct KijInstance {
  int table_count = 0;  // 0 free; 1, 2, 3: constant, linear, quadratic in T
  int kind = 0;         // 1 built by KIJINI; the caller's KIND for KIJSET
  std::array<int, kKijTablesPerInstance> table{};  // slot numbers 1..25
};

struct KijTable {
  int in_use = 0;              // 0 free, 4 in use
  std::array<int, 2> tag{};    // per tag index, the source kind whose defaults filled it
  float default_value = 0.0f;  // the value KIJRST resets the pairs to
  std::array<float, kKijPairs> value{};
  std::array<int, kKijPairs> status{};
};

struct KijRegistry {
  std::array<KijInstance, kKijInstances> instance{};
  std::array<KijTable, kKijTableSlots> table{};
};

namespace detail {
extern constinit KijRegistry kij_registry;
}
inline const KijRegistry& kij_registry() { return detail::kij_registry; }

// Packed position (1-based) of the pair of compounds (or list positions) a != b; 0 for a == b.
constexpr int kij_pair_position(int a, int b) {
  if (a == b) return 0;
  const int i = a > b ? a : b;
  const int j = a > b ? b : a;
  return (i - 1) * (i - 2) / 2 + j;
}

// KIJCLR: free every instance and every table slot (tags included).
void KIJCLR();

// Readers of one instance for the equation-of-state models, which read the registry at every
// recomputation of their temperature terms.
// Table count of instance INSTANCE: 1, 2 or 3 for an instance with tables, 0 for a free
// instance or a number outside 1..10.
int kij_table_count(int instance);
// Kind word of instance INSTANCE (0 outside 1..10).
int kij_kind_word(int instance);
// Stored value of the pair of compounds I != J (1..12) in table TABLE (1..3) of instance
// INSTANCE; 0 for an instance, table or pair that does not exist.
float kij_pair_value(int instance, int table, int i, int j);

// KIJINI: build or extend INSTANCE (0 or outside 1..10: a new one) with the default parameters
// of FAMILY (1..4) for the model MODEL (NMOD options, MODEL[0] the model type, ISUB its
// variant); TAG (1 or 2) is the tag index the tables are marked under. INSTANCE receives the
// instance, 0 when no table was filled.
void KIJINI(int n, const int* list, bool lover, int family, int nmod, const int* model, int isub,
            int tag, int& instance, ErrorList& err);

// KIJSET: build or change INSTANCE from caller values: NTAB (0..3) packed tables P1..P3,
// DEFAULT the first table's value for pairs without one; KIND the instance's kind word.
void KIJSET(int n, const int* list, bool lover, int& instance, int kind, int ntab, double deflt,
            const double* p1, const double* p2, const double* p3, ErrorList& err);

// KIJRST: reset every pair of compound SLOT in every instance to its table's default value,
// then remove the compound (CMPDEL; SLOT is returned as 0).
void KIJRST(int& slot, ErrorList& err);

// KIJREL: free INSTANCE and its table slots; the contents stay until they are taken again.
void KIJREL(int instance);

// KIJGET: the values of INSTANCE's tables for the list (-BIG where the status is 0).
void KIJGET(int n, const int* list, int instance, int& kind, int& count, double* p1, double* p2,
            double* p3, ErrorList& err);

// KIJSTA: the statuses of INSTANCE's tables for the list.
void KIJSTA(int n, const int* list, int instance, int& kind, int& count, int* s1, int* s2, int* s3,
            ErrorList& err);

// KIJUSE: the in-use word of table slot K (1..10 only).
void KIJUSE(int k, int& value, ErrorList& err);

// KIJTAG: the two tags of table slot K (1..10 only).
void KIJTAG(int k, int* values, ErrorList& err);

}  // namespace kelmar
