// Module data of the cubic equation of state of the Soave-Redlich-Kwong family (model types 3
// and 17),
//     P = RT/(v - b) - a(T)/(v (v + b)),   with an optional volume translation c(T):
// - the constants of the equation and the codes of its routines;
// - EosCompoundData, the per-compound parameters (filled when a model is defined and at each
//   temperature);
// - EosMixtureState, the prepared state of one phase (written by the set-up, read by the
//   evaluations) with the cache keys of the family;
// - the routines of other parts of the library that the family calls, gathered in one table so
//   that tests can put controlled answers in their place.
//
// One set of these data exists for the whole family: a second definition of type 3 or 17
// overwrites the first. Arrays indexed by compound number run from 1 to 12 (element 0 unused,
// except for AMIX, AMIXT, AMIXTT, GEX, where element 0 holds the mixture term).
#pragma once

#include <array>

#include "compounds/compound_table.h"
#include "models/absent_models.h"
#include "models/model_family.h"
#include "models/model_registry.h"
#include "models/property_state.h"

namespace kelmar {

// ----- Constants of the equation ---------------------------------------------------------------

inline constexpr int kEosCompounds = 12;
inline constexpr int kEosPairs = kEosCompounds * (kEosCompounds + 1) / 2;  // 78 packed pairs

// a_c = OmegaA (R Tc)^2/Pc and b = OmegaB R Tc/Pc.
inline constexpr double kOmegaA = 0.4274802335403414;
inline constexpr double kOmegaB = 0.08664034996495772;
// Pseudo-critical temperature of a mixture: Tstar = kTstarFactor a/(b R).
inline constexpr double kTstarFactor = 0.202676856535359;
// Critical volume of the equation in units of b (a volume below it is liquid-like).
inline constexpr double kCriticalVolumeInB = 3.84732210186307;

// Slopes of the alpha functions as quadratics in the acentric factor w.
inline constexpr double soave_slope(double w) { return 0.48 + 1.574 * w - 0.176 * w * w; }
inline constexpr double graboski_daubert_slope(double w) {
  return 0.48508 + 1.55171 * w - 0.15613 * w * w;
}

// CAS numbers that select special forms.
inline constexpr std::string_view kCasHydrogen = "001333-74-0 ";
inline constexpr std::string_view kCasHelium = "007440-59-7 ";
inline constexpr std::string_view kCasWater = "007732-18-5 ";

// Parameter status of a compound (KALPHA).
inline constexpr int kNoParameters = 0;
inline constexpr int kParameterised = 1;
inline constexpr int kIonExcluded = 6;

// The root wanted for each requested state code 0..9.
inline constexpr int kRootLargestVolume = 1;
inline constexpr int kRootSmallestVolume = 2;
inline constexpr int kRootLowerGibbs = 3;
inline constexpr int kRootNotServed = 4;
inline constexpr std::array<int, 10> kRootTypeTable = {3, 1, 2, 4, 4, 4, 4, 1, 2, 2};

// ----- Codes ----------------------------------------------------------------------------------

// Model definition.
inline constexpr int kSrkBadParameterSet = 12601;    // parameter set unacceptable for the rule
inline constexpr int kSrkAlphaSetupFailed = 12602;   // alpha set-up of a compound failed
inline constexpr int kSrkTranslationFailed = 12603;  // saturation solve of the translation failed
inline constexpr int kSrkBadAlphaType = 12605;       // type 17: alpha type outside 0..3
inline constexpr int kSrkBadTranslation = 12606;     // type 17: translation outside 0..1
inline constexpr int kSrkBadMixingRule = 12607;      // type 17: mixing rule outside 0..7
inline constexpr int kSrk3BadParameterSet = 12611;   // type 3: parameter set unacceptable
inline constexpr int kSrk3BadAlphaType = 12613;      // type 3: alpha type outside 0..2
// Phase set-up and pure terms.
inline constexpr int kSrkStateNotServed = 12621;     // requested state outside 0..9 or type 4
inline constexpr int kSrkNoParameters = 12631;       // pure terms: a compound without parameters
inline constexpr int kSrkTemperatureTooLow = 12632;  // pure terms: T below SMALL
// Volume translation mixing.
inline constexpr int kSrkTranslationNoParameters = 12681;
inline constexpr int kSrkTranslationNegativeAmount = 12682;
// The code an absent activity model answers with (the activity family's code).
inline constexpr int kActivityModelAbsent = 12400;

// Codes of one mixing rule, in the order of its checks.
struct MixingRuleCodes {
  int no_parameters;
  int temperature;
  int pressure;
  int negative_amount;
  int total_amount;
};
inline constexpr MixingRuleCodes kRule0Codes{12671, 12672, 12673, 12674, 12675};
inline constexpr MixingRuleCodes kRule3Codes{12561, 12662, 12663, 12664, 12665};
inline constexpr MixingRuleCodes kRule1Codes{12651, 12652, 12653, 12654, 12655};
inline constexpr MixingRuleCodes kExcessRuleCodes{12641, 12642, 12643, 12644, 12645};

// ----- Per-compound data ------------------------------------------------------------------------

using CompoundArray = std::array<double, kEosCompounds + 1>;  // by compound number 1..12

struct EosCompoundData {
  // Written by the model definition.
  CompoundArray SQTC{};    // sqrt(Tc), K^0.5
  CompoundArray AC{};      // critical attraction parameter a_c, Pa m6/mol2
  CompoundArray SQAC{};    // sqrt(a_c)
  CompoundArray BI{};      // co-volume b, m3/mol
  CompoundArray MSOAVE{};  // Soave slope m
  CompoundArray MGD{};     // Graboski-Daubert slope m
  // sqrt(alpha) = 1 + C1 x + ... + C5 x^5 with x = 1 - sqrt(T/Tc).
  std::array<std::array<double, 5>, kEosCompounds + 1> ALPOLY{};
  // c(T) = c0 + c1 T: SHIFT[i][0] = c0 (m3/mol), SHIFT[i][1] = c1 (m3/(mol K)).
  std::array<std::array<double, 2>, kEosCompounds + 1> SHIFT{};
  std::array<int, kEosCompounds + 1> KALPHA{};  // parameter status
  int IH2 = 0;  // compound number of hydrogen, 0 for none
  int IHE = 0;  // compound number of helium, 0 for none
  std::array<int, 10> RootType = kRootTypeTable;  // root wanted for each requested state 0..9

  // Written at each temperature.
  CompoundArray AI{};      // a_i(T), Pa m6/mol2
  CompoundArray SQAI{};    // signed square root of a_i
  CompoundArray AIT{};     // da_i/dT
  CompoundArray AITT{};    // d2a_i/dT2
  CompoundArray DLNAI{};   // (da_i/dT)/a_i, 1/K
  CompoundArray D2AI{};    // (d2a_i/dT2)/a_i, 1/K2
  CompoundArray AOBI{};    // a_i/b_i, Pa m3/mol
  CompoundArray AOBIT{};   // d(a_i/b_i)/dT
  CompoundArray AOBITT{};  // d2(a_i/b_i)/dT2
  CompoundArray CI{};      // c_i(T), m3/mol
  CompoundArray CIT{};     // dc_i/dT
  bool LTRANS = false;     // volume translation in force
};

// ----- Prepared phase state -------------------------------------------------------------------

using PairMatrix = std::array<std::array<double, kEosCompounds + 1>, kEosCompounds + 1>;

// The state is homogeneous in the amounts X: with X in mol, AMIX(0) is n^2 a, BMIX is n b and
// VROOT the volume of the amount.
struct EosMixtureState {
  double NSUM = 0.0;                                   // total amount, mol
  std::array<double, kEosCompounds + 1> AMIX{};        // AMIX(0) = n^2 a; AMIX(i) = d/dx_i
  std::array<double, kEosCompounds + 1> AMIXT{};       // d/dT of AMIX
  std::array<double, kEosPairs + 1> AMIXTT{};          // (0) d2/dT2; (pair) d2/dx_i dx_j
  double BMIX = 0.0;                                   // n b, m3
  double CMIX = 0.0;                                   // sum x_i c_i, m3
  double CMIXT = 0.0;                                  // sum x_i dc_i/dT
  double PROOT = 0.0;                                  // pressure that belongs with VROOT, Pa
  double VROOT = 0.0;                                  // untranslated volume of the amount, m3
  PairMatrix BXMAT{};    // rule 3: weights b_p exp(l_pq (e_pq - e_qq)/RT)
  PairMatrix BXMATT{};
  PairMatrix BXMATTT{};
  PairMatrix KMAT{};     // k_ij(T) below the diagonal (rule 3: cross energies, a_i/b_i on it)
  PairMatrix KMATT{};
  PairMatrix KMATTT{};
  PairMatrix A2MAT{};    // rule 0: 2 a_ij below the diagonal, formed with KMAT (see below)
  std::array<double, kEosCompounds + 1> WLOC{};        // rule 3 scratch
  std::array<double, kEosCompounds + 1> ELOC{};
  std::array<double, kEosCompounds + 1> GEX{};         // excess-energy scratch: (0) gE/RT,
  std::array<double, kEosPairs + 1> GEXN{};            // (i) amount derivatives, packed pairs
  double GEXT0 = 0.0;                                  // and the temperature derivatives
  std::array<double, kEosCompounds + 1> GEXT{};
  double GEXTT0 = 0.0;
  int RULE = 0;                                        // mixing rule in force
  // Keys of the cache check.
  Counter LASTCALL = kNoKey;
  Counter LASTSTATE = kNoKey;
  int LASTLT = -1;
  int LASTLN = -1;
  int LASTSLOT = -1;
};

// Packed position of the compound pair {i, j} (1-based compound numbers): the lower triangle
// by rows, (1,1), (2,1), (2,2), (3,1), ...
inline constexpr int packed_pair(int i, int j) {
  return i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i;
}

// The pair attraction of mixing rule 0, 2 a_ij = 2 (1 - k_ij) sqrt(a_i a_j) with 1 - k_ij
// floored at SMALL, from k_ij and the square roots of a_i and a_j. SRKKIJ forms it with k_ij at
// every change of the temperature terms, so that the rule reads it at every state.
inline double rule0_pair_attraction(double k, double sqai, double sqaj, double small) {
  double w = 1.0 - k;
  if (w < small) w = small;
  const double s = sqai * sqaj;
  return 2.0 * w * s;
}

// Whether a compound number can address the per-compound arrays.
inline constexpr bool valid_compound(int i) { return i >= 1 && i <= kEosCompounds; }

// ----- Routines of other parts that the family calls ---------------------------------------------

// The activity model as the excess-energy mixing rules see it in this library: GEACTM, which
// writes nothing, followed by kActivityModelAbsent when GEACTM itself reported nothing, so that
// no rule goes on with scratch that no model filled. Arguments as GEACTM.
void srk_activity_model_absent(int iset, int lt, int ln, double t, int nc, const int* list,
                               const double* x, double& gex0, double& gext0, double* gex,
                               double& gextt0, double* gext, double* gexn, ErrorList& err);

struct SrkDependencies {
  decltype(&CMPCON) compound_item = &CMPCON;
  decltype(&CORRNG) correlation_range = &CORRNG;
  decltype(&TDVAPP) vapour_pressure = &TDVAPP;
  decltype(&TDLDEN) liquid_density = &TDLDEN;
  decltype(&MDLPHK) phase_kind_check = &MDLPHK;
  decltype(&GEACTM) activity_model = &srk_activity_model_absent;
  decltype(&kij_table_count) kij_tables = &kij_table_count;
  decltype(&kij_kind_word) kij_kind = &kij_kind_word;
  decltype(&kij_pair_value) kij_value = &kij_pair_value;
};

namespace detail {
extern constinit EosCompoundData eos_compound_data;
extern constinit EosMixtureState eos_mixture_state;
// Only tests put other routines here.
extern constinit SrkDependencies srk_dependencies;
}  // namespace detail

inline const EosCompoundData& eos_compound_data() { return detail::eos_compound_data; }
inline const EosMixtureState& eos_mixture_state() { return detail::eos_mixture_state; }

}  // namespace kelmar
