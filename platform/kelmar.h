/* KELMAR property package: the 24 exported functions, declared exactly as a host calls them.
 *
 * Every argument is passed by reference, except the length of a text, which follows the text's
 * address by value. Texts are fixed-length and blank-padded, never zero-terminated. Indices
 * count from 0. Every function returns a status: 0 success, small positive numbers for the
 * check or set-up step that failed, -1 for a value that is not available.
 *
 * On 32-bit Windows the functions use the standard Windows calling convention and are exported
 * under their decorated names (_PPINIT@12, ...); elsewhere the convention is the platform's own.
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

/* Set-up and catalogue */
KELMAR_EXPORT int32_t KELMAR_CALL PPINIT(char* version, int32_t version_len, int32_t* count);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETNCOMPOUNDS(int32_t* n);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETCOMPOUND(const int32_t* index, char* name, int32_t name_len,
                                                char* formula, int32_t formula_len, char* cas,
                                                int32_t cas_len);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETNCONSTPROPS(int32_t* n);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETCONSTPROPNAME(const int32_t* index, char* name,
                                                     int32_t name_len);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETCONST(const int32_t* index, const char* propname,
                                             int32_t propname_len, double* value);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETNPHASES(int32_t* n);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETPHASE(const int32_t* index, char* label, int32_t label_len,
                                             char* state, int32_t state_len, char* keycompound,
                                             int32_t keycompound_len);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETPHASEINFO(const int32_t* index, const char* key,
                                                 int32_t key_len, char* value, int32_t value_len);

/* Temperature- and pressure-dependent pure-compound properties */
KELMAR_EXPORT int32_t KELMAR_CALL PPGETNTDEPPROPS(int32_t* n);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETTDEPPROPNAME(const int32_t* index, char* name,
                                                    int32_t name_len);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETTDEP(const int32_t* index, const char* propname,
                                            int32_t propname_len, const double* t, double* value);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETNPDEPPROPS(int32_t* n);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETPDEPPROPNAME(const int32_t* index, char* name,
                                                    int32_t name_len);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETPDEP(const int32_t* index, const char* propname,
                                            int32_t propname_len, const double* p, double* value);

/* Mixture properties of one phase, and K-values between two */
KELMAR_EXPORT int32_t KELMAR_CALL PPCALCLNPHI(const int32_t* phase, const double* t,
                                              const double* p, const int32_t* n,
                                              const int32_t* idx, const double* x,
                                              const int32_t* wantln, double* lnphi,
                                              const int32_t* wantt, double* dlnphidt,
                                              const int32_t* wantp, double* dlnphidp,
                                              const int32_t* wantn, double* dlnphidn);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETN1PHASEPROPS(int32_t* n);
KELMAR_EXPORT int32_t KELMAR_CALL PPGET1PHASEPROPNAME(const int32_t* index, char* name,
                                                      int32_t name_len);
KELMAR_EXPORT int32_t KELMAR_CALL PP1PHASEPROPS(const int32_t* phase, const double* t,
                                                const double* p, const int32_t* n,
                                                const int32_t* idx, const double* x,
                                                const int32_t* prop, int32_t* nrows,
                                                int32_t* ncols, double* result);
KELMAR_EXPORT int32_t KELMAR_CALL PPGETN2PHASEPROPS(int32_t* n);
KELMAR_EXPORT int32_t KELMAR_CALL PPGET2PHASEPROPNAME(const int32_t* index, char* name,
                                                      int32_t name_len);
KELMAR_EXPORT int32_t KELMAR_CALL PP2PHASEPROPS(const int32_t* phasea, const int32_t* phaseb,
                                                const double* t, const double* p,
                                                const int32_t* n, const int32_t* idx,
                                                const double* xa, const double* xb,
                                                const int32_t* prop, int32_t* nrows,
                                                int32_t* ncols, double* result);

/* Phase equilibrium. Note the order: pressure before temperature (or enthalpy). */
KELMAR_EXPORT int32_t KELMAR_CALL PPPTFLASH(const int32_t* nph, const int32_t* phases,
                                            const double* p, const double* t, const int32_t* n,
                                            const int32_t* idx, const double* z,
                                            int32_t* npresent, int32_t* present, double* amounts,
                                            double* compositions);
KELMAR_EXPORT int32_t KELMAR_CALL PPPHFLASH(const int32_t* nph, const int32_t* phases,
                                            const double* p, const double* h, const int32_t* n,
                                            const int32_t* idx, const double* z, double* t,
                                            int32_t* npresent, int32_t* present, double* amounts,
                                            double* compositions);

#ifdef __cplusplus
}
#endif

#endif /* KELMAR_KELMAR_H */
