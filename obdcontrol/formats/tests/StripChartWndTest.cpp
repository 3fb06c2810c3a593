// The strip-chart machinery and the Multi Line window over the display kit:
// the graph set-up as it arrives at the graph, the X axis in day fractions
// or frames and its range rule, the recorded series and live points, the
// sample cursor in review, the legend and its context requests, units, and
// the graph's picture in draw-to and print.
#include "PlotTestSupport.h"

#include <cmath>

using namespace obdcontrol;

using namespace plottest;

namespace {

// Drives the Multi Line window over recorded frames and checks it from three sides: the calls that
// reach the graph, values read back from the graph's objects, and pixels or metafile bytes of its
// picture. A KitLog holds the calls as text lines, so it has to exist before the action under test
// and is created late where earlier calls must not count. A scene records its frames first,
// StopRecording comes before a review window is made, and UpdateData then brings the data to the
// graph. I4 builds the logged form of a long value, such as "3:25000".
std::string I4(long v) {
    return "3:" + std::to_string(v);
}

// Multiplies bits per pixel by planes, as a display may spread its depth over both. The set-up
// test needs this because one graph property it expects depends on the screen it runs on.
bool DeepScreen(HWND wnd) {
    HDC dc = ::GetDC(wnd);
    const int bits = ::GetDeviceCaps(dc, BITSPIXEL) * ::GetDeviceCaps(dc, PLANES);
    ::ReleaseDC(wnd, dc);
    return bits >= 16;
}

TEST(StripChartAxis, TimeIsHandedOverInDaysAndTheRangeMovesOnlyBeyondTheTolerance) {
    // 90 s is 0.00104166... of a day, which "n:ss" shows as 1:30.
    EXPECT_NEAR(stripchart::ToGraphX(90000, true), 0.0010416666666666667, 1e-18);
    // In frame mode the number passes through unchanged; only time mode divides by the 86,400,000
    // ms of a day.
    EXPECT_DOUBLE_EQ(stripchart::ToGraphX(90000, false), 90000);
    EXPECT_STREQ(stripchart::kTimeLabelFormat, L"n:ss");
    EXPECT_STREQ(stripchart::kFrameLabelFormat, L".#");
    // The cases bracket the tolerance: an end that is off by 0.00005 counts as unmoved, one off by
    // 0.0002 as moved. Either end alone is enough to report a move.
    const struct {
        double first, last;
        bool moved;
    } cases[] = {{10.00005, 20, false},
                 {10, 20.00005, false},
                 {10.0002, 20, true},
                 {10, 19.9998, true},
                 {10, 20, false}};
    for (const auto& c : cases)
        EXPECT_EQ(stripchart::RangeMoved(10, 20, c.first, c.last), c.moved)
            << c.first << " " << c.last;
}

TEST(MultiLineWindow, SetsUpTheGraphAsTheFormatNeeds) {
    for (int live : {1, 0}) {
        SCOPED_TRACE(live ? "live" : "review");
        PlotScene scene;
        scene.Record(20);
        if (!live)
            scene.StopRecording();
        // Created before the window, since the graph's set-up calls are made while Multi creates
        // it.
        KitLog log;
        auto w = scene.Multi({kSpeed, kLoad}, RECT{0, 0, 640, 480}, live);
        ASSERT_TRUE(w->IsCreated());
        const auto lines = log.Lines();
        EXPECT_TRUE(Has(lines, "graph 1 4 " + I4(0xFFFFFF)));
        EXPECT_TRUE(LinesOf(lines, "graph 22").empty()) << "the frame colour is Split Line's";
        EXPECT_TRUE(Has(lines, "graph 38 4 " + I4(DeepScreen(w->m_hWnd) ? 1 : 0)));
        EXPECT_TRUE(Has(lines, "graph 6 4 " + I4(25000)));
        EXPECT_TRUE(Has(lines, "axis 11 4 8:.#")) << "frame mode";
        EXPECT_TRUE(Has(lines, "axis 9 4 11:False"));
        for (const char* tick :
             {"object 17 4 11:True", "object 19 4 3:0", "object 18 4 11:True", "object 20 4 3:0",
              "object 15 4 3:12632256", "object 16 4 3:12632256", "object 13 4 11:True",
              "object 14 4 11:True"})
            EXPECT_TRUE(Has(lines, tick)) << tick;
        // Per trace: mode, axis, label format, colour, the axis ticks in the colour.
        EXPECT_TRUE(Has(lines, std::string("plot 4 4 2:") + (live ? "1" : "2")));
        EXPECT_TRUE(Has(lines, "axis 11 4 8:."));
        EXPECT_TRUE(Has(lines, "plot 14 4 " + I4(0x0033CC)));
        // The colour is a COLORREF with blue in the high byte, so 0x669933 is RGB(51, 153, 102),
        // the colour counted in the second trace's swatch in the draw-to test.
        EXPECT_TRUE(Has(lines, "plot 14 4 " + I4(0x669933)));
        EXPECT_TRUE(Has(lines, "object 19 4 " + I4(0x669933)));
        // Two traces but one added axis: the first trace uses an axis that is already there. The
        // same holds for the plots.
        EXPECT_EQ(LinesOf(lines, "axes 258").size(), 1u) << "one new axis for the second trace";
        EXPECT_EQ(LinesOf(lines, "plots 258").size(), 1u);
        const auto cursorLines = LinesOf(lines, "cursor");
        if (live) {
            EXPECT_TRUE(cursorLines.empty());
        } else {
            const std::vector<std::string> sample{
                "cursor 5 4 3:2",         "cursor 7 4 3:0", "cursor 10 4 8:SampleCursor",
                "cursor -514 4 11:False", "cursor 4 4 3:0", "cursor 3 4 3:0"};
            // Compares the leading calls in order and lets later ones be. The min keeps the end
            // iterator inside the list when fewer calls were logged, so that case shows up as a
            // plain mismatch.
            EXPECT_EQ(std::vector<std::string>(cursorLines.begin(),
                                               cursorLines.begin() +
                                                   std::min(cursorLines.size(), sample.size())),
                      sample);
        }
    }
}

TEST(MultiLineWindow, LoadsTheRecordingAppendsLivePointsAndMovesTheSampleCursorInReview) {
    PlotScene scene;
    scene.Record(20);
    auto w = scene.Multi({kSpeed, kLoad}, RECT{0, 0, 640, 480}, 1);
    w->UpdateData();
    Pump();
    IDispatch* graph = w->Graph();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(w->IsDataLoaded());
    // The graph's collections count from 1, so item 1 is the speed trace and item 2 the load
    // trace.
    kvcom::com_ptr<IDispatch> speedPlot = ItemOf(graph, graphctl::kPlots, 1);
    kvcom::com_ptr<IDispatch> loadPlot = ItemOf(graph, graphctl::kPlots, 2);
    ASSERT_TRUE(speedPlot && loadPlot);
    // Started after the first load, so it sees only what one more frame, stamped 5000 ms, adds.
    KitLog log;
    scene.Record(1, 5000);
    w->UpdateData();
    auto lines = log.Lines();
    EXPECT_EQ(LinesOf(lines, "plot 23").size(), 2u) << "one point per trace";
    log.Clear();
    w->UpdateData();
    EXPECT_TRUE(LinesOf(log.Lines(), "plot 23").empty()) << "no new frame, no point";
    EXPECT_TRUE(LinesOf(log.Lines(), "axis 14").empty()) << "a live frame already shown: nothing";

    // Review: the recorded window, the sample cursor at the playback cursor.
    PlotScene review;
    review.Record(30);
    review.StopRecording();
    auto r = review.Multi({kSpeed}, RECT{0, 0, 640, 480}, 0);
    r->UpdateData();
    kvcom::com_ptr<IDispatch> cursors = ChildOf(r->Graph(), graphctl::kCursors);
    ASSERT_TRUE(cursors);
    double first = 0, last = 0, current = 0;
    ASSERT_TRUE(r->GetXRange(first, last, current));
    // Looks the cursor up by name on each call and reads its X position, so the value is the
    // graph's own and not a copy from the window. The name string is freed here after the call; -1
    // means the lookup gave no object.
    auto sampleX = [&] {
        VARIANT name;
        name.vt = VT_BSTR;
        name.bstrVal = ::SysAllocString(L"SampleCursor");
        kvcom::unique_variant c;
        kvatl::DispatchDriver(cursors.get()).Invoke1(DISPID_VALUE, name, c.put());
        ::SysFreeString(name.bstrVal);
        return c.get()->vt == VT_DISPATCH ? Number(c.get()->pdispVal, 1) : -1;
    };
    EXPECT_DOUBLE_EQ(sampleX(), current);
    // This scene runs in frame mode, so the window's range and the graph's can be compared without
    // conversion.
    EXPECT_EQ(LastRange(ItemOf(r->Graph(), graphctl::kAxes, 1).get()), std::make_pair(first, last));
    // An update whose range did not move sets only the Y range again.
    KitLog again;
    r->UpdateData();
    EXPECT_EQ(LinesOf(again.Lines(), "axis 14").size(), 1u) << "the trace's Y axis, not X";
    // Moves the playback cursor three frames into the window without recording anything. With
    // first = 0 the sample cursor has to stand at 3 after the update.
    ASSERT_TRUE(review.data.ds.SetCursor(static_cast<std::int32_t>(first) + 3));
    r->UpdateData();
    EXPECT_DOUBLE_EQ(sampleX(), first + 3) << "the cursor follows playback without a new frame";
    KeepChart(r->m_hWnd, r->HostWindow(), "multiline_review");
}

TEST(MultiLineWindow, TimeModeHandsTheGraphDayFractionsWithMinutesAndSeconds) {
    // The second argument turns on time mode. Ten frames follow, one second apart.
    PlotScene scene(SIZE{640, 480}, true);
    // Frames from 90 s on: the recording's times are counted from its trigger.
    scene.Record(10, 90000, 1000);
    scene.StopRecording();
    KitLog log;
    auto w = scene.Multi({kSpeed}, RECT{0, 0, 640, 480}, 0);
    w->UpdateData();
    EXPECT_TRUE(Has(log.Lines(), "axis 11 4 8:n:ss"));
    double first = 0, last = 0, current = 0;
    ASSERT_TRUE(w->GetXRange(first, last, current));
    const auto range = LastRange(ItemOf(w->Graph(), graphctl::kAxes, 1).get());
    // GetXRange answers in milliseconds while the graph holds days, hence the division on the
    // expected side.
    EXPECT_DOUBLE_EQ(range.first, first / 86400000.0);
    EXPECT_DOUBLE_EQ(range.second, last / 86400000.0);
    // Rules out an empty range, for which the two comparisons above would prove little.
    EXPECT_GT(last, first);
}

TEST(MultiLineWindow, LegendRowsStandBelowTheChartAndPickTheTraceForChangeUnits) {
    PlotScene scene;
    scene.Record(5);
    // Speed and load are each given twice; every entry gets its own trace and legend row, without
    // merging duplicates.
    auto w = scene.Multi({kSpeed, kLoad, kSpeed, kLoad}, RECT{0, 0, 640, 480}, 1);
    ASSERT_EQ(w->Traces().size(), 4u);
    // Frame 10..630 x 10..470; chart = frame - 5, bottom raised by 10 + 84.
    EXPECT_EQ(Text(w->ChartRect()), "15,15,625,371");
    EXPECT_EQ(Text(ChildRect(w->m_hWnd, w->HostWindow())), "15,15,625,371");
    for (int t = 0; t < 4; ++t) {
        const MultiLineTrace& tr = w->Traces()[static_cast<std::size_t>(t)];
        // Rows are 20 high with one pixel between them: tops at 376, 397, 418 and 439. Within a
        // row the swatch takes 20 pixels, the name starts 2 further on and the value box fills the
        // last 93.
        const int top = 371 + 5 + 21 * t;
        EXPECT_EQ(Text(tr.row), Text(RECT{15, top, 387, top + 20})) << t;
        EXPECT_EQ(Text(tr.swatch), Text(RECT{15, top, 35, top + 20}));
        EXPECT_EQ(Text(tr.name), Text(RECT{37, top, 387, top + 20}));
        EXPECT_EQ(Text(tr.valueBox), Text(RECT{294, top, 387, top + 20}));
        EXPECT_EQ(tr.nameText.substr(0, 3), t % 2 ? L"LOA" : L"VSS");
        EXPECT_EQ(tr.nameText.back(), L'.') << "dot-padded";
    }
    // A right click on row 1 picks it and asks for the item menu; between
    // two rows nothing is picked and the general menu is asked for.
    const struct {
        int y;
        int selected;
        UINT msg;
        LPARAM lParam;
    } clicks[] = {{376 + 21 + 10, 1, 1168, 458963}, {376 + 20, -1, 1167, 0}, {100, -1, 1167, 0}};
    for (const auto& c : clicks) {
        ::SendMessageW(w->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(100, c.y));
        const auto posted = TakePosted(w->m_hWnd);
        // Exactly one request per click; the posted messages are taken out each time, so none
        // carries over to the next case.
        ASSERT_EQ(posted.size(), 1u) << c.y;
        EXPECT_EQ(posted[0].msg, c.msg) << c.y;
        EXPECT_EQ(posted[0].lParam, c.lParam);
        EXPECT_EQ(posted[0].wParam, c.selected < 0 ? 0u : 3u);
        EXPECT_EQ(w->SelectedTrace(), c.selected);
    }
}

TEST(MultiLineWindow, DotPaddingEndsAlsoWhenTheTextMeasuresNothing) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    CWString wide(L"A NAME WIDER THAN ITS BOX");
    // Padding adds dots until the text is wider than the given width, so text that is already
    // wider stays as it is.
    CMultiLineFormatWnd::PadWithDots(dc, wide, 5);
    EXPECT_EQ(wide, L"A NAME WIDER THAN ITS BOX") << "already wider: no dot";
    CWString shortName(L"VSS");
    CMultiLineFormatWnd::PadWithDots(dc, shortName, 200);
    SIZE size{}, before{};
    ::GetTextExtentPoint32W(dc, shortName.c_str(), static_cast<int>(shortName.size()), &size);
    ::GetTextExtentPoint32W(dc, shortName.c_str(), static_cast<int>(shortName.size()) - 1, &before);
    EXPECT_GT(size.cx, 200);
    EXPECT_LE(before.cx, 200) << "the first text that overflows stays";
    ::DeleteDC(dc);
    // A DC that measures nothing (no DC at all) must not loop.
    CWString none(L"VSS");
    // With no DC every measurement fails, and a loop waiting for the text to outgrow 200 would
    // never end. The text must come back unpadded.
    CMultiLineFormatWnd::PadWithDots(nullptr, none, 200);
    EXPECT_EQ(none, L"VSS");
}

TEST(MultiLineWindow, AUnitChangeOfThePickedTraceReloadsItsSeriesInTheNewUnit) {
    PlotScene scene;
    scene.Record(10);
    auto w = scene.Multi({kSpeed, kLoad}, RECT{0, 0, 640, 480}, 1);
    w->UpdateData();
    ::SendMessageW(w->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(100, w->Traces()[0].row.top + 5));
    // Drops the menu request posted by the click; the test builds the menu itself below.
    TakePosted(w->m_hWnd);
    ASSERT_EQ(w->SelectedTrace(), 0);
    Popup popup;
    w->BuildContextMenu(popup.menu.get());
    EXPECT_TRUE(popup.Grayed(128));
    EXPECT_FALSE(popup.Grayed(127));
    const auto units = Popup::ItemsOf(popup.Units());
    // Has to hold before units[3] is read.
    ASSERT_GE(units.size(), 4u);
    EXPECT_EQ(units[3].id, 149u);
    EXPECT_EQ(units[3].data, 13u) << "MPH for a speed in km/h";
    // Begins after the first load, so the series calls counted below come from the unit change
    // alone.
    KitLog log;
    w->OnMenuCommand(popup.menu.get(), 149);
    // The change lands in the speed item's own data, not just in the window, and marks the
    // document modified once.
    EXPECT_EQ(scene.speed->currentUnit, 13);
    EXPECT_EQ(scene.controller.modified, 1);
    EXPECT_EQ(w->Traces()[0].unitText, L"MPH");
    EXPECT_EQ(LinesOf(log.Lines(), "plot 19").size(), 2u) << "the whole series again";
    EXPECT_TRUE(w->Traces()[1].unitText != L"MPH");
}

TEST(MultiLineWindow, DrawToAndPrintRenderTheGraphsPictureWithTheLegend) {
    PlotScene scene;
    scene.Record(20);
    auto w = scene.Multi({kSpeed, kLoad}, RECT{0, 0, 500, 360}, 1);
    w->UpdateData();
    Pump();
    // 560 x 420 leaves a margin around the 500 x 360 window drawn at 20,30, so painting outside
    // its place would show.
    Canvas canvas(560, 420);
    EXPECT_TRUE(w->DrawTo(canvas.dc, 20, 30));
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 0)) << "outside the place given";
    EXPECT_EQ(canvas.At(22, 32), RGB(214, 211, 206));
    // The window's rectangles are relative to its own corner, so they are shifted by the draw
    // origin before pixels are counted.
    RECT chart = w->ChartRect();
    ::OffsetRect(&chart, 20, 30);
    EXPECT_GT(canvas.Count(RGB(255, 255, 255), chart), 1000) << "the graph's white plot area";
    const MultiLineTrace& tr = w->Traces()[1];
    RECT swatch = tr.swatch;
    ::OffsetRect(&swatch, 20, 30);
    // 400 is the full 20 x 20 swatch: the colour fills it to the edge, with no border.
    EXPECT_EQ(canvas.Count(RGB(51, 153, 102), swatch), 400) << "the second trace's swatch";

    HDC emf = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ::SetMapMode(emf, MM_TWIPS);
    // In MM_TWIPS, y grows upward and 1440 units make an inch. The box starts half an inch in from
    // the top left and runs down, so its bottom is the smaller number.
    const RECT box{720, -720, 720 + 9000, -720 - 9000};
    // 99 is a value PrintPage has to overwrite; the 0 checked below therefore comes from the call.
    short state = 99;
    int used = 0;
    EXPECT_EQ(w->PrintPage(emf, 1, &box, 0, &state, &used), S_OK);
    EXPECT_EQ(state, 0);
    // Lower on the page means a smaller y. The starting value 0 lies above box.top (-720), so an
    // untouched result would fail too.
    EXPECT_LT(used, box.top) << "the picture took room on the page";
    HENHMETAFILE file = ::CloseEnhMetaFile(emf);
    // With no buffer the call returns the size in bytes. The bound tells a recorded picture from a
    // nearly empty metafile.
    EXPECT_GT(::GetEnhMetaFileBits(file, 0, nullptr), 10000u);
    ::DeleteEnhMetaFile(file);
}

} // namespace
