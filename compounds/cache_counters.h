// The two counters that key every cached model result. The StateCounter is raised whenever an
// input of a cached result may have changed (the compound subset, the temperature, a model, a
// binary interaction parameter, the ideal-gas switch, a failed cache computation); the
// CallCounter on entry to every phase evaluation. Both are only raised and only compared for
// equality, so they are unsigned 64-bit. They live on the compound side because the binary
// interaction parameter registry raises the StateCounter too.
#pragma once

#include <cstdint>

namespace kelmar {

using Counter = std::uint64_t;
// A cache key that no counter value reaches, so the first comparison fails.
inline constexpr Counter kNoKey = ~Counter{0};

// The StateCounter: raised whenever an input of a cached model result may have changed.
Counter state_counter();
void raise_state_counter();

// The CallCounter: raised on entry to every PHPROP and VISDSP call.
Counter call_counter();
void raise_call_counter();

}  // namespace kelmar
