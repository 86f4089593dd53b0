// Numbers that are not finite at the exports of the real package. A NaN or an infinity as a
// temperature, pressure, enthalpy, feed amount or mole fraction fails the check that tests that
// argument, with that check's status, before anything is evaluated and with nothing written; the
// order of the checks is that of finite arguments. And no export answers status 0 with a result
// that is not finite: at states so extreme that a value overflows, the export reports the value
// as one it cannot compute.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/pt_flash_support.h"

namespace kelmar {
namespace {

using namespace kelmar::testing;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNonFinite[] = {kNaN, kInf, -kInf};
constexpr double kSentinel = 42.0;
constexpr int kMark = 4242;  // an entry no routine reports

// Methane and water, half and half, at 300 K and 1e5 Pa: a valid call of every export.
constexpr int32_t kPair[2] = {kMethane, kWater};

// Proof that a call evaluated nothing: every routine an export hands the interface's list to
// resets it, and every phase evaluation raises the call counter.
class NothingEvaluated {
 public:
  NothingEvaluated() : calls_(call_counter()), states_(state_counter()) {
    ErrorList& err = interface_state().errors;
    err.reset();
    err.append(kMark);
  }
  bool held() const {
    const ErrorList& err = interface_state().errors;
    return err.count == 1 && err.at(1) == kMark && call_counter() == calls_ &&
           state_counter() == states_;
  }

 private:
  Counter calls_, states_;
};

// The arguments of one call, all valid; a case puts its non-finite value into one of them.
struct Arguments {
  double t = 300.0;
  double p = 1.0e5;
  double h = -20000.0;
  std::array<double, 2> x{0.5, 0.5};   // X, XA, Z
  std::array<double, 2> xb{0.5, 0.5};  // XB
  int32_t n = 2;
  std::array<int32_t, 2> idx{kPair[0], kPair[1]};
  int32_t phase = kVapourPhase;
  int32_t prop = 0;
  int32_t nph = 3;
};

// A call's status and whether it left every output as it found it.
struct Answer {
  int32_t status = -99;
  bool untouched = false;
};

template <std::size_t N>
bool all_sentinels(const std::array<double, N>& a) {
  for (double v : a)
    if (v != kSentinel) return false;
  return true;
}

Answer temperature_property(const Arguments& a) {
  double v = kSentinel;
  const int32_t index = a.idx[0];
  const char name[] = "vaporPressure";
  const int32_t st = PPGETTDEP(&index, name, static_cast<int32_t>(std::strlen(name)), &a.t, &v);
  return {st, v == kSentinel};
}

Answer ln_phi(const Arguments& a) {
  std::array<double, 2> ln, dt, dp;
  std::array<double, 4> dn;
  for (auto* o : {&ln, &dt, &dp}) o->fill(kSentinel);
  dn.fill(kSentinel);
  const int32_t yes = 1;
  const int32_t st = PPCALCLNPHI(&a.phase, &a.t, &a.p, &a.n, a.idx.data(), a.x.data(), &yes,
                                 ln.data(), &yes, dt.data(), &yes, dp.data(), &yes, dn.data());
  return {st, all_sentinels(ln) && all_sentinels(dt) && all_sentinels(dp) && all_sentinels(dn)};
}

Answer one_phase_property(const Arguments& a) {
  std::array<double, 4> out;
  out.fill(kSentinel);
  int32_t rows = 9, cols = 9;
  const int32_t st = PP1PHASEPROPS(&a.phase, &a.t, &a.p, &a.n, a.idx.data(), a.x.data(), &a.prop,
                                   &rows, &cols, out.data());
  return {st, all_sentinels(out) && rows == 0 && cols == 0};
}

Answer two_phase_property(const Arguments& a) {
  std::array<double, 2> out;
  out.fill(kSentinel);
  int32_t rows = 9, cols = 9;
  const int32_t liquid = kLiquidPhase;
  const int32_t st = PP2PHASEPROPS(&a.phase, &liquid, &a.t, &a.p, &a.n, a.idx.data(), a.x.data(),
                                   a.xb.data(), &a.prop, &rows, &cols, out.data());
  return {st, all_sentinels(out) && rows == 0 && cols == 0};
}

// The flash outputs, filled with sentinels.
struct FlashOutputs {
  int32_t np = -7;
  std::array<int32_t, 3> present{-7, -7, -7};
  std::array<double, 3> amounts;
  std::array<double, 6> x;
  FlashOutputs() {
    amounts.fill(kSentinel);
    x.fill(kSentinel);
  }
  bool untouched() const {
    return np == -7 && present == std::array<int32_t, 3>{-7, -7, -7} && all_sentinels(amounts) &&
           all_sentinels(x);
  }
};

const std::array<int32_t, 3> kAllPhases{kVapourPhase, kLiquidPhase, kAqueousPhase};

Answer pt_flash(const Arguments& a) {
  FlashOutputs o;
  const int32_t st = PPPTFLASH(&a.nph, kAllPhases.data(), &a.p, &a.t, &a.n, a.idx.data(),
                               a.x.data(), &o.np, o.present.data(), o.amounts.data(), o.x.data());
  return {st, o.untouched() && both_slots_free()};
}

Answer ph_flash(const Arguments& a) {
  FlashOutputs o;
  double t = a.t;
  const int32_t st = PPPHFLASH(&a.nph, kAllPhases.data(), &a.p, &a.h, &a.n, a.idx.data(),
                               a.x.data(), &t, &o.np, o.present.data(), o.amounts.data(),
                               o.x.data());
  const bool t_kept = std::isnan(a.t) ? std::isnan(t) : t == a.t;
  return {st, o.untouched() && t_kept && both_slots_free()};
}

// One row: an export, the argument that receives the non-finite value, other arguments changed
// from the valid call, and the status.
struct Case {
  const char* what;
  std::function<Answer(const Arguments&)> call;
  std::function<void(Arguments&, double)> put;
  std::function<void(Arguments&)> also;
  int32_t status;
};

void put_t(Arguments& a, double v) { a.t = v; }
void put_p(Arguments& a, double v) { a.p = v; }
void put_h(Arguments& a, double v) { a.h = v; }
void put_x1(Arguments& a, double v) { a.x[0] = v; }
void put_x2(Arguments& a, double v) { a.x[1] = v; }
void put_xb2(Arguments& a, double v) { a.xb[1] = v; }
void nothing(Arguments&) {}
std::function<void(Arguments&)> property(int32_t prop) {
  return [prop](Arguments& a) { a.prop = prop; };
}
std::function<void(Arguments&)> liquid_property(int32_t prop) {
  return [prop](Arguments& a) {
    a.prop = prop;
    a.phase = kLiquidPhase;
  };
}

const std::vector<Case>& cases() {
  static const std::vector<Case> c = {
      {"PPGETTDEP T", temperature_property, put_t, nothing, 3},
      {"PPGETTDEP T before a bad index", temperature_property, put_t,
       [](Arguments& a) { a.idx[0] = 12; }, 2},
      {"PPCALCLNPHI T", ln_phi, put_t, nothing, 2},
      {"PPCALCLNPHI P", ln_phi, put_p, nothing, 2},
      {"PPCALCLNPHI X(1)", ln_phi, put_x1, nothing, 6},
      {"PPCALCLNPHI X(2), liquid", ln_phi, put_x2, liquid_property(0), 6},
      {"PPCALCLNPHI T before a bad count", ln_phi, put_t, [](Arguments& a) { a.n = 13; }, 2},
      {"PPCALCLNPHI P after a negative T", ln_phi, put_p, [](Arguments& a) { a.t = -1; }, 2},
      {"PPCALCLNPHI X after a bad index", ln_phi, put_x2, [](Arguments& a) { a.idx[1] = 12; }, 4},
      {"PPCALCLNPHI X after a bad phase", ln_phi, put_x1, [](Arguments& a) { a.phase = 3; }, 5},
      {"PP1PHASEPROPS T, density", one_phase_property, put_t, property(0), 2},
      {"PP1PHASEPROPS P, viscosity", one_phase_property, put_p, property(9), 2},
      {"PP1PHASEPROPS X(1), density", one_phase_property, put_x1, property(0), 7},
      {"PP1PHASEPROPS X(2), enthalpy", one_phase_property, put_x2, property(1), 7},
      {"PP1PHASEPROPS X(1), ln phi matrix", one_phase_property, put_x1, property(19), 7},
      {"PP1PHASEPROPS X(2), molecular weight", one_phase_property, put_x2, property(7), 7},
      {"PP1PHASEPROPS X(1), vapour viscosity", one_phase_property, put_x1, property(9), 7},
      {"PP1PHASEPROPS X(2), liquid viscosity", one_phase_property, put_x2, liquid_property(9), 7},
      {"PP1PHASEPROPS X(1), speed of sound", one_phase_property, put_x1, property(8), 7},
      {"PP1PHASEPROPS X after a bad property", one_phase_property, put_x1, property(23), 6},
      {"PP1PHASEPROPS T before a bad count", one_phase_property, put_t,
       [](Arguments& a) { a.n = 0; }, 2},
      {"PP2PHASEPROPS T", two_phase_property, put_t, nothing, 2},
      {"PP2PHASEPROPS P", two_phase_property, put_p, property(2), 2},
      {"PP2PHASEPROPS XA(1)", two_phase_property, put_x1, nothing, 7},
      {"PP2PHASEPROPS XB(2)", two_phase_property, put_xb2, property(1), 7},
      {"PP2PHASEPROPS XB after a bad property", two_phase_property, put_xb2, property(3), 6},
      {"PPPTFLASH T", pt_flash, put_t, nothing, 2},
      {"PPPTFLASH P", pt_flash, put_p, nothing, 2},
      {"PPPTFLASH Z(1)", pt_flash, put_x1, nothing, 5},
      {"PPPTFLASH Z(2)", pt_flash, put_x2, nothing, 5},
      {"PPPTFLASH Z after a bad index", pt_flash, put_x1, [](Arguments& a) { a.idx[1] = 12; }, 4},
      {"PPPTFLASH Z before a bad NPH", pt_flash, put_x2, [](Arguments& a) { a.nph = 0; }, 5},
      {"PPPTFLASH P before a bad count", pt_flash, put_p, [](Arguments& a) { a.n = 13; }, 2},
      {"PPPHFLASH T estimate", ph_flash, put_t, nothing, 2},
      {"PPPHFLASH P", ph_flash, put_p, nothing, 2},
      {"PPPHFLASH H", ph_flash, put_h, nothing, 5},
      {"PPPHFLASH Z(1)", ph_flash, put_x1, nothing, 5},
      {"PPPHFLASH H before a bad NPH", ph_flash, put_h, [](Arguments& a) { a.nph = 4; }, 5},
      {"PPPHFLASH H after a bad index", ph_flash, put_h, [](Arguments& a) { a.idx[0] = -1; }, 4},
      {"PPPHFLASH Z(2) after a negative P", ph_flash, put_x2, [](Arguments& a) { a.p = -1; }, 2},
  };
  return c;
}

TEST(NonFiniteArguments, FailTheCheckOfTheirArgumentBeforeAnythingIsEvaluated) {
  ASSERT_EQ(call_ppinit(), 0);
  for (const Case& c : cases()) {
    // The valid call with the same other arguments answers differently, except where an earlier
    // check decides.
    for (double v : kNonFinite) {
      Arguments a;
      c.also(a);
      c.put(a, v);
      const NothingEvaluated probe;
      const Answer r = c.call(a);
      EXPECT_EQ(r.status, c.status) << c.what << " = " << v;
      EXPECT_TRUE(r.untouched) << c.what << " = " << v;
      EXPECT_TRUE(probe.held()) << c.what << " = " << v;
    }
  }
}

// The same exports with every argument valid succeed, so the rows above are decided by the
// non-finite value alone (or by the earlier check each names).
TEST(NonFiniteArguments, TheValidCallsSucceed) {
  ASSERT_EQ(call_ppinit(), 0);
  const Arguments a;
  EXPECT_EQ(temperature_property(a).status, 0);
  EXPECT_EQ(ln_phi(a).status, 0);
  for (int32_t prop : {0, 1, 7, 8, 9, 19}) {
    Arguments b;
    b.prop = prop;
    EXPECT_EQ(one_phase_property(b).status, 0) << prop;
  }
  EXPECT_EQ(two_phase_property(a).status, 0);
  EXPECT_EQ(pt_flash(a).status, 0);
  EXPECT_EQ(ph_flash(a).status, 0);
}

// A huge finite temperature is no argument error: the correlation is evaluated, and a value that
// overflows comes back as the missing value with status -1.
TEST(NonFiniteResults, TemperatureDependentValuesThatOverflowAreMissing) {
  ASSERT_EQ(call_ppinit(), 0);
  const std::vector<std::string> names = {"idealGasEnthalpy", "volumeOfLiquid"};
  for (const std::string& name : names) {
    const int32_t methane = kMethane;
    const double t = 1.7e308;
    double v = kSentinel;
    EXPECT_EQ(PPGETTDEP(&methane, name.data(), static_cast<int32_t>(name.size()), &t, &v), -1)
        << name;
    EXPECT_EQ(v, -1.0e35) << name;
  }
  const char* all[] = {"heatCapacityOfLiquid", "heatCapacityOfSolid", "heatOfVaporization",
                       "idealGasEnthalpy", "idealGasHeatCapacity", "idealGasEntropy",
                       "surfaceTension", "thermalConductivityOfLiquid",
                       "thermalConductivityOfVapor", "vaporPressure", "virialCoefficient",
                       "viscosityOfLiquid", "viscosityOfVapour", "volumeOfLiquid",
                       "volumeOfSolid"};
  for (double t : {1e-300, 1e100, 1e300, 1e305, 1.7e308, std::numeric_limits<double>::max()}) {
    for (const char* name : all) {
      for (int32_t index = 0; index < 12; ++index) {
        double v = kSentinel;
        const int32_t st = PPGETTDEP(&index, name, static_cast<int32_t>(std::strlen(name)), &t, &v);
        if (st == 0) {
          EXPECT_TRUE(std::isfinite(v)) << name << " of " << index << " at " << t;
        } else {
          EXPECT_EQ(st, -1) << name << " of " << index << " at " << t;
          EXPECT_EQ(v, -1.0e35) << name << " of " << index << " at " << t;
        }
      }
    }
  }
}

// States at which sums and products overflow: each export either answers status 0 with finite
// results or reports an evaluation it could not complete.
TEST(NonFiniteResults, NoExportAnswersZeroWithAResultThatIsNotFinite) {
  ASSERT_EQ(call_ppinit(), 0);
  const double ts[] = {1e-300, 1.0, 300.0, 1e4, 1e100, 1.7e308};
  const double ps[] = {0.0, 1e-300, 1e5, 1e12, 1e100, 1.7e308};
  const std::array<double, 2> xs[] = {{0.5, 0.5}, {1e300, 1e300}, {1e308, 1e308},
                                      {1e-300, 1e-300}, {1.0, 0.0},   {-0.5, 1.5},
                                      {1e-320, 1.0}};
  const int32_t n = 2, yes = 1;
  int refused = 0;
  for (double t : ts) {
    for (double p : ps) {
      for (const auto& x : xs) {
        for (int32_t phase = 0; phase < 3; ++phase) {
          const std::string at = "phase " + std::to_string(phase) + " T " + std::to_string(t) +
                                 " P " + std::to_string(p) + " x " + std::to_string(x[0]);
          for (int32_t prop = 0; prop < 23; ++prop) {
            std::array<double, 4> out{};
            int32_t rows = 0, cols = 0;
            const int32_t st =
                PP1PHASEPROPS(&phase, &t, &p, &n, kPair, x.data(), &prop, &rows, &cols, out.data());
            if (st == 0) {
              for (int k = 0; k < rows; ++k)
                EXPECT_TRUE(std::isfinite(out[static_cast<std::size_t>(k)])) << at << " " << prop;
            } else {
              EXPECT_TRUE(st == 7 || st == 8) << at << " " << prop << ": " << st;
              refused += st == 7 && !ERRFAT(interface_state().errors);
            }
          }
          std::array<double, 10> ln{};
          const int32_t st = PPCALCLNPHI(&phase, &t, &p, &n, kPair, x.data(), &yes, ln.data(),
                                         &yes, ln.data() + 2, &yes, ln.data() + 4, &yes,
                                         ln.data() + 6);
          if (st == 0) {
            for (double v : ln) EXPECT_TRUE(std::isfinite(v)) << at;
          } else {
            EXPECT_EQ(st, 6) << at;
            // As after a failed evaluation: the evaluator's arrays hold the missing value.
            if (!ERRFAT(interface_state().errors)) {
              for (int k = 0; k < 6; ++k) EXPECT_EQ(ln[static_cast<std::size_t>(k)], -1.0e35) << at;
            }
          }
          const std::array<double, 2> xb{0.2, 0.8};
          for (int32_t prop = 0; prop < 3; ++prop) {
            std::array<double, 2> out{};
            int32_t rows = 0, cols = 0;
            const int32_t other = (phase + 1) % 3;
            const int32_t st2 = PP2PHASEPROPS(&phase, &other, &t, &p, &n, kPair, x.data(),
                                              xb.data(), &prop, &rows, &cols, out.data());
            if (st2 == 0) {
              for (double v : out) EXPECT_TRUE(std::isfinite(v)) << at << " " << prop;
            } else {
              EXPECT_EQ(st2, 7) << at << " " << prop;
            }
          }
        }
      }
    }
  }
  // The grid reaches states whose results overflow (without a fatal evaluation).
  EXPECT_GT(refused, 0);
}

// Such states, one per export, each once answered status 0 with results that were not finite.
TEST(NonFiniteResults, OverflowingStatesAreReportedAsUncomputable) {
  ASSERT_EQ(call_ppinit(), 0);
  {
    // The molar mass of amounts near the largest double.
    Arguments a;
    a.x = {1e308, 1e308};
    a.prop = 7;
    EXPECT_EQ(one_phase_property(a).status, 7);
  }
  {
    Arguments a;
    a.t = 1e4;
    a.p = 1e100;
    a.x = {1.0, 0.0};
    std::array<double, 2> ln{kSentinel, kSentinel};
    const int32_t yes = 1, no = 0;
    EXPECT_EQ(PPCALCLNPHI(&a.phase, &a.t, &a.p, &a.n, a.idx.data(), a.x.data(), &yes, ln.data(),
                          &no, nullptr, &no, nullptr, &no, nullptr),
              6);
    EXPECT_FALSE(ERRFAT(interface_state().errors));
    EXPECT_EQ(ln, (std::array<double, 2>{-1.0e35, -1.0e35}));
  }
  {
    Arguments a;
    a.t = 1.0;
    a.p = 1e300;
    a.x = {1.0, 0.0};
    a.phase = kLiquidPhase;
    a.prop = 1;
    EXPECT_EQ(two_phase_property(a).status, 7);
  }
}

}  // namespace
}  // namespace kelmar
