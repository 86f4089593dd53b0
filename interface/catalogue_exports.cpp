// The catalogue exports: counts, the four name getters, the pressure-dependent pair, the
// identification and constant properties of each compound, and the phase descriptions. They
// answer from the interface's own tables and the compound table and calculate nothing.
#include "equilibrium/flash.h"
#include "interface/interface_state.h"
#include "interface/name_getter.h"
#include "platform/kelmar.h"
#include "platform/text_arg.h"

using namespace kelmar;

namespace {

// Writes a count; the two package-dependent counts answer 1 and 0 before the set-up.
int32_t answer_count(int32_t* n, int value) {
  if (n != nullptr) *n = value;
  return 0;
}

int32_t answer_package_count(int32_t* n, int value) {
  const bool ready = interface_state().InitialisedFlag;
  if (n != nullptr) *n = ready ? value : 0;
  return ready ? 0 : 1;
}

// The interface phase of a 0-based index, or null when out of range.
const InterfacePhase* phase_at(const int32_t* index) {
  if (index == nullptr || *index < 0 || *index >= kInterfacePhases) return nullptr;
  return &interface_state().InterfacePhaseTable[static_cast<std::size_t>(*index)];
}

std::string_view state_of_aggregation(int kind) {
  switch (kind) {
    case 1: return "Vapor";
    case 2: return "Liquid";
    case 3: case 4: case 5: case 6: return "Solid";
    default: return "Unknown";
  }
}

// Name of engine compound k of the package (interface index k-1), or empty outside the table.
std::string_view package_compound_name(int k) {
  if (k < 1 || k > kInterfaceCompounds) return {};
  return kCompoundNames[static_cast<std::size_t>(k - 1)].view();
}

// The interface compound of a 0-based index: its compound slot, or 0 when the index is out of
// range.
int compound_slot_at(const int32_t* index) {
  if (index == nullptr || *index < 0 || *index >= kInterfaceCompounds) return 0;
  return interface_state().InterfaceCompoundTable[static_cast<std::size_t>(*index)];
}

// A CAS number as the host sees it: the stored text without its leading zeros and blanks
// ("000074-82-8" becomes "74-82-8"); a text of only zeros and blanks becomes blank.
std::string_view cas_without_leading_zeros(std::string_view stored) {
  std::string_view digits = text_trimmed(stored);
  while (!digits.empty() && (digits.front() == '0' || digits.front() == ' '))
    digits.remove_prefix(1);
  return digits;
}

// Text items of the compound table.
constexpr int kTextCas = -1;
constexpr int kTextFormula = -3;

// Conversion of a constant from the unit the compound record holds it in to SI.
constexpr int kDipoleItem = 19;                  // debye -> C m
constexpr double kCoulombMetresPerDebye = 3.33564e-30;
constexpr int kParachorItem = 20;                // cm3/mol (dyn/cm)^(1/4) -> m3/mol (N/m)^(1/4)
constexpr double kParachorToSi = 1.77827941e-07;  // 1e-6 * 0.001^(1/4)

double constant_in_si(int item, double value) {
  if (item == kDipoleItem) return value * kCoulombMetresPerDebye;
  if (item == kParachorItem) return value * kParachorToSi;
  return value;
}

std::string_view type_of_solid(int kind) {
  switch (kind) {
    case 3: return "Hydrate";
    case 4: return "PureSolid";
    case 5: case 6: return "SolidSolution";
    default: return "UNDEFINED";
  }
}

}  // namespace

extern "C" {

KELMAR_EXPORT int32_t KELMAR_CALL PPGETNCOMPOUNDS(int32_t* n) {
  return answer_package_count(n, kInterfaceCompounds);
}
KELMAR_EXPORT int32_t KELMAR_CALL PPGETNPHASES(int32_t* n) {
  return answer_package_count(n, kInterfacePhases);
}
KELMAR_EXPORT int32_t KELMAR_CALL PPGETNCONSTPROPS(int32_t* n) { return answer_count(n, kConstProps); }
KELMAR_EXPORT int32_t KELMAR_CALL PPGETNTDEPPROPS(int32_t* n) { return answer_count(n, kTDepProps); }
KELMAR_EXPORT int32_t KELMAR_CALL PPGETN1PHASEPROPS(int32_t* n) {
  return answer_count(n, kOnePhaseProps);
}
KELMAR_EXPORT int32_t KELMAR_CALL PPGETN2PHASEPROPS(int32_t* n) {
  return answer_count(n, kTwoPhaseProps);
}
KELMAR_EXPORT int32_t KELMAR_CALL PPGETNPDEPPROPS(int32_t* n) { return answer_count(n, kPDepProps); }

KELMAR_EXPORT int32_t KELMAR_CALL PPGETCONSTPROPNAME(const int32_t* index, char* name,
                                                     int32_t name_len) {
  return answer_name(index, name, name_len, kConstPropNames);
}
KELMAR_EXPORT int32_t KELMAR_CALL PPGETTDEPPROPNAME(const int32_t* index, char* name,
                                                    int32_t name_len) {
  return answer_name(index, name, name_len, kTDepPropNames);
}
KELMAR_EXPORT int32_t KELMAR_CALL PPGET1PHASEPROPNAME(const int32_t* index, char* name,
                                                      int32_t name_len) {
  return answer_name(index, name, name_len, kOnePhasePropNames);
}
KELMAR_EXPORT int32_t KELMAR_CALL PPGET2PHASEPROPNAME(const int32_t* index, char* name,
                                                      int32_t name_len) {
  return answer_name(index, name, name_len, kTwoPhasePropNames);
}

// The package has no pressure-dependent properties: both entries answer 1 and touch nothing.
KELMAR_EXPORT int32_t KELMAR_CALL PPGETPDEPPROPNAME(const int32_t*, char*, int32_t) { return 1; }
KELMAR_EXPORT int32_t KELMAR_CALL PPGETPDEP(const int32_t*, const char*, int32_t, const double*,
                                            double*) {
  return 1;
}

// Name, formula and CAS number of one compound. The formula and the CAS number come from the
// compound table; a blank text there (the pseudo-compound has neither) passes as blanks.
KELMAR_EXPORT int32_t KELMAR_CALL PPGETCOMPOUND(const int32_t* index, char* name, int32_t name_len,
                                                char* formula, int32_t formula_len, char* cas,
                                                int32_t cas_len) {
  InterfaceState& s = interface_state();
  if (!s.InitialisedFlag) return 1;
  if (index == nullptr || *index < 0 || *index >= kInterfaceCompounds) return 2;
  text_out(name, name_len, kCompoundNames[static_cast<std::size_t>(*index)].view());
  const int list[1] = {compound_slot_at(index)};
  ErrorList& err = s.errors;
  FixedText<72> buffer;
  CMPSR7(1, list, kTextFormula, &buffer, err);
  if (!err.empty() && ERRFAT(err)) return 3;
  text_out(formula, formula_len, buffer.view());
  buffer.blank();
  CMPSR7(1, list, kTextCas, &buffer, err);
  if (!err.empty() && ERRFAT(err)) return 4;
  text_out(cas, cas_len, cas_without_leading_zeros(buffer.view()));
  return 0;
}

// One numeric constant of one compound, by name (any case, trailing blanks ignored), in SI.
KELMAR_EXPORT int32_t KELMAR_CALL PPGETCONST(const int32_t* index, const char* propname,
                                             int32_t propname_len, double* value) {
  InterfaceState& s = interface_state();
  if (!s.InitialisedFlag) return 1;
  if (index == nullptr || *index < 0 || *index >= kInterfaceCompounds) return 2;
  char upper[72];
  UPCASE(upper, 72, text_in(propname, propname_len));
  const std::string_view asked(upper, 72);
  int k = 0;  // counted from 1
  for (int j = 0; j < kConstProps && k == 0; ++j)
    if (text_equal(asked, kConstPropNames[static_cast<std::size_t>(j)].view())) k = j + 1;
  if (k == 0) return 3;
  if (k < kConstPropItemTable[0]) return 4;  // the two text properties
  const int item = kConstPropItemTable[static_cast<std::size_t>(k)];
  const int list[1] = {compound_slot_at(index)};
  double v = kMissing;
  ErrorList& err = s.errors;
  CMPCON(1, list, item, &v, err);
  if (!err.empty()) {
    if (value != nullptr) *value = kMissing;
    return err.at(1) > 0 ? 5 : -1;
  }
  if (value != nullptr) *value = v;
  if (is_missing(v)) return -1;
  if (value != nullptr) *value = constant_in_si(item, v);
  return 0;
}

KELMAR_EXPORT int32_t KELMAR_CALL PPGETPHASE(const int32_t* index, char* label, int32_t label_len,
                                             char* state, int32_t state_len, char* keycompound,
                                             int32_t keycompound_len) {
  if (!interface_state().InitialisedFlag) return 1;
  const InterfacePhase* phase = phase_at(index);
  if (phase == nullptr) return 2;
  text_out(label, label_len, phase->label.view());
  text_out(state, state_len, state_of_aggregation(phase->kind));
  text_out(keycompound, keycompound_len,
           phase->key > 0 ? package_compound_name(phase->key) : std::string_view{});
  return 0;
}

KELMAR_EXPORT int32_t KELMAR_CALL PPGETPHASEINFO(const int32_t* index, const char* key,
                                                 int32_t key_len, char* value, int32_t value_len) {
  if (!interface_state().InitialisedFlag) return 1;
  const InterfacePhase* phase = phase_at(index);
  if (phase == nullptr) return 2;
  char upper[72];
  UPCASE(upper, 72, text_in(key, key_len));
  const std::string_view asked(upper, 72);
  auto named_or_undefined = [](int k) {
    const std::string_view name = package_compound_name(k);
    return name.empty() ? std::string_view("UNDEFINED") : name;
  };
  std::string_view answer;
  if (text_equal(asked, "STATEOFAGGREGATION"))
    answer = state_of_aggregation(phase->kind);
  else if (text_equal(asked, "KEYCOMPOUNDID"))
    answer = phase->key > 0 ? named_or_undefined(phase->key) : "UNDEFINED";
  else if (text_equal(asked, "EXCLUDEDCOMPOUNDID"))
    answer = phase->key < 0 ? named_or_undefined(-phase->key) : "UNDEFINED";
  else if (text_equal(asked, "DENSITYDESCRIPTION") || text_equal(asked, "USERDESCRIPTION"))
    answer = "UNDEFINED";
  else if (text_equal(asked, "TYPEOFSOLID"))
    answer = type_of_solid(phase->kind);
  else
    return 3;
  text_out(value, value_len, answer);
  return 0;
}

}  // extern "C"
