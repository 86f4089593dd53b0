// Robustness of the flashes over a reproducible grid of the whole package: temperatures of
// 150-900 K, pressures of 1e4-3e7 Pa and feeds of one to twelve compounds (see
// tests/support/robustness_grid.h). Every PT flash must answer status 0; where its list holds one
// of the documented warnings -20001..-20004 (an unstable set that no candidate phase can extend,
// more phases than candidates, a labelling failure, a minimisation ended with warnings) the point
// is counted apart and its PH round trip skipped, but it must still close its material balance
// and have equal fugacities across the phases it has. Every other point must close its material
// balance to 1e-10 of the feed, have equal fugacities x_i phi_i across its phases to 1e-7, and
// the PH flash at its total enthalpy must return its temperature within 1e-3 K.
//
// A fraction the flash returns as exactly 0 (the engine drops unnormalised fractions below
// 6e-18) has no fugacity to compare; for it the fraction that equal fugacity would give it,
// x* = (x phi)_other / phi, is reported and must stay below that threshold.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/robustness_grid.h"

#ifndef KELMAR_GRID_POINTS
#define KELMAR_GRID_POINTS 2000
#endif

namespace kelmar {
namespace {

using namespace kelmar::testing;

constexpr double kDroppedFractionLimit = 6e-18;

std::string describe(int k, const GridPoint& pt, const PointVerdict& v) {
  char line[1024];
  int used = std::snprintf(line, sizeof line,
                           "point %d T %.6f K P %.6g Pa: PT status %d np %d balance %.3g "
                           "fugacity %.3g dropped %.3g",
                           k, pt.t, pt.p, v.pt_status, v.np, v.balance, v.fugacity, v.dropped);
  auto add = [&](const char* fmt, auto value) {
    if (used >= 0 && used < static_cast<int>(sizeof line))
      used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), fmt, value);
  };
  if (v.ph_run) {
    add("; PH status %d", v.ph_status);
    add(" T %.6f", v.ph_t);
  }
  add("%s", "; codes PT");
  for (int c : v.pt_codes) add(" %d", c);
  add("%s", " PH");
  for (int c : v.ph_codes) add(" %d", c);
  add("%s", "; feed");
  for (std::size_t i = 0; i < pt.idx.size(); ++i) {
    add(" %d:", pt.idx[i]);
    add("%.6g", pt.z[i]);
  }
  return line;
}

TEST(RobustnessGrid, EveryFlashIsAnEquilibriumAndEveryPhFlashFindsItsTemperature) {
  ASSERT_TRUE(initialise_package());
  const std::vector<GridPoint> grid = robustness_grid(KELMAR_GRID_POINTS);
  int judged = 0, passed = 0, warned = 0;
  std::map<int, int> warnings;
  std::array<int, 4> by_phases{};
  double worst_balance = 0.0, worst_fugacity = 0.0, worst_ln = 0.0, worst_t = 0.0;
  double worst_dropped = 0.0;
  double warned_balance = 0.0, warned_fugacity = 0.0;
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t k = 0; k < grid.size(); ++k) {
    const PointVerdict v = judge_point(grid[k]);
    if (v.documented_warning && v.pt_status == 0) {
      ++warned;
      for (int c : v.pt_codes)
        if (is_documented_pt_warning(c)) ++warnings[c];
      warned_balance = std::max(warned_balance, v.balance);
      warned_fugacity = std::max(warned_fugacity, v.fugacity);
      // A warned answer is still the equilibrium of the phases it has.
      if (!passes(v)) ADD_FAILURE() << describe(static_cast<int>(k), grid[k], v);
      continue;
    }
    ++judged;
    worst_balance = std::max(worst_balance, v.balance);
    worst_fugacity = std::max(worst_fugacity, v.fugacity);
    worst_ln = std::max(worst_ln, v.ln_fugacity);
    worst_dropped = std::max(worst_dropped, v.dropped);
    if (v.ph_run) worst_t = std::max(worst_t, v.ph_error);
    const bool ok = passes(v) && v.dropped < kDroppedFractionLimit;
    if (ok) {
      ++passed;
      ++by_phases[static_cast<std::size_t>(v.np)];
    } else {
      ADD_FAILURE() << describe(static_cast<int>(k), grid[k], v);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("Robustness grid: %zu points in %.2f s\n", grid.size(), seconds);
  std::printf("  documented PT warnings (PH skipped): %d points:", warned);
  for (const auto& [code, count] : warnings) std::printf(" %d x%d", code, count);
  std::printf("; their worst balance %.3g, fugacity %.3g\n", warned_balance, warned_fugacity);
  std::printf("  other points: %d of %d pass (%.2f%%); one, two, three phases: %d, %d, %d\n",
              passed, judged, judged > 0 ? 100.0 * passed / judged : 0.0, by_phases[1],
              by_phases[2], by_phases[3]);
  std::printf("  worst material balance %.3g (limit %.0e), worst |x phi| difference %.3g "
              "(limit %.0e), worst ln(x phi) difference %.3g, worst dropped-fraction x* %.3g, "
              "worst PH |T - T0| %.3g K (limit %.0e)\n",
              worst_balance, kBalanceTolerance, worst_fugacity, kFugacityTolerance, worst_ln,
              worst_dropped, worst_t, kTemperatureTolerance);
  RecordProperty("points", static_cast<int>(grid.size()));
  RecordProperty("passed", passed);
  RecordProperty("judged", judged);
  RecordProperty("warned", warned);
  EXPECT_EQ(passed, judged);
  EXPECT_GT(judged, static_cast<int>(grid.size()) / 2);
}

}  // namespace
}  // namespace kelmar
