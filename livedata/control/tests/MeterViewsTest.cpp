// Views 2, 3 and 5 of the real control hosted by ProgID and fed a snapshot
// through IDataSet, on the display kit's stand-ins: the bars' and gauges'
// host windows where the layout puts them, the controls set up as the kit's
// call log shows, a boolean as a state label window, the digital panels
// drawn by the view, and the page image printed (deferred once, then
// shrunk) and exported.
#include "KitViewTestSupport.h"
#include "LinkTestSupport.h"

#include "kvcom/Variant.h"
#include "kvdisplay/DisplayControlIds.h"
#include "kvtesting/EmfReader.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;
using linktest::Picture;
using linktest::ReadDib;
using linktest::RealClassObject;
using namespace kitviews;

// One parameter with its single sample: label and type describe it, value and text are what Feed
// adds to the sample.
struct Param {
    const wchar_t* label;
    _PARAMTYPE type;
    float value;
    const wchar_t* text;
};

// One slot of the custom display: the kind of view in it and the index of its parameter in the
// list given to Feed.
struct Slot {
    _VIEWTYPES_ kind;
    UINT param;
};

class MeterViews : public kvtest::HostedControl<IKelvarinLinkController2> {
protected:
    MeterViews()
        : HostedControl("KvLinkController.KelvarinLinkController",
                        DIID__IKelvarinLinkControllerEvents) {}
    // The class object has to be registered before the base class creates the control by ProgID;
    // otherwise the registry's contract double would be hosted instead of the real DLL.
    void BeforeHosting() override { m_real = std::make_unique<RealClassObject>(); }
    // Revoked once the control has been released, so the registration spans the control's whole
    // life.
    void AfterRelease() override { m_real.reset(); }

    // A snapshot (or freeze frame) whose view `type` shows the parameters,
    // or the custom display with the slots given.
    void Feed(_VIEWTYPES_ type, const std::vector<Param>& params, const char* viewClass,
              long dataType = 0, const std::vector<Slot>& slots = {}) {
        kvcom::com_ptr<IDiagnosticInfo> info;
        kvcom::com_ptr<IDataSet> set;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(info)});
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(set)});
        // The kind of record is set before the data set is initialised, and everything after that
        // fills it.
        ASSERT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(dataType)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Initialize()});
        // The loop index becomes the parameter's number, by which the view list and the custom
        // slots below refer to it.
        for (UINT i = 0; i < params.size(); ++i)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddParameterInfo(FORMAT_TYPE_DECIMAL, params[i].type, i, 0,
                                                         1000, Bstr(params[i].label).get(),
                                                         Bstr(L"ON").get(), Bstr(L"OFF").get())});
        // Starts at a value no first sample would have, so a call that left it unset would not
        // pass for sample 0.
        ULONG n = 99;
        if (dataType == 2)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddFreezeFrameSample(0, &n)});
        else
            ASSERT_EQ(Hr{S_OK},
                      Hr{set->AddSnapshotSample(0, nullptr, VARIANT_FALSE, 0, 0, 0, 0, &n)});
        // Values carry no parameter number: they are added in the order of the parameters, one for
        // each.
        for (const Param& p : params)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddSampleValue(n, 1, p.value, Bstr(p.text).get())});
        // Without slots each parameter goes into the view in order, so parameter i is the meter at
        // position i and has the child id base + i.
        if (slots.empty())
            for (UINT i = 0; i < params.size(); ++i)
                ASSERT_EQ(Hr{S_OK}, Hr{set->AddViewParameter(type, i)});
        for (const Slot& slot : slots)
            ASSERT_EQ(Hr{S_OK}, Hr{set->AddCustomViewParameter(slot.kind, slot.param)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->SetCurrentView(type)});
        ASSERT_EQ(Hr{S_OK}, Hr{set->Complete()});
        // The messages that Complete leaves are handled before the child windows are searched for
        // the view.
        PumpPending();
        HWND surface = ::GetWindow(host, GW_CHILD);
        // Cleared first, so that a view found by an earlier Feed cannot stand in for a missing
        // one.
        view = nullptr;
        for (HWND c = ::GetWindow(surface, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == viewClass)
                view = c;
        ASSERT_NE(view, nullptr) << viewClass;
        PumpPending();
    }

    // The view's client made w x h (it lays itself out again).
    void SizeClient(long w, long h) {
        // Turns the wanted client size into a window size using the view's present styles.
        // AdjustWindowRectEx leaves no room for scroll bars, so a view that shows them ends with a
        // smaller client and fails the checks below.
        RECT r{0, 0, w, h};
        ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongA(view, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongA(view, GWL_EXSTYLE)));
        ::SetWindowPos(view, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                       SWP_NOMOVE | SWP_NOZORDER);
        ::UpdateWindow(view);
        PumpPending();
        // The tests' pixel positions are worked out from the exact client size, so a size that was
        // not reached stops here and not at some later pixel.
        RECT c{};
        ::GetClientRect(view, &c);
        ASSERT_EQ(c.right, w);
        ASSERT_EQ(c.bottom, h);
    }

    // The page image as the host would get it, read into a Picture between BeginExport and
    // EndExport. An empty Picture comes back when the interface or the data is missing, and the
    // callers' size checks then fail.
    Picture Exported() {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
        if (!exporter)
            return {};
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->BeginExport()});
        kvcom::unique_variant data;
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->Export(1, data.put())});
        Picture p;
        // The image's address comes back as a 32-bit integer in the variant. It is read before
        // EndExport, while the export is still open.
        if (data.get()->vt == VT_I4 && data.get()->lVal)
            p = ReadDib(reinterpret_cast<const BYTE*>(static_cast<INT_PTR>(data.get()->lVal)));
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->EndExport()});
        return p;
    }

    // Set by Feed; the size, popup and pixel checks work on this window.
    HWND view = nullptr;
    KitLog log;

private:
    // Held by pointer so that the hosting hooks, not the fixture's own lifetime, decide when the
    // registration begins and ends.
    std::unique_ptr<RealClassObject> m_real;
};

TEST_F(MeterViews, ThreeBarsLieInTheirColumnsSetUpAsTheKitLogShowsWithABooleanAsStateLabels) {
    ::MoveWindow(host, 0, 0, 900, 600, TRUE);
    Feed(E_VIEW_TYPE_BAR_GRAPH,
         {{L"Engine Speed", PARAM_TYPE_NUMERIC, 1500, L"rpm"},
          {L"Coolant", PARAM_TYPE_NUMERIC, 90, L"C"},
          {L"MIL", PARAM_TYPE_BOOLEAN, 1, L""}},
         "KvBarGraphView");
    // A window class names a system colour as its background by the colour's index plus one.
    EXPECT_EQ(::GetClassLongPtrA(view, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    // Drops what the first layout logged, so the calls checked below come from the layout at the
    // new size.
    log.Clear();
    // 600 x 420 takes the content height (3 x 135 + 20 by 420) without bars:
    // columns 200 wide, inner 180 x 400, bars 140 wide 30 in, from y 10 +
    // 400 / 50 for 400 x 84 / 100.
    SizeClient(600, 420);
    EXPECT_FALSE(::GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        HWND child = ::GetDlgItem(view, 116 + i);
        ASSERT_NE(child, nullptr);
        // For bar 1 this gives left 230, right 370, top 18 and bottom 354.
        const RECT r = ChildRect(view, child);
        EXPECT_EQ(r.left, i * 200 + 30);
        EXPECT_EQ(r.right - r.left, 140);
        EXPECT_EQ(r.top, 18);
        EXPECT_EQ(r.bottom, 18 + 336);
    }
    // The boolean is the third parameter, so its window has id 116 + 2.
    EXPECT_EQ(ClassOf(::GetDlgItem(view, 118)), "KvStateLabelWnd");
    HWND labels = ::GetDlgItem(view, 118);
    // Stacked: a 28-wide caption column, then the two labels above and below the middle.
    HWND first = ::GetDlgItem(labels, 194), second = ::GetDlgItem(labels, 195);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(::GetWindowLongA(first, GWL_STYLE) & WS_DLGFRAME);
    // The two labels touch: the first one's bottom edge is the second one's top edge.
    EXPECT_EQ(ChildRect(labels, first).bottom, ChildRect(labels, second).top);

    // The checks look for fragments anywhere in the log, so the order of the calls is left open.
    // Colours appear as decimal COLORREF values with red in the lowest byte: 65280 is 0x00FF00,
    // green, and 255 is red.
    const std::string calls = log.All();
    // The space in front keeps a short number from matching the tail of a longer one, such as 5
    // inside 15.
    EXPECT_TRUE(Has(calls, " 15 1 3:17")) << calls.substr(0, 2000);
    EXPECT_TRUE(Has(calls, " 5 4 3:8454143")) << "lit colour 0x80FFFF";
    EXPECT_TRUE(Has(calls, " 6 4 3:16777215"));
    EXPECT_TRUE(Has(calls, " 2 4 11:True")) << "the boolean's first label lit";
    EXPECT_TRUE(Has(calls, " 267 1 3:11")) << "a bar at 16 bpp or more";
    EXPECT_TRUE(Has(calls, " -513 4 3:16777215"));
    EXPECT_TRUE(Has(calls, " 9 4 3:65280")) << "the minimum marker";
    EXPECT_TRUE(Has(calls, " 4 4 3:13349801")) << "its edge 0xCBB3A9";
    EXPECT_TRUE(Has(calls, " 9 4 3:255")) << "the maximum marker";
    EXPECT_TRUE(Has(calls, " 257 4 5:1500")) << "the value";
    EXPECT_TRUE(Has(calls, " 4 4 3:8421376")) << "bar 1 is 0x808000";
}

TEST_F(MeterViews, OneGaugeFillsItsCellAndFiveAnalogMetersAskForTheirContentSize) {
    ::MoveWindow(host, 0, 0, 900, 700, TRUE);
    Feed(E_VIEW_TYPE_GAUGE, {{L"Engine Speed", PARAM_TYPE_NUMERIC, 1500, L"rpm"}},
         "KvGaugeMeterView");
    log.Clear();
    SizeClient(400, 300);
    HWND meter = ::GetDlgItem(view, 124);
    ASSERT_NE(meter, nullptr);
    // The gauge is centred across the client: 29 + 342 leaves another 29 of the 400. It ends at y
    // = 52 + 182 = 234, above the value box tested below.
    const RECT r = ChildRect(view, meter);
    EXPECT_EQ(r.left, 29);
    EXPECT_EQ(r.top, 52);
    EXPECT_EQ(r.right - r.left, 342);
    EXPECT_EQ(r.bottom - r.top, 182);
    EXPECT_TRUE(Has(log.All(), " 267 1 3:7")) << "a gauge at 16 bpp or more";
    const Picture p = Exported();
    // The exported picture has the size of the view's client, so client positions can be used as
    // picture positions.
    ASSERT_EQ(p.width, 400);
    ASSERT_EQ(p.height, 300);
    EXPECT_EQ(p.At(10, 10), RGB(0, 0, 0)) << "the cell's frame";
    EXPECT_EQ(p.At(29 + 5, 239 + 20), RGB(255, 255, 255)) << "the value box";
}

TEST_F(MeterViews, FiveAnalogMetersInASmallerClientScrollOverTheirContent) {
    ::MoveWindow(host, 0, 0, 900, 700, TRUE);
    // Five meters need more room than the 500 x 300 given below, which is what brings up both
    // scroll bars.
    std::vector<Param> five;
    for (int i = 0; i < 5; ++i)
        five.push_back({L"Load", PARAM_TYPE_NUMERIC, 10.0f * static_cast<float>(i), L"%"});
    Feed(E_VIEW_TYPE_ANALOG_METER, five, "KvGaugeMeterView");
    ::SetWindowPos(view, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    // The size is set directly and not through SizeClient, because the scroll bars take their room
    // from the client and its size check would fail.
    PumpPending();
    EXPECT_EQ(::GetWindowLongA(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL),
              WS_HSCROLL | WS_VSCROLL);
    // The horizontal range has to cover the content's width, not the window's 500.
    SCROLLINFO si{sizeof si, SIF_RANGE};
    ::GetScrollInfo(view, SB_HORZ, &si);
    EXPECT_GE(si.nMax, 1220);
    // Three meters on top, two below left, laid out over the content.
    EXPECT_EQ(ChildRect(view, ::GetDlgItem(view, 127)).left,
              ChildRect(view, ::GetDlgItem(view, 124)).left);
    EXPECT_GT(ChildRect(view, ::GetDlgItem(view, 127)).top,
              ChildRect(view, ::GetDlgItem(view, 124)).top);
}

TEST_F(MeterViews, ADigitalPanelHasItsValueMinimumAndMaximumBoxesWhereTheLayoutPutsThem) {
    ::MoveWindow(host, 0, 0, 900, 700, TRUE);
    Feed(E_VIEW_TYPE_DIGITAL_METER, {{L"Engine Speed", PARAM_TYPE_NUMERIC, 1500, L"rpm"}},
         "KvDigitalMeterView");
    SizeClient(400, 300);
    const Picture p = Exported();
    ASSERT_EQ(p.width, 400);
    ASSERT_EQ(p.height, 300);
    // Two black pixels on the diagonal and a third that is not black pin down both where the frame
    // starts and how thick it is.
    EXPECT_EQ(p.At(10, 10), RGB(0, 0, 0));
    EXPECT_EQ(p.At(11, 11), RGB(0, 0, 0));
    EXPECT_NE(p.At(12, 12), RGB(0, 0, 0)) << "a 2-pixel frame";
    // The value box 283 x 55 at (58, 77): its outline, white inside, black text.
    EXPECT_NE(p.At(58, 100), ::GetSysColor(COLOR_BTNFACE)) << "its sunken edge";
    // One pixel to the left of the box is still background, so the box starts exactly at 58.
    EXPECT_EQ(p.At(57, 100), ::GetSysColor(COLOR_BTNFACE));
    // The rectangle lies 4 pixels inside the box (58 + 4 = 62, 341 - 4 = 337), clear of its edges.
    // Colours are counted and not compared pixel by pixel, so the shapes of the letters do not
    // matter.
    EXPECT_GT(p.Count(RECT{62, 81, 337, 128}, RGB(255, 255, 255)), 0);
    EXPECT_GT(p.Count(RECT{62, 81, 337, 128}, RGB(0, 0, 0)), 0);
    // MIN 113 x 41 at (29, 177) in green, MAX at (258, 177) in red.
    EXPECT_GT(p.Count(RECT{31, 179, 140, 216}, RGB(0, 128, 0)), 0);
    EXPECT_GT(p.Count(RECT{260, 179, 369, 216}, RGB(255, 0, 0)), 0);
    EXPECT_EQ(p.At(371 + 3, 190), ::GetSysColor(COLOR_BTNFACE)) << "the MAX box ends at 371";
}

TEST_F(MeterViews, AFreezeFrameDigitalPanelHasNoMinimumOrMaximumBoxes) {
    ::MoveWindow(host, 0, 0, 900, 700, TRUE);
    // The same panel and size as in the snapshot test, with record type 2 as the one difference.
    Feed(E_VIEW_TYPE_DIGITAL_METER, {{L"Engine Speed", PARAM_TYPE_NUMERIC, 1500, L"rpm"}},
         "KvDigitalMeterView", 2);
    SizeClient(400, 300);
    const Picture frozen = Exported();
    ASSERT_EQ(frozen.width, 400);
    // The place where a snapshot has its MIN box: no white means no box, and no green means no
    // text.
    EXPECT_EQ(frozen.Count(RECT{31, 179, 140, 216}, RGB(255, 255, 255)), 0);
    EXPECT_EQ(frozen.Count(RECT{31, 179, 140, 216}, RGB(0, 128, 0)), 0);
}

struct PrintCase {
    _VIEWTYPES_ type;
    const char* cls;
};

// Takes hosting, Feed and Exported from MeterViews and adds the view to print as the parameter.
class MeterPrinting : public MeterViews, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(MeterPrinting, TheViewPrintsItsPictureDeferringItOnceThenShrinkingItAndExportsIt) {
    const PrintCase c = GetParam();
    ::MoveWindow(host, 0, 0, 900, 700, TRUE);
    {
        Feed(c.type,
             {{L"Engine Speed", PARAM_TYPE_NUMERIC, 1500, L"rpm"},
              {L"Coolant", PARAM_TYPE_NUMERIC, 90, L"C"}},
             c.cls);
        SizeClient(600, 500);
        kvcom::com_ptr<IDiagnosticPrint> print;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
        // The page has y running downwards into negative numbers, so this rectangle is 19900 high
        // and has room for the whole picture.
        PrintedPage p = PrintInto(print.get(), 1, 0, RECT{0, -100, 20000, -20000});
        ASSERT_EQ(Hr{S_OK}, Hr{p.hr});
        EXPECT_EQ(p.more, 0);
        ASSERT_EQ(p.content.pictures.size(), 1u);
        // The picture is taken from the view's client at its full size; fitting it to the page is
        // left to the target rectangle.
        EXPECT_EQ(p.content.pictures[0].sourceWidth, 600);
        EXPECT_EQ(p.content.pictures[0].sourceHeight, 500);
        // The bottom reported back is the picture's own lower edge, not the edge of the rectangle
        // offered.
        EXPECT_EQ(p.bottom, p.content.pictures[0].to.bottom);

        // Only 1000 units high, from -100 to -1100, which is too low for the picture at its normal
        // size.
        const RECT low{0, -100, 20000, -1100};
        // The first try draws nothing and asks for another page.
        p = PrintInto(print.get(), 1, 0, low);
        EXPECT_NE(p.more, 0) << "too low: another page";
        EXPECT_TRUE(p.content.pictures.empty());
        // The second argument, 2 instead of 1, is what differs from the call before: the picture
        // is no longer put off but made to fit.
        p = PrintInto(print.get(), 2, 0, low);
        EXPECT_EQ(p.more, 0) << "too low again: shrunk onto it";
        ASSERT_EQ(p.content.pictures.size(), 1u);
        // The shrunk picture uses the full height offered: 1100 - 100 = 1000. The absolute value
        // is taken because y is negative downwards.
        EXPECT_EQ(std::labs(p.content.pictures[0].to.bottom - p.content.pictures[0].to.top), 1000);

        // Printing it shrunk leaves the export alone, which still has the client's 600 x 500.
        const Picture exported = Exported();
        EXPECT_EQ(exported.width, 600);
        EXPECT_EQ(exported.height, 500);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, MeterPrinting,
                         ::testing::Values(PrintCase{E_VIEW_TYPE_BAR_GRAPH, "KvBarGraphView"},
                                           PrintCase{E_VIEW_TYPE_GAUGE, "KvGaugeMeterView"},
                                           PrintCase{E_VIEW_TYPE_DIGITAL_METER,
                                                     "KvDigitalMeterView"}));

// ---- The popup of a meter view ----------------------------------------------

// What the popup a right click opened held, read inside its menu loop.
std::map<UINT, UINT>& SeenStates() {
    // Shared between PopupFrom and the timer callback, which has no parameter of its own to carry
    // a result.
    static std::map<UINT, UINT> states;
    return states;
}
// Runs inside the menu's message loop. It returns without doing anything until a visible menu
// window exists, then notes each item's state and closes the menu, which lets the blocked click
// return.
VOID CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
    HWND popup = ::FindWindowA("#32768", nullptr);
    if (!popup || !::IsWindowVisible(popup))
        return;
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
    // A null menu handle ends the loop at once and leaves the map empty, which the tests report as
    // no popup.
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i)
        SeenStates()[::GetMenuItemID(menu, i)] =
            ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    ::EndMenu();
}

// The item states of the popup that the right button released on target
// at (x, y) of its client opens; empty when none opened.
std::map<UINT, UINT> PopupFrom(HWND target, long x, long y) {
    SeenStates().clear();
    // Set ahead of the click, because the SendMessage below stays inside the popup's loop. If no
    // popup opens, the timer is killed without having read anything.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadOpenMenu);
    ::SendMessageA(target, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    ::KillTimer(nullptr, timer);
    // A copy, so the caller may look up ids without touching the shared map.
    return SeenStates();
}

constexpr UINT kChange = 32799, kRange = 32798, kReset = 32800, kCustom = 32778;
constexpr UINT kViewItems[] = {32773, 32774, 32775, 32776}; // Bar, Digital, Analog, Gauge

// Where the right button is released: the view's own background, a meter
// control (its mouse-up event), a state label window or one of its label
// controls (message 1062), a digital panel or the gap between two.
enum class Source { Background, MeterControl, StateLabel, LabelControl, Panel, Gap };

// A place to click and the items expected to be enabled there; each flag is true for enabled, the
// reverse of MF_GRAYED.
struct PopupCase {
    const char* name;
    _VIEWTYPES_ type;
    const char* cls;
    long dataType; // 0 snapshot, 2 freeze frame

    Source source;
    // 32799, 32798 (bar and gauge only), 32800 enabled; a snapshot's or a
    // freeze frame's "Reset Min/Max" is always greyed (a live recording: MeterPopupLiveTest).
    bool change, range, reset;
    UINT own; // the view's own item, greyed when it stands alone
};

std::ostream& operator<<(std::ostream& out, const PopupCase& c) {
    return out << c.name;
}

class MeterPopup : public MeterViews, public ::testing::WithParamInterface<PopupCase> {
protected:
    // The window the right click lands on and its point.
    HWND Target(Source source, POINT& at) const {
        // The base of the meters' child ids. The digital cases name no child window and use the
        // view itself.
        const UINT first = ClassOf(view) == "KvBarGraphView" ? 116 : 124;
        // Near the corner: still in the margin when the view is the target, and inside the window
        // when a child is.
        at = POINT{5, 5};
        switch (source) {
        case Source::Background:
            return view; // the margin around the first meter
        case Source::MeterControl:
            // The host window's child is the kit's own control, so the click arrives through the
            // control and not straight at the view.
            return ::GetWindow(::GetDlgItem(view, static_cast<int>(first)), GW_CHILD);
        case Source::StateLabel:
            // Two after the first, since the boolean is the third parameter fed.
            return ::GetDlgItem(view, static_cast<int>(first + 2));
        case Source::LabelControl:
            // Three levels down: the state label window, its second label's host 195, and the kit
            // control inside that.
            return ::GetWindow(::GetDlgItem(::GetDlgItem(view, static_cast<int>(first + 2)), 195),
                               GW_CHILD);
        case Source::Panel:
            // Inside the first panel, given the client of 840 x 480 that the test sets.
            at = POINT{100, 100};
            return view;
        case Source::Gap:
            // Holds for the 840-wide client alone; with another width the panel's edge moves and
            // this point may fall inside a panel.
            at = POINT{415, 100}; // between the first panel (ending at 409) and the second
            return view;
        }
        // Every Source returns above; this gives the function a value on its remaining path, and
        // the test stops on null.
        return nullptr;
    }
};

// The order matters to Target: a numeric parameter comes first for the meter control, and the
// boolean comes third for the state label.
const std::vector<Param> kTwoAndABoolean = {{L"Engine Speed", PARAM_TYPE_NUMERIC, 1500, L"rpm"},
                                            {L"Coolant", PARAM_TYPE_NUMERIC, 90, L"C"},
                                            {L"MIL", PARAM_TYPE_BOOLEAN, 1, L""}};

TEST_P(MeterPopup, ItsParameterItemsFollowWhatLiesUnderTheClickAndItsOwnViewIsGreyed) {
    const PopupCase& c = GetParam();
    ::MoveWindow(host, 0, 0, 1000, 700, TRUE);
    Feed(c.type, kTwoAndABoolean, c.cls, c.dataType);
    // Done before Target is asked, whose panel and gap points are measured for this client size.
    SizeClient(840, 480);
    POINT at{};
    HWND target = Target(c.source, at);
    ASSERT_NE(target, nullptr);
    auto states = PopupFrom(target, at.x, at.y);
    // Change parameter is in every popup expected here, greyed or not, so its absence means that
    // no menu was read. Going on would be misleading: operator[] gives 0 for a missing id, which
    // looks like an enabled item.
    ASSERT_TRUE(states.count(kChange)) << "no popup opened";
    EXPECT_EQ(!(states[kChange] & MF_GRAYED), c.change) << "Change parameter...";
    // Tested with count and not by state, because the item must be absent and not just greyed.
    if (c.type == E_VIEW_TYPE_DIGITAL_METER)
        EXPECT_FALSE(states.count(kRange)) << "no \"Manual Range...\" among the digital panels";
    else
        EXPECT_EQ(!(states[kRange] & MF_GRAYED), c.range) << "Manual Range...";
    EXPECT_EQ(!(states[kReset] & MF_GRAYED), c.reset) << "Reset Min/Max";
    // For the bar view 32773 must be greyed and 32774, 32775 and 32776 enabled.
    for (UINT id : kViewItems)
        EXPECT_EQ(!(states[id] & MF_GRAYED), id != c.own) << id;
    EXPECT_FALSE(states[kCustom] & MF_GRAYED) << "Custom, for a view that stands alone";
}

// A meter control allows a change and a manual range, a state label or digital panel a change
// alone, and the background or gap neither. Gauge and analog share one window class, so their own
// greyed item, 32776 or 32775, tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Views, MeterPopup,
    ::testing::Values(PopupCase{"BarBackground", E_VIEW_TYPE_BAR_GRAPH, "KvBarGraphView", 0,
                                Source::Background, false, false, false, 32773},
                      PopupCase{"BarControl", E_VIEW_TYPE_BAR_GRAPH, "KvBarGraphView", 0,
                                Source::MeterControl, true, true, false, 32773},
                      PopupCase{"BarControlOfAFreezeFrame", E_VIEW_TYPE_BAR_GRAPH, "KvBarGraphView",
                                2, Source::MeterControl, true, true, false, 32773},
                      PopupCase{"BarStateLabel", E_VIEW_TYPE_BAR_GRAPH, "KvBarGraphView", 0,
                                Source::StateLabel, true, false, false, 32773},
                      PopupCase{"BarLabelControl", E_VIEW_TYPE_BAR_GRAPH, "KvBarGraphView", 0,
                                Source::LabelControl, true, false, false, 32773},
                      PopupCase{"GaugeControl", E_VIEW_TYPE_GAUGE, "KvGaugeMeterView", 0,
                                Source::MeterControl, true, true, false, 32776},
                      PopupCase{"GaugeBackground", E_VIEW_TYPE_GAUGE, "KvGaugeMeterView", 0,
                                Source::Background, false, false, false, 32776},
                      PopupCase{"AnalogStateLabel", E_VIEW_TYPE_ANALOG_METER, "KvGaugeMeterView", 0,
                                Source::StateLabel, true, false, false, 32775},
                      PopupCase{"AnalogLabelControl", E_VIEW_TYPE_ANALOG_METER, "KvGaugeMeterView",
                                0, Source::LabelControl, true, false, false, 32775},
                      PopupCase{"DigitalPanel", E_VIEW_TYPE_DIGITAL_METER, "KvDigitalMeterView", 0,
                                Source::Panel, true, false, false, 32774},
                      PopupCase{"DigitalPanelOfAFreezeFrame", E_VIEW_TYPE_DIGITAL_METER,
                                "KvDigitalMeterView", 2, Source::Panel, true, false, false, 32774},
                      PopupCase{"DigitalGap", E_VIEW_TYPE_DIGITAL_METER, "KvDigitalMeterView", 0,
                                Source::Gap, false, false, false, 32774}),
    [](const ::testing::TestParamInfo<PopupCase>& info) { return std::string(info.param.name); });

// Inside custom data slots every meter view offers every meter view and
// greys "Custom", the view the slots belong to.
TEST_F(MeterViews, InACustomDataSlotAMeterViewOffersEveryMeterViewButCustom) {
    ::MoveWindow(host, 0, 0, 1000, 800, TRUE);
    // One slot for each kind of meter view, on the two numeric parameters in turn. The boolean is
    // fed but not shown.
    Feed(E_VIEW_TYPE_CUSTOM_DATA, kTwoAndABoolean, "KvCustomDataView", 0,
         {{E_VIEW_TYPE_BAR_GRAPH, 0},
          {E_VIEW_TYPE_GAUGE, 1},
          {E_VIEW_TYPE_DIGITAL_METER, 0},
          {E_VIEW_TYPE_ANALOG_METER, 1}});
    SizeClient(720, 645);
    int seen = 0;
    // Here the view is the custom display, and its children are the meter views in the slots.
    for (HWND slot = ::GetWindow(view, GW_CHILD); slot; slot = ::GetWindow(slot, GW_HWNDNEXT)) {
        const std::string cls = ClassOf(slot);
        SCOPED_TRACE(cls);
        auto states = PopupFrom(slot, 3, 3);
        ASSERT_TRUE(states.count(kChange)) << "no popup opened";
        ++seen;
        // All four stay enabled, even the one for the kind of view already in the slot, unlike in
        // a view that stands alone.
        for (UINT id : kViewItems)
            EXPECT_FALSE(states[id] & MF_GRAYED) << id;
        EXPECT_TRUE(states[kCustom] & MF_GRAYED);
    }
    // Without this count the test would also pass if the loop had found no slots at all.
    EXPECT_EQ(seen, 4);
}

// ---- A display kit class that nothing answers ---------------------------------

// A class object answering one of the kit's class ids in this process: the
// first `allowed` creations go to the registered kit, every later one is
// refused as a class nobody registered. It lives on the test's stack.
class KitClassStandIn : public IClassFactory {
public:
    KitClassStandIn(const CLSID& clsid, long allowed) : m_allowed(allowed) {
        // The kit's own factory must be fetched before this object is registered. The other way
        // round, COM would hand back this object, and CreateInstance would forward to itself.
        m_kitHr = ::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                     m_kit.put_void());
        // From here on, requests in this process for the class id reach this object instead of the
        // registered kit.
        m_hr = ::CoRegisterClassObject(clsid, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                       &m_cookie);
    }
    // The object is on the stack, so COM must let go of it before it disappears.
    ~KitClassStandIn() { Revoke(); }
    KitClassStandIn(const KitClassStandIn&) = delete;
    KitClassStandIn& operator=(const KitClassStandIn&) = delete;

    // The kit answers again.
    void Revoke() {
        // A cookie of 0 means not registered. Clearing it below makes a second call harmless, as
        // when the destructor runs after the test has already revoked.
        if (m_cookie)
            ::CoRevokeClassObject(m_cookie);
        m_cookie = 0;
    }
    // The kit's failure is reported first: registering can succeed without a kit behind it, and
    // then no creation could be passed on.
    HRESULT Registered() const { return FAILED(m_kitHr) ? m_kitHr : m_hr; }
    long Made() const { return m_made; }
    long Refused() const { return m_refused; }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            // No reference is counted, because the counts below are fixed.
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the test's scope ends this object's life, so a Release must not delete it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        // With 1 allowed, the first creation goes to the kit and the second is refused. The count
        // does not go back when a control is destroyed, so once used up the allowance stays used
        // up until Revoke.
        if (m_made < m_allowed && m_kit) {
            ++m_made;
            return m_kit->CreateInstance(outer, iid, out);
        }
        *out = nullptr;
        ++m_refused;
        // The same code COM gives for a class id without a registration, so the view sees an
        // ordinary missing class.
        return REGDB_E_CLASSNOTREG;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    long m_allowed;
    long m_made = 0, m_refused = 0;
    // Keeps the kit's factory for the creations still allowed after this object has taken over the
    // class id.
    kvcom::com_ptr<IClassFactory> m_kit;
    HRESULT m_kitHr = E_FAIL, m_hr = E_FAIL;
    DWORD m_cookie = 0;
};

// Says which kit class goes missing and when; firstId is the base of the child ids that must then
// be empty.
struct MissingCase {
    const char* name;
    _VIEWTYPES_ type;
    const char* cls;
    const CLSID* clsid;
    long allowed; // creations the kit answers before the class goes missing
    UINT firstId;
};

std::ostream& operator<<(std::ostream& out, const MissingCase& c) {
    return out << c.name;
}

class MissingMeterClass : public MeterViews, public ::testing::WithParamInterface<MissingCase> {};

// The mended fault: a layout that fails part way leaves nothing under the
// meters' ids (the meters made before the failure are torn down), the view
// stays empty, prints nothing and refuses to export, and the next resize
// lays it out again once the class answers.
TEST_P(MissingMeterClass, TheViewStaysEmptyWithNothingLeftUnderItsIdsAndTheNextResizeRetries) {
    const MissingCase& c = GetParam();
    ::MoveWindow(host, 0, 0, 1000, 700, TRUE);
    // Put in place after the control is hosted but before Feed, which is what makes the view
    // create its meters.
    KitClassStandIn missing(*c.clsid, c.allowed);
    ASSERT_EQ(Hr{S_OK}, Hr{missing.Registered()});
    // All three are numeric, so each one needs a control of the missing class; a boolean would get
    // a state label instead.
    const std::vector<Param> three = {{L"Engine Speed", PARAM_TYPE_NUMERIC, 1500, L"rpm"},
                                      {L"Coolant", PARAM_TYPE_NUMERIC, 90, L"C"},
                                      {L"Load", PARAM_TYPE_NUMERIC, 40, L"%"}};
    Feed(c.type, three, c.cls);
    // Shows that the failure came where intended: with 2 allowed, two meters were really made
    // before the third was refused.
    EXPECT_EQ(missing.Made(), c.allowed);
    // At least one and not exactly one, since the view may be laid out more than once while it is
    // fed.
    EXPECT_GE(missing.Refused(), 1);
    for (UINT i = 0; i < 3; ++i)
        EXPECT_EQ(::GetDlgItem(view, static_cast<int>(c.firstId + i)), nullptr) << i;
    // A new layout with the class still missing. The allowance is spent, so this one fails at its
    // first meter and must again leave no windows.
    SizeClient(840, 480);
    for (UINT i = 0; i < 3; ++i)
        EXPECT_EQ(::GetDlgItem(view, static_cast<int>(c.firstId + i)), nullptr) << i;
    ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    kvcom::com_ptr<IDiagnosticPrint> print;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(print)});
    const PrintedPage page = PrintInto(print.get(), 1, 0, RECT{0, -100, 20000, -20000});
    EXPECT_EQ(Hr{S_OK}, Hr{page.hr});
    // An empty view counts as printed: the call succeeds, draws no picture and asks for no further
    // page, so the host does not wait for one.
    EXPECT_EQ(page.more, 0);
    EXPECT_TRUE(page.content.pictures.empty());
    // Exported() expects every step to succeed, so the refused export is written out here.
    kvcom::com_ptr<IDiagnosticExport> exporter;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->BeginExport()});
    kvcom::unique_variant data;
    EXPECT_EQ(Hr{static_cast<HRESULT>(0x80040410)}, Hr{exporter->Export(1, data.put())})
        << "an empty view has no picture to give";
    // The export is closed normally even though no picture came out of it.
    EXPECT_EQ(Hr{S_OK}, Hr{exporter->EndExport()});

    // With this object out of the way, the class id is answered by the registered kit again.
    missing.Revoke();
    // A different width from the 840 before, because setting the same size again would bring no
    // resize and so no new layout.
    SizeClient(820, 480);
    for (UINT i = 0; i < 3; ++i) {
        HWND meter = ::GetDlgItem(view, static_cast<int>(c.firstId + i));
        ASSERT_NE(meter, nullptr) << i;
        // The host window alone is not enough: the kit's control has to be inside it.
        EXPECT_NE(::GetWindow(meter, GW_CHILD), nullptr) << "the kit's control in host " << i;
    }
    // The view that refused to export now gives a picture of its new size.
    const Picture p = Exported();
    EXPECT_EQ(p.width, 820);
    EXPECT_EQ(p.height, 480);
}

// The refusal falls on the second, the first and the third meter in turn, so there are one, none
// and two finished meters to clear away.
INSTANTIATE_TEST_SUITE_P(
    Views, MissingMeterClass,
    ::testing::Values(MissingCase{"BarAfterTheFirst", E_VIEW_TYPE_BAR_GRAPH, "KvBarGraphView",
                                  &kvdisplay::kBarClsid, 1, 116},
                      MissingCase{"GaugeFromTheStart", E_VIEW_TYPE_GAUGE, "KvGaugeMeterView",
                                  &kvdisplay::kGaugeClsid, 0, 124},
                      MissingCase{"AnalogAfterTheSecond", E_VIEW_TYPE_ANALOG_METER,
                                  "KvGaugeMeterView", &kvdisplay::kGaugeClsid, 2, 124}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// Without the value-label class a boolean's state label window is made
// with its halves empty: the other meters, the picture and the popup from
// the label still work.
TEST_F(MeterViews, AStateLabelWithoutItsLabelControlsLeavesItsHalvesEmptyAndTheViewWorks) {
    ::MoveWindow(host, 0, 0, 1000, 700, TRUE);
    // Only the label class is refused, from the first creation on; the bars use another class id
    // and are still made by the kit.
    KitClassStandIn missing(kvdisplay::kLabelClsid, 0);
    ASSERT_EQ(Hr{S_OK}, Hr{missing.Registered()});
    Feed(E_VIEW_TYPE_BAR_GRAPH, kTwoAndABoolean, "KvBarGraphView");
    SizeClient(600, 420);
    EXPECT_GE(missing.Refused(), 1);
    ASSERT_NE(::GetWindow(::GetDlgItem(view, 116), GW_CHILD), nullptr) << "the first bar";
    HWND label = ::GetDlgItem(view, 118);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(ClassOf(label), "KvStateLabelWnd");
    // Ids 194 and 195 are the two label hosts inside the state label window. Neither may be left
    // behind without its control, while the window around them stays.
    EXPECT_EQ(::GetDlgItem(label, 194), nullptr);
    EXPECT_EQ(::GetDlgItem(label, 195), nullptr);
    ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const Picture p = Exported();
    EXPECT_EQ(p.width, 600);
    EXPECT_EQ(p.height, 420);
    // With its halves empty the label window gets the click itself, not through a label control.
    auto states = PopupFrom(label, 2, 2);
    ASSERT_TRUE(states.count(kChange)) << "the label's right click opens the popup";
    // The same answer as for a complete state label: the parameter can be changed, but there is no
    // range to set.
    EXPECT_FALSE(states[kChange] & MF_GRAYED);
    EXPECT_TRUE(states[kRange] & MF_GRAYED);
}

} // namespace
