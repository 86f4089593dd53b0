// Polynomials in temperature and the weighted least-squares polynomial fit of the models.
//
// - POL1 ... POL2D2: a linear or quadratic function of temperature with single-precision
//   coefficients (as the binary-parameter tables hold them) and its first and second
//   temperature derivatives, evaluated in double precision; used for temperature-dependent k_ij.
// - POLFIT: a polynomial of up to 8 coefficients fitted to weighted points through the normal
//   equations, solved by the Cholesky solver CHOLSV; used by the alpha-function set-up.
//
// This header includes only the error list.
#pragma once

#include "base/error_list.h"

namespace kelmar {

// Most coefficients POLFIT fits (the order of its normal matrix).
inline constexpr int kMaxFitTerms = 8;

// Codes of CHOLSV and POLFIT (all errors).
inline constexpr int kCholeskyPivot = 40061;     // a pivot below EPS: not positive definite
inline constexpr int kFitNoPoints = 40081;       // no points
inline constexpr int kFitBadTermCount = 40082;   // NTERM outside 1..min(N, 8)
inline constexpr int kFitNotFactorised = 40083;  // the normal equations could not be factorised

// The evaluators; FORM is accepted and not used. T in K; Y, DY = dY/dT, D2Y = d2Y/dT2.
// POL1: Y = A + B T.
void POL1(int form, double t, float a, float b, double& y);
// POL1D: Y = A + B T; DY = B.
void POL1D(int form, double t, float a, float b, double& y, double& dy);
// POL2: Y = (C T + B) T + A.
void POL2(int form, double t, float a, float b, float c, double& y);
// POL2D: Y as POL2; DY = B + 2 C T.
void POL2D(int form, double t, float a, float b, float c, double& y, double& dy);
// POL2D2: Y and DY as POL2D; D2Y = 2 C.
void POL2D2(int form, double t, float a, float b, float c, double& y, double& dy, double& d2y);

// POLFIT: weighted least-squares fit of y = c1 + c2 x + ... + cNTERM x^(NTERM-1) to the N points
// (X, Y) with weights W; COEF (NTERM) receives c. EPS is the smallest acceptable pivot of the
// normal equations. The list is not restarted: codes are appended after the entries it holds
// (kFitNoPoints or kFitBadTermCount, with COEF untouched; or CHOLSV's kCholeskyPivot followed by
// kFitNotFactorised, with COEF holding the unsolved right-hand side).
void POLFIT(int n, const double* x, const double* y, const double* w, int nterm, double* coef,
            double eps, ErrorList& err);

// CHOLSV: solve A X = B for NRHS right-hand sides by the Cholesky factorisation A = L L^T,
// without pivoting. A (LDA, N) is given by its lower triangle (diagonal included; the strict
// upper triangle is neither read nor written) and returns L below the diagonal with the
// reciprocal diagonal 1/L(j,j) on it; B (LDA, NRHS) holds the right-hand sides column by column
// and returns the solutions. A pivot below EPS restarts the list with the single entry
// kCholeskyPivot and returns at once (A partly factorised, B untouched); else the count is 0.
void CHOLSV(int lda, int n, double* a, int nrhs, double* b, double eps, ErrorList& err);

}  // namespace kelmar
