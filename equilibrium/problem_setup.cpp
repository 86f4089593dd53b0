// Set-up of the EquilibriumProblem of a flash: the components and their order, the checked and
// normalised feed, trace components, the largest number of coexisting phases, the candidate
// phase tables, the special components, and the settings that depend on the problem.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {

constexpr double kTraceShare = 6e-18;     // normalised feed share below which a component is trace
constexpr int kIonType = 3;               // compound type code of an ion
constexpr int kCallerOnlyType = 2;        // compound type a flash cannot take
constexpr int kIonicIterationLimit = 50;  // second-order minimisation limit with an ion fed
constexpr int kIterationLimit = 30;
constexpr std::string_view kAsphaltene = "ASPHALTENE";
constexpr int kNameLength = 72;

constexpr int kBadCompoundCount = 20131;
constexpr int kBadCompoundNumber = 20132;
constexpr int kCallerOnlyCompound = 20133;
constexpr int kNegativeFeed1 = 20134;
constexpr int kNoFeed1 = 20135;
constexpr int kBadPhaseCount = 20136;
constexpr int kBadFeedCount = 20144;
constexpr int kNegativeFeed2 = 20145;
constexpr int kNoFeed2 = 20146;

bool asphaltene_like_type(int t) { return t == 5 || t == 11 || t == 15; }

}  // namespace

void AXSYST(int slot, int ldf, int nfeed, const double* feeds, int maxph, const FlashSpec& spec1,
            const FlashSpec& spec2, ErrorList& err) {
  err.reset();
  EquilibriumProblem& p = problem();
  SolverSettings& settings = solver_settings();
  const MachineConstants& mc = machine();

  // 1.
  p.TOTAL = 0.0;
  settings.KEYED.fill(0);
  p.SOLID = kFalse;

  // 2. The system's lists.
  int ncsel = 0;
  int nphl = 0;
  std::array<int, kMaxComponents> icl{};
  std::array<int, kMaxCandidates> phl{};
  FLDGET(slot, ncsel, icl.data(), nphl, phl.data(), err);
  if (err.count > 0) return;

  // 3. Components.
  p.NCSEL = ncsel;
  p.POSOF.fill(0);
  if (ncsel > kMaxComponents || ncsel < 0) {
    err.append(kBadCompoundCount);
    return;
  }
  if (ncsel == 0) {
    int nc = 0;
    NCOMPS(nc);
    p.NC = std::min(nc, kMaxComponents);
    for (int i = 1; i <= p.NC; ++i) {
      p.ICL[ComponentPos{i}] = i;
      p.POSOF[CompoundNo{i}] = i;
    }
  } else {
    p.NC = ncsel;
    for (int i = 1; i <= p.NC; ++i) {
      const int c = icl[static_cast<std::size_t>(i - 1)];
      if (c < 1 || c > kMaxComponents) {
        err.append(kBadCompoundNumber);
        return;
      }
      p.ICL[ComponentPos{i}] = c;
      p.POSOF[CompoundNo{c}] = i;
    }
  }

  // 4.-6. Feeds.
  bool ionic = false;
  for (ComponentPos i{1}; i.v <= p.NC; ++i) {
    const int type = engine_constants().CTYPE[p.compound(i)];
    if (type == kCallerOnlyType) {
      err.append(kCallerOnlyCompound);
      return;
    }
    const double f = feeds[i.v - 1];
    if (f < 0.0) {
      err.append(kNegativeFeed1);
      return;
    }
    p.F1[i] = f;
    p.TOTAL += f;
    if (type == kIonType && f > mc.SMALL) ionic = true;
  }
  if (p.TOTAL < mc.SMALL) {
    err.append(kNoFeed1);
    return;
  }
  if (nfeed != 1 && nfeed != 2) {
    err.append(kBadFeedCount);
    return;
  }
  double total2 = 0.0;
  if (nfeed == 2) {
    for (ComponentPos i{1}; i.v <= p.NC; ++i) {
      const double f = feeds[ldf + i.v - 1];
      if (f < 0.0) {
        err.append(kNegativeFeed2);
        return;
      }
      p.F2[i] = f;
      total2 += f;
    }
    if (total2 < mc.SMALL) {
      err.append(kNoFeed2);
      return;
    }
  }

  // 7.
  settings.phs2_iteration_limit = ionic ? kIonicIterationLimit : kIterationLimit;

  // 8.-9. Normalised feed and trace components.
  p.NTR = p.NC;
  const double rtotal = 1.0 / p.TOTAL;
  for (ComponentPos i{1}; i.v <= p.NC; ++i) {
    p.Z[i] = p.F1[i] * rtotal;
    const bool trace = p.Z[i] < kTraceShare;
    p.LTRACE[i] = to_logical(trace);
    if (trace) --p.NTR;
    p.Z2[i] = p.Z[i] > mc.SQRSML ? p.Z[i] * p.Z[i] : 0.0;
  }
  if (nfeed == 2) {
    for (ComponentPos i{1}; i.v <= p.NC; ++i)
      if (p.F2[i] / total2 > kTraceShare) p.LTRACE[i] = kFalse;
  }

  // 10.-12. Coexisting phases and the phase tables.
  p.FMIX = 0.0;
  p.MAXPH = (maxph >= 1 && maxph <= kMaxCoexisting) ? maxph : kMaxCoexisting;
  if (nphl < 1 || nphl > kMaxCandidates) {
    err.append(kBadPhaseCount);
    return;
  }
  if (build_candidate_tables(true, nphl, phl.data(), spec1, spec2, err) != 0) return;

  // 13. The Wilson K-values are recomputed for the new problem.
  settings.wilson_key_t = -1.0;
  settings.wilson_key_p = -1.0;
}

void AXSPCC(int nc, const int* icl, int& light, int& heavy, int& asph, ErrorList& err) {
  err.reset();
  const EquilibriumProblem& p = problem();
  const double big = machine().BIG;
  const int intmax = machine().INTMAX;

  // 1. Names and type codes of every compound, by compound number.
  std::array<char, kMaxComponents * kNameLength> names;
  names.fill(' ');
  std::array<double, kMaxComponents> types;
  types.fill(-big);
  {
    ErrorList sub = err.tail();
    CMPSTR(0, nullptr, -2, names.data(), kNameLength, sub);
    err.absorb(sub);
  }
  {
    ErrorList sub = err.tail();
    CMPCON(0, nullptr, 23, types.data(), sub);
    err.absorb(sub);
  }
  auto type_of = [&](int c) {
    const double v = types[static_cast<std::size_t>(c - 1)];
    if (v == -big) return 0;
    return static_cast<int>(std::lround(std::fmax(-intmax, std::fmin(intmax, v))));
  };
  auto name_of = [&](int c) {
    return std::string_view(names.data() + (c - 1) * kNameLength, kNameLength);
  };

  // 2. The asphaltene-like component: a later position overrides an earlier one.
  asph = 0;
  for (int i = 1; i <= nc; ++i) {
    if (is_true(p.LTRACE[ComponentPos{i}])) continue;
    const int c = icl[i - 1];
    if (c < 1 || c > kMaxComponents) continue;
    if (name_of(c).substr(0, kAsphaltene.size()) == kAsphaltene || asphaltene_like_type(type_of(c)))
      asph = c;
  }

  // 3. The key compounds of the candidate phases are not eligible.
  std::array<bool, kMaxComponents + 1> excluded{};
  for (CandidateLabel l{1}; l.v <= p.NPH; ++l) {
    const int k = std::abs(p.KEY[p.slot(l)]);
    if (k >= 1 && k <= kMaxComponents) {
      const ComponentPos pos = p.position(k);
      if (pos.v != 0) excluded[static_cast<std::size_t>(pos.v)] = true;
    }
  }

  // 4.-5. Lightest and heaviest by acentric factor; ties keep the first position.
  light = 0;
  heavy = 0;
  double omega_light = 0.0;
  double omega_heavy = 0.0;
  for (int i = 1; i <= nc; ++i) {
    if (excluded[static_cast<std::size_t>(i)] || is_true(p.LTRACE[ComponentPos{i}])) continue;
    const int c = icl[i - 1];
    if (c < 1 || c > kMaxComponents || c == asph) continue;
    const double omega = engine_constants().OMEGA[CompoundNo{c}];
    if (light == 0 || omega < omega_light) {
      light = c;
      omega_light = omega;
    }
    if (heavy == 0 || omega > omega_heavy) {
      heavy = c;
      omega_heavy = omega;
    }
  }
  if (light == heavy) light = 0;
}

}  // namespace kelmar
