// Initial estimates of the specified-property flash.
//
// For a phase-fraction spec the estimate solves the Rachford-Rice condition
//   F(x) = sum_i (K_i - 1) z_i / (1 + V (K_i - 1)) = 0
// for the temperature or pressure x by Newton's method, dF/dx = sum_i dK_i z_i / D_i^2 at fixed
// V, with Wilson K-values (vapour or liquid spec phase) or with pure solid/liquid
// fugacity ratios K_i = exp[((1 - T/Tm) dHfus + (P - 101325) dVfus) / RT] (solid solution).
#include <algorithm>
#include <array>
#include <cmath>

#include "equilibrium/flash.h"

namespace kelmar {

namespace {

// Molar gas constant; it forms RT in AXSOLK and the ideal-gas start values of AXSPIE.
constexpr double kGasConstant = 8.31441;        // J/(mol K)
// Pressure at which the fusion data hold; AXSOLK and the melting-pressure estimate use P minus
// this value.
constexpr double kReferencePressure = 101325.0; // Pa, of the fusion data
constexpr int kNewtonIterations = 40;
// Each Newton loop below stops once its step falls under 1000 times the flash tolerance of its
// variable.
constexpr double kNewtonToleranceFactor = 1000.0;  // times the T and P tolerances of the flash
constexpr double kMaxTemperatureStep = 30.0;       // K
constexpr double kMaxPressureStep = 1.0e6;         // Pa
// Error code appended by AXSATE when a critical constant entering a mean is negative; t and p are
// left as they were.
constexpr int kMissingCritical = 20371;

const SpecifiedFlashSettings& settings() { return kSpecifiedFlashSettings; }

// Kind of the phase-table slot SLOT among the listed phases, 0 outside 1..16.
int kind_of_slot(int slot) {
  if (slot < 1 || slot > kMaxCandidates) return 0;
  return problem().KINDPH[PhaseSlot{slot}];
}

bool has_candidate_of_kind(int kind) {
  const EquilibriumProblem& p = problem();
  // Only the first min(NPH, kMaxCandidates) candidate labels are scanned, and the first match
  // returns.
  for (int l = 1; l <= std::min(p.NPH, kMaxCandidates); ++l)
    if (p.kind(CandidateLabel{l}) == kind) return true;
  return false;
}

// Ordinary compounds and petroleum pseudo-compounds enter the Wilson estimates.
bool wilson_component(int ctype) {
  return ctype == 1 || ctype == 4 || ctype == 5 || (ctype >= 7 && ctype <= 15);
}

int component_count() {
  const EquilibriumProblem& p = problem();
  // NCSEL below 1 selects all NC components, otherwise it is capped at NC; the clamp keeps loops
  // inside the kMaxComponents arrays. For example, NC = 8 gives 8 with NCSEL = 0 and also with
  // NCSEL = 12.
  const int n = p.NCSEL < 1 ? p.NC : std::min(p.NCSEL, p.NC);
  return std::clamp(n, 0, kMaxComponents);
}

// The Rachford-Rice function F and its derivative J at fixed V over the components INCLUDED.
template <class Included>
void rachford_rice(const double* k, const double* dk, double v, Included included, double& f,
                   double& j) {
  const double sqrsml = machine().SQRSML;
  const EquilibriumProblem& p = problem();
  f = 0.0;
  j = 0.0;
  for (int i = 1; i <= component_count(); ++i) {
    if (!included(i)) continue;
    const double z = p.Z[ComponentPos{i}];
    const double d = 1.0 + v * (k[i - 1] - 1.0);
    // A denominator close to zero is replaced by plus or minus SQRSML with its sign kept, and D =
    // 0 counts as positive; s squared is 1/D^2 in the derivative.
    const double s = (d >= 0.0 ? 1.0 : -1.0) / std::max(sqrsml, std::fabs(d));
    f += (k[i - 1] - 1.0) * z * s;
    j += dk[i - 1] * z * s * s;
  }
}

double newton_step(double f, double j) {
  const double small = machine().SMALL;
  // SMALL is added with the sign of j, so a zero derivative (taken as positive) never divides by
  // zero.
  return f / (j + (j >= 0.0 ? small : -small));
}

}  // namespace

void AXSOLK(double t, double p, int mode, double* ks, double* dks) {
  const double small = machine().SMALL;
  const double expmax = machine().EXPMAX;
  const EquilibriumProblem& pr = problem();
  const EngineCompoundConstants& c = engine_constants();
  // RT is floored at SQRSML so that t = 0 cannot divide by zero.
  const double rt = std::max(machine().SQRSML, kGasConstant * t);
  for (ComponentPos i{1}; i.v <= std::min(pr.NC, kMaxComponents); ++i) {
    const int n = pr.ICL[i];
    // A compound number out of range, or any fusion datum not above SMALL, gives K = 1; DK is then
    // written, as zero, only in modes 1 and 2.
    const bool data = n >= 1 && n <= kMaxComponents && c.DHFUS[CompoundNo{n}] > small &&
                      c.TMELT[CompoundNo{n}] > small && c.DVFUS[CompoundNo{n}] > small;
    double& k = ks[i.v - 1];
    if (!data) {
      k = 1.0;
      if (mode == 1 || mode == 2) dks[i.v - 1] = 0.0;
      continue;
    }
    const double dh = c.DHFUS[CompoundNo{n}], tm = c.TMELT[CompoundNo{n}];
    const double dv = c.DVFUS[CompoundNo{n}];
    const double dp = p - kReferencePressure;
    // The exponent is clamped to plus or minus EXPMAX to keep exp finite; at T = Tm and P = 101325
    // it is 0, giving K = 1.
    const double a = std::clamp(((1.0 - t / tm) * dh + dp * dv) / rt, -expmax, expmax);
    k = std::exp(a);
    // dK/dT = K da/dT with a = (dh + dp dv)/RT - dh/(R Tm), so da/dT = -(dh + dp dv)/(R T^2); the
    // clamp and the RT floor are ignored.
    if (mode == 1) dks[i.v - 1] = -(dh + dp * dv) * k / (rt * t);
    if (mode == 2) dks[i.v - 1] = k * dv / rt;
  }
}

void AXVINI(const FlashSpec& spec, double pred, double s, Logical compl_, int& side, double& v,
            int& idir) {
  const bool complement = is_true(compl_);
  const int kind = kind_of_slot(spec.phase);
  bool from_s = false;
  // Kind 1 puts the spec phase itself on the V side. Any other kind leaves V at 0 unless some
  // candidate is of kind 1, and reverses the direction.
  if (kind == 1) {
    idir = 1;
    side = 1;
    v = complement ? 1.0 - s : s;
    from_s = true;
  } else {
    idir = -1;
    side = kind;
    v = 0.0;
    if (has_candidate_of_kind(1)) {
      v = complement ? s : 1.0 - s;
      from_s = true;
    }
  }
  if (from_s) {
    if (spec.code == -6) {
      v = std::pow(v, 0.69);
    } else if (spec.code == -7) {
      // Volume basis example: PRED = 0.5 gives exponent 3, so V = 0.5 becomes 0.125; at PRED >= 1
      // V is unchanged.
      v = std::pow(v, pred >= 1.0 ? 1.0 : 5.0 - 4.0 * pred);
    }
  }
}

void AXVPHC(int phid, double s, Logical compl_, int& side, double& v, int& idir, int kin) {
  const bool complement = is_true(compl_);
  const int kind = kind_of_slot(phid);
  // When the slot is of kind KIN the direction is -1, the reverse of AXVINI's convention for its
  // own kind-1 case.
  if (kind == kin) {
    v = complement ? 1.0 - s : s;
    idir = -1;
    side = kin;
    return;
  }
  v = 0.0;
  idir = 1;
  if (has_candidate_of_kind(kin)) v = complement ? s : 1.0 - s;
  // SIDE is the slot's kind even when it differs from KIN.
  side = kind;
}

void AXSTEP(const FlashSpec& spec, double s, double p, double& dstep, int& idir) {
  // Codes outside -10..-5 are not phase-fraction specs; they get the default factor and no
  // direction.
  if (spec.code > -5 || spec.code < -10) {
    dstep = 0.5;
    idir = 0;
    return;
  }
  int side = 0;
  double v = 0.0;
  // PRED is fixed at 1; only IDIR from this call is used afterwards.
  AXVINI(spec, 1.0, s, kFalse, side, v, idir);
  const EquilibriumProblem& pr = problem();
  const EngineCompoundConstants& c = engine_constants();
  double ps = 0.0;
  for (ComponentPos i{1}; i.v <= std::min(pr.NC, kMaxComponents); ++i) {
    const int n = pr.ICL[i];
    if (n >= 1 && n <= kMaxComponents) ps += c.PC[CompoundNo{n}] * pr.Z[i];
  }
  // PS is the Kay mean of PC. DSTEP falls from 0.45 at P = 0 to 0.25 at P = PS and to 0.05 at P >=
  // 2 PS.
  dstep = 0.45 - 0.2 * std::min(2.0 * ps, p) / (ps + machine().SMALL);
}

void AXSATE(const FlashSpec& spec, double s, int ftype, double& t, double& p, double& dstep,
            int& idir, ErrorList& err) {
  const double small = machine().SMALL;
  const EquilibriumProblem& pr = problem();
  const EngineCompoundConstants& c = engine_constants();
  const int ncs = component_count();
  err.reset();
  dstep = 0.5;
  // The compound number is clamped to 1..kMaxComponents so every constant lookup stays in range.
  auto compound = [&pr](int i) { return CompoundNo{std::clamp(pr.ICL[ComponentPos{i}], 1, kMaxComponents)}; };
  auto filtered = [&](int i) { return wilson_component(c.CTYPE[compound(i)]); };
  auto everyone = [](int) { return true; };

  // Kay means of the critical constants.
  double tk = 0.0, pk = 0.0;
  // The Kay means run over Wilson components only. A negative Tc or Pc ends the call with DSTEP at
  // 0.5 and t, p unchanged.
  for (int i = 1; i <= ncs; ++i) {
    if (!filtered(i)) continue;
    const double tc = c.TC[compound(i)], pc = c.PC[compound(i)];
    if (tc < 0.0 || pc < 0.0) {
      err.append(kMissingCritical);
      return;
    }
    tk += tc * pr.Z[ComponentPos{i}];
    pk += pc * pr.Z[ComponentPos{i}];
  }

  // Reduced pressure, used only by AXVINI's volume-basis exponent.
  const double pred = std::max(0.0, p / std::max(small, pk));
  // Hints 1 and 3 select the complement fraction.
  const Logical complement = to_logical(spec.hint == 1 || spec.hint == 3);
  int side = 0;
  double v = 0.0;
  AXVINI(spec, pred, s, complement, side, v, idir);
  double vsolid = v;
  // Here the slot's kind equals SIDE, so AXVPHC sets vsolid to S (or 1 - S) and IDIR to -1.
  if (side == 5 || side == 6) AXVPHC(spec.phase, s, complement, side, vsolid, idir, side);

  std::array<double, kMaxComponents> k{};
  std::array<double, kMaxComponents> dk{};
  // Sides 3, 4 and 5 return ambient conditions, t = 300 K or p = 1e5 Pa, with DSTEP 0.5 and IDIR
  // as set above.
  if (side == 3 || side == 4 || side == 5) {
    // The composition model of these phases is absent: its answer is not used, the estimate
    // falls back to ambient conditions.
    std::array<double, kMaxComponents> ones{}, x{}, lnphi{};
    ones.fill(1.0);
    int state = 0;
    double z = 0.0;
    ErrorBuffer<1> local;
    AXCMPM(spec.phase, state, z, ftype == 1 ? 298.15 : t, ftype == 1 ? p : 1.0e5, pr.NCSEL,
           pr.ICL.ptr(), pr.Z.ptr(), ones.data(), x.data(), lnphi.data(), local);
    if (ftype == 1) {
      t = 300.0;
    } else {
      p = 1.0e5;
    }
    return;
  }

  const double t_tol = kNewtonToleranceFactor * settings().t_tolerance;
  const double p_tol = kNewtonToleranceFactor * settings().p_tolerance;
  if (side == 6) {
    // Melting point of a solid solution.
    double tks = 0.0, pks = 0.0, tms = 0.0;
    // Unlike the Kay means above, this loop has no Wilson filter. Components without a melting
    // point add nothing to TMS, which is not renormalised.
    for (int i = 1; i <= ncs; ++i) {
      const double tc = c.TC[compound(i)], pc = c.PC[compound(i)];
      if (tc < 0.0 || pc < 0.0) {
        err.append(kMissingCritical);
        return;
      }
      const double z = pr.Z[ComponentPos{i}];
      tks += tc * z;
      pks += pc * z;
      if (c.TMELT[compound(i)] > small) tms += c.TMELT[compound(i)] * z;
    }
    double x = tms;
    for (int it = 1; it <= kNewtonIterations; ++it) {
      AXSOLK(x, p, 1, k.data(), dk.data());
      double f = 0.0, j = 0.0;
      rachford_rice(k.data(), dk.data(), vsolid, everyone, f, j);
      const double dx = std::clamp(newton_step(f, j), -kMaxTemperatureStep, kMaxTemperatureStep);
      x = std::max(x - dx, 0.01 * x);
      // Passing the Kay critical temperature ends the search at the midpoint between the two.
      if (x > tks) {
        x = 0.5 * (x + tks);
        break;
      }
      if (std::fabs(dx) < t_tol) break;
    }
    // The melting estimate is bounded to the range from 25 K to TKS + 100.
    const double ts = std::min(std::max(x, 25.0), tks + 100.0);
    if (ftype == 1) {
      t = ts;
      // DSTEP follows the AXSTEP formula, capped at 0.1.
      dstep = std::min(0.45 - 0.2 * std::min(2.0 * pks, p) / std::max(small, pks), 0.1);
      return;
    }
    double sdh = 0.0, sdv = 0.0;
    for (int i = 1; i <= ncs; ++i) {
      const CompoundNo n = compound(i);
      if (c.DHFUS[n] > small && c.TMELT[n] > small && c.DVFUS[n] > small) {
        sdh += c.DHFUS[n] * pr.Z[ComponentPos{i}];
        sdv += c.DVFUS[n] * pr.Z[ComponentPos{i}];
      }
    }
    double pe = 0.0;
    // A Clapeyron-like slope: the melting pressure rises by (t - ts) dH/(dV t), capped at 1e8 and
    // zero when any mean is missing.
    if (sdh > small && ts > small && sdv > small) pe = std::min((t - ts) * sdh / (sdv * t), 1.0e8);
    pe = std::max(pe + kReferencePressure, 1.0e5);
    if (t > tks) {
      // Above the critical mean the estimate grows by (t/tks)^2, with the ratio capped at SQRBIG.
      const double r = std::min(t / std::max(tks, machine().SQRSML), machine().SQRBIG);
      pe *= r * r;
    }
    p = std::min(std::max(pe, 100.0), 1000.0);
    dstep = 0.9 - 0.4 * p / std::max(small, pks);
    return;
  }

  if (ftype == 1) {
    // Bubble or dew temperature.
    double x = 0.7 * tk;
    for (int it = 1; it <= kNewtonIterations; ++it) {
      AXWILK(x, p, 1, k.data(), dk.data());
      double f = 0.0, j = 0.0;
      rachford_rice(k.data(), dk.data(), v, filtered, f, j);
      const double dx = std::clamp(newton_step(f, j), -kMaxTemperatureStep, kMaxTemperatureStep);
      x = std::max(x - dx, 0.01 * x);
      // Besides convergence, the loop also stops once x passes TK + 100.
      if (std::fabs(dx) < t_tol || x > tk + 100.0) break;
    }
    // An estimate above TK is pulled halfway back; for example, TK = 500 and x = 560 give 530.
    if (x > tk) x = 0.5 * (tk + x);
    t = std::min(std::max(x, 25.0), tk + 100.0);
    dstep = std::min(0.45 - 0.2 * std::min(2.0 * pk, p) / std::max(small, pk), 0.1);
    return;
  }

  // Bubble or dew pressure.
  p = 1.0e5;
  // Mode 0 asks for K-values at 1 bar without derivatives; they feed only the two sums below.
  AXWILK(t, p, 0, k.data(), dk.data());
  double a = 0.0, b = 0.0;
  for (int i = 1; i <= ncs; ++i) {
    if (!filtered(i)) continue;
    const double z = pr.Z[ComponentPos{i}];
    a += z / k[static_cast<std::size_t>(i - 1)];
    b += z * k[static_cast<std::size_t>(i - 1)];
  }
  const int asph_pos = pr.position(pr.ASPH).v;
  // When ASPH is set, the spec code is -5 and that component is keyed, the Newton search is
  // skipped and a start is scaled from 1e5 b.
  if (pr.ASPH != 0 && spec.code == -5 && asph_pos != 0 &&
      solver_settings().KEYED[ComponentPos{asph_pos}] != 0) {
    const bool raise = spec.hint == 2 || spec.hint == -1 || spec.hint == 1 || spec.hint == -2;
    p = b * 1.0e5 * (raise ? 1.25 : 0.75);
    dstep = 0.5;
    return;
  }
  // The start interpolates linearly in V between 1e5 b at V = 0 and 1e5/a at V = 1.
  p = (v / a + (1.0 - v) * b) * 1.0e5;
  for (int it = 1; it <= kNewtonIterations; ++it) {
    AXWILK(t, p, 2, k.data(), dk.data());
    double f = 0.0, j = 0.0;
    rachford_rice(k.data(), dk.data(), v, filtered, f, j);
    const double dp = std::clamp(newton_step(f, j), -kMaxPressureStep, kMaxPressureStep);
    // Each step keeps at least 1 % of the previous pressure, so p stays positive.
    p = std::max(p - dp, 0.01 * p);
    if (std::fabs(dp) < p_tol) break;
  }
  if (t > tk) {
    const double r = std::min(t / std::max(tk, machine().SQRSML), machine().SQRBIG);
    p *= r * r;
  }
  // The result is bounded to the range from 100 Pa to twice the Kay critical pressure.
  p = std::min(std::max(p, 100.0), 2.0 * pk);
  // DSTEP goes from 0.9 as p approaches 0 down to 0.1 at p = 2 pk.
  dstep = 0.9 - 0.4 * p / std::max(pk, small);
}

void AXSPIE(const FlashSpec& spec, double sval, int ftype, double& t, double& p, double& fmix,
            Logical stgivn, double& dstep, int& idir, ErrorList& err) {
  const SpecifiedFlashSettings& st = settings();
  const bool given = is_true(stgivn);
  err.reset();
  double s = sval;
  if (spec.code <= -5 && spec.code >= -10) {
    // Code -8 always uses a zero fraction.
    if (spec.code == -8) s = 0.0;
    // AXSATE runs only when no start value is given and the free variable is not FMIX; any error
    // it returns ends the call.
    if (!given && ftype != 3) {
      ErrorList sub = err.tail();
      AXSATE(spec, s, ftype, t, p, dstep, idir, sub);
      err.absorb(sub);
      if (err.count != 0) return;
    } else {
      AXSTEP(spec, s, p, dstep, idir);
    }
    if (ftype == 3) {
      dstep = 0.05;
      idir = 0;
      fmix = 1.0e-6;
    } else if (ftype == 1 || ftype == 2) {
      // The direction is flipped for a temperature variable and again for hint 1, so both together
      // cancel.
      if (ftype == 1) idir = -idir;
      if (spec.hint == 1) idir = -idir;
      // For code -8 with a computed start, the temperature moves 10 K lower (not below t_lower)
      // with a five times smaller step; a pressure start is raised 125-fold.
      if (spec.code == -8 && !given) {
        if (ftype == 1) {
          dstep = 0.2 * dstep;
          t = std::max(st.t_lower, t - 10.0);
        } else {
          p = std::max(st.p_lower, 125.0 * p);
        }
      }
    }
    return;
  }
  const double total = problem().TOTAL;
  if (spec.code == -3) {
    if (!given) {
      if (ftype == 1) {
        // Ideal-gas temperature sval p/(TOTAL R), bounded between 300 K and half of t_upper.
        t = std::min(std::max(300.0, sval * p / (total * kGasConstant)), 0.5 * st.t_upper);
      } else if (ftype == 2) {
        // Ideal-gas pressure TOTAL R t / sval, bounded between 100 p_lower and 1e6 Pa, with sval
        // floored at SMALL.
        p = std::min(std::max(100.0 * st.p_lower,
                              total * t * kGasConstant / std::max(machine().SMALL, sval)),
                     1.0e6);
      } else if (ftype == 3) {
        fmix = 1.0e-6;
      }
    }
    dstep = 0.5;
    idir = 0;
    return;
  }
  // For codes outside -10..-1, t, p, fmix, DSTEP and IDIR are returned unchanged.
  if (spec.code == -1 || spec.code == -2 || spec.code == -4) {
    if (!given) {
      if (ftype == 1) {
        t = 300.0;
      } else if (ftype == 2) {
        p = 1.0e5;
      } else if (ftype == 3) {
        fmix = 1.0e-6;
      }
    }
    dstep = 0.5;
    idir = 0;
  }
}

}  // namespace kelmar
