// The split-line view over the display kit's graph stand-in: a snapshot of
// four parameters of 24000 samples loaded into its four strips, and a live
// run of 300 frames painted one by one, against the same arrays and appends
// sent straight to four graph controls hosted the same way, in the same
// run. Prints the time of each and their ratios (goal: at most 1.5). The
// plain runs' arrays are made before the clock runs.
#include "BenchSupport.h"

#include "SplitLineView.h"
#include "ViewBenchOwners.h"
#include "kvatlwin/AxHost.h"
#include "kvcom/Variant.h"
#include "kvdisplay/DisplayControlHost.h"
#include "kvdisplay/GraphCalls.h"
#include "kvdisplay/GraphControlIds.h"
#include "kvlink/DataRecord.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr long kSamples = 24000;
constexpr long kPlots = 4;
constexpr long kLiveFrames = 300;
constexpr int kLoadBlocks = 12; // a load is short: more blocks steady the ratio
constexpr int kLiveBlocks = 3;

double ValueOf(long k, long p) {
    return (k * 7 + p * 13) % 100 + 0.5;
}

std::unique_ptr<kvlink::CParameterInfo> Parameter(long p) {
    auto info = std::make_unique<kvlink::CParameterInfo>();
    info->ParamType = PARAM_TYPE_NUMERIC;
    info->Label = L"Parameter " + std::to_wstring(p);
    info->PlotMax = info->DisplayMax = 100;
    return info;
}

void FillSnapshot(kvlink::CDataRecord& record) {
    auto c = std::make_unique<kvlink::CSnapshotContent>();
    for (long p = 0; p < kPlots; ++p) {
        c->Params.Append(Parameter(p));
        c->Views.SplitLine.push_back(kvlink::CViewSelections::NewSplitLine(p));
    }
    for (long k = 0; k < kSamples; ++k) {
        auto s = std::make_unique<kvlink::CSample>();
        s->Time = k * 100;
        for (long p = 0; p < kPlots; ++p) {
            kvlink::CSampleValue v;
            v.Flags = 1;
            v.Value = ValueOf(k, p);
            s->Values.Append(std::move(v));
        }
        c->Samples.Append(std::move(s));
    }
    record.AdoptContent(std::move(c), kvlink::kDataSnapshot);
    record.SetCurrentView(kvlink::kViewSplitLine);
}

// Four graph controls hosted as the view hosts them, with nothing set up.
struct PlainGraphs {
    std::vector<std::unique_ptr<kvdisplay::CDisplayControlHost>> hosts;
    bool Make(HWND parent) {
        hosts.clear();
        for (long i = 0; i < kPlots; ++i) {
            auto h = std::make_unique<kvdisplay::CDisplayControlHost>();
            const RECT at{150, 10 + i * 150, 560, 140 + i * 150};
            if (FAILED(h->Create(parent, at, WS_CHILD | WS_VISIBLE, 300 + static_cast<UINT>(i),
                                 kvdisplay::graphctl::kClsid, kvdisplay::graphctl::kDispatch,
                                 nullptr, nullptr)))
                return false;
            hosts.push_back(std::move(h));
        }
        return true;
    }
};

} // namespace

int main() {
    ::OleInitialize(nullptr);
    kvatl::AxWinInit();
    kvbench::QuietRecordOwner quiet;
    kvlink::CDataRecord record(quiet);
    FillSnapshot(record);
    kvbench::RecordViewOwner owner(record);
    HWND frame = ::CreateWindowExA(0, "STATIC", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                   700, 760, nullptr, nullptr, nullptr, nullptr);
    kvlink::CSplitLineView view(owner);
    if (!frame || !view.Create(frame, RECT{0, 0, 680, 720})) {
        std::printf("the view window could not be made (%lu)\n", ::GetLastError());
        return 1;
    }
    // The plain run's arrays, as the record plots them.
    std::vector<std::vector<double>> xs(kPlots), ys(kPlots);
    for (long p = 0; p < kPlots; ++p)
        record.GetPlotPoints(xs[static_cast<size_t>(p)], ys[static_cast<size_t>(p)], p);
    PlainGraphs plain;
    auto viewLoad = [&] { return SUCCEEDED(view.LoadData(0)) && view.IsLoaded(); };
    auto plainLoad = [&] {
        if (!plain.Make(frame))
            return false;
        for (long p = 0; p < kPlots; ++p) {
            IDispatch* g = plain.hosts[static_cast<size_t>(p)]->Control();
            kvcom::com_ptr<IDispatch> plot;
            std::vector<double> x = xs[static_cast<size_t>(p)];
            if (FAILED(kvdisplay::graph::Item(g, kvdisplay::graphctl::kPlots, 1, plot.put())) ||
                FAILED(kvdisplay::graph::AppendSeries(plot.get(), x, ys[static_cast<size_t>(p)],
                                                      kSamples, false)))
                return false;
        }
        return true;
    };
    const auto loads = kvbench::TimeAlternately(kLoadBlocks, plainLoad, viewLoad);
    if (!loads) {
        std::printf("a snapshot load failed\n");
        return 1;
    }
    // What of the view's time is the record's: its plot points fetched.
    const auto fetchStart = std::chrono::steady_clock::now();
    for (int b = 0; b < kLoadBlocks; ++b)
        for (long p = 0; p < kPlots; ++p)
            record.GetPlotPoints(xs[static_cast<size_t>(p)], ys[static_cast<size_t>(p)], p);
    const double fetchMs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - fetchStart).count() *
        1000 / kLoadBlocks;
    std::printf("the record's plot points of the four strips: %.1f ms a load\n", fetchMs);
    std::printf("snapshot of %ld x %ld: plain %.1f ms, view %.1f ms, ratio %.2f (goal <= 1.5)\n",
                kPlots, kSamples, loads->firstSeconds * 1000 / kLoadBlocks,
                loads->secondSeconds * 1000 / kLoadBlocks,
                loads->secondSeconds / loads->firstSeconds);

    // Live: both runs feed a live record of their own frame by frame; the
    // view paints each frame (one point per strip), the plain run appends
    // the same point to each graph and repaints it.
    kvlink::CDataRecord liveRecord(quiet), plainRecord(quiet);
    kvlink::OwnedList<kvlink::CParameterInfo> params;
    for (long p = 0; p < kPlots; ++p)
        params.Append(Parameter(p));
    kvlink::CDataContent header;
    long fed = 0;
    auto feed = [&](kvlink::CDataRecord& r, long k) {
        auto s = std::make_unique<kvlink::CSample>();
        s->Time = 100 * k;
        for (long p = 0; p < kPlots; ++p) {
            kvlink::CSampleValue v;
            v.Flags = 1;
            v.Value = ValueOf(k, p);
            s->Values.Append(std::move(v));
        }
        return SUCCEEDED(r.AddLiveSample(std::move(s), params, header));
    };
    if (!feed(liveRecord, 0) || !feed(plainRecord, 0))
        return 1;
    liveRecord.SetCurrentView(kvlink::kViewSplitLine);
    kvbench::RecordViewOwner liveOwner(liveRecord);
    kvlink::CSplitLineView liveView(liveOwner);
    if (!liveView.Create(frame, RECT{0, 0, 680, 720}) || FAILED(liveView.LoadData(0)) ||
        !liveView.IsLoaded()) {
        std::printf("the live view could not be loaded\n");
        return 1;
    }
    view.CMeterViewBase::DestroyWindow();
    ::UpdateWindow(liveView.Window());
    // Fresh plain graphs: both runs start from empty plots.
    if (!plain.Make(frame))
        return 1;
    long plainFed = 0;
    auto appendsPlain = [&] {
        for (long k = 0; k < kLiveFrames; ++k) {
            if (!feed(plainRecord, ++plainFed))
                return false;
            for (long p = 0; p < kPlots; ++p) {
                IDispatch* g = plain.hosts[static_cast<size_t>(p)]->Control();
                if (FAILED(kvdisplay::graph::AppendPoint(g, 1, plainFed, ValueOf(plainFed, p))))
                    return false;
                HWND w = ::GetWindow(plain.hosts[static_cast<size_t>(p)]->Host(), GW_CHILD);
                ::InvalidateRect(w, nullptr, TRUE);
                ::UpdateWindow(w);
            }
        }
        return true;
    };
    auto appendsView = [&] {
        for (long k = 0; k < kLiveFrames; ++k) {
            if (!feed(liveRecord, ++fed))
                return false;
            ::InvalidateRect(liveView.Window(), nullptr, FALSE);
            ::UpdateWindow(liveView.Window());
        }
        return true;
    };
    const auto live = kvbench::TimeAlternately(kLiveBlocks, appendsPlain, appendsView);
    if (!live) {
        std::printf("a live run failed\n");
        return 1;
    }
    std::printf("%ld frames of %ld strips: plain %.1f ms, view %.1f ms, ratio %.2f (goal <= 1.5)\n",
                kLiveFrames, kPlots, live->firstSeconds * 1000 / kLiveBlocks,
                live->secondSeconds * 1000 / kLiveBlocks, live->secondSeconds / live->firstSeconds);
    liveView.CMeterViewBase::DestroyWindow();
    plain.hosts.clear();
    ::DestroyWindow(frame);
    ::OleUninitialize();
    return 0;
}
