// Entries of the compound side that are still to be written. Each reports one fatal code, so
// its caller stops instead of pretending success.
#include "compounds/compound_table.h"

namespace kelmar {

namespace {
constexpr int kRoutineNotBuilt = 99999;
}

void PSCDEF(int, int&, bool, std::string_view, int, double, double, double, double, double, double,
            double, ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}

}  // namespace kelmar
