// Test-only ways to put the equilibrium engine into a known state without the compound table
// and the phase table: the feed part of the EquilibriumProblem, simple phase groups, and the
// engine's copy of the compound constants. For tests that do go through both tables: phase
// definitions on model numbers the engine only compares, and three compounds loaded into the
// engine.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "equilibrium/flash.h"
#include "tests/support/compound_fill.h"

namespace kelmar::testing {

// The engine's compound constants, writable.
inline EngineCompoundConstants& writable_engine_constants() {
  return kelmar::detail::engine_constants_data;
}

// A problem over every compound (NCSEL 0, position = compound number) with normalised feed Z.
inline void set_feed(std::initializer_list<double> z) {
  MCONST();
  EquilibriumProblem& p = problem();
  p = EquilibriumProblem{};
  p.NC = static_cast<int>(z.size());
  p.TOTAL = 1.0;
  p.MAXPH = 3;
  p.NTR = 0;
  int i = 0;
  for (double zi : z) {
    ++i;
    const ComponentPos pos{i};
    p.ICL[pos] = i;
    p.POSOF[CompoundNo{i}] = i;
    p.F1[pos] = zi;
    p.Z[pos] = zi;
    p.Z2[pos] = zi > machine().SQRSML ? zi * zi : 0.0;
    p.LTRACE[pos] = to_logical(zi < 6e-18);
    if (zi >= 6e-18) ++p.NTR;
  }
}

// One phase group per entry, in the order given: representative slot, its kind and ln-phi model;
// the representative of group g gets label g. BOTH as given.
struct GroupSpec {
  int slot;
  int kind;
  int model;
};
inline void set_groups(std::initializer_list<GroupSpec> groups, bool both) {
  EquilibriumProblem& p = problem();
  p.NPH = 0;
  p.NGRP = 0;
  p.LABEL.fill(0);
  for (const GroupSpec& g : groups) {
    ++p.NGRP;
    ++p.NPH;
    const PhaseSlot s{g.slot};
    p.IPHL[CandidateLabel{p.NPH}] = g.slot;
    p.LABEL[s] = p.NPH;
    p.KINDPH[s] = g.kind;
    p.LNPHI[s] = g.model;
    p.GRPID[p.NGRP] = g.slot;
    p.GCNT[p.NGRP] = 1;
    p.GRPOF[s] = p.NGRP;
    if (g.kind == 1) p.VAPID = g.slot;
  }
  p.BOTH = to_logical(both);
  if (both) p.LIQSAME = p.GRPID[2];
}

// Columns of a 12-row composition array, from per-phase vectors.
inline std::vector<double> columns12(std::initializer_list<std::initializer_list<double>> cols) {
  std::vector<double> a(12 * 3, 0.0);
  int k = 0;
  for (const auto& c : cols) {
    int i = 0;
    for (double v : c) a[static_cast<std::size_t>(k * 12 + i++)] = v;
    ++k;
  }
  return a;
}

// Lines written by the engine's diagnostics while a CaptureDiagnostics object lives.
struct CaptureDiagnostics {
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  DiagnosticSink old;
  CaptureDiagnostics() {
    lines().clear();
    old = set_diagnostic_sink([](int, std::string_view line) { lines().emplace_back(line); });
  }
  ~CaptureDiagnostics() { set_diagnostic_sink(old); }
  CaptureDiagnostics(const CaptureDiagnostics&) = delete;
  CaptureDiagnostics& operator=(const CaptureDiagnostics&) = delete;
  bool contains(std::string_view text) const {
    for (const std::string& s : lines())
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

// A phase definition whose ln-phi model "slot" is MODEL. Model numbers of 0 or below are stored
// without a check of the model registry, and the engine only compares them.
inline int define_phase(int kind, int key, int model) {
  std::array<int, 8> models{};
  models[0] = model;
  int slot = 0;
  ErrorBuffer<4> err;
  PHDDEF(kind, key, models.data(), slot, err);
  EXPECT_FALSE(ERRFAT(err)) << "phase definition";
  return slot;
}

// Three compounds: METHANE (1), WATER (2), PROPANE (3), loaded into the engine.
inline void three_compounds() {
  add_compound("METHANE", {{1, 16.0}, {2, 190.6}, {3, 4.6e6}, {5, 0.011}, {23, 1.0}});
  add_compound("WATER", {{1, 18.0}, {2, 647.1}, {3, 22.06e6}, {5, 0.344}, {23, 1.0}});
  add_compound("PROPANE", {{1, 44.1}, {2, 369.8}, {3, 4.25e6}, {5, 0.152}, {23, 1.0}});
  ErrorBuffer<4> err;
  AXINIT(err);
}

}  // namespace kelmar::testing
