// The data-source registry: compounds and default binary interaction parameters enter the
// package through data sources. A source is defined once with a kind and its parameter words
// and is then addressed by a handle 1..5; each operation on it is handed to the code that
// serves its kind:
//
//   kind 10                the built-in compound bank (bank_loading.h)
//   kinds 6, 7, 8, 9       default binary interaction parameters of families 1 to 4 (KIJINI)
//   kinds 13, 14, 15       pseudo-compound characterisation (read through SRCGET)
//   kind 0                 nothing: SRCDEF returns handle 0 and no code
//   every other kind 1-21  the entries of absent_sources.h; outside 0..21 refused (10401)
//
// The registry keeps the entries of the defined sources one after the other, without gaps, in
// a list of 30 words. An entry is 3 + n words: the handle, n, the kind, then n parameter words;
// the handle table points at the first parameter word. Releasing a source moves the later
// entries down; their handles keep their numbers.
#pragma once

#include <array>
#include <string_view>

#include "compounds/absent_sources.h"
#include "base/error_list.h"

namespace kelmar {

inline constexpr int kSourceHandles = 5;
inline constexpr int kSourceWords = 30;
inline constexpr int kLastSourceKind = 21;

struct DataSourceRegistry {
  std::array<int, kSourceHandles> handle{};  // 0 free, else 1-based position of the first
                                             // parameter word of the handle's entry
  std::array<int, kSourceWords> words{};     // the entries, one after the other
  int used = 0;                              // words in use (0..30)
};

namespace detail {
extern constinit DataSourceRegistry data_source_registry;
}
inline const DataSourceRegistry& data_source_registry() { return detail::data_source_registry; }

// SRCDEF: define a data source of kind CODE[0] (CODE[1] is the parameter word of kind 13 when
// NCODE > 1) with NPAR parameter texts of PAR_LEN characters each at PAR; HANDLE receives the
// handle, 0 when none was defined.
void SRCDEF(int ncode, const int* code, int npar, const char* par, int par_len, int& handle,
            ErrorList& err);

// SRCREL: release source HANDLE (a bad or free handle only sets HANDLE to 0); HANDLE := 0.
void SRCREL(int& handle);

// SRCRLA: release every source.
void SRCRLA();

// SRCGET: NW := 1 + the number of parameter words of source HANDLE (0 for a bad or free
// handle); WORDS[0..min(NW, MAXW)) := its kind and parameter words, the rest up to MAXW 0.
void SRCGET(int handle, int maxw, int& nw, int* words);

// CMPADD: add a compound by name through source HANDLE, duplicates sought among all compounds;
// SLOT 0 asks for the lowest free slot and returns the slot used.
void CMPADD(int handle, std::string_view name, int& slot, ErrorList& err);

// SRCADD: add a compound by name through source HANDLE and return its CAS number (CAS_LEN
// characters); N, LIST choose the compounds among which duplicates are sought.
void SRCADD(int handle, std::string_view name, char* cas, int cas_len, int n, const int* list,
            int& slot, ErrorList& err);

// SRCFND: the number of compound NAME within source HANDLE, 0 when not found.
int SRCFND(int handle, std::string_view name, ErrorList& err);

// SRCKIJ: build the default binary interaction parameter tables of the compounds N, LIST for
// the model OPTIONS (NOPT options, OPTIONS[0] the model type, ISUB its variant) through
// source HANDLE; INSTANCE (0: a new one) receives the registry instance.
void SRCKIJ(int handle, int n, const int* list, bool lover, int nopt, const int* options, int isub,
            int& instance, ErrorList& err);

// SRCKJ2: SRCKIJ with the tag index TAG (1 or 2) of the tables it fills.
void SRCKJ2(int handle, int n, const int* list, bool lover, int nopt, const int* options, int isub,
            int tag, int& instance, ErrorList& err);

// The five further operations; their further arguments go unread to the kind's entry.
void SRCOPA(int handle, void* a1, void* a2, void* a3, void* a4, ErrorList& err);
void SRCOPB(int handle, void* a1, void* a2, void* a3, ErrorList& err);
void SRCOPC(int handle, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, ErrorList& err);
void SRCOPD(int handle, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, ErrorList& err);
void SRCOPE(int handle, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7,
            void* a8, ErrorList& err);

}  // namespace kelmar
