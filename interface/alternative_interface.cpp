// The alternative interface: a package built from compounds the caller gives (PPXINIT,
// PPXADDCOMPOUND for each compound, PPXSETUP), reduced name lists, a reduced single-phase
// property entry and pass-throughs to three exports. Not exported; it shares the interface
// state with the exports, so whichever initialiser is called first does its set-up.
#include <algorithm>

#include "equilibrium/flash.h"
#include "interface/alternative_interface.h"
#include "interface/name_getter.h"
#include "interface/package_setup.h"
#include "platform/kelmar.h"
#include "platform/text_arg.h"

namespace kelmar {

namespace detail {
constinit AlternativeState alternative_state{};
}

namespace {

// Reduced constant properties and the compound-record item of each, in the order in which
// PPXADDCOMPOUND takes the four critical constants.
constexpr std::array<Name40, 4> kReducedConstNames = {
    Name40("ACENTRICFACTOR"), Name40("CRITICALPRESSURE"), Name40("CRITICALTEMPERATURE"),
    Name40("CRITICALVOLUME")};
constexpr int kReducedConstItems[4] = {5, 3, 2, 4};

constexpr std::array<Name40, 3> kReducedIdealGasNames = {
    Name40("idealGasEnthalpy"), Name40("idealGasHeatCapacity"), Name40("idealGasEntropy")};

constexpr std::array<Name40, 6> kReducedOnePhaseNames = {
    Name40("enthalpy"),          Name40("entropy"),         Name40("heatCapacityCp"),
    Name40("logFugacityCoefficient"), Name40("molecularWeight"), Name40("volume")};
// Ideal-gas counterpart of each reduced single-phase property, as an index into the reduced
// ideal-gas names (-1: none).
constexpr int kIdealGasCounterpart[6] = {0, 2, 1, -1, -1, -1};

// The interface phases of the alternative package: label, kind, key code, key compound.
struct AlternativePhase {
  std::string_view label;
  int kind;
  int key;
  std::string_view key_name;
  std::string_view key_cas;
};
constexpr AlternativePhase kAlternativePhases[kInterfacePhases] = {
    {"VAPOUR", 1, 0, "", ""},
    {"LIQUID", 2, -7, "WATER", "007732-18-5"},
    {"AQUEOUSLIQUID", 2, 7, "WATER", "007732-18-5"}};

constexpr int kKijSourceKind = 9;
constexpr int kCubicEosType = 3;
constexpr int kTextName = -2;
constexpr int kTextFormula = -3;
constexpr int kTextCas = -1;
constexpr int kOrdinaryCompound = 1;

// Items of a compound added from its basic constants.
constexpr int kBasicItems[3] = {23, 1, 7};  // compound type, molecular weight, boiling point
// The ideal-gas heat-capacity block: form 5, eight coefficients 0, upper limit 10000 K.
constexpr int kIdealGasBlock[10] = {208, 209, 210, 211, 212, 213, 214, 215, 216, 217};
constexpr double kIdealGasBlockValues[10] = {5.0, 0, 0, 0, 0, 0, 0, 0, 0, 10000.0};

// A CAS number in the stored form: left-justified, its first 12 characters, and
// max(0, 11 - L) zeros in front of its L significant characters ("7732-18-5" becomes
// "007732-18-5").
FixedText<12> stored_cas(std::string_view given) {
  std::string_view left = given;
  while (!left.empty() && left.front() == ' ') left.remove_prefix(1);
  const std::string_view significant =
      text_trimmed(std::string_view(left.data(), std::min<std::size_t>(12, left.size())));
  const std::size_t zeros = significant.size() < 11 ? 11 - significant.size() : 0;
  FixedText<12> out;
  for (std::size_t k = 0; k < zeros; ++k) out.c[k] = '0';
  for (std::size_t k = 0; k < significant.size(); ++k) out.c[zeros + k] = significant[k];
  return out;
}

bool is_blank(std::string_view t) { return text_trimmed(t).empty(); }

// The first call of either initialiser, alternative form.
void run_alternative_setup() {
  InterfaceState& s = interface_state();
  AlternativeState& alt = alternative_state();
  const SetupRoutines& call = setup_routines();
  ErrorList& err = s.errors;
  s.InitialisedFlag = false;
  err.reset();
  call.librst(err);
  if (!err.empty()) {
    s.InitStatus = 1;
    return;
  }
  err.reset();
  call.mdlini(err);
  if (!err.empty()) {
    s.InitStatus = 2;
    return;
  }
  for (int j = 0; j < kInterfacePhases; ++j) {
    const AlternativePhase& def = kAlternativePhases[j];
    InterfacePhase& phase = s.InterfacePhaseTable[static_cast<std::size_t>(j)];
    phase.label.assign(def.label);
    phase.kind = def.kind;
    phase.key = def.key;  // the PhaseSlot stays as it is: no engine phase is defined here
    alt.KeyCompoundName[static_cast<std::size_t>(j)].assign(def.key_name);
    alt.KeyCompoundCas[static_cast<std::size_t>(j)].assign(def.key_cas);
  }
  store_tdep_names_upper();
  for (std::size_t j = 0; j < kReducedOnePhaseNames.size(); ++j) {
    alt.ReducedMap[j] = -1;
    for (int k = 0; k < kOnePhaseProps && alt.ReducedMap[j] < 0; ++k)
      if (kReducedOnePhaseNames[j] == kOnePhasePropNames[static_cast<std::size_t>(k)])
        alt.ReducedMap[j] = k;
  }
  s.InitialisedFlag = true;
  s.AltModeFlag = true;
  s.InitStatus = 0;
}

int32_t answer_count(int32_t* n, int value) {
  if (n != nullptr) *n = value;
  return 0;
}

}  // namespace

int32_t PPXINIT(char* version, int32_t version_len, int32_t* count) {
  InterfaceState& s = interface_state();
  text_out(version, version_len, kPackageVersion);
  if (s.InitCounter < INT32_MAX) ++s.InitCounter;  // the counter PPINIT shares
  if (count != nullptr) *count = s.InitCounter;
  if (s.InitCounter == 1) run_alternative_setup();
  return s.InitStatus;
}

int32_t PPXRESET() {
  ErrorList& err = interface_state().errors;
  err.reset();
  setup_routines().librst(err);
  return err.empty() ? 0 : 1;
}

int32_t PPXGETNCOMPOUNDS(int32_t* n) { return PPGETNCOMPOUNDS(n); }
int32_t PPXGETNPHASES(int32_t* n) { return PPGETNPHASES(n); }

int32_t PPXGETNCONSTPROPS(int32_t* n) { return answer_count(n, kReducedConstNames.size()); }
int32_t PPXGETCONSTPROPNAME(const int32_t* index, char* name, int32_t name_len) {
  return answer_name(index, name, name_len, kReducedConstNames);
}
int32_t PPXGETNIGPROPS(int32_t* n) { return answer_count(n, kReducedIdealGasNames.size()); }
int32_t PPXGETIGPROPNAME(const int32_t* index, char* name, int32_t name_len) {
  return answer_name(index, name, name_len, kReducedIdealGasNames);
}
int32_t PPXGETN1PHASEPROPS(int32_t* n) { return answer_count(n, kReducedOnePhaseNames.size()); }
int32_t PPXGET1PHASEPROPNAME(const int32_t* index, char* name, int32_t name_len) {
  return answer_name(index, name, name_len, kReducedOnePhaseNames);
}

int32_t PPXADDCOMPOUND(const char* name, int32_t name_len, const char* formula,
                       int32_t formula_len, const char* cas, int32_t cas_len, const double* m,
                       const double* tb, const double* crit, int32_t* index) {
  if (index != nullptr) *index = -1;
  InterfaceState& s = interface_state();
  if (!s.InitialisedFlag) return 1;
  const FixedText<12> cas12 = stored_cas(text_in(cas, cas_len));

  const int text_items[3] = {kTextName, kTextFormula, kTextCas};
  std::array<FixedText<72>, 3> texts;
  texts[0].assign(text_in(name, name_len));
  texts[1].assign(text_in(formula, formula_len));
  texts[2].assign(cas12.view());
  ErrorList& err = s.errors;
  int slot = 0;  // the first free slot
  CMPST7(slot, true, 3, text_items, texts.data(), err);
  if (!err.empty()) return 2;
  if (slot < 1 || slot > kInterfaceCompounds) return 3;
  if (index != nullptr) *index = slot - 1;
  s.InterfaceCompoundTable[static_cast<std::size_t>(slot - 1)] = slot;
  alternative_state().CompoundCas[static_cast<std::size_t>(slot - 1)] = cas12;

  // A value the caller does not give is missing, which the store skips.
  auto given = [](const double* v) { return v != nullptr ? *v : kMissing; };
  const double basic[3] = {static_cast<double>(kOrdinaryCompound), given(m), given(tb)};
  CMPSET(slot, true, 3, kBasicItems, basic, err);
  if (!err.empty()) return 4;
  double critical[4];
  for (int k = 0; k < 4; ++k) critical[k] = crit != nullptr ? crit[k] : kMissing;
  CMPSET(slot, true, 4, kReducedConstItems, critical, err);
  if (!err.empty()) return 5;
  CMPSET(slot, true, 10, kIdealGasBlock, kIdealGasBlockValues, err);
  if (!err.empty()) return 6;
  return 0;
}

int32_t PPXSETUP() {
  InterfaceState& s = interface_state();
  const AlternativeState& alt = alternative_state();
  const SetupRoutines& call = setup_routines();
  ErrorList& err = s.errors;
  if (!s.InitialisedFlag) return 1;
  int nc = 0;
  NCOMPS(nc);
  if (nc < 1 || nc > kInterfaceCompounds) return 2;

  call.kijclr();
  int kij_source = 0;
  err.reset();
  define_setup_source(kKijSourceKind, kij_source, err);
  if (!err.empty()) return 3;
  err.reset();
  call.mdlini(err);
  if (!err.empty()) return 4;
  int instance = 0;
  const int kij_options[4] = {kCubicEosType, 0, 0, 0};
  err.reset();
  call.srckij(kij_source, 0, s.InterfaceCompoundTable.data(), true, 4, kij_options, 1, instance,
              err);
  if (!err.empty()) return 5;
  int m1 = 0;
  const int eos[3] = {kCubicEosType, 0, instance};
  err.reset();
  call.mdldef(3, eos, true, m1, err);
  if (!err.empty()) return 6;

  for (int j = 0; j < kInterfacePhases; ++j) {
    InterfacePhase& phase = s.InterfacePhaseTable[static_cast<std::size_t>(j)];
    const FixedText<12>& key_cas = alt.KeyCompoundCas[static_cast<std::size_t>(j)];
    // The key compound is found by its CAS number among the compounds now in the table.
    int key = 0;
    if (!is_blank(key_cas.view())) {
      for (int k = 1; k <= nc && key == 0; ++k)
        if (alt.CompoundCas[static_cast<std::size_t>(k - 1)] == key_cas)
          key = phase.key < 0 ? -k : k;
    }
    const int models[8] = {m1, m1, m1, 0, 0, 0, 0, 0};  // no viscosity model
    err.reset();
    call.phddef(phase.kind, key, models, phase.slot, err);
    if (!err.empty()) return 7;
  }
  return 0;
}

int32_t PPX1PHASEPROPS(const int32_t* phase, const double* t, const double* p, const int32_t* n,
                       const int32_t* idx, const double* x, const int32_t* prop, int32_t* nrows,
                       int32_t* ncols, double* result, int32_t* igprop) {
  if (nrows != nullptr) *nrows = 0;
  if (igprop != nullptr) *igprop = -1;
  if (!interface_state().InitialisedFlag) return 1;
  if (prop == nullptr || *prop < 0 || *prop >= static_cast<int32_t>(kReducedOnePhaseNames.size()))
    return 6;
  const int reduced = *prop;
  const int32_t mapped = alternative_state().ReducedMap[static_cast<std::size_t>(reduced)];
  const int32_t status = PP1PHASEPROPS(phase, t, p, n, idx, x, &mapped, nrows, ncols, result);
  if (igprop != nullptr) *igprop = kIdealGasCounterpart[reduced];
  return status;
}

int32_t PPXGETPHASE(const int32_t* index, char* label, int32_t label_len, char* state,
                    int32_t state_len, char* keycompound, int32_t keycompound_len) {
  return PPGETPHASE(index, label, label_len, state, state_len, keycompound, keycompound_len);
}

int32_t PPXGETPHASEINFO(const int32_t* index, const char* key, int32_t key_len, char* value,
                        int32_t value_len) {
  return PPGETPHASEINFO(index, key, key_len, value, value_len);
}

int32_t PPXCALCLNPHI(const int32_t* phase, const double* t, const double* p, const int32_t* n,
                     const int32_t* idx, const double* x, const int32_t* wantln, double* lnphi,
                     const int32_t* wantt, double* dlnphidt, const int32_t* wantp,
                     double* dlnphidp, const int32_t* wantn, double* dlnphidn) {
  return PPCALCLNPHI(phase, t, p, n, idx, x, wantln, lnphi, wantt, dlnphidt, wantp, dlnphidp,
                     wantn, dlnphidn);
}

}  // namespace kelmar
