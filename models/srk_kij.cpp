// Binary interaction parameters of the cubic equation of state at temperature. A KijRegistry
// instance holds one, two or three single-precision pair tables, read as a constant, a linear
// or a quadratic function of T:
//     k(T) = t1,   t1 + t2 T,   t1 + t2 T + t3 T^2.
// SRKKIJ puts k_ij(T) with its temperature derivatives below the diagonal of KMAT, KMATT,
// KMATTT, and beside them rule 0's pair attraction 2 (1 - k_ij) sqrt(a_i a_j) in A2MAT, so that
// the mixing rule does not form it again at every state. SRKKL3 forms, for the local-composition rule 3, the cross energies
//     e_pq = (1 - k_pq) 2 sqrt(a_p a_q)/(b_p + b_q),   e_pp = a_p/b_p,
// (k of option 6 below the diagonal, of option 5 above it) and the weights
//     BXMAT(p, q) = b_p exp(l_pq (e_pq - e_qq)/(RT))   (l_pq from option 7),
// with their first and second temperature derivatives.
#include <cmath>

#include "models/srk.h"

namespace kelmar {

namespace {

// Most tables an instance has; any other count means no parameters.
constexpr int kMaxPairTables = 3;

// Value and temperature derivatives of one pair's polynomial in T.
struct PairPolynomial {
  double v = 0.0;
  double d1 = 0.0;
  double d2 = 0.0;
};

int tables_of(int iset) {
  if (iset < 1 || iset > 10) return 0;
  const int n = detail::srk_dependencies.kij_tables(iset);
  return (n >= 1 && n <= kMaxPairTables) ? n : 0;
}

// The pair (i, j), i > j, of instance ISET with NTAB tables at T; derivatives by LT
// (1 first, 2 both; any other LT the value only).
PairPolynomial pair_polynomial(int iset, int ntab, int lt, double t, int i, int j) {
  PairPolynomial r;
  if (ntab == 0) return r;
  const SrkDependencies& dep = detail::srk_dependencies;
  const int form = dep.kij_kind(iset);
  const float t1 = dep.kij_value(iset, 1, i, j);
  if (ntab == 1) {
    r.v = t1;
    return r;
  }
  const float t2 = dep.kij_value(iset, 2, i, j);
  if (ntab == 2) {
    if (lt == 1 || lt == 2) {
      POL1D(form, t, t1, t2, r.v, r.d1);
    } else {
      POL1(form, t, t1, t2, r.v);
    }
    return r;
  }
  const float t3 = dep.kij_value(iset, 3, i, j);
  if (lt == 2) {
    POL2D2(form, t, t1, t2, t3, r.v, r.d1, r.d2);
  } else if (lt == 1) {
    POL2D(form, t, t1, t2, t3, r.v, r.d1);
  } else {
    POL2(form, t, t1, t2, t3, r.v);
  }
  return r;
}

bool parameterised(int i) {
  return valid_compound(i) && detail::eos_compound_data.KALPHA[i] == kParameterised;
}

// One directed entry of rule 3: the cross energy e of the pair (p, q) from the k polynomial
// KP, stored at (p, q), and the weight BXMAT(p, q) = b_p exp(l (e - e_qq)/RT) from the l
// polynomial LP.
void rule3_entry(int p, int q, const PairPolynomial& kp, bool has_k, const PairPolynomial& lp,
                 int lt, double t) {
  const EosCompoundData& d = detail::eos_compound_data;
  EosMixtureState& st = detail::eos_mixture_state;
  const double expmax = machine().EXPMAX;
  const double rt = model_constants().R * t;

  const double w = has_k ? 1.0 - kp.v : 1.0;
  const double dk = has_k ? kp.d1 : 0.0;
  const double d2k = has_k ? kp.d2 : 0.0;
  const double s = 2.0 * d.SQAI[p] * d.SQAI[q] / (d.BI[p] + d.BI[q]);
  const double h = 0.5 * (d.DLNAI[p] + d.DLNAI[q]);
  const double h2 = 0.5 * ((d.D2AI[p] - d.DLNAI[p] * d.DLNAI[p]) +
                           (d.D2AI[q] - d.DLNAI[q] * d.DLNAI[q]));
  const double e = w * s;
  const double et = (w * h - dk) * s;
  const double ett = (w * h2 + (w * h - 2.0 * dk) * h - d2k) * s;
  st.KMAT[p][q] = e;
  if (lt == 1 || lt == 2) st.KMATT[p][q] = et;
  if (lt == 2) st.KMATTT[p][q] = ett;

  const double x0 = e - d.AOBI[q];
  const double expo = std::fmin(expmax, std::fmax(-expmax, lp.v * x0 / rt));
  st.BXMAT[p][q] = d.BI[p] * std::exp(expo);
  if (lt == 1 || lt == 2) {
    const double x1 = (et - d.AOBIT[q]) - x0 / t;
    const double e1 = lp.v * x1 / rt + lp.d1 * x0 / rt;
    st.BXMATT[p][q] = st.BXMAT[p][q] * e1;
    if (lt == 2) {
      const double x2 = ((ett - d.AOBITT[q]) - 2.0 * x1 / t) / rt;
      st.BXMATTT[p][q] = st.BXMATT[p][q] * e1 +
                         (lp.d2 * x0 / rt + lp.v * x2 + 2.0 * lp.d1 * x1 / rt) * st.BXMAT[p][q];
    }
  }
}

}  // namespace

void SRKKIJ(int iset, int lt, double t, int nc, const int* list) {
  EosMixtureState& st = detail::eos_mixture_state;
  const EosCompoundData& d = detail::eos_compound_data;
  const double small = machine().SMALL;
  const int ntab = tables_of(iset);
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (!parameterised(i)) continue;
    for (int m = 0; m < nc; ++m) {
      const int j = list[m];
      if (j >= i || !parameterised(j)) continue;
      const PairPolynomial kp = pair_polynomial(iset, ntab, lt, t, i, j);
      st.KMAT[i][j] = kp.v;
      st.A2MAT[i][j] = rule0_pair_attraction(kp.v, d.SQAI[i], d.SQAI[j], small);
      if (lt == 1 || lt == 2) st.KMATT[i][j] = kp.d1;
      if (lt == 2) st.KMATTT[i][j] = kp.d2;
    }
  }
}

void SRKKL3(int iset1, int iset2, int iset3, int lt, double t, int nc, const int* list) {
  const EosCompoundData& d = detail::eos_compound_data;
  EosMixtureState& st = detail::eos_mixture_state;
  const int ntab1 = tables_of(iset1);
  const int ntab2 = tables_of(iset2);
  const int ntab3 = tables_of(iset3);
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (!parameterised(i)) continue;
    for (int m = 0; m < nc; ++m) {
      const int j = list[m];
      if (j >= i || !parameterised(j)) continue;
      const PairPolynomial lp = pair_polynomial(iset3, ntab3, lt, t, i, j);
      // Below the diagonal from option 6, above it from option 5; one l per pair.
      rule3_entry(i, j, pair_polynomial(iset2, ntab2, lt, t, i, j), ntab2 > 0, lp, lt, t);
      rule3_entry(j, i, pair_polynomial(iset1, ntab1, lt, t, i, j), ntab1 > 0, lp, lt, t);
    }
    st.KMAT[i][i] = d.AOBI[i];
    st.BXMAT[i][i] = d.BI[i];
    if (lt == 1 || lt == 2) {
      st.KMATT[i][i] = d.AOBIT[i];
      st.BXMATT[i][i] = 0.0;
    }
    if (lt == 2) {
      st.KMATTT[i][i] = d.AOBITT[i];
      st.BXMATTT[i][i] = 0.0;
    }
  }
}

}  // namespace kelmar
