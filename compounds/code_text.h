// Reading and writing the 20-character code texts of chemical formulas and structural-group
// codes: the character classes they use, the character at a 1-based position, the skip over
// blanks, and a writer that fails once the text is full. Included only by chemical_formulas.cpp
// and structural_groups.cpp.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/fixed_text.h"

namespace kelmar::code_text {

constexpr bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_small(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Character i (1-based) of the first N characters of S; a blank beyond the text or past N.
template <int N>
char char_at(std::string_view s, int i) {
  if (i < 1 || i > N || static_cast<std::size_t>(i) > s.size()) return ' ';
  return s[static_cast<std::size_t>(i - 1)];
}

// The first position from I on that holds no blank among the first N characters of S; N + 1
// when there is none.
template <int N>
int skip_blanks(std::string_view s, int i) {
  while (i <= N && char_at<N>(s, i) == ' ') ++i;
  return i;
}

// Writes a text of N characters from the left into a blank buffer; a character that does not
// fit fails the write.
template <int N>
class CodeWriter {
 public:
  bool put(char c) {
    if (used_ >= N) return false;
    text_.c[static_cast<std::size_t>(used_++)] = c;
    return true;
  }
  // The decimal digits of a count 0..999, without leading zeros.
  bool put_count(int n) {
    if (n >= 100 && !put(static_cast<char>('0' + n / 100))) return false;
    if (n >= 10 && !put(static_cast<char>('0' + n / 10 % 10))) return false;
    return put(static_cast<char>('0' + n % 10));
  }
  const FixedText<N>& text() const { return text_; }

 private:
  FixedText<N> text_;
  int used_ = 0;
};

}  // namespace kelmar::code_text
