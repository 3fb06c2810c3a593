// The record behind one row of an RO browser list: the nine column texts,
// the two dates the date columns sort by, and the RO's own handle (two rows
// may show the same RO Number text).
#pragma once

#include "kvui/kvui.h"

#include <oleauto.h>

class CROListItem {
public:
    static constexpr int kColumns = 9;
    CString texts[kColumns]; // RO Number, Customer, Vehicle, License, Hat,
                             // Promised, Scheduled, Writer, Reference Number
    DATE promised = 0;
    DATE scheduled = 0;
    long handle = 0;
};

// The list sort order: columns 5 and 6 by date, all-digit texts (in both
// records) by value, the rest by the locale's case-sensitive comparison.
int CompareROItems(const CROListItem& a, const CROListItem& b, int column);
