// Paints the bitmap of a bitmap static it takes over with magenta as the
// transparent colour.
#pragma once

#include "kvatlwin/WindowImpl.h"

namespace obdcontrol {

class CTransparentBitmap : public kvatl::CWindowImplRoot {
public:
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Paint(HWND hWnd, HBITMAP bitmap);
};

} // namespace obdcontrol
