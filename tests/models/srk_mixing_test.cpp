// Binary parameters at temperature and the mixing rules of the cubic equation of state: the
// mixture attraction term and all its derivatives against central differences for every rule,
// the rule's special cases and codes, and the answer of the excess-energy rules while no
// activity model exists.
#include <gtest/gtest.h>

#include <cmath>

#include "models/phprop.h"
#include "tests/support/srk_support.h"

namespace kelmar {
namespace {

using namespace srk_test;

// Shorthand for the shared mixture state. Each rule writes its results there, and mix() reads them
// back after the rule has run.
const EosMixtureState& st() { return eos_mixture_state(); }

// The mixture terms that a rule returns.
struct Mix {
  // Error count left in the buffer once the rule has run. code is the first entry, err.at(1),
  // which is read even when the count is zero.
  int nerr = 0;
  int code = 0;
  // Copied from NSUM, BMIX and position 0 of AMIX, AMIXT and AMIXTT, which hold the mixture
  // attraction and its first and second temperature derivatives.
  double nsum = 0, bmix = 0, a = 0, at = 0, att = 0;
  // aij runs row by row over the lower triangle. For n = 3 its positions 0..5 hold the pairs
  // (1,1), (2,1), (2,2), (3,1), (3,2), (3,3).
  std::vector<double> ai, ait, aij;  // by list position; aij packed by list positions
};

// Prepares pure terms and binary parameters (LTEMP) and runs the rule of OPTS at T, P, X.
Mix mix(const Opts& opts, double t, double p, const std::vector<double>& x) {
  // The list is 1..n, so list position k-1 and compound number k name the same compound, and the
  // vectors can be filled by compound number.
  const int n = static_cast<int>(x.size());
  std::vector<int> list;
  for (int k = 1; k <= n; ++k) list.push_back(k);
  Mix m;
  ErrorBuffer<10> err;
  int ifound = 0, iaux = 0;
  // The set-up call has to run first, because the rule reads the pure terms and the binary
  // parameters that it leaves in the shared state. The test expects it to report no error.
  SRKPHS(true, 2, 2, opts.data(), -1, ifound, iaux, t, p, n, list.data(), x.data(), err);
  EXPECT_EQ(err.count, 0);
  // opts.v[2] picks the rule. opts.v[3] is handed to rules 1, 2 and 4..7 as their first argument.
  const int rule = opts.v[2];
  switch (rule) {
    case 0: SRKMR0(2, 2, t, p, n, list.data(), x.data(), err); break;
    case 1: SRKMR1(opts.v[3], 2, 2, t, p, n, list.data(), x.data(), err); break;
    case 3: SRKMR3(2, 2, t, p, n, list.data(), x.data(), err); break;
    default: {
      // Rules 2 and 4..7 share SRKGEM. Rule 2 maps to variant 1, and rules 4, 5, 6 and 7 map to
      // variants 2, 3, 4 and 5.
      const int variant = rule == 2 ? 1 : rule - 2;
      SRKGEM(opts.v[3], variant, 2, 2, t, p, n, list.data(), x.data(), err);
    }
  }
  m.nerr = err.count;
  m.code = err.at(1);
  m.nsum = st().NSUM;
  m.bmix = st().BMIX;
  m.a = st().AMIX[0];
  m.at = st().AMIXT[0];
  m.att = st().AMIXTT[0];
  for (int k = 1; k <= n; ++k) {
    m.ai.push_back(st().AMIX[k]);
    m.ait.push_back(st().AMIXT[k]);
    // Past position 0, AMIXTT holds the second amount derivatives of the attraction, stored packed
    // by pair. The difference test compares these entries with differences of AMIX(k).
    for (int j = 1; j <= k; ++j) m.aij.push_back(st().AMIXTT[packed_pair(k, j)]);
  }
  return m;
}

// A Margules activity model for tests: gE/RT = (c/T) x1 x2 / n over the first two list
// compounds, with every derivative the rules read.
void margules_model(int, int, int, double t, int nc, const int* list, const double* x,
                    double& gex0, double& gext0, double* gex, double& gextt0, double* gext,
                    double* gexn, ErrorList& err) {
  // The list is cleared first, so the early returns for fewer than two compounds or a total of
  // zero or less report no error and write no outputs.
  err.reset();
  if (nc < 2) return;
  const double c = 350.0;
  const double x1 = x[0], x2 = x[1];
  double n = 0.0;
  for (int k = 0; k < nc; ++k) n += x[k];
  if (n <= 0.0) return;
  // w is c/T, and wt and wtt are its first and second temperature derivatives. At T = 260, w =
  // 350/260 ≈ 1.346.
  const double w = c / t, wt = -c / (t * t), wtt = 2.0 * c / (t * t * t);
  // For x = (0.3, 0.5, 0.4): n = 1.2 and g = 0.15 / 1.2 = 0.125.
  const double g = x1 * x2 / n;
  // Amount derivatives of g = x1 x2 / n (every compound enters n).
  std::vector<double> gd(nc), gdd(nc * nc);
  for (int k = 0; k < nc; ++k) {
    // own is the derivative of x1 x2 with respect to compound k, and it is zero beyond the first
    // two. The quotient rule then gives gd. For the numbers above, gd[0] = 0.5/1.2 - 0.125/1.2 =
    // 0.3125, and gd[2] = -0.125/1.2.
    const double own = (k == 0 ? x2 : 0.0) + (k == 1 ? x1 : 0.0);
    gd[k] = own / n - g / n;
  }
  for (int k = 0; k < nc; ++k) {
    for (int m = 0; m < nc; ++m) {
      const double cross = ((k == 0 && m == 1) || (k == 1 && m == 0)) ? 1.0 : 0.0;
      const double ok = (k == 0 ? x2 : 0.0) + (k == 1 ? x1 : 0.0);
      const double om = (m == 0 ? x2 : 0.0) + (m == 1 ? x1 : 0.0);
      // Second derivative of x1 x2 / n, which is symmetric in k and m. Only the (1,2) pair carries
      // the cross term 1/n.
      gdd[k * nc + m] = cross / n - ok / (n * n) - om / (n * n) + 2.0 * g / (n * n);
    }
  }
  gex0 = w * g;
  gext0 = wt * g;
  gextt0 = wtt * g;
  for (int k = 0; k < nc; ++k) {
    // The outputs are indexed by compound number minus one, not by list position. gexn keeps only
    // the lower triangle of list positions (m <= k).
    gex[list[k] - 1] = w * gd[k];
    gext[list[k] - 1] = wt * gd[k];
    for (int m = 0; m <= k; ++m) gexn[packed_pair(list[k], list[m]) - 1] = w * gdd[k * nc + m];
  }
}

class SrkMixingRules : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // The k_ij tables below give each pair a constant, linear or quadratic temperature function,
    // so that AMIXT and AMIXTT also carry k_ij derivatives.
    load_compounds({kMethane, kPropane, kCarbonDioxide});
    // Rule 0 and 1..7: instance 1 linear in T; rule 3 uses instances 1, 2 and 3.
    set_kij(1, 2, 1, {0.02f, 1e-4f});
    set_kij(1, 3, 1, {0.09f, -5e-5f});
    set_kij(1, 3, 2, {0.12f, 0.0f});
    set_kij(2, 2, 1, {-0.01f, 2e-5f, 1e-8f});
    set_kij(2, 3, 1, {0.05f, 0.0f, 0.0f});
    set_kij(2, 3, 2, {0.03f, 1e-5f, -2e-8f});
    set_kij(3, 2, 1, {0.3f, -4e-4f, 1e-7f});
    set_kij(3, 3, 1, {-0.2f, 0.0f, 0.0f});
    set_kij(3, 3, 2, {0.1f, 2e-4f, 0.0f});
    // The excess-energy rules read the activity model through srk_dependencies. The phase-kind
    // check is swapped for one that only clears the list, so it never reports.
    detail::srk_dependencies.activity_model = &margules_model;
    detail::srk_dependencies.phase_kind_check = [](int, int, ErrorList& err) { err.reset(); };
    const int rule = GetParam();
    ErrorBuffer<10> err;
    // The definition vector must match opts(). The rule runs with the same option entries the
    // model was defined with.
    define_type17({0, 0, rule, 1, 2, 3}, err);
    ASSERT_EQ(err.count, 0);
  }
  Opts opts() const { return Opts(0, 0, GetParam(), 1, 2, 3); }
};

TEST_P(SrkMixingRules, AttractionDerivativesAgreeWithCentralDifferences) {
  const double t = 260.0, p = 2e6;
  // The amounts sum to 1.2, not 1. This keeps the degree-2 and degree-1 homogeneity checks below
  // from passing through normalisation alone.
  const std::vector<double> x{0.3, 0.5, 0.4};
  const Mix o = mix(opts(), t, p, x);
  ASSERT_EQ(o.nerr, 0);
  const double tol = 1e-6;
  // A step of 1e-3 K. The error of a central difference falls with the square of the step.
  const double h = 1e-3;
  const Mix tp = mix(opts(), t + h, p, x), tm = mix(opts(), t - h, p, x);
  EXPECT_TRUE(close_to(o.at, (tp.a - tm.a) / (2 * h), tol));
  EXPECT_TRUE(close_to(o.att, (tp.at - tm.at) / (2 * h), tol));
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(close_to(o.ait[k], (tp.ai[k] - tm.ai[k]) / (2 * h), tol)) << "AMIXT " << k;
  }
  // The amount step is far smaller, because each amount enters the attraction quadratically.
  const double hx = 1e-6;
  for (int j = 0; j < 3; ++j) {
    std::vector<double> xp = x, xm = x;
    xp[j] += hx;
    xm[j] -= hx;
    const Mix a = mix(opts(), t, p, xp), b = mix(opts(), t, p, xm);
    EXPECT_TRUE(close_to(o.ai[j], (a.a - b.a) / (2 * hx), tol)) << "AMIX " << j;
    for (int k = 0; k < 3; ++k) {
      // Maps the pair (k, j), in either order, to its lower-triangle slot. For example, k = 0 and
      // j = 2 give 2*3/2 + 0 = 3, the same slot as (2, 0).
      const int pos = k >= j ? k * (k + 1) / 2 + j : j * (j + 1) / 2 + k;
      EXPECT_TRUE(close_to(o.aij[pos], (a.ai[k] - b.ai[k]) / (2 * hx), tol, std::fabs(o.ai[k])))
          << "AMIXTT " << k << "," << j;
    }
  }
  // Homogeneity: AMIX(0) is of degree 2 in the amounts, BMIX of degree 1.
  double euler = 0.0, bsum = 0.0;
  for (int k = 0; k < 3; ++k) {
    // Euler's theorem: the sum of x_k dA/dn_k equals 2A for a function of degree 2. BI is indexed
    // by compound number from 1, hence k + 1.
    euler += x[k] * o.ai[k];
    bsum += x[k] * eos_compound_data().BI[k + 1];
  }
  EXPECT_TRUE(close_to(euler, 2.0 * o.a, 1e-12));
  EXPECT_TRUE(close_to(o.bmix, bsum, 1e-14));
  // 0.3 + 0.5 + 0.4 = 1.2.
  EXPECT_TRUE(close_to(o.nsum, 1.2, 1e-15));
}

TEST_P(SrkMixingRules, PropertiesOfTheRuleAgreeWithCentralDifferences) {
  // The properties of a liquid state with this rule's mixture terms.
  const double t = 230.0, p = 3e6;
  const std::vector<double> x{0.2, 0.6, 0.2};
  const Opts o = opts();
  // Request 2 at 230 K and 3 MPa is expected to come back with ifound 2.
  const Props base = evaluate(o, 2, t, p, x);
  ASSERT_EQ(base.nerr, 0);
  ASSERT_EQ(base.ifound, 2);
  const double h = 1e-3;
  const Props a = evaluate(o, 2, t + h, p, x), b = evaluate(o, 2, t - h, p, x);
  for (int k = 0; k < 3; ++k) {
    // The tolerance adds a floor of 1e-4/T for ln phi slopes that lie near zero.
    EXPECT_TRUE(close_to(base.dlpdt[k], (a.lnphi[k] - b.lnphi[k]) / (2 * h), 1e-6, 1e-4 / t));
  }
  EXPECT_TRUE(close_to(base.dhdt, (a.h - b.h) / (2 * h), 1e-6));
  for (int j = 0; j < 3; ++j) {
    std::vector<double> xp = x, xm = x;
    xp[j] += 1e-6;
    xm[j] -= 1e-6;
    const Props c = evaluate(o, 2, t, p, xp), d = evaluate(o, 2, t, p, xm);
    for (int k = 0; k < 3; ++k) {
      // Same lower-triangle packing as in the attraction test.
      const int pos = k >= j ? k * (k + 1) / 2 + j : j * (j + 1) / 2 + k;
      EXPECT_TRUE(close_to(base.dlpdn[pos], (c.lnphi[k] - d.lnphi[k]) / 2e-6, 1e-6, 1e-2));
    }
  }
}

// Both tests run once for each rule 0..7, named Rule0..Rule7.
INSTANTIATE_TEST_SUITE_P(EveryRule, SrkMixingRules, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Rule" + std::to_string(info.param);
                         });

// ----- Rule 0 ----------------------------------------------------------------------------------

TEST(SrkRule0, OneCompound) {
  load_compounds({kPropane});
  ErrorBuffer<10> err;
  define_type17({0}, err);
  // One compound with x = 0.7: a = 0.49 a1, da/dn = 2 · 0.7 · a1 = 1.4 a1, and d2a/dn2 = 2 a1.
  const Mix m = mix(Opts(0), 300.0, 1e5, {0.7});
  const double a = eos_compound_data().AI[1];
  EXPECT_DOUBLE_EQ(m.a, 0.49 * a);
  EXPECT_DOUBLE_EQ(m.ai[0], 1.4 * a);
  EXPECT_DOUBLE_EQ(m.aij[0], 2.0 * a);
}

TEST(SrkRule0, KijOfOneIsRaisedToSmallAndItsSlopeIgnored) {
  load_compounds({kMethane, kPropane});
  // With k = 1, the factor 1 - k is 0 and is raised to SMALL, and the slope 0.5 is not used. The
  // test checks this below.
  set_kij(1, 2, 1, {1.0f, 0.5f});
  ErrorBuffer<10> err;
  define_type17({0, 0, 0, 1}, err);
  const double t = 300.0;
  const Mix m = mix(Opts(0, 0, 0, 1), t, 1e5, {0.5, 0.5});
  const EosCompoundData& d = eos_compound_data();
  // aij[1] is the (2,1) pair: 2 · SMALL · sqrt(a1 a2).
  EXPECT_DOUBLE_EQ(m.aij[1], 2.0 * machine().SMALL * d.SQAI[1] * d.SQAI[2]);
  // With x = (0.5, 0.5), the diagonal terms give 0.25 (a1 + a2). The SMALL cross term lies below
  // the 1e-14 tolerance, and so does its temperature slope.
  EXPECT_TRUE(close_to(m.a, 0.25 * (d.AI[1] + d.AI[2]), 1e-14));
  EXPECT_TRUE(close_to(m.at, 0.25 * (d.AIT[1] + d.AIT[2]), 1e-14));
}

TEST(SrkRule0, TinyAmountsCountAsZero) {
  load_compounds({kMethane, kPropane});
  ErrorBuffer<10> err;
  define_type17({0}, err);
  // 1e-20 is expected to count as exactly zero. nsum comes out at exactly 1.0, and every result
  // matches the (0, 1) run bit for bit.
  const Mix m = mix(Opts(0), 300.0, 1e5, {1e-20, 1.0});
  const Mix pure = mix(Opts(0), 300.0, 1e5, {0.0, 1.0});
  EXPECT_EQ(m.nsum, 1.0);
  EXPECT_EQ(m.bmix, pure.bmix);
  EXPECT_EQ(m.a, pure.a);
  EXPECT_EQ(m.ai[0], pure.ai[0]);
}

// Asked for the values alone, rule 0 reads the pair attractions formed with the binary
// parameters; its answer is bit for bit that of a request with every derivative, equals the
// double sum sum_ij x_i x_j (1 - k_ij) sqrt(a_i a_j), and does not depend on the list order.
// The lists out of rising order follow one another (one of them twice, and a shorter one of the
// same compounds), so that the positions the lean loop keeps for its last list are renewed with
// every other list and reused only for the same one.
TEST(SrkRule0, ValuesAloneEqualTheFullRequestInAnyListOrder) {
  load_compounds({kMethane, kPropane, kCarbonDioxide, kHydrogen, kWater, kEthane});
  set_kij(1, 2, 1, {0.02f, 1e-4f});
  set_kij(1, 3, 1, {0.09f, -5e-5f});
  set_kij(1, 5, 3, {-0.15f, 2e-4f});
  set_kij(1, 6, 5, {1.0f, 0.0f});  // 1 - k raised to SMALL
  ErrorBuffer<10> err;
  define_type17({0, 0, 0, 1}, err);
  ASSERT_EQ(err.count, 0);
  const double t = 310.0, p = 4e6;
  // xs is indexed by compound number, and each list takes its x in list order.
  const std::vector<double> xs{0.3, 0.1, 0.25, 0.05, 0.2, 0.1};
  const EosMixtureState& m = eos_mixture_state();
  const EosCompoundData& d = eos_compound_data();
  for (const std::vector<int>& list :
       {std::vector<int>{1, 2, 3, 4, 5, 6}, std::vector<int>{5, 2, 6, 1, 4, 3},
        std::vector<int>{3, 4, 1, 6, 2, 5}, std::vector<int>{5, 2, 6, 1, 4, 3},
        std::vector<int>{6, 5, 4, 3, 2, 1}, std::vector<int>{5, 2, 6, 1},
        std::vector<int>{2, 6, 1, 5}}) {
    const int n = static_cast<int>(list.size());
    std::vector<double> x;
    for (int c : list) x.push_back(xs[static_cast<std::size_t>(c - 1)]);
    int ifound = 0, iaux = 0;
    SRKPHS(true, 2, 2, Opts(0, 0, 0, 1).data(), -1, ifound, iaux, t, p, n, list.data(), x.data(),
           err);
    ASSERT_EQ(err.count, 0);
    SRKMR0(2, 2, t, p, n, list.data(), x.data(), err);
    ASSERT_EQ(err.count, 0);
    const auto full = m.AMIX;
    // The lean request (0, 1) runs after a full one. The whole AMIX array is compared, so this
    // call must leave every entry equal to what the full call wrote.
    SRKMR0(0, 1, t, p, n, list.data(), x.data(), err);
    ASSERT_EQ(err.count, 0);
    EXPECT_EQ(m.AMIX, full);
    double a = 0.0;
    for (int i : list)
      for (int j : list) {
        // KMAT holds k_ij only where the first index is the larger, so the pair is read in that
        // order.
        const double k = i == j ? 0.0 : (i > j ? m.KMAT[i][j] : m.KMAT[j][i]);
        a += xs[static_cast<std::size_t>(i - 1)] * xs[static_cast<std::size_t>(j - 1)] *
             std::max(machine().SMALL, 1.0 - k) * d.SQAI[i] * d.SQAI[j];
      }
    EXPECT_TRUE(close_to(m.AMIX[0], a, 1e-14));
  }
  // The stored parameter stays at float 1.0. Only the product uses max(SMALL, 1 - k).
  EXPECT_EQ(m.KMAT[6][5], double(1.0f));
}

// Codes of every rule in the order of their checks.
struct RuleCodes {
  int rule;
  // The expected codes for a bad pressure, a negative amount, a zero total and a compound without
  // parameters.
  MixingRuleCodes codes;
};

class SrkRuleCodes : public ::testing::TestWithParam<RuleCodes> {};

TEST_P(SrkRuleCodes, ChecksInOrder) {
  const RuleCodes& c = GetParam();
  load_compounds({kMethane, kPropane});
  set_kij(1, 2, 1, {0.01f});
  detail::srk_dependencies.activity_model = &margules_model;
  detail::srk_dependencies.phase_kind_check = [](int, int, ErrorList& err) { err.reset(); };
  ErrorBuffer<10> err;
  define_type17({0, 0, c.rule, 1}, err);
  ASSERT_EQ(err.count, 0);
  const Opts opts(0, 0, c.rule, 1);
  int list[2] = {1, 2};
  auto run = [&](double t, double p, std::vector<double> x, int ireq = 0) {
    ErrorBuffer<10> e;
    int ifound = -5, iaux = -5;
    // count starts at 4 and ifound at -5. A count of 1 afterwards shows the set-up replaced the
    // list, and an unchanged ifound shows nothing was found.
    e.count = 4;  // a set-up starts its own list
    SRKPHS(true, 1, 1, opts.data(), ireq, ifound, iaux, t, p, 2, list, x.data(), e);
    EXPECT_EQ(e.count, 1);
    EXPECT_EQ(ifound, -5);
    return e.at(1);
  };
  // Pressure 0 together with a negative amount must report the pressure code, so the pressure
  // check comes first. The next line shows the amount-sign check precedes the total check.
  EXPECT_EQ(run(300.0, 0.0, {-1.0, 1.0}), c.codes.pressure);
  EXPECT_EQ(run(300.0, 1e5, {-1.0, 1.0}), c.codes.negative_amount);
  EXPECT_EQ(run(300.0, 1e5, {0.0, 0.0}), c.codes.total_amount);
  // A compound whose parameters went missing after the pure terms were prepared.
  ErrorBuffer<10> e;
  SRKATD(opts.data(), 1, 300.0, 2, list, e);
  // The pure terms are prepared before KALPHA is spoiled. The call without the set-up then has to
  // notice the missing parameters on its own.
  detail::eos_compound_data.KALPHA[2] = kNoParameters;
  int ifound = -5, iaux = -5;
  double x[2] = {0.5, 0.5};
  SRKPHS(false, 1, 1, opts.data(), 0, ifound, iaux, 300.0, 1e5, 2, list, x, e);
  EXPECT_EQ(e.count, 1);
  EXPECT_EQ(e.at(1), c.codes.no_parameters);
  EXPECT_EQ(ifound, -5);
}

void PrintTo(const RuleCodes& c, std::ostream* os) { *os << "rule " << c.rule; }

INSTANTIATE_TEST_SUITE_P(EveryRule, SrkRuleCodes,
                         ::testing::Values(RuleCodes{0, kRule0Codes}, RuleCodes{3, kRule3Codes},
                                           RuleCodes{1, kRule1Codes},
                                           RuleCodes{2, kExcessRuleCodes},
                                           RuleCodes{7, kExcessRuleCodes}),
                         [](const ::testing::TestParamInfo<RuleCodes>& info) {
                           return "Rule" + std::to_string(info.param.rule);
                         });

TEST(SrkMixingRuleCodes, TemperatureBelowSmall) {
  load_compounds({kMethane});
  ErrorBuffer<10> err;
  define_type17({0}, err);
  int list[1] = {1};
  double x[1] = {1.0};
  // T = 0 lies below SMALL. Each rule family is expected to report its own code, and err.at(1) is
  // read after each call.
  SRKMR0(0, 1, 0.0, 1e5, 1, list, x, err);
  EXPECT_EQ(err.at(1), 12672);
  SRKMR3(0, 1, 0.0, 1e5, 1, list, x, err);
  EXPECT_EQ(err.at(1), 12662);
  SRKMR1(1, 0, 1, 0.0, 1e5, 1, list, x, err);
  EXPECT_EQ(err.at(1), 12652);
  SRKGEM(1, 1, 0, 1, 0.0, 1e5, 1, list, x, err);
  EXPECT_EQ(err.at(1), 12642);
}

TEST(SrkMixingRuleCodes, TotalBelowSmallStopsBeforeTheRoot) {
  load_compounds({kMethane});
  ErrorBuffer<10> err;
  define_type17({0}, err);
  const Opts opts(0);
  int list[1] = {1};
  double x[1] = {0.0};
  int ifound = -5, iaux = -5;
  // VROOT is preset to -3, so an unchanged value after the call shows that no root was sought.
  detail::eos_mixture_state.VROOT = -3.0;
  SRKPHS(true, 1, 1, opts.data(), 0, ifound, iaux, 300.0, 1e5, 1, list, x, err);
  EXPECT_EQ(err.count, 1);
  EXPECT_EQ(err.at(1), 12675);
  EXPECT_EQ(ifound, -5);
  EXPECT_EQ(st().VROOT, -3.0);
}

// ----- Rule 3 and its binary parameters -------------------------------------------------------

TEST(SrkRule3, WithoutParameterSetsTheWeightsAreTheCovolumes) {
  load_compounds({kMethane, kPropane, kCarbonDioxide});
  ErrorBuffer<10> err;
  define_type17({0, 0, 3}, err);
  ASSERT_EQ(err.count, 0);
  const std::vector<double> x{0.2, 0.3, 0.5};
  // Parameter sets 0 and 11 fall outside 1..10. The SrkKij test shows such sets leave every k_ij
  // at 0.
  mix(Opts(0, 0, 3, 0, 11, 0), 280.0, 1e6, x);
  const EosCompoundData& d = eos_compound_data();
  for (int p = 1; p <= 3; ++p) {
    // Without parameter sets, every weight in row p equals the covolume b_p, whatever the column.
    for (int q = 1; q <= 3; ++q) EXPECT_DOUBLE_EQ(st().BXMAT[p][q], d.BI[p]);
  }
  // eps_i = sum_j x_j b_j e_ji / sum_j x_j b_j with e_pq = 2 sqrt(a_p a_q)/(b_p + b_q).
  for (int i = 1; i <= 3; ++i) {
    double num = 0.0, den = 0.0;
    for (int j = 1; j <= 3; ++j) {
      // The diagonal a_i/b_i is the same formula with q = p: 2 sqrt(a_i a_i) / (2 b_i).
      const double e = j == i ? d.AI[i] / d.BI[i]
                              : 2.0 * std::sqrt(d.AI[i] * d.AI[j]) / (d.BI[i] + d.BI[j]);
      num += x[j - 1] * d.BI[j] * e;
      den += x[j - 1] * d.BI[j];
    }
    EXPECT_TRUE(close_to(st().ELOC[i], num / den, 1e-13));
  }
}

TEST(SrkKij, TemperatureFunctionsOfTheTables) {
  load_compounds({kMethane, kPropane, kCarbonDioxide});
  set_kij(1, 2, 1, {0.1f});
  set_kij(2, 2, 1, {0.1f, 2e-4f});
  set_kij(3, 2, 1, {0.1f, 2e-4f, -3e-7f});
  set_kij(4, 2, 1, {0.0f});
  // The stored value is written directly to the fake table, so reading it back exact checks that
  // such a value is passed through and not replaced.
  fake_kij().value[4][0][1] = 1e-20f;  // a value set to zero
  ErrorBuffer<10> err;
  define_type17({0}, err);
  // The list is out of order, yet entries are read by compound number, so the (2,1) pair sits at
  // KMAT[2][1].
  int list[3] = {3, 1, 2};
  const double t = 250.0;
  EosMixtureState& s = detail::eos_mixture_state;
  SRKKIJ(1, 2, t, 3, list);
  EXPECT_EQ(s.KMAT[2][1], double(0.1f));
  // A constant table gives a zero slope.
  EXPECT_EQ(s.KMATT[2][1], 0.0);
  SRKKIJ(2, 2, t, 3, list);
  EXPECT_DOUBLE_EQ(s.KMAT[2][1], double(0.1f) + double(2e-4f) * t);
  EXPECT_DOUBLE_EQ(s.KMATT[2][1], double(2e-4f));
  EXPECT_EQ(s.KMATTT[2][1], 0.0);
  SRKKIJ(3, 2, t, 3, list);
  EXPECT_DOUBLE_EQ(s.KMAT[2][1], double(0.1f) + double(2e-4f) * t + double(-3e-7f) * t * t);
  EXPECT_DOUBLE_EQ(s.KMATT[2][1], double(2e-4f) + 2.0 * double(-3e-7f) * t);
  EXPECT_DOUBLE_EQ(s.KMATTT[2][1], 2.0 * double(-3e-7f));
  // LT 3 computes the value only.
  s.KMATT[2][1] = 9.0;
  SRKKIJ(3, 3, t, 3, list);
  EXPECT_EQ(s.KMATT[2][1], 9.0);
  // Table 4 with LT 0 stores the tiny value as it is.
  SRKKIJ(4, 0, t, 3, list);
  EXPECT_EQ(s.KMAT[2][1], double(1e-20f));
  // No parameter set, or one outside 1..10: every k_ij is 0; only the strict lower triangle.
  s.KMAT[1][2] = 5.0;
  for (int iset : {0, 11}) {
    SRKKIJ(iset, 0, t, 3, list);
    EXPECT_EQ(s.KMAT[2][1], 0.0);
    EXPECT_EQ(s.KMAT[3][1], 0.0);
    EXPECT_EQ(s.KMAT[3][2], 0.0);
  }
  // The upper triangle is never written, so 5.0 survives both calls.
  EXPECT_EQ(s.KMAT[1][2], 5.0);
}

TEST(SrkKij, PairsWithAnIonAreNotWritten) {
  load_compounds({kMethane, BankCompound{300.0f, 5e6f, 0.1f, "IONIC", 3}});
  set_kij(1, 2, 1, {0.1f});
  ErrorBuffer<10> err;
  define_type17({0}, err);
  detail::eos_mixture_state.KMAT[2][1] = 7.0;
  int list[2] = {1, 2};
  SRKKIJ(1, 0, 300.0, 2, list);
  // KMAT[2][1] was preset to 7. It is expected to stay 7, because a pair with the IONIC compound
  // is not written.
  EXPECT_EQ(st().KMAT[2][1], 7.0);
}

TEST(SrkKij, Rule3WeightDerivativesAgreeWithCentralDifferences) {
  load_compounds({kMethane, kPropane});
  set_kij(1, 2, 1, {0.05f, 1e-4f, 0.0f});
  set_kij(2, 2, 1, {-0.02f, 0.0f, 3e-8f});
  set_kij(3, 2, 1, {0.4f, -1e-3f, 2e-6f});
  ErrorBuffer<10> err;
  define_type17({0, 0, 3, 1, 2, 3}, err);
  ASSERT_EQ(err.count, 0);
  const Opts opts(0, 0, 3, 1, 2, 3);
  auto at = [&](double t) {
    mix(opts, t, 1e6, {0.5, 0.5});
    // A snapshot of six matrices. Index base + 1 is the temperature derivative of index base, and
    // base + 2 is the derivative of base + 1. This holds for the KMAT family at base 0 and the
    // BXMAT family at base 3.
    return std::array<PairMatrix, 6>{st().KMAT,  st().KMATT,  st().KMATTT,
                                     st().BXMAT, st().BXMATT, st().BXMATTT};
  };
  const double t = 270.0, h = 1e-3;
  const auto o = at(t), p = at(t + h), m = at(t - h);
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      for (int base : {0, 3}) {
        EXPECT_TRUE(close_to(o[base + 1][i][j], (p[base][i][j] - m[base][i][j]) / (2 * h), 1e-6,
                             1e-6 * std::fabs(o[base][i][j])));
        EXPECT_TRUE(close_to(o[base + 2][i][j], (p[base + 1][i][j] - m[base + 1][i][j]) / (2 * h),
                             1e-6, 1e-6 * std::fabs(o[base][i][j])));
      }
    }
  }
}

// ----- Excess-energy rules without an activity model -------------------------------------------

TEST(SrkExcessRules, WithoutAnActivityModelReportItsCodeAndReadNoOldScratch) {
  load_compounds({kMethane, kPropane});
  detail::srk_dependencies.phase_kind_check = [](int, int, ErrorList& err) { err.reset(); };
  for (int rule : {1, 2, 4, 5, 6, 7}) {
    SCOPED_TRACE(rule);
    ErrorBuffer<10> err;
    define_type17({0, 0, rule, 1}, err);
    ASSERT_EQ(err.count, 0);
    EosMixtureState& s = detail::eos_mixture_state;
    // The scratch is filled with 123 and AMIX[0] with -4. After the failure, GEX, GEXN and GEXT0
    // must read zero and AMIX[0] must be unchanged, so the rule cleared its scratch and wrote no
    // attraction.
    s.GEX.fill(123.0);
    s.GEXN.fill(123.0);
    s.GEXT.fill(123.0);
    s.GEXT0 = 123.0;
    s.GEXTT0 = 123.0;
    s.AMIX[0] = -4.0;
    const Opts opts(0, 0, rule, 1);
    int list[2] = {1, 2};
    double x[2] = {0.4, 0.6};
    int ifound = -5, iaux = -5;
    SRKPHS(true, 2, 2, opts.data(), 0, ifound, iaux, 300.0, 1e5, 2, list, x, err);
    EXPECT_EQ(err.count, 1);
    EXPECT_EQ(err.at(1), kActivityModelAbsent);
    EXPECT_EQ(ifound, -5);
    EXPECT_EQ(s.AMIX[0], -4.0);
    for (double g : s.GEX) EXPECT_EQ(g, 0.0);
    for (double g : s.GEXN) EXPECT_EQ(g, 0.0);
    EXPECT_EQ(s.GEXT0, 0.0);
    // A single compound needs no activity model.
    SRKPHS(true, 2, 2, opts.data(), 0, ifound, iaux, 300.0, 1e5, 1, list, x, err);
    EXPECT_EQ(err.count, 0);
    EXPECT_EQ(ifound, 1);
  }
}

TEST(SrkExcessRules, PureCompoundRecoversItsOwnAttraction) {
  // For one compound every excess-energy rule reproduces a_i of the pure compound (rules with
  // L = 0 exactly; the co-volume term vanishes for b = b_i).
  load_compounds({kPropane});
  detail::srk_dependencies.phase_kind_check = [](int, int, ErrorList& err) { err.reset(); };
  for (int rule : {1, 2, 4, 5, 6, 7}) {
    SCOPED_TRACE(rule);
    ErrorBuffer<10> err;
    define_type17({0, 0, rule, 1}, err);
    const Mix m = mix(Opts(0, 0, rule, 1), 300.0, 1e5, {1.0});
    ASSERT_EQ(m.nerr, 0);
    // With one compound, b equals b_i, so the co-volume term of every rule drops out.
    EXPECT_TRUE(close_to(m.a, eos_compound_data().AI[1], 1e-12));
  }
}

}  // namespace
}  // namespace kelmar
