// Phase identification and labelling.
//
// The candidate phases of one ln-phi model (a model group) share one set of labels. A phase
// with a definite equation-of-state root takes the first free label whose phase kind is its
// found state; phases above the mixture's pseudo-critical temperature (one root only) are
// ordered by Z per unit mass (the less dense first for the vapour state, the denser first
// otherwise) before they take the remaining labels. Key-compound enrichment then decides which
// phase carries the label of a phase keyed to a compound: the score x^2 / z for a phase rich in
// the key compound, (1 - x)^2 / (1 - z) for one lean in it.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {

constexpr double kKeyedThreshold = 0.49999;  // weak scores give way to the unkeyed labels
constexpr double kZmStart = 1.0e6;           // starting values of the ZM searches of AXLABL

const EquilibriumProblem& pr() { return problem(); }

bool valid_label(int l) { return l >= 1 && l <= pr().NPH && l <= kMaxCandidates; }

// ln-phi model slot and phase kind of a label (0 for a label outside the candidates).
int model_of(int l) { return valid_label(l) ? pr().LNPHI[pr().slot(CandidateLabel{l})] : 0; }
int kind_of(int l) { return valid_label(l) ? pr().kind(CandidateLabel{l}) : 0; }

int member_label(int g, int k) { return EquilibriumProblem::at(pr().MGMEM, g, k); }

}  // namespace

double compressibility_per_mass(double zf, const double* x) {
  const MachineConstants& mc = machine();
  const int nc = std::clamp(pr().NC, 0, kMaxComponents);
  double m = 0.0;
  for (int i = 0; i < nc; ++i) {
    const int c = pr().ICL[ComponentPos{i + 1}];
    if (c >= 1 && c <= kMaxComponents) m += x[i] * engine_constants().MW[CompoundNo{c}];
  }
  return zf / std::max(mc.SQRSML, m);
}

void AXLABL(int np, int* labs, const int* states, const int* aux, const double* zf,
            const double* x, int js, int& status) {
  const EquilibriumProblem& p = pr();
  np = std::clamp(np, 0, kMaxCoexisting);
  if (js < 0 || js > np) js = 0;
  std::array<int, kMaxCoexisting> entry{};
  std::copy_n(labs, np, entry.data());
  std::array<double, kMaxCoexisting> zm{};
  for (int k = 0; k < np; ++k) zm[static_cast<std::size_t>(k)] = compressibility_per_mass(zf[k], x + col12(k + 1));
  auto single_root = [&](int k) { return is_true(aux[k - 1]); };

  for (int attempt = 1; attempt <= 2; ++attempt) {
    // 1-2.
    status = 0;
    std::copy_n(entry.data(), np, labs);
    std::array<bool, kMaxCoexisting + 1> done{};
    std::array<bool, kMaxCandidates + 1> used{};
    auto take = [&](int k, int l) {
      labs[k - 1] = l;
      done[static_cast<std::size_t>(k)] = true;
      used[static_cast<std::size_t>(l)] = true;
    };
    if (js != 0 && valid_label(labs[js - 1]) && kind_of(labs[js - 1]) == states[js - 1] &&
        (attempt == 1 || !single_root(js)))
      take(js, labs[js - 1]);

    bool restart = false;
    for (int g = 1; g <= p.NMG && !restart; ++g) {
      const int model = p.MGSLOT[g];
      const int nmem = std::clamp(p.MGCNT[g], 0, kMaxCandidates);
      auto in_group = [&](int k) { return valid_label(labs[k - 1]) && model_of(labs[k - 1]) == model; };
      // Members of g are fixed by the labels phases carry when the group's turn comes.
      std::array<int, kMaxCoexisting> list{};
      int nlist = 0;
      const bool js_in_group = js != 0 && in_group(js);
      // 3. Phases with a definite root.
      for (int k = 1; k <= np; ++k) {
        if (done[static_cast<std::size_t>(k)] || !in_group(k)) continue;
        if (single_root(k)) {
          list[static_cast<std::size_t>(nlist++)] = k;
          continue;
        }
        int found = 0;
        for (int m = 1; m <= nmem && found == 0; ++m) {
          const int l = member_label(g, m);
          if (valid_label(l) && !used[static_cast<std::size_t>(l)] && kind_of(l) == states[k - 1]) found = l;
        }
        if (found != 0) {
          take(k, found);
          continue;
        }
        if (js != 0 && attempt == 1 && js_in_group && single_root(js)) {
          restart = true;
          break;
        }
        status = 1;
        return;
      }
      if (restart) break;

      // 4. Single-root phases: state-1 phases by decreasing, others by increasing Z per mass.
      for (int a = 0; a < nlist; ++a)
        for (int b = a + 1; b < nlist; ++b) {
          const int ka = list[static_cast<std::size_t>(a)];
          const int kb = list[static_cast<std::size_t>(b)];
          if (states[kb - 1] != states[ka - 1]) continue;
          const double za = zm[static_cast<std::size_t>(ka - 1)];
          const double zb = zm[static_cast<std::size_t>(kb - 1)];
          if (states[ka - 1] == 1 ? zb > za : zb < za)
            std::swap(list[static_cast<std::size_t>(a)], list[static_cast<std::size_t>(b)]);
        }

      // 5. The specified phase's label first.
      if (js_in_group && !used[static_cast<std::size_t>(labs[js - 1])]) {
        const int l = labs[js - 1];
        const int kind = kind_of(l);
        int taker = 0;
        for (int a = 0; a < nlist && taker == 0; ++a) {
          const int k = list[static_cast<std::size_t>(a)];
          if (!done[static_cast<std::size_t>(k)] && states[k - 1] == kind) taker = k;
        }
        if (taker == 0 && (kind == 1 || kind == 2)) {
          double extreme = kind == 1 ? -kZmStart : kZmStart;
          for (int a = 0; a < nlist; ++a) {
            const int k = list[static_cast<std::size_t>(a)];
            if (done[static_cast<std::size_t>(k)]) continue;
            const double z = zm[static_cast<std::size_t>(k - 1)];
            if (kind == 1 ? z > extreme : z < extreme) {
              extreme = z;
              taker = k;
            }
          }
        }
        if (taker != 0) take(taker, l);
      }

      // 6. Free labels of the phase's own kind.
      auto first_free = [&](int state) {
        for (int m = 1; m <= nmem; ++m) {
          const int l = member_label(g, m);
          if (valid_label(l) && !used[static_cast<std::size_t>(l)] && (state == 0 || kind_of(l) == state))
            return l;
        }
        return 0;
      };
      for (int a = 0; a < nlist; ++a) {
        const int k = list[static_cast<std::size_t>(a)];
        if (done[static_cast<std::size_t>(k)]) continue;
        const int l = states[k - 1] != 0 ? first_free(states[k - 1]) : 0;
        if (l != 0) take(k, l);
      }
      // 7. Any free label.
      for (int a = 0; a < nlist; ++a) {
        const int k = list[static_cast<std::size_t>(a)];
        if (done[static_cast<std::size_t>(k)]) continue;
        const int l = first_free(0);
        if (l == 0) {
          status = 2;
          return;
        }
        take(k, l);
      }
    }
    if (!restart) return;
  }
}

void AXKEYL(int np, int ld, const double* x, int* labs, int js) {
  const EquilibriumProblem& p = pr();
  const MachineConstants& mc = machine();
  if (p.NKEYED == 0) return;
  np = std::clamp(np, 0, kMaxCoexisting);
  if (js < 0 || js > np) js = 0;
  const int js_label = js != 0 ? labs[js - 1] : 0;

  for (int g = 1; g <= p.NMG; ++g) {
    const int nkey = std::clamp(p.KCNT[g], 0, kMaxCandidates);
    if (nkey == 0) continue;
    const int model = p.MGSLOT[g];

    // 2. Members: phases of this model whose label is not a vapour's, in phase order.
    std::array<int, kMaxCoexisting> member{};
    std::array<int, kMaxCoexisting> entry_label{};
    int nmem = 0;
    for (int k = 1; k <= np; ++k) {
      const int l = labs[k - 1];
      if (!valid_label(l) || model_of(l) != model || kind_of(l) == 1) continue;
      member[static_cast<std::size_t>(nmem)] = k;
      entry_label[static_cast<std::size_t>(nmem)] = l;
      ++nmem;
    }
    if (nmem == 0) continue;

    // 3. Scores of every keyed entry against every member.
    std::array<std::array<double, kMaxCoexisting>, kMaxCandidates> score{};
    for (int e = 1; e <= nkey; ++e) {
      const int signed_pos = EquilibriumProblem::at(p.KEYPOS, g, e);
      const int c = std::abs(signed_pos);
      for (int m = 0; m < nmem; ++m) {
        double sc = 0.0;
        if (c >= 1 && c <= p.NC && !is_true(p.LTRACE[ComponentPos{c}])) {
          const double* xk = x + (member[static_cast<std::size_t>(m)] - 1) * ld;
          const double xc = xk[c - 1];
          const double zc = p.Z[ComponentPos{c}];
          if (signed_pos > 0) {
            sc = xc > mc.SQRSML ? xc * xc / std::max(mc.SMALL, zc) : mc.SMALL;
          } else {
            // 1 - x and 1 - z as the sums of the other components' fractions: for a nearly pure
            // key compound the differences from 1 are rounding noise, and noise over a zero
            // 1 - z made a phase of pure key compound look lean in it.
            double xo = 0.0, zo = 0.0;
            for (int j = 1; j <= p.NC; ++j) {
              if (j == c) continue;
              xo += xk[j - 1];
              zo += p.Z[ComponentPos{j}];
            }
            sc = xo > mc.SQRSML ? xo * xo / std::max(mc.SMALL, zo) : mc.SMALL;
          }
        }
        score[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(m)] = sc;
      }
    }

    // 4. Greedy pairing of keyed labels and members.
    std::array<bool, kMaxCandidates> entry_taken{};
    std::array<bool, kMaxCoexisting> placed{};
    int nplaced = 0;
    auto consistent = [&](int e, int m) {
      const bool keyed_is_js = js != 0 && EquilibriumProblem::at(p.KLAB, g, e) == js_label;
      const bool member_is_js = member[static_cast<std::size_t>(m)] == js;
      return keyed_is_js == member_is_js;
    };
    const int rounds = std::min(nmem, nkey);
    for (int round = 0; round < rounds; ++round) {
      int be = 0, bm = -1;
      double best = 0.0;
      for (int e = 1; e <= nkey; ++e) {
        if (entry_taken[static_cast<std::size_t>(e - 1)]) continue;
        for (int m = 0; m < nmem; ++m) {
          if (placed[static_cast<std::size_t>(m)]) continue;
          const double sc = score[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(m)];
          bool replace = be == 0;
          if (!replace) {
            if (sc >= best + mc.SMALL)
              replace = true;
            else if (std::fabs(sc - best) < mc.SMALL && !consistent(be, bm) && consistent(e, m))
              replace = true;
          }
          if (replace) {
            be = e;
            bm = m;
            best = sc;
          }
        }
      }
      if (be == 0) break;
      if (best <= kKeyedThreshold && nmem - nplaced <= p.NVCNT[g]) break;
      labs[member[static_cast<std::size_t>(bm)] - 1] = EquilibriumProblem::at(p.KLAB, g, be);
      entry_taken[static_cast<std::size_t>(be - 1)] = true;
      placed[static_cast<std::size_t>(bm)] = true;
      ++nplaced;
    }

    // 5. The unkeyed labels go to the first free members.
    const int nunkeyed = std::clamp(p.NVCNT[g], 0, kMaxCandidates);
    int next_unkeyed = 1;
    for (int m = 0; m < nmem && next_unkeyed <= nunkeyed; ++m) {
      if (placed[static_cast<std::size_t>(m)]) continue;
      labs[member[static_cast<std::size_t>(m)] - 1] = EquilibriumProblem::at(p.NVLAB, g, next_unkeyed++);
      placed[static_cast<std::size_t>(m)] = true;
    }

    // 6. Members still free take back an entry label that no placed member carries.
    for (int m = 0; m < nmem; ++m) {
      if (placed[static_cast<std::size_t>(m)]) continue;
      for (int q = 0; q < nmem; ++q) {
        const int l = entry_label[static_cast<std::size_t>(q)];
        bool carried = false;
        for (int r = 0; r < nmem; ++r)
          carried = carried || (placed[static_cast<std::size_t>(r)] &&
                                labs[member[static_cast<std::size_t>(r)] - 1] == l);
        if (!carried) {
          labs[member[static_cast<std::size_t>(m)] - 1] = l;
          placed[static_cast<std::size_t>(m)] = true;
          break;
        }
      }
    }
  }
}

void AXIDPH(int jspec, const int* oldlabs, int np, int* labs, int* states, const int* aux,
            const double* zf, const double* x, double sval, double* beta, int& js,
            Logical& changed, int& istat) {
  const MachineConstants& mc = machine();
  js = 0;
  changed = kFalse;
  istat = 0;
  if (jspec < 1 || jspec > 3 || !valid_label(jspec)) return;
  np = std::clamp(np, 0, kMaxCoexisting);

  // 2. The single-root phases of the specified phase's model: largest and smallest Z per mass.
  const int model = model_of(jspec);
  int jmax = 0, jmin = 0;
  double zmax = -mc.BIG, zmin = mc.BIG;
  for (int k = 1; k <= np; ++k) {
    if (!is_true(aux[k - 1]) || !valid_label(labs[k - 1]) || model_of(labs[k - 1]) != model) continue;
    const double z = compressibility_per_mass(zf[k - 1], x + col12(k));
    if (z > zmax) {
      zmax = z;
      jmax = k;
    }
    if (z < zmin) {
      zmin = z;
      jmin = k;
    }
  }
  if (jmax == 0) return;

  // 3.
  const int kind = kind_of(jspec);
  js = kind == 1 ? jmax : jmin;
  labs[js - 1] = jspec;
  states[js - 1] = kind == 1 ? 1 : kind;

  // 4. Impose the specified fraction when the labels changed.
  for (int k = 0; k < np; ++k)
    if (labs[k] != oldlabs[k]) changed = kTrue;
  if (is_true(changed) && np >= 2) {
    double s = -beta[js - 1];
    for (int k = 0; k < np; ++k) s += beta[k];
    for (int k = 0; k < np; ++k)
      beta[k] = s <= mc.SMALL ? (1.0 - sval) / (np - 1) : beta[k] * (1.0 - sval) / s;
    beta[js - 1] = sval;
  }
}

}  // namespace kelmar
