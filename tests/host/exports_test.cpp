// Loads the shared library as a host does, resolves every export by name and calls each with
// bad arguments: every call must answer with a status, never crash or write past a buffer.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kelmar.h"

namespace {

const char* const kExports[] = {
    "PPINIT",          "PPGETNCOMPOUNDS",   "PPGETCOMPOUND",       "PPGETNCONSTPROPS",
    "PPGETCONSTPROPNAME", "PPGETCONST",     "PPGETNPHASES",        "PPGETPHASE",
    "PPGETPHASEINFO",  "PPGETNTDEPPROPS",   "PPGETTDEPPROPNAME",   "PPGETTDEP",
    "PPGETNPDEPPROPS", "PPGETPDEPPROPNAME", "PPGETPDEP",           "PPCALCLNPHI",
    "PPGETN1PHASEPROPS", "PPGET1PHASEPROPNAME", "PP1PHASEPROPS",   "PPGETN2PHASEPROPS",
    "PPGET2PHASEPROPNAME", "PP2PHASEPROPS", "PPPTFLASH",           "PPPHFLASH"};

class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = dlopen(KELMAR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (lib_ != nullptr) dlclose(lib_);
  }
  template <typename Fn>
  Fn get(const char* name) {
    void* sym = dlsym(lib_, name);
    EXPECT_NE(sym, nullptr) << name;
    return reinterpret_cast<Fn>(sym);
  }
  void* lib_ = nullptr;
};

TEST_F(Host, ResolvesAllTwentyFourExports) {
  for (const char* name : kExports) EXPECT_NE(dlsym(lib_, name), nullptr) << name;
}

TEST_F(Host, InternalRoutinesAreNotVisible) {
  for (const char* name : {"_ZN6kelmar6MCONSTEv", "_ZN6kelmar6UPCASEEPciSt17basic_string_viewIcSt11char_traitsIcEE",
                           "MCONST", "PPXINIT"})
    EXPECT_EQ(dlsym(lib_, name), nullptr) << name;
}

TEST_F(Host, FirstCallReportsVersionAndCount) {
  auto ppinit = get<decltype(&PPINIT)>("PPINIT");
  char version[10];
  int32_t count = 0;
  const int32_t first = ppinit(version, 10, &count);
  EXPECT_EQ(std::string(version, 10), "1.0.05    ");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ppinit(version, 10, &count), first);
  EXPECT_EQ(count, 2);
}

// Guarded buffers: every text and array output sits between sentinels that must survive.
struct Guarded {
  std::vector<char> bytes;
  explicit Guarded(std::size_t n) : bytes(n + 32, '#') {}
  char* text() { return bytes.data() + 16; }
  bool intact(std::size_t n) const {
    for (std::size_t k = 0; k < 16; ++k)
      if (bytes[k] != '#' || bytes[16 + n + k] != '#') return false;
    return true;
  }
};

TEST_F(Host, BadArgumentsGetStatusCodesBeforeAndAfterTheInitialisation) {
  auto ppinit = get<decltype(&PPINIT)>("PPINIT");
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      char version[8];
      int32_t count = 0;
      ppinit(version, -1, &count);
    }
    for (const char* getter : {"PPGETCONSTPROPNAME", "PPGETTDEPPROPNAME", "PPGET1PHASEPROPNAME",
                               "PPGET2PHASEPROPNAME", "PPGETPDEPPROPNAME"}) {
      auto fn = get<int32_t (*)(const int32_t*, char*, int32_t)>(getter);
      for (int32_t index : {-1, 0, 1000, INT32_MIN}) {
        for (int32_t len : {-8, 0, 3}) {
          Guarded g(3);
          const int32_t st = fn(&index, g.text(), len);
          EXPECT_TRUE(st == 0 || st == 1) << getter;
          EXPECT_TRUE(g.intact(len > 0 ? 3 : 0)) << getter << " len " << len;
        }
      }
    }
    auto compound = get<decltype(&PPGETCOMPOUND)>("PPGETCOMPOUND");
    auto cnst = get<decltype(&PPGETCONST)>("PPGETCONST");
    auto phase = get<decltype(&PPGETPHASE)>("PPGETPHASE");
    auto info = get<decltype(&PPGETPHASEINFO)>("PPGETPHASEINFO");
    auto tdep = get<decltype(&PPGETTDEP)>("PPGETTDEP");
    for (int32_t index : {-1, 12, 3, INT32_MAX}) {
      Guarded a(4), b(4), c(4);
      EXPECT_NE(compound(&index, a.text(), 4, b.text(), -1, c.text(), 0), 0);
      EXPECT_TRUE(a.intact(4) && b.intact(0) && c.intact(0));
      double value = 0;
      EXPECT_NE(cnst(&index, "CRITICALTEMPERATURE", -19, &value), 0);
      Guarded l(2), s(2), k(2);
      const int32_t st = phase(&index, l.text(), 2, s.text(), -2, k.text(), 0);
      EXPECT_TRUE(st >= 0 && st <= 2);
      EXPECT_TRUE(l.intact(2) && s.intact(0) && k.intact(0));
      Guarded v(5);
      EXPECT_NE(info(&index, "KEYCOMPOUNDID", -3, v.text(), 5), 0);
      EXPECT_TRUE(v.intact(5));
      const double t = -1.0;
      EXPECT_NE(tdep(&index, "vaporPressure", 13, &t, &value), 0);
    }
  }
}

TEST_F(Host, CalculationExportsRefuseBadArgumentsWithoutWriting) {
  auto ppinit = get<decltype(&PPINIT)>("PPINIT");
  char version[8];
  int32_t count = 0;
  ppinit(version, 8, &count);
  auto lnphi = get<decltype(&PPCALCLNPHI)>("PPCALCLNPHI");
  auto one = get<decltype(&PP1PHASEPROPS)>("PP1PHASEPROPS");
  auto two = get<decltype(&PP2PHASEPROPS)>("PP2PHASEPROPS");
  auto pt = get<decltype(&PPPTFLASH)>("PPPTFLASH");
  auto ph = get<decltype(&PPPHFLASH)>("PPPHFLASH");
  const int32_t bad_phase = 7, n_bad = 13, n = 2, idx[2] = {0, 99}, prop = 99, yes = 1;
  const double t = 300, p = 1e5, x[2] = {0.5, 0.5};
  double out[200];
  std::fill(std::begin(out), std::end(out), 42.0);
  EXPECT_NE(lnphi(&bad_phase, &t, &p, &n_bad, idx, x, &yes, out, &yes, out, &yes, out, &yes, out), 0);
  int32_t rows = -1, cols = -1;
  EXPECT_NE(one(&bad_phase, &t, &p, &n, idx, x, &prop, &rows, &cols, out), 0);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(cols, 0);
  EXPECT_NE(two(&bad_phase, &bad_phase, &t, &p, &n, idx, x, x, &prop, &rows, &cols, out), 0);
  const int32_t nph = 4, phases[4] = {0, 1, 2, 3};
  int32_t npresent = -1, present[3] = {-1, -1, -1};
  EXPECT_NE(pt(&nph, phases, &p, &t, &n, idx, x, &npresent, present, out, out + 3), 0);
  double tt = -5;
  const double h = -1e4;
  EXPECT_NE(ph(&nph, phases, &p, &h, &n, idx, x, &tt, &npresent, present, out, out + 3), 0);
  for (double v : out) EXPECT_EQ(v, 42.0);
}

}  // namespace
