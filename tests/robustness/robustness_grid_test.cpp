// Robustness of the flashes over a reproducible grid of the whole package: temperatures of
// 150-900 K, pressures of 1e4-3e7 Pa and feeds of one to twelve compounds (see
// tests/support/robustness_grid.h). Every PT flash must answer status 0 with an equilibrium of
// the phases it returns: material balance to 1e-10 of the feed, equal fugacities x_i phi_i to
// 1e-7, warned or not (-20001..-20004: an unstable set no candidate could extend, more phases
// than candidates, a labelling failure, a minimisation ended with warnings). On the grid of the
// earlier seed (2000 points), the PH flash at the total enthalpy of every answer without such a
// warning must also return its temperature within 1e-3 K; on the present grid the PH round trip
// is judged by the counts below. A fraction the
// flash returns as exactly 0 (the engine drops unnormalised fractions below 6e-18) has no
// fugacity to compare; for it the fraction that equal fugacity would give it, x* =
// (x phi)_other / phi, must stay below that threshold.
//
// The independent stability check judges every status-0 answer, of the PT flash and of the PH
// flash at the PT answer's total enthalpy (run at every point, warned or not). The counts:
//   (a) PT answers that are stability failures: unstable without a documented warning, or
//       unstable against a trial a free candidate could hold where the check's own flash finds
//       a lower equilibrium with it;
//   (b) the same for PH answers (documented there: -20021, the final test found it unstable);
//   (c) PH failures at the enthalpy of a PT answer, stable or model-limited (a state with that
//       enthalpy exists: the PT answer itself);
//   (d) the worst |T_PH - T_PT| where the PT answer is stable, limit 1e-3 K;
//   (e) the worst difference of ln(x_i phi_i) between the phases of a PT answer over every
//       component present in both, traces included;
//   (f) PH answers whose total enthalpy misses the PT answer's by more than the PH flash's
//       tolerance (1e-3 J per mole of feed), at whatever temperature they lie.
//   (g) PT answers, and apart PH answers, with a phase off the lowest root of its composition
//       (a liquid held on the vapour root, or a vapour on the liquid root, where the other root
//       lies lower in Gibbs energy), or with a phase that has no root of its label's kind; the
//       same on the grid of the earlier seed, over every PT answer (warned or not) and every PH
//       answer it runs.
// A PT answer that is unstable only where its candidates cannot hold the trial (a second
// liquid without water, a vapour whose root vanishes on the way) is model-limited and counted
// apart; the PH flash at its enthalpy may then legitimately end at a stable answer of another
// temperature with the same enthalpy, or at another model-limited answer with it (H(T) of these
// answers need not rise), each counted apart as well.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/robustness_grid.h"

#ifndef KELMAR_GRID_POINTS
#define KELMAR_GRID_POINTS 5000
#endif
#ifndef KELMAR_ROUND_TRIP_POINTS
#define KELMAR_ROUND_TRIP_POINTS 2000
#endif

namespace kelmar {
namespace {

using namespace kelmar::testing;

// Each count is asserted once the commit that makes it hold has switched it on; until then it
// is printed only.
// Counts of the PT flash:
constexpr bool kAssertPtStability = true;        // (a)
constexpr bool kAssertTraceFugacity = true;      // (e)
constexpr double kTraceLnFugacityLimit = 1e-7;   // (e): bound of |ln(x phi)_A - ln(x phi)_B|
// Counts of the PH flash, switched on by the mends of the PH flash:
constexpr bool kAssertPhStability = true;        // (b)
constexpr bool kAssertPhConverges = true;        // (c)
constexpr bool kAssertPhTemperature = true;      // (d)
constexpr bool kAssertPhEnthalpy = true;         // (f)
// Counts of both flashes on both grids:
constexpr bool kAssertLowestRoots = true;        // (g)

constexpr double kDroppedFractionLimit = 6e-18;
constexpr int kRoundTripPoints = KELMAR_ROUND_TRIP_POINTS;
constexpr int kShown = 10;  // points described per failing class

std::string describe(int k, const GridPoint& pt, const PointVerdict& v) {
  char line[1600];
  int used = std::snprintf(line, sizeof line,
                           "point %d T %.17g K P %.17g Pa: PT status %d np %d balance %.3g "
                           "fugacity %.3g ln f %.3g dropped %.3g",
                           k, pt.t, pt.p, v.pt_status, v.np, v.balance, v.fugacity,
                           v.ln_fugacity_all, v.dropped);
  auto add = [&](const char* fmt, auto... value) {
    if (used >= 0 && used < static_cast<int>(sizeof line))
      used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), fmt,
                            value...);
  };
  auto check = [&](const char* name, const StabilityVerdict& c) {
    if (!c.evaluated) return add("; %s check not evaluated", name);
    add("; %s tm %.3g in phase %d from %s", name, c.lowest.tm, c.lowest.phase,
        start_name(c.lowest.start));
    if (c.extension != Extension::kNone)
      add(" (holdable %.3g: %s, G %.10g against %.10g)", c.holdable.tm,
          extension_name(c.extension), c.extended_g, c.answer_g);
  };
  if (v.pt_status == 0) check("PT", v.pt_check);
  if (v.ph_run) {
    add("; PH status %d T %.10g", v.ph_status, v.ph_t);
    if (v.ph_status == 0) add(" |H - H_PT| %.3g", v.ph_enthalpy_error);
    if (v.ph_status == 0) check("PH", v.ph_check);
  }
  add("%s", "; codes PT");
  for (int c : v.pt_codes) add(" %d", c);
  add("%s", " PH");
  for (int c : v.ph_codes) add(" %d", c);
  add("%s", "; feed");
  for (std::size_t i = 0; i < pt.idx.size(); ++i) add(" %d:%.17g", pt.idx[i], pt.z[i]);
  std::string text = line;
  if (v.pt_status == 0 && !v.pt_roots.holds()) text += "; PT roots: " + describe_roots(v.pt_roots);
  if (v.ph_run && v.ph_status == 0 && !v.ph_roots.holds())
    text += "; PH roots: " + describe_roots(v.ph_roots);
  return text;
}

// The points of one class: their count and the first few of them.
struct Tally {
  int count = 0;
  std::vector<std::string> shown;
  void add(int k, const GridPoint& pt, const PointVerdict& v) {
    if (count++ < kShown) shown.push_back(describe(k, pt, v));
  }
  void print(const char* what) const {
    std::printf("  %s: %d\n", what, count);
    for (const std::string& s : shown) std::printf("    %s\n", s.c_str());
  }
};

// The answers of both flashes at the points of one grid with a phase off its lowest root, or
// with a phase the lowest-root check could not evaluate (a phase without a root of its kind).
struct RootTallies {
  Tally pt_off, pt_unchecked, ph_off, ph_unchecked;
  int pt_checked = 0, ph_checked = 0;
  double pt_worst = 0.0, ph_worst = 0.0;
  void add(int k, const GridPoint& pt, const PointVerdict& v) {
    if (v.pt_status == 0) {
      ++pt_checked;
      if (!v.pt_roots.evaluated) pt_unchecked.add(k, pt, v);
      if (v.pt_roots.off_lowest()) {
        pt_off.add(k, pt, v);
        pt_worst = std::max(pt_worst, v.pt_roots.worst);
      }
    }
    if (v.ph_run && v.ph_status == 0) {
      ++ph_checked;
      if (!v.ph_roots.evaluated) ph_unchecked.add(k, pt, v);
      if (v.ph_roots.off_lowest()) {
        ph_off.add(k, pt, v);
        ph_worst = std::max(ph_worst, v.ph_roots.worst);
      }
    }
  }
  void print() const {
    const char* mark = kAssertLowestRoots ? "" : " [printed only]";
    std::printf("  (g) lowest roots of %d PT and %d PH answers with status 0%s:\n", pt_checked,
                ph_checked, mark);
    pt_off.print("PT answers with a phase off its lowest root");
    std::printf("    their largest excess over the lower root: %.3g RT per mole of phase\n",
                pt_worst);
    pt_unchecked.print("PT answers with a phase without a root of its kind");
    ph_off.print("PH answers with a phase off its lowest root");
    std::printf("    their largest excess over the lower root: %.3g RT per mole of phase\n",
                ph_worst);
    ph_unchecked.print("PH answers with a phase without a root of its kind");
  }
  void record() const {
    ::testing::Test::RecordProperty("pt_off_lowest_root", pt_off.count);
    ::testing::Test::RecordProperty("ph_off_lowest_root", ph_off.count);
  }
  void expect_none() const {
    if (!kAssertLowestRoots) return;
    EXPECT_EQ(pt_off.count, 0);
    EXPECT_EQ(pt_unchecked.count, 0);
    EXPECT_EQ(ph_off.count, 0);
    EXPECT_EQ(ph_unchecked.count, 0);
  }
};

TEST(RobustnessGrid, EveryAnswerIsAStableEquilibriumOfItsPhases) {
  ASSERT_TRUE(initialise_package());
  const std::vector<GridPoint> grid = robustness_grid(KELMAR_GRID_POINTS);
  int warned = 0, checked = 0;
  std::map<int, int> warnings;
  std::array<int, 4> by_phases{};
  std::map<std::string, int> model_limited_by;
  double worst_balance = 0.0, worst_fugacity = 0.0, worst_ln = 0.0, worst_ln_all = 0.0;
  double worst_dropped = 0.0, worst_t = 0.0, worst_elsewhere = 0.0;
  Tally pt_not_equilibrium, pt_failed, pt_stability, pt_unchecked, pt_model_limited;
  Tally ph_stability, ph_failed, ph_failed_after_unstable, ph_temperature, ph_elsewhere,
      ph_other_after_unstable, ph_enthalpy, trace_fugacity;
  RootTallies roots;
  double worst_ph_enthalpy = 0.0, worst_other_enthalpy = 0.0;
  long evaluations = 0;
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t p = 0; p < grid.size(); ++p) {
    const int k = static_cast<int>(p);
    const GridPoint& pt = grid[p];
    const PointVerdict v = judge_point(pt);
    roots.add(k, pt, v);
    if (v.pt_status != 0) {
      pt_failed.add(k, pt, v);
      continue;
    }
    ++by_phases[static_cast<std::size_t>(v.np)];
    if (v.documented_warning) {
      ++warned;
      for (int c : v.pt_codes)
        if (is_documented_pt_warning(c)) ++warnings[c];
    }
    // The answer is an equilibrium of its phases, warned or not.
    if (!pt_equilibrium(v) || !(v.dropped < kDroppedFractionLimit))
      pt_not_equilibrium.add(k, pt, v);
    worst_balance = std::max(worst_balance, v.balance);
    worst_fugacity = std::max(worst_fugacity, v.fugacity);
    worst_ln = std::max(worst_ln, v.ln_fugacity);
    worst_dropped = std::max(worst_dropped, v.dropped);
    if (v.lnphi_ok) {
      worst_ln_all = std::max(worst_ln_all, v.ln_fugacity_all);
      if (!(v.ln_fugacity_all <= kTraceLnFugacityLimit)) trace_fugacity.add(k, pt, v);
    }

    // (a) and the model-limited answers.
    const StabilityVerdict& c = v.pt_check;
    evaluations += c.evaluations + v.ph_check.evaluations;
    if (!c.evaluated) {
      pt_unchecked.add(k, pt, v);
    } else {
      ++checked;
      if (stability_failure(c, v.documented_warning)) {
        pt_stability.add(k, pt, v);
      } else if (c.unstable()) {
        pt_model_limited.add(k, pt, v);
        ++model_limited_by[c.extension == Extension::kNone ? "no free candidate holds the trial"
                                                            : extension_name(c.extension)];
      }
    }
    const bool pt_stable = c.evaluated && !c.unstable();

    // (b) to (d): the PH round trip.
    const RoundTrip trip = round_trip(v);
    if (v.ph_run && v.ph_status == 0 &&
        stability_failure(v.ph_check, has_documented_warning(v.ph_codes, is_documented_ph_warning)))
      ph_stability.add(k, pt, v);
    switch (trip) {
      case RoundTrip::kFailed:
        (pt_stable ? ph_failed : ph_failed_after_unstable).add(k, pt, v);
        break;
      case RoundTrip::kElsewhere:
        ph_elsewhere.add(k, pt, v);
        worst_elsewhere = std::max(worst_elsewhere, v.ph_error);
        break;
      case RoundTrip::kOtherTemperature:
        if (!pt_stable) {
          ph_other_after_unstable.add(k, pt, v);
          worst_other_enthalpy = std::max(worst_other_enthalpy, v.ph_enthalpy_error);
        }
        break;
      default:
        break;
    }
    if (v.ph_run && v.ph_status == 0) {
      worst_ph_enthalpy = std::max(worst_ph_enthalpy, v.ph_enthalpy_error);
      if (!(v.ph_enthalpy_error <= kEnthalpyTolerance)) ph_enthalpy.add(k, pt, v);
    }
    if (pt_stable && v.ph_run && v.ph_status == 0) {
      worst_t = std::max(worst_t, v.ph_error);
      if (!(v.ph_error <= kTemperatureTolerance)) ph_temperature.add(k, pt, v);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("Robustness grid: %zu points (seed %llu) in %.2f s, %ld evaluations of the "
              "stability check\n",
              grid.size(), static_cast<unsigned long long>(kGridSeed), seconds, evaluations);
  std::printf("  PT answers with status 0: one, two, three phases %d, %d, %d; documented "
              "warnings at %d:",
              by_phases[1], by_phases[2], by_phases[3], warned);
  for (const auto& [code, count] : warnings) std::printf(" %d x%d", code, count);
  std::printf("\n  worst material balance %.3g (limit %.0e), worst |x phi| difference %.3g "
              "(limit %.0e), worst ln(x phi) difference over x phi > 1e-6 %.3g, worst "
              "dropped-fraction x* %.3g\n",
              worst_balance, kBalanceTolerance, worst_fugacity, kFugacityTolerance, worst_ln,
              worst_dropped);
  pt_failed.print("PT flashes without status 0");
  pt_not_equilibrium.print("PT answers that are no equilibrium of their phases");
  pt_unchecked.print("PT answers the stability check could not evaluate");
  std::printf("  PT answers checked: %d\n", checked);
  pt_stability.print(kAssertPtStability ? "(a) PT stability failures"
                                        : "(a) PT stability failures [printed only]");
  pt_model_limited.print("PT answers unstable only where no candidate can hold the trial "
                         "(model-limited, documented)");
  for (const auto& [why, count] : model_limited_by)
    std::printf("      %s: %d\n", why.c_str(), count);
  std::printf("  (e) worst ln(x phi) difference over every component present in both phases "
              "%.3g (limit %.0e)%s\n",
              worst_ln_all, kTraceLnFugacityLimit, kAssertTraceFugacity ? "" : " [printed only]");
  trace_fugacity.print("    answers beyond it");
  std::printf("  PH flash at the enthalpy of every PT answer with status 0 [(b) to (d) are "
              "switched on by the mends of the PH flash]:\n");
  ph_stability.print(kAssertPhStability ? "(b) PH stability failures"
                                        : "(b) PH stability failures [printed only]");
  ph_failed.print(kAssertPhConverges ? "(c) PH failures at the enthalpy of a stable PT answer"
                                     : "(c) PH failures at the enthalpy of a stable PT answer "
                                       "[printed only]");
  ph_failed_after_unstable.print(kAssertPhConverges
                                     ? "(c) PH failures at the enthalpy of a model-limited PT answer"
                                     : "(c) PH failures at the enthalpy of a model-limited PT "
                                       "answer [printed only]");
  std::printf("  (d) worst PH |T - T_PT| where the PT answer is stable: %.3g K (limit %.0e)%s\n",
              worst_t, kTemperatureTolerance, kAssertPhTemperature ? "" : " [printed only]");
  ph_temperature.print("    beyond the limit");
  ph_elsewhere.print("PH answers after a model-limited PT answer that are a stable answer of "
                     "another T with the same enthalpy (legitimate)");
  std::printf("    their largest |T - T_PT|: %.3g K\n", worst_elsewhere);
  ph_other_after_unstable.print("other PH answers of another T after a model-limited PT answer");
  std::printf("    their largest |H - H_PT|: %.3g J/mol\n", worst_other_enthalpy);
  std::printf("  (f) worst |H - H_PT| of a PH answer: %.3g J/mol (limit %.0e)%s\n", worst_ph_enthalpy,
              kEnthalpyTolerance, kAssertPhEnthalpy ? "" : " [printed only]");
  ph_enthalpy.print("    beyond the limit");
  roots.print();

  RecordProperty("points", static_cast<int>(grid.size()));
  roots.record();
  RecordProperty("pt_stability_failures", pt_stability.count);
  RecordProperty("ph_stability_failures", ph_stability.count);
  RecordProperty("ph_failures", ph_failed.count);
  RecordProperty("ph_failures_after_model_limited", ph_failed_after_unstable.count);
  EXPECT_EQ(pt_failed.count, 0);
  EXPECT_EQ(pt_not_equilibrium.count, 0);
  EXPECT_EQ(pt_unchecked.count, 0);
  EXPECT_GT(checked, static_cast<int>(grid.size()) * 9 / 10);
  if (kAssertPtStability) {
    EXPECT_EQ(pt_stability.count, 0);
  }
  if (kAssertTraceFugacity) {
    EXPECT_LE(worst_ln_all, kTraceLnFugacityLimit);
  }
  if (kAssertPhStability) {
    EXPECT_EQ(ph_stability.count, 0);
  }
  if (kAssertPhConverges) {
    EXPECT_EQ(ph_failed.count, 0);
    EXPECT_EQ(ph_failed_after_unstable.count, 0);
  }
  if (kAssertPhTemperature) {
    EXPECT_LE(worst_t, kTemperatureTolerance);
  }
  if (kAssertPhEnthalpy) {
    EXPECT_EQ(ph_enthalpy.count, 0);
  }
  roots.expect_none();
}

// The grid of the earlier seed, judged without the stability check: every PT answer an
// equilibrium of its phases, and the round trip of every one without a documented warning;
// every PT answer, and every PH answer of a round trip, on the lowest roots of its phases.
TEST(RobustnessGrid, EveryFlashIsAnEquilibriumAndEveryPhFlashFindsItsTemperature) {
  ASSERT_TRUE(initialise_package());
  const std::vector<GridPoint> grid = robustness_grid(kRoundTripPoints, kDigestGridSeed);
  int judged = 0, passed = 0, warned = 0;
  std::map<int, int> warnings;
  std::array<int, 4> by_phases{};
  double worst_balance = 0.0, worst_fugacity = 0.0, worst_ln = 0.0, worst_t = 0.0;
  double worst_dropped = 0.0;
  double warned_balance = 0.0, warned_fugacity = 0.0;
  RootTallies roots;
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t k = 0; k < grid.size(); ++k) {
    const PointVerdict v = judge_point(grid[k], false);
    roots.add(static_cast<int>(k), grid[k], v);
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
  std::printf("Robustness grid (seed %llu): %zu points in %.2f s\n",
              static_cast<unsigned long long>(kDigestGridSeed), grid.size(), seconds);
  std::printf("  documented PT warnings (round trip not judged): %d points:", warned);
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
  roots.print();
  RecordProperty("points", static_cast<int>(grid.size()));
  RecordProperty("passed", passed);
  RecordProperty("judged", judged);
  RecordProperty("warned", warned);
  roots.record();
  EXPECT_EQ(passed, judged);
  EXPECT_GT(judged, static_cast<int>(grid.size()) / 2);
  roots.expect_none();
}

}  // namespace
}  // namespace kelmar
