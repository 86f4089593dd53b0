// Small routines the path searches of the specified-property flash share: comparing, pairing,
// aligning and blending phase lists and distributions, and predicting the distribution at a new
// point of the path from up to three earlier points. A phase list is a count (0 to 3) and the
// candidate labels of its phases; compositions have 12 rows, one column per phase.
#pragma once

#include "equilibrium/engine_basics.h"

namespace kelmar {

// PathPoints: abscissae of three path points and four distribution slots (slot 4 is private to
// the search across a phase-set change). Laid out as the column-major arrays the predictors
// take: XX(3), NPPT(4), IDPT(3,4), STPT(3,4), XPT(12,3,4), BETAPT(3,4).
struct PathPoints {
  std::array<double, 3> XX{};
  std::array<int, 4> NPPT{};
  std::array<int, 3 * 4> IDPT{};
  std::array<int, 3 * 4> STPT{};
  std::array<double, kMaxComponents * 3 * 4> XPT{};
  std::array<double, 3 * 4> BETAPT{};
};

// AXPSDF: IDIFF 0 same phases, 1 exactly one phase exchanged (NEWPH the phase of L2 that L1
// lacks, OLDPH the phase of L1 that L2 lacks), 2 otherwise.
void AXPSDF(int n1, const int* l1, int n2, const int* l2, int& idiff, int& newph, int& oldph);

// AXPLMT: true when the lists hold the same phases; MATCH(i) is then the position in L2 of phase
// L1(i). On false MATCH(1..N2) is the identity.
bool AXPLMT(int n1, const int* l1, int n2, const int* l2, int* match);

// AXPLEQ: true when the lists hold the same phases, or the same except one vapour phase against
// one liquid phase.
bool AXPLEQ(int n1, const int* l1, int n2, const int* l2);

// AXPLAL: make distributions A and B, which differ by one exchanged phase (PHB in B only, PHA in
// A only), both hold the union: each gets the missing phase appended with fraction 0 and the
// composition and state code it has in the other.
void AXPLAL(int nc, int& npa, int* ida, int* sta, double* xa, double* betaa, int phb, int& npb,
            int* idb, int* stb, double* xb, double* betab, int pha);

// AXPDBL: A := (1 - S) A + S B, phase by phase, for two distributions over the same phases;
// IFAIL 1 when the phase sets differ.
void AXPDBL(int nc, double s, int npa, const int* ida, double* xa, double* betaa, int npb,
            const int* idb, const double* xb, const double* betab, int& ifail);

// AXXTRP: Y at X from the points (Xk, Yk) whose flag OKk is true: quadratic through three, line
// through two, copy of one; floored at a quarter of the smallest Y used (and at 0). Y is left
// unchanged when no flag is true.
void AXXTRP(double x1, Logical ok1, double y1, double x2, Logical ok2, double y2, double x3,
            Logical ok3, double y3, double x, double& y);

// AXPRD2 / AXPRD3: predict NP, the phase labels IDS, compositions X(12,3) and fractions BETA at
// XNEW from path points 1 and 2 (AXPRD2) or 1 to 3 (AXPRD3).
void AXPRD2(const double* xx, const int* nppt, const int* idpt, const double* xpt,
            const double* betapt, double xnew, int& np, int* ids, double* x, double* beta);
void AXPRD3(const double* xx, const int* nppt, const int* idpt, const double* xpt,
            const double* betapt, double xnew, int& np, int* ids, double* x, double* beta);

}  // namespace kelmar
