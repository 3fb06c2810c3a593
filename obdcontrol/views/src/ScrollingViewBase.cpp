#include "ScrollingViewBase.h"

#include <algorithm>

namespace obdcontrol {

namespace {

// Shows the bar with range 0..maximum and the page, and returns the old
// position clamped to what the new range allows.
int ShowBar(HWND window, int bar, int maximum, int page, int position) {
    ::ShowScrollBar(window, bar, TRUE);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, maximum, static_cast<UINT>(page), 0, 0};
    ::SetScrollInfo(window, bar, &si, TRUE);
    const int position2 = std::max(0, std::min(position, maximum - page + 1));
    si.fMask = SIF_POS;
    si.nPos = position2;
    ::SetScrollInfo(window, bar, &si, TRUE);
    return position2;
}

} // namespace

void CScrollingViewBase::UpdateBars(int w, int h) {
    if (!m_window)
        return;
    // Showing or hiding a bar changes the client area and sends WM_SIZE
    // again: the nested change is taken once the outer one is done, so the
    // bars end up following the final client size.
    if (m_updating) {
        m_pending = true;
        return;
    }
    m_updating = true;
    for (int round = 0; round < 4; ++round) {
        m_pending = false;
        Apply(w, h);
        if (!m_pending)
            break;
        RECT client{};
        ::GetClientRect(m_window, &client);
        w = client.right;
        h = client.bottom;
    }
    m_updating = false;
}

void CScrollingViewBase::Apply(int w, int h) {
    const int oldVertical = m_verticalShown ? m_vertical : 0;
    const int oldHorizontal = m_horizontalShown ? m_horizontal : 0;
    int newVertical = 0, newHorizontal = 0;
    if (h < m_contentHeight) {
        const int range =
            m_contentHeight + (w < m_contentWidth ? ::GetSystemMetrics(SM_CXHSCROLL) : 0);
        newVertical = ShowBar(m_window, SB_VERT, range, h, m_vertical);
        m_verticalShown = true;
    } else {
        ::ShowScrollBar(m_window, SB_VERT, FALSE);
        m_verticalShown = false;
    }
    if (w < m_contentWidth) {
        const int range = m_contentWidth + (m_verticalShown ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
        newHorizontal = ShowBar(m_window, SB_HORZ, range, w, m_horizontal);
        m_horizontalShown = true;
    } else {
        ::ShowScrollBar(m_window, SB_HORZ, FALSE);
        m_horizontalShown = false;
    }
    ::ScrollWindow(m_window, oldHorizontal - newHorizontal, oldVertical - newVertical, nullptr,
                   nullptr);
    m_vertical = newVertical;
    m_horizontal = newHorizontal;
}

LRESULT CScrollingViewBase::OnScroll(int bar, WPARAM wParam) {
    const int code = LOWORD(wParam);
    if (code > SB_BOTTOM || !m_window)
        return 0;
    SCROLLINFO si{sizeof si, SIF_ALL};
    ::GetScrollInfo(m_window, bar, &si);
    const int page = static_cast<int>(si.nPage);
    int position = si.nPos;
    switch (code) {
    case SB_LINEUP:
        position -= kLineStep;
        break;
    case SB_LINEDOWN:
        position += kLineStep;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = si.nTrackPos;
        break;
    case SB_TOP:
        position = si.nMin;
        break;
    case SB_BOTTOM:
        position = si.nMax;
        break;
    default:
        break;
    }
    position = std::max(0, std::min(position, si.nMax - page + 1));
    si.fMask = SIF_POS;
    si.nPos = position;
    ::SetScrollInfo(m_window, bar, &si, TRUE);
    int& kept = bar == SB_VERT ? m_vertical : m_horizontal;
    if (bar == SB_VERT)
        ::ScrollWindow(m_window, 0, kept - position, nullptr, nullptr);
    else
        ::ScrollWindow(m_window, kept - position, 0, nullptr, nullptr);
    kept = position;
    ::InvalidateRect(m_window, nullptr, TRUE);
    ::UpdateWindow(m_window);
    return 0;
}

} // namespace obdcontrol
