// Compound data: the compound table, data sources, the built-in bank, correlations, binary
// interaction parameter defaults and pseudo-compound characterisation. This is the chief header
// of the folder: the layers above include only this.
#pragma once

#include <string_view>

#include "compounds/bank_records.h"
#include "compounds/chemical_formulas.h"
#include "compounds/compound_access.h"
#include "compounds/compound_record.h"
#include "compounds/correlation_blocks.h"
#include "compounds/structural_groups.h"
#include "interface/error_list.h"
#include "interface/fixed_text.h"
#include "interface/machine_constants.h"
#include "compounds/petroleum.h"
#include "compounds/ideal_gas.h"
#include "compounds/saturation_properties.h"
#include "compounds/solid_caloric.h"

namespace kelmar {

// LIBRST: empty the compound table, release every data source, free the scalar parameters.
void LIBRST(ErrorList& err);

// SRCDEF: define a data source of kind CODE[0] with NCODE-1 further words and NPAR parameter
// texts of length PAR_LEN each; HANDLE receives the handle (0 when none was defined).
void SRCDEF(int ncode, const int* code, int npar, const char* par, int par_len, int& handle,
            ErrorList& err);

// CMPADD: add a compound by name through data source HANDLE; SLOT 0 asks for the lowest free
// slot and returns the slot used.
void CMPADD(int handle, std::string_view name, int& slot, ErrorList& err);

// PSCDEF: define a petroleum pseudo-compound from its carbon number and whatever of M, SG, TB,
// TC, PC and OMEGA is given (missing values are estimated).
void PSCDEF(int handle, int& slot, bool lover, std::string_view name, int kind, double cn,
            double m, double sg, double tb, double tc, double pc, double omega, ErrorList& err);

// KIJCLR: clear every binary interaction parameter instance and table slot.
void KIJCLR();

// SRCKIJ: build the default binary interaction parameter tables of the compounds N, LIST for
// the model type OPTIONS[0] through source HANDLE; INSTANCE receives the registry instance.
void SRCKIJ(int handle, int n, const int* list, bool lover, int nopt, const int* options, int isub,
            int& instance, ErrorList& err);

}  // namespace kelmar
