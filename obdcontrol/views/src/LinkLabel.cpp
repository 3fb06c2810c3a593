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
    : owner_(owner), arrow_(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW))) {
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
    if (!font_)
        font_.reset(CreateCaptionFont(true));
    return font_.get();
}

SIZE CLinkLabel::GetSize() {
    if (!extentValid_) {
        extent_ = SIZE{};
        HDC dc = ::GetDC(m_hWnd);
        if (dc) {
            HGDIOBJ old = ::SelectObject(dc, Font());
            ::GetTextExtentPoint32W(dc, text_.c_str(), static_cast<int>(text_.size()), &extent_);
            ::SelectObject(dc, old);
            ::ReleaseDC(m_hWnd, dc);
            extentValid_ = true;
        }
    }
    return extent_;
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
    HBRUSH back = ::CreateSolidBrush(backColour_);
    ::FillRect(dc, &client, back);
    ::DeleteObject(back);
    HGDIOBJ oldFont = ::SelectObject(dc, Font());
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, textColour_);
    ::DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &client,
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
        if (!clickable_)
            break;
        if (!tracking_) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hWnd, 0};
            tracking_ = ::TrackMouseEvent(&track) != FALSE;
        } else {
            HCURSOR hand = Hand().cursor;
            ::SetCursor(Hits(lParam) && hand ? hand : arrow_);
        }
        return TRUE;
    case WM_MOUSELEAVE:
        if (!clickable_)
            break;
        tracking_ = false;
        ::SetCursor(arrow_);
        return TRUE;
    case WM_LBUTTONDOWN:
        if (!clickable_)
            break;
        if (Hits(lParam))
            ::PostMessageW(hWnd, kNavigateMessage, static_cast<WPARAM>(viewKind_), 0);
        return TRUE;
    case WM_DESTROY:
        font_.reset();
        return FALSE;
    default:
        break;
    }
    return owner_ ? owner_->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapLinkLabel)
                  : FALSE;
}

} // namespace obdcontrol
