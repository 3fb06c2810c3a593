// Reads an event file that others may hold open: the file is opened
// read-only sharing everything and copied into memory, and the compound
// file is opened on that copy, so no holder (the program's own documents,
// another program) is disturbed and nothing is written anywhere.
#pragma once

#include "kvcom/ComPtr.h"

#include "kvui/kvui.h"

#include <objbase.h>

enum class SharedReadResult {
    Opened,
    InUse,      // another holder denies reading
    Unreadable, // missing, too large, or not a compound file
};

// The largest file read into memory.
constexpr DWORD kSharedReadLimit = 256u * 1024u * 1024u;

SharedReadResult OpenSharedReadStorage(LPCSTR path, kvcom::com_ptr<IStorage>& storage);
