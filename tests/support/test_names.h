// Readable and stable names for the cases of parameterised test suites. GoogleTest accepts only
// letters, digits and underscores in a case name, and without a name generator it numbers the
// cases; a case's description is turned into a name instead, so a test keeps its name when
// cases are added or reordered.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace kelmar::testing {

// The description as one CamelCase word: every word starts with a capital, separators are
// dropped, and the few signs that carry meaning become words. For example "N > 0: list order"
// becomes "NGt0ListOrder", "blend up to 1.05 Tc" "BlendUpTo1p05Tc", "N below -NC"
// "NBelowMinusNC", "C30+" "C30Plus".
inline std::string test_case_name(std::string_view description) {
  std::string name;
  bool word_start = true;
  auto is_alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  auto add_word = [&](const char* word) {
    name += word;
    word_start = true;
  };
  for (std::size_t k = 0; k < description.size(); ++k) {
    const char c = description[k];
    const char before = k > 0 ? description[k - 1] : ' ';
    const char after = k + 1 < description.size() ? description[k + 1] : ' ';
    if (is_alnum(c)) {
      name += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      word_start = false;
    } else if (c == '.' && std::isdigit(static_cast<unsigned char>(before)) &&
               std::isdigit(static_cast<unsigned char>(after))) {
      name += 'p';  // decimal point
    } else if (c == '-' && !is_alnum(before) && is_alnum(after)) {
      add_word("Minus");
    } else if (c == '=') {
      add_word("Eq");
    } else if (c == '<') {
      add_word("Lt");
    } else if (c == '>') {
      add_word("Gt");
    } else if (c == '+') {
      add_word("Plus");
    } else {
      word_start = true;
    }
  }
  return name.empty() ? std::string("Case") : name;
}

}  // namespace kelmar::testing
