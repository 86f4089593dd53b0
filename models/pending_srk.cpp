// Stand-ins for the routines and data declared in models/pending_srk_deps.h. The routines with
// an error list report one fatal code; the data are empty; the registry readers answer as an
// empty registry, so that no parameter set is acceptable to a model definition.
#include "models/pending_srk_deps.h"

namespace kelmar {

namespace {
constexpr int kRoutineNotBuilt = 99999;

void not_built(ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}

constinit IdealGasCache empty_ideal_gas_cache{};
}  // namespace

namespace detail {
constinit ModelConstants model_constants{};
}

const ModelConstants& model_constants() { return detail::model_constants; }

void MDLPHK(int, int, ErrorList& err) { not_built(err); }

const IdealGasCache& ideal_gas_cache() { return empty_ideal_gas_cache; }

void GEACTM(int, int, int, double, int, const int*, const double*, double&, double&, double*,
            double&, double*, double*, ErrorList&) {}

void CMPCON(int, const int*, int, double*, ErrorList& err) { not_built(err); }

void CORRNG(int, const int*, int, double*, double*, ErrorList& err) { not_built(err); }

void TDVAPP(int, const int*, double, bool, double*, double*, ErrorList& err) { not_built(err); }

void TDLDEN(int, const int*, double, int, double*, double*, double*, ErrorList& err) {
  not_built(err);
}

int kij_table_count(int) { return 0; }

int kij_kind_word(int) { return 0; }

float kij_pair_value(int, int, int, int) { return 0.0f; }

}  // namespace kelmar
