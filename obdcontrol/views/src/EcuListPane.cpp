/*
 * Paints the list of found ECUs in a scrolling window: a count line, an underlined heading row and
 * one row for each record. The constructor sets the content size from the record count, WM_SIZE
 * derives the paint area and scroll bars from it, and Paint shifts its drawing by the scroll
 * position. Scroll messages are offered to the owner's message map first and handled here if it
 * declines; messages without a case here go to the owner alone.
 */
#include "EcuListPane.h"

#include "ViewIds.h"

#include "obdcore/EcuList.h"
#include "obdgdi/GdiHelpers.h"

#include <algorithm>

namespace obdcontrol {

kvatl::CWndClassInfo& CEcuListPane::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{kvatl::WndClassSpec{
        "KvObdEcuListPane", nullptr, CS_HREDRAW | CS_VREDRAW, IDC_ARROW, nullptr}};
    return info;
}

CEcuListPane::CEcuListPane(kvatl::CMessageMap* owner, CEcuList& ecus)
    : m_owner(owner), m_ecus(ecus), m_count(ecus.Count()) {
    // Reserves 46 pixels for each record plus 138: three records give 276. Paint uses 40 for a row
    // and ends the third at 246, so the rows fit. The two formulas have to be changed together.
    SetContentSize(kContentWidth, static_cast<int>(46 * m_count + 138));
}

CEcuListPane::~CEcuListPane() {
    // The window may already have been destroyed, for instance along with its parent.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

void CEcuListPane::Paint(HWND hWnd) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hWnd, &ps);
    if (!dc)
        return;
    ::FillRect(dc, &m_client, ::GetSysColorBrush(COLOR_BTNFACE));
    if (m_count > 0) {
        // Fitting needs a device context, so the fonts are made at the first paint and kept until
        // WM_DESTROY.
        if (!m_font) {
            RECT fit{3, 3, 591, 37};
            const CWString sample(IDS_ECUS_FOUND);
            m_font.reset(FitTextFont(dc, fit, sample.c_str(), FALSE));
            m_underlined.reset(FitTextFont(dc, fit, sample.c_str(), TRUE));
        }
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = ::SetTextColor(dc, kTextColour);
        HGDIOBJ oldFont = ::SelectObject(dc, m_font.get());
        // Content coordinates less the scroll offset: scrolled down by 50, top becomes -10 and the
        // count line is partly cut off.
        const int x0 = 50 - HorizontalPosition();
        const int top = 40 - VerticalPosition();
        auto text = [dc](const CWString& s, RECT rc) {
            ::DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &rc, 0);
        };
        text(CWString(m_count == 1 ? IDS_ECU_FOUND : IDS_ECUS_FOUND),
             RECT{x0, top, m_paintWidth - 40, top + 40});
        // Columns are 115, 172 and 172 wide with gaps of 6; unscrolled they start at 50, 171 and
        // 349.
        const int c1 = x0, c2 = c1 + 115 + 6, c3 = c2 + 172 + 6;
        int y = top + 40 + 6;
        ::SelectObject(dc, m_underlined.get());
        text(CWString(IDS_HEADING_ECU_ID), RECT{c1, y, c1 + 115, y + 40});
        text(CWString(IDS_HEADING_DESCRIPTION), RECT{c2, y, c2 + 172, y + 40});
        text(CWString(IDS_HEADING_ECU_TYPE), RECT{c3, y, c3 + 172, y + 40});
        ::SelectObject(dc, m_font.get());
        // GetNextOther takes no position, so the list itself keeps the place; the loop body must
        // not start another walk.
        for (CEcuRecord* ecu = m_ecus.GetFirstEx(); ecu; ecu = m_ecus.GetNextOther()) {
            y += 40;
            CWString id, name;
            ecu->FormatEcuId(id);
            ecu->FormatEcuName(name);
            text(id, RECT{c1, y, c1 + 115, y + 40});
            text(ecu->description, RECT{c2, y, c2 + 172, y + 40});
            text(name, RECT{c3, y, c3 + 172, y + 40});
        }
        ::SelectObject(dc, oldFont);
        ::SetTextColor(dc, oldColour);
        ::SetBkMode(dc, oldMode);
    }
    ::EndPaint(hWnd, &ps);
}

BOOL CEcuListPane::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_CREATE:
        SetScrollWindow(hWnd);
        lResult = 0;
        return TRUE;
    case WM_SIZE: {
        const int w = LOWORD(lParam), h = HIWORD(lParam);
        m_client = RECT{0, 0, w, h};
        // Never narrower than the content, so a small window scrolls instead of squeezing the
        // text.
        m_paintWidth = std::max(w, kContentWidth);
        m_paintHeight = std::max(h, ContentHeight());
        ::InvalidateRect(hWnd, nullptr, TRUE);
        UpdateBars(w, h);
        lResult = 0;
        return TRUE;
    }
    case WM_PAINT:
        Paint(hWnd);
        lResult = 0;
        return TRUE;
    case WM_ERASEBKGND:
        // Reported as erased, because Paint fills the whole client area itself; erasing twice
        // would flicker.
        lResult = 1;
        return TRUE;
    case WM_DESTROY:
        m_font.reset();
        m_underlined.reset();
        return FALSE;
    case WM_VSCROLL:
    case WM_HSCROLL:
        if (m_owner &&
            m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapEcuList))
            return TRUE;
        lResult = OnScroll(msg == WM_VSCROLL ? SB_VERT : SB_HORZ, wParam);
        return TRUE;
    default:
        return m_owner
                   ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapEcuList)
                   : FALSE;
    }
}

} // namespace obdcontrol
