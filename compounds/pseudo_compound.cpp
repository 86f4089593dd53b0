// Definition of a petroleum pseudo-compound (see pseudo_compound.h): characterise the fraction,
// estimate its derived data, then write the slot's single items and correlation blocks.
#include "compounds/pseudo_compound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "compounds/compound_record.h"
#include "compounds/correlation_blocks.h"
#include "compounds/data_sources.h"
#include "compounds/ideal_gas.h"
#include "compounds/petroleum.h"
#include "base/machine_constants.h"

namespace kelmar {

namespace detail {
constinit PseudoCompoundServices pseudo_compound_services{&IGHSCP};
}

namespace {

constexpr int kBadHandle = 13661;       // handle outside 1..5, or a handle no source holds
constexpr int kBadSlot = 12961;         // slot below 0 or above 12
constexpr int kNoFreeSlot = 12964;      // slot 0 and every slot defined
constexpr int kFillRefused = 12923;     // fill mode on a slot of compound kind 2
constexpr int kKindReplaced = 12925;    // kind outside 4, 5, 7..15: stored as 12
constexpr int kNoIdealGas = 12922;      // the ideal-gas block gave a fatal evaluation

constexpr double kGasConstant = 8.31441;               // J/(mol K)
constexpr double kReferenceTemperature = 298.15;       // K: ideal-gas H and S are 0 here
constexpr double kSixtyFahrenheit = 288.7055555555555;  // K
constexpr double kBelowSixtyFahrenheit = 288.6055555555555;  // K, 0.1 K below 60 F
constexpr double kWaterAtSixtyFahrenheit = 999050.0;  // g/m3: rho60 = 999050 SG / M in mol/m3
constexpr double kDensitySlope = 0.0005;  // -d rho/dT at 60 F, relative to rho60, per K
constexpr double kDensityConstantBelow = 0.3;  // t60 below this: a constant-density block
constexpr double kUpperTemperature = 10000.0;  // K, upper limit of the gas-phase blocks
constexpr double kWatsonExponent = 0.375;
constexpr double kLiquidCpLowerLimit = 255.0;   // K
constexpr double kLiquidCpUpperFraction = 0.85;  // of Tc
// Chapman-Enskog parameters from the critical constants: sigma = 0.809 Vc^(1/3) angstrom with
// Vc in cm3/mol, written for Vc in m3/mol (0.809 * 100); eps/k = Tc / 1.2593.
constexpr double kCollisionDiameterFactor = 80.9;
constexpr double kEnergyParameterFactor = 0.7940919558484872;

// Heavy-residue defaults of the asphaltene-like kinds 5, 11 and 15.
constexpr double kResidueM = 857.0;
constexpr double kResidueSG = 1.035;
constexpr double kResidueTB = 866.2;  // K, used whatever the caller gives
constexpr double kResidueTC = 1040.0;
constexpr double kResiduePC = 1543900.0;
constexpr double kResidueOmega = 1.5351;

// Structural groups the set-up stores, with the estimate's counts in this order.
constexpr std::array<int, 4> kGroupIds = {1, 2, 9, 10};  // CH3, CH2, ACH, AC

constexpr int kKindFillRefused = 2;
constexpr double kReplacementKind = 12.0;

bool is_pseudo_compound_kind(int kind) {
  return kind == 4 || kind == 5 || (kind >= 7 && kind <= 15);
}
bool is_residue_kind(int kind) { return kind == 5 || kind == 11 || kind == 15; }

// The caller's value, or DEFAULT when it is missing.
double given_or(double v, double fallback) { return is_missing(v) ? fallback : v; }

// Origin of an item that holds a caller's datum: given (4) or estimated (1).
int caller_origin(double entry_value) {
  return is_missing(entry_value) ? kOriginDerived : kOriginGiven;
}

// Item K of slot S := VALUE with ORIGIN.
void put(CompoundSlot& s, int k, double value, int origin) {
  s.record.item(k) = value;
  s.item_origin[static_cast<std::size_t>(k - 1)] = origin;
}

// Item K := VALUE with ORIGIN, only when item K is missing.
void put_if_missing(CompoundSlot& s, int k, double value, int origin) {
  if (is_missing(s.record.item(k))) put(s, k, value, origin);
}

// A correlation block is written only when its form word reads 0 (0, missing or negative).
bool block_empty(const CompoundSlot& s, int first) { return block_form(s.record, first) == 0; }

// A correlation block: form word, coefficients and two range words, every word origin 1.
template <std::size_t N>
void put_block(CompoundSlot& s, int first, double form, const std::array<double, N>& coef,
               double tmin, double tmax) {
  put(s, first, form, kOriginDerived);
  for (std::size_t j = 0; j < N; ++j)
    put(s, first + 1 + static_cast<int>(j), coef[j], kOriginDerived);
  put(s, first + 1 + static_cast<int>(N), tmin, kOriginDerived);
  put(s, first + 2 + static_cast<int>(N), tmax, kOriginDerived);
}

double floored(double x) { return std::max(machine().SMALL, x); }

// The basic data of a fraction, as the characterisation works on them.
struct Fraction {
  double cn, m, sg, tb, tc, pc, vc, omega;
};

// What the two derived-data estimates return.
struct DerivedData {
  double tf = 0.0, hfus = 0.0, sfus = 0.0, dcpfus = 0.0;
  std::array<double, 4> groups{};
  std::array<double, 7> igc{};
  double parachor = 0.0, hf = 0.0, s0 = 0.0, vl25 = 0.0, dvfus = 0.0, dels = 0.0, dell = 0.0;
  std::array<double, 5> visc{};
  std::array<double, 4> wag{};
  double dhvb = 0.0;
  std::array<double, 2> cpl{};
};

// The caller's data as they came in.
struct Entry {
  double cn, m, sg, tb, tc, pc, omega;
};

// Fill mode or initialisation of the slot (false: the slot is refused, the code is reported).
bool prepare_slot(CompoundSlot& s, bool lover, std::string_view name, int kind, ErrorList& err) {
  if (!lover && s.defined()) {
    const double k = s.record.item(kItemCompoundKind);
    if (!is_missing(k) && nearest_integer(k) == kKindFillRefused) {
      err.append(kFillRefused);
      return false;
    }
    return true;  // fill mode: the slot keeps its contents
  }
  initialise_slot(s);
  s.name.assign(name);
  if (is_pseudo_compound_kind(kind)) {
    put(s, kItemCompoundKind, kind, kOriginDerived);
  } else {
    err.append(kKindReplaced);
    put(s, kItemCompoundKind, kReplacementKind, kOriginDerived);
  }
  return true;
}

// Groups CH3, CH2, ACH, AC with counts above SMALL, when the slot has no groups yet.
void write_groups(CompoundSlot& s, const std::array<double, 4>& counts) {
  const double g = s.record.item(kItemGroupCount);
  if (!is_missing(g) && nearest_integer(g) != 0) return;
  int k = 0;
  for (std::size_t j = 0; j < kGroupIds.size(); ++j) {
    if (!(counts[j] > machine().SMALL)) continue;
    ++k;
    put(s, 68 + 2 * k, kGroupIds[j], kOriginDerived);
    put(s, 69 + 2 * k, counts[j], kOriginDerived);
  }
  if (k > 0) {
    put(s, kItemGroupCount, k, kOriginDerived);
  } else {
    put(s, kItemGroupCount, 0.0, kOriginUnset);
  }
}

// The single items, each only where the slot holds none, in the order the set-up writes them.
void write_single_items(CompoundSlot& s, const Fraction& w, const Entry& in,
                        const DerivedData& d) {
  const double zc = w.pc * w.vc / (kGasConstant * std::max(w.tc, machine().SQRSML));
  put_if_missing(s, 1, w.m, caller_origin(in.m));
  put_if_missing(s, 2, w.tc, caller_origin(in.tc));
  put_if_missing(s, 3, w.pc, caller_origin(in.pc));
  put_if_missing(s, 4, w.vc, kOriginDerived);
  put_if_missing(s, 31, zc, kOriginDerived);
  put_if_missing(s, 5, w.omega, caller_origin(in.omega));
  put_if_missing(s, 7, w.tb, caller_origin(in.tb));
  put_if_missing(s, 8, d.hf, kOriginDerived);
  put_if_missing(s, 9, d.s0, kOriginDerived);
  put_if_missing(s, 20, d.parachor, kOriginDerived);
  put_if_missing(s, 19, 0.0, kOriginDerived);  // dipole moment
  put_if_missing(s, 38, w.sg, caller_origin(in.sg));
  put_if_missing(s, 42, w.cn, caller_origin(in.cn));
  put_if_missing(s, 29, d.vl25, kOriginDerived);
  put_if_missing(s, 30, d.dell, kOriginDerived);
  put_if_missing(s, 10, d.tf, kOriginDerived);
  put_if_missing(s, 11, d.hfus, kOriginDerived);
  put_if_missing(s, 12, d.sfus, kOriginDerived);
  put_if_missing(s, 14, d.dvfus, kOriginDerived);
  put_if_missing(s, 37, d.dels, kOriginDerived);
  put_if_missing(s, 13, d.dcpfus, kOriginDerived);
  put_if_missing(s, 26, s.record.item(10), kOriginDerived);  // triple point at the melting point
}

// Block 118, saturated liquid density, form 1: rho = A + B (1 - T/Tc)^C in mol/m3, through the
// density at 60 F with the slope -0.0005 rho60 per K there; a constant density when 60 F lies
// within 0.3 Tc of the critical point.
void write_liquid_density(CompoundSlot& s, const Fraction& w, double tlow) {
  const double tc = s.record.item(2);
  const double t60 = 1.0 - kSixtyFahrenheit / floored(tc);
  const double rho60 = kWaterAtSixtyFahrenheit * w.sg / floored(w.m);
  double a = 1.0 / floored(s.record.item(4));
  double b = 0.0;
  double c = 1.0;
  if (t60 >= kDensityConstantBelow) {
    c = kDensitySlope * t60 * tc * rho60 / floored(rho60 - a);
    b = (rho60 - a) / std::pow(t60, c);
  } else {
    a = rho60;
  }
  put_block(s, 118, 1.0, std::array<double, 3>{a, b, c}, tlow, tc);
}

// Triple-point pressure from the Wagner coefficients at the triple-point temperature.
double triple_point_pressure(const CompoundSlot& s, const std::array<double, 4>& wag) {
  const MachineConstants& mc = machine();
  const double tr = std::max(mc.SQRSML, s.record.item(26) / std::max(mc.SQRSML, s.record.item(2)));
  const double t = std::max(mc.SQRSML, 1.0 - tr);
  double x = (wag[0] * t + wag[1] * std::pow(t, 1.5) + wag[2] * t * t * t +
              wag[3] * std::pow(t, 6)) /
             tr;
  x = std::clamp(x, -mc.EXPMAX, mc.EXPMAX);
  return s.record.item(3) * std::exp(x);
}

}  // namespace

void PSCDEF(int handle, int& slot, bool lover, std::string_view name, int kind, double cn,
            double& m, double& sg, double& tb, double& tc, double& pc, double& omega,
            ErrorList& err) {
  PSCDF2(handle, slot, lover, name, kind, 0, 0.0, cn, m, sg, tb, tc, pc, omega, err);
}

void PSCDF2(int handle, int& slot, bool lover, std::string_view name, int kind, int iflag,
            double xval, double cn, double& m, double& sg, double& tb, double& tc, double& pc,
            double& omega, ErrorList& err) {
  err.reset();
  std::array<int, kSourceWords> opt{};
  int nopt = 0;
  if (handle >= 1 && handle <= kSourceHandles) SRCGET(handle, kSourceWords, nopt, opt.data());
  if (nopt < 1) {  // outside 1..5, or no source under the handle
    err.append(kBadHandle);
    return;
  }
  PSCSET(nopt, opt.data(), kind, iflag, xval, slot, lover, name, cn, m, sg, tb, tc, pc, omega,
         err);
}

void PSCSET(int nopt, const int* opt, int kind, int iflag, double xval, int& slot, bool lover,
            std::string_view name, double cn, double& m, double& sg, double& tb, double& tc,
            double& pc, double& omega, ErrorList& err) {
  err.reset();
  if (slot == 0) {
    slot = lowest_free_slot();
    if (slot == 0) {
      err.append(kNoFreeSlot);
      return;
    }
  } else if (!is_slot_number(slot)) {
    err.append(kBadSlot);
    return;
  }

  // Working values: the caller's, with the heavy-residue defaults for kinds 5, 11 and 15.
  const Entry in{cn, m, sg, tb, tc, pc, omega};
  const bool residue = is_residue_kind(kind);
  Fraction w{cn, m, sg, tb, tc, pc, kMissing, omega};
  if (residue) {
    w.m = given_or(m, kResidueM);
    w.sg = given_or(sg, kResidueSG);
    w.tb = kResidueTB;
    w.tc = given_or(tc, kResidueTC);
    w.pc = given_or(pc, kResiduePC);
    w.omega = given_or(omega, kResidueOmega);
  }

  // The estimates; the set-up stops on any entry, a warning included.
  PCCHAR(nopt, opt, kind, w.cn, w.m, w.sg, w.tb, w.tc, w.pc, w.vc, w.omega, err);
  if (err.count > 0) return;
  DerivedData d;
  PCSOLD(nopt, opt, kind, iflag, xval, w.cn, w.m, w.sg, w.tb, d.tf, d.hfus, d.sfus, d.dcpfus,
         d.groups, err);
  if (err.count > 0) return;
  PCDERV(nopt, opt, w.m, w.sg, w.tb, w.omega, d.igc, d.parachor, d.hf, d.s0, d.vl25, d.dvfus,
         d.dels, d.dell, d.visc, d.wag, d.dhvb, d.cpl, err);
  if (err.count > 0) return;

  note_slot_taken(slot);
  CompoundSlot& s = compound_slot(slot);
  if (!prepare_slot(s, lover, name, kind, err)) return;

  // The values used go back to the caller; for the residue kinds the stored basic data are the
  // caller's or the defaults, whatever the characterisation made of them.
  if (!residue) {
    if (is_missing(m)) m = w.m;
    if (is_missing(sg)) sg = w.sg;
    if (is_missing(tb)) tb = w.tb;
    if (is_missing(pc)) pc = w.pc;
    if (is_missing(tc)) tc = w.tc;
    if (is_missing(omega)) omega = w.omega;
  } else {
    w.m = given_or(in.m, kResidueM);
    w.sg = given_or(in.sg, kResidueSG);
    w.tc = given_or(in.tc, kResidueTC);
    w.pc = given_or(in.pc, kResiduePC);
    w.omega = given_or(in.omega, kResidueOmega);
  }

  s.status = kSlotDefined;
  s.source = {opt[0], nopt >= 2 ? opt[1] : 0};
  if (s.item_origin[kItemCompoundKind - 1] == kOriginUnset) {
    s.record.item(kItemCompoundKind) = is_pseudo_compound_kind(kind) ? kind : kReplacementKind;
  }
  s.item_origin[kItemCompoundKind - 1] = kOriginDerived;
  if (text_trimmed_length(s.name.view()) == 0) {
    s.name.assign(name);
    s.text_origin[1] = kOriginDerived;
  }

  write_groups(s, d.groups);
  write_single_items(s, w, in, d);

  const CompoundRecord& r = s.record;
  const double tlow = std::min({r.item(7), kBelowSixtyFahrenheit, 0.3 * r.item(2)});

  if (block_empty(s, 118)) write_liquid_density(s, w, tlow);

  // Block 208, ideal-gas heat capacity, Wilhoit (form 1) on 0..10000 K; the constants H0 and S0
  // put the enthalpy and entropy to zero at 298.15 K.
  if (block_empty(s, 208)) {
    const std::array<double, 9> coef = {0.0,      0.0,      d.igc[0], d.igc[1], d.igc[2],
                                        d.igc[3], d.igc[4], d.igc[5], d.igc[6]};
    put_block(s, 208, 1.0, coef, 0.0, kUpperTemperature);
    double h = 0.0, sr = 0.0, cp = 0.0;
    const int list[1] = {slot};
    ErrorList sub = err.tail();
    pseudo_compound_services().ighscp(1, list, kReferenceTemperature, false, &h, &sr, &cp, sub);
    if (sub.count > 0 && ERRFAT(sub)) {
      put(s, 208, 0.0, kOriginUnset);
      err.absorb(sub);
      err.append(kNoIdealGas);
      return;
    }
    put(s, 209, -h, kOriginDerived);
    put(s, 210, -sr, kOriginDerived);
  }

  // Block 126, liquid viscosity, form 2: ln mu = A + B/T + C ln T + D T^E (Pa s).
  if (block_empty(s, 126)) put_block(s, 126, 2.0, d.visc, tlow, r.item(2));

  // Block 90, vapour pressure, Wagner (form 3):
  // ln(P/Pc) = (A t + B t^1.5 + C t^3 + D t^6) / Tr, t = 1 - Tr.
  if (block_empty(s, 90)) put_block(s, 90, 3.0, d.wag, tlow, r.item(2));
  put_if_missing(s, 27, triple_point_pressure(s, d.wag), kOriginDerived);

  // Block 100, heat of vaporisation, form 1: A (1 - Tr)^(B + C Tr + D Tr^2 + E Tr^3), the
  // Watson relation with exponent 0.375 through the heat of vaporisation at the boiling point.
  if (block_empty(s, 100)) {
    const double a = d.dhvb / std::pow(std::max(0.01, 1.0 - r.item(7) / floored(r.item(2))),
                                       kWatsonExponent);
    put_block(s, 100, 1.0, std::array<double, 5>{a, kWatsonExponent, 0.0, 0.0, 0.0}, tlow,
              r.item(2));
  }

  // Block 182, liquid heat capacity, form 5: A + B T (J/(mol K)) on 255 K .. 0.85 Tc.
  if (block_empty(s, 182)) {
    put_block(s, 182, 5.0, std::array<double, 5>{d.cpl[0], d.cpl[1], 0.0, 0.0, 0.0},
              kLiquidCpLowerLimit, kLiquidCpUpperFraction * r.item(2));
  }

  // Block 192, vapour viscosity, Chapman-Enskog (form 3): collision diameter (angstrom) and
  // energy parameter eps/k (K) from the critical volume and temperature.
  if (block_empty(s, 192)) {
    const double sigma =
        kCollisionDiameterFactor * std::cbrt(std::max(machine().SQRSML, r.item(4)));
    put_block(s, 192, 3.0,
              std::array<double, 3>{sigma, kEnergyParameterFactor * r.item(2), 0.0}, tlow,
              kUpperTemperature);
  }
}

}  // namespace kelmar
