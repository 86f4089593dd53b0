/*
 * Tests the polynomial evaluators POL1, POL1D, POL2, POL2D and POL2D2, the Cholesky solver CHOLSV,
 * and the weighted polynomial least-squares fitter POLFIT. The evaluator tests compare the results
 * exactly with values worked out by hand from widened float coefficients, and compare the
 * derivatives with central differences. The CHOLSV tests use 1-based, column-major arrays with a
 * leading dimension. They check that only the lower triangle is read and overwritten with the
 * factor, whose diagonal is stored as reciprocals, and how a bad pivot resets the error list. The
 * POLFIT tests check the fitted coefficients, the effect of weights, and how codes are appended
 * after entries already in an ErrorList, including past its capacity.
 */
#include "models/phprop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/machine_constants.h"

namespace kelmar {
namespace {

// Arrays are pre-filled with this value so that any entry a routine writes, or wrongly overwrites,
// stops being NaN and the test sees it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Pivot tolerance handed to every CHOLSV and POLFIT call below, unless a test passes its own eps.
double small() {
  // MCONST is called here before machine() is read.
  MCONST();
  return machine().SMALL;
}

// ---------------------------------------------------------------------------------------------
// Temperature polynomials

TEST(TemperaturePolynomial, QuadraticWithBothDerivatives) {
  double y = 0, dy = 0, d2y = 0;
  // Trace with t = 10 and coefficients 1, 2, 3: y = 1 + 2·10 + 3·100 = 321, dy = 2 + 2·3·10 = 62,
  // d2y = 2·3 = 6. All three are exact in double, so EXPECT_EQ holds.
  POL2D2(0, 10.0, 1.0f, 2.0f, 3.0f, y, dy, d2y);
  EXPECT_EQ(y, 321.0);
  EXPECT_EQ(dy, 62.0);
  EXPECT_EQ(d2y, 6.0);
}

// The first argument of each evaluator is run through 0 to 3, a negative value and a large one.
// The results must not depend on it at all.
TEST(TemperaturePolynomial, EveryEvaluatorIgnoresTheFormAndAgreesWithTheOthers) {
  const float a = 0.1f, b = -2.5e-4f, c = 3.0e-7f;
  const double t = 353.15;
  // The expected values widen each float coefficient to double and evaluate the quadratic in
  // Horner order. Because the checks use EXPECT_EQ, the evaluators must round in exactly this way.
  const double lin = double(a) + double(b) * t;
  const double quad = (double(c) * t + double(b)) * t + double(a);
  const double dquad = double(b) + 2.0 * double(c) * t;
  for (int form : {0, 1, 2, 3, -7, 1000}) {
    double y1, y1d, dy1, y2, y2d, dy2, y22, dy22, d2y22;
    POL1(form, t, a, b, y1);
    POL1D(form, t, a, b, y1d, dy1);
    POL2(form, t, a, b, c, y2);
    POL2D(form, t, a, b, c, y2d, dy2);
    POL2D2(form, t, a, b, c, y22, dy22, d2y22);
    EXPECT_EQ(y1, lin) << form;
    EXPECT_EQ(y1d, lin) << form;
    EXPECT_EQ(dy1, double(b)) << form;
    EXPECT_EQ(y2, quad) << form;
    EXPECT_EQ(y2d, quad) << form;
    EXPECT_EQ(dy2, dquad) << form;
    EXPECT_EQ(y22, quad) << form;
    EXPECT_EQ(dy22, dquad) << form;
    EXPECT_EQ(d2y22, 2.0 * double(c)) << form;
  }
}

// A central difference is exact, apart from rounding, for a quadratic value and for its linear
// first derivative, so the 1e-12 tolerance covers rounding only.
TEST(TemperaturePolynomial, DerivativesMatchCentralDifferences) {
  const float a = -0.02f, b = 1.7e-4f, c = -4.1e-7f;
  const double t = 250.0, h = 1e-2;
  double y, dy, d2y, yp, ym, dyp, dym, unused;
  POL2D2(0, t, a, b, c, y, dy, d2y);
  POL2D(0, t + h, a, b, c, yp, dyp);
  POL2D(0, t - h, a, b, c, ym, dym);
  EXPECT_NEAR(dy, (yp - ym) / (2 * h), 1e-12);
  EXPECT_NEAR(d2y, (dyp - dym) / (2 * h), 1e-12);
  // Only the values at t ± h are needed here; the derivative output goes into unused.
  POL1D(0, t + h, a, b, yp, unused);
  POL1D(0, t - h, a, b, ym, unused);
  POL1D(0, t, a, b, y, dy);
  EXPECT_NEAR(dy, (yp - ym) / (2 * h), 1e-12);
}

// ---------------------------------------------------------------------------------------------
// CHOLSV

TEST(CholeskySolve, OneByOne) {
  // Trace: L(1,1) = sqrt(4) = 2. The forward step gives 8 / 2 = 4 and the back step gives 4 / 2 =
  // 2, so b = 2.
  double a = 4, b = 8;
  ErrorBuffer<1> err;
  CHOLSV(1, 1, &a, 1, &b, small(), err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(b, 2.0);
  EXPECT_EQ(a, 0.5);  // the reciprocal of L(1,1) = 2
}

TEST(CholeskySolve, SeveralRightHandSidesFromTheLowerTriangleOnly) {
  // A = [[4, 2, -2], [2, 10, 4], [-2, 4, 9]] = L L^T with L = [[2,0,0],[1,3,0],[-1,5/3,sqrt(47/9)]].
  // Leading dimension 4: the fourth row and the strict upper triangle are NaN and must stay so.
  const int lda = 4;
  // Both the matrix and the right-hand sides use leading dimension 4. Row 4 is padding that CHOLSV
  // must neither read nor write.
  std::vector<double> a(lda * 3, kNaN);
  // Maps 1-based (i, j) to column-major storage: element (i, j) is at (j - 1)·lda + (i - 1). For
  // example, A(3, 2) is a[6].
  auto A = [&](int i, int j) -> double& { return a[(j - 1) * lda + (i - 1)]; };
  A(1, 1) = 4; A(2, 1) = 2; A(3, 1) = -2;
  A(2, 2) = 10; A(3, 2) = 4;
  A(3, 3) = 9;
  // Solutions (1, 2, 3) and (-1, 0, 0.5).
  const double x1[3] = {1, 2, 3}, x2[3] = {-1, 0, 0.5};
  // The right-hand sides are built as full·x, so the exact solutions are known. For x1 = (1, 2, 3)
  // this gives b = (2, 34, 33).
  const double full[3][3] = {{4, 2, -2}, {2, 10, 4}, {-2, 4, 9}};
  // Column k of b starts at k·lda, matching the stride CHOLSV is given.
  std::vector<double> b(lda * 2, kNaN);
  for (int i = 0; i < 3; ++i) {
    b[i] = b[lda + i] = 0;
    for (int j = 0; j < 3; ++j) {
      b[i] += full[i][j] * x1[j];
      b[lda + i] += full[i][j] * x2[j];
    }
  }
  ErrorBuffer<1> err;
  // The call passes leading dimension 4, order 3, two right-hand sides and the pivot tolerance.
  // The solutions overwrite b.
  CHOLSV(lda, 3, a.data(), 2, b.data(), small(), err);
  ASSERT_EQ(err.count, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(b[i], x1[i], 1e-14);
    EXPECT_NEAR(b[lda + i], x2[i], 1e-14);
  }
  // Padding rows of b remain NaN, so the solve touches only the first n rows of each column.
  EXPECT_TRUE(std::isnan(b[3]));
  EXPECT_TRUE(std::isnan(b[lda + 3]));
  // The factor replaces the lower triangle, with each diagonal entry stored as its reciprocal.
  // Trace: L(1,1) = 2 gives 0.5, and L(2,2) = 3 gives 1/3. L(3,3) = sqrt(9 − 1 − 25/9) =
  // sqrt(47/9), which is stored inverted. Off-diagonal entries are stored as they are.
  EXPECT_EQ(A(1, 1), 0.5);
  EXPECT_EQ(A(2, 1), 1.0);
  EXPECT_EQ(A(3, 1), -1.0);
  EXPECT_NEAR(A(2, 2), 1.0 / 3.0, 1e-16);
  EXPECT_NEAR(A(3, 2), 5.0 / 3.0, 1e-15);
  EXPECT_NEAR(A(3, 3), 1.0 / std::sqrt(47.0 / 9.0), 1e-15);
  // The strict upper triangle is still NaN, so it was never read or written.
  EXPECT_TRUE(std::isnan(A(1, 2)));
  EXPECT_TRUE(std::isnan(A(1, 3)));
  EXPECT_TRUE(std::isnan(A(2, 3)));
  for (int j = 1; j <= 3; ++j) EXPECT_TRUE(std::isnan(A(4, j)));
}

// The array is column-major 2×2, and a[2] is the unused upper entry. L(1,1) = 1 and L(2,1) = 2, so
// the second pivot is 1 − 2·2 = −3, which fails.
TEST(CholeskySolve, IndefiniteMatrixRestartsTheListWithOneCodeAndLeavesTheRightHandSide) {
  // [[1, 2], [2, 1]]: the second pivot is 1 - 4 = -3.
  double a[4] = {1, 2, kNaN, 1};
  double b[2] = {3, 4};
  int codes[3] = {-1, -2, -3};
  // The list is built with count 2, capacity 3 and the codes array. The failure leaves count 1
  // with kCholeskyPivot in codes[0], so CHOLSV clears the earlier entries before it appends.
  ErrorList err{2, 3, codes};
  CHOLSV(2, 2, a, 1, b, small(), err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(codes[0], kCholeskyPivot);
  EXPECT_TRUE(ERRFAT(err));
  EXPECT_EQ(b[0], 3.0);
  EXPECT_EQ(b[1], 4.0);
  EXPECT_EQ(a[0], 1.0);  // first column factored: 1/sqrt(1) and 2 * 1
  EXPECT_EQ(a[1], 2.0);
  EXPECT_EQ(a[3], 1.0);  // the failing diagonal is not written
}

// The second pivot is (1 + 1e-6) − 1·1 = 1e-6. It fails against eps = 1e-4 and passes against
// small().
TEST(CholeskySolve, PivotIsJudgedByEps) {
  // Positive definite, second pivot 1e-6.
  double a[4] = {1, 1, kNaN, 1 + 1e-6};
  double b[2] = {1, 1};
  ErrorBuffer<1> err;
  // The same ErrorBuffer is reused in both calls. The second call reports count 0, so each CHOLSV
  // call starts the list afresh.
  CHOLSV(2, 2, a, 1, b, 1e-4, err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), kCholeskyPivot);
  // This is a fresh copy, because the first call has already overwritten part of a.
  double a2[4] = {1, 1, kNaN, 1 + 1e-6};
  CHOLSV(2, 2, a2, 1, b, small(), err);
  EXPECT_EQ(err.count, 0);
  // The exact solution of [[1,1],[1,1+1e-6]]·x = (1,1) is (1, 0). The small pivot magnifies
  // rounding, so the tolerance is looser than in the other tests.
  EXPECT_NEAR(b[0], 1.0, 1e-9);
  EXPECT_NEAR(b[1], 0.0, 1e-9);
}

// A = [[−1]] cannot be factored. With capacity 0 the failure still raises count to 1, but nothing
// is stored in code, and ERRFAT still reports it.
TEST(CholeskySolve, FailureWithoutRoomIsCountedOnly) {
  double a = -1, b = 1;
  int code = 5;
  ErrorList err{0, 0, &code};
  CHOLSV(1, 1, &a, 1, &b, small(), err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(code, 5);
  EXPECT_TRUE(ERRFAT(err));
}

// ---------------------------------------------------------------------------------------------
// POLFIT

// Value of c1 + c2 x + ... at x.
double horner(const std::vector<double>& c, double x) {
  // Walks the coefficients from highest to lowest. For c = {1, 2} and x = 3: s = 2, then 2·3 + 1 =
  // 7.
  double s = 0;
  for (auto it = c.rbegin(); it != c.rend(); ++it) s = s * x + *it;
  return s;
}

TEST(PolynomialFit, StraightLineThroughThreePoints) {
  // y = 1 + 2x holds exactly at every point, so the fit must return c1 = 1 and c2 = 2.
  const double x[3] = {0, 1, 2}, y[3] = {1, 3, 5}, w[3] = {1, 1, 1};
  std::vector<double> c(2, kNaN);
  ErrorBuffer<3> err;
  POLFIT(3, x, y, w, 2, c.data(), small(), err);
  EXPECT_EQ(err.count, 0);
  EXPECT_NEAR(c[0], 1.0, 1e-14);
  EXPECT_NEAR(c[1], 2.0, 1e-14);
}

TEST(PolynomialFit, ReproducesAnExactPolynomialOfEveryAdmittedDegree) {
  // Twenty points on [-1, 1] of a polynomial with NTERM coefficients, fitted with NTERM terms.
  const int n = 20;
  // The x values run evenly from −1 to 1 in steps of 2/19. The weights rise from 0.5 to 1.45, so
  // the fit is truly weighted.
  std::vector<double> x(n), w(n);
  for (int p = 0; p < n; ++p) {
    x[p] = -1.0 + 2.0 * p / (n - 1);
    w[p] = 0.5 + 0.05 * p;
  }
  // truth has eight entries, so kMaxFitTerms must not exceed 8, or truth.begin() + nterm runs past
  // the end.
  const std::vector<double> truth{0.7, -1.3, 2.1, 0.4, -0.9, 1.6, -0.25, 0.8};
  for (int nterm = 1; nterm <= kMaxFitTerms; ++nterm) {
    const std::vector<double> ct(truth.begin(), truth.begin() + nterm);
    std::vector<double> y(n);
    for (int p = 0; p < n; ++p) y[p] = horner(ct, x[p]);
    std::vector<double> c(nterm, kNaN);
    ErrorBuffer<3> err;
    POLFIT(n, x.data(), y.data(), w.data(), nterm, c.data(), small(), err);
    ASSERT_EQ(err.count, 0) << nterm;
    // The 1e-8 tolerance allows for rounding in the higher-degree fits. The coefficients are
    // compared in the same order horner uses, with c[0] as the constant term.
    for (int j = 0; j < nterm; ++j) EXPECT_NEAR(c[j], ct[j], 1e-8) << nterm << " c" << j + 1;
  }
}

// With five distinct x values and five terms, only one polynomial passes through all the points.
// Positive weights then make no difference, and the residual is zero up to rounding.
TEST(PolynomialFit, AsManyTermsAsPointsInterpolates) {
  const double x[5] = {0.1, 0.35, 0.5, 0.72, 0.9}, y[5] = {1.2, -0.4, 0.3, 2.0, 0.9};
  const double w[5] = {1, 3, 0.5, 2, 1};  // weights do not matter for interpolation
  std::vector<double> c(5);
  ErrorBuffer<3> err;
  POLFIT(5, x, y, w, 5, c.data(), small(), err);
  ASSERT_EQ(err.count, 0);
  for (int p = 0; p < 5; ++p) EXPECT_NEAR(horner(c, x[p]), y[p], 1e-9) << p;
}

// With one term, POLFIT solves (Σw)·c = Σw·y. Here Σw = 10 and Σw·y = 1 + 4 + 12 + 32 = 49, so c =
// 4.9.
TEST(PolynomialFit, OneTermIsTheWeightedMean) {
  const double x[4] = {0, 1, 2, 3}, y[4] = {1, 2, 4, 8}, w[4] = {1, 2, 3, 4};
  double c = kNaN;
  ErrorBuffer<1> err;
  POLFIT(4, x, y, w, 1, &c, small(), err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(c, (1 * 1 + 2 * 2 + 3 * 4 + 4 * 8) / 10.0, 1e-14);
}

// The last point (4, 100) is an outlier, which makes any weight error visible. Each POLFIT call
// below reuses err, and each is checked for count 0.
TEST(PolynomialFit, WeightsAreHonoured) {
  const double x[5] = {0, 1, 2, 3, 4}, y[5] = {1.1, 2.9, 5.2, 6.8, 100.0};
  std::vector<double> c_zero(2), c_without(2), c_double(2), c_twice(2), c_scaled(2);
  ErrorBuffer<3> err;
  // A point of weight 0 does not count: the same fit as without it.
  const double w_zero[5] = {1, 1, 1, 1, 0};
  POLFIT(5, x, y, w_zero, 2, c_zero.data(), small(), err);
  ASSERT_EQ(err.count, 0);
  // POLFIT is given n = 4, so it reads only the first four entries of x and y.
  const double w_one[4] = {1, 1, 1, 1};
  POLFIT(4, x, y, w_one, 2, c_without.data(), small(), err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(c_zero[0], c_without[0], 1e-13);
  EXPECT_NEAR(c_zero[1], c_without[1], 1e-13);
  // A weight of 2 counts as the point taken twice.
  const double w_double[4] = {1, 2, 1, 1};
  // Doubling the weight of the point at x = 1 adds it to the sums twice, which is the same as
  // listing it twice with weight 1.
  POLFIT(4, x, y, w_double, 2, c_double.data(), small(), err);
  ASSERT_EQ(err.count, 0);
  const double x_twice[5] = {0, 1, 1, 2, 3}, y_twice[5] = {1.1, 2.9, 2.9, 5.2, 6.8};
  const double w_five[5] = {1, 1, 1, 1, 1};
  POLFIT(5, x_twice, y_twice, w_five, 2, c_twice.data(), small(), err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(c_double[0], c_twice[0], 1e-13);
  EXPECT_NEAR(c_double[1], c_twice[1], 1e-13);
  EXPECT_GT(std::fabs(c_double[0] - c_without[0]), 1e-3);  // and it changes the fit
  // Scaling every weight leaves the fit.
  const double w_scaled[4] = {7, 14, 7, 7};
  // Multiplying every weight by 7 scales both sides of the equations by 7, so the solution is
  // unchanged.
  POLFIT(4, x, y, w_scaled, 2, c_scaled.data(), small(), err);
  ASSERT_EQ(err.count, 0);
  EXPECT_NEAR(c_scaled[0], c_double[0], 1e-13);
  EXPECT_NEAR(c_scaled[1], c_double[1], 1e-13);
}

// Every point lies on y = x, so a successful fit would have overwritten the 42.0 sentinels. The
// check at the end shows that a refused call writes no coefficient.
TEST(PolynomialFit, WrongCountsAreAppendedAndLeaveTheCoefficients) {
  std::vector<double> x(20), y(20), w(20, 1.0);
  for (int p = 0; p < 20; ++p) x[p] = y[p] = p;
  struct Case {
    int n, nterm, code;
  };
  // Any n ≤ 0 gives kFitNoPoints, even when nterm is also invalid, so the point count is checked
  // first. Term counts of 0, −1 and 9 are rejected, as is 4 terms with only 3 points; each gives
  // kFitBadTermCount.
  for (const Case& k : {Case{0, 1, kFitNoPoints}, Case{0, 9, kFitNoPoints}, Case{-3, 2, kFitNoPoints},
                        Case{20, 9, kFitBadTermCount}, Case{20, 0, kFitBadTermCount},
                        Case{20, -1, kFitBadTermCount}, Case{3, 4, kFitBadTermCount}}) {
    std::vector<double> c(9, 42.0);
    int codes[3] = {-9, 0, 0};
    ErrorList err{1, 3, codes};  // already holds one warning
    // Unlike CHOLSV, POLFIT keeps the entry already present and appends its code after it, giving
    // count 2.
    POLFIT(k.n, x.data(), y.data(), w.data(), k.nterm, c.data(), small(), err);
    EXPECT_EQ(err.count, 2) << k.n << " " << k.nterm;
    EXPECT_EQ(codes[0], -9);
    EXPECT_EQ(codes[1], k.code) << k.n << " " << k.nterm;
    for (double v : c) EXPECT_EQ(v, 42.0);
  }
}

// The normal matrix has entries Σw·x^(j+k−2), and the right-hand side has entries Σw·y·x^(j−1).
// With every x equal to 0, the right-hand side is (1 + 2 + 4, 0) = (7, 0), and c receives exactly
// that.
TEST(PolynomialFit, AllAbscissaeZeroCannotFitASlope) {
  // M = [[3, 0], [0, 0]]: the second pivot is 0. COEF receives the unsolved right-hand side.
  const double x[3] = {0, 0, 0}, y[3] = {1, 2, 4}, w[3] = {1, 1, 1};
  double c[2] = {kNaN, kNaN};
  int codes[4] = {-4, 0, 0, 0};
  ErrorList err{1, 4, codes};
  // After the existing −4, the list gains the pivot code from the solve and then
  // kFitNotFactorised, giving count 3.
  POLFIT(3, x, y, w, 2, c, small(), err);
  EXPECT_EQ(err.count, 3);
  EXPECT_EQ(codes[0], -4);
  EXPECT_EQ(codes[1], kCholeskyPivot);
  EXPECT_EQ(codes[2], kFitNotFactorised);
  EXPECT_TRUE(ERRFAT(err));
  EXPECT_EQ(c[0], 7.0);
  EXPECT_EQ(c[1], 0.0);
}

TEST(PolynomialFit, FailureBeyondTheCapacityIsStillCounted) {
  const double x[2] = {0, 0}, y[2] = {1, 2}, w[2] = {1, 1};
  double c[2];
  int codes[1] = {-4};
  ErrorList err{1, 1, codes};  // full
  // The list is already full at count 1 of capacity 1. Both failure codes are counted (count
  // becomes 3) but not stored, and codes[0] keeps −4.
  POLFIT(2, x, y, w, 2, c, small(), err);
  EXPECT_EQ(err.count, 3);
  EXPECT_EQ(codes[0], -4);
  EXPECT_TRUE(ERRFAT(err));
}

TEST(PolynomialFit, SuccessKeepsTheEntriesAlreadyInTheList) {
  const double x[3] = {0, 1, 2}, y[3] = {1, 3, 5}, w[3] = {1, 1, 1};
  double c[2];
  int codes[2] = {-4, 0};
  ErrorList err{1, 2, codes};
  // A successful fit adds nothing, so count stays 1 and codes[1] is never written.
  POLFIT(3, x, y, w, 2, c, small(), err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(codes[0], -4);
  EXPECT_EQ(codes[1], 0);
}

}  // namespace
}  // namespace kelmar
