// Mean molecular weight of a mixture from the molecular weights of the compound table.
#include <cstdlib>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {
constexpr int kMissingWeight = 10091;
constexpr int kNegativeAmount = 10092;
constexpr int kNoAmount = 10093;
constexpr int kMolecularWeightItem = 1;
}  // namespace

void MWMIX(int n, const int* list, const double* x, Logical lpure, double& mmix, double* mpure,
           ErrorList& err) {
  MCONST();
  const double small = machine().SMALL;
  err.reset();
  mmix = 0.0;
  double s = 0.0;
  bool missing = false;

  int nc = 0;
  NCOMPS(nc);
  const bool all = n == 0 || std::abs(n) > nc;
  const int count = all ? nc : std::abs(n);

  for (int j = 1; j <= count; ++j) {
    const int c = all ? j : list[j - 1];
    // Entry index into X and MPURE: list position for N > 0, compound number otherwise.
    const int index = (!all && n > 0) ? j : c;
    const bool index_ok = index >= 1 && index <= kMaxComponents;

    double m = -machine().BIG;
    if (c >= 1 && c <= nc) {
      ErrorBuffer<2> local;  // the table's own warnings are not passed on
      CMPCON(1, &c, kMolecularWeightItem, &m, local);
    }
    if (m < small || !index_ok) {
      missing = true;
      err.append(kMissingWeight);
      err.append(c);
      if (is_true(lpure) && index_ok) mpure[index - 1] = -machine().BIG;
      continue;
    }
    const double xi = x[index - 1];
    if (xi >= 0.0) {
      s += xi;
      mmix += m * xi;
    } else {
      err.append(kNegativeAmount);
      err.append(index);
    }
    if (is_true(lpure)) mpure[index - 1] = m;
  }

  if (missing) {
    mmix = -machine().BIG;
  } else if (s >= small) {
    mmix /= s;
  } else {
    err.append(kNoAmount);
  }
}

}  // namespace kelmar
