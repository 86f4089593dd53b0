// Chemical formulas and elements. A formula is a 20-character text of element groups: a symbol
// (a capital, "+" or "-", optionally followed by one small letter) and an optional count of one
// or two digits or "*"; blanks between groups are ignored, an element without a count counts 1
// and repeated elements add up ("CH3CH2OH" is C2 H6 O1). Element numbers are the atomic numbers
// 1 ("H") to 94 ("Pu"), 0 for no element, -1 deuterium "D", -2 "+" and -3 "-".
#pragma once

#include <array>
#include <string_view>

#include "base/error_list.h"
#include "base/fixed_text.h"

namespace kelmar {

inline constexpr int kFormulaLength = 20;
inline constexpr int kMaxFormulaElements = 10;
inline constexpr int kLowestElement = -3;
inline constexpr int kHighestElement = 94;

// ELMSYM: symbol SYM of element number Z and its length (1 or 2); a blank and length 0 for Z
// outside -3..94 (Z = 0 has the blank symbol of length 1).
void ELMSYM(int z, int& len, FixedText<2>& sym);

// ELMNUM: element number of the 2-character symbol SYM (case matters, a one-letter symbol
// carries its blank); 0 when no element has it.
void ELMNUM(std::string_view sym, int& z);

// FMLPRS: parse the first 20 characters of FORMULA into NELEM places ELEM, COUNT (ascending
// element numbers). NELEM is 0 for an empty formula or one that cannot be parsed (an unknown
// symbol, more than ten elements, a character that neither starts an element nor a count).
void FMLPRS(std::string_view formula, int& nelem, int* elem, int* count);

// FMLFMT: write the formula of NELEM places: C, H, D, O, N, S, F, Cl, Br, I first, then the
// other positive element numbers ascending, then the rest; a count of 0 or 1 is not written,
// -1 as "*". A symbol of an unknown number, a count above 99 or a text longer than 20
// characters leaves FORMULA blank.
void FMLFMT(int nelem, const int* elem, const int* count, FixedText<kFormulaLength>& formula);

// FMLCMP: parse the formula of each listed compound into its result position (ELEM and COUNT
// hold 10 places per position); a compound whose formula gives no elements warns -13181.
void FMLCMP(int n, const int* list, int* nelem, int* elem, int* count, ErrorList& err);

// ISHCBN: true for each listed compound that is a petroleum pseudo-compound (kind 4, 5 or
// 7..15) or whose formula holds exactly carbon and hydrogen. A free slot gives false and warns
// -13351; a listed slot outside 1..NC warns -13352 (false at its position when N > 0).
void ISHCBN(int n, const int* list, bool* flags, ErrorList& err);

// Symbol tables: by element number, and in ascending order of the two character codes.
struct ElementSymbol {
  FixedText<2> symbol;
  int number;
};
inline constexpr int kElementSymbolCount = kHighestElement - kLowestElement + 1;  // 98
const std::array<FixedText<2>, kElementSymbolCount>& element_symbols_by_number();
const std::array<ElementSymbol, kElementSymbolCount - 1>& element_symbols_sorted();

}  // namespace kelmar
