// Default binary interaction parameters by compound class, in single precision.
//
// Every compound of a list is sorted into a class: 0 no defaults (a critical temperature,
// critical volume or acentric factor missing, or neither listed nor a hydrocarbon), 1 a general
// hydrocarbon, 2 to 14 and 16 to 21 specific compounds known by their CAS number (methane,
// carbon dioxide, nitrogen, hydrogen sulphide, water, methanol, the glycols, ethanol,
// isopropanol, glycerol; ethane to n-pentane), 15 a salt component. The model type and its
// options choose a pair of parameter sets (a, b). Each pair then gets a correlation of two
// hydrocarbons (KIJHC), a correlation of a specific compound with a hydrocarbon (KIJXHC) or an
// entry of the class-pair table (KIJXX, KIJTAB), amended by the override lists of the source
// family. A parameter that is set and zero is 1e-20.
#pragma once

#include <span>

#include "base/error_list.h"

namespace kelmar {

inline constexpr int kKijClassRows = 253;  // class pairs A > B of classes 2..24
inline constexpr int kKijParameterSets = 8;

// Row of the class-pair table for classes A > B (2..24): (A-3)(A-2)/2 + B - 1.
constexpr int kij_class_row(int a, int b) { return (a - 3) * (a - 2) / 2 + b - 1; }

// KIJDEF: fill the three pair tables (values and statuses, packed by compound number) of the
// compounds N, LIST with the defaults of FAMILY for the model MODEL (NMOD options) and ISUB.
// COUNT receives the number of tables the defaults need (0 when the model has none). A foreign
// table (filled by another source family) gets status 4 where this routine writes. DEFAULT1 is
// the first table's default value (0 when LOVER).
void KIJDEF(int n, const int* list, int family, int nmod, const int* model, bool lover, int isub,
            int& count, bool foreign1, float* value1, int* status1, bool foreign2, float* value2,
            int* status2, bool foreign3, float* value3, int* status3, float& default1,
            ErrorList& err);

// KIJHC: two general hydrocarbons (molar mass g/mol, Tc K, Vc m3/mol, acentric factor).
void KIJHC(int family, int set, bool lover, float m1, float tc1, float vc1, float omega1, float m2,
           float tc2, float vc2, float omega2, int& count, int status, float& value);

// KIJXHC: a specific compound of class CLASS with a general hydrocarbon of subtype SUBTYPE.
void KIJXHC(int family, int set, bool lover, int cls, int subtype, float m, float tc, float vc,
            float omega, int& count, int status, float& value);

// KIJXX: two specific classes, CLASSA above CLASSB; up to three temperature coefficients.
void KIJXX(int family, int set, bool lover, int classa, int classb, int& count, int status,
           float& value1, float& value2, float& value3);

// KIJTAB: the class-pair table entry (and for sets 3 and 4 its linear coefficient).
void KIJTAB(int family, int set, bool lover, int classa, int classb, int& count, int status,
            float& value1, float& value2);

// An amendment of the class-pair table: the value of (row, set).
struct KijOverride {
  int row;
  int set;
  float value;
};

// VALUE := the value of the last entry of LIST that matches (ROW, SET); unchanged when none.
void apply_kij_overrides(std::span<const KijOverride> list, int row, int set, float& value);

}  // namespace kelmar
