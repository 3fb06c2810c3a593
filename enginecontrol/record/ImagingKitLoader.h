// Loads the imaging kit that encodes the saved record's picture: from the
// full path registered for the kit's class, else from the folder of the
// module that asks (the control's own). Never by bare name, so no folder of
// the search order can put another library in its place.
#pragma once

#include <windows.h>

#include <string>

namespace kvanalyzer {

// The kit's library in the given folder (ending in a backslash or not)
// when the registered path is missing, relative or names no file; empty
// when neither exists.
std::wstring FindImagingKit(const std::wstring& ownFolder);

// Loads what FindImagingKit finds for the folder of the module `own`;
// null when nothing is found or loading fails.
HMODULE LoadImagingKit(HMODULE own);

} // namespace kvanalyzer
