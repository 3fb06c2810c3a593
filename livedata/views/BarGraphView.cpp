/*
 * Lays out up to eight parameters as columns, each with a bar control or a state label above a
 * value box, and redraws them from the current sample. CreateLayout works out the rectangles and
 * makes the child windows, and ConfigureBar sets up each control. UpdateDisplay relies on those
 * rectangles, on the child window ids and on the order in which the pointers were added, so it
 * needs a layout that succeeded. The base class drives both, sets m_drawDc before each display
 * pass and calls ForgetLayout when a layout is dropped.
 */
#include "BarGraphView.h"

#include "ValueBoxPainter.h"
#include "ViewIds.h"

#include "kvdisplay/DisplayCalls.h"
#include "kvdisplay/DisplayControlIds.h"
#include "kvlink/LinkGdi.h"
#include "kvlink/ValueTexts.h"

namespace kvlink {

namespace {

using namespace kvdisplay::calls;

constexpr DWORD kHostStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
// COLORREF keeps red in the lowest byte, so 0x00FF00 is a green minimum marker and 0x0000FF a red
// maximum marker.
constexpr COLORREF kMinimumMarker = 0x00FF00;
constexpr COLORREF kMinimumMarkerEdge = 0xCBB3A9;
constexpr COLORREF kMaximumMarker = 0x0000FF;
constexpr COLORREF kScaleLabelGrey = 0x808080;

// Both ends count as inside: with a range of 0 to 100, a value of 100 keeps its pointer visible
// and 100.5 hides it. A NaN fails both comparisons and is hidden too.
bool InRange(double low, double v, double high) {
    return low <= v && v <= high;
}

} // namespace

CBarGraphView::CBarGraphView(IViewOwner& owner)
    : CControlMeterView(owner, kViewBarGraph, kBarFirstId, kvdisplay::kBarEvents) {}

// The window has to go while this class's part of the object still exists, because WM_DESTROY
// leads through Teardown to ForgetLayout and Window(), which the base class leaves pure virtual.
CBarGraphView::~CBarGraphView() {
    CMeterViewBase::DestroyWindow();
}

kvatl::CWndClassInfo& CBarGraphView::GetWndClassInfo() {
    // One registration record serves all instances, hence the static. The system colour index plus
    // one is the Win32 convention for naming a system brush here, and the redraw styles invalidate
    // the whole client area when its size changes.
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvBarGraphView", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}};
    return info;
}

bool CBarGraphView::Create(HWND parent, const RECT& area) {
    return kvatl::CWindowImpl<CBarGraphView>::Create(parent, area, nullptr, WindowStyle(),
                                                     WindowExStyle()) != nullptr;
}

// A position outside 0 to 7 gets the first colour, red, so a caller need not check its index.
COLORREF CBarGraphView::BarColour(long position) {
    static constexpr COLORREF colours[8] = {0x0000FF, 0x808000, 0x800000, 0x000000,
                                            0xFF0000, 0x00FF00, 0x800080, 0x00FFFF};
    return position >= 0 && position < 8 ? colours[position] : colours[0];
}

std::vector<UINT> CBarGraphView::OwnViewItems() const {
    return {IDM_VIEW_BAR};
}

// Dropping the font together with the rectangles matters: it was fitted to the old value box, and
// UpdateDisplay makes a new one only when none is held.
void CBarGraphView::ForgetLayout() {
    m_columns.clear();
    m_bars.clear();
    m_texts.clear();
    m_valueFont.reset();
}

// Makes one meter per listed parameter and stops at the first failure. The rectangles and windows
// made up to then are left in place, since RunLayout tears everything down when this returns an
// error.
HRESULT CBarGraphView::CreateLayout(const Lists& lists) {
    const long n = static_cast<long>(lists.List->size());
    if (n == 0)
        return E_FAIL;
    const RECT area = PrepareDrawingArea(n * 135 + 20, 420);
    // Three parameters in an area 900 wide get columns of 300. After the inset of 10 on each side,
    // the second column runs from 310 to 590.
    const long columnWidth = (area.right - area.left) / n;
    const bool alone = m_slot < 0;
    for (long i = 0; i < n && i < kMaxMeters; ++i) {
        const CParameterInfo* p = ParameterAt(lists, i);
        if (!p)
            return E_FAIL;
        RECT inner{area.left + i * columnWidth, area.top, area.left + (i + 1) * columnWidth,
                   area.bottom};
        ::InflateRect(&inner, -10, -10);
        m_columns.push_back(inner);
        const long w = inner.right - inner.left, h = inner.bottom - inner.top;
        RECT bar{};
        // A wide column centres a bar of fixed width 140: for 310 to 590 it runs from 380 to 520.
        // A narrower one scales instead: an inner width of 121 gives an offset of 8 and a bar
        // width of 104.
        if (w >= 140) {
            bar.left = inner.left + w / 2 - 70;
            bar.right = bar.left + 140;
        } else {
            bar.left = inner.left + w * 14 / 200;
            bar.right = bar.left + w * 86 / 100;
        }
        bar.top = inner.top + h / 50;
        // In a slot the bar gives up height to a taller text box, and both variants end at the
        // same line. For h = 400, a view on its own has its bar at 8 to 344 and its text at 352 to
        // 384; in a slot they are at 8 to 324 and 332 to 384.
        bar.bottom = bar.top + (alone ? h * 84 / 100 : h * 79 / 100);
        m_bars.push_back(bar);
        RECT text{bar.left, 0, bar.right, 0};
        text.top = inner.top + (alone ? h * 88 / 100 : h * 83 / 100);
        text.bottom = text.top + (alone ? h * 8 / 100 : h * 13 / 100);
        m_texts.push_back(text);
        // Label and control hosts take the same id for a position, so code that looks a child up
        // by id works for either kind.
        HRESULT hr = S_OK;
        if (IsBoolean(*p))
            hr = CreateStateLabel(i, bar, true, *p, p->Label.value_or(L""));
        else
            hr = CreateMeterControl(
                i, bar, kHostStyle, kvdisplay::kBarClsid, kvdisplay::kBarDispatch,
                [this, p, i](IDispatch* control) { return ConfigureBar(control, *p, i); });
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Runs as the host's set-up callback. Each step is skipped once an earlier one has failed, and the
// first error is returned. The scale must be fetched before its ticks and labels, which are its
// child objects. Inside a slot the bar colour follows the slot number, with slots above 5 using
// colour 0; otherwise it follows the position.
HRESULT CBarGraphView::ConfigureBar(IDispatch* bar, const CParameterInfo& p, long position) {
    kvatl::DispatchDriver d(bar);
    HRESULT hr = d.Invoke1(kvdisplay::kMeterLook, I4(IsHighColour(Window()) ? 11 : 9));
    if (SUCCEEDED(hr))
        hr = SetBoldFont(bar);
    if (SUCCEEDED(hr))
        hr = PutAll(bar, {{DISPID_BACKCOLOR, I4(static_cast<long>(::GetSysColor(COLOR_BTNFACE)))},
                          {DISPID_FORECOLOR, I4(0xFFFFFF)}});
    kvcom::com_ptr<IDispatch> scale, ticks, labels, part;
    if (SUCCEEDED(hr))
        hr = GetChildObject(bar, kvdisplay::kMeterScale, scale.put());
    if (SUCCEEDED(hr))
        hr = GetChildObject(scale.get(), kvdisplay::kScaleTicks, ticks.put());
    if (SUCCEEDED(hr))
        hr = Put(ticks.get(), 3, Bool(true));
    if (SUCCEEDED(hr))
        hr = PutText(scale.get(), DISPID_CAPTION, p.Label.value_or(L"").c_str());
    if (SUCCEEDED(hr))
        hr = Put(scale.get(), kvdisplay::kScaleColour, I4(kMeterTitleColour));
    if (SUCCEEDED(hr))
        hr = Put(ticks.get(), 7, I4(5));
    if (SUCCEEDED(hr))
        hr = PutText(scale.get(), kvdisplay::kScaleNumberFormat,
                     GetRangeNumberFormat(p.PlotMin, p.PlotMax).c_str());
    if (SUCCEEDED(hr))
        hr = GetChildObject(scale.get(), kvdisplay::kScaleLabels, labels.put());
    if (SUCCEEDED(hr))
        hr = PutAll(labels.get(), {{19, I4(kScaleLabelGrey)},
                                   {20, I4(kScaleLabelGrey)},
                                   {3, Bool(true)},
                                   {6, Bool(true)}});
    if (SUCCEEDED(hr))
        hr = GetChildObject(bar, kvdisplay::kBarPart, part.put());
    if (SUCCEEDED(hr))
        hr = PutAll(part.get(), {{8, I4(1)}, {2, I4(1)}, {6, I4(5)}});
    // The events are advised by the host after this set-up; the colour and
    // markers follow here as the rest of the set-up.
    if (SUCCEEDED(hr))
        hr = Put(
            part.get(), 4,
            I4(static_cast<long>(BarColour(m_slot >= 0 ? (m_slot > 5 ? 0 : m_slot) : position))));
    // The minimum pointer must be added before the maximum one: UpdateDisplay addresses them by
    // number, 2 and 3, after the control's own pointer 1.
    if (SUCCEEDED(hr) && m_showMinMax)
        hr = AddPointer(bar, {{6, I4(3)},
                              {kvdisplay::kPointerColour, I4(kMinimumMarker)},
                              {2, I4(2)},
                              {4, I4(kMinimumMarkerEdge)},
                              {8, I4(1)}});
    if (SUCCEEDED(hr) && m_showMinMax)
        hr = AddPointer(bar,
                        {{6, I4(3)}, {kvdisplay::kPointerColour, I4(kMaximumMarker)}, {8, I4(1)}});
    return hr;
}

// Pushes the sample's values into the live controls and draws the frames and value boxes into
// m_drawDc. With pictures set it also draws the labels and controls themselves there, for a target
// that has no child windows to show.
HRESULT CBarGraphView::UpdateDisplay(const Lists& lists, bool pictures) {
    const long n = static_cast<long>(lists.List->size());
    if (n == 0 || m_texts.empty())
        return E_FAIL;
    HDC dc = m_drawDc;
    WidestTexts widest;
    BuildWidestParameterTexts(*lists.Sample, *lists.Params, widest);
    // The font is fitted once per layout, to the widest text and the first box. That one box is
    // enough because all boxes have the same size.
    if (!m_valueFont) {
        RECT fit = m_texts[0];
        ::InflateRect(&fit, -4, -4);
        m_valueFont.reset(CreateFittingFont(
            dc, fit,
            ::SysAllocStringLen(widest.Value.data(), static_cast<UINT>(widest.Value.size()))));
    }
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    CValueBoxPainter boxes;
    // The list is read afresh on each call, so the loop also stops at the number of columns that
    // the layout made.
    for (long i = 0; i < n && static_cast<size_t>(i) < m_columns.size(); ++i) {
        const CParameterInfo* p = ParameterAt(lists, i);
        if (!p)
            return E_FAIL;
        RECT frame = m_columns[static_cast<size_t>(i)];
        ::FrameRect(dc, &frame, black);
        ::InflateRect(&frame, -1, -1);
        ::FrameRect(dc, &frame, black);
        const long index = (*lists.List)[static_cast<size_t>(i)];
        const auto texts = CDataRecord::FormatParameterTexts(*lists.Sample, *lists.Params, index);
        const auto numbers =
            CDataRecord::GetParameterPlotValue(*lists.Sample, *lists.Params, index);
        const RECT& barRect = m_bars[static_cast<size_t>(i)];
        if (CStateLabelWnd* label = StateLabel(i)) {
            label->SetState(static_cast<long>(numbers.Value));
            ::InvalidateRect(label->m_hWnd, nullptr, FALSE);
            if (pictures)
                label->DrawTo(dc, barRect);
        } else {
            IDispatch* bar = MeterControl(i);
            if (!bar)
                return E_FAIL;
            const double low = p->DisplayMin, high = p->DisplayMax;
            kvcom::com_ptr<IDispatch> scale, pointers, item;
            HRESULT hr = GetChildObject(bar, kvdisplay::kMeterScale, scale.put());
            if (SUCCEEDED(hr))
                hr = kvatl::DispatchDriver(scale.get())
                         .Invoke2(kvdisplay::kScaleRange, R8(low), R8(high));
            if (SUCCEEDED(hr))
                hr = GetChildObject(bar, kvdisplay::kMeterPointers, pointers.put());
            // Pointers are numbered from 1, and the number is passed as a double in a VARIANT.
            auto pointer = [&](long k, IDispatch** out) {
                const VARIANT at = R8(static_cast<double>(k));
                return CallObject(pointers.get(), kvdisplay::kPointerItem, &at, out);
            };
            if (SUCCEEDED(hr))
                hr = pointer(1, item.put());
            if (SUCCEEDED(hr))
                hr = Put(item.get(), kvdisplay::kPointerVisible,
                         Bool(InRange(low, numbers.Value, high)));
            if (SUCCEEDED(hr))
                hr = Put(bar, kvdisplay::kMeterValue, R8(numbers.Value));
            if (SUCCEEDED(hr) && m_showMinMax) {
                kvcom::com_ptr<IDispatch> minimum, maximum;
                hr = pointer(2, minimum.put());
                if (SUCCEEDED(hr))
                    hr = PutAll(minimum.get(), {{kvdisplay::kPointerVisible,
                                                 Bool(InRange(low, numbers.Minimum, high))},
                                                {kvdisplay::kPointerValue, R8(numbers.Minimum)}});
                if (SUCCEEDED(hr))
                    hr = pointer(3, maximum.put());
                if (SUCCEEDED(hr))
                    hr = PutAll(maximum.get(), {{kvdisplay::kPointerVisible,
                                                 Bool(InRange(low, numbers.Maximum, high))},
                                                {kvdisplay::kPointerValue, R8(numbers.Maximum)}});
            }
            if (FAILED(hr))
                return hr;
            if (pictures)
                RenderPicture(bar, kvdisplay::kMeterPicture, dc, barRect);
            // The control's own window is redrawn at once if the host has one as a child;
            // otherwise the host itself is, which covers a control without a window.
            if (HWND host = ::GetDlgItem(Window(), static_cast<int>(kBarFirstId + i))) {
                HWND control = ::GetWindow(host, GW_CHILD);
                ::InvalidateRect(control ? control : host, nullptr, TRUE);
                ::UpdateWindow(control ? control : host);
            }
        }
        const std::wstring box =
            IsBoolean(*p) ? texts.Value + L" " : texts.Value + L" " + texts.Units;
        boxes.Draw(dc, m_texts[static_cast<size_t>(i)], m_valueFont.get(), box);
    }
    return S_OK;
}

} // namespace kvlink
