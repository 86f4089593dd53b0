// The module data of the cubic equation of state: one set for the whole family.
#include "models/srk_data.h"

namespace kelmar::detail {

constinit EosCompoundData eos_compound_data{};
constinit EosMixtureState eos_mixture_state{};
constinit SrkDependencies srk_dependencies{};

}  // namespace kelmar::detail
