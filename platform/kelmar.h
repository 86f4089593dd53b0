/* KELMAR property package: the 24 exported functions, declared exactly as a host calls them.
 *
 * Arguments. Every argument is passed by reference, except the length of a text, which follows
 * the text's address by value. "in" arguments are read, "out" arguments written, "in/out" both.
 * Texts are fixed-length and blank-padded, never zero-terminated: an output text is cut or
 * padded with blanks to the length given; a length of 0 or less, or a null address, is an empty
 * text and nothing is written through it. Indices count from 0. Arrays are column-major
 * (Fortran order): element (i, j) of an array with leading dimension N is a[i + j*N]. A null
 * pointer for an input number fails that argument's check (a null flag reads as 0); a null
 * output has its values discarded. All quantities are SI and molar (K, Pa, J/mol, m3/mol,
 * mol), except molar masses, which are in g/mol.
 *
 * The package is fixed. Compounds, by index: 0 METHANE, 1 ETHANE, 2 PROPANE, 3 BUTANE,
 * 4 CARBON DIOXIDE, 5 HYDROGEN, 6 WATER, 7 METHANOL, 8 BENZENE, 9 TOLUENE, 10 BIPHENYL, 11 C30+
 * (a petroleum pseudo-compound). Phases, by index: 0 VAPOUR, 1 LIQUID (the liquid lean in
 * water), 2 AQUEOUSLIQUID (the liquid rich in water).
 *
 * Status. Every function returns one: 0 success; -1 the value is not available (the output then
 * holds the missing value -1e35); a positive number names the check or step that failed, in the
 * order listed at each function: the first failure returns at once, and outputs written before
 * it stay written. Status 1 means the package is not set up (PPINIT not yet called, or its
 * set-up failed), except where a function says otherwise. A status-0 answer may carry a warning
 * that no function returns (a correlation extrapolated outside its range of validity, a flash
 * accepted at a looser tolerance).
 *
 * Enthalpy basis. PP1PHASEPROPS returns enthalpy, entropy, Gibbs energy, heat capacities and
 * their derivatives as departures from the ideal gas at the same T and P (0 for an ideal gas).
 * PPPHFLASH takes the total molar enthalpy: of one phase, its departure plus
 * sum_i x_i idealGasEnthalpy_i(T) of PPGETTDEP (whose ideal-gas enthalpies are 0 at 298.15 K);
 * of a feed in several phases, the sum of the phases' total enthalpies weighted by their
 * amounts, over the feed's amount.
 *
 * Argument order: the property functions take T before P; PPPTFLASH and PPPHFLASH take P before
 * T (or H).
 *
 * Calls come from one thread at a time. On 32-bit Windows the functions use the standard Windows
 * calling convention and are exported under their decorated names (_PPINIT@12, ...); elsewhere
 * the convention is the platform's own.
 */
#ifndef KELMAR_KELMAR_H
#define KELMAR_KELMAR_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define KELMAR_CALL __stdcall
#else
#define KELMAR_CALL
#endif

#if defined(KELMAR_BUILDING_LIBRARY) && !defined(_WIN32)
#define KELMAR_EXPORT __attribute__((visibility("default")))
#else
#define KELMAR_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Set-up and catalogue ------------------------------------------------------------------ */

/* Sets up the package; call it once before anything else. Every call writes the version text
 * "1.0.05" (8 characters) into version and the number of calls so far into count; only the
 * first call builds the package, and every call returns the first call's status.
 *   0 the package is ready; 1 to 15 the set-up step that failed (for the life of the loaded
 *   library: every function that needs the package then answers 1). */
KELMAR_EXPORT int32_t KELMAR_CALL PPINIT(char* version, int32_t version_len, int32_t* count);

/* Counts, out in n. PPGETNCOMPOUNDS 12 and PPGETNPHASES 3, or 0 with status 1 before a
 * successful PPINIT; the others always answer status 0: PPGETNCONSTPROPS 19, PPGETNTDEPPROPS 15,
 * PPGETN1PHASEPROPS 23, PPGETN2PHASEPROPS 3, PPGETNPDEPPROPS 0. */
KELMAR_EXPORT int32_t KELMAR_CALL PPGETNCOMPOUNDS(int32_t* n);

/* Identification of compound index (0..11): name (up to 20 characters), chemical formula
 * (each element followed by its count, "C1H4"; up to 20 characters) and CAS registry number
 * without leading zeros ("74-82-8"; up to 12 characters), all out. C30+ has a blank formula and
 * CAS number.
 *   1 not set up; 2 index outside 0..11; 3 the formula could not be read (name written);
 *   4 the CAS number could not be read (name and formula written); 0. */
KELMAR_EXPORT int32_t KELMAR_CALL PPGETCOMPOUND(const int32_t* index, char* name, int32_t name_len,
                                                char* formula, int32_t formula_len, char* cas,
                                                int32_t cas_len);

KELMAR_EXPORT int32_t KELMAR_CALL PPGETNCONSTPROPS(int32_t* n);

/* Name getters: the name of entry index of a vocabulary into name (out, up to 40 characters;
 * the constant names in capitals, the others in mixed case). They need no PPINIT.
 *   1 index outside 0..count-1 (name untouched); 0.
 * PPGETCONSTPROPNAME: the 19 constant properties of PPGETCONST (index 0..18). */
KELMAR_EXPORT int32_t KELMAR_CALL PPGETCONSTPROPNAME(const int32_t* index, char* name,
                                                     int32_t name_len);

/* One constant of compound index (0..11), by propname (in; any case, trailing blanks ignored),
 * into value (out). Numbers: ACENTRICFACTOR (-), CRITICALCOMPRESSIBILITYFACTOR (-),
 * CRITICALPRESSURE (Pa), CRITICALTEMPERATURE (K), CRITICALVOLUME (m3/mol), DIPOLEMOMENT (C m),
 * GYRATIONRADIUS (m), HEATOFFUSIONATNORMALFREEZINGPOINT (J/mol),
 * IDEALGASENTHALPYOFFORMATIONAT25C (J/mol), LIQUIDVOLUMEAT25C (m3/mol), MOLECULARWEIGHT
 * (g/mol), NORMALBOILINGPOINT (K), NORMALFREEZINGPOINT (K), PARACHOR (m3/mol (N/m)^(1/4)),
 * STANDARDENTROPYGAS (J/(mol K)), TRIPLEPOINTPRESSURE (Pa), TRIPLEPOINTTEMPERATURE (K).
 * CASREGISTRYNUMBER and CHEMICALFORMULA are texts: they are listed by PPGETCONSTPROPNAME but
 * served by PPGETCOMPOUND, and answer 4 here.
 *   1 not set up; 2 index outside 0..11; 3 propname is not one of the 19 (a leading blank
 *   counts); 4 a text property; 5 the compound data could not be read (value -1e35);
 *   -1 the compound has no value for it (value -1e35); 0. */
KELMAR_EXPORT int32_t KELMAR_CALL PPGETCONST(const int32_t* index, const char* propname,
                                             int32_t propname_len, double* value);

KELMAR_EXPORT int32_t KELMAR_CALL PPGETNPHASES(int32_t* n);

/* Description of phase index (0..2), all out: label ("VAPOUR", "LIQUID", "AQUEOUSLIQUID"; up
 * to 20 characters), state ("Vapor" or "Liquid") and keycompound (the name of the compound the
 * phase is rich in, WATER for AQUEOUSLIQUID; blank for the others).
 *   1 not set up; 2 index outside 0..2; 0. */
KELMAR_EXPORT int32_t KELMAR_CALL PPGETPHASE(const int32_t* index, char* label, int32_t label_len,
                                             char* state, int32_t state_len, char* keycompound,
                                             int32_t keycompound_len);

/* One item of phase index (0..2) by key (in; any case, trailing blanks ignored) into value
 * (out text). Keys: STATEOFAGGREGATION ("Vapor", "Liquid"); KEYCOMPOUNDID (the compound the
 * phase is rich in); EXCLUDEDCOMPOUNDID (the compound the phase is lean in: WATER for LIQUID);
 * DENSITYDESCRIPTION; USERDESCRIPTION; TYPEOFSOLID. An item that does not apply is
 * "UNDEFINED".
 *   1 not set up; 2 index outside 0..2; 3 key is not one of the six (value untouched); 0. */
KELMAR_EXPORT int32_t KELMAR_CALL PPGETPHASEINFO(const int32_t* index, const char* key,
                                                 int32_t key_len, char* value, int32_t value_len);

/* ---- Temperature- and pressure-dependent pure-compound properties -------------------------- */

KELMAR_EXPORT int32_t KELMAR_CALL PPGETNTDEPPROPS(int32_t* n);

/* PPGETTDEPPROPNAME: the 15 names of PPGETTDEP (index 0..14). */
KELMAR_EXPORT int32_t KELMAR_CALL PPGETTDEPPROPNAME(const int32_t* index, char* name,
                                                    int32_t name_len);

/* One temperature-dependent property of pure compound index (0..11) at temperature t (in, K),
 * by propname (in; any case, trailing blanks ignored, only the first 40 characters compared),
 * into value (out): heatCapacityOfLiquid, heatCapacityOfSolid (J/(mol K)); heatOfVaporization
 * (J/mol); idealGasEnthalpy (J/mol, 0 at 298.15 K); idealGasHeatCapacity (J/(mol K));
 * idealGasEntropy (J/(mol K), 0 at 298.15 K); surfaceTension (N/m);
 * thermalConductivityOfLiquid, thermalConductivityOfVapor (W/(m K)); vaporPressure (Pa);
 * virialCoefficient (m3/mol); viscosityOfLiquid, viscosityOfVapour (Pa s); volumeOfLiquid,
 * volumeOfSolid (m3/mol). Outside a correlation's range the value is extrapolated, status 0.
 *   1 not set up; 2 index outside 0..11; 3 t negative or not finite; 4 propname is not one of
 *   the 15; -1 the compound has no data for it, or the value would not be finite (value
 *   -1e35); 0. */
KELMAR_EXPORT int32_t KELMAR_CALL PPGETTDEP(const int32_t* index, const char* propname,
                                            int32_t propname_len, const double* t, double* value);

/* The package has no pressure-dependent properties: PPGETNPDEPPROPS answers 0, and the two
 * functions below always return 1 and write nothing. */
KELMAR_EXPORT int32_t KELMAR_CALL PPGETNPDEPPROPS(int32_t* n);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETPDEPPROPNAME(const int32_t* index, char* name,
                                                    int32_t name_len);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETPDEP(const int32_t* index, const char* propname,
                                            int32_t propname_len, const double* p, double* value);

/* ---- Mixture properties of one phase, and K-values between two ----------------------------- */

/* The mixture arguments of the three functions below, all in: phase (0..2); t (K) and p (Pa),
 * T before P; n, the number of listed compounds (1..12); idx(n), their compound indices
 * (0..11, each at most once); x(n), their mole fractions in list order, summing to 1 (x is
 * not normalised: the results are those of the amounts x, so enthalpy, entropy, volume and
 * their derivatives scale with its sum, and density and speedOfSound hold only for a sum of 1).
 * The state is the phase's root of the equation of state at t and p (vapour root for VAPOUR,
 * liquid root for the liquids), or a substitute where that root does not exist. Their checks:
 *   1 not set up; 2 t, then p, negative or not finite; 3 n outside 1..12; 4 an index outside
 *   0..11; 5 phase outside 0..2. */

/* Logarithms of the fugacity coefficients and their derivatives. Each output is written only
 * when its flag (in) is non-zero: lnphi(n); dlnphidt(n), 1/K; dlnphidp(n), 1/Pa; dlnphidn(n,n),
 * element (i, j) = d ln phi_i / d n_j, 1/mol, column by column with leading dimension n.
 *   1 to 5 the mixture checks; 6 the evaluation failed (wantln 0, a compound listed twice, x
 *   null or not finite, a result that would not be finite; the requested arrays may then hold
 *   -1e35, dlnphidn is not written); 0. */
KELMAR_EXPORT int32_t KELMAR_CALL PPCALCLNPHI(const int32_t* phase, const double* t,
                                              const double* p, const int32_t* n,
                                              const int32_t* idx, const double* x,
                                              const int32_t* wantln, double* lnphi,
                                              const int32_t* wantt, double* dlnphidt,
                                              const int32_t* wantp, double* dlnphidp,
                                              const int32_t* wantn, double* dlnphidn);

KELMAR_EXPORT int32_t KELMAR_CALL PPGETN1PHASEPROPS(int32_t* n);

/* PPGET1PHASEPROPNAME: the 23 names of PP1PHASEPROPS (index 0..22). */
KELMAR_EXPORT int32_t KELMAR_CALL PPGET1PHASEPROPNAME(const int32_t* index, char* name,
                                                      int32_t name_len);

/* One single-phase property, by prop (in, 0..22), into result (out, nrows*ncols values: at most
 * 144, for prop 19 with n 12); nrows and ncols (out) are set to 0 first, then to the result's
 * shape (ncols is 1). (n): one value per listed compound, in list order. D: a departure from the
 * ideal gas at the same t and p (see above).
 *    0 density, mol/m3                        12 enthalpy.Dpressure, J/(mol Pa), D
 *    1 enthalpy, J/mol, D                     13 enthalpy.Dmoles(n), J/mol, D
 *    2 entropy, J/(mol K), D                  14 entropy.Dtemperature, J/(mol K2), D
 *    3 gibbsEnergy, J/mol, D                  15 entropy.Dpressure, J/(mol K Pa), D
 *    4 heatCapacityCp, J/(mol K), D           16 entropy.Dmoles(n), J/(mol K), D
 *    5 heatCapacityCv, J/(mol K), D           17 logFugacityCoefficient.Dtemperature(n), 1/K
 *    6 logFugacityCoefficient(n), -           18 logFugacityCoefficient.Dpressure(n), 1/Pa
 *    7 molecularWeight, g/mol                 19 logFugacityCoefficient.Dmoles(n,n), 1/mol
 *    8 speedOfSound, m/s                      20 volume.Dtemperature, m3/(mol K)
 *    9 viscosity, Pa s                        21 volume.Dpressure, m3/(mol Pa)
 *   10 volume, m3/mol                         22 volume.Dmoles(n), m3/mol
 *   11 enthalpy.Dtemperature, J/(mol K), D
 * 19 is the full matrix, laid out as PPCALCLNPHI's dlnphidn. heatCapacityCv on the departure
 * basis is Cv minus the ideal-gas Cp (-R for an ideal gas); speedOfSound is formed from the
 * total heat capacities.
 *   1 to 5 the mixture checks; 6 prop outside 0..22; 7 the evaluation failed (result not
 *   written; for example a compound listed twice, x null or not finite, a result that would
 *   not be finite); 8 viscosity: the
 *   phase has no viscosity model; 0. */
KELMAR_EXPORT int32_t KELMAR_CALL PP1PHASEPROPS(const int32_t* phase, const double* t,
                                                const double* p, const int32_t* n,
                                                const int32_t* idx, const double* x,
                                                const int32_t* prop, int32_t* nrows,
                                                int32_t* ncols, double* result);

KELMAR_EXPORT int32_t KELMAR_CALL PPGETN2PHASEPROPS(int32_t* n);

/* PPGET2PHASEPROPNAME: the 3 names of PP2PHASEPROPS (index 0..2). */
KELMAR_EXPORT int32_t KELMAR_CALL PPGET2PHASEPROPNAME(const int32_t* index, char* name,
                                                      int32_t name_len);

/* K-values between phasea with composition xa(n) and phaseb with xb(n), by prop (in, 0..2),
 * into result(n) (out): 0 logKvalue, ln phi_i(b) - ln phi_i(a), which is ln(x_i(a) / x_i(b)) at
 * equilibrium; 1 its T derivative, 1/K; 2 its P derivative, 1/Pa. nrows and ncols (out) are
 * n and 1 on success, 0 otherwise.
 *   1 to 5 the mixture checks (5: phasea, then phaseb); 6 prop outside 0..2; 7 the evaluation
 *   of either phase failed or a result would not be finite; 0. */
KELMAR_EXPORT int32_t KELMAR_CALL PP2PHASEPROPS(const int32_t* phasea, const int32_t* phaseb,
                                                const double* t, const double* p,
                                                const int32_t* n, const int32_t* idx,
                                                const double* xa, const double* xb,
                                                const int32_t* prop, int32_t* nrows,
                                                int32_t* ncols, double* result);

/* ---- Phase equilibrium: note the order, pressure before temperature (or enthalpy) ---------- */

/* The stable phases of a feed at pressure p (in, Pa) and temperature t (in, K), among nph
 * (1..3) candidate phases phases(nph) (in, phase indices 0..2). The feed: n compounds (1..12),
 * idx(n) their compound indices (0..11, each once), z(n) their amounts in mol (or fractions).
 * Out: npresent (1..3) phases; present(3), the phase index of each; amounts(3), the amount of
 * each, on the scale of z (they sum to the sum of z); compositions(n,3), column k holding the
 * mole fractions of present phase k in list order, leading dimension n. Only the first
 * npresent entries (columns) are meaningful.
 *   1 not set up; 2 t, then p, negative or not finite; 3 n outside 1..12; 4 an index outside
 *   0..11 (or idx or z null); 5 the feed sums below 1e-35, or an amount is not finite;
 *   7 nph outside 1..3; 6 a phase index outside 0..2 (7 is checked before 6); 8 a compound or
 *   a phase listed twice; 9 the flash failed (for example t or p below 1e-35; the outputs are
 *   not meaningful); 0. */
KELMAR_EXPORT int32_t KELMAR_CALL PPPTFLASH(const int32_t* nph, const int32_t* phases,
                                            const double* p, const double* t, const int32_t* n,
                                            const int32_t* idx, const double* z,
                                            int32_t* npresent, int32_t* present, double* amounts,
                                            double* compositions);

/* The stable phases and the temperature of a feed at pressure p (in, Pa) and molar enthalpy h
 * (in, J/mol of feed, total basis: ideal-gas parts included, see above). t (in/out, K) is only
 * checked on the way in (not negative) and is not a starting value; it receives the temperature
 * found. The other arguments and the outputs are those of PPPTFLASH.
 *   Statuses as PPPTFLASH: 2 t (the estimate), then p, negative or not finite; 5 also for an h
 *   that is null or not finite; 9 also when no temperature of 1 to 20000 K has enthalpy h,
 *   or p is outside 1e-35..1e9 Pa. */
KELMAR_EXPORT int32_t KELMAR_CALL PPPHFLASH(const int32_t* nph, const int32_t* phases,
                                            const double* p, const double* h, const int32_t* n,
                                            const int32_t* idx, const double* z, double* t,
                                            int32_t* npresent, int32_t* present, double* amounts,
                                            double* compositions);

#ifdef __cplusplus
}
#endif

#endif /* KELMAR_KELMAR_H */
