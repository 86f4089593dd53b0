// Entries of the compound side that are still to be written, and the TEMPORARY stub of TDLDEN
// (pending_source_deps.h). Each reports one fatal code, so its caller stops instead of
// pretending success.
#include "compounds/compound_table.h"
#include "compounds/pending_source_deps.h"

namespace kelmar {

namespace {
constexpr int kRoutineNotBuilt = 99999;
}

void IGHSCP(int, const int*, double, bool, double*, double*, double*, ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}

// TEMPORARY stub (pending_source_deps.h).
void TDLDEN(int, const int*, double, int, double*, double*, double*, ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}

}  // namespace kelmar
