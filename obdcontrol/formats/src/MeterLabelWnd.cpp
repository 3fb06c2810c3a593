/*
 * Shows two hosted label controls side by side with an optional title and lights one of them to
 * present a two-state value. Creating the window makes both controls through WM_CREATE, so texts
 * and lighting can be applied only after that. The title is painted by the window itself, the
 * labels by their controls. Right clicks on a label go to the parent window, and messages not
 * handled here go to the owner's message map.
 */
#include "obdformats/MeterLabelWnd.h"

#include "kvdisplay/DisplayControlIds.h"

#include "kvdisplay/DisplayCalls.h"
#include "kvdisplay/LabelPair.h"

#include <olectl.h>

namespace obdcontrol {

namespace {

constexpr DWORD kHostStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

} // namespace

// Each sink carries the id that its label's child window also gets, and both report to the same
// handler, as a right click means the same on either label.
CMeterLabelWnd::CMeterLabelWnd(kvatl::CMessageMap* owner, BOOL sideTitle)
    : m_firstSink(IDC_METER_LABEL_FIRST, kvdisplay::kLabelEvents, kvdisplay::kLibId,
                  kvdisplay::kLibMajor, kvdisplay::kLibMinor),
      m_secondSink(IDC_METER_LABEL_SECOND, kvdisplay::kLabelEvents, kvdisplay::kLibId,
                   kvdisplay::kLibMajor, kvdisplay::kLibMinor),
      m_owner(owner), m_sideTitle(sideTitle) {
    m_firstSink.On(kvdisplay::kMouseUp, this, &CMeterLabelWnd::OnLabelMouseUp);
    m_secondSink.On(kvdisplay::kMouseUp, this, &CMeterLabelWnd::OnLabelMouseUp);
}

CMeterLabelWnd::~CMeterLabelWnd() {
    // The hosts are torn down in the body, while the sinks they were given still exist.
    m_firstHost.Destroy();
    m_secondHost.Destroy();
}

kvatl::CWndClassInfo& CMeterLabelWnd::GetWndClassInfo() {
    // One static description serves every instance and is set up on first use.
    static kvatl::CWndClassInfo info{kvatl::WndClassSpec{
        nullptr, nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, IDC_ARROW, nullptr}};
    return info;
}

// Takes any rectangle, so the screen and PrintTo share one division: the client area for the one,
// the target box for the other.
MeterLabelLayout CMeterLabelWnd::Layout(const RECT& c, BOOL sideTitle) {
    const kvdisplay::LabelPairLayout pair = kvdisplay::LayOutLabelPair(c, sideTitle != FALSE);
    return MeterLabelLayout{pair.caption, pair.first, pair.second};
}

// Runs inside WM_CREATE, with m_hWnd already set. If the first label fails the second is not
// attempted, and SetTexts and ShowLabel then answer E_POINTER.
HRESULT CMeterLabelWnd::CreateControls() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const MeterLabelLayout layout = Layout(client, m_sideTitle);
    m_titleRect = layout.title;
    auto setUp = [](IDispatch* label) { return kvdisplay::SetUpLabel(label); };
    HRESULT hr =
        m_firstHost.Create(m_hWnd, layout.first, kHostStyle, IDC_METER_LABEL_FIRST,
                           kvdisplay::kLabelClsid, kvdisplay::kLabelDispatch, &m_firstSink, setUp);
    if (FAILED(hr))
        return hr;
    return m_secondHost.Create(m_hWnd, layout.second, kHostStyle, IDC_METER_LABEL_SECOND,
                               kvdisplay::kLabelClsid, kvdisplay::kLabelDispatch, &m_secondSink,
                               setUp);
}

HRESULT CMeterLabelWnd::SetTexts(const CWString& first, const CWString& second) {
    // The texts are remembered even when a control is missing and the call fails.
    m_firstText = first;
    m_secondText = second;
    IDispatch* a = m_firstHost.Control();
    IDispatch* b = m_secondHost.Control();
    if (!a || !b)
        return E_POINTER;
    HRESULT hr = kvdisplay::PutLabelText(a, first.c_str());
    if (SUCCEEDED(hr))
        hr = kvdisplay::PutLabelText(b, second.c_str());
    return hr;
}

// Only stores the values and asks for no repaint, so a title set after the window is visible
// appears with the next paint.
void CMeterLabelWnd::SetTitle(const CWString& text, COLORREF colour) {
    if (m_title != text)
        m_title = text;
    m_titleColour = colour;
}

// Only the value 1 counts as the first state; every other number is treated like 0. The choice is
// stored in m_lit even if the controls are missing.
HRESULT CMeterLabelWnd::ShowLabel(int which) {
    m_lit = which;
    IDispatch* a = m_firstHost.Control();
    IDispatch* b = m_secondHost.Control();
    if (!a || !b)
        return E_POINTER;
    return kvdisplay::LightLabels(a, b, which == 1);
}

void CMeterLabelWnd::PaintTitle(HDC dc, const RECT& box) {
    // The font is made on the first use, by screen or print, and kept for later ones.
    if (!m_titleFont)
        m_titleFont.reset(kvdisplay::CreateCaptionFont());
    kvdisplay::DrawCaption(dc, box, m_title.c_str(), m_titleColour, m_titleFont.get());
}

// The rectangle is in the coordinates of the given DC. The title is drawn only for the side title
// form, and the second label is rendered only if the first one succeeded, so a failure can leave a
// partial picture.
HRESULT CMeterLabelWnd::PrintTo(HDC dc, int left, int top, int right, int bottom) {
    const MeterLabelLayout layout = Layout(RECT{left, top, right, bottom}, m_sideTitle);
    if (m_sideTitle)
        PaintTitle(dc, layout.title);
    HRESULT hr = kvdisplay::calls::RenderPicture(m_firstHost.Control(), kvdisplay::kLabelPicture,
                                                 dc, layout.first);
    if (SUCCEEDED(hr))
        hr = kvdisplay::calls::RenderPicture(m_secondHost.Control(), kvdisplay::kLabelPicture, dc,
                                             layout.second);
    return hr;
}

void CMeterLabelWnd::OnLabelMouseUp(short button, short, long, long) {
    // A right click on a label opens the owning format window's menu.
    if (button == kvdisplay::kRightButton && m_hWnd)
        ::SendMessageW(::GetParent(m_hWnd), WM_RBUTTONUP, 0, 0);
}

BOOL CMeterLabelWnd::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId == 0) {
        switch (msg) {
        case WM_CREATE:
            // A label that cannot be made leaves the window blank.
            CreateControls();
            lResult = 0;
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hWnd, &ps);
            const RECT& t = m_titleRect;
            const int w = t.right - t.left, h = t.bottom - t.top;
            // An empty title rectangle skips the drawing, as no bitmap of that size could be used.
            // A title at 10, 5 to 110, 25 is drawn as a 100 by 20 picture at the origin and copied
            // to 10, 5, which avoids flicker.
            if (w > 0 && h > 0) {
                HDC mem = ::CreateCompatibleDC(dc);
                kvatl::unique_hbitmap bitmap(::CreateCompatibleBitmap(dc, w, h));
                // The former bitmap is selected back before the DC is deleted, so that ours is
                // free when its holder deletes it at the end of the block.
                HGDIOBJ old = ::SelectObject(mem, bitmap.get());
                RECT local{0, 0, w, h};
                ::FillRect(mem, &local, ::GetSysColorBrush(COLOR_BTNFACE));
                PaintTitle(mem, local);
                ::BitBlt(dc, t.left, t.top, w, h, mem, 0, 0, SRCCOPY);
                ::SelectObject(mem, old);
                ::DeleteDC(mem);
            }
            ::EndPaint(hWnd, &ps);
            // The labels paint over the new background.
            for (HWND host : {m_firstHost.Host(), m_secondHost.Host()})
                if (host)
                    if (HWND control = ::GetWindow(host, GW_CHILD)) {
                        ::InvalidateRect(control, nullptr, FALSE);
                        ::UpdateWindow(control);
                    }
            lResult = 0;
            return TRUE;
        }
        // Reported as handled so the owner does not see it; the hosts are destroyed by the
        // destructor.
        case WM_DESTROY:
            lResult = 0;
            return TRUE;
        default:
            break;
        }
    }
    // The owner gets these under a map number of its own. Under 0, the format window would take
    // the label's messages for its own, and a WM_SIZE of the label would start a rebuild.
    return m_owner ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult,
                                                   METER_LABEL_OWNER_MAP)
                   : FALSE;
}

} // namespace obdcontrol
