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

namespace {

// A data entry: small and positive, it belongs to the code before it.
bool is_data_entry(int entry) { return entry >= 1 && entry <= kLastWarningCode; }

// The end of the group (a code and its data entries) that starts at position K of CODES[0..N).
int group_end(const int* codes, int n, int k) {
  int e = k + 1;
  while (e < n && is_data_entry(codes[e])) ++e;
  return e;
}

}  // namespace

void hand_on(const ErrorList& own, ErrorList& err, int reserve) {
  const int n = own.stored();
  int fatal_entries = 0;
  for (int k = 0; k < n;) {
    const int e = group_end(own.codes, n, k);
    if (own.codes[k] > kLastWarningCode) fatal_entries += e - k;
    k = e;
  }
  const int room = err.capacity - err.stored();
  int warning_room = room - fatal_entries - (reserve > 0 ? reserve : 0);
  bool warnings_fit = true;
  for (int k = 0; k < n;) {
    const int e = group_end(own.codes, n, k);
    const bool fatal = own.codes[k] > kLastWarningCode;
    if (!fatal && warnings_fit && e - k > warning_room) warnings_fit = false;
    if (fatal || warnings_fit) {
      for (int j = k; j < e; ++j) err.append(own.codes[j]);
      if (!fatal) warning_room -= e - k;
    }
    k = e;
  }
  // Entries the own list could not hold may have been errors: the caller's list overflows.
  if (own.count > own.capacity)
    err.count = (err.count > err.capacity ? err.count : err.capacity) + own.count - own.capacity;
}

void ERRLST(const ErrorList& err, int& n, int& last, bool& fatal) {
  n = err.stored();
  last = n >= 1 ? err.codes[n - 1] : 0;
  fatal = last > kLastWarningCode;
}

}  // namespace kelmar
