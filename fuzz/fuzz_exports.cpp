// libFuzzer target over the 24 exports. Each input is a short program: a selector picks an
// export, the following bytes give its arguments - integers from small ranges and raw 32-bit
// words, doubles from NaN, infinities, signed zeros, huge, tiny, negative and physical values or
// raw bit patterns, text lengths including zero and negative ones, index lists and compositions
// of any count. Every buffer is allocated with exactly the size the export's documentation gives
// it for those arguments, so AddressSanitizer sees any read or write beyond it. The target
// aborts when an export returns a status outside the set its documentation lists, when it
// answers status 0 with a number in its results that is not finite, or when a successful flash
// returns a phase count or phase index outside its range.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "platform/kelmar.h"

namespace {

[[noreturn]] void finding(const char* what, int32_t status) {
  std::fprintf(stderr, "fuzz_exports: %s returned the undocumented status %d\n", what, status);
  std::abort();
}

// Status 0 promises usable results: every number of them finite.
void expect_finite(const char* what, int32_t status, const double* v, int64_t n) {
  if (status != 0) return;
  for (int64_t k = 0; k < n; ++k) {
    if (!std::isfinite(v[k])) {
      std::fprintf(stderr, "fuzz_exports: %s answered 0 with the result %g at position %lld\n",
                   what, v[k], static_cast<long long>(k));
      std::abort();
    }
  }
}

void expect(const char* what, int32_t status, std::initializer_list<int32_t> allowed) {
  for (int32_t a : allowed)
    if (status == a) return;
  finding(what, status);
}

void expect_range(const char* what, int32_t status, int32_t lo, int32_t hi,
                  std::initializer_list<int32_t> also = {}) {
  if (status >= lo && status <= hi) return;
  expect(what, status, also);
}

// An output text buffer of the length the host passes (none for a length below 1).
std::vector<char> buffer(int32_t len) {
  return std::vector<char>(static_cast<std::size_t>(len > 0 ? len : 0));
}

// The entries a list of N compounds takes in the caller's arrays (none for an invalid N).
int32_t list_size(int32_t n) { return n >= 1 && n <= 12 ? n : 0; }

// A compound list as the host passes it: the count N (any value) and its indices.
struct CompoundList {
  int32_t n = 0;  // the count passed
  int32_t m = 0;  // the entries of the arrays
  std::vector<int32_t> idx;
};

class Args {
 public:
  explicit Args(FuzzedDataProvider& f) : f_(f) {}

  // A count or index: mostly small (around the valid ranges), sometimes any 32-bit word.
  int32_t integer(int32_t lo, int32_t hi) {
    if (f_.ConsumeIntegralInRange<int>(0, 15) == 0) return f_.ConsumeIntegral<int32_t>();
    return f_.ConsumeIntegralInRange<int32_t>(lo, hi);
  }

  // A double around [lo, hi], or one of the values that break arithmetic.
  double real(double lo, double hi) {
    switch (f_.ConsumeIntegralInRange<int>(0, 15)) {
      case 0: return std::numeric_limits<double>::quiet_NaN();
      case 1: return std::numeric_limits<double>::infinity();
      case 2: return -std::numeric_limits<double>::infinity();
      case 3: return 0.0;
      case 4: return -0.0;
      case 5: return 1e300;
      case 6: return -1e300;
      case 7: return 4.9e-324;
      case 8: return -1.0;
      case 9: {
        const uint64_t bits = f_.ConsumeIntegral<uint64_t>();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
      default: return lo + (hi - lo) * f_.ConsumeProbability<double>();
    }
  }

  // A text of LEN characters (LEN <= 0: an empty buffer with that length passed): a known name
  // with some probability, otherwise bytes.
  std::vector<char> text(int32_t len, std::initializer_list<const char*> names) {
    std::vector<char> t(static_cast<std::size_t>(len > 0 ? len : 0), ' ');
    const int pick = f_.ConsumeIntegralInRange<int>(0, static_cast<int>(names.size()));
    if (pick < static_cast<int>(names.size())) {
      const char* name = names.begin()[pick];
      for (std::size_t i = 0; i < t.size() && name[i] != '\0'; ++i) t[i] = name[i];
    } else {
      for (char& c : t) c = static_cast<char>(f_.ConsumeIntegral<uint8_t>());
    }
    return t;
  }

  int32_t length() {
    const int mode = f_.ConsumeIntegralInRange<int>(0, 7);
    if (mode == 0) return f_.ConsumeIntegralInRange<int32_t>(-3, 0);
    return f_.ConsumeIntegralInRange<int32_t>(1, 96);
  }

  // COUNT compound indices (mostly valid, sometimes repeated or out of range).
  std::vector<int32_t> indices(int32_t count, int32_t valid) {
    std::vector<int32_t> v(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int32_t& i : v) i = integer(-1, valid);
    return v;
  }

  CompoundList compounds() {
    CompoundList c;
    c.n = integer(-1, 13);
    c.m = list_size(c.n);
    c.idx = indices(c.m, 12);
    return c;
  }

  std::vector<double> fractions(int32_t count) {
    std::vector<double> v(static_cast<std::size_t>(count > 0 ? count : 0));
    for (double& x : v) x = real(0.0, 1.0);
    return v;
  }

  bool more() const { return f_.remaining_bytes() > 0; }

 private:
  FuzzedDataProvider& f_;
};

// Buffers of exactly N doubles or ints (N <= 0: none).
std::vector<double> doubles(int64_t n) {
  return std::vector<double>(static_cast<std::size_t>(n > 0 ? n : 0), 0.0);
}

// The count N a compound-list export reads its lists with: a count outside 1..12 is refused
// before any list is read, so the lists are sized for N only when it is in range.

const std::initializer_list<const char*> kConstNames = {
    "MOLECULARWEIGHT", "CRITICALTEMPERATURE", "casRegistryNumber", "CHEMICALFORMULA",
    "NORMALBOILINGPOINT", "DIPOLEMOMENT", "PARACHOR", " ACENTRICFACTOR"};
const std::initializer_list<const char*> kTDepNames = {
    "heatCapacityOfLiquid", "idealGasEnthalpy", "vaporPressure", "viscosityOfVapour",
    "viscosityOfVapor", "volumeOfLiquid", "surfaceTension", "virialCoefficient"};
const std::initializer_list<const char*> kPhaseKeys = {
    "STATEOFAGGREGATION", "KEYCOMPOUNDID", "EXCLUDEDCOMPOUNDID", "DENSITYDESCRIPTION",
    "USERDESCRIPTION", "TYPEOFSOLID", "keycompoundid"};

void one_call(Args& a, int selector) {
  switch (selector) {
    case 0: {
      const int32_t len = a.length();
      std::vector<char> version = a.text(len, {});
      int32_t count = 0;
      expect_range("PPINIT", PPINIT(version.data(), len, &count), 0, 15);
      break;
    }
    case 1: {
      int32_t n = -7;
      expect("PPGETNCOMPOUNDS", PPGETNCOMPOUNDS(&n), {0, 1});
      break;
    }
    case 2: {
      int32_t n = -7;
      expect("PPGETNPHASES", PPGETNPHASES(&n), {0, 1});
      break;
    }
    case 3: {
      int32_t n = -7;
      expect("PPGETNCONSTPROPS", PPGETNCONSTPROPS(&n), {0});
      expect("PPGETNTDEPPROPS", PPGETNTDEPPROPS(&n), {0});
      expect("PPGETNPDEPPROPS", PPGETNPDEPPROPS(&n), {0});
      expect("PPGETN1PHASEPROPS", PPGETN1PHASEPROPS(&n), {0});
      expect("PPGETN2PHASEPROPS", PPGETN2PHASEPROPS(&n), {0});
      break;
    }
    case 4: {
      const int32_t index = a.integer(-2, 25);
      const int32_t len = a.length();
      std::vector<char> name = buffer(len);
      switch (a.integer(0, 4) & 3) {
        case 0: expect("PPGETCONSTPROPNAME", PPGETCONSTPROPNAME(&index, name.data(), len), {0, 1}); break;
        case 1: expect("PPGETTDEPPROPNAME", PPGETTDEPPROPNAME(&index, name.data(), len), {0, 1}); break;
        case 2: expect("PPGET1PHASEPROPNAME", PPGET1PHASEPROPNAME(&index, name.data(), len), {0, 1}); break;
        default: expect("PPGET2PHASEPROPNAME", PPGET2PHASEPROPNAME(&index, name.data(), len), {0, 1}); break;
      }
      expect("PPGETPDEPPROPNAME", PPGETPDEPPROPNAME(&index, name.data(), len), {1});
      break;
    }
    case 5: {
      const int32_t index = a.integer(-2, 13);
      const int32_t l1 = a.length(), l2 = a.length(), l3 = a.length();
      std::vector<char> name = buffer(l1), formula = buffer(l2), cas = buffer(l3);
      expect_range("PPGETCOMPOUND",
                   PPGETCOMPOUND(&index, name.data(), l1, formula.data(), l2, cas.data(), l3), 0,
                   4);
      break;
    }
    case 6: {
      const int32_t index = a.integer(-2, 13);
      const int32_t len = a.length();
      std::vector<char> name = a.text(len, kConstNames);
      double value = 0.0;
      const int32_t status = PPGETCONST(&index, name.data(), len, &value);
      expect_range("PPGETCONST", status, 0, 5, {-1});
      expect_finite("PPGETCONST", status, &value, 1);
      break;
    }
    case 7: {
      const int32_t index = a.integer(-2, 4);
      const int32_t l1 = a.length(), l2 = a.length(), l3 = a.length();
      std::vector<char> label = buffer(l1), state = buffer(l2), key = buffer(l3);
      expect_range("PPGETPHASE",
                   PPGETPHASE(&index, label.data(), l1, state.data(), l2, key.data(), l3), 0, 2);
      break;
    }
    case 8: {
      const int32_t index = a.integer(-2, 4);
      const int32_t lk = a.length(), lv = a.length();
      std::vector<char> key = a.text(lk, kPhaseKeys);
      std::vector<char> value(static_cast<std::size_t>(lv > 0 ? lv : 0));
      expect_range("PPGETPHASEINFO", PPGETPHASEINFO(&index, key.data(), lk, value.data(), lv), 0,
                   3);
      break;
    }
    case 9: {
      const int32_t index = a.integer(-2, 13);
      const int32_t len = a.length();
      std::vector<char> name = a.text(len, kTDepNames);
      const double t = a.real(10.0, 2000.0);
      double value = 0.0;
      const int32_t status = PPGETTDEP(&index, name.data(), len, &t, &value);
      expect_range("PPGETTDEP", status, 0, 4, {-1});
      expect_finite("PPGETTDEP", status, &value, 1);
      break;
    }
    case 10: {
      const int32_t index = a.integer(-2, 3);
      const int32_t len = a.length();
      std::vector<char> name = a.text(len, {});
      const double p = a.real(1e3, 1e8);
      double value = 0.0;
      expect("PPGETPDEP", PPGETPDEP(&index, name.data(), len, &p, &value), {1});
      break;
    }
    case 11: {
      const int32_t phase = a.integer(-1, 3);
      const double t = a.real(50.0, 1500.0), p = a.real(1e2, 1e9);
      CompoundList c = a.compounds();
      const int32_t n = c.n, m = c.m;
      std::vector<int32_t>& idx = c.idx;
      std::vector<double> x = a.fractions(m);
      const int32_t wl = a.integer(0, 1), wt = a.integer(0, 1), wp = a.integer(0, 1),
                    wn = a.integer(0, 1);
      std::vector<double> lnphi = doubles(m), dt = doubles(m), dp = doubles(m),
                          dn = doubles(int64_t{m} * m);
      const int32_t status = PPCALCLNPHI(&phase, &t, &p, &n, idx.data(), x.data(), &wl,
                                         lnphi.data(), &wt, dt.data(), &wp, dp.data(), &wn,
                                         dn.data());
      expect_range("PPCALCLNPHI", status, 0, 6);
      expect_finite("PPCALCLNPHI ln phi", status, lnphi.data(), m);
      if (wt != 0) expect_finite("PPCALCLNPHI d/dT", status, dt.data(), m);
      if (wp != 0) expect_finite("PPCALCLNPHI d/dP", status, dp.data(), m);
      if (wn != 0) expect_finite("PPCALCLNPHI d/dn", status, dn.data(), int64_t{m} * m);
      break;
    }
    case 12: {
      const int32_t phase = a.integer(-1, 3);
      const double t = a.real(50.0, 1500.0), p = a.real(1e2, 1e9);
      CompoundList c = a.compounds();
      const int32_t n = c.n, m = c.m;
      std::vector<int32_t>& idx = c.idx;
      std::vector<double> x = a.fractions(m);
      const int32_t prop = a.integer(-1, 23);
      // Room for NROWS values: N for the per-compound properties, N^2 for the ln phi matrix.
      int64_t rows = 1;
      if (prop == 6 || prop == 13 || prop == 16 || prop == 17 || prop == 18 || prop == 22) rows = m;
      if (prop == 19) rows = int64_t{m} * m;
      std::vector<double> result = doubles(rows);
      int32_t nrows = -1, ncols = -1;
      const int32_t status = PP1PHASEPROPS(&phase, &t, &p, &n, idx.data(), x.data(), &prop,
                                           &nrows, &ncols, result.data());
      expect_range("PP1PHASEPROPS", status, 0, 8);
      if (status == 0 && (ncols != 1 || nrows < 1 || nrows > rows)) finding("PP1PHASEPROPS rows", nrows);
      expect_finite("PP1PHASEPROPS", status, result.data(), nrows);
      break;
    }
    case 13: {
      const int32_t pa = a.integer(-1, 3), pb = a.integer(-1, 3);
      const double t = a.real(50.0, 1500.0), p = a.real(1e2, 1e9);
      CompoundList c = a.compounds();
      const int32_t n = c.n, m = c.m;
      std::vector<int32_t>& idx = c.idx;
      std::vector<double> xa = a.fractions(m), xb = a.fractions(m);
      const int32_t prop = a.integer(-1, 3);
      std::vector<double> result = doubles(m);
      int32_t nrows = -1, ncols = -1;
      const int32_t status = PP2PHASEPROPS(&pa, &pb, &t, &p, &n, idx.data(), xa.data(),
                                           xb.data(), &prop, &nrows, &ncols, result.data());
      expect_range("PP2PHASEPROPS", status, 0, 7);
      expect_finite("PP2PHASEPROPS", status, result.data(), m);
      break;
    }
    case 14:
    case 15: {
      const bool ph = selector == 15;
      const int32_t nph = a.integer(-1, 4);
      std::vector<int32_t> phases(static_cast<std::size_t>(nph >= 1 && nph <= 3 ? nph : 0));
      for (int32_t& k : phases) k = a.integer(-1, 3);
      const double p = a.real(1e3, 5e7);
      const double t = a.real(100.0, 1000.0);
      const double h = a.real(-3e5, 1e5);
      CompoundList c = a.compounds();
      const int32_t n = c.n, m = c.m;
      std::vector<int32_t>& idx = c.idx;
      std::vector<double> z = a.fractions(m);
      int32_t np = -1;
      std::vector<int32_t> present(3, -7);
      std::vector<double> amounts = doubles(3), comp = doubles(int64_t{3} * m);
      double tio = t;
      const int32_t status =
          ph ? PPPHFLASH(&nph, phases.data(), &p, &h, &n, idx.data(), z.data(), &tio, &np,
                         present.data(), amounts.data(), comp.data())
             : PPPTFLASH(&nph, phases.data(), &p, &t, &n, idx.data(), z.data(), &np,
                         present.data(), amounts.data(), comp.data());
      expect_range(ph ? "PPPHFLASH" : "PPPTFLASH", status, 0, 9);
      if (status == 0) {
        if (np < 1 || np > 3) finding(ph ? "PPPHFLASH phase count" : "PPPTFLASH phase count", np);
        for (int k = 0; k < np; ++k)
          if (present[static_cast<std::size_t>(k)] < 0 || present[static_cast<std::size_t>(k)] > 2)
            finding(ph ? "PPPHFLASH phase index" : "PPPTFLASH phase index",
                    present[static_cast<std::size_t>(k)]);
        expect_finite(ph ? "PPPHFLASH amounts" : "PPPTFLASH amounts", status, amounts.data(), np);
        expect_finite(ph ? "PPPHFLASH compositions" : "PPPTFLASH compositions", status,
                      comp.data(), int64_t{m} * np);
        if (ph) expect_finite("PPPHFLASH temperature", status, &tio, 1);
      }
      break;
    }
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider f(data, size);
  Args a(f);
  // A short program of calls; the package's static state carries over between inputs, as it
  // does for a host between calls.
  for (int call = 0; call < 8 && a.more(); ++call) one_call(a, f.ConsumeIntegralInRange<int>(0, 15));
  return 0;
}
