// What start-up needs of the event file storage: the validity test by the
// file's trailer and the document type kept in its "StorageHeader" stream.
#pragma once

#include "kvui/kvui.h"

class CEventStorage {
public:
    CEventStorage() = default;
    ~CEventStorage() = default;
    // TRUE when the file is longer than the trailer and ends with it; else
    // FALSE with the error text (string 62362).
    static BOOL IsValidEvnFile(LPCSTR path, CString& errorText);
    // Appends the trailer to a saved file.
    static BOOL AppendEvnFileTrailer(LPCSTR path);
};

// The document type stored in an event file: 3 Ashgrove file, 4 Corvel file,
// other values the plain event file. A failing HRESULT comes back unchanged
// (STG_E_LOCKVIOLATION when another program holds the file).
HRESULT ReadEvnDocumentType(LPCSTR path, int& type);

// The key under which the program lists an open event file: its full path,
// upper case, with backslashes, so two files of the same name in different
// folders never match.
CString NormalizeDocumentKey(LPCSTR path);
