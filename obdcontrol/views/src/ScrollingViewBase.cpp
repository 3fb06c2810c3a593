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
    if (!window_)
        return;
    // Showing or hiding a bar changes the client area and sends WM_SIZE
    // again: the nested change is taken once the outer one is done, so the
    // bars end up following the final client size.
    if (updating_) {
        pending_ = true;
        return;
    }
    updating_ = true;
    for (int round = 0; round < 4; ++round) {
        pending_ = false;
        Apply(w, h);
        if (!pending_)
            break;
        RECT client{};
        ::GetClientRect(window_, &client);
        w = client.right;
        h = client.bottom;
    }
    updating_ = false;
}

void CScrollingViewBase::Apply(int w, int h) {
    const int oldVertical = verticalShown_ ? vertical_ : 0;
    const int oldHorizontal = horizontalShown_ ? horizontal_ : 0;
    int newVertical = 0, newHorizontal = 0;
    if (h < contentHeight_) {
        const int range =
            contentHeight_ + (w < contentWidth_ ? ::GetSystemMetrics(SM_CXHSCROLL) : 0);
        newVertical = ShowBar(window_, SB_VERT, range, h, vertical_);
        verticalShown_ = true;
    } else {
        ::ShowScrollBar(window_, SB_VERT, FALSE);
        verticalShown_ = false;
    }
    if (w < contentWidth_) {
        const int range = contentWidth_ + (verticalShown_ ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
        newHorizontal = ShowBar(window_, SB_HORZ, range, w, horizontal_);
        horizontalShown_ = true;
    } else {
        ::ShowScrollBar(window_, SB_HORZ, FALSE);
        horizontalShown_ = false;
    }
    ::ScrollWindow(window_, oldHorizontal - newHorizontal, oldVertical - newVertical, nullptr,
                   nullptr);
    vertical_ = newVertical;
    horizontal_ = newHorizontal;
}

LRESULT CScrollingViewBase::OnScroll(int bar, WPARAM wParam) {
    const int code = LOWORD(wParam);
    if (code > SB_BOTTOM || !window_)
        return 0;
    SCROLLINFO si{sizeof si, SIF_ALL};
    ::GetScrollInfo(window_, bar, &si);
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
    ::SetScrollInfo(window_, bar, &si, TRUE);
    int& kept = bar == SB_VERT ? vertical_ : horizontal_;
    if (bar == SB_VERT)
        ::ScrollWindow(window_, 0, kept - position, nullptr, nullptr);
    else
        ::ScrollWindow(window_, kept - position, 0, nullptr, nullptr);
    kept = position;
    ::InvalidateRect(window_, nullptr, TRUE);
    ::UpdateWindow(window_);
    return 0;
}

} // namespace obdcontrol
