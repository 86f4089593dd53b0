// Text arguments of the exported functions: an address followed by an int32 length passed by
// value. A length of 0 or less, or a null address, is an empty text; nothing is ever written
// through such an argument.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/fixed_text.h"

namespace kelmar {

// A caller's input text as a view of exactly its length.
inline std::string_view text_in(const char* data, std::int32_t len) {
  if (data == nullptr || len <= 0) return {};
  return std::string_view(data, static_cast<std::size_t>(len));
}

// Fixed-length assignment into a caller's output text.
inline void text_out(char* data, std::int32_t len, std::string_view value) {
  if (data == nullptr || len <= 0) return;
  text_assign(data, len, value);
}

}  // namespace kelmar
