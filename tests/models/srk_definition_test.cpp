// Definition of cubic-equation-of-state models: option checks and their codes, the type-3 record
// rewrite through the model registry, per-compound parameter status, the fitted alpha function
// and the volume translation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/phprop.h"
#include "tests/support/compound_support.h"
#include "tests/support/model_seams.h"
#include "tests/support/srk_support.h"

namespace kelmar {
namespace {

using namespace srk_test;

// Read-only view of the per-compound equation-of-state data, indexed by 1-based compound slot.
const EosCompoundData& cd() { return eos_compound_data(); }

// Runs a definition entry on an option list; returns the list and the codes.
struct Defined {
  // Set on input and read back afterwards, because a definition entry can rewrite both the option
  // count and the options.
  int nopt;
  std::array<int, kModelOptions> options{};
  // Both start at −1, so a refused definition shows up as values left unchanged.
  int nstore = -1, nkind = -1;
  std::array<int, 2> kinds{};
  std::vector<int> codes;
};

// The options are copied into a fixed array of kModelOptions, so a test must not pass more options
// than that.
Defined run_define(DefineModelFn f, std::vector<int> options) {
  Defined d;
  d.nopt = static_cast<int>(options.size());
  for (size_t k = 0; k < options.size(); ++k) d.options[k] = options[k];
  ErrorBuffer<10> err;
  // The count is set to 3 before the call. Tests then find only the entry's own codes, so each
  // definition entry clears the list first.
  err.count = 3;
  f(d.nopt, d.options, true, d.nstore, d.nkind, d.kinds, err);
  d.codes = testing::codes(err);
  return d;
}

// ----- Through the model registry ----------------------------------------------------------------

TEST(SrkDefinition, PackageModelBecomesATypeSeventeenRecord) {
  // Starts from an empty registry with two compounds loaded. The definition must therefore take
  // slot 1 and raise the state counter.
  testing::reset_models(0);
  load_compounds({kMethane, kPropane});
  set_kij(4, 2, 1, {0.01f});
  const int options[3] = {3, 0, 4};
  int slot = 0;
  ErrorBuffer<10> err;
  const Counter before = state_counter();
  MDLDEF(3, options, true, slot, err);
  EXPECT_EQ(err.count, 0);
  EXPECT_EQ(slot, 1);
  EXPECT_NE(state_counter(), before);
  const detail::ModelRegistry& reg = testing::registry();
  const std::vector<int> record(reg.pool.begin(), reg.pool.begin() + reg.used);
  // The type-3 options {3, 0, 4} appear in the record rewritten as type 17 with the five options
  // 17, 0, 0, 0, 4, followed by the phase kinds 1 and 2.
  EXPECT_EQ(record, (std::vector<int>{1, 7, 17, 0, 0, 0, 4, 0, 0, 2, 1, 2}));
  EXPECT_EQ(model_type_in_slot(1), 17);
  EXPECT_EQ(cd().KALPHA[1], kParameterised);
  EXPECT_EQ(cd().KALPHA[2], kParameterised);
  // Compound 1 gets its plain attraction constant, with no scaling factor applied.
  EXPECT_TRUE(close_to(cd().AC[1], 0.2333341551, 1e-9));
  // Phase kinds 1 and 2 are admitted.
  MDLPHK(1, 1, err);
  EXPECT_EQ(err.count, 0);
  // Phase kinds 1 and 2 are both accepted for slot 1, and neither adds a code.
  MDLPHK(2, 1, err);
  EXPECT_EQ(err.count, 0);
}

TEST(SrkDefinition, RefusedDefinitionsTakeNoSlot) {
  testing::reset_models(0);
  load_compounds({kMethane});
  set_kij(1, 2, 1, {0.0f});
  struct Case {
    std::vector<int> options;
    int code;
  };
  // Each refused option gives its own code, and MDLDEF follows it with 10022. Codes 12613 and
  // 12611 come from the type-3 checks. Codes 12605, 12606 and 12607 are for options 2, 3 and 4 of
  // type 17. The 12601 cases combine the rule in option 4 with options 5 and 6 that it does not
  // accept.
  for (const Case& c : std::vector<Case>{{{3, 3, 1}, 12613},
                                         {{3, 0, 11}, 12611},
                                         {{3, 0, 2}, 12611},
                                         {{17, 4}, 12605},
                                         {{17, 0, 2}, 12606},
                                         {{17, 0, 0, 8}, 12607},
                                         {{17, 0, 0, 1}, 12601},
                                         {{17, 0, 0, 0, 2}, 12601},
                                         {{17, 0, 0, 3, 1, 2}, 12601}}) {
    int slot = -4;
    ErrorBuffer<10> err;
    MDLDEF(static_cast<int>(c.options.size()), c.options.data(), true, slot, err);
    EXPECT_EQ(testing::codes(err), (std::vector<int>{c.code, 10022})) << c.code;
    // A refused definition leaves the slot at the caller's −4 sentinel, and the registry stays
    // empty.
    EXPECT_EQ(slot, -4);
  }
  EXPECT_EQ(testing::registry().used, 0);
}

// ----- The definition entries --------------------------------------------------------------------

TEST(SrkDefinition, TypeThreeRewritesItsOptions) {
  load_compounds({kMethane});
  set_kij(2, 2, 1, {0.0f});
  // Trace: the options {3, 1, 2, 9, 9, 9} become {17, 1, 0, 0, 2}. The type changes, option 2
  // stays, zeros are inserted for options 3 and 4, option 3 moves to position 5, and the trailing
  // 9s are dropped.
  const Defined a = run_define(&SRKST3, {3, 1, 2, 9, 9, 9});
  EXPECT_TRUE(a.codes.empty());
  EXPECT_EQ(a.nopt, 5);
  EXPECT_EQ(std::vector<int>(a.options.begin(), a.options.begin() + 5),
            (std::vector<int>{17, 1, 0, 0, 2}));
  EXPECT_EQ(a.nstore, 7);
  EXPECT_EQ(a.nkind, 2);
  EXPECT_EQ(a.kinds, (std::array<int, 2>{1, 2}));
  // Without a parameter set the count stays.
  const Defined b = run_define(&SRKST3, {3, 2});
  EXPECT_TRUE(b.codes.empty());
  EXPECT_EQ(b.nopt, 2);
  EXPECT_EQ(b.options[0], 17);
  EXPECT_EQ(b.options[1], 2);
  const Defined c = run_define(&SRKST3, {3});
  EXPECT_TRUE(c.codes.empty());
  EXPECT_EQ(c.nopt, 1);
}

TEST(SrkDefinition, EachOptionErrorIsTheOnlyEntry) {
  load_compounds({kMethane});
  set_kij(1, 2, 1, {0.0f});
  struct Case {
    DefineModelFn f;
    std::vector<int> options;
    int code;
  };
  // SRKST3 also rejects negative options, and SRKSET rejects a sixth and seventh option that rule
  // 3 does not accept. Each case expects exactly one code.
  for (const Case& c : std::vector<Case>{{&SRKST3, {3, 3, 1}, 12613},
                                         {&SRKST3, {3, -1}, 12613},
                                         {&SRKST3, {3, 0, 11}, 12611},
                                         {&SRKST3, {3, 0, -1}, 12611},
                                         {&SRKSET, {17, 4}, 12605},
                                         {&SRKSET, {17, -1}, 12605},
                                         {&SRKSET, {17, 0, 2}, 12606},
                                         {&SRKSET, {17, 0, 0, 8}, 12607},
                                         {&SRKSET, {17, 0, 0, 1}, 12601},
                                         {&SRKSET, {17, 0, 0, 2, 1}, 12601},
                                         {&SRKSET, {17, 0, 0, 0, 12}, 12601},
                                         {&SRKSET, {17, 0, 0, 3, 1, 1, 5}, 12601}}) {
    const Defined d = run_define(c.f, c.options);
    EXPECT_EQ(d.codes, std::vector<int>{c.code}) << c.code;
    // nstore stays −1, so a refused entry writes nothing to its outputs.
    EXPECT_EQ(d.nstore, -1);
  }
  // A type-17 model alone: Soave alpha, no translation, rule 0, no parameter set.
  const Defined plain = run_define(&SRKSET, {17});
  EXPECT_TRUE(plain.codes.empty());
  EXPECT_EQ(plain.nstore, 7);
  // With alpha option 0, MSOAVE comes from soave_slope of the compound's float omega, widened to
  // double.
  EXPECT_TRUE(close_to(cd().MSOAVE[1], soave_slope(double(0.0104f)), 1e-15));
  // Option 5 of the excess rules names a model slot accepted for phase kind 2, else kind 0.
  std::vector<int> asked;
  // The stub is a lambda without captures, so it reaches asked through this static pointer.
  static std::vector<int>* seen = nullptr;
  seen = &asked;
  // The stub records kind·100 + slot for each check and refuses kind 2 with 10322.
  detail::srk_dependencies.phase_kind_check = [](int kind, int slot, ErrorList& err) {
    seen->push_back(kind * 100 + slot);
    err.reset();
    if (kind == 2) err.append(10322);
  };
  EXPECT_TRUE(run_define(&SRKSET, {17, 0, 0, 4, 3}).codes.empty());
  // Trace: {203, 3} means kind 2 was tried for slot 3 and refused, and then kind 0 was tried for
  // slot 3 and accepted.
  EXPECT_EQ(asked, (std::vector<int>{203, 3}));
}

TEST(SrkDefinition, ParameterStatusOfEachCompound) {
  // The second compound carries the "IONIC" tag and becomes kIonExcluded.
  load_compounds({kMethane, BankCompound{300.0f, 5e6f, 0.1f, "IONIC", 3}, kPropane, kEthane});
  // model_constants is 0-based while KALPHA is 1-based. So omega[2] removes the parameters of
  // compound 3, and Pc[3] removes those of compound 4.
  detail::model_constants.omega[2] = kMissing;
  detail::model_constants.Pc[3] = kMissing;
  // Both definition entries must give the same status for each compound.
  for (DefineModelFn f : {&SRKSET, &SRKST3}) {
    const Defined d = run_define(f, {f == &SRKSET ? 17 : 3});
    EXPECT_TRUE(d.codes.empty());
    EXPECT_EQ(cd().KALPHA[1], kParameterised);
    EXPECT_EQ(cd().KALPHA[2], kIonExcluded);
    EXPECT_EQ(cd().KALPHA[3], kNoParameters);
    EXPECT_EQ(cd().KALPHA[4], kNoParameters);
  }
}

TEST(SrkDefinition, AttractionAndCovolumeFactorsComeFromTheCompoundItems) {
  load_compounds({kMethane, kPropane});
  detail::srk_dependencies.compound_item = [](int, const int* list, int item, double* v,
                                              ErrorList& err) {
    err.reset();
    // Compound 1 gets 1.1 for item 40 and 0.9 for item 41. Other compounds get a missing item 40
    // with a warning, and any other read fails.
    if (list[0] == 1 && item == 40) {
      v[0] = 1.1;
    } else if (list[0] == 1 && item == 41) {
      v[0] = 0.9;
    } else if (item == 40) {
      v[0] = kMissing;
      err.append(-13251);
    } else {
      err.append(13251);  // a fatal read
    }
  };
  // The definition still succeeds with no codes, so neither a missing factor nor a failed read is
  // passed on. Compound 2 keeps its plain values.
  EXPECT_TRUE(run_define(&SRKSET, {17}).codes.empty());
  EXPECT_TRUE(close_to(cd().AC[1], 1.1 * 0.2333341551, 1e-9));
  // Item 40 scales AC and item 41 scales BI, and SQAC must remain the square root of the scaled
  // AC.
  EXPECT_TRUE(close_to(cd().BI[1], 0.9 * 2.98476531e-5, 1e-8));
  EXPECT_TRUE(close_to(cd().SQAC[1] * cd().SQAC[1], cd().AC[1], 1e-15));
  EXPECT_TRUE(close_to(cd().BI[2], 6.27231005e-5, 1e-8));
  // The type-3 definition reads neither.
  EXPECT_TRUE(run_define(&SRKST3, {3}).codes.empty());
  // After SRKST3, AC[1] is back to its unscaled value, so the type-3 entry overwrites the scaled
  // value and applies no factor.
  EXPECT_TRUE(close_to(cd().AC[1], 0.2333341551, 1e-9));
}

TEST(SrkDefinition, HydrogenAndHeliumAreFoundByTheirCasNumbers) {
  load_compounds({kMethane, kHelium, kHydrogen});
  // Helium and hydrogen are found in slots 2 and 3. Hydrogen's slope comes from
  // graboski_daubert_slope of −0.218f.
  EXPECT_TRUE(run_define(&SRKSET, {17, 1}).codes.empty());
  EXPECT_EQ(cd().IH2, 3);
  EXPECT_EQ(cd().IHE, 2);
  EXPECT_TRUE(close_to(cd().MGD[3], graboski_daubert_slope(double(-0.218f)), 1e-15));
  // The type-3 definition knows only hydrogen, and only for alpha type 1 (no slope then).
  detail::eos_compound_data.MGD[3] = -9.0;
  // The −9 sentinel placed in MGD[3] survives, so SRKST3 sets no slope. It finds hydrogen only
  // when the alpha option is 1, and never finds helium.
  EXPECT_TRUE(run_define(&SRKST3, {3, 1}).codes.empty());
  EXPECT_EQ(cd().IH2, 3);
  EXPECT_EQ(cd().IHE, 0);
  EXPECT_EQ(cd().MGD[3], -9.0);
  EXPECT_TRUE(run_define(&SRKST3, {3, 0}).codes.empty());
  EXPECT_EQ(cd().IH2, 0);
}

// ----- Fitted alpha function --------------------------------------------------------------------

// Vapour pressure from the equation itself with the Soave alpha function, so that the fit must
// give back the Soave slope; the temperatures asked for are recorded.
std::vector<double>& asked_temperatures() {
  // These statics persist between tests, so a test that needs a fresh record clears it first.
  static std::vector<double> t;
  return t;
}
int& pressure_entries_from() {
  // Calls after this many return only a warning and a dummy pressure. Tests lower it to limit how
  // many points the fit can use.
  static int n = 1000;
  return n;
}

// Supplies the vapour pressure that the equation itself gives with soave_slope alpha. A fit of
// these pressures should therefore recover the soave_slope value.
void soave_vapour_pressure(int, const int* list, double t, bool, double* p, double*,
                           ErrorList& err) {
  err.reset();
  asked_temperatures().push_back(t);
  // Once the call count passes the limit, the stub returns −13151 and a pressure of 1e5 instead of
  // solving.
  if (static_cast<int>(asked_temperatures().size()) > pressure_entries_from()) {
    err.append(-13151);
    p[0] = 1e5;
    return;
  }
  const int i = list[0];
  const ModelConstants& mc = model_constants();
  EosMixtureState& st = detail::eos_mixture_state;
  // The shared mixture state is overwritten with a one-compound state for the solve. It is saved
  // here and restored afterwards, so the caller's state is unaffected.
  const EosMixtureState saved = st;
  const double f = 1.0 + soave_slope(mc.omega[i - 1]) * (1.0 - std::sqrt(t / mc.Tc[i - 1]));
  st.NSUM = 1.0;
  st.BMIX = eos_compound_data().BI[i];
  st.AMIX[0] = eos_compound_data().AC[i] * f * f;
  const double w = mc.omega[i - 1];
  // An estimate from Pc, Tc and omega serves as the starting pressure that SRKPSA refines.
  double ps = mc.Pc[i - 1] * std::exp(5.373 * (1.0 + w) * (1.0 - mc.Tc[i - 1] / t));
  int ierr = 0;
  // A nonzero ierr from SRKPSA becomes the fatal code 13152, and p is left unset.
  SRKPSA(t, ps, ierr);
  st = saved;
  if (ierr != 0) {
    err.append(13152);
    return;
  }
  p[0] = ps;
}

TEST(SrkFittedAlpha, RecoversTheSoaveSlopeFromTheEquationsOwnVapourPressure) {
  load_compounds({kPropane});
  asked_temperatures().clear();
  detail::srk_dependencies.vapour_pressure = &soave_vapour_pressure;
  detail::srk_dependencies.correlation_range = [](int, const int*, int, double* tmin,
                                                  double* tmax, ErrorList& err) {
    err.reset();
    tmin[0] = 85.47;
    tmax[0] = 369.83;
  };
  // Alpha option 3 requests the fitted alpha function.
  const Defined d = run_define(&SRKSET, {17, 3});
  ASSERT_TRUE(d.codes.empty());
  const double tc = double(kPropane.tc);
  const double tlo = 85.47 + 0.1;
  // The samples lie inside the correlation range, shrunk by 0.1 at each end. The top one is (10·Tc
  // + tlo)/11, one eleventh of the way from Tc down to tlo, unless the range ends lower.
  const double thi = std::fmin((10 * tc + tlo) / 11, 369.83 - 0.1);
  // Eleven temperatures are asked for, from thi down to tlo.
  ASSERT_EQ(asked_temperatures().size(), 11u);
  EXPECT_DOUBLE_EQ(asked_temperatures().front(), thi);
  EXPECT_TRUE(close_to(asked_temperatures().back(), tlo, 1e-12));
  const double m = soave_slope(double(kPropane.omega));
  // Only the first of the five coefficients should be nonzero, and it should match the soave_slope
  // value. MGD still receives its graboski_daubert_slope value.
  EXPECT_TRUE(close_to(cd().ALPOLY[1][0], m, 1e-6));
  for (int k = 1; k < 5; ++k) EXPECT_NEAR(cd().ALPOLY[1][k], 0.0, 1e-5) << k;
  EXPECT_DOUBLE_EQ(cd().MGD[1], graboski_daubert_slope(double(kPropane.omega)));
  // The fitted a(T) is the Soave a(T).
  int list[1] = {1};
  ErrorBuffer<10> err;
  const Opts opts(3);
  // SRKATD at 250 K must give AC·f² with the Soave factor f.
  SRKATD(opts.data(), 0, 250.0, 1, list, err);
  const double f = 1.0 + m * (1.0 - std::sqrt(250.0 / tc));
  EXPECT_TRUE(close_to(cd().AI[1], cd().AC[1] * f * f, 1e-8));
}

TEST(SrkFittedAlpha, WithoutARangeTheSamplesStartAtAThirdOfTc) {
  load_compounds({kPropane});
  asked_temperatures().clear();
  detail::srk_dependencies.vapour_pressure = &soave_vapour_pressure;
  detail::srk_dependencies.correlation_range = [](int, const int*, int, double*, double*,
                                                  ErrorList& err) {
    err.reset();
    err.append(-10161);  // no vapour-pressure block
  };
  // The refused range gives only a warning, and the samples then run down to 0.34·Tc. Only the
  // first three pressures are real.
  pressure_entries_from() = 3;  // three usable points
  ASSERT_TRUE(run_define(&SRKSET, {17, 3}).codes.empty());
  const double tc = double(kPropane.tc);
  ASSERT_EQ(asked_temperatures().size(), 11u);
  EXPECT_TRUE(close_to(asked_temperatures().back(), 0.34 * tc, 1e-12));
  EXPECT_DOUBLE_EQ(asked_temperatures().front(), (10 * tc + 0.34 * tc) / 11);
  // Three points: one coefficient.
  EXPECT_TRUE(close_to(cd().ALPOLY[1][0], soave_slope(double(kPropane.omega)), 1e-6));
  // With three usable points, a single coefficient is fitted and the other four are exactly zero.
  for (int k = 1; k < 5; ++k) EXPECT_EQ(cd().ALPOLY[1][k], 0.0);
  // One usable point or none: the Graboski-Daubert slope.
  asked_temperatures().clear();
  pressure_entries_from() = 1;
  ASSERT_TRUE(run_define(&SRKSET, {17, 3}).codes.empty());
  // With no more than one usable point there is no fit, and the first coefficient is the
  // graboski_daubert_slope value.
  EXPECT_EQ(cd().ALPOLY[1][0], graboski_daubert_slope(double(kPropane.omega)));
}

TEST(SrkFittedAlpha, WaterPseudoCompoundsAndHydrogenHaveFixedForms) {
  // The second compound has an empty name and an omega of 1.1f; the stub makes item 6 read as 0.9
  // for every compound.
  load_compounds({kWater, BankCompound{800.0f, 1.2e6f, 1.1f, "", 12}, kHydrogen});
  detail::srk_dependencies.compound_item = [](int, const int*, int item, double* v,
                                              ErrorList& err) {
    err.reset();
    v[0] = item == 6 ? 0.9 : kMissing;
  };
  ASSERT_TRUE(run_define(&SRKSET, {17, 3}).codes.empty());
  // Water gets a fixed set of five coefficients, compared exactly.
  EXPECT_EQ(cd().ALPOLY[1], (std::array<double, 5>{1.15305973719005, -1.73783870376181,
                                                    6.77223629300018, -13.7030947246758,
                                                    10.3610598984436}));
  EXPECT_DOUBLE_EQ(cd().MGD[1], graboski_daubert_slope(double(0.344f)));
  // For the second compound, the first coefficient comes from omega 1.1f and the second from the
  // item-6 value 0.9.
  EXPECT_DOUBLE_EQ(cd().ALPOLY[2][0], graboski_daubert_slope(double(1.1f)));
  EXPECT_DOUBLE_EQ(cd().ALPOLY[2][1], graboski_daubert_slope(0.9));
  // Hydrogen's five coefficients are all zero.
  EXPECT_EQ(cd().ALPOLY[3], (std::array<double, 5>{}));
}

TEST(SrkFittedAlpha, AFailedRefitFailsTheDefinition) {
  load_compounds({kPropane});
  detail::srk_dependencies.correlation_range = [](int, const int*, int, double*, double*,
                                                  ErrorList& err) {
    err.reset();
    err.append(-10161);
  };
  detail::srk_dependencies.vapour_pressure = [](int, const int*, double, bool, double* p,
                                                double*, ErrorList& err) {
    err.reset();
    // A pressure of 1e9 leaves no vapour root, so the refit fails. The definition then reports
    // kSrkAlphaSetupFailed and nothing else.
    p[0] = 1e9;  // no vapour root
  };
  EXPECT_EQ(run_define(&SRKSET, {17, 3}).codes, std::vector<int>{kSrkAlphaSetupFailed});
}

// ----- Volume translation ------------------------------------------------------------------------

TEST(SrkTranslationConstants, LiquidVolumeDifferenceAtTheFirstTemperature) {
  load_compounds({kPropane, kHydrogen, kHelium});
  // Every compound gets a liquid density of 12000, so the shift is 1/12000 minus the equation's
  // own liquid volume.
  detail::srk_dependencies.liquid_density = [](int, const int*, double, int, double* rho,
                                               double*, double*, ErrorList& err) {
    err.reset();
    rho[0] = 12000.0;
  };
  ASSERT_TRUE(run_define(&SRKSET, {17, 0, 1}).codes.empty());
  // Without a vapour pressure the equation's own saturation state at min(0.7 Tc, 60 F).
  const double tc = double(kPropane.tc);
  // With no vapour-pressure stub, the temperature used is the lower of 0.7·Tc and 288.7055… K (60
  // °F).
  const double t1 = std::fmin(0.7 * tc, 288.7055555555555);
  EosMixtureState& st = detail::eos_mixture_state;
  st.NSUM = 1.0;
  st.BMIX = cd().BI[1];
  const double f =
      1.0 + graboski_daubert_slope(double(kPropane.omega)) * (1.0 - std::sqrt(t1 / tc));
  st.AMIX[0] = cd().AC[1] * f * f;
  const double w = double(kPropane.omega);
  // This repeats the definition's own saturation solve: graboski_daubert_slope alpha, the same
  // starting estimate, SRKPSA, and then SRKROO for the liquid root.
  double p = double(kPropane.pc) * std::exp(5.373 * (1 + w) * (1 - tc / t1));
  int ierr = -1;
  SRKPSA(t1, p, ierr);
  ASSERT_EQ(ierr, 0);
  int ifound = 0, iaux = 0;
  SRKROO(2, ifound, iaux, t1, p);
  // Trace: SHIFT[1][0] = 1/12000 − VROOT, and the slope term SHIFT[1][1] stays 0.
  EXPECT_TRUE(close_to(cd().SHIFT[1][0], 1.0 / 12000.0 - st.VROOT, 1e-12));
  EXPECT_EQ(cd().SHIFT[1][1], 0.0);
  // Hydrogen and helium get no translation.
  EXPECT_EQ(cd().SHIFT[2], (std::array<double, 2>{0.0, 0.0}));
  EXPECT_EQ(cd().SHIFT[3], (std::array<double, 2>{0.0, 0.0}));
}

TEST(SrkTranslationConstants, AFailedSaturationSolveFailsTheDefinition) {
  load_compounds({kPropane});
  detail::srk_dependencies.vapour_pressure = [](int, const int*, double, bool, double* p,
                                                double*, ErrorList& err) {
    err.reset();
    // A pressure of 1e9 leaves the saturation solve without a root, so the definition reports
    // kSrkTranslationFailed and nothing else.
    p[0] = 1e9;
  };
  EXPECT_EQ(run_define(&SRKSET, {17, 0, 1}).codes, std::vector<int>{kSrkTranslationFailed});
}

TEST(SrkTranslationConstants, TranslatedPropertiesObeyTheIdentities) {
  load_compounds({kPropane, kMethane});
  ASSERT_TRUE(run_define(&SRKSET, {17, 0, 1}).codes.empty());
  // A nonzero slope makes the translation depend on temperature, so the temperature-derivative
  // terms of the translation are exercised too.
  detail::eos_compound_data.SHIFT[1][1] = 2e-9;  // a slope, to exercise every term
  const Opts opts(0, 1);
  const std::vector<double> x{0.7, 0.3};
  const double t = 260.0, p = 3e6;
  const Props o = evaluate(opts, 2, t, p, x);
  ASSERT_EQ(o.nerr, 0);
  const EosMixtureState& st = eos_mixture_state();
  EXPECT_NE(st.CMIX, 0.0);
  // The translated volume is the root volume plus CMIX, and Z must be computed from that
  // translated volume.
  EXPECT_TRUE(close_to(o.v, st.VROOT + st.CMIX, 1e-15));
  EXPECT_TRUE(close_to(o.z, p * o.v / (kR * t), 1e-14));
  // Temperature derivatives are checked against central differences with h = 1e-3, and pressure
  // derivatives with a step of 1e2.
  const double h = 1e-3;
  const Props a = evaluate(opts, 2, t + h, p, x), b = evaluate(opts, 2, t - h, p, x);
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(close_to(o.dlpdt[k], (a.lnphi[k] - b.lnphi[k]) / (2 * h), 1e-6, 1e-4 / t));
  }
  EXPECT_TRUE(close_to(o.dvdt, (a.v - b.v) / (2 * h), 1e-6));
  EXPECT_TRUE(close_to(o.dhdt, (a.h - b.h) / (2 * h), 1e-6));
  const double hp = 1e2;
  const Props c = evaluate(opts, 2, t, p + hp, x), d = evaluate(opts, 2, t, p - hp, x);
  EXPECT_TRUE(close_to(o.dhdp, (c.h - d.h) / (2 * hp), 1e-6));
  EXPECT_TRUE(close_to(o.dsdp, (c.s - d.s) / (2 * hp), 1e-6));
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(close_to(o.dlpdp[k], (c.lnphi[k] - d.lnphi[k]) / (2 * hp), 1e-6));
  }
  double ev = 0.0, eh = 0.0, g = 0.0;
  // The molar sums give the Euler identities: Σx·∂v/∂n = v and Σx·∂h/∂n = h.
  for (int k = 0; k < 2; ++k) {
    ev += x[k] * o.dvdn[k];
    eh += x[k] * o.dhdn[k];
    g += x[k] * o.lnphi[k];
  }
  EXPECT_TRUE(close_to(ev, o.v, 1e-12));
  EXPECT_TRUE(close_to(eh, o.h, 1e-10));
  // h − T·s must equal R·T·Σx·lnφ.
  EXPECT_TRUE(close_to(o.h - t * o.s, kR * t * g, 1e-10));
  // A later model without translation: the translation left in the state does not enter Z.
  ASSERT_TRUE(run_define(&SRKSET, {17}).codes.empty());
  // The model defined just before has no translation. The CMIX left from the earlier model must
  // not enter Z, which stays consistent with v.
  const Props u = evaluate(Opts(0), 2, t, p, x);
  EXPECT_TRUE(close_to(u.z, p * u.v / (kR * t), 1e-14));
}

}  // namespace
}  // namespace kelmar
