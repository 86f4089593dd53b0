#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"
#include "tests/support/source_support.h"

namespace kelmar {
namespace {

using testing::codes;
using testing::kij_status;
using testing::kij_value;
using Codes = std::vector<int>;

// Compound numbers of the package.
enum : int {
  kMethane = 1,
  kEthane,
  kPropane,
  kButane,
  kCo2,
  kHydrogen,
  kWater,
  kMethanol,
  kBenzene,
  kToluene,
  kBiphenyl,
  kC30
};

// The eleven bank compounds and a stand-in for the characterised "C30+" (a general
// hydrocarbon of kind 12 with its estimated constants).
void load_package() {
  testing::install_load_standins();
  testing::load_package_bank_compounds();
  const int slot = testing::store_items(
      0,
      {{1, 415.0}, {2, 874.7255}, {3, 1.018937e6}, {4, 1.7296956e-3}, {5, 1.0891979}, {23, 12.0}});
  testing::store_text(slot, -2, "C30+");
  KIJCLR();
}

// The package's parameters: model type 3, ISUB 1, family 4 (source kind 9), LOVER true.
int package_instance(ErrorList& err) {
  const int options[4] = {3, 0, 0, 0};
  int instance = 0;
  KIJINI(0, nullptr, true, 4, 4, options, 1, 1, instance, err);
  return instance;
}

TEST(KijDefaults, ThePackageParameterSetGivesTheRecommendedValues) {
  load_package();
  ErrorBuffer<10> err;
  const int p = package_instance(err);
  ASSERT_EQ(codes(err), Codes{});
  ASSERT_EQ(p, 1);
  EXPECT_EQ(kij_registry().instance[0].table_count, 1);
  struct Pair {
    int i, j;
    float value;
  };
  const Pair exact[] = {{kCo2, kMethane, 0.093f},        {kWater, kMethane, 0.55f},
                        {kMethanol, kWater, -0.126f},    {kEthane, kMethane, 1.54511e-2f},
                        {kPropane, kEthane, 1e-20f},     {kWater, kCo2, 0.1f},
                        {kMethanol, kMethane, 0.55f},    {kMethanol, kCo2, 0.1f},
                        {kEthane, kCo2, 0.11337f},       {kEthane, kWater, 0.52026f},
                        {kEthane, kMethanol, 0.52026f},  {kPropane, kMethane, 2.03843e-2f},
                        {kPropane, kCo2, 0.11203f},      {kPropane, kWater, 0.51493f},
                        {kPropane, kMethanol, 0.51493f}, {kButane, kMethane, 2.47469e-2f},
                        {kButane, kCo2, 0.11075f},       {kButane, kWater, 0.51212f},
                        {kButane, kMethanol, 0.51212f},  {kButane, kEthane, 0.024297f},
                        {kButane, kPropane, 1e-20f},     {kBenzene, kButane, 1e-20f},
                        {kToluene, kBenzene, 1e-20f},    {kBiphenyl, kToluene, 1e-20f}};
  for (const Pair& e : exact) {
    EXPECT_EQ(kij_value(p, 0, e.i, e.j), e.value) << e.i << "-" << e.j;
    EXPECT_EQ(kij_status(p, 0, e.i, e.j), kKijDefault) << e.i << "-" << e.j;
  }
  // Correlations of a hydrocarbon with a specific compound, in single precision.
  const Pair correlated[] = {{kC30, kMethane, 0.0597031f},     {kC30, kEthane, 0.0592530f},
                             {kC30, kPropane, 0.0582806f},     {kC30, kButane, 0.0555049f},
                             {kC30, kCo2, 0.0746326f},         {kC30, kWater, 0.502636f},
                             {kC30, kMethanol, 0.502636f},     {kBenzene, kMethane, 0.0301139f},
                             {kToluene, kMethane, 0.0333653f}, {kBiphenyl, kMethane, 0.0439325f},
                             {kBenzene, kWater, 0.511673f},    {kBenzene, kCo2, 0.110656f}};
  for (const Pair& e : correlated) {
    EXPECT_NEAR(kij_value(p, 0, e.i, e.j), e.value, 5e-6f * std::fabs(e.value))
        << e.i << "-" << e.j;
    EXPECT_EQ(kij_status(p, 0, e.i, e.j), kKijDefault);
  }
  // Hydrogen is neither listed nor a hydrocarbon: all its pairs stay empty.
  for (int k = 1; k <= kC30; ++k) {
    if (k == kHydrogen) continue;
    EXPECT_EQ(kij_value(p, 0, kHydrogen, k), 0.0f) << k;
    EXPECT_EQ(kij_status(p, 0, kHydrogen, k), kKijFirstNoValue) << k;
  }
  // No temperature coefficients.
  for (int i = 2; i <= kC30; ++i)
    for (int j = 1; j < i; ++j) {
      EXPECT_EQ(kij_value(p, 1, i, j), 0.0f);
      EXPECT_EQ(kij_value(p, 2, i, j), 0.0f);
      EXPECT_EQ(kij_status(p, 1, i, j), kKijNoValue);
    }
}

TEST(KijDefaults, SingleCompoundClassRules) {
  load_package();
  ErrorBuffer<10> err;
  // A second methane, a paraffinic pseudo-compound (kind 7) and one without acentric factor.
  std::array<float, kKijPairs> v1{}, v2{}, v3{};
  std::array<int, kKijPairs> s1{}, s2{}, s3{};
  s1.fill(kKijFirstNoValue);
  LIBRST(err);
  testing::store_items(0, {{1, 16.04}, {2, 190.6}, {4, 9.9e-5}, {5, 0.011}, {23, 1.0}});
  testing::store_text(1, -1, "000074-82-8");
  testing::store_text(1, -3, "C1H4");
  testing::store_items(0, {{1, 16.04}, {2, 190.6}, {4, 9.9e-5}, {5, 0.011}, {23, 1.0}});
  testing::store_text(2, -1, "000074-82-8");
  testing::store_items(0, {{1, 30.07}, {2, 305.3}, {4, 1.48e-4}, {5, 0.099}, {23, 1.0}});
  testing::store_text(3, -1, "000074-84-0");
  testing::store_items(0, {{1, 120.0}, {2, 600.0}, {4, 5e-4}, {5, 0.4}, {23, 7.0}});
  testing::store_items(0, {{1, 44.0}, {2, 500.0}, {4, 2e-4}, {23, 1.0}});
  const int model[1] = {3};
  int count = -1;
  float deflt = 5.0f;
  KIJDEF(0, nullptr, 4, 1, model, true, 1, count, false, v1.data(), s1.data(), false, v2.data(),
         s2.data(), false, v3.data(), s3.data(), deflt, err);
  EXPECT_EQ(codes(err), Codes{-13111});
  EXPECT_EQ(count, 1);
  EXPECT_EQ(deflt, 0.0f);
  const auto at = [](int i, int j) {
    return static_cast<std::size_t>(kij_pair_position(i, j) - 1);
  };
  EXPECT_EQ(v1[at(2, 1)], 0.0f);  // two methanes: no value, but a default status
  EXPECT_EQ(s1[at(2, 1)], kKijDefault);
  EXPECT_EQ(v1[at(4, 3)], 1e-20f);  // paraffinic pseudo-compound with ethane
  EXPECT_EQ(s1[at(4, 3)], kKijDefault);
  for (int k = 1; k <= 4; ++k) {  // no acentric factor: class 0
    EXPECT_EQ(v1[at(5, k)], 0.0f);
    EXPECT_EQ(s1[at(5, k)], kKijFirstNoValue);
  }
  // Methane with the pseudo-compound: the hydrocarbon correlation with built-in constants.
  EXPECT_GT(v1[at(4, 1)], 0.02f);

  // A foreign first table gets status 4, and LOVER false leaves status-1 and -4 pairs alone.
  v1[at(4, 3)] = 0.7f;
  s1[at(4, 3)] = kKijFixed;
  v1[at(3, 1)] = 0.8f;
  s1[at(3, 1)] = kKijDefault;
  s1[at(3, 2)] = kKijNoValue;
  KIJDEF(0, nullptr, 4, 1, model, false, 1, count, true, v1.data(), s1.data(), false, v2.data(),
         s2.data(), false, v3.data(), s3.data(), deflt, err);
  EXPECT_EQ(v1[at(4, 3)], 0.7f);
  EXPECT_EQ(v1[at(3, 1)], 0.8f);
  EXPECT_EQ(v1[at(3, 2)], 1.54511e-2f);
  EXPECT_EQ(s1[at(3, 2)], kKijFixed);
}

TEST(KijDefaults, ParameterSetsByModel) {
  load_package();
  struct Case {
    std::vector<int> model;
    int isub;
    Codes codes;
    float methanol_water;  // compound 8 above 7: set a
    int count;             // tables the defaults need
  };
  const Case cases[] = {{{3}, 1, {}, -0.126f, 1},
                        {{3}, 2, {13112}, 0.0f, 0},
                        {{17, 0, 0, 3}, 1, {}, 0.296615f, 2},
                        {{17, 0, 0, 3}, 2, {}, 0.219979f, 2},
                        {{17, 0, 0, 3}, 3, {}, 0.028197f, 1},
                        {{17, 0, 0, 3}, 4, {13112}, 0.0f, 0},
                        {{17, 0, 0, 1}, 1, {-13112}, 0.0f, 0},
                        {{16, 0, 0, 2}, 1, {-13112}, 0.0f, 0},
                        {{17}, 1, {}, -0.126f, 1},
                        {{16}, 1, {}, -0.126f, 1},
                        {{2}, 1, {}, -0.126f, 1},
                        {{4}, 1, {}, 1.0f, 1},
                        {{4, 1}, 1, {}, -0.126f, 1},
                        {{26}, 1, {}, -0.28404f, 2},
                        {{26}, 2, {}, 2.9569f, 3},
                        {{26}, 3, {-13112}, 0.0f, 0},
                        {{5}, 1, {-13112}, 0.0f, 0},
                        {{}, 1, {-13112}, 0.0f, 0}};
  for (const Case& c : cases) {
    std::array<float, kKijPairs> v1{}, v2{}, v3{};
    std::array<int, kKijPairs> s1{}, s2{}, s3{};
    ErrorBuffer<10> err;
    int count = -1;
    float deflt = 0.0f;
    const int list[2] = {kWater, kMethanol};
    KIJDEF(2, list, 4, static_cast<int>(c.model.size()), c.model.data(), true, c.isub, count, false,
           v1.data(), s1.data(), false, v2.data(), s2.data(), false, v3.data(), s3.data(), deflt,
           err);
    const std::string what = (c.model.empty() ? std::string("none") : std::to_string(c.model[0])) +
                             " ISUB " + std::to_string(c.isub);
    EXPECT_EQ(codes(err), c.codes) << what;
    const std::size_t pos = static_cast<std::size_t>(kij_pair_position(kMethanol, kWater) - 1);
    EXPECT_EQ(v1[pos], c.methanol_water) << what;
    EXPECT_EQ(count, c.count) << what;
  }
}

TEST(KijDefaults, HydrocarbonCorrelation) {
  int count = 0;
  float v = -1.0f;
  MCONST();
  // Family 2 and above: the molar-mass rule.
  KIJHC(4, 1, false, 16.04f, 190.55f, 9.92e-05f, 0.0104f, 415.0f, 874.7255f, 1.7296956e-3f,
        1.0891979f, count, 3, v);
  EXPECT_NEAR(v, 0.0597031f, 3e-7f);
  EXPECT_EQ(count, 1);
  KIJHC(4, 1, false, 16.04f, 190.55f, 9.92e-05f, 0.0104f, 30.07f, 305.33f, 1.483e-4f, 0.0991f,
        count, 3, v);  // less than 21 g/mol apart
  EXPECT_EQ(v, 1e-20f);
  KIJHC(4, 1, false, 90.0f, 0, 0, 0, 200.0f, 0, 0, 0, count, 0, v);  // lighter above 86
  EXPECT_EQ(v, 1e-20f);
  KIJHC(4, 2, false, 40.0f, 0, 0, 0, 60.0f, 0, 0, 0, count, 0, v);  // less than 21 apart
  EXPECT_EQ(v, 1e-20f);
  // Family 1: the critical-volume ratio.
  KIJHC(1, 1, false, 16.0f, 190.0f, 1e-4f, 0.01f, 100.0f, 540.0f, 4e-4f, 0.35f, count, 0, v);
  EXPECT_NEAR(v, (0.0403f - 0.0367f * 0.34f) * 4.0f - 0.11f * 0.34f - 0.041f, 1e-6f);
  KIJHC(1, 1, false, 18.0f, 0, 0, 0, 100.0f, 0, 0, 0, count, 0, v);
  EXPECT_EQ(v, 1e-20f);
  // Set 8: the ratio of Tc Vc, the compound with the larger acentric factor on top.
  KIJHC(3, 8, false, 16.0f, 200.0f, 1e-4f, 0.3f, 30.0f, 100.0f, 1e-4f, 0.1f, count, 0, v);
  EXPECT_NEAR(v, 0.04372f * 2 - 7.202e-4f * 4 + 0.93722f, 1e-6f);
  KIJHC(3, 8, false, 16.0f, 200.0f, 1e-4f, 0.1f, 30.0f, 100.0f, 1e-4f, 0.3f, count, 0, v);
  EXPECT_NEAR(v, 0.04372f * 0.5f - 7.202e-4f * 0.25f + 0.93722f, 1e-6f);
  // Nothing is written for a family below 1, a set outside 1..8 or a status 1 or 4 pair.
  v = -1.0f;
  KIJHC(0, 1, true, 16.0f, 0, 0, 0, 60.0f, 0, 0, 0, count, 0, v);
  KIJHC(4, 9, true, 16.0f, 0, 0, 0, 60.0f, 0, 0, 0, count, 0, v);
  KIJHC(4, 5, false, 16.0f, 0, 0, 0, 60.0f, 0, 0, 0, count, 1, v);
  KIJHC(4, 5, false, 16.0f, 0, 0, 0, 60.0f, 0, 0, 0, count, 4, v);
  EXPECT_EQ(v, -1.0f);
  KIJHC(4, 5, true, 16.0f, 0, 0, 0, 60.0f, 0, 0, 0, count, 4, v);
  EXPECT_EQ(v, 1e-20f);
}

TEST(KijDefaults, SpecificCompoundWithAHydrocarbon) {
  MCONST();
  int count = 0;
  float v = 0.0f;
  const auto xhc = [&](int family, int set, int cls, int subtype, float m, float tc, float vc,
                       float omega) {
    v = -1.0f;
    count = 0;
    KIJXHC(family, set, true, cls, subtype, m, tc, vc, omega, count, 0, v);
    return v;
  };
  // Water: falls towards 0.5 as the acentric factor grows.
  EXPECT_NEAR(xhc(4, 1, 6, 1, 200, 700, 8e-4f, 0.5f), 0.003f / 0.549f + 0.5f, 1e-7f);
  EXPECT_LT(xhc(4, 1, 6, 1, 200, 700, 8e-4f, 1.5f), xhc(4, 1, 6, 1, 200, 700, 8e-4f, 0.5f));
  EXPECT_NEAR(xhc(4, 2, 6, 1, 200, 700, 8e-4f, 0.5f), 0.52f - 0.0012f / 0.549f, 1e-7f);
  // Carbon dioxide: cut at 0 above a critical volume of about 0.0048 m3/mol.
  EXPECT_NEAR(xhc(4, 1, 3, 1, 100, 500, 1e-3f, 0.3f), 0.117f - 0.024494143f, 1e-7f);
  EXPECT_EQ(xhc(4, 1, 3, 1, 600, 900, 5e-3f, 1.2f), 0.0f);
  EXPECT_EQ(xhc(4, 5, 3, 1, 100, 500, 1e-3f, 0.3f), 1e-20f);
  EXPECT_NEAR(xhc(4, 1, 4, 1, 100, 500, 1e-3f, 0.3f), 0.19f, 1e-7f);  // nitrogen, capped
  // Set 6 water: no value for a hydrocarbon of subtype below 1.
  EXPECT_EQ(xhc(4, 6, 6, -1, 100, 500, 1e-3f, 0.3f), 1e-20f);
  EXPECT_NEAR(xhc(4, 6, 6, 1, 100, 500, 1e-3f, 0.3f), 0.48483f - 0.115f - 0.61513f, 1e-6f);
  // Glycols in sets 3 to 5, salts.
  EXPECT_EQ(xhc(4, 3, 8, 1, 100, 500, 1e-3f, 0.3f), 0.35f);
  EXPECT_EQ(xhc(4, 5, 13, 1, 100, 500, 1e-3f, 0.3f), 0.0f);
  EXPECT_EQ(xhc(4, 2, 15, 1, 100, 500, 1e-3f, 0.3f), 1.0f);
  EXPECT_EQ(xhc(4, 5, 15, 1, 100, 500, 1e-3f, 0.3f), 1e-20f);
  EXPECT_NEAR(xhc(4, 8, 15, 1, 100, 500, 1e-3f, 0.3f), 0.19219019f - 0.60899902f + 1.1422224f,
              1e-6f);
  // Set 3 water: the first polynomial below 0.275, the second from it on.
  EXPECT_NEAR(xhc(4, 3, 6, 1, 100, 500, 1e-3f, 0.2f),
              4.11244f * 0.04f - 5.00883f * 0.2f + 0.710276f, 1e-6f);
  EXPECT_NEAR(xhc(4, 3, 6, 1, 100, 500, 1e-3f, 0.3f), 5.397f * 0.09f - 5.959f * 0.3f + 0.8561f,
              1e-6f);
  // ... with the acentric factor held at 0.75 (family 2 and above) or 0.4 (family 1).
  EXPECT_EQ(xhc(4, 4, 6, 1, 100, 500, 1e-3f, 0.9f), xhc(4, 4, 6, 1, 100, 500, 1e-3f, 0.75f));
  EXPECT_NEAR(xhc(1, 4, 6, 1, 100, 500, 1e-3f, 0.9f), 1.27413f * 0.16f - 1.61424f * 0.4f + 1.06208f,
              1e-6f);
  // Family 1 methanol switches to its own second polynomial.
  EXPECT_NEAR(xhc(1, 3, 7, 1, 100, 500, 1e-3f, 0.3f), 21.1037f * 0.3f - 38.3256f * 0.09f - 2.5489f,
              1e-5f);
  // Family 0: nothing written, the table still counted.
  EXPECT_EQ(xhc(0, 3, 6, 1, 100, 500, 1e-3f, 0.3f), -1.0f);
  EXPECT_EQ(count, 1);
  // Class 9 follows x4 in every family.
  EXPECT_NEAR(xhc(0, 5, 9, 1, 100, 500, 1e-3f, 0.3f), 1.19842f * 0.3f - 0.289902f, 1e-6f);
  // Methane and the light paraffins use the hydrocarbon correlation with their own constants.
  EXPECT_NEAR(xhc(4, 1, 2, 1, 415.0f, 874.7255f, 1.7296956e-3f, 1.0891979f), 0.0597031f, 1e-7f);
  // An unknown class or set writes nothing.
  EXPECT_EQ(xhc(4, 1, 22, 1, 100, 500, 1e-3f, 0.3f), -1.0f);
  EXPECT_EQ(xhc(4, 9, 6, 1, 100, 500, 1e-3f, 0.3f), -1.0f);
}

TEST(KijDefaults, ClassPairTables) {
  int count = 0;
  float v1 = -1, v2 = -1, v3 = -1;
  const auto table = [&](int family, int set, int a, int b) {
    v1 = v2 = v3 = -1.0f;
    count = 0;
    KIJXX(family, set, true, a, b, count, 0, v1, v2, v3);
  };
  table(4, 1, 7, 6);
  EXPECT_EQ(v1, -0.126f);
  EXPECT_EQ(v2, -1.0f);  // set 1 has no linear coefficient
  EXPECT_EQ(count, 1);
  table(4, 3, 7, 6);
  EXPECT_EQ(v1, 0.296615f);
  EXPECT_EQ(v2, -6.59808e-3f);
  EXPECT_EQ(count, 2);
  table(4, 4, 7, 6);
  EXPECT_EQ(v2, 4.37244e-3f);
  table(4, 3, 6, 3);  // row 8 holds a linear coefficient
  EXPECT_EQ(kij_class_row(6, 3), 8);
  EXPECT_EQ(count, 2);
  table(4, 3, 5, 3);  // a row without one
  EXPECT_EQ(v2, 0.0f);
  EXPECT_EQ(count, 1);
  table(4, 8, 3, 2);
  EXPECT_EQ(v1, 0.9874f);
  table(4, 8, 16, 2);
  EXPECT_EQ(v1, 1.0544f);
  table(4, 2, 6, 2);
  EXPECT_EQ(v1, 0.5f);
  table(4, 1, 21, 20);  // a pair without a recommended value reads as set
  EXPECT_EQ(v1, 1e-20f);
  table(4, 1, 22, 2);  // classes 22 to 24 hold nothing
  EXPECT_EQ(kij_class_row(22, 2), 191);
  EXPECT_EQ(v1, 0.0f);
  table(3, 7, 21, 20);  // sets 6 and 7 hold 0 in the table
  EXPECT_EQ(v1, 0.0f);
  // Family 4, set 6: the constant and linear coefficients led by water, methanol or glycol.
  table(4, 6, 6, 2);
  EXPECT_EQ(v1, -0.57209f);
  EXPECT_EQ(v2, 9.7469e-4f);
  EXPECT_EQ(v3, 0.0f);
  EXPECT_EQ(count, 2);
  table(4, 6, 7, 6);
  EXPECT_EQ(v1, -0.28404f);
  table(4, 6, 16, 7);
  EXPECT_EQ(v1, -0.15856f);
  table(4, 6, 16, 8);
  EXPECT_EQ(v1, -0.11557f);
  table(4, 6, 9, 6);
  EXPECT_EQ(v1, -0.11f);
  EXPECT_EQ(v2, 0.0f);
  EXPECT_EQ(count, 1);
  table(4, 6, 3, 2);  // neither: the table's set 1
  EXPECT_EQ(v1, 0.093f);
  EXPECT_EQ(v3, 0.0f);
  // Set 7: three coefficients for water with methanol and with glycol.
  table(4, 7, 7, 6);
  EXPECT_EQ(v1, 2.9569f);
  EXPECT_EQ(v2, -11139.0f);
  EXPECT_EQ(v3, -4.2664f);
  EXPECT_EQ(count, 3);
  table(4, 7, 8, 6);
  EXPECT_EQ(v1, -0.015141f);
  table(4, 7, 3, 2);
  EXPECT_EQ(v1, 1e-20f);
  EXPECT_EQ(v2, 0.0f);
  EXPECT_EQ(count, 1);
  // Same class, a forbidden status: nothing.
  table(4, 1, 6, 6);
  EXPECT_EQ(v1, -1.0f);
  v1 = -1.0f;
  KIJXX(4, 1, false, 7, 6, count, kKijDefault, v1, v2, v3);
  EXPECT_EQ(v1, -1.0f);
}

TEST(KijDefaults, OverrideListsLastMatchWins) {
  const KijOverride list[] = {{7, 1, 0.4f}, {8, 1, 0.2f}, {7, 1, 0.45f}, {7, 2, 0.9f}};
  float v = 0.55f;
  apply_kij_overrides(list, 7, 1, v);
  EXPECT_EQ(v, 0.45f);
  apply_kij_overrides(list, 9, 1, v);
  EXPECT_EQ(v, 0.45f);
}

}  // namespace
}  // namespace kelmar
