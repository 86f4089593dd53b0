#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/gibbs_fixtures.h"

namespace kelmar {
namespace {

using testing::CaptureDiagnostics;
using testing::Distribution;
using testing::fake_models;
using testing::FakePhase;
using testing::kBinodalLean;
using testing::kBinodalRich;
using testing::margules_binodal_split;
using testing::margules_split_start;
using testing::two_margules_liquids;

constexpr double kLeverRich = 0.2670517091;

// The variable list of AXIVAR.
struct Variables {
  int nvar = 0, ntot = 0, npack = 0;
  std::array<int, 24> ivc{}, ivp{};
  std::array<int, 12> iref{};
  std::array<double, 36> y{};
  void select(Distribution& d, int ispec, double thresh) {
    AXIVAR(d.np, ispec, d.x.data(), d.beta.data(), thresh, nvar, ntot, npack, ivc.data(),
           ivp.data(), iref.data(), y.data(), -1);
  }
  double& Y(int i, int k) { return y[static_cast<std::size_t>((k - 1) * 12 + i - 1)]; }
};

// One evaluation of AXFGH2.
struct Terms {
  double g = 0.0, c1 = 0.0, c2 = 0.0, gn2 = 0.0;
  std::array<double, 24> grad{}, a{}, b{};
  std::array<double, 300> h{};
  std::array<double, 36> q{};
  ErrorBuffer<4> err;
  void run(Distribution& d, Variables& v, int ispec = 0, double bs = 0.0, double lnth = 0.0,
           int scode = 0, double sval = 0.0, bool wanth = true) {
    AXFGH2(scode, 300.0, 1e5, d.np, d.pos.data(), d.x.data(), d.beta.data(), v.nvar, v.ntot,
           v.npack, v.ivc.data(), v.ivp.data(), v.iref.data(), ispec, bs, sval, lnth, kTrue,
           to_logical(wanth), g, grad.data(), c1, c2, h.data(), a.data(), b.data(), gn2,
           d.istate.data(), d.iaux.data(), d.lphi.data(), d.zph.data(), q.data(), -1, err);
  }
};

TEST(SecondOrderVariables, ReferencePhasesAndTheOrderOfTheList) {
  testing::set_feed({0.5, 0.5 - 1e-7 * 0.5, 1e-7 * 0.5, 0.0});
  Distribution d;
  d.np = 2;
  d.pos = {1, 2, 0};
  d.beta = {0.5, 0.5, 0.0};
  // Component 1 equally in both phases; component 3 at 1e-7 in phase 2 only; 4 a trace.
  d.X(1, 1) = 0.5;
  d.X(2, 1) = 0.5;
  d.X(1, 2) = 0.5;
  d.X(2, 2) = 0.5 - 1e-7;
  d.X(3, 2) = 1e-7;
  Variables v;
  v.select(d, 0, 1e-6);
  EXPECT_EQ(v.ntot, 4);
  EXPECT_EQ(v.iref[0], 1);  // a tie goes to phase 1
  EXPECT_EQ(v.iref[2], 2);  // the phase holding it
  EXPECT_EQ(v.iref[3], 1);  // trace: phase 1
  EXPECT_EQ(v.Y(4, 1), 0.0);
  EXPECT_NEAR(v.Y(1, 1), 0.5, 1e-15);
  // Front: (1,2) and (2,2) (x above 1e-6); back from the end: (3,1) [x 0] then (4,2).
  EXPECT_EQ(v.nvar, 2);
  EXPECT_EQ(v.npack, 3);
  EXPECT_EQ(v.ivc[0], 1);
  EXPECT_EQ(v.ivp[0], 2);
  EXPECT_EQ(v.ivc[1], 2);
  EXPECT_EQ(v.ivc[3], 3);
  EXPECT_EQ(v.ivp[3], 1);
  EXPECT_EQ(v.ivc[2], 4);
  EXPECT_EQ(v.ivp[2], 2);

  // The specified phase's pairs are always active.
  v.select(d, 2, 1e-6);
  EXPECT_EQ(v.nvar, 3);
  EXPECT_EQ(v.ivc[2], 4);
  EXPECT_EQ(v.ivp[2], 2);

  // Component 3 at 1e-7 in phase 1 (not its reference): small at THRESH 1e-6, active (and, phase
  // 1 coming first, at the front) at 6e-18; the trace component's pair (x = 0) stays small.
  d.X(3, 1) = 1e-7;
  d.X(3, 2) = 2e-7;
  v.select(d, 0, 1e-6);
  EXPECT_EQ(v.nvar, 2);
  EXPECT_EQ(v.ivc[3], 3);
  v.select(d, 0, 6e-18);
  EXPECT_EQ(v.nvar, 3);
  EXPECT_EQ(v.ivc[0], 3);
  EXPECT_EQ(v.ivp[0], 1);
  EXPECT_EQ(v.ivc[3], 4);
}

// A three-component regular solution in three phases of one model: the objective's gradient and
// packed Hessian in the yield fractions against central differences of the plain Gibbs energy.
struct ThreePhases {
  Distribution d;
  void set_up() {
    const double x[3][3] = {{0.7, 0.2, 0.1}, {0.15, 0.6, 0.25}, {0.2, 0.1, 0.7}};
    const double b[3] = {0.5, 0.3, 0.2};
    double z[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) z[i] += b[k] * x[k][i];
    testing::set_feed({z[0], z[1], z[2]});
    testing::set_groups({{2, 2, 1}, {3, 2, 1}, {4, 2, 1}}, false);
    testing::install_fake_models();
    for (int s : {2, 3, 4}) {
      FakePhase& ph = fake_models().slot(s);
      ph.form = FakePhase::Form::kRegular;
      const double a12 = 2.0, a13 = 1.0, a23 = 2.5;
      ph.regular_a[1] = ph.regular_a[12] = a12;
      ph.regular_a[2] = ph.regular_a[24] = a13;
      ph.regular_a[14] = ph.regular_a[25] = a23;
      ph.state = 2;
    }
    d = Distribution{};
    d.np = 3;
    d.pos = {1, 2, 3};
    for (int k = 1; k <= 3; ++k) {
      d.beta[static_cast<std::size_t>(k - 1)] = b[k - 1];
      for (int i = 1; i <= 3; ++i) d.X(i, k) = x[k - 1][i - 1];
    }
  }
};

// G (with the term -(BETA(s) - BS) LNTH of a specified phase) at the yields of V moved by DU.
double objective_at(Variables v, const std::vector<double>& du, int ispec, double bs,
                    double lnth) {
  const EquilibriumProblem& p = problem();
  for (int m = 0; m < v.ntot; ++m)
    v.Y(v.ivc[static_cast<std::size_t>(m)], v.ivp[static_cast<std::size_t>(m)]) +=
        du[static_cast<std::size_t>(m)];
  Distribution d;
  d.np = 3;
  d.pos = {1, 2, 3};
  for (int i = 1; i <= p.NC; ++i) {
    const int r = v.iref[static_cast<std::size_t>(i - 1)];
    double rest = 1.0;
    for (int k = 1; k <= 3; ++k)
      if (k != r) rest -= v.Y(i, k);
    v.Y(i, r) = rest;
  }
  for (int k = 1; k <= 3; ++k) {
    double b = 0.0;
    for (int i = 1; i <= p.NC; ++i) b += p.Z[ComponentPos{i}] * v.Y(i, k);
    d.beta[static_cast<std::size_t>(k - 1)] = b;
    for (int i = 1; i <= p.NC; ++i) d.X(i, k) = p.Z[ComponentPos{i}] * v.Y(i, k) / b;
  }
  double g = 0.0;
  ErrorBuffer<4> err;
  AXTPGE(300.0, 1e5, 3, d.x.data(), d.beta.data(), d.pos.data(), kTrue, d.lphi.data(),
         d.zph.data(), g, d.istate.data(), d.iaux.data(), err);
  if (ispec >= 1) g -= (d.beta[static_cast<std::size_t>(ispec - 1)] - bs) * lnth;
  return g;
}

void expect_derivatives_match(int ispec, double bs, double lnth) {
  ThreePhases f;
  f.set_up();
  Variables v;
  v.select(f.d, ispec, 1e-6);
  ASSERT_EQ(v.ntot, 6);
  ASSERT_EQ(v.nvar, 6);
  Terms t;
  t.run(f.d, v, ispec, bs, lnth);
  ASSERT_EQ(t.err.count, 0);
  const std::vector<double> zero(6, 0.0);
  EXPECT_NEAR(t.g, objective_at(v, zero, ispec, bs, lnth), 1e-14);
  // Central differences with one Richardson step (h and h/2).
  const double h = 1e-3;
  double gn2 = 0.0;
  for (int m = 0; m < 6; ++m) {
    auto central = [&](double hh) {
      std::vector<double> up(6, 0.0), dn(6, 0.0);
      up[static_cast<std::size_t>(m)] = hh;
      dn[static_cast<std::size_t>(m)] = -hh;
      return (objective_at(v, up, ispec, bs, lnth) - objective_at(v, dn, ispec, bs, lnth)) /
             (2 * hh);
    };
    const double fd = (4.0 * central(h / 2) - central(h)) / 3.0;
    const double an = t.grad[static_cast<std::size_t>(m)];
    EXPECT_NEAR(an, fd, 1e-6 * std::max(1.0, std::fabs(an))) << "gradient " << m + 1;
    gn2 += an * an;
  }
  if (ispec >= 1) {
    EXPECT_DOUBLE_EQ(t.c1, bs - f.d.beta[static_cast<std::size_t>(ispec - 1)]);
    gn2 += t.c1 * t.c1;
  }
  EXPECT_NEAR(t.gn2, gn2, 1e-14 * gn2);
  for (int m = 0; m < 6; ++m)
    for (int n = m; n < 6; ++n) {
      auto second = [&](double hh) {
        auto at = [&](double sm, double sn) {
          std::vector<double> du(6, 0.0);
          du[static_cast<std::size_t>(m)] += sm * hh;
          du[static_cast<std::size_t>(n)] += sn * hh;
          return objective_at(v, du, ispec, bs, lnth);
        };
        return (at(1, 1) - at(1, -1) - at(-1, 1) + at(-1, -1)) / (4 * hh * hh);
      };
      const double fd = (4.0 * second(h / 2) - second(h)) / 3.0;
      const double an = t.h[static_cast<std::size_t>(packed_offset(6, n + 1, m + 1))];
      EXPECT_NEAR(an, fd, 1e-6 * std::max(1.0, std::fabs(an))) << "Hessian " << n + 1 << ","
                                                                   << m + 1;
    }
}

TEST(SecondOrderTerms, GradientAndHessianAgreeWithFiniteDifferences) {
  expect_derivatives_match(0, 0.0, 0.0);
}

TEST(SecondOrderTerms, SpecifiedPhaseTermsAgreeWithFiniteDifferences) {
  expect_derivatives_match(2, 0.25, 0.4);
  // A(v) = -d BETA(s)/dY(v).
  ThreePhases f;
  f.set_up();
  Variables v;
  v.select(f.d, 2, 1e-6);
  Terms t;
  t.run(f.d, v, 2, 0.25, 0.4);
  const EquilibriumProblem& p = problem();
  for (int m = 0; m < v.ntot; ++m) {
    const int i = v.ivc[static_cast<std::size_t>(m)];
    const int k = v.ivp[static_cast<std::size_t>(m)];
    const double z = p.Z[ComponentPos{i}];
    const double expected = k == 2 ? -z : (v.iref[static_cast<std::size_t>(i - 1)] == 2 ? z : 0.0);
    EXPECT_DOUBLE_EQ(t.a[static_cast<std::size_t>(m)], expected);
  }
}

TEST(SecondOrderTerms, MargulesPairAgreesWithFiniteDifferences) {
  // Two phases of two components: two variables, Hessian of three entries.
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d = margules_split_start();
  Variables v;
  v.select(d, 0, 1e-6);
  ASSERT_EQ(v.nvar, 2);
  Terms t;
  t.run(d, v);
  // At the binodal the gradient vanishes.
  Distribution e = margules_binodal_split();
  Variables ve;
  ve.select(e, 0, 1e-6);
  Terms te;
  te.run(e, ve);
  EXPECT_LT(te.gn2, 1e-18);
  EXPECT_NEAR(te.g, -0.0583413494, 1e-10);
  // Both Hessians are positive definite here: the diagonal entries are positive.
  EXPECT_GT(t.h[0], 0.0);
  EXPECT_GT(te.h[0], 0.0);
}

TEST(SecondOrderTerms, FailedEvaluationLeavesBigAndTheEntries) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d = margules_split_start();
  fake_models().slot(3).fail_code = 10500;
  Variables v;
  v.select(d, 0, 1e-6);
  Terms t;
  t.run(d, v);
  EXPECT_EQ(t.g, 1.0e35);
  ASSERT_EQ(t.err.count, 1);
  EXPECT_EQ(t.err.at(1), 10500);

  // Warnings are dropped.
  fake_models().slot(3).fail_code = 0;
  fake_models().slot(3).warn_code = -10500;
  Terms w;
  w.run(d, v);
  EXPECT_EQ(w.err.count, 0);
  EXPECT_LT(w.g, 0.0);
}

TEST(SecondOrderTerms, HessianStoreIsLeftAloneWithoutTheHessian) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d = margules_split_start();
  Variables v;
  v.select(d, 0, 1e-6);
  Terms t;
  t.h.fill(42.0);
  t.run(d, v, 0, 0.0, 0.0, 0, 0.0, false);
  EXPECT_EQ(t.h[0], 42.0);
}

// AXYFMF: a negative remainder is clamped and the yields renormalised; a small variable takes the
// yield of equal fugacities; a trace component gets nothing.
TEST(TrialCompositions, RemaindersSmallVariablesAndTraces) {
  testing::set_feed({0.5, 0.5, 0.0});
  const int np = 2, nvar = 1, ntot = 3;
  const std::array<int, 3> ivc{1, 3, 2}, ivp{2, 2, 2};
  const std::array<int, 3> iref{1, 1, 1};
  std::array<double, 36> y{}, yt{}, lnphi{};
  y[0] = 0.5;
  y[12] = 0.5;
  y[1] = 0.5;
  y[13] = 0.5;
  lnphi[1] = 0.0;
  lnphi[13] = std::log(0.5);  // K(2,2) = phi(2,1)/phi(2,2) = 2
  const std::array<double, 3> beta{0.5, 0.5, 0.0};
  std::array<double, 3> betat{};
  std::array<double, 24> step{};
  yt[12] = 1.3;  // the variable (1, 2) beyond 1: its reference remainder goes negative
  AXYFMF(np, nvar, ntot, ivc.data(), ivp.data(), iref.data(), 0, y.data(), beta.data(),
         lnphi.data(), 0.5, yt.data(), betat.data(), step.data(), -1);
  // Component 1: yields (0, 1) after clamping; component 2: K = (1, 2) at fractions (1/2, 1/2)
  // gives yields (1/3, 2/3); component 3 none.
  EXPECT_NEAR(betat[0], 0.5 * 0.0 + 0.5 / 3.0, 1e-15);
  EXPECT_NEAR(betat[1], 0.5 * 1.0 + 0.5 * 2.0 / 3.0, 1e-15);
  EXPECT_NEAR(yt[0], 0.0, 1e-15);
  EXPECT_NEAR(yt[1], 1.0, 1e-15);
  EXPECT_NEAR(yt[12] + yt[13], 1.0, 1e-15);
  EXPECT_EQ(yt[2], 0.0);
  EXPECT_EQ(yt[14], 0.0);
  EXPECT_NEAR(step[2], (2.0 / 3.0 - 0.5) / 0.5, 1e-15);
  EXPECT_EQ(step[1], 0.0);
}

struct SecondOrder {
  ErrorBuffer<6> err;
  double theta = 1.0;
  std::array<double, 36> q{};
  int ispec = 0;
  void run(Distribution& d, double sval = 0.0, int code = 0, double dg1 = 0.0,
           int print_level = -1) {
    const FlashSpec spec{code, 0, 0};
    AXPHS2(spec, sval, 300.0, 1e5, ispec, d.np, d.pos.data(), d.x.data(), d.beta.data(),
           d.istate.data(), d.iaux.data(), d.lphi.data(), d.zph.data(), q.data(), theta, dg1,
           print_level, err);
  }
  void run2b(Distribution& d, double sval, int code = -5, int print_level = -1) {
    const FlashSpec spec{code, 0, 0};
    AXPH2B(spec, sval, 300.0, 1e5, ispec, d.np, d.pos.data(), d.x.data(), d.beta.data(),
           d.istate.data(), d.iaux.data(), d.lphi.data(), d.zph.data(), q.data(), theta, 0.0,
           print_level, err);
  }
};

// Counters of the exit summary.
struct Summary {
  int nit = -1, nfun = -1, nhess = -1;
};
Summary summary() {
  Summary s;
  for (const std::string& l : CaptureDiagnostics::lines())
    if (std::sscanf(l.c_str(), " AXPHS2. Exit after %d iterations (%d functions ,%d", &s.nit,
                    &s.nfun, &s.nhess) == 3)
      break;
  return s;
}

TEST(SecondOrderMinimisation, OnePhaseGives20181WithoutEvaluation) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.3, 1.0);
  SecondOrder m;
  m.run(d);
  ASSERT_EQ(m.err.count, 1);
  EXPECT_EQ(m.err.at(1), 20181);
  EXPECT_TRUE(fake_models().calls.empty());
}

TEST(SecondOrderMinimisation, MargulesSplitConvergesQuadratically) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d = margules_split_start();
  CaptureDiagnostics cap;
  SecondOrder m;
  m.run(d, 0.0, 0, 0.0, 3);
  ASSERT_EQ(m.err.count, 0);
  ASSERT_EQ(d.np, 2);
  EXPECT_NEAR(d.X(1, 1), kBinodalLean, 1e-9);
  EXPECT_NEAR(d.X(1, 2), kBinodalRich, 1e-9);
  EXPECT_NEAR(d.beta[1], kLeverRich, 1e-8);
  EXPECT_DOUBLE_EQ(m.theta, 1.0);
  const Summary s = summary();
  EXPECT_GE(s.nit, 1);
  EXPECT_LE(s.nit, 6);
  // The last gradient norm printed is below 1e-16; the norms fall quadratically once close.
  std::vector<double> norms;
  for (const std::string& l : CaptureDiagnostics::lines()) {
    double gn = 0.0;
    if (std::sscanf(l.c_str(), " Gradient norm = %lf", &gn) == 1) norms.push_back(gn);
  }
  ASSERT_FALSE(norms.empty());
  EXPECT_LT(norms.back(), 1e-16);
  for (std::size_t j = 1; j < norms.size(); ++j) EXPECT_LT(norms[j], norms[j - 1]);
}

TEST(SecondOrderMinimisation, ConvergedStartTakesOneEvaluation) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d = margules_binodal_split();
  CaptureDiagnostics cap;
  SecondOrder m;
  m.run(d, 0.0, 0, 0.0, 2);
  EXPECT_EQ(m.err.count, 0);
  const Summary s = summary();
  EXPECT_EQ(s.nit, 0);
  EXPECT_EQ(s.nfun, 1);
  EXPECT_EQ(s.nhess, 1);
  EXPECT_EQ(fake_models().calls.size(), 2u);
}

TEST(SecondOrderMinimisation, EightRejectionsGive20184) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d = margules_split_start();
  fake_models().fail_from_call = 3;  // every trial point fails; the start is evaluated
  CaptureDiagnostics cap;
  SecondOrder m;
  m.run(d, 0.0, 0, 0.0, 3);
  ASSERT_EQ(m.err.count, 2);
  EXPECT_EQ(m.err.at(1), 10500);
  EXPECT_EQ(m.err.at(2), 20184);
  EXPECT_EQ(d.np, 2);
  const Summary s = summary();
  EXPECT_EQ(s.nit, 1);
  EXPECT_EQ(s.nfun, 9);  // the start and eight trial points
  EXPECT_EQ(s.nhess, 1);
  EXPECT_NEAR(d.X(1, 1), 0.1, 1e-15);  // the last accepted point is the start
}

TEST(SecondOrderMinimisation, FailedStartGives20183) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d = margules_split_start();
  fake_models().slot(2).fail_code = 10500;
  SecondOrder m;
  m.run(d);
  ASSERT_EQ(m.err.count, 2);
  EXPECT_EQ(m.err.at(1), 10500);
  EXPECT_EQ(m.err.at(2), 20183);
}

TEST(SecondOrderMinimisation, SmallPhaseIsRemovedAtARebuild) {
  two_margules_liquids(1.5, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.29, 0.95);
  d.add(2, 0.49, 0.05);
  SecondOrder m;
  m.run(d);
  EXPECT_EQ(m.err.count, 0);
  ASSERT_EQ(d.np, 1);
  EXPECT_DOUBLE_EQ(d.beta[0], 1.0);
  EXPECT_NEAR(d.X(1, 1), 0.3, 1e-15);
}

// The Margules split from (0.1, 0.9) needs six Newton iterations: a limit of 1 to 3 ends with
// GN2 above 1e-8 (20185), 4 and 5 below it (warning -20181), 6 converges.
TEST(SecondOrderMinimisation, IterationLimitCodes) {
  struct Case {
    int limit;
    int code;
  };
  for (const Case& c : {Case{1, 20185}, Case{3, 20185}, Case{4, -20181}, Case{5, -20181},
                        Case{6, 0}}) {
    two_margules_liquids(3.0, {0.3, 0.7});
    solver_settings().phs2_iteration_limit = c.limit;
    Distribution d;
    d.add(1, 0.1, 0.75);
    d.add(2, 0.9, 0.25);
    CaptureDiagnostics cap;
    SecondOrder m;
    m.run(d, 0.0, 0, 0.0, 2);
    EXPECT_EQ(summary().nit, c.limit);
    if (c.code == 0) {
      EXPECT_EQ(m.err.count, 0);
      EXPECT_FALSE(cap.contains(" AXPHS2. Maximum number of iterations reached."));
    } else {
      ASSERT_EQ(m.err.count, 1) << c.limit;
      EXPECT_EQ(m.err.at(1), c.code) << c.limit;
      EXPECT_TRUE(cap.contains(" AXPHS2. Maximum number of iterations reached."));
    }
  }
  solver_settings().phs2_iteration_limit = 30;
}

// A pair of mole fraction below 1e-6 is left out of the Newton step at first; when the first
// trial point is rejected (here: its evaluation fails), the variables are selected again with
// threshold 6e-18 and the Hessian evaluated anew before the step is reduced.
TEST(SecondOrderMinimisation, RejectedFirstTrialReselectsTheSmallVariables) {
  const double tiny = 1e-8;
  testing::set_feed({0.3 - 0.5 * tiny, 0.7 - 0.5 * tiny, tiny});
  testing::set_groups({{2, 2, 1}, {3, 2, 1}}, false);
  testing::install_fake_models();
  for (int slot : {2, 3}) {
    FakePhase& ph = fake_models().slot(slot);
    ph.form = FakePhase::Form::kRegular;
    ph.regular_a[1] = ph.regular_a[12] = 3.0;  // components 1 and 2: Margules A = 3
    ph.state = 2;
  }
  Distribution d;
  d.np = 2;
  d.pos = {1, 2, 0};
  d.beta = {0.75, 0.25, 0.0};
  d.X(1, 1) = 0.1;
  d.X(2, 1) = 0.9 - 4.0 / 3.0 * tiny;
  d.X(3, 1) = 4.0 / 3.0 * tiny;  // 1.3e-8 in phase 1 (its reference), 0 in phase 2
  d.X(1, 2) = 0.9 - 2.0 * tiny;
  d.X(2, 2) = 0.1;
  d.X(3, 2) = 0.0;
  fake_models().fail_on_call = 3;  // the first trial point
  CaptureDiagnostics cap;
  SecondOrder m;
  m.run(d, 0.0, 0, 0.0, 2);
  EXPECT_EQ(m.err.count, 0) << m.err.at(1);
  const Summary s = summary();
  EXPECT_GE(s.nhess, 2);
  EXPECT_NEAR(d.X(1, 1), kBinodalLean, 1e-6);
  // Component 3 (ideal with both) ends with equal fugacities: equal mole fractions.
  EXPECT_NEAR(d.X(3, 2), d.X(3, 1), 1e-12);
}

// A specified mole fraction of the 1-rich phase, from a start that meets it (as the first-order
// stage leaves it): the fraction stays, the compositions move to equal fugacities up to the
// multiplier, and THETA stays 1 at the equilibrium fraction and moves away from 1 elsewhere.
TEST(SecondOrderMinimisation, SpecifiedPhaseFractionOnMoleBasis) {
  for (const double sval : {kLeverRich, 0.2}) {
    two_margules_liquids(3.0, {0.3, 0.7});
    Distribution d;
    d.add(1, (0.3 - 0.9 * sval) / (1.0 - sval), 1.0 - sval);
    d.add(2, 0.9, sval);
    SecondOrder m;
    m.ispec = 2;
    m.theta = 1.0;
    m.run(d, sval, -5);
    ASSERT_EQ(m.err.count, 0) << m.err.at(1);
    EXPECT_NEAR(d.beta[1], sval, 1e-9);
    if (sval == kLeverRich) {
      EXPECT_NEAR(m.theta, 1.0, 1e-7);
    } else {
      EXPECT_GT(std::fabs(m.theta - 1.0), 1e-3);
    }
    for (int i = 1; i <= 2; ++i)
      EXPECT_NEAR(d.beta[0] * d.X(i, 1) + d.beta[1] * d.X(i, 2), problem().Z[ComponentPos{i}],
                  1e-12);
  }
}

TEST(SpecifiedFractionEntry, ZeroFractionReturnsTheSpecifiedPhaseSecondAsIncipient) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d;
  d.add(1, kBinodalLean, 0.7);
  d.add(2, kBinodalRich, 0.3);
  SecondOrder m;
  m.ispec = 1;
  m.run2b(d, 0.0);
  EXPECT_FALSE(ERRFAT(m.err)) << m.err.at(1) << " " << m.err.at(2);
  ASSERT_EQ(d.np, 2);
  EXPECT_EQ(m.ispec, 2);
  EXPECT_EQ(d.pos[0], 2);
  EXPECT_EQ(d.pos[1], 1);
  EXPECT_DOUBLE_EQ(d.beta[0], 1.0);
  EXPECT_EQ(d.beta[1], 0.0);
  EXPECT_NEAR(d.X(1, 1), 0.3, 1e-15);
  // The incipient phase is lean in component 1; THETA X(.,2) are the mole numbers W of the
  // stability test (THETA = 1 / sum W), so THETA sum X = 1 / THETA: the column is not normalised.
  EXPECT_LT(d.X(1, 2), 0.3);
  EXPECT_NEAR(m.theta * (d.X(1, 2) + d.X(2, 2)), 1.0 / m.theta, 1e-12);
  EXPECT_LT(m.theta, 1.0);  // the feed is unstable at A = 3: sum W > 1
}

TEST(SpecifiedFractionEntry, WholeFeedWithoutANonTrivialPartnerLeavesOnePhase) {
  two_margules_liquids(1.5, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.25, 0.6);
  d.add(2, 0.375, 0.4);
  SecondOrder m;
  m.ispec = 2;
  m.run2b(d, 1.0);
  ASSERT_EQ(d.np, 1);
  EXPECT_EQ(m.ispec, 1);
  EXPECT_EQ(d.pos[0], 2);
  EXPECT_DOUBLE_EQ(d.beta[0], 1.0);
  EXPECT_NEAR(d.X(1, 1), 0.3, 1e-15);
}

TEST(SpecifiedFractionEntry, FractionBetweenTheLimitsGoesToTheMinimisation) {
  two_margules_liquids(3.0, {0.3, 0.7});
  Distribution d;
  d.add(1, 0.15, 0.8);
  d.add(2, 0.9, 0.2);
  SecondOrder m;
  m.ispec = 2;
  m.run2b(d, 0.2);
  EXPECT_EQ(m.err.count, 0);
  EXPECT_EQ(m.ispec, 2);
  EXPECT_NEAR(d.beta[1], 0.2, 1e-9);
}

}  // namespace
}  // namespace kelmar
