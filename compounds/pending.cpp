// Entries of the compound side that are still to be written, and TEMPORARY stubs of the
// routines of other subsystems that the compound side calls (pending_source_deps.h). Each entry
// with an error list reports one fatal code, so its caller stops instead of pretending success.
#include "compounds/compound_table.h"
#include "compounds/pending_source_deps.h"

namespace kelmar {

namespace {
constexpr int kRoutineNotBuilt = 99999;
}

void PSCDEF(int, int&, bool, std::string_view, int, double, double, double, double, double, double,
            double, ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}

// TEMPORARY stubs (pending_source_deps.h).

void IGHSCP(int, const int*, double, bool, double*, double*, double*, ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}

void TDLDEN(int, const int*, double, int, double*, double*, double*, ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}

// No model cache exists yet, so there is nothing to invalidate.
void raise_state_counter() {}

// No scalar-parameter table exists yet, so there is nothing to free.
void SPTINI() {}

}  // namespace kelmar
