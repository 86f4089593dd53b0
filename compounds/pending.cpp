// Set-up entries of the compound side that are still to be written. Each reports one fatal
// code, so the package set-up stops at its step instead of pretending success.
#include "compounds/compound_table.h"

namespace kelmar {

namespace {
constexpr int kRoutineNotBuilt = 99999;
}

void LIBRST(ErrorList& err) { err.reset(); err.append(kRoutineNotBuilt); }

void SRCDEF(int, const int*, int, const char*, int, int& handle, ErrorList& err) {
  handle = 0;
  err.reset();
  err.append(kRoutineNotBuilt);
}

void CMPADD(int, std::string_view, int&, ErrorList& err) { err.reset(); err.append(kRoutineNotBuilt); }

void PSCDEF(int, int&, bool, std::string_view, int, double, double, double, double, double, double,
            double, ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}

void KIJCLR() {}

void SRCKIJ(int, int, const int*, bool, int, const int*, int, int&, ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}

void IGHSCP(int, const int*, double, bool, double*, double*, double*, ErrorList& err) {
  err.reset();
  err.append(kRoutineNotBuilt);
}

}  // namespace kelmar
