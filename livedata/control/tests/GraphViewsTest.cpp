// Views 7 and 8 of the real control hosted by ProgID and fed a snapshot
// through IDataSet, on the display kit's stand-ins: the multi-line graph
// laid out and set up as the kit's call log shows, its legend and picture
// exported and printed; the custom data view's slots in the places of
// their template, as plain child windows, scrolled, composed for export
// and printing.
#include "KitViewTestSupport.h"
#include "LinkTestSupport.h"

#include "kvtesting/DialogWatcher.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;
using linktest::RealClassObject;
using namespace kitviews;

constexpr int kGraphId = 174;
constexpr COLORREF kCurveColours[4] = {0x0033CC, 0x669933, 0xCC0000, 0x9900CC};

struct Param {
    const wchar_t* label;
    _PARAMTYPE type;
    float value; // of the first sample; each later one 10 more
};

// A slot of the custom display: the view type that names its display type.
struct Slot {
    _VIEWTYPES_ kind;
    UINT param;
};

class GraphViews : public kvtest::HostedControl<IKelvarinLinkController2> {
protected:
    GraphViews()
        : HostedControl("KvLinkController.KelvarinLinkController",
                        DIID__IKelvarinLinkControllerEvents) {}
    void BeforeHosting() override { m_real = std::make_unique<RealClassObject>(); }
    void AfterRelease() override { m_real.reset(); }

    // A snapshot of five samples shown in `type`; the view list is every
    // parameter unless slots are given for the custom display.
    void Feed(_VIEWTYPES_ type, const std::vector<Param>& params, const char* viewClass,
              const std::vector<Slot>& slots = {}) {
        kvcom::com_ptr<IDiagnosticInfo> info;
        kvcom::com_ptr<IDataSet> set;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(set)});
        ASSERT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(0)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Initialize()});
        for (UINT i = 0; i < params.size(); ++i)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddParameterInfo(FORMAT_TYPE_DECIMAL, params[i].type, i, 0,
                                                         1000, Bstr(params[i].label).get(),
                                                         Bstr(L"ON").get(), Bstr(L"OFF").get())});
        for (long k = 0; k < 5; ++k) {
            ULONG n = 99;
            ASSERT_EQ(Hr{S_OK},
                      Hr{set->AddSnapshotSample(k * 100, nullptr, VARIANT_FALSE, 0, 0, 0, 0, &n)});
            for (const Param& p : params)
                ASSERT_EQ(Hr{S_OK},
                          Hr{set->AddSampleValue(n, 1, p.value + 10.0f * static_cast<float>(k),
                                                 Bstr(L"").get())});
        }
        if (slots.empty()) {
            for (UINT i = 0; i < params.size(); ++i)
                ASSERT_EQ(Hr{S_OK}, Hr{set->AddViewParameter(type, i)});
        }
        for (const Slot& s : slots)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddCustomViewParameter(s.kind, s.param)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->put_SampleTimesValid(VARIANT_TRUE)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->SetCurrentView(type)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Complete()});
        PumpPending();
        surface = ::GetWindow(host, GW_CHILD);
        FindView(viewClass);
    }
    void FindView(const char* viewClass) {
        view = nullptr;
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == viewClass)
                view = c;
        ASSERT_NE(view, nullptr) << viewClass;
        PumpPending();
    }
    void SizeClient(long w, long h) {
        RECT r{0, 0, w, h};
        ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongA(view, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongA(view, GWL_EXSTYLE)));
        ::SetWindowPos(view, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                       SWP_NOMOVE | SWP_NOZORDER);
        ::UpdateWindow(view);
        PumpPending();
    }
    Picture Exported() {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
        if (!exporter)
            return {};
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->BeginExport()});
        kvcom::unique_variant data;
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->Export(1, data.put())});
        Picture p;
        if (data.get()->vt == VT_I4 && data.get()->lVal)
            p = ReadDib(reinterpret_cast<const BYTE*>(static_cast<INT_PTR>(data.get()->lVal)));
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->EndExport()});
        return p;
    }
    // The children of the view by class, in z order.
    std::vector<HWND> ChildrenOf(const char* cls) const {
        std::vector<HWND> out;
        for (HWND c = ::GetWindow(view, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == cls)
                out.push_back(c);
        return out;
    }

    HWND surface = nullptr, view = nullptr;
    KitLog log;

private:
    std::unique_ptr<RealClassObject> m_real;
};

const std::vector<Param> kFour = {{L"Engine Speed", PARAM_TYPE_NUMERIC, 100},
                                  {L"Coolant", PARAM_TYPE_NUMERIC, 200},
                                  {L"Load", PARAM_TYPE_NUMERIC, 300},
                                  {L"Throttle", PARAM_TYPE_NUMERIC, 400}};

// ---- Multi-line graph -----------------------------------------------------

// 820 x 520 takes the content (810 x 510) without bars: frame 5 in, graph 5
// further in with its bottom 4 x (4 % of 510 + 1) + 11 above the frame's.
TEST_F(GraphViews, FourCurvesShareOneGraphEachOnItsAxisInItsColourAsTheKitLogShows) {
    ::MoveWindow(host, 0, 0, 1000, 700, TRUE);
    Feed(E_VIEW_TYPE_MULTI_LINE, kFour, "KvMultiLineView");
    log.Clear();
    SizeClient(820, 520); // built anew at the resize
    EXPECT_FALSE(::GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
    HWND graph = ::GetDlgItem(view, kGraphId);
    ASSERT_NE(graph, nullptr);
    const RECT r = ChildRect(view, graph);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 810);
    EXPECT_EQ(r.bottom, 515 - 4 * 21 - 11);
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(graph, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));

    const std::string calls = log.All();
    // The first curve on the graph's own axis 2 and plot 1; three more added.
    EXPECT_EQ(CountOf(calls, "axes 258 "), 3) << calls.substr(0, 3000);
    EXPECT_EQ(CountOf(calls, "plots 258 "), 3);
    EXPECT_EQ(CountOf(calls, "cursors 258 "), 1) << "a snapshot's sample cursor";
    EXPECT_TRUE(Has(calls, "cursor 10 4 8:SampleCursor"));
    EXPECT_TRUE(Has(calls, "graph 1 4 3:16777215")) << "white";
    EXPECT_TRUE(Has(calls, "graph 22 4 3:8388608")) << "0x800000";
    EXPECT_TRUE(Has(calls, "graph 6 4 3:24000"));
    EXPECT_TRUE(Has(calls, "axis 11 4 8:.#")) << "frames, not time";
    EXPECT_FALSE(Has(calls, "n:ss"));
    EXPECT_TRUE(Has(calls, "plot 4 4 2:2")) << "review plots";
    for (COLORREF c : kCurveColours)
        EXPECT_TRUE(Has(calls, "plot 14 4 3:" + std::to_string(c))) << c;
}

TEST_F(GraphViews, TheLegendHasARowPerCurveUnderTheGraphAndAFramedPictureIsExported) {
    ::MoveWindow(host, 0, 0, 1000, 700, TRUE);
    Feed(E_VIEW_TYPE_MULTI_LINE, kFour, "KvMultiLineView");
    SizeClient(820, 520);
    const Picture p = Exported();
    ASSERT_EQ(p.width, 820);
    ASSERT_EQ(p.height, 520);
    EXPECT_EQ(p.At(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(p.At(6, 6), RGB(0, 0, 0));
    EXPECT_NE(p.At(7, 200), RGB(0, 0, 0)) << "a two-pixel frame";
    // Rows 20 high (4 % of 510) from 5 under the graph, 1 apart; the colour
    // box is the row's left square less 1; the value box from 75 % of the
    // row's 486 pixels is white inside its sunken edge.
    const long graphBottom = 515 - 4 * 21 - 11;
    for (long i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const long top = graphBottom + 5 + 21 * i;
        const COLORREF c = kCurveColours[i];
        EXPECT_EQ(p.At(20, top + 10), RGB(GetRValue(c), GetGValue(c), GetBValue(c)));
        EXPECT_EQ(p.At(10, top + 10), ::GetSysColor(COLOR_BTNFACE)) << "the box less 1";
        EXPECT_EQ(p.At(492, top + 3), RGB(255, 255, 255)) << "inside the value box";
        EXPECT_NE(p.At(373, top + 10), RGB(255, 255, 255)) << "the label area ends at 374";
    }
    EXPECT_EQ(p.At(20, graphBottom + 5 + 84 + 2), ::GetSysColor(COLOR_BTNFACE)) << "four rows";

    // On the screen as in the picture; the capture is kept with the run.
    const kvtest::Capture shown = kvtest::CaptureWindow(view);
    kvtest::SaveCapture(shown, "multiline-legend");
    RECT window{};
    ::GetWindowRect(view, &window);
    POINT origin{0, 0};
    ::ClientToScreen(view, &origin);
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    for (long i = 0; i < 4; ++i) {
        const COLORREF c = kCurveColours[i];
        EXPECT_EQ(shown.At(dx + 20, dy + graphBottom + 15 + 21 * i),
                  RGB(GetRValue(c), GetGValue(c), GetBValue(c)))
            << i;
    }
}

TEST_F(GraphViews, NoNumericParameterMakesNoGraph) {
    ::MoveWindow(host, 0, 0, 1000, 700, TRUE);
    log.Clear();
    Feed(E_VIEW_TYPE_MULTI_LINE, {{L"Status", PARAM_TYPE_STRING, 0}}, "KvMultiLineView");
    SizeClient(820, 520);
    EXPECT_EQ(::GetDlgItem(view, kGraphId), nullptr);
    EXPECT_FALSE(Has(log.All(), "graph ")) << "no graph control made";
    EXPECT_EQ(::SendMessageA(view, WM_PAINT, 0, 0), 1) << "the paint still ends";
}

TEST_F(GraphViews, TimePlotCountsDaysAndAResizeRebuildsTheGraphAndReloadsEveryPlot) {
    ::MoveWindow(host, 0, 0, 1000, 700, TRUE);
    Feed(E_VIEW_TYPE_MULTI_LINE, {kFour[0], kFour[1]}, "KvMultiLineView");
    log.Clear();
    ::PostMessageA(surface, WM_COMMAND, 32779, 0); // "Time Plot": the view is made anew
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Has(log.All(), "n:ss"); })) << log.All();
    FindView("KvMultiLineView");
    // 400 ms of samples over days: the horizontal axis ends far below 1.
    const std::string timed = log.All();
    EXPECT_TRUE(Has(timed, "axis 11 4 8:n:ss"));
    EXPECT_TRUE(Has(timed, "axis 14 1 5:0 5:4.6296")) << timed.substr(0, 3000);

    log.Clear();
    SizeClient(700, 450);
    const std::string rebuilt = log.All();
    EXPECT_EQ(CountOf(rebuilt, "graph 38 4 "), 1) << "a new graph";
    EXPECT_EQ(CountOf(rebuilt, "plot 19 1"), 2) << "both plots emptied and reloaded";
    EXPECT_EQ(CountOf(rebuilt, "plot 23 1 8197:- 8197:-"), 2) << rebuilt.substr(0, 3000);
    HWND graph = ::GetDlgItem(view, kGraphId);
    ASSERT_NE(graph, nullptr);
    // Both bars shown: the layout is the content less the vertical bar.
    EXPECT_EQ(ChildRect(view, graph).right, 810 - ::GetSystemMetrics(SM_CXVSCROLL) - 10);
}

// Printed into a metafile (a display's technology: the prefix has no
// printer) the page holds the exported picture, read back pixel for pixel.
TEST_F(GraphViews, TheMultiLinePagePrintsThePictureOnARasterDisplay) {
    ::MoveWindow(host, 0, 0, 1000, 700, TRUE);
    Feed(E_VIEW_TYPE_MULTI_LINE, kFour, "KvMultiLineView");
    SizeClient(820, 520);
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    const PrintedPage page = PrintInto(print.get(), 1, 1, RECT{0, -100, 20000, -20000});
    ASSERT_EQ(Hr{S_OK}, Hr{page.hr});
    EXPECT_EQ(page.more, 0);
    ASSERT_EQ(page.content.pictures.size(), 1u);
    const kvtest::DrawnPicture& drawn = page.content.pictures[0];
    EXPECT_EQ(drawn.sourceWidth, 820);
    EXPECT_EQ(drawn.sourceHeight, 520);
    EXPECT_EQ(page.bottom, drawn.to.bottom);
    ASSERT_EQ(drawn.pixels.size(), 820u * 520u);
    const long top = 515 - 4 * 21 - 11 + 5;
    EXPECT_EQ(drawn.At(20, top + 10), RGB(0xCC, 0x33, 0x00));
    EXPECT_EQ(drawn.At(5, 5), RGB(0, 0, 0));

    // Too low for the picture and not to be shrunk: another page, where it
    // is shrunk rather than deferred again (every page shows the same picture).
    const RECT low{0, -100, 20000, -1100};
    PrintedPage deferred = PrintInto(print.get(), 1, 0, low);
    EXPECT_NE(deferred.more, 0);
    EXPECT_TRUE(deferred.content.pictures.empty());
    EXPECT_EQ(deferred.bottom, -100);
    deferred = PrintInto(print.get(), 2, 0, low);
    EXPECT_EQ(deferred.more, 0);
    ASSERT_EQ(deferred.content.pictures.size(), 1u);
    EXPECT_EQ(
        std::labs(deferred.content.pictures[0].to.bottom - deferred.content.pictures[0].to.top),
        1000);
}

// What the popup a right click opened held, read inside its menu loop.
std::map<UINT, UINT>& SeenStates() {
    static std::map<UINT, UINT> states;
    return states;
}
VOID CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
    HWND popup = ::FindWindowA("#32768", nullptr);
    if (!popup || !::IsWindowVisible(popup))
        return;
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i)
        SeenStates()[::GetMenuItemID(menu, i)] =
            ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    ::EndMenu();
}

// A right click below the last legend row leaves the per-parameter items
// greyed; over a row they follow its parameter, and "Enable Current
// Parameter" goes to the control with that row's parameter, whose row then
// offers "Disable Current Parameter" instead.
TEST_F(GraphViews, TheLegendRowUnderARightClickNamesTheParameterOfThePerParameterItems) {
    ::MoveWindow(host, 0, 0, 1000, 700, TRUE);
    Feed(E_VIEW_TYPE_MULTI_LINE, kFour, "KvMultiLineView");
    SizeClient(820, 520);
    auto popupAt = [&](long x, long y) {
        SeenStates().clear();
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadOpenMenu);
        ::SendMessageA(view, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
        ::KillTimer(nullptr, timer);
        return SeenStates();
    };
    const long firstRow = 515 - 4 * 21 - 11 + 5;
    auto states = popupAt(100, firstRow + 4 * 21 + 1);
    ASSERT_TRUE(states.count(32799)) << "\"Change parameter...\" is in the Multi Line popup";
    for (UINT id : {32799u, 32796u, 32797u, 32798u})
        EXPECT_TRUE(states[id] & MF_GRAYED) << id << " below the last row";
    EXPECT_TRUE(states[32777] & MF_GRAYED) << "the current view";
    EXPECT_FALSE(states[32778] & MF_GRAYED) << "Custom";
    EXPECT_FALSE(states[32779] & MF_GRAYED) << "a snapshot with its trigger offers Time Plot";
    EXPECT_FALSE(states[32782] & MF_GRAYED) << "none is scaled automatically yet";
    EXPECT_TRUE(states[32783] & MF_GRAYED);

    const long thirdRow = firstRow + 2 * 21 + 10;
    states = popupAt(100, thirdRow);
    EXPECT_FALSE(states[32799] & MF_GRAYED);
    EXPECT_FALSE(states[32798] & MF_GRAYED) << "a numeric parameter";
    EXPECT_FALSE(states[32796] & MF_GRAYED);
    EXPECT_TRUE(states[32797] & MF_GRAYED) << "already not scaled automatically";
    // The command of the row last clicked reaches the control with its index.
    ::SendMessageA(view, WM_COMMAND, 32796, 0);
    PumpPending();
    states = popupAt(100, thirdRow);
    EXPECT_TRUE(states[32796] & MF_GRAYED) << "the third parameter now scales itself";
    EXPECT_FALSE(states[32797] & MF_GRAYED);
    states = popupAt(100, firstRow + 10);
    EXPECT_FALSE(states[32796] & MF_GRAYED) << "the first one does not";
}

// ---- Custom data ----------------------------------------------------------

struct PlacedChild {
    const char* cls;
    RECT place; // in the view's client
};

class CustomData : public GraphViews {
protected:
    void FeedSlots(const std::vector<Slot>& slots) {
        Feed(E_VIEW_TYPE_CUSTOM_DATA, kFour, "KvCustomDataView", slots);
    }
    // The view's children in order of class and place.
    void ExpectChildren(const std::vector<PlacedChild>& expected) {
        std::vector<HWND> all;
        for (HWND c = ::GetWindow(view, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            all.push_back(c);
        ASSERT_EQ(all.size(), expected.size());
        for (const PlacedChild& e : expected) {
            SCOPED_TRACE(std::string(e.cls) + " at " + std::to_string(e.place.left) + "," +
                         std::to_string(e.place.top));
            bool found = false;
            for (HWND c : all) {
                const RECT r = ChildRect(view, c);
                if (ClassOf(c) == e.cls && ::EqualRect(&r, &e.place)) {
                    found = true;
                    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongA(c, GWL_STYLE)) &
                                  ~static_cast<DWORD>(WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL),
                              static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
                    EXPECT_EQ(::GetWindowLongA(c, GWL_EXSTYLE), 0);
                }
            }
            EXPECT_TRUE(found);
        }
    }
};

// Two line graphs and a bar among six slots: template 6C. The line graphs
// (split-line views in slot mode) take the two bands H/4 high at the top in
// slot order; the bar, gauge, digital and analog meters fill the four columns
// W/4 wide from H/2 down, in slot order.
TEST_F(CustomData, SixSlotsWithTwoLineGraphsAndABarUseTemplate6C) {
    ::MoveWindow(host, 0, 0, 1000, 800, TRUE);
    FeedSlots({{E_VIEW_TYPE_SPLIT_LINE, 0},
               {E_VIEW_TYPE_BAR_GRAPH, 1},
               {E_VIEW_TYPE_SPLIT_LINE, 2},
               {E_VIEW_TYPE_GAUGE, 3},
               {E_VIEW_TYPE_DIGITAL_METER, 0},
               {E_VIEW_TYPE_ANALOG_METER, 1}});
    SizeClient(720, 645);
    EXPECT_TRUE(::GetWindowLongA(view, GWL_STYLE) & WS_CLIPCHILDREN);
    EXPECT_FALSE(::GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
    ExpectChildren({{"KvSplitLineView", {0, 0, 720, 161}},
                    {"KvSplitLineView", {0, 161, 720, 322}},
                    {"KvBarGraphView", {0, 322, 180, 645}},
                    {"KvGaugeMeterView", {180, 322, 360, 645}},
                    {"KvDigitalMeterView", {360, 322, 540, 645}},
                    {"KvGaugeMeterView", {540, 322, 720, 645}}});
    kvtest::SaveCapture(kvtest::CaptureWindow(view), "custom-data-6C");
    EXPECT_EQ(::SendMessageA(view, WM_PAINT, 0, 0), 1);
}

struct TemplateCase {
    const char* name;
    std::vector<Slot> slots;
    std::vector<PlacedChild> children;
};

class CustomTemplates : public CustomData, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(CustomTemplates, TheSlotsLieInTheirTemplatesPlaces) {
    const TemplateCase& c = GetParam();
    ::MoveWindow(host, 0, 0, 1000, 800, TRUE);
    FeedSlots(c.slots);
    SizeClient(720, 645);
    ExpectChildren(c.children);
}

INSTANTIATE_TEST_SUITE_P(Templates, CustomTemplates,
                         ::testing::Values(
                             // Two digital meters alone are stacked (2A).
                             TemplateCase{
                                 "TwoDigitalMetersStacked",
                                 {{E_VIEW_TYPE_DIGITAL_METER, 0}, {E_VIEW_TYPE_DIGITAL_METER, 1}},
                                 {{"KvDigitalMeterView", {0, 0, 720, 322}},
                                  {"KvDigitalMeterView", {0, 322, 720, 645}}}},
                             // A digital meter with a gauge side by side (2B).
                             TemplateCase{"ADigitalMeterBesideAGauge",
                                          {{E_VIEW_TYPE_DIGITAL_METER, 0}, {E_VIEW_TYPE_GAUGE, 1}},
                                          {{"KvDigitalMeterView", {0, 0, 360, 645}},
                                           {"KvGaugeMeterView", {360, 0, 720, 645}}}},
                             // Four meters and a bar (5H): the bar in its column whatever its
                             // slot, the gauge and analog meters in the places of kind any.
                             TemplateCase{"ABarInItsColumnTheMetersInTheGrid",
                                          {{E_VIEW_TYPE_GAUGE, 0},
                                           {E_VIEW_TYPE_ANALOG_METER, 1},
                                           {E_VIEW_TYPE_DIGITAL_METER, 2},
                                           {E_VIEW_TYPE_GAUGE, 3},
                                           {E_VIEW_TYPE_BAR_GRAPH, 0}},
                                          {{"KvBarGraphView", {0, 0, 144, 645}},
                                           {"KvGaugeMeterView", {144, 0, 432, 322}},
                                           {"KvGaugeMeterView", {432, 0, 720, 322}},
                                           {"KvDigitalMeterView", {144, 322, 432, 644}},
                                           {"KvGaugeMeterView", {432, 322, 720, 644}}}}),
                         [](const ::testing::TestParamInfo<TemplateCase>& info) {
                             return std::string(info.param.name);
                         });

// The fifth slot's bar is blue (0xFF0000), as bar 4 of the bar view.
TEST_F(CustomData, ASlotsBarHasTheColourOfItsSlot) {
    ::MoveWindow(host, 0, 0, 1000, 800, TRUE);
    log.Clear();
    FeedSlots({{E_VIEW_TYPE_GAUGE, 0},
               {E_VIEW_TYPE_GAUGE, 1},
               {E_VIEW_TYPE_DIGITAL_METER, 2},
               {E_VIEW_TYPE_GAUGE, 3},
               {E_VIEW_TYPE_BAR_GRAPH, 0}});
    EXPECT_TRUE(Has(log.All(), " 4 4 3:16711680")) << log.All().substr(0, 3000);
}

TEST_F(CustomData, ASmallerWindowScrollsAndKeepsTheChildrenAtTheirPlaces) {
    ::MoveWindow(host, 0, 0, 1000, 800, TRUE);
    FeedSlots({{E_VIEW_TYPE_DIGITAL_METER, 0}, {E_VIEW_TYPE_DIGITAL_METER, 1}});
    SizeClient(500, 400);
    EXPECT_EQ(::GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL),
              WS_HSCROLL | WS_VSCROLL);
    std::vector<HWND> meters = ChildrenOf("KvDigitalMeterView");
    ASSERT_EQ(meters.size(), 2u);
    // The area is the content less the vertical bar: 720 - its width by 645.
    const long width = 720 - ::GetSystemMetrics(SM_CXVSCROLL);
    HWND lower = ChildRect(view, meters[0]).top > 0 ? meters[0] : meters[1];
    EXPECT_EQ(ChildRect(view, lower).top, 322);
    EXPECT_EQ(ChildRect(view, lower).right, width);
    ::SendMessageA(view, WM_VSCROLL, SB_PAGEDOWN, 0);
    PumpPending();
    const long scrolled = ::GetScrollPos(view, SB_VERT);
    EXPECT_GT(scrolled, 0);
    EXPECT_EQ(ChildRect(view, lower).top, 322 - scrolled) << "the child moves with its content";
}

// "Change parameter..." of a slot's bar (its own popup, "Custom" greyed
// there) changes that slot's parameter: the view is made anew with the bar
// of the chosen parameter.
TEST_F(CustomData, ChangeParameterInASlotChangesThatSlotsParameter) {
    ::MoveWindow(host, 0, 0, 1000, 800, TRUE);
    FeedSlots({{E_VIEW_TYPE_DIGITAL_METER, 0}, {E_VIEW_TYPE_BAR_GRAPH, 1}});
    SizeClient(720, 645);
    std::vector<HWND> bars = ChildrenOf("KvBarGraphView");
    ASSERT_EQ(bars.size(), 1u);
    HWND meterHost = ::GetDlgItem(bars[0], 116);
    ASSERT_NE(meterHost, nullptr);
    HWND meter = ::GetWindow(meterHost, GW_CHILD);
    ASSERT_NE(meter, nullptr);
    RECT r{};
    ::GetWindowRect(meterHost, &r);
    ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SeenStates().clear();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadOpenMenu);
    ::SendMessageA(meter, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    ::KillTimer(nullptr, timer);
    auto states = SeenStates();
    ASSERT_TRUE(states.count(32799)) << "the bar's popup";
    EXPECT_FALSE(states[32799] & MF_GRAYED) << "over the bar";
    EXPECT_TRUE(states[32778] & MF_GRAYED) << "\"Custom\" in a slot";

    std::atomic<bool> chosen{false};
    kvtest::DialogWatcher watcher([&](kvtest::DialogWatcher&, HWND d, const std::wstring& caption) {
        if (caption != L"Select Parameter")
            return false;
        if (!chosen.exchange(true)) {
            HWND list = ::GetDlgItem(d, 205);
            const LRESULT at = ::SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(L"Throttle"));
            ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
            ::SendMessageW(d, WM_COMMAND, MAKEWPARAM(205, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(list));
            ::PostMessageW(d, WM_COMMAND, IDOK, 0);
        }
        return true;
    });
    log.Clear();
    ::SendMessageA(bars[0], WM_COMMAND, 32799, 0);
    EXPECT_TRUE(chosen);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Has(log.All(), "-518 4 8:Throttle"); }))
        << "the bar of the chosen parameter: " << log.All().substr(0, 2000);
    FindView("KvCustomDataView");
    EXPECT_EQ(ChildrenOf("KvBarGraphView").size(), 1u);
    EXPECT_EQ(ChildrenOf("KvDigitalMeterView").size(), 1u) << "the other slot as it was";
}

// Export and printing compose every child at its place: the digital
// panels' two-pixel frames 10 in from each place's corner.
TEST_F(CustomData, ExportAndPrintingComposeEveryChildAtItsPlace) {
    ::MoveWindow(host, 0, 0, 1000, 800, TRUE);
    FeedSlots(
        {{E_VIEW_TYPE_DIGITAL_METER, 0}, {E_VIEW_TYPE_GAUGE, 1}, {E_VIEW_TYPE_DIGITAL_METER, 2}});
    SizeClient(720, 645);
    // 3A: three columns 240 wide; the gauge takes the first place of kind
    // any left, the digital meters none of their own either.
    const Picture p = Exported();
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 645);
    for (long left : {0L, 480L}) {
        SCOPED_TRACE(left);
        EXPECT_EQ(p.At(left + 10, 10), RGB(0, 0, 0));
        EXPECT_EQ(p.At(left + 11, 11), RGB(0, 0, 0));
        EXPECT_NE(p.At(left + 12, 12), RGB(0, 0, 0));
    }
    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    const PrintedPage page = PrintInto(print.get(), 1, 1, RECT{0, -100, 20000, -20000});
    ASSERT_EQ(Hr{S_OK}, Hr{page.hr});
    EXPECT_EQ(page.more, 0);
    ASSERT_EQ(page.content.pictures.size(), 1u);
    const kvtest::DrawnPicture& drawn = page.content.pictures[0];
    ASSERT_EQ(drawn.sourceWidth, 720);
    ASSERT_EQ(drawn.sourceHeight, 645);
    ASSERT_EQ(drawn.pixels.size(), p.pixels.size());
    for (long left : {0L, 480L})
        EXPECT_EQ(drawn.At(left + 10, 10), RGB(0, 0, 0)) << left;
    long same = 0;
    for (size_t i = 0; i < p.pixels.size(); ++i)
        same += drawn.pixels[i] == p.pixels[i];
    EXPECT_GT(same, static_cast<long>(p.pixels.size() * 95 / 100)) << "the exported picture";
}

} // namespace
