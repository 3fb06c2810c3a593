// What every live-data view shares for scrolling: the content size it
// draws, the window's own standard scroll bars set from it, and the
// WM_VSCROLL / WM_HSCROLL answer each view's message map reaches last.
#pragma once

#include <windows.h>

namespace kvlink {

class CScrollingViewBase {
public:
    virtual ~CScrollingViewBase() = default;

    // Only WM_VSCROLL and WM_HSCROLL, only in the default map.
    virtual BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD mapId);
    // Shows or hides each bar for a client size of (w, h) against the content.
    void UpdateScrollBars(long w, long h);

    long HorizontalPosition() const { return m_hPos; }
    long VerticalPosition() const { return m_vPos; }
    bool HorizontalBarShown() const { return m_hBarShown; }
    bool VerticalBarShown() const { return m_vBarShown; }

protected:
    HWND m_scrollWindow = nullptr;
    long m_contentWidth = 0;
    long m_contentHeight = 0;
    long m_lineStep = 5;
    long m_vPos = 0;
    long m_hPos = 0;
    bool m_hBarShown = false;
    bool m_vBarShown = false;

private:
    void Scroll(HWND hWnd, int bar, WORD code);
};

} // namespace kvlink
