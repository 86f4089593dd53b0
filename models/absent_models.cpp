// Answers of the models this library leaves out (see models/absent_models.h).
#include "models/phprop.h"

namespace kelmar {

void AXSTBX(double, double, int, const int*, const double*, const double*, int, const double*,
            const int*, const int*, const double*, const int*, const double*, const double*, int,
            const int*, int, ErrorList& err) {
  // No reset comes first, so any entries already in ERR stay ahead of 20490.
  err.append(20490);
}

void AXCMPM(int, int&, double&, double, double, int, const int*, const double*, const double*,
            double*, double*, ErrorList& err) {
  // Unlike AXSTBX, the list is cleared first, so earlier entries are dropped before 10260 is
  // added.
  err.reset();
  err.append(10260);
}

// Every parameter is unnamed, so RES keeps whatever value the caller put there.
void AXINCR(double, double, int, const int*, int, const int*, const double*, const double*, int,
            const double*, double&, ErrorList&) {}

void GEACTM(int, int, int, double, int, const int*, const double*, double&, double&, double*,
            double&, double*, double*, ErrorList&) {}

}  // namespace kelmar
