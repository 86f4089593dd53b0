// The codes of the characterisation routines, one row per cause: the routine, the data given,
// and the exact list that comes back.
#include <gtest/gtest.h>

#include <vector>

#include "compounds/compound_table.h"

namespace kelmar {
namespace {

// Marks a datum as not given; the routines either fill these in or report that too few were given.
constexpr double M_ = -1.0e35;  // missing

using Method = void (*)(int, const int*, int, double&, double&, double&, double&, double&,
                        double&, double&, double&, ErrorList&);

// PCTWUR in the shape of the other methods (its kind and option list are not read).
void twu_reference(int nopt, const int* opt, int, double& cn, double& m, double& sg, double& tb,
                   double& tc, double& pc, double& vc, double& omega, ErrorList& err) {
  // Drops the kind argument so PCTWUR fits the Method pointer type beside PCCHAR, PCKLRD and
  // PCTWUP.
  PCTWUR(nopt, opt, cn, m, sg, tb, tc, pc, vc, omega, err);
}

// One row per cause: the routine, its option list, the kind, the given data and the exact code
// list expected. VC always starts missing.
struct CodeCase {
  const char* cause;
  Method method;
  std::vector<int> opt;
  int kind;
  double cn, m, sg, tb, tc, pc, omega;
  std::vector<int> codes;
};

TEST(PetroleumCodes, EveryCauseGivesItsCode) {
  MCONST();
  // 1e6 psia in Pa at 6894.757 Pa per psia; as PC, it drives the Edmister TB estimate below 1 K.
  const double inf_psia = 6894.757e6;  // 1e6 psia
  // Rows are grouped by routine. Positive codes are failures; -13861 is the one warning, for a
  // negative acentric factor.
  const CodeCase cases[] = {
      // PCCHAR and the equivalent fractions
      {"method 16", PCCHAR, {16}, 12, 30, M_, M_, M_, M_, M_, M_, {12931}},
      {"method 0", PCCHAR, {0, 0}, 12, 30, M_, M_, M_, M_, M_, M_, {12931}},
      {"paraffin without CN", PCCHAR, {13, 0}, 7, M_, 100, M_, M_, M_, M_, M_, {13901}},
      {"paraffin, no equivalent", PCCHAR, {13, 0}, 7, 2.5, M_, M_, M_, M_, M_, M_, {13902}},
      {"fraction without CN", PCCHAR, {13, 0}, 8, M_, 100, 0.8, M_, M_, M_, M_, {13911}},
      {"fraction, no equivalent", PCCHAR, {13, 0}, 8, 1, 26, 0.3, M_, M_, M_, M_, {13914}},
      // PCKLRD: given values out of range
      {"M 0.5", PCCHAR, {13, 0}, 12, 30, 0.5, M_, M_, M_, M_, M_, {13863}},
      {"SG 0.05", PCCHAR, {13, 0}, 12, 30, M_, 0.05, M_, M_, M_, M_, {13863}},
      {"TB 0.5 K", PCCHAR, {13, 0}, 4, 30, M_, M_, 0.5, M_, M_, M_, {13863}},
      {"TC 0.5 K", PCCHAR, {13, 0}, 5, 30, M_, M_, M_, 0.5, M_, M_, {13863}},
      {"PC 0.5 Pa", PCCHAR, {13, 0}, 12, 30, M_, M_, M_, M_, 0.5, M_, {13863}},
      {"OMEGA -1.5", PCCHAR, {13, 0}, 12, 30, M_, M_, M_, M_, M_, -1.5, {13863}},
      // PCKLRD: too few data
      {"only TB", PCCHAR, {13, 0}, 12, M_, M_, M_, 700, M_, M_, M_, {13864}},
      {"nothing", PCCHAR, {13, 0}, 12, M_, M_, M_, M_, M_, M_, M_, {13864}},
      {"only TC", PCKLRD, {13, 0}, 12, M_, M_, M_, M_, 800, M_, M_, {13864}},
      // PCKLRD: estimates out of range
      {"Edmister ratio below SMALL", PCCHAR, {13, 0}, 12, M_, 100, 0.8, M_, 500, 1.0, 0.1, {13862}},
      {"Edmister TB below 1 K", PCCHAR, {13, 0}, 12, M_, 100, 0.8, M_, 1.0, inf_psia, 0.0, {13862}},
      {"Riazi-Al-Sahhaf SG below 0.1", PCCHAR, {13, 0}, 12, M_, 1.0, M_, 300, M_, M_, M_, {13862}},
      {"M equation below 1", PCCHAR, {13}, 12, M_, M_, 5.0, 1.0, M_, M_, M_, {13862}},
      {"Kesler-Lee TC below 1 K", PCCHAR, {13, 0}, 12, M_, 100, 1.0, 10 / 1.8, M_, M_, M_, {13862}},
      {"ln Pc beyond EXPMAX", PCCHAR, {13, 0}, 12, M_, 100, 0.8, 1e5 / 1.8, 1000, M_, M_, {13862}},
      {"VC below SQRSML", PCCHAR, {13, 0}, 12, 30, 415, 1e30, 700, 900, 1e6, 1.0, {13862}},
      // PCKLRD: iterations
      {"boiling-point iteration", PCCHAR, {13, 1}, 12, M_, 1.0, 0.1, M_, M_, M_, M_, {13861}},
      {"specific-gravity iteration", PCCHAR, {13, 1}, 12, M_, 1000, M_, 300, M_, M_, M_, {13865}},
      {"molecular-weight iteration", PCCHAR, {13, 0}, 12, M_, M_, 0.8, 1100, M_, M_, M_, {13866}},
      {"negative acentric factor", PCCHAR, {13, 0}, 12, 2, M_, M_, M_, M_, M_, M_, {-13861}},
      // Twu
      {"reference M0 0.5", twu_reference, {13, 0}, 0, M_, 0.5, M_, M_, M_, M_, M_, {13871}},
      {"reference from CN -0.1", twu_reference, {13, 0}, 0, -0.1, M_, M_, M_, M_, M_, M_, {13871}},
      {"reference without CN or M0", twu_reference,
       {13, 0}, 0, M_, M_, M_, M_, M_, M_, M_, {13872}},
      {"fraction M 0.5", PCTWUP, {13, 0}, 8, M_, 0.5, M_, M_, M_, M_, M_, {13871}},
      {"fraction without CN or M", PCTWUP, {13, 0}, 8, M_, M_, 0.8, M_, M_, M_, M_, {13872}},
      {"fraction's reference fails", PCTWUP, {13, 0}, 8, -0.1, 100, M_, M_, M_, M_, M_, {13871}},
      {"fraction SG 0.05", PCTWUP, {13, 0}, 8, 20, M_, 0.05, M_, M_, M_, M_, {13871}},
      // Cavett
      {"Cavett SG 0.05", PCCHAR, {14}, 12, 30, M_, 0.05, M_, M_, M_, M_, {13881}},
      {"Cavett M 0.5", PCCHAR, {14}, 12, 30, 0.5, M_, M_, M_, M_, M_, {13881}},
      {"Cavett TC below 1 K", PCCHAR, {14}, 12, 3, 50, 1.25, 50, M_, M_, M_, {13881}},
      {"Cavett VC below SQRSML", PCCHAR, {14}, 12, 3, 50, 1.0, 1100, M_, M_, M_, {13881}},
      {"Cavett without M or SG", PCCHAR, {14}, 12, M_, M_, M_, 700, M_, M_, M_, {13882}},
      // Riazi-Al-Sahhaf
      {"RAS M 0.5", PCCHAR, {15}, 7, M_, 0.5, M_, M_, M_, M_, M_, {13891}},
      {"RAS SG below 0.1", PCCHAR, {15}, 7, M_, 1.0, M_, M_, M_, M_, M_, {13891}},
      {"RAS kind without VC", PCCHAR, {15}, 11, M_, 400, M_, M_, M_, M_, M_, {13891}},
      {"RAS without CN or M", PCCHAR, {15}, 7, M_, M_, 0.8, M_, M_, M_, M_, {13892}},
  };
  for (const CodeCase& c : cases) {
    double cn = c.cn, m = c.m, sg = c.sg, tb = c.tb, tc = c.tc, pc = c.pc, vc = M_,
           omega = c.omega;
    ErrorBuffer<10> err;
    // Starting the count at 7 makes the expected count equal the row's code count only if each
    // routine restarts the count rather than appending to it.
    err.count = 7;  // every routine starts its own count
    c.method(static_cast<int>(c.opt.size()), c.opt.data(), c.kind, cn, m, sg, tb, tc, pc, vc,
             omega, err);
    std::vector<int> got;
    // Codes are read from 1 up to stored(), the number actually held in the buffer.
    for (int k = 1; k <= err.stored(); ++k) got.push_back(err.at(k));
    EXPECT_EQ(err.count, static_cast<int>(c.codes.size())) << c.cause;
    EXPECT_EQ(got, c.codes) << c.cause;
  }
}

// What survives a failure: the values computed before it.
TEST(PetroleumCodes, ValuesComputedBeforeAFailureStay) {
  MCONST();
  const int newton[] = {13, 1};
  // Given M 1000 and TB 300 K with option word 1, the Newton solve for SG fails with 13865.
  double cn = M_, m = 1000, sg = M_, tb = 300, tc = M_, pc = M_, vc = M_, omega = M_;
  ErrorBuffer<10> err;
  PCCHAR(2, newton, 12, cn, m, sg, tb, tc, pc, vc, omega, err);
  // err is reused across calls; this works because each routine restarts its count.
  ASSERT_EQ(err.at(1), 13865);
  // 1.88/3.07 = 0.61237785…, where d(ln M)/d(SG) = 1.88/SG − 3.07 is zero, so the last iterate
  // stops at the equation's maximum.
  EXPECT_EQ(sg, 0.6123778501628665);  // the last iterate, floored at the maximum of the equation
  // TC is still missing, so the failure stops the routine before the critical data are computed.
  EXPECT_EQ(tc, M_);

  const int refine[] = {13, 0};
  // With option word 0, refining M from SG 0.8 and TB 1100 K fails with 13866; M keeps the last
  // iterate, at least 57.
  cn = M_, m = M_, sg = 0.8, tb = 1100, tc = M_, pc = M_, vc = M_, omega = M_;
  PCCHAR(2, refine, 12, cn, m, sg, tb, tc, pc, vc, omega, err);
  ASSERT_EQ(err.at(1), 13866);
  EXPECT_GE(m, 57.0);
  EXPECT_EQ(tc, M_);

  // Twu's final range check: everything is written, then the code.
  cn = 20, m = M_, sg = 0.05, tb = M_, tc = M_, pc = M_, vc = M_, omega = M_;
  // SG 0.05 fails only Twu's final range check: M comes from SCNMW(2, 20), and every other output
  // is written before the code.
  PCTWUP(2, refine, 8, cn, m, sg, tb, tc, pc, vc, omega, err);
  ASSERT_EQ(err.at(1), 13871);
  EXPECT_EQ(m, SCNMW(2, 20.0));
  for (double x : {tb, tc, pc, vc, omega}) EXPECT_NE(x, M_);

  // Cavett's critical volume: written, then the code.
  const int cavett[] = {14};
  // With M 50, SG 1.0 and TB 1100 K, Cavett's critical volume comes out negative; it is stored
  // before 13881 is reported.
  cn = 3, m = 50, sg = 1.0, tb = 1100, tc = M_, pc = M_, vc = M_, omega = M_;
  PCCHAR(1, cavett, 12, cn, m, sg, tb, tc, pc, vc, omega, err);
  ASSERT_EQ(err.at(1), 13881);
  EXPECT_LT(vc, 0.0);
}

}  // namespace
}  // namespace kelmar
