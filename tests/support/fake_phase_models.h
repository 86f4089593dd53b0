// Fake phase models for engine tests, installed in place of PHPROP through the engine's
// phase-property entry. Each phase-table slot answers in closed form:
//   - constant ln phi per phase (zero derivatives), or
//   - a two-suffix Margules liquid of two components: ln phi1 = A x2^2, ln phi2 = A x1^2, with
//     d ln phi1/d n1 = -2A x2^2/n, d ln phi1/d n2 = 2A x1 x2/n, d ln phi2/d n2 = -2A x1^2/n;
//   - a regular solution of any number of components with a symmetric matrix A (zero
//     diagonal): ln phi_i = a_i - q, a_i = sum_j A_ij x_j, q = x.A.x / 2, with
//     d ln phi_i/d n_j = (A_ij - a_i - a_j + 2q)/n (two components: the Margules liquid);
// and a failure injector can fail a chosen call, every call from a chosen one on, or every call
// of a slot; a test can change any answer after it is formed.
// Every call is recorded (slot, state request, composition), so tests can count evaluations.
#pragma once

#include <array>
#include <vector>

#include "equilibrium/flash.h"

namespace kelmar::testing {

struct FakePhase {
  enum class Form { kConstant, kMargules, kRegular };
  Form form = Form::kConstant;
  std::array<double, 12> lnphi{};   // constant ln phi by list position
  double margules_a = 0.0;          // Margules parameter A
  std::array<double, 144> regular_a{};  // regular solution: A(i,j) at (i-1)*12 + j-1
  int state = 0;                    // found state for requests other than 2001 (0: the request,
                                    // or 1 for request 0)
  bool answers_no_preference = false;  // request 2001 answers with the values below
  int state_no_preference = 1;
  std::array<double, 12> lnphi_no_preference{};
  double zfactor = 1.0;             // compressibility factor returned
  int aux = 0;                      // single-root flag returned
  double volume = 1.0e-4;           // molar volume returned (m3/mol), zero derivatives
  int fail_code = 0;                // nonzero: every call of this slot fails with it
  int warn_code = 0;                // nonzero: every call of this slot succeeds with this entry
};

struct FakeCall {
  int slot = 0;
  int iopt = 0;
  std::array<double, 12> x{};  // composition as passed
};

struct FakeModels {
  std::array<FakePhase, 16> phases{};
  std::vector<FakeCall> calls;
  int fail_on_call = 0;    // 1-based call number that fails (0: none)
  int fail_from_call = 0;  // 1-based call number from which every call fails (0: none)
  int fail_code = 10500;   // code of that failure
  int nc_all = 0;          // compounds meant by a count of 0 (0: the problem's NC)
  // Called after every call, whatever its outcome, with the slot, the ln phi array and the
  // list: a test's own change of an answer (nullptr: none).
  void (*after)(int slot, double* lnphi, ErrorList& err) = nullptr;

  FakePhase& slot(int s) { return phases[static_cast<std::size_t>(s - 1)]; }
};

inline FakeModels& fake_models() {
  static FakeModels m;
  return m;
}

// The answer of the fakes to one call, before the test's own change.
inline void fake_answer(int islot, int iopt, int& istate, int& iaux, double& zout, int nc,
                        const double* x, const RequestMask& lv, double& v, double& dvdt,
                        double& dvdp, double* dvdn, const RequestMask& lf, double* lnphi,
                        double* dlpdt, double* dlpdp, double* dlpdn, const RequestMask& lh,
                        double& h, double& dhdt, double& dhdp, double* dhdn, double& s,
                        double& dsdt, double& dsdp, double* dsdn, ErrorList& err) {
  FakeModels& m = fake_models();
  err.reset();
  m.calls.push_back({islot, iopt});
  const int n = nc != 0 ? (nc < 0 ? -nc : nc) : (m.nc_all != 0 ? m.nc_all : problem().NC);
  for (int i = 0; i < n && i < 12; ++i) m.calls.back().x[static_cast<std::size_t>(i)] = x[i];
  const int call = static_cast<int>(m.calls.size());
  const bool fail_now = (m.fail_on_call != 0 && call == m.fail_on_call) ||
                        (m.fail_from_call != 0 && call >= m.fail_from_call);
  if (islot < 1 || islot > 16 || fail_now || m.slot(islot).fail_code != 0) {
    const int code = (islot >= 1 && islot <= 16 && m.slot(islot).fail_code != 0 && !fail_now)
                         ? m.slot(islot).fail_code
                         : m.fail_code;
    if (lf.value)
      for (int i = 0; i < n; ++i) lnphi[i] = -1.0e35;
    err.append(code);
    return;
  }
  const FakePhase& ph = m.slot(islot);
  const bool no_pref = iopt == 2001 && ph.answers_no_preference;
  istate = no_pref ? ph.state_no_preference : (ph.state != 0 ? ph.state : (iopt == 0 ? 1 : iopt));
  iaux = ph.aux;

  if (lf.value || lf.dN) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += x[i];
    const double ntot = sum > 0.0 ? sum : 1.0;
    if (ph.form == FakePhase::Form::kMargules && n == 2) {
      const double x1 = x[0] / ntot;
      const double x2 = x[1] / ntot;
      const double a = ph.margules_a;
      if (lf.value) {
        lnphi[0] = a * x2 * x2;
        lnphi[1] = a * x1 * x1;
      }
      if (lf.dN) {
        dlpdn[0] = -2.0 * a * x2 * x2 / ntot;  // (1,1)
        dlpdn[1] = 2.0 * a * x1 * x2 / ntot;   // (1,2)
        dlpdn[2] = -2.0 * a * x1 * x1 / ntot;  // (2,2)
      }
    } else if (ph.form == FakePhase::Form::kRegular && n <= 12) {
      auto A = [&](int i, int j) { return ph.regular_a[static_cast<std::size_t>(i * 12 + j)]; };
      std::array<double, 12> ai{};
      double q2 = 0.0;
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) ai[static_cast<std::size_t>(i)] += A(i, j) * x[j] / ntot;
        q2 += ai[static_cast<std::size_t>(i)] * x[i] / ntot;
      }
      if (lf.value)
        for (int i = 0; i < n; ++i) lnphi[i] = ai[static_cast<std::size_t>(i)] - 0.5 * q2;
      if (lf.dN)
        for (int j = 0; j < n; ++j)
          for (int i = 0; i <= j; ++i)
            dlpdn[j * (j + 1) / 2 + i] = (A(i, j) - ai[static_cast<std::size_t>(i)] -
                                          ai[static_cast<std::size_t>(j)] + q2) / ntot;
    } else {
      if (lf.value)
        for (int i = 0; i < n; ++i)
          lnphi[i] = no_pref ? ph.lnphi_no_preference[static_cast<std::size_t>(i)]
                             : ph.lnphi[static_cast<std::size_t>(i)];
      if (lf.dN)
        for (int i = 0; i < n * (n + 1) / 2; ++i) dlpdn[i] = 0.0;
    }
    zout = ph.zfactor;
  }
  if (lf.dT)
    for (int i = 0; i < n; ++i) dlpdt[i] = 0.0;
  if (lf.dP)
    for (int i = 0; i < n; ++i) dlpdp[i] = 0.0;
  if (lv.value) v = ph.volume;
  if (lv.dT) dvdt = 0.0;
  if (lv.dP) dvdp = 0.0;
  if (lv.dN)
    for (int i = 0; i < n; ++i) dvdn[i] = ph.volume;
  if (lh.value) {
    h = 0.0;
    s = 0.0;
  }
  if (lh.dT) {
    dhdt = 0.0;
    dsdt = 0.0;
  }
  if (lh.dP) {
    dhdp = 0.0;
    dsdp = 0.0;
  }
  if (lh.dN)
    for (int i = 0; i < n; ++i) {
      dhdn[i] = 0.0;
      dsdn[i] = 0.0;
    }
  if (ph.warn_code != 0) err.append(ph.warn_code);
}

inline void fake_phprop(int islot, int iopt, int& istate, int& iaux, double& zout, double, double,
                        int nc, const int*, const double* x, const RequestMask& lv, double& v,
                        double& dvdt, double& dvdp, double* dvdn, const RequestMask& lf,
                        double* lnphi, double* dlpdt, double* dlpdp, double* dlpdn, int,
                        const RequestMask& lh, double& h, double& dhdt, double& dhdp, double* dhdn,
                        double& s, double& dsdt, double& dsdp, double* dsdn, ErrorList& err) {
  fake_answer(islot, iopt, istate, iaux, zout, nc, x, lv, v, dvdt, dvdp, dvdn, lf, lnphi, dlpdt,
              dlpdp, dlpdn, lh, h, dhdt, dhdp, dhdn, s, dsdt, dsdp, dsdn, err);
  if (fake_models().after != nullptr) fake_models().after(islot, lnphi, err);
}

// Install the fakes (all slots constant ln phi 0, no failures, no calls recorded).
inline void install_fake_models() {
  fake_models() = FakeModels{};
  set_phase_property(&fake_phprop);
}

}  // namespace kelmar::testing
