// The engine's start-up: its copy of the pure-compound constants, the diagnostic unit and sink,
// and the phase-property entry through which every engine routine evaluates a phase.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "equilibrium/flash.h"

namespace kelmar {

namespace detail {
constinit EngineCompoundConstants engine_constants_data{};
constinit int engine_diagnostic_unit = 0;
constinit EquilibriumProblem equilibrium_problem{};
constinit SolverSettings solver_settings_data{};
constinit PhasePropertyFn phase_property = &PHPROP;
}  // namespace detail

namespace {

constexpr int kStandardOutput = 6;  // diagnostic unit set by the engine's start-up
constexpr int kLoadFailed = 20071;

void write_to_standard_output(int, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

constinit DiagnosticSink diagnostic_sink = &write_to_standard_output;

// Nearest integer of a stored type code, halves away from zero; the missing value gives 0.
int type_code(double value) {
  if (value == -machine().BIG) return 0;
  const double bound = static_cast<double>(machine().INTMAX);
  return static_cast<int>(std::lround(std::fmax(-bound, std::fmin(bound, value))));
}

// Read item ITEM of every compound into VALUES (slot order), on the caller's storage with a
// count of its own; true when that read ended severe.
bool read_all(int item, double* values, ErrorList& local) {
  CMPCON(0, nullptr, item, values, local);
  return local.count > 0 && ERRFAT(local);
}

}  // namespace

DiagnosticSink set_diagnostic_sink(DiagnosticSink sink) {
  const DiagnosticSink old = diagnostic_sink;
  diagnostic_sink = sink ? sink : &write_to_standard_output;
  return old;
}

int diagnostic_unit() { return detail::engine_diagnostic_unit; }

void diagnostic_line(int print_level, int threshold, const char* format, ...) {
  if (print_level < threshold) return;
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  const std::size_t len = static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n)
                                                                    : sizeof line - 1;
  diagnostic_sink(detail::engine_diagnostic_unit, std::string_view(line, len));
}

PhasePropertyFn set_phase_property(PhasePropertyFn fn) {
  const PhasePropertyFn old = detail::phase_property;
  detail::phase_property = fn ? fn : &PHPROP;
  return old;
}

void AXSETU(int iunit) { detail::engine_diagnostic_unit = iunit; }

void AXLDPC(ErrorList& err) {
  err.reset();
  ErrorList local{0, err.capacity, err.codes};
  EngineCompoundConstants& c = detail::engine_constants_data;

  detail::engine_diagnostic_unit = kStandardOutput;
  MCONST();
  int nc = 0;
  NCOMPS(nc);
  if (nc > kMaxComponents) nc = kMaxComponents;

  // Compound types, then the critical constants: a severe read stops the load.
  std::array<double, kMaxComponents> scratch{};
  if (read_all(23, scratch.data(), local)) {
    err.count = local.count;
    err.append(kLoadFailed);
    return;
  }
  for (int i = 1; i <= nc; ++i) c.CTYPE[CompoundNo{i}] = type_code(scratch[static_cast<std::size_t>(i - 1)]);

  read_all(2, c.TC.ptr(), local);
  read_all(3, c.PC.ptr(), local);
  if (read_all(5, c.OMEGA.ptr(), local)) {
    err.count = local.count;
    err.append(kLoadFailed);
    return;
  }

  // Molar mass (negative or missing stored as 0) and fusion data; these reads are not examined.
  read_all(1, c.MW.ptr(), local);
  for (int i = 1; i <= nc; ++i)
    if (c.MW[CompoundNo{i}] < 0.0) c.MW[CompoundNo{i}] = 0.0;
  read_all(10, c.TMELT.ptr(), local);
  read_all(11, c.DHFUS.ptr(), local);
  read_all(14, c.DVFUS.ptr(), local);
}

void AXINIT(ErrorList& err) {
  AXLDPC(err);
  FLDINI();
}

}  // namespace kelmar
