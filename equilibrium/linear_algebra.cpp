// Dense LU and modified Cholesky solvers of the equilibrium engine (see linear_algebra.h).
#include "equilibrium/linear_algebra.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kelmar {

namespace {

// Column-major element (i, j), 1-based, of a matrix with leading dimension lda.
inline double& element(double* a, int lda, int i, int j) {
  return a[static_cast<std::ptrdiff_t>(j - 1) * lda + (i - 1)];
}
inline double element(const double* a, int lda, int i, int j) {
  return a[static_cast<std::ptrdiff_t>(j - 1) * lda + (i - 1)];
}

}  // namespace

void LUDCMP(double* a, int lda, int n, int* indx, double& d, double* vv, double tol, ErrorList& err) {
  err.reset();
  d = 1.0;
  if (n < 1) return;

  // Implicit scaling: remember the reciprocal of each row's largest magnitude. A row whose
  // largest element is below the tolerance ends the decomposition before anything is changed.
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j) {
      const double mag = std::fabs(element(a, lda, i, j));
      if (mag > big) big = mag;
    }
    if (big < tol) {
      err.append(kLuZeroRow);
      return;
    }
    vv[i - 1] = 1.0 / big;
  }

  // Crout's method, column by column.
  for (int j = 1; j <= n; ++j) {
    // U above the diagonal.
    for (int i = 1; i < j; ++i) {
      double sum = element(a, lda, i, j);
      for (int k = 1; k < i; ++k) sum -= element(a, lda, i, k) * element(a, lda, k, j);
      element(a, lda, i, j) = sum;
    }
    // The diagonal and the column below it; the pivot is the row of largest scaled magnitude,
    // the last such row on a tie.
    double big = 0.0;
    int imax = j;
    for (int i = j; i <= n; ++i) {
      double sum = element(a, lda, i, j);
      for (int k = 1; k < j; ++k) sum -= element(a, lda, i, k) * element(a, lda, k, j);
      element(a, lda, i, j) = sum;
      const double scaled = vv[i - 1] * std::fabs(sum);
      if (scaled >= big) {
        big = scaled;
        imax = i;
      }
    }
    if (imax != j) {
      for (int k = 1; k <= n; ++k) std::swap(element(a, lda, imax, k), element(a, lda, j, k));
      d = -d;
      vv[imax - 1] = vv[j - 1];
    }
    indx[j - 1] = imax;
    const double pivot = element(a, lda, j, j);
    if (std::fabs(pivot) < tol) {
      err.append(kLuSmallPivot);
      return;
    }
    if (j < n) {
      const double recip = 1.0 / pivot;
      for (int i = j + 1; i <= n; ++i) element(a, lda, i, j) *= recip;
    }
  }
}

void LUBKSB(const double* a, int lda, int n, const int* indx, double* b, double shift) {
  // Forward substitution with the interchanges in the order they were made. The sums start at
  // the first row whose entry exceeds SHIFT in magnitude; the rows before it contribute nothing.
  int first = 0;
  for (int i = 1; i <= n; ++i) {
    const int ip = indx[i - 1];
    double sum = b[ip - 1];
    b[ip - 1] = b[i - 1];
    if (first != 0) {
      for (int j = first; j < i; ++j) sum -= element(a, lda, i, j) * b[j - 1];
    } else if (std::fabs(sum) > shift) {
      first = i;
    }
    b[i - 1] = sum;
  }
  // Back substitution with U.
  for (int i = n; i >= 1; --i) {
    double sum = b[i - 1];
    for (int j = i + 1; j <= n; ++j) sum -= element(a, lda, i, j) * b[j - 1];
    b[i - 1] = sum / (element(a, lda, i, i) + shift);
  }
}

void MCHFAC(int n, double* h, bool& modified, double* e, double tau) {
  modified = false;
  const double delta = std::sqrt(tau);  // smallest admissible d_j
  if (n < 1) return;
  auto at = [h, n](int i, int j) -> double& { return h[packed_offset(n, i, j)]; };

  // beta^2 bounds the squared off-diagonal elements of the factor: the largest of delta, the
  // largest off-diagonal magnitude over N and the largest diagonal magnitude.
  double gamma = 0.0;
  double xi = 0.0;
  for (int j = 1; j <= n; ++j) {
    gamma = std::max(gamma, std::fabs(at(j, j)));
    for (int i = j + 1; i <= n; ++i) xi = std::max(xi, std::fabs(at(i, j)));
  }
  const double beta2 = std::max({delta, xi / n, gamma});
  const double theta_cap = 1.0 / delta;

  for (int j = 1; j <= n; ++j) {
    // Column j of the matrix reduced by the columns already factored.
    for (int i = j; i <= n; ++i) {
      double c = at(i, j);
      for (int k = 1; k < j; ++k) c -= at(j, k) * at(i, k);
      at(i, j) = c;
    }
    double theta = 0.0;
    for (int i = j + 1; i <= n; ++i) theta = std::max(theta, std::fabs(at(i, j)));
    const double capped = std::min(theta, theta_cap);
    const double t = theta <= delta ? 0.0 : capped * capped;
    // The pivot: at least |c(j,j)| and delta, and large enough that |L(i,j)| <= beta.
    const double cjj = at(j, j);
    const double dj = std::max({std::fabs(cjj), delta, t / beta2});
    e[j - 1] = dj - cjj;
    const double ljj = std::sqrt(dj);
    at(j, j) = ljj;
    for (int i = j + 1; i <= n; ++i) at(i, j) /= ljj;
  }
  for (int j = 0; j < n; ++j)
    if (e[j] > 0.0) modified = true;
}

void MCHSLV(int n, const double* h, double* b, double shift) {
  auto at = [h, n](int i, int j) { return h[packed_offset(n, i, j)]; };
  for (int i = 1; i <= n; ++i) {
    double sum = b[i - 1];
    for (int k = 1; k < i; ++k) sum -= at(i, k) * b[k - 1];
    b[i - 1] = sum / (at(i, i) + shift);
  }
  for (int i = n; i >= 1; --i) {
    double sum = b[i - 1];
    for (int k = i + 1; k <= n; ++k) sum -= at(k, i) * b[k - 1];
    b[i - 1] = sum / (at(i, i) + shift);
  }
}

}  // namespace kelmar
