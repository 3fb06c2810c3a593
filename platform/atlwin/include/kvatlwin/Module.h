// The module (exe or DLL) this code is linked into: its instance for window
// classes and dialog templates.
#pragma once

#include <windows.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace kvatl {

// Each module that links the library gets its own image base here, so classes
// and templates always come from the module that uses them.
inline HINSTANCE ModuleInstance() {
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

} // namespace kvatl
