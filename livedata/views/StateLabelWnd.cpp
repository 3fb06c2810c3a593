/*
 * Shows a two-state value as a pair of label controls, of which one is lit, with an optional
 * caption beside them. Creating the window also creates the labels, through WM_CREATE, so texts
 * and state are to be set after Create. The window paints only the caption itself; the labels are
 * child controls that paint on their own and report clicks through event sinks. DrawTo repeats the
 * same layout for another device context, using the stored caption and the controls' pictures.
 */
#include "StateLabelWnd.h"

#include "kvdisplay/DisplayCalls.h"
#include "kvdisplay/DisplayControlIds.h"
#include "kvdisplay/LabelPair.h"
#include "kvlink/LinkGdi.h"

namespace kvlink {

namespace {

constexpr DWORD kHostStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// Repaints the control's own window inside the host, or the host when it has no child.
// UpdateWindow makes the paint happen before the call returns.
void RepaintControl(HWND host) {
    if (!host)
        return;
    HWND control = ::GetWindow(host, GW_CHILD);
    HWND target = control ? control : host;
    ::InvalidateRect(target, nullptr, FALSE);
    ::UpdateWindow(target);
}

} // namespace

// The sinks get the same ids as the controls they listen to, and both lead to one handler, as a
// right click means the same on either label.
CStateLabelWnd::CStateLabelWnd(bool stacked)
    : m_stacked(stacked),
      m_firstSink(kStateLabelFirstId, kvdisplay::kLabelEvents, kvdisplay::kLibId,
                  kvdisplay::kLibMajor, kvdisplay::kLibMinor),
      m_secondSink(kStateLabelSecondId, kvdisplay::kLabelEvents, kvdisplay::kLibId,
                   kvdisplay::kLibMajor, kvdisplay::kLibMinor) {
    m_firstSink.On(kvdisplay::kMouseUp, this, &CStateLabelWnd::OnLabelMouseUp);
    m_secondSink.On(kvdisplay::kMouseUp, this, &CStateLabelWnd::OnLabelMouseUp);
}

// The controls go first, while the window that holds them still exists.
CStateLabelWnd::~CStateLabelWnd() {
    m_first.Destroy();
    m_second.Destroy();
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

kvatl::CWndClassInfo& CStateLabelWnd::GetWndClassInfo() {
    // One static object serves all windows of this class. Adding 1 to the colour index is the
    // Win32 way to name a system colour as a class brush.
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvStateLabelWnd", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}};
    return info;
}

bool CStateLabelWnd::Create(HWND parent, const RECT& rect, UINT id) {
    return kvatl::CWindowImpl<CStateLabelWnd>::Create(parent, rect, nullptr,
                                                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                                      static_cast<UINT_PTR>(id)) != nullptr;
}

HRESULT CStateLabelWnd::CreateControls() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const kvdisplay::LabelPairLayout layout = kvdisplay::LayOutLabelPair(client, m_stacked);
    // Left empty when the labels stand side by side; OnPaint then finds a width of 0 and draws no
    // caption.
    m_captionRect = m_stacked ? layout.caption : RECT{};
    auto setUp = [](IDispatch* label) { return kvdisplay::SetUpLabel(label); };
    HRESULT hr =
        m_first.Create(m_hWnd, layout.first, kHostStyle, kStateLabelFirstId, kvdisplay::kLabelClsid,
                       kvdisplay::kLabelDispatch, &m_firstSink, setUp);
    if (SUCCEEDED(hr))
        hr = m_second.Create(m_hWnd, layout.second, kHostStyle, kStateLabelSecondId,
                             kvdisplay::kLabelClsid, kvdisplay::kLabelDispatch, &m_secondSink,
                             setUp);
    return hr;
}

// The texts are stored even if a label is absent.
void CStateLabelWnd::SetTexts(const std::wstring& on, const std::wstring& off) {
    m_onText = on;
    m_offText = off;
    // A label that could not be made is skipped.
    if (m_first.Control())
        kvdisplay::PutLabelText(m_first.Control(), m_onText.c_str());
    if (m_second.Control())
        kvdisplay::PutLabelText(m_second.Control(), m_offText.c_str());
}

void CStateLabelWnd::SetState(long state) {
    m_state = state;
    kvdisplay::LightLabels(m_first.Control(), m_second.Control(), state == 1);
}

// Only stores the values; the window shows them at its next paint.
void CStateLabelWnd::SetCaption(const std::wstring& caption, COLORREF colour) {
    m_caption = caption;
    m_captionColour = colour;
}

// Made at first use and kept for the window's life, shared by OnPaint and DrawTo. If making it
// fails, the next call tries again.
HFONT CStateLabelWnd::CaptionFont() {
    if (!m_captionFont)
        m_captionFont.reset(kvdisplay::CreateCaptionFont());
    return m_captionFont.get();
}

// Composes the caption in a memory bitmap and copies it in one go, which avoids flicker. If the
// bitmap cannot be made, the caption is left out but the labels are still repainted.
void CStateLabelWnd::OnPaint() {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    const RECT& c = m_captionRect;
    const long w = c.right - c.left, h = c.bottom - c.top;
    if (dc && w > 0 && h > 0) {
        kvcom::unique_hdc memory(::CreateCompatibleDC(dc));
        kvcom::unique_hbitmap bitmap(::CreateCompatibleBitmap(dc, w, h));
        if (memory && bitmap) {
            // The old bitmap has to be selected back before the block ends, because GDI does not
            // delete a bitmap that is still selected into a context.
            HGDIOBJ old = ::SelectObject(memory.get(), bitmap.get());
            RECT local{0, 0, w, h};
            ::FillRect(memory.get(), &local, ::GetSysColorBrush(COLOR_BTNFACE));
            kvdisplay::DrawCaption(memory.get(), local, m_caption.c_str(), m_captionColour,
                                   CaptionFont());
            BlitMemoryDC(c, memory.get(), dc);
            ::SelectObject(memory.get(), old);
        }
    }
    // The labels paint over the new background.
    RepaintControl(m_first.Host());
    RepaintControl(m_second.Host());
    ::EndPaint(m_hWnd, &ps);
}

// Lays the parts out anew in the given rectangle, so the output can have another size than the
// window.
void CStateLabelWnd::DrawTo(HDC dc, const RECT& rect) {
    const kvdisplay::LabelPairLayout layout = kvdisplay::LayOutLabelPair(rect, m_stacked);
    if (m_stacked)
        kvdisplay::DrawCaption(dc, layout.caption, m_caption.c_str(), m_captionColour,
                               CaptionFont());
    if (m_first.Control())
        kvdisplay::calls::RenderPicture(m_first.Control(), kvdisplay::kLabelPicture, dc,
                                        layout.first);
    if (m_second.Control())
        kvdisplay::calls::RenderPicture(m_second.Control(), kvdisplay::kLabelPicture, dc,
                                        layout.second);
}

// A click on a label reaches the control and not this window, so it comes in as an event. Clicks
// on the bare window arrive as WM_RBUTTONUP and send the parent the same message.
void CStateLabelWnd::OnLabelMouseUp(short button, short, long, long) {
    if (button == kvdisplay::kRightButton && m_hWnd)
        ::SendMessageA(::GetParent(m_hWnd), kMsgStateLabelPopup, 0, 0);
}

BOOL CStateLabelWnd::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM, LPARAM, LRESULT& lResult,
                                          DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_CREATE:
        // A label that cannot be made leaves its half (and the next) empty;
        // the window stays.
        CreateControls();
        lResult = 0;
        return TRUE;
    case WM_PAINT:
        OnPaint();
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        lResult = 0;
        return TRUE;
    case WM_RBUTTONUP:
        ::SendMessageA(::GetParent(hWnd), kMsgStateLabelPopup, 0, 0);
        lResult = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace kvlink
