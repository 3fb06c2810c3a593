/*
 * Shows a bitmap chosen by tester type and VCI mode, centred vertically on a plain background. The
 * picture is loaded when the window is created and again on ReloadPicture, and its size is kept
 * for painting. A right click opens a menu from the owner, whose commands come back to this window
 * and are passed on to the parent. Printing and export are refused with E_NOTIMPL.
 */
#include "TesterPictureView.h"

#include "ViewIds.h"

#include "kvatlwin/Module.h"

#include <algorithm>

namespace kvlink {

namespace {

// A COLORREF has blue in its high byte, so this is red 160, green 183, blue 207.
constexpr COLORREF kBackground = 0xCFB7A0;

} // namespace

CTesterPictureView::CTesterPictureView(long testerType, IViewOwner& owner)
    : m_testerType(testerType), m_owner(owner) {}

CTesterPictureView::~CTesterPictureView() {
    DestroyWindow();
}

kvatl::CWndClassInfo& CTesterPictureView::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvTesterPictureView", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)}};
    return info;
}

bool CTesterPictureView::Create(HWND parent, const RECT& area) {
    return kvatl::CWindowImpl<CTesterPictureView>::Create(
               parent, area, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
               WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME) != nullptr;
}

// Can be called again without effect, as the destructor does after an earlier call: the handle and
// the picture are empty by then.
void CTesterPictureView::DestroyWindow() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_picture.reset();
}

// Types 0 and 1 share one picture outside VCI mode and have their own within it. Any other type
// gets the gas analyzer, whatever the mode.
UINT CTesterPictureView::PictureId(long testerType, bool vciMode) {
    switch (testerType) {
    case 0:
        return vciMode ? IDB_PICTURE_FENNICK_VCI : IDB_PICTURE_TESTER;
    case 1:
        return vciMode ? IDB_PICTURE_PAX1_VCI : IDB_PICTURE_TESTER;
    default:
        return IDB_PICTURE_GAS_ANALYZER;
    }
}

// The mode is asked for at each load, so a reload follows a change of it. If loading fails, both
// sizes stay 0 and OnPaint draws the background only.
void CTesterPictureView::LoadPicture() {
    m_picture.reset();
    m_width = m_height = 0;
    m_pictureId = PictureId(m_testerType, m_owner.VciMode() != 0);
    m_picture.reset(static_cast<HBITMAP>(::LoadImageA(
        kvatl::ModuleInstance(), MAKEINTRESOURCEA(m_pictureId), IMAGE_BITMAP, 0, 0, 0)));
    BITMAP info{};
    if (m_picture && ::GetObjectA(m_picture.get(), sizeof info, &info)) {
        m_width = info.bmWidth;
        m_height = info.bmHeight;
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CTesterPictureView::OnPaint() {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!dc)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    kvcom::unique_hbrush background(::CreateSolidBrush(kBackground));
    ::FillRect(dc, &client, background.get());
    if (m_picture) {
        // The part of the picture under the vertical toolbar is skipped.
        const long sourceX = m_owner.ToolbarWidth();
        // With a toolbar 50 wide and a picture 1000 wide, 950 columns remain: a client width of
        // 800 shows 800 of them, one of 1200 shows all 950.
        const long width = std::min<long>(client.right, m_width - sourceX);
        long y = 0, height = client.bottom;
        // A picture 400 high in a client area of 600 starts at y 100; in one of 300 it starts at 0
        // and its lower 100 rows are cut off.
        if (client.bottom >= m_height) {
            height = m_height;
            y = (client.bottom - m_height) / 2;
        }
        kvcom::unique_hdc memory(::CreateCompatibleDC(dc));
        if (memory && width > 0) {
            // A bitmap can be selected into only one context at a time, so it must be released
            // again for the next paint.
            HGDIOBJ old = ::SelectObject(memory.get(), m_picture.get());
            ::BitBlt(dc, 0, y, width, height, memory.get(), sourceX, 0, SRCCOPY);
            ::SelectObject(memory.get(), old);
        }
    }
    ::EndPaint(m_hWnd, &ps);
}

void CTesterPictureView::ShowTesterMenu() {
    HMENU menu = m_owner.GetToolbarPopupMenu(1);
    if (!menu)
        return;
    POINT p{};
    ::GetCursorPos(&p);
    ::TrackPopupMenu(menu, TPM_LEFTBUTTON, p.x, p.y, 0, m_hWnd, nullptr);
}

BOOL CTesterPictureView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                              LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    lResult = 0;
    switch (msg) {
    case WM_CREATE:
        LoadPicture();
        return TRUE;
    // Also frees the picture when the window is destroyed from outside, for example together with
    // its parent.
    case WM_DESTROY:
        m_picture.reset();
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_RBUTTONUP:
        ShowTesterMenu();
        return TRUE;
    case WM_COMMAND:
        // Menu choices arrive here because this window owns the popup. They are posted, so the
        // parent handles them after this message has returned; ids outside the range are left
        // unhandled.
        if (LOWORD(wParam) >= IDM_TOOLBAR_HIDE && LOWORD(wParam) <= IDM_VIEW_LAST_COMMAND) {
            ::PostMessageA(::GetParent(hWnd), WM_COMMAND, LOWORD(wParam), 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The outputs are still filled in: no further page, and no height used below the top of the area.
HRESULT CTesterPictureView::PrintPage(HDC, long, bool, const RECT& area, short* morePages,
                                      long* bottomReached) {
    if (morePages)
        *morePages = 0;
    if (bottomReached)
        *bottomReached = area.top;
    return E_NOTIMPL; // the control refuses to print the tester's picture
}

HRESULT CTesterPictureView::ExportImage(HBITMAP* image) {
    if (image)
        *image = nullptr;
    return E_NOTIMPL;
}

} // namespace kvlink
