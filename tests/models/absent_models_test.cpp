// The answers of the models this library leaves out.
#include <gtest/gtest.h>

#include <vector>

#include "models/phprop.h"

namespace kelmar {
namespace {

// The list starts with two codes; after the call it holds only 10260, so AXCMPM starts the list
// afresh, and every output keeps its value from before the call.
TEST(AbsentModels, CompositionOfASolidPhaseIsNotAvailable) {
  ErrorBuffer<10> err;
  err.append(1);
  err.append(2);
  int istate = 5;
  double z = 0.25;
  double x[12] = {0.5}, lnphi[12] = {0.75};
  const int list[1] = {1};
  const double zref[12] = {}, targets[12] = {};
  AXCMPM(3, istate, z, 300.0, 1e5, 1, list, zref, targets, x, lnphi, err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(err.codes[0], 10260);
  EXPECT_EQ(istate, 5);
  EXPECT_EQ(z, 0.25);
  EXPECT_EQ(x[0], 0.5);
  EXPECT_EQ(lnphi[0], 0.75);

  // A list with no room and no storage: the count still reaches 1, so the code is counted even
  // when it cannot be stored.
  ErrorList none{0, 0, nullptr};
  AXCMPM(3, istate, z, 300.0, 1e5, 1, list, zref, targets, x, lnphi, none);
  EXPECT_EQ(none.count, 1);
}

// Unlike AXCMPM, AXSTBX keeps the earlier codes 7 and 8 and adds 20490 as the third entry.
TEST(AbsentModels, StabilityTestOfSolidPhasesAppendsItsCode) {
  const int labels[3] = {}, pd[46] = {}, states[46] = {}, roots[46] = {}, indic[46] = {};
  const double xm[12] = {}, lm[12] = {}, moles[12 * 46] = {}, z[46] = {}, gs[46] = {},
               gf[46] = {};
  ErrorBuffer<10> err;
  err.append(7);
  err.append(8);
  AXSTBX(300.0, 1e5, 1, labels, xm, lm, 1, moles, pd, states, z, roots, gs, gf, 1, indic, -1,
         err);
  EXPECT_EQ(err.count, 3);
  EXPECT_EQ(err.codes[2], 20490);

  // A full list of room 2: the count rises to 3, but the two stored codes are left as they were.
  int codes[2] = {7, 8};
  ErrorList small{2, 2, codes};
  AXSTBX(300.0, 1e5, 1, labels, xm, lm, 1, moles, pd, states, z, roots, gs, gf, 1, indic, -1,
         small);
  EXPECT_EQ(small.count, 3);
  EXPECT_EQ(codes[0], 7);
  EXPECT_EQ(codes[1], 8);
}

// Both calls leave every output as it was and add no code, so the list keeps its single earlier
// entry.
TEST(AbsentModels, IncipientResidualAndActivityModelChangeNothing) {
  ErrorBuffer<10> err;
  err.append(4);
  double res = 0.125;
  const int list[2] = {1, 2}, slots[2] = {1, 2};
  const double x[24] = {}, lnphi[24] = {}, moles[12] = {};
  AXINCR(300.0, 1e5, 2, list, 2, slots, x, lnphi, 1, moles, res, err);
  EXPECT_EQ(res, 0.125);
  EXPECT_EQ(err.count, 1);

  double gex0 = 1.5, gext0 = 2.5, gextt0 = 3.5;
  double gex[12] = {4.5}, gext[12] = {5.5}, gexn[78] = {6.5};
  const double xx[2] = {0.5, 0.5};
  GEACTM(1, 2, 2, 300.0, 2, list, xx, gex0, gext0, gex, gextt0, gext, gexn, err);
  EXPECT_EQ(gex0, 1.5);
  EXPECT_EQ(gext0, 2.5);
  EXPECT_EQ(gextt0, 3.5);
  EXPECT_EQ(gex[0], 4.5);
  EXPECT_EQ(gext[0], 5.5);
  EXPECT_EQ(gexn[0], 6.5);
  EXPECT_EQ(err.count, 1);
}

}  // namespace
}  // namespace kelmar
