// The 42 model types: for each, the code that names it when its feature is not available, the
// phase kinds and property classes it can serve, how PHPROP treats it, and the family whose
// operations serve it. This is the one dispatch point from a model type to its operations:
// MDLDEF, PHPROP and VISDSP look a type up here and call what the row names.
#pragma once

#include "models/model_family.h"

namespace kelmar {

inline constexpr int kModelTypeCount = 42;

// Code reported by the stand-in of a working family that is not yet part of the library.
inline constexpr int kFamilyNotBuilt = 99999;

struct ModelTypeRow {
  int family_code = 0;          // the code of the type's "not available" answer; 0 for none
  unsigned kinds = 0;           // bit k: phase kind k admitted (k = 0..6)
  unsigned classes = 0;         // bit c: property class c served (c = 1..8)
  bool any_kind_class = false;  // admits every kind and serves every class (type 12)
  bool finite_differences = false;  // derivatives at substitute states by finite differences
  bool mode_switch = false;     // modeSwitch brackets a finite-difference run
  bool takes_lflag = false;     // MDLDEF passes its LFLAG to the definition
  bool substitute_warning = false;  // derivatives at a substitute state only warn (type 36)
  const ModelFamily* family = nullptr;  // the operations
  DefineModelFn define = nullptr;   // the type's own definition where it differs from the
                                    // family's defineModel (types that share a family)
};

// The row of a model type; a type outside 1..42 gives an empty row (no family, nothing served).
const ModelTypeRow& model_type_row(int type);

// The family that serves a model type now (null outside 1..42).
const ModelFamily* model_family_of(int type);

// The definition entry of a model type: the row's own entry, else the family's defineModel;
// null when the type has none (type 36, whose definition always fails).
DefineModelFn model_define_of(int type);

// Whether a family has an entry for property class 1, 2 or 3.
bool family_serves_class(const ModelFamily& f, int cls);

namespace detail {
// Replacement families by model type, null where the row's own family serves. Only tests set
// entries, to put a family of their own in place of a type's family.
extern constinit std::array<const ModelFamily*, kModelTypeCount + 1> model_family_override;
}  // namespace detail

// MDLCAP: can a model of TYPE serve property class CLASS.
void MDLCAP(int cls, int type, bool& ok);

// MDLKND: does a model of TYPE admit phase kind KIND.
void MDLKND(int kind, int type, bool& ok);

}  // namespace kelmar
