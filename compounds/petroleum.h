// Petroleum fractions: single-carbon-number relations, the characterisation of a fraction's
// basic data (carbon number, molecular weight, specific gravity, normal boiling point, critical
// constants and acentric factor) and the data derived from them for a pseudo-compound record.
//
// Every value passed in or out is SI (K, Pa, m3/mol, J/mol, g/mol); the correlations are
// evaluated in the field units they were published in and converted at the boundary. A value of
// -BIG (kMissing) is a datum that is not known; the characterisation routines fill such values.
//
// The option list of a characterisation (NOPT, OPT) is the entry of a pseudo-compound data
// source: OPT[0] the method (13, 14 or 15), OPT[1] (when NOPT is 2) the method's option word.
#pragma once

#include <span>

#include "base/error_list.h"

namespace kelmar {

// ---- Single-carbon-number fractions (modes: 0 and 2 generic, 1 n-paraffin, 3 aromatic-rich)

// SCNMW: molecular weight (g/mol) of the fraction with carbon number CN.
double SCNMW(int mode, double cn);
// SCNNC: carbon number (real) of the fraction with molecular weight M (g/mol).
double SCNNC(int mode, double m);
// SCNSG: specific gravity (60 F / 60 F) of the fraction with carbon number CN.
double SCNSG(int mode, double cn);
// SCNNSG: carbon number (real) of the fraction with specific gravity SG.
double SCNNSG(int mode, double sg);
// PCAROF: aromatic fraction XA (0..1) of a fraction from its specific gravity and molecular weight.
void PCAROF(double sg, double m, double& xa);

// ---- Characterisation: the eight basic data are in/out, -BIG meaning "estimate it"

// PCCHAR: complete the basic data of a fraction by the method OPT[0] (13, 14 or 15).
void PCCHAR(int nopt, const int* opt, int kind, double& cn, double& m, double& sg, double& tb,
            double& tc, double& pc, double& vc, double& omega, ErrorList& err);
// PCPEQV: the generic single-carbon-number fraction with the molar volume of the n-paraffin of
// CN carbons; M and SG are replaced by the n-paraffin's values.
void PCPEQV(double cn, double& m, double& sg, double& eqcn, double& eqm, double& eqsg,
            ErrorList& err);
// PCSEQV: the generic single-carbon-number fraction with the molar volume of the fraction;
// a missing M or SG is taken from the generic tables first.
void PCSEQV(double cn, double& m, double& sg, double& eqcn, double& eqm, double& eqsg,
            ErrorList& err);
// PCKLRD: Riazi-Daubert, Riazi-Al-Sahhaf, Kesler-Lee, Edmister and Hall-Yarborough estimates.
void PCKLRD(int nopt, const int* opt, int kind, double& cn, double& m, double& sg, double& tb,
            double& tc, double& pc, double& vc, double& omega, ErrorList& err);
// PCTWUR: Twu's normal-paraffin reference properties for carbon number CN (or molecular weight
// M0); each reference value is written only when it is missing on entry.
void PCTWUR(int nopt, const int* opt, double& cn, double& m0, double& sg0, double& tb0,
            double& tc0, double& pc0, double& vc0, double& omega0, ErrorList& err);
// PCTWUP: Twu's perturbation of the n-paraffin reference to the fraction's specific gravity.
void PCTWUP(int nopt, const int* opt, int kind, double& cn, double& m, double& sg, double& tb,
            double& tc, double& pc, double& vc, double& omega, ErrorList& err);
// PCCAVT: Cavett critical temperature and pressure with Edmister's acentric factor.
void PCCAVT(int nopt, const int* opt, int kind, double& cn, double& m, double& sg, double& tb,
            double& tc, double& pc, double& vc, double& omega, ErrorList& err);
// PCRASC: Riazi-Al-Sahhaf homologous-series correlations in the molecular weight.
void PCRASC(int nopt, const int* opt, int kind, double& cn, double& m, double& sg, double& tb,
            double& tc, double& pc, double& vc, double& omega, ErrorList& err);

// ---- Derived data of a characterised fraction

// PCSOLD: melting temperature TF (K), heat of fusion HFUS (J/mol), entropy of fusion SFUS and
// heat-capacity change on fusion DCPFUS (J/(mol K)), and the structural-group counts
// GROUPS = (CH3, CH2, ACH, AC) per molecule. IFLAG 0 is the ordinary mode (XVAL unused).
void PCSOLD(int nopt, const int* opt, int kind, int iflag, double xval, double cn, double m,
            double sg, double tb, double& tf, double& hfus, double& sfus, double& dcpfus,
            std::span<double, 4> groups, ErrorList& err);
// PCDERV: Wilhoit ideal-gas parameters IGC, parachor, enthalpy of formation HF (J/mol) and
// entropy S0 (J/(mol K)) of the ideal gas at 298.15 K, liquid volume at 25 C VL25 and volume
// change on fusion DVFUS (m3/mol), solid and liquid solubility parameters DELS, DELL
// ((J/m3)^0.5), liquid-viscosity coefficients VISC, Wagner coefficients WAG, heat of
// vaporisation at the normal boiling point DHVB (J/mol) and liquid heat capacity CPL = (A, B),
// Cp = A + B T in J/(mol K).
void PCDERV(int nopt, const int* opt, double m, double sg, double tb, double omega,
            std::span<double, 7> igc, double& parachor, double& hf, double& s0, double& vl25,
            double& dvfus, double& dels, double& dell, std::span<double, 5> visc,
            std::span<double, 4> wag, double& dhvb, std::span<double, 2> cpl, ErrorList& err);
// PCCPIG: Wilhoit parameters (a0, a-infinity, B, a1, a2, a3, a4) fitted to the ideal-gas heat
// capacity of a fraction with Watson factor KW at 298.15 K and 700 K.
void PCCPIG(double kw, double sg, double m, double natoms, std::span<double, 7> igc);

}  // namespace kelmar
