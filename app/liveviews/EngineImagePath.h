// Where an image the engine analyzer uploads is saved: the name comes from
// the analyzer over the network, so only its base name is used, made safe,
// with ".bmp", and the path must stay inside the save folder.
#pragma once

#include "kvui/kvui.h"

// FALSE (path empty) for an empty folder or a name that is empty, holds
// "..", ":" or a device name, or would leave the folder.
BOOL MakeEngineImagePath(const CString& folder, const CString& sentName, CString& path);
