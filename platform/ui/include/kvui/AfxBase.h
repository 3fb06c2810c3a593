// Basic types shared by every part of the window layer: Win32 headers, TCHAR,
// list positions and the module's resource handle.
#pragma once

#include <windows.h>
#include <tchar.h>
#include <oleauto.h>

#include <cstdarg>
#include <cstddef>

// An opaque place in a list or map; NULL is "no position".
struct KvuiPositionTag;
using POSITION = KvuiPositionTag*;
#define BEFORE_START_POSITION ((POSITION)-1L)

#ifndef AFXAPI
#define AFXAPI
#endif

// Module whose resources (strings, menus, dialogs) the framework loads.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);
HINSTANCE AfxGetInstanceHandle();

namespace kvui {

// Owns a buffer allocated by LocalAlloc (FormatMessage's output).
class LocalBuffer {
public:
    LocalBuffer() = default;
    explicit LocalBuffer(HLOCAL h) : m_h(h) {}
    LocalBuffer(const LocalBuffer&) = delete;
    LocalBuffer& operator=(const LocalBuffer&) = delete;
    ~LocalBuffer() { reset(); }
    void reset(HLOCAL h = nullptr) {
        if (m_h)
            ::LocalFree(m_h);
        m_h = h;
    }
    HLOCAL get() const { return m_h; }
    HLOCAL* put() {
        reset();
        return &m_h;
    }

private:
    HLOCAL m_h = nullptr;
};

} // namespace kvui
