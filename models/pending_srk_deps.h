// Routines and data of other parts of the library that the cubic equation of state reads but
// that are not yet part of this branch. Each is declared with the argument list it will have;
// models/pending_srk.cpp holds stand-ins (the routines report a fatal code, the data are empty).
// When the real routine arrives, delete its declaration here and its stand-in there.
#pragma once

#include <array>

#include "interface/error_list.h"
#include "interface/fixed_text.h"
#include "models/model_family.h"

namespace kelmar {

// ----- Model registry -------------------------------------------------------------------------

inline constexpr int kMaxCompounds = 12;

// Per-compound constants of the compounds in the table when the registry was last reset,
// indexed by compound number - 1. A missing item is -BIG.
struct ModelConstants {
  double R = 0.0;                                  // gas constant, J/(mol K)
  std::array<double, kMaxCompounds> Tc{};          // critical temperature, K
  std::array<double, kMaxCompounds> Pc{};          // critical pressure, Pa
  std::array<double, kMaxCompounds> omega{};       // acentric factor
  std::array<double, kMaxCompounds> M{};           // molecular weight, g/mol
  std::array<double, kMaxCompounds> Vc{};          // critical volume, m3/mol
  std::array<double, kMaxCompounds> dipole{};      // dipole moment, debye
  std::array<FixedText<12>, kMaxCompounds> CAS{};  // CAS registry number
  int NC = 0;                                      // number of compounds when loaded
  std::array<int, kMaxCompounds> kind{};           // CompoundKind, 0 where item 23 is missing
};

// The model constants as MDLCMP last loaded them.
const ModelConstants& model_constants();

namespace detail {
extern constinit ModelConstants model_constants;
}

// MDLPHK: does model slot SLOT hold a model that admits phase kind KIND.
void MDLPHK(int kind, int slot, ErrorList& err);

// Ideal-gas enthalpy (J/mol), entropy (J/(mol K)) and heat capacity (J/(mol K)) of each compound
// at the temperature of the current evaluation, at index compound number - 1.
struct IdealGasCache {
  std::array<double, 12> HIG{};
  std::array<double, 12> SIG{};
  std::array<double, 12> CPIG{};
  Counter KEYHS = kNoKey;
  Counter KEYCP = kNoKey;
};

const IdealGasCache& ideal_gas_cache();

// GEACTM: activity-model evaluation for the excess-Gibbs-energy mixing rules: gE/RT of the
// amounts X (GEX0), its amount derivatives (GEX, by compound number), their first and second
// temperature derivatives and the packed second amount derivatives (GEXN). No activity model is
// available: nothing is written.
void GEACTM(int iset, int lt, int ln, double t, int nc, const int* list, const double* x,
            double& gex0, double& gext0, double* gex, double& gextt0, double* gext, double* gexn,
            ErrorList& err);

// ----- Compound table and pure-compound correlations ------------------------------------------

// CMPCON: numeric item ITEM (1..236) of each listed compound into VALUES.
void CMPCON(int n, const int* list, int item, double* values, ErrorList& err);

// CORRNG: Tmin and Tmax of correlation block ITEM of each listed compound.
void CORRNG(int n, const int* list, int item, double* tmin, double* tmax, ErrorList& err);

// TDVAPP: vapour pressure (Pa) of the listed compounds at T, with dP/dT when LDERIV.
void TDVAPP(int n, const int* list, double t, bool lderiv, double* p, double* dpdt,
            ErrorList& err);

// TDLDEN: saturated liquid molar density (mol/m3) of the listed compounds at T, with its first
// (NDERIV >= 1) and second (NDERIV = 2) temperature derivatives.
void TDLDEN(int n, const int* list, double t, int nderiv, double* rho, double* drho,
            double* d2rho, ErrorList& err);

// ----- Binary interaction parameter registry ---------------------------------------------------

// Table count of KijRegistry instance INSTANCE: 1, 2 or 3 for an instance with tables, 0 for a
// free instance or a number outside 1..10.
int kij_table_count(int instance);

// Kind word of KijRegistry instance INSTANCE (0 outside 1..10).
int kij_kind_word(int instance);

// Stored single-precision value of the pair (I, J), I > J compound numbers, in table TABLE
// (1..3) of KijRegistry instance INSTANCE; 0 for an instance or table that does not exist.
float kij_pair_value(int instance, int table, int i, int j);

}  // namespace kelmar
