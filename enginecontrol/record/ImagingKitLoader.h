// Loads the imaging kit that encodes the saved record's picture through the
// kits' locator: from the full path registered for the kit's class (a
// registration that names no loadable file gives none), else from the folder
// of the module that asks (the control's own), else the program's. Never by
// bare name, so no folder of the search order can put another library in its
// place.
#pragma once

#include <windows.h>

#include <string>

namespace kvanalyzer {

// The registered kit; without a registration, the kit's library in the
// given folder (ending in a backslash or not), else the program's folder;
// empty when none of them holds it.
std::wstring FindImagingKit(const std::wstring& ownFolder);

// Loads what FindImagingKit finds for the folder of the module `own`;
// null when nothing is found or loading fails.
HMODULE LoadImagingKit(HMODULE own);

} // namespace kvanalyzer
