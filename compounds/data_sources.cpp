// The data-source registry (see data_sources.h): definition, release, the entry reader, and
// the dispatch of every operation to the code that serves the source's kind.
#include "compounds/data_sources.h"

#include <cstddef>

#include "compounds/absent_sources.h"
#include "compounds/bank_loading.h"
#include "compounds/kij_registry.h"

namespace kelmar {

namespace detail {
// The registry is constant-initialised with every handle 0 and used 0, so all handles are free and
// the word list is empty before the first definition; every routine below reads and changes this
// one shared state.
constinit DataSourceRegistry data_source_registry{};
}

namespace {

// Codes of the registry.
constexpr int kKindUnknown = 10401;
constexpr int kNoFreeHandle = 10402;
constexpr int kNoFreeWords = 10403;
constexpr int kParametersNotAccepted = 10404;
constexpr int kParameterMissing = 10405;
// Each operation has its own pair of codes, the bad handle first and then a kind without that
// operation; SRCOPA to SRCOPE pass their pairs, 10451/10452 up to 10491/10492, as literals.
constexpr int kAddBadHandle = 10421;
constexpr int kAddNotServed = 10422;
constexpr int kAddFailed = 10423;
constexpr int kFindBadHandle = 10431;
constexpr int kFindNotServed = 10432;
constexpr int kKijBadHandle = 10441;
constexpr int kKijNotServed = 10442;
// Negative, so a warning; SRCADD does not treat it as a failed add on its own.
constexpr int kDuplicateCas = -13432;

constexpr int kPseudoFirstMethodKind = 13;  // its entry holds one parameter word
constexpr int kFirstKijKind = 6;            // kinds 6..9: families 1..4
constexpr int kLastKijKind = 9;

// Who serves a kind.
enum class Server { None, Absent1, Absent3, Absent5, AbsentX, KijDefaults, Bank, Pseudo };

// How a kind treats the caller's parameter texts.
enum class Parameters {
  Any,         // kind 0: nothing is defined anyway
  None,        // no parameter may be given
  AtLeastOne,  // at least one must be given; the first `handed` are passed to the entry
  NotRead,     // whatever is given is ignored
};

// An entry of a kind takes words + 3 list words: handle, n, kind, then the n parameter words.
// `handed` says how many of the caller's texts reach the definition entry; the other text slots
// repeat the first text.
struct KindInfo {
  int words;  // parameter words n of the entry
  Parameters parameters;
  int handed;  // parameter texts handed to the definition entry
  Server server;
};

// Indexed by kind 0..21.
constexpr std::array<KindInfo, kLastSourceKind + 1> kKinds = {{
    {0, Parameters::Any, 0, Server::None},             // 0
    {3, Parameters::None, 2, Server::Absent1},         // 1
    {3, Parameters::None, 2, Server::Absent1},         // 2
    {8, Parameters::None, 3, Server::Absent3},         // 3
    {8, Parameters::None, 3, Server::Absent3},         // 4
    {3, Parameters::None, 2, Server::Absent5},         // 5
    {0, Parameters::NotRead, 0, Server::KijDefaults},  // 6
    {0, Parameters::NotRead, 0, Server::KijDefaults},  // 7
    {0, Parameters::NotRead, 0, Server::KijDefaults},  // 8
    {0, Parameters::NotRead, 0, Server::KijDefaults},  // 9
    {0, Parameters::NotRead, 0, Server::Bank},         // 10
    {2, Parameters::None, 1, Server::AbsentX},         // 11
    {2, Parameters::None, 1, Server::AbsentX},         // 12
    {1, Parameters::NotRead, 0, Server::Pseudo},       // 13
    {0, Parameters::NotRead, 0, Server::Pseudo},       // 14
    {0, Parameters::NotRead, 0, Server::Pseudo},       // 15
    {2, Parameters::None, 1, Server::AbsentX},         // 16
    {0, Parameters::NotRead, 0, Server::Bank},         // 17
    {3, Parameters::AtLeastOne, 2, Server::Absent1},   // 18
    {3, Parameters::AtLeastOne, 2, Server::Absent5},   // 19
    {8, Parameters::AtLeastOne, 3, Server::Absent3},   // 20
    {2, Parameters::AtLeastOne, 1, Server::AbsentX},   // 21
}};

DataSourceRegistry& registry() { return detail::data_source_registry; }

// Word at 1-based position P of the list.
int& word(int p) { return registry().words[static_cast<std::size_t>(p - 1)]; }

// The 1-based position of HANDLE's first parameter word, 0 for a bad or free handle.
int entry_position(int handle) {
  // A free handle stores 0 in the table, so it reads as bad just like one outside
  // 1..kSourceHandles.
  if (handle < 1 || handle > kSourceHandles) return 0;
  return registry().handle[static_cast<std::size_t>(handle - 1)];
}

// The kind of the source at parameter position P.
int kind_at(int p) { return word(p - 1); }

// The address of the parameter words of the entry at P (never dereferenced past the entry).
int* words_at(int p) { return registry().words.data() + (p - 1); }

// Kinds come either from the registry, where SRCDEF stored them only after checking
// 0..kLastSourceKind, or from that check itself, so the index stays in the table.
const KindInfo& kind_info(int kind) { return kKinds[static_cast<std::size_t>(kind)]; }

// Parameter text K (1-based) of the caller's list, or a one-character blank when not given.
std::string_view parameter_text(int npar, const char* par, int par_len, int k) {
  // Texts are packed PAR_LEN characters apart; with PAR_LEN 8, text 2 starts at offset 8. A text
  // past NPAR, a null list or a length below 1 gives the blank, so an entry always gets a nonempty
  // view.
  if (k > npar || par == nullptr || par_len < 1) return std::string_view(" ", 1);
  return std::string_view(par + static_cast<std::ptrdiff_t>(k - 1) * par_len,
                          static_cast<std::size_t>(par_len));
}

// Hands a further operation (1..5) with its further arguments to the entry of the source's
// kind; returns false when the kind has no such operation.
bool dispatch_further(int p, int op, SourceArguments further, ErrorList& err) {
  const int kind = kind_at(p);
  int* w = words_at(p);
  using Entry = void (*)(int*, SourceArguments, ErrorList&);
  // Indexed by op - 1, so OP must be 1..5; the five SRCOP routines pass constants in that range.
  constexpr Entry k1[5] = {SK1OP1, SK1OP2, SK1OP3, SK1OP4, SK1OP5};
  constexpr Entry k3[5] = {SK3OP1, SK3OP2, SK3OP3, SK3OP4, SK3OP5};
  // Kind-5 sources have their own operations 1 and 2 and share operations 3 to 5 with the kind-1
  // code.
  constexpr Entry k5[5] = {SK5OP1, SK5OP2, SK1OP3, SK1OP4, SK1OP5};
  switch (kind_info(kind).server) {
    case Server::Absent1:
      k1[op - 1](w, further, err);
      return true;
    case Server::Absent3:
      k3[op - 1](w, further, err);
      return true;
    case Server::Absent5:
      k5[op - 1](w, further, err);
      return true;
    // Bank kinds get the kind itself as a one-word source, not the entry's words.
    case Server::Bank: {
      const int source[1] = {kind};
      BNKNOP(source, further, err);
      return true;
    }
    // AbsentX, Kij-default, pseudo and kind-0 sources have no further operations, so the caller
    // then reports its not-served code.
    default:
      return false;
  }
}

// The common frame of SRCOPA to SRCOPE.
void further_operation(int handle, int op, int bad_handle, int not_served, SourceArguments further,
                       ErrorList& err) {
  err.reset();
  const int p = entry_position(handle);
  if (p == 0) {
    err.append(bad_handle);
    return;
  }
  if (!dispatch_further(p, op, further, err)) err.append(not_served);
}

}  // namespace

void SRCDEF(int ncode, const int* code, int npar, const char* par, int par_len, int& handle,
            ErrorList& err) {
  err.reset();
  // Only CODE(1) selects the kind; a missing code list gives -1, which is reported as unknown.
  const int kind = (ncode >= 1 && code != nullptr) ? code[0] : -1;
  if (kind == 0) {
    handle = 0;
    return;
  }
  if (kind < 0 || kind > kLastSourceKind) {
    handle = 0;
    err.append(kKindUnknown);
    return;
  }
  DataSourceRegistry& r = registry();
  int h = 0;
  // The lowest free handle is taken.
  for (int k = 1; k <= kSourceHandles && h == 0; ++k)
    if (r.handle[static_cast<std::size_t>(k - 1)] == 0) h = k;
  if (h == 0) {
    err.append(kNoFreeHandle);
    return;
  }
  const KindInfo& info = kind_info(kind);
  const int n = info.words;
  // The entry needs its n parameter words plus three header words; kind 3, with n 8, needs 11 free
  // words.
  if (kSourceWords - r.used < n + 3) {
    err.append(kNoFreeWords);
    return;
  }
  if (info.parameters == Parameters::None && npar != 0) {
    handle = 0;
    err.append(kParametersNotAccepted);
    return;
  }
  if (info.parameters == Parameters::AtLeastOne && npar < 1) {
    handle = 0;
    err.append(kParameterMissing);
    return;
  }

  // The definition entry writes the entry's future parameter words.
  const int first = r.used + 4;
  int* future = r.words.data() + (first - 1);
  const std::string_view t1 = parameter_text(npar, par, par_len, 1);
  // Texts past the kind's handed count repeat the first, so each definition entry gets a valid
  // view for every argument.
  const std::string_view t2 = info.handed >= 2 ? parameter_text(npar, par, par_len, 2) : t1;
  const std::string_view t3 = info.handed >= 3 ? parameter_text(npar, par, par_len, 3) : t1;
  switch (info.server) {
    case Server::Absent1:
      SK1DEF(future, ncode, code, t1, t2, err);
      break;
    case Server::Absent3:
      SK3DEF(future, ncode, code, t1, t2, t3, err);
      break;
    case Server::Absent5:
      SK5DEF(future, ncode, code, t1, t2, err);
      break;
    case Server::AbsentX:
      SKXDEF(future, ncode, code, t1, err);
      break;
    // Bank kinds keep no parameter words; only the code list is checked.
    case Server::Bank:
      BNKCHK(code, err);
      break;
    default:
      break;
  }
  // Nothing is committed until the definition entry has passed, so after a failure used and the
  // handle table are unchanged and any words written past used are overwritten by the next
  // definition.
  if (ERRFAT(err)) {
    handle = 0;
    return;
  }

  // The header is read back relative to the first parameter position p: handle word at p-3, n at
  // p-2, kind at p-1.
  word(r.used + 1) = h;
  word(r.used + 2) = n;
  word(r.used + 3) = kind;
  // Kind 13's single parameter word holds CODE(2), or 0 when only one code was given.
  if (kind == kPseudoFirstMethodKind) word(first) = ncode > 1 ? code[1] : 0;
  // The handle points at the first parameter word, so for n 0 it points just past the entry's kind
  // word.
  r.handle[static_cast<std::size_t>(h - 1)] = first;
  r.used += n + 3;
  handle = h;
}

void SRCREL(int& handle) {
  const int p = entry_position(handle);
  if (p == 0) {
    handle = 0;
    return;
  }
  DataSourceRegistry& r = registry();
  // The kind's own release runs first, while the entry's words are still in place.
  switch (kind_info(kind_at(p)).server) {
    case Server::Absent1:
      SK1REL(words_at(p));
      break;
    case Server::Absent3:
      SK3REL(words_at(p));
      break;
    case Server::Absent5:
      SK5REL(words_at(p));
      break;
    case Server::AbsentX:
      SKXREL(words_at(p));
      break;
    default:
      break;
  }
  // LEN is the entry's whole extent, n + 3.
  const int len = word(p - 2) + 3;
  r.handle[static_cast<std::size_t>(handle - 1)] = 0;
  // Move every later entry down by LEN words: its handle word, then its n + 2 other words.
  int to = p - 3;
  int from = to + len;
  while (from <= r.used) {
    const int moved = word(from);
    const int rest = word(from + 1) + 2;
    word(to) = moved;
    for (int k = 1; k <= rest; ++k) word(to + k) = word(from + k);
    if (moved >= 1 && moved <= kSourceHandles) r.handle[static_cast<std::size_t>(moved - 1)] -= len;
    to += rest + 1;
    from += rest + 1;
  }
  r.used -= len;
  handle = 0;
}

void SRCRLA() {
  DataSourceRegistry& r = registry();
  // Each release compacts the list and shifts the positions of the later handles, so the remaining
  // handles still point at their entries when they come up.
  for (int h = 1; h <= kSourceHandles; ++h) {
    if (r.handle[static_cast<std::size_t>(h - 1)] == 0) continue;
    int released = h;
    SRCREL(released);
  }
  // Resetting used empties the list whatever the releases left in it.
  r.used = 0;
}

void SRCGET(int handle, int maxw, int& nw, int* words) {
  const int p = entry_position(handle);
  // NW counts the kind word plus the n parameter words; it is 0 for a bad or free handle.
  nw = p == 0 ? 0 : word(p - 2) + 1;
  if (words == nullptr) return;
  for (int k = 1; k <= maxw; ++k) {
    int v = 0;
    // WORDS(1) is the kind and WORDS(2..NW) are the parameter words; positions past NW up to MAXW
    // are zeroed, and a MAXW below NW truncates.
    if (k <= nw) v = k == 1 ? kind_at(p) : word(p + k - 2);
    words[k - 1] = v;
  }
}

void CMPADD(int handle, std::string_view name, int& slot, ErrorList& err) {
  // The CAS number goes to a local 12-character buffer that is dropped; no compound list is
  // passed.
  char cas[12];
  SRCADD(handle, name, cas, 12, 0, nullptr, slot, err);
}

void SRCADD(int handle, std::string_view name, char* cas, int cas_len, int n, const int* list,
            int& slot, ErrorList& err) {
  err.reset();
  const int p = entry_position(handle);
  if (p == 0) {
    err.append(kAddBadHandle);
    return;
  }
  const int kind = kind_at(p);
  switch (kind_info(kind).server) {
    case Server::Absent1:
      SK1ADD(words_at(p), name, cas, cas_len, n, list, slot, err);
      break;
    case Server::Absent3:
      SK3ADD(words_at(p), name, cas, cas_len, n, list, slot, err);
      break;
    case Server::Absent5:
      SK5ADD(words_at(p), name, cas, cas_len, n, list, slot, err);
      break;
    case Server::Bank: {
      const int source[1] = {kind};
      BNKADD(source, name, cas, cas_len, n, list, slot, err);
      break;
    }
    default:
      err.append(kAddNotServed);
      return;
  }
  // A lone duplicate-CAS warning is accepted; with a fatal code beside it the add failed.
  if (err.count != 0 && (ERRFAT(err) || !ERRHAS(err, kDuplicateCas))) err.append(kAddFailed);
}

int SRCFND(int handle, std::string_view name, ErrorList& err) {
  err.reset();
  const int p = entry_position(handle);
  if (p == 0) {
    err.append(kFindBadHandle);
    return 0;
  }
  const int kind = kind_at(p);
  // Returns 0 with a code when the handle is bad or its kind cannot search.
  switch (kind_info(kind).server) {
    case Server::Absent1:
      return SK1FND(words_at(p), name, err);
    case Server::Absent3:
      return SK3FND(words_at(p), name, err);
    case Server::Absent5:
      return SK5FND(words_at(p), name, err);
    case Server::Bank: {
      const int source[1] = {kind};
      return BNKFND(source, name, err);
    }
    default:
      err.append(kFindNotServed);
      return 0;
  }
}

void SRCKIJ(int handle, int n, const int* list, bool lover, int nopt, const int* options, int isub,
            int& instance, ErrorList& err) {
  // Tag 1 is the default passed on to SRCKJ2.
  SRCKJ2(handle, n, list, lover, nopt, options, isub, 1, instance, err);
}

void SRCKJ2(int handle, int n, const int* list, bool lover, int nopt, const int* options, int isub,
            int tag, int& instance, ErrorList& err) {
  err.reset();
  const int p = entry_position(handle);
  if (p == 0) {
    err.append(kKijBadHandle);
    return;
  }
  const int kind = kind_at(p);
  // Kinds 6..9 go to the defaults as family kind - 5, so kind 8 gives family 3; these kinds keep
  // no parameter words.
  if (kind >= kFirstKijKind && kind <= kLastKijKind) {
    KIJINI(n, list, lover, kind - kFirstKijKind + 1, nopt, options, isub, tag, instance, err);
  } else if (kind_info(kind).server == Server::AbsentX) {
    SKXKIJ(words_at(p), n, list, lover, nopt, options, isub, tag, instance, err);
  } else {
    err.append(kKijNotServed);
  }
}

// Each further operation packs its pointer arguments in order and names its operation number and
// its two codes, bad handle and kind without the operation.
void SRCOPA(int handle, void* a1, void* a2, void* a3, void* a4, ErrorList& err) {
  void* const further[] = {a1, a2, a3, a4};
  further_operation(handle, 1, 10451, 10452, further, err);
}
void SRCOPB(int handle, void* a1, void* a2, void* a3, ErrorList& err) {
  void* const further[] = {a1, a2, a3};
  further_operation(handle, 2, 10461, 10462, further, err);
}
void SRCOPC(int handle, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6,
            ErrorList& err) {
  void* const further[] = {a1, a2, a3, a4, a5, a6};
  further_operation(handle, 3, 10471, 10472, further, err);
}
void SRCOPD(int handle, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6,
            ErrorList& err) {
  void* const further[] = {a1, a2, a3, a4, a5, a6};
  further_operation(handle, 4, 10481, 10482, further, err);
}
void SRCOPE(int handle, void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7,
            void* a8, ErrorList& err) {
  void* const further[] = {a1, a2, a3, a4, a5, a6, a7, a8};
  further_operation(handle, 5, 10491, 10492, further, err);
}

}  // namespace kelmar
