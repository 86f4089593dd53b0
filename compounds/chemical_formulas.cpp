// Element tables, formula parsing and writing, and the hydrocarbon test.
#include "compounds/chemical_formulas.h"

#include <cstddef>

#include "compounds/code_text.h"
#include "compounds/compound_record.h"

namespace kelmar {

namespace {

using namespace std::string_view_literals;
using namespace code_text;

constexpr int kNoElements = -13181;
constexpr int kFreeSlot = -13351;
constexpr int kSlotOutside = -13352;

constexpr int kHydrogen = 1;
constexpr int kCarbon = 6;

// Symbols of the element numbers -3 to 94.
constexpr std::array<FixedText<2>, kElementSymbolCount> kSymbolsByNumber = {{
    "-"sv, "+"sv, "D"sv, " "sv,
    "H"sv,  "He"sv, "Li"sv, "Be"sv, "B"sv,  "C"sv,  "N"sv,  "O"sv,  "F"sv,  "Ne"sv,  //  1-10
    "Na"sv, "Mg"sv, "Al"sv, "Si"sv, "P"sv,  "S"sv,  "Cl"sv, "Ar"sv, "K"sv,  "Ca"sv,  // 11-20
    "Sc"sv, "Ti"sv, "V"sv,  "Cr"sv, "Mn"sv, "Fe"sv, "Co"sv, "Ni"sv, "Cu"sv, "Zn"sv,  // 21-30
    "Ga"sv, "Ge"sv, "As"sv, "Se"sv, "Br"sv, "Kr"sv, "Rb"sv, "Sr"sv, "Y"sv,  "Zr"sv,  // 31-40
    "Nb"sv, "Mo"sv, "Tc"sv, "Ru"sv, "Rh"sv, "Pd"sv, "Ag"sv, "Cd"sv, "In"sv, "Sn"sv,  // 41-50
    "Sb"sv, "Te"sv, "I"sv,  "Xe"sv, "Cs"sv, "Ba"sv, "La"sv, "Ce"sv, "Pr"sv, "Nd"sv,  // 51-60
    "Pm"sv, "Sm"sv, "Eu"sv, "Gd"sv, "Tb"sv, "Dy"sv, "Ho"sv, "Er"sv, "Tm"sv, "Yb"sv,  // 61-70
    "Lu"sv, "Hf"sv, "Ta"sv, "W"sv,  "Re"sv, "Os"sv, "Ir"sv, "Pt"sv, "Au"sv, "Hg"sv,  // 71-80
    "Tl"sv, "Pb"sv, "Bi"sv, "Po"sv, "At"sv, "Rn"sv, "Fr"sv, "Ra"sv, "Ac"sv, "Th"sv,  // 81-90
    "Pa"sv, "U"sv,  "Np"sv, "Pu"sv}};                                   // 91-94

constexpr bool symbol_less(const FixedText<2>& a, const FixedText<2>& b) {
  const auto ua = static_cast<unsigned char>(a.c[0]);
  const auto ub = static_cast<unsigned char>(b.c[0]);
  if (ua != ub) return ua < ub;
  return static_cast<unsigned char>(a.c[1]) < static_cast<unsigned char>(b.c[1]);
}

// The symbols of every number but 0, sorted by their character codes.
consteval std::array<ElementSymbol, kElementSymbolCount - 1> sort_symbols() {
  std::array<ElementSymbol, kElementSymbolCount - 1> t{};
  std::size_t k = 0;
  for (int z = kLowestElement; z <= kHighestElement; ++z) {
    if (z == 0) continue;
    t[k++] = {kSymbolsByNumber[static_cast<std::size_t>(z - kLowestElement)], z};
  }
  for (std::size_t i = 1; i < t.size(); ++i)
    for (std::size_t j = i; j > 0 && symbol_less(t[j].symbol, t[j - 1].symbol); --j) {
      const ElementSymbol x = t[j];
      t[j] = t[j - 1];
      t[j - 1] = x;
    }
  return t;
}
constexpr std::array<ElementSymbol, kElementSymbolCount - 1> kSymbolsSorted = sort_symbols();

constexpr bool starts_element(char c) { return is_capital(c) || c == '+' || c == '-'; }

// Character i (1-based) of a 20-character formula; a blank beyond the text or past position 20.
char formula_char(std::string_view f, int i) { return char_at<kFormulaLength>(f, i); }

// Priority of an element in a written formula: C, H, D, O, N, S, F, Cl, Br, I first (0..9),
// then the other positive numbers (10), then the rest (11).
int write_rank(int z) {
  constexpr std::array<int, 10> first = {6, 1, -1, 8, 7, 16, 9, 17, 35, 53};
  for (std::size_t k = 0; k < first.size(); ++k)
    if (first[k] == z) return static_cast<int>(k);
  return z > 0 ? 10 : 11;
}

}  // namespace

const std::array<FixedText<2>, kElementSymbolCount>& element_symbols_by_number() {
  return kSymbolsByNumber;
}
const std::array<ElementSymbol, kElementSymbolCount - 1>& element_symbols_sorted() {
  return kSymbolsSorted;
}

void ELMSYM(int z, int& len, FixedText<2>& sym) {
  if (z < kLowestElement || z > kHighestElement) {
    sym.blank();
    len = 0;
    return;
  }
  sym = kSymbolsByNumber[static_cast<std::size_t>(z - kLowestElement)];
  len = sym.c[1] == ' ' ? 1 : 2;
}

void ELMNUM(std::string_view sym, int& z) {
  const FixedText<2> key(sym);
  z = 0;
  int low = 1;
  int high = static_cast<int>(kSymbolsSorted.size());
  while (low <= high) {
    const int mid = (low + high) / 2;
    const ElementSymbol& e = kSymbolsSorted[static_cast<std::size_t>(mid - 1)];
    if (e.symbol == key) {
      z = e.number;
      return;
    }
    if (symbol_less(key, e.symbol))
      high = mid - 1;
    else
      low = mid + 1;
  }
}

void FMLPRS(std::string_view formula, int& nelem, int* elem, int* count) {
  nelem = 0;
  int i = 1;
  for (;;) {
    // Start of an element group.
    i = skip_blanks<kFormulaLength>(formula, i);
    if (i > kFormulaLength) return;
    // The element symbol; the count loop below comes back here when a symbol follows a symbol.
    for (;;) {
      const char c = formula_char(formula, i);
      if (!starts_element(c)) {
        nelem = 0;
        return;
      }
      char sym[2] = {c, ' '};
      if (is_small(formula_char(formula, i + 1))) {
        sym[1] = formula_char(formula, i + 1);
        i += 2;
      } else {
        i += 1;
      }
      int z = 0;
      ELMNUM(std::string_view(sym, 2), z);
      if (z == 0) {
        nelem = 0;
        return;
      }
      // The element's place: where it already stands, or inserted in order of number.
      int place = 0;
      for (int k = 1; k <= nelem; ++k)
        if (elem[k - 1] == z) place = k;
      if (place == 0) {
        if (nelem == kMaxFormulaElements) {
          nelem = 0;
          return;
        }
        place = nelem + 1;
        for (int k = 1; k <= nelem; ++k)
          if (elem[k - 1] > z) {
            place = k;
            break;
          }
        for (int k = nelem; k >= place; --k) {
          elem[k] = elem[k - 1];
          count[k] = count[k - 1];
        }
        elem[place - 1] = z;
        count[place - 1] = 0;
        ++nelem;
      }
      // The count.
      i = skip_blanks<kFormulaLength>(formula, i);
      if (i > kFormulaLength) {
        count[place - 1] += 1;
        return;
      }
      const char d = formula_char(formula, i);
      if (starts_element(d)) {
        count[place - 1] += 1;
        continue;  // the next symbol starts at this position
      }
      if (is_digit(d)) {
        const char e = formula_char(formula, i + 1);
        if (is_digit(e)) {
          count[place - 1] += 10 * (d - '0') + (e - '0');
          i += 2;
        } else {
          count[place - 1] += d - '0';
          i += 1;
        }
        break;
      }
      if (d == '*') {
        count[place - 1] = -1;
        i += 1;
        break;
      }
      // Any other character where a count may stand ends the parse as a failure.
      nelem = 0;
      return;
    }
  }
}

void FMLFMT(int nelem, const int* elem, const int* count, FixedText<kFormulaLength>& formula) {
  formula.blank();
  // Every place writes at least one character, so more than 20 places cannot fit.
  if (nelem <= 0 || nelem > kFormulaLength) return;
  // The places in writing order: by rank, and within the same rank the listed numbers by
  // ascending element number and equal numbers in place order (a stable insertion sort).
  std::array<int, kFormulaLength> order{};
  for (int k = 0; k < nelem; ++k) order[static_cast<std::size_t>(k)] = k;
  auto before = [&](int a, int b) {
    const int ra = write_rank(elem[a]);
    const int rb = write_rank(elem[b]);
    if (ra != rb) return ra < rb;
    return ra >= 10 && elem[a] < elem[b];
  };
  for (int i = 1; i < nelem; ++i)
    for (int j = i; j > 0 && before(order[static_cast<std::size_t>(j)],
                                     order[static_cast<std::size_t>(j - 1)]);
         --j)
      std::swap(order[static_cast<std::size_t>(j)], order[static_cast<std::size_t>(j - 1)]);

  CodeWriter<kFormulaLength> out;
  for (int k = 0; k < nelem; ++k) {
    const int place = order[static_cast<std::size_t>(k)];
    int len = 0;
    FixedText<2> sym;
    ELMSYM(elem[place], len, sym);
    if (len == 0) return;
    for (int c = 0; c < len; ++c)
      if (!out.put(sym.c[static_cast<std::size_t>(c)])) return;
    const int n = count[place];
    if (n > 99) return;
    if (n == -1) {
      if (!out.put('*')) return;
    } else if (n >= 2) {
      if (!out.put_count(n)) return;
    }
  }
  formula = out.text();
}

void FMLCMP(int n, const int* list, int* nelem, int* elem, int* count, ErrorList& err) {
  err.reset();
  const CompoundList cl(n, list, compound_count());
  for (int j = 1; j <= cl.size(); ++j) {
    const int s = cl.slot(j);
    const int p = cl.position(j);
    if (!is_slot_number(s)) {
      // A listed slot outside the table has no formula.
      if (is_slot_number(p)) nelem[p - 1] = 0;
      err.append(kNoElements);
      continue;
    }
    const std::ptrdiff_t column = static_cast<std::ptrdiff_t>(p - 1) * kMaxFormulaElements;
    int& ne = nelem[p - 1];
    FMLPRS(compound_slot(s).formula.view(), ne, elem + column, count + column);
    if (ne == 0) err.append(kNoElements);
  }
}

void ISHCBN(int n, const int* list, bool* flags, ErrorList& err) {
  err.reset();
  const int nc = compound_count();
  const CompoundList cl(n, list, nc);
  for (int j = 1; j <= cl.size(); ++j) {
    const int s = cl.slot(j);
    const int p = cl.position(j);
    if (!cl.all_slots() && (s < 1 || s > nc)) {
      err.append(kSlotOutside);
      if (!cl.by_slot()) flags[p - 1] = false;  // with N < 0 nothing is written for it
      continue;
    }
    const CompoundSlot& c = compound_slot(s);
    if (!c.defined()) {
      flags[p - 1] = false;
      err.append(kFreeSlot);
      continue;
    }
    const int kind = compound_kind(c.record);
    bool hydrocarbon = kind == 4 || kind == 5 || (kind >= 7 && kind <= 15);
    if (!hydrocarbon) {
      int ne = 0;
      std::array<int, kMaxFormulaElements> el{};
      std::array<int, kMaxFormulaElements> ct{};
      FMLPRS(c.formula.view(), ne, el.data(), ct.data());
      hydrocarbon = ne == 2 && el[0] == kHydrogen && el[1] == kCarbon;
    }
    flags[p - 1] = hydrocarbon;
  }
}

}  // namespace kelmar
