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
    : kvatl::CDialogImpl(IDD_TITLE_BAR), m_owner(owner), m_host(host), m_live(live),
      m_titleFont(CreateCaptionFont()) {}

CViewTitleBar::~CViewTitleBar() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

void CViewTitleBar::SetText(const CWString& title) {
    if (title != m_title)
        m_title = title;
    if (m_titleStatic)
        ::SetWindowTextW(m_titleStatic, m_title.c_str());
}

void CViewTitleBar::SetBitmap(HBITMAP bitmap) {
    m_still = bitmap;
    if (!m_live && m_pictureWindow)
        ::SendMessageW(m_pictureWindow, STM_SETIMAGE, IMAGE_BITMAP,
                       reinterpret_cast<LPARAM>(m_still));
}

void CViewTitleBar::Rebuild() {
    if (!m_live || !m_hWnd)
        return;
    DestroyLinks();
    CreateLinks();
    Layout();
}

void CViewTitleBar::OnInit() {
    // Found among the view's children by its template number.
    ::SetWindowLongPtrW(m_hWnd, GWLP_ID, IDD_TITLE_BAR);
    m_titleStatic = ::GetDlgItem(m_hWnd, IDC_TITLE_TEXT);
    m_pictureWindow = ::GetDlgItem(m_hWnd, IDC_TITLE_PICTURE);
    if (m_pictureWindow) {
        if (m_live) {
            m_animation.SubclassWindow(m_pictureWindow);
            if (m_animation.LoadResource(MAKEINTRESOURCEW(IDR_GIF_LIVE), L"GIF"))
                m_animation.Play();
        } else {
            m_stillPicture.SubclassWindow(m_pictureWindow);
            ::SendMessageW(m_pictureWindow, STM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(m_still));
        }
        RECT rc{};
        ::GetWindowRect(m_pictureWindow, &rc);
        m_picture = SIZE{rc.right - rc.left, rc.bottom - rc.top};
    }
    if (m_live)
        CreateLinks();
    if (m_titleStatic) {
        if (!m_title.empty()) {
            ::SendMessageW(m_titleStatic, WM_SETFONT, reinterpret_cast<WPARAM>(m_titleFont.get()),
                           TRUE);
            ::SetWindowTextW(m_titleStatic, m_title.c_str());
        } else {
            ::ShowWindow(m_titleStatic, SW_HIDE);
        }
    }
}

void CViewTitleBar::CreateLinks() {
    const std::vector<std::int32_t> path = m_host.GetNavigationPath();
    for (std::int32_t kind : path) {
        auto link = std::make_unique<CLinkLabel>(this);
        const UINT text = BreadcrumbText(kind);
        link->SetText(text ? CWString(text) : CWString());
        link->SetViewKind(kind);
        m_links.push_back(std::move(link));
    }
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        if (i > 0)
            m_separators.push_back(::CreateWindowExW(0, L"STATIC", L">>",
                                                     WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 0, 0,
                                                     m_hWnd, nullptr, nullptr, nullptr));
        CLinkLabel& link = *m_links[i];
        link.SetColours(RGB(0, 0, 255), ::GetSysColor(COLOR_BTNFACE));
        link.Create(m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE);
        if (HWND w = link.m_hWnd)
            ::SetWindowTextW(w, link.Text().c_str());
        link.SetClickable(i + 1 < m_links.size());
    }
}

void CViewTitleBar::DestroyLinks() {
    m_links.clear();
    for (HWND separator : m_separators)
        if (::IsWindow(separator))
            ::DestroyWindow(separator);
    m_separators.clear();
}

void CViewTitleBar::Layout() {
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0)
        return;
    const int pictureX = w - 3 - m_picture.cx;
    if (m_pictureWindow)
        ::MoveWindow(m_pictureWindow, pictureX, 3, m_picture.cx, m_picture.cy, TRUE);
    int x = 3;
    if (m_live) {
        SIZE separator{};
        if (!m_separators.empty()) {
            HDC dc = ::GetDC(m_hWnd);
            if (dc) {
                ::GetTextExtentPoint32W(dc, L">>", 2, &separator);
                ::ReleaseDC(m_hWnd, dc);
            }
        }
        for (std::size_t i = 0; i < m_links.size(); ++i) {
            if (i > 0 && i - 1 < m_separators.size()) {
                const int y = h - (h - separator.cy) / 2 - separator.cy;
                ::MoveWindow(m_separators[i - 1], x, y, separator.cx, separator.cy, TRUE);
                x += separator.cx + 3;
            }
            const SIZE size = m_links[i]->GetSize();
            ::MoveWindow(m_links[i]->m_hWnd, x, 0, size.cx, h, TRUE);
            x += size.cx + 3;
        }
    }
    if (m_titleStatic && !m_title.empty())
        ::MoveWindow(m_titleStatic, x, 0, pictureX - 3 - x, h, TRUE);
}

BOOL CViewTitleBar::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                         LRESULT& lResult, DWORD mapId) {
    if (mapId == kMapLinkLabel)
        return m_owner
                   ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, kMapTitleBar)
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
        m_titleFont.reset();
        DestroyLinks();
        if (m_live)
            m_animation.Stop();
        // The picture gets its own procedure back while it still carries ours.
        if (m_live && m_animation.m_hWnd)
            m_animation.UnsubclassWindow();
        else if (!m_live && m_stillPicture.m_hWnd)
            m_stillPicture.UnsubclassWindow();
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace obdcontrol
