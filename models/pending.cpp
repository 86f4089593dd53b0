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

void visc_check_not_built(Counter, int, int, bool& lrecalc) { lrecalc = true; }

void visc_not_built(bool, int, int&, double, int, const int*, const double*, const DerivFlags&,
                    double&, double&, double&, double*, ErrorList& err) {
  err.reset();
  err.append(kFamilyNotBuilt);
}

}  // namespace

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
