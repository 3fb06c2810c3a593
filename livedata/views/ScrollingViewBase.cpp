/*
 * Keeps a window's standard scroll bars, its stored positions and its visible content in step.
 * UpdateScrollBars sets the ranges from the content size, and Scroll answers the bar messages by
 * moving the pixels and repainting. Views draw from m_hPos and m_vPos, so both paths must store
 * what the bars show.
 */
#include "ScrollingViewBase.h"

namespace kvlink {

BOOL CScrollingViewBase::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                              LRESULT& lResult, DWORD mapId) {
    if (mapId != 0 || (msg != WM_VSCROLL && msg != WM_HSCROLL))
        return FALSE;
    Scroll(hWnd, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
    lResult = 0;
    return TRUE;
}

void CScrollingViewBase::Scroll(HWND hWnd, int bar, WORD code) {
    SCROLLINFO si{sizeof si, SIF_ALL};
    if (!::GetScrollInfo(hWnd, bar, &si))
        return;
    long pos = si.nPos;
    switch (code) {
    case SB_LINEUP:
        pos -= m_lineStep;
        break;
    case SB_LINEDOWN:
        pos += m_lineStep;
        break;
    case SB_PAGEUP:
        pos -= static_cast<long>(si.nPage);
        break;
    case SB_PAGEDOWN:
        pos += static_cast<long>(si.nPage);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The 32-bit track position is used, as the message itself carries only 16 bits.
        pos = si.nTrackPos;
        break;
    case SB_TOP:
        pos = si.nMin;
        break;
    case SB_BOTTOM:
        pos = si.nMax;
        break;
    default:
        return; // the end of a scroll moves nothing
    }
    // The upper end first, so that a page larger than the range still gives 0.
    const long last = si.nMax - static_cast<long>(si.nPage) + 1;
    // With a maximum of 420 and a page of 300 the last position is 121.
    if (pos > last)
        pos = last;
    if (pos < 0)
        pos = 0;
    ::SetScrollPos(hWnd, bar, pos, TRUE);
    long& stored = bar == SB_VERT ? m_vPos : m_hPos;
    // Going from 40 to 45 gives -5, which moves the content up.
    const long delta = stored - pos;
    if (bar == SB_VERT)
        ::ScrollWindow(hWnd, 0, delta, nullptr, nullptr);
    else
        ::ScrollWindow(hWnd, delta, 0, nullptr, nullptr);
    // Stored before UpdateWindow, whose immediate paint reads it.
    stored = pos;
    ::InvalidateRect(hWnd, nullptr, TRUE);
    ::UpdateWindow(hWnd);
}

void CScrollingViewBase::UpdateScrollBars(long w, long h) {
    HWND hWnd = m_scrollWindow;
    if (!hWnd)
        return;
    m_vBarShown = m_contentHeight > h;
    if (m_vBarShown) {
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE};
        // The range grows by the thickness of the other bar, which covers part of the content.
        si.nMax = m_contentHeight + (m_contentWidth > w ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
        si.nPage = static_cast<UINT>(h);
        ::SetScrollInfo(hWnd, SB_VERT, &si, TRUE);
    }
    ::ShowScrollBar(hWnd, SB_VERT, m_vBarShown);
    m_hBarShown = m_contentWidth > w;
    if (m_hBarShown) {
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE};
        si.nMax = m_contentWidth + (m_vBarShown ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
        si.nPage = static_cast<UINT>(w);
        ::SetScrollInfo(hWnd, SB_HORZ, &si, TRUE);
    }
    ::ShowScrollBar(hWnd, SB_HORZ, m_hBarShown);
    // New ranges may have made Windows lower the positions, so they are read back and the content
    // is shifted by the difference.
    const long v = m_vBarShown ? ::GetScrollPos(hWnd, SB_VERT) : 0;
    const long hz = m_hBarShown ? ::GetScrollPos(hWnd, SB_HORZ) : 0;
    if (v != m_vPos || hz != m_hPos)
        ::ScrollWindow(hWnd, m_hPos - hz, m_vPos - v, nullptr, nullptr);
    m_vPos = v;
    m_hPos = hz;
}

} // namespace kvlink
