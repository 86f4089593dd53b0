// The fake phase models that engine tests install: their closed forms must be right, or every
// test built on them is wrong.
#include <gtest/gtest.h>

#include <array>

#include "equilibrium/flash.h"
#include "tests/support/engine_problem.h"
#include "tests/support/fake_phase_models.h"

namespace kelmar {
namespace {

// Output buffers for one call of the installed phase-property entry. dlpdn holds a packed
// triangle: 78 = 12·13/2 entries for up to 12 components.
struct Evaluation {
  std::array<double, 12> lnphi{}, dlpdt{}, dlpdp{}, dvdn{}, dhdn{}, dsdn{};
  std::array<double, 78> dlpdn{};
  int state = 0, aux = 0;
  double z = 0, v = 0, dvdt = 0, dvdp = 0, h = 0, dhdt = 0, dhdp = 0, s = 0, dsdt = 0, dsdp = 0;
  ErrorBuffer<2> err;
  // Evaluates two components at 300 K and 1e5 Pa. Only ln phi is requested, and its T, P and n
  // derivatives only when derivatives is set.
  void run(int slot, const double* n, bool derivatives) {
    const RequestMask none{};
    const RequestMask lf{true, derivatives, derivatives, derivatives};
    const int list[2] = {1, 2};
    phase_property()(slot, 0, state, aux, z, 300.0, 1e5, 2, list, n, none, v, dvdt, dvdp,
                     dvdn.data(), lf, lnphi.data(), dlpdt.data(), dlpdp.data(), dlpdn.data(), 0,
                     none, h, dhdt, dhdp, dhdn.data(), s, dsdt, dsdp, dsdn.data(), err);
  }
};

TEST(FakeModels, MargulesDerivativesMatchFiniteDifferencesAndGibbsDuhem) {
  testing::install_fake_models();
  testing::FakePhase& liquid = testing::fake_models().slot(2);
  liquid.form = testing::FakePhase::Form::kMargules;
  liquid.margules_a = 3.0;
  const double n[2] = {0.3, 0.9};
  Evaluation e;
  e.run(2, n, true);
  ASSERT_EQ(e.err.count, 0);
  const double ntot = n[0] + n[1];
  // The Margules form gives ln phi_1 = A x_2^2, with x_2 = 0.9 / 1.2.
  EXPECT_NEAR(e.lnphi[0], 3.0 * (0.9 / ntot) * (0.9 / ntot), 1e-15);
  // Packed upper triangle by columns: (1,1), (1,2), (2,2).
  const int pos[2][2] = {{0, 1}, {1, 2}};
  const double h = 1e-6;
  // Each column j is checked against a central difference in n_j with step 1e-6. The weighted
  // column sum over n_i must vanish (Gibbs–Duhem), since ln phi depends only on mole fractions.
  for (int j = 0; j < 2; ++j) {
    double np[2] = {n[0], n[1]}, nm[2] = {n[0], n[1]};
    np[j] += h;
    nm[j] -= h;
    Evaluation ep, em;
    ep.run(2, np, false);
    em.run(2, nm, false);
    double gibbs_duhem = 0.0;
    for (int i = 0; i < 2; ++i) {
      const double fd = (ep.lnphi[static_cast<std::size_t>(i)] - em.lnphi[static_cast<std::size_t>(i)]) / (2 * h);
      EXPECT_NEAR(e.dlpdn[static_cast<std::size_t>(pos[i][j])], fd, 1e-8) << i << " " << j;
      gibbs_duhem += n[i] * e.dlpdn[static_cast<std::size_t>(pos[i][j])];
    }
    EXPECT_NEAR(gibbs_duhem, 0.0, 1e-14);
  }
}

TEST(FakeModels, FailureInjectorFailsTheChosenCall) {
  testing::install_fake_models();
  // Only the second call fails: it reports 10500 and sets ln phi to the missing value, while the
  // calls before and after stay clean. All three calls are still recorded.
  testing::fake_models().fail_on_call = 2;
  const double n[2] = {0.5, 0.5};
  Evaluation a, b, c;
  a.run(1, n, false);
  b.run(1, n, false);
  c.run(1, n, false);
  EXPECT_EQ(a.err.count, 0);
  ASSERT_EQ(b.err.count, 1);
  EXPECT_EQ(b.err.at(1), 10500);
  EXPECT_EQ(b.lnphi[0], -1.0e35);
  EXPECT_EQ(c.err.count, 0);
  EXPECT_EQ(testing::fake_models().calls.size(), 3u);
}

TEST(FakeModels, RestoringThePhasePropertyEntryGivesPhprop) {
  testing::install_fake_models();
  // Passing nullptr returns the entry that was installed and puts PHPROP back.
  EXPECT_EQ(set_phase_property(nullptr), &testing::fake_phprop);
  EXPECT_EQ(phase_property(), &PHPROP);
}

}  // namespace
}  // namespace kelmar
