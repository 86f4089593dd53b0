// Set-up entries of the model side that are still to be written. Each reports one fatal code,
// so the package set-up stops at its step instead of pretending success.
#include "models/phprop.h"

namespace kelmar {

namespace {
constexpr int kRoutineNotBuilt = 99999;
}

void MDLINI(ErrorList& err) { err.reset(); err.append(kRoutineNotBuilt); }

void MDLDEF(int, const int*, bool, int& slot, ErrorList& err) {
  slot = 0;
  err.reset();
  err.append(kRoutineNotBuilt);
}

void PHDDEF(int, int, const int*, int&, ErrorList& err) { err.reset(); err.append(kRoutineNotBuilt); }

}  // namespace kelmar
