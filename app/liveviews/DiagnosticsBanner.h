// The band at the left of the diagnostics page's notes pane (static 1113):
// the banner colour, its picture, and "Record\nNote" only when it is wider
// than the minimized tool bar's 68 pixels.
#pragma once

#include "kvui/kvui.h"

class CDiagnosticsBanner : public CWnd {
public:
    // Paints the banner as it shows in a window of that size.
    static void Draw(HDC dc, const RECT& client);
    // Whether a banner of that width carries its text.
    static bool ShowsText(int width);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
};
