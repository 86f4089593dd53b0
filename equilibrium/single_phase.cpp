// The most stable single phase at the feed composition. At fixed composition the reduced Gibbs
// energy of a phase differs from sum_i z_i ln phi_i by a constant, so the phase of lowest
// sum z ln phi is the most stable one. Each phase group is represented by its first candidate.
#include <utility>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {

constexpr int kNoGroups = 20381;
constexpr int kNothingEvaluated = 20382;
constexpr int kNoLabel = 20383;
constexpr int kNoPreference = 2001;  // state request: let the shared vapour-liquid model choose
constexpr int kOwnKind = 0;          // state request: the state of the phase's own kind

// One evaluation of a group's representative.
struct Evaluation {
  std::array<double, kMaxComponents> lnphi{};
  double z = 0.0;
  int state = 0;
  int aux = 0;
  int group = 0;
};

// Evaluate the representative of group G with state request IOPT into E; true on success.
// The count is the evaluation's own, the codes go to the caller's storage.
bool evaluate(int g, int iopt, double t, double pr, Evaluation& e, ErrorList& err, int& last_count) {
  const EquilibriumProblem& p = problem();
  const RequestMask none{};
  const RequestMask lnphi_only{true, false, false, false};
  double v = 0, dvdt = 0, dvdp = 0, h = 0, dhdt = 0, dhdp = 0, s = 0, dsdt = 0, dsdp = 0;
  std::array<double, kMaxComponents> dvdn{}, dlpdt{}, dlpdp{}, dhdn{}, dsdn{};
  std::array<double, kMaxComponents * (kMaxComponents + 1) / 2> dlpdn{};
  e.z = 0.0;
  e.state = 0;
  e.aux = 0;
  ErrorList sub = err.tail();
  phase_property()(p.GRPID[g], iopt, e.state, e.aux, e.z, t, pr, p.NCSEL, p.ICL.ptr(), p.Z.ptr(),
                   none, v, dvdt, dvdp, dvdn.data(), lnphi_only, e.lnphi.data(), dlpdt.data(),
                   dlpdp.data(), dlpdn.data(), 0, none, h, dhdt, dhdp, dhdn.data(), s, dsdt, dsdp,
                   dsdn.data(), sub);
  e.group = g;
  if (sub.count == 0) return true;
  last_count = sub.count;
  return false;
}

// sum_i z_i (ln phi_best,i - ln phi_challenger,i) > 0: the challenger is more stable.
bool more_stable(const Evaluation& challenger, const Evaluation& best) {
  const EquilibriumProblem& p = problem();
  double d = 0.0;
  for (ComponentPos i{1}; i.v <= p.NC; ++i)
    d += p.Z[i] * (best.lnphi[static_cast<std::size_t>(i.v - 1)] -
                   challenger.lnphi[static_cast<std::size_t>(i.v - 1)]);
  return d > 0.0;
}

int group_kind(int g) {
  const EquilibriumProblem& p = problem();
  return p.KINDPH[PhaseSlot{p.GRPID[g]}];
}

}  // namespace

void AXMSSP(double t, double pr, int& label, int& state, int& aux, double* lnphi, double& zf,
            int print_level, ErrorList& err) {
  err.reset();
  const EquilibriumProblem& p = problem();

  // 1.
  if (p.NGRP < 1 || p.NGRP > kMaxCandidates) {
    err.append(kNoGroups);
    return;
  }

  std::array<Evaluation, 2> buffers{};
  Evaluation* best = &buffers[0];
  Evaluation* challenger = &buffers[1];
  bool found = false;
  int last_count = 0;
  int start = 1;
  int scan_from = 0;

  // 2. First phase: with a vapour and a liquid on one model, one evaluation decides between them.
  if (is_true(p.BOTH)) {
    if (evaluate(1, kNoPreference, t, pr, *best, err, last_count)) {
      best->group = best->state == 1 ? 1 : 2;
      found = true;
      scan_from = 3;
    } else {
      start = 3;
    }
  }
  if (!found) {
    bool others = false;
    for (int g = start; g <= p.NGRP && !found; ++g) {
      const int kind = group_kind(g);
      if (kind != 1 && kind != 2) {
        others = true;
        continue;
      }
      if (evaluate(g, kOwnKind, t, pr, *best, err, last_count)) {
        found = true;
        scan_from = g + 1;
      }
    }
    if (!found && others) {
      for (int g = start; g <= p.NGRP && !found; ++g) {
        const int kind = group_kind(g);
        if (kind == 1 || kind == 2) continue;
        if (evaluate(g, kOwnKind, t, pr, *best, err, last_count)) {
          found = true;
          scan_from = g + 1;
        }
      }
    }
    if (!found) {
      diagnostic_line(print_level, 1, " AXMSSP. Cannot evaluate fugacity for any phase.");
      err.count = last_count;
      err.append(kNothingEvaluated);
      return;
    }
  }

  // 3. Scan the later fluid groups; a tie keeps the earlier phase.
  int others = 0;
  for (int g = scan_from; g <= p.NGRP; ++g) {
    const int kind = group_kind(g);
    if (kind != 1 && kind != 2 && kind != 6) {
      ++others;
      continue;
    }
    if (evaluate(g, kOwnKind, t, pr, *challenger, err, last_count) && more_stable(*challenger, *best))
      std::swap(best, challenger);
  }

  // 4. Solid-like phases, when the best phase is not a vapour or liquid root.
  if (others > 0 && best->state != 1 && best->state != 2) {
    for (int g = scan_from; g <= p.NGRP; ++g) {
      const int kind = group_kind(g);
      if (kind != 3 && kind != 4 && kind != 5) continue;
      if (evaluate(g, kind, t, pr, *challenger, err, last_count) && more_stable(*challenger, *best))
        std::swap(best, challenger);
    }
  }

  // 5.
  label = p.LABEL[PhaseSlot{p.GRPID[best->group]}];
  state = best->state;
  aux = best->aux;
  for (int i = 0; i < p.NC; ++i) lnphi[i] = best->lnphi[static_cast<std::size_t>(i)];
  zf = best->z;
  if (label == 0) {
    err.reset();
    err.append(kNoLabel);
  }
}

}  // namespace kelmar
