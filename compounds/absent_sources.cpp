// The entries of the data-source kinds without working code (see absent_sources.h).
#include "compounds/absent_sources.h"

namespace kelmar {

namespace {
// A code entry: the caller's list becomes the single entry CODE.
void report_only(ErrorList& err, int code) {
  // Resetting first makes the caller's list hold exactly one entry, count 1, whatever it held
  // before.
  err.reset();
  err.append(code);
}
}  // namespace

// The definition of kinds 1, 2 and 18 is refused, so such a source cannot be set up; find, add and
// every further operation answer the same code.
void SK1DEF(int*, int, const int*, std::string_view, std::string_view, ErrorList& err) {
  report_only(err, kSourceKind1Absent);
}
void SK1REL(int*) {}
int SK1FND(int*, std::string_view, ErrorList& err) {
  report_only(err, kSourceKind1Absent);
  return 0;
}
void SK1ADD(int*, std::string_view, char*, int, int, const int*, int&, ErrorList& err) {
  report_only(err, kSourceKind1Absent);
}
void SK1OP1(int*, SourceArguments, ErrorList& err) { report_only(err, kSourceKind1Absent); }
void SK1OP2(int*, SourceArguments, ErrorList& err) { report_only(err, kSourceKind1Absent); }
void SK1OP3(int*, SourceArguments, ErrorList& err) { report_only(err, kSourceKind1Absent); }
void SK1OP4(int*, SourceArguments, ErrorList& err) { report_only(err, kSourceKind1Absent); }
void SK1OP5(int*, SourceArguments, ErrorList& err) { report_only(err, kSourceKind1Absent); }

// Kinds 3, 4 and 20 accept a definition without touching ERR, so the source looks defined but
// holds nothing.
void SK3DEF(int*, int, const int*, std::string_view, std::string_view, std::string_view,
            ErrorList&) {}
void SK3REL(int*) {}
// Find always returns 0 here, the value BNKFND also returns for a name it does not find.
int SK3FND(int*, std::string_view, ErrorList&) { return 0; }
void SK3ADD(int*, std::string_view, char*, int, int, const int*, int&, ErrorList&) {}
// Only the further operations of kinds 3, 4 and 20 report, each with 13030.
void SK3OP1(int*, SourceArguments, ErrorList& err) { report_only(err, kSourceKind3Absent); }
void SK3OP2(int*, SourceArguments, ErrorList& err) { report_only(err, kSourceKind3Absent); }
void SK3OP3(int*, SourceArguments, ErrorList& err) { report_only(err, kSourceKind3Absent); }
void SK3OP4(int*, SourceArguments, ErrorList& err) { report_only(err, kSourceKind3Absent); }
void SK3OP5(int*, SourceArguments, ErrorList& err) { report_only(err, kSourceKind3Absent); }

// For kinds 5 and 19, definition, find, add and the first two further operations leave ERR exactly
// as the caller passed it.
void SK5DEF(int*, int, const int*, std::string_view, std::string_view, ErrorList&) {}
void SK5REL(int*) {}
int SK5FND(int*, std::string_view, ErrorList&) { return 0; }
void SK5ADD(int*, std::string_view, char*, int, int, const int*, int&, ErrorList&) {}
void SK5OP1(int*, SourceArguments, ErrorList&) {}
void SK5OP2(int*, SourceArguments, ErrorList&) {}

void SKXDEF(int*, int, const int*, std::string_view, ErrorList& err) {
  report_only(err, kSourceKindXAbsent);
}
void SKXREL(int*) {}
// Definition and binary parameter tables report different codes, 13070 and 13080.
void SKXKIJ(int*, int, const int*, bool, int, const int*, int, int, int&, ErrorList& err) {
  report_only(err, kSourceKindXNoTables);
}

// Only IERR is written; the text buffers and REC keep whatever the caller put in them, and BNKLOD
// turns the nonzero IERR into 13552.
void BK2REC(int, char*, int, char*, int, char*, int, char*, int, char*, int, CompoundRecord&,
            int& ierr) {
  ierr = kSecondBankStatus;
}
// K is not written; BNKFND stops on the nonzero IERR, so a name search in the second bank returns
// 0.
void BK2FND(int, char*, int, int&, int& ierr) { ierr = kSecondBankStatus; }

// BNKLOD stores these four zeros as items 46 to 49 of every loaded compound.
void BNKP46(std::string_view, std::array<double, 4>& values) { values.fill(0.0); }

}  // namespace kelmar
