#include "ViewTitleBar.h"

#include "DataFrameIds.h"
#include "ViewFont.h"
#include "ViewIds.h"

namespace obdcontrol {

namespace {

UINT BreadcrumbText(std::int32_t kind) {
    switch (kind) {
    case 1:
        return IDS_VIEW_VEHICLE_SELECTION;
    case 2:
        return IDS_VIEW_MAIN_MENU;
    case 3:
        return IDS_VIEW_VEHICLE_HEALTH;
    case 4:
        return IDS_VIEW_SNAPLIST;
    case 5:
        return IDS_VIEW_VEHICLE_INFORMATION;
    case 6:
        return IDS_VIEW_SNAPLIST_EDITOR;
    default:
        return 0;
    }
}

} // namespace

CViewTitleBar::CViewTitleBar(kvatl::CMessageMap* owner, IViewPaneHost& host, bool live)
    : kvatl::CDialogImpl(IDD_TITLE_BAR), owner_(owner), host_(host), live_(live),
      titleFont_(CreateCaptionFont()) {}

CViewTitleBar::~CViewTitleBar() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

void CViewTitleBar::SetText(const CWString& title) {
    if (title != title_)
        title_ = title;
    if (titleStatic_)
        ::SetWindowTextW(titleStatic_, title_.c_str());
}

void CViewTitleBar::SetBitmap(HBITMAP bitmap) {
    still_ = bitmap;
    if (!live_ && pictureWindow_)
        ::SendMessageW(pictureWindow_, STM_SETIMAGE, IMAGE_BITMAP,
                       reinterpret_cast<LPARAM>(still_));
}

void CViewTitleBar::Rebuild() {
    if (!live_ || !m_hWnd)
        return;
    DestroyLinks();
    CreateLinks();
    Layout();
}

void CViewTitleBar::OnInit() {
    // Found among the view's children by its template number.
    ::SetWindowLongPtrW(m_hWnd, GWLP_ID, IDD_TITLE_BAR);
    titleStatic_ = ::GetDlgItem(m_hWnd, IDC_TITLE_TEXT);
    pictureWindow_ = ::GetDlgItem(m_hWnd, IDC_TITLE_PICTURE);
    if (pictureWindow_) {
        if (live_) {
            animation_.SubclassWindow(pictureWindow_);
            if (animation_.LoadResource(MAKEINTRESOURCEW(IDR_GIF_LIVE), L"GIF"))
                animation_.Play();
        } else {
            stillPicture_.SubclassWindow(pictureWindow_);
            ::SendMessageW(pictureWindow_, STM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(still_));
        }
        RECT rc{};
        ::GetWindowRect(pictureWindow_, &rc);
        picture_ = SIZE{rc.right - rc.left, rc.bottom - rc.top};
    }
    if (live_)
        CreateLinks();
    if (titleStatic_) {
        if (!title_.empty()) {
            ::SendMessageW(titleStatic_, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_.get()),
                           TRUE);
            ::SetWindowTextW(titleStatic_, title_.c_str());
        } else {
            ::ShowWindow(titleStatic_, SW_HIDE);
        }
    }
}

void CViewTitleBar::CreateLinks() {
    const std::vector<std::int32_t> path = host_.GetNavigationPath();
    for (std::int32_t kind : path) {
        auto link = std::make_unique<CLinkLabel>(this);
        const UINT text = BreadcrumbText(kind);
        link->SetText(text ? CWString(text) : CWString());
        link->SetViewKind(kind);
        links_.push_back(std::move(link));
    }
    for (std::size_t i = 0; i < links_.size(); ++i) {
        if (i > 0)
            separators_.push_back(::CreateWindowExW(0, L"STATIC", L">>",
                                                    WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 0, 0,
                                                    m_hWnd, nullptr, nullptr, nullptr));
        CLinkLabel& link = *links_[i];
        link.SetColours(RGB(0, 0, 255), ::GetSysColor(COLOR_BTNFACE));
        link.Create(m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE);
        if (HWND w = link.m_hWnd)
            ::SetWindowTextW(w, link.Text().c_str());
        link.SetClickable(i + 1 < links_.size());
    }
}

void CViewTitleBar::DestroyLinks() {
    links_.clear();
    for (HWND separator : separators_)
        if (::IsWindow(separator))
            ::DestroyWindow(separator);
    separators_.clear();
}

void CViewTitleBar::Layout() {
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0)
        return;
    const int pictureX = w - 3 - picture_.cx;
    if (pictureWindow_)
        ::MoveWindow(pictureWindow_, pictureX, 3, picture_.cx, picture_.cy, TRUE);
    int x = 3;
    if (live_) {
        SIZE separator{};
        if (!separators_.empty()) {
            HDC dc = ::GetDC(m_hWnd);
            if (dc) {
                ::GetTextExtentPoint32W(dc, L">>", 2, &separator);
                ::ReleaseDC(m_hWnd, dc);
            }
        }
        for (std::size_t i = 0; i < links_.size(); ++i) {
            if (i > 0 && i - 1 < separators_.size()) {
                const int y = h - (h - separator.cy) / 2 - separator.cy;
                ::MoveWindow(separators_[i - 1], x, y, separator.cx, separator.cy, TRUE);
                x += separator.cx + 3;
            }
            const SIZE size = links_[i]->GetSize();
            ::MoveWindow(links_[i]->m_hWnd, x, 0, size.cx, h, TRUE);
            x += size.cx + 3;
        }
    }
    if (titleStatic_ && !title_.empty())
        ::MoveWindow(titleStatic_, x, 0, pictureX - 3 - x, h, TRUE);
}

BOOL CViewTitleBar::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                         LRESULT& lResult, DWORD mapId) {
    if (mapId == kMapLinkLabel)
        return owner_
                   ? owner_->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapTitleBar)
                   : FALSE;
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = TRUE;
        return TRUE;
    case WM_SIZE:
        Layout();
        lResult = 0;
        return TRUE;
    case WM_RBUTTONUP:
        ::PostMessageW(::GetParent(hWnd), WM_OBD_TITLE_RIGHT_CLICK, 0, 0);
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        titleFont_.reset();
        DestroyLinks();
        if (live_)
            animation_.Stop();
        // The picture gets its own procedure back while it still carries ours.
        if (live_ && animation_.m_hWnd)
            animation_.UnsubclassWindow();
        else if (!live_ && stillPicture_.m_hWnd)
            stillPicture_.UnsubclassWindow();
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace obdcontrol
