// Stand-ins for code the model side calls but that is not yet part of the library.
//
// A working model family that is not yet built gets a stand-in here with the name the type
// table points at (models/working_families.h): its defineModel refuses every definition with
// kFamilyNotBuilt. Every working family is built now; nothing stands in.
#include "models/phprop.h"

namespace kelmar {}  // namespace kelmar
