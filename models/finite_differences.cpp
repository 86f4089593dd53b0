// Finite-difference drivers of PHPROP for substitute phase states.
//
// All differences are forward differences from the base state that PHPROP prepared:
//   T: +1e-4 K, derivative = (value(T + 1e-4) - value) * 10000
//   P: +1 Pa,   derivative = (value(P + 1) - value) * 1
//   amount X(i): +1e-5 when X(i) < 0.5, else -1e-5; derivative = difference / signed step,
//   only X(i) moved, so every d/dn is at constant T, P and other amounts.
// Each rerun's set-up asks for the derivative orders LT 0, LN 1 (LT 1, LN 1 for enthalpy and
// entropy) and the caller's requested state; its evaluation asks for values only. The set-up of
// the temperature rerun, and the first set-up after it, recompute the temperature-dependent
// terms (LTEMP true). A rerun has failed when its set-up leaves a fatal list; its derivatives
// are then -BIG and the others are still formed. The last set-up restores the base state with
// the caller's orders, so a later class of the same call finds what its cache check expects.
#include <algorithm>
#include <array>

#include "models/phprop.h"

namespace kelmar {

namespace {

constexpr double kStepT = 0.0001;     // K
constexpr double kInvStepT = 10000.0;
constexpr double kStepP = 1.0;        // Pa
constexpr double kStepN = 1.0e-5;     // mol

constexpr DerivFlags kValuesOnly{};

// Signed amount step for an amount: up below 0.5, down otherwise (also for a NaN).
double amount_step(double xi) { return xi < 0.5 ? kStepN : -kStepN; }

// One rerun's set-up on the free tail of ERR. True when it did not leave a fatal list.
bool rerun_setup(SetupStateFn setup, bool ltemp, int lt, int ln, const int* opts, int ireq,
                 double t, double p, int nc, const int* list, const double* x, ErrorList& err) {
  int ifound = 0;
  int iaux = 0;
  ErrorList sub = err.tail();
  setup(ltemp, lt, ln, opts, ireq, ifound, iaux, t, p, nc, list, x, sub);
  err.absorb(sub);
  return !ERRFAT(sub);
}

}  // namespace

void NDSCAL(SetupStateFn setup, EvalVolumeFn eval, int lt, int ln, const int* opts, int ireq,
            int nc, const int* list, const double* x, double t, double p, const DerivFlags& d,
            double& v, double& dvdt, double& dvdp, double* dvdn, ErrorList& err) {
  err.reset();
  const int n = std::clamp(nc, 0, 12);
  const double missing = -machine().BIG;
  bool ltemp = false;
  double unused = 0.0;
  std::array<double, 12> unused_n{};

  eval(n, list, x, t, p, kValuesOnly, v, unused, unused, unused_n.data());

  if (d.dT) {
    ltemp = true;
    double vt = 0.0;
    if (rerun_setup(setup, ltemp, 0, 1, opts, ireq, t + kStepT, p, n, list, x, err)) {
      eval(n, list, x, t + kStepT, p, kValuesOnly, vt, unused, unused, unused_n.data());
      dvdt = (vt - v) * kInvStepT;
    } else {
      dvdt = missing;
    }
  }

  if (d.dP) {
    const bool ok = rerun_setup(setup, ltemp, 0, 1, opts, ireq, t, p + kStepP, n, list, x, err);
    ltemp = false;
    double vp = 0.0;
    if (ok) {
      eval(n, list, x, t, p + kStepP, kValuesOnly, vp, unused, unused, unused_n.data());
      dvdp = (vp - v) * 1.0;
    } else {
      dvdp = missing;
    }
  }

  if (d.dN) {
    std::array<double, 12> xw{};
    std::copy_n(x, n, xw.data());
    for (int i = 0; i < n; ++i) {
      const double h = amount_step(xw[i]);
      xw[i] = xw[i] + h;
      const bool ok = rerun_setup(setup, ltemp, 0, 1, opts, ireq, t, p, n, list, xw.data(), err);
      ltemp = false;
      double vn = 0.0;
      if (ok) {
        eval(n, list, xw.data(), t, p, kValuesOnly, vn, unused, unused, unused_n.data());
        dvdn[i] = (vn - v) / h;
      } else {
        dvdn[i] = missing;
      }
      xw[i] = x[i];
    }
  }

  rerun_setup(setup, ltemp, lt, ln, opts, ireq, t, p, n, list, x, err);
}

void NDVECT(SetupStateFn setup, EvalLnPhiFn eval, int lt, int ln, const int* opts, int ireq,
            int nc, const int* list, const double* x, double t, double p, const DerivFlags& d,
            double* lnphi, double* dlpdt, double* dlpdp, double* dlpdn, ErrorList& err) {
  NDVECT(setup, eval, lt, ln, opts, ireq, nc, list, x, t, p, d, lnphi, dlpdt, dlpdp, dlpdn,
         nullptr, err);
}

void NDVECT(SetupStateFn setup, EvalLnPhiFn eval, int lt, int ln, const int* opts, int ireq,
            int nc, const int* list, const double* x, double t, double p, const DerivFlags& d,
            double* lnphi, double* dlpdt, double* dlpdp, double* dlpdn, double* matrix,
            ErrorList& err) {
  err.reset();
  const int n = std::clamp(nc, 0, 12);
  const double missing = -machine().BIG;
  bool ltemp = false;
  double z = 0.0;
  std::array<double, 12> value{};
  std::array<double, 78> unused_packed{};
  double* u = unused_packed.data();

  eval(n, list, x, t, p, kValuesOnly, z, lnphi, u, u, u);

  if (d.dT) {
    ltemp = true;
    if (rerun_setup(setup, ltemp, 0, 1, opts, ireq, t + kStepT, p, n, list, x, err)) {
      eval(n, list, x, t + kStepT, p, kValuesOnly, z, value.data(), u, u, u);
      for (int i = 0; i < n; ++i) dlpdt[i] = (value[i] - lnphi[i]) * kInvStepT;
    } else {
      std::fill_n(dlpdt, n, missing);
    }
  }

  if (d.dP) {
    const bool ok = rerun_setup(setup, ltemp, 0, 1, opts, ireq, t, p + kStepP, n, list, x, err);
    ltemp = false;
    if (ok) {
      eval(n, list, x, t, p + kStepP, kValuesOnly, z, value.data(), u, u, u);
      for (int i = 0; i < n; ++i) dlpdp[i] = (value[i] - lnphi[i]) * 1.0;
    } else {
      std::fill_n(dlpdp, n, missing);
    }
  }

  if (d.dN) {
    std::array<double, 12> xw{};
    std::copy_n(x, n, xw.data());
    for (int j = 1; j <= n; ++j) {
      const double h = amount_step(xw[j - 1]);
      xw[j - 1] = xw[j - 1] + h;
      const bool ok = rerun_setup(setup, ltemp, 0, 1, opts, ireq, t, p, n, list, xw.data(), err);
      ltemp = false;
      if (ok) eval(n, list, xw.data(), t, p, kValuesOnly, z, value.data(), u, u, u);
      // Rerun j owns the pairs (j, i), i = j..n: d ln phi(i) / d X(j) at i(i-1)/2 + j; and, in
      // the whole matrix, column j: d ln phi(i) / d X(j) for every i.
      for (int i = j; i <= n; ++i)
        dlpdn[i * (i - 1) / 2 + j - 1] = ok ? (value[i - 1] - lnphi[i - 1]) / h : missing;
      if (matrix != nullptr) {
        double* column = matrix + (j - 1) * n;
        for (int i = 1; i <= n; ++i)
          column[i - 1] = ok ? (value[i - 1] - lnphi[i - 1]) / h : missing;
      }
      xw[j - 1] = x[j - 1];
    }
  }

  rerun_setup(setup, ltemp, lt, ln, opts, ireq, t, p, n, list, x, err);
}

void NDIGAS(SetupStateFn setup, EvalEnthalpyEntropyFn eval, int lt, int ln, const int* opts,
            int ireq, int nc, const int* list, const double* x, double t, double p, int igsw,
            const DerivFlags& d, double& h, double& dhdt, double& dhdp, double* dhdn, double& s,
            double& dsdt, double& dsdp, double* dsdn, ErrorList& err) {
  err.reset();
  const int n = std::clamp(nc, 0, 12);
  const double missing = -machine().BIG;
  bool ltemp = false;
  double u = 0.0;
  std::array<double, 12> un{};
  double hv = 0.0;
  double sv = 0.0;

  eval(n, list, x, t, p, igsw, kValuesOnly, h, u, u, un.data(), s, u, u, un.data());

  if (d.dT) {
    // The ideal-gas parts at T + dT for the rerun; their entries are counted, not judged.
    {
      ErrorList sub = err.tail();
      ideal_gas_cache_at(n, list, t + kStepT, sub);
      err.absorb(sub);
    }
    ltemp = true;
    if (rerun_setup(setup, ltemp, 1, 1, opts, ireq, t + kStepT, p, n, list, x, err)) {
      eval(n, list, x, t + kStepT, p, igsw, kValuesOnly, hv, u, u, un.data(), sv, u, u,
           un.data());
      dhdt = (hv - h) * kInvStepT;
      dsdt = (sv - s) * kInvStepT;
    } else {
      dhdt = missing;
      dsdt = missing;
    }
    // Back to the values at T, with heat capacities when the caller prepared second orders.
    ErrorList sub = err.tail();
    IGEVAL(n, list, t, lt > 1, sub);
    err.absorb(sub);
  }

  if (d.dP) {
    const bool ok = rerun_setup(setup, ltemp, 1, 1, opts, ireq, t, p + kStepP, n, list, x, err);
    ltemp = false;
    if (ok) {
      eval(n, list, x, t, p + kStepP, igsw, kValuesOnly, hv, u, u, un.data(), sv, u, u,
           un.data());
      dhdp = (hv - h) * 1.0;
      dsdp = (sv - s) * 1.0;
    } else {
      dhdp = missing;
      dsdp = missing;
    }
  }

  if (d.dN) {
    std::array<double, 12> xw{};
    std::copy_n(x, n, xw.data());
    for (int i = 0; i < n; ++i) {
      const double step = amount_step(xw[i]);
      xw[i] = xw[i] + step;
      const bool ok = rerun_setup(setup, ltemp, 1, 1, opts, ireq, t, p, n, list, xw.data(), err);
      ltemp = false;
      if (ok) {
        eval(n, list, xw.data(), t, p, igsw, kValuesOnly, hv, u, u, un.data(), sv, u, u,
             un.data());
        dhdn[i] = (hv - h) / step;
        dsdn[i] = (sv - s) / step;
      } else {
        dhdn[i] = missing;
        dsdn[i] = missing;
      }
      xw[i] = x[i];
    }
  }

  rerun_setup(setup, ltemp, lt, ln, opts, ireq, t, p, n, list, x, err);
}

}  // namespace kelmar
