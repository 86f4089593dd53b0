// PPGETTDEP: one temperature-dependent property of one pure compound of the package at T.
//
// The property is chosen by name among the fifteen temperature-dependent names; each name is
// served by one pure-compound correlation called for a list of one compound, with every output
// other than the one taken going to scratch. Liquid and solid volumes are the reciprocals of
// the correlations' molar densities, 1 / max(rho, SMALL) in m3/mol.
//
// A temperature that is not a finite number fails the temperature check; a value that a
// correlation cannot give as a finite number (far outside its range) is reported as missing.
#include <algorithm>

#include "equilibrium/flash.h"
#include "interface/finite_numbers.h"
#include "interface/interface_state.h"
#include "platform/kelmar.h"
#include "platform/text_arg.h"

using namespace kelmar;

namespace {

// One correlation call for a list of one compound at T; returns the value the export hands on.
using TDepRoutine = double (*)(const int* list, double t, ErrorList& err);

double volume_from_density(double rho) { return 1.0 / std::max(rho, machine().SMALL); }

// A correlation of the common form F(n, list, t, lderiv, value, dvalue, err), asked for the
// value alone.
using CorrelationRoutine = void (*)(int n, const int* list, double t, bool lderiv, double* value,
                                    double* dvalue, ErrorList& err);
template <CorrelationRoutine F>
double value_only(const int* list, double t, ErrorList& err) {
  double v = kMissing, dv = 0;
  F(1, list, t, false, &v, &dv, err);
  return v;
}

// In the order of the temperature-dependent name table.
constexpr TDepRoutine kTDepRoutines[kTDepProps] = {
    // heatCapacityOfLiquid, J/(mol K)
    [](const int* list, double t, ErrorList& err) {
      double cp = kMissing;
      CPLIQ(1, list, t, &cp, err);
      return cp;
    },
    // heatCapacityOfSolid, J/(mol K)
    [](const int* list, double t, ErrorList& err) {
      double cp = kMissing;
      CPSOL(1, list, t, &cp, err);
      return cp;
    },
    // heatOfVaporization, J/mol
    value_only<TDHVAP>,
    // idealGasEnthalpy, J/mol
    [](const int* list, double t, ErrorList& err) {
      double h = kMissing, s = 0, cp = 0;
      IGHSCP(1, list, t, false, &h, &s, &cp, err);
      return h;
    },
    // idealGasHeatCapacity, J/(mol K)
    [](const int* list, double t, ErrorList& err) {
      double h = 0, s = 0, cp = kMissing;
      IGHSCP(1, list, t, true, &h, &s, &cp, err);
      return cp;
    },
    // idealGasEntropy, J/(mol K)
    [](const int* list, double t, ErrorList& err) {
      double h = 0, s = kMissing, cp = 0;
      IGHSCP(1, list, t, false, &h, &s, &cp, err);
      return s;
    },
    // surfaceTension, N/m
    value_only<SURTEN>,
    // thermalConductivityOfLiquid, W/(m K)
    value_only<TCLIQ>,
    // thermalConductivityOfVapor, W/(m K)
    value_only<TCVAP>,
    // vaporPressure, Pa
    value_only<TDVAPP>,
    // virialCoefficient, m3/mol
    value_only<VIRIAL>,
    // viscosityOfLiquid, Pa s
    value_only<VISLIQ>,
    // viscosityOfVapour, Pa s
    value_only<VISVAP>,
    // volumeOfLiquid, m3/mol, from the saturated liquid density (no derivatives)
    [](const int* list, double t, ErrorList& err) {
      double rho = kMissing, drho = 0, d2rho = 0;
      TDLDEN(1, list, t, 0, &rho, &drho, &d2rho, err);
      return volume_from_density(rho);
    },
    // volumeOfSolid, m3/mol, from the solid density
    [](const int* list, double t, ErrorList& err) {
      double rho = kMissing, drho = 0;
      DENSOL(1, list, t, false, &rho, &drho, err);
      return volume_from_density(rho);
    },
};

}  // namespace

extern "C" KELMAR_EXPORT int32_t KELMAR_CALL PPGETTDEP(const int32_t* index, const char* propname,
                                                       int32_t propname_len, const double* t,
                                                       double* value) {
  InterfaceState& s = interface_state();
  if (!s.InitialisedFlag) return 1;
  if (index == nullptr || *index < 0 || *index >= kInterfaceCompounds) return 2;
  if (!finite_argument(t) || *t < 0.0) return 3;  // 0 K passes
  char upper[72];
  UPCASE(upper, 72, text_in(propname, propname_len));
  const std::string_view asked(upper, 40);  // the first 40 characters decide
  int prop = -1;
  for (int k = 0; k < kTDepProps && prop < 0; ++k)
    if (asked == s.TDepNamesUpper[static_cast<std::size_t>(k)].view()) prop = k;
  if (prop < 0) return 4;

  const int list[1] = {s.InterfaceCompoundTable[static_cast<std::size_t>(*index)]};
  ErrorList& err = s.errors;
  err.reset();
  const double v = kTDepRoutines[prop](list, *t, err);
  if (ERRFAT(err) || !std::isfinite(v)) {
    if (value != nullptr) *value = kMissing;
    return -1;
  }
  if (value != nullptr) *value = v;
  return 0;
}
