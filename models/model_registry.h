// The model registry: 20 model slots whose records live in one 150-word pool, the per-compound
// constants the models read (loaded once by MDLCMP when the registry is reset), and the small
// table of slot-wise scalar parameters.
#pragma once

#include <array>

#include "compounds/compound_table.h"
#include "base/fixed_text.h"
#include "models/model_family.h"

namespace kelmar {

inline constexpr int kModelSlots = 20;
inline constexpr int kModelPoolWords = 150;

// Per-compound constants of the compounds in the table when the registry was last reset,
// indexed by compound number - 1. A missing item is -BIG.
struct ModelConstants {
  double R = 0.0;                                // gas constant, J/(mol K)
  std::array<double, kMaxCompounds> Tc{};        // critical temperature, K
  std::array<double, kMaxCompounds> Pc{};        // critical pressure, Pa
  std::array<double, kMaxCompounds> omega{};     // acentric factor
  std::array<double, kMaxCompounds> M{};         // molecular weight, g/mol
  std::array<double, kMaxCompounds> Vc{};        // critical volume, m3/mol
  std::array<double, kMaxCompounds> dipole{};    // dipole moment, debye
  std::array<FixedText<12>, kMaxCompounds> CAS{};  // CAS registry number
  int NC = 0;                                    // number of compounds when loaded
  std::array<int, kMaxCompounds> kind{};         // CompoundKind, 0 where item 23 is missing
};

// The model constants as MDLCMP last loaded them.
const ModelConstants& model_constants();

// MDLCMP: load the model constants from the compound table (all compounds in slot order).
void MDLCMP(ErrorList& err);

// MDLPHK: does model slot SLOT hold a model that admits phase kind KIND.
void MDLPHK(int kind, int slot, ErrorList& err);

// The model type of a slot: option 1 of its record, 0 for a free slot or one outside 1..20.
int model_type_in_slot(int slot);

// The options of a slot's model from option 2 on (the OPTS the family operations receive),
// padded with zeros; all zeros for a free slot or one outside 1..20.
void model_opts_of_slot(int slot, std::array<int, kModelOptions>& opts);

}  // namespace kelmar
