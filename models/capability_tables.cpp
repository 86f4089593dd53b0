// Capability and parameter tables of the model types, and the operations on a defined model's
// record around them. The kinds and classes a type admits come from the type table
// (model_types.cpp); the parameter tables are fixed by type here.
//
// Parameters kept in a model's options: the first option below -1 is the id of the first pair;
// pairs of two words follow, an id (below -1) and a single-precision value held in the word's
// bits; the option just before the first pair holds the number of pairs.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "models/phprop.h"
#include "models/registry_state.h"

namespace kelmar {

namespace {

// Option K (1-based) of a parsed option list, 0 when the list does not reach it.
int option(int nopt, const int* options, int k) { return k <= nopt ? options[k - 1] : 0; }

// The parameter pairs of a slot's record: the pool position of the first pair's id and the
// number of pairs that lie inside the record. False for a free slot, one outside 1..20, or a
// record without pairs.
bool parameter_pairs(int slot, int& first, int& npairs) {
  int p = 0, nstore = 0, nkind = 0;
  if (!detail::model_record(slot, p, nstore, nkind)) return false;
  for (int k = 1; k <= nstore; ++k) {
    if (detail::pool_word(p + k - 1) < -1) {
      first = p + k - 1;
      const int declared = k > 1 ? detail::pool_word(first - 1) : 0;
      const int room = (nstore - k + 1) / 2;
      npairs = std::clamp(declared, 0, room);
      return true;
    }
  }
  return false;
}

// The pool position of the value word of parameter ID, 0 when the slot has no such pair.
int find_parameter(int first, int npairs, int id) {
  for (int q = 0; q < npairs; ++q)
    if (detail::pool_word(first + 2 * q) == id) return first + 2 * q + 1;
  return 0;
}

// The loop MDLPGT and MDLPST share. A slot that holds no model reports 13251 and ends the call;
// otherwise VISIT(i, at) runs for each IDS(i) whose pair the slot holds, with AT the pool
// position of its value word, and an id without a pair gets -BIG in VALUES(i) and the warning
// -13251.
template <class Visit>
void for_each_parameter(int slot, int n, const int* ids, double* values, ErrorList& err,
                        Visit&& visit) {
  err.reset();
  int p = 0, nstore = 0, nkind = 0;
  if (!detail::model_record(slot, p, nstore, nkind)) {
    err.append(13251);
    return;
  }
  int first = 0, npairs = 0;
  const bool has_pairs = parameter_pairs(slot, first, npairs);
  for (int i = 0; i < std::max(n, 0); ++i) {
    const int at = has_pairs ? find_parameter(first, npairs, ids[i]) : 0;
    if (at == 0) {
      values[i] = -machine().BIG;
      err.append(-13251);
      continue;
    }
    visit(i, at);
  }
}

float word_as_float(int w) { return std::bit_cast<float>(static_cast<std::int32_t>(w)); }
int float_as_word(float f) { return static_cast<int>(std::bit_cast<std::int32_t>(f)); }

// A double rounded to single precision; values beyond the single-precision range become the
// largest single-precision value of their sign.
float to_single(double v) {
  constexpr double kMaxSingle = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(v, -kMaxSingle, kMaxSingle));
}

}  // namespace

void MDLCLS(int cls, int slot, ErrorList& err) {
  err.reset();
  if (cls < 1 || cls > 8) {
    err.append(10333);
    return;
  }
  if (slot < 1 || slot > kModelSlots) {
    err.append(10332);
    return;
  }
  bool ok = false;
  MDLCAP(cls, model_type_in_slot(slot), ok);
  if (!ok) err.append(10333 + cls);
}

void MDLPDF(int nopt, const int* options, int& npar, double* values, int& code2, int& code1,
            ErrorList& err) {
  err.reset();
  if (nopt < 1) {
    err.append(10391);
    npar = 0;
    return;
  }
  code2 = 0;
  const int type = options[0];
  const int opt2 = option(nopt, options, 2);
  auto set = [&](int n, double v1, double v2, double v3, int c1) {
    npar = n;
    const double v[3] = {v1, v2, v3};
    for (int k = 0; k < n; ++k) values[k] = v[k];
    code1 = c1;
  };
  switch (type) {
    case 2: set(1, 0.0, 0, 0, 2); break;
    case 3: set(1, 0.0, 0, 0, 3); break;
    case 4: set(1, 1.0, 0, 0, 3); break;
    case 7: set(2, 0.0, 0.0, 0, 3); break;
    case 8:
      if (opt2 == 1) set(2, 0.0, 0.0, 0, 4);
      else set(2, 1.0, 1.0, 0, 4);
      code2 = 2;
      break;
    case 9: set(3, 0.0, 0.0, opt2 == 0 ? 0.3 : 0.2, 4); break;
    case 16:
    case 17: {
      const int rule = option(nopt, options, 4);
      if (rule == 1 || rule == 2 || rule == 4 || rule == 5) npar = 0;
      else if (rule == 3) set(3, 0.0, 0.0, 0.0, 5);
      else set(1, 0.0, 0, 0, 5);
      code2 = 4;
      break;
    }
    case 24: set(1, 0.0, 0, 0, 2); break;
    case 26: set(2, 0.0, 0.0, 0, 3); break;
    case 27: set(1, 1.0, 0, 0, 2); break;
    case 35: set(1, 0.0, 0, 0, 3); break;
    case 39:
    case 40: set(1, 1.0, 0, 0, 3); break;
    case 41: set(1, 1.0, 0, 0, 5); break;
    case 42: set(2, 0.0, 0.0, 0, 4); break;
    default: npar = 0; break;  // type 12 and every type without parameters
  }
}

void MDLDSN(int nopt, const int* options, int nmax, int& n, int* kinds) {
  n = 0;
  if (nopt < 1 || nmax < 1) return;
  int k[4] = {0, 0, 0, 0};
  switch (options[0]) {
    case 5: case 7: case 22: case 30: case 31: n = 1; k[0] = 2; break;
    case 6: case 8: case 9: case 11: case 13: case 14: case 25: n = 1; k[0] = 3; break;
    case 15: n = 2; k[0] = 2; k[1] = 3; break;
    case 16:
    case 17: {
      const int rule = option(nopt, options, 4);
      if (rule == 1 || rule == 2 || (rule >= 4 && rule <= 7)) {
        n = 1;
        k[0] = 5;
      }
      break;
    }
    case 36: n = 4; k[0] = 3; k[1] = 4; k[2] = 5; k[3] = 6; break;
    case 37: n = 1; k[0] = 5; break;
    case 41: n = 2; k[0] = 3; k[1] = 4; break;
    default: break;
  }
  for (int j = 0; j < std::min(n, nmax); ++j) kinds[j] = k[j];
}

void MDLPIN(int nopt, const int* options, int& n) {
  n = (nopt >= 1 && options[0] == 13) ? 2 : 0;
}

void MDLREL(int& slot) {
  detail::ModelRegistry& reg = detail::model_registry;
  int p = 0, nstore = 0, nkind = 0;
  if (detail::model_record(slot, p, nstore, nkind)) {
    const int len = nstore + nkind + 3;
    const int start = p - 2;  // 1-based position of the record's first word
    std::copy(reg.pool.begin() + (start - 1 + len), reg.pool.begin() + reg.used,
              reg.pool.begin() + (start - 1));
    reg.used -= len;
    reg.pointer[slot - 1] = 0;
    for (int& q : reg.pointer)
      if (q > p) q -= len;
    raise_state_counter();
  }
  slot = 0;
}

void MDLOPT(int slot, int nmax, int& nopt, int* options) {
  nopt = 0;
  int p = 0, nstore = 0, nkind = 0;
  if (!detail::model_record(slot, p, nstore, nkind)) return;
  nopt = nstore;
  for (int k = 0; k < std::min(nstore, nmax); ++k) options[k] = detail::pool_word(p + k);
}

void MDLPGT(int slot, int n, const int* ids, double* values, ErrorList& err) {
  for_each_parameter(slot, n, ids, values, err, [&](int i, int at) {
    const float f = word_as_float(detail::pool_word(at));
    values[i] = (f == -machine().BIG4) ? -machine().BIG : static_cast<double>(f);
  });
}

void MDLPST(int slot, bool lover, int n, const int* ids, double* values, ErrorList& err) {
  for_each_parameter(slot, n, ids, values, err, [&](int i, int at) {
    const float fresh = is_missing(values[i]) ? -machine().BIG4 : to_single(values[i]);
    const bool stored_missing = word_as_float(detail::pool_word(at)) == -machine().BIG4;
    if (lover || stored_missing) detail::model_registry.pool[at - 1] = float_as_word(fresh);
  });
}

}  // namespace kelmar
