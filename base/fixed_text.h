// Fixed-length text: byte strings padded on the right with blanks, never terminated by a zero
// byte, whose length travels with them. Assignment truncates or pads; equality treats the
// shorter operand as padded with blanks; case folding touches only the 26 ASCII letters.
// One of the basics at the bottom of the library: this header includes nothing else of ours,
// and every folder may include it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kelmar {

// Assignment: copy min(dst_len, src.size()) bytes and fill the rest of dst with blanks.
// A dst_len of 0 or less writes nothing.
void text_assign(char* dst, int dst_len, std::string_view src);

// Blank-padded equality.
bool text_equal(std::string_view a, std::string_view b);

// Length without trailing blanks.
int text_trimmed_length(std::string_view t);

// The text without its trailing blanks.
std::string_view text_trimmed(std::string_view t);

// UPCASE: RESULT(1:RLEN) := TEXT by assignment, then the letters a-z among the first
// min(TLEN, RLEN) positions become capitals. Nothing is written beyond RLEN.
void UPCASE(char* result, int rlen, std::string_view text);

// UPCASEINPLACE: capitalise the letters a-z of TEXT(1:TLEN) in place.
void UPCASEINPLACE(char* text, int tlen);

// A text of fixed length N, blank-padded. Routines whose element length is fixed take this
// type, so no shorter buffer can be passed where N characters are written.
template <std::size_t N>
struct FixedText {
  std::array<char, N> c{};

  constexpr FixedText() { c.fill(' '); }
  constexpr FixedText(std::string_view s) {  // NOLINT: implicit from literals is intended
    c.fill(' ');
    for (std::size_t k = 0; k < N && k < s.size(); ++k) c[k] = s[k];
  }
  static constexpr std::size_t size() { return N; }
  constexpr std::string_view view() const { return std::string_view(c.data(), N); }
  constexpr char* data() { return c.data(); }
  constexpr const char* data() const { return c.data(); }
  void assign(std::string_view s) { text_assign(c.data(), static_cast<int>(N), s); }
  std::string_view trimmed() const { return text_trimmed(view()); }
  constexpr void blank() { c.fill(' '); }
  friend bool operator==(const FixedText& a, const FixedText& b) { return a.c == b.c; }
};

}  // namespace kelmar
