// Mixing rules of the cubic equation of state: from the pure-compound terms at T and the binary
// parameters at T, the total amount NSUM, the co-volume BMIX = sum x_i b_i and the attraction
// term AMIX(0) = n^2 a with its amount derivatives AMIX(i), temperature derivatives AMIXT and
// second derivatives AMIXTT (packed pairs), to the orders LT and LN asked for.
//
//   rule 0 SRKMR0   one fluid:            n^2 a = sum_ij x_i x_j (1 - k_ij) sqrt(a_i a_j)
//   rule 3 SRKMR3   local composition:    n^2 a = eps BMIX, eps = sum_i x_i eps_i, eps_i the
//                                         BXMAT-weighted mean of the cross energies around i
//   rule 1 SRKMR1,  excess energy:        a/(bRT) from gE/RT of an activity model
//   rules 2, 4-7 SRKGEM
//
// Every rule checks T, P (at least SMALL), then each list position (no negative amount, no
// compound without parameters) and finally the total amount, with codes of its own.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "models/srk.h"

namespace kelmar {

namespace {

// ln 2 and its square, as the excess rules use them.
constexpr double kLn2 = 0.693147180559945;
constexpr double kInvLn2 = 1.442695040888964;
constexpr double kLn2Squared = 0.48045301391820094;
// Rule 1: the pure-compound q solves q^2 + (ln 2) alpha q - 17.25 = 0.
constexpr double kRule1Constant = 17.25;
constexpr double kRule1Twice = 34.5;

// (q, L) of the excess-energy variants 1 to 5 (rules 2, 4, 5, 6, 7).
struct ExcessVariant {
  double q;
  double l;
};
constexpr std::array<ExcessVariant, 5> kExcessVariants = {{
    {-0.693147180559945, 0.0},
    {-0.646627164925052, 1.0},
    {-0.593, 0.615534},
    {-0.646627164925052, 0.0},
    {-0.593, 0.0},
}};

bool parameterised(int i) {
  return detail::eos_compound_data.KALPHA[i] == kParameterised;
}

// T and P at least SMALL.
bool check_conditions(const MixingRuleCodes& codes, double t, double p, ErrorList& err) {
  const double small = machine().SMALL;
  if (t < small) {
    err.append(codes.temperature);
    return false;
  }
  if (p < small) {
    err.append(codes.pressure);
    return false;
  }
  return true;
}

// One list position, compound I with amount X: a negative amount or a compound without
// parameters appends the rule's code and is a fault.
bool position_fault(const MixingRuleCodes& codes, int i, double x, ErrorList& err) {
  if (x < 0.0) {
    err.append(codes.negative_amount);
    return true;
  }
  if (!valid_compound(i) || detail::eos_compound_data.KALPHA[i] == kNoParameters) {
    err.append(codes.no_parameters);
    return true;
  }
  return false;
}

// Per list position: no negative amount, no compound without parameters.
bool check_positions(const MixingRuleCodes& codes, int nc, const int* list, const double* x,
                     ErrorList& err) {
  for (int k = 0; k < nc; ++k)
    if (position_fault(codes, list[k], x[k], err)) return false;
  return true;
}

// An amount below sqrt(SMALL) counts as 0 (rules 0, 1, 2, 4 to 7).
double counted_amount(double x) { return x < machine().SQRSML ? 0.0 : x; }

// Clears the scratch of the excess-energy rules, so that nothing a model did not write is read.
void clear_excess_scratch(EosMixtureState& st) {
  st.GEX.fill(0.0);
  st.GEXT.fill(0.0);
  st.GEXN.fill(0.0);
  st.GEXT0 = 0.0;
  st.GEXTT0 = 0.0;
}

// Common start of the excess-energy rules: conditions, the activity model's gE/RT (two or
// more compounds), the position checks, and NSUM, BMIX. False when the rule must stop.
bool excess_rule_start(const MixingRuleCodes& codes, int iset, int lt, int ln, double t, double p,
                       int nc, const int* list, const double* x, ErrorList& err) {
  EosMixtureState& st = detail::eos_mixture_state;
  const EosCompoundData& d = eos_compound_data();
  if (!check_conditions(codes, t, p, err)) return false;
  clear_excess_scratch(st);
  if (nc >= 2) {
    detail::srk_dependencies.activity_model(iset, lt, ln, t, nc, list, x, st.GEX[0], st.GEXT0,
                                            &st.GEX[1], st.GEXTT0, &st.GEXT[1], &st.GEXN[1],
                                            err);
    if (err.count > 0) return false;
  }
  if (!check_positions(codes, nc, list, x, err)) return false;
  st.NSUM = 0.0;
  st.BMIX = 0.0;
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (!parameterised(i)) continue;
    const double xk = counted_amount(x[k]);
    st.NSUM += xk;
    st.BMIX += xk * d.BI[i];
  }
  if (st.NSUM < machine().SMALL) {
    err.append(codes.total_amount);
    return false;
  }
  return true;
}

// For a list of N compounds C out of rising order, the positions of the smaller compounds of
// each position: those of position a are POS[FIRST[a]] to POS[FIRST[a + 1] - 1], lowest first.
// They are formed over the pairs of positions once and kept with their list: the evaluations of
// a flash repeat one list.
struct SmallerPositions {
  int n = -1;
  std::array<int, kEosCompounds> c{};
  std::array<int, kEosCompounds + 1> first{};
  std::array<int, kEosCompounds * (kEosCompounds - 1) / 2> pos{};
};
constinit SmallerPositions smaller_positions_kept{};

const SmallerPositions& smaller_positions(int n, const std::array<int, kEosCompounds>& c) {
  SmallerPositions& k = smaller_positions_kept;
  const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(int);
  if (k.n == n && std::memcmp(k.c.data(), c.data(), bytes) == 0) return k;
  k.n = n;
  std::copy_n(c.begin(), n, k.c.begin());  // only the list's compounds are set in C
  int q = 0;
  for (int a = 0; a < n; ++a) {
    const int i = c[static_cast<std::size_t>(a)];
    k.first[static_cast<std::size_t>(a)] = q;
    for (int b = 0; b < n; ++b)
      if (c[static_cast<std::size_t>(b)] < i) k.pos[static_cast<std::size_t>(q++)] = b;
  }
  k.first[static_cast<std::size_t>(n)] = q;
  return k;
}

}  // namespace

void srk_activity_model_absent(int iset, int lt, int ln, double t, int nc, const int* list,
                               const double* x, double& gex0, double& gext0, double* gex,
                               double& gextt0, double* gext, double* gexn, ErrorList& err) {
  GEACTM(iset, lt, ln, t, nc, list, x, gex0, gext0, gex, gextt0, gext, gexn, err);
  if (err.count == 0) err.append(kActivityModelAbsent);
}

void SRKMR0(int lt, int ln, double t, double p, int nc, const int* list, const double* x,
            ErrorList& err) {
  EosMixtureState& st = detail::eos_mixture_state;
  const EosCompoundData& d = eos_compound_data();
  const double small = machine().SMALL;
  err.reset();
  if (!check_conditions(kRule0Codes, t, p, err)) return;

  // The position checks, and the compounds that take part, in list order, with their counted
  // amounts; nothing is stored before every position passed. The sums are kept in locals (their
  // arrays by compound number set only for the list's compounds) and stored once at the end;
  // the pair attractions 2 a_ij come from A2MAT, the temperature derivatives are formed only
  // when asked for (LT >= 1, LT >= 2), the packed amount derivatives only for LN >= 2.
  std::array<int, kEosCompounds> c;
  std::array<double, kEosCompounds> xc;
  std::array<double, kEosCompounds + 1> am, amt;  // AMIX(i), AMIXT(i) by compound number
  int n = 0;
  bool ascending = true;  // compound numbers rise along the list
  double nsum = 0.0, bmix = 0.0;
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (position_fault(kRule0Codes, i, x[k], err)) return;
    if (!parameterised(i) || n == kEosCompounds) continue;
    const double xi = counted_amount(x[k]);
    nsum += xi;
    bmix += xi * d.BI[i];
    if (n > 0 && i <= c[static_cast<std::size_t>(n - 1)]) ascending = false;
    c[static_cast<std::size_t>(n)] = i;
    xc[static_cast<std::size_t>(n)] = xi;
    am[i] = 0.0;
    amt[i] = 0.0;
    ++n;
  }
  st.NSUM = nsum;
  st.BMIX = bmix;
  if (nsum < small) err.append(kRule0Codes.total_amount);

  double a0 = 0.0, at0 = 0.0, att0 = 0.0;  // AMIX(0), AMIXT(0), AMIXTT(0), doubled

  // Pairs j < i, in the order of the list: a2 = 2 a_ij and its temperature derivatives. Within
  // the pairs of one i only AMIX(i) of that i gathers terms as the first member, so it is summed
  // in a local. A list in rising order has its pairs j < i among the earlier positions; for any
  // other list the lean loop takes the positions of the smaller compounds of each position
  // (kept for the last such list), lowest position first, so the terms come in the same order
  // as from a scan of the list.
  const bool derivatives = lt >= 1 || ln >= 2;
  const SmallerPositions* smaller = !derivatives && !ascending ? &smaller_positions(n, c) : nullptr;
  for (int a = 0; a < n; ++a) {
    const int i = c[static_cast<std::size_t>(a)];
    const double xi = xc[static_cast<std::size_t>(a)];
    const double xi2 = 2.0 * xi;
    const auto& a2row = st.A2MAT[i];
    double ami = am[i];
    // The value terms of the pair (i, j) with j at position b.
    auto pair_values = [&](int j, int b) {
      const double xj = xc[static_cast<std::size_t>(b)];
      const double a2 = a2row[j];
      ami += a2 * xj;
      am[j] += a2 * xi;
      a0 += xi2 * xj * a2;
    };
    if (!derivatives && ascending) {
      for (int b = 0; b < a; ++b) pair_values(c[static_cast<std::size_t>(b)], b);
    } else if (smaller != nullptr) {
      const int qend = smaller->first[static_cast<std::size_t>(a + 1)];
      for (int q = smaller->first[static_cast<std::size_t>(a)]; q < qend; ++q) {
        const int b = smaller->pos[static_cast<std::size_t>(q)];
        pair_values(c[static_cast<std::size_t>(b)], b);
      }
    }
    const int bend = derivatives ? (ascending ? a : n) : 0;
    for (int b = 0; b < bend; ++b) {
      const int j = c[static_cast<std::size_t>(b)];
      if (j >= i) continue;
      pair_values(j, b);
      const double xj = xc[static_cast<std::size_t>(b)];
      const double a2 = a2row[j];
      if (lt >= 1) {
        double w = 1.0 - st.KMAT[i][j];
        const bool floored = w < small;  // then the derivatives of k count as 0
        if (floored) w = small;
        const double s = d.SQAI[i] * d.SQAI[j];
        const double dk = floored ? 0.0 : st.KMATT[i][j];
        const double h = 0.5 * (d.DLNAI[i] + d.DLNAI[j]);
        const double a2t = 2.0 * s * (w * h - dk);
        amt[i] += a2t * xj;
        amt[j] += a2t * xi;
        at0 += 2.0 * xi * xj * a2t;
        if (lt >= 2) {
          const double d2k = floored ? 0.0 : st.KMATTT[i][j];
          const double h2 = d.D2AI[i] - d.DLNAI[i] * d.DLNAI[i] + d.D2AI[j] -
                            d.DLNAI[j] * d.DLNAI[j];
          const double a2tt = 2.0 * s * (h2 * w / 2.0 - dk * h - d2k) + a2t * h;
          att0 += 2.0 * xi * xj * a2tt;
        }
      }
      if (ln >= 2) st.AMIXTT[packed_pair(i, j)] = a2;
    }
    am[i] = ami;
  }
  // Diagonal terms, which complete AMIX(i) and AMIXT(i).
  for (int a = 0; a < n; ++a) {
    const int i = c[static_cast<std::size_t>(a)];
    const double xi = xc[static_cast<std::size_t>(a)];
    const double dd = 2.0 * d.AI[i];
    if (ln >= 2) st.AMIXTT[packed_pair(i, i)] = dd;
    a0 += xi * xi * dd;
    am[i] += xi * dd;
    st.AMIX[i] = am[i];
    if (lt >= 1) {
      at0 += xi * xi * dd * d.DLNAI[i];
      amt[i] += xi * dd * d.DLNAI[i];
      st.AMIXT[i] = amt[i];
    }
    if (lt >= 2) att0 += 2.0 * xi * xi * d.AI[i] * d.D2AI[i];
  }
  st.AMIX[0] = 0.5 * a0;
  st.AMIXT[0] = lt >= 1 ? 0.5 * at0 : 0.0;
  st.AMIXTT[0] = lt >= 2 ? 0.5 * att0 : 0.0;
}

void SRKMR3(int lt, int ln, double t, double p, int nc, const int* list, const double* x,
            ErrorList& err) {
  EosMixtureState& st = detail::eos_mixture_state;
  const EosCompoundData& d = eos_compound_data();
  const double small = machine().SMALL;
  err.reset();
  if (!check_conditions(kRule3Codes, t, p, err)) return;
  if (!check_positions(kRule3Codes, nc, list, x, err)) return;

  // Compounds that take part, with their amounts (rule 3 uses the amounts unchanged).
  std::array<int, kEosCompounds> c{};
  std::array<double, kEosCompounds> xc{};
  int n = 0;
  for (int k = 0; k < nc && n < kEosCompounds; ++k) {
    if (!parameterised(list[k])) continue;
    c[n] = list[k];
    xc[n] = x[k];
    ++n;
  }
  const PairMatrix& B = st.BXMAT;
  const PairMatrix& B1 = st.BXMATT;
  const PairMatrix& B2 = st.BXMATTT;
  const PairMatrix& E = st.KMAT;
  const PairMatrix& E1 = st.KMATT;
  const PairMatrix& E2 = st.KMATTT;

  // Local sums around each compound i: S_i = sum_j x_j B(j,i), eps_i = sum_j x_j B(j,i) E(j,i)/S_i,
  // and their temperature derivatives.
  std::array<double, kEosCompounds + 1> s1{}, eps1{}, eps2{};
  double eps = 0.0, epst = 0.0, epstt = 0.0;
  st.NSUM = 0.0;
  st.BMIX = 0.0;
  for (int a = 0; a < n; ++a) {
    const int i = c[a];
    double s = 0.0, se = 0.0, sd1 = 0.0, sed1 = 0.0, sd2 = 0.0, sed2 = 0.0;
    for (int b = 0; b < n; ++b) {
      const int j = c[b];
      const double xj = xc[b];
      s += xj * B[j][i];
      se += xj * B[j][i] * E[j][i];
      if (lt >= 1) {
        sd1 += xj * B1[j][i];
        sed1 += xj * (B1[j][i] * E[j][i] + B[j][i] * E1[j][i]);
      }
      if (lt >= 2) {
        sd2 += xj * B2[j][i];
        sed2 += xj * (B2[j][i] * E[j][i] + 2.0 * B1[j][i] * E1[j][i] + B[j][i] * E2[j][i]);
      }
    }
    const double w = 1.0 / std::fmax(s, small);
    st.WLOC[i] = w;
    st.ELOC[i] = se * w;
    if (lt >= 1) {
      s1[i] = sd1;
      eps1[i] = (sed1 - st.ELOC[i] * sd1) * w;
    }
    if (lt >= 2) eps2[i] = (sed2 - 2.0 * eps1[i] * sd1 - st.ELOC[i] * sd2) * w;
    eps += xc[a] * st.ELOC[i];
    epst += xc[a] * eps1[i];
    epstt += xc[a] * eps2[i];
    st.NSUM += xc[a];
    st.BMIX += xc[a] * d.BI[i];
  }

  // q_m = d eps/dx_m = eps_m + sum_k x_k B(m,k) (E(m,k) - eps_k) W_k, and its T derivative.
  std::array<double, kEosCompounds + 1> q{};
  st.AMIX[0] = eps * st.BMIX;
  if (lt >= 1) st.AMIXT[0] = epst * st.BMIX;
  if (lt >= 2) st.AMIXTT[0] = epstt * st.BMIX;
  for (int a = 0; a < n; ++a) {
    const int m = c[a];
    double qm = st.ELOC[m], qmt = eps1[m];
    for (int b = 0; b < n; ++b) {
      const int k = c[b];
      const double wk = st.WLOC[k];
      const double de = E[m][k] - st.ELOC[k];
      qm += xc[b] * B[m][k] * de * wk;
      if (lt >= 1) {
        qmt += xc[b] * (B1[m][k] * de * wk + B[m][k] * (E1[m][k] - eps1[k]) * wk -
                        B[m][k] * de * wk * wk * s1[k]);
      }
    }
    q[m] = qm;
    st.AMIX[m] = eps * d.BI[m] + st.BMIX * qm;
    if (lt >= 1) st.AMIXT[m] = epst * d.BI[m] + st.BMIX * qmt;
  }

  if (ln >= 2) {
    for (int a = 0; a < n; ++a) {
      const int i = c[a];
      for (int b = 0; b < n; ++b) {
        const int j = c[b];
        if (j > i) continue;
        double de = B[j][i] * (E[j][i] - st.ELOC[i]) * st.WLOC[i] +
                    B[i][j] * (E[i][j] - st.ELOC[j]) * st.WLOC[j];
        for (int g = 0; g < n; ++g) {
          const int k = c[g];
          const double wk = st.WLOC[k];
          de -= xc[g] * wk * wk * (E[i][k] + E[j][k] - 2.0 * st.ELOC[k]) * B[i][k] * B[j][k];
        }
        st.AMIXTT[packed_pair(i, j)] = q[j] * d.BI[i] + q[i] * d.BI[j] + st.BMIX * de;
      }
    }
  }
  if (st.NSUM < small) err.append(kRule3Codes.total_amount);
}

void SRKGEM(int iset, int variant, int lt, int ln, double t, double p, int nc, const int* list,
            const double* x, ErrorList& err) {
  EosMixtureState& st = detail::eos_mixture_state;
  const EosCompoundData& d = eos_compound_data();
  const MachineConstants& mc = machine();
  err.reset();
  if (!excess_rule_start(kExcessRuleCodes, iset, lt, ln, t, p, nc, list, x, err)) return;

  const ExcessVariant v = kExcessVariants[(variant >= 2 && variant <= 5) ? variant - 1 : 0];
  const double rt = model_constants().R * t;
  const double kappa = rt / v.q;
  const double bbar = st.BMIX / st.NSUM;
  const double lnbbar = std::log(std::fmax(mc.SMALL, bbar));

  // gE/RT of the amount plus sum x_i (q a_i/(b_i RT) - L ln b_i) and L n ln b.
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (!parameterised(i)) continue;
    const double xi = counted_amount(x[k]);
    const double u = d.AOBI[i] / kappa;
    const double ti = u - v.l * std::log(std::fmax(mc.SMALL, d.BI[i]));
    st.GEX[0] += xi * ti;
    st.GEX[i] += ti;
    if (lt >= 1) {
      const double ut = (d.DLNAI[i] - 1.0 / t) * u;
      st.GEXT0 += xi * ut;
      st.GEXT[i] += ut;
      if (lt >= 2) st.GEXTT0 += xi * (d.D2AI[i] * u - 2.0 * ut / t);
    }
  }
  st.GEX[0] += st.NSUM * v.l * lnbbar;
  st.AMIX[0] = kappa * st.BMIX * st.GEX[0];
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (!parameterised(i)) continue;
    st.GEX[i] += v.l * (st.NSUM * d.BI[i] / std::fmax(mc.SMALL, st.BMIX) + lnbbar - 1.0);
    st.AMIX[i] = kappa * (st.BMIX * st.GEX[i] + st.GEX[0] * d.BI[i]);
  }
  if (ln >= 2) {
    const double bden = std::fmax(st.BMIX, mc.SQRSML);
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      if (!parameterised(i)) continue;
      for (int m = 0; m < nc; ++m) {
        const int j = list[m];
        if (j > i || !parameterised(j)) continue;
        const int pos = packed_pair(i, j);
        st.GEXN[pos] += v.l * (((d.BI[i] + d.BI[j]) * st.BMIX - st.NSUM * d.BI[i] * d.BI[j]) /
                                   (bden * bden) -
                               1.0 / st.NSUM);
        st.AMIXTT[pos] =
            kappa * (st.BMIX * st.GEXN[pos] + d.BI[j] * st.GEX[i] + d.BI[i] * st.GEX[j]);
      }
    }
  }
  if (lt >= 1) {
    st.AMIXT[0] = kappa * st.BMIX * st.GEXT0 + st.AMIX[0] / t;
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      if (!parameterised(i)) continue;
      st.AMIXT[i] = kappa * (st.GEXT0 * d.BI[i] + st.BMIX * st.GEXT[i]) + st.AMIX[i] / t;
    }
    if (lt >= 2) st.AMIXTT[0] = kappa * st.BMIX * (2.0 * st.GEXT0 / t + st.GEXTT0);
  }
}

void SRKMR1(int iset, int lt, int ln, double t, double p, int nc, const int* list,
            const double* x, ErrorList& err) {
  EosMixtureState& st = detail::eos_mixture_state;
  const EosCompoundData& d = eos_compound_data();
  const MachineConstants& mc = machine();
  err.reset();
  if (!excess_rule_start(kRule1Codes, iset, lt, ln, t, p, nc, list, x, err)) return;

  const double r = model_constants().R;
  const double rt = r * t;
  const double kappa1 = rt * kInvLn2;
  const double n = st.NSUM;
  const double bm = st.BMIX;
  const double bbar = bm / n;
  const double lnbbar = std::log(std::fmax(mc.SMALL, bbar));
  const double half_ln2 = 0.5 * kLn2;

  // Pure-compound q_i - ln b_i = -((ln 2) alpha_i + sqrt((ln 2)^2 alpha_i^2 + 69))/2 - ln b_i.
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (!parameterised(i)) continue;
    const double xi = counted_amount(x[k]);
    const double al = d.AOBI[i] / rt;
    const double sig = std::sqrt(std::fmax(0.0, kLn2Squared * al * al + 69.0));
    const double ti = -((kLn2 * al + sig) / 2.0 + std::log(std::fmax(mc.SMALL, d.BI[i])));
    st.GEX[0] += xi * ti;
    st.GEX[i] += ti;
    if (lt >= 1) {
      const double alt = (d.DLNAI[i] - 1.0 / t) * al;
      const double tt = -half_ln2 * (1.0 + kLn2 * al / sig) * alt;
      st.GEXT0 += xi * tt;
      st.GEXT[i] += tt;
      if (lt >= 2) {
        const double altt = al * d.D2AI[i] - 2.0 * alt / t;
        const double g = kLn2 * al * alt / sig;
        st.GEXTT0 -= half_ln2 * xi *
                     (altt + (kLn2 / sig) * (alt * alt + al * altt - g * g));
      }
    }
  }
  // Q = sum x_i t_i + n ln b + gE/RT; n^2 a = -kappa1 B (Q - 17.25 n^2/Q).
  st.GEX[0] += n * lnbbar;
  const double qq = st.GEX[0];
  const double kk = kRule1Constant * (n / qq) * (n / qq) + 1.0;
  st.AMIX[0] = -kappa1 * bm * (qq - kRule1Constant * n * n / qq);
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (!parameterised(i)) continue;
    st.GEX[i] = st.GEX[i] + n * d.BI[i] / std::fmax(mc.SMALL, bm) + lnbbar - 1.0;
    st.AMIX[i] = st.AMIX[0] * d.BI[i] / bm -
                 kappa1 * bm * (kk * st.GEX[i] - kRule1Twice * n / qq);
  }
  if (ln >= 2) {
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      if (!parameterised(i)) continue;
      for (int m = 0; m < nc; ++m) {
        const int j = list[m];
        if (j > i || !parameterised(j)) continue;
        const int pos = packed_pair(i, j);
        st.GEXN[pos] += ((d.BI[i] + d.BI[j]) - n * d.BI[i] * d.BI[j] / bm) / bm - 1.0 / n;
        const double qi = st.GEX[i], qj = st.GEX[j];
        st.AMIXTT[pos] =
            kappa1 * (kRule1Twice * (bm + n * (d.BI[i] + d.BI[j])) / qq +
                      kRule1Twice * bm * n * n * qi * qj / (qq * qq * qq) -
                      kRule1Twice * bm * n * (qi + qj) / (qq * qq) -
                      kk * (d.BI[j] * qi + d.BI[i] * qj) - kk * bm * st.GEXN[pos]);
      }
    }
  }
  if (lt >= 1) {
    const double qt = st.GEXT0;
    st.AMIXT[0] = st.AMIX[0] / t - kk * bm * kappa1 * qt;
    for (int k = 0; k < nc; ++k) {
      const int i = list[k];
      if (!parameterised(i)) continue;
      st.AMIXT[i] =
          st.AMIXT[0] * d.BI[i] / bm -
          (r * bm * kInvLn2) * ((kk - kRule1Twice * n * n * t * qt / (qq * qq * qq)) * st.GEX[i] +
                                kk * t * st.GEXT[i]) +
          kRule1Twice * n * bm * r * (1.0 - t * qt / qq) / qq * kInvLn2;
    }
    if (lt >= 2) {
      st.AMIXTT[0] = -(r * bm * kInvLn2) * (kk * t * st.GEXTT0 + 2.0 * kk * qt -
                                            kRule1Twice * n * n * t * qt * qt / (qq * qq * qq));
    }
  }
}

}  // namespace kelmar
