// Small vocabulary shared by every routine of the equilibrium engine: the four index spaces,
// 1-based arrays indexed by them, 32-bit logical words, the engine's table sizes, the columns of
// a composition array and the diagnostic sink.
//
// The engine addresses four different things by small integers, and mixing them up is the
// easiest mistake to make in it:
//   ComponentPos    position 1..NC of a component in the current problem
//   CompoundNo      compound-table slot 1..12 (the compound number)
//   CandidateLabel  label 1..NPH of a candidate phase of the current problem
//   PhaseSlot       phase-definition slot 1..16 of the phase table
// Every per-component, per-compound, per-label and per-slot array of the engine is an
// IndexedArray that only accepts its own index type.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelmar {

// Table sizes of the engine.
inline constexpr int kMaxComponents = 12;   // compounds of a flash (rows of a composition)
inline constexpr int kMaxCandidates = 16;   // candidate phases (phase-table slots)
inline constexpr int kMaxCoexisting = 3;    // phases of one distribution

// A 1-based index of one index space. Construction from int is explicit so that an index of
// one space cannot silently become an index of another.
template <class Tag>
struct Index {
  int v = 0;
  constexpr Index() = default;
  constexpr explicit Index(int value) : v(value) {}
  constexpr Index& operator++() { ++v; return *this; }
  friend constexpr bool operator==(Index a, Index b) { return a.v == b.v; }
  friend constexpr auto operator<=>(Index a, Index b) { return a.v <=> b.v; }
};

using ComponentPos = Index<struct ComponentPosTag>;
using CompoundNo = Index<struct CompoundNoTag>;
using CandidateLabel = Index<struct CandidateLabelTag>;
using PhaseSlot = Index<struct PhaseSlotTag>;

namespace detail {
template <class I> constexpr int index_value(I i) { return i.v; }
constexpr int index_value(int i) { return i; }
}  // namespace detail

// A fixed array addressed 1..N by the index type I (int for plain 1-based arrays such as group
// numbers). Index 0 and indices beyond N are outside the contract: callers validate first.
template <class I, class T, int N>
struct IndexedArray {
  std::array<T, N> data{};

  constexpr T& operator[](I i) { return data[static_cast<std::size_t>(detail::index_value(i) - 1)]; }
  constexpr const T& operator[](I i) const {
    return data[static_cast<std::size_t>(detail::index_value(i) - 1)];
  }
  static constexpr int size() { return N; }
  constexpr T* ptr() { return data.data(); }
  constexpr const T* ptr() const { return data.data(); }
  constexpr void fill(const T& value) { data.fill(value); }
};

template <class T> using ByPosition = IndexedArray<ComponentPos, T, kMaxComponents>;
template <class T> using ByCompound = IndexedArray<CompoundNo, T, kMaxComponents>;
template <class T> using ByLabel = IndexedArray<CandidateLabel, T, kMaxCandidates>;
template <class T> using BySlot = IndexedArray<PhaseSlot, T, kMaxCandidates>;

// A logical word: true -1, false 0; only the lowest bit counts when it is tested.
using Logical = std::int32_t;
inline constexpr Logical kTrue = -1;
inline constexpr Logical kFalse = 0;
constexpr bool is_true(Logical w) { return (w & 1) != 0; }
constexpr Logical to_logical(bool b) { return b ? kTrue : kFalse; }

// FlashSpec: a spec of a flash. CODE -1 total enthalpy, -2 entropy, -3 volume, -4
// internal energy, -5/-6/-7 fraction of phase PHASE on mole/mass/volume basis, -8 phase PHASE
// incipient, -9/-10 ln-phi derivative conditions; PHASE a phase-table slot (0: none); HINT a
// direction hint. Calls without a spec pass (0, 0, 0).
struct FlashSpec {
  int code = 0;
  int phase = 0;
  int hint = 0;
};

// Column k (1-based) of a composition array with 12 rows.
constexpr int col12(int k) { return (k - 1) * kMaxComponents; }

// Element (i, k), both 1-based, of a composition array with 12 rows.
inline double& at12(double* a, int i, int k) { return a[col12(k) + i - 1]; }
inline double at12(const double* a, int i, int k) { return a[col12(k) + i - 1]; }

// Diagnostics. Every engine line goes through one sink together with the engine's diagnostic
// unit; the default sink writes it, followed by a newline, to standard output. A line is written
// only when the print level handed down to the routine is at least the routine's threshold.
using DiagnosticSink = void (*)(int unit, std::string_view line);

// Replace the sink (nullptr restores the default); returns the sink in force before.
DiagnosticSink set_diagnostic_sink(DiagnosticSink sink);

// The engine's diagnostic unit (0 before the engine is initialised, 6 after).
int diagnostic_unit();

// Write one line, formatted like printf, through the sink when print_level >= threshold.
// Lines longer than 255 characters are cut.
[[gnu::format(printf, 3, 4)]] void diagnostic_line(int print_level, int threshold, const char* format, ...);

}  // namespace kelmar
