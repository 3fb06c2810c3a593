#include "RecordControlFrame.h"

void CRecordControlFrame::SetTracking(bool on) {
    m_tracking = on;
    if (m_hWnd)
        ModifyStyle(on ? WS_CLIPCHILDREN : 0, on ? 0 : WS_CLIPCHILDREN);
}

void CRecordControlFrame::OnPaint() {
    CPaintDC paint(this);
    if (m_tracking)
        return;
    // The record's control (on its own thread) paints itself.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::IsWindowVisible(child)) {
            ::InvalidateRect(child, nullptr, FALSE);
            return;
        }
    }
    CRect client;
    GetClientRect(&client);
    ::FillRect(paint.m_hDC, &client, ::GetSysColorBrush(COLOR_BTNFACE));
}
