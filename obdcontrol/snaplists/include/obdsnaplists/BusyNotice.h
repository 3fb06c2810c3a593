// CBusyNotice: a bordered 350 x 50 panel with a centred text over the
// control while it closes its vehicle connection ("Closing, please
// wait..."). While it shows, the wait cursor is up and the mouse is captured
// to it, so clicks on the control go nowhere. Destruction removes it.
#pragma once

#include <windows.h>

#include "kvcom/UniqueHandle.h"

#include "obdshared/CWString.h"

namespace obdcontrol {

class CBusyNotice {
public:
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 50;

    // The owner is the control's window.
    explicit CBusyNotice(HWND owner) : m_owner(owner) {}
    ~CBusyNotice();
    CBusyNotice(const CBusyNotice&) = delete;
    CBusyNotice& operator=(const CBusyNotice&) = delete;

    // Shows the panel with that string-table text (no text for 0).
    void Show(UINT stringId);
    HWND Window() const { return m_window; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Into a paint or print device context.
    void Paint(HWND hwnd, HDC dc);

    HWND m_owner;
    HWND m_window = nullptr;
    CWString m_text;
    // Declared before nothing that draws: they go after the window, which
    // uses them until it is destroyed.
    kvcom::unique_hfont m_font;
    kvcom::unique_hbrush m_brush;
    HCURSOR m_savedCursor = nullptr;
};

} // namespace obdcontrol
