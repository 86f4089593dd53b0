/* A host in plain C89. It sets up the package, lists the compounds and phases, flashes a
 * natural gas with water and a heavy end at given pressure and temperature, forms the total
 * enthalpy of that answer through the exports, and flashes the feed again at the same pressure
 * and that enthalpy: the temperature found must be the first flash's. Every status is printed;
 * the program exits with 1 when a call fails or the two temperatures differ by more than
 * 1e-3 K.
 *
 * Build it against the library and its one header, for example after `cmake --install`:
 *     cc -std=c89 -I PREFIX/include c_host.c -L PREFIX/lib -lkelmar
 */
#include <stdio.h>

#include "kelmar.h"

#define NFEED 7
#define MAXPHASES 3

static int failures = 0;

/* Prints the status of one call; a status other than 0 counts as a failure. */
static int succeeded(const char *call, int32_t status) {
  printf("  %-52s status %d\n", call, (int)status);
  if (status != 0) ++failures;
  return status == 0;
}

/* The length of a blank-padded text without its trailing blanks. */
static int trimmed(const char *text, int len) {
  while (len > 0 && text[len - 1] == ' ') --len;
  return len;
}

/* The present phases of a flash: label, amount and composition of each. */
static void print_phases(int32_t np, const int32_t *present, const double *amounts,
                         const double *x, char labels[][20], const char *names[]) {
  int32_t i, k;
  printf("    %-16s", "");
  for (k = 0; k < np; ++k)
    printf(" %16.*s", trimmed(labels[present[k]], 20), labels[present[k]]);
  printf("\n    %-16s", "amount, mol");
  for (k = 0; k < np; ++k) printf(" %16.10f", amounts[k]);
  printf("\n");
  for (i = 0; i < NFEED; ++i) {
    printf("    %-16s", names[i]);
    for (k = 0; k < np; ++k) printf(" %16.9e", x[i + k * NFEED]);
    printf("   mol/mol\n");
  }
}

int main(void) {
  /* The feed: 1 mol over three candidate phases. */
  const int32_t nph = MAXPHASES, phases[MAXPHASES] = {0, 1, 2}, n = NFEED;
  const int32_t idx[NFEED] = {0, 1, 2, 3, 4, 6, 11};
  const double z[NFEED] = {0.70, 0.08, 0.05, 0.03, 0.04, 0.08, 0.02};
  const char *names[NFEED] = {"METHANE", "ETHANE", "PROPANE", "BUTANE", "CARBON DIOXIDE",
                              "WATER", "C30+"};
  const int32_t enthalpy = 1; /* PP1PHASEPROPS property index */
  const double p = 5.0e6, t = 320.0;

  char version[8], name[20], formula[20], cas[12], labels[MAXPHASES][20], state[20], key[20];
  char call[64];
  int32_t count = 0, ncompounds = 0, nphases = 0, k, i;
  int32_t np = 0, present[MAXPHASES], rows = 0, cols = 0;
  int32_t np_h = 0, present_h[MAXPHASES];
  double amounts[MAXPHASES], x[NFEED * MAXPHASES], amounts_h[MAXPHASES], x_h[NFEED * MAXPHASES];
  double ideal_gas_h[NFEED], departure, h, feed = 0.0, t_found, difference;

  printf("Set-up\n");
  if (!succeeded("PPINIT", PPINIT(version, (int32_t)sizeof version, &count))) return 1;
  printf("    version %.*s, call %d of PPINIT\n", trimmed(version, 8), version, (int)count);

  printf("Catalogue\n");
  if (!succeeded("PPGETNCOMPOUNDS", PPGETNCOMPOUNDS(&ncompounds))) return 1;
  for (k = 0; k < ncompounds; ++k) {
    sprintf(call, "PPGETCOMPOUND %d", (int)k);
    if (succeeded(call, PPGETCOMPOUND(&k, name, 20, formula, 20, cas, 12)))
      printf("    %-16.*s %-8.*s %.*s\n", trimmed(name, 20), name, trimmed(formula, 20),
             formula, trimmed(cas, 12), cas);
  }
  if (!succeeded("PPGETNPHASES", PPGETNPHASES(&nphases)) || nphases != MAXPHASES) return 1;
  for (k = 0; k < nphases; ++k) {
    sprintf(call, "PPGETPHASE %d", (int)k);
    if (!succeeded(call, PPGETPHASE(&k, labels[k], 20, state, 20, key, 20))) return 1;
    printf("    %-16.*s %-8.*s key compound: %.*s\n", trimmed(labels[k], 20), labels[k],
           trimmed(state, 20), state, trimmed(key, 20) > 0 ? trimmed(key, 20) : 4,
           trimmed(key, 20) > 0 ? key : "none");
  }

  printf("PT flash at %g Pa and %.2f K (pressure before temperature)\n", p, t);
  if (!succeeded("PPPTFLASH", PPPTFLASH(&nph, phases, &p, &t, &n, idx, z, &np, present, amounts,
                                        x)))
    return 1;
  print_phases(np, present, amounts, x, labels, names);

  /* The total molar enthalpy of that answer: each phase's departure (PP1PHASEPROPS) plus the
   * ideal-gas enthalpies of its compounds at T (PPGETTDEP), weighted by the phase amounts. */
  printf("Total enthalpy of the PT answer\n");
  for (i = 0; i < n; ++i) {
    sprintf(call, "PPGETTDEP %s idealGasEnthalpy", names[i]);
    if (!succeeded(call, PPGETTDEP(&idx[i], "idealGasEnthalpy", 16, &t, &ideal_gas_h[i])))
      return 1;
    feed += z[i];
  }
  h = 0.0;
  for (k = 0; k < np; ++k) {
    double phase_h;
    sprintf(call, "PP1PHASEPROPS enthalpy (departure) of %.*s", trimmed(labels[present[k]], 20),
            labels[present[k]]);
    if (!succeeded(call, PP1PHASEPROPS(&present[k], &t, &p, &n, idx, &x[k * n], &enthalpy, &rows,
                                       &cols, &departure)))
      return 1;
    phase_h = departure;
    for (i = 0; i < n; ++i) phase_h += x[i + k * n] * ideal_gas_h[i];
    printf("    departure %.6f J/mol, total %.6f J/mol\n", departure, phase_h);
    h += amounts[k] * phase_h;
  }
  h /= feed;
  printf("    feed: %.6f J/mol\n", h);

  printf("PH flash at %g Pa and %.6f J/mol (pressure before enthalpy)\n", p, h);
  t_found = 300.0; /* checked, not used as a start; receives the temperature found */
  if (!succeeded("PPPHFLASH", PPPHFLASH(&nph, phases, &p, &h, &n, idx, z, &t_found, &np_h,
                                        present_h, amounts_h, x_h)))
    return 1;
  print_phases(np_h, present_h, amounts_h, x_h, labels, names);
  difference = t_found - t;
  printf("    temperature found %.9f K; the PT flash's %.2f K (difference %.3e K)\n", t_found, t,
         difference);
  if (difference > 1e-3 || difference < -1e-3) {
    printf("the PH flash did not return the PT flash's temperature\n");
    ++failures;
  }
  printf("%s\n", failures == 0 ? "all calls succeeded" : "some calls failed");
  return failures == 0 ? 0 : 1;
}
