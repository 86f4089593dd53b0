// Stand-ins for the routines declared in models/pending_srk_deps.h. The routines with an error
// list report one fatal code; the registry readers answer as an empty registry, so that no
// parameter set other than 0 is acceptable to a model definition.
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

void TDLDEN(int, const int*, double, int, double*, double*, double*, ErrorList& err) {
  not_built(err);
}

int kij_table_count(int) { return 0; }

int kij_kind_word(int) { return 0; }

float kij_pair_value(int, int, int, int) { return 0.0f; }

}  // namespace kelmar
