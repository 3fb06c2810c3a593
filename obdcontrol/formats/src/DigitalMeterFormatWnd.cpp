/*
 * Draws one parameter as a large number with its title, unit and, if wanted, the lowest and
 * highest value, without a hosted control. ComputeLayout derives the boxes from the client size,
 * and the fonts are fitted to these boxes, so a new size needs both again, which Rebuild does.
 * UpdateData asks RefreshValue for news and invalidates just the boxes that depend on the value.
 * PaintContent then draws from the stored texts and reads no frame itself.
 */
#include "obdformats/DigitalMeterFormatWnd.h"

#include "obdgdi/GdiHelpers.h"

#include <tuple>

namespace obdcontrol {

CDigitalMeterFormatWnd::CDigitalMeterFormatWnd(
    kvatl::CMessageMap* owner, const CViewRecord* viewRecord, ISubviewController& controller,
    CObdDataSet& dataContext, int subviewNumber, int live, int requestKind, CEcuRecord* ecu,
    std::int32_t ddp, BOOL available, CDdpInfo* info, int key)
    : CMeterItemWnd(owner, viewRecord, controller, dataContext, subviewNumber, live, requestKind,
                    ecu, ddp, available, info, key, kFormatDigitalMeter) {}

CDigitalMeterFormatWnd::~CDigitalMeterFormatWnd() = default;

// Boxes are whole-number percentages of the frame. A client of 220 by 120 gives a frame of 200 by
// 100 at (10, 10); the value box is 150 wide and moved right by 25, which centres it, and spans 34
// to 54 in height.
DigitalMeterLayout CDigitalMeterFormatWnd::ComputeLayout(const RECT& client) {
    DigitalMeterLayout l{};
    l.frame = client;
    ::InflateRect(&l.frame, -10, -10);
    const RECT& f = l.frame;
    const int w = f.right - f.left, h = f.bottom - f.top;
    l.title = RECT{f.left, f.top, f.right, f.top + h * 24 / 100};
    ::InflateRect(&l.title, -1, -1);
    l.value = RECT{f.left, f.top, f.left + w * 75 / 100, f.top + h * 20 / 100};
    ::OffsetRect(&l.value, w * 25 / 200, h * 24 / 100);
    // Both range boxes have the same size and sit 5 percent in from the frame's sides: in a frame
    // 200 wide starting at 10, they run from 20 to 80 and from 140 to 200.
    l.minimum = RECT{f.left, f.top, f.left + w * 30 / 100, f.top + h * 15 / 100};
    l.maximum = l.minimum;
    ::OffsetRect(&l.minimum, w * 5 / 100, h * 60 / 100);
    ::OffsetRect(&l.maximum, w - w * 30 / 100 - w * 5 / 100, h * 60 / 100);
    // The unit band counts from the client top, not from the frame's.
    l.unit = RECT{f.left, 0, f.right, h * 15 / 100};
    ::OffsetRect(&l.unit, 0, h * 80 / 100);
    return l;
}

// Setting m_created at the end opens UpdateData, which invalidates the boxes computed here. An
// empty client area returns before that and leaves the flag as it was.
void CDigitalMeterFormatWnd::Layout() {
    ::GetClientRect(m_hWnd, &m_clientRect);
    if (::IsRectEmpty(&m_clientRect))
        return;
    m_boxes = ComputeLayout(m_clientRect);
    m_frame = m_boxes.frame;
    BuildTitle();
    m_created = true;
}

// Layout has to come before UpdateData, so that the new boxes are the ones invalidated.
void CDigitalMeterFormatWnd::Rebuild() {
    DeleteFonts();
    Layout();
    ResetValues();
    UpdateData();
}

void CDigitalMeterFormatWnd::UpdateData() {
    if (!m_created)
        return;
    if (m_available) {
        // Title and unit do not depend on the reading, so they are not invalidated and do not
        // flicker with each new value.
        if (RefreshValue()) {
            if (m_valid)
                m_hidePending = false;
            ::InvalidateRect(m_hWnd, &m_boxes.value, FALSE);
            ::InvalidateRect(m_hWnd, &m_boxes.minimum, FALSE);
            ::InvalidateRect(m_hWnd, &m_boxes.maximum, FALSE);
        }
    } else if (m_hidePending) {
        // An unavailable item has no readings to follow, so one repaint of the value box is enough
        // and the flag prevents more.
        m_hidePending = false;
        ::InvalidateRect(m_hWnd, &m_boxes.value, FALSE);
    }
}

// A new unit can change the number, the range texts and the unit band together, so the whole
// window is redrawn with its background erased.
void CDigitalMeterFormatWnd::RedrawAfterUnitChange(BOOL changed) {
    if (changed)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CDigitalMeterFormatWnd::FitFonts(HDC dc) {
    // Working on copies keeps the layout boxes intact. The minimum box also stands for the maximum
    // box, which has the same size. Fixed sample texts are measured instead of the current value,
    // so the digits keep their size while the value changes.
    RECT title = m_boxes.title, value = m_boxes.value, small = m_boxes.minimum;
    ::InflateRect(&title, -2, -2);
    ::InflateRect(&value, -2, -2);
    ::InflateRect(&small, -2, -2);
    m_titleFont.reset(FitTextFont(dc, title, meterlook::kTitleSample, FALSE));
    m_valueFont.reset(FitTextFont(dc, value, meterlook::kValueSample, FALSE));
    m_smallFont.reset(FitTextFont(dc, small, meterlook::kValueSample, FALSE));
}

void CDigitalMeterFormatWnd::DeleteFonts() {
    m_titleFont.reset();
    m_valueFont.reset();
    m_smallFont.reset();
    m_fontsFitted = false;
}

void CDigitalMeterFormatWnd::PaintContent(HDC dc, const RECT&) {
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    RECT frame = m_boxes.frame;
    ::FrameRect(dc, &frame, black);
    ::InflateRect(&frame, -1, -1);
    ::FrameRect(dc, &frame, black);
    // A font that is missing leaves the one selected before in use, so the text is still drawn.
    auto font = [dc](const kvatl::unique_hfont& f) {
        if (f)
            ::SelectObject(dc, f.get());
    };
    font(m_titleFont);
    ::SetTextColor(dc, meterlook::kTitle);
    DrawCentred(dc, m_boxes.title, m_title);
    font(m_valueFont);
    ::SetTextColor(dc, meterlook::kText);
    DrawBox(dc, m_boxes.value, m_valueText);
    font(m_smallFont);
    // The unit is drawn in the small font selected just above, and is left out for label
    // parameters, whose text is not a quantity.
    if (!m_unitText.empty() && !m_labelMode) {
        ::SetTextColor(dc, meterlook::kTitle);
        DrawCentred(dc, m_boxes.unit, m_unitText);
    }
    if (m_showMinMax) {
        // The box and its text share the rectangle inflated by -2.
        RECT low = m_boxes.minimum, high = m_boxes.maximum;
        ::InflateRect(&low, -2, -2);
        ::InflateRect(&high, -2, -2);
        // In each pass the box is filled before its text is drawn, since Rectangle paints over the
        // interior.
        for (const auto& [box, text, colour] :
             {std::tuple{low, &m_rangeLowText, meterlook::kMinimumText},
              std::tuple{high, &m_rangeHighText, meterlook::kMaximum}}) {
            RECT edge = box;
            ::Rectangle(dc, box.left, box.top, box.right, box.bottom);
            ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
            ::SetTextColor(dc, colour);
            RECT inside = box;
            ::DrawTextW(dc, text->c_str(), static_cast<int>(text->size()), &inside,
                        DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        }
    }
}

} // namespace obdcontrol
