// Phase-list utilities and predictors of the path searches. None keeps state, writes
// diagnostics or reports through an error list.
#include <algorithm>
#include <cmath>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {

// Position (1-based) of ID in L(1..N), 0 when absent.
int position_in(int n, const int* l, int id) {
  // Scans from the front, so a repeated ID returns its first position; N of 0 or less gives 0.
  for (int j = 1; j <= n; ++j)
    if (l[j - 1] == id) return j;
  return 0;
}

// Kind of the candidate phase with label ID, 0 outside 1..NPH.
int candidate_kind(int id) {
  const EquilibriumProblem& p = problem();
  // Labels outside the candidate list are rejected before indexing, so AXPLEQ sees kind 0 for a
  // stray label and never pairs it.
  if (id < 1 || id > p.NPH) return 0;
  return p.kind(CandidateLabel{id});
}

// Which path points a prediction uses, the one its phase list comes from, and for each used
// point the position there of every predicted phase.
struct PredictionPlan {
  // USED(s) marks path point s as an input; BASE is the first used point, whose count and labels
  // the prediction takes; POS(s)(i) is the position in list s of predicted phase i, the identity
  // unless AXPLMT found another order.
  std::array<bool, 3> used{};
  int base = 1;
  std::array<std::array<int, kMaxCoexisting>, 3> pos{};
};

void identity(std::array<int, kMaxCoexisting>& m) {
  for (int i = 0; i < kMaxCoexisting; ++i) m[static_cast<std::size_t>(i)] = i + 1;
}

// The phase counts of the three path points, limited to the three phases a list can hold.
std::array<int, 3> list_counts(const int* nppt) {
  // Clamping keeps a negative or oversized count from indexing past a list; a count of 5 reads as
  // 3.
  return {std::clamp(nppt[0], 0, kMaxCoexisting), std::clamp(nppt[1], 0, kMaxCoexisting),
          std::clamp(nppt[2], 0, kMaxCoexisting)};
}

void predict(const PredictionPlan& plan, const double* xx, const int* nppt, const int* idpt,
             const double* xpt, const double* betapt, double xnew, int& np, int* ids, double* x,
             double* beta) {
  const double small = machine().SMALL;
  const int nc = problem().NC;
  // The prediction has the phases of the base point, in its order; BETAPT and IDPT are
  // column-major, entry (phase, point) at (point-1)*3 + phase-1.
  np = std::clamp(nppt[plan.base - 1], 0, kMaxCoexisting);
  auto ok = [&](int s) { return to_logical(plan.used[static_cast<std::size_t>(s - 1)]); };
  auto at = [&](int s, int i) { return plan.pos[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(i - 1)]; };

  for (int i = 1; i <= np; ++i) {
    std::array<double, 3> y{};
    // Unused points keep y = 0, which AXXTRP ignores because their flags are false.
    for (int s = 1; s <= 3; ++s)
      if (plan.used[static_cast<std::size_t>(s - 1)]) y[static_cast<std::size_t>(s - 1)] = betapt[(s - 1) * 3 + at(s, i) - 1];
    AXXTRP(xx[0], ok(1), y[0], xx[1], ok(2), y[1], xx[2], ok(3), y[2], xnew, beta[i - 1]);
    ids[i - 1] = idpt[(plan.base - 1) * 3 + at(plan.base, i) - 1];

    double* col = x + col12(i);
    double sum = 0.0;
    for (int c = 1; c <= nc; ++c) {
      for (int s = 1; s <= 3; ++s)
        if (plan.used[static_cast<std::size_t>(s - 1)])
          y[static_cast<std::size_t>(s - 1)] = xpt[((s - 1) * 3 + at(s, i) - 1) * kMaxComponents + c - 1];
      AXXTRP(xx[0], ok(1), y[0], xx[1], ok(2), y[1], xx[2], ok(3), y[2], xnew, col[c - 1]);
      sum += col[c - 1];
    }
    // Component-wise extrapolation and the floor in AXXTRP need not keep the sum at 1, so each
    // composition is renormalised; a sum of SMALL or less gives every component 1/NC.
    for (int c = 1; c <= nc; ++c) col[c - 1] = sum > small ? col[c - 1] / sum : 1.0 / nc;
  }

  double sum = 0.0;
  for (int i = 1; i <= np; ++i) sum += beta[i - 1];
  // With NP of 0 neither loop runs, so there is no division by zero.
  for (int i = 1; i <= np; ++i) beta[i - 1] = sum > small ? beta[i - 1] / sum : 1.0 / np;
}

}  // namespace

void AXPSDF(int n1, const int* l1, int n2, const int* l2, int& idiff, int& newph, int& oldph) {
  // Both outputs are cleared first, so every early return reports 0 for NEWPH and OLDPH.
  newph = 0;
  oldph = 0;
  if (n1 != n2) {
    idiff = 2;
    return;
  }
  bool missing1 = false;
  // A second phase of L1 absent from L2 means more than one exchange and ends the test with 2.
  for (int i = 1; i <= n1; ++i) {
    if (position_in(n2, l2, l1[i - 1]) != 0) continue;
    if (missing1) {
      idiff = 2;
      return;
    }
    missing1 = true;
    oldph = l1[i - 1];
  }
  bool missing2 = false;
  for (int j = 1; j <= n2; ++j) {
    if (position_in(n1, l1, l2[j - 1]) != 0) continue;
    if (missing2) {
      idiff = 2;
      return;
    }
    missing2 = true;
    newph = l2[j - 1];
  }
  // Example: L1 = {1,3}, L2 = {1,2} give OLDPH 3, NEWPH 2, IDIFF 1; a phase missing on one side
  // only gives 2.
  idiff = (missing1 && missing2) ? 1 : (missing1 || missing2) ? 2 : 0;
}

bool AXPLMT(int n1, const int* l1, int n2, const int* l2, int* match) {
  bool same = n1 == n2;
  if (same) {
    for (int i = 1; i <= n1; ++i) match[i - 1] = 0;
    // Filling stops at the first phase of L1 absent from L2. Example: L1 = {4,2}, L2 = {2,4} give
    // MATCH = {2,1}.
    for (int i = 1; i <= n1 && same; ++i) {
      match[i - 1] = position_in(n2, l2, l1[i - 1]);
      same = match[i - 1] != 0;
    }
  }
  if (same) return true;
  // On any mismatch, unequal counts included, MATCH(1..N2) is overwritten with 1..N2, discarding a
  // partial pairing.
  for (int j = 1; j <= n2; ++j) match[j - 1] = j;
  return false;
}

bool AXPLEQ(int n1, const int* l1, int n2, const int* l2) {
  if (n1 <= 0 || n1 != n2) return false;
  std::array<bool, kMaxCoexisting> found{};
  // N is clamped so FOUND, sized for three phases, is never indexed past its end.
  const int n = std::min(n1, kMaxCoexisting);
  int missing = 0;
  int missing_j = 0;
  for (int j = 1; j <= n2; ++j) {
    const int pos = position_in(n, l1, l2[j - 1]);
    if (pos != 0) {
      found[static_cast<std::size_t>(pos - 1)] = true;
    } else {
      ++missing;
      missing_j = j;
    }
  }
  // No phase of L2 missing means the lists match; two or more missing can never be a single
  // exchange.
  if (missing == 0) return true;
  if (missing >= 2) return false;
  int unmarked = 0;
  for (int i = 1; i <= n && unmarked == 0; ++i)
    if (!found[static_cast<std::size_t>(i - 1)]) unmarked = i;
  if (unmarked == 0) return false;
  // The first unmarked phase of L1 is set against the one missing phase of L2; they match only as
  // kinds 1 and 2, in either order.
  const int ka = candidate_kind(l1[unmarked - 1]);
  const int kb = candidate_kind(l2[missing_j - 1]);
  return (ka == 1 && kb == 2) || (ka == 2 && kb == 1);
}

void AXPLAL(int nc, int& npa, int* ida, int* sta, double* xa, double* betaa, int phb, int& npb,
            int* idb, int* stb, double* xb, double* betab, int pha) {
  // Nothing changes unless the counts are equal, one more phase fits, PHA is in A and PHB is in B.
  if (npa != npb) return;
  if (npa >= kMaxCoexisting) return;  // no room for the appended phase
  const int ia = position_in(npa, ida, pha);
  const int ib = position_in(npb, idb, phb);
  if (ia == 0 || ib == 0) return;

  // B is extended first from A's position IA, which A's later append does not move; A then copies
  // from IB, still valid because B grew only at its end. Example: A = {1,2}, B = {1,3}, PHA 2, PHB
  // 3 give B = {1,3,2}, A = {1,2,3}.
  ++npb;
  idb[npb - 1] = pha;
  betab[npb - 1] = 0.0;
  stb[npb - 1] = sta[ia - 1];
  for (int c = 0; c < nc; ++c) xb[col12(npb) + c] = xa[col12(ia) + c];

  ++npa;
  ida[npa - 1] = phb;
  betaa[npa - 1] = 0.0;
  sta[npa - 1] = stb[ib - 1];
  for (int c = 0; c < nc; ++c) xa[col12(npa) + c] = xb[col12(ib) + c];
}

void AXPDBL(int nc, double s, int npa, const int* ida, double* xa, double* betaa, int npb,
            const int* idb, const double* xb, const double* betab, int& ifail) {
  ifail = 0;
  if (npa != npb) {
    ifail = 1;
    return;
  }
  for (int i = 1; i <= npa; ++i) {
    // Phases pair by label, not position, so lists ordered differently by AXPLAL blend phase by
    // phase; a label missing from B stops with IFAIL 1 after the earlier phases were already
    // blended.
    const int j = position_in(npb, idb, ida[i - 1]);
    if (j == 0) {
      ifail = 1;
      return;
    }
    // S = 0 keeps A and S = 1 gives B; fractions 0.4 in A and 0.6 in B with S = 0.3 give 0.46.
    betaa[i - 1] = (1.0 - s) * betaa[i - 1] + s * betab[j - 1];
    for (int k = 0; k < nc; ++k) xa[col12(i) + k] = s * xb[col12(j) + k] + (1.0 - s) * xa[col12(i) + k];
  }
}

void AXXTRP(double x1, Logical ok1, double y1, double x2, Logical ok2, double y2, double x3,
            Logical ok3, double y3, double x, double& y) {
  const double small = machine().SMALL;
  const bool o1 = is_true(ok1);
  const bool o2 = is_true(ok2);
  const bool o3 = is_true(ok3);
  // The line through (xa, ya) and (xb, yb), or their mean when the abscissae coincide.
  auto line = [&](double xa, double ya, double xb, double yb) {
    if (std::fabs(xb - xa) <= small) return (ya + yb) * 0.5;
    return ya + (yb - ya) * (x - xa) / (xb - xa);
  };
  double smallest = 0.0;
  // Newton-form quadratic: (0,1), (1,2), (2,5) at X = 3 give D21 = 1, D31 = 2, D32 = 1, D = 3 and
  // Y = 1 + 3 (4 - 1) = 10, as X^2 + 1 gives.
  if (o1 && o2 && o3) {
    const double d21 = x2 - x1;
    const double d31 = x3 - x1;
    const double d32 = x3 - x2;
    const double d = x - x1;
    if (std::fabs(d21 * d31 * d32) > small) {
      y = y1 + d * ((d - d21) * (y3 - y1) / d31 - (d - d31) * (y2 - y1) / d21) / d32;
    } else if (std::fabs(d21) > small) {
      y = y1 + (y2 - y1) * d / d21;
    } else if (std::fabs(d31) > small) {
      y = y1 + (y3 - y1) * d / d31;
    } else if (std::fabs(d32) > small) {
      y = y2 + (y3 - y2) * (x - x2) / d32;
    } else {
      y = (y1 + y2 + y3) * 0.3333333333333333;
    }
    smallest = std::min({y1, y2, y3});
  } else if (o1 && o2) {
    y = line(x1, y1, x2, y2);
    smallest = std::min(y1, y2);
  } else if (o2 && o3) {
    y = line(x2, y2, x3, y3);
    smallest = std::min(y2, y3);
  } else if (o1 && o3) {
    y = line(x1, y1, x3, y3);
    smallest = std::min(y1, y3);
  } else {
    // A single usable point is copied and returned before the floor, so a negative value passes
    // unchanged.
    if (o1) {
      y = y1;
    } else if (o2) {
      y = y2;
    } else if (o3) {
      y = y3;
    }
    return;
  }
  // The floor keeps the result non-negative: (0,4) and (1,2) extrapolated to X = 3 give -2, raised
  // to max(0, 0.25 * 2) = 0.5.
  y = std::max(y, std::max(0.0, 0.25 * smallest));
}

void AXPRD2(const double* xx, const int* nppt, const int* idpt, const double* xpt,
            const double* betapt, double xnew, int& np, int* ids, double* x, double* beta) {
  PredictionPlan plan;
  std::array<int, kMaxCoexisting> match{};
  identity(match);
  const std::array<int, 3> n = list_counts(nppt);
  // List 2 is column 2 of IDPT, hence the offset 3.
  const bool same = AXPLMT(n[0], idpt, n[1], idpt + 3, match.data());
  // Same phases: a line through points 1 and 2 in list 1's order, MATCH mapping list 1 positions
  // to list 2; otherwise the point nearer XNEW is copied, point 1 on a tie.
  if (same) {
    plan.used = {true, true, false};
  } else if (std::fabs(xnew - xx[1]) < std::fabs(xnew - xx[0])) {
    plan.used = {false, true, false};
  } else {
    plan.used = {true, false, false};
  }
  plan.base = plan.used[0] ? 1 : 2;
  identity(plan.pos[0]);
  plan.pos[1] = match;
  identity(plan.pos[2]);
  predict(plan, xx, nppt, idpt, xpt, betapt, xnew, np, ids, x, beta);
}

void AXPRD3(const double* xx, const int* nppt, const int* idpt, const double* xpt,
            const double* betapt, double xnew, int& np, int* ids, double* x, double* beta) {
  std::array<int, kMaxCoexisting> match2{};
  std::array<int, kMaxCoexisting> match3{};
  identity(match2);
  identity(match3);
  const std::array<int, 3> n = list_counts(nppt);
  // MATCH2 and MATCH3 map list 1 positions into lists 2 and 3; each is the identity on a mismatch.
  const bool eq12 = AXPLMT(n[0], idpt, n[1], idpt + 3, match2.data());
  const bool eq13 = AXPLMT(n[0], idpt, n[2], idpt + 6, match3.data());
  const double d1 = std::fabs(xnew - xx[0]);
  const double d2 = std::fabs(xnew - xx[1]);
  const double d3 = std::fabs(xnew - xx[2]);

  PredictionPlan plan;
  // All three equal gives the quadratic; with one matching pair, the pair is used when one of its
  // points is at least as close to XNEW as the odd point, else the odd point alone.
  if (eq12 && eq13) {
    plan.used = {true, true, true};
  } else if (eq12) {
    plan.used = std::min(d1, d2) <= d3 ? std::array<bool, 3>{true, true, false}
                                       : std::array<bool, 3>{false, false, true};
  } else if (eq13) {
    plan.used = std::min(d1, d3) <= d2 ? std::array<bool, 3>{true, false, true}
                                       : std::array<bool, 3>{false, true, false};
  } else {
    // MATCH3 is reset before it is reused for lists 2 and 3.
    identity(match3);
    if (AXPLMT(n[1], idpt + 3, n[2], idpt + 6, match3.data())) {  // MATCH3 now pairs 2 with 3
      plan.used = std::min(d2, d3) <= d1 ? std::array<bool, 3>{false, true, true}
                                         : std::array<bool, 3>{true, false, false};
    } else if (d1 < d2) {
      plan.used = d1 < d3 ? std::array<bool, 3>{true, false, false}
                          : std::array<bool, 3>{false, false, true};
    } else {
      plan.used = d2 < d3 ? std::array<bool, 3>{false, true, false}
                          : std::array<bool, 3>{false, false, true};
    }
  }
  // Position maps are needed only relative to the base, so with base 3 all stay the identity.
  plan.base = plan.used[0] ? 1 : plan.used[1] ? 2 : 3;
  identity(plan.pos[0]);
  identity(plan.pos[1]);
  identity(plan.pos[2]);
  if (plan.base == 1) {
    plan.pos[1] = match2;
    plan.pos[2] = match3;
  } else if (plan.base == 2) {
    plan.pos[2] = match3;  // pairs list 2 with list 3
  }
  predict(plan, xx, nppt, idpt, xpt, betapt, xnew, np, ids, x, beta);
}

}  // namespace kelmar
