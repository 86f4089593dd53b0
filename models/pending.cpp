// Stand-ins for code the model side calls but that is not yet part of the library.
//
// Working model families: each stand-in has the name the type table points at
// (models/working_families.h). Its defineModel refuses every definition with kFamilyNotBuilt,
// so no slot can hold the type; its other entries answer like an absent family's. When a
// working family is built, its own file defines the object of the same name and the stand-in
// here is deleted.
#include "models/phprop.h"
#include "models/working_families.h"

namespace kelmar {

namespace {

void define_not_built(int&, std::array<int, kModelOptions>&, bool, int&, int&, std::array<int, 2>&,
                      ErrorList& err) {
  err.reset();
  err.append(kFamilyNotBuilt);
}

void check_not_built(Counter, Counter, int, int, int, bool& lsetup, bool& ltemp) {
  lsetup = true;
  ltemp = true;
}

void setup_not_built(bool, int, int, const int*, int, int&, int&, double, double, int, const int*,
                     const double*, ErrorList& err) {
  err.reset();
  err.append(kFamilyNotBuilt);
}

void lnphi_not_built(int, const int*, const double*, double, double, const DerivFlags&, double&,
                     double*, double*, double*, double*) {}

void volume_not_built(int, const int*, const double*, double, double, const DerivFlags&, double&,
                      double&, double&, double*) {}

void enthalpy_entropy_not_built(int, const int*, const double*, double, double, int,
                                const DerivFlags&, double&, double&, double&, double*, double&,
                                double&, double&, double*) {}

void visc_check_not_built(Counter, int, int, bool& lrecalc) { lrecalc = true; }

void visc_not_built(bool, int, int&, double, int, const int*, const double*, const DerivFlags&,
                    double&, double&, double&, double*, ErrorList& err) {
  err.reset();
  err.append(kFamilyNotBuilt);
}

}  // namespace

// Stand-in of the cubic equation of state (types 3 and 17).
constinit const ModelFamily kCubicEosFamily{
    .defineModel = &define_not_built,
    .checkCache = &check_not_built,
    .setupState = &setup_not_built,
    .evalLnPhi = &lnphi_not_built,
    .evalVolume = &volume_not_built,
    .evalEnthalpyEntropy = &enthalpy_entropy_not_built,
};

// Stand-in of the type-3 definition of the cubic equation of state.
void SRKST3(int& nopt, std::array<int, kModelOptions>& options, bool lflag, int& nstore,
            int& nkind, std::array<int, 2>& kinds, ErrorList& err) {
  define_not_built(nopt, options, lflag, nstore, nkind, kinds, err);
}

// Stand-in of the gas-mixture viscosity (type 18).
constinit const ModelFamily kGasViscosityFamily{
    .defineModel = &define_not_built,
    .viscCheck = &visc_check_not_built,
    .evalViscosity = &visc_not_built,
};

// Stand-in of the liquid-mixture viscosity (type 19).
constinit const ModelFamily kLiquidViscosityFamily{
    .defineModel = &define_not_built,
    .viscCheck = &visc_check_not_built,
    .evalViscosity = &visc_not_built,
};

}  // namespace kelmar
