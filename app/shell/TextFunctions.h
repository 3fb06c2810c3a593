// Text cleaning, sorting and the number, date, IPv4 address and window
// placement formats shared by the whole program.
#pragma once

#include "kvui/kvui.h"

// Every character that is not printable becomes a blank; then trimmed.
void BlankNonPrintable(CString& text);
// Trimmed, line breaks made CR LF, other control characters made blanks and
// no line break at the end.
CString CleanPrintableText(CString text);
CString JoinWithSpace(const CString& a, const CString& b);
// Appends the text unless an element equals it ignoring case; with replace
// set such an element takes the new spelling. FALSE when nothing changed.
BOOL AddUniqueString(CStringArray& array, const CString& text, BOOL replace);
void SortStringsAscending(const CStringArray& in, CStringArray& out);
void SortStringsDescendingUnique(const CStringArray& in, CStringArray& out);
// The locale's case-sensitive collation order of two texts (0 when equal).
int CompareCollate(CString a, CString b);

// Digits only, no sign or blanks; FALSE (and 0) when the text is not a
// number or does not fit an int.
BOOL ParseDecimal(const CString& text, int& value);
// As ParseDecimal with an optional leading "-"; "-" alone gives 0.
BOOL ParseSignedDecimal(const CString& text, int& value);
BOOL IsAllDigits(const CString& text);
int CompareIntegerStrings(const CString& a, const CString& b);
int CompareDoubles(double a, double b);

// "%m/%d/%Y %H:%M:%S".
CString FormatDateTime(const COleDateTime& date);
// Four groups of exactly three digits: 192.168.001.010.
void FormatIPAddress(DWORD address, CString& text);
BOOL ParseIPAddress(const CString& text, DWORD& address);
// The ten numbers of a placement after its length, comma separated.
void FormatWindowPlacement(const WINDOWPLACEMENT& placement, CString& text);
BOOL ParseWindowPlacement(const CString& text, WINDOWPLACEMENT& placement);
