// The model registry: definition of model instances into the 150-word pool, the phase-kind check
// of a slot, and the load of the per-compound model constants.
//
// MDLDEF hands the option list to the definition of the model type (the type table in
// model_types.cpp) on a working copy of at most 11 words, so that no definition can read or
// change past the options it was given; what the definition keeps is appended to the pool as
// one record.
#include <algorithm>
#include <cmath>

#include "models/phprop.h"
#include "models/registry_state.h"

namespace kelmar {

namespace detail {
constinit ModelRegistry model_registry{};
constinit ModelConstants model_constants{};

bool model_record(int s, int& pointer, int& nstore, int& nkind) {
  if (s < 1 || s > kModelSlots) return false;
  const int p = model_registry.pointer[s - 1];
  if (p < 2 || p - 1 > model_registry.used) return false;
  const int ns = pool_word(p - 1);
  if (ns < 0 || p + ns > model_registry.used) return false;
  const int nk = pool_word(p + ns);
  if (nk < 0 || p + ns + nk > model_registry.used) return false;
  pointer = p;
  nstore = ns;
  nkind = nk;
  return true;
}
}  // namespace detail

namespace {

// Codes of MDLCMP's fetches, in the order of the fetches.
constexpr int kFetchTc = 10041;
constexpr int kFetchPc = 10042;
constexpr int kFetchOmega = 10043;
constexpr int kFetchM = 10044;
constexpr int kFetchVc = 10045;
constexpr int kFetchDipole = 10046;
constexpr int kFetchCas = 10047;
constexpr int kFetchKind = 10048;

constexpr double kGasConstant = 8.31441;  // J/(mol K)

// One numeric item for all compounds. A fatal read keeps its entries, adds CODE and reports
// failure; warnings (missing values) are dropped.
bool fetch_item(int item, int code, double* values, ErrorList& err) {
  ErrorList sub = err.tail();
  CMPCON(0, nullptr, item, values, sub);
  if (ERRFAT(sub)) {
    err.absorb(sub);
    err.append(code);
    return false;
  }
  return true;
}

// Nearest integer of a real, halves away from zero, after clamping to +-INTMAX.
int nearest_int(double x) {
  const double lim = static_cast<double>(machine().INTMAX);
  return static_cast<int>(std::lround(std::clamp(x, -lim, lim)));
}

}  // namespace

const ModelConstants& model_constants() { return detail::model_constants; }

void MDLCMP(ErrorList& err) {
  ModelConstants& mc = detail::model_constants;
  err.reset();
  mc.R = kGasConstant;
  int nc = 0;
  NCOMPS(nc);
  mc.NC = std::clamp(nc, 0, kMaxCompounds);

  if (!fetch_item(2, kFetchTc, mc.Tc.data(), err)) return;
  if (!fetch_item(3, kFetchPc, mc.Pc.data(), err)) return;
  if (!fetch_item(5, kFetchOmega, mc.omega.data(), err)) return;
  if (!fetch_item(1, kFetchM, mc.M.data(), err)) return;
  if (!fetch_item(4, kFetchVc, mc.Vc.data(), err)) return;
  if (!fetch_item(19, kFetchDipole, mc.dipole.data(), err)) return;

  {
    std::array<char, 12 * kMaxCompounds> cas;
    for (int i = 0; i < kMaxCompounds; ++i) std::copy_n(mc.CAS[i].data(), 12, cas.data() + 12 * i);
    ErrorList sub = err.tail();
    CMPSTR(0, nullptr, -1, cas.data(), 12, sub);
    if (ERRFAT(sub)) {
      err.absorb(sub);
      err.append(kFetchCas);
      return;
    }
    for (int i = 0; i < mc.NC; ++i) std::copy_n(cas.data() + 12 * i, 12, mc.CAS[i].data());
  }

  std::array<double, kMaxCompounds> kind;
  kind.fill(-machine().BIG);
  if (!fetch_item(23, kFetchKind, kind.data(), err)) return;
  for (int i = 0; i < mc.NC; ++i) mc.kind[i] = is_missing(kind[i]) ? 0 : nearest_int(kind[i]);
}

void MDLDEF(int nopt, const int* options, bool lflag, int& slot, ErrorList& err) {
  detail::ModelRegistry& reg = detail::model_registry;
  err.reset();

  std::array<int, kModelOptions> work{};
  int n = std::clamp(nopt, 0, kModelOptions);
  if (options == nullptr) n = 0;
  for (int k = 0; k < n; ++k) work[k] = options[k];

  const int type = work[0];
  if (type < 1 || type > kModelTypeCount) {
    err.reset();
    err.append(10021);
    return;
  }

  // The type's definition reports into MDLDEF's own list; a type without a definition (36)
  // fails with 10022 alone.
  int nstore = 0;
  int nkind = 0;
  std::array<int, 2> kinds{};
  const DefineModelFn define = model_define_of(type);
  if (define == nullptr) {
    err.append(10022);
    return;
  }
  define(n, work, model_type_row(type).takes_lflag ? lflag : false, nstore, nkind, kinds, err);
  if (ERRFAT(err)) {
    err.append(10022);
    return;
  }
  n = std::clamp(n, 0, kModelOptions);
  nstore = std::max(nstore, 0);
  nkind = std::clamp(nkind, 0, 2);

  int s = 0;
  for (int k = 1; k <= kModelSlots; ++k) {
    if (reg.pointer[k - 1] == 0) {
      s = k;
      break;
    }
  }
  if (s == 0) {
    raise_state_counter();
    err.append(10023);
    return;
  }
  if (nstore + nkind + 3 > kModelPoolWords - reg.used) {
    err.append(10024);
    return;
  }

  int* w = reg.pool.data() + reg.used;
  w[0] = s;
  w[1] = nstore;
  const int ncopy = std::min(nstore, n);
  for (int k = 0; k < nstore; ++k) w[2 + k] = k < ncopy ? work[k] : 0;
  w[2 + nstore] = nkind;
  for (int k = 0; k < nkind; ++k) w[3 + nstore + k] = kinds[k];
  reg.pointer[s - 1] = reg.used + 3;
  reg.used += nstore + nkind + 3;
  slot = s;
  raise_state_counter();
}

void MDLPHK(int kind, int slot, ErrorList& err) {
  err.reset();
  int p = 0, nstore = 0, nkind = 0;
  if (!detail::model_record(slot, p, nstore, nkind)) {
    err.append(10321);
    return;
  }
  for (int k = 1; k <= nkind; ++k)
    if (detail::pool_word(p + nstore + k) == kind) return;
  err.append(10322);
}

int model_type_in_slot(int slot) {
  int p = 0, nstore = 0, nkind = 0;
  if (!detail::model_record(slot, p, nstore, nkind) || nstore < 1) return 0;
  return detail::pool_word(p);
}

void model_opts_of_slot(int slot, std::array<int, kModelOptions>& opts) {
  opts.fill(0);
  int p = 0, nstore = 0, nkind = 0;
  if (!detail::model_record(slot, p, nstore, nkind)) return;
  const int n = std::min(nstore - 1, kModelOptions);
  for (int k = 0; k < n; ++k) opts[k] = detail::pool_word(p + 1 + k);
}

}  // namespace kelmar
