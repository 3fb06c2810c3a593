// One live sample's refresh of eight bars, eight gauges and eight digital
// meters through the meter views, each against the plain road in the same
// run: the same property puts made straight on eight of the display kit's
// bars or gauges followed by their repaint, and the same digital panels
// drawn straight into a bitmap copied onto a window. Every road feeds the
// same frames into the record. Prints the time per sample of each, their
// ratios and the ratio of the three together (goal: at most 1.5), and for
// the bar and gauge views the share of a repaint that the children take
// which the view's invalidation reaches.
// Run (under a display, after build/register.sh, for example in a test slot):
//   build/wine-run build/bench/livedata/meterrefresh_bench.exe
#include "BenchSupport.h"

#include "BarGraphView.h"
#include "DigitalMeterView.h"
#include "GaugeMeterView.h"
#include "MeterViewBase.h"
#include "ViewBenchOwners.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/DispatchDriver.h"
#include "kvcom/UniqueHandle.h"
#include "kvdisplay/DisplayCalls.h"
#include "kvdisplay/DisplayControlHost.h"
#include "kvdisplay/DisplayControlIds.h"
#include "kvlink/DataRecord.h"
#include "kvlink/LinkGdi.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kvdisplay::calls;

// Samples in one block. With three blocks the totals are divided by 450 at the end.
constexpr long kSamples = 150;
// Parameter i is shown by meter i on both roads. The sizes given to the views in main are worked
// out for eight meters, so they change with this count.
constexpr long kParameters = 8;
constexpr int kBlocks = 3;
// Where the plain road's controls and panels lie: below the view.
constexpr long kPlainTop = 500;

// One feed runs through all three kinds of meter. Its frame number is not reset between them, so
// the record grows from the first block to the last.
class LiveFeed {
public:
    LiveFeed() {
        for (long p = 0; p < kParameters; ++p) {
            auto info = std::make_unique<kvlink::CParameterInfo>();
            info->ParamType = PARAM_TYPE_NUMERIC;
            info->Label = L"Parameter " + std::to_wstring(p);
            // Next stays within 0 to 999, so the values never pass the top of the scale.
            info->PlotMax = info->DisplayMax = 1000;
            m_params.Append(std::move(info));
        }
    }
    bool Next(kvlink::CDataRecord& record) {
        auto s = std::make_unique<kvlink::CSample>();
        s->Time = m_frame * 100;
        for (long p = 0; p < kParameters; ++p) {
            kvlink::CSampleValue v;
            v.Flags = 1;
            // A step of 7 a frame and an offset of 50 per parameter, wrapped at 1000: frame 150
            // gives parameter 1 the value (1050 + 50) % 1000 = 100. Pointers and texts therefore
            // change from sample to sample.
            v.Value = static_cast<double>((m_frame * 7 + p * 50) % 1000);
            v.ValueText = L"rpm";
            s->Values.Append(std::move(v));
        }
        ++m_frame;
        return SUCCEEDED(record.AddLiveSample(std::move(s), m_params, m_header));
    }

private:
    kvlink::OwnedList<kvlink::CParameterInfo> m_params;
    kvlink::CDataContent m_header;
    long m_frame = 0;
};

// Handles what is queued and returns without waiting.
void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
}

// Borrowed pointers into the record, which stays their owner. plainRun reads them anew after each
// frame instead of keeping them.
struct Current {
    kvlink::CSample* sample = nullptr;
    kvlink::OwnedList<kvlink::CParameterInfo>* params = nullptr;
    // True only if both calls succeed and both pointers are set, so the drawing code that gets a
    // Current uses them without checking.
    bool Read(const kvlink::CDataRecord& record) {
        return SUCCEEDED(record.GetCurrentSample(&sample)) && sample &&
               SUCCEEDED(record.GetParameterInfoList(&params)) && params;
    }
};

// Both ends count as inside: on a scale of 0 to 1000 the value 1000 is shown and 1001 is not. A
// NaN compares false and is hidden.
bool InRange(double low, double v, double high) {
    return low <= v && v <= high;
}

// The puts the views make on one meter at a sample, in the bar view's order
// (value before the markers) or the gauge view's (value last).
HRESULT PutSample(IDispatch* meter, const kvlink::CParameterInfo& p,
                  const kvlink::CDataRecord::PlotValue& v, bool valueFirst) {
    // Each step runs only if hr still holds a success, so the first failure skips the rest and is
    // what the caller gets.
    const double low = p.DisplayMin, high = p.DisplayMax;
    // The scale and pointer objects are fetched again for each sample and released on return, so
    // their lookup is part of the plain time.
    kvcom::com_ptr<IDispatch> scale, pointers, item, minimum, maximum;
    HRESULT hr = GetChildObject(meter, kvdisplay::kMeterScale, scale.put());
    if (SUCCEEDED(hr))
        hr = kvatl::DispatchDriver(scale.get()).Invoke2(kvdisplay::kScaleRange, R8(low), R8(high));
    if (SUCCEEDED(hr))
        hr = GetChildObject(meter, kvdisplay::kMeterPointers, pointers.put());
    // Looks up a pointer by its number, passed as a double: 1 marks the value, 2 the minimum, 3
    // the maximum. It reads pointers by reference, so it may be called only after that collection
    // has been fetched.
    auto pointer = [&](long k, IDispatch** out) {
        const VARIANT at = R8(static_cast<double>(k));
        return CallObject(pointers.get(), kvdisplay::kPointerItem, &at, out);
    };
    if (SUCCEEDED(hr))
        hr = pointer(1, item.put());
    // A value off the scale hides its pointer, and the same test is made for the two markers
    // below.
    if (SUCCEEDED(hr))
        hr = Put(item.get(), kvdisplay::kPointerVisible, Bool(InRange(low, v.Value, high)));
    // Exactly one of this put and the one at the end runs, so both orders cost the same number of
    // calls.
    if (SUCCEEDED(hr) && valueFirst)
        hr = Put(meter, kvdisplay::kMeterValue, R8(v.Value));
    if (SUCCEEDED(hr))
        hr = pointer(2, minimum.put());
    if (SUCCEEDED(hr))
        hr = PutAll(minimum.get(),
                    {{kvdisplay::kPointerVisible, Bool(InRange(low, v.Minimum, high))},
                     {kvdisplay::kPointerValue, R8(v.Minimum)}});
    if (SUCCEEDED(hr))
        hr = pointer(3, maximum.put());
    if (SUCCEEDED(hr))
        hr = PutAll(maximum.get(),
                    {{kvdisplay::kPointerVisible, Bool(InRange(low, v.Maximum, high))},
                     {kvdisplay::kPointerValue, R8(v.Maximum)}});
    if (SUCCEEDED(hr) && !valueFirst)
        hr = Put(meter, kvdisplay::kMeterValue, R8(v.Value));
    return hr;
}

// The host's first child is the control's own window. Without one, the host itself is repainted.
// The repaint is done before the function returns, so it falls inside the timed block.
void RepaintControl(HWND host) {
    HWND control = ::GetWindow(host, GW_CHILD);
    ::InvalidateRect(control ? control : host, nullptr, TRUE);
    ::UpdateWindow(control ? control : host);
}

// Eight of the kit's bars or gauges where the view put its own, below it,
// set up with the look, font, colours and markers the view gives them.
class PlainMeters {
public:
    // Copies the places of the view's meters, so the view must have been loaded and its children
    // must exist. Any failure stops the loop early and leaves fewer than eight hosts, which Made
    // reports.
    PlainMeters(HWND frame, HWND view, UINT firstId, bool bar, bool gauge)
        : m_bar(bar), m_gauge(gauge) {
        for (long i = 0; i < kParameters; ++i) {
            // The view's children have consecutive ids: with a first id of 116 the bars are 116 to
            // 123.
            HWND child = ::GetDlgItem(view, static_cast<int>(firstId + i));
            if (!child)
                return;
            // The child's place is read in screen coordinates, turned into the frame's and moved
            // down by 500. The views are 420 and 470 high inside, so the copies lie clear below
            // them.
            RECT r{};
            ::GetWindowRect(child, &r);
            ::MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
            ::OffsetRect(&r, 0, kPlainTop);
            auto host = std::make_unique<kvdisplay::CDisplayControlHost>();
            // Bars get a dialog frame and gauges none, since a frame takes room from the control
            // and changes how much there is to paint.
            const DWORD style =
                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (bar ? WS_DLGFRAME : 0);
            const HRESULT hr =
                host->Create(frame, r, style, 300 + static_cast<UINT>(i),
                             bar ? kvdisplay::kBarClsid : kvdisplay::kGaugeClsid,
                             bar ? kvdisplay::kBarDispatch : kvdisplay::kGaugeDispatch, nullptr,
                             [this, frame](IDispatch* c) { return SetUp(c, frame); });
            if (FAILED(hr))
                return;
            // Added only once it is complete, so the index of a host is also the index of its
            // parameter.
            m_hosts.push_back(std::move(host));
        }
    }
    bool Made() const { return m_hosts.size() == static_cast<size_t>(kParameters); }
    // To be called only when Made is true, as it takes all eight hosts by index. Each meter gets
    // its puts and is repainted before the next one's turn.
    bool Refresh(const Current& now) {
        for (long i = 0; i < kParameters; ++i) {
            const auto& p = *now.params->at(static_cast<size_t>(i));
            const auto v = kvlink::CDataRecord::GetParameterPlotValue(*now.sample, *now.params, i);
            if (FAILED(PutSample(m_hosts[static_cast<size_t>(i)]->Control(), p, v, m_bar)))
                return false;
            RepaintControl(m_hosts[static_cast<size_t>(i)]->Host());
        }
        return true;
    }

private:
    // Runs once for each new control. It adds the two markers that PutSample later asks for as
    // pointers 2 and 3, so without it the first refresh would fail.
    HRESULT SetUp(IDispatch* c, HWND frame) const {
        const bool high = kvdisplay::calls::IsHighColour(frame);
        // The look depends on the kind and on the display's colours: a bar takes 11 on a
        // high-colour display and 9 otherwise, a gauge 7 or 1. The last pair is for neither flag
        // set.
        const long look = m_bar ? (high ? 11 : 9) : m_gauge ? (high ? 7 : 1) : (high ? 8 : 2);
        HRESULT hr = kvatl::DispatchDriver(c).Invoke1(kvdisplay::kMeterLook, I4(look));
        if (SUCCEEDED(hr))
            hr = SetBoldFont(c);
        if (SUCCEEDED(hr))
            hr = Put(c, DISPID_BACKCOLOR, I4(static_cast<long>(::GetSysColor(COLOR_BTNFACE))));
        const long shape = m_bar ? 3 : 1;
        // The order of the two adds fixes the numbers: the first becomes pointer 2, the minimum in
        // green, and the second pointer 3, the maximum in red. Swapping them would swap the
        // colours of the markers.
        if (SUCCEEDED(hr))
            hr = AddPointer(c, {{6, I4(shape)}, {kvdisplay::kPointerColour, I4(0x00FF00)}});
        if (SUCCEEDED(hr))
            hr = AddPointer(c, {{6, I4(shape)}, {kvdisplay::kPointerColour, I4(0x0000FF)}});
        return hr;
    }

    bool m_bar, m_gauge;
    // The hosts live as long as this object. In main that is to the end of the kind's block,
    // before the frame is destroyed.
    std::vector<std::unique_ptr<kvdisplay::CDisplayControlHost>> m_hosts;
};

// The digital view's panels drawn straight: the same frames, boxes and
// texts in fonts made once, through a bitmap copied onto a plain window.
class PlainPanels {
public:
    // The geometry comes from the view's own MeterCell and LayOutPanel, given the same client
    // size, so both roads draw panels of the same size.
    PlainPanels(HWND frame, const RECT& client) {
        m_area = RECT{0, 0, client.right, client.bottom};
        m_window = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, kPlainTop,
                                     client.right, client.bottom, frame, nullptr, nullptr, nullptr);
        // The outer frame is the cell less 10 on each side, and the layout starts 1 further in. A
        // cell 250 wide gives a frame of 230 and a layout area of 228.
        for (long i = 0; i < kParameters; ++i) {
            RECT panel = kvlink::MeterCell(m_area, kParameters, i);
            ::InflateRect(&panel, -10, -10);
            m_frames.push_back(panel);
            ::InflateRect(&panel, -1, -1);
            m_layouts.push_back(kvlink::CDigitalMeterView::LayOutPanel(panel));
        }
    }
    ~PlainPanels() {
        if (m_window)
            ::DestroyWindow(m_window);
    }
    // The destructor destroys the window, so a copy would destroy it a second time.
    PlainPanels(const PlainPanels&) = delete;
    PlainPanels& operator=(const PlainPanels&) = delete;

    // The whole picture is drawn in memory and copied to the window in one step. The bitmap and
    // its DC are made anew on each refresh and only the fonts are kept. Returns false if a DC or
    // the bitmap cannot be made.
    bool Refresh(const Current& now) {
        HDC dc = ::GetDC(m_window);
        if (!dc)
            return false;
        const long w = m_area.right, h = m_area.bottom;
        bool ok = false;
        kvcom::unique_hdc memory(::CreateCompatibleDC(dc));
        kvcom::unique_hbitmap picture(::CreateCompatibleBitmap(dc, w, h));
        if (memory && picture) {
            HDC mem = memory.get();
            // The old bitmap is kept so it can be selected back at the end: GDI does not delete a
            // bitmap that is still selected into a DC.
            HGDIOBJ old = ::SelectObject(mem, picture.get());
            // Fitting a font needs a DC, so the fonts are made at the first refresh and not in the
            // constructor. That one cost falls into the first timed sample.
            if (!m_valueFont)
                MakeFonts(mem);
            ::FillRect(mem, &m_area, ::GetSysColorBrush(COLOR_BTNFACE));
            HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
            // Frames and boxes of all the panels come first and the texts in a second pass, so no
            // box can cover a text. Two one-pixel frames, one inside the other, make a border two
            // pixels wide.
            for (long i = 0; i < kParameters; ++i) {
                RECT f = m_frames[static_cast<size_t>(i)];
                ::FrameRect(mem, &f, black);
                ::InflateRect(&f, -1, -1);
                ::FrameRect(mem, &f, black);
                const auto& l = m_layouts[static_cast<size_t>(i)];
                kvlink::DrawValueBoxFrame(mem, l.Value);
                kvlink::DrawValueBoxFrame(mem, l.Minimum);
                kvlink::DrawValueBoxFrame(mem, l.Maximum);
            }
            for (long i = 0; i < kParameters; ++i) {
                const auto& l = m_layouts[static_cast<size_t>(i)];
                // The texts are formatted from the sample on each refresh, so the formatting
                // counts in the plain time as well.
                const auto t =
                    kvlink::CDataRecord::FormatParameterTexts(*now.sample, *now.params, i);
                kvlink::DrawCentredLine(mem, l.Value, m_valueFont.get(), t.Value, RGB(0, 0, 0));
                kvlink::DrawCentredLine(mem, l.Label, m_labelFont.get(), t.Label,
                                        kvlink::kMeterTitleColour);
                // Colours are in GDI's blue-green-red order, so 0x008000 is green, and 0x0000FF
                // for the maximum below is red and not blue.
                kvlink::DrawCentredLine(mem, l.Minimum, m_minMaxFont.get(), t.Minimum, 0x008000);
                // The caption is no part of the layout. It is placed by moving the minimum's box
                // up with Above.
                kvlink::DrawCentredLine(mem, Above(l.Minimum), m_minMaxFont.get(), L"MIN",
                                        RGB(0, 0, 0));
                kvlink::DrawCentredLine(mem, l.Maximum, m_minMaxFont.get(), t.Maximum, 0x0000FF);
                kvlink::DrawCentredLine(mem, Above(l.Maximum), m_minMaxFont.get(), L"MAX",
                                        RGB(0, 0, 0));
                kvlink::DrawCentredLine(mem, l.Units, m_minMaxFont.get(), t.Units,
                                        kvlink::kMeterTitleColour);
            }
            ::BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
            // Set only after the copy to the window. The window's DC is released below in either
            // case.
            ok = true;
        }
        ::ReleaseDC(m_window, dc);
        return ok;
    }

private:
    // A rectangle of the same size just above r with a gap of 4: one from 100 to 130 gives 66 to
    // 96.
    static RECT Above(RECT r) {
        ::OffsetRect(&r, 0, -((r.bottom - r.top) + 4));
        return r;
    }
    // Takes the rectangle by value, so the stored layout keeps its size. The 2 pixels off each
    // side keep the text clear of the box's edge.
    static kvcom::unique_hfont Fit(HDC dc, RECT r, const wchar_t* text) {
        ::InflateRect(&r, -2, -2);
        return kvcom::unique_hfont(kvlink::CreateFittingFont(dc, r, ::SysAllocString(text)));
    }
    // The first panel's boxes set the fonts for all eight, which holds while the panels have the
    // same size. The sample texts stand for long contents, so the fonts need no new fitting when
    // the values change. The minimum and maximum font also serves the captions and the units.
    void MakeFonts(HDC dc) {
        m_valueFont = Fit(dc, m_layouts[0].Value, L"9999.99");
        m_minMaxFont = Fit(dc, m_layouts[0].Maximum, L"9999.99");
        m_labelFont = Fit(dc, m_layouts[0].Label, L"Parameter 0");
    }

    HWND m_window = nullptr;
    RECT m_area{};
    std::vector<RECT> m_frames;
    std::vector<kvlink::CDigitalMeterView::PanelLayout> m_layouts;
    kvcom::unique_hfont m_valueFont, m_minMaxFont, m_labelFont;
};

// Milliseconds per repaint, unlike AlternatingTimes, which holds seconds for all blocks together.
struct RefreshPhases {
    double withChildren = 0, withoutChildren = 0;
};

// The name points to a string literal and is not owned. The phases stay empty for a kind measured
// without them, and main then prints no second line.
struct Result {
    const char* name;
    kvbench::AlternatingTimes times;
    std::optional<RefreshPhases> phases;
};

// The view of one kind against its plain road, sample by sample.
std::optional<kvbench::AlternatingTimes>
TimeKind(kvlink::CDataRecord& record, LiveFeed& feed, kvlink::ILiveDataView& view,
         const std::function<bool(const Current&)>& plain) {
    // What is left from making the windows is handled before the clock starts.
    Pump();
    auto viewRun = [&] {
        for (long k = 0; k < kSamples; ++k) {
            if (!feed.Next(record))
                return false;
            // As the control refreshes it: the view invalidated; it repaints.
            ::InvalidateRect(view.Window(), nullptr, FALSE);
            ::UpdateWindow(view.Window());
        }
        return true;
    };
    auto plainRun = [&] {
        for (long k = 0; k < kSamples; ++k) {
            // Filled after the frame has been fed, so the plain road draws the sample just added.
            // The first step to fail ends the block and the comparison.
            Current now;
            if (!feed.Next(record) || !now.Read(record) || !plain(now))
                return false;
        }
        return true;
    };
    // The plain road is the first of the two, so second over first is view over plain in all the
    // printed ratios.
    return kvbench::TimeAlternately(kBlocks, plainRun, viewRun);
}

// The window rectangle whose client is w x h for the view's own styles.
RECT ViewArea(const kvlink::CMeterViewBase& view, long w, long h) {
    // The adjustment grows the rectangle outwards, so left and top turn negative and the shift
    // brings it back to the origin. With borders of 2, a client of 1100 x 420 becomes -2, -2,
    // 1102, 422 and then 0, 0, 1104, 424.
    RECT r{0, 0, w, h};
    ::AdjustWindowRectEx(&r, view.WindowStyle(), FALSE, view.WindowExStyle());
    ::OffsetRect(&r, -r.left, -r.top);
    return r;
}

// One phase of the view's refresh, a sample's time: the view repainted on
// the same sample as the control refreshes it (its window invalidated, which
// reaches the children too: the view has no WS_CLIPCHILDREN), and repainted
// with its children left valid.
RefreshPhases TimeRefreshPhases(HWND view) {
    // Many repaints are averaged, since one is short: 0.5 s for 200 of them gives 2.5 ms.
    constexpr int kRepaints = 200;
    auto timed = [&](const std::function<void()>& repaint) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < kRepaints; ++k)
            repaint();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1000 /
               kRepaints;
    };
    RefreshPhases out;
    out.withChildren = timed([view] {
        ::InvalidateRect(view, nullptr, FALSE);
        ::UpdateWindow(view);
    });
    // RDW_NOCHILDREN keeps the invalidation from the child windows, so this is the view's own
    // painting alone. main subtracts it from the other time to get the children's share.
    out.withoutChildren = timed([view] {
        ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
    });
    return out;
}

bool ShowParameters(kvlink::CDataRecord& record, long viewType) {
    // The list asked for next is that of the current view, so the view type has to be set first.
    record.SetCurrentView(viewType);
    std::vector<long>* list = nullptr;
    if (FAILED(record.GetViewParameters(&list, nullptr, -1)) || !list)
        return false;
    // The record's own list, refilled in place with parameters 0 to 7. This has to happen before
    // the view's LoadData, which takes its meters from it.
    list->clear();
    for (long p = 0; p < kParameters; ++p)
        list->push_back(p);
    return true;
}

} // namespace

int main() {
    if (FAILED(::OleInitialize(nullptr)) || !kvatl::AxWinInit()) {
        std::printf("no OLE\n");
        return 1;
    }
    kvbench::QuietRecordOwner quiet;
    kvlink::CDataRecord record(quiet);
    LiveFeed feed;
    // The first frame brings the parameters into the record, which the views need when they load.
    if (!feed.Next(record)) {
        std::printf("the live record does not take a frame\n");
        return 1;
    }
    kvbench::RecordViewOwner owner(record);
    // High enough for both roads: the plain one starts at 500 and its tallest area is 470, which
    // ends at 970.
    HWND frame = ::CreateWindowExA(0, "STATIC", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 1000,
                                   nullptr, nullptr, nullptr, nullptr);
    if (!frame)
        return 1;
    std::vector<Result> results;

    // Eight bars: the content size, 8 x 135 + 20 by 420, without scroll bars.
    {
        if (!ShowParameters(record, kvlink::kViewBarGraph))
            return 1;
        // Each kind has a block of its own, so its view and plain meters are gone before the next
        // kind puts its windows in the same place.
        kvlink::CBarGraphView bars(owner);
        if (!bars.Create(frame, ViewArea(bars, 1100, 420)) || FAILED(bars.LoadData(1))) {
            std::printf("the bar graph view could not be made (is the display kit registered?)\n");
            return 1;
        }
        // 116 is the id of the view's first bar, and the two flags choose bars. Made after
        // LoadData, as the places are read from the bars on the screen.
        PlainMeters plain(frame, bars.Window(), 116, true, false);
        if (!plain.Made()) {
            std::printf("the plain bars could not be made\n");
            return 1;
        }
        auto times =
            TimeKind(record, feed, bars, [&](const Current& c) { return plain.Refresh(c); });
        if (!times) {
            std::printf("a bar graph block failed\n");
            return 1;
        }
        // The phases are measured after the timed blocks and before the view is destroyed, so
        // their extra repaints do not count in the ratio.
        results.push_back({"8 bars", *times, TimeRefreshPhases(bars.Window())});
        // The qualified name calls the base class's function directly, without virtual dispatch.
        bars.CMeterViewBase::DestroyWindow();
    }
    // Eight gauges: 4 x 250 + 20 by 470.
    {
        if (!ShowParameters(record, kvlink::kViewGauge))
            return 1;
        kvlink::CGaugeMeterView gauges(owner, true);
        if (!gauges.Create(frame, ViewArea(gauges, 1020, 470)) || FAILED(gauges.LoadData(1))) {
            std::printf("the gauge view could not be made\n");
            return 1;
        }
        // The gauges' ids start at 124, so they run to 131.
        PlainMeters plain(frame, gauges.Window(), 124, false, true);
        if (!plain.Made()) {
            std::printf("the plain gauges could not be made\n");
            return 1;
        }
        auto times =
            TimeKind(record, feed, gauges, [&](const Current& c) { return plain.Refresh(c); });
        if (!times) {
            std::printf("a gauge block failed\n");
            return 1;
        }
        results.push_back({"8 gauges", *times, TimeRefreshPhases(gauges.Window())});
        gauges.CMeterViewBase::DestroyWindow();
    }
    // Eight digital meters: 4 x 250 + 20 by 470.
    {
        if (!ShowParameters(record, kvlink::kViewDigitalMeter))
            return 1;
        kvlink::CDigitalMeterView digital(owner);
        if (!digital.Create(frame, ViewArea(digital, 1020, 470)) || FAILED(digital.LoadData(1))) {
            std::printf("the digital meter view could not be made\n");
            return 1;
        }
        ::UpdateWindow(digital.Window());
        // Read from the finished window, so the plain panels cover the same client area as the
        // view.
        RECT client{};
        ::GetClientRect(digital.Window(), &client);
        PlainPanels plain(frame, client);
        auto times =
            TimeKind(record, feed, digital, [&](const Current& c) { return plain.Refresh(c); });
        if (!times) {
            std::printf("a digital meter block failed\n");
            return 1;
        }
        // No phases here: the split between view and children is measured for bars and gauges
        // only.
        results.push_back({"8 digital meters", *times, std::nullopt});
        digital.CMeterViewBase::DestroyWindow();
    }
    ::DestroyWindow(frame);

    const double samples = static_cast<double>(kBlocks * kSamples);
    // The last ratio is taken from the sums, so a slow kind weighs more than a quick one. Plain
    // times of 1, 1 and 8 against views of 2, 2 and 8 give 12 / 10 = 1.2, though two of the three
    // ratios are 2.
    double plainTotal = 0, viewTotal = 0;
    for (const Result& r : results) {
        std::printf("%s: plain %.3f ms, view %.3f ms a sample, ratio %.2f (goal <= 1.5)\n", r.name,
                    r.times.firstSeconds * 1000 / samples, r.times.secondSeconds * 1000 / samples,
                    r.times.secondSeconds / r.times.firstSeconds);
        if (r.phases)
            std::printf("  phases: a repaint %.3f ms, of which %.3f ms the children the "
                        "invalidation reached\n",
                        r.phases->withChildren, r.phases->withChildren - r.phases->withoutChildren);
        plainTotal += r.times.firstSeconds;
        viewTotal += r.times.secondSeconds;
    }
    std::printf("one sample of all three: plain %.3f ms, views %.3f ms, ratio %.2f (goal <= 1.5)\n",
                plainTotal * 1000 / samples, viewTotal * 1000 / samples, viewTotal / plainTotal);
    ::OleUninitialize();
    return 0;
}
