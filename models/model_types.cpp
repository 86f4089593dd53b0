// The table of the 42 model types and the families of the types that carry no working code.
//
// An absent family answers at once: its entries either do nothing or report the family's code,
// a code that names the feature that is not available. Every absent definition fails, so no
// model slot of a package can hold an absent type; the entries keep the dispatch of MDLDEF,
// PHPROP and VISDSP complete for any record a registry may hold.
//
// Where an absent entry "does nothing", it still leaves the values its caller reads defined:
// a cache check asks for a set-up (LSETUP and LTEMP true), a set-up finds no state (IFOUND 0,
// IAUX 0, empty list), so a class served by such a family ends in its code or in a no-state code
// of PHPROP. Evaluation no-ops write nothing.
#include "models/model_types.h"

#include <initializer_list>

#include "models/working_families.h"

namespace kelmar {

namespace {

using Options = std::array<int, kModelOptions>;
using Kinds = std::array<int, 2>;

// Sets a list to the single entry CODE.
constexpr void report_single(ErrorList& err, int code) {
  // Resetting before appending drops any entries the list already held, so afterwards it holds
  // exactly the one code; define_append_11700 below is the one definition that skips the reset.
  err.reset();
  err.append(code);
}

// --- definitions -------------------------------------------------------------------------

// An absent type's definition: the family's code alone; NSTORE, NKIND and the kinds unset.
template <int Code>
void define_code(int&, Options&, bool, int&, int&, Kinds&, ErrorList& err) {
  // MDLDEF then sees this single entry; when ERRFAT judges the list fatal, MDLDEF appends 10022
  // after it and keeps no record, so NSTORE, NKIND and the kinds never need values here.
  report_single(err, Code);
}

// Type 37 appends its code instead of setting the list.
void define_append_11700(int&, Options&, bool, int&, int&, Kinds&, ErrorList& err) {
  // MDLDEF resets its list before it calls a definition and appends nothing before the call, so
  // from MDLDEF this yields the same single 11700 entry as the other definitions; only a caller
  // with a non-empty list would see the difference.
  err.append(11700);
}

// --- cache check, set-up and mode switch --------------------------------------------------

void check_noop(Counter, Counter, int, int, int, bool& lsetup, bool& ltemp) {
  // Asking for both the set-up and the temperature terms on every call means the caller always
  // goes on to the family's set-up, which then decides the outcome (a code or no state).
  lsetup = true;
  ltemp = true;
}

// One instantiation per family code; the list ends as that code alone, and the header's rule that
// any entry fails the class makes the class end in this code.
template <int Code>
void setup_code(bool, int, int, const int*, int, int&, int&, double, double, int, const int*,
                const double*, ErrorList& err) {
  report_single(err, Code);
}

// Used by families 25, 32 to 36 and 38, whose classes end in a no-state code instead of a family
// code.
void setup_noop(bool, int, int, const int*, int, int& ifound, int& iaux, double, double, int,
                const int*, const double*, ErrorList& err) {
  // The reset matters: the caller fails the class on any entry, so a stale entry left from an
  // earlier call would turn the no-state result into a failure.
  err.reset();
  ifound = kStateNone;
  iaux = 0;
}

// Only the families built with mode_switch true hold this entry (types 4, 26, 27, 35, 39, 42),
// matching the rows that carry kFdMs; the others keep a null modeSwitch.
void mode_switch_noop(bool) {}

// --- evaluations --------------------------------------------------------------------------

void lnphi_noop(int, const int*, const double*, double, double, const DerivFlags&, double&,
                double*, double*, double*, double*) {}

// These no-ops take exactly the shapes of ModelFamily's entries so that fluid_family can store
// their addresses; they read no argument and write no output.
void volume_noop(int, const int*, const double*, double, double, const DerivFlags&, double&,
                 double&, double&, double*) {}

void enthalpy_entropy_noop(int, const int*, const double*, double, double, int,
                           const DerivFlags&, double&, double&, double&, double*, double&,
                           double&, double&, double*) {}

// Installed only by family_10, which nulls evalLnPhi, so class 1 of type 10 goes through this
// entry and ends in 12100.
template <int Code>
void lnphi_reporting_code(int, const int*, const double*, double, double, const DerivFlags&,
                          double&, double*, double*, double*, double*, ErrorList& err) {
  report_single(err, Code);
}

// The class-3 entry of activity_family, shared by types 5 to 9 and 37, always with 12400 whatever
// the type's own definition code.
template <int Code>
void enthalpy_entropy_reporting_code(Counter, int, const int*, const double*, double, double,
                                     int, const DerivFlags&, double&, double&, double&, double*,
                                     double&, double&, double&, double*, ErrorList& err) {
  report_single(err, Code);
}

// Used only by family_12: it writes neither the outputs nor the list, so the caller's list stays
// as it was before the call.
void enthalpy_entropy_reporting_noop(Counter, int, const int*, const double*, double, double,
                                     int, const DerivFlags&, double&, double&, double&, double*,
                                     double&, double&, double&, double*, ErrorList&) {}

// Held by families 27 and 39, so PHPROP's preparatory call before their class-3 evaluation does
// nothing.
void prepare_enthalpy_entropy_noop(double, int, const DerivFlags&, ErrorList&) {}

// Installed only by family_24; since it also stands in for the set-up, the class ends in 12900.
template <int Code>
void volume_entry_code(const int*, int, int&, int&, double, double, int, const int*,
                       const double*, const DerivFlags&, double&, double&, double&, double*,
                       ErrorList& err) {
  report_single(err, Code);
}

// --- viscosity (the longer lists of the absent viscosity families) ------------------------

// M14CHK, M27CHK, M28CHK, M29CHK: no-ops; LRECALC is given the defined value true.
void visc_check_noop(Counter, Counter, int, int, const int*, double, bool& lrecalc) {
  // True asks the caller to recompute, after which the paired visc_code reports its family code
  // anyway.
  lrecalc = true;
}

// M14VIS 11000, M27VIS 15500, M28VIS 15200, M29VIS 15300.
template <int Code>
void visc_code(const int*, bool, int, int&, double, double, int, const int*, const double*,
               const DerivFlags&, double&, double&, double&, double*, ErrorList& err) {
  report_single(err, Code);
}

// --- families -----------------------------------------------------------------------------

// A fluid family whose set-up is SETUP and whose cache check and evaluations are no-ops.
constexpr ModelFamily fluid_family(DefineModelFn define, SetupStateFn setup,
                                   bool mode_switch = false) {
  // ModelFamily's members default to null, so every entry not set below stays null: the reporting,
  // preparatory, volume and viscosity entries of a fluid family.
  ModelFamily f;
  f.defineModel = define;
  f.checkCache = &check_noop;
  f.setupState = setup;
  // Without mode_switch the entry stays null; family 1, for example, has none.
  if (mode_switch) f.modeSwitch = &mode_switch_noop;
  f.evalLnPhi = &lnphi_noop;
  f.evalVolume = &volume_noop;
  f.evalEnthalpyEntropy = &enthalpy_entropy_noop;
  return f;
}

// A family with a definition only: PHPROP finds no entry for classes 1 to 3, VISDSP no
// viscosity.
constexpr ModelFamily definition_only(DefineModelFn define) {
  ModelFamily f;
  f.defineModel = define;
  return f;
}

// The activity family (types 5 to 9 and 37): shared set-up and class-3 entry reporting 12400;
// the class-1 and class-2 entries are no-ops.
constexpr ModelFamily activity_family(DefineModelFn define) {
  // Types 5 to 9 and 37 thus all set up through setup_code<12400>, whatever code their definition
  // carries.
  ModelFamily f = fluid_family(define, &setup_code<12400>);
  // With the plain entry null, family_serves_class still reports class 3 served through the
  // reporting entry set next.
  f.evalEnthalpyEntropy = nullptr;
  f.evalEnthalpyEntropyReporting = &enthalpy_entropy_reporting_code<12400>;
  return f;
}

// An absent viscosity family (types 14, 28, 29).
constexpr ModelFamily viscosity_family(DefineModelFn define, decltype(&visc_code<0>) visc) {
  // No checkCache, setupState or class evaluation is set, so family_serves_class is false for
  // classes 1 to 3; only VISDSP's longer viscosity pair is present.
  ModelFamily f;
  f.defineModel = define;
  f.viscCheckWithOptions = &visc_check_noop;
  f.evalViscosityWithOptions = visc;
  return f;
}

constexpr ModelFamily family_10() {
  // Type 10 keeps no-op class-2 and class-3 evaluations; only class 1 is swapped for the reporting
  // entry.
  ModelFamily f = fluid_family(&define_code<12100>, &setup_code<12100>);
  f.evalLnPhi = nullptr;
  f.evalLnPhiReporting = &lnphi_reporting_code<12100>;
  return f;
}

constexpr ModelFamily family_12() {
  // Type 12 is the only family whose class-3 reporting entry writes nothing at all, list included.
  ModelFamily f = fluid_family(&define_code<12700>, &setup_code<12700>);
  f.evalEnthalpyEntropy = nullptr;
  f.evalEnthalpyEntropyReporting = &enthalpy_entropy_reporting_noop;
  return f;
}

constexpr ModelFamily family_24() {
  // family_serves_class is true for class 2 here only through volumeEntry; classes 1 and 3 have no
  // entry.
  ModelFamily f = definition_only(&define_code<12900>);
  f.volumeEntry = &volume_entry_code<12900>;
  return f;
}

// Types 27 and 39: the class-3 evaluation is preceded by a no-op preparatory entry; type 27
// also has a viscosity pair, type 39 not.
constexpr ModelFamily family_27_39(bool viscosity) {
  // Types 27 and 39 share code 15500 and a mode switch; only the viscosity pair tells them apart.
  ModelFamily f = fluid_family(&define_code<15500>, &setup_code<15500>, true);
  f.prepareEnthalpyEntropy = &prepare_enthalpy_entropy_noop;
  if (viscosity) {
    f.viscCheckWithOptions = &visc_check_noop;
    f.evalViscosityWithOptions = &visc_code<15500>;
  }
  return f;
}

constexpr ModelFamily kFamily1 = fluid_family(&define_code<11200>, &setup_code<11200>);
// Type 16 also uses this family, but its row supplies define_code<11311>, so its definition
// reports 11311 while its set-up still reports 11300.
constexpr ModelFamily kFamily2 = fluid_family(&define_code<11300>, &setup_code<11300>);  // 2, 16
constexpr ModelFamily kFamily4 = fluid_family(&define_code<11500>, &setup_code<11500>, true);
constexpr ModelFamily kFamily5 = activity_family(&define_code<11600>);
// Shared with type 37, whose row replaces this definition by define_append_11700.
constexpr ModelFamily kFamily6 = activity_family(&define_code<11700>);  // 6, 37
constexpr ModelFamily kFamily7 = activity_family(&define_code<11800>);
constexpr ModelFamily kFamily8 = activity_family(&define_code<12000>);
constexpr ModelFamily kFamily9 = activity_family(&define_code<11900>);
constexpr ModelFamily kFamily10 = family_10();
constexpr ModelFamily kFamily11 = fluid_family(&define_code<12200>, &setup_code<12200>);
constexpr ModelFamily kFamily12 = family_12();
constexpr ModelFamily kFamily13 = fluid_family(&define_code<12300>, &setup_code<12300>);
constexpr ModelFamily kFamily14 = viscosity_family(&define_code<11000>, &visc_code<11000>);
constexpr ModelFamily kFamily15 = definition_only(&define_code<11100>);
constexpr ModelFamily kFamily20 = definition_only(&define_code<10700>);
constexpr ModelFamily kFamily21 = definition_only(&define_code<10800>);
constexpr ModelFamily kFamily22 = definition_only(&define_code<12800>);
constexpr ModelFamily kFamily23 = definition_only(&define_code<10900>);
constexpr ModelFamily kFamily24 = family_24();
constexpr ModelFamily kFamily25 = fluid_family(&define_code<16200>, &setup_noop);
constexpr ModelFamily kFamily26 = fluid_family(&define_code<15100>, &setup_code<15100>, true);
constexpr ModelFamily kFamily27 = family_27_39(true);
constexpr ModelFamily kFamily28 = viscosity_family(&define_code<15200>, &visc_code<15200>);
constexpr ModelFamily kFamily29 = viscosity_family(&define_code<15300>, &visc_code<15300>);
constexpr ModelFamily kFamily30 = fluid_family(&define_code<15400>, &setup_code<15400>);
constexpr ModelFamily kFamily31 = definition_only(&define_code<15600>);
constexpr ModelFamily kFamily32 = fluid_family(&define_code<15700>, &setup_noop);
constexpr ModelFamily kFamily33 = fluid_family(&define_code<15800>, &setup_noop);
constexpr ModelFamily kFamily34 = fluid_family(&define_code<15900>, &setup_noop);
constexpr ModelFamily kFamily35 = fluid_family(&define_code<16000>, &setup_noop, true);
// With no defineModel here and none in row 36, model_define_of returns null for type 36, which is
// why MDLDEF reports 10022 alone for it.
constexpr ModelFamily kFamily36 = fluid_family(nullptr, &setup_noop);  // no definition at all
constexpr ModelFamily kFamily38 = fluid_family(&define_code<16300>, &setup_noop);
constexpr ModelFamily kFamily39 = family_27_39(false);
constexpr ModelFamily kFamily40 = definition_only(&define_code<16400>);
constexpr ModelFamily kFamily41 = definition_only(&define_code<16500>);
constexpr ModelFamily kFamily42 = fluid_family(&define_code<16600>, &setup_code<16600>, true);

// --- the table ----------------------------------------------------------------------------

constexpr unsigned bits(std::initializer_list<int> members) {
  // Each member m sets bit m, so members must lie in 0 to 31; for example bits({1, 2}) is 2 + 4 =
  // 6.
  unsigned b = 0;
  for (int m : members) b |= 1u << m;
  return b;
}
constexpr unsigned kClasses1to3 = bits({1, 2, 3});
constexpr unsigned kClasses1to6 = bits({1, 2, 3, 4, 5, 6});
constexpr unsigned kVapLiq = bits({1, 2});

// fd, ms, lflag and warn become the row's finite_differences, mode_switch, takes_lflag and
// substitute_warning; only type 36 sets warn.
struct RowFlags {
  bool fd = false;
  bool ms = false;
  bool lflag = false;
  bool warn = false;
};
constexpr RowFlags kPlain{};
constexpr RowFlags kFd{true, false, false, false};
constexpr RowFlags kFdMs{true, true, false, false};
// Rows with kLflag (10, 11, 13, 25, 30, 33) are the only ones whose definition receives MDLDEF's
// LFLAG; all others get false.
constexpr RowFlags kLflag{false, false, true, false};

// A null DEFINE makes model_define_of fall back to the family's defineModel; rows 3, 16 and 37
// supply their own.
constexpr ModelTypeRow row(int code, unsigned kinds, unsigned classes, const ModelFamily* family,
                           RowFlags flags = kPlain, DefineModelFn define = nullptr) {
  ModelTypeRow r;
  r.family_code = code;
  r.kinds = kinds;
  r.classes = classes;
  r.finite_differences = flags.fd;
  r.mode_switch = flags.ms;
  r.takes_lflag = flags.lflag;
  r.substitute_warning = flags.warn;
  r.family = family;
  r.define = define;
  return r;
}

// Type 12 admits no kind or class by its masks, but any_kind_class makes MDLCAP and MDLKND accept
// it for every class and kind.
constexpr ModelTypeRow type_12_row() {
  ModelTypeRow r = row(12700, 0, 0, &kFamily12);
  r.any_kind_class = true;
  return r;
}

constexpr ModelTypeRow type_36_row() {
  return row(0, kVapLiq, kClasses1to3, &kFamily36, RowFlags{false, false, false, true});
}

// Indexed directly by type, with an empty entry 0, so model_type_row and the checks below use
// kModelTypes[type] without an offset.
constexpr std::array<ModelTypeRow, kModelTypeCount + 1> kModelTypes = {{
    {},                                                                  // no type 0
    row(11200, bits({1}), kClasses1to3, &kFamily1),                      // 1
    row(11300, kVapLiq, kClasses1to3, &kFamily2, kFd),                   // 2
    row(0, kVapLiq, kClasses1to3, &kCubicEosFamily, kFd, &SRKST3),       // 3, stored as 17
    row(11500, kVapLiq, kClasses1to3, &kFamily4, kFdMs),                 // 4
    row(11600, bits({0, 2}), kClasses1to3, &kFamily5),                   // 5
    row(11700, bits({0, 2}), kClasses1to3, &kFamily6),                   // 6
    row(11800, bits({0, 2}), kClasses1to3, &kFamily7),                   // 7
    row(12000, bits({0, 2}), kClasses1to3, &kFamily8),                   // 8
    row(11900, bits({0, 2}), kClasses1to3, &kFamily9),                   // 9
    row(12100, kVapLiq, kClasses1to3, &kFamily10, kLflag),               // 10
    row(12200, bits({3}), kClasses1to3, &kFamily11, kLflag),             // 11
    type_12_row(),                                                       // 12
    row(12300, bits({4}), kClasses1to3, &kFamily13, kLflag),             // 13
    row(11000, kVapLiq, bits({4}), &kFamily14),                          // 14
    row(11100, bits({2}), bits({6}), &kFamily15),                        // 15
    row(11311, kVapLiq, kClasses1to3, &kFamily2, kFd, &define_code<11311>),  // 16
    row(0, kVapLiq, kClasses1to3, &kCubicEosFamily, kFd),                // 17
    row(0, bits({1}), bits({4}), &kGasViscosityFamily),                  // 18
    row(0, bits({2}), bits({4}), &kLiquidViscosityFamily),               // 19
    row(10700, bits({1}), bits({5}), &kFamily20),                        // 20
    row(10800, bits({2}), bits({5}), &kFamily21),                        // 21
    row(12800, kVapLiq, bits({5}), &kFamily22),                          // 22
    row(10900, bits({2}), bits({6}), &kFamily23),                        // 23
    row(12900, bits({2}), bits({2}), &kFamily24),                        // 24
    row(16200, bits({6}), kClasses1to3, &kFamily25, kLflag),             // 25
    row(15100, kVapLiq, kClasses1to3, &kFamily26, kFdMs),                // 26
    row(15500, kVapLiq, kClasses1to6, &kFamily27, kFdMs),                // 27
    row(15200, kVapLiq, bits({4}), &kFamily28),                          // 28
    row(15300, bits({2}), bits({4}), &kFamily29),                        // 29
    row(15400, bits({5}), kClasses1to3, &kFamily30, kLflag),             // 30
    row(15600, bits({3, 4}), bits({7}), &kFamily31),                     // 31
    row(15700, kVapLiq, kClasses1to3, &kFamily32),                       // 32
    row(15800, kVapLiq, kClasses1to3, &kFamily33, kLflag),               // 33
    row(15900, bits({1}), kClasses1to3, &kFamily34),                     // 34
    row(16000, kVapLiq, kClasses1to3, &kFamily35, kFdMs),                // 35
    type_36_row(),                                                       // 36
    row(11700, kVapLiq, kClasses1to3, &kFamily6, kPlain, &define_append_11700),  // 37
    row(16300, kVapLiq, kClasses1to3, &kFamily38),                       // 38
    row(15500, kVapLiq, kClasses1to6, &kFamily39, kFdMs),                // 39
    row(16400, bits({1}), bits({8}), &kFamily40),                        // 40
    row(16500, bits({2}), bits({8}), &kFamily41),                        // 41
    row(16600, kVapLiq, kClasses1to3, &kFamily42, kFdMs),                // 42
}};

// Returned for types out of range, so model_type_row can always hand back a reference.
constexpr ModelTypeRow kNoType{};

constexpr bool in_type_range(int type) { return type >= 1 && type <= kModelTypeCount; }

}  // namespace

namespace detail {
// Zero-initialised, so every entry starts null; a non-null entry replaces the table's family and
// definition for its type in model_family_of and model_define_of, while MDLCAP and MDLKND keep
// reading the table's masks.
constinit std::array<const ModelFamily*, kModelTypeCount + 1> model_family_override{};
}

const ModelTypeRow& model_type_row(int type) {
  return in_type_range(type) ? kModelTypes[type] : kNoType;
}

// Types 3 and 17, unless overridden, yield kCubicEosFamily; out-of-range types yield null.
const ModelFamily* model_family_of(int type) {
  if (!in_type_range(type)) return nullptr;
  const ModelFamily* f = detail::model_family_override[type];
  return f != nullptr ? f : kModelTypes[type].family;
}

// Precedence: an override's defineModel, even a null one, then the row's own definition, then the
// family's; for type 16 the row's 11311 definition wins over kFamily2's 11300.
DefineModelFn model_define_of(int type) {
  if (!in_type_range(type)) return nullptr;
  if (const ModelFamily* f = detail::model_family_override[type]) return f->defineModel;
  const ModelTypeRow& r = kModelTypes[type];
  if (r.define != nullptr) return r.define;
  return r.family != nullptr ? r.family->defineModel : nullptr;
}

// Only classes 1 to 3 are judged; a viscosity family therefore never serves a class here, and a
// family with only a reporting entry for a class still serves it.
bool family_serves_class(const ModelFamily& f, int cls) {
  switch (cls) {
    case 1: return f.evalLnPhi != nullptr || f.evalLnPhiReporting != nullptr;
    case 2: return f.evalVolume != nullptr || f.volumeEntry != nullptr;
    case 3: return f.evalEnthalpyEntropy != nullptr || f.evalEnthalpyEntropyReporting != nullptr;
    default: return false;
  }
}

void MDLCAP(int cls, int type, bool& ok) {
  if (!in_type_range(type)) {
    ok = false;
    return;
  }
  const ModelTypeRow& r = kModelTypes[type];
  // Limiting CLS to 1 to 8 keeps the shift in range; for type 27, kClasses1to6 accepts class 5 and
  // refuses class 7.
  ok = r.any_kind_class || (cls >= 1 && cls <= 8 && (r.classes & (1u << cls)) != 0);
}

void MDLKND(int kind, int type, bool& ok) {
  if (!in_type_range(type)) {
    ok = false;
    return;
  }
  const ModelTypeRow& r = kModelTypes[type];
  // Kinds 0 to 6 are tested against the row's mask; type 5 with bits({0, 2}) accepts kinds 0 and 2
  // and refuses kind 1.
  ok = r.any_kind_class || (kind >= 0 && kind <= 6 && (r.kinds & (1u << kind)) != 0);
}

}  // namespace kelmar
