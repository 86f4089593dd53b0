// Demonstration host: loads the shared library by name, resolves every export, calls PPINIT and
// prints what the package answers: its vocabulary, the compounds with formula, CAS number and
// critical constants, the phases, a table of temperature-dependent properties of methane and
// water, the single-phase properties of a natural gas in the vapour phase, and a PT flash of a
// natural gas with water and a heavy end beside the PH flash at that answer's enthalpy. Every
// number is printed with its unit. The loader (dlopen or LoadLibrary, and the decorated names of
// 32-bit Windows) is the one the host tests use.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/kelmar.h"
#include "tests/host/library_loader.h"

namespace {

// Set by main once the library has loaded, before the first resolve; every resolve call reads the
// export through it, so resolving earlier would dereference null.
kelmar_host::Library* library = nullptr;

template <typename Fn>
Fn resolve(const char* name) {
  // A missing export ends the run with exit code 2, the same code main returns when the library
  // cannot be loaded, so no caller checks for null.
  Fn symbol = library->get<Fn>(name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "export %s not found\n", name);
    std::exit(2);
  }
  return symbol;
}

// Takes the whole fixed-length field of LEN characters, not a NUL-terminated string, and drops
// only trailing blanks; a field of all blanks yields npos, and npos + 1 wraps to 0, so the result
// is empty.
std::string trimmed(const char* text, int len) {
  std::string s(text, static_cast<std::size_t>(len));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A value or the status that replaced it.
std::string shown(int32_t status, double value) {
  // 32 characters hold both forms: a %12.5g number, or a status text right-aligned in 12 columns.
  char buf[32];
  if (status == 0) {
    std::snprintf(buf, sizeof buf, "%12.5g", value);
  } else {
    // Status -1 is shown as "n/a"; every other nonzero status is shown with its number, so a
    // failed call still fills its column.
    const std::string why = status == -1 ? "n/a" : "status " + std::to_string(status);
    std::snprintf(buf, sizeof buf, "%12s", why.c_str());
  }
  return buf;
}

// The unit of a temperature-dependent or single-phase property, by name; departures from the
// ideal gas (PP1PHASEPROPS after PPINIT) are marked.
struct Unit {
  const char* name;
  const char* unit;
};
// Looked up by exact, case-sensitive name; the same table serves both the temperature-dependent
// and the single-phase lists, since their names do not collide.
constexpr Unit kUnits[] = {
    {"heatCapacityOfLiquid", "J/(mol K)"},
    {"heatCapacityOfSolid", "J/(mol K)"},
    {"heatOfVaporization", "J/mol"},
    {"idealGasEnthalpy", "J/mol"},
    {"idealGasHeatCapacity", "J/(mol K)"},
    {"idealGasEntropy", "J/(mol K)"},
    {"surfaceTension", "N/m"},
    {"thermalConductivityOfLiquid", "W/(m K)"},
    {"thermalConductivityOfVapor", "W/(m K)"},
    {"vaporPressure", "Pa"},
    {"virialCoefficient", "m3/mol"},
    {"viscosityOfLiquid", "Pa s"},
    {"viscosityOfVapour", "Pa s"},
    {"volumeOfLiquid", "m3/mol"},
    {"volumeOfSolid", "m3/mol"},
    {"density", "mol/m3"},
    {"enthalpy", "J/mol, departure"},
    {"entropy", "J/(mol K), departure"},
    {"gibbsEnergy", "J/mol, departure"},
    {"heatCapacityCp", "J/(mol K), departure"},
    {"heatCapacityCv", "J/(mol K), departure"},
    {"logFugacityCoefficient", "-"},
    {"molecularWeight", "g/mol"},
    {"speedOfSound", "m/s"},
    {"viscosity", "Pa s"},
    {"volume", "m3/mol"},
    {"enthalpy.Dtemperature", "J/(mol K), departure"},
    {"enthalpy.Dpressure", "J/(mol Pa), departure"},
    {"enthalpy.Dmoles", "J/mol, departure"},
    {"entropy.Dtemperature", "J/(mol K2), departure"},
    {"entropy.Dpressure", "J/(mol K Pa), departure"},
    {"entropy.Dmoles", "J/(mol K), departure"},
    {"logFugacityCoefficient.Dtemperature", "1/K"},
    {"logFugacityCoefficient.Dpressure", "1/Pa"},
    {"logFugacityCoefficient.Dmoles", "1/mol"},
    {"volume.Dtemperature", "m3/(mol K)"},
    {"volume.Dpressure", "m3/(mol Pa)"},
    {"volume.Dmoles", "m3/mol"},
};

// A linear scan; a name not in kUnits is shown with the unit "?".
const char* unit_of(std::string_view name) {
  for (const Unit& u : kUnits)
    if (name == u.name) return u.unit;
  return "?";
}

void print_compounds(int32_t n) {
  auto compound = resolve<decltype(&PPGETCOMPOUND)>("PPGETCOMPOUND");
  auto constant = resolve<decltype(&PPGETCONST)>("PPGETCONST");
  std::printf("\n%-3s %-16s %-8s %-11s %12s %12s %12s %12s %12s\n", "#", "compound", "formula",
              "CAS", "M g/mol", "Tc K", "Pc Pa", "Vc m3/mol", "omega -");
  // Asked in this order, matching the five value columns of the header above.
  const char* items[] = {"MOLECULARWEIGHT", "CRITICALTEMPERATURE", "CRITICALPRESSURE",
                         "CRITICALVOLUME", "ACENTRICFACTOR"};
  for (int32_t k = 0; k < n; ++k) {
    char name[20], formula[20], cas[12];
    // A compound whose record cannot be read is left out of the table, not shown as an empty row.
    if (compound(&k, name, 20, formula, 20, cas, 12) != 0) continue;
    std::printf("%-3d %-16s %-8s %-11s", k, trimmed(name, 20).c_str(), trimmed(formula, 20).c_str(),
                trimmed(cas, 12).c_str());
    for (const char* item : items) {
      double v = 0;
      // The item length is its strlen, so the export gets the name without a terminating NUL, as a
      // fixed-length text.
      const int32_t st = constant(&k, item, static_cast<int32_t>(std::strlen(item)), &v);
      std::printf(" %s", shown(st, v).c_str());
    }
    std::printf("\n");
  }
}

void print_phases(int32_t n) {
  auto phase = resolve<decltype(&PPGETPHASE)>("PPGETPHASE");
  auto info = resolve<decltype(&PPGETPHASEINFO)>("PPGETPHASEINFO");
  std::printf("\n%-3s %-14s %-8s %-12s %-12s\n", "#", "phase", "state", "key", "excluded");
  for (int32_t k = 0; k < n; ++k) {
    char label[20], state[20], key[20], excluded[20];
    if (phase(&k, label, 20, state, 20, key, 20) != 0) continue;
    // The key length 18 is the length of "EXCLUDEDCOMPOUNDID"; the call's status is not checked.
    info(&k, "EXCLUDEDCOMPOUNDID", 18, excluded, 20);
    std::printf("%-3d %-14s %-8s %-12s %-12s\n", k, trimmed(label, 20).c_str(),
                trimmed(state, 20).c_str(), trimmed(key, 20).c_str(),
                trimmed(excluded, 20).c_str());
  }
  std::printf("  (key: the compound a phase of this label is rich in; excluded: the compound it is "
              "lean in;\n   so of two liquids the one rich in water is AQUEOUSLIQUID, the other "
              "LIQUID)\n");
}

// The array reference fixes the column count at four temperatures, one for each header column.
void print_temperature_table(int32_t compound, const char* title, const double (&temps)[4]) {
  auto tdep = resolve<decltype(&PPGETTDEP)>("PPGETTDEP");
  auto ntdep = resolve<decltype(&PPGETNTDEPPROPS)>("PPGETNTDEPPROPS");
  auto tdepname = resolve<decltype(&PPGETTDEPPROPNAME)>("PPGETTDEPPROPNAME");
  std::printf("\n%-36s %-10s", title, "unit");
  for (double t : temps) std::printf(" %9.2f K  ", t);
  std::printf("\n");
  int32_t n = 0;
  // If the count call fails, n stays 0 and the table has a header but no rows.
  ntdep(&n);
  for (int32_t k = 0; k < n; ++k) {
    char name[40];
    tdepname(&k, name, 40);
    const std::string shown_name = trimmed(name, 40);
    std::printf("  %-34s %-10s", shown_name.c_str(), unit_of(shown_name));
    for (double t : temps) {
      double v = 0;
      // The name goes back as the padded 40-character field the name export filled, not the
      // trimmed copy; the compound index is a local copy, so its address can be passed.
      const int32_t st = tdep(&compound, name, 40, &t, &v);
      std::printf(" %s", shown(st, v).c_str());
    }
    std::printf("\n");
  }
}

void print_natural_gas() {
  auto one = resolve<decltype(&PP1PHASEPROPS)>("PP1PHASEPROPS");
  auto n1 = resolve<decltype(&PPGETN1PHASEPROPS)>("PPGETN1PHASEPROPS");
  auto name1 = resolve<decltype(&PPGET1PHASEPROPNAME)>("PPGET1PHASEPROPNAME");
  // Phase 0 is the vapour; indices 0 to 5 are the six compounds named in the legend printed below,
  // in that order.
  const int32_t vapour = 0, n = 6, idx[6] = {0, 1, 2, 3, 4, 5};
  // The fractions add to 0.85 + 0.07 + 0.03 + 0.01 + 0.02 + 0.02 = 1.00.
  const double x[6] = {0.85, 0.07, 0.03, 0.01, 0.02, 0.02};
  const double t = 280.0, p = 5.0e6;
  std::printf("\nnatural gas in the VAPOUR phase at %.2f K and %.4g Pa\n", t, p);
  std::printf("  (mole fractions: methane 0.85, ethane 0.07, propane 0.03, butane 0.01, carbon"
              " dioxide 0.02,\n   hydrogen 0.02; values marked departure are departures from the"
              " ideal gas at the same T and P)\n");
  int32_t count = 0;
  n1(&count);
  for (int32_t prop = 0; prop < count; ++prop) {
    char name[40];
    name1(&prop, name, 40);
    // Room for 144 = 12 × 12 values; with six compounds a matrix property needs 6 × 6 = 36.
    double result[144];
    int32_t rows = 0, cols = 0;
    const int32_t st = one(&vapour, &t, &p, &n, idx, x, &prop, &rows, &cols, result);
    const std::string shown_name = trimmed(name, 40);
    std::printf("  %-36s", shown_name.c_str());
    if (st != 0) {
      std::printf(" status %d\n", st);
      continue;
    }
    for (int32_t k = 0; k < rows * cols; ++k) {
      // Six values per line, so a 6 × 6 result prints one matrix row per line, with continuation
      // lines indented under the name column.
      if (k > 0 && k % 6 == 0) std::printf("\n  %-36s", "");
      std::printf(" %12.5g", result[k]);
    }
    std::printf("  %s\n", unit_of(shown_name));
  }
}

// The feed of the two flashes: a natural gas with water and a heavy end, 1 mol in all, over the
// package's three phases.
constexpr int32_t kFeedCompounds = 7;
struct FlashFeed {
  int32_t nph = 3;
  int32_t phases[3] = {0, 1, 2};
  int32_t n = kFeedCompounds;
  // Index 6 is the compound the water table in main reads; the names array must follow the same
  // order as idx and z.
  int32_t idx[kFeedCompounds] = {0, 1, 2, 3, 4, 6, 11};
  const char* names[kFeedCompounds] = {"METHANE", "ETHANE",  "PROPANE", "BUTANE",
                                       "CARBON DIOXIDE", "WATER", "C30+"};
  // The mole amounts add to 0.70 + 0.08 + 0.05 + 0.03 + 0.04 + 0.08 + 0.02 = 1.00 mol.
  double z[kFeedCompounds] = {0.70, 0.08, 0.05, 0.03, 0.04, 0.08, 0.02};
};

struct FlashAnswer {
  // -1 until a flash has run and stored its own status.
  int32_t status = -1;
  int32_t np = 0;
  int32_t present[3] = {0, 0, 0};
  double amounts[3] = {0, 0, 0};
  // Phase k's composition is x[k * 7] to x[k * 7 + 6]: three phases of seven compounds, in the
  // feed's compound order.
  double x[kFeedCompounds * 3] = {};
};

// The present phases of a flash answer: their amounts and compositions beside the feed's.
void print_flash_answer(const FlashFeed& f, const FlashAnswer& a) {
  auto phase = resolve<decltype(&PPGETPHASE)>("PPGETPHASE");
  std::printf("  %-16s %10s", "", "feed");
  for (int32_t k = 0; k < a.np; ++k) {
    char label[20], state[20], key[20];
    // Each column is labelled with the package's label for the phase index the flash reported, in
    // the flash's order.
    phase(&a.present[k], label, 20, state, 20, key, 20);
    std::printf(" %16s", trimmed(label, 20).c_str());
  }
  double feed = 0.0;
  // The feed amount is the sum of z, 1 mol for this feed, printed beside the phase amounts so
  // their sum can be compared.
  for (double zi : f.z) feed += zi;
  std::printf("\n  %-16s %10.4f", "amount, mol", feed);
  for (int32_t k = 0; k < a.np; ++k) std::printf(" %16.10f", a.amounts[k]);
  std::printf("\n  mole fractions:\n");
  for (int32_t i = 0; i < f.n; ++i) {
    std::printf("  %-16s %10.4f", f.names[i], f.z[i]);
    for (int32_t k = 0; k < a.np; ++k) std::printf(" %16.9e", a.x[k * f.n + i]);
    std::printf("  mol/mol\n");
  }
}

// The total molar enthalpy of a flash answer, J/mol of feed, through the exports: each phase's
// departure (PP1PHASEPROPS) plus the ideal-gas enthalpies of its compounds at T (PPGETTDEP),
// weighted by the phase amounts. Returns false when a call fails.
bool total_enthalpy(const FlashFeed& f, const FlashAnswer& a, double t, double p, double& h) {
  auto one = resolve<decltype(&PP1PHASEPROPS)>("PP1PHASEPROPS");
  auto tdep = resolve<decltype(&PPGETTDEP)>("PPGETTDEP");
  double ideal_gas[kFeedCompounds];
  double feed = 0.0;
  for (int32_t i = 0; i < f.n; ++i) {
    // 16 is the length of "idealGasEnthalpy". Any failure gives up on the whole sum, so a partial
    // enthalpy is never returned.
    if (tdep(&f.idx[i], "idealGasEnthalpy", 16, &t, &ideal_gas[i]) != 0) return false;
    feed += f.z[i];
  }
  // The single-phase property index asked for the departure enthalpy; the call writes one value
  // into departure.
  const int32_t enthalpy = 1;
  h = 0.0;
  for (int32_t k = 0; k < a.np; ++k) {
    const double* x = &a.x[k * f.n];
    double departure = 0.0;
    int32_t rows = 0, cols = 0;
    if (one(&a.present[k], &t, &p, &f.n, f.idx, x, &enthalpy, &rows, &cols, &departure) != 0)
      return false;
    double phase_h = departure;
    // Phase molar enthalpy = departure + Σ x_i · H_ig,i(T); the phases are then weighted by their
    // mole amounts.
    for (int32_t i = 0; i < f.n; ++i) phase_h += x[i] * ideal_gas[i];
    h += a.amounts[k] * phase_h;
  }
  // Dividing by the feed amount gives J per mol of feed; with this 1 mol feed, h is unchanged.
  h /= feed;
  return true;
}

// A PT flash of the feed, and beside it the PH flash at the PT answer's total enthalpy, which
// must find the PT flash's temperature again.
void print_flashes() {
  auto pt = resolve<decltype(&PPPTFLASH)>("PPPTFLASH");
  auto ph = resolve<decltype(&PPPHFLASH)>("PPPHFLASH");
  const FlashFeed f;
  const double t = 320.0, p = 5.0e6;
  FlashAnswer a;
  // The flash writes the phase count, the present phase indices, their amounts and their
  // compositions straight into a's arrays.
  a.status = pt(&f.nph, f.phases, &p, &t, &f.n, f.idx, f.z, &a.np, a.present, a.amounts, a.x);
  std::printf("\nPT flash at %.4g Pa and %.2f K over VAPOUR, LIQUID and AQUEOUSLIQUID: status %d, "
              "%d phases\n", p, t, a.status, a.np);
  // A failed PT flash prints only its status; there is no answer to build the PH flash from.
  if (a.status != 0) return;
  print_flash_answer(f, a);

  double h = 0.0;
  if (!total_enthalpy(f, a, t, p, h)) {
    std::printf("\nthe enthalpy of the PT answer could not be formed\n");
    return;
  }
  FlashAnswer b;
  double t_found = 0.0;  // checked (not negative) but not a start; receives the temperature
  // Same phases, pressure, compounds and feed as the PT flash, with the enthalpy in place of the
  // temperature; t_found is printed to six decimals to compare with 320 K.
  b.status = ph(&f.nph, f.phases, &p, &h, &f.n, f.idx, f.z, &t_found, &b.np, b.present,
                b.amounts, b.x);
  std::printf("\nPH flash at %.4g Pa and %.6f J/mol, the PT answer's total enthalpy (departures"
              " plus\nideal-gas enthalpies, which are 0 at 298.15 K): status %d, %d phases at "
              "%.6f K\n", p, h, b.status, b.np, t_found);
  if (b.status != 0) return;
  print_flash_answer(f, b);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // A path given on the command line replaces the platform's default file name.
  const char* path = argc > 1 ? argv[1] : "kelmar.dll";
#else
  const char* path = argc > 1 ? argv[1] : "./libkelmar.so";
#endif
  // lib lives on main's stack, so the global pointer set below stays valid for the whole run.
  kelmar_host::Library lib(path);
  if (!lib.loaded()) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, lib.error().c_str());
    return 2;
  }
  library = &lib;

  // All vocabulary exports are resolved before PPINIT, so a missing one stops the run before the
  // package is built.
  auto ppinit = resolve<decltype(&PPINIT)>("PPINIT");
  auto ncompounds = resolve<decltype(&PPGETNCOMPOUNDS)>("PPGETNCOMPOUNDS");
  auto nphases = resolve<decltype(&PPGETNPHASES)>("PPGETNPHASES");
  auto nconst = resolve<decltype(&PPGETNCONSTPROPS)>("PPGETNCONSTPROPS");
  auto constname = resolve<decltype(&PPGETCONSTPROPNAME)>("PPGETCONSTPROPNAME");
  auto ntdep = resolve<decltype(&PPGETNTDEPPROPS)>("PPGETNTDEPPROPS");
  auto tdepname = resolve<decltype(&PPGETTDEPPROPNAME)>("PPGETTDEPPROPNAME");
  auto n1 = resolve<decltype(&PPGETN1PHASEPROPS)>("PPGETN1PHASEPROPS");
  auto name1 = resolve<decltype(&PPGET1PHASEPROPNAME)>("PPGET1PHASEPROPNAME");
  auto n2 = resolve<decltype(&PPGETN2PHASEPROPS)>("PPGETN2PHASEPROPS");
  auto name2 = resolve<decltype(&PPGET2PHASEPROPNAME)>("PPGET2PHASEPROPNAME");
  auto npdep = resolve<decltype(&PPGETNPDEPPROPS)>("PPGETNPDEPPROPS");

  char version[8];
  int32_t count = 0;
  // The 8-character version field is written without a terminator and trimmed below; count
  // receives the initialiser's call number.
  const int32_t status = ppinit(version, sizeof version, &count);
  std::printf("KELMAR property package, version %s\n", trimmed(version, sizeof version).c_str());
  std::printf("PPINIT: status %d, call %d (PPINIT counts its calls; only the first builds the"
              " package)\n", status, count);

  int32_t n = 0;
  int32_t st = ncompounds(&n);
  std::printf("compounds: %d (status %d)\n", n, st);
  st = nphases(&n);
  std::printf("phases: %d (status %d)\n", n, st);

  // Every list stores its exports through the types of PPGETNCONSTPROPS and PPGETCONSTPROPNAME, so
  // the other count and name exports must have the same signatures for this to compile.
  struct Vocabulary {
    const char* title;
    decltype(&PPGETNCONSTPROPS) count;
    decltype(&PPGETCONSTPROPNAME) name;
  };
  const Vocabulary lists[] = {{"constant properties", nconst, constname},
                              {"temperature-dependent properties", ntdep, tdepname},
                              {"single-phase properties", n1, name1},
                              {"two-phase properties", n2, name2}};
  for (const Vocabulary& v : lists) {
    v.count(&n);
    std::printf("%s (%d):", v.title, n);
    for (int32_t k = 0; k < n; ++k) {
      char name[40];
      // A name whose export reports a nonzero status is left out of the line.
      if (v.name(&k, name, sizeof name) == 0) std::printf(" %s", trimmed(name, sizeof name).c_str());
    }
    std::printf("\n");
  }
  npdep(&n);
  std::printf("pressure-dependent properties: %d\n", n);
  // The vocabulary is printed even when PPINIT failed; only the tables that need a built package
  // are skipped, and main returns 1.
  if (status != 0) return 1;

  // n was overwritten by the vocabulary counts, so the compound count, and then the phase count,
  // are read again.
  ncompounds(&n);
  print_compounds(n);
  nphases(&n);
  print_phases(n);
  const double methane_t[4] = {100.0, 120.0, 150.0, 180.0};
  // Compound 0 is methane and compound 6 is water; each gets temperatures of its own range.
  print_temperature_table(0, "METHANE", methane_t);
  const double water_t[4] = {298.15, 373.15, 450.0, 600.0};
  print_temperature_table(6, "WATER  ", water_t);
  print_natural_gas();
  print_flashes();
  return 0;
}
