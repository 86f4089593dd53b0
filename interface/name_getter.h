// The shape every name getter of the interface shares: an index into a fixed table of
// 40-character names. An index outside the table returns 1 and leaves NAME untouched;
// otherwise NAME receives the entry by fixed-length assignment and the status is 0.
#pragma once

#include <array>
#include <cstdint>

#include "interface/interface_state.h"
#include "platform/text_arg.h"

namespace kelmar {

template <std::size_t Size>
int32_t answer_name(const int32_t* index, char* name, int32_t name_len,
                    const std::array<Name40, Size>& table) {
  if (index == nullptr || *index < 0 || *index >= static_cast<int32_t>(Size)) return 1;
  text_out(name, name_len, table[static_cast<std::size_t>(*index)].view());
  return 0;
}

}  // namespace kelmar
