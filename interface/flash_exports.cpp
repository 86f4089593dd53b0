// The flash exports: the stable phases of a feed over up to three candidate phases of the
// package.
//
//   PPPTFLASH  at given temperature and pressure (AXFLPT)
//   PPPHFLASH  at given pressure and molar enthalpy, the temperature sought (AXFL02 with flash
//              type 1 and the enthalpy of the whole feed as its spec)
//
// A flash export checks its arguments in a fixed order (the first failure returns its status),
// turns the 0-based compound and phase indices into engine numbers (compound index + 1, the
// phase's PhaseSlot), reserves an equilibrium system for them (FLDDEF), runs the flash on the
// interface's error list, releases the system on every path (FLDREL) and hands back the present
// phases as interface phase indices (PhaseSlot - 1: the package's phases occupy slots 1 to 3 in
// interface order).
#include <algorithm>
#include <array>

#include "equilibrium/flash.h"
#include "interface/finite_numbers.h"
#include "interface/interface_state.h"
#include "platform/kelmar.h"

using namespace kelmar;

namespace {

constexpr int kMaxPresent = 3;       // coexisting phases a flash returns
constexpr int kFlashMaxPhases = 3;   // MAXPH handed to the engine
constexpr int kNoDiagnostics = -1;   // print level: the engine writes nothing
constexpr int kTemperatureSought = 1;                 // flash type of PPPHFLASH
constexpr FlashSpec kFeedEnthalpy{-1, 0, -2};         // total enthalpy of the whole feed
constexpr int kFinalStabilityTest = -1;               // the result is tested (true)

// A flash request after the shared checks, in engine numbers, with its reserved system.
struct FlashRequest {
  int n = 0;                                         // compounds of the feed
  std::array<int, kInterfaceCompounds> compounds{};  // engine compound numbers, list order
  double feed_sum = 0.0;                             // sum of the feed amounts
  double enthalpy_spec = 0.0;                        // PPPHFLASH: H times the feed sum
  int nph = 0;                                       // candidate phases
  std::array<int, kInterfacePhases> slots{};         // their PhaseSlots; the present phases' after
  int system = 0;                                    // equilibrium-system slot
};

// The checks and the reservation that every flash export makes first, in this order:
//   1 the package is set up; 2 T, then P, finite and not negative;
//   3 N in 1..12; 4 every compound index in 0..11 (the feed summed on the way);
//   5 every feed amount finite and their sum not below SMALL, and for PPPHFLASH
//     (ENTHALPY_FLASH) H finite; the specified enthalpy is H times the feed sum;
//   7 NPH in 1..3; 6 every phase index in 0..2;
//   8 the equilibrium system is reserved (on a fatal list it is released again).
// Returns 0 with the system reserved, else the status of the failed check. T is the
// temperature argument of the export (PPPHFLASH: its estimate).
int32_t reserve_flash(const int32_t* nph, const int32_t* phases, const double* p, const double* t,
                      const int32_t* n, const int32_t* idx, const double* z,
                      bool enthalpy_flash, const double* h, FlashRequest& rq) {
  InterfaceState& st = interface_state();
  if (!st.InitialisedFlag) return 1;
  if (!finite_argument(t) || *t < 0.0) return 2;
  if (!finite_argument(p) || *p < 0.0) return 2;
  if (n == nullptr || *n < 1 || *n > kInterfaceCompounds) return 3;
  if (idx == nullptr || z == nullptr) return 4;
  rq.n = *n;
  rq.feed_sum = 0.0;
  for (int k = 0; k < rq.n; ++k) {
    if (idx[k] < 0 || idx[k] >= kInterfaceCompounds) return 4;
    rq.compounds[static_cast<std::size_t>(k)] = idx[k] + 1;
    rq.feed_sum += z[k];
  }
  if (!all_finite(z, rq.n)) return 5;
  if (rq.feed_sum < machine().SMALL) return 5;
  if (enthalpy_flash) {
    if (!finite_argument(h)) return 5;
    rq.enthalpy_spec = *h * rq.feed_sum;
  }
  if (nph == nullptr || *nph < 1 || *nph > kInterfacePhases) return 7;
  if (phases == nullptr) return 6;
  rq.nph = *nph;
  for (int k = 0; k < rq.nph; ++k) {
    if (phases[k] < 0 || phases[k] >= kInterfacePhases) return 6;
    rq.slots[static_cast<std::size_t>(k)] =
        st.InterfacePhaseTable[static_cast<std::size_t>(phases[k])].slot;
  }
  rq.system = 0;
  FLDDEF(rq.n, rq.compounds.data(), rq.nph, rq.slots.data(), rq.system, st.errors);
  if (ERRFAT(st.errors)) {
    FLDREL(rq.system, st.errors);
    return 8;
  }
  return 0;
}

// Where a flash writes its results: the host's arrays, or scratch for those it does not take
// (a null pointer).
struct FlashOutputs {
  int32_t np_scratch = 0;
  std::array<int32_t, kMaxPresent> present_scratch{};
  std::array<double, kMaxPresent> amounts_scratch{};
  std::array<double, kInterfaceCompounds * kMaxPresent> compositions_scratch{};
  int32_t& np;
  int32_t* present;
  double* amounts;
  double* x;

  FlashOutputs(int32_t* npresent, int32_t* present_in, double* amounts_in, double* compositions)
      : np(npresent != nullptr ? *npresent : np_scratch),
        present(present_in != nullptr ? present_in : present_scratch.data()),
        amounts(amounts_in != nullptr ? amounts_in : amounts_scratch.data()),
        x(compositions != nullptr ? compositions : compositions_scratch.data()) {}
  FlashOutputs(const FlashOutputs&) = delete;
  FlashOutputs& operator=(const FlashOutputs&) = delete;
};

// After the flash: release the system on a list of its own, so that the flash's codes stay in
// the interface's list; a fatal list returns 9 with PRESENT untouched, and so does a result
// that is not finite (T, the amounts or the compositions of the present phases), which the flash
// could not compute. Otherwise PRESENT(k) receives the interface index of the k-th present phase
// and the status is 0. T is the temperature found (PPPHFLASH) or null.
int32_t release_flash(const FlashRequest& rq, const FlashOutputs& out, const double* t) {
  ErrorBuffer<1> own;
  FLDREL(rq.system, own);
  if (ERRFAT(interface_state().errors)) return 9;
  const int np = std::clamp(out.np, 0, kMaxPresent);
  if ((t != nullptr && !std::isfinite(*t)) || !all_finite(out.amounts, np) ||
      !all_finite(out.x, rq.n * np))
    return 9;
  for (int k = 0; k < np; ++k) out.present[k] = rq.slots[static_cast<std::size_t>(k)] - 1;
  return 0;
}

}  // namespace

extern "C" {

KELMAR_EXPORT int32_t KELMAR_CALL PPPTFLASH(const int32_t* nph, const int32_t* phases,
                                            const double* p, const double* t, const int32_t* n,
                                            const int32_t* idx, const double* z,
                                            int32_t* npresent, int32_t* present, double* amounts,
                                            double* compositions) {
  FlashRequest rq;
  if (const int32_t status = reserve_flash(nph, phases, p, t, n, idx, z, false, nullptr, rq);
      status != 0)
    return status;

  FlashOutputs out(npresent, present, amounts, compositions);

  // Per-phase results of the engine that the export does not return.
  std::array<double, kMaxPresent> zf{};
  std::array<int, kMaxPresent> states{};
  int indicator = 0;
  AXFLPT(rq.system, *t, *p, rq.n, z, kFlashMaxPhases, kFalse, kTrue, out.np, rq.slots.data(),
         out.x, out.amounts, zf.data(), states.data(), indicator, kNoDiagnostics,
         interface_state().errors);
  return release_flash(rq, out, nullptr);
}

// PPPHFLASH: the temperature argument is checked (not negative) but not used as a start: the
// search starts from the engine's own estimate, and the temperature found is returned in it.
// H is the molar enthalpy of the feed on the total basis (ideal-gas parts included); the engine
// is given H times the feed sum.
KELMAR_EXPORT int32_t KELMAR_CALL PPPHFLASH(const int32_t* nph, const int32_t* phases,
                                            const double* p, const double* h, const int32_t* n,
                                            const int32_t* idx, const double* z, double* t,
                                            int32_t* npresent, int32_t* present, double* amounts,
                                            double* compositions) {
  FlashRequest rq;
  if (const int32_t status = reserve_flash(nph, phases, p, t, n, idx, z, true, h, rq);
      status != 0)
    return status;
  const double sval = rq.enthalpy_spec;

  FlashOutputs out(npresent, present, amounts, compositions);

  double pressure = *p;
  double ratio = 0.0;  // the feed ratio of other flash types
  std::array<double, kMaxPresent> zf{};
  std::array<int, kMaxPresent> kinds{};
  int indicator = 0;
  AXFL02(rq.system, kTemperatureSought, *t, pressure, ratio, rq.n, z, kFlashMaxPhases,
         kFeedEnthalpy, sval, kFalse, kFalse, kFinalStabilityTest, out.np, rq.slots.data(), out.x,
         out.amounts, zf.data(), kinds.data(), indicator, kNoDiagnostics,
         interface_state().errors);
  return release_flash(rq, out, t);
}

}  // extern "C"
