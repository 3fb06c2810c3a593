// The strip charts over a recording of the real chain (J2534 simulator,
// QM8800Comm, Vehilink, the control): a snaplist run recorded by the hosted
// control and saved, its frames plotted by a Split Line and a Multi Line
// window in review, a measuring cursor moved and kept when the record goes
// through the control's IPersistStreamInit again.
#include "ChainFixture.h"

#include "PlotTestSupport.h"

#include "obdcore/ComRecordStream.h"
#include "obdcore/ValueTexts.h"
#include "obdsnaplists/SnaplistConfig.h"

using namespace obdcontrol;

namespace {

using obdtest::Hr;

// Key of the ECU in the record's list, in the plot series and in the plot records. The recording
// must hold this ECU, or the test stops at the assertion on ecm.
constexpr ULONG kEcm = 0x7E8;

// Rewinds first, because a stream just written stands at its end and the load would find nothing
// there. The lambda supplies the empty snaplist configuration that the loader fills. A failed load
// is reported here, but the test goes on, so callers check the pointer before use.
std::unique_ptr<CObdRecord> ReadRecord(IStream* stream) {
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    std::unique_ptr<CObdRecord> record;
    EXPECT_EQ(Hr{S_OK},
              Hr{LoadObdRecord(
                  stream, [] { return std::unique_ptr<CSnaplistConfigBase>(new CSnaplistConfig); },
                  record)});
    return record;
}

// The reference points into the record itself: what a window stores through it is what
// SaveObdRecord later writes. It must not outlive the record.
CSplitLineItemList& SplitList(CObdRecord& r) {
    return static_cast<CSplitLineItemList&>(
        *r.snaplistDataSet.dataSet.viewState.subviewState.currentDataFormats.GetList(
            kFormatSplitLine));
}

class PlotChain : public obdtest::Chain {
protected:
    void SetUp() override {
        Chain::SetUp();
        UseScenario("values-can.txt");
        LoadSharedValueTexts();
        BuildUnitTables();
    }
    // TRUE for the stream lets it free its memory with its last reference, and TRUE for Save
    // clears the control's dirty flag. The stream comes back positioned at its end, so a reader
    // has to rewind it.
    kvcom::com_ptr<IStream> SaveControl() {
        kvcom::com_ptr<IPersistStreamInit> persist;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(persist)});
        kvcom::com_ptr<IStream> stream;
        EXPECT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
        if (persist && stream)
            EXPECT_EQ(Hr{S_OK}, Hr{persist->Save(stream.get(), TRUE)}) << SeenSummary();
        return stream;
    }
};

TEST_F(PlotChain, ARecordedSnaplistRunIsPlottedAndItsCursorsSurviveTheControlsSaveAndLoad) {
    constexpr UINT kRunSnaplist = WM_USER + 106;
    Connect();
    // A fatal assertion inside Connect() returns only from Connect(), so the test has to stop
    // itself here.
    ASSERT_FALSE(HasFatalFailure());
    // Frames keep coming until the data is valid (the recording holds
    // several) and a few more were taken; the save ends the recording.
    events.Clear();
    ::PostMessageW(ControlWindow(), kRunSnaplist, 1102, 0);
    // Searches the whole event list on each call, so the event counts even when others arrived
    // after it. The list was cleared before the run was started, so an earlier event cannot
    // satisfy it.
    const auto dataValid = [&] {
        for (const obdtest::Event& e : events.Events())
            if (e.id == 1 && e.vt == VT_BOOL && e.value == 1)
                return true;
        return false;
    };
    ASSERT_TRUE(obdtest::PumpUntil(dataValid, obdtest::kLong)) << SeenSummary();
    {
        // Counts from its own construction, so these two frames come on top of those taken while
        // waiting for valid data. The block ends the counter before the save.
        obdtest::NewFramesTaken frames(ControlWindow());
        ASSERT_TRUE(obdtest::PumpUntil([&] { return frames.Taken() >= 2; }, obdtest::kLong));
    }
    kvcom::com_ptr<IStream> first = SaveControl();
    ASSERT_TRUE(first);
    // From here on the windows work on this copy read from the stream, not on the control's own
    // data, which is why the edited record has to be loaded back further down.
    std::unique_ptr<CObdRecord> record = ReadRecord(first.get());
    ASSERT_TRUE(record);
    CObdDataSet& set = record->snaplistDataSet.dataSet;
    CEcuRecord* ecm = record->ecuList.Find(kEcm);
    ASSERT_NE(ecm, nullptr);
    ASSERT_GT(set.Active().FrameCount(), 2) << "a recording of several frames";

    // The first (at most two) measured parameters the recording holds points of.
    std::vector<std::int32_t> plotted;
    // The size is also the capacity passed to GetPlotSeries below; the two must stay equal.
    std::vector<double> x(25000), y(25000);
    for (const auto& [ddp, info] : set.ddpInfoMap) {
        std::int32_t count = 0;
        set.Active().GetPlotSeries(kEcm, ddp, kKindCurrentData, x.data(), y.data(), 25000, count);
        // One point draws no line, so at least two are needed, and only numeric parameters are
        // taken; a two-state one is skipped.
        if (count > 1 && info && (info->dataType == kDdpFloat || info->dataType == kDdpInteger))
            plotted.push_back(ddp);
        if (plotted.size() == 2)
            break;
    }
    ASSERT_FALSE(plotted.empty());
    auto info = [&](std::int32_t ddp) { return set.ddpInfoMap.find(ddp)->second.get(); };

    // Declared before the windows: locals go in reverse order, so when an assertion leaves the
    // test early the windows are still destroyed before the parent, owner and controller they
    // refer to.
    formattest::Controller controller;
    formattest::OwnerStandIn owner;
    formattest::ParentWindow parent;
    parent.Create(nullptr, RECT{20, 20, 700, 620}, "plots on the chain",
                  WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN);
    auto place = [&](auto w, const RECT& at) {
        w->Create(parent.m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE);
        ::MoveWindow(w->m_hWnd, at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
        using W = typename decltype(w)::element_type;
        return metertest::Owned<W>(std::move(w));
    };
    CDataItemList items;
    for (std::int32_t d : plotted)
        items.Add(ecm, d, 1);
    // The plot records must exist before the Split Line window is made, since Settings() is
    // expected to find one for this ECU and parameter.
    SplitList(*record).AddItems(items);
    const BOOL time = set.triggerSettings.windowFormat == 1;
    auto split =
        place(std::make_unique<CSplitLineFormatWnd>(
                  &owner, nullptr, controller, set, 0, 0, kKindCurrentData, ecm, plotted[0], TRUE,
                  info(plotted[0]), 133, stripchart::kTraceColours[0], &SplitList(*record), time),
              RECT{0, 0, 660, 220});
    auto multi = place(std::make_unique<CMultiLineFormatWnd>(&owner, nullptr, controller, set, 0, 0,
                                                             kKindCurrentData, time, items),
                       RECT{0, 220, 660, 560});
    split->UpdateData();
    multi->UpdateData();
    ASSERT_TRUE(split->IsCreated() && multi->IsCreated());
    EXPECT_TRUE(split->IsDataLoaded());
    EXPECT_TRUE(multi->IsDataLoaded());
    EXPECT_EQ(multi->Traces().size(), plotted.size());
    EXPECT_EQ(split->SampleCursorIndex(), 1) << "review";

    // A cursor moved as the graph reports a drag, then the record saved
    // into the control and out of it again.
    split->ApplyCursorsOption(true);
    ASSERT_TRUE(split->AreCursorsShown());
    double f = 0, l = 0, c = 0;
    ASSERT_TRUE(split->GetXRange(f, l, c));
    kvcom::com_ptr<IDispatch> cursorA =
        plottest::ItemOf(split->Graph(), graphctl::kCursors, split->CursorAIndex());
    ASSERT_TRUE(cursorA);
    HWND graph = ::GetWindow(split->HostWindow(), GW_CHILD);
    ASSERT_NE(graph, nullptr);
    ::UpdateWindow(graph);
    RECT rc{};
    ::GetClientRect(graph, &rc);
    // The range last set on the X axis is the one the graph draws with, so it is the one that
    // turns the cursor's x into a pixel.
    const auto range =
        plottest::LastRange(plottest::ItemOf(split->Graph(), graphctl::kAxes, 1).get());
    const double ax = plottest::Number(cursorA.get(), graphctl::kCursorX);
    // Plot area inside the graph window, with the same margins as DragCursor in the Split Line
    // tests: a client 500 wide gives left 40 and width 452.
    const int left = rc.left + 40, width = rc.right - 8 - left;
    // With a range of 0 to 100, a cursor at 25 and a width of 452, px is 40 + 113 = 153.
    const int px =
        left + static_cast<int>((ax - range.first) / (range.second - range.first) * width);
    // Drags towards the roomier side, so the target stays in the plot area wherever the cursor
    // starts. With px 153 and the middle at 266 the target is 153 + 150 = 303; from the right half
    // it goes left instead.
    const int target = px > left + width / 2 ? px - width / 3 : px + width / 3;
    const int py = (rc.top + 8 + rc.bottom - 24) / 2;
    ::SendMessageW(graph, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(px, py));
    ::SendMessageW(graph, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(target, py));
    ::SendMessageW(graph, WM_LBUTTONUP, 0, MAKELPARAM(target, py));
    obdtest::Pump();
    CSplitLineScale* kept = split->Settings();
    ASSERT_NE(kept, nullptr);
    ASSERT_FALSE(splitline::IsUnset(kept->values[0])) << "the drag reached the window";
    EXPECT_GT(controller.modified, 0);
    plottest::KeepChart(parent.m_hWnd, nullptr, "plots_chain_review");
    const double keptX = kept->values[0], keptY = kept->values[1];

    // A separate stream carries the edited record into the control. What comes out of
    // SaveControl() afterwards has therefore been through both the control's load and its save.
    kvcom::com_ptr<IStream> edited;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, edited.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{SaveObdRecord(edited.get(), *record)});
    LARGE_INTEGER zero{};
    edited->Seek(zero, STREAM_SEEK_SET, nullptr);
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(edited.get())}) << SeenSummary();
    kvcom::com_ptr<IStream> again = SaveControl();
    std::unique_ptr<CObdRecord> reloaded = ReadRecord(again.get());
    ASSERT_TRUE(reloaded);
    CSplitLineScale* back = SplitList(*reloaded).FindEntryByKeyPair(kEcm, plotted[0]);
    ASSERT_NE(back, nullptr);
    // Compared exactly, not within a tolerance: the stored doubles must come through both round
    // trips unchanged. Slots 0 and 1 are A's x and y, slot 2 is B's x.
    EXPECT_EQ(back->values[0], keptX);
    EXPECT_EQ(back->values[1], keptY);
    EXPECT_EQ(back->values[2], CSplitLineScale::kNotSet) << "B never moved";

    // The windows go before their parent; destroying the parent first would take their window
    // handles away while the objects still exist.
    multi.Reset();
    split.Reset();
    ::DestroyWindow(parent.m_hWnd);
    obdtest::Pump();
}

} // namespace
