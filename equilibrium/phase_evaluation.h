// One phase evaluation as the Gibbs energy routines need it: ln phi (optionally with its packed
// mole-number derivatives) and optionally the molar volume with the partial molar volumes, at
// T, P and a composition by component position, through the engine's phase-property entry,
// with IGSW 0 and no enthalpy or entropy. Also the phase-table slot of a candidate label.
#pragma once

#include <array>

#include "equilibrium/engine_state.h"

namespace kelmar {

// Phase-table slot of candidate label LABEL, 0 when the label is outside 1..NPH (the phase
// property entry then refuses the slot with its own code).
inline int slot_of_label(int label) {
  const EquilibriumProblem& p = problem();
  if (label < 1 || label > p.NPH || label > kMaxCandidates) return 0;
  return p.IPHL[CandidateLabel{label}];
}

// State request of a minimiser's evaluation where a shared vapour-liquid model may choose the
// root of lower Gibbs energy: 2001, or 0 (the state of the phase's own kind) while the phase
// states are held (SolverSettings).
inline int chosen_root_request() { return solver_settings().hold_phase_states ? 0 : 2001; }

// What one evaluation asks for.
struct PhaseRequest {
  bool lnphi = true;    // ln phi
  bool dlnphi_dn = false;  // packed d ln phi / dn (upper triangle by columns)
  bool volume = false;  // molar volume and its mole-number derivatives
};

// Evaluate slot ISLOT with state request IOPT at composition X (NC entries by position), with
// the volume mask LV ([value, -, -, d/dn] are used) and the ln-phi mask LF ([value, -, -, d/dn]).
// LNPHI (NC), DLPDN (NC(NC+1)/2), DVDN (NC) and V receive what was asked for (null pointers
// stand for scratch); STATE, AUX and Z what the evaluation returns. The list holds the
// evaluation's own entries.
inline void evaluate_phase(int islot, int iopt, double t, double pr, const double* x,
                           const RequestMask& lv, const RequestMask& lf, double* lnphi,
                           double* dlpdn, double& v, double* dvdn, int& state, int& aux, double& z,
                           ErrorList& err) {
  const EquilibriumProblem& p = problem();
  const RequestMask none{};
  std::array<double, kMaxComponents> lnphi_scratch{}, dvdn_scratch{}, dlpdt{}, dlpdp{}, dhdn{},
      dsdn{};
  std::array<double, kMaxComponents * (kMaxComponents + 1) / 2> dlpdn_scratch{};
  double dvdt = 0, dvdp = 0, h = 0, dhdt = 0, dhdp = 0, s = 0, dsdt = 0, dsdp = 0;
  phase_property()(islot, iopt, state, aux, z, t, pr, p.NCSEL, p.ICL.ptr(), x, lv, v, dvdt, dvdp,
                   dvdn ? dvdn : dvdn_scratch.data(), lf, lnphi ? lnphi : lnphi_scratch.data(),
                   dlpdt.data(), dlpdp.data(), dlpdn ? dlpdn : dlpdn_scratch.data(), 0, none, h,
                   dhdt, dhdp, dhdn.data(), s, dsdt, dsdp, dsdn.data(), err);
}

// The same with the masks of a PhaseRequest.
inline void evaluate_phase(int islot, int iopt, double t, double pr, const double* x,
                           const PhaseRequest& rq, double* lnphi, double* dlpdn, double& v,
                           double* dvdn, int& state, int& aux, double& z, ErrorList& err) {
  const RequestMask lv{rq.volume, false, false, rq.volume};
  const RequestMask lf{rq.lnphi, false, false, rq.dlnphi_dn};
  evaluate_phase(islot, iopt, t, pr, x, lv, lf, lnphi, dlpdn, v, dvdn, state, aux, z, err);
}

}  // namespace kelmar
