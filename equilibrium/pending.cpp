// Stand-ins for engine routines that are still to be written (declared in
// equilibrium/pending_engine.h). Each one that can report does so with one fatal code, so a
// search that reaches it stops instead of pretending success; the two that cannot report answer
// as the routine does for missing data. When a routine is built, its stand-in here is deleted.
#include "equilibrium/flash.h"

namespace kelmar {

namespace {
constexpr int kRoutineNotBuilt = 99999;
}

void AXTPDR(double, double, double, Logical&, const FlashSpec&, double, int&, int*, int*, double*,
            double*, double&, int& istat, double*, Logical& complete, int& indicator, int,
            ErrorList& err) {
  istat = -1;
  complete = kFalse;
  indicator = 0;
  err.reset();
  err.append(kRoutineNotBuilt);
}

void AXRESM(double, double, int, const int*, const double*, const double*, const FlashSpec&,
            double, double& res, int, ErrorList& err) {
  res = 0.0;
  err.reset();
  err.append(kRoutineNotBuilt);
}

void AXRES1(double, double, double, const FlashSpec&, double, int, int& lbl1, int& state1,
            double& res, double& dres, Logical& nores, double&, int, ErrorList& err) {
  lbl1 = 0;
  state1 = 0;
  res = 0.0;
  dres = 0.0;
  nores = kTrue;
  err.reset();
  err.append(kRoutineNotBuilt);
}

void AXTPBF(double, double, double, const FlashSpec&, double, int, const int*, const double*,
            const double*, double& res, Logical& nores, double*, int, ErrorList& err) {
  res = 0.0;
  nores = kTrue;
  err.reset();
  err.append(kRoutineNotBuilt);
}

}  // namespace kelmar
