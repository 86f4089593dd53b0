// Pseudo-compound definition: the heavy fraction "C30+" as the package defines it (basic data,
// derived data, the seven correlation blocks and their origins), the failure codes, fill mode and
// rebuilding, the heavy-residue kinds, and the definition after the eleven bank compounds.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "compounds/compound_table.h"
#include "tests/support/compound_support.h"
#include "tests/support/pseudo_compound_support.h"
#include "tests/support/source_support.h"

namespace kelmar {
namespace {

using testing::codes;
using testing::expect_printed;
using testing::FractionData;
using testing::FractionEstimates;
using testing::ideal_gas_standin;
using testing::item_of;
using testing::origin_of;

using Codes = std::vector<int>;

constexpr double kRel = 1e-5;  // relative tolerance of the values printed to six figures

// The basic data a call passes, all missing unless set.
struct Inputs {
  double cn = kMissing, m = kMissing, sg = kMissing, tb = kMissing;
  double tc = kMissing, pc = kMissing, omega = kMissing;
};

class PseudoCompound : public ::testing::Test {
 protected:
  void SetUp() override {
    MCONST();
    LIBRST(err);
    testing::install_ideal_gas_standin();
  }

  // A characterisation source of kind KIND (13 with the option word WORD); returns its handle.
  int source(int kind = 13, int word = 0) {
    const int code[2] = {kind, word};
    int handle = 0;
    ErrorBuffer<10> e;
    SRCDEF(kind == 13 ? 2 : 1, code, 0, " ", 1, handle, e);  // kind 13 keeps CODE[1] as its word
    EXPECT_EQ(e.count, 0);
    return handle;
  }

  // PSCDEF on the arguments of IN, which come back as PSCDEF leaves them.
  void define(int handle, int& slot, bool lover, std::string_view name, int kind, Inputs& in) {
    PSCDEF(handle, slot, lover, name, kind, in.cn, in.m, in.sg, in.tb, in.tc, in.pc, in.omega,
           err);
  }

  // "C30+" as the package set-up defines it, through source HANDLE; returns the slot.
  int define_c30plus_through(int handle) {
    int slot = 0;
    c30 = Inputs{};
    c30.cn = 30.0;
    define(handle, slot, true, "C30+", 12, c30);
    return slot;
  }
  int define_c30plus() { return define_c30plus_through(source()); }

  // The characterisation and estimates of "C30+" on their own.
  static FractionEstimates c30plus_estimates(FractionData& f) {
    f = FractionData{};
    f.cn = 30.0;
    int count = -1;
    const FractionEstimates e = testing::estimate_fraction({13, 0}, 12, f, count);
    EXPECT_EQ(count, 0);
    return e;
  }

  ErrorBuffer<10> err;
  Inputs c30;
};

// ---- "C30+"

TEST_F(PseudoCompound, C30PlusBasicDataAndOrigins) {
  const int s = define_c30plus();
  ASSERT_EQ(codes(err), Codes{});
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(compound_count(), 1);

  struct Item {
    int item;
    double value;
    double rel;
    int origin;
  };
  const Item items[] = {
      {1, 415.0, 0.0, 1},          {38, 0.9063249, kRel, 1},      {7, 721.613, kRel, 1},
      {2, 874.726, kRel, 1},       {3, 1.01894e6, kRel, 1},       {5, 1.08920, kRel, 1},
      {4, 1.72970e-3, kRel, 1},    {31, 0.242334, kRel, 1},       {42, 30.0, 0.0, 4},
      {23, 12.0, 0.0, 1},          {19, 0.0, 0.0, 1},
  };
  for (const Item& it : items) {
    EXPECT_NEAR(item_of(s, it.item), it.value, it.rel * std::abs(it.value)) << "item " << it.item;
    EXPECT_EQ(origin_of(s, it.item), it.origin) << "item " << it.item;
  }
  // Zc is the stored PC VC / (R TC).
  EXPECT_NEAR(item_of(s, 31), item_of(s, 3) * item_of(s, 4) / (8.31441 * item_of(s, 2)),
              1e-15);

  // The caller's six missing variables come back holding the values used; CN stays.
  EXPECT_EQ(c30.cn, 30.0);
  EXPECT_EQ(c30.m, item_of(s, 1));
  EXPECT_EQ(c30.sg, item_of(s, 38));
  EXPECT_EQ(c30.tb, item_of(s, 7));
  EXPECT_EQ(c30.tc, item_of(s, 2));
  EXPECT_EQ(c30.pc, item_of(s, 3));
  EXPECT_EQ(c30.omega, item_of(s, 5));

  // Slot bookkeeping: status 4, source kind 13 with option word 0, the name "C30+" and blank
  // CAS number, formula and family code, all text origins 0.
  const CompoundSlot& slot = compound_slot(s);
  EXPECT_EQ(slot.status, 4);
  EXPECT_EQ(slot.source[0], 13);
  EXPECT_EQ(slot.source[1], 0);
  EXPECT_EQ(slot.name.trimmed(), "C30+");
  EXPECT_EQ(text_trimmed_length(slot.cas.view()), 0);
  EXPECT_EQ(text_trimmed_length(slot.formula.view()), 0);
  EXPECT_EQ(text_trimmed_length(slot.family.view()), 0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(slot.text_origin[static_cast<std::size_t>(k)], 0) << k;

  // Items the set-up does not write stay missing with origin 0.
  for (int k : {6, 15, 16, 17, 18, 21, 22, 24, 25, 28, 32, 33, 34, 35, 36, 40, 41, 46, 50, 78,
                110, 134, 142, 150, 200, 222, 230}) {
    EXPECT_TRUE(is_missing(item_of(s, k))) << "item " << k;
    EXPECT_EQ(origin_of(s, k), 0) << "item " << k;
  }
}

// Every derived value of the worked example, stored where it belongs with origin 1: the exact
// outputs of the estimates run on their own, and the printed figures.
TEST_F(PseudoCompound, C30PlusDerivedDataInTheirItems) {
  FractionData f;
  const FractionEstimates e = c30plus_estimates(f);
  const int s = define_c30plus();
  ASSERT_EQ(err.count, 0);

  struct Item {
    const char* what;
    int item;
    double exact;
    double printed;
    double unit;
  };
  const Item items[] = {
      {"HF", 8, e.hf, -4.28e5, 1e3},           {"S0", 9, e.s0, 1.21e3, 10.0},
      {"TF", 10, e.tf, 337.0, 1.0},            {"HFUS", 11, e.hfus, 8.34e4, 100.0},
      {"SFUS", 12, e.sfus, 248.0, 1.0},        {"DCPFUS", 13, e.dcpfus, 256.0, 1.0},
      {"DVFUS", 14, e.dvfus, 2.91e-5, 1e-7},   {"PARACHOR", 20, e.parachor, 1.05e3, 10.0},
      {"triple point T", 26, e.tf, 337.0, 1.0}, {"VL25", 29, e.vl25, 4.58e-4, 1e-6},
      {"DELL", 30, e.dell, 1.79e4, 100.0},     {"DELS", 37, e.dels, 3.46e4, 100.0},
  };
  for (const Item& it : items) {
    EXPECT_EQ(item_of(s, it.item), it.exact) << it.what;
    expect_printed(it.what, item_of(s, it.item), it.printed, it.unit);
    EXPECT_EQ(origin_of(s, it.item), 1) << it.what;
  }

  // Groups CH3, CH2, ACH, AC (ids 1, 2, 9, 10) as four pairs.
  EXPECT_EQ(item_of(s, 69), 4.0);
  const std::array<double, 4> ids = {1.0, 2.0, 9.0, 10.0};
  const std::array<double, 4> printed = {1.51, 21.2, 2.92, 4.37};
  const std::array<double, 4> unit = {0.01, 0.1, 0.01, 0.01};
  for (int g = 1; g <= 4; ++g) {
    const std::size_t j = static_cast<std::size_t>(g - 1);
    EXPECT_EQ(item_of(s, 68 + 2 * g), ids[j]) << g;
    EXPECT_EQ(item_of(s, 69 + 2 * g), e.groups[j]) << g;
    expect_printed("group count", item_of(s, 69 + 2 * g), printed[j], unit[j]);
  }
  for (int k = 69; k <= 77; ++k) EXPECT_EQ(origin_of(s, k), 1) << "item " << k;
  EXPECT_TRUE(is_missing(item_of(s, 78)));

  // The coefficients the blocks take from the estimates.
  for (int j = 0; j < 7; ++j) EXPECT_EQ(item_of(s, 211 + j), e.igc[static_cast<std::size_t>(j)]);
  for (int j = 0; j < 5; ++j) EXPECT_EQ(item_of(s, 127 + j), e.visc[static_cast<std::size_t>(j)]);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(item_of(s, 91 + j), e.wag[static_cast<std::size_t>(j)]);
  EXPECT_EQ(item_of(s, 183), e.cpl[0]);
  EXPECT_EQ(item_of(s, 184), e.cpl[1]);
  expect_printed("IGC ainf", item_of(s, 212), 248.0, 1.0);
  expect_printed("IGC a1", item_of(s, 214), 0.696, 0.001);
  expect_printed("IGC a2", item_of(s, 215), -1.97, 0.01);
  expect_printed("VISC A", item_of(s, 127), -10.7, 0.1);
  expect_printed("VISC B", item_of(s, 128), 1.39e3, 10.0);
  expect_printed("VISC D", item_of(s, 130), 1.72e5, 1e3);
  expect_printed("WAG A", item_of(s, 91), -11.2, 0.1);
  expect_printed("WAG B", item_of(s, 92), 1.63, 0.01);
  expect_printed("WAG C", item_of(s, 93), -10.3, 0.1);
  expect_printed("WAG D", item_of(s, 94), -6.75, 0.01);
  expect_printed("CPL A", item_of(s, 183), 272.0, 1.0);
  expect_printed("CPL B", item_of(s, 184), 1.70, 0.01);
  // DHVB enters through the Watson block: A (1 - Tb/Tc)^0.375 = DHVB.
  expect_printed("DHVB", e.dhvb, 6.80e4, 100.0);
  EXPECT_NEAR(item_of(s, 101) * std::pow(1.0 - item_of(s, 7) / item_of(s, 2), 0.375), e.dhvb,
              1e-10 * e.dhvb);
}

// The seven blocks: form, coefficients and range as written, every word with origin 1, the
// words beyond the form's own left missing.
TEST_F(PseudoCompound, C30PlusCorrelationBlocks) {
  FractionData f;
  const FractionEstimates e = c30plus_estimates(f);
  const int s = define_c30plus();
  ASSERT_EQ(err.count, 0);
  const double tc = item_of(s, 2);
  const double tlow = 0.3 * tc;  // below both the boiling point and 288.6 K
  EXPECT_NEAR(tlow, 262.4177, 1e-4);
  const double ighscp_h = ideal_gas_standin().h;
  const double ighscp_s = ideal_gas_standin().s;
  const double a100 = e.dhvb / std::pow(1.0 - item_of(s, 7) / tc, 0.375);

  struct Block {
    int first;
    int last;  // last word of the form
    int block_last;
    std::vector<double> words;  // form, coefficients, Tmin, Tmax
  };
  const Block blocks[] = {
      {90, 96, 99, {3.0, e.wag[0], e.wag[1], e.wag[2], e.wag[3], tlow, tc}},
      {100, 107, 109, {1.0, a100, 0.375, 0.0, 0.0, 0.0, tlow, tc}},
      {126, 133, 133,
       {2.0, e.visc[0], e.visc[1], e.visc[2], e.visc[3], e.visc[4], tlow, tc}},
      {182, 189, 191, {5.0, e.cpl[0], e.cpl[1], 0.0, 0.0, 0.0, 255.0, 0.85 * tc}},
      {208, 219, 219,
       {1.0, -ighscp_h, -ighscp_s, e.igc[0], e.igc[1], e.igc[2], e.igc[3], e.igc[4], e.igc[5],
        e.igc[6], 0.0, 10000.0}},
  };
  for (const Block& b : blocks) {
    for (int k = b.first; k <= b.last; ++k) {
      const double want = b.words[static_cast<std::size_t>(k - b.first)];
      EXPECT_NEAR(item_of(s, k), want, 1e-12 * std::abs(want)) << "item " << k;
      EXPECT_EQ(origin_of(s, k), 1) << "item " << k;
    }
    for (int k = b.last + 1; k <= b.block_last; ++k) {
      EXPECT_TRUE(is_missing(item_of(s, k))) << "item " << k;
      EXPECT_EQ(origin_of(s, k), 0) << "item " << k;
    }
  }
  EXPECT_NEAR(item_of(s, 189), 743.5167, 1e-4);

  // Block 118, form 1, through rho60 at 60 F with the slope -0.0005 rho60 per kelvin there.
  EXPECT_EQ(item_of(s, 118), 1.0);
  const double a = item_of(s, 119), b = item_of(s, 120), c = item_of(s, 121);
  EXPECT_EQ(a, 1.0 / item_of(s, 4));
  EXPECT_NEAR(a, 578.1364, 1e-4);
  EXPECT_NEAR(b, 1881.358, 1e-3);
  EXPECT_NEAR(c, 0.3986403, 1e-7);
  EXPECT_EQ(item_of(s, 122), tlow);
  EXPECT_EQ(item_of(s, 123), tc);
  for (int k = 118; k <= 123; ++k) EXPECT_EQ(origin_of(s, k), 1) << "item " << k;
  for (int k = 124; k <= 125; ++k) EXPECT_TRUE(is_missing(item_of(s, k))) << "item " << k;
  const double rho60 = 999050.0 * item_of(s, 38) / item_of(s, 1);
  EXPECT_NEAR(rho60, 2181.8408, 1e-4);
  const double t60 = 1.0 - 288.7055555555555 / tc;
  EXPECT_NEAR(t60, 0.670, 5e-4);
  EXPECT_NEAR(a + b * std::pow(t60, c), rho60, 1e-9 * rho60);
  EXPECT_NEAR(-b * c * std::pow(t60, c - 1.0) / tc, -0.0005 * rho60, 1e-12 * rho60);

  // Block 192, Chapman-Enskog: sigma 0.809 Vc^(1/3) (Vc in cm3/mol), eps/k Tc / 1.2593.
  EXPECT_EQ(item_of(s, 192), 3.0);
  EXPECT_NEAR(item_of(s, 193), 9.711174, 1e-6);
  EXPECT_NEAR(item_of(s, 193), 0.809 * std::cbrt(1e6 * item_of(s, 4)), 1e-12);
  EXPECT_NEAR(item_of(s, 194), 694.6125, 1e-4);
  EXPECT_NEAR(item_of(s, 194), tc / 1.2593, 1e-9);
  EXPECT_EQ(item_of(s, 195), 0.0);
  EXPECT_EQ(item_of(s, 196), tlow);
  EXPECT_EQ(item_of(s, 197), 10000.0);
  for (int k = 192; k <= 197; ++k) EXPECT_EQ(origin_of(s, k), 1) << "item " << k;

  // Item 27, the triple-point pressure: the Wagner equation at the triple-point temperature.
  const double tr = item_of(s, 26) / tc, t = 1.0 - tr;
  const double ln_pr =
      (e.wag[0] * t + e.wag[1] * std::pow(t, 1.5) + e.wag[2] * t * t * t +
       e.wag[3] * std::pow(t, 6)) /
      tr;
  EXPECT_NEAR(item_of(s, 27), item_of(s, 3) * std::exp(ln_pr), 1e-12 * item_of(s, 27));
  EXPECT_GT(item_of(s, 27), 0.0);
  EXPECT_LT(item_of(s, 27), 1e-3);  // a heavy wax at its melting point
  EXPECT_EQ(origin_of(s, 27), 1);
}

// The ideal-gas evaluation at 298.15 K runs on the slot alone, after block 208 and the kind are
// in place with zero constants; its enthalpy and entropy become the negative constants.
TEST_F(PseudoCompound, IdealGasConstantsComeFromTheEvaluationAt29815) {
  const int s = define_c30plus();
  ASSERT_EQ(err.count, 0);
  const testing::IdealGasStandIn& r = ideal_gas_standin();
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.n, 1);
  EXPECT_EQ(r.first, s);
  EXPECT_EQ(r.t, 298.15);
  EXPECT_FALSE(r.lcp);
  EXPECT_EQ(r.record.item(208), 1.0);
  EXPECT_EQ(r.record.item(209), 0.0);
  EXPECT_EQ(r.record.item(210), 0.0);
  EXPECT_EQ(r.record.item(211), 4.0);
  EXPECT_EQ(r.record.item(219), 10000.0);
  EXPECT_EQ(r.record.item(23), 12.0);
  EXPECT_EQ(item_of(s, 209), -r.h);
  EXPECT_EQ(item_of(s, 210), -r.s);
}

// The evaluators already on hand serve the blocks: vapour viscosity by Chapman-Enskog, liquid
// viscosity and liquid heat capacity by their forms.
TEST_F(PseudoCompound, C30PlusBlocksThroughTheirEvaluators) {
  const int s = define_c30plus();
  ASSERT_EQ(err.count, 0);
  double mu = 0.0, dmu = 0.0;
  ErrorBuffer<10> e;
  VISVAP(1, &s, 600.0, false, &mu, &dmu, e);
  EXPECT_EQ(e.count, 0);
  EXPECT_NEAR(mu, 8.21367e-6, kRel * 8.21367e-6);
  VISVAP(1, &s, 700.0, false, &mu, &dmu, e);
  EXPECT_NEAR(mu, 9.61657e-6, kRel * 9.61657e-6);

  const double tb = item_of(s, 7);
  VISLIQ(1, &s, tb, false, &mu, &dmu, e);
  EXPECT_EQ(e.count, 0);
  const double ln_mu = item_of(s, 127) + item_of(s, 128) / tb + item_of(s, 130) / (tb * tb);
  EXPECT_NEAR(mu, std::exp(ln_mu), 1e-12 * mu);

  double cp = 0.0;
  CPLIQ(1, &s, 400.0, &cp, e);
  EXPECT_EQ(e.count, 0);
  EXPECT_NEAR(cp, item_of(s, 183) + 400.0 * item_of(s, 184), 1e-9 * cp);
  expect_printed("liquid Cp at 400 K", cp, 953.0, 1.0);
}

// ---- Failure codes

TEST_F(PseudoCompound, SlotAndHandleCodesChangeNothing) {
  const int kind13 = source();
  ASSERT_EQ(kind13, 1);
  struct Case {
    const char* what;
    int handle;
    int slot;
    Codes codes;
  };
  const Case cases[] = {
      {"handle 0", 0, 0, {13661}},
      {"handle 6", 6, 0, {13661}},
      {"handle -1", -1, 0, {13661}},
      {"handle 2, which no source holds", 2, 0, {13661}},
      {"slot 13", kind13, 13, {12961}},
      {"slot -1", kind13, -1, {12961}},
  };
  for (const Case& c : cases) {
    Inputs in;
    in.cn = 30.0;
    int slot = c.slot;
    err.count = 7;
    define(c.handle, slot, true, "C30+", 12, in);
    EXPECT_EQ(codes(err), c.codes) << c.what;
    EXPECT_EQ(err.count, 1) << c.what;
    EXPECT_EQ(slot, c.slot) << c.what;
    EXPECT_EQ(compound_count(), 0) << c.what;
    EXPECT_TRUE(is_missing(in.m)) << c.what;
    EXPECT_TRUE(is_missing(in.tc)) << c.what;
    EXPECT_EQ(ideal_gas_standin().calls, 0) << c.what;
  }
}

TEST_F(PseudoCompound, NoFreeSlotGives12964) {
  for (int k = 0; k < 12; ++k) testing::define_compound();
  Inputs in;
  in.cn = 30.0;
  int slot = 0;
  define(source(), slot, true, "C30+", 12, in);
  EXPECT_EQ(codes(err), Codes{12964});
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(compound_kind(compound_record(12)), 1);
  EXPECT_TRUE(is_missing(in.m));
}

// Any entry of the characterisation ends the definition: nothing is stored, NC and the caller's
// arguments stay (the slot chosen for SLOT 0 is still returned).
TEST_F(PseudoCompound, CharacterisationEntriesEndTheDefinition) {
  struct Case {
    const char* what;
    int source_kind;
    int kind;
    Inputs in;
    Codes codes;
  };
  Inputs light;  // a light fraction whose Kesler-Lee acentric factor is negative
  light.m = 30.0;
  light.sg = 0.35;
  light.tb = 150.0;
  Inputs c30only;
  c30only.cn = 30.0;
  Inputs none;
  const Case cases[] = {
      {"warning: negative acentric factor", 13, 4, light, {-13861}},
      {"no critical-volume correlation for kind 12 (method 15)", 15, 12, c30only, {13891}},
      {"no carbon number for the Twu route", 13, 15, none, {13911}},
      {"method 14 without molecular weight and specific gravity", 14, 12, none, {13882}},
      {"a bank source: no characterisation method", 10, 12, c30only, {12931}},
  };
  for (const Case& c : cases) {
    LIBRST(err);
    Inputs in = c.in;
    int slot = 0;
    define(source(c.source_kind), slot, true, "FRACTION", c.kind, in);
    EXPECT_EQ(codes(err), c.codes) << c.what;
    EXPECT_EQ(slot, 1) << c.what;
    EXPECT_FALSE(compound_slot(1).defined()) << c.what;
    EXPECT_EQ(compound_count(), 0) << c.what;
    EXPECT_EQ(in.m, c.in.m) << c.what;
    EXPECT_EQ(in.sg, c.in.sg) << c.what;
    EXPECT_EQ(in.tb, c.in.tb) << c.what;
    EXPECT_EQ(in.tc, c.in.tc) << c.what;
    EXPECT_EQ(in.pc, c.in.pc) << c.what;
    EXPECT_EQ(in.omega, c.in.omega) << c.what;
    EXPECT_EQ(ideal_gas_standin().calls, 0) << c.what;
  }
}

// Fill mode on a slot of kind 2 is refused and leaves the slot as it was.
TEST_F(PseudoCompound, FillModeOnKindTwoGives12923) {
  const int s = testing::store_items(5, {{23, 2.0}, {150, 5.0}});
  testing::store_text(s, -2, "KIND TWO");
  const CompoundSlot before = compound_slot(s);
  Inputs in;
  in.cn = 30.0;
  int slot = s;
  define(source(), slot, false, "C30+", 12, in);
  EXPECT_EQ(codes(err), Codes{12923});
  EXPECT_EQ(slot, s);
  EXPECT_EQ(compound_count(), 5);
  const CompoundSlot& after = compound_slot(s);
  EXPECT_EQ(after.record.items, before.record.items);
  EXPECT_EQ(after.item_origin, before.item_origin);
  EXPECT_EQ(after.name, before.name);
  EXPECT_EQ(after.status, before.status);
  EXPECT_EQ(after.source, before.source);
  EXPECT_TRUE(is_missing(in.m));  // the caller's arguments are not written
  EXPECT_EQ(ideal_gas_standin().calls, 0);

  // LOVER true rebuilds the same slot.
  define(source(), slot, true, "C30+", 12, in);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(item_of(s, 23), 12.0);
  EXPECT_EQ(item_of(s, 1), 415.0);
}

// A kind outside 4, 5, 7..15 is stored as 12 and reported; the slot is defined all the same.
TEST_F(PseudoCompound, KindThreeIsStoredAsTwelveWith12925) {
  Inputs in;
  in.cn = 30.0;
  int slot = 0;
  define(source(), slot, true, "KIND THREE", 3, in);
  EXPECT_EQ(codes(err), Codes{12925});
  EXPECT_TRUE(ERRFAT(err));
  ASSERT_EQ(slot, 1);
  EXPECT_EQ(item_of(1, 23), 12.0);
  EXPECT_EQ(origin_of(1, 23), 1);
  EXPECT_EQ(compound_slot(1).status, 4);
  EXPECT_EQ(item_of(1, 90), 3.0);
  EXPECT_EQ(item_of(1, 192), 3.0);
  EXPECT_FALSE(is_missing(in.tc));
  // Method 13 has no melting rule for this kind: the solid-liquid items stay missing.
  EXPECT_TRUE(is_missing(item_of(1, 10)));
  EXPECT_TRUE(is_missing(item_of(1, 26)));
}

// A fatal ideal-gas evaluation: its entries, then 12922; block 208 marked as no data; the blocks
// after it and the triple-point pressure not written. Warnings of the evaluation are dropped.
TEST_F(PseudoCompound, IdealGasEvaluationOutcomes) {
  struct Case {
    const char* what;
    Codes reported;
    int count;
    Codes codes;
  };
  const Codes eleven(11, -10201);
  const Case cases[] = {
      {"fatal", {13241}, 2, {13241, 12922}},
      {"fatal after a warning", {-10201, 10201}, 3, {-10201, 10201, 12922}},
      {"a warning only", {-10201}, 0, {}},
      {"eleven warnings overflow the list", eleven, 12,
       {-10201, -10201, -10201, -10201, -10201, -10201, -10201, -10201, -10201, -10201}},
  };
  for (const Case& c : cases) {
    LIBRST(err);
    testing::install_ideal_gas_standin();
    ideal_gas_standin().codes = c.reported;
    const int s = define_c30plus();
    EXPECT_EQ(err.count, c.count) << c.what;
    EXPECT_EQ(codes(err), c.codes) << c.what;
    EXPECT_EQ(compound_slot(s).status, 4) << c.what;
    EXPECT_EQ(item_of(s, 118), 1.0) << c.what;
    EXPECT_EQ(item_of(s, 211), 4.0) << c.what;
    EXPECT_FALSE(is_missing(c30.tc)) << c.what;
    if (c.count == 0) {
      EXPECT_EQ(item_of(s, 208), 1.0) << c.what;
      EXPECT_EQ(item_of(s, 209), -ideal_gas_standin().h) << c.what;
      EXPECT_EQ(item_of(s, 192), 3.0) << c.what;
      continue;
    }
    EXPECT_EQ(item_of(s, 208), 0.0) << c.what;
    EXPECT_EQ(origin_of(s, 208), 0) << c.what;
    EXPECT_EQ(item_of(s, 209), 0.0) << c.what;
    for (int k : {126, 90, 100, 182, 192, 27})
      EXPECT_TRUE(is_missing(item_of(s, k))) << c.what << ", item " << k;
  }
}


// ---- Fill mode, rebuilding, the caller's data

// Fill mode on a defined pseudo-compound writes only the missing single items and the blocks
// whose form word reads 0; the rest, the name included, stays.
TEST_F(PseudoCompound, FillModeCompletesOnlyWhatIsMissing) {
  const int s = define_c30plus();
  ASSERT_EQ(err.count, 0);
  const CompoundRecord first = compound_record(s);
  ErrorBuffer<10> e;
  int slot = s;
  const int cleared[] = {118, 7};
  CMPCLR(slot, 2, cleared, e);  // block 118 marked empty (0.0), item 7 missing
  testing::store_items(s, {{5, 0.5}, {92, 7.0}});
  ASSERT_EQ(item_of(s, 118), 0.0);
  ASSERT_TRUE(is_missing(item_of(s, 7)));

  Inputs in;
  in.cn = 30.0;
  define(source(), slot, false, "ANOTHER NAME", 12, in);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(compound_slot(s).name.trimmed(), "C30+");
  EXPECT_EQ(item_of(s, 7), first.item(7));
  EXPECT_EQ(origin_of(s, 7), 1);
  for (int k = 118; k <= 123; ++k) {
    EXPECT_EQ(item_of(s, k), first.item(k)) << "item " << k;
    EXPECT_EQ(origin_of(s, k), 1) << "item " << k;
  }
  EXPECT_EQ(item_of(s, 5), 0.5);  // present items stay, with their origin
  EXPECT_EQ(origin_of(s, 5), 4);
  EXPECT_EQ(item_of(s, 92), 7.0);  // a block item of a present block stays
  EXPECT_EQ(ideal_gas_standin().calls, 1);  // block 208 is present: no second evaluation
  EXPECT_EQ(origin_of(s, 23), 1);
  EXPECT_EQ(compound_slot(s).status, 4);
  // The caller's missing arguments still receive the characterisation's values.
  EXPECT_EQ(in.omega, first.item(5));
}

// Fill mode on a slot whose kind nobody set: the kind is written, the name the caller stored
// stays, and the stored critical temperature sets the block ranges; item 31 is computed from the
// characterisation's values.
TEST_F(PseudoCompound, FillModeOnASlotWithoutKind) {
  const int s = testing::store_items(0, {{2, 900.0}});
  testing::store_text(s, -2, "MY FRACTION");
  ASSERT_EQ(origin_of(s, 23), 0);
  Inputs in;
  in.cn = 30.0;
  int slot = s;
  define(source(), slot, false, "C30+", 12, in);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(item_of(s, 23), 12.0);
  EXPECT_EQ(origin_of(s, 23), 1);
  EXPECT_EQ(compound_slot(s).name.trimmed(), "MY FRACTION");
  EXPECT_EQ(compound_slot(s).text_origin[1], 4);
  EXPECT_EQ(item_of(s, 2), 900.0);
  EXPECT_EQ(origin_of(s, 2), 4);
  EXPECT_EQ(compound_slot(s).source[0], 13);

  FractionData f;
  c30plus_estimates(f);
  EXPECT_EQ(in.tc, f.tc);  // the caller gets the characterisation's value, not item 2
  EXPECT_EQ(item_of(s, 31), f.pc * f.vc / (8.31441 * f.tc));
  const double tlow = 270.0;  // 0.3 of the stored 900 K
  EXPECT_NEAR(item_of(s, 122), tlow, 1e-12);
  EXPECT_EQ(item_of(s, 123), 900.0);
  EXPECT_EQ(item_of(s, 96), 900.0);
  EXPECT_NEAR(item_of(s, 189), 765.0, 1e-12);
  EXPECT_NEAR(item_of(s, 194), 900.0 / 1.2593, 1e-9);
  EXPECT_NEAR(item_of(s, 119), 1.0 / f.vc, 1e-12);
}

// LOVER true on a defined slot rebuilds it: what callers stored is gone, the name replaced.
TEST_F(PseudoCompound, LoverTrueRebuildsADefinedSlot) {
  const int s = define_c30plus();
  testing::store_items(s, {{15, 1.5}, {2, 900.0}});
  testing::store_text(s, -3, "C30H62");
  int slot = s;
  Inputs in;
  in.cn = 30.0;
  define(source(), slot, true, "C30 PLUS", 12, in);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(slot, s);
  EXPECT_TRUE(is_missing(item_of(s, 15)));
  EXPECT_EQ(origin_of(s, 15), 0);
  EXPECT_NEAR(item_of(s, 2), 874.726, kRel * 874.726);
  EXPECT_EQ(compound_slot(s).name.trimmed(), "C30 PLUS");
  EXPECT_EQ(text_trimmed_length(compound_slot(s).formula.view()), 0);
  EXPECT_EQ(ideal_gas_standin().calls, 2);
  EXPECT_EQ(compound_count(), 1);
}

// A given critical temperature is stored with origin 4 and the caller's variable is not
// changed; the missing ones are.
TEST_F(PseudoCompound, GivenValuesKeepOriginFourAndTheCallersVariable) {
  Inputs in;
  in.cn = 30.0;
  in.tc = 900.0;
  int slot = 0;
  define(source(), slot, true, "C30+", 12, in);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(item_of(slot, 2), 900.0, 1e-12);
  EXPECT_EQ(origin_of(slot, 2), 4);
  EXPECT_EQ(in.tc, 900.0);
  EXPECT_EQ(in.m, 415.0);
  EXPECT_EQ(in.m, item_of(slot, 1));
  EXPECT_EQ(origin_of(slot, 1), 1);
  EXPECT_EQ(in.omega, item_of(slot, 5));
  EXPECT_EQ(origin_of(slot, 5), 1);
  EXPECT_EQ(in.pc, item_of(slot, 3));
}

// A light fraction with everything given: origins 4, the caller's variables as they were, and a
// constant-density block because 60 F lies within 0.3 Tc of its critical point.
TEST_F(PseudoCompound, LightFractionGetsAConstantDensityBlock) {
  Inputs in;
  in.cn = 3.0;
  in.m = 44.1;
  in.sg = 0.507;
  in.tb = 231.0;
  in.tc = 369.8;
  in.pc = 4.25e6;
  in.omega = 0.152;
  const Inputs given = in;
  int slot = 0;
  define(source(), slot, true, "LIGHT", 12, in);
  ASSERT_EQ(err.count, 0);
  for (int k : {1, 2, 3, 5, 7, 38, 42}) EXPECT_EQ(origin_of(slot, k), 4) << "item " << k;
  EXPECT_EQ(origin_of(slot, 4), 1);
  EXPECT_EQ(in.m, given.m);
  EXPECT_EQ(in.sg, given.sg);
  EXPECT_EQ(in.tb, given.tb);
  EXPECT_EQ(in.tc, given.tc);
  EXPECT_EQ(in.pc, given.pc);
  EXPECT_EQ(in.omega, given.omega);
  const double tc = item_of(slot, 2);
  EXPECT_NEAR(tc, 369.8, 1e-9);
  const double rho60 = 999050.0 * 0.507 / 44.1;
  EXPECT_EQ(item_of(slot, 118), 1.0);
  EXPECT_NEAR(item_of(slot, 119), rho60, 1e-12 * rho60);
  EXPECT_EQ(item_of(slot, 120), 0.0);
  EXPECT_EQ(item_of(slot, 121), 1.0);
  EXPECT_NEAR(item_of(slot, 122), 0.3 * tc, 1e-12);  // TLOW
  EXPECT_EQ(item_of(slot, 123), tc);
}

// A paraffinic fraction: groups CH3 and CH2 only; the zero counts of ACH and AC are not stored.
TEST_F(PseudoCompound, ZeroGroupCountsAreLeftOut) {
  Inputs in;
  in.cn = 10.0;
  int slot = 0;
  define(source(), slot, true, "PARAFFIN", 7, in);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(item_of(slot, 69), 2.0);
  EXPECT_EQ(item_of(slot, 70), 1.0);
  EXPECT_EQ(item_of(slot, 71), 2.0);
  EXPECT_EQ(item_of(slot, 72), 2.0);
  EXPECT_EQ(item_of(slot, 73), 8.0);
  for (int k = 74; k <= 77; ++k) EXPECT_TRUE(is_missing(item_of(slot, k))) << "item " << k;
  EXPECT_EQ(item_of(slot, 23), 7.0);
}

// ---- The heavy-residue kinds

// The heavy-residue defaults of kinds 5, 11 and 15 (every basic datum but the carbon number).
FractionData residue_defaults() {
  FractionData f;
  f.m = 857.0;
  f.sg = 1.035;
  f.tb = 866.2;
  f.tc = 1040.0;
  f.pc = 1543900.0;
  f.omega = 1.5351;
  return f;
}

// Kind 15 with only the carbon number: the defaults are stored with origin 1 and the caller's
// variables stay missing; the critical volume comes from the characterisation of the defaults.
TEST_F(PseudoCompound, ResidueKindStoresTheDefaults) {
  Inputs in;
  in.cn = 30.0;
  int slot = 0;
  define(source(), slot, true, "RESIDUE", 15, in);
  ASSERT_EQ(err.count, 0);
  struct Item {
    int item;
    double value;
  };
  for (const Item& it : {Item{1, 857.0}, Item{38, 1.035}, Item{7, 866.2}, Item{2, 1040.0},
                         Item{3, 1543900.0}, Item{5, 1.5351}}) {
    EXPECT_EQ(item_of(slot, it.item), it.value) << "item " << it.item;
    EXPECT_EQ(origin_of(slot, it.item), 1) << "item " << it.item;
  }
  for (double v : {in.m, in.sg, in.tb, in.tc, in.pc, in.omega}) EXPECT_TRUE(is_missing(v));
  FractionData f = residue_defaults();
  f.cn = 30.0;
  int count = -1;
  testing::estimate_fraction({13, 0}, 15, f, count);
  ASSERT_EQ(count, 0);
  EXPECT_EQ(item_of(slot, 4), f.vc);
  EXPECT_EQ(item_of(slot, 23), 15.0);
}

// Kind 11: the boiling point is 866.2 K even when the caller gives another; the origin says the
// caller gave one, and the caller's variable is not changed.
TEST_F(PseudoCompound, ResidueBoilingPointReplacesTheCallersValue) {
  Inputs in;
  in.cn = 30.0;
  in.tb = 700.0;
  int slot = 0;
  define(source(), slot, true, "RESIDUE", 11, in);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(item_of(slot, 7), 866.2);
  EXPECT_EQ(origin_of(slot, 7), 4);
  EXPECT_EQ(in.tb, 700.0);
}

// Kind 5 by Cavett: the stored TC, PC and OMEGA are the defaults, but the derived data were made
// with the Edmister acentric factor; the carbon number is the characterisation's.
TEST_F(PseudoCompound, ResidueDerivedDataUseTheCharacterisedValues) {
  Inputs in;
  int slot = 0;
  define(source(14), slot, true, "ASPHALTENE", 5, in);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(item_of(slot, 2), 1040.0);
  EXPECT_EQ(item_of(slot, 3), 1543900.0);
  EXPECT_EQ(item_of(slot, 5), 1.5351);
  FractionData f = residue_defaults();
  int count = -1;
  const FractionEstimates e = testing::estimate_fraction({14}, 5, f, count);
  ASSERT_EQ(count, 0);
  EXPECT_NE(f.omega, 1.5351);  // Edmister's value
  EXPECT_EQ(item_of(slot, 91), e.wag[0]);
  EXPECT_EQ(item_of(slot, 91), -5.96346 - 4.78522 * f.omega);
  EXPECT_EQ(item_of(slot, 42), f.cn);  // estimated, origin 1
  EXPECT_EQ(origin_of(slot, 42), 1);
  EXPECT_EQ(item_of(slot, 4), f.vc);
  EXPECT_EQ(item_of(slot, 31), 1543900.0 * f.vc / (8.31441 * 1040.0));
  EXPECT_EQ(compound_slot(slot).source[0], 14);
  EXPECT_EQ(compound_slot(slot).source[1], 0);
}

// ---- Sources and modes

// The option word of a kind-13 source reaches the characterisation and the slot's source words;
// a kind-15 source is stored with word 0.
TEST_F(PseudoCompound, SourceWordsReachTheCharacterisationAndTheSlot) {
  Inputs in;
  in.cn = 30.0;
  int slot = 0;
  define(source(13, 1), slot, true, "C30+", 12, in);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(compound_slot(slot).source[0], 13);
  EXPECT_EQ(compound_slot(slot).source[1], 1);
  FractionData f;
  f.cn = 30.0;
  int count = -1;
  testing::estimate_fraction({13, 1}, 12, f, count);
  EXPECT_EQ(item_of(slot, 7), f.tb);

  Inputs p;
  p.cn = 30.0;
  slot = 0;
  define(source(15), slot, true, "PARAFFIN", 7, p);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(compound_slot(slot).source[0], 15);
  EXPECT_EQ(compound_slot(slot).source[1], 0);
}

// PSCDF2 hands its mode and value to the solid-liquid estimate.
TEST_F(PseudoCompound, SecondModeOfTheSolidLiquidEstimate) {
  Inputs in;
  in.cn = 30.0;
  int slot = 0;
  PSCDF2(source(), slot, true, "C30+", 12, 1, 300.0, in.cn, in.m, in.sg, in.tb, in.tc, in.pc,
         in.omega, err);
  ASSERT_EQ(err.count, 0);
  FractionData f;
  f.cn = 30.0;
  int count = -1;
  const FractionEstimates e = testing::estimate_fraction({13, 0}, 12, f, count, 1, 300.0);
  const FractionEstimates ordinary = c30plus_estimates(f);
  EXPECT_NE(e.tf, ordinary.tf);
  EXPECT_EQ(item_of(slot, 10), e.tf);
  EXPECT_EQ(item_of(slot, 11), e.hfus);
  EXPECT_EQ(item_of(slot, 12), e.sfus);
  EXPECT_EQ(item_of(slot, 26), e.tf);
}

// PSCSET on an option list of its own; a method the characterisation does not know is refused.
TEST_F(PseudoCompound, OptionListsGoStraightToTheWork) {
  Inputs in;
  in.cn = 30.0;
  int slot = 3;
  const int unknown[] = {16, 0};
  PSCSET(2, unknown, 12, 0, 0.0, slot, true, "C30+", in.cn, in.m, in.sg, in.tb, in.tc, in.pc,
         in.omega, err);
  EXPECT_EQ(codes(err), Codes{12931});
  EXPECT_EQ(compound_count(), 0);
  const int method13[] = {13, 0};
  PSCSET(2, method13, 12, 0, 0.0, slot, true, "C30+", in.cn, in.m, in.sg, in.tb, in.tc, in.pc,
         in.omega, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(compound_count(), 3);
  EXPECT_EQ(item_of(3, 1), 415.0);
}

// ---- With the library's own correlations

// The same set-up without the ideal-gas stand-in: the block's evaluation is the library's.
class PseudoCompoundEvaluated : public PseudoCompound {
 protected:
  void SetUp() override {
    PseudoCompound::SetUp();
    pseudo_compound_services().ighscp = &IGHSCP;
  }
};

// The ideal-gas enthalpy and entropy of "C30+" are zero at 298.15 K; the heat capacity is the
// worked example's and the enthalpy and entropy are its integrals.
TEST_F(PseudoCompoundEvaluated, IdealGasEnthalpyAndEntropyZeroAt29815) {
  const int s = define_c30plus();
  ASSERT_EQ(codes(err), Codes{});
  double h = 1.0, e = 1.0, cp = 0.0;
  ErrorBuffer<10> l;
  IGHSCP(1, &s, 298.15, true, &h, &e, &cp, l);
  EXPECT_EQ(l.count, 0);
  EXPECT_NEAR(h, 0.0, 1e-9);
  EXPECT_NEAR(e, 0.0, 1e-12);
  expect_printed("Cp/R at 298.15 K", cp / 8.31441, 76.1, 0.1);
  IGHSCP(1, &s, 700.0, true, &h, &e, &cp, l);
  expect_printed("Cp/R at 700 K", cp / 8.31441, 151.0, 1.0);
  // dH/dT = Cp and T dS/dT = Cp at 500 K, by central differences.
  const double t = 500.0, dt = 0.01;
  double hp, hm, sp, sm, cpp, cpm, cp500;
  IGHSCP(1, &s, t + dt, false, &hp, &sp, &cpp, l);
  IGHSCP(1, &s, t - dt, false, &hm, &sm, &cpm, l);
  IGHSCP(1, &s, t, true, &h, &e, &cp500, l);
  EXPECT_NEAR((hp - hm) / (2.0 * dt), cp500, 1e-6 * cp500);
  EXPECT_NEAR(t * (sp - sm) / (2.0 * dt), cp500, 1e-6 * cp500);
}

// The saturation blocks: the vapour pressure is Pc at Tc and about one atmosphere at the normal
// boiling point, and equals the triple-point pressure at the triple-point temperature; the
// liquid density passes through rho60 with its slope; the heat of vaporisation at the boiling
// point is the estimate's.
TEST_F(PseudoCompoundEvaluated, SaturationBlocksThroughTheirEvaluators) {
  FractionData f;
  const FractionEstimates est = c30plus_estimates(f);
  const int s = define_c30plus();
  ASSERT_EQ(err.count, 0);
  const double tc = item_of(s, 2), pc = item_of(s, 3), tb = item_of(s, 7);
  double p = 0.0, dp = 0.0;
  ErrorBuffer<10> l;
  TDVAPP(1, &s, tc, false, &p, &dp, l);
  EXPECT_NEAR(p, pc, 1e-12 * pc);
  EXPECT_EQ(codes(l), Codes{-13151});  // Tc itself is where the line beyond Tc begins
  TDVAPP(1, &s, tc * (1.0 - 1e-9), false, &p, &dp, l);
  EXPECT_EQ(l.count, 0);
  EXPECT_NEAR(p, pc, 1e-6 * pc);
  TDVAPP(1, &s, tb, false, &p, &dp, l);
  EXPECT_EQ(l.count, 0);
  EXPECT_NEAR(p, 101325.0, 0.03 * 101325.0);
  TDVAPP(1, &s, item_of(s, 26), false, &p, &dp, l);
  EXPECT_EQ(l.count, 0);
  EXPECT_NEAR(p, item_of(s, 27), 1e-9 * item_of(s, 27));

  double rho = 0.0, drho = 0.0, d2rho = 0.0;
  TDLDEN(1, &s, 288.7055555555555, 1, &rho, &drho, &d2rho, l);
  EXPECT_EQ(l.count, 0);
  const double rho60 = 999050.0 * item_of(s, 38) / item_of(s, 1);
  EXPECT_NEAR(rho, rho60, 1e-9 * rho60);
  EXPECT_NEAR(drho, -0.0005 * rho60, 1e-9 * rho60);

  double dhv = 0.0, ddhv = 0.0;
  TDHVAP(1, &s, tb, false, &dhv, &ddhv, l);
  EXPECT_EQ(l.count, 0);
  EXPECT_NEAR(dhv, est.dhvb, 1e-10 * est.dhvb);
}

// As the package set-up does it: the eleven bank compounds in slots 1 to 11, then "C30+" through
// a kind-13 source with slot 0 goes to slot 12 and reports nothing at all (the set-up stops on
// any entry); its formula and CAS number read back blank, as the catalogue hands them out.
TEST_F(PseudoCompoundEvaluated, AfterTheElevenBankCompounds) {
  testing::load_package_bank_compounds();
  ASSERT_EQ(compound_count(), 11);
  ErrorBuffer<10> e;
  const int handle = testing::define_source(13, e);
  ASSERT_EQ(e.count, 0);
  EXPECT_EQ(handle, 2);
  const int s = define_c30plus_through(handle);
  EXPECT_EQ(s, 12);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(codes(err), Codes{});
  EXPECT_EQ(compound_count(), 12);
  EXPECT_EQ(item_of(12, 1), 415.0);
  EXPECT_EQ(compound_kind(compound_record(12)), 12);

  const int list[1] = {12};
  for (int item : {-3, -1}) {
    char text[72];
    CMPSTR(1, list, item, text, 72, e);
    EXPECT_EQ(codes(e), Codes{-13261}) << item;
    EXPECT_EQ(text_trimmed_length(std::string_view(text, 72)), 0) << item;
  }
  char name[72];
  CMPSTR(1, list, -2, name, 72, e);
  EXPECT_EQ(e.count, 0);
  EXPECT_EQ(text_trimmed(std::string_view(name, 72)), "C30+");
  // The bank compounds are untouched.
  EXPECT_EQ(compound_slot(7).name.trimmed(), "WATER");
  EXPECT_EQ(compound_kind(compound_record(11)), 1);
}

}  // namespace
}  // namespace kelmar
