// A live run of 300 frames a block through the custom data view with six
// meter slots and through the multi-line view with four curves, each
// against the plain road in the same run: the same six slot views made
// alone and repainted after each frame, and the same one-point appends made
// straight on the display kit's graph with its repaint. Every road feeds
// the same frames into the record. Prints the time per frame of each and
// their ratios (goal: at most 1.5).
// Run (under a display, after build/register.sh):
//   build/wine-run build/bench/livedata/linecustomlive_bench.exe
#include "BenchSupport.h"

#include "CustomDataView.h"
#include "MultiLineView.h"
#include "ViewBenchOwners.h"
#include "ViewFactory.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/DispatchDriver.h"
#include "kvcom/Variant.h"
#include "kvdisplay/DisplayCalls.h"
#include "kvdisplay/DisplayControlHost.h"
#include "kvdisplay/GraphControlIds.h"
#include "kvlink/DataRecord.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Frames in one block. The printed times divide by blocks times frames, 3 * 300 = 900.
constexpr long kFrames = 300;
// Also the number of slots: slot s shows parameter s, so the codes table, the slots and the feed's
// parameters share this count.
constexpr long kParameters = 6;
constexpr int kBlocks = 3;
// UPDATENOW paints before RedrawWindow returns, which puts the painting inside the timed block.
// ALLCHILDREN carries it into the child windows that hold the meters and graphs.
constexpr UINT kRedraw = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN;

// One feed serves both roads of each comparison, so the frame number runs on across blocks and the
// record keeps growing. Alternating the roads spreads that growth over both.
class LiveFeed {
public:
    LiveFeed() {
        for (long p = 0; p < kParameters; ++p) {
            auto info = std::make_unique<kvlink::CParameterInfo>();
            info->ParamType = PARAM_TYPE_NUMERIC;
            info->Label = L"Parameter " + std::to_wstring(p);
            // Next makes values from 0 to 999, so none leaves the range.
            info->PlotMax = info->DisplayMax = 1000;
            m_params.Append(std::move(info));
        }
    }
    // The sample is handed over to the record, while the parameter list and header stay here and
    // are passed again with each frame. False means the record refused the frame, which ends the
    // block and the run.
    bool Next(kvlink::CDataRecord& record) {
        auto s = std::make_unique<kvlink::CSample>();
        s->Time = m_frame * 100;
        for (long p = 0; p < kParameters; ++p) {
            kvlink::CSampleValue v;
            v.Flags = 1;
            // Each parameter climbs by 7 a frame, 50 apart from its neighbour, and wraps at 1000:
            // frame 200 gives parameter 2 the value (1400 + 100) % 1000 = 500. The moving values
            // give the views something new to draw each time.
            v.Value = static_cast<double>((m_frame * 7 + p * 50) % 1000);
            s->Values.Append(std::move(v));
        }
        ++m_frame;
        return SUCCEEDED(record.AddLiveSample(std::move(s), m_params, m_header));
    }
    // The number of frames made so far, which graphRun uses as the x of its new points.
    long Frame() const { return m_frame; }

private:
    kvlink::OwnedList<kvlink::CParameterInfo> m_params;
    kvlink::CDataContent m_header;
    long m_frame = 0;
};

// Empties the queue and returns at once. It is used between the setup steps and stays out of the
// timed loops, which paint synchronously.
void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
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
    // The views load from the record, so it must hold a first frame with its parameters before any
    // of them is made.
    if (!feed.Next(record)) {
        std::printf("the live record does not take a frame\n");
        return 1;
    }
    kvbench::RecordViewOwner owner(record);
    HWND frame = ::CreateWindowExA(0, "STATIC", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                   1700, 760, nullptr, nullptr, nullptr, nullptr);
    if (!frame)
        return 1;

    // Six meter slots of the custom display.
    record.SetCurrentView(kvlink::kViewCustomData);
    // The slots belong to the record and are changed in place. The current view is set before
    // asking for them, and the changes must be done before the view's LoadData.
    kvlink::OwnedList<kvlink::CustomSlot>* slots = nullptr;
    if (FAILED(record.GetCustomDisplaySlots(&slots, nullptr)) || !slots)
        return 1;
    slots->clear();
    // One code per slot. Codes 1 and 4 come twice, so six slots cover four kinds of meter.
    const long codes[kParameters] = {1, 2, 3, 4, 1, 4};
    for (long s = 0; s < kParameters; ++s) {
        auto slot = std::make_unique<kvlink::CustomSlot>();
        slot->Code = codes[s];
        slot->Params.push_back(s);
        slots->Append(std::move(slot));
    }
    kvlink::CCustomDataView custom(owner);
    if (!custom.Create(frame, RECT{0, 0, 724, 649}) || FAILED(custom.LoadData(1))) {
        std::printf("the custom data view could not be made\n");
        return 1;
    }
    // The same slot views alone, at the same places, beside it.
    std::vector<std::unique_ptr<kvlink::ILiveDataView>> alone;
    // The slot rectangles are relative to the custom view, which sits at the frame's origin, so
    // they hold in the frame too. Moving them 830 to the right clears the view's width of 724.
    for (long s = 0; s < kParameters; ++s) {
        RECT place = custom.SlotRects()[static_cast<size_t>(s)];
        ::OffsetRect(&place, 830, 0);
        // The factory's numbers lie one above the slot codes: code 4 asks for view type 5. The
        // parameter is again the slot's index.
        alone.push_back(kvlink::MakeSlotView(codes[s] + 1, s, frame, place, owner));
        if (!alone.back() || FAILED(alone.back()->LoadData(1))) {
            std::printf("slot view %ld could not be made\n", s);
            return 1;
        }
    }
    // Messages left over from making the windows are handled here, before the clock runs.
    Pump();
    auto customRun = [&] {
        for (long k = 0; k < kFrames; ++k) {
            if (!feed.Next(record))
                return false;
            ::RedrawWindow(custom.Window(), nullptr, nullptr, kRedraw);
        }
        return true;
    };
    auto aloneRun = [&] {
        for (long k = 0; k < kFrames; ++k) {
            if (!feed.Next(record))
                return false;
            // Six separate repaints, where customRun makes one that reaches the slots as children.
            // The ratio therefore shows what the surrounding view adds.
            for (auto& v : alone)
                ::RedrawWindow(v->Window(), nullptr, nullptr, kRedraw);
        }
        return true;
    };
    // The plain road goes first, so firstSeconds is the plain time and second over first is the
    // ratio printed at the end.
    const auto customTimes = kvbench::TimeAlternately(kBlocks, aloneRun, customRun);
    // Taken down before the result is checked, so a failed block leaves no views behind either,
    // and the multi-line part starts on an empty frame. Each window is destroyed before the object
    // behind it is freed.
    for (auto& v : alone) {
        v->DestroyWindow();
        v.reset();
    }
    custom.DestroyWindow();
    if (!customTimes) {
        std::printf("a custom data block failed\n");
        return 1;
    }

    // Four curves of the multi-line view.
    record.SetCurrentView(kvlink::kViewMultiLine);
    // The record's own list again: writing through the pointer chooses the curves that the view
    // loads below.
    std::vector<long>* list = nullptr;
    if (FAILED(record.GetViewParameters(&list, nullptr, -1)) || !list)
        return 1;
    *list = {0, 1, 2, 3};
    kvlink::CMultiLineView lines(owner);
    if (!lines.Create(frame, RECT{0, 0, 814, 514}) || FAILED(lines.LoadData(0))) {
        std::printf("the multi-line view could not be made\n");
        return 1;
    }
    // The graph alone with four plots, fed the same points.
    namespace graphctl = kvdisplay::graphctl;
    using namespace kvdisplay::calls;
    // References to objects inside the graph control, in curve order. They have to be released
    // before the host is destroyed.
    std::vector<kvcom::com_ptr<IDispatch>> plots;
    kvdisplay::CDisplayControlHost host;
    HRESULT hr =
        host.Create(frame, RECT{830, 10, 1630, 420}, WS_CHILD | WS_VISIBLE, 175, graphctl::kClsid,
                    graphctl::kDispatch, nullptr, [&](IDispatch* g) {
                        kvcom::com_ptr<IDispatch> all;
                        HRESULT r = GetChildObject(g, graphctl::kPlots, all.put());
                        // The graph comes with one plot, so the first round fetches item 1 and the
                        // other three rounds add a plot each, four in all. The first failure ends
                        // the loop and is returned.
                        for (long i = 0; SUCCEEDED(r) && i < 4; ++i) {
                            kvcom::com_ptr<IDispatch> plot;
                            const VARIANT at = I4(i + 1);
                            r = i == 0 ? CallObject(all.get(), graphctl::kItem, &at, plot.put())
                                       : CallObject(all.get(), graphctl::kAdd, nullptr, plot.put());
                            plots.push_back(std::move(plot));
                        }
                        return r;
                    });
    if (FAILED(hr)) {
        std::printf("the graph could not be made (0x%08lX)\n", static_cast<unsigned long>(hr));
        return 1;
    }
    Pump();
    ::RedrawWindow(lines.Window(), nullptr, nullptr, kRedraw);
    auto linesRun = [&] {
        for (long k = 0; k < kFrames; ++k) {
            if (!feed.Next(record))
                return false;
            // As the control refreshes it: the view invalidated; the view
            // repaints its graph.
            ::InvalidateRect(lines.Window(), nullptr, FALSE);
            ::UpdateWindow(lines.Window());
        }
        return true;
    };
    auto graphRun = [&] {
        // The curves from the record first, as the view reloads them after
        // the frames the other road took.
        std::vector<double> x, y;
        // Each curve is cleared and then given all its points in one append of two arrays. This
        // runs once per block and counts in the plain time. Without it, the plain graph would lack
        // the frames fed by linesRun.
        for (long i = 0; i < 4; ++i) {
            IDispatch* plot = plots[static_cast<size_t>(i)].get();
            kvcom::unique_variant xs, ys;
            if (FAILED(kvatl::DispatchDriver(plot).Invoke0(graphctl::kPlotClear)) ||
                FAILED(record.GetPlotPoints(x, y, i)) || FAILED(DoubleArray(x, xs.put())) ||
                FAILED(DoubleArray(y, ys.put())) ||
                FAILED(kvatl::DispatchDriver(plot).Invoke2(graphctl::kPlotAppend, *xs.get(),
                                                           *ys.get())))
                return false;
        }
        for (long k = 0; k < kFrames; ++k) {
            if (!feed.Next(record))
                return false;
            // One point per curve and frame, placed at the feed's running count, so x keeps rising
            // from block to block. The graph is repainted once after all four appends.
            for (long i = 0; i < 4; ++i)
                if (FAILED(kvatl::DispatchDriver(plots[static_cast<size_t>(i)].get())
                               .Invoke2(graphctl::kPlotAppend, R8(feed.Frame()),
                                        R8(static_cast<double>(k % 1000)))))
                    return false;
            ::RedrawWindow(host.Host(), nullptr, nullptr, kRedraw);
        }
        return true;
    };
    const auto lineTimes = kvbench::TimeAlternately(kBlocks, graphRun, linesRun);
    // The plots go before their control, and all windows before the check below, so a failed block
    // cleans up as well.
    plots.clear();
    host.Destroy();
    lines.DestroyWindow();
    ::DestroyWindow(frame);
    if (!lineTimes) {
        std::printf("a multi-line block failed\n");
        return 1;
    }
    // Turns totals into a time per frame: 1.8 s over 900 frames prints as 2.000 ms.
    const double frames = static_cast<double>(kBlocks * kFrames);
    std::printf("custom data, 6 slots: slot views alone %.3f ms, view %.3f ms a frame, ratio %.2f "
                "(goal <= 1.5)\n",
                customTimes->firstSeconds * 1000 / frames,
                customTimes->secondSeconds * 1000 / frames,
                customTimes->secondSeconds / customTimes->firstSeconds);
    std::printf("multi-line, 4 curves: graph alone %.3f ms, view %.3f ms a frame, ratio %.2f "
                "(goal <= 1.5)\n",
                lineTimes->firstSeconds * 1000 / frames, lineTimes->secondSeconds * 1000 / frames,
                lineTimes->secondSeconds / lineTimes->firstSeconds);
    ::OleUninitialize();
    return 0;
}
