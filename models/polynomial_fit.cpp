// Temperature polynomials and the weighted least-squares polynomial fit (see polynomial_fit.h).
#include "models/polynomial_fit.h"

#include <cmath>
#include <cstddef>

namespace kelmar {

namespace {

// Column-major element (i, j), 1-based, of a matrix with leading dimension lda.
inline double& element(double* a, int lda, int i, int j) {
  return a[static_cast<std::ptrdiff_t>(j - 1) * lda + (i - 1)];
}

}  // namespace

void POL1(int /*form*/, double t, float a, float b, double& y) {
  y = double(a) + double(b) * t;
}

void POL1D(int form, double t, float a, float b, double& y, double& dy) {
  POL1(form, t, a, b, y);
  dy = double(b);
}

void POL2(int /*form*/, double t, float a, float b, float c, double& y) {
  y = (double(c) * t + double(b)) * t + double(a);
}

void POL2D(int form, double t, float a, float b, float c, double& y, double& dy) {
  POL2(form, t, a, b, c, y);
  dy = double(b) + 2.0 * double(c) * t;
}

void POL2D2(int form, double t, float a, float b, float c, double& y, double& dy, double& d2y) {
  POL2D(form, t, a, b, c, y, dy);
  d2y = 2.0 * double(c);
}

void POLFIT(int n, const double* x, const double* y, const double* w, int nterm, double* coef,
            double eps, ErrorList& err) {
  if (n < 1) {
    err.append(kFitNoPoints);
    return;
  }
  if (nterm < 1 || nterm > n || nterm > kMaxFitTerms) {
    err.append(kFitBadTermCount);
    return;
  }

  // Normal equations M c = r with M(j,k) = sum W x^(j+k-2) and r(j) = sum W y x^(j-1); the
  // powers are integer powers by repeated products, x^0 = 1 also for x = 0.
  constexpr int ld = kMaxFitTerms;
  double m[ld * ld] = {};
  double r[ld] = {};
  double power[2 * kMaxFitTerms - 1];
  for (int p = 0; p < n; ++p) {
    power[0] = 1.0;
    for (int e = 1; e <= 2 * nterm - 2; ++e) power[e] = power[e - 1] * x[p];
    for (int k = 1; k <= nterm; ++k) {
      for (int j = 1; j <= nterm; ++j) element(m, ld, j, k) += w[p] * power[j + k - 2];
    }
    for (int j = 1; j <= nterm; ++j) r[j - 1] += w[p] * y[p] * power[j - 1];
  }

  ErrorList sub = err.tail();
  CHOLSV(ld, nterm, m, 1, r, eps, sub);
  err.absorb(sub);
  if (sub.count != 0) err.append(kFitNotFactorised);
  for (int j = 0; j < nterm; ++j) coef[j] = r[j];
}

void CHOLSV(int lda, int n, double* a, int nrhs, double* b, double eps, ErrorList& err) {
  err.reset();
  for (int j = 1; j <= n; ++j) {
    double s = element(a, lda, j, j);
    for (int k = 1; k < j; ++k) s -= element(a, lda, j, k) * element(a, lda, j, k);
    if (s < eps) {
      err.append(kCholeskyPivot);
      return;
    }
    const double recip = 1.0 / std::sqrt(s);
    element(a, lda, j, j) = recip;
    for (int i = j + 1; i <= n; ++i) {
      double sum = element(a, lda, i, j);
      for (int k = 1; k < j; ++k) sum -= element(a, lda, i, k) * element(a, lda, j, k);
      element(a, lda, i, j) = sum * recip;
    }
  }
  for (int col = 1; col <= nrhs; ++col) {
    double* rhs = b + static_cast<std::ptrdiff_t>(col - 1) * lda;
    // L y = b, then L^T x = y; the diagonal holds 1/L(i,i).
    for (int i = 1; i <= n; ++i) {
      double sum = rhs[i - 1];
      for (int k = 1; k < i; ++k) sum -= element(a, lda, i, k) * rhs[k - 1];
      rhs[i - 1] = sum * element(a, lda, i, i);
    }
    for (int i = n; i >= 1; --i) {
      double sum = rhs[i - 1];
      for (int k = i + 1; k <= n; ++k) sum -= element(a, lda, k, i) * rhs[k - 1];
      rhs[i - 1] = sum * element(a, lda, i, i);
    }
  }
}

}  // namespace kelmar
