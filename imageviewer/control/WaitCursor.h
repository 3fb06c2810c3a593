// The wait cursor for as long as the holder lives; the earlier cursor after.
#pragma once

#include "ViewerClassResources.h"

#include <windows.h>

namespace kvviewer {

class WaitCursor {
public:
    WaitCursor() : m_before(::SetCursor(ViewerClassResources::Wait())) {}
    ~WaitCursor() { ::SetCursor(m_before); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_before;
};

} // namespace kvviewer
