// The cubic equation of state as one model family: the operations the model registry's rows of
// types 3 and 17 point at. Type 17 defines itself through SRKSET; type 3 has its own definition
// SRKST3, which rewrites the option list into type-17 form, and shares every other operation.
// The family has no modeSwitch; derivatives at substitute states come from finite differences.
#include "models/srk.h"

namespace kelmar {

constinit const ModelFamily kCubicEosFamily{
    .defineModel = &SRKSET,
    .checkCache = &SRKCHG,
    .setupState = &SRKPHS,
    .evalLnPhi = &SRKLNF,
    .evalVolume = &SRKVOL,
    .evalEnthalpyEntropy = &SRKHS,
};

}  // namespace kelmar
