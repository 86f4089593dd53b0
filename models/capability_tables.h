// What each model type can do and needs, and the operations on a defined model's record that
// go with it: the class check of a phase definition, parameter defaults and parameter sets by
// type, the release of a model, the copy of its options and the parameters held in them.
#pragma once

#include "base/error_list.h"

namespace kelmar {

// MDLCLS: can the model in SLOT serve property class CLASS (10333 + CLASS when it cannot).
void MDLCLS(int cls, int slot, ErrorList& err);

// MDLPDF: default parameter values of the type in OPTIONS[0] (at most 3 values), with the two
// codes that go with them.
void MDLPDF(int nopt, const int* options, int& npar, double* values, int& code2, int& code1,
            ErrorList& err);

// MDLDSN: the kind codes of the parameter sets the type in OPTIONS[0] needs; N is the full
// number, only the first NMAX kinds are written.
void MDLDSN(int nopt, const int* options, int nmax, int& n, int* kinds);

// MDLPIN: number of further parameters of the type in OPTIONS[0] (2 for type 13, else 0).
void MDLPIN(int nopt, const int* options, int& n);

// MDLREL: free a model slot and close the gap its record leaves in the pool; SLOT becomes 0.
void MDLREL(int& slot);

// MDLOPT: the options of a defined slot (NOPT is its NSTORE; the first min(NSTORE, NMAX) are
// copied).
void MDLOPT(int slot, int nmax, int& nopt, int* options);

// MDLPGT: values of the parameters with ids IDS held in a slot's options.
void MDLPGT(int slot, int n, const int* ids, double* values, ErrorList& err);

// MDLPST: store parameter values by id, in single precision; LOVER false keeps set values.
void MDLPST(int slot, bool lover, int n, const int* ids, double* values, ErrorList& err);

}  // namespace kelmar
