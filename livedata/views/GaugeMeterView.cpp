/*
 * Shows parameters of the current sample as a grid of meter controls, with a state label window in
 * place of the control for a boolean. CreateLayout computes parallel vectors of rectangles and
 * then makes one child window per cell. UpdateDisplay walks the same positions, pushes the
 * sample's numbers into the children and paints frame, value and label itself. Position i ties
 * together the rectangles, the child window and the entry in the view's parameter list, so both
 * passes must count alike. The two fonts are sized to the rectangles, so ForgetLayout drops them
 * together.
 */
#include "GaugeMeterView.h"

#include "ValueBoxPainter.h"
#include "ViewIds.h"

#include "kvdisplay/DisplayCalls.h"
#include "kvdisplay/DisplayControlIds.h"
#include "kvlink/LinkGdi.h"
#include "kvlink/ValueTexts.h"

namespace kvlink {

namespace {

using namespace kvdisplay::calls;

constexpr DWORD kHostStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Both ends count as inside, so a value equal to a limit keeps its pointer. A NaN, or a low above
// high, gives false.
bool InRange(double low, double v, double high) {
    return low <= v && v <= high;
}

// The rectangle is a copy, so the inset does not reach the caller's layout. The 2 pixels match the
// inset DrawCentredLine applies before drawing.
kvcom::unique_hfont FitFont(HDC dc, RECT rect, const std::wstring& text) {
    ::InflateRect(&rect, -2, -2);
    return kvcom::unique_hfont(CreateFittingFont(
        dc, rect, ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))));
}

} // namespace

CGaugeMeterView::CGaugeMeterView(IViewOwner& owner, bool gauge)
    : CControlMeterView(owner, gauge ? kViewGauge : kViewAnalogMeter, kGaugeFirstId,
                        kvdisplay::kGaugeEvents),
      m_gauge(gauge) {}

// The window goes while this class's members still exist, because its messages are dispatched
// through this object. Inside the base call Window() still resolves to this class.
CGaugeMeterView::~CGaugeMeterView() {
    CMeterViewBase::DestroyWindow();
}

// The static local is shared by every instance, so both looks use one window class. The +1 is the
// Windows convention for passing a system colour as a class brush.
kvatl::CWndClassInfo& CGaugeMeterView::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvGaugeMeterView", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}};
    return info;
}

bool CGaugeMeterView::Create(HWND parent, const RECT& area) {
    return kvatl::CWindowImpl<CGaugeMeterView>::Create(parent, area, nullptr, WindowStyle(),
                                                       WindowExStyle()) != nullptr;
}

// Names the item of the look already on show, which ShowContextMenu greys when the view stands
// alone.
std::vector<UINT> CGaugeMeterView::OwnViewItems() const {
    return {m_gauge ? static_cast<UINT>(IDM_VIEW_GAUGE) : static_cast<UINT>(IDM_VIEW_ANALOG)};
}

// UpdateDisplay makes a font only while its handle is null, so fonts left over here would keep the
// size of the old rectangles. The emptied m_texts also makes UpdateDisplay fail until a layout
// exists again.
void CGaugeMeterView::ForgetLayout() {
    m_cells.clear();
    m_labels.clear();
    m_meters.clear();
    m_texts.clear();
    m_valueFont.reset();
    m_labelFont.reset();
}

HRESULT CGaugeMeterView::CreateLayout(const Lists& lists) {
    const long n = static_cast<long>(lists.List->size());
    if (n == 0)
        return E_FAIL;
    const long perColumn = m_gauge ? 250 : 400;
    // Five gauges give 3 columns and ask for 3 * 250 + 20 = 770 by 470; five analog meters ask for
    // 1220 by 470. A single meter has one row and needs about half the height.
    const RECT area = n == 1 ? PrepareDrawingArea(m_gauge ? 270 : 420, 245)
                             : PrepareDrawingArea(GetMeterColumnCount(n) * perColumn + 20, 470);
    for (long i = 0; i < n && i < kMaxMeters; ++i) {
        RECT cell = MeterCell(area, n, i);
        ::InflateRect(&cell, -10, -10);
        const long w = cell.right - cell.left, h = cell.bottom - cell.top;
        m_cells.push_back(cell);
        // The cell's height is shared out in percent: label 0 to 15, meter 15 to 80, value box 82
        // to 97. A cell 200 high has its meter from 30 to 160 and its value box from 164 to 194,
        // counted from the cell's top.
        RECT label{cell.left, cell.top, cell.right, cell.top + h * 15 / 100};
        ::InflateRect(&label, -1, -1);
        m_labels.push_back(label);
        // w * 10 / 200 is a 5 percent margin; with 90 percent width the meter is centred, from 10
        // to 190 in a cell 200 wide.
        RECT meter{cell.left + w * 10 / 200, cell.top + h * 15 / 100, 0, 0};
        meter.right = meter.left + w * 90 / 100;
        meter.bottom = meter.top + h * 65 / 100;
        m_meters.push_back(meter);
        RECT text{cell.left + w * 10 / 200, cell.top + h * 82 / 100, 0, 0};
        text.right = text.left + w * 90 / 100;
        text.bottom = text.top + h * 15 / 100;
        m_texts.push_back(text);
    }
    for (long i = 0; i < n && i < kMaxMeters; ++i) {
        const CParameterInfo* p = ParameterAt(lists, i);
        if (!p)
            return E_FAIL;
        const RECT& meter = m_meters[static_cast<size_t>(i)];
        // A boolean gets no meter control, so UpdateDisplay asks StateLabel(i) first and takes the
        // control path only when that is null.
        HRESULT hr = IsBoolean(*p)
                         ? CreateStateLabel(i, meter, false, *p, L"")
                         : CreateMeterControl(i, meter, kHostStyle, kvdisplay::kGaugeClsid,
                                              kvdisplay::kGaugeDispatch,
                                              [this](IDispatch* c) { return ConfigureMeter(c); });
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Each step runs only while hr is good, so the first failure skips the rest and is what the caller
// gets.
HRESULT CGaugeMeterView::ConfigureMeter(IDispatch* meter) {
    const bool high = IsHighColour(Window());
    const long look = m_gauge ? (high ? 7 : 1) : (high ? 8 : 2);
    HRESULT hr = kvatl::DispatchDriver(meter).Invoke1(kvdisplay::kMeterLook, I4(look));
    if (SUCCEEDED(hr))
        hr = Put(meter, DISPID_BACKCOLOR, I4(static_cast<long>(::GetSysColor(COLOR_BTNFACE))));
    if (SUCCEEDED(hr))
        hr = SetBoldFont(meter);
    kvcom::com_ptr<IDispatch> pointers, first;
    if (SUCCEEDED(hr))
        hr = GetChildObject(meter, kvdisplay::kMeterPointers, pointers.put());
    // The pointer collection is indexed with a double, counting from 1. Pointer 1 is taken as
    // already present in the control.
    const VARIANT one = R8(1.0);
    if (SUCCEEDED(hr))
        hr = CallObject(pointers.get(), kvdisplay::kPointerItem, &one, first.put());
    if (SUCCEEDED(hr))
        hr = PutAll(first.get(),
                    {{6, I4(5)}, {kvdisplay::kPointerColour, I4(0)}, {8, I4(1)}, {2, I4(0)}});
    // The order of these two calls matters: UpdateDisplay addresses the first as pointer 2, the
    // minimum, and the second as pointer 3, the maximum. Both places test m_showMinMax, so it must
    // not turn true between them without the controls being made again.
    if (SUCCEEDED(hr) && m_showMinMax)
        hr = AddPointer(meter, {{6, I4(1)}, {kvdisplay::kPointerColour, I4(0x00FF00)}, {8, I4(1)}});
    if (SUCCEEDED(hr) && m_showMinMax)
        hr = AddPointer(meter, {{6, I4(1)}, {kvdisplay::kPointerColour, I4(0x0000FF)}, {8, I4(1)}});
    return hr;
}

HRESULT CGaugeMeterView::UpdateDisplay(const Lists& lists, bool pictures) {
    const long n = static_cast<long>(lists.List->size());
    if (n == 0 || m_texts.empty())
        return E_FAIL;
    HDC dc = m_drawDc;
    WidestTexts widest;
    BuildWidestParameterTexts(*lists.Sample, *lists.Params, widest);
    // Fitted to the widest texts rather than the current ones, so the size stays steady while
    // values change. The first rectangle serves for all, since the cells are equally large.
    if (!m_valueFont)
        m_valueFont = FitFont(dc, m_texts[0], widest.Value + widest.Units);
    if (!m_labelFont)
        m_labelFont = FitFont(dc, m_labels[0], widest.Label);
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    CValueBoxPainter boxes;
    for (long i = 0; i < n && static_cast<size_t>(i) < m_cells.size(); ++i) {
        const CParameterInfo* p = ParameterAt(lists, i);
        if (!p)
            return E_FAIL;
        const long index = (*lists.List)[static_cast<size_t>(i)];
        const auto texts = CDataRecord::FormatParameterTexts(*lists.Sample, *lists.Params, index);
        const auto numbers =
            CDataRecord::GetParameterPlotValue(*lists.Sample, *lists.Params, index);
        const RECT& meterRect = m_meters[static_cast<size_t>(i)];
        std::wstring box = texts.Value;
        if (CStateLabelWnd* label = StateLabel(i)) {
            // The cast drops the fraction, so 1.0 becomes state 1 and 0.9 state 0.
            label->SetState(static_cast<long>(numbers.Value));
            ::InvalidateRect(label->m_hWnd, nullptr, FALSE);
            if (pictures)
                label->DrawTo(dc, meterRect);
        } else {
            IDispatch* meter = MeterControl(i);
            if (!meter)
                return E_FAIL;
            const double low = p->DisplayMin, high = p->DisplayMax;
            kvcom::com_ptr<IDispatch> scale, pointers, item;
            // The range is sent on every update, so a changed DisplayMin or DisplayMax takes
            // effect on the existing control.
            HRESULT hr = GetChildObject(meter, kvdisplay::kMeterScale, scale.put());
            if (SUCCEEDED(hr))
                hr = kvatl::DispatchDriver(scale.get())
                         .Invoke2(kvdisplay::kScaleRange, R8(low), R8(high));
            if (SUCCEEDED(hr))
                hr = GetChildObject(meter, kvdisplay::kMeterPointers, pointers.put());
            // Captures pointers by reference and needs it filled, which the hr checks before each
            // call ensure.
            auto pointer = [&](long k, IDispatch** out) {
                const VARIANT at = R8(static_cast<double>(k));
                return CallObject(pointers.get(), kvdisplay::kPointerItem, &at, out);
            };
            if (SUCCEEDED(hr))
                hr = pointer(1, item.put());
            // A value off the scale hides the needle instead of resting it at an end: with a range
            // of 0 to 100, 120 shows no needle while the value box still prints it.
            if (SUCCEEDED(hr))
                hr = Put(item.get(), kvdisplay::kPointerVisible,
                         Bool(InRange(low, numbers.Value, high)));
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
            // The main needle moves through the meter's own value; only the minimum and maximum
            // pointers get theirs one by one.
            if (SUCCEEDED(hr))
                hr = Put(meter, kvdisplay::kMeterValue, R8(numbers.Value));
            if (FAILED(hr))
                return hr;
            box += L" " + texts.Units;
            if (pictures)
                RenderPicture(meter, kvdisplay::kMeterPicture, dc, meterRect);
            if (HWND host = ::GetDlgItem(Window(), static_cast<int>(kGaugeFirstId + i))) {
                // The control is a child of the host window, so the child is what must repaint;
                // the host is used when it has none.
                HWND control = ::GetWindow(host, GW_CHILD);
                ::InvalidateRect(control ? control : host, nullptr, TRUE);
                ::UpdateWindow(control ? control : host);
            }
        }
        // FrameRect draws a border one unit thick, so two nested frames make it two. The copy
        // keeps the stored cell unshrunk.
        RECT frame = m_cells[static_cast<size_t>(i)];
        ::FrameRect(dc, &frame, black);
        ::InflateRect(&frame, -1, -1);
        ::FrameRect(dc, &frame, black);
        boxes.Draw(dc, m_texts[static_cast<size_t>(i)], m_valueFont.get(), box);
        DrawCentredLine(dc, m_labels[static_cast<size_t>(i)], m_labelFont.get(), texts.Label,
                        kMeterTitleColour);
    }
    return S_OK;
}

} // namespace kvlink
