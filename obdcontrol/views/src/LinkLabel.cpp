#include "LinkLabel.h"

#include "ViewFont.h"

#include "kvatlwin/Module.h"

namespace obdcontrol {

namespace {
constexpr UINT kHandCursor = 376;

// The hand cursor all living links share: loaded by the first, destroyed
// by the last.
struct SharedHand {
    HCURSOR cursor = nullptr;
    int users = 0;
};
SharedHand& Hand() {
    static SharedHand hand;
    return hand;
}
} // namespace

kvatl::CWndClassInfo& CLinkLabel::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{kvatl::WndClassSpec{
        "KvObdLinkLabel", nullptr, CS_HREDRAW | CS_VREDRAW, IDC_ARROW, nullptr}};
    return info;
}

CLinkLabel::CLinkLabel(kvatl::CMessageMap* owner)
    : m_owner(owner), m_arrow(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW))) {
    SharedHand& hand = Hand();
    if (hand.users++ == 0)
        hand.cursor = static_cast<HCURSOR>(::LoadImageW(
            kvatl::ModuleInstance(), MAKEINTRESOURCEW(kHandCursor), IMAGE_CURSOR, 0, 0, 0));
}

CLinkLabel::~CLinkLabel() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    SharedHand& hand = Hand();
    if (--hand.users == 0 && hand.cursor) {
        ::DestroyCursor(hand.cursor);
        hand.cursor = nullptr;
    }
}

HFONT CLinkLabel::Font() {
    if (!m_font)
        m_font.reset(CreateCaptionFont(true));
    return m_font.get();
}

SIZE CLinkLabel::GetSize() {
    if (!m_extentValid) {
        m_extent = SIZE{};
        HDC dc = ::GetDC(m_hWnd);
        if (dc) {
            HGDIOBJ old = ::SelectObject(dc, Font());
            ::GetTextExtentPoint32W(dc, m_text.c_str(), static_cast<int>(m_text.size()), &m_extent);
            ::SelectObject(dc, old);
            ::ReleaseDC(m_hWnd, dc);
            m_extentValid = true;
        }
    }
    return m_extent;
}

bool CLinkLabel::Hits(LPARAM point) {
    const SIZE size = GetSize();
    const int x = static_cast<short>(LOWORD(point)), y = static_cast<short>(HIWORD(point));
    return x >= 0 && x < size.cx && y >= 0 && y < size.cy;
}

void CLinkLabel::Paint(HWND hWnd) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(hWnd, &ps);
    if (!dc)
        return;
    RECT client{};
    ::GetClientRect(hWnd, &client);
    HBRUSH back = ::CreateSolidBrush(m_backColour);
    ::FillRect(dc, &client, back);
    ::DeleteObject(back);
    HGDIOBJ oldFont = ::SelectObject(dc, Font());
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, m_textColour);
    ::DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &client,
                DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
    ::EndPaint(hWnd, &ps);
}

BOOL CLinkLabel::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    lResult = 0;
    switch (msg) {
    case WM_PAINT:
        Paint(hWnd);
        return TRUE;
    case WM_MOUSEMOVE:
        if (!m_clickable)
            break;
        if (!m_tracking) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hWnd, 0};
            m_tracking = ::TrackMouseEvent(&track) != FALSE;
        } else {
            HCURSOR hand = Hand().cursor;
            ::SetCursor(Hits(lParam) && hand ? hand : m_arrow);
        }
        return TRUE;
    case WM_MOUSELEAVE:
        if (!m_clickable)
            break;
        m_tracking = false;
        ::SetCursor(m_arrow);
        return TRUE;
    case WM_LBUTTONDOWN:
        if (!m_clickable)
            break;
        if (Hits(lParam))
            ::PostMessageW(hWnd, kNavigateMessage, static_cast<WPARAM>(m_viewKind), 0);
        return TRUE;
    case WM_DESTROY:
        m_font.reset();
        return FALSE;
    default:
        break;
    }
    return m_owner
               ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapLinkLabel)
               : FALSE;
}

} // namespace obdcontrol
