#include "LiveBrava_B5View.h"

#include "areas/kelvarin_ids.h"

CLiveBrava_B5View::CLiveBrava_B5View() : CLiveView(IDD_LIVE_BRAVA) {}

int CLiveBrava_B5View::OnCreate(LPCREATESTRUCT cs) {
    if (CLiveView::OnCreate(cs) == -1)
        return -1;
    if (m_backdrop.LoadBitmap(IDB_BRAVA_BACKDROP)) {
        BITMAP info{};
        if (::GetObjectA(static_cast<HBITMAP>(m_backdrop.m_hObject), sizeof(info), &info))
            m_backdropSize = {info.bmWidth, info.bmHeight};
    }
    return 0;
}

void CLiveBrava_B5View::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kBravaBackdropColor);
    if (!m_backdrop.m_hObject)
        return;
    HDC memory = ::CreateCompatibleDC(dc->GetSafeHdc());
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory, m_backdrop.m_hObject);
    ::BitBlt(dc->GetSafeHdc(), 0, 0, m_backdropSize.cx, m_backdropSize.cy, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}
