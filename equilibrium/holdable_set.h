// The phase sets of the PT flash (AXFLPT): the working set, its Gibbs energy minimisation, and
// the search for a set the candidate phases can hold where the present set is unstable against
// a trial that has no room in its group.
#pragma once

#include <array>

#include "base/error_list.h"
#include "equilibrium/engine_basics.h"

namespace kelmar {

using Columns12 = std::array<double, kMaxComponents * kMaxCoexisting>;

// The phases the PT flash works on: labels, fractions, compositions (12 rows by phase) and the
// last evaluation of each.
struct FlashSet {
  int np = 0;
  std::array<int, kMaxCoexisting> labels{};
  std::array<double, kMaxCoexisting> beta{};
  Columns12 x{};
  std::array<int, kMaxCoexisting> states{};
  std::array<Logical, kMaxCoexisting> sroot{};
  Columns12 lnphi{};
  std::array<double, kMaxCoexisting> zf{};
};

// The single phase LABEL at the problem's normalised feed, of fraction 1, with its found STATE,
// single-root flag AUX, compressibility factor ZF and LNPHI (by position): where the PT flash
// starts.
FlashSet single_phase_set(int label, int state, Logical aux, double zf, const double* lnphi);

// The minimisation of a pass of the PT flash: AXPHS1 on set D (no specified property; GSTAR the
// g* of the phase just added, or positive for a start from a rearranged set), AXPHS2 on the same set
// when AXPHS1 reported anything but its failed start and D has two or more phases. Returns 0
// when the last of them reported nothing, its last code when that is an error, else -1
// (warnings only). ERR holds the last one's list.
int minimise_set(double t, double p, FlashSet& d, double gstar, int print_level, ErrorList& err);

// The search for a set the candidates can hold, from the set W that a stability test found
// unstable against a trial with no room in its group. Unstable trials (those of a complete test
// of W without stopping rule, then trials minimised in each free candidate with its own state)
// are placed in turn where the candidates can hold them: in a free candidate of the trial's
// state and ln-phi model (any state for a single-root trial), or, in a set of two or more
// phases, in place of a present phase of that state and model. A candidate holds a composition
// only on its own kind of root where that root is the composition's lowest in Gibbs energy (or
// the only one): a trial on a higher root is not placed, and a minimised set with a phase that
// has moved onto a higher root is not taken. The first placement whose minimised and labelled
// set has a lower Gibbs energy than W replaces W, with LAST the outcome of its minimisation, and
// the answer is true; otherwise W is untouched. Its callees report into lists of its own.
bool holdable_set(double t, double p, FlashSet& w, int& last, int print_level);

// The set W of two or more phases, unstable against a trial that a minimisation of W with the
// trial added left out again or failed on, with the trial in place of a present phase: E is W
// with the trial appended in a free candidate (its label, composition and evaluation in column W.np + 1),
// and the trial takes each present phase's column and fraction in turn. Next to a three-phase
// point the incipient phase takes the place of one that is about to vanish, a move that the
// minimisation from the trial at fraction zero need not find: the material balance of a set with
// two phases of nearly the same chemical potentials is nearly singular, and its first steps only
// drop the new phase again. The first placement whose minimised and labelled set lies below W in
// Gibbs energy by more than rounding, with every phase on its lowest root, replaces W, with LAST
// the outcome of its minimisation, and the answer is true; otherwise W is untouched.
bool swapped_set(double t, double p, FlashSet& w, const FlashSet& e, int& last, int print_level);

}  // namespace kelmar
