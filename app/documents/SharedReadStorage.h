// Reads an event file that others may hold open: the file is opened
// read-only sharing everything, and the compound file is opened on our own
// read-only byte array over that handle (only the parts asked for are
// read), so no holder (the program's own documents, another program) is
// disturbed and nothing is written anywhere.
#pragma once

#include "kvcom/ComPtr.h"

#include "kvui/kvui.h"

#include <objbase.h>

enum class SharedReadResult {
    Opened,
    InUse,      // another holder denies reading
    Unreadable, // missing, empty, or not a compound file
};

SharedReadResult OpenSharedReadStorage(LPCSTR path, kvcom::com_ptr<IStorage>& storage);
