// PHPROP: the single-phase property evaluator.
//
// One call evaluates one phase of the phase table at T, P and composition X. Each of the
// property classes 1 (ln fugacity coefficients), 2 (volume) and 3 (enthalpy and entropy) is
// handed to the family of the model type in the phase's model slot for that class: the family's
// cache check says whether its phase state must be prepared, its set-up prepares it for the
// requested state (volume root), and its evaluation reads it. The derivative orders asked of
// the first class on a slot are chosen so that the state it prepares also serves the later
// classes on that slot: one set-up per call for a phase served by one model. At a substitute
// state (found 7, 8 or 9) the derivatives of a finite-difference family come from the drivers.
// The mole-number derivatives of ln phi are packed as a symmetric matrix, which they are at a
// root; the differences at a substitute state are not symmetric, and a caller that needs the
// whole matrix there takes it from the entry with the matrix output.
//
// A class that fails leaves at least one entry and -BIG in each output it was asked for; a
// failed class 1 fails classes 2 and 3, a failed class 2 fails class 3. Outputs of classes not
// requested, or without a model, and outputs whose flags are false are never touched.
#include <algorithm>
#include <array>

#include "models/phprop.h"

namespace kelmar {

namespace {

constexpr int kNoEntryCode[4] = {0, 10254, 10255, 10256};
constexpr int kNoModelAtAll = 10257;

enum class Outcome { kNoModel, kSucceeded, kFailed };

bool is_substitute(int state) { return state == 7 || state == 8 || state == 9; }
bool any_derivative(const RequestMask& m) { return m.dT || m.dP || m.dN; }
bool model_slot_in_range(int m) { return m >= 1 && m <= kModelSlots; }

// Everything one PHPROP call works on.
struct PhaseCall {
  double t;
  double p;
  const double* x;
  int igsw;
  const RequestMask& lf;
  const RequestMask& lv;
  const RequestMask& lh;
  double& zout;
  double& v;
  double& dvdt;
  double& dvdp;
  double* dvdn;
  double* lnphi;
  double* dlpdt;
  double* dlpdp;
  double* dlpdn;
  double& h;
  double& dhdt;
  double& dhdp;
  double* dhdn;
  double& s;
  double& dsdt;
  double& dsdp;
  double* dsdn;
  int& istate;
  int& iaux_out;
  ErrorList& err;
  double* dlpdn_matrix;  // the whole ln phi mole-number matrix, or null

  std::array<int, kPropertyClasses> models{};
  bool matrix_filled = false;  // the finite-difference driver filled the whole matrix
  int ncur = 0;
  const int* list = nullptr;
  int ireq = 0;
  int ifound = 0;
  int iaux = 0;
  bool had_model[4] = {false, false, false, false};

  const RequestMask& mask(int c) const { return c == 1 ? lf : c == 2 ? lv : lh; }
  int slot(int c) const { return models[c - 1]; }
  // The other class is requested and names the same model slot.
  bool same_slot(int other, int c) const { return mask(other).value && slot(other) == slot(c); }
};

// The derivative orders LT (temperature) and LN (amounts) the state for class C must support.
void derivative_orders(const PhaseCall& pc, int c, int& lt, int& ln) {
  const RequestMask& lf = pc.lf;
  const RequestMask& lv = pc.lv;
  const RequestMask& lh = pc.lh;
  switch (c) {
    case 1:
      if (pc.same_slot(3, 1)) lt = lh.dT ? 2 : 1;
      else if (pc.same_slot(2, 1) && lv.dT) lt = 1;
      else lt = lf.dT ? 1 : 0;
      ln = lf.dN ? 2 : 1;
      break;
    case 2:
      if (pc.same_slot(3, 2)) lt = lh.dT ? 2 : 1;
      else if (pc.same_slot(1, 2) && lf.dT) lt = 1;
      else lt = lv.dT ? 1 : 0;
      if (lv.dN) ln = 1;
      else if (pc.same_slot(3, 2) && lh.dN) ln = 1;
      else if (pc.same_slot(1, 2)) ln = lf.dN ? 2 : 1;
      else ln = 0;
      break;
    default:
      lt = lh.dT ? 2 : 1;
      if (lh.dN) ln = 1;
      else if (pc.same_slot(1, 3)) ln = lf.dN ? 2 : 1;
      else ln = 0;
      break;
  }
}

// Every requested output of a failed class becomes -BIG (ZOUT is left as it was).
void mark_failed(PhaseCall& pc, int c) {
  const double missing = -machine().BIG;
  const int n = pc.ncur;
  const RequestMask& m = pc.mask(c);
  switch (c) {
    case 1:
      std::fill_n(pc.lnphi, n, missing);
      if (m.dT) std::fill_n(pc.dlpdt, n, missing);
      if (m.dP) std::fill_n(pc.dlpdp, n, missing);
      if (m.dN) std::fill_n(pc.dlpdn, n * (n + 1) / 2, missing);
      break;
    case 2:
      pc.v = missing;
      if (m.dT) pc.dvdt = missing;
      if (m.dP) pc.dvdp = missing;
      if (m.dN) std::fill_n(pc.dvdn, n, missing);
      break;
    default:
      pc.h = missing;
      pc.s = missing;
      if (m.dT) {
        pc.dhdt = missing;
        pc.dsdt = missing;
      }
      if (m.dP) {
        pc.dhdp = missing;
        pc.dsdp = missing;
      }
      if (m.dN) {
        std::fill_n(pc.dhdn, n, missing);
        std::fill_n(pc.dsdn, n, missing);
      }
      break;
  }
}

// Judges a set-up (or type 24's single entry): any entry fails the class; no entry and no state
// found gives the class's no-state code.
bool setup_succeeded(PhaseCall& pc, const ErrorList& sub, int no_state_code) {
  pc.err.absorb(sub);
  if (sub.count > 0) return false;
  if (pc.ifound == kStateNone) {
    pc.err.append(no_state_code);
    if (no_state_code == 10253) {
      pc.istate = 0;
      pc.iaux_out = pc.iaux;
    }
    return false;
  }
  return true;
}

// Evaluation of class C at the prepared state: by the finite-difference driver at a substitute
// state of a finite-difference family when derivatives are wanted, else directly.
bool evaluate(PhaseCall& pc, int c, const ModelTypeRow& row, const ModelFamily& f, int lt,
              int ln, const int* opts) {
  const RequestMask& m = pc.mask(c);
  const DerivFlags d = derivs_of(m);
  ErrorList& err = pc.err;

  if (c == 3 && f.prepareEnthalpyEntropy != nullptr) {
    ErrorList sub = err.tail();
    f.prepareEnthalpyEntropy(pc.t, pc.igsw, d, sub);
    err.absorb(sub);
    if (ERRFAT(sub)) return false;
  }

  const bool by_differences = row.finite_differences && is_substitute(pc.ifound) &&
                              any_derivative(m) && f.setupState != nullptr &&
                              ((c == 1 && f.evalLnPhi != nullptr) ||
                               (c == 2 && f.evalVolume != nullptr) ||
                               (c == 3 && f.evalEnthalpyEntropy != nullptr));
  if (by_differences) {
    const bool bracket = row.mode_switch && f.modeSwitch != nullptr;
    if (bracket) f.modeSwitch(false);
    ErrorList sub = err.tail();
    if (c == 1) {
      NDVECT(f.setupState, f.evalLnPhi, lt, ln, opts, pc.ireq, pc.ncur, pc.list, pc.x, pc.t,
             pc.p, d, pc.lnphi, pc.dlpdt, pc.dlpdp, pc.dlpdn, pc.dlpdn_matrix, sub);
      pc.matrix_filled = d.dN && pc.dlpdn_matrix != nullptr;
    } else if (c == 2) {
      NDSCAL(f.setupState, f.evalVolume, lt, ln, opts, pc.ireq, pc.ncur, pc.list, pc.x, pc.t,
             pc.p, d, pc.v, pc.dvdt, pc.dvdp, pc.dvdn, sub);
    } else {
      NDIGAS(f.setupState, f.evalEnthalpyEntropy, lt, ln, opts, pc.ireq, pc.ncur, pc.list, pc.x,
             pc.t, pc.p, pc.igsw, d, pc.h, pc.dhdt, pc.dhdp, pc.dhdn, pc.s, pc.dsdt, pc.dsdp,
             pc.dsdn, sub);
    }
    err.absorb(sub);
    if (bracket) f.modeSwitch(true);
    return true;
  }

  bool ok = true;
  if (c == 1) {
    if (f.evalLnPhiReporting != nullptr) {
      ErrorList sub = err.tail();
      f.evalLnPhiReporting(pc.ncur, pc.list, pc.x, pc.t, pc.p, d, pc.zout, pc.lnphi, pc.dlpdt,
                           pc.dlpdp, pc.dlpdn, sub);
      err.absorb(sub);
      ok = !ERRFAT(sub);
    } else {
      f.evalLnPhi(pc.ncur, pc.list, pc.x, pc.t, pc.p, d, pc.zout, pc.lnphi, pc.dlpdt, pc.dlpdp,
                  pc.dlpdn);
    }
  } else if (c == 2) {
    f.evalVolume(pc.ncur, pc.list, pc.x, pc.t, pc.p, d, pc.v, pc.dvdt, pc.dvdp, pc.dvdn);
  } else {
    if (f.evalEnthalpyEntropyReporting != nullptr) {
      ErrorList sub = err.tail();
      f.evalEnthalpyEntropyReporting(state_counter(), pc.ncur, pc.list, pc.x, pc.t, pc.p,
                                     pc.igsw, d, pc.h, pc.dhdt, pc.dhdp, pc.dhdn, pc.s, pc.dsdt,
                                     pc.dsdp, pc.dsdn, sub);
      err.absorb(sub);
      ok = !ERRFAT(sub);
    } else {
      f.evalEnthalpyEntropy(pc.ncur, pc.list, pc.x, pc.t, pc.p, pc.igsw, d, pc.h, pc.dhdt,
                            pc.dhdp, pc.dhdn, pc.s, pc.dsdt, pc.dsdp, pc.dsdn);
    }
  }
  if (ok && row.substitute_warning && is_substitute(pc.ifound) && any_derivative(m))
    err.append(-(10250 + c));
  return ok;
}

// One property class of the call, dispatched to the family of its model slot's type.
Outcome run_class(PhaseCall& pc, int c, int no_state_code) {
  const int m = pc.slot(c);
  const int type = model_type_in_slot(m);
  if (type < 1 || type > kModelTypeCount) return Outcome::kNoModel;
  pc.had_model[c] = true;

  const ModelTypeRow& row = model_type_row(type);
  const ModelFamily* f = model_family_of(type);
  int lt = 0;
  int ln = 0;
  derivative_orders(pc, c, lt, ln);
  if (f == nullptr || !family_serves_class(*f, c)) {
    pc.err.append(kNoEntryCode[c]);
    return Outcome::kFailed;
  }
  std::array<int, kModelOptions> opts;
  model_opts_of_slot(m, opts);

  // Type 24: one class-2 entry in place of the cache check, the set-up and the evaluation.
  if (c == 2 && f->volumeEntry != nullptr) {
    ErrorList sub = pc.err.tail();
    f->volumeEntry(opts.data(), pc.ireq, pc.ifound, pc.iaux, pc.t, pc.p, pc.ncur, pc.list, pc.x,
                   derivs_of(pc.lv), pc.v, pc.dvdt, pc.dvdp, pc.dvdn, sub);
    return setup_succeeded(pc, sub, no_state_code) ? Outcome::kSucceeded : Outcome::kFailed;
  }

  bool lsetup = true;
  bool ltemp = true;
  if (f->checkCache != nullptr) f->checkCache(call_counter(), state_counter(), lt, ln, m, lsetup,
                                              ltemp);
  if (lsetup) {
    ErrorList sub = pc.err.tail();
    if (f->setupState != nullptr) {
      f->setupState(ltemp, lt, ln, opts.data(), pc.ireq, pc.ifound, pc.iaux, pc.t, pc.p, pc.ncur,
                    pc.list, pc.x, sub);
    } else {
      pc.ifound = kStateNone;
    }
    if (!setup_succeeded(pc, sub, no_state_code)) return Outcome::kFailed;
  }
  return evaluate(pc, c, row, *f, lt, ln, opts.data()) ? Outcome::kSucceeded : Outcome::kFailed;
}

// The packed upper triangle by columns ((1,1), (1,2), (2,2), (1,3), ...) of a symmetric matrix
// into the whole N by N matrix, column by column with leading dimension N.
void unfold_symmetric(int n, const double* packed, double* full) {
  int k = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i <= j; ++i) {
      const double v = packed[k++];
      full[i + j * n] = v;
      full[j + i * n] = v;
    }
  }
}

// After the class that sets the call's state: ISTATE, IAUX and, for a request without
// preference, the state the later classes ask for.
void take_state(PhaseCall& pc, bool update_request) {
  pc.istate = pc.ifound;
  pc.iaux_out = pc.iaux;
  if (update_request && pc.ireq == 0) pc.ireq = pc.ifound;
}

// The body of both entries, expanded in each: PHPROP is called for every phase evaluation of
// the flashes, and a forwarding call of its thirty arguments would cost more than some of the
// evaluations it serves.
#if defined(__GNUC__) || defined(__clang__)
#define KELMAR_EXPANDED [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define KELMAR_EXPANDED __forceinline
#else
#define KELMAR_EXPANDED inline
#endif

KELMAR_EXPANDED void phase_properties(int islot, int iopt, int& istate, int& iaux, double& zout,
                                      double t, double p, int nc, const int* list,
                                      const double* x, const RequestMask& lv, double& v,
                                      double& dvdt, double& dvdp, double* dvdn,
                                      const RequestMask& lf, double* lnphi, double* dlpdt,
                                      double* dlpdp, double* dlpdn, double* dlpdn_matrix,
                                      int igsw, const RequestMask& lh, double& h, double& dhdt,
                                      double& dhdp, double* dhdn, double& s, double& dsdt,
                                      double& dsdp, double* dsdn, ErrorList& err) {
  err.reset();
  raise_call_counter();

  PRSTAT(nc, list, t, err);
  if (err.count > 0) return;

  PhaseCall pc{t,    p,     x,    igsw, lf,    lv,    lh,   zout, v,    dvdt,  dvdp,    dvdn,
               lnphi, dlpdt, dlpdp, dlpdn, h,   dhdt,  dhdp, dhdn, s,    dsdt,  dsdp,    dsdn,
               istate, iaux, err, dlpdn_matrix};
  int kind = 0;
  int key = 0;
  PHDGET(islot, kind, key, pc.models.data(), err);
  if (err.count > 0) return;

  pc.ncur = current_count();
  pc.list = property_state().LSTCUR.data();
  pc.ireq = requested_state(iopt, kind);

  if (igsw != property_state().IGSKEY) {
    raise_state_counter();
    set_ideal_gas_switch_key(igsw);
  }

  // Ideal-gas parts of enthalpy and entropy, whatever class 3's slot is.
  bool ideal_gas_failed = false;
  if (lh.value && igsw == 0) {
    IGCACH(state_counter(), t, lh.dT, pc.ncur, pc.list, err);
    if (ERRFAT(err)) {
      raise_state_counter();
      ideal_gas_failed = true;
    }
  }

  // Class 1.
  Outcome c1 = Outcome::kNoModel;
  if (lf.value) {
    c1 = run_class(pc, 1, 10253);
    if (c1 == Outcome::kFailed) mark_failed(pc, 1);
  }
  if (pc.had_model[1]) take_state(pc, true);
  // The whole matrix from the packed one where that is symmetric: at a root (analytic
  // derivatives), and on a failed class, whose packed entries are all -BIG.
  if (lf.value && lf.dN && dlpdn_matrix != nullptr && pc.had_model[1] && !pc.matrix_filled)
    unfold_symmetric(pc.ncur, dlpdn, dlpdn_matrix);

  // Class 2, blocked by a failed class 1.
  Outcome c2 = Outcome::kNoModel;
  if (lv.value) {
    if (c1 == Outcome::kFailed && model_slot_in_range(pc.slot(2))) {
      c2 = Outcome::kFailed;
    } else {
      c2 = run_class(pc, 2, pc.had_model[1] ? 10251 : 10253);
    }
    if (c2 == Outcome::kFailed) mark_failed(pc, 2);
  }
  if (!pc.had_model[1] && pc.had_model[2]) take_state(pc, true);

  // Class 3, blocked by a failed class 1 or 2 or a failed ideal-gas refresh.
  if (lh.value) {
    Outcome c3 = Outcome::kNoModel;
    if (ideal_gas_failed) {
      c3 = Outcome::kFailed;
    } else if ((c1 == Outcome::kFailed || c2 == Outcome::kFailed) &&
               model_slot_in_range(pc.slot(3))) {
      c3 = Outcome::kFailed;
    } else {
      c3 = run_class(pc, 3, (pc.had_model[1] || pc.had_model[2]) ? 10252 : 10253);
    }
    if (c3 == Outcome::kFailed) mark_failed(pc, 3);
  }
  if (!pc.had_model[1] && !pc.had_model[2] && pc.had_model[3]) take_state(pc, false);

  if (!pc.had_model[1] && !pc.had_model[2] && !pc.had_model[3]) err.append(kNoModelAtAll);
}


#undef KELMAR_EXPANDED

}  // namespace

void PHPROP(int islot, int iopt, int& istate, int& iaux, double& zout, double t, double p, int nc,
            const int* list, const double* x, const RequestMask& lv, double& v, double& dvdt,
            double& dvdp, double* dvdn, const RequestMask& lf, double* lnphi, double* dlpdt,
            double* dlpdp, double* dlpdn, int igsw, const RequestMask& lh, double& h,
            double& dhdt, double& dhdp, double* dhdn, double& s, double& dsdt, double& dsdp,
            double* dsdn, ErrorList& err) {
  phase_properties(islot, iopt, istate, iaux, zout, t, p, nc, list, x, lv, v, dvdt, dvdp, dvdn,
                   lf, lnphi, dlpdt, dlpdp, dlpdn, nullptr, igsw, lh, h, dhdt, dhdp, dhdn, s,
                   dsdt, dsdp, dsdn, err);
}

void phprop_with_lnphi_matrix(int islot, int iopt, int& istate, int& iaux, double& zout, double t,
                              double p, int nc, const int* list, const double* x,
                              const RequestMask& lv, double& v, double& dvdt, double& dvdp,
                              double* dvdn, const RequestMask& lf, double* lnphi, double* dlpdt,
                              double* dlpdp, double* dlpdn, double* dlpdn_matrix, int igsw,
                              const RequestMask& lh, double& h, double& dhdt, double& dhdp,
                              double* dhdn, double& s, double& dsdt, double& dsdp, double* dsdn,
                              ErrorList& err) {
  phase_properties(islot, iopt, istate, iaux, zout, t, p, nc, list, x, lv, v, dvdt, dvdp, dvdn,
                   lf, lnphi, dlpdt, dlpdp, dlpdn, dlpdn_matrix, igsw, lh, h, dhdt, dhdp, dhdn,
                   s, dsdt, dsdp, dsdn, err);
}

}  // namespace kelmar
