/*
 * Draws a framed panel with a title strip, a hosted meter control and a value box, in either the
 * gauge or the analog meter form. The base class drives it: Layout fixes the rectangles,
 * SetUpControl dresses the new control, and painting fits the fonts before PaintContent uses them.
 * The control draws itself on screen, while the title, frame and value text are drawn here from
 * state held in the bases.
 */
#include "obdformats/GaugeFormatWnd.h"

#include "kvdisplay/DisplayControlIds.h"

#include "obdgdi/GdiHelpers.h"

#include "MeterCalls.h"

namespace obdcontrol {

using namespace metercalls;

CGaugeFormatWnd::CGaugeFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                                 ISubviewController& controller, CObdDataSet& dataContext,
                                 int subviewNumber, int live, int requestKind, CEcuRecord* ecu,
                                 std::int32_t ddp, BOOL available, CDdpInfo* info, int key,
                                 BOOL gauge)
    : CMeterControlWnd(owner, viewRecord, controller, dataContext, subviewNumber, live, requestKind,
                       ecu, ddp, available, info, key, gauge ? kFormatGauge : kFormatAnalogMeter,
                       kvdisplay::kGaugeEvents),
      m_gauge(gauge) {}

CGaugeFormatWnd::~CGaugeFormatWnd() = default;

const CLSID& CGaugeFormatWnd::ControlClsid() const {
    return kvdisplay::kGaugeClsid;
}

const IID& CGaugeFormatWnd::ControlDispatch() const {
    return kvdisplay::kGaugeDispatch;
}

DWORD CGaugeFormatWnd::HostStyle() const {
    return WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

void CGaugeFormatWnd::BuildContextMenu(HMENU popup) {
    PrepareMenu(popup, FormatCommand(m_gauge ? kFormatGauge : kFormatAnalogMeter), m_ddp, m_info,
                m_noUnitText);
}

// Cuts the client area into strips by percentage, in integer arithmetic. A 220 by 220 client gives
// a frame from 10 to 210; the title spans y 11 to 39, the control x 20 to 200 and y 40 to 170, and
// the caption y 174 to 204. An empty client returns false, and CreateControls then builds nothing.
bool CGaugeFormatWnd::Layout() {
    ::GetClientRect(m_hWnd, &m_clientRect);
    if (::IsRectEmpty(&m_clientRect))
        return false;
    m_frame = m_clientRect;
    ::InflateRect(&m_frame, -10, -10);
    const RECT& f = m_frame;
    const int w = f.right - f.left, h = f.bottom - f.top;
    m_titleRect = RECT{f.left, f.top, f.right, f.top + h * 15 / 100};
    ::InflateRect(&m_titleRect, -1, -1);
    m_controlRect = RECT{f.left, f.top, f.left + w * 90 / 100, f.top + h * 65 / 100};
    ::OffsetRect(&m_controlRect, w * 10 / 200, h * 15 / 100);
    m_captionRect = RECT{f.left, f.top, f.left + w * 90 / 100, f.top + h * 15 / 100};
    ::OffsetRect(&m_captionRect, w * 10 / 200, h * 82 / 100);
    BuildTitle();
    return true;
}

HRESULT CGaugeFormatWnd::SetUpControl(IDispatch* gauge) {
    const bool high = IsHighColour(m_hWnd);
    const long look = m_gauge ? (high ? 7 : 1) : (high ? 8 : 2);
    HRESULT hr = kvatl::DispatchDriver(gauge).Invoke1(kvdisplay::kMeterLook, I4(look));
    if (SUCCEEDED(hr))
        hr = Put(gauge, DISPID_BACKCOLOR, I4(static_cast<long>(::GetSysColor(COLOR_BTNFACE))));
    if (SUCCEEDED(hr))
        hr = SetBoldFont(gauge);
    // Pointer 1 is fetched with the control passed in, as this runs while the host is still
    // creating it. The minimum marker is added before the maximum because ShowValues sets pointer
    // 2 from m_rangeLow and pointer 3 from m_rangeHigh.
    kvcom::com_ptr<IDispatch> needle;
    if (SUCCEEDED(hr))
        hr = Pointer(1, needle.put(), gauge);
    if (SUCCEEDED(hr))
        hr = PutAll(
            needle.get(),
            {{6, I4(5)}, {kvdisplay::kPointerColour, I4(RGB(0, 0, 0))}, {8, I4(1)}, {2, I4(0)}});
    if (SUCCEEDED(hr))
        hr = AddPointer(
            gauge,
            {{6, I4(1)}, {kvdisplay::kPointerColour, I4(meterlook::kMinimumMarker)}, {8, I4(1)}});
    if (SUCCEEDED(hr))
        hr = AddPointer(
            gauge, {{6, I4(1)}, {kvdisplay::kPointerColour, I4(meterlook::kMaximum)}, {8, I4(1)}});
    return hr;
}

// The value text is painted by this window and not by the control, so hiding the needle alone
// would leave the old text on screen.
void CGaugeFormatWnd::AfterHide() {
    ::InvalidateRect(m_hWnd, &m_captionRect, FALSE);
}

void CGaugeFormatWnd::FitFonts(HDC dc) {
    // The copies are shrunk by the same two pixels that DrawCentred takes off, so the samples are
    // measured against the room the text really gets.
    RECT title = m_titleRect, caption = m_captionRect;
    ::InflateRect(&title, -2, -2);
    ::InflateRect(&caption, -2, -2);
    m_titleFont.reset(FitTextFont(dc, title, meterlook::kTitleSample, FALSE));
    m_captionFont.reset(FitTextFont(dc, caption, meterlook::kValueSample, FALSE));
}

void CGaugeFormatWnd::DeleteFonts() {
    m_captionFont.reset();
    m_titleFont.reset();
    // Clearing the flag makes the next paint fit new fonts to the current rectangles.
    m_fontsFitted = false;
}

void CGaugeFormatWnd::PaintContent(HDC dc, const RECT&) {
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    RECT frame = m_frame;
    ::FrameRect(dc, &frame, black);
    ::InflateRect(&frame, -1, -1);
    ::FrameRect(dc, &frame, black);
    if (m_captionFont)
        ::SelectObject(dc, m_captionFont.get());
    ::SetTextColor(dc, meterlook::kText);
    DrawBox(dc, m_captionRect, CaptionText());
    if (m_titleFont)
        ::SelectObject(dc, m_titleFont.get());
    ::SetTextColor(dc, meterlook::kTitle);
    DrawCentred(dc, m_titleRect, m_title);
    // On screen the control is a child window that paints itself; a print or a foreign target gets
    // its picture drawn into the bitmap instead.
    if (IsPrinting() || IsDrawingTo())
        RenderControl(dc);
}

} // namespace obdcontrol
