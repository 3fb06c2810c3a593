// How an Ashgrove RO comes to be opened as a shop-management document: the
// browser sets the four hand-over values the document reads while it opens,
// then the template opens the RO's event file or a new document.
#pragma once

#include "kvui/kvui.h"

extern CString g_strOpenROId;     // the RO handle as "%ld"
extern CString g_strOpenRONumber; // the RO's "RO Number"
extern int g_nOpenROList;         // 1 browse list, 0 search list
extern int g_bOpenRONew;          // 1: no event file, a new document

// Opens the RO with the template: its event file when path is not empty,
// else a new document. The open document, or null when it did not open.
CDocument* OpenAGShopMgtRO(CDocTemplate* shopTemplate, long roHandle, const CString& roNumber,
                           BOOL fromBrowseList, const CString& path);
