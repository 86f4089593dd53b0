/*
 * Keeps both cache counters in one file-local struct that starts at zero; the readers return the
 * current value and each raise adds one.
 */
#include "compounds/cache_counters.h"

namespace kelmar {

namespace {
struct Counters {
  Counter StateCounter = 0;
  Counter CallCounter = 0;
};
// Constant-initialised, so both counters already read zero when other files' static initialisers
// call them.
constinit Counters counters{};
}  // namespace

Counter state_counter() { return counters.StateCounter; }
void raise_state_counter() { ++counters.StateCounter; }
Counter call_counter() { return counters.CallCounter; }
void raise_call_counter() { ++counters.CallCounter; }

}  // namespace kelmar
