/*
 * Tests the dense solvers: LU factorisation LUDCMP with back substitution LUBKSB, the packed
 * lower-triangle index packed_offset, and the modified Cholesky factorisation MCHFAC with its
 * solve MCHSLV. Helpers build column-major matrices indexed from 1, padded with NaN outside the
 * leading block, and fill them from pseudo-random numbers with fixed seeds. Residual measures
 * check the results against the unfactored matrix. LUBKSB and MCHSLV read the factor that LUDCMP
 * or MCHFAC left in place, so each solve follows its factorisation on the same storage and pivot
 * list. Errors go into an ErrorList, whose count the factorisation sets anew on each call.
 */
#include "equilibrium/flash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "base/machine_constants.h"

namespace kelmar {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs MCONST before each read of SMALL, so no test needs separate setup for the machine
// constants.
double small() {
  MCONST();
  return machine().SMALL;
}

// A column-major matrix with a leading dimension of its own, padded with NaN so that a routine
// that reads or writes outside the leading block shows it.
struct Matrix {
  // lda may exceed n; rows n+1 to lda hold NaN.
  int lda, n;
  std::vector<double> v;
  // Fills all storage with NaN and then zeroes only the leading n by n block.
  Matrix(int lda_, int n_) : lda(lda_), n(n_), v(static_cast<std::size_t>(lda_) * n_, kNaN) {
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) (*this)(i, j) = 0.0;
  }
  // Rows are given top to bottom; n is the number of rows, so each row should have n entries.
  Matrix(int lda_, std::initializer_list<std::initializer_list<double>> rows)
      : Matrix(lda_, static_cast<int>(rows.size())) {
    int i = 1;
    for (const auto& row : rows) {
      int j = 1;
      for (double x : row) (*this)(i, j++) = x;
      ++i;
    }
  }
  // Element (i, j) lies at (j-1)*lda + (i-1); for example, with lda 6, element (2, 3) is at 13.
  double& operator()(int i, int j) { return v[static_cast<std::size_t>(j - 1) * lda + (i - 1)]; }
  double operator()(int i, int j) const { return v[static_cast<std::size_t>(j - 1) * lda + (i - 1)]; }
  double* data() { return v.data(); }
};

// Deterministic pseudo-random numbers in [-1, 1).
struct Random {
  std::mt19937 gen;
  explicit Random(unsigned seed) : gen(seed) {}
  // gen() lies in [0, 2^32); dividing by 2^31 gives [0, 2), and subtracting 1 gives [-1, 1).
  double operator()() { return static_cast<double>(gen()) / 2147483648.0 - 1.0; }
};

// max_i |(A x - b)_i| / (max |A| * max |x| + max |b|): a backward-error measure of a solution.
double relative_residual(const Matrix& a, const std::vector<double>& x, const std::vector<double>& b) {
  double amax = 0, xmax = 0, bmax = 0, rmax = 0;
  for (int i = 1; i <= a.n; ++i) {
    double r = -b[i - 1];
    for (int j = 1; j <= a.n; ++j) {
      r += a(i, j) * x[j - 1];
      amax = std::max(amax, std::fabs(a(i, j)));
    }
    rmax = std::max(rmax, std::fabs(r));
    xmax = std::max(xmax, std::fabs(x[i - 1]));
    bmax = std::max(bmax, std::fabs(b[i - 1]));
  }
  return rmax / (amax * xmax + bmax);
}

// Factor with LUDCMP and solve one right-hand side; returns the list count.
int lu_solve(Matrix a, std::vector<double>& b, double tol, std::vector<int>* pivots = nullptr) {
  // The -99 fill shows which pivot entries a failing factorisation leaves unset.
  std::vector<int> indx(static_cast<std::size_t>(a.n), -99);
  std::vector<double> vv(static_cast<std::size_t>(a.n));
  double d = 0;
  ErrorBuffer<2> err;
  // a is taken by value, so the caller's matrix stays unfactored for the residual checks; b is
  // solved in place.
  LUDCMP(a.data(), a.lda, a.n, indx.data(), d, vv.data(), tol, err);
  // Back substitution runs only after a clean factorisation; otherwise b comes back as it was
  // given.
  if (err.count == 0) LUBKSB(a.data(), a.lda, a.n, indx.data(), b.data(), tol);
  if (pivots) *pivots = indx;
  return err.count;
}

// ---------------------------------------------------------------------------------------------
// LUDCMP and LUBKSB

TEST(LuDecomposition, SolvesAHandSolvableSystem) {
  // 2x + y + z = 5, 4x - 6y = -2, -2x + 7y + 2z = 9: x = 1, y = 1, z = 2.
  const Matrix a(3, {{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}});
  std::vector<double> b{5, -2, 9};
  ASSERT_EQ(lu_solve(a, b, small()), 0);
  EXPECT_NEAR(b[0], 1.0, 1e-15);
  EXPECT_NEAR(b[1], 1.0, 1e-15);
  EXPECT_NEAR(b[2], 2.0, 1e-15);
}

TEST(LuDecomposition, FactorReproducesTheRowPermutedMatrix) {
  Random rnd(7);
  const int n = 5;
  // Leading dimension 6 for order 5 leaves row 6 as NaN padding.
  Matrix a(6, n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) a(i, j) = rnd();
  Matrix f = a;
  std::vector<int> indx(n);
  std::vector<double> vv(n);
  double d = 0;
  ErrorBuffer<1> err;
  LUDCMP(f.data(), f.lda, n, indx.data(), d, vv.data(), small(), err);
  ASSERT_EQ(err.count, 0);

  // Apply the interchanges in the order they were made, then compare with L U.
  Matrix pa = a;
  int swaps = 0;
  for (int j = 1; j <= n; ++j) {
    // indx[j] names the row that was swapped with row j at step j, so it can never be above j.
    ASSERT_GE(indx[j - 1], j);
    ASSERT_LE(indx[j - 1], n);
    if (indx[j - 1] != j) {
      ++swaps;
      for (int k = 1; k <= n; ++k) std::swap(pa(j, k), pa(indx[j - 1], k));
    }
  }
  // d is the sign of the permutation: +1 for an even number of interchanges and -1 for an odd
  // number.
  EXPECT_EQ(d, swaps % 2 == 0 ? 1.0 : -1.0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double lu = 0;
      // L has a unit diagonal that is not stored (k == i gives 1), with its multipliers below the
      // diagonal; U is stored on and above the diagonal.
      for (int k = 1; k <= std::min(i, j); ++k) lu += (k == i ? 1.0 : f(i, k)) * f(k, j);
      EXPECT_NEAR(lu, pa(i, j), 1e-14) << i << "," << j;
    }
  // The padding row outside the leading block is neither read nor written.
  for (int j = 1; j <= n; ++j) EXPECT_TRUE(std::isnan(f(6, j)));
}

TEST(LuDecomposition, RandomSystemsUpToTheLargestOrderHaveSmallResiduals) {
  Random rnd(11);
  // Every order shares the leading dimension kMaxDenseOrder, so every order except the largest has
  // padding rows.
  for (int n = 1; n <= kMaxDenseOrder; ++n) {
    Matrix a(kMaxDenseOrder, n);
    std::vector<double> b(n);
    for (int j = 1; j <= n; ++j) {
      b[j - 1] = rnd();
      for (int i = 1; i <= n; ++i) a(i, j) = rnd();
    }
    std::vector<double> x = b;
    ASSERT_EQ(lu_solve(a, x, small()), 0) << n;
    EXPECT_LT(relative_residual(a, x, b), 1e-14) << n;
  }
}

TEST(LuDecomposition, IllConditionedHilbertMatrixStillHasASmallResidual) {
  const int n = 8;  // condition number about 1.5e10
  Matrix a(n, n);
  // b holds the row sums, so the exact solution is all ones; x is held only to 1e-4, while the
  // residual must stay below 1e-15.
  std::vector<double> xtrue(n, 1.0), b(n, 0.0);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      a(i, j) = 1.0 / (i + j - 1);
      b[i - 1] += a(i, j);
    }
  std::vector<double> x = b;
  ASSERT_EQ(lu_solve(a, x, small()), 0);
  EXPECT_LT(relative_residual(a, x, b), 1e-15);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], 1.0, 1e-4);
}

TEST(LuDecomposition, ZeroRowFailsInTheScalingPassLeavingEverythingUnset) {
  // The zero row is found before any elimination: the matrix and indx stay unchanged, d is 1, and
  // ERRFAT reports the code as fatal.
  const Matrix a(3, {{5, 1, 2}, {0, 0, 0}, {1, 7, 3}});
  Matrix f = a;
  std::vector<int> indx(3, -99);
  std::vector<double> vv(3);
  double d = 0;
  int codes[2] = {0, 0};
  // The fields are count, capacity and storage, as the later uses of ErrorList show.
  ErrorList err{0, 2, codes};
  LUDCMP(f.data(), 3, 3, indx.data(), d, vv.data(), small(), err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(codes[0], kLuZeroRow);
  EXPECT_TRUE(ERRFAT(err));
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(f.v, a.v);
  for (int k : indx) EXPECT_EQ(k, -99);
}

TEST(LuDecomposition, RowBelowTheToleranceCountsAsZero) {
  // The second row's largest magnitude, 1e-36, counts as zero against the tolerance small().
  const Matrix a(2, {{1, 2}, {1e-36, -1e-36}});
  int codes[1] = {0};
  std::vector<int> indx(2);
  std::vector<double> vv(2);
  double d = 0;
  Matrix f = a;
  ErrorList err{0, 1, codes};
  LUDCMP(f.data(), 2, 2, indx.data(), d, vv.data(), small(), err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(codes[0], kLuZeroRow);
}

TEST(LuDecomposition, ScaledTieGoesToTheLastRow) {
  // Column 1 scaled magnitudes: 1/4, 1, 1 (rows 2 and 3 tie); no later interchange.
  Matrix a(3, {{1, 0, 4}, {2, 1, 1}, {4, 1, 2}});
  std::vector<int> indx(3, -99);
  std::vector<double> vv(3);
  double d = 0;
  ErrorBuffer<1> err;
  LUDCMP(a.data(), 3, 3, indx.data(), d, vv.data(), small(), err);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(indx[0], 3);
  EXPECT_EQ(indx[1], 2);
  EXPECT_EQ(indx[2], 3);
  EXPECT_EQ(d, -1.0);
  EXPECT_EQ(a(3, 3), 3.5);  // U(3,3) by hand
}

TEST(LuDecomposition, SingularMatrixFailsAtTheZeroPivotWithIndexSetUpToIt) {
  // Both rows scale to 1 in column 1, and the tie takes row 2; elimination then leaves U(2,2) = 0,
  // which fails as a small pivot after indx[1] has been set.
  Matrix a(2, {{1, 1}, {1, 1}});
  std::vector<int> indx(2, -99);
  std::vector<double> vv(2);
  double d = 0;
  ErrorBuffer<1> err;
  LUDCMP(a.data(), 2, 2, indx.data(), d, vv.data(), small(), err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), kLuSmallPivot);
  EXPECT_EQ(indx[0], 2);  // the tie in column 1 took row 2
  EXPECT_EQ(indx[1], 2);
  EXPECT_EQ(d, -1.0);
  EXPECT_EQ(a(2, 2), 0.0);
}

TEST(LuDecomposition, NearlySingularPivotIsJudgedByTheTolerance) {
  // After elimination the second pivot is about 1e-12: it fails against a tolerance of 1e-10 and
  // passes against SMALL.
  const Matrix a(2, {{1, 1}, {1, 1 + 1e-12}});
  std::vector<double> b{2, 2 + 1e-12};
  std::vector<double> x = b;
  EXPECT_EQ(lu_solve(a, x, 1e-10), 1);  // pivot about 1e-12 is below 1e-10
  x = b;
  ASSERT_EQ(lu_solve(a, x, small()), 0);
  EXPECT_NEAR(x[0], 1.0, 1e-3);
  EXPECT_NEAR(x[1], 1.0, 1e-3);
  EXPECT_LT(relative_residual(a, x, b), 1e-15);
}

TEST(LuDecomposition, ListIsRestartedNotAppendedTo) {
  const Matrix zero_row(2, {{0, 0}, {1, 1}});
  std::vector<int> indx(2);
  std::vector<double> vv(2);
  double d = 0;
  {  // The caller's own list: its first code is overwritten, the rest stays in storage.
    Matrix f = zero_row;
    int codes[3] = {-5, -6, -7};
    // The count starts at 3, yet the code goes into codes[0], so the count is restarted and
    // nothing is appended.
    ErrorList err{3, 3, codes};
    LUDCMP(f.data(), 2, 2, indx.data(), d, vv.data(), small(), err);
    EXPECT_EQ(err.count, 1);
    EXPECT_EQ(codes[0], kLuZeroRow);
    EXPECT_EQ(codes[1], -6);
  }
  {  // No room: counted, not stored.
    Matrix f = zero_row;
    int code = 17;
    ErrorList err{0, 0, &code};
    LUDCMP(f.data(), 2, 2, indx.data(), d, vv.data(), small(), err);
    EXPECT_EQ(err.count, 1);
    EXPECT_EQ(code, 17);
  }
  {  // Success sets the count to 0 whatever it started at.
    Matrix f(2, {{2, 0}, {0, 3}});
    int codes[1] = {0};
    ErrorList err{5, 1, codes};
    LUDCMP(f.data(), 2, 2, indx.data(), d, vv.data(), small(), err);
    EXPECT_EQ(err.count, 0);
  }
}

// With order 0 no element is touched: d becomes 1, the count is reset to 0, indx keeps -1 and b
// keeps 5.
TEST(LuDecomposition, OrderZeroDoesNothing) {
  double a = 3, vv = 4, b = 5;
  int indx = -1;
  double d = 7;
  int codes[1] = {0};
  ErrorList err{2, 1, codes};
  LUDCMP(&a, 1, 0, &indx, d, &vv, small(), err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(indx, -1);
  LUBKSB(&a, 1, 0, &indx, &b, small());
  EXPECT_EQ(b, 5.0);
}

TEST(LuBackSubstitution, LeadingZeroEntriesTakeNoPartInTheSums) {
  // A factor without interchanges whose multipliers are NaN: sums that took them in would be NaN.
  Matrix f(3, {{2, 1, 1}, {kNaN, 4, 1}, {kNaN, kNaN, 5}});
  const int indx[3] = {1, 2, 3};
  // Forward pass: rows 1 and 2 have zero right-hand sides. Back pass: x3 = 5/5 = 1, x2 = (0 - 1)/4
  // = -0.25, x1 = (0 + 0.25 - 1)/2 = -0.375.
  double b[3] = {0, 0, 5};
  LUBKSB(f.data(), 3, 3, indx, b, small());
  EXPECT_EQ(b[2], 1.0);
  EXPECT_EQ(b[1], -0.25);
  EXPECT_EQ(b[0], -0.375);
}

TEST(LuBackSubstitution, ShiftMarksTheFirstActiveRowAndIsAddedToEachPivot) {
  // Forward: row 1 (0.5) is not above SHIFT = 1, so row 2 takes no term; row 3 starts the sums.
  // Back, with pivots raised by 1: x3 = 5/6, x2 = -(5/6)/5, x1 = (0.5 + 1/6 - 5/6)/3.
  Matrix f(3, {{2, 1, 1}, {2, 4, 1}, {3, 4, 5}});
  const int indx[3] = {1, 2, 3};
  double b[3] = {0.5, 0, 5};
  LUBKSB(f.data(), 3, 3, indx, b, 1.0);
  EXPECT_NEAR(b[2], 5.0 / 6.0, 1e-15);
  EXPECT_NEAR(b[1], -1.0 / 6.0, 1e-15);
  EXPECT_NEAR(b[0], -1.0 / 18.0, 1e-15);
}

TEST(LuBackSubstitution, OneFactorServesSeveralRightHandSides) {
  Matrix a(3, {{0, 2, 1}, {1, 1, 1}, {3, 0, 2}});  // needs an interchange at once
  Matrix f = a;
  int indx[3];
  double vv[3], d;
  ErrorBuffer<1> err;
  LUDCMP(f.data(), 3, 3, indx, d, vv, small(), err);
  ASSERT_EQ(err.count, 0);
  // Solving each unit vector with the same f and indx gives one column of the inverse, which shows
  // that LUBKSB leaves the factor as it was.
  for (int col = 1; col <= 3; ++col) {  // the columns of the inverse
    std::vector<double> e(3, 0.0);
    e[col - 1] = 1.0;
    std::vector<double> x = e;
    LUBKSB(f.data(), 3, 3, indx, x.data(), small());
    EXPECT_LT(relative_residual(a, x, e), 1e-15) << col;
  }
}

// ---------------------------------------------------------------------------------------------
// Packed storage

TEST(PackedStorage, ColumnsOfTheLowerTriangleBeginWithTheirDiagonal) {
  // N = 4: (1,1) (2,1) (3,1) (4,1) (2,2) (3,2) (4,2) (3,3) (4,3) (4,4).
  const int expected[4][4] = {{0, 1, 2, 3}, {1, 4, 5, 6}, {2, 5, 7, 8}, {3, 6, 8, 9}};
  // The offset is symmetric in i and j; for example, (3,2) and (2,3) both map to 5.
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(packed_offset(4, i, j), expected[i - 1][j - 1]);
  static_assert(packed_offset(1, 1, 1) == 0);
  // 300 = 24*25/2, the packed length of the lower triangle of order 24.
  static_assert(kMaxPackedLength == 300);
}

TEST(PackedStorage, LargestOrderFillsThePackedLengthExactlyOnce) {
  std::vector<int> hits(kMaxPackedLength, 0);
  for (int j = 1; j <= kMaxDenseOrder; ++j)
    for (int i = j; i <= kMaxDenseOrder; ++i) {
      const int k = packed_offset(kMaxDenseOrder, i, j);
      ASSERT_GE(k, 0);
      ASSERT_LT(k, kMaxPackedLength);
      ++hits[k];
    }
  for (int h : hits) EXPECT_EQ(h, 1);
}

// ---------------------------------------------------------------------------------------------
// MCHFAC and MCHSLV

// A symmetric matrix in packed storage built from a full one.
std::vector<double> pack(const std::vector<std::vector<double>>& full) {
  const int n = static_cast<int>(full.size());
  // Only entries with i >= j are copied; the upper triangle of full is ignored.
  std::vector<double> h(static_cast<std::size_t>(n) * (n + 1) / 2);
  for (int j = 1; j <= n; ++j)
    for (int i = j; i <= n; ++i) h[packed_offset(n, i, j)] = full[i - 1][j - 1];
  return h;
}

// max |(L L^T - A - diag(E))(i,j)| over the lower triangle.
double reconstruction_error(int n, const std::vector<double>& a, const std::vector<double>& l,
                            const std::vector<double>& e) {
  double worst = 0;
  for (int j = 1; j <= n; ++j)
    for (int i = j; i <= n; ++i) {
      double s = 0;
      // Row i of L times row j of L over k <= j gives entry (i, j) of L L^T, with both factors
      // read from packed storage.
      for (int k = 1; k <= j; ++k) s += l[packed_offset(n, i, k)] * l[packed_offset(n, j, k)];
      const double target = a[packed_offset(n, i, j)] + (i == j ? e[j - 1] : 0.0);
      worst = std::max(worst, std::fabs(s - target));
    }
  return worst;
}

// max_i |((A + diag E) x - b)_i| for a packed A.
double packed_residual(int n, const std::vector<double>& a, const std::vector<double>& e,
                       const std::vector<double>& x, const std::vector<double>& b) {
  double worst = 0;
  for (int i = 1; i <= n; ++i) {
    double r = -b[i - 1] + e[i - 1] * x[i - 1];
    // Here j can exceed i; the symmetric offset then reads the stored entry (j, i).
    for (int j = 1; j <= n; ++j) r += a[packed_offset(n, i, j)] * x[j - 1];
    worst = std::max(worst, std::fabs(r));
  }
  return worst;
}

TEST(ModifiedCholesky, IndefiniteTwoByTwoIsMadePositiveDefinite) {
  // [[1, 2], [2, 1]]: beta^2 = 1; column 1 has theta 2, so d1 = 4; column 2 reduces to 0.
  std::vector<double> h = pack({{1, 2}, {2, 1}});
  // With beta^2 = 1: d1 = max(1, 4, delta) = 4, so e1 = 3, L11 = 2 and L21 = 2/2 = 1; column 2 is
  // reduced to 1 - 1 = 0 and raised to delta.
  double e[2] = {-1, -1};
  bool modified = false;
  const double delta = std::sqrt(small());
  MCHFAC(2, h.data(), modified, e, small());
  EXPECT_TRUE(modified);
  EXPECT_EQ(e[0], 3.0);
  EXPECT_EQ(e[1], delta);
  EXPECT_EQ(h[packed_offset(2, 1, 1)], 2.0);
  EXPECT_EQ(h[packed_offset(2, 2, 1)], 1.0);
  EXPECT_EQ(h[packed_offset(2, 2, 2)], std::sqrt(delta));
}

TEST(ModifiedCholesky, NegativePivotIsReplacedByItsMagnitude) {
  // The pivot -1 is raised to its magnitude 1, so e2 = 1 - (-1) = 2 and L22 = 1.
  std::vector<double> h = pack({{4, 0}, {0, -1}});
  double e[2];
  bool modified = false;
  MCHFAC(2, h.data(), modified, e, small());
  EXPECT_TRUE(modified);
  EXPECT_EQ(e[0], 0.0);
  EXPECT_EQ(e[1], 2.0);  // twice the magnitude of the negative pivot
  EXPECT_EQ(h[0], 2.0);
  EXPECT_EQ(h[1], 0.0);
  EXPECT_EQ(h[2], 1.0);
}

TEST(ModifiedCholesky, PositiveDefiniteDiagonalIsLeftUnmodifiedAndSolved) {
  std::vector<double> h = pack({{4, 0}, {0, 9}});
  double e[2] = {-1, -1};
  bool modified = true;
  MCHFAC(2, h.data(), modified, e, small());
  EXPECT_FALSE(modified);
  EXPECT_EQ(e[0], 0.0);
  EXPECT_EQ(e[1], 0.0);
  EXPECT_EQ(h[0], 2.0);
  EXPECT_EQ(h[2], 3.0);
  // L = diag(2, 3), so L L^T x = (8, 9) gives x = (8/4, 9/9) = (2, 1).
  double b[2] = {8, 9};
  MCHSLV(2, h.data(), b, 0.0);
  EXPECT_EQ(b[0], 2.0);
  EXPECT_EQ(b[1], 1.0);
}

TEST(ModifiedCholesky, SolveAddsTheShiftToTheFactorsDiagonal) {
  // L = diag(2, 3), SHIFT 1: (L + I)(L + I)^T = diag(9, 16).
  const double l[3] = {2, 0, 3};
  // (L + I)(L + I)^T = diag(9, 16) takes (9, 32) to x = (1, 2).
  double b[2] = {9, 32};
  MCHSLV(2, l, b, 1.0);
  EXPECT_EQ(b[0], 1.0);
  EXPECT_EQ(b[1], 2.0);
}

// Each zero pivot is raised to delta = sqrt(SMALL), and each off-diagonal entry stays 0.
TEST(ModifiedCholesky, ZeroMatrixGetsTheSmallestAdmissiblePivots) {
  std::vector<double> h(6, 0.0);
  double e[3];
  bool modified = false;
  MCHFAC(3, h.data(), modified, e, small());
  const double delta = std::sqrt(small());
  EXPECT_TRUE(modified);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(e[j - 1], delta);
    EXPECT_EQ(h[packed_offset(3, j, j)], std::sqrt(delta));
  }
}

TEST(ModifiedCholesky, PositiveDefiniteMatricesGetTheirOrdinaryFactor) {
  Random rnd(3);
  for (int n : {1, 2, 3, 7, 12, kMaxDenseOrder}) {
    // A = B B^T + I is positive definite.
    std::vector<std::vector<double>> bm(n, std::vector<double>(n)), full(n, std::vector<double>(n));
    for (auto& row : bm)
      for (double& x : row) x = rnd();
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double s = i == j ? 1.0 : 0.0;
        for (int k = 0; k < n; ++k) s += bm[i][k] * bm[j][k];
        full[i][j] = s;
      }
    const std::vector<double> a = pack(full);
    std::vector<double> h = a, e(n, -1.0);
    bool modified = true;
    MCHFAC(n, h.data(), modified, e.data(), small());
    EXPECT_FALSE(modified) << n;
    for (double x : e) EXPECT_EQ(x, 0.0) << n;
    // The tolerances grow with n, since rounding in the reconstruction and the solve grows with
    // the order.
    EXPECT_LT(reconstruction_error(n, a, h, e), 1e-12 * n) << n;

    std::vector<double> b(n), x(n);
    for (double& v : b) v = rnd();
    x = b;
    MCHSLV(n, h.data(), x.data(), small());
    EXPECT_LT(packed_residual(n, a, e, x, b), 1e-11 * n) << n;
  }
}

TEST(ModifiedCholesky, IndefiniteMatricesGetAPositiveDefiniteBoundedFactorOfAPerturbedMatrix) {
  Random rnd(5);
  for (int n : {2, 3, 6, 12, kMaxDenseOrder}) {
    std::vector<std::vector<double>> full(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) full[i][j] = full[j][i] = 10.0 * rnd();
    // A negative first diagonal entry makes the matrix surely indefinite.
    full[0][0] = -std::fabs(full[0][0]) - 1.0;  // surely indefinite
    const std::vector<double> a = pack(full);

    double gamma = 0, xi = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        if (i == j) gamma = std::max(gamma, std::fabs(full[i][j]));
        else xi = std::max(xi, std::fabs(full[i][j]));
      }
    // beta^2 = max(sqrt(SMALL), xi/n, gamma) bounds every multiplier of the factor; for [[1, 2],
    // [2, 1]] it gives max(delta, 1, 1) = 1.
    const double beta = std::sqrt(std::max({std::sqrt(small()), xi / n, gamma}));

    std::vector<double> h = a, e(n);
    bool modified = false;
    MCHFAC(n, h.data(), modified, e.data(), small());
    EXPECT_TRUE(modified) << n;
    // The first pivot must rise from -|a11| to at least +|a11|, so its addition is at least twice
    // |a11|.
    EXPECT_GE(e[0], 2.0 * std::fabs(full[0][0])) << n;  // the negative first pivot
    for (int j = 1; j <= n; ++j) {
      EXPECT_GE(e[j - 1], 0.0);
      EXPECT_GT(h[packed_offset(n, j, j)], 0.0);
      for (int i = j + 1; i <= n; ++i) EXPECT_LE(std::fabs(h[packed_offset(n, i, j)]), beta * (1 + 1e-14));
    }
    double scale = 0;
    for (double x : e) scale = std::max(scale, x);
    // The tolerance scales with the largest addition plus 10, the scale of the entries.
    EXPECT_LT(reconstruction_error(n, a, h, e), 1e-13 * n * (scale + 10.0)) << n;

    std::vector<double> b(n), x(n);
    for (double& v : b) v = rnd();
    x = b;
    MCHSLV(n, h.data(), x.data(), small());
    double xmax = 0;
    for (double v : x) xmax = std::max(xmax, std::fabs(v));
    // The residual also scales with the largest |x|, since the perturbed system can have a large
    // solution.
    EXPECT_LT(packed_residual(n, a, e, x, b), 1e-12 * n * (scale + 10.0) * (xmax + 1.0)) << n;
  }
}

// With order 0 only modified is set, to false; h, e and b stay unchanged.
TEST(ModifiedCholesky, OrderZeroLeavesTheAdditionsAlone) {
  double h = 5, e = -3, b = 4;
  bool modified = true;
  MCHFAC(0, &h, modified, &e, small());
  EXPECT_FALSE(modified);
  EXPECT_EQ(e, -3.0);
  EXPECT_EQ(h, 5.0);
  MCHSLV(0, &h, &b, small());
  EXPECT_EQ(b, 4.0);
}

}  // namespace
}  // namespace kelmar
