// Stand-ins for engine routines that the Gibbs energy routines call but that are not yet part of
// the library (declared in equilibrium/pending_engine.h). Each answers as the finished routine
// answers in this build where that is fixed (the solid-like phases, whose models are absent),
// and otherwise reports a failed start. When a routine is built, its stand-in goes.
#include <algorithm>
#include <cmath>

#include "equilibrium/flash.h"

namespace kelmar {

void AXSTB2(double, double, int, const double*, const double*, const double*, const int*, int,
            double* y, double& rsum, int&, int&, double*, double&, double& gstar, int& indicator,
            int, ErrorList& err) {
  err.reset();
  indicator = 0;
  const MachineConstants& mc = machine();
  double s = 0.0;
  for (int i = 0; i < problem().NC; ++i) s += y[i];
  rsum = 1.0 / std::max(mc.SMALL, s);
  gstar = mc.BIG;
  err.append(20213);  // the start evaluation is not made
}

void AXSCAL(double t, double p, const double* xm, const double* lnphim, int trial_slot,
            double& theta, double& one_minus_theta, double* y, int& state, int& aux,
            double* lnphi_trial, double& z, ErrorList& err) {
  err.reset();
  theta = 1.0;
  one_minus_theta = 0.0;
  aux = 0;
  AXCMP5(trial_slot, state, z, t, p, xm, lnphim, y, lnphi_trial, err);
}

void AXCMP5(int islot, int& istate, double& zc, double t, double p, const double* zref,
            const double* u, double* x, double* lnphi, ErrorList& err) {
  err.reset();
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();
  std::array<double, kMaxComponents> e{};
  for (int i = 0; i < pr.NC; ++i)
    e[static_cast<std::size_t>(i)] = std::exp(std::clamp(u[i], -mc.EXPMAX, mc.EXPMAX));
  AXCMPM(islot, istate, zc, t, p, pr.NCSEL, pr.ICL.ptr(), zref, e.data(), x, lnphi, err);
}

}  // namespace kelmar
