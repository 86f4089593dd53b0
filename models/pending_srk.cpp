// Stand-ins for the routines declared in models/pending_srk_deps.h. The routines with an error
// list report one fatal code.
#include "models/pending_srk_deps.h"

namespace kelmar {

namespace {
constexpr int kRoutineNotBuilt = 99999;

void not_built(ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}
}  // namespace

void TDVAPP(int, const int*, double, bool, double*, double*, ErrorList& err) { not_built(err); }

}  // namespace kelmar
