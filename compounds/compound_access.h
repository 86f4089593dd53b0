// Readers and writers of the compound table. Every operation on several compounds follows the
// compound-list convention (compound_record.h); every operation sets the count of its error list
// to 0 on entry. Errors (positive codes) stop an operation before it changes anything; warnings
// leave the results of the other compounds or items in place.
//
// String items: -1 the CAS number, -2 the name, -3 the formula, -4 the family code; the readers
// and the text store also take -5 for the CAS number. For the origin operations CMPORG and
// CMPFLG, -1 to -5 are the five text origins in their stored order (-4 the unused fourth,
// -5 the family code's).
#pragma once

#include "compounds/compound_record.h"
#include "base/error_list.h"
#include "base/fixed_text.h"

namespace kelmar {

// Readers.

// CMPCON: numeric item ITEM (1..236) of each listed compound into VALUES; a free slot or a
// missing item gives -BIG (warning -13251 once); a listed slot outside 1..NC leaves its position
// (warning -13252 once, after -13251). ITEM outside 1..236: 13251 and nothing else.
void CMPCON(int n, const int* list, int item, double* values, ErrorList& err);

// CMPSTR: text item ITEM (-5..-1) of each listed compound into TEXT, an array of elements of
// LEN characters each (element p at TEXT + (p-1) LEN), cut or blank-filled; a blank result warns
// -13261 once, a listed slot outside 1..NC leaves its element (-13262 once, after -13261).
// ITEM outside -5..-1: 13261. A LEN of 0 or less writes nothing and every result counts blank.
void CMPSTR(int n, const int* list, int item, char* text, int len, ErrorList& err);

// CMPSR7: CMPSTR with 72-character elements.
void CMPSR7(int n, const int* list, int item, FixedText<72>* text, ErrorList& err);

// CMPSTS: slot status of each listed compound (0 for a free slot); a listed slot outside
// 1..NC leaves its position and warns -13811 (once per such entry).
void CMPSTS(int n, const int* list, int* status, ErrorList& err);

// CMPORG: ItemOrigin of record item ITEM (1..236) or of text origin -ITEM (-5..-1) of each
// listed compound (0 for a free slot); ITEM 0 or outside -5..236: 13821; a listed slot outside
// 1..NC leaves its position and warns -13821 (once per such entry).
void CMPORG(int n, const int* list, int item, int* origins, ErrorList& err);

// CMPSRC: source kind and parameter word of each listed compound into SOURCE(2, *); a free slot
// writes 0 into the kind word only; a listed slot outside 1..NC warns -13811 per entry.
void CMPSRC(int n, const int* list, int* source, ErrorList& err);

// NCOMPS: the number of slots in use.
void NCOMPS(int& nc);

// Writers. SLOT 0 takes the lowest free slot and returns it; SLOT 1..12 is used whether free or
// defined; any other SLOT gives the operation's bad-slot code. A slot taken free is initialised.

// CMPSET: store NITEM numeric items with origin 4 (bad slot 13271, none free 13272, an item
// outside 1..236 warns -13271 once per such item). Overwrite mode (LOVER, or a free slot):
// values of -BIG are skipped, status 1 and 2 become 2, any other 4. Fill mode: a single item is
// stored when it is missing, an item of a block when the block's leading item is missing or
// rounds to 0 (read anew for every item); the status stays.
void CMPSET(int& slot, bool lover, int nitem, const int* items, const double* values,
            ErrorList& err);

// CMPSTX: store NITEM texts (elements of LEN characters) for items -5..-1 with text origin 4
// (bad slot 13281, none free 13282, another item -13281 once per item). Overwrite mode stores a
// text that is not blank; fill mode stores into a field that is blank. Status as CMPSET.
void CMPSTX(int& slot, bool lover, int nitem, const int* items, const char* texts, int len,
            ErrorList& err);

// CMPST7: CMPSTX with 72-character elements.
void CMPST7(int& slot, bool lover, int nitem, const int* items, const FixedText<72>* texts,
            ErrorList& err);

// CMPCLR: set items back to missing (bad slot 13271, none free 13272). A slot taken free is
// initialised with status 4 and the list is not read. Otherwise -1..-4 blank a text (origin 0);
// an item of a block becomes 0.0 with origin 4 (a leading 0 marks the block as empty), a single
// item -BIG with origin 0; for a compound of kind 2 only items 150..181 form a block. Item 0,
// -5 or below, or above 236 warns -13271.
void CMPCLR(int& slot, int nitem, const int* items, ErrorList& err);

// CMPFLG: store origins (bad slot 13801, none free 13802; a slot taken free gets status 4);
// items 1..236 set the item origin, -1..-5 the text origins; item 0 or outside -5..236 warns
// -13801 once per such item.
void CMPFLG(int& slot, int nitem, const int* items, const int* origins, ErrorList& err);

// CMPSST: set the slot status to STATUS, whatever its value (bad slot 13831, none free 13832).
void CMPSST(int& slot, int status, ErrorList& err);

// CMPDEL: free slot SLOT (1..12, else 13291), return SLOT 0, and lower NC to the highest slot
// still defined. The slot's data stay until it is taken again.
void CMPDEL(int& slot, ErrorList& err);

// CMPREL: free slot SLOT (when 1..12) without changing NC; SLOT is returned as 0.
void CMPREL(int& slot);

}  // namespace kelmar
