// Definition of a petroleum pseudo-compound in a slot of the compound table.
//
// A pseudo-compound is an oil fraction known by a few bulk data only (carbon number, molecular
// weight, specific gravity, normal boiling point, critical temperature and pressure, acentric
// factor), any of which may be missing (-BIG). The set-up takes the characterisation method from
// a pseudo-compound data source (kind 13, 14 or 15), lets the characterisation complete the
// basic data, lets the derived-data estimates supply the solid-liquid data, formation
// properties and correlation coefficients, and fills the slot's record with single items and
// seven correlation blocks: vapour pressure (Wagner), heat of vaporisation (Watson), saturated
// liquid density, liquid viscosity, liquid heat capacity, vapour viscosity (Chapman-Enskog) and
// ideal-gas heat capacity (Wilhoit, with the constants that make H and S zero at 298.15 K).
//
//   PSCDEF   the entry: a source handle and the fraction's data
//   PSCDF2   resolves the handle into the method option list
//   PSCSET   the work on an option list
//
// The arguments M, SG, TB, TC, PC and OMEGA are in/out: for a kind other than the
// asphaltene-like 5, 11 and 15, each one that is missing on entry comes back holding the value
// the slot received; CN is never changed.
#pragma once

#include <string_view>

#include "base/error_list.h"

namespace kelmar {

// PSCDEF: define a pseudo-compound of kind KIND named NAME in SLOT (0: the lowest free slot,
// returned) through the characterisation source HANDLE; LOVER true initialises the slot, false
// on a defined slot only completes what is missing.
void PSCDEF(int handle, int& slot, bool lover, std::string_view name, int kind, double cn,
            double& m, double& sg, double& tb, double& tc, double& pc, double& omega,
            ErrorList& err);

// PSCDF2: PSCDEF with the mode IFLAG and its value XVAL of the solid-liquid estimate (0 and 0.0
// for the ordinary mode).
void PSCDF2(int handle, int& slot, bool lover, std::string_view name, int kind, int iflag,
            double xval, double cn, double& m, double& sg, double& tb, double& tc, double& pc,
            double& omega, ErrorList& err);

// PSCSET: the definition on the method option list OPT (NOPT words: the method 13, 14 or 15 and,
// for 13, its option word).
void PSCSET(int nopt, const int* opt, int kind, int iflag, double xval, int& slot, bool lover,
            std::string_view name, double cn, double& m, double& sg, double& tb, double& tc,
            double& pc, double& omega, ErrorList& err);

// The ideal-gas evaluation the set-up makes at 298.15 K, reached through this table so that
// tests can stand in for it; the library never changes it.
struct PseudoCompoundServices {
  void (*ighscp)(int n, const int* list, double t, bool lcp, double* h, double* s, double* cp,
                 ErrorList& err);
};
namespace detail {
extern constinit PseudoCompoundServices pseudo_compound_services;
}
inline PseudoCompoundServices& pseudo_compound_services() {
  return detail::pseudo_compound_services;
}

}  // namespace kelmar
