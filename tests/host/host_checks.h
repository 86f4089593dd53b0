// The checks a host can make on the library through its exports alone. They are shared by the
// GoogleTest host test on Linux and by the plain check program that runs under Windows (and
// Wine), so both platforms answer the same questions.
//
// Each check wants a freshly loaded library (the package set-up works once per load) and
// reports through a Checker. Where an answer depends on whether the package set-up succeeded,
// the check asks PPINIT for its status and expects the answer of that case, so the checks hold
// both before and after the set-up is complete.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/library_loader.h"

namespace kelmar_host {

// Receives the outcome of each expectation of a check. fail must be overridden; pass does nothing
// by default, so a reporter that does not count passes can leave it alone. skip marks a check that
// could not run in the library's state.
class Checker {
 public:
  virtual ~Checker() = default;
  virtual void pass() {}
  virtual void fail(const char* file, int line, const std::string& what) = 0;
  // The check cannot run in this state of the library (reason given); not a failure.
  virtual void skip(const std::string& why) = 0;
};

// Records a pass when cond holds. Otherwise it records the source text of cond, then " -- ", then
// message, at the file and line where the macro is used. message follows a <<, so callers can
// chain values like "count " << count. The do-while makes the macro a single statement, so it
// works after an unbraced if.
#define HOST_CHECK(checker, cond, message)                   \
  do {                                                        \
    if (cond) {                                               \
      (checker).pass();                                       \
    } else {                                                  \
      std::ostringstream host_check_text_;                    \
      host_check_text_ << #cond << " -- " << message;        \
      (checker).fail(__FILE__, __LINE__, host_check_text_.str()); \
    }                                                         \
  } while (0)

// A text as a host sees it: exactly len bytes.
inline std::string text_of(const char* data, int len) {
  // Keeps every byte, blanks included, so an output is compared at its full length.
  return std::string(data, static_cast<std::size_t>(len));
}

// A name padded with blanks to len characters (or cut to len).
inline std::string padded(const std::string& s, std::size_t len) {
  // padded("WATER", 8) is "WATER" plus three blanks. padded("CRITICALCOMPRESSIBILITYFACTOR", 10)
  // is "CRITICALCO", which is what the getters must write into a 10-character buffer.
  std::string out = s.substr(0, std::min(s.size(), len));
  out.resize(len, ' ');
  return out;
}

// Guarded buffer: an output of n bytes between sentinels that must survive every call.
struct Guarded {
  // Layout: 16 '#' bytes, then the n output bytes (also '#' before the call), then 16 more '#'. A
  // Guarded(3) has 35 bytes, with its output at bytes 16 to 18.
  std::vector<char> bytes;
  std::size_t n;
  explicit Guarded(std::size_t size) : bytes(size + 32, '#'), n(size) {}
  char* text() { return bytes.data() + 16; }
  // The sentinels around the first `written` bytes are intact (the rest of the n bytes too).
  bool intact(std::size_t written) const {
    // Checks the 16 bytes before the output and the 16 bytes after the first `written` output
    // bytes. When written is below n, that second range covers unwritten output bytes too. So
    // intact(0) on a Guarded(3) needs bytes 16 to 31 all '#', which means nothing was written;
    // intact(3) lets all three output bytes change.
    for (std::size_t k = 0; k < 16; ++k)
      if (bytes[k] != '#' || bytes[16 + written + k] != '#') return false;
    return true;
  }
  bool untouched() const {
    // True only if every byte, the output included, is still '#', meaning the call wrote nothing.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '#'; });
  }
  // Returns the n output bytes as they are, without trimming, so expected texts are compared in
  // padded form.
  std::string content() const { return std::string(bytes.begin() + 16, bytes.begin() + 16 + n); }
};

// The package's vocabulary as a host reads it, 40 characters a name.
inline const std::vector<std::string>& constant_property_names() {
  // Order matters: the getter check compares index k with element k. The sizes of these tables
  // (19, 15, 23 and 3) are also the counts the count exports must report.
  static const std::vector<std::string> names = {
      "CASREGISTRYNUMBER", "CHEMICALFORMULA", "ACENTRICFACTOR",
      "CRITICALCOMPRESSIBILITYFACTOR", "CRITICALPRESSURE", "CRITICALTEMPERATURE",
      "CRITICALVOLUME", "DIPOLEMOMENT", "GYRATIONRADIUS", "HEATOFFUSIONATNORMALFREEZINGPOINT",
      "IDEALGASENTHALPYOFFORMATIONAT25C", "LIQUIDVOLUMEAT25C", "MOLECULARWEIGHT",
      "NORMALBOILINGPOINT", "NORMALFREEZINGPOINT", "PARACHOR", "STANDARDENTROPYGAS",
      "TRIPLEPOINTPRESSURE", "TRIPLEPOINTTEMPERATURE"};
  return names;
}
inline const std::vector<std::string>& temperature_property_names() {
  // viscosityOfVapour is spelled with a u here. The catalogue check expects status 4 for the
  // spelling without it.
  static const std::vector<std::string> names = {
      "heatCapacityOfLiquid", "heatCapacityOfSolid", "heatOfVaporization", "idealGasEnthalpy",
      "idealGasHeatCapacity", "idealGasEntropy", "surfaceTension",
      "thermalConductivityOfLiquid", "thermalConductivityOfVapor", "vaporPressure",
      "virialCoefficient", "viscosityOfLiquid", "viscosityOfVapour", "volumeOfLiquid",
      "volumeOfSolid"};
  return names;
}
inline const std::vector<std::string>& one_phase_property_names() {
  static const std::vector<std::string> names = {
      "density", "enthalpy", "entropy", "gibbsEnergy", "heatCapacityCp", "heatCapacityCv",
      "logFugacityCoefficient", "molecularWeight", "speedOfSound", "viscosity", "volume",
      "enthalpy.Dtemperature", "enthalpy.Dpressure", "enthalpy.Dmoles", "entropy.Dtemperature",
      "entropy.Dpressure", "entropy.Dmoles", "logFugacityCoefficient.Dtemperature",
      "logFugacityCoefficient.Dpressure", "logFugacityCoefficient.Dmoles",
      "volume.Dtemperature", "volume.Dpressure", "volume.Dmoles"};
  return names;
}
inline const std::vector<std::string>& two_phase_property_names() {
  static const std::vector<std::string> names = {"logKvalue", "logKvalue.Dtemperature",
                                                 "logKvalue.Dpressure"};
  return names;
}
inline const std::vector<std::string>& compound_names() {
  // METHANE is index 0, WATER 6 and C30+ 11; these are the indices the catalogue, property and
  // flash checks use.
  static const std::vector<std::string> names = {
      "METHANE", "ETHANE",   "PROPANE", "BUTANE",  "CARBON DIOXIDE", "HYDROGEN",
      "WATER",   "METHANOL", "BENZENE", "TOLUENE", "BIPHENYL",       "C30+"};
  return names;
}

// Calls PPINIT once with a scratch buffer and returns its status.
inline int32_t initialise(const Library& lib) {
  auto ppinit = lib.get<decltype(&PPINIT)>("PPINIT");
  char version[8];
  int32_t count = 0;
  // Returns -99 when PPINIT is absent. That value is outside the 0 to 15 range PPINIT may return,
  // and any caller comparing with 0 treats it as a failed set-up. The 8 version bytes are
  // discarded.
  return ppinit != nullptr ? ppinit(version, 8, &count) : -99;
}

// ---------------------------------------------------------------------------------------------
// Export table

// Every export is found under the name of this platform (decorated on 32-bit Windows) and
// under that name only.
inline void check_resolves_all_exports(const Library& lib, Checker& c) {
  for (const ExportEntry& e : kExports) {
    // For each entry, the name that exported_name forms for this platform must be found.
    HOST_CHECK(c, lib.find(e.name) != nullptr, e.name << " as " << exported_name(e.name, e.bytes));
    const std::string plain = e.name;
    const std::string decorated = "_" + plain + "@" + std::to_string(e.bytes);
    // Whichever spelling was expected, the plain name or "_" + name + "@" + bytes, the other must
    // not resolve. For example, if e.bytes were 12, the decorated form of PPINIT would be
    // "_PPINIT@12".
    const std::string other = exported_name(e.name, e.bytes) == plain ? decorated : plain;
    HOST_CHECK(c, lib.raw_symbol(other.c_str()) == nullptr, "also exported as " << other);
  }
}

inline void check_internal_routines_are_not_visible(const Library& lib, Checker& c) {
  // Each listed spelling must not be reachable as a raw symbol. The list covers mangled and plain
  // forms and DllMain in its plain and decorated forms.
  for (const char* name : {"_ZN6kelmar6MCONSTEv",
                           "_ZN6kelmar6UPCASEEPciSt17basic_string_viewIcSt11char_traitsIcEE",
                           "MCONST", "PPXINIT", "_ZN6kelmar7PPXINITEPciPi", "PPXSETUP",
                           "_ZN6kelmar8PPXSETUPEv", "PPX1PHASEPROPS", "PPXADDCOMPOUND",
                           "DllMain", "DllMain@12", "_DllMain@12"})
    HOST_CHECK(c, lib.raw_symbol(name) == nullptr, name);
}

// ---------------------------------------------------------------------------------------------
// Set-up and catalogue

inline void check_first_call_reports_version_and_count(const Library& lib, Checker& c) {
  auto ppinit = lib.get<decltype(&PPINIT)>("PPINIT");
  if (ppinit == nullptr) return c.fail(__FILE__, __LINE__, "PPINIT not found");
  Guarded version(10);
  int32_t count = 0;
  // Each check gets a fresh load, so this is the first call: count must be 1, and the status is
  // the set-up's own.
  const int32_t first = ppinit(version.text(), 10, &count);
  // The version fills exactly ten characters, blank-padded, and the sentinel after them must
  // survive.
  HOST_CHECK(c, version.content() == "1.0.05    ", "version '" << version.content() << "'");
  HOST_CHECK(c, version.intact(10), "version buffer overrun");
  HOST_CHECK(c, count == 1, "count " << count);
  // Any status from 0 to 15 passes, so this check holds whether or not the set-up succeeded.
  HOST_CHECK(c, first >= 0 && first <= 15, "status " << first);
  // Later calls repeat the first status, because the set-up works once per load, while count keeps
  // rising: 2, 3, 4.
  HOST_CHECK(c, ppinit(version.text(), 10, &count) == first, "a later call returns the first status");
  HOST_CHECK(c, count == 2, "count " << count);
  Guarded shorter(4);
  HOST_CHECK(c, ppinit(shorter.text(), 4, &count) == first, "a later call returns the first status");
  // A 4-character buffer receives the first four characters and nothing past them.
  HOST_CHECK(c, shorter.content() == "1.0.", "truncated version '" << shorter.content() << "'");
  HOST_CHECK(c, shorter.intact(4), "version buffer overrun");
  HOST_CHECK(c, count == 3, "count " << count);
  Guarded none(4);
  // A length of 0 still counts as a call and still returns the status, but must not write a byte.
  HOST_CHECK(c, ppinit(none.text(), 0, &count) == first, "a later call returns the first status");
  HOST_CHECK(c, none.untouched(), "a length of 0 writes nothing");
  HOST_CHECK(c, count == 4, "count " << count);
}

// The counts: the compounds and phases exist only after a successful set-up; the vocabulary
// sizes are fixed.
inline void check_counts_answer_the_package_size(const Library& lib, Checker& c) {
  struct Count {
    const char* name;
    int32_t size;
    bool needs_package;
  };
  const Count counts[] = {{"PPGETNCOMPOUNDS", 12, true},  {"PPGETNPHASES", 3, true},
                          {"PPGETNCONSTPROPS", 19, false}, {"PPGETNTDEPPROPS", 15, false},
                          {"PPGETN1PHASEPROPS", 23, false}, {"PPGETN2PHASEPROPS", 3, false},
                          {"PPGETNPDEPPROPS", 0, false}};
  // -1 stands for "not yet set up", so round 0 expects the answers of a failed set-up.
  int32_t init_status = -1;  // before PPINIT: as a failed set-up
  for (int round = 0; round < 2; ++round) {
    if (round == 1) init_status = initialise(lib);
    const bool ready = init_status == 0;
    for (const Count& k : counts) {
      // All seven count exports share PPGETNCOMPOUNDS's signature, so one function type serves for
      // all of them.
      auto fn = lib.get<decltype(&PPGETNCOMPOUNDS)>(k.name);
      if (fn == nullptr) {
        c.fail(__FILE__, __LINE__, std::string(k.name) + " not found");
        continue;
      }
      // -7 marks n as not yet written. A call that left n alone therefore fails even where 0 is
      // expected.
      int32_t n = -7;
      const int32_t st = fn(&n);
      // For example, PPGETNPHASES wants status 1 and n 0 until a set-up succeeds, then status 0
      // and n 3. PPGETNPDEPPROPS wants status 0 and n 0 in both rounds.
      const int32_t want_n = k.needs_package && !ready ? 0 : k.size;
      const int32_t want_st = k.needs_package && !ready ? 1 : 0;
      HOST_CHECK(c, st == want_st && n == want_n,
                 k.name << " after PPINIT status " << init_status << ": status " << st << ", n "
                        << n << " (want " << want_st << ", " << want_n << ")");
      // With a null count pointer, each export must still return the status expected for that
      // round.
      HOST_CHECK(c, fn(nullptr) == want_st, k.name << " with a null count");
    }
  }
}

// The four name getters answer from their tables whether or not the package is set up; an
// index out of range returns 1 and leaves the buffer alone; the pressure-dependent getter
// always returns 1.
inline void check_name_getters_answer_the_vocabulary(const Library& lib, Checker& c) {
  struct Getter {
    const char* name;
    const std::vector<std::string>* table;
  };
  const Getter getters[] = {{"PPGETCONSTPROPNAME", &constant_property_names()},
                            {"PPGETTDEPPROPNAME", &temperature_property_names()},
                            {"PPGET1PHASEPROPNAME", &one_phase_property_names()},
                            {"PPGET2PHASEPROPNAME", &two_phase_property_names()},
                            {"PPGETPDEPPROPNAME", nullptr}};
  for (int round = 0; round < 2; ++round) {
    // The set-up status is ignored here, because the name getters must give the same answers in
    // either case.
    if (round == 1) initialise(lib);
    for (const Getter& g : getters) {
      auto fn = lib.get<decltype(&PPGETCONSTPROPNAME)>(g.name);
      if (fn == nullptr) {
        c.fail(__FILE__, __LINE__, std::string(g.name) + " not found");
        continue;
      }
      // The pressure-dependent getter has no table, so its size is 0. No index is then in range,
      // and every index, 0 included, must answer 1.
      const int32_t size = g.table != nullptr ? static_cast<int32_t>(g.table->size()) : 0;
      for (int32_t k = 0; k < size; ++k) {
        Guarded name(40);
        HOST_CHECK(c, fn(&k, name.text(), 40) == 0, g.name << " index " << k);
        HOST_CHECK(c, name.content() == padded((*g.table)[static_cast<std::size_t>(k)], 40),
                   g.name << " index " << k << ": '" << name.content() << "'");
        HOST_CHECK(c, name.intact(40), g.name << " overran its buffer");
      }
      // For the two-phase getter (size 3), the probes are -1, 3, 4 and both int32_t extremes. Each
      // must return 1 and leave all 72 bytes of its Guarded(40) untouched.
      for (int32_t k : {-1, size, size + 1, INT32_MIN, INT32_MAX}) {
        Guarded name(40);
        HOST_CHECK(c, fn(&k, name.text(), 40) == 1, g.name << " index " << k);
        HOST_CHECK(c, name.untouched(), g.name << " index " << k << " wrote its buffer");
      }
    }
    auto constname = lib.get<decltype(&PPGETCONSTPROPNAME)>("PPGETCONSTPROPNAME");
    if (constname != nullptr) {
      Guarded name(10);
      const int32_t three = 3;
      // Index 3 is CRITICALCOMPRESSIBILITYFACTOR, 29 characters long. A 10-character buffer must
      // get its first 10 and nothing beyond.
      HOST_CHECK(c, constname(&three, name.text(), 10) == 0, "PPGETCONSTPROPNAME index 3");
      HOST_CHECK(c, name.content() == "CRITICALCO", "truncated '" << name.content() << "'");
      HOST_CHECK(c, name.intact(10), "PPGETCONSTPROPNAME overran a 10-character buffer");
    }
  }
}

// Before a successful set-up every data-dependent export answers 1 and writes nothing. After
// it, the catalogue describes the package.
inline void check_catalogue_describes_the_package(const Library& lib, Checker& c) {
  auto compound = lib.get<decltype(&PPGETCOMPOUND)>("PPGETCOMPOUND");
  auto cnst = lib.get<decltype(&PPGETCONST)>("PPGETCONST");
  auto phase = lib.get<decltype(&PPGETPHASE)>("PPGETPHASE");
  auto info = lib.get<decltype(&PPGETPHASEINFO)>("PPGETPHASEINFO");
  auto tdep = lib.get<decltype(&PPGETTDEP)>("PPGETTDEP");
  if (!compound || !cnst || !phase || !info || !tdep)
    return c.fail(__FILE__, __LINE__, "a catalogue export is missing");

  for (int round = 0; round < 2; ++round) {
    // Round 0 probes the library before any PPINIT. After a successful PPINIT the loop ends at
    // once. After a failed one the probes run a second time, since a failed set-up must answer
    // like no set-up, and the check then ends as skipped.
    const int32_t init_status = round == 0 ? -1 : initialise(lib);
    if (init_status == 0) break;  // answered below
    // 0, 2 and 11 are valid compound indices once the package is set up, so the status 1 expected
    // here comes from the missing set-up, not from the index.
    for (int32_t index : {0, 2, 11}) {
      Guarded a(20), b(20), d(20);
      HOST_CHECK(c, compound(&index, a.text(), 20, b.text(), 20, d.text(), 20) == 1,
                 "PPGETCOMPOUND before a successful set-up, index " << index);
      HOST_CHECK(c, a.untouched() && b.untouched() && d.untouched(), "PPGETCOMPOUND wrote");
      // 42.0 marks the value as untouched; a refused call must leave it as it is.
      double value = 42.0;
      HOST_CHECK(c, cnst(&index, "CRITICALTEMPERATURE", 19, &value) == 1 && value == 42.0,
                 "PPGETCONST before a successful set-up");
      const double t = 300.0;
      value = 42.0;
      HOST_CHECK(c, tdep(&index, "vaporPressure", 13, &t, &value) == 1 && value == 42.0,
                 "PPGETTDEP before a successful set-up");
      Guarded l(20), s(20), k(20);
      HOST_CHECK(c, phase(&index, l.text(), 20, s.text(), 20, k.text(), 20) == 1,
                 "PPGETPHASE before a successful set-up");
      HOST_CHECK(c, l.untouched() && s.untouched() && k.untouched(), "PPGETPHASE wrote");
      Guarded v(20);
      HOST_CHECK(c, info(&index, "STATEOFAGGREGATION", 18, v.text(), 20) == 1,
                 "PPGETPHASEINFO before a successful set-up");
      HOST_CHECK(c, v.untouched(), "PPGETPHASEINFO wrote");
    }
    if (round == 1) return c.skip("the package set-up returns status " + std::to_string(init_status));
  }

  // The set-up succeeded: compounds and phases as the package defines them.
  for (int32_t index = 0; index < 12; ++index) {
    Guarded name(20), formula(20), cas(12);
    HOST_CHECK(c, compound(&index, name.text(), 20, formula.text(), 20, cas.text(), 12) == 0,
               "PPGETCOMPOUND index " << index);
    // Names come back in 20 characters, blank-padded, in compound_names order.
    HOST_CHECK(c, name.content() == padded(compound_names()[static_cast<std::size_t>(index)], 20),
               "compound " << index << " '" << name.content() << "'");
    HOST_CHECK(c, name.intact(20) && formula.intact(20) && cas.intact(12), "PPGETCOMPOUND overran");
  }
  struct CompoundAnswer {
    int32_t index;
    const char* formula;
    const char* cas;
  };
  // C30+ has an empty formula and CAS number, so both of its buffers must come back as nothing but
  // blanks.
  const CompoundAnswer identities[] = {
      {0, "C1H4", "74-82-8"}, {6, "H2O1", "7732-18-5"}, {11, "", ""}};
  for (const CompoundAnswer& want : identities) {
    Guarded name(20), formula(20), cas(12);
    HOST_CHECK(c, compound(&want.index, name.text(), 20, formula.text(), 20, cas.text(), 12) == 0,
               "PPGETCOMPOUND index " << want.index);
    HOST_CHECK(c, formula.content() == padded(want.formula, 20),
               "formula of " << want.index << " '" << formula.content() << "'");
    HOST_CHECK(c, cas.content() == padded(want.cas, 12),
               "CAS of " << want.index << " '" << cas.content() << "'");
  }
  {
    const int32_t twelve = 12;
    Guarded a(20), b(20), d(12);
    // Once set up, an index past the 12 compounds answers 2, which differs from the 1 returned
    // before a set-up.
    HOST_CHECK(c, compound(&twelve, a.text(), 20, b.text(), 20, d.text(), 12) == 2,
               "PPGETCOMPOUND index 12");
  }

  // Constants: single-precision bank values widened to double, SI units, missing data.
  struct ConstantAnswer {
    int32_t index;
    const char* name;
    int32_t status;
    double value;
  };
  // Expected values are single-precision literals widened to double, so exact equality matches the
  // package's stored floats; the double 647.096 would differ in later digits. Dipole moment and
  // parachor are widened first and then multiplied by a unit factor, and the check needs that same
  // order. Missing data answers -1 with -1.0e35.
  const ConstantAnswer constants[] = {
      {6, "criticalTemperature", 0, static_cast<double>(647.096f)},
      {6, "CRITICALTEMPERATURE   ", 0, static_cast<double>(647.096f)},
      {6, " CRITICALTEMPERATURE", 3, 42.0},
      {6, "CHEMICALFORMULA", 4, 42.0},
      {11, "MOLECULARWEIGHT", 0, 415.0},
      {11, "GYRATIONRADIUS", -1, -1.0e35},
      {6, "DIPOLEMOMENT", 0, static_cast<double>(1.82f) * 3.33564e-30},
      {0, "PARACHOR", 0, static_cast<double>(72.6f) * 1.77827941e-07},
  };
  // Names match in any case and with trailing blanks. A leading blank gives status 3.
  // CHEMICALFORMULA, a name from the vocabulary, gives 4 and leaves the value at 42.
  for (const ConstantAnswer& want : constants) {
    double value = 42.0;
    const int32_t st =
        cnst(&want.index, want.name, static_cast<int32_t>(std::string(want.name).size()), &value);
    HOST_CHECK(c, st == want.status && value == want.value,
               "PPGETCONST " << want.index << " '" << want.name << "': status " << st << ", "
                             << value);
  }

  // Temperature-dependent properties.
  {
    const int32_t water = 6, pseudo = 11, methane = 0;
    const double boiling = 373.15, warm = 298.15, minus = -1.0;
    double value = 0;
    // Water's vapour pressure at 373.15 K must lie within 1% of 101325 Pa.
    HOST_CHECK(c, tdep(&water, "vaporPressure", 13, &boiling, &value) == 0 &&
                      value > 0.99 * 101325.0 && value < 1.01 * 101325.0,
               "water's vapour pressure at 373.15 K: " << value);
    // value == value is false for NaN, so methane's ideal-gas enthalpy at 298.15 K must be a
    // number within 1e-6 of zero.
    HOST_CHECK(c, tdep(&methane, "idealGasEnthalpy", 16, &warm, &value) == 0 && value == value &&
                      value < 1e-6 && value > -1e-6,
               "methane's ideal-gas enthalpy at 298.15 K: " << value);
    // Missing temperature-dependent data comes back like missing constants: status -1 with
    // -1.0e35.
    HOST_CHECK(c, tdep(&pseudo, "surfaceTension", 14, &warm, &value) == -1 && value == -1.0e35,
               "C30+ surface tension: " << value);
    // The vocabulary spells viscosityOfVapour, so the spelling without u is an unknown name and
    // answers 4.
    HOST_CHECK(c, tdep(&water, "viscosityOfVapor", 16, &warm, &value) == 4,
               "u-less viscosity name");
    HOST_CHECK(c, tdep(&water, "vaporPressure", 13, &minus, &value) == 3, "T = -1");
  }
  struct PhaseAnswer {
    const char* label;
    const char* state;
    const char* key;
    const char* excluded;
  };
  // Only LIQUID excludes a compound, and only AQUEOUSLIQUID has a key compound; both are WATER.
  // VAPOUR's state is spelled "Vapor".
  const PhaseAnswer phases[] = {{"VAPOUR", "Vapor", "", "UNDEFINED"},
                                {"LIQUID", "Liquid", "", "WATER"},
                                {"AQUEOUSLIQUID", "Liquid", "WATER", "UNDEFINED"}};
  for (int32_t index = 0; index < 3; ++index) {
    const PhaseAnswer& want = phases[index];
    Guarded l(20), s(20), k(20);
    HOST_CHECK(c, phase(&index, l.text(), 20, s.text(), 20, k.text(), 20) == 0,
               "PPGETPHASE index " << index);
    HOST_CHECK(c, l.content() == padded(want.label, 20), "label '" << l.content() << "'");
    HOST_CHECK(c, s.content() == padded(want.state, 20), "state '" << s.content() << "'");
    HOST_CHECK(c, k.content() == padded(want.key, 20), "key compound '" << k.content() << "'");
    Guarded v(20);
    // The key is passed in lower case, so this expects PPGETPHASEINFO to match keys in any case.
    HOST_CHECK(c, info(&index, "excludedcompoundid", 18, v.text(), 20) == 0, "PPGETPHASEINFO");
    HOST_CHECK(c, v.content() == padded(want.excluded, 20), "excluded '" << v.content() << "'");
  }
  const int32_t three = 3;
  Guarded l(20), s(20), k(20);
  // Index 3 is one past the three phases and answers 2.
  HOST_CHECK(c, phase(&three, l.text(), 20, s.text(), 20, k.text(), 20) == 2, "PPGETPHASE index 3");

}

// ---------------------------------------------------------------------------------------------
// The package set-up and the property exports

// The first PPINIT builds the whole package: status 0 on this and every later call.
inline void check_package_set_up_succeeds(const Library& lib, Checker& c) {
  auto ppinit = lib.get<decltype(&PPINIT)>("PPINIT");
  if (ppinit == nullptr) return c.fail(__FILE__, __LINE__, "PPINIT not found");
  char version[8];
  int32_t count = 0;
  // Unlike most checks, this one fails, rather than skips, when the set-up returns a nonzero
  // status.
  const int32_t first = ppinit(version, 8, &count);
  HOST_CHECK(c, first == 0 && count == 1, "first PPINIT: status " << first << ", count " << count);
  const int32_t second = ppinit(version, 8, &count);
  HOST_CHECK(c, second == 0 && count == 2,
             "second PPINIT: status " << second << ", count " << count);
}

// a within 1e-12 of b, relative.
inline bool close_to(double a, double b) {
  // The tolerance scales with |b|. For b = 1000, a may differ by up to 1e-9. For b = 0 only an
  // exact 0 passes, which is what the flash checks need for C30+ in the aqueous liquid.
  const double scale = b < 0 ? -b : b;
  const double diff = a - b;
  return (diff < 0 ? -diff : diff) <= 1e-12 * scale;
}

// Property calls with numbers fixed on Linux: every platform must give the same to 1e-12
// relative (the 32-bit build uses SSE2 arithmetic so that it rounds as the 64-bit builds do;
// the mathematical library may still differ in the last place).
inline void check_properties_give_the_fixed_numbers(const Library& lib, Checker& c) {
  if (initialise(lib) != 0) return c.fail(__FILE__, __LINE__, "the package set-up failed");
  auto one = lib.get<decltype(&PP1PHASEPROPS)>("PP1PHASEPROPS");
  auto lnphi = lib.get<decltype(&PPCALCLNPHI)>("PPCALCLNPHI");
  auto two = lib.get<decltype(&PP2PHASEPROPS)>("PP2PHASEPROPS");
  if (!one || !lnphi || !two) return c.fail(__FILE__, __LINE__, "a property export is missing");

  // A natural gas in the VAPOUR phase at 280 K and 5 MPa (departure basis).
  const int32_t vapour = 0, liquid = 1, n = 6, idx[6] = {0, 1, 2, 3, 4, 5};
  const double x[6] = {0.85, 0.07, 0.03, 0.01, 0.02, 0.02};
  const double t = 280.0, p = 5.0e6;
  struct Expected {
    int32_t prop;
    std::vector<double> values;
  };
  // Property indices follow one_phase_property_names: 0 density, 1 enthalpy, 2 entropy, 4
  // heatCapacityCp, 6 logFugacityCoefficient, 8 speedOfSound, 9 viscosity. Every result is one
  // column. logFugacityCoefficient has one row per compound, six here.
  const Expected expected[] = {
      {0, {2499.9283576946568}},            // density, mol/m3
      {1, {-1242.1733262602434}},           // enthalpy, J/mol
      {2, {-3.2516778951806877}},           // entropy, J/(mol K)
      {4, {9.8798031015434713}},            // heatCapacityCp, J/(mol K)
      {6, {-0.10243226027421168, -0.38592503967621317, -0.61817498564841056,
           -0.84517460218715901, -0.24250179738039532, 0.17235037134284639}},
      {8, {381.37752544896955}},            // speedOfSound, m/s
      {9, {1.034592994840278e-05}},         // viscosity, Pa s
  };
  for (const Expected& want : expected) {
    std::array<double, 144> r;
    r.fill(42.0);
    // rows and cols start at -1, so a call that leaves them unset fails the shape check.
    int32_t rows = -1, cols = -1;
    const int32_t st = one(&vapour, &t, &p, &n, idx, x, &want.prop, &rows, &cols, r.data());
    HOST_CHECK(c, st == 0 && rows == static_cast<int32_t>(want.values.size()) && cols == 1,
               "PP1PHASEPROPS property " << want.prop << ": status " << st << ", " << rows
                                         << " by " << cols);
    for (std::size_t k = 0; k < want.values.size(); ++k)
      HOST_CHECK(c, close_to(r[k], want.values[k]),
                 "property " << want.prop << "[" << k << "] " << r[k] << " instead of "
                             << want.values[k]);
  }

  // Propane and butane at 300 K and 0.6 MPa: ln phi in the liquid, ln K between the phases.
  const int32_t n2 = 2, idx2[2] = {2, 3}, yes = 1, no = 0, logk = 0;
  // idx2 holds propane (2) and butane (3). logk 0 is the index of logKvalue among the two-phase
  // properties.
  const double xl[2] = {0.4, 0.6}, xv[2] = {0.8, 0.2}, t2 = 300.0, p2 = 6.0e5;
  double l[2] = {42.0, 42.0}, unused[4] = {42.0, 42.0, 42.0, 42.0};
  // Each yes/no flag says whether the array after it is written. Only the first output is
  // requested here; unused is shared by the other three and must keep its 42s.
  const int32_t st = lnphi(&liquid, &t2, &p2, &n2, idx2, xl, &yes, l, &no, unused, &no, unused,
                           &no, unused);
  HOST_CHECK(c, st == 0 && close_to(l[0], 0.35043193920667726) &&
                    close_to(l[1], -0.89058493131843885),
             "PPCALCLNPHI: status " << st << ", " << l[0] << ", " << l[1]);
  HOST_CHECK(c,
             std::all_of(std::begin(unused), std::end(unused), [](double v) { return v == 42.0; }),
             "PPCALCLNPHI wrote an output that was not asked for");
  double k[2] = {42.0, 42.0};
  int32_t rows = -1, cols = -1;
  // The phases are given vapour then liquid, with xv and xl in the same order. The result is one
  // value per compound: 2 rows by 1 column.
  const int32_t st2 = two(&vapour, &liquid, &t2, &p2, &n2, idx2, xv, xl, &logk, &rows, &cols, k);
  HOST_CHECK(c, st2 == 0 && rows == 2 && cols == 1 && close_to(k[0], 0.44372961401617139) &&
                    close_to(k[1], -0.73362500996234836),
             "PP2PHASEPROPS: status " << st2 << ", " << k[0] << ", " << k[1]);
}

// Compares the three present phases of a flash, their amounts and their compositions (N rows)
// with numbers fixed on Linux.
inline void compare_three_phases(Checker& c, int n, const int32_t* present, const double* amounts,
                                 const double* x, const int32_t* want_present,
                                 const double* want_amounts, const double* want_x) {
  // x is stored phase after phase, so x[k * n + i] is compound i in present phase k. With n = 7
  // that is 21 values.
  for (int k = 0; k < 3; ++k) {
    HOST_CHECK(c, present[k] == want_present[k],
               "present phase " << k << " is " << present[k] << " instead of " << want_present[k]);
    HOST_CHECK(c, close_to(amounts[k], want_amounts[k]),
               "amount " << k << " " << amounts[k] << " instead of " << want_amounts[k]);
    for (int i = 0; i < n; ++i)
      HOST_CHECK(c, close_to(x[k * n + i], want_x[k * n + i]),
                 "x(" << i << ", " << k << ") " << x[k * n + i] << " instead of "
                      << want_x[k * n + i]);
  }
}

// The feed of both fixed-number flashes, a natural gas with water and a heavy end (methane,
// ethane, propane, butane, carbon dioxide, water, C30+) over the three phases, and the outputs
// of its flash, filled with 42 before the call.
struct NaturalGasFlash {
  // The compound indices skip hydrogen (5) and bring in water (6) and C30+ (11); z adds up to 1.
  const int32_t nph = 3, phases[3] = {0, 1, 2}, n = 7, idx[7] = {0, 1, 2, 3, 4, 6, 11};
  const double z[7] = {0.70, 0.08, 0.05, 0.03, 0.04, 0.08, 0.02};
  // -1 and 42 mark outputs that have not been written, so a call that fills too few of them fails
  // the comparisons.
  int32_t np = -1, present[3] = {-1, -1, -1};
  double amounts[3] = {42.0, 42.0, 42.0};
  double x[21];
  NaturalGasFlash() { std::fill(std::begin(x), std::end(x), 42.0); }
};

// A PT flash with numbers fixed on Linux: a natural gas with water and a heavy end at 320 K and
// 5 MPa splits into a vapour, a hydrocarbon liquid and a water-rich liquid; every platform must
// return the same phases, amounts and compositions to 1e-12 relative.
inline void check_pt_flash_gives_the_fixed_numbers(const Library& lib, Checker& c) {
  if (initialise(lib) != 0) return c.fail(__FILE__, __LINE__, "the package set-up failed");
  auto flash = lib.get<decltype(&PPPTFLASH)>("PPPTFLASH");
  if (!flash) return c.fail(__FILE__, __LINE__, "PPPTFLASH is missing");
  NaturalGasFlash f;
  const double t = 320.0, p = 5.0e6;
  const int32_t st =
      flash(&f.nph, f.phases, &p, &t, &f.n, f.idx, f.z, &f.np, f.present, f.amounts, f.x);
  HOST_CHECK(c, st == 0 && f.np == 3, "PPPTFLASH: status " << st << ", " << f.np << " phases");
  // With fewer than three phases, part of present and x would still hold sentinels, so the
  // comparison is not attempted.
  if (st != 0 || f.np != 3) return;
  const int32_t want_present[3] = {0, 1, 2};
  // The three amounts add up to 1, the feed's total; the vapour takes about 89% of it.
  const double want_amounts[3] = {0.88787812531571397, 0.033941070953901767,
                                  0.078180803730384288};
  // C30+ in the aqueous liquid must come back as exactly 0.0, since close_to accepts nothing else
  // against 0.
  const double want_x[21] = {
      // VAPOUR
      0.78267767136780775, 0.087986544314018297, 0.05332050219799566, 0.029829043843963076,
      0.044172827514566609, 0.0020134104025911061, 3.5905740940886881e-10,
      // LIQUID
      0.14960021375545032, 0.055350990429312394, 0.078309033643238948, 0.10357494248297121,
      0.022897958691009773, 0.001010272472438217, 0.58925658852557927,
      // AQUEOUSLIQUID
      3.1912807919204036e-07, 1.1247187791994647e-09, 4.2792997178539107e-12,
      1.2867128676887451e-14, 3.4937935027595797e-05, 0.99996474180788242, 0.0};
  compare_three_phases(c, f.n, f.present, f.amounts, f.x, want_present, want_amounts, want_x);
}

// A PH flash with numbers fixed on Linux: the same natural gas with water and a heavy end at
// 5 MPa and a molar enthalpy of -8000 J/mol settles at about 295.5 K in three phases; every
// platform must find the same temperature, phases, amounts and compositions to 1e-12 relative.
inline void check_ph_flash_gives_the_fixed_numbers(const Library& lib, Checker& c) {
  if (initialise(lib) != 0) return c.fail(__FILE__, __LINE__, "the package set-up failed");
  auto flash = lib.get<decltype(&PPPHFLASH)>("PPPHFLASH");
  if (!flash) return c.fail(__FILE__, __LINE__, "PPPHFLASH is missing");
  NaturalGasFlash f;
  const double p = 5.0e6, h = -8000.0;
  // t is an output of the call and is compared after it; it is set to 300 beforehand.
  double t = 300.0;
  const int32_t st =
      flash(&f.nph, f.phases, &p, &h, &f.n, f.idx, f.z, &t, &f.np, f.present, f.amounts, f.x);
  HOST_CHECK(c, st == 0 && f.np == 3, "PPPHFLASH: status " << st << ", " << f.np << " phases");
  if (st != 0 || f.np != 3) return;
  // The flash must also report the temperature it settles at, to the same 1e-12 relative
  // tolerance.
  HOST_CHECK(c, close_to(t, 295.47649455971037), "PPPHFLASH temperature " << t);
  const int32_t want_present[3] = {0, 1, 2};
  const double want_amounts[3] = {0.87789683656786921, 0.042544428008663822,
                                  0.079558735423466878};
  const double want_x[21] = {
      // VAPOUR
      0.78904606453720005, 0.087647856117568798, 0.051682566537097019, 0.027020202445172035,
      0.044113605796294995, 0.00048970454538604295, 2.1281296344349626e-11,
      // LIQUID
      0.17156067995195551, 0.07178905713505343, 0.10878130340398984, 0.14758806367502161,
      0.029874303773871992, 0.00030977991717833116, 0.47009681214292942,
      // AQUEOUSLIQUID
      6.3338512973173066e-08, 1.1737820953832602e-10, 1.8161614114465469e-13,
      2.0788668937763668e-16, 2.2874365768548507e-05, 0.9999770621781584, 0.0};
  compare_three_phases(c, f.n, f.present, f.amounts, f.x, want_present, want_amounts, want_x);
}

// ---------------------------------------------------------------------------------------------
// Bad arguments: every call answers with a status and writes nothing past its buffers.

inline void check_bad_arguments_get_status_codes(const Library& lib, Checker& c) {
  auto compound = lib.get<decltype(&PPGETCOMPOUND)>("PPGETCOMPOUND");
  auto cnst = lib.get<decltype(&PPGETCONST)>("PPGETCONST");
  auto phase = lib.get<decltype(&PPGETPHASE)>("PPGETPHASE");
  auto info = lib.get<decltype(&PPGETPHASEINFO)>("PPGETPHASEINFO");
  auto tdep = lib.get<decltype(&PPGETTDEP)>("PPGETTDEP");
  if (!compound || !cnst || !phase || !info || !tdep)
    return c.fail(__FILE__, __LINE__, "a catalogue export is missing");
  for (int round = 0; round < 2; ++round) {
    int32_t init_status = -1;
    if (round == 1) {
      auto ppinit = lib.get<decltype(&PPINIT)>("PPINIT");
      if (ppinit == nullptr) return c.fail(__FILE__, __LINE__, "PPINIT not found");
      char version[8];
      int32_t count = 0;
      // Round 1 passes a version length of -1. The call must still answer, and ready follows its
      // status, so the expectations below hold either way.
      init_status = ppinit(version, -1, &count);
    }
    const bool ready = init_status == 0;
    for (const char* getter : {"PPGETCONSTPROPNAME", "PPGETTDEPPROPNAME", "PPGET1PHASEPROPNAME",
                               "PPGET2PHASEPROPNAME", "PPGETPDEPPROPNAME"}) {
      auto fn = lib.get<decltype(&PPGETCONSTPROPNAME)>(getter);
      if (fn == nullptr) return c.fail(__FILE__, __LINE__, std::string(getter) + " not found");
      for (int32_t index : {-1, 0, 1000, INT32_MIN}) {
        // Lengths -8 and 0 must write nothing at all (intact(0)). Length 3 may fill the three
        // output bytes but nothing more. Both 0 and 1 are accepted because index 0 is in range for
        // every getter except the pressure-dependent one.
        for (int32_t len : {-8, 0, 3}) {
          Guarded g(3);
          const int32_t st = fn(&index, g.text(), len);
          HOST_CHECK(c, st == 0 || st == 1, getter << " status " << st);
          HOST_CHECK(c, g.intact(len > 0 ? 3 : 0), getter << " len " << len);
        }
      }
      // A null index answers 1 for every getter, even when the buffer is null too.
      HOST_CHECK(c, fn(nullptr, nullptr, 40) == 1, getter << " with a null index");
    }
    for (int32_t index : {-1, 12, 3, INT32_MAX}) {
      // 3 is a valid compound index; 12 is one past the last.
      const bool valid = index >= 0 && index < 12;
      Guarded a(4), b(4), d(4);
      // Only the name buffer gets a positive length. The formula and CAS buffers, given -1 and 0,
      // must stay untouched while the call still answers 0 for a valid index after set-up.
      const int32_t st = compound(&index, a.text(), 4, b.text(), -1, d.text(), 0);
      HOST_CHECK(c, st == (!ready ? 1 : valid ? 0 : 2), "PPGETCOMPOUND index " << index << ": " << st);
      HOST_CHECK(c, a.intact(4) && b.intact(0) && d.intact(0), "PPGETCOMPOUND overran");
      double value = 0;
      // A negative name length must give a nonzero status whatever the index.
      HOST_CHECK(c, cnst(&index, "CRITICALTEMPERATURE", -19, &value) != 0,
                 "PPGETCONST with a negative name length");
      Guarded l(2), s(2), k(2);
      const int32_t pst = phase(&index, l.text(), 2, s.text(), -2, k.text(), 0);
      // None of these indices is a phase (3 is one past the last), so after a set-up every call
      // answers 2, and before it 1.
      HOST_CHECK(c, pst == (!ready ? 1 : 2), "PPGETPHASE index " << index << ": " << pst);
      HOST_CHECK(c, l.intact(2) && s.intact(0) && k.intact(0), "PPGETPHASE overran");
      Guarded v(5);
      HOST_CHECK(c, info(&index, "KEYCOMPOUNDID", -3, v.text(), 5) != 0,
                 "PPGETPHASEINFO with a negative key length");
      HOST_CHECK(c, v.intact(5), "PPGETPHASEINFO overran");
      const double t = -1.0;
      HOST_CHECK(c, tdep(&index, "vaporPressure", 13, &t, &value) != 0, "PPGETTDEP at -1 K");
    }
  }
}

inline void check_calculation_exports_refuse_bad_arguments(const Library& lib, Checker& c) {
  // The status is ignored, because every call below must be refused whether or not the package is
  // set up.
  initialise(lib);
  auto lnphi = lib.get<decltype(&PPCALCLNPHI)>("PPCALCLNPHI");
  auto one = lib.get<decltype(&PP1PHASEPROPS)>("PP1PHASEPROPS");
  auto two = lib.get<decltype(&PP2PHASEPROPS)>("PP2PHASEPROPS");
  auto pt = lib.get<decltype(&PPPTFLASH)>("PPPTFLASH");
  auto ph = lib.get<decltype(&PPPHFLASH)>("PPPHFLASH");
  if (!lnphi || !one || !two || !pt || !ph)
    return c.fail(__FILE__, __LINE__, "a calculation export is missing");
  // Phase 7 does not exist, a count of 13 exceeds the 12 compounds, index 99 names no compound,
  // and property 99 names no property.
  const int32_t bad_phase = 7, n_bad = 13, n = 2, idx[2] = {0, 99}, prop = 99, yes = 1;
  const double t = 300, p = 1e5, x[2] = {0.5, 0.5};
  // Every output of all five calls points into out. One pass over its 200 values at the end
  // therefore catches a write by any refused call.
  std::array<double, 200> out;
  out.fill(42.0);
  HOST_CHECK(c, lnphi(&bad_phase, &t, &p, &n_bad, idx, x, &yes, out.data(), &yes, out.data(),
                      &yes, out.data(), &yes, out.data()) != 0,
             "PPCALCLNPHI with a bad phase and count");
  int32_t rows = -1, cols = -1;
  HOST_CHECK(c, one(&bad_phase, &t, &p, &n, idx, x, &prop, &rows, &cols, out.data()) != 0,
             "PP1PHASEPROPS with a bad phase");
  // A refused PP1PHASEPROPS must set its shape to 0 by 0.
  HOST_CHECK(c, rows == 0 && cols == 0, "PP1PHASEPROPS rows " << rows << " cols " << cols);
  HOST_CHECK(c, two(&bad_phase, &bad_phase, &t, &p, &n, idx, x, x, &prop, &rows, &cols,
                    out.data()) != 0,
             "PP2PHASEPROPS with bad phases");
  // Four phases exceed the package's three. Amounts go to out and compositions to out + 3.
  const int32_t nph = 4, phases[4] = {0, 1, 2, 3};
  int32_t npresent = -1, present[3] = {-1, -1, -1};
  HOST_CHECK(c, pt(&nph, phases, &p, &t, &n, idx, x, &npresent, present, out.data(),
                   out.data() + 3) != 0,
             "PPPTFLASH with four phases");
  double tt = -5;
  const double h = -1e4;
  HOST_CHECK(c, ph(&nph, phases, &p, &h, &n, idx, x, &tt, &npresent, present, out.data(),
                   out.data() + 3) != 0,
             "PPPHFLASH with four phases");
  HOST_CHECK(c, std::all_of(out.begin(), out.end(), [](double v) { return v == 42.0; }),
             "a refused call wrote its results");
}

// ---------------------------------------------------------------------------------------------

struct NamedCheck {
  const char* name;
  // A plain function pointer, so kChecks can be a constexpr array. name is both the GoogleTest
  // case name and the name the plain check program accepts on its command line.
  void (*run)(const Library&, Checker&);
};

// Every check, under the name of its GoogleTest case.
inline constexpr NamedCheck kChecks[] = {
    {"ResolvesAllTwentyFourExports", check_resolves_all_exports},
    {"InternalRoutinesAreNotVisible", check_internal_routines_are_not_visible},
    {"FirstCallReportsVersionAndCount", check_first_call_reports_version_and_count},
    {"CountsAnswerThePackageSize", check_counts_answer_the_package_size},
    {"NameGettersAnswerTheVocabulary", check_name_getters_answer_the_vocabulary},
    {"PackageSetUpSucceeds", check_package_set_up_succeeds},
    {"CatalogueDescribesThePackage", check_catalogue_describes_the_package},
    {"PropertiesGiveTheFixedNumbers", check_properties_give_the_fixed_numbers},
    {"PtFlashGivesTheFixedNumbers", check_pt_flash_gives_the_fixed_numbers},
    {"PhFlashGivesTheFixedNumbers", check_ph_flash_gives_the_fixed_numbers},
    {"BadArgumentsGetStatusCodesBeforeAndAfterTheInitialisation",
     check_bad_arguments_get_status_codes},
    {"CalculationExportsRefuseBadArgumentsWithoutWriting",
     check_calculation_exports_refuse_bad_arguments},
};

}  // namespace kelmar_host
