#include "base/error_list.h"

namespace kelmar {

bool ERRHAS(const ErrorList& err, int icode) {
  const int n = err.stored();
  for (int k = 0; k < n; ++k)
    if (err.codes[k] == icode) return true;
  return false;
}

bool ERRFAT(const ErrorList& err) {
  if (err.count < 1) return false;
  if (err.count > err.capacity) return true;  // lost codes may have been errors
  for (int k = 0; k < err.count; ++k)
    if (err.codes[k] > kLastWarningCode) return true;
  return false;
}

void ERRLST(const ErrorList& err, int& n, int& last, bool& fatal) {
  n = err.stored();
  last = n >= 1 ? err.codes[n - 1] : 0;
  fatal = last > kLastWarningCode;
}

}  // namespace kelmar
