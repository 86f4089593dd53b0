// PPPTFLASH and PPPHFLASH on mixtures where the candidates may not hold the equilibrium the
// model has: methanol with a hydrocarbon and no water (two non-aqueous liquids may coexist, and
// without water there is one liquid candidate), and water with CO2 below CO2's triple point
// (216.6 K), alone or with a little methane or propane, at pressures where CO2 condenses (a
// CO2-rich liquid beside the aqueous one). At every state of each table:
//   - the PT flash answers status 0;
//   - every phase of its answer lies on the lowest root of its composition (no liquid held on
//     the vapour root, no vapour on the liquid root);
//   - its G per mole of feed, each phase on its own kind's root, is no higher than that of the
//     feed as one phase on its lowest root (+1e-9 RT);
//   - the PH flash at the PT answer's total enthalpy answers status 0 with every phase on the
//     lowest root of its composition.
// A failure names the state, the phases with both Z and the excess of the own root; each table
// prints how many of its states fail each of these.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/lowest_root_check.h"
#include "tests/support/ph_flash_support.h"
#include "tests/support/pt_flash_checks.h"
#include "tests/support/robustness_grid.h"
#include "tests/support/test_names.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

// Above the G of the feed as one phase by more than this (RT per mole of feed), an answer is
// no equilibrium.
constexpr double kGibbsTolerance = 1e-9;

// A table: compounds, their names, and every feed (amounts in list order) at every temperature
// and pressure.
struct RootTable {
  const char* name = "";
  std::vector<int> idx;
  std::vector<const char*> names;
  std::vector<double> temperatures, pressures;
  std::vector<std::vector<double>> feeds;
};
inline void PrintTo(const RootTable& t, std::ostream* os) { *os << t.name; }

// How many states of a table fail each check.
struct TableCounts {
  int states = 0, pt_status = 0, pt_roots = 0, gibbs = 0, ph_status = 0, ph_roots = 0,
      either_roots = 0;
};

std::string state_of(const RootTable& table, const std::vector<double>& z, double t, double p) {
  std::ostringstream s;
  for (std::size_t i = 0; i < z.size(); ++i)
    s << (i > 0 ? " / " : "") << table.names[i] << " " << z[i];
  s << " at " << t << " K, " << p << " Pa";
  return s.str();
}

// Every check at one state.
void judge_state(const RootTable& table, const std::vector<double>& z, double t, double p,
                 TableCounts& n) {
  const std::string state = state_of(table, z, t, p);
  ++n.states;
  const PtResult r = pt_flash(table.idx, z, t, p);
  const std::vector<int> pt_codes = interface_codes();
  if (r.status != 0) {
    ++n.pt_status;
    ADD_FAILURE() << state << ": PT status " << r.status << ", codes "
                  << ::testing::PrintToString(pt_codes);
    return;
  }
  const AnswerPhases a = answer_of(r);
  const ::testing::AssertionResult pt_roots = on_lowest_roots(a);
  EXPECT_TRUE(pt_roots) << state << ": PT answer (codes " << ::testing::PrintToString(pt_codes)
                        << ")";
  if (!pt_roots) ++n.pt_roots;

  // Not above the feed as one phase.
  const LowestRootVerdict v = check_lowest_roots(a);
  double total = 0.0;
  for (double zi : z) total += zi;
  std::vector<double> zn = z;
  for (double& zi : zn) zi /= total;
  const double g = answer_g_on_own_roots(v);
  const double g_feed = lowest_root_g(t, p, table.idx, zn.data());
  const bool lower = g <= g_feed + kGibbsTolerance;
  EXPECT_TRUE(lower) << state << ": G " << g << " RT per mole of feed against " << g_feed
                     << " of the feed as one phase (above by " << g - g_feed << "); "
                     << describe_roots(v);
  if (!lower) ++n.gibbs;

  // The PH flash at the answer's total enthalpy.
  double h = 0.0;
  bool ph_roots_hold = true;
  if (!grid_total_enthalpy(r, h)) {
    ++n.ph_status;
    ADD_FAILURE() << state << ": no total enthalpy of the PT answer";
  } else {
    const PhResult ph = ph_flash(table.idx, z, p, h);
    EXPECT_EQ(ph.status, 0) << state << ": PH flash at H " << h << " J/mol, codes "
                            << ::testing::PrintToString(ph.codes);
    if (ph.status != 0) {
      ++n.ph_status;
    } else {
      const ::testing::AssertionResult ph_roots = on_lowest_roots(answer_of(ph, table.idx, z, p));
      EXPECT_TRUE(ph_roots) << state << ": PH answer at H " << h << " J/mol, T " << ph.t
                            << " K (codes " << ::testing::PrintToString(ph.codes) << ")";
      ph_roots_hold = static_cast<bool>(ph_roots);
      if (!ph_roots) ++n.ph_roots;
    }
  }
  if (!pt_roots || !ph_roots_hold) ++n.either_roots;
}

void run_table(const RootTable& table) {
  ASSERT_TRUE(initialise_package());
  TableCounts n;
  for (double t : table.temperatures)
    for (double p : table.pressures)
      for (const std::vector<double>& z : table.feeds) judge_state(table, z, t, p, n);
  std::printf("%s: %d states; PT status not 0: %d; PT answers with a phase off its lowest root: "
              "%d; G above the feed as one phase: %d; PH status not 0: %d; PH answers with a "
              "phase off its lowest root: %d; states with such a phase in either answer: %d\n",
              table.name, n.states, n.pt_status, n.pt_roots, n.gibbs, n.ph_status, n.ph_roots,
              n.either_roots);
}

// Methanol with one hydrocarbon: from the heavy end, which keeps nearly no methanol, to
// propane, which boils far below methanol; 240-360 K, 0.1-5 MPa, methanol 0.1-0.9.
std::vector<RootTable> methanol_tables() {
  struct Hydrocarbon {
    const char* name;
    int compound;
  };
  const std::vector<Hydrocarbon> hydrocarbons = {
      {"C30+", kPseudoC30}, {"biphenyl", kBiphenyl}, {"toluene", kToluene},
      {"benzene", kBenzene}, {"butane", kButane},    {"propane", kPropane},
  };
  std::vector<RootTable> tables;
  for (const Hydrocarbon& h : hydrocarbons) {
    RootTable t;
    t.name = h.name;
    t.idx = {kMethanol, h.compound};
    t.names = {"methanol", h.name};
    t.temperatures = {240.0, 250.0, 270.0, 300.0, 330.0, 360.0};
    t.pressures = {1e5, 5e5, 1e6, 2e6, 5e6};
    for (double m : {0.1, 0.2, 0.5, 0.7, 0.9}) t.feeds.push_back({m, 1.0 - m});
    tables.push_back(t);
  }
  return tables;
}

// Water with CO2 below CO2's triple point, alone or with 0.1 of methane or propane, from about
// CO2's vapour pressure there (0.2-0.5 MPa) to 5 MPa, where the CO2-rich phase is a liquid.
std::vector<RootTable> water_co2_tables() {
  struct Third {
    const char* name;
    int compound;  // -1: none
  };
  std::vector<RootTable> tables;
  for (const Third& third : {Third{"water and CO2", -1}, Third{"water, CO2 and methane", kMethane},
                             Third{"water, CO2 and propane", kPropane}}) {
    RootTable t;
    t.name = third.name;
    t.idx = {kWater, kCarbonDioxide};
    t.names = {"water", "CO2"};
    if (third.compound >= 0) {
      t.idx.push_back(third.compound);
      t.names.push_back(third.compound == kMethane ? "methane" : "propane");
    }
    t.temperatures = {200.0, 205.0, 210.0, 215.0};
    t.pressures = {3e5, 5e5, 1e6, 2e6, 5e6};
    const double other = third.compound >= 0 ? 0.1 : 0.0;
    for (double w : {0.1, 0.3, 0.6}) {
      std::vector<double> z = {w, 1.0 - w - other};
      if (third.compound >= 0) z.push_back(other);
      t.feeds.push_back(z);
    }
    tables.push_back(t);
  }
  return tables;
}

std::string table_name(const ::testing::TestParamInfo<RootTable>& info) {
  return test_case_name(info.param.name);
}

class MethanolWithAHydrocarbon : public ::testing::TestWithParam<RootTable> {};

TEST_P(MethanolWithAHydrocarbon, EveryAnswerIsOnTheLowestRootsOfItsPhases) {
  run_table(GetParam());
}

INSTANTIATE_TEST_SUITE_P(WithoutWater, MethanolWithAHydrocarbon,
                         ::testing::ValuesIn(methanol_tables()), table_name);

class WaterWithCo2BelowItsTriplePoint : public ::testing::TestWithParam<RootTable> {};

TEST_P(WaterWithCo2BelowItsTriplePoint, EveryAnswerIsOnTheLowestRootsOfItsPhases) {
  run_table(GetParam());
}

INSTANTIATE_TEST_SUITE_P(CondensedCo2, WaterWithCo2BelowItsTriplePoint,
                         ::testing::ValuesIn(water_co2_tables()), table_name);

}  // namespace
}  // namespace kelmar
