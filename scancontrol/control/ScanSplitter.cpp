// The drag of the splitter between the live screen and the hot-key pane.
#include "ScanControl.h"

#include <windowsx.h>

namespace scan {

bool CScanControl::SplitterShown() const {
    return m_splitter && m_splitter->Window() && ::IsWindowVisible(m_splitter->Window());
}

void CScanControl::LeaveSplitter() {
    if (m_overSplitter && m_savedCursor)
        ::SetCursor(m_savedCursor);
    m_overSplitter = false;
    m_savedCursor = nullptr;
}

void CScanControl::DrawTrackingBar(int y) {
    if (!::IsRectEmpty(&m_trackBar))
        ::InvalidateRect(m_hWnd, &m_trackBar, TRUE);
    constexpr int half = CPaneSplitter::kThickness / 2;
    m_trackBar = RECT{m_splitterRect.left, y - half, m_splitterRect.right, y + half};
    if (HDC dc = ::GetDC(m_hWnd)) {
        ::PatBlt(dc, m_trackBar.left, m_trackBar.top, m_trackBar.right - m_trackBar.left,
                 m_trackBar.bottom - m_trackBar.top, DSTINVERT);
        ::ReleaseDC(m_hWnd, dc);
    }
}

void CScanControl::OnSplitterMouse(UINT msg, WPARAM wParam, LPARAM lParam) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (SplitterShown() && (m_overSplitter || ::PtInRect(&m_splitterRect, at))) {
            // A press on the bar is over it even when no move came first.
            if (!m_overSplitter) {
                m_savedCursor = ::SetCursor(m_sizeCursor);
                m_overSplitter = true;
            }
            ::SetCapture(m_hWnd);
        }
        m_leftDown = true;
        break;
    case WM_MOUSEMOVE: {
        if (!SplitterShown())
            break;
        if (::GetCapture() == m_hWnd && m_overSplitter && m_leftDown) {
            DrawTrackingBar(at.y);
            break;
        }
        if (::PtInRect(&m_splitterRect, at) && (wParam == 0 || (wParam & MK_LBUTTON))) {
            if (!m_overSplitter) {
                m_savedCursor = ::SetCursor(m_sizeCursor);
                m_overSplitter = true;
                if (!m_trackingLeave) {
                    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
                    m_trackingLeave = ::TrackMouseEvent(&track) != FALSE;
                }
            }
            break;
        }
        LeaveSplitter();
        break;
    }
    case WM_LBUTTONUP:
        m_leftDown = false;
        if (::GetCapture() == m_hWnd) {
            ::ReleaseCapture();
            if (m_hotKeysShown && m_overSplitter) {
                ::InvalidateRect(m_hWnd, &m_trackBar, TRUE);
                m_trackBar = RECT{};
                m_paneHeight = m_paneRect.bottom - at.y;
                Layout();
            }
        }
        LeaveSplitter();
        break;
    case WM_MOUSELEAVE:
        m_trackingLeave = false;
        LeaveSplitter();
        break;
    default:
        break;
    }
}

} // namespace scan
