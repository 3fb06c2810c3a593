// What the Ashgrove RO browser hands to the shop-management document it
// opens: set just before the template opens or creates the document, read
// by the document while it opens, kept until the next RO is opened.
#pragma once

#include "kvui/kvui.h"

// The RO handle as "%ld".
extern CString g_strOpenROId;
// The RO's "RO Number" field.
extern CString g_strOpenRONumber;
// 1 when the RO was picked in the browse list, 0 in the search list.
extern int g_nOpenROList;
// 1 when no event file is cross-referenced and a new document is made.
extern int g_bOpenRONew;
