// TEMPORARY stand-ins for routines of the phase-definition table and the phase evaluator that the
// engine calls and that are not in the tree yet. They answer as an empty phase table, so the
// library links and the engine's own checks can be exercised. Each goes when the real routine
// arrives.
#include "equilibrium/flash.h"

namespace kelmar {

namespace {
constexpr int kRoutineNotBuilt = 99999;
}

void PHDLST(int& ndef, int*) { ndef = 0; }

void PHDGET(int, int& kind, int& key, int* models, ErrorList& err) {
  kind = 0;
  key = 0;
  for (int k = 0; k < 8; ++k) models[k] = 0;
  err.reset();
  err.append(kRoutineNotBuilt);
}

void PHPROP(int, int, int&, int&, double&, double, double, int, const int*, const double*,
            const RequestMask&, double&, double&, double&, double*, const RequestMask&, double*,
            double*, double*, double*, int, const RequestMask&, double&, double&, double&, double*,
            double&, double&, double&, double*, ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}

}  // namespace kelmar
