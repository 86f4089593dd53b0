// Default binary interaction parameters by compound class (see kij_defaults.h). Everything is
// evaluated in single precision: the compound constants are rounded to float first, and the
// literals are float.
#include "compounds/kij_defaults.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "compounds/chemical_formulas.h"
#include "compounds/compound_access.h"
#include "compounds/compound_record.h"
#include "compounds/kij_registry.h"
#include "base/fixed_text.h"
#include "base/machine_constants.h"

namespace kelmar {

namespace {

using namespace std::string_view_literals;

// Appended when a fatal error comes back from reading one of the four constant lists with CMPCON;
// KIJDEF then returns before any parameter is written.
constexpr int kReadFailed = 13111;
// Appended once for each listed compound whose Tc, Vc or acentric factor reads as missing; that
// compound stays kClassNone and the loop goes on with the next one.
constexpr int kConstantMissing = -13111;
// parameter_sets returns this when the model type has defaults but the ISUB variant has none.
constexpr int kVariantRejected = 13112;
// parameter_sets returns this when the model type, or its fourth option, has no default parameter
// sets at all.
constexpr int kNoDefaults = -13112;
// Appended when reading the CAS text, the compound kind or the hydrocarbon flag fails fatally;
// KIJDEF returns at once, before the pair loop writes anything.
constexpr int kClassReadFailed = 13113;

// Exact 0.0 is what KIJDEF tests for an empty first value, and KIJXX and KIJTAB count a table only
// when its value is not 0.0, so 1e-20 keeps a zero parameter counted and distinguishable from "no
// value".
constexpr float kSetZero = 1e-20f;  // a parameter that is set and zero

// ---------------------------------------------------------------------------------------------
// Compound classes.

constexpr int kClassNone = 0;
// Given to any compound that ISHCBN flags as a hydrocarbon and that matched no CAS entry or the
// salt kind.
constexpr int kClassHydrocarbon = 1;
constexpr int kClassMethane = 2;
constexpr int kClassWater = 6;
constexpr int kClassMethanol = 7;
constexpr int kClassGlycol = 8;  // monoethylene glycol
constexpr int kClassSalt = 15;
constexpr int kClassEthane = 16;
constexpr int kClassNPentane = 21;
// A compound kind read through CMPCON, not a class: a compound of this kind gets kClassSalt,
// unless its CAS text is in kSpecificByCas, which is tested first.
constexpr int kSaltKind = 16;

// Matched by exact comparison of the 12-character CAS text read with CMPSTR.
struct ClassByCas {
  FixedText<12> cas;
  int cls;
};
// Tested in this order: classes 2 to 14, then (by kind) 15, then 16 to 21.
constexpr std::array<ClassByCas, 13> kSpecificByCas = {{{"000074-82-8"sv, 2},
                                                        {"000124-38-9"sv, 3},
                                                        {"007727-37-9"sv, 4},
                                                        {"007783-06-4"sv, 5},
                                                        {"007732-18-5"sv, 6},
                                                        {"000067-56-1"sv, 7},
                                                        {"000107-21-1"sv, 8},
                                                        {"000111-46-6"sv, 9},
                                                        {"000112-27-6"sv, 10},
                                                        {"000064-17-5"sv, 11},
                                                        {"000067-63-0"sv, 12},
                                                        {"000057-55-6"sv, 13},
                                                        {"000056-81-5"sv, 14}}};
// Tested after the salt kind, so a salt-kind compound never reaches these classes; classes 16 to
// 21 are also rows of kBuiltIn, which KIJXHC looks up.
constexpr std::array<ClassByCas, 6> kLightHydrocarbonByCas = {{{"000074-84-0"sv, 16},
                                                               {"000074-98-6"sv, 17},
                                                               {"000075-28-5"sv, 18},
                                                               {"000106-97-8"sv, 19},
                                                               {"000078-78-4"sv, 20},
                                                               {"000109-66-0"sv, 21}}};

// Constants of the specific compounds that the hydrocarbon correlation uses in their place.
struct BuiltInConstants {
  // When KIJXHC receives a class listed here, it calls KIJHC with these constants as the first
  // compound in place of the class correlations.
  int cls;
  float m, tc, vc, omega;  // g/mol, K, m3/mol, -
};
// Classes 2 and 16 to 21 only; any other specific class goes through the class switch in KIJXHC.
constexpr std::array<BuiltInConstants, 7> kBuiltIn = {
    {{2, 16.04f, 190.55f, 9.92e-05f, 0.0104f},   // methane
     {16, 30.07f, 305.33f, 1.483e-4f, 0.0991f},  // ethane
     {17, 44.1f, 369.85f, 2.03e-4f, 0.152f},     // propane
     {18, 58.12f, 407.85f, 2.63e-4f, 0.1844f},   // isobutane
     {19, 58.12f, 425.25f, 2.55e-4f, 0.1985f},   // n-butane
     {20, 72.15f, 460.45f, 3.06e-4f, 0.227f},    // isopentane
     {21, 72.15f, 469.8f, 3.04e-4f, 0.2513f}}};  // n-pentane

// ---------------------------------------------------------------------------------------------
// The class-pair table: 253 rows (class pairs A > B of classes 2 to 24) by 8 parameter sets.
//
// Data: the rows below are the recommended values for the pairs of methane, carbon dioxide,
// water, methanol, ethane, propane and n-butane (set 1 in full, and the listed entries of the
// other sets). Every other entry of rows 1 to 190 in sets 1 to 5 and 8 has no recommended
// value here and holds 1e-20, the set-zero parameter, so that it still reads as set. Sets 6
// and 7 hold 0.0 in every row (with source family 4 those pairs come from KIJXX's own tables),
// and the rows of the classes 22 to 24 (191 to 253), which are never assigned, hold 0.0.
// The linear coefficients of sets 3 and 4 are non-zero in rows 8, 15, 20, 21, 26, 33, 83 and
// 84; only row 15 has recommended values here, the others hold 1e-20.

struct TableEntry {
  // One-based row of the class-pair table, as returned by kij_class_row.
  int row;
  int set;
  float value;
};
// Written over the set-zero fill in this order, so a repeated (row, set) would keep its last
// value.
constexpr std::array<TableEntry, 33> kRecommended = {
    {{1, 1, 0.093f},
     {7, 1, 0.55f},
     {8, 1, 0.1f},
     {11, 1, 0.55f},
     {12, 1, 0.1f},
     {15, 1, -0.126f},
     {92, 1, 1.54511e-2f},
     {93, 1, 0.11337f},
     {96, 1, 0.52026f},
     {97, 1, 0.52026f},
     {106, 1, 2.03843e-2f},
     {107, 1, 0.11203f},
     {110, 1, 0.51493f},
     {111, 1, 0.51493f},
     {120, 1, 1e-20f},
     {137, 1, 2.47469e-2f},
     {138, 1, 0.11075f},
     {141, 1, 0.51212f},
     {142, 1, 0.51212f},
     {151, 1, 0.024297f},
     {152, 1, 1e-20f},
     // water, methane in sets 2 to 5 and 8
     {7, 2, 0.5f},
     {7, 3, 1.2785f},
     {7, 4, 0.1229f},
     {7, 5, 0.050954f},
     {7, 8, 0.77f},
     // methanol, water in sets 2 to 5 and 8
     {15, 2, -0.126f},
     {15, 3, 0.296615f},
     {15, 4, 0.219979f},
     {15, 5, 0.028197f},
     {15, 8, 1.0f},
     // carbon dioxide, methane and ethane, methane in set 8
     {1, 8, 0.9874f},
     {92, 8, 1.0544f}}};

// build_class_pair_table fills only rows up to this one with set-zero, so higher rows keep 0.0.
constexpr int kLastAssignedRow = 190;

using ClassPairTable = std::array<std::array<float, kKijParameterSets>, kKijClassRows>;
using LinearTable = std::array<std::array<float, 2>, kKijClassRows>;  // sets 3 and 4

// Built at compile time: first every assigned row gets kSetZero in sets 1 to 5 and 8, then
// kRecommended overwrites its entries; rows and sets are one-based, stored at index minus one.
constexpr ClassPairTable build_class_pair_table() {
  ClassPairTable t{};
  for (int row = 1; row <= kLastAssignedRow; ++row)
    for (int set = 1; set <= kKijParameterSets; ++set)
      if (set != 6 && set != 7)
        t[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(set - 1)] = kSetZero;
  // The overlay comes after the fill so recommended values replace the set-zero marker rather than
  // the reverse.
  for (const TableEntry& e : kRecommended)
    t[static_cast<std::size_t>(e.row - 1)][static_cast<std::size_t>(e.set - 1)] = e.value;
  return t;
}

// Column 0 holds the set-3 coefficient and column 1 the set-4 one; KIJTAB reads them by set minus
// 3.
constexpr LinearTable build_linear_table() {
  LinearTable t{};
  // Only these rows get a set-zero linear coefficient; every other row stays 0.0, and KIJTAB does
  // not count 0.0 as a second table.
  for (int row : {8, 15, 20, 21, 26, 33, 83, 84})
    t[static_cast<std::size_t>(row - 1)] = {kSetZero, kSetZero};
  // Index 14 is one-based row 15.
  t[14] = {-6.59808e-3f, 4.37244e-3f};  // row 15, methanol with water
  return t;
}

// constinit requires constant initialization, so both tables exist before any dynamic initializer
// can call KIJTAB.
constinit const ClassPairTable kClassPair = build_class_pair_table();
constinit const LinearTable kClassPairLinear = build_linear_table();

// Override lists of the source families below 4: the first amends the value for FAMILY up to
// 3, the second up to 2, the third up to 1, the linear list the linear coefficient up to 1.
// No amendments are recorded in this library's data, so the lists are empty; the mechanism is
// apply_kij_overrides.
constexpr std::span<const KijOverride> kFirstOverrides{};
// Empty spans make each apply_kij_overrides call loop zero times and leave the table value
// unchanged.
constexpr std::span<const KijOverride> kSecondOverrides{};
constexpr std::span<const KijOverride> kThirdOverrides{};
constexpr std::span<const KijOverride> kLinearOverrides{};

// Family 4, set 6: constant and linear coefficient (k = c + d T, T in K) of a pair with water,
// methanol or monoethylene glycol, by the other compound's class (rows 2 to 21) and the leading
// compound (water, methanol, glycol).
struct LeadingPair {
  // Parameter k = c + d T, as stated above the table.
  float c, d;
};
// Indexed [other class − 2][leading class − kClassWater]. Example: methanol (7) with ethane (16)
// gives row 14, column 1, {−0.15856, 5.1728e-4}; at 300 K k = −0.15856 + 0.15518 ≈ −0.00338. A
// leading compound against its own class holds the set-zero marker.
constexpr std::array<std::array<LeadingPair, 3>, 20> kFamily4Set6 = {
    {{{{-0.57209f, 9.7469e-4f}, {-0.17928f, 5.5873e-4f}, {-0.28828f, 1.5176e-3f}}},   // 2
     {{{-0.6512f, 1.4048e-3f}, {0.082507f, -3.5929e-4f}, {5.6678e-3f, 2.4733e-4f}}},  // 3
     {{{-1.2039f, 1.8957e-3f}, {-0.25897f, 6.1397e-4f}, {0.28928f, 0.0f}}},           // 4
     {{{0.23417f, -1.2123e-3f}, {0.2175f, -9.3095e-4f}, {0.10482f, -3.2453e-4f}}},    // 5
     {{{1e-20f, 0.0f}, {-0.28404f, 3.2313e-4f}, {-0.28404f, 3.2313e-4f}}},            // 6
     {{{-0.28404f, 3.2313e-4f}, {1e-20f, 0.0f}, {-0.031132f, 1.0915e-3f}}},           // 7
     {{{-7.71693e-2f, -3.29389e-4f}, {-0.31132f, 1.0915e-3f}, {1e-20f, 0.0f}}},       // 8
     {{{-0.11f, 0.0f}, {1e-20f, 0.0f}, {1e-20f, 0.0f}}},                              // 9
     {{{-0.24f, 0.0f}, {1e-20f, 0.0f}, {1e-20f, 0.0f}}},                              // 10
     {{{-0.17f, 0.0f}, {1e-20f, 0.0f}, {1e-20f, 0.0f}}},                              // 11
     {{{-0.24f, 0.0f}, {1e-20f, 0.0f}, {1e-20f, 0.0f}}},                              // 12
     {{{-0.11f, 0.0f}, {1e-20f, 0.0f}, {1e-20f, 0.0f}}},                              // 13
     {{{-0.38f, 0.0f}, {1e-20f, 0.0f}, {1e-20f, 0.0f}}},                              // 14
     {{{1e-20f, 0.0f}, {1e-20f, 0.0f}, {1e-20f, 0.0f}}},                              // 15
     {{{-0.42724f, 8.3025e-4f}, {-0.15856f, 5.1728e-4f}, {-0.11557f, 8.1137e-4f}}},   // 16
     {{{-0.51176f, 9.8341e-4f}, {-0.13878f, 4.85e-4f}, {-0.086761f, 6.2788e-4f}}},    // 17
     {{{-0.32369f, 2.261e-4f}, {-0.13539f, 4.068e-4f}, {-0.04188f, 4.1968e-4f}}},     // 18
     {{{-0.28535f, 2.261e-4f}, {-5.836e-3f, 1.63e-5f}, {-0.04188f, 4.1968e-4f}}},     // 19
     {{{-0.20223f, 0.0f}, {-4.6735e-3f, 0.0f}, {-0.035505f, 3.3807e-4f}}},            // 20
     {{{-0.16389f, 0.0f}, {-0.12005f, 4.19e-4f}, {-0.035505f, 3.3807e-4f}}}}};        // 21

// Family 4, set 7: constant, linear and quadratic coefficients in T.
constexpr std::array<float, 3> kWaterMethanolSet7 = {2.9569f, -11139.0f, -4.2664f};
// KIJXX uses the two triples only for set 7 with classb water and classa methanol or glycol; since
// classa > classb, no other orientation reaches them.
constexpr std::array<float, 3> kWaterGlycolSet7 = {-0.015141f, 1214.8f, 0.17778f};

// ---------------------------------------------------------------------------------------------

bool may_write(bool lover, int status) {
  // A value may be written when LOVER asks for overwriting or when its status shows it has no
  // value yet; any other status protects it.
  return lover || status == kKijNoValue || status == kKijFirstNoValue;
}

// COUNT records the largest number of coefficient tables written so far and never decreases.
void raise_count(int& count, int tables) { count = std::max(count, tables); }

// Depends on the machine limits set by MCONST, which KIJDEF calls before any pair is evaluated.
float smallest() { return machine().SMALL4; }

// Parameter sets (a, b) of a model; false with the code for the list when there are none.
bool parameter_sets(int nmod, const int* model, int isub, int& a, int& b, int& code) {
  // Returns the two sets used by KIJDEF: set a when the higher-numbered compound holds the higher
  // or only specific class, set b otherwise. Example: type 16 with option 3 and ISUB 2 gives (4,
  // 3).
  code = 0;
  // A missing or empty model gives type 0, which ends in the default case with kNoDefaults.
  const int type = (nmod >= 1 && model != nullptr) ? model[0] : 0;
  const int option4 = nmod >= 4 ? model[3] : 0;
  auto pick = [&](int sa, int sb) {
    a = sa;
    b = sb;
    return true;
  };
  switch (type) {
    case 3:
      if (isub == 1) return pick(1, 1);
      code = kVariantRejected;
      return false;
    case 16:
    case 17:
      // Option 3 of types 16 and 17 selects asymmetric set pairs by ISUB; ISUB above 3 is rejected
      // as a variant.
      if (nmod >= 4 && option4 == 3) {
        if (isub == 1) return pick(3, 4);
        if (isub == 2) return pick(4, 3);
        if (isub == 3) return pick(5, 5);
        code = kVariantRejected;
        return false;
      }
      if (nmod >= 4 && (option4 == 1 || option4 == 2)) {
        code = kNoDefaults;
        return false;
      }
      // Without option 1 to 3, type 17 uses set 1 and type 16 set 2.
      if (isub == 1) return type == 17 ? pick(1, 1) : pick(2, 2);
      code = kVariantRejected;
      return false;
    case 2:
      if (isub == 1) return pick(2, 2);
      code = kVariantRejected;
      return false;
    case 4:
      // Set 8 when the second model entry is absent or zero, set 2 otherwise.
      if (isub == 1) return (nmod < 2 || model[1] == 0) ? pick(8, 8) : pick(2, 2);
      code = kVariantRejected;
      return false;
    // Sets 6 and 7 are the ones KIJXX serves from the family-4 tables when FAMILY is 4 or more.
    case 26:
      if (isub == 1) return pick(6, 6);
      if (isub == 2) return pick(7, 7);
      code = kNoDefaults;  // no parameter set for another variant
      return false;
    default:
      code = kNoDefaults;
      return false;
  }
}

// Subtype of a general hydrocarbon from its compound kind.
int hydrocarbon_subtype(int kind) {
  // Kind 7 gives 2, kinds 11 and 15 give −2, kind 5 gives −1, any other kind 1. A magnitude of 2
  // makes pairs with another hydrocarbon or with classes 16 to 21 set-zero, and a subtype below 1
  // makes set 6 of class 6 set-zero.
  if (kind == 7) return 2;
  if (kind == 11 || kind == 15) return -2;
  if (kind == 5) return -1;
  return 1;
}

// Sets 3 to 5 of the classes 6, 7, 9, 10, 11 and 12 (polynomials in x); false when nothing is
// written.
bool polar_set_value(int family, int set, int cls, float omega, float& value) {
  // The acentric factor is capped before the polynomials; class 9 and family 1 use the 0.4 cap,
  // families 2 and above the 0.75 cap.
  const float x4 = std::min(omega, 0.4f);
  const float x75 = std::min(omega, 0.75f);
  float x = 0.0f;
  bool second = false;
  bool family1_second = false;
  // Class 9 ignores FAMILY, so it also gets a value for family 0 or below.
  if (cls == 9) {
    x = x4;
    second = x4 >= 0.275f;
  } else if (family >= 2) {
    x = x75;
    second = x75 >= 0.275f;
  } else if (family == 1) {
    x = x4;
    if (cls == 7 || cls == 11 || cls == 12) {
      second = x4 >= 0.275f;
      family1_second = true;
    }
  } else {
    // Family 0 or below writes nothing here for classes other than 9; KIJXHC still raises the
    // count.
    return false;
  }
  const float xx = x * x;
  // The caller reaches this only for sets 3 to 5, so s is 0 to 2. Example: class 6, family 2, set
  // 3, omega 0.3 gives x = 0.3 ≥ 0.275, row other[0], value 5.397·0.09 − 5.959·0.3 + 0.8561 ≈
  // −0.446.
  const int s = set - 3;  // 0, 1, 2
  switch (cls) {
    case 6: {
      constexpr float first[3][3] = {{4.11244f, -5.00883f, 0.710276f},
                                     {1.27413f, -1.61424f, 1.06208f},
                                     {3.19449e-2f, 4.48648e-2f, 5.99661e-2f}};
      constexpr float other[3][3] = {{5.397f, -5.959f, 0.8561f},
                                     {-0.0919f, -0.1227f, 0.6747f},
                                     {0.03421f, 0.04847f, 0.05747f}};
      const float(&c)[3] = second ? other[s] : first[s];
      value = c[0] * xx + c[1] * x + c[2];
      return true;
    }
    case 7:
    case 11:
    case 12: {
      constexpr float first[3][3] = {{5.41626f, -3.77673f, 0.943878f},
                                     {-1.29119f, 2.24674f, -0.159706f},
                                     {3.25274f, -1.29199f, 0.398609f}};
      constexpr float other1[3][3] = {{-38.3256f, 21.1037f, -2.5489f},
                                      {29.2665f, -18.4451f, 3.04703f},
                                      {-1.09106f, -0.577901f, 0.184852f}};
      constexpr float other2[3][3] = {
          {-4.478f, 0.3759f, 0.5422f}, {0.5443f, -0.02305f, 0.1322f}, {-0.135f, -0.1531f, 0.3275f}};
      // The second branch takes other1 under family 1 and other2 under families 2 and above.
      const float(&c)[3] = !second ? first[s] : (family1_second ? other1[s] : other2[s]);
      value = c[0] * xx + c[1] * x + c[2];
      return true;
    }
    case 10: {
      constexpr float first[3][2] = {
          {-1.6945f, 0.238403f}, {-0.972622f, 1.15849f}, {-3.6642e-3f, 5.68983e-3f}};
      constexpr float other[3][3] = {{1.3972f, -2.11832f, 1.15789f},
                                     {6.38074f, -6.52844f, 1.66548f},
                                     {1.00742f, -0.91565f, 0.357545f}};
      // The first branch of class 10 is linear in x, the second quadratic.
      if (second) {
        value = other[s][0] * xx + other[s][1] * x + other[s][2];
      } else {
        value = first[s][0] * x + first[s][1];
      }
      return true;
    }
    case 9: {
      constexpr float first[3][2] = {
          {-4.90122f, 0.844636f}, {-3.50632f, 1.83177f}, {-0.113758f, 3.72091e-2f}};
      constexpr float other[3][2] = {
          {1.45858f, -5.89368e-3f}, {2.57862f, -0.83034f}, {1.19842f, -0.289902f}};
      const float(&c)[2] = second ? other[s] : first[s];
      value = c[0] * x + c[1];
      return true;
    }
    default:
      // Classes 8, 13 and 14 never arrive here, because KIJXHC handles them as glycol-like first.
      return false;
  }
}

}  // namespace

// Every matching entry overwrites VALUE in list order, so the last match wins; no match leaves
// VALUE as it was.
void apply_kij_overrides(std::span<const KijOverride> list, int row, int set, float& value) {
  for (const KijOverride& e : list)
    if (e.row == row && e.set == set) value = e.value;
}

// Parameter of two general hydrocarbons; sets 1 to 4 and 6 depend only on the larger and smaller
// molar mass, so swapping the compounds gives the same value. COUNT reaches 1 only when a value is
// written.
void KIJHC(int family, int set, bool lover, float m1, float tc1, float vc1, float omega1, float m2,
           float tc2, float vc2, float omega2, int& count, int status, float& value) {
  if (!may_write(lover, status)) return;
  const MachineConstants& mc = machine();
  switch (set) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6: {
      const float mmax = std::max(m1, m2);
      const float mmin = std::min(m1, m2);
      if (family >= 2) {
        // Families 2 and up: set-zero when the lighter compound is above 86 g/mol or the masses
        // differ by 21 or less. Example: 16.04 and 72.15 give d = 70.14, exp(−0.6687) ≈ 0.512,
        // value ≈ 0.0013 − 0.0260 − 0.0008 + 0.0541 ≈ 0.0286.
        if (mmin > 86.0f || mmax <= mmin + 21.0f) {
          value = kSetZero;
        } else {
          // d is floored at SQRSM4 so that 1/d² stays finite.
          const float d = std::max(mc.SQRSM4, std::fabs(mmin - 86.18f));
          // The exponent is clamped to ±EXPMX4 to keep exp within single-precision range.
          const float arg = std::clamp(-9.268e-3f * mmax, -mc.EXPMX4, mc.EXPMX4);
          value = std::max(
              kSetZero, 1.804e-05f * mmax - 0.05073f * std::exp(arg) - 3.9353f / (d * d) + 0.0541f);
        }
      } else if (family == 1) {
        // Family 1 gives a value only when the lighter compound is below 18 g/mol; r, the ratio of
        // larger to smaller Vc, is at least 1.
        if (mmin >= 18.0f) {
          value = kSetZero;
        } else {
          const float dw = std::fabs(omega1 - omega2);
          const float r = std::max(vc1, vc2) / std::max(mc.SMALL4, std::min(vc1, vc2));
          value = (0.0403f - 0.0367f * dw) * r - 0.11f * dw - 0.041f;
        }
      } else {
        // Family 0 or below leaves the value and the count unchanged.
        return;
      }
      break;
    }
    case 5:
    case 7:
      value = kSetZero;
      break;
    case 8: {
      // The compound with the larger acentric factor gives the numerator; on a tie it is the first
      // compound.
      const bool first_on_top = omega1 >= omega2;
      const float top = first_on_top ? tc1 * vc1 : tc2 * vc2;
      const float bottom = first_on_top ? tc2 * vc2 : tc1 * vc1;
      const float r = top / std::max(mc.SMALL4, bottom);
      value = 0.04372f * r - 7.202e-4f * r * r + 0.93722f;
      break;
    }
    default:
      // Sets outside 1 to 8 neither write nor count.
      return;
  }
  raise_count(count, 1);
}

// Parameter of a specific compound of class CLS with a general hydrocarbon whose constants are M,
// TC, VC and OMEGA.
void KIJXHC(int family, int set, bool lover, int cls, int subtype, float m, float tc, float vc,
            float omega, int& count, int status, float& value) {
  if (!may_write(lover, status)) return;
  if (set < 1 || set > kKijParameterSets) return;
  // A built-in class is treated as a hydrocarbon pair, with the built-in compound passed first.
  for (const BuiltInConstants& b : kBuiltIn) {
    if (b.cls == cls) {
      KIJHC(family, set, lover, b.m, b.tc, b.vc, b.omega, m, tc, vc, omega, count, status, value);
      return;
    }
  }
  // w and mm are floored at SMALL4 so the divisions stay finite. Example: omega 0.2 gives w =
  // 0.249, a1 ≈ 0.5120 and a2 ≈ 0.5152; M = 100 gives g8 ≈ 0.1922 − 0.6090 + 1.1422 ≈ 0.7254.
  const float small = smallest();
  const float w = std::max(small, omega + 0.049f);
  const float mm = std::max(small, m);
  const float g8 = 1921.9019f / (mm * mm) - 60.899902f / mm + 1.1422224f;
  const float a1 = 0.003f / w + 0.5f;
  const float a2 = 0.52f - 0.0012f / w;
  const float tcvc = tc * vc;
  float v = 0.0f;
  switch (cls) {
    case 3:
    case 4:
    case 5: {
      if (set == 5 || set == 7) {
        v = kSetZero;
      } else if (set == 8) {
        if (cls == 3) {
          // The acentric factor chooses between a value inversely and one directly proportional to
          // Tc·Vc; the reciprocal branch floors Tc·Vc at SMALL4.
          const float r = omega < 0.223f ? 2.856532e-2f / std::max(small, tcvc) : 35.007484f * tcvc;
          v = 0.01685f * r + 2.778e-4f * r * r + 0.90571f;
        } else if (cls == 4) {
          const float r = omega < 0.0372f ? 0.011290156f / std::max(small, tcvc) : 88.57273f * tcvc;
          v = 0.04091f * r - 4.869e-4f * r * r + 0.9153f;
        } else if (m < 72.15f) {
          const float r = omega < 0.081f ? 0.036797523f / std::max(small, tcvc) : 27.175741f * tcvc;
          v = 0.028004f * r + 1.63e-4f * r * r + 0.882262f;
        } else {
          v = 1.05f;
        }
      } else if (cls == 3) {  // sets 1 to 4 and 6
        v = std::max(0.0f, 0.117f - 24.494143f * vc);
      } else if (cls == 4) {
        v = std::min(0.19f, 268.37418f * vc + 0.018f);
      } else {
        v = std::max(0.0f, 0.093f - 110.54766f * vc);
      }
      break;
    }
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: {
      // Classes 8, 13 and 14 take fixed values in sets 3 to 5 instead of the omega polynomials.
      const bool glycol_like = cls == 8 || cls == 13 || cls == 14;
      if (set == 1) {
        v = a1;
      } else if (set == 2) {
        v = a2;
      } else if (set <= 5) {
        if (glycol_like) {
          // Set 5 of these classes is exact 0.0, not the set-zero marker.
          v = set == 5 ? 0.0f : 0.35f;
        } else if (!polar_set_value(family, set, cls, omega, v)) {
          raise_count(count, 1);  // nothing written, the table is still counted
          return;
        }
      } else if (set == 6) {
        // Subtypes −2 and −1 give set-zero for class 6 in set 6.
        if (cls == 6) {
          v = subtype < 1 ? kSetZero : 48.483f / mm - 1150.0f / (mm * mm) - 0.61513f;
        } else if (cls == 7) {
          v = 0.7f / mm + 94.282f / (mm * mm) + 0.00871f;
        } else if (cls == 8) {
          // The glycol correlation switches form at 80 g/mol.
          v = m <= 80.0f ? 0.76577f / mm - 1.0991e-3f * m + 0.13379f : 9.8446f / mm - 0.060503f;
        } else {
          // Classes 9 to 14 other than 8 reuse a1 for set 6.
          v = a1;
        }
      } else if (set == 7) {
        v = kSetZero;
      } else {
        v = g8;
      }
      break;
    }
    // Set 8 of a salt uses the same molar-mass term g8 as the polar classes.
    case kClassSalt:
      if (set <= 4 || set == 6) {
        v = 1.0f;
      } else if (set == 5 || set == 7) {
        v = kSetZero;
      } else {
        v = g8;
      }
      break;
    default:
      // Classes without a branch, such as kClassNone and kClassHydrocarbon, write nothing and
      // leave the count unchanged.
      return;
  }
  // Written only after a branch has chosen v, so an unhandled class keeps VALUE as it was.
  value = v;
  raise_count(count, 1);
}

void KIJTAB(int family, int set, bool lover, int classa, int classb, int& count, int status,
            float& value1, float& value2) {
  if (!may_write(lover, status)) return;
  // Needs classa > classb ≥ 2, classa ≤ 24 and a valid set; anything else writes nothing and
  // leaves COUNT unchanged.
  if (classa <= classb || classb < 2 || classa > 24 || set < 1 || set > kKijParameterSets) return;
  const int row = kij_class_row(classa, classb);
  const std::size_t r = static_cast<std::size_t>(row - 1);
  value1 = kClassPair[r][static_cast<std::size_t>(set - 1)];
  // Lower families see more override lists, applied from the first to the third, so a family-1
  // value ends with the third list's last match.
  if (family <= 3) apply_kij_overrides(kFirstOverrides, row, set, value1);
  if (family <= 2) apply_kij_overrides(kSecondOverrides, row, set, value1);
  if (family <= 1) apply_kij_overrides(kThirdOverrides, row, set, value1);
  // Counted even when the row holds 0.0, as rows 191 to 253 do.
  raise_count(count, 1);
  if (set == 3 || set == 4) {
    value2 = kClassPairLinear[r][static_cast<std::size_t>(set - 3)];
    if (family <= 1) apply_kij_overrides(kLinearOverrides, row, set, value2);
    // Only a linear coefficient other than exactly 0.0 raises COUNT to 2; the set-zero marker
    // counts.
    if (value2 != 0.0f) raise_count(count, 2);
  }
}

// Family 4 or higher with sets 6 and 7 uses its own tables; every other case falls through to
// KIJTAB.
void KIJXX(int family, int set, bool lover, int classa, int classb, int& count, int status,
           float& value1, float& value2, float& value3) {
  if (!may_write(lover, status)) return;
  // The caller must pass the larger class first; otherwise nothing is written.
  if (classa <= classb) return;
  if (family >= 4 && set == 6) {
    int leading = 0;
    int other = 0;
    // The first of water, methanol and glycol present leads. Example: classes 7 and 6 give water
    // as leader and 7 as other, so row 5, column 0: {−0.28404, 3.2313e-4}.
    for (int lead : {kClassWater, kClassMethanol, kClassGlycol}) {
      if (classa == lead || classb == lead) {
        leading = lead;
        other = classa == lead ? classb : classa;
        break;
      }
    }
    // A pair with no leading compound, or whose other class lies above 21, falls back to set 1 of
    // the class-pair table.
    if (leading != 0 && other >= kClassMethane && other <= kClassNPentane) {
      const LeadingPair& e = kFamily4Set6[static_cast<std::size_t>(other - 2)]
                                         [static_cast<std::size_t>(leading - kClassWater)];
      value1 = e.c;
      value2 = e.d;
      // Each coefficient counts only when not exactly 0.0, so a constant-only pair raises COUNT to
      // 1 and the set-zero marker still counts.
      if (value1 != 0.0f) raise_count(count, 1);
      if (value2 != 0.0f) raise_count(count, 2);
    } else {
      KIJTAB(family, 1, lover, classa, classb, count, status, value1, value2);
    }
    // Set 6 has no quadratic term, so value3 is cleared on both branches.
    value3 = 0.0f;
    return;
  }
  if (family >= 4 && set == 7) {
    const std::array<float, 3>* triple = nullptr;
    if (classb == kClassWater && classa == kClassMethanol) triple = &kWaterMethanolSet7;
    if (classb == kClassWater && classa == kClassGlycol) triple = &kWaterGlycolSet7;
    if (triple != nullptr) {
      value1 = (*triple)[0];
      value2 = (*triple)[1];
      value3 = (*triple)[2];
      raise_count(count, 3);
    } else {
      // Every other set-7 pair gets a set-zero constant and one counted table.
      value1 = kSetZero;
      value2 = 0.0f;
      value3 = 0.0f;
      raise_count(count, 1);
    }
    return;
  }
  // On this path KIJTAB writes at most value1 and value2; value3 keeps what it held.
  KIJTAB(family, set, lover, classa, classb, count, status, value1, value2);
}

// Fills the pair arrays VALUE1 to VALUE3 with defaults for every distinct pair of listed
// compounds: reads the constants, classifies each compound, then dispatches each pair to KIJHC,
// KIJXHC or KIJXX by class.
void KIJDEF(int n, const int* list, int family, int nmod, const int* model, bool lover, int isub,
            int& count, bool foreign1, float* value1, int* status1, bool foreign2, float* value2,
            int* status2, bool foreign3, float* value3, int* status3, float& default1,
            ErrorList& err) {
  err.reset();
  // COUNT starts at 0 and is only raised, so it ends as the most tables any pair used.
  count = 0;
  MCONST();  // the single-precision limits below must be set, also before any reset
  int set_a = 0;
  int set_b = 0;
  int code = 0;
  // An unknown model or variant appends its code and writes no parameter.
  if (!parameter_sets(nmod, model, isub, set_a, set_b, code)) {
    err.append(code);
    return;
  }

  // Critical temperature, critical volume, acentric factor and molar mass of every compound.
  const int nc = compound_count();
  // Rows hold item numbers 2, 4, 5 and 1 in that order; each row is prefilled with kMissing so
  // that slots CMPCON leaves untouched read as missing.
  std::array<std::array<double, kMaxCompounds>, 4> constants{};
  constexpr int kItems[4] = {2, 4, 5, 1};
  for (int q = 0; q < 4; ++q) {
    constants[static_cast<std::size_t>(q)].fill(kMissing);
    // Each read reports into a tail of ERR; a fatal result is absorbed into ERR with kReadFailed
    // appended.
    ErrorList sub = err.tail();
    CMPCON(0, nullptr, kItems[q], constants[static_cast<std::size_t>(q)].data(), sub);
    if (ERRFAT(sub)) {
      err.absorb(sub);
      err.append(kReadFailed);
      return;
    }
  }
  // Slots are one-based, the arrays zero-based.
  auto constant = [&](int q, int s) {
    return constants[static_cast<std::size_t>(q)][static_cast<std::size_t>(s - 1)];
  };

  // Classify the listed compounds.
  const CompoundList members(n, list, nc);
  const int size = members.size();
  std::array<int, kMaxCompounds> cls{};
  std::array<int, kMaxCompounds> subtype{};
  std::array<int, kMaxCompounds> number{};
  std::array<std::array<float, 4>, kMaxCompounds> props{};  // Tc, Vc, omega, M as float
  int valid = 0;
  // Entries that are not slot numbers are skipped; at most kMaxCompounds compounds are classified,
  // and number keeps each one's slot for the pair orientation.
  for (int e = 1; e <= size && valid < kMaxCompounds; ++e) {
    const int s = members.slot(e);
    if (!is_slot_number(s)) continue;
    const std::size_t v = static_cast<std::size_t>(valid++);
    number[v] = s;
    cls[v] = kClassNone;
    subtype[v] = 0;
    const double tc = constant(0, s);
    const double vc = constant(1, s);
    const double omega = constant(2, s);
    // The molar mass is not checked here; a compound lacking Tc, Vc or omega keeps zeroed
    // properties and kClassNone.
    if (is_missing(tc) || is_missing(vc) || is_missing(omega)) {
      err.append(kConstantMissing);
      continue;
    }
    props[v] = {static_cast<float>(tc), static_cast<float>(vc), static_cast<float>(omega),
                static_cast<float>(constant(3, s))};
    FixedText<12> cas;
    double kind_value = kMissing;
    ErrorList sub = err.tail();
    // The kind is read only after the CAS text succeeds; a fatal error from either aborts the call
    // with kClassReadFailed.
    CMPSTR(1, &s, -1, cas.data(), 12, sub);
    if (!ERRFAT(sub)) {
      sub = err.tail();
      CMPCON(1, &s, kItemCompoundKind, &kind_value, sub);
    }
    if (ERRFAT(sub)) {
      err.absorb(sub);
      err.append(kClassReadFailed);
      return;
    }
    // A missing kind counts as 0, which is neither the salt kind nor a kind with a special
    // subtype.
    const int kind = is_missing(kind_value) ? 0 : nearest_integer(kind_value);
    int c = kClassNone;
    // Order matters: specific CAS, then salt kind, then light-hydrocarbon CAS, then the ISHCBN
    // flag; the first match keeps c, so later tests cannot overwrite it.
    for (const ClassByCas& k : kSpecificByCas)
      if (c == kClassNone && k.cas == cas) c = k.cls;
    if (c == kClassNone && kind == kSaltKind) c = kClassSalt;
    for (const ClassByCas& k : kLightHydrocarbonByCas)
      if (c == kClassNone && k.cas == cas) c = k.cls;
    if (c == kClassNone) {
      bool hydrocarbon = false;
      sub = err.tail();
      ISHCBN(1, &s, &hydrocarbon, sub);
      if (ERRFAT(sub)) {
        err.absorb(sub);
        err.append(kClassReadFailed);
        return;
      }
      if (hydrocarbon) {
        c = kClassHydrocarbon;
        subtype[v] = hydrocarbon_subtype(kind);
      }
    }
    cls[v] = c;
  }

  // Only with LOVER is default1 reset; otherwise it keeps the caller's value.
  if (lover) default1 = 0.0f;

  // Every pair of listed compounds, once.
  for (int p = 1; p < valid; ++p) {
    for (int q = 0; q < p; ++q) {
      const std::size_t up = static_cast<std::size_t>(p);
      const std::size_t uq = static_cast<std::size_t>(q);
      // A slot listed twice gives no pair with itself.
      if (number[up] == number[uq]) continue;
      // Orient the pair: compound i is the higher-numbered one.
      const std::size_t hi = number[up] > number[uq] ? up : uq;
      const std::size_t lo = hi == up ? uq : up;
      // kij_pair_position is one-based; pos indexes all four pair arrays.
      const int pos = kij_pair_position(number[hi], number[lo]) - 1;
      // Raised as soon as a distinct pair exists, even if no value is then written.
      count = std::max(count, 1);
      float& v1 = value1[pos];
      float& v2 = value2[pos];
      float& v3 = value3[pos];
      int& s1 = status1[pos];
      // A protected first status skips the whole pair, including the second and third values.
      if (!may_write(lover, s1)) continue;
      const int ci = cls[hi];
      const int cj = cls[lo];
      const int first_status = foreign1 ? kKijFixed : kKijDefault;
      // A pair with an unclassified compound: if v1 is already 0.0 its status becomes
      // first-no-value; otherwise v1 is cleared and marked fixed when FOREIGN1 is set. The other
      // two values are cleared and marked no value.
      if (ci == kClassNone || cj == kClassNone) {
        if (v1 == 0.0f) {
          s1 = kKijFirstNoValue;
        } else {
          v1 = 0.0f;
          s1 = foreign1 ? kKijFixed : kKijFirstNoValue;
        }
        v2 = v3 = 0.0f;
        status2[pos] = status3[pos] = kKijNoValue;
        continue;
      }
      const std::array<float, 4>& a = props[hi];  // Tc, Vc, omega, M
      const std::array<float, 4>& b = props[lo];
      // Subtype magnitude 2 on either side gives set-zero; other hydrocarbon pairs go to KIJHC
      // with set a and the higher-numbered compound first.
      if (ci == kClassHydrocarbon && cj == kClassHydrocarbon) {
        if (std::abs(subtype[hi]) == 2 || std::abs(subtype[lo]) == 2) {
          v1 = kSetZero;
        } else {
          KIJHC(family, set_a, lover, a[3], a[0], a[1], a[2], b[3], b[0], b[1], b[2], count, s1,
                v1);
        }
        v2 = v3 = 0.0f;
        // The status is set even if KIJHC wrote nothing, as happens for family 0 or below.
        s1 = first_status;
      } else if (ci == kClassHydrocarbon || cj == kClassHydrocarbon) {
        // One specific compound with a general hydrocarbon: set b when the higher-numbered
        // compound is the specific one, set a otherwise.
        const bool higher_specific = cj == kClassHydrocarbon;
        const std::size_t spec = higher_specific ? hi : lo;
        const std::size_t hc = higher_specific ? lo : hi;
        const int specific_class = cls[spec];
        // A subtype-2 hydrocarbon with a specific light hydrocarbon (classes 16 to 21) gives
        // set-zero.
        if (std::abs(subtype[hc]) == 2 && specific_class >= kClassEthane &&
            specific_class <= kClassNPentane) {
          v1 = kSetZero;
        } else {
          const std::array<float, 4>& h = props[hc];
          // KIJXHC takes the hydrocarbon's constants in the order M, Tc, Vc, omega, which is props
          // index 3, 0, 1, 2.
          KIJXHC(family, higher_specific ? set_b : set_a, lover, specific_class, subtype[hc], h[3],
                 h[0], h[1], h[2], count, s1, v1);
        }
        v2 = v3 = 0.0f;
        s1 = first_status;
      } else {
        const int classa = std::max(ci, cj);
        const int classb = std::min(ci, cj);
        // Set a when the higher-numbered compound has the larger class, set b otherwise; KIJXX
        // always receives the larger class first.
        KIJXX(family, ci > cj ? set_a : set_b, lover, classa, classb, count, s1, v1, v2, v3);
        s1 = first_status;
        const float small = smallest();
        // Second and third values within SMALL4 of zero are marked no value; any others are fixed
        // or default according to FOREIGN2 and FOREIGN3.
        status2[pos] = std::fabs(v2) <= small ? kKijNoValue : (foreign2 ? kKijFixed : kKijDefault);
        status3[pos] = std::fabs(v3) <= small ? kKijNoValue : (foreign3 ? kKijFixed : kKijDefault);
      }
    }
  }
}

}  // namespace kelmar
