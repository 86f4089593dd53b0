// Pure-compound parameters of the cubic equation of state: critical parameters from the bank
// constants, a_i(T) of every alpha form and its temperature derivatives.
#include <gtest/gtest.h>

#include <cmath>

#include "models/phprop.h"
#include "tests/support/srk_support.h"
#include "tests/support/test_names.h"

namespace kelmar {
namespace {

using namespace srk_test;

// Read-only view of the compound table shared by SRKST3, SRKATD and the test bodies; slot 1 is the
// first compound loaded.
const EosCompoundData& cd() { return eos_compound_data(); }

// Defines a type-3 model with alpha type ALPHA over the compounds loaded.
void define_type3(int alpha) {
  // The options start with model type 3 and the alpha form under test; the third entry stays 0.
  std::array<int, kModelOptions> o{3, alpha, 0};
  int n = 3, nstore = 0, nkind = 0;
  std::array<int, 2> kinds{};
  ErrorBuffer<10> err;
  // After this call the tests read AC, BI, MSOAVE and KALPHA without any temperature call, so
  // SRKST3 fills them for each compound loaded.
  SRKST3(n, o, false, nstore, nkind, kinds, err);
  ASSERT_EQ(err.count, 0);
}

// Takes the list by value so callers can pass a braced list. SRKATD gets the option array, the
// derivative level, T and the 1-based compound indexes, and writes AI, SQAI and, depending on the
// level, the derivative fields.
void pure_terms(const Opts& opts, int level, double t, std::vector<int> list) {
  ErrorBuffer<10> err;
  SRKATD(opts.data(), level, t, static_cast<int>(list.size()), list.data(), err);
  ASSERT_EQ(err.count, 0);
}

TEST(SrkPureTerms, MethaneCriticalParametersAndAttractionAt300K) {
  load_compounds({kMethane});
  define_type3(0);
  EXPECT_TRUE(close_to(cd().AC[1], 0.2333341551, 1e-9));
  EXPECT_TRUE(close_to(cd().BI[1], 2.98476531e-5, 1e-8));
  EXPECT_EQ(cd().KALPHA[1], kParameterised);
  // Level 2 asks for the first and second temperature derivatives, so DLNAI is filled as well as
  // AI.
  pure_terms(Opts(0), 2, 300.0, {1});
  EXPECT_TRUE(close_to(cd().AI[1], 0.1780667204, 1e-9));
  EXPECT_TRUE(close_to(cd().DLNAI[1], -2.3763218e-3, 1e-7));
  // SQAI is kept as the square root of AI, to round-off.
  EXPECT_TRUE(close_to(cd().SQAI[1] * cd().SQAI[1], cd().AI[1], 1e-14));
}

TEST(SrkPureTerms, PropaneAttractionAt300K) {
  load_compounds({kPropane});
  define_type3(0);
  // Level 0 is enough here, since only AI and the temperature-free BI are checked.
  pure_terms(Opts(0), 0, 300.0, {1});
  EXPECT_TRUE(close_to(cd().AI[1], 1.0917231131, 1e-10));
  EXPECT_TRUE(close_to(cd().BI[1], 6.27231005e-5, 1e-8));
}

TEST(SrkPureTerms, SoaveAndRedlichKwongAtTheCriticalTemperature) {
  load_compounds({kPropane});
  const double tc = double(kPropane.tc);
  define_type3(0);
  // At Tr = 1 the Soave factor 1 + m(1 − sqrt(Tr)) is 1, so AI = AC and d ln a/dT =
  // 2·(−m/(2·Tc))/1 = −m/Tc.
  pure_terms(Opts(0), 2, tc, {1});
  EXPECT_TRUE(close_to(cd().AI[1], cd().AC[1], 1e-14));
  EXPECT_TRUE(close_to(cd().SQAI[1], std::sqrt(cd().AC[1]), 1e-14));
  EXPECT_TRUE(close_to(cd().DLNAI[1], -cd().MSOAVE[1] / tc, 1e-12));

  // The checks match a = AC·Tr^−1/2: ln a falls with slope −0.5/T, and a''/a = (−1/2)(−3/2)/T² =
  // 0.75/T², both taken at T = Tc.
  define_type3(2);
  pure_terms(Opts(2), 2, tc, {1});
  EXPECT_TRUE(close_to(cd().AI[1], cd().AC[1], 1e-14));
  EXPECT_TRUE(close_to(cd().DLNAI[1], -0.5 / tc, 1e-14));
  EXPECT_TRUE(close_to(cd().D2AI[1], 0.75 / (tc * tc), 1e-14));
}

TEST(SrkPureTerms, HydrogenExponentialFormOfGraboskiDaubert) {
  load_compounds({kMethane, kHydrogen});
  define_type3(1);
  // Hydrogen is second in the list, so IH2 holds index 2 and its terms sit in slot 2; methane in
  // slot 1 is evaluated alongside it.
  EXPECT_EQ(cd().IH2, 2);
  const double tc = double(kHydrogen.tc);
  pure_terms(Opts(1), 2, tc, {1, 2});
  // The expected values match a = 1.202·AC·exp(−0.30228·Tr) at Tr = 1, whose log slope is constant
  // and whose a''/a is that slope squared.
  EXPECT_TRUE(close_to(cd().AI[2], 1.202 * cd().AC[2] * std::exp(-0.30228), 1e-14));
  EXPECT_TRUE(close_to(cd().DLNAI[2], -0.30228 / tc, 1e-14));
  EXPECT_TRUE(close_to(cd().D2AI[2], (0.30228 / tc) * (0.30228 / tc), 1e-14));
}

TEST(SrkPureTerms, HydrogenUnderSoaveUsesItsOwnSlope) {
  load_compounds({kHydrogen});
  define_type3(0);
  EXPECT_TRUE(close_to(cd().MSOAVE[1], 0.1285038, 1e-6));
}

TEST(SrkPureTerms, FittedAlphaBlendsToTheGraboskiDaubertSlope) {
  load_compounds({kPropane});
  ErrorBuffer<10> err;
  define_type17({3}, err);
  ASSERT_EQ(err.count, 0);
  EosCompoundData& d = detail::eos_compound_data;
  // Writing the coefficients into the table after the model is defined makes the next SRKATD call
  // use them; 0.9 is the value averaged with MGD at 1.05 Tc below.
  d.ALPOLY[1] = {0.9, 0.2, -0.1, 0.05, 0.01};
  const double tc = double(kPropane.tc);
  const double mgd = d.MGD[1];
  auto a_at = [&](double tr) {
    pure_terms(Opts(3), 0, tr * tc, {1});
    return d.AI[1];
  };
  // The Soave shape with slope m; sqrt(T)/SQTC stands for sqrt(Tr), so SQTC holds sqrt(Tc).
  auto soave_like = [&](double m, double tr) {
    const double f = 1.0 + m * (1.0 - std::sqrt(tr * tc) / d.SQTC[1]);
    return d.AC[1] * f * f;
  };
  // At Tr 1.05 the slope lies halfway between 0.9 and MGD, and from 1.1 upward it is MGD alone.
  EXPECT_TRUE(close_to(a_at(1.05), soave_like(0.5 * (0.9 + mgd), 1.05), 1e-13));
  EXPECT_TRUE(close_to(a_at(1.1), soave_like(mgd, 1.1), 1e-13));
  EXPECT_TRUE(close_to(a_at(1.3), soave_like(mgd, 1.3), 1e-13));
  // Both sides of Tc give F = 1 at x = 0.
  EXPECT_TRUE(close_to(a_at(1.0 - 1e-12), d.AC[1], 1e-9));
  EXPECT_TRUE(close_to(a_at(1.0), d.AC[1], 1e-14));
}

TEST(SrkPureTerms, HeliumUnderRule4IgnoresItsCriticalParameters) {
  load_compounds({kHelium});
  ErrorBuffer<10> err;
  define_type17({3}, err);
  ASSERT_EQ(err.count, 0);
  EXPECT_EQ(cd().IHE, 1);
  const double g = 0.003577491047776257;
  const double f = 0.8445 + 0.1555 * std::sqrt(10.0 / 5.3);
  pure_terms(Opts(3, 0, 4), 0, 10.0, {1});
  const double a1 = cd().AI[1];
  EXPECT_TRUE(close_to(a1, g * f * f, 1e-13));
  // Tripling AC, with SQAC kept as its root, would change any form built on them; the identical
  // result shows rule 4 does not read them.
  detail::eos_compound_data.AC[1] *= 3.0;
  detail::eos_compound_data.SQAC[1] = std::sqrt(cd().AC[1]);
  pure_terms(Opts(3, 0, 4), 0, 10.0, {1});
  EXPECT_EQ(cd().AI[1], a1);
  // Under another rule helium has the general fitted form.
  pure_terms(Opts(3, 0, 0), 0, 10.0, {1});
  EXPECT_NE(cd().AI[1], a1);
}

// Central differences of a_i(T) and of da_i/dT against the analytic derivatives.
struct AlphaCase {
  const char* name;
  BankCompound compound;
  // First option passed to define_type17 and to Opts.
  int alpha;
  // Third Opts entry; 4 selects the helium form tested above.
  int rule;
  // Reduced temperature, multiplied by the compound's Tc to give T.
  double tr;
  bool set_polynomial;
};
void PrintTo(const AlphaCase& c, std::ostream* os) { *os << c.name; }

class SrkAlphaDerivatives : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(SrkAlphaDerivatives, AgreeWithCentralDifferences) {
  const AlphaCase& c = GetParam();
  // Methane comes first, so the compound under test always sits in slot 2 and a two-compound list
  // is exercised.
  load_compounds({kMethane, c.compound});
  ErrorBuffer<10> err;
  define_type17({c.alpha}, err);
  ASSERT_EQ(err.count, 0);
  EosCompoundData& d = detail::eos_compound_data;
  if (c.set_polynomial) d.ALPOLY[2] = {0.7, 0.3, -0.2, 0.1, 0.05};
  const Opts opts(c.alpha, 0, c.rule);
  const double t = c.tr * double(c.compound.tc);
  // A step of 1e-5·T keeps the central-difference error of order h² while round-off stays small.
  const double h = 1e-5 * t;
  // Level 1 suffices at T ± h because only AI and AIT are differenced; the centre uses level 2 for
  // AITT.
  auto at = [&](double tt, int level) {
    pure_terms(opts, level, tt, {1, 2});
    return std::array<double, 3>{d.AI[2], d.AIT[2], d.AITT[2]};
  };
  const auto p = at(t + h, 1);
  const auto m = at(t - h, 1);
  const auto o = at(t, 2);
  // The fourth close_to argument is scaled by |AI|/T here and by |AI|/T² below, matching each
  // derivative's units.
  EXPECT_TRUE(close_to(o[1], (p[0] - m[0]) / (2 * h), 1e-6, 1e-3 * std::fabs(o[0]) / t))
      << c.name;
  EXPECT_TRUE(close_to(o[2], (p[1] - m[1]) / (2 * h), 1e-6, 1e-3 * std::fabs(o[0]) / (t * t)))
      << c.name;
  // DLNAI and D2AI must equal AIT/AI and AITT/AI at the same T.
  EXPECT_TRUE(close_to(d.DLNAI[2], o[1] / o[0], 1e-12)) << c.name;
  EXPECT_TRUE(close_to(d.D2AI[2], o[2] / o[0], 1e-12)) << c.name;
}

// Propane at 1.03 and 1.08 Tc falls in the two blend bands and 1.5 Tc lies past them; hydrogen and
// helium run under rules 0 and 4.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, SrkAlphaDerivatives,
    ::testing::Values(AlphaCase{"Soave", kPropane, 0, 0, 0.8, false},
                      AlphaCase{"Soave above Tc", kPropane, 0, 0, 2.5, false},
                      AlphaCase{"Graboski-Daubert", kPropane, 1, 0, 0.8, false},
                      AlphaCase{"hydrogen exponential", kHydrogen, 1, 0, 5.0, false},
                      AlphaCase{"Redlich-Kwong", kPropane, 2, 0, 0.8, false},
                      AlphaCase{"polynomial below Tc", kPropane, 3, 0, 0.7, true},
                      AlphaCase{"blend up to 1.05 Tc", kPropane, 3, 0, 1.03, true},
                      AlphaCase{"blend up to 1.1 Tc", kPropane, 3, 0, 1.08, true},
                      AlphaCase{"blend above 1.1 Tc", kPropane, 3, 0, 1.5, true},
                      AlphaCase{"hydrogen, polynomial, rule 0", kHydrogen, 3, 0, 5.0, false},
                      AlphaCase{"hydrogen, polynomial, rule 4", kHydrogen, 3, 4, 5.0, false},
                      AlphaCase{"helium, polynomial, rule 4", kHelium, 3, 4, 3.0, false}),
    [](const ::testing::TestParamInfo<AlphaCase>& info) {
      return kelmar::testing::test_case_name(info.param.name);
    });

TEST(SrkPureTerms, LevelZeroLeavesDerivativesAndIonsAlone) {
  load_compounds({kMethane, BankCompound{300.0f, 5e6f, 0.1f, "IONIC", 3}});
  define_type3(0);
  // The fifth field of the second record makes it come out as kIonExcluded.
  EXPECT_EQ(cd().KALPHA[2], kIonExcluded);
  EosCompoundData& d = detail::eos_compound_data;
  // Sentinels: a level-0 call must leave methane's derivative fields and the ion's AI as they are.
  d.AIT[1] = 7.0;
  d.AITT[1] = 8.0;
  d.DLNAI[1] = 9.0;
  d.AI[2] = 42.0;
  pure_terms(Opts(0), 0, 250.0, {1, 2});
  EXPECT_EQ(d.AIT[1], 7.0);
  EXPECT_EQ(d.AITT[1], 8.0);
  EXPECT_EQ(d.DLNAI[1], 9.0);
  EXPECT_EQ(d.AI[2], 42.0);
  // Level 1 writes the first derivative but still not the second.
  pure_terms(Opts(0), 1, 250.0, {1, 2});
  EXPECT_NE(d.AIT[1], 7.0);
  EXPECT_EQ(d.AITT[1], 8.0);
}

TEST(SrkPureTerms, RatioToCovolumeAndTranslationWhenAskedFor) {
  load_compounds({kMethane});
  define_type3(0);
  EosCompoundData& d = detail::eos_compound_data;
  // SHIFT holds a constant and a slope in T: CI = 3e-6 + 2e-9·250 = 3.5e-6 and CIT = 2e-9.
  d.SHIFT[1] = {3e-6, 2e-9};
  detail::eos_mixture_state.RULE = 3;
  pure_terms(Opts(0, 1, 3), 2, 250.0, {1});
  EXPECT_TRUE(d.LTRANS);
  // AOBIT = DLNAI·AOBI and AOBITT = D2AI·AOBI, so BI is treated as independent of T.
  EXPECT_DOUBLE_EQ(d.AOBI[1], d.AI[1] / d.BI[1]);
  EXPECT_DOUBLE_EQ(d.AOBIT[1], d.DLNAI[1] * d.AOBI[1]);
  EXPECT_DOUBLE_EQ(d.AOBITT[1], d.D2AI[1] * d.AOBI[1]);
  EXPECT_DOUBLE_EQ(d.CI[1], 3e-6 + 2e-9 * 250.0);
  EXPECT_DOUBLE_EQ(d.CIT[1], 2e-9);
  // With a zero slope, CI equals the constant exactly at any T, here 400 K.
  d.SHIFT[1] = {3e-6, 0.0};
  pure_terms(Opts(0, 1, 3), 1, 400.0, {1});
  EXPECT_EQ(d.CI[1], 3e-6);
  EXPECT_EQ(d.CIT[1], 0.0);
  // A second option of 0 clears LTRANS again.
  pure_terms(Opts(0, 0, 3), 1, 400.0, {1});
  EXPECT_FALSE(d.LTRANS);
}

TEST(SrkPureTerms, LowTemperatureAndMissingParametersAreReported) {
  load_compounds({kMethane, BankCompound{300.0f, 5e6f, 0.1f, "X"}});
  // model_constants is indexed from 0, so this blanks the second compound, which becomes slot 2
  // with kNoParameters.
  detail::model_constants.omega[1] = kMissing;
  define_type3(0);
  EXPECT_EQ(cd().KALPHA[2], kNoParameters);
  EosCompoundData& d = detail::eos_compound_data;
  // Methane is valid, yet this sentinel survives: no AI is written when a compound in the list
  // lacks parameters.
  d.AI[1] = -1.0;
  const Opts opts(0, 1, 0);
  int list[2] = {1, 2};
  ErrorBuffer<10> err;
  SRKATD(opts.data(), 0, 250.0, 2, list, err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), kSrkNoParameters);
  EXPECT_EQ(d.AI[1], -1.0);
  // LTRANS follows the option even though the call ends in an error.
  EXPECT_TRUE(d.LTRANS);
  // The reused buffer again holds exactly one code, the new one, so SRKATD starts from an empty
  // buffer; T = 0 is refused for methane alone.
  SRKATD(opts.data(), 0, 0.0, 1, list, err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), kSrkTemperatureTooLow);
  EXPECT_EQ(d.AI[1], -1.0);
}

}  // namespace
}  // namespace kelmar
