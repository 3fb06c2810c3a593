/*
 * Shows one parameter as a bar in a hosted control, with a text caption under it and a double
 * frame round both. Most of the window's behaviour comes from CMeterControlWnd; the code here
 * supplies the control's ids, the host style, the geometry, the property set-up, the caption font
 * and the painting. Layout has to run before the rest, because SetUpControl takes the scale
 * caption from the title it builds and PaintContent draws with its rectangles. On screen the
 * control's child window shows the bar, while in print and draw-to PaintContent adds its picture.
 */
#include "obdformats/BarChartFormatWnd.h"

#include "kvdisplay/DisplayControlIds.h"

#include "obdgdi/GdiHelpers.h"

#include "MeterCalls.h"

namespace obdcontrol {

using namespace metercalls;

CBarChartFormatWnd::CBarChartFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                                       ISubviewController& controller, CObdDataSet& dataContext,
                                       int subviewNumber, int live, int requestKind,
                                       CEcuRecord* ecu, std::int32_t ddp, BOOL available,
                                       CDdpInfo* info, int key)
    : CMeterControlWnd(owner, viewRecord, controller, dataContext, subviewNumber, live, requestKind,
                       ecu, ddp, available, info, key, kFormatBarChart, kvdisplay::kBarEvents) {}

CBarChartFormatWnd::~CBarChartFormatWnd() = default;

const CLSID& CBarChartFormatWnd::ControlClsid() const {
    return kvdisplay::kBarClsid;
}

const IID& CBarChartFormatWnd::ControlDispatch() const {
    return kvdisplay::kBarDispatch;
}

DWORD CBarChartFormatWnd::HostStyle() const {
    return WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
}

// An empty client area returns false before the frame, the boxes and the title are touched, so
// these keep their earlier values.
bool CBarChartFormatWnd::Layout() {
    ::GetClientRect(m_hWnd, &m_clientRect);
    if (::IsRectEmpty(&m_clientRect))
        return false;
    m_frame = m_clientRect;
    ::InflateRect(&m_frame, -10, -10);
    // The column keeps its width; in a narrow window it may start left of the frame.
    const int x0 = m_frame.left + (m_frame.right - m_frame.left - kColumnWidth) / 2;
    // A client area 300 high gives a frame from 10 to 290, the control from 20 to 235 and the
    // caption from 245 to 280, which leaves 10 between the two.
    m_controlRect = RECT{x0, m_frame.top + 10, x0 + kColumnWidth, m_frame.bottom - 55};
    m_captionRect = RECT{x0, m_frame.bottom - 45, x0 + kColumnWidth, m_frame.bottom - 10};
    BuildTitle();
    return true;
}

// Each step runs only while hr is still a success, so the first failure skips the rest and is what
// the caller gets. The child objects are held in com_ptr and released on return, whichever step
// failed.
HRESULT CBarChartFormatWnd::SetUpControl(IDispatch* bar) {
    kvatl::DispatchDriver d(bar);
    HRESULT hr = d.Invoke1(kvdisplay::kMeterLook, I4(IsHighColour(m_hWnd) ? 11 : 9));
    if (SUCCEEDED(hr))
        hr = SetBoldFont(bar);
    if (SUCCEEDED(hr))
        hr = PutAll(bar, {{DISPID_BACKCOLOR, I4(static_cast<long>(::GetSysColor(COLOR_BTNFACE)))},
                          {DISPID_FORECOLOR, I4(RGB(255, 255, 255))}});
    kvcom::com_ptr<IDispatch> scale, ticks, labels, part;
    if (SUCCEEDED(hr))
        hr = GetChildObject(bar, kvdisplay::kMeterScale, scale.put());
    if (SUCCEEDED(hr))
        hr = GetChildObject(scale.get(), kvdisplay::kScaleTicks, ticks.put());
    if (SUCCEEDED(hr))
        hr = GetChildObject(scale.get(), kvdisplay::kScaleLabels, labels.put());
    if (SUCCEEDED(hr))
        hr = Put(ticks.get(), 3, Bool(true));
    if (SUCCEEDED(hr))
        hr = PutText(scale.get(), DISPID_CAPTION, m_title.c_str());
    if (SUCCEEDED(hr))
        hr = Put(scale.get(), kvdisplay::kScaleColour, I4(meterlook::kTitle));
    if (SUCCEEDED(hr))
        hr = Put(ticks.get(), 7, I4(5));
    if (SUCCEEDED(hr)) {
        // Without parameter info both ends are 0, and the zero span gives the finest picture,
        // ".#000"; a range of 0 to 255 gives ".". The returned string belongs to this block, which
        // frees it whether or not the put succeeds.
        const double low = m_info ? m_info->minimum : 0, high = m_info ? m_info->maximum : 0;
        BSTR picture = GetScaleNumberFormat(low, high);
        hr = picture ? PutText(scale.get(), kvdisplay::kScaleNumberFormat, picture) : E_OUTOFMEMORY;
        ::SysFreeString(picture);
    }
    if (SUCCEEDED(hr))
        hr = PutAll(labels.get(), {{19, I4(RGB(128, 128, 128))},
                                   {20, I4(RGB(128, 128, 128))},
                                   {3, Bool(true)},
                                   {6, Bool(true)}});
    if (SUCCEEDED(hr))
        hr = GetChildObject(bar, kvdisplay::kBarPart, part.put());
    if (SUCCEEDED(hr))
        hr = PutAll(part.get(), {{8, I4(1)}, {2, I4(1)}, {6, I4(5)}, {4, I4(0)}});
    // The markers: the lowest value recorded in green, the highest in red.
    if (SUCCEEDED(hr))
        hr = AddPointer(bar, {{6, I4(3)},
                              {kvdisplay::kPointerColour, I4(meterlook::kMinimumMarker)},
                              {2, I4(2)},
                              {4, I4(RGB(169, 179, 203))},
                              {8, I4(1)}});
    if (SUCCEEDED(hr))
        hr = AddPointer(
            bar, {{6, I4(3)}, {kvdisplay::kPointerColour, I4(meterlook::kMaximum)}, {8, I4(1)}});
    return hr;
}

void CBarChartFormatWnd::FitFonts(HDC dc) {
    // The 35 is the height Layout gives the caption (45 - 10), so a change there has to be made
    // here too. The inset of 4 keeps the text off the box edge.
    RECT box{0, 0, kColumnWidth, 35};
    ::InflateRect(&box, -4, -4);
    m_captionFont.reset(FitTextFont(dc, box, meterlook::kValueSample, FALSE));
}

void CBarChartFormatWnd::PaintContent(HDC dc, const RECT&) {
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    RECT frame = m_frame;
    ::FrameRect(dc, &frame, black);
    ::InflateRect(&frame, -1, -1);
    ::FrameRect(dc, &frame, black);
    if (m_captionFont)
        ::SelectObject(dc, m_captionFont.get());
    ::SetTextColor(dc, meterlook::kText);
    DrawBox(dc, m_captionRect, CaptionText());
    if (IsPrinting() || IsDrawingTo())
        RenderControl(dc);
}

} // namespace obdcontrol
