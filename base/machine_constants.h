// Numeric limits computed once by MCONST and read everywhere instead of literal limits.
// Every member is zero until the first MCONST call; nothing resets the block afterwards.
// One of the basics at the bottom of the library: this header includes nothing else of ours,
// and every folder may include it.
#pragma once

namespace kelmar {

struct MachineConstants {
  double BIG = 0;     // 1.0e35; -BIG is the missing value
  double SMALL = 0;   // 1.0e-35; floor of divisors and logarithm arguments
  double SQRBIG = 0;  // sqrt(BIG)
  double SQRSML = 0;  // sqrt(SMALL)
  double EXPMAX = 0;  // ln(0.999 BIG): bound of every exponential argument
  double EPS = 0;     // 2^-52
  double SQREPS = 0;  // 2^-26
  float BIG4 = 0;     // single-precision counterparts
  float SMALL4 = 0;
  float SQRBG4 = 0;
  float SQRSM4 = 0;
  float EXPMX4 = 0;
  float EPS4 = 0;     // 2^-23
  float SQREP4 = 0;   // sqrt(2^-23) in single precision
  int INTMAX = 0;     // 2^30: bound applied to a real before it is rounded to an integer
};

namespace detail {
extern constinit MachineConstants machine_constants;
}

// The block as MCONST left it (zeros before the first call).
inline const MachineConstants& machine() { return detail::machine_constants; }

// MCONST: fill the block on the first call; later calls do nothing.
void MCONST();

// SETBIG: store BIG into X.
void SETBIG(double& x);

// Compile-time values of the same limits, for places that must not depend on whether MCONST
// has run (constant tables, single-precision thresholds of the bank).
inline constexpr double kBig = 1.0e35;
inline constexpr double kSmall = 1.0e-35;
inline constexpr double kMissing = -kBig;

// True when x is the missing value (-BIG exactly).
inline constexpr bool is_missing(double x) { return x == -kBig; }

}  // namespace kelmar
