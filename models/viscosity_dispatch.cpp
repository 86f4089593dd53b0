// VISDSP: the viscosity of one phase through the model of its class-4 slot, and the steps the two
// working viscosity families share (cache check, recomputation of the pure-compound values,
// evaluation).
//
// The dispatcher keeps the property state current (as PHPROP does), reads the phase definition,
// asks for the phase's own state (7, a vapour state, for a vapour phase; 9, a liquid state, for a
// liquid phase) and hands the call to the viscosity operations of the model type's family: the
// cache check, then the evaluation. The families work on the current compound subset.
//
// Only a fatal family list makes the call a failure (10202): the range warnings of the
// pure-compound correlations appear only when the family recomputes its pure-compound values,
// so a warning must not decide the outcome, or identical calls would differ by what the cache
// held before them. Nor may many warnings: a wide mixture can have every compound outside its
// range, so the recomputation reports into a list of its own and hands on the fatal entries and
// the warnings that fit.
#include "models/phprop.h"

namespace kelmar {

namespace {

constexpr int kNoViscosityModel = -10201;  // the phase has no class-4 model
constexpr int kNoViscosityEntry = 10201;   // the class-4 model's type has no viscosity
constexpr int kModelFailed = 10202;        // the model left a fatal list
constexpr int kNoStateComputed = 10203;    // the model computed no state

constexpr int kViscosityClass = 4;

// The state the viscosity of a phase of KIND is asked for.
constexpr int viscosity_state(int kind) { return kind == 1 ? 7 : kind == 2 ? 9 : kind; }

}  // namespace

void viscosity_cache_check(ViscosityCacheKeys& keys, Counter state_counter, int ldt, int islot,
                           bool& lrecalc) {
  if (keys.state == state_counter) {
    if (ldt > keys.ldt) {
      lrecalc = true;
      keys.ldt = ldt;
    } else if (keys.slot == islot) {
      lrecalc = false;
    } else {
      lrecalc = true;
      keys.ldt = ldt;
    }
  } else {
    lrecalc = true;
    keys.ldt = ldt;
  }
  keys.state = state_counter;
  keys.slot = islot;
}

void recompute_pure_viscosities(PureViscosityFn routine, int cold_code,
                                const std::array<int, 12>& flag, int selected,
                                std::array<double, 12>& value, std::array<double, 12>& slope,
                                int ldt, double t, int nc, const int* list, ErrorList& err) {
  err.reset();
  if (t < machine().SMALL) {
    err.append(cold_code);
    return;
  }
  // Every compound may warn (outside its correlation's range): a list of its own, whose fatal
  // entries and first warnings are handed on, so that warnings alone never fail the call.
  PerCompoundErrors own;
  for (int k = 0; k < nc; ++k) {
    const int i = list[k];
    if (i < 1 || i > kMaxCompounds || flag[i - 1] != selected) continue;
    ErrorList sub = own.tail();
    routine(1, &list[k], t, ldt == 1, &value[i - 1], &slope[i - 1], sub);
    own.absorb(sub);
  }
  hand_on(own, err, kRoomAfterWarnings);
}

void evaluate_viscosity_family(const ViscositySteps& steps, bool lrecalc, bool serves,
                               int result_state, int& ires, double t, int nc, const int* list,
                               const double* x, const DerivFlags& dflags, double& eta,
                               double& detadt, double& detadp, double* detadn, ErrorList& err) {
  err.reset();
  if (lrecalc) {
    ErrorList sub = err.tail();
    steps.recompute(dflags.dT ? 1 : 0, t, nc, list, sub);
    err.absorb(sub);
    if (ERRFAT(sub)) {
      err.append(steps.recompute_failed);
      raise_state_counter();
      return;
    }
  }
  if (serves) {
    ires = result_state;
    ErrorList sub = err.tail();
    steps.mix(t, nc, list, x, dflags, eta, detadt, detadp, detadn, sub);
    err.absorb(sub);
  } else {
    err.append(steps.state_refused);
  }
}

void VISDSP(int islot, double t, double p, int nc, const int* list, const double* x,
            const DerivFlags& dflags, double& eta, double& detadt, double& detadp, double* detadn,
            ErrorList& err) {
  raise_call_counter();
  err.reset();

  PRSTAT(nc, list, t, err);
  if (err.count > 0) return;

  int kind = 0;
  int key = 0;
  std::array<int, kPropertyClasses> models{};
  PHDGET(islot, kind, key, models.data(), err);
  if (err.count > 0) return;

  const int istate = viscosity_state(kind);
  const int slot = models[kViscosityClass - 1];
  const int type = model_type_in_slot(slot);  // 0 for a slot outside 1..20 or a free slot
  const int ldt = dflags.dT ? 1 : 0;
  const int ncur = current_count();
  const int* lcur = property_state().LSTCUR.data();

  if (type == 0) {
    const double missing = -machine().BIG;
    eta = missing;
    if (dflags.dT) detadt = missing;
    if (dflags.dP) detadp = missing;
    if (dflags.dN)
      for (int k = 0; k < ncur; ++k) detadn[k] = missing;
    err.append(kNoViscosityModel);
    return;
  }

  const ModelFamily* family = model_family_of(type);
  int ires = 0;
  bool lrecalc = true;
  ErrorList sub = err.tail();
  if (family != nullptr && family->viscCheck != nullptr && family->evalViscosity != nullptr) {
    family->viscCheck(state_counter(), ldt, slot, lrecalc);
    family->evalViscosity(lrecalc, istate, ires, t, ncur, lcur, x, dflags, eta, detadt, detadp,
                          detadn, sub);
  } else if (family != nullptr && family->viscCheckWithOptions != nullptr &&
             family->evalViscosityWithOptions != nullptr) {
    std::array<int, kModelOptions> opts{};
    model_opts_of_slot(slot, opts);
    family->viscCheckWithOptions(call_counter(), state_counter(), ldt, slot, opts.data(), p,
                                 lrecalc);
    family->evalViscosityWithOptions(opts.data(), lrecalc, istate, ires, t, p, ncur, lcur, x,
                                     dflags, eta, detadt, detadp, detadn, sub);
  } else {
    err.append(kNoViscosityEntry);
    return;
  }
  err.absorb(sub);

  if (ERRFAT(sub)) {
    err.append(kModelFailed);
  } else if (ires == 0) {
    err.append(kNoStateComputed);
  }
}

}  // namespace kelmar
