// Single-carbon-number (SCN) fractions: the fraction boiling between two neighbouring normal
// paraffins. Molecular weight and specific gravity of the generic fractions come from tables
// (linear between carbon numbers), beyond them from 14 g/mol per carbon and the Riazi-Al-Sahhaf
// specific-gravity form; the n-paraffin mode uses CnH2n+2 and the Riazi-Al-Sahhaf paraffin
// specific gravity; the aromatic-rich mode is 1.6 g/mol lighter per carbon and 0.08 denser.
//
// Offers SCNMW, SCNNC, SCNSG, SCNNSG (the two pairs invert each other) and PCAROF.
#include <array>
#include <cmath>

#include "compounds/compound_table.h"
#include "compounds/petroleum_internal.h"

namespace kelmar {

namespace {

using petroleum::truncated_carbon_number;

// Molecular weights (g/mol) of the generic fractions with 1 to 50 carbons; 1 to 5 are methane
// to n-pentane.
constexpr std::array<double, 50> kScnMolecularWeight = {
    16.04, 30.07, 44.1,  58.12, 72.15, 82.0,  95.0,  107.0, 121.0, 136.0,
    149.0, 163.0, 176.0, 191.0, 207.0, 221.0, 237.0, 249.0, 261.0, 275.0,
    289.0, 303.0, 317.0, 331.0, 345.0, 359.0, 373.0, 387.0, 400.0, 415.0,
    429.0, 443.0, 457.0, 471.0, 485.0, 499.0, 513.0, 528.0, 542.0, 556.0,
    570.0, 584.0, 599.0, 614.0, 629.0, 641.0, 656.0, 670.0, 684.0, 698.0};

// Specific gravities of the generic fractions with 1 to 7 carbons.
constexpr std::array<double, 7> kScnSpecificGravity = {0.3,  0.35542, 0.50694, 0.584,
                                                       0.63105, 0.69, 0.727};

constexpr double kMwPerCarbonBeyondTable = 14.0;
constexpr double kAromaticMwPerCarbon = 1.6;   // aromatic-rich fraction: lighter per carbon
constexpr double kAromaticSgShift = 0.08;      // aromatic-rich fraction: denser by this
constexpr double kAromaticMwShiftBeyondTable = 80.0;  // 1.6 g/mol times the 50 table carbons
constexpr double kParaffinMwPerCarbon = 14.02688;
constexpr double kParaffinMwOffset = 2.01588;
constexpr double kParaffinCarbonPerMw = 0.07129169138111968;     // 1 / 14.02688
constexpr double kParaffinCarbonOffset = 0.14371549482137155;    // 2.01588 / 14.02688

// 1-based table access.
double mw_table(int k) { return kScnMolecularWeight[static_cast<std::size_t>(k - 1)]; }
double sg_table(int k) { return kScnSpecificGravity[static_cast<std::size_t>(k - 1)]; }

// SG = 1.07 - exp(3.65097 - 3.8864 CN^0.1), the generic fractions from 7 carbons on.
double generic_sg_correlation(double cn) {
  return 1.07 - clamped_exp(3.65097 - 3.8864 * std::pow(cn, 0.1));
}

// Inverse of the generic correlation: CN = ((3.65097 - ln(1.07 - SG)) / 3.8864)^10.
double generic_sg_correlation_inverse(double sg) {
  const double base =
      0.9394220872787156 - 0.2573075339645945 * std::log(std::max(0.0001, 1.07 - sg));
  return std::pow(base, 10.0);
}

// Carbon number from specific gravity within the table, the table shifted by SHIFT.
double sg_table_inverse(double sg, double shift) {
  for (int k = 6; k >= 1; --k) {
    if (sg_table(k) + shift < sg) {
      return k + std::max(0.0, sg - sg_table(k) - shift) / (sg_table(k + 1) - sg_table(k));
    }
  }
  return 1.0;
}

// Carbon number from molecular weight within the table, the weights lowered by PER_CARBON k.
double mw_table_inverse(double m, double per_carbon) {
  for (int k = 49; k >= 1; --k) {
    const double tk = mw_table(k) - per_carbon * k;
    if (tk < m) {
      return k + std::max(0.0, m - tk) / (mw_table(k + 1) - mw_table(k) - per_carbon);
    }
  }
  return 1.0;
}

}  // namespace

// SCNMW: M(CN) = T(i) + (CN - i)(T(i+1) - T(i)) inside the table, 698 + 14 (CN - 50) beyond it;
// the aromatic-rich mode lowers each table weight by 1.6 g/mol per carbon; the n-paraffin mode
// is 14.02688 CN + 2.01588.
double SCNMW(int mode, double cn) {
  if (mode == 1) return kParaffinMwPerCarbon * cn + kParaffinMwOffset;
  const int n = truncated_carbon_number(cn);
  const int i = std::max(1, n);
  const int j = std::max(1, n + 1);
  if (mode == 3) {
    if (n >= 50) return 698.0 + kMwPerCarbonBeyondTable * (cn - 50.0) - kAromaticMwShiftBeyondTable;
    return mw_table(i) - kAromaticMwPerCarbon * i +
           std::max(0.0, cn - i) * (mw_table(j) - mw_table(i) - kAromaticMwPerCarbon);
  }
  if (n >= 50) return 698.0 + kMwPerCarbonBeyondTable * (cn - 50.0);
  return mw_table(i) + std::max(0.0, cn - i) * (mw_table(j) - mw_table(i));
}

// SCNNC: the inverse of SCNMW in the same mode (1.0 at or below the lightest table entry).
double SCNNC(int mode, double m) {
  if (mode == 1) return kParaffinCarbonPerMw * m - kParaffinCarbonOffset;
  if (mode == 3) {
    const double top = 698.0 - kAromaticMwShiftBeyondTable;
    if (m > top) return 50.0 + (m - top) / kMwPerCarbonBeyondTable;
    return mw_table_inverse(m, kAromaticMwPerCarbon);
  }
  if (m > 698.0) return 50.0 + (m - 698.0) / kMwPerCarbonBeyondTable;
  return mw_table_inverse(m, 0.0);
}

// SCNSG: the table (linear between carbon numbers) below 7 carbons, the generic correlation from
// 7 on, plus 0.08 in the aromatic-rich mode; the n-paraffin mode is the Riazi-Al-Sahhaf form
// SG = 0.85 - exp(92.22793 - 89.82301 M^0.01) with M = 14.02688 CN + 2.01588.
double SCNSG(int mode, double cn) {
  if (mode == 1) {
    const double m = kParaffinMwPerCarbon * cn + kParaffinMwOffset;
    return 0.85 - clamped_exp(92.22793 - 89.82301 * std::pow(m, 0.01));
  }
  const int n = truncated_carbon_number(cn);
  double sg;
  if (n >= 7) {
    sg = generic_sg_correlation(cn);
  } else {
    const int i = std::max(1, n);
    const int j = std::max(1, n + 1);
    sg = sg_table(i) + std::max(0.0, cn - i) * (sg_table(j) - sg_table(i));
  }
  if (mode == 3) sg += kAromaticSgShift;
  return sg;
}

// SCNNSG: the inverse of SCNSG in the same mode; the n-paraffin mode gives 1000 carbons above
// SG 0.85, where its correlation has no inverse.
double SCNNSG(int mode, double sg) {
  if (mode == 1) {
    if (sg > 0.85) return 1000.0;
    const double base =
        1.0267739858639786 - 0.011133004783518165 * std::log(std::max(0.0001, 0.85 - sg));
    const double m = std::pow(base, 100.0);
    return kParaffinCarbonPerMw * m - kParaffinCarbonOffset;
  }
  const double shift = (mode == 3) ? kAromaticSgShift : 0.0;
  const double top_of_table = (mode == 3) ? 0.807 : 0.727;  // S(7), shifted in mode 3
  if (sg > top_of_table) return generic_sg_correlation_inverse(sg - shift);
  return sg_table_inverse(sg, shift);
}

// PCAROF: XA = (SG + 15.8/M - 0.8468) / (0.2456 - 1.77/M), held in 0..1: linear between the
// paraffin line SG = 0.8468 - 15.8/M (XA = 0) and the aromatic line 0.2456 - 1.77/M above it.
void PCAROF(double sg, double m, double& xa) {
  const double small = machine().SMALL;
  const double mm = std::max(small, m);
  xa = (sg + 15.8 / mm - 0.8468) / std::max(small, 0.2456 - 1.77 / mm);
  xa = petroleum::clamp_to(xa, 0.0, 1.0);
}

}  // namespace kelmar
