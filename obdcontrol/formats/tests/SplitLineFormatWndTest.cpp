// The Split Line window over the display kit: its graph set-up, layout and
// title wrapping, the measuring cursors with their labels, placement and
// difference line, a dragged cursor kept in the item's plot record through
// rebuilds and a record saved and loaded, grid lines, the menu, and the
// graph's picture in draw-to and print.
#include "PlotTestSupport.h"

#include "obdcore/ComRecordStream.h"

#include "TestConfig.h"

#include "obdformats/FormatCommandIds.h"

#include <cmath>

using namespace obdcontrol;

using namespace plottest;

namespace {

// The kit's log form of a long: the variant type number, 3 for VT_I4, then the value in decimal.
// I4(0xFFFFFF) gives "3:16777215".
std::string I4(long v) {
    return "3:" + std::to_string(v);
}

kvcom::com_ptr<IDispatch> CursorOf(CSplitLineFormatWnd& w, int index) {
    return ItemOf(w.Graph(), graphctl::kCursors, index);
}

// Cursor A dragged in the graph's own window by `dx` pixels.
void DragCursor(CSplitLineFormatWnd& w, int index, int dx) {
    // The graph's own window is the host's child. The mouse messages are sent straight to it, so
    // they are handled before DragCursor goes on and the real mouse plays no part.
    HWND graph = ::GetWindow(w.HostWindow(), GW_CHILD);
    ASSERT_NE(graph, nullptr);
    ::UpdateWindow(graph);
    RECT rc{};
    ::GetClientRect(graph, &rc);
    // The stand-in's plot area inside its window.
    const RECT area{rc.left + 40, rc.top + 8, rc.right - 8, rc.bottom - 24};
    // The range the graph last received for its X axis; with it the cursor's x can be turned into
    // a pixel.
    const auto range = LastRange(ItemOf(w.Graph(), graphctl::kAxes, 1).get());
    const double x = Number(CursorOf(w, index).get(), graphctl::kCursorX);
    // With a client 348 wide the area runs from 40 to 340. In a range of 0 to 60 a cursor at 15 is
    // at 40 + 75 = 115, where the button goes down.
    const int px = area.left + static_cast<int>((x - range.first) / (range.second - range.first) *
                                                (area.right - area.left));
    const int py = (area.top + area.bottom) / 2;
    ::SendMessageW(graph, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(px, py));
    ::SendMessageW(graph, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(px + dx, py));
    ::SendMessageW(graph, WM_LBUTTONUP, 0, MAKELPARAM(px + dx, py));
    Pump();
}

TEST(SplitLineWindow, SetsUpTheGraphWithItsFrameColourAxisAndSlotColour) {
    PlotScene scene;
    scene.Record(10);
    // The log has to exist before the window, because the set-up calls are made while the window
    // is created.
    KitLog log;
    auto w = scene.Split(kSpeed, RECT{0, 0, 500, 200}, 1, 2);
    ASSERT_TRUE(w->IsCreated());
    EXPECT_EQ(::GetDlgCtrlID(w->HostWindow()), 135) << "the slot's key is the host's id";
    const auto lines = log.Lines();
    // A log line holds the object, the dispid, the call flags and the arguments as type:value.
    // Flag 4 is a property put; the gets, flag 2, are already left out by Lines(). Has() compares
    // whole lines, so the type of an argument counts as well as its value.
    EXPECT_TRUE(Has(lines, "graph 1 4 " + I4(0xFFFFFF)));
    EXPECT_TRUE(Has(lines, "graph 22 4 " + I4(0x800000)));
    EXPECT_TRUE(Has(lines, "graph 6 4 " + I4(25000)));
    EXPECT_TRUE(Has(lines, "axis 11 4 8:.#"));
    EXPECT_TRUE(Has(lines, "object 13 4 11:False")) << "no grid lines while live";
    EXPECT_TRUE(Has(lines, "object 7 4 3:5"));
    EXPECT_TRUE(Has(lines, "plot 4 4 2:1"));
    // The colour of slot 2, passed to the window by Split(). A COLORREF has blue in its high byte,
    // so this one is a blue.
    EXPECT_TRUE(Has(lines, "plot 14 4 " + I4(0xCC0000)));
    EXPECT_TRUE(LinesOf(lines, "cursor").empty()) << "no cursors while live";
    EXPECT_EQ(w->GetFormatKind(), kFormatSplitLine);
}

TEST(SplitLineWindow, LaysOutChartTitleAndValuePanels) {
    // Rectangles are written as left, top, right, bottom in the window's client coordinates. In
    // both cases the chart ends 14 before the client's right edge: 400 - 14 = 386 and 1000 - 14 =
    // 986.
    const struct {
        SIZE client;
        const char *chart, *title, *value;
    } cases[] = {
        // Lower than 140: laid out as if 140 high.
        {{400, 100}, "101,14,386,125", "12,22,101,70", "12,76,101,94"},
        // Wide: the chart starts 150 right of the frame, both panels end at 148.
        {{1000, 300}, "160,21,986,281", "12,38,148,150", "12,164,148,206"},
    };
    for (const auto& c : cases) {
        // The parent's client is 20 larger each way, so the window under test lies wholly inside
        // it.
        PlotScene scene(SIZE{c.client.cx + 20, c.client.cy + 20});
        auto w = scene.Split(kSpeed, RECT{0, 0, c.client.cx, c.client.cy}, 1);
        EXPECT_EQ(Text(w->ChartRect()), c.chart);
        // Checks the real host window against the computed rectangle, so a layout that is worked
        // out but not applied fails here.
        EXPECT_EQ(Text(ChildRect(w->m_hWnd, w->HostWindow())), c.chart);
        EXPECT_EQ(Text(w->TitleRect()), c.title);
        EXPECT_EQ(Text(w->ValueRect()), c.value);
    }
}

TEST(SplitLineWindow, TitlesWrapAtTheirFirstSpaceFromIndexFourOn) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The first title has spaces at 2 and 9; the one at 2 comes too early, so it breaks at 9. The
    // second has only the space at 2 and stays whole however narrow the width. The third breaks at
    // 7, and its rest again at its own index 7. "ABCD " has its space at 4, but nothing follows
    // that could go on a second line.
    const struct {
        const wchar_t* title;
        int width;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"AB CDEFGH IJKLMNOPQR", 10, {L"AB CDEFGH", L"IJKLMNOPQR"}},
        {L"AB CDEFGHIJKLMNOPQRST", 10, {L"AB CDEFGHIJKLMNOPQRST"}},
        {L"ABCDEFG HIJKLMN OPQRSTU", 10, {L"ABCDEFG", L"HIJKLMN", L"OPQRSTU"}},
        {L"ABCDEFG HIJKLMN OPQRSTU", 2000, {L"ABCDEFG HIJKLMN OPQRSTU"}},
        {L"ABCD ", 1, {L"ABCD "}},
    };
    for (const auto& c : cases) {
        CWString lines[3];
        const int n = CSplitLineFormatWnd::WrapTitle(dc, c.title, c.width, lines);
        // Must be fatal: the loop below indexes the expected lines by n, and a larger n would read
        // past their end.
        ASSERT_EQ(n, static_cast<int>(c.lines.size()))
            << std::string(c.title, c.title + wcslen(c.title));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(std::wstring(lines[i].c_str()), c.lines[static_cast<std::size_t>(i)]);
    }
    ::DeleteDC(dc);
}

TEST(SplitLineLabels, PlacementUsesTheMiddleOfTheVisibleAreaAndAvoidsOverlap) {
    // The visible area is 20 to 200 by 0 to 100, so its middle is (110, 50). Right of it and above
    // gives 4, right and below 7, left and above 3, left and below 6.
    const struct {
        double x, y;
        int code;
    } cases[] = {{190, 90, 4},
                 {190, 10, 7},
                 {30, 90, 3},
                 {30, 10, 6},
                 // The visible area starts at 20: its middle is 110, not 90.
                 {100, 90, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(splitline::GetAnnotationPlacement(c.x, c.y, 20, 200, 0, 100), c.code)
            << c.x << "," << c.y;
    // Code 4 puts the label to the left of and below its point: from (100, 50) it reaches 50 to
    // the left, a quarter of 200, and 10 down, a tenth of 100.
    const splitline::Box b = splitline::GetAnnotationBox(100, 50, 4, 200, 100);
    EXPECT_DOUBLE_EQ(b.xmin, 50);
    EXPECT_DOUBLE_EQ(b.xmax, 100);
    EXPECT_DOUBLE_EQ(b.ymin, 40);
    EXPECT_DOUBLE_EQ(b.ymax, 50);
    // Two cursors at one point: A takes the first code that fits, 6.
    int a = 4, bcode = 4;
    // Both codes are passed in and may be changed in place, so they are set again before the next
    // call.
    splitline::ResolveOverlap(150, 60, a, 150, 60, bcode, 0, 200, 0, 100);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(bcode, 4);
    // Near the right upper corner only A's own code fits inside: B moves.
    a = 4, bcode = 4;
    splitline::ResolveOverlap(199, 99, a, 199, 99, bcode, 0, 200, 0, 100);
    // At (199, 99) a label of that size to the right would end at 249 and one above at 109, both
    // outside 200 by 100. Only code 4, which covers 149 to 199 by 89 to 99, stays inside, and both
    // labels have it already.
    EXPECT_EQ(a, 4);
    EXPECT_EQ(bcode, 4) << "nothing fits: both keep their codes";
    EXPECT_TRUE(splitline::IsUnset(CSplitLineScale::kNotSet));
    // The unset mark is one particular tiny positive number, so 0 and negative values are real
    // positions. A test for zero in its place would lose a cursor left on frame 0.
    EXPECT_FALSE(splitline::IsUnset(0));
    EXPECT_FALSE(splitline::IsUnset(-1));
}

TEST(SplitLineCursors, ShowAandBWithLabelsAndDifferenceOnlyForMeasurableItems) {
    PlotScene scene;
    scene.Record(40);
    scene.StopRecording();
    auto w = scene.Split(kSpeed, RECT{0, 0, 600, 220}, 0);
    auto lamp = scene.Split(kLamp, RECT{0, 220, 600, 440}, 0, 1);
    // The sample cursor takes the first index in review. That is why A and B are expected at 2 and
    // 3 below.
    EXPECT_EQ(w->SampleCursorIndex(), 1);
    // Started after both windows exist, so the counts below hold only what switching the cursors
    // on has caused.
    KitLog log;
    w->ApplyCursorsOption(true);
    lamp->ApplyCursorsOption(true);
    Pump();
    ASSERT_TRUE(w->AreCursorsShown());
    EXPECT_EQ(w->CursorAIndex(), 2);
    EXPECT_EQ(w->CursorBIndex(), 3);
    EXPECT_TRUE(w->HasDifferenceLabel());
    EXPECT_FALSE(lamp->HasDifferenceLabel()) << "a two-state item";
    const auto lines = log.Lines();
    EXPECT_TRUE(Has(lines, "cursor 5 4 3:4"));
    EXPECT_TRUE(Has(lines, "cursor 7 4 3:16"));
    EXPECT_TRUE(Has(lines, "plot 14 4 " + I4(0x808080)));
    EXPECT_TRUE(Has(lines, "plot 1 4 3:6"));
    EXPECT_EQ(LinesOf(lines, "annotations 258").size(), 3u + 2u) << "A, B, difference; A, B";
    // Unset positions: both at the playback cursor and the current value.
    double first = 0, last = 0, current = 0;
    ASSERT_TRUE(w->GetXRange(first, last, current));
    EXPECT_DOUBLE_EQ(Number(CursorOf(*w, 2).get(), 1), current);
    EXPECT_DOUBLE_EQ(Number(CursorOf(*w, 3).get(), 1), current);
    ::UpdateWindow(w->m_hWnd);
    ::RedrawWindow(w->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const std::wstring a = w->LabelText(0).c_str();
    // rfind with position 0 tests for a prefix only. For a current position of 12 the label must
    // start with "Frame=12,".
    EXPECT_EQ(a.rfind(L"Frame=" + std::to_wstring(static_cast<int>(current)) + L",", 0), 0u)
        << std::string(a.begin(), a.end());
    EXPECT_NE(a.find(L"="), std::wstring::npos);
    // Label 2 is the difference between the cursors. Both still stand at the same position, so it
    // starts at zero frames.
    const std::wstring d = w->LabelText(2).c_str();
    EXPECT_EQ(d.rfind(L"Frame=0,", 0), 0u) << std::string(d.begin(), d.end());
    EXPECT_EQ(w->LabelCode(2), 3);
    KeepChart(w->m_hWnd, w->HostWindow(), "splitline_cursors");
    // Hidden and shown again: A and B keep the indices after the sample cursor.
    w->ApplyCursorsOption(false);
    EXPECT_FALSE(w->AreCursorsShown());
    w->ApplyCursorsOption(true);
    EXPECT_EQ(w->CursorAIndex(), 2);
    EXPECT_EQ(w->CursorBIndex(), 3);
}

TEST(SplitLineCursors, ADraggedCursorIsKeptThroughRebuildsAndASavedRecord) {
    PlotScene scene;
    scene.Record(60);
    scene.StopRecording();
    // The plot records inside a record the control would save.
    CObdRecord record;
    record.viewKind = kViewSnaplist;
    record.ecuList.Add(kEcuA, 2, 1, L"ECM");
    // The record is saved with a configuration of this type, and the factory given to
    // LoadObdRecord below makes the same type to read it back.
    auto config = std::make_unique<TestConfig>();
    config->name = L"Plots";
    record.snaplistConfig = std::move(config);
    record.snaplistDataSet.name = L"plots";
    // This list is part of the record, so what the window stores for its cursors goes into the
    // saved data without a further copy.
    auto& list = static_cast<CSplitLineItemList&>(
        *record.snaplistDataSet.dataSet.viewState.subviewState.currentDataFormats.GetList(
            kFormatSplitLine));
    auto w = scene.Split(kSpeed, RECT{0, 0, 600, 260}, 0, 0, &list);
    CSplitLineScale* settings = w->Settings();
    ASSERT_NE(settings, nullptr);
    // The value is written out instead of taken from kNotSet. It ends up in saved records, and a
    // change of the constant would make this line fail.
    for (double v : settings->values)
        EXPECT_EQ(v, 2.2250738585072014e-308) << "an unset record";
    w->ApplyCursorsOption(true);
    ::RedrawWindow(w->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // A copy, since the label is read again after the drag and compared with this text.
    const CWString before = w->LabelText(0);
    // Earlier steps may already have raised the count, so only the increase across the drag is
    // checked.
    const int modified = scene.controller.modified;
    DragCursor(*w, w->CursorAIndex(), 150);
    EXPECT_GT(scene.controller.modified, modified);
    EXPECT_FALSE(splitline::IsUnset(settings->values[0])) << "A's frame kept";
    EXPECT_FALSE(splitline::IsUnset(settings->values[1]));
    EXPECT_TRUE(splitline::IsUnset(settings->values[2])) << "B was not moved";
    const double keptX = settings->values[0];
    ::RedrawWindow(w->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_NE(std::wstring(w->LabelText(0).c_str()), std::wstring(before.c_str()))
        << "the label moved with the cursor";
    KeepChart(w->m_hWnd, w->HostWindow(), "splitline_dragged");

    // A rebuild puts A where it was left.
    w->Rebuild();
    ASSERT_TRUE(w->AreCursorsShown());
    // The cursor is looked up again in the graph, because a rebuild may leave other objects behind
    // than those read before it.
    EXPECT_DOUBLE_EQ(Number(CursorOf(*w, w->CursorAIndex()).get(), 1), keptX);

    // Saved and loaded as the control's data: a new window on the loaded
    // record finds the same position.
    kvcom::com_ptr<IStream> stream;
    ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    ASSERT_EQ(SaveObdRecord(stream.get(), record), S_OK);
    LARGE_INTEGER zero{};
    // The save leaves the stream at its end; without the rewind the load would start there.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    std::unique_ptr<CObdRecord> loaded;
    ASSERT_EQ(LoadObdRecord(
                  stream.get(), [] { return std::make_unique<TestConfig>(); }, loaded),
              S_OK);
    // Refers into the loaded record, which is declared before the reopened window and therefore
    // outlives it.
    auto& loadedList = static_cast<CSplitLineItemList&>(
        *loaded->snaplistDataSet.dataSet.viewState.subviewState.currentDataFormats.GetList(
            kFormatSplitLine));
    CSplitLineScale* again = loadedList.FindEntryByKeyPair(kEcuA, kSpeed);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->values[0], keptX);
    EXPECT_EQ(again->values[1], settings->values[1]);
    EXPECT_EQ(again->values[2], CSplitLineScale::kNotSet);
    // The first window goes before the second is made with the same parent, place and key.
    w.Reset();
    // Split() finds the loaded entry for this ECU and parameter and adds none, so the window
    // starts from the positions that were saved.
    auto reopened = scene.Split(kSpeed, RECT{0, 0, 600, 260}, 0, 0, &loadedList);
    reopened->ApplyCursorsOption(true);
    EXPECT_DOUBLE_EQ(Number(CursorOf(*reopened, reopened->CursorAIndex()).get(), 1), keptX);
}

TEST(SplitLineCursors, TimeModeLabelsShowElapsedTimeAndADraggedCursorKeepsItsFrame) {
    PlotScene scene(SIZE{640, 480}, true);
    // Sixty frames 500 ms apart, the last at 29500 ms. Frame numbers and times thus differ
    // clearly, and one stored in place of the other is noticed.
    scene.Record(60, 0, 500);
    scene.StopRecording();
    auto w = scene.Split(kSpeed, RECT{0, 0, 600, 260}, 0);
    EXPECT_TRUE(w->IsTimeAxis());
    w->ApplyCursorsOption(true);
    ::RedrawWindow(w->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const std::wstring a = w->LabelText(0).c_str();
    EXPECT_EQ(a.rfind(L"T=", 0), 0u) << std::string(a.begin(), a.end());
    DragCursor(*w, w->CursorAIndex(), 200);
    const double position = w->Settings()->values[0];
    // The time axis counts in fractions of a day, which for this recording lie far below 1. A
    // whole number here means the position was converted back to a frame.
    EXPECT_EQ(position, std::floor(position)) << "a frame position, not a time";
    // Shown again: A on that frame's time.
    w->ApplyCursorsOption(false);
    w->ApplyCursorsOption(true);
    // Times on the axis are measured from frame 0, so both the cursor's frame and that one are
    // needed for the expected x.
    const CResultFrame* at = scene.data.ds.Active().GetFrameAt(static_cast<std::int32_t>(position));
    const CResultFrame* trigger = scene.data.ds.Active().GetFrameAt(0);
    ASSERT_TRUE(at && trigger);
    // Milliseconds divided by the 86400000 of a day. A cursor on frame 10, at 5000 ms, stands at
    // about 0.0000579.
    EXPECT_DOUBLE_EQ(Number(CursorOf(*w, w->CursorAIndex()).get(), 1),
                     (at->timeStamp - trigger->timeStamp) / 86400000.0);
}

TEST(SplitLineWindow, GridLinesAndCursorsFollowTheOptionsAndTheMenuShowsThem) {
    PlotScene scene;
    scene.Record(20);
    scene.StopRecording();
    auto w = scene.Split(kSpeed, RECT{0, 0, 600, 220}, 0);
    KitLog log;
    w->ApplyGridLinesOption(true);
    EXPECT_TRUE(w->AreGridLinesShown());
    EXPECT_EQ(LinesOf(log.Lines(), "object 13 4 11:True").size(), 2u) << "X and Y axes";
    w->ApplyGridLinesOption(false);
    EXPECT_FALSE(w->AreGridLinesShown());
    w->SetViewOptions(true, true);
    // The two items are appended after the popup's own, so the "Data Format" and "Change Units"
    // submenus stay at positions 6 and 7.
    Popup popup;
    ::AppendMenuW(popup.menu.get(), MF_STRING, ID_CURSORS, L"Cursors");
    ::AppendMenuW(popup.menu.get(), MF_STRING, ID_GRID_LINES, L"Grid Lines");
    w->BuildContextMenu(popup.menu.get());
    EXPECT_TRUE(::GetMenuState(popup.menu.get(), ID_CURSORS, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(::GetMenuState(popup.menu.get(), ID_GRID_LINES, MF_BYCOMMAND) & MF_CHECKED);
    // The popup starts with all formats greyed. The window must enable the others, such as 128,
    // and leave 127, its own Split Line entry, greyed.
    EXPECT_TRUE(popup.Grayed(127));
    EXPECT_FALSE(popup.Grayed(128));
    ::SendMessageW(w->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    // Takes the request from the queue without dispatching it, so what the window posted can be
    // inspected and no menu is opened.
    const auto posted = TakePosted(w->m_hWnd);
    ASSERT_EQ(posted.size(), 1u);
    // The low word is the window's key, 133 for slot 0, and the high word is 6: together 393349.
    EXPECT_EQ(posted[0].lParam, (6 << 16) | 133);
    // Live windows show neither.
    auto live = scene.Split(kLoad, RECT{0, 220, 600, 440}, 1, 1);
    live->ApplyCursorsOption(true);
    live->ApplyGridLinesOption(true);
    EXPECT_FALSE(live->AreCursorsShown());
    EXPECT_FALSE(live->AreGridLinesShown());
}

TEST(SplitLineWindow, LiveFramesAppendAndTheRecordResetTurnsTheWindowToReview) {
    PlotScene scene;
    scene.Record(10);
    auto w = scene.Split(kSpeed, RECT{0, 0, 600, 220}, 1);
    // Loads the ten frames before the log starts, so the one append counted below belongs to the
    // new frame alone.
    w->UpdateData();
    KitLog log;
    // Time 2000 lies after the last recorded frame at 900, so the frame comes at the end of the
    // series.
    scene.Record(1, 2000);
    w->UpdateData();
    EXPECT_EQ(LinesOf(log.Lines(), "plot 23").size(), 1u);
    scene.StopRecording();
    // Given before the reset, so the cursors expected after OnRecordReset() come from an option
    // the window has remembered.
    w->SetViewOptions(true, false);
    w->OnRecordReset();
    EXPECT_FALSE(w->IsLive());
    EXPECT_EQ(w->SampleCursorIndex(), 1);
    EXPECT_TRUE(w->AreCursorsShown());
}

TEST(SplitLineWindow, AUnitChangeReloadsTheSeriesAndPrintingCarriesThePicture) {
    PlotScene scene;
    scene.Record(20);
    auto w = scene.Split(kSpeed, RECT{0, 0, 500, 200}, 1);
    w->UpdateData();
    const std::vector<double> kmh = LastAppendedY(ItemOf(w->Graph(), graphctl::kPlots, 1).get());
    // Guards the reads of element 10 below; the equal size required of the second series covers
    // that one too.
    ASSERT_GT(kmh.size(), 10u);
    KitLog log;
    EXPECT_TRUE(w->SetUnitSystem(1));
    const std::vector<double> mph = LastAppendedY(ItemOf(w->Graph(), graphctl::kPlots, 1).get());
    ASSERT_EQ(mph.size(), kmh.size());
    // A point of 20 km/h must come back as about 12.43. The tolerance leaves room for rounding in
    // the conversion.
    EXPECT_NEAR(mph[10], kmh[10] / 1.609344, 0.05) << "the series in the new unit";
    // The unit is held in the catalog entry, not in the window, so it changes for whatever else
    // shows this parameter from the same catalog.
    EXPECT_EQ(scene.speed->currentUnit, 13);
    EXPECT_EQ(std::wstring(w->GetUnitText().c_str()), L"MPH");
    EXPECT_EQ(LinesOf(log.Lines(), "plot 19").size(), 1u) << "the series again";
    // The result tells whether anything changed, so asking for the system already in use gives
    // false.
    EXPECT_FALSE(w->SetUnitSystem(1)) << "already English";

    // Large enough for the whole 500 by 200 window drawn at (20, 30), which ends at (520, 230).
    Canvas canvas(540, 240);
    EXPECT_TRUE(w->DrawTo(canvas.dc, 20, 30));
    // This is pixel (2, 2) of the window. The canvas starts black, so the background colour here
    // shows that drawing began at the given offset.
    EXPECT_EQ(canvas.At(22, 32), RGB(214, 211, 206));
    // ChartRect() is relative to the window and has to be moved by the same offset before it is
    // used on the canvas.
    RECT chart = w->ChartRect();
    ::OffsetRect(&chart, 20, 30);
    EXPECT_GT(canvas.Count(RGB(255, 255, 255), chart), 1000) << "the graph's plot area";
    HDC emf = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ::SetMapMode(emf, MM_TWIPS);
    // In MM_TWIPS a unit is 1/1440 inch and y grows upwards, so the box starts half an inch in and
    // down, and its bottom is the smaller number.
    const RECT box{720, -720, 720 + 9000, -720 - 9000};
    // Starts at a value other than the expected 0, so the check below shows that PrintPage has
    // written it.
    short state = 99;
    int used = 0;
    EXPECT_EQ(w->PrintPage(emf, 1, &box, 0, &state, &used), S_OK);
    EXPECT_EQ(state, 0);
    // 200 pixels at 15 twips take 3000, so printing ends at -720 - 3000 = -3720, still inside the
    // box.
    EXPECT_EQ(used, box.top - 200 * 15) << "the bitmap at 15 twips a pixel";
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(emf));
}

} // namespace

namespace {

// A graph that hands back no objects (its collections emptied) ends each
// drawing or update step; the windows stay usable and keep painting.
TEST(StripChartFaults, AGraphWithoutItsObjectsEndsEachStepAndTheWindowStaysUsable) {
    PlotScene scene;
    scene.Record(20);
    scene.StopRecording();
    auto split = scene.Split(kSpeed, RECT{0, 0, 600, 220}, 0);
    auto multi = scene.Multi({kSpeed, kLoad}, RECT{0, 220, 600, 440}, 0);
    for (IDispatch* graph : {split->Graph(), multi->Graph()}) {
        ASSERT_NE(graph, nullptr);
        // Emptying the three collections makes each later lookup of a plot, axis or cursor fail
        // while the graph itself still answers.
        for (DISPID collection : {graphctl::kPlots, graphctl::kAxes, graphctl::kCursors})
            EXPECT_EQ(kvatl::DispatchDriver(ChildOf(graph, collection).get())
                          .Invoke0(graphctl::kRemoveAll),
                      S_OK);
    }
    split->ResetValues();
    multi->ResetValues();
    split->UpdateData();
    multi->UpdateData();
    split->ApplyCursorsOption(true);
    split->ApplyGridLinesOption(true);
    ::RedrawWindow(scene.parent.m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    RECT update{};
    // GetUpdateRect gives zero once nothing is left to paint. A paint handler that left early
    // without validating its window would keep the region and be called again and again.
    EXPECT_FALSE(::GetUpdateRect(split->m_hWnd, &update, FALSE)) << "the paint cycle ended";
    EXPECT_FALSE(::GetUpdateRect(multi->m_hWnd, &update, FALSE));
    Canvas canvas(620, 240);
    EXPECT_TRUE(split->DrawTo(canvas.dc, 0, 0));
    EXPECT_EQ(canvas.At(2, 2), RGB(214, 211, 206)) << "background and texts still drawn";
    // A rebuild brings a whole graph back.
    split->Rebuild();
    EXPECT_TRUE(split->IsCreated());
    // The plot can be found again only if Rebuild() has filled the collections emptied above.
    EXPECT_TRUE(ItemOf(split->Graph(), graphctl::kPlots, 1));
}

} // namespace
