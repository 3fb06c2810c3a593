// A static text it takes over that paints its text centred on a background
// colour while it is highlighted (the MIL field of the bottom bars); not
// highlighted, the static paints itself.
#pragma once

#include "kvatlwin/WindowImpl.h"

namespace obdcontrol {

class CColorStatic : public kvatl::CWindowImplRoot {
public:
    // The owner sets both directly and repaints.
    bool highlighted = false;
    COLORREF colour = RGB(255, 255, 0);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Paint(HWND hWnd);
};

} // namespace obdcontrol
