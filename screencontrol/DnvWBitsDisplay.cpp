// The tester screen control's display windows: their creation, their layout
// and which of them show.
#include "DnvWBitsCtrl.h"

#include "kvwidgets/VerticalToolbar.h"

namespace dnvwbits {
namespace {

struct FaceGeometry {
    UINT bitmap = 0;
    POINT origin{};
    SIZE shown{};
};

FaceGeometry GeometryOf(long type) {
    switch (type) {
    case DNV_WBITS_TESTER_TYPE_FENNICK:
        return {IDB_WBITS_FACE_FENNICK, {110, 163}, {320, 360}};
    case DNV_WBITS_TESTER_TYPE_GASANALYZER:
        return {IDB_WBITS_FACE_GASANALYZER, {114, 63}, {320, 280}};
    case DNV_WBITS_TESTER_TYPE_NVH_N6:
        return {IDB_WBITS_FACE_NVH_N6, {107, 116}, {320, 280}};
    default:
        return {};
    }
}

UINT InstructionOf(long type) {
    switch (type) {
    case DNV_WBITS_TESTER_TYPE_FENNICK:
        return IDS_WBITS_INSTRUCTION_FENNICK;
    case DNV_WBITS_TESTER_TYPE_GASANALYZER:
        return IDS_WBITS_INSTRUCTION_GASANALYZER;
    case DNV_WBITS_TESTER_TYPE_NVH_N6:
        return IDS_WBITS_INSTRUCTION_NVH_N6;
    default:
        return 0;
    }
}

HBITMAP LoadPicture(UINT id) {
    return static_cast<HBITMAP>(
        ::LoadImageW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
}

void Show(HWND window, bool show) {
    if (window)
        ::ShowWindow(window, show ? SW_SHOWNA : SW_HIDE);
}

} // namespace

int CDnvWBitsCtrl::ToolbarWidth() const {
    return m_toolbarState == 0 ? 0 : m_toolbarState == 1 ? 68 : 150;
}

void CDnvWBitsCtrl::OnInitDialog() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    RECT bar = client;
    bar.right = bar.left + ToolbarWidth();
    m_toolbar =
        std::make_unique<kvwidgets::CVerticalToolbar>(static_cast<kvatl::CMessageMap*>(this));
    m_toolbar->Create(m_hWnd, bar, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN,
                      WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE);
    m_clearIcon.reset(LoadPicture(IDB_WBITS_CLEAR));
    m_clearIconDown.reset(LoadPicture(IDB_WBITS_CLEAR_DOWN));
    m_connectIcon.reset(LoadPicture(IDB_WBITS_CONNECT));
    m_connectIconDown.reset(LoadPicture(IDB_WBITS_CONNECT_DOWN));
    RebuildToolbar();

    const RECT none{};
    m_scrollView.Create(m_hWnd, none, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    m_faceView.Create(m_scrollView.m_hWnd, none, nullptr, WS_CHILD | WS_VISIBLE);
    LoadFace();
    m_scrollView.SetScrollSize(m_faceView.BitmapSize());
    m_screenView.Create(m_scrollView.m_hWnd, none, nullptr, WS_CHILD);
    m_infoView.Create(m_scrollView.m_hWnd, none, nullptr, WS_CHILD);
    m_connectView.Create(m_scrollView.m_hWnd, none, nullptr, WS_CHILD);
    m_connectView.SetSourceOffset(ToolbarWidth());
    m_connectView.SetBitmap(LoadPicture(IDB_WBITS_CONNECT_PICTURE));
    m_connectView.SetBackground(kDisplayBackground);
    UpdateDisplay();
    LayoutDisplay();
}

void CDnvWBitsCtrl::LoadFace() {
    const FaceGeometry face = GeometryOf(m_testerType);
    HBITMAP previous = m_faceView.Bitmap();
    m_faceView.SetBitmap(face.bitmap ? LoadPicture(face.bitmap) : nullptr);
    // The view owns its face: the one it no longer shows goes.
    if (previous)
        ::DeleteObject(previous);
    if (const UINT text = InstructionOf(m_testerType))
        m_infoView.SetText(LoadText(text));
    else
        m_infoView.SetText(std::wstring());
}

void CDnvWBitsCtrl::RebuildToolbar() {
    if (!m_toolbar || !m_toolbar->m_hWnd)
        return;
    m_toolbar->RemoveAllButtons();
    HINSTANCE module = kvatl::ModuleInstance();
    if (m_showReturnButton)
        m_toolbar->AddButton(module, m_clearIcon.get(), m_clearIcon.get(), m_clearIconDown.get(),
                             ID_WBITS_CLEAR_BUTTON, IDS_WBITS_CLEAR, IDS_WBITS_CLEAR_TIP,
                             kvwidgets::CVerticalToolbar::kButton);
    if (m_showConnectButton) {
        m_toolbar->AddButton(module, m_connectIcon.get(), m_connectIcon.get(),
                             m_connectIconDown.get(), ID_WBITS_CONNECT, IDS_WBITS_CONNECT,
                             IDS_WBITS_CONNECT_TIP, kvwidgets::CVerticalToolbar::kButton);
        m_toolbar->EnableButton(ID_WBITS_CONNECT, m_connectEnabled);
    }
}

void CDnvWBitsCtrl::LayoutDisplay() {
    if (!m_hWnd || !m_scrollView.m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int bar = ToolbarWidth();
    if (m_toolbar && m_toolbar->m_hWnd) {
        ::MoveWindow(m_toolbar->m_hWnd, client.left, client.top, bar, client.bottom - client.top,
                     TRUE);
        Show(m_toolbar->m_hWnd, bar > 0);
    }
    const int w = client.right - client.left - bar;
    const int h = client.bottom - client.top;
    ::MoveWindow(m_scrollView.m_hWnd, client.left + bar, client.top, w > 0 ? w : 0, h, TRUE);
    m_connectView.SetSourceOffset(bar);
    ::MoveWindow(m_connectView.m_hWnd, 0, 0, w, h, TRUE);
    const SIZE face = m_faceView.BitmapSize();
    const int x = face.cx < w ? w / 2 - face.cx / 2 : 0;
    const int y = face.cy < h ? h / 2 - face.cy / 2 : 0;
    ::MoveWindow(m_faceView.m_hWnd, x, y, face.cx, face.cy, TRUE);
    ::MoveWindow(m_infoView.m_hWnd, 0, 0, x, h, TRUE);
    const FaceGeometry geometry = GeometryOf(m_testerType);
    ::MoveWindow(m_screenView.m_hWnd, x + geometry.origin.x, y + geometry.origin.y,
                 geometry.shown.cx, geometry.shown.cy, TRUE);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CDnvWBitsCtrl::UpdateDisplay() {
    if (!m_scrollView.m_hWnd)
        return;
    m_screenView.SetBitmap(m_record.get());
    if (!m_activated) {
        Show(m_faceView.m_hWnd, m_faceBeforeActivate);
        Show(m_screenView.m_hWnd, false);
        Show(m_infoView.m_hWnd, false);
        Show(m_connectView.m_hWnd, false);
        return;
    }
    Show(m_connectView.m_hWnd, !m_faceShown);
    Show(m_faceView.m_hWnd, m_faceShown);
    Show(m_screenView.m_hWnd, m_faceShown);
    Show(m_infoView.m_hWnd, m_faceShown);
    if (m_toolbar && m_toolbar->m_hWnd)
        m_toolbar->EnableButton(ID_WBITS_CONNECT, m_connectEnabled);
}

} // namespace dnvwbits
