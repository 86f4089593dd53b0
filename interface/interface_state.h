// The state that all exports share: set-up flags, the interface's own error list, the interface
// compound and phase tables, and the name tables that make up the package's vocabulary.
// Everything here is constant-initialised static data; nothing runs when the library loads.
#pragma once

#include <array>

#include "base/error_list.h"
#include "base/fixed_text.h"

namespace kelmar {

inline constexpr int kInterfaceCompounds = 12;
inline constexpr int kInterfacePhases = 3;
inline constexpr int kInterfaceErrorCapacity = 10;

using Name20 = FixedText<20>;
using Name40 = FixedText<40>;

struct InterfacePhase {
  int slot = 0;  // PhaseSlot of the engine's phase table
  int kind = 0;  // PhaseKind
  int key = 0;   // KeyCompoundCode
  Name20 label;  // blank until the set-up stores it
};

struct InterfaceState {
  int InitCounter = 0;         // PPINIT (and PPXINIT) calls so far
  int InitStatus = -1;         // status of the first call, returned by every call
  bool InitialisedFlag = false;  // the set-up succeeded
  bool AltModeFlag = false;    // set only by the alternative initialiser
  ErrorBuffer<kInterfaceErrorCapacity> errors;  // handed to every engine routine an export calls
  std::array<int, kInterfaceCompounds> InterfaceCompoundTable{};  // compound slot of index i
  std::array<InterfacePhase, kInterfacePhases> InterfacePhaseTable{};
  std::array<Name40, 15> TDepNamesUpper{};  // upper-case copies stored by the set-up
};

namespace detail {
extern constinit InterfaceState interface_state;
}
inline InterfaceState& interface_state() { return detail::interface_state; }

// The version text of the package: "1.0.05" and two blanks.
inline constexpr std::string_view kPackageVersion = "1.0.05  ";

// Names of the twelve compounds, by interface index.
inline constexpr std::array<Name20, kInterfaceCompounds> kCompoundNames = {
    Name20("METHANE"),  Name20("ETHANE"),         Name20("PROPANE"),  Name20("BUTANE"),
    Name20("CARBON DIOXIDE"), Name20("HYDROGEN"), Name20("WATER"),    Name20("METHANOL"),
    Name20("BENZENE"),  Name20("TOLUENE"),        Name20("BIPHENYL"), Name20("C30+")};

// Constant properties, in capitals as stored, and the compound-record item of each
// (negative items are text items).
inline constexpr int kConstProps = 19;
inline constexpr std::array<Name40, kConstProps> kConstPropNames = {
    Name40("CASREGISTRYNUMBER"),
    Name40("CHEMICALFORMULA"),
    Name40("ACENTRICFACTOR"),
    Name40("CRITICALCOMPRESSIBILITYFACTOR"),
    Name40("CRITICALPRESSURE"),
    Name40("CRITICALTEMPERATURE"),
    Name40("CRITICALVOLUME"),
    Name40("DIPOLEMOMENT"),
    Name40("GYRATIONRADIUS"),
    Name40("HEATOFFUSIONATNORMALFREEZINGPOINT"),
    Name40("IDEALGASENTHALPYOFFORMATIONAT25C"),
    Name40("LIQUIDVOLUMEAT25C"),
    Name40("MOLECULARWEIGHT"),
    Name40("NORMALBOILINGPOINT"),
    Name40("NORMALFREEZINGPOINT"),
    Name40("PARACHOR"),
    Name40("STANDARDENTROPYGAS"),
    Name40("TRIPLEPOINTPRESSURE"),
    Name40("TRIPLEPOINTTEMPERATURE")};
// First element: the index, counted from 1, of the first numeric property; then the item of
// property k at position k.
inline constexpr std::array<int, kConstProps + 1> kConstPropItemTable = {
    3, -1, -3, 5, 31, 3, 2, 4, 19, 21, 11, 8, 29, 1, 7, 10, 20, 9, 27, 26};

inline constexpr int kTDepProps = 15;
inline constexpr std::array<Name40, kTDepProps> kTDepPropNames = {
    Name40("heatCapacityOfLiquid"),
    Name40("heatCapacityOfSolid"),
    Name40("heatOfVaporization"),
    Name40("idealGasEnthalpy"),
    Name40("idealGasHeatCapacity"),
    Name40("idealGasEntropy"),
    Name40("surfaceTension"),
    Name40("thermalConductivityOfLiquid"),
    Name40("thermalConductivityOfVapor"),
    Name40("vaporPressure"),
    Name40("virialCoefficient"),
    Name40("viscosityOfLiquid"),
    Name40("viscosityOfVapour"),
    Name40("volumeOfLiquid"),
    Name40("volumeOfSolid")};

inline constexpr int kOnePhaseProps = 23;
inline constexpr std::array<Name40, kOnePhaseProps> kOnePhasePropNames = {
    Name40("density"),
    Name40("enthalpy"),
    Name40("entropy"),
    Name40("gibbsEnergy"),
    Name40("heatCapacityCp"),
    Name40("heatCapacityCv"),
    Name40("logFugacityCoefficient"),
    Name40("molecularWeight"),
    Name40("speedOfSound"),
    Name40("viscosity"),
    Name40("volume"),
    Name40("enthalpy.Dtemperature"),
    Name40("enthalpy.Dpressure"),
    Name40("enthalpy.Dmoles"),
    Name40("entropy.Dtemperature"),
    Name40("entropy.Dpressure"),
    Name40("entropy.Dmoles"),
    Name40("logFugacityCoefficient.Dtemperature"),
    Name40("logFugacityCoefficient.Dpressure"),
    Name40("logFugacityCoefficient.Dmoles"),
    Name40("volume.Dtemperature"),
    Name40("volume.Dpressure"),
    Name40("volume.Dmoles")};

inline constexpr int kTwoPhaseProps = 3;
inline constexpr std::array<Name40, kTwoPhaseProps> kTwoPhasePropNames = {
    Name40("logKvalue"), Name40("logKvalue.Dtemperature"), Name40("logKvalue.Dpressure")};

inline constexpr int kPDepProps = 0;

// The package set-up: the work of the first PPINIT call. Stores InitStatus and, on success,
// sets InitialisedFlag.
void run_package_setup();

// Stores the upper-case copy of each temperature-dependent name (its first 40 characters),
// which PPGETTDEP compares against.
void store_tdep_names_upper();

}  // namespace kelmar
