// The settings of the flash with a specified property: bounds and tolerances of the free
// variable, residual tolerances per spec, and the convergence mode. Fixed at build
// time and read-only; the flash, its initial estimates and its searches read them from here.
#pragma once

namespace kelmar {

struct SpecifiedFlashSettings {
  double t_upper = 20000.0;        // upper bound of T, K; also the limit of the type 2 entry check
  double t_lower = 1.0;            // lower bound of T, K
  double p_upper = 1.0e9;          // upper bound of P, Pa; the limit of the other entry checks
  double p_lower = 1.0e-4;         // lower bound of P, Pa
  double t_tolerance = 1.0e-4;     // tolerance on T, K
  double p_tolerance = 1.0;        // tolerance on P, Pa
  double ratio_tolerance = 1.0e-5; // tolerance on FMIX; residual tolerance of codes -5 to -7
  double incipient_tolerance = 1.0e-5;  // residual tolerance of code -8
  double enthalpy_tolerance = 1.0e-3;   // residual tolerance of code -1, J
  double entropy_tolerance = 1.0e-5;    // residual tolerance of code -2, J/K
  double energy_tolerance = 1.0e-3;     // residual tolerance of code -4, J
  double volume_tolerance = 1.0e-4;     // residual tolerance of code -3 (logarithmic)
  int convergence_mode = 1;  // 2 switches the step test off, 3 the residual test; else both on
};

inline constexpr SpecifiedFlashSettings kSpecifiedFlashSettings{};

}  // namespace kelmar
