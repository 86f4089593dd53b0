// The package set-up, the work of the first PPINIT call.
//
// Builds the one fixed package out of the general engine in fifteen steps: reset the library,
// take eleven compounds from the built-in bank, characterise the pseudo-compound "C30+", build
// the default binary interaction parameters, define three models and three phases and
// initialise the equilibrium engine. Each step has its status number; the first step that
// reports anything at all, a warning included, ends the set-up with that number.
#include "equilibrium/flash.h"
#include "interface/interface_state.h"
#include "interface/package_setup.h"

namespace kelmar {

namespace detail {
constinit SetupRoutines setup_routines{&LIBRST, &SRCDEF, &CMPADD, &PSCDEF, &KIJCLR,
                                        &MDLINI, &SRCKIJ, &MDLDEF, &PHDDEF, &AXINIT};
}

namespace {

constexpr int kBankSourceKind = 10;     // the built-in compound bank
constexpr int kPseudoSourceKind = 13;   // pseudo-compound characterisation
constexpr int kKijSourceKind = 9;       // default binary interaction parameters
constexpr int kCubicEosType = 3;
constexpr int kGasViscosityType = 18;
constexpr int kLiquidViscosityType = 19;
constexpr int kPseudoKind = 12;         // compound type of "C30+"
constexpr double kPseudoCarbonNumber = 30.0;
constexpr int kWater = 7;               // compound slot of water after the set-up

struct PhaseSetup {
  std::string_view label;
  int kind;
  int key;
  int viscosity_model;  // 2: the gas model, 3: the liquid model
};
constexpr PhaseSetup kPhases[kInterfacePhases] = {
    {"VAPOUR", 1, 0, 2}, {"LIQUID", 2, -kWater, 3}, {"AQUEOUSLIQUID", 2, kWater, 3}};

// Runs the steps; returns 0 or the number of the step that reported an entry.
int setup_steps(InterfaceState& s) {
  const SetupRoutines& call = setup_routines();
  ErrorList& err = s.errors;
  auto failed = [&err] { return err.count != 0; };

  err.reset();
  call.librst(err);
  if (failed()) return 1;

  int bank = 0;
  err.reset();
  define_setup_source(kBankSourceKind, bank, err);
  if (failed()) return 2;

  for (int k = 0; k < kInterfaceCompounds - 1; ++k) {
    int slot = 0;
    err.reset();
    call.cmpadd(bank, kCompoundNames[k].view(), slot, err);
    if (failed()) return 3;
    s.InterfaceCompoundTable[k] = slot;
  }

  int pseudo = 0;
  err.reset();
  define_setup_source(kPseudoSourceKind, pseudo, err);
  if (failed()) return 4;

  {
    // The basic data to be estimated; PSCDEF returns the values it used in them.
    int slot = 0;
    const double missing = kMissing;  // -BIG
    double m = missing, sg = missing, tb = missing, tc = missing, pc = missing, omega = missing;
    err.reset();
    call.pscdef(pseudo, slot, true, kCompoundNames[kInterfaceCompounds - 1].view(), kPseudoKind,
                kPseudoCarbonNumber, m, sg, tb, tc, pc, omega, err);
    if (failed()) return 5;
    s.InterfaceCompoundTable[kInterfaceCompounds - 1] = slot;
  }

  call.kijclr();

  int kij_source = 0;
  err.reset();
  define_setup_source(kKijSourceKind, kij_source, err);
  if (failed()) return 6;

  err.reset();
  call.mdlini(err);
  if (failed()) return 7;

  int instance = 0;
  {
    const int options[4] = {kCubicEosType, 0, 0, 0};
    err.reset();
    call.srckij(kij_source, 0, s.InterfaceCompoundTable.data(), true, 4, options, 1, instance, err);
    if (failed()) return 8;
  }

  int models[4] = {0, 0, 0, 0};  // M1, M2, M3 at positions 1 to 3
  {
    const int eos[3] = {kCubicEosType, 0, instance};
    err.reset();
    call.mdldef(3, eos, true, models[1], err);
    if (failed()) return 9;
    const int gas[1] = {kGasViscosityType};
    err.reset();
    call.mdldef(1, gas, true, models[2], err);
    if (failed()) return 10;
    const int liquid[1] = {kLiquidViscosityType};
    err.reset();
    call.mdldef(1, liquid, true, models[3], err);
    if (failed()) return 11;
  }

  for (int j = 0; j < kInterfacePhases; ++j) {
    InterfacePhase& phase = s.InterfacePhaseTable[j];
    const PhaseSetup& def = kPhases[j];
    phase.label.assign(def.label);
    phase.kind = def.kind;
    phase.key = def.key;
    const int m1 = models[1];
    const int slots[8] = {m1, m1, m1, models[def.viscosity_model], 0, 0, 0, 0};
    err.reset();
    call.phddef(phase.kind, phase.key, slots, phase.slot, err);
    if (failed()) return 12 + j;
  }

  err.reset();
  call.axinit(err);
  if (failed()) return 15;

  return 0;
}

}  // namespace

void define_setup_source(int kind, int& handle, ErrorList& err) {
  const int code[1] = {kind};
  const char par[1] = {' '};
  handle = 0;
  setup_routines().srcdef(1, code, 0, par, 1, handle, err);
}

void store_tdep_names_upper() {
  InterfaceState& s = interface_state();
  for (int k = 0; k < kTDepProps; ++k) {
    char upper[72];
    UPCASE(upper, 72, kTDepPropNames[static_cast<std::size_t>(k)].view());
    s.TDepNamesUpper[static_cast<std::size_t>(k)].assign(std::string_view(upper, 40));
  }
}

void run_package_setup() {
  InterfaceState& s = interface_state();
  s.InitialisedFlag = false;
  const int step = setup_steps(s);
  if (step != 0) {
    s.InitStatus = step;
    return;
  }
  store_tdep_names_upper();
  s.InitStatus = 0;
  s.InitialisedFlag = true;
}

}  // namespace kelmar
