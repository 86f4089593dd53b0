// The checks of a PT flash result as an equilibrium, for tests of the real package: status 0,
// amounts and compositions normalised, material balance, equal ln(x phi) of every component
// present in two phases, a Gibbs energy below that of every single phase at the feed, and
// stable against a new stability test of the engine over every phase group (every phase
// evaluated with state request REQUEST: 2002 as the property exports evaluate it, a substitute
// volume where the phase's root is missing; 0 at true roots of the phase's kind). Beside them,
// the expectations that every phase of an answer lies on the lowest root of its composition
// and that the independent tangent-plane check finds it stable.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/lowest_root_check.h"
#include "tests/support/pt_flash_support.h"
#include "tests/support/tangent_plane_check.h"

namespace kelmar::testing {

// Every phase of answer A lies on the lowest root of its composition (lowest_root_check.h);
// otherwise the state and each phase with its label, amount, both Z and the excess of its own
// root over the other.
inline ::testing::AssertionResult on_lowest_roots(const AnswerPhases& a) {
  const LowestRootVerdict v = check_lowest_roots(a);
  if (v.holds()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult fail = ::testing::AssertionFailure();
  fail << "at T " << a.t << " K, P " << a.p << " Pa: ";
  if (v.np == 0) return fail << "no phases to judge";
  if (v.off > 0)
    fail << v.off << " of " << v.np << " phases off their lowest root (the worst by " << v.worst
         << " RT per mole); ";
  if (v.not_evaluated > 0) fail << v.not_evaluated << " without a root of their kind; ";
  return fail << describe_roots(v);
}
inline void expect_on_lowest_roots(const AnswerPhases& a) { EXPECT_TRUE(on_lowest_roots(a)); }
inline void expect_on_lowest_roots(const PtResult& r) { expect_on_lowest_roots(answer_of(r)); }

// The independent tangent-plane check finds the PT answer R stable (its phases evaluated, no
// trial below its tolerance); otherwise the lowest trial is named.
inline void expect_stable(const PtResult& r) {
  const StabilityVerdict check = check_stability(answer_of(r));
  ASSERT_TRUE(check.evaluated);
  EXPECT_FALSE(check.unstable()) << check.lowest.tm << " in phase " << check.lowest.phase
                                 << " from " << start_name(check.lowest.start);
}

// Every check of an equilibrium result.
inline void expect_equilibrium(const PtResult& r, int request = 2002) {
  ASSERT_EQ(r.status, 0) << ::testing::PrintToString(interface_codes());
  ASSERT_GE(r.np, 1);
  ASSERT_LE(r.np, 3);
  const int n = r.n();
  double total = 0.0;
  for (double zi : r.z) total += zi;

  // Amounts on the scale of the feed, compositions normalised, material balance.
  double amount_sum = 0.0;
  for (int k = 0; k < r.np; ++k) {
    amount_sum += r.amounts[static_cast<std::size_t>(k)];
    EXPECT_GT(r.amounts[static_cast<std::size_t>(k)], 0.0);
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += r.X(i, k);
    EXPECT_NEAR(s, 1.0, 1e-12) << "phase " << k;
  }
  EXPECT_NEAR(amount_sum, total, 1e-12 * total);
  for (int i = 0; i < n; ++i) {
    double m = 0.0;
    for (int k = 0; k < r.np; ++k) m += r.amounts[static_cast<std::size_t>(k)] * r.X(i, k);
    EXPECT_NEAR(m, r.z[static_cast<std::size_t>(i)], 1e-10) << "component " << i;
  }

  // Equal ln(x phi) of every component across the present phases.
  std::vector<std::vector<double>> lnphi(static_cast<std::size_t>(r.np));
  for (int k = 0; k < r.np; ++k)
    ASSERT_TRUE(phase_lnphi(r.present[static_cast<std::size_t>(k)], r.t, r.p, r.idx,
                            r.x.data() + k * n, lnphi[static_cast<std::size_t>(k)], request));
  for (int k = 1; k < r.np; ++k) {
    for (int i = 0; i < n; ++i) {
      if (r.X(i, 0) <= 0.0 || r.X(i, k) <= 0.0) continue;  // not present in one of them
      const double f0 = std::log(r.X(i, 0)) + lnphi[0][static_cast<std::size_t>(i)];
      const double fk = std::log(r.X(i, k)) + lnphi[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
      EXPECT_NEAR(fk, f0, 1e-7) << "component " << i << ", phases 0 and " << k << " (x "
                                << r.X(i, 0) << ", " << r.X(i, k) << ")";
    }
  }

  // Below every single phase at the feed.
  std::vector<double> zn = r.z;
  for (double& v : zn) v /= total;
  const double g = result_g(r, request);
  for (int phase = 0; phase < 3; ++phase) {
    std::vector<double> lp;
    if (!phase_lnphi(phase, r.t, r.p, r.idx, zn.data(), lp, request)) continue;
    EXPECT_LE(g, phase_g(zn.data(), lp) + 1e-12) << "single phase " << phase;
  }

  // Stable against a new test over every phase group.
  EXPECT_GE(retest_stability(r), 0);
}

}  // namespace kelmar::testing
