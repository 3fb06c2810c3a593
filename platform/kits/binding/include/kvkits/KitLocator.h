// Where the imaging, annotation and acquisition kits are loaded from: the
// imaging kit from the full path registered for its class (a registration
// that does not load gives no kit: no other name is tried); without a
// registration, and for the other two kits, by full path from the first of
// the registered imaging kit's folder, the calling module's folder and the
// program's folder that holds the file. Never by bare name, and with the
// current folder taken out of the DLL search path, so that a library planted
// beside an opened file cannot run.
#pragma once

#include <windows.h>

#include <string>

namespace kvkits {

enum class KitKind { Imaging, Annotation, Acquisition };

const wchar_t* KitLibraryName(KitKind kind);

// The imaging kit's registered in-process server path (quotes and blanks
// trimmed, environment strings expanded); `registered` tells whether a value
// was there at all.
std::wstring RegisteredImagingKitPath(bool* registered = nullptr);

// The full path the kit would be loaded from; empty when nowhere. `caller`
// names the calling module (null: the module this code is linked into).
std::wstring FindKit(KitKind kind, HMODULE caller = nullptr);

// The same with the calling module named by its folder (ending in a
// backslash or not; empty: none).
std::wstring FindKitFrom(KitKind kind, const std::wstring& callerFolder);

// Loads what FindKit finds; null when nothing is found or loading fails.
// The caller frees the handle.
HMODULE LocateKit(KitKind kind, HMODULE caller = nullptr);
inline HMODULE LocateImagingKit(HMODULE caller = nullptr) {
    return LocateKit(KitKind::Imaging, caller);
}

} // namespace kvkits
