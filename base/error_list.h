// The error list that ends the argument list of every internal routine.
//
// A routine reports by appending integer codes: the count always rises, a code is stored only
// while the count does not exceed the capacity. Codes above 200 are errors (the result is not
// usable); codes of 200 or less, in practice all negative, are warnings. A caller hands a callee
// the free tail of its own list and adds the callee's count afterwards:
//
//     ErrorList sub = err.tail();
//     CALLEE(..., sub);
//     err.absorb(sub);
//
// One of the basics at the bottom of the library: this header includes nothing else of ours,
// and every folder may include it.
#pragma once

#include <cstdint>

namespace kelmar {

struct ErrorList {
  int count = 0;          // codes reported; may exceed the capacity
  int capacity = 0;       // room in codes
  int* codes = nullptr;   // codes[0 .. capacity-1]

  // Number of codes actually stored.
  constexpr int stored() const {
    if (count < 1 || capacity < 1) return 0;
    return count < capacity ? count : capacity;
  }
  // Report one code (or one data entry that follows a code).
  constexpr void append(int code) {
    ++count;
    if (count >= 1 && count <= capacity) codes[count - 1] = code;
  }
  constexpr void reset() { count = 0; }
  // The free rest of the list, empty, for a callee.
  constexpr ErrorList tail() const {
    const int used = stored();
    const int room = capacity > used ? capacity - used : 0;
    return ErrorList{0, room, codes + used};
  }
  // Take over the count of a callee that was handed tail().
  constexpr void absorb(const ErrorList& sub) { count += sub.count; }
  // 1-based access to a stored entry; 0 outside the stored range.
  constexpr int at(int k) const { return (k >= 1 && k <= stored()) ? codes[k - 1] : 0; }
  constexpr bool empty() const { return count == 0; }
};

// An error list that owns its storage. Not copyable: the view points into the object itself.
template <int N>
struct ErrorBuffer : ErrorList {
  int storage[N] = {};
  constexpr ErrorBuffer() : ErrorList{0, N, storage} {}
  ErrorBuffer(const ErrorBuffer&) = delete;
  ErrorBuffer& operator=(const ErrorBuffer&) = delete;
};

// Codes above this are errors; at or below it, warnings.
inline constexpr int kLastWarningCode = 200;

// ERRHAS: is ICODE among the stored entries.
bool ERRHAS(const ErrorList& err, int icode);
// ERRFAT: overflow, or any stored code above 200.
bool ERRFAT(const ErrorList& err);
// ERRLST: the stored count, the last stored code and whether that last code is fatal.
void ERRLST(const ErrorList& err, int& n, int& last, bool& fatal);

// Entries of a list of its own that a routine reporting for every compound of a mixture (a
// range warning each, say) hands on to its caller's list ERR: every fatal entry, and the first
// warnings that fit in the room ERR has left beside them and beside RESERVE entries kept free for
// the failure codes of later steps. An entry of 1 to 200 after a code is that code's data entry
// (a compound position, for example) and travels with it. So warnings alone never overflow ERR
// into a failure; an OWN list that overflowed is a failure and overflows ERR too.
void hand_on(const ErrorList& own, ErrorList& err, int reserve);

// The last stored code of ERR as ERRLST reports it (0 when none is stored).
inline int last_code(const ErrorList& err) {
  int n = 0, last = 0;
  bool fatal = false;
  ERRLST(err, n, last, fatal);
  return last;
}

}  // namespace kelmar
