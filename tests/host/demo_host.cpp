// Demonstration host: loads the shared library by name, resolves every export, calls PPINIT and
// prints what the package answers: its vocabulary, the compounds with formula, CAS number and
// critical constants, the phases, a table of temperature-dependent properties of methane and
// water, and the single-phase properties of a natural gas in the vapour phase.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kelmar.h"
#include "tests/host/library_loader.h"

namespace {

// Set by main once the library has loaded. resolve reads it, so every resolve has to run after
// that assignment. The Library it points to lives in main's frame until the program ends.
kelmar_host::Library* library = nullptr;

template <typename Fn>
Fn resolve(const char* name) {
  // Ends the program with exit code 2 when the export is absent, so a caller never holds a null
  // function pointer.
  Fn symbol = library->get<Fn>(name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "export %s not found\n", name);
    std::exit(2);
  }
  return symbol;
}

std::string trimmed(const char* text, int len) {
  // Copies exactly len bytes, because the package fills text outputs with blanks to their full
  // length rather than ending them with a terminator. Trailing blanks are then dropped. If every
  // byte is a blank, find_last_not_of gives npos, npos + 1 wraps to 0, and the whole string is
  // erased, so 20 blanks become "".
  std::string s(text, static_cast<std::size_t>(len));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A value or the status that replaced it.
std::string shown(int32_t status, double value) {
  char buf[32];
  if (status == 0) {
    std::snprintf(buf, sizeof buf, "%12.5g", value);
  } else {
    // Status -1 is what the package returns for missing data (the checks expect it for C30+'s
    // gyration radius and surface tension), and it shows as n/a. Any other nonzero code is printed
    // as a number, so status 3 becomes "    status 3". Every cell stays 12 characters wide, so the
    // table columns line up.
    const std::string why = status == -1 ? "n/a" : "status " + std::to_string(status);
    std::snprintf(buf, sizeof buf, "%12s", why.c_str());
  }
  return buf;
}

void print_compounds(int32_t n) {
  auto compound = resolve<decltype(&PPGETCOMPOUND)>("PPGETCOMPOUND");
  auto constant = resolve<decltype(&PPGETCONST)>("PPGETCONST");
  std::printf("\n%-3s %-16s %-8s %-11s %12s %12s %12s %12s %12s\n", "#", "compound", "formula",
              "CAS", "M g/mol", "Tc K", "Pc Pa", "Vc m3/mol", "omega");
  // Each item prints one column, in the same order as the header above. Each is passed with its
  // own length, taken by strlen.
  const char* items[] = {"MOLECULARWEIGHT", "CRITICALTEMPERATURE", "CRITICALPRESSURE",
                         "CRITICALVOLUME", "ACENTRICFACTOR"};
  for (int32_t k = 0; k < n; ++k) {
    char name[20], formula[20], cas[12];
    // A compound that PPGETCOMPOUND refuses is left out of the table. The lengths 20, 20 and 12
    // told to the package must match the lengths given to trimmed below.
    if (compound(&k, name, 20, formula, 20, cas, 12) != 0) continue;
    std::printf("%-3d %-16s %-8s %-11s", k, trimmed(name, 20).c_str(), trimmed(formula, 20).c_str(),
                trimmed(cas, 12).c_str());
    for (const char* item : items) {
      double v = 0;
      // v starts at 0 so a refused constant still has a defined value, but shown then prints the
      // status instead of v.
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
    // The key EXCLUDEDCOMPOUNDID has 18 characters, which is the length passed with it.
    info(&k, "EXCLUDEDCOMPOUNDID", 18, excluded, 20);
    std::printf("%-3d %-14s %-8s %-12s %-12s\n", k, trimmed(label, 20).c_str(),
                trimmed(state, 20).c_str(), trimmed(key, 20).c_str(),
                trimmed(excluded, 20).c_str());
  }
}

// Prints one row per temperature-dependent property of the compound, in the order
// PPGETTDEPPROPNAME gives them, with one column for each of the four temperatures. The array
// reference fixes the count at four.
void print_temperature_table(int32_t compound, const char* title, const double (&temps)[4]) {
  auto tdep = resolve<decltype(&PPGETTDEP)>("PPGETTDEP");
  auto ntdep = resolve<decltype(&PPGETNTDEPPROPS)>("PPGETNTDEPPROPS");
  auto tdepname = resolve<decltype(&PPGETTDEPPROPNAME)>("PPGETTDEPPROPNAME");
  std::printf("\n%s %-28s", title, "(SI units)");
  for (double t : temps) std::printf(" %9.2f K  ", t);
  std::printf("\n");
  int32_t n = 0;
  // The number of rows is read from the package on each call, not fixed here.
  ntdep(&n);
  for (int32_t k = 0; k < n; ++k) {
    char name[40];
    tdepname(&k, name, 40);
    std::printf("  %-34s", trimmed(name, 40).c_str());
    for (double t : temps) {
      double v = 0;
      // The name goes back to PPGETTDEP exactly as PPGETTDEPPROPNAME wrote it: blank-padded to 40
      // characters, with length 40.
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
  // Indices 0 to 5 are methane, ethane, propane, butane, carbon dioxide and hydrogen in the
  // package's compound order. The mole fractions add up to 1.
  const int32_t vapour = 0, n = 6, idx[6] = {0, 1, 2, 3, 4, 5};
  const double x[6] = {0.85, 0.07, 0.03, 0.01, 0.02, 0.02};
  const double t = 280.0, p = 5.0e6;
  std::printf("\nnatural gas in the VAPOUR phase at %.2f K and %.4g Pa\n", t, p);
  std::printf("  (methane 0.85, ethane 0.07, propane 0.03, butane 0.01, carbon dioxide 0.02,"
              " hydrogen 0.02;\n   enthalpy, entropy and what is built on them are departures"
              " from the ideal gas)\n");
  int32_t count = 0;
  n1(&count);
  for (int32_t prop = 0; prop < count; ++prop) {
    char name[40];
    name1(&prop, name, 40);
    // 144 doubles is 12 by 12, the square of the package's compound count. rows and cols tell how
    // many of them the call filled.
    double result[144];
    int32_t rows = 0, cols = 0;
    const int32_t st = one(&vapour, &t, &p, &n, idx, x, &prop, &rows, &cols, result);
    std::printf("  %-36s", trimmed(name, 40).c_str());
    if (st != 0) {
      std::printf(" status %d\n", st);
      continue;
    }
    // Prints rows * cols values six to a line, with continuation lines aligned under the value
    // columns. A result of 6 rows by 1 column, such as the log fugacity coefficients, fits on one
    // line; 36 values would take six lines.
    for (int32_t k = 0; k < rows * cols; ++k) {
      if (k > 0 && k % 6 == 0) std::printf("\n  %-36s", "");
      std::printf(" %12.5g", result[k]);
    }
    std::printf("\n");
  }
}

// A PT flash of a natural gas with water and a heavy end over the package's three phases:
// the phases present, their amounts and compositions.
void print_pt_flash() {
  auto flash = resolve<decltype(&PPPTFLASH)>("PPPTFLASH");
  auto phase = resolve<decltype(&PPGETPHASE)>("PPGETPHASE");
  // Hydrogen (5) is left out, and water (6) and C30+ (11) are brought in. names lists the same
  // compounds in the same order as idx and only labels the rows.
  const int32_t nph = 3, phases[3] = {0, 1, 2}, n = 7, idx[7] = {0, 1, 2, 3, 4, 6, 11};
  const char* names[7] = {"METHANE", "ETHANE", "PROPANE", "BUTANE", "CARBON DIOXIDE", "WATER",
                          "C30+"};
  const double z[7] = {0.70, 0.08, 0.05, 0.03, 0.04, 0.08, 0.02};
  const double t = 320.0, p = 5.0e6;
  int32_t np = 0, present[3] = {0, 0, 0};
  // x holds three phases of seven compounds, stored phase after phase. Compound i of the k-th
  // present phase is x[k * n + i]; for example, water (i = 5) in the third phase is x[19].
  double amounts[3] = {0, 0, 0}, x[21] = {};
  const int32_t st = flash(&nph, phases, &p, &t, &n, idx, z, &np, present, amounts, x);
  std::printf("\nPT flash at %.2f K and %.4g Pa over VAPOUR, LIQUID and AQUEOUSLIQUID: status %d, "
              "%d phases\n", t, p, st, np);
  if (st != 0) return;
  std::printf("  %-16s %10s", "", "feed");
  for (int32_t k = 0; k < np; ++k) {
    char label[20], state[20], key[20];
    // present[k] is a phase index, and PPGETPHASE turns it into the column label.
    phase(&present[k], label, 20, state, 20, key, 20);
    std::printf(" %16s", trimmed(label, 20).c_str());
  }
  double feed = 0.0;
  // The feed amount is the sum of z, 1.0 here. It is printed beside the phase amounts for
  // comparison.
  for (double zi : z) feed += zi;
  std::printf("\n  %-16s %10.4f", "amount, mol", feed);
  for (int32_t k = 0; k < np; ++k) std::printf(" %16.10f", amounts[k]);
  std::printf("\n");
  for (int32_t i = 0; i < n; ++i) {
    std::printf("  %-16s %10.4f", names[i], z[i]);
    for (int32_t k = 0; k < np; ++k) std::printf(" %16.9e", x[k * n + i]);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // Without an argument, the library is loaded under its platform file name.
  const char* path = argc > 1 ? argv[1] : "kelmar.dll";
#else
  const char* path = argc > 1 ? argv[1] : "./libkelmar.so";
#endif
  kelmar_host::Library lib(path);
  if (!lib.loaded()) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, lib.error().c_str());
    return 2;
  }
  library = &lib;

  // Every export is resolved before any call, so a missing one ends the run with exit code 2
  // before the package is touched.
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
  // version gets 8 blank-padded characters with no terminator, which is why trimmed is bounded by
  // sizeof. count comes back as the number of PPINIT calls so far.
  const int32_t status = ppinit(version, sizeof version, &count);
  std::printf("KELMAR property package, version %s\n", trimmed(version, sizeof version).c_str());
  std::printf("PPINIT: status %d, call %d\n", status, count);

  int32_t n = 0;
  // Before a successful set-up, the compound and phase counts answer 0 with status 1.
  int32_t st = ncompounds(&n);
  std::printf("compounds: %d (status %d)\n", n, st);
  st = nphases(&n);
  std::printf("phases: %d (status %d)\n", n, st);

  // The four count exports share one signature and the four name exports another. That lets one
  // struct hold each pair and one loop print all four vocabularies.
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
      // A name is printed only when its getter answers 0. An index the getter refuses leaves the
      // buffer unwritten.
      if (v.name(&k, name, sizeof name) == 0) std::printf(" %s", trimmed(name, sizeof name).c_str());
    }
    std::printf("\n");
  }
  // Only the count is shown, since PPGETPDEPPROPNAME answers 1 for every index.
  npdep(&n);
  std::printf("pressure-dependent properties: %d\n", n);
  // The vocabularies come from fixed tables whatever the set-up status, but compound and phase
  // data exist only after a successful set-up. So the run stops here with exit code 1 when PPINIT
  // failed.
  if (status != 0) return 1;

  // n still holds the last vocabulary count, so the compound and phase counts are read again
  // before each table.
  ncompounds(&n);
  print_compounds(n);
  nphases(&n);
  print_phases(n);
  const double methane_t[4] = {100.0, 120.0, 150.0, 180.0};
  // Compound indices 0 and 6 are METHANE and WATER in the package's order.
  print_temperature_table(0, "METHANE", methane_t);
  const double water_t[4] = {298.15, 373.15, 450.0, 600.0};
  print_temperature_table(6, "WATER  ", water_t);
  print_natural_gas();
  print_pt_flash();
  return 0;
}
