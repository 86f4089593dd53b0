// A phase-property entry of the engine that counts its calls and passes each one on to PHPROP:
// installed with set_phase_property, it shows how many phase evaluations a routine makes.
#pragma once

#include <cstdint>

#include "equilibrium/flash.h"

namespace kelmar::testing {

inline std::uint64_t phprop_calls = 0;

inline void counting_phprop(int islot, int iopt, int& istate, int& iaux, double& zout, double t,
                            double p, int nc, const int* list, const double* x,
                            const RequestMask& lv, double& v, double& dvdt, double& dvdp,
                            double* dvdn, const RequestMask& lf, double* lnphi, double* dlpdt,
                            double* dlpdp, double* dlpdn, int igsw, const RequestMask& lh,
                            double& h, double& dhdt, double& dhdp, double* dhdn, double& s,
                            double& dsdt, double& dsdp, double* dsdn, ErrorList& err) {
  ++phprop_calls;
  PHPROP(islot, iopt, istate, iaux, zout, t, p, nc, list, x, lv, v, dvdt, dvdp, dvdn, lf, lnphi,
         dlpdt, dlpdp, dlpdn, igsw, lh, h, dhdt, dhdp, dhdn, s, dsdt, dsdp, dsdn, err);
}

}  // namespace kelmar::testing
