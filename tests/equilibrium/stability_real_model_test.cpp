// The stability test with the package's own cubic equation of state.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "compounds/cache_counters.h"
#include "equilibrium/flash.h"
#include "tests/support/compound_fill.h"
#include "tests/support/counting_phprop.h"

namespace kelmar {
namespace {

using testing::counting_phprop;
using testing::phprop_calls;

// Methane (compound 1) and water (compound 2) from the bank, one cubic model without binary
// parameters, and the package's three phases on it: vapour, liquid without water, aqueous
// liquid keyed to water. Returns false when a step reported.
bool methane_water_package(int& vapour, int& liquid, int& aqueous) {
  if (testing::add_bank_compound("METHANE") != 1 || testing::add_bank_compound("WATER") != 2)
    return false;
  ErrorBuffer<10> err;
  MDLINI(err);
  if (ERRFAT(err)) return false;
  const int options[3] = {3, 0, 0};
  int model = 0;
  MDLDEF(3, options, true, model, err);
  if (err.count != 0) return false;
  const int models[8] = {model, model, model, 0, 0, 0, 0, 0};
  PHDDEF(1, 0, models, vapour, err);
  if (err.count != 0) return false;
  PHDDEF(2, -2, models, liquid, err);
  if (err.count != 0) return false;
  PHDDEF(2, 2, models, aqueous, err);
  if (err.count != 0) return false;
  AXINIT(err);
  return err.count == 0;
}

// What one stability test of the methane-water vapour returned.
struct StabilityAnswer {
  int count = -1, indicator = 99, nret = 0;
  Logical complete = kFalse;
  std::array<int, kMaxTrials> pd{}, stret{}, srret{};
  std::vector<double> w = std::vector<double>(12 * kMaxTrials, 0.0);
  std::array<double, kMaxTrials> zret{}, gret{};
  bool operator==(const StabilityAnswer&) const = default;
};

// Methane and water 50/50 at 300 K and 1e6 Pa, set up as a one-phase vapour problem.
class MethaneWaterVapour : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(methane_water_package(kVapour, kLiquid, kAqueous));
    const std::array<int, 2> comps{1, 2};
    const std::array<int, 3> phases{kVapour, kLiquid, kAqueous};
    const std::array<double, 2> feed{0.5, 0.5};
    int slot = 0;
    ErrorBuffer<10> err;
    FLDDEF(2, comps.data(), 3, phases.data(), slot, err);
    ASSERT_EQ(err.count, 0);
    AXSYST(slot, 2, 1, feed.data(), 3, FlashSpec{}, FlashSpec{}, err);
    ASSERT_EQ(err.count, 0);
    ASSERT_EQ(problem().NPH, 3);

    // The vapour at the feed.
    const EquilibriumProblem& pr = problem();
    x[0] = 0.5;
    x[1] = 0.5;
    const RequestMask none{};
    const RequestMask lnphi_only{true, false, false, false};
    double v = 0, dvdt = 0, dvdp = 0, h = 0, dhdt = 0, dhdp = 0, s = 0, dsdt = 0, dsdp = 0;
    std::array<double, 12> dvdn{}, dlpdt{}, dlpdp{}, dhdn{}, dsdn{};
    std::array<double, 78> dlpdn{};
    ErrorBuffer<10> e;
    PHPROP(kVapour, 0, state, aux, z, 300.0, 1e6, pr.NCSEL, pr.ICL.ptr(), x.data(), none, v, dvdt,
           dvdp, dvdn.data(), lnphi_only, lnphi.data(), dlpdt.data(), dlpdp.data(), dlpdn.data(), 0,
           none, h, dhdt, dhdp, dhdn.data(), s, dsdt, dsdp, dsdn.data(), e);
    ASSERT_EQ(e.count, 0);
    ASSERT_EQ(state, 1);
  }
  void TearDown() override {
    set_phase_property(nullptr);
    close_trial_memo();
  }

  StabilityAnswer test_vapour() {
    const EquilibriumProblem& pr = problem();
    const std::array<int, 3> labels{pr.LABEL[PhaseSlot{kVapour}], 0, 0};
    const std::array<double, 3> beta{1.0, 0.0, 0.0};
    const std::array<int, 3> states{state, 0, 0};
    const std::array<double, 3> zf{z, 0.0, 0.0};
    const std::array<Logical, 3> sroot{aux, 0, 0};
    StabilityAnswer a;
    ErrorBuffer<10> err;
    AXSTAB(300.0, 1e6, 1, labels.data(), 0, 0.0, x.data(), beta.data(), states.data(),
           lnphi.data(), zf.data(), sroot.data(), 0, 1, kFalse, a.complete, a.indicator, a.nret,
           a.pd.data(), a.w.data(), a.zret.data(), a.stret.data(), a.srret.data(), a.gret.data(),
           -1, err);
    a.count = err.count;
    return a;
  }

  int kVapour = 0, kLiquid = 0, kAqueous = 0;
  std::vector<double> x = std::vector<double>(36, 0.0), lnphi = std::vector<double>(36, 0.0);
  int state = 0, aux = 0;
  double z = 0.0;
};

// A vapour of the feed composition is unstable, and the trial that shows it is water-rich (the
// aqueous liquid).
TEST_F(MethaneWaterVapour, IsUnstableAgainstWater) {
  const StabilityAnswer a = test_vapour();
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.indicator, -2);
  ASSERT_EQ(a.nret, 1);
  EXPECT_LT(a.gret[0], -1e-5);
  const double water = a.w[1] / (a.w[0] + a.w[1]);
  EXPECT_GT(water, 0.99);
  EXPECT_TRUE(a.pd[0] == kLiquid || a.pd[0] == kAqueous);
  EXPECT_EQ(a.stret[0], 2);
}

// With the trial memo open, the same test repeated evaluates nothing and answers exactly as the
// first; a raised StateCounter (a model input may have changed) makes it evaluate again, and a
// closed memo evaluates every trial.
TEST_F(MethaneWaterVapour, TrialMemoAnswersARepeatExactlyUntilTheStateCounterRises) {
  set_phase_property(&counting_phprop);
  phprop_calls = 0;
  const StabilityAnswer plain = test_vapour();
  const std::uint64_t plain_calls = phprop_calls;
  ASSERT_GT(plain_calls, 0);

  open_trial_memo();
  phprop_calls = 0;
  const StabilityAnswer first = test_vapour();
  EXPECT_EQ(phprop_calls, plain_calls);
  EXPECT_TRUE(first == plain);
  phprop_calls = 0;
  const StabilityAnswer again = test_vapour();
  EXPECT_EQ(phprop_calls, 0u);
  EXPECT_TRUE(again == plain);

  raise_state_counter();
  phprop_calls = 0;
  const StabilityAnswer after_raise = test_vapour();
  EXPECT_EQ(phprop_calls, plain_calls);
  EXPECT_TRUE(after_raise == plain);
  close_trial_memo();

  phprop_calls = 0;
  const StabilityAnswer closed = test_vapour();
  EXPECT_EQ(phprop_calls, plain_calls);
  EXPECT_TRUE(closed == plain);
}

// A memo of starting compositions only answers the first iteration of the repeat, whose trials
// start where they started before, and evaluates the later iterations again; the answer is the
// same. An inner opening keeps the kind of the outermost one.
TEST_F(MethaneWaterVapour, StartsOnlyMemoAnswersTheFirstIterationOfARepeat) {
  set_phase_property(&counting_phprop);
  phprop_calls = 0;
  const StabilityAnswer plain = test_vapour();
  const std::uint64_t plain_calls = phprop_calls;

  open_trial_memo(true);
  phprop_calls = 0;
  EXPECT_TRUE(test_vapour() == plain);
  EXPECT_EQ(phprop_calls, plain_calls);
  phprop_calls = 0;
  EXPECT_TRUE(test_vapour() == plain);
  const std::uint64_t repeat_calls = phprop_calls;
  EXPECT_GT(repeat_calls, 0u);
  EXPECT_LT(repeat_calls, plain_calls);
  close_trial_memo();

  open_trial_memo(true);
  open_trial_memo();
  test_vapour();
  phprop_calls = 0;
  EXPECT_TRUE(test_vapour() == plain);
  EXPECT_EQ(phprop_calls, repeat_calls);
  close_trial_memo();
  close_trial_memo();
}

}  // namespace
}  // namespace kelmar
