/*
 * Implements blank-padded fixed-length text: assignment copies at most the destination length and
 * pads the rest with blanks, comparison and trimming treat trailing blanks as insignificant, and
 * upcasing folds only a to z. UPCASE is built on text_assign, and text_trimmed on
 * text_trimmed_length.
 */
#include "base/fixed_text.h"

#include <algorithm>
#include <cstring>

namespace kelmar {

void text_assign(char* dst, int dst_len, std::string_view src) {
  if (dst == nullptr || dst_len <= 0) return;
  const std::size_t len = static_cast<std::size_t>(dst_len);
  const std::size_t n = std::min(len, src.size());
  // A text may be assigned from an overlapping part of itself.
  if (n > 0) std::memmove(dst, src.data(), n);
  // When SRC is at least as long as DST, n equals len and this fill writes nothing.
  std::fill(dst + n, dst + len, ' ');
}

bool text_equal(std::string_view a, std::string_view b) {
  // Example: "AB" and "AB  " share the prefix "AB" and the longer one has only blanks past it, so
  // they are equal; "AB" against "ABC" fails on the 'C'.
  const std::string_view& shorter = a.size() <= b.size() ? a : b;
  const std::string_view& longer = a.size() <= b.size() ? b : a;
  if (longer.substr(0, shorter.size()) != shorter) return false;
  for (std::size_t k = shorter.size(); k < longer.size(); ++k)
    if (longer[k] != ' ') return false;
  return true;
}

int text_trimmed_length(std::string_view t) {
  std::size_t n = t.size();
  while (n > 0 && t[n - 1] == ' ') --n;
  return static_cast<int>(n);
}

std::string_view text_trimmed(std::string_view t) {
  return t.substr(0, static_cast<std::size_t>(text_trimmed_length(t)));
}

namespace {
// In ASCII each small letter lies 32 above its capital.
constexpr char upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch; }
}  // namespace

void UPCASE(char* result, int rlen, std::string_view text) {
  if (result == nullptr || rlen <= 0) return;
  text_assign(result, rlen, text);
  // Only these positions came from TEXT; the padding blanks after them need no folding.
  const std::size_t n = std::min(static_cast<std::size_t>(rlen), text.size());
  for (std::size_t k = 0; k < n; ++k) result[k] = upper(text[k]);
}

void UPCASEINPLACE(char* text, int tlen) {
  if (text == nullptr) return;
  for (int k = 0; k < tlen; ++k) text[k] = upper(text[k]);
}

}  // namespace kelmar
