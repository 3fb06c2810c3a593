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
    : owner_(owner), ecus_(ecus), count_(ecus.Count()) {
    SetContentSize(kContentWidth, static_cast<int>(46 * count_ + 138));
}

CEcuListPane::~CEcuListPane() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

void CEcuListPane::Paint(HWND hWnd) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hWnd, &ps);
    if (!dc)
        return;
    ::FillRect(dc, &client_, ::GetSysColorBrush(COLOR_BTNFACE));
    if (count_ > 0) {
        if (!font_) {
            RECT fit{3, 3, 591, 37};
            const CWString sample(IDS_ECUS_FOUND);
            font_.reset(FitTextFont(dc, fit, sample.c_str(), FALSE));
            underlined_.reset(FitTextFont(dc, fit, sample.c_str(), TRUE));
        }
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = ::SetTextColor(dc, kTextColour);
        HGDIOBJ oldFont = ::SelectObject(dc, font_.get());
        const int x0 = 50 - HorizontalPosition();
        const int top = 40 - VerticalPosition();
        auto text = [dc](const CWString& s, RECT rc) {
            ::DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &rc, 0);
        };
        text(CWString(count_ == 1 ? IDS_ECU_FOUND : IDS_ECUS_FOUND),
             RECT{x0, top, paintWidth_ - 40, top + 40});
        const int c1 = x0, c2 = c1 + 115 + 6, c3 = c2 + 172 + 6;
        int y = top + 40 + 6;
        ::SelectObject(dc, underlined_.get());
        text(CWString(IDS_HEADING_ECU_ID), RECT{c1, y, c1 + 115, y + 40});
        text(CWString(IDS_HEADING_DESCRIPTION), RECT{c2, y, c2 + 172, y + 40});
        text(CWString(IDS_HEADING_ECU_TYPE), RECT{c3, y, c3 + 172, y + 40});
        ::SelectObject(dc, font_.get());
        for (CEcuRecord* ecu = ecus_.GetFirstEx(); ecu; ecu = ecus_.GetNextOther()) {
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
        client_ = RECT{0, 0, w, h};
        paintWidth_ = std::max(w, kContentWidth);
        paintHeight_ = std::max(h, ContentHeight());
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
        lResult = 1;
        return TRUE;
    case WM_DESTROY:
        font_.reset();
        underlined_.reset();
        return FALSE;
    case WM_VSCROLL:
    case WM_HSCROLL:
        if (owner_ && owner_->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapEcuList))
            return TRUE;
        lResult = OnScroll(msg == WM_VSCROLL ? SB_VERT : SB_HORZ, wParam);
        return TRUE;
    default:
        return owner_
                   ? owner_->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapEcuList)
                   : FALSE;
    }
}

} // namespace obdcontrol
