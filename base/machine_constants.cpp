/*
 * Fills the shared limits block on the first MCONST call; first_call then makes every later call
 * return at once. SETBIG reads the block through machine(), so before MCONST it stores 0.
 */
#include "base/machine_constants.h"

#include <cmath>

namespace kelmar {

namespace detail {
constinit MachineConstants machine_constants{};
}

namespace {
constinit bool first_call = true;
}

void MCONST() {
  if (!first_call) return;
  MachineConstants& m = detail::machine_constants;
  m.BIG = 1.0e35;
  m.SMALL = 1.0e-35;
  m.SQRBIG = std::sqrt(m.BIG);
  m.SQRSML = std::sqrt(m.SMALL);
  // ln(0.999e35) is about 80.59, so exp of any argument up to it stays below BIG.
  m.EXPMAX = std::log(0.999 * m.BIG);
  m.EPS = std::ldexp(1.0, -52);
  m.SQREPS = std::ldexp(1.0, -26);
  m.BIG4 = static_cast<float>(m.BIG);
  m.SMALL4 = static_cast<float>(m.SMALL);
  m.SQRBG4 = static_cast<float>(m.SQRBIG);
  m.SQRSM4 = static_cast<float>(m.SQRSML);
  m.EXPMX4 = static_cast<float>(m.EXPMAX);
  m.EPS4 = std::ldexp(1.0f, -23);
  // The root is taken in double precision, then rounded to float.
  m.SQREP4 = static_cast<float>(std::sqrt(static_cast<double>(m.EPS4)));
  m.INTMAX = 1073741824;
  first_call = false;
}

void SETBIG(double& x) { x = machine().BIG; }

}  // namespace kelmar
