// Small pieces the path searches of the specified-property flash share: a view of one phase
// distribution (a PathPoints slot or a caller's current distribution), copies between them,
// setting and reading the free variable of the path, the signed SMALL floor, and one point
// evaluation through the search evaluators. Internal to the search files.
#pragma once

#include <algorithm>
#include <cmath>

#include "equilibrium/flash.h"

namespace kelmar::path_search {

// A phase distribution spread over separate arrays: count, labels (3), state codes (3),
// compositions (12, 3), fractions (3).
struct DistRef {
  int* np;
  int* ids;
  int* st;
  double* x;
  double* beta;
};

// Distribution slot K (1..4) of a PathPoints record.
inline DistRef slot(PathPoints& pp, int k) {
  const std::size_t s = static_cast<std::size_t>(k - 1);
  return {&pp.NPPT[s], &pp.IDPT[s * 3], &pp.STPT[s * 3], &pp.XPT[s * 3 * kMaxComponents],
          &pp.BETAPT[s * 3]};
}

inline int count_of(const DistRef& d) { return std::clamp(*d.np, 0, kMaxCoexisting); }

// Copy distribution FROM to TO (the count, and per phase label, state, NC mole fractions and
// fraction); skipping the phase with label SKIP (0: none). FROM and TO may be the same.
inline void copy(const DistRef& from, const DistRef& to, int skip = 0) {
  const int nc = problem().NC;
  const int n = count_of(from);
  int m = 0;
  for (int k = 1; k <= n; ++k) {
    if (skip != 0 && from.ids[k - 1] == skip) continue;
    ++m;
    to.ids[m - 1] = from.ids[k - 1];
    to.st[m - 1] = from.st[k - 1];
    to.beta[m - 1] = from.beta[k - 1];
    for (int i = 0; i < nc; ++i) to.x[col12(m) + i] = from.x[col12(k) + i];
  }
  *to.np = m;
}

// Position (1-based) of label ID in distribution D, 0 when absent.
inline int position_of(const DistRef& d, int id) {
  const int n = count_of(d);
  for (int k = 1; k <= n; ++k)
    if (d.ids[k - 1] == id) return k;
  return 0;
}

// SMALL with the sign of V (0 counting as positive), and V guarded by it.
inline double signed_small(double v) { return v >= 0.0 ? machine().SMALL : -machine().SMALL; }
inline double guarded(double v) { return v + signed_small(v); }

// Set the free variable of flash type FTYPE to X: 1 T, 2 P, 3 FMIX, 4 the angle of the ellipse
// path (T and P from AXELLP); any other type changes nothing.
inline void set_free_variable(int ftype, double x, double& t, double& p, double& fmix) {
  switch (ftype) {
    case 1: t = x; break;
    case 2: p = x; break;
    case 3: fmix = x; break;
    case 4: {
      double angle = x;
      AXELLP(kTrue, angle, t, p);
      break;
    }
    default: break;
  }
}

// The value of the free variable (for type 4 the angle of the point T, P on the ellipse).
inline double free_variable(int ftype, double t, double p, double fmix) {
  switch (ftype) {
    case 1: return t;
    case 2: return p;
    case 3: return fmix;
    case 4: {
      double angle = 0.0;
      AXELLP(kFalse, angle, t, p);
      return angle;
    }
    default: return 0.0;
  }
}

// Phase-table slot of candidate label LABEL (candidates and extra phases), 0 outside them.
inline int slot_of_label(int label) {
  const EquilibriumProblem& p = problem();
  if (label < 1 || label > std::min(p.NPH + p.NPX, kMaxCandidates)) return 0;
  return p.IPHL[CandidateLabel{label}];
}

// One evaluation of distribution D at T, P, FMIX through the point evaluator; its entries are
// written to ERR (restarted). Returns true when no residual was formed (ISTAT set).
inline bool evaluate_point(double t, double p, double fmix, Logical& start, const FlashSpec& spec,
                           double sval, const DistRef& d, double& res, double* zph,
                           Logical& complete, int& indicator, int print_level, ErrorList& err) {
  int istat = -1;
  search_evaluators().point(t, p, fmix, start, spec, sval, *d.np, d.ids, d.st, d.x, d.beta, res,
                            istat, zph, complete, indicator, print_level, err);
  return is_true(istat);
}

}  // namespace kelmar::path_search
