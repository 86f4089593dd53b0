// LIBRST: return the compound side of the library to its state at load.
#include "compounds/compound_table.h"
#include "compounds/scalar_parameters.h"

namespace kelmar {

// Empties the compound table (NC 0, every slot free; a slot's data are initialised when it is
// taken again), releases every data source and frees the scalar-parameter table. Reports
// nothing.
void LIBRST(ErrorList& err) {
  err.reset();
  MCONST();
  free_all_compound_slots();
  SRCRLA();
  SPTINI();
}

}  // namespace kelmar
