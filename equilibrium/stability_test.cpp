// Stability test by the tangent-plane criterion (see equilibrium/stability_test.h).
#include <algorithm>
#include <cmath>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {

constexpr double kNoPhaseHolds = 0.99;  // U at or above 0.99 BIG: no present phase holds it

constexpr double kUnstable = -1e-10;        // g* at or below this: unstable
constexpr double kClearlyUnstable = -1e-5;  // g* below this: clearly unstable
constexpr double kTouching = 1e-10;         // g* up to this: the tangent plane is touched
constexpr double kClose = 1e-5;             // g* up to this: close to the tangent plane

}  // namespace

int stability_indicator(double gstar) {
  if (gstar < kClearlyUnstable) return -2;
  if (gstar <= kUnstable) return -1;
  if (gstar <= kTouching) return 0;
  if (gstar <= kClose) return 1;
  return 2;
}

void AXSTRF(int npres, int ispec, const double* x, const double* lnphi, double spshift, double* u,
            int* iref) {
  const MachineConstants& mc = machine();
  const EquilibriumProblem& pr = problem();
  const int nc = std::clamp(pr.NC, 0, kMaxComponents);
  if (ispec < 0 || ispec > npres) ispec = 0;
  for (int i = 0; i < nc; ++i) {
    iref[i] = 1;
    double best = mc.BIG;
    if (is_true(pr.LTRACE[ComponentPos{i + 1}])) {
      best = -mc.EXPMAX;
    } else {
      for (int j = 1; j <= npres; ++j) {
        const double xij = x[col12(j) + i];
        if (xij <= mc.SMALL) continue;
        double v = std::log(xij) + lnphi[col12(j) + i];
        if (j == ispec) v -= spshift;
        if (v < best) {
          best = v;
          iref[i] = j;
        }
      }
      if (!(best < kNoPhaseHolds * mc.BIG)) best = -mc.EXPMAX;
    }
    u[i] = best;
    if (ispec > 0) {
      const double xs = x[col12(ispec) + i];
      if (xs > mc.SMALL)
        u[kMaxComponents + i] = std::log(xs) + lnphi[col12(ispec) + i];
      else
        u[kMaxComponents + i] = best == -mc.EXPMAX ? best : best + spshift;
    }
  }
}

}  // namespace kelmar
