// Entry of the solid caloric routine that is still to be written. It reports one fatal code and
// writes nothing, so its callers see a failure instead of a result.
#include "compounds/pending_solid_caloric.h"

namespace kelmar {

namespace {
constexpr int kRoutineNotBuilt = 99999;
}

void HSCPSO(int, const int*, int, double, bool, double*, double*, double*, ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}

}  // namespace kelmar
