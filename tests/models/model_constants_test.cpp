// The model constants loaded from the compound table by the registry reset, and the key check
// of a phase definition against the number of compounds.
#include <gtest/gtest.h>

#include <vector>

#include "models/phprop.h"
#include "tests/support/compound_support.h"
#include "tests/support/model_seams.h"
#include "tests/support/virial_family.h"

namespace kelmar {
namespace {

using testing::codes;

// Methane-like and water-like compounds, and one with only a molecular weight.
void define_compounds(bool with_incomplete = true) {
  MCONST();
  const int a = testing::store_items(0, {{1, 16.043}, {2, 190.56}, {3, 4.599e6}, {4, 9.86e-5},
                                         {5, 0.011}, {19, 0.0}, {23, 1.0}});
  testing::store_text(a, -1, "000074-82-8");
  const int b = testing::store_items(0, {{1, 18.015}, {2, 647.1}, {3, 2.2064e7}, {4, 5.59e-5},
                                         {5, 0.3449}, {19, 1.8}, {23, 12.6}});
  testing::store_text(b, -1, "007732-18-5");
  if (with_incomplete) testing::store_items(0, {{1, 44.0}});
}

TEST(ModelConstants, TheResetLoadsTheCompoundsNowInTheTable) {
  define_compounds();
  ErrorBuffer<10> err;
  MDLINI(err);
  EXPECT_EQ(err.count, 0);  // the missing items of compound 3 only warn, and are dropped
  const ModelConstants& mc = model_constants();
  EXPECT_EQ(mc.NC, 3);
  EXPECT_EQ(mc.R, 8.31441);
  EXPECT_EQ(mc.Tc[0], 190.56);
  EXPECT_EQ(mc.Pc[1], 2.2064e7);
  EXPECT_EQ(mc.omega[1], 0.3449);
  EXPECT_EQ(mc.M[2], 44.0);
  EXPECT_EQ(mc.Vc[0], 9.86e-5);
  EXPECT_EQ(mc.dipole[1], 1.8);
  EXPECT_EQ(mc.CAS[0].view(), "000074-82-8 ");
  EXPECT_EQ(mc.CAS[1].view(), "007732-18-5 ");
  EXPECT_EQ(mc.CAS[2].view(), "            ");
  EXPECT_EQ(mc.kind[0], 1);
  EXPECT_EQ(mc.kind[1], 13);  // nearest integer
  EXPECT_EQ(mc.kind[2], 0);   // item 23 missing
  EXPECT_EQ(mc.Tc[2], -machine().BIG);

  // A compound added later is not in the constants until the next reset.
  testing::store_items(0, {{1, 2.016}, {23, 1.0}});
  EXPECT_EQ(model_constants().NC, 3);
  MDLINI(err);
  EXPECT_EQ(model_constants().NC, 4);
}

// A fetch whose list is fatal (here: its warning overflows a list without room) stops the load:
// the constants fetched before it are loaded, those after it keep their old values, and the
// phase table is still reset.
TEST(ModelConstants, AFatalFetchStopsTheLoadAndKeepsWhatWasLoaded) {
  define_compounds(false);
  ErrorBuffer<10> err;
  MDLINI(err);
  ASSERT_EQ(model_constants().M[0], 16.043);
  const int models[8] = {};
  int phase = 0;
  PHDDEF(1, 0, models, phase, err);

  int slot = 1;
  ErrorBuffer<4> e;
  const int items[2] = {2, 1};
  const double values[2] = {200.0, 30.0};
  CMPSET(slot, true, 2, items, values, e);
  const int omega[1] = {5};
  CMPCLR(slot, 1, omega, e);

  ErrorList none{0, 0, nullptr};
  MDLINI(none);
  EXPECT_EQ(none.count, 2);  // the fetch's warning and the fetch's code 10043
  EXPECT_EQ(model_constants().Tc[0], 200.0);
  EXPECT_EQ(model_constants().omega[0], -machine().BIG);
  EXPECT_EQ(model_constants().M[0], 16.043);  // not fetched again
  int n = -1;
  int list[16];
  PHDLST(n, list);
  EXPECT_EQ(n, 0);
}

TEST(ModelConstants, PhaseKeysAreCheckedAgainstTheNumberOfCompounds) {
  MCONST();
  for (int k = 0; k < 12; ++k) testing::define_compound();
  testing::reset_models(12);
  const int models[8] = {};
  for (int key : {7, -7, 0, 12, 1001, 1003, -1003}) {
    ErrorBuffer<4> err;
    int slot = 0;
    PHDDEF(1, key, models, slot, err);
    EXPECT_EQ(err.count, 0) << key;
  }
  for (int key : {13, -13, 999}) {
    ErrorBuffer<4> err;
    int slot = 0;
    PHDDEF(1, key, models, slot, err);
    EXPECT_EQ(codes(err), std::vector<int>{10291}) << key;
  }
}

// PHPROP on the package's compounds: all compounds in slot order after the reset.
TEST(ModelConstants, TheFirstEvaluationAfterTheResetIsAChange) {
  define_compounds();
  ErrorBuffer<10> err;
  MDLINI(err);
  testing::install_family(17, &testing::kVirialFamily);
  int slot = 0;
  const int options[1] = {17};
  MDLDEF(1, options, false, slot, err);
  const int models[8] = {slot, 0, 0, 0, 0, 0, 0, 0};
  int phase = 0;
  PHDDEF(1, 0, models, phase, err);
  const Counter before = state_counter();
  double x[3] = {0.2, 0.3, 0.5};
  int istate = 0, iaux = 0;
  double zout = 0, v, dvdt, dvdp, dvdn[3], lnphi[3], dlpdt[3], dlpdp[3], dlpdn[6];
  double h, dhdt, dhdp, dhdn[3], s, dsdt, dsdp, dsdn[3];
  PHPROP(phase, 0, istate, iaux, zout, 300.0, 1e5, 0, nullptr, x, RequestMask{}, v, dvdt, dvdp,
         dvdn, RequestMask{true, false, false, false}, lnphi, dlpdt, dlpdp, dlpdn, 0,
         RequestMask{}, h, dhdt, dhdp, dhdn, s, dsdt, dsdp, dsdn, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(state_counter(), before + 3);  // subset, temperature, and IGSW against its first key
  EXPECT_EQ(testing::virial().setups.back().nc, 3);
}

}  // namespace
}  // namespace kelmar
