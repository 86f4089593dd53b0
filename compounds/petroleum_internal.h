// Helpers shared by the petroleum-fraction routines: unit factors, the single-carbon-number mode
// of a compound kind and the numerical guards (those of the correlations, and the few of their
// own). Included only by the petroleum_*.cpp files (and their tests).
#pragma once

#include <algorithm>
#include <cmath>

#include "compounds/numeric_guards.h"
#include "compounds/petroleum.h"
#include "base/machine_constants.h"

namespace kelmar::petroleum {

inline constexpr double kRankinePerKelvin = 1.8;
inline constexpr double kKelvinPerRankine = 0.5555555555555556;
inline constexpr double kPsiaPerPascal = 0.00014503774389728312;
inline constexpr double kPascalPerPsia = 6894.757;
inline constexpr double kInvAtmPsia = 0.06802721088435375;  // 1 / 14.7
// ft3/lb-mol to m3/mol, in the two roundings the two volume correlations were fitted with.
inline constexpr double kHallYarboroughVolumeFactor = 6.242796058e-05;
inline constexpr double kRiaziDaubertVolumeFactor = 6.2428e-05;
inline constexpr double kGasConstant = 8.31441;  // J/(mol K)

// Single-carbon-number mode of a compound kind: 9 to 11 aromatic-rich (3), 8 naphthenic (2),
// 7 n-paraffin (1), every other kind generic (0).
constexpr int scn_mode(int kind) {
  if (kind >= 9 && kind <= 11) return 3;
  if (kind == 8) return 2;
  if (kind == 7) return 1;
  return 0;
}

inline bool given(double x) { return !is_missing(x); }

// log10 of max(SMALL, x).
inline double floored_log10(double x) { return std::log10(std::max(machine().SMALL, x)); }

// A carbon number truncated toward zero after it is held within +-INTMAX; NaN gives 0.
inline int truncated_carbon_number(double cn) {
  const double lim = static_cast<double>(machine().INTMAX);
  if (std::isnan(cn)) return 0;
  if (cn > lim) cn = lim;
  if (cn < -lim) cn = -lim;
  return static_cast<int>(cn);
}

// x held within lo..hi (lo <= hi); NaN stays NaN.
inline double clamp_to(double x, double lo, double hi) {
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

// Hall-Yarborough critical volume 0.025 M^1.15 / SG^0.7935 ft3/lb-mol, returned in m3/mol.
inline double hall_yarborough_volume(double m, double sg) {
  return 0.025 * std::pow(m, 1.15) / std::pow(sg, 0.7935) * kHallYarboroughVolumeFactor;
}

// The single-carbon-number look-ups of the methods, the first that applies: M and SG for a
// carbon number, M for a specific gravity, or SG for a molecular weight.
inline void molecular_weight_and_gravity_from_tables(int mode, double cn, double& m, double& sg) {
  if (given(cn) && is_missing(m) && is_missing(sg)) {
    m = SCNMW(mode, cn);
    sg = SCNSG(mode, cn);
  } else if (is_missing(m) && given(sg)) {
    m = SCNMW(mode, SCNNSG(mode, sg));
  } else if (is_missing(sg) && given(m)) {
    sg = SCNSG(mode, SCNNC(mode, m));
  }
}

// Twu's ratio of a perturbed to a reference property: (1 + 2f) / (1 - 2f) while 1 - 2f is at
// least 0.5, 1.6 (1 + 2f)^2 beyond (the two forms do not meet at f = 0.25).
double twu_ratio(double f);

}  // namespace kelmar::petroleum
