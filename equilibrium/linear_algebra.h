// Dense linear algebra of the equilibrium engine: small systems only (the material balance and
// the search across a phase-set change have at most 3 variables, the composition of a solid-like
// phase at most 12, the Newton stability test one per component and the second-order Gibbs
// energy minimisation one per component and phase, at most 24).
//
// - LUDCMP / LUBKSB: LU decomposition of a full column-major matrix in place (Crout's method with
//   partial pivoting on implicitly row-scaled magnitudes) and the substitutions with its factor.
// - MCHFAC / MCHSLV: modified Cholesky factorisation of a symmetric matrix in packed lower-
//   triangular storage (Gill-Murray: diagonal additions just large enough for the factor to exist
//   and stay bounded, L L^T = A + diag(E)) and the two triangular solves with that factor.
//
// None of them allocates, prints or keeps state between calls; every work array is the caller's.
// This header includes only the error list.
#pragma once

#include "base/error_list.h"

namespace kelmar {

// Largest order of a system the engine hands to these routines, and the packed length of a
// symmetric matrix of that order: callers size their matrices, pivot and work vectors by them.
inline constexpr int kMaxDenseOrder = 24;
inline constexpr int kMaxPackedLength = kMaxDenseOrder * (kMaxDenseOrder + 1) / 2;

// Codes of LUDCMP (both errors).
inline constexpr int kLuZeroRow = 40091;    // a row's largest absolute element is below TOL
inline constexpr int kLuSmallPivot = 40092; // the selected pivot of a column is below TOL

// Offset (0-based) of element (i, j), 1-based, of a symmetric N by N matrix held as its lower
// triangle by columns: position i + (j-1)(2N-j)/2 for i >= j, so that each column begins with
// its diagonal element. The pair is symmetric: (i, j) and (j, i) address the same entry.
constexpr int packed_offset(int n, int i, int j) {
  if (i < j) {
    const int k = i;
    i = j;
    j = k;
  }
  return i - 1 + (j - 1) * (2 * n - j) / 2;
}

// LUDCMP: LU decomposition in place of the leading N by N block of A (column-major, leading
// dimension LDA >= N). On return A holds U on and above the diagonal and the multipliers of the
// unit lower factor below it, both of the row-permuted matrix; INDX(j) is the row interchanged
// with row j at step j; D is +1 or -1 after an even or odd number of interchanges; VV (N) is
// work (reciprocal row scales). The list is restarted: count 0 on success; on failure count 1
// and the code (kLuZeroRow or kLuSmallPivot) stored at the first entry when there is room.
// TOL is the smallest acceptable row maximum and pivot magnitude (the engine passes SMALL).
void LUDCMP(double* a, int lda, int n, int* indx, double& d, double* vv, double tol, ErrorList& err);

// LUBKSB: solve A x = b with the factor and pivot vector of a successful LUDCMP; B (N) holds b
// on entry and x on return. Each back-substitution divisor is A(i,i) + SHIFT (the engine's
// SHIFT = SMALL keeps an exactly zero pivot from dividing by zero), and leading forward entries
// of magnitude at most SHIFT take no part in the later sums. No checks.
void LUBKSB(const double* a, int lda, int n, const int* indx, double* b, double shift);

// MCHFAC: modified Cholesky factorisation in place of the packed symmetric matrix H
// (N(N+1)/2 entries): on return H holds the packed lower factor L with L L^T = A + diag(E),
// its diagonal L(j,j) = sqrt(d_j). E (N) receives the diagonal additions (all >= 0); MODIFIED
// tells whether any is positive. sqrt(TAU) is the smallest admissible d_j (the engine passes
// TAU = SMALL; TAU must be positive). Cannot fail. For N < 1, E is left as it was.
void MCHFAC(int n, double* h, bool& modified, double* e, double tau);

// MCHSLV: solve (L + SHIFT I)(L + SHIFT I)^T x = b with the packed factor of MCHFAC; B (N)
// holds b on entry and x on return. No checks.
void MCHSLV(int n, const double* h, double* b, double shift);

}  // namespace kelmar
