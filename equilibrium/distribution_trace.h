// The composition table that the traces of the Gibbs energy minimisations write: a heading,
// one line per component with its mole fractions in the phases, the phase fractions and the
// compressibility factors (12-row compositions, one column per phase).
#pragma once

#include <cstdio>

#include "equilibrium/engine_basics.h"

namespace kelmar {

inline void composition_table(int print_level, const double* x, const double* beta,
                              const double* zph, int np, int nc) {
  if (print_level < 3) return;
  diagnostic_line(print_level, 3, "%19s%s", "", "mole fractions in phase:");
  char line[160];
  int used = std::snprintf(line, sizeof line, " (component)");
  for (int k = 1; k <= np; ++k)
    used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), "%15d", k);
  diagnostic_line(print_level, 3, "%s", line);
  for (int i = 1; i <= nc; ++i) {
    used = std::snprintf(line, sizeof line, "%12d", i);
    for (int k = 1; k <= np; ++k)
      used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), "%15.7E",
                            x[col12(k) + i - 1]);
    diagnostic_line(print_level, 3, "%s", line);
  }
  used = std::snprintf(line, sizeof line, " Fraction   ");
  for (int k = 0; k < np; ++k)
    used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), "%15.7E",
                          beta[k]);
  diagnostic_line(print_level, 3, "%s", line);
  used = std::snprintf(line, sizeof line, " Compress.  ");
  for (int k = 0; k < np; ++k)
    used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), "%15.7E",
                          zph[k]);
  diagnostic_line(print_level, 3, "%s", line);
}

}  // namespace kelmar
