// The system's atl.dll host, bound by name at run time (mingw has no import
// library for it): "AtlAxWin" windows whose text is a ProgID or "{CLSID}".
#pragma once

#include <windows.h>
#include <ocidl.h>

namespace kvatl {

class SystemAtl {
public:
    // Loads atl.dll and runs AtlAxWinInit once; false when either fails.
    static bool Available();
    static HRESULT AxGetControl(HWND host, IUnknown** out);
    static HRESULT AxGetHost(HWND host, IUnknown** out);
    static HRESULT AxAttachControl(IUnknown* control, HWND host, IUnknown** container);
};

constexpr char kSystemAxHostClassName[] = "AtlAxWin";

} // namespace kvatl
