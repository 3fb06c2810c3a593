// The bar chart and the gauge and analog meter windows over the display
// kit: the set-up calls as they arrive at the controls, where their boxes
// and controls stand, the pointer and marker rules, two-state and
// unavailable items, the context menu with its units, and the picture in
// draw-to and print modes.
#include "MeterTestSupport.h"

#include "kvdisplay/DisplayControlIds.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/DispatchDriver.h"
#include "kvcom/Variant.h"

using namespace obdcontrol;

using namespace metertest;

namespace {

// Formats a number as the log writes a long argument: the variant type 3 (VT_I4), a colon and the
// value, so I4(5) is "3:5". In the same way 5 marks a double, 8 a string and 11 a boolean.
std::string I4(long v) {
    return "3:" + std::to_string(v);
}

// Reads a property that holds an object. A result of any other type gives null.
kvcom::com_ptr<IDispatch> ChildOf(IDispatch* d, DISPID id) {
    kvcom::unique_variant v;
    EXPECT_EQ(kvatl::DispatchDriver::GetProperty(d, id, v.put()), S_OK);
    return v.get()->vt == VT_DISPATCH ? kvcom::com_ptr<IDispatch>(v.get()->pdispVal) : nullptr;
}

// Fetches one pointer by way of the control's pointer collection. The index counts from 1 and is
// passed as a double. In these windows 1 is the needle or bar, 2 the low marker and 3 the high
// marker.
kvcom::com_ptr<IDispatch> PointerOf(IDispatch* control, int n) {
    kvcom::com_ptr<IDispatch> pointers = ChildOf(control, kvdisplay::kMeterPointers);
    VARIANT index;
    index.vt = VT_R8;
    index.dblVal = n;
    kvcom::unique_variant r;
    EXPECT_EQ(
        kvatl::DispatchDriver(pointers.get()).Invoke1(kvdisplay::kPointerItem, index, r.put()),
        S_OK);
    return r.get()->vt == VT_DISPATCH ? kvcom::com_ptr<IDispatch>(r.get()->pdispVal) : nullptr;
}

// Converts whatever numeric type the property has to a double, so callers can compare without
// knowing the type. A failed read gives -12345, a value that none of the tests expects.
double Number(IDispatch* d, DISPID id) {
    kvcom::unique_variant v;
    if (FAILED(kvatl::DispatchDriver::GetProperty(d, id, v.put())))
        return -12345;
    VARIANT r;
    ::VariantInit(&r);
    ::VariantChangeType(&r, v.get(), 0, VT_R8);
    return r.dblVal;
}

// A pointer counts as hidden only after a readable boolean false. A property that cannot be read
// counts as visible.
bool Visible(IDispatch* pointer) {
    kvcom::unique_variant v;
    if (FAILED(kvatl::DispatchDriver::GetProperty(pointer, kvdisplay::kPointerVisible, v.put())))
        return true; // a pointer never hidden shows
    return v.get()->vt == VT_BOOL && v.get()->boolVal != VARIANT_FALSE;
}

// The scale range the control was last given.
std::pair<double, double> ScaleRange(IDispatch* control) {
    kvcom::com_ptr<IDispatch> scale = ChildOf(control, kvdisplay::kMeterScale);
    kvcom::unique_variant last;
    kvatl::DispatchDriver::GetProperty(scale.get(), kvdisplay::kScaleRange, last.put());
    // If no range array was given yet, the answer is -1,-1, which cannot be mistaken for the
    // expected 0 to 200.
    if (last.get()->vt != (VT_ARRAY | VT_VARIANT))
        return {-1, -1};
    double out[2] = {};
    // The two elements are themselves variants. SafeArrayGetElement hands out a copy, so each one
    // is converted to a double and then cleared.
    for (LONG i = 0; i < 2; ++i) {
        VARIANT e, d;
        ::VariantInit(&e);
        ::VariantInit(&d);
        ::SafeArrayGetElement(last.get()->parray, &i, &e);
        ::VariantChangeType(&d, &e, 0, VT_R8);
        out[i] = d.dblVal;
        ::VariantClear(&e);
    }
    return {out[0], out[1]};
}

// The expected look depends on the colour depth of the screen the test runs on: from 16 bits a
// pixel on, the first value is expected, below that the second.
long ScreenLook(HWND wnd, long high, long low) {
    HDC dc = ::GetDC(wnd);
    const int bits = ::GetDeviceCaps(dc, BITSPIXEL) * ::GetDeviceCaps(dc, PLANES);
    ::ReleaseDC(wnd, dc);
    return bits >= 16 ? high : low;
}

// Makes one string of a call list, so that a failed comparison prints both sequences whole.
std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

// Compares the calls as a sequence and not as a set. The "object" entries do not name their
// target, so their meaning rests on the call before them, and a changed order in the set-up fails
// here even if the same calls are made.
TEST(BarChartWindow, SetsUpTheBarControlInTheOrderTheFormatNeeds) {
    Scene scene;
    // The log has to exist before the window does, since the set-up calls are made while the
    // window is created.
    KitLog log;
    auto bar = scene.Bar(kSpeed, RECT{10, 10, 210, 410});
    ASSERT_TRUE(bar->IsCreated()) << "the display kit is registered";
    // Read at run time because the button face colour belongs to the user's system settings.
    const std::string btnFace = I4(static_cast<long>(::GetSysColor(COLOR_BTNFACE)));
    const std::vector<std::string> expected = {
        "bar 267 1 " + I4(ScreenLook(bar->m_hWnd, 11, 9)),
        "object 3 4 11:True", // font bold
        "bar -501 4 " + btnFace,
        "bar -513 4 " + I4(RGB(255, 255, 255)),
        "object 3 4 11:True", // scale sub-object 12
        "scale -518 4 8:VSS",
        "scale 17 4 " + I4(RGB(29, 67, 109)),
        "object 7 4 3:5",
        "scale 11 4 8:.", // span 255
        "object 19 4 " + I4(RGB(128, 128, 128)),
        "object 20 4 " + I4(RGB(128, 128, 128)),
        "object 3 4 11:True",
        "object 6 4 11:True",
        "object 8 4 3:1", // sub-object 261
        "object 2 4 3:1",
        "object 6 4 3:5",
        "object 4 4 3:0",
        "pointers 258 1", // marker 2
        "object 6 4 3:3",
        "object 9 4 " + I4(RGB(0, 255, 0)),
        "object 2 4 3:2",
        "object 4 4 " + I4(RGB(169, 179, 203)),
        "object 8 4 3:1",
        "pointers 258 1", // marker 3
        "object 6 4 3:3",
        "object 9 4 " + I4(RGB(255, 0, 0)),
        "object 8 4 3:1",
    };
    std::vector<std::string> setUp = log.Lines();
    // What the first update after the layout sent follows the set-up.
    ASSERT_GE(setUp.size(), expected.size()) << Join(setUp);
    // Cuts off what followed the set-up. The size check above comes first, because resize would
    // otherwise pad a short list with empty lines.
    setUp.resize(expected.size());
    EXPECT_EQ(Join(setUp), Join(expected));

    // 178 is the key of this bar chart window, and the control's host carries it as its child id.
    HWND host = ::GetDlgItem(bar->m_hWnd, 178);
    ASSERT_EQ(host, bar->HostWindow());
    // The bar's host has a dialog frame style, while the gauge's host is tested to be without it.
    EXPECT_TRUE(::GetWindowLongW(host, GWL_STYLE) & WS_DLGFRAME);
    kvcom::com_ptr<IUnknown> control;
    EXPECT_EQ(kvatl::AxGetControl(host, control.put()), S_OK);
    EXPECT_TRUE(control);
}

// One window size together with the left edge that the 100-pixel column must get from it.
struct BarGeometry {
    int width, height;
    int x0; // left of the 100-pixel column
};

TEST(BarChartWindow, ColumnAndCaptionStandWhereTheLayoutSays) {
    Scene scene;
    scene.Frame({{kSpeed, Raw(55.5f)}});
    // F = client inflated by 10; x0 = F.left + (W - 100) / 2 truncated toward
    // zero, also left of F.
    const BarGeometry cases[] = {{200, 400, 50}, {300, 250, 100}, {110, 300, 5}, {81, 200, -9}};
    // Width 200 gives W = 180 and 10 + 80 / 2 = 50. Width 81 gives W = 61 and 10 + (-39) / 2,
    // where -19.5 is cut to -19, so the column starts at -9. Rounding down would give -10.
    for (const BarGeometry& c : cases) {
        auto bar = scene.Bar(kSpeed, RECT{0, 0, c.width, c.height});
        // At height 400 the frame ends at 390. The control then runs from 20 to 335 and the
        // caption from 345 to 380, with ten pixels between them.
        const int fBottom = c.height - 10;
        EXPECT_EQ(Text(ChildRect(bar->m_hWnd, bar->HostWindow())),
                  Text(RECT{c.x0, 20, c.x0 + 100, fBottom - 55}))
            << c.width;
        EXPECT_EQ(Text(bar->CaptionRect()),
                  Text(RECT{c.x0, fBottom - 45, c.x0 + 100, fBottom - 10}))
            << c.width;
        EXPECT_EQ(Text(bar->FrameRect()), Text(RECT{10, 10, c.width - 10, fBottom}));
        EXPECT_EQ(bar->CaptionText(), L"55.5 Km/h");
        // The pixel probes are fixed positions that suit the 200 by 400 window, so the other sizes
        // are checked by their rectangles alone.
        if (c.width == 200) {
            reporttest::Capture shot = reporttest::CaptureClient(bar->m_hWnd);
            reporttest::SaveCapture(shot, "meters_bar_chart");
            EXPECT_EQ(shot.At(3, 3), RGB(214, 211, 206)) << "background";
            EXPECT_EQ(shot.At(10, 200), RGB(0, 0, 0)) << "outer frame line";
            EXPECT_EQ(shot.At(11, 200), RGB(0, 0, 0)) << "inner frame line";
            // Two pixels of frame are followed by background, so the frame is exactly two pixels
            // thick here.
            EXPECT_EQ(shot.At(12, 200), RGB(214, 211, 206));
        }
    }
}

// One update and what must follow from it: which of the three pointers show, and the values the
// two markers hold even when hidden.
struct ValueStep {
    const char* what;
    bool item; // the frame carries the item
    float value;
    bool needle, low, high;
    double lowValue, highValue;
};

TEST(BarChartWindow, PointerShowsExactlyForValidValuesOnTheScaleMarkersAtTheRecordedRange) {
    // Both kinds of window go through the same steps, since the pointer and marker rules are the
    // same for them.
    for (bool gauge : {false, true}) {
        Scene scene;
        Owned<CMeterControlWnd> wnd;
        // The typed window is released from its first owner and taken over as a pointer to the
        // common base, so that the code below serves both kinds and one owner destroys it.
        if (gauge)
            wnd = Owned<CMeterControlWnd>(std::unique_ptr<CMeterControlWnd>(
                scene.Gauge(kSpeed, RECT{0, 0, 300, 300}, TRUE).w.release()));
        else
            wnd = Owned<CMeterControlWnd>(std::unique_ptr<CMeterControlWnd>(
                scene.Bar(kSpeed, RECT{0, 0, 200, 400}).w.release()));
        ASSERT_TRUE(wnd->IsCreated());
        IDispatch* control = wnd->Control();
        // Scale 0..200 (the display range); markers from the recorded range.
        const ValueStep steps[] = {
            {"inside", true, 50, true, true, true, 50, 50},
            {"at the high end", true, 200, true, true, true, 50, 200},
            {"at the low end", true, 0, true, true, true, 0, 200},
            {"above the scale", true, 250, false, true, false, 0, 250},
            {"invalid inside the range", false, 0, false, false, false, 0, 250},
            {"valid again", true, 120, true, true, false, 0, 250},
        };
        // The steps build on each other, because the recorded range keeps growing: 50 to 50, 50 to
        // 200, 0 to 200, then 0 to 250. At 250 the needle and the high marker leave the scale and
        // hide, while the low marker at 0 stays. With 120 the needle returns, but the high marker
        // still holds 250 and remains hidden.
        for (const ValueStep& s : steps) {
            // The invalid step still delivers a frame, but with another item in it. The window is
            // updated and finds no value of its own.
            if (s.item)
                scene.Frame({{kSpeed, Raw(s.value)}});
            else
                scene.Frame({{kLoad, Raw(1.0f)}});
            wnd->UpdateData();
            Pump();
            // The scale stays at 0 to 200 also when the value reaches 250. It follows the display
            // range and not the recorded one.
            const auto range = ScaleRange(control);
            EXPECT_EQ(range.first, 0) << s.what;
            EXPECT_EQ(range.second, 200) << s.what;
            kvcom::com_ptr<IDispatch> needle = PointerOf(control, 1);
            kvcom::com_ptr<IDispatch> low = PointerOf(control, 2);
            kvcom::com_ptr<IDispatch> high = PointerOf(control, 3);
            EXPECT_EQ(Visible(needle.get()), s.needle) << s.what << gauge;
            // A frame without the item brings no new value to compare with, so the control's value
            // is checked just for the steps that carry one.
            if (s.item)
                EXPECT_DOUBLE_EQ(Number(control, kvdisplay::kMeterValue), s.value) << s.what;
            EXPECT_EQ(Visible(low.get()), s.low) << s.what << gauge;
            EXPECT_EQ(Visible(high.get()), s.high) << s.what << gauge;
            // A marker's value follows the recorded range even while the marker is hidden, as in
            // the step at 250 where the high marker holds 250.
            EXPECT_DOUBLE_EQ(Number(low.get(), kvdisplay::kPointerValue), s.lowValue) << s.what;
            EXPECT_DOUBLE_EQ(Number(high.get(), kvdisplay::kPointerValue), s.highValue) << s.what;
            // A bar at 0 has no length and would show no white although its pointer is visible, so
            // steps with the value 0 are left out. The gauge has a needle instead of a white bar.
            if (!gauge && s.value != 0) {
                // The bar shows in its colour (white) exactly while pointer 1 does.
                const reporttest::Capture shot =
                    reporttest::CaptureClient(::GetWindow(wnd->HostWindow(), GW_CHILD));
                const int white = shot.Count(RGB(255, 255, 255), 0, 0, shot.width, shot.height);
                EXPECT_EQ(white > 0, s.needle) << s.what << " " << white;
            }
        }
        // The caption belongs to the last step, 120, whatever the earlier steps had hidden.
        EXPECT_EQ(wnd->CaptionText(), L"120.0 Km/h");
    }
}

// A two-state item has no scale, so the window makes a label window in place of the bar control.
// It gets the same rectangle and the same child id, and the state picks the lit label.
TEST(BarChartWindow, ATwoStateItemLightsItsStateTextInTheLabelWindow) {
    Scene scene;
    auto bar = scene.Bar(kLamp, RECT{0, 0, 240, 400});
    ASSERT_TRUE(bar->IsCreated());
    EXPECT_EQ(bar->HostWindow(), nullptr) << "no bar control in label mode";
    CMeterLabelWnd* label = bar->LabelWindow();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Text(ChildRect(bar->m_hWnd, label->m_hWnd)), Text(bar->ControlRect()));
    EXPECT_EQ(::GetDlgCtrlID(label->m_hWnd), 178);
    kvcom::unique_variant first, second;
    // Property 3 of a label is read as its text. The first label carries the text of state 1, the
    // second that of state 0.
    kvatl::DispatchDriver::GetProperty(label->FirstLabel(), 3, first.put());
    kvatl::DispatchDriver::GetProperty(label->SecondLabel(), 3, second.put());
    EXPECT_STREQ(first.get()->bstrVal, L"ON");
    EXPECT_STREQ(second.get()->bstrVal, L"OFF");
    // Going 1, 0, 1 shows that the light moves both ways and does not stick to the first state it
    // was given.
    const struct {
        std::uint32_t raw;
        int lit;
    } steps[] = {{1, 1}, {0, 0}, {1, 1}};
    for (const auto& s : steps) {
        scene.Frame({{kLamp, s.raw}});
        bar->UpdateData();
        EXPECT_EQ(label->LitLabel(), s.lit) << s.raw;
    }
    Keep(bar->m_hWnd, "meters_bar_chart_two_state");
    // A right click on a label opens the bar's item menu.
    HWND labelControl = ::GetWindow(::GetDlgItem(label->m_hWnd, IDC_METER_LABEL_FIRST), GW_CHILD);
    ASSERT_NE(labelControl, nullptr);
    ::SendMessageW(labelControl, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    // The click landed on a control inside the label window, yet the request has to arrive at the
    // bar's own window with the bar's kind 2 and key 178.
    const auto posted = TakePosted(bar->m_hWnd);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, (2 << 16) | 178);

    // The gauge's label window stands over the dial's place, labels side by side.
    auto gauge = scene.Gauge(kLamp, RECT{240, 0, 540, 300}, TRUE);
    // The gauge follows the same rule: a label window exists, and no dial is hosted.
    ASSERT_NE(gauge->LabelWindow(), nullptr);
    EXPECT_EQ(gauge->HostWindow(), nullptr);
    EXPECT_EQ(Text(ChildRect(gauge->m_hWnd, gauge->LabelWindow()->m_hWnd)),
              Text(gauge->ControlRect()));
    scene.Frame({{kLamp, 1}});
    gauge->UpdateData();
    EXPECT_EQ(gauge->LabelWindow()->LitLabel(), 1);
    // The caption is the value text, a space and the unit. With no unit the space remains at the
    // end.
    EXPECT_EQ(gauge->CaptionText(), L"ON ");
    Keep(gauge->m_hWnd, "meters_gauge_two_state");
}

// The frame holds 50 for the item, so N/A comes from the FALSE given for availability. The caption
// keeps its unit, and all three pointers are hidden.
TEST(BarChartWindow, AnUnavailableItemShowsNAAndHidesPointerAndMarkers) {
    for (bool gauge : {false, true}) {
        Scene scene;
        scene.Frame({{kSpeed, Raw(50.0f)}});
        Owned<CMeterControlWnd> wnd(
            gauge ? std::unique_ptr<CMeterControlWnd>(
                        scene.Gauge(kSpeed, RECT{0, 0, 300, 300}, FALSE, FALSE).w.release())
                  : std::unique_ptr<CMeterControlWnd>(
                        scene.Bar(kSpeed, RECT{0, 0, 200, 400}, FALSE).w.release()));
        ASSERT_TRUE(wnd->IsCreated());
        EXPECT_EQ(wnd->CaptionText(), L"N/A Km/h");
        for (int n = 1; n <= 3; ++n)
            EXPECT_FALSE(Visible(PointerOf(wnd->Control(), n).get())) << n << gauge;
        // Hidden once: a later update leaves the control alone.
        KitLog log;
        // The log was started after the window's first updates, so an empty log means that this
        // update sent no call at all. Hiding the pointers again each time would show up here.
        wnd->UpdateData();
        EXPECT_TRUE(log.Lines().empty());
    }
    Scene scene;
    auto lamp = scene.Bar(kLamp, RECT{0, 0, 240, 400}, FALSE);
    ASSERT_NE(lamp->LabelWindow(), nullptr);
    // An unavailable two-state item has no N/A label to light, so state 0 is the one expected.
    EXPECT_EQ(lamp->LabelWindow()->LitLabel(), 0) << "the state-0 text while unavailable";
}

// The window's own client area and the hosted control must lead to the same request, although one
// click arrives as a window message and the other as a control event.
TEST(BarChartWindow, RightClicksAskForTheItemMenuWithKindAndKey) {
    Scene scene;
    auto bar = scene.Bar(kSpeed, RECT{0, 0, 200, 400}, TRUE, 181);
    ::SendMessageW(bar->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    // The bar control's own right-button MouseUp asks the same.
    HWND control = ::GetWindow(bar->HostWindow(), GW_CHILD);
    ASSERT_NE(control, nullptr);
    ::SendMessageW(control, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    ::SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    const auto posted = TakePosted(bar->m_hWnd);
    // Three clicks were sent, but the last was with the left button and must not ask for a menu.
    ASSERT_EQ(posted.size(), 2u);
    for (const Posted& p : posted) {
        EXPECT_EQ(p.msg, 1168u);
        EXPECT_EQ(p.wParam, 3u);
        // Kind 2 in the high word and key 181 in the low word give 0x000200B5.
        EXPECT_EQ(p.lParam, (2 << 16) | 181);
    }
}

struct MenuCase {
    const char* what;
    std::int32_t ddp;
    std::vector<Popup::Item> units; // after English, Metric and the separator
};

// The bar chart grays 123, its own entry among the format commands 121 to 128. The units menu
// keeps its three fixed entries at the front, and whatever follows them is rebuilt for the
// window's item.
TEST(MeterWindowMenu, DataFormatGraysTheOwnCommandAndChangeUnitsListsTheAlternatives) {
    Scene scene;
    auto bar = scene.Bar(kSpeed, RECT{0, 0, 200, 400});
    auto barLoad = scene.Bar(kLoad, RECT{200, 0, 400, 400}, TRUE, 179);
    // These entries must survive each rebuild of the menu, so they head both expected lists.
    const std::vector<Popup::Item> head = {{32817, L"English", false, 0, false},
                                           {32818, L"Metric", false, 0, false},
                                           {0, L"", false, 0, true}};
    // A unit entry carries the number of its unit as item data, here 13 for MPH. The placeholder
    // has the id 0 and is grayed, so it cannot be chosen.
    const struct {
        const char* what;
        CMeterItemWnd* wnd;
        std::vector<Popup::Item> tail;
    } cases[] = {
        {"speed in Km/h offers MPH", bar.get(), {{149, L"MPH", false, 13, false}}},
        {"no alternatives", barLoad.get(), {{0, L"<none>", true, 0, false}}},
    };
    for (const auto& c : cases) {
        Popup popup;
        // A menu built before for another item loses its old alternatives.
        ::AppendMenuW(popup.Units(), MF_STRING, 150, L"stale");
        c.wnd->BuildContextMenu(popup.menu.get());
        for (UINT id = 121; id <= 128; ++id)
            EXPECT_EQ(popup.Grayed(id), id == 123) << c.what << " " << id;
        // The items are read after the build. The entry 150 added beforehand would make the list
        // longer than expected if it had survived.
        auto items = Popup::ItemsOf(popup.Units());
        std::vector<Popup::Item> want = head;
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        // Fatal, because the loop below indexes both lists by the same position.
        ASSERT_EQ(items.size(), want.size()) << c.what;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(items[i].id, want[i].id) << c.what << i;
            EXPECT_EQ(items[i].separator, want[i].separator) << c.what << i;
            // A separator has no text, state or data worth comparing.
            if (want[i].separator)
                continue;
            EXPECT_EQ(items[i].text, want[i].text) << c.what << i;
            EXPECT_EQ(items[i].grayed, want[i].grayed) << c.what << i;
            EXPECT_EQ(items[i].data, want[i].data) << c.what << i;
        }
    }
}

// Speed starts in unit 12, Km/h, and changes to unit 13, MPH. 100 becomes about 62.14, the low end
// 40 about 24.85 and the scale's end 200 about 124.27. Value, range, texts and control must all
// move together, or the needle would point into a scale of another unit.
TEST(MeterWindowMenu, AUnitChoiceConvertsValueRangeAndTextsAndMarksTheControlModified) {
    Scene scene;
    // The second value extends the recorded range down to 40 without changing the value shown, so
    // the conversion of the range can be checked apart from that of the value.
    scene.Frame({{kSpeed, Raw(100.0f)}}, {{kSpeed, Raw(40.0f)}});
    auto bar = scene.Bar(kSpeed, RECT{0, 0, 200, 400});
    ASSERT_EQ(bar->CaptionText(), L"100.0 Km/h");
    Popup popup;
    // The menu has to be built before the command is handled, since 149 gets its unit from the
    // entry made here.
    bar->BuildContextMenu(popup.menu.get());
    bar->OnMenuCommand(popup.menu.get(), 149);
    EXPECT_EQ(scene.speed->currentUnit, 13);
    EXPECT_EQ(bar->GetUnitText(), L"MPH");
    EXPECT_DOUBLE_EQ(bar->GetValue(), ConvertUnits(100.0, 12, 13));
    EXPECT_DOUBLE_EQ(bar->GetRangeLow(), ConvertUnits(40.0, 12, 13));
    // The caption is checked against the window's own value text, so this line tests how the two
    // parts are joined and not how the number is rounded.
    EXPECT_EQ(bar->CaptionText(), bar->GetValueText() + L" MPH");
    const auto range = ScaleRange(bar->Control());
    // The scale on the control has to be sent again in the new unit, not just the value.
    EXPECT_DOUBLE_EQ(range.second, ConvertUnits(200.0, 12, 13));
    EXPECT_DOUBLE_EQ(Number(bar->Control(), kvdisplay::kMeterValue), ConvertUnits(100.0, 12, 13));
    // A unit picked from the item's menu is an edit of the control and is counted once.
    EXPECT_EQ(scene.controller.modified, 1);
    // A command that carries no unit (English of the menu itself) changes nothing.
    bar->OnMenuCommand(popup.menu.get(), 32817);
    // Still 1: a command without a unit behind it must not mark the control as modified.
    EXPECT_EQ(scene.controller.modified, 1);

    // English/Metric for the whole view: converts, but is no user edit of the control.
    EXPECT_TRUE(bar->SetUnitSystem(2));
    EXPECT_EQ(scene.speed->currentUnit, 12);
    EXPECT_EQ(bar->CaptionText(), L"100.0 Km/h");
    EXPECT_FALSE(bar->SetUnitSystem(2));
    EXPECT_TRUE(bar->SetUnitSystem(1));
    EXPECT_EQ(bar->GetUnitText(), L"MPH");
    // Three calls of SetUnitSystem later the count is unchanged, so the change for the whole view
    // stays apart from a user's edit.
    EXPECT_EQ(scene.controller.modified, 1);
    auto load = scene.Bar(kLoad, RECT{200, 0, 400, 400}, TRUE, 179);
    EXPECT_FALSE(load->SetUnitSystem(1)) << "a DDP without unit defaults stays";
}

// One class serves both looks. Apart from the look number, the two set-ups must send the same
// calls: pointer 1 is styled first, then the two markers are added, green for the low end and red
// for the high one.
TEST(GaugeWindow, SetsUpTheGaugeAndTheAnalogMeterWithTheirOwnLooks) {
    for (BOOL gauge : {TRUE, FALSE}) {
        Scene scene;
        KitLog log;
        auto wnd = scene.Gauge(kSpeed, RECT{0, 0, 300, 300}, gauge);
        ASSERT_TRUE(wnd->IsCreated());
        // The look differs with the kind and with the colour depth: 7 or 1 for the gauge, 8 or 2
        // for the analog meter.
        const long look = gauge ? ScreenLook(wnd->m_hWnd, 7, 1) : ScreenLook(wnd->m_hWnd, 8, 2);
        const std::vector<std::string> expected = {
            "gauge 267 1 " + I4(look),
            "gauge -501 4 " + I4(static_cast<long>(::GetSysColor(COLOR_BTNFACE))),
            "object 3 4 11:True",
            "pointers 0 1 5:1", // pointer 1
            "object 6 4 3:5",
            "object 9 4 3:0",
            "object 8 4 3:1",
            "object 2 4 3:0",
            "pointers 258 1", // marker 2
            "object 6 4 3:1",
            "object 9 4 " + I4(RGB(0, 255, 0)),
            "object 8 4 3:1",
            "pointers 258 1", // marker 3
            "object 6 4 3:1",
            "object 9 4 " + I4(RGB(255, 0, 0)),
            "object 8 4 3:1",
        };
        std::vector<std::string> setUp = log.Lines();
        ASSERT_GE(setUp.size(), expected.size()) << Join(setUp);
        setUp.resize(expected.size());
        EXPECT_EQ(Join(setUp), Join(expected)) << gauge;
        // The two kinds are placed under different keys, 186 and 202, and the host window takes
        // its id from the key.
        HWND host = ::GetDlgItem(wnd->m_hWnd, gauge ? 186 : 202);
        ASSERT_EQ(host, wnd->HostWindow());
        EXPECT_FALSE(::GetWindowLongW(host, GWL_STYLE) & WS_DLGFRAME);
        EXPECT_EQ(wnd->GetFormatKind(), gauge ? kFormatGauge : kFormatAnalogMeter);
    }
}

// At 320 by 300, w is 300 and h is 280. The title is 11,11 to 309,51, the dial 25,52 to 295,234
// and the caption 25,239 to 295,281. The caption starts at 82 % while the dial ends at 80 %, which
// leaves a small gap between them.
TEST(GaugeWindow, TitleDialAndCaptionTakeTheirShareOfTheFrame) {
    Scene scene;
    scene.Frame({{kSpeed, Raw(80.0f)}});
    const SIZE sizes[] = {{320, 300}, {200, 420}};
    for (const SIZE& s : sizes) {
        auto g = scene.Gauge(kSpeed, RECT{0, 0, s.cx, s.cy}, TRUE);
        const int w = s.cx - 20, h = s.cy - 20;
        RECT title{10, 10, s.cx - 10, 10 + h * 15 / 100};
        ::InflateRect(&title, -1, -1);
        // The dial is 90 % wide, and 10 / 200 is half of the remaining 10 %, which centres it. All
        // shares are truncated one by one before they are added, so 10 + w * 10 / 200 cannot be
        // merged with the width.
        const RECT control{10 + w * 10 / 200, 10 + h * 15 / 100, 10 + w * 10 / 200 + w * 90 / 100,
                           10 + h * 15 / 100 + h * 65 / 100};
        const RECT caption{10 + w * 10 / 200, 10 + h * 82 / 100, 10 + w * 10 / 200 + w * 90 / 100,
                           10 + h * 82 / 100 + h * 15 / 100};
        EXPECT_EQ(Text(g->TitleRect()), Text(title));
        EXPECT_EQ(Text(ChildRect(g->m_hWnd, g->HostWindow())), Text(control));
        EXPECT_EQ(Text(g->CaptionRect()), Text(caption));
        EXPECT_EQ(g->CaptionText(), L"80.0 Km/h");
        // The picture is taken at one size, and the title's colour is searched for in the
        // rectangle computed above.
        if (s.cx == 320) {
            reporttest::Capture shot = reporttest::CaptureClient(g->m_hWnd);
            reporttest::SaveCapture(shot, "meters_gauge");
            EXPECT_EQ(shot.At(3, 3), RGB(214, 211, 206));
            EXPECT_GT(
                shot.Count(RGB(29, 67, 109), title.left, title.top, title.right, title.bottom), 0)
                << "the title in its colour";
        }
    }
    auto analog = scene.Gauge(kSpeed, RECT{0, 0, 320, 300}, FALSE);
    Keep(analog->m_hWnd, "meters_analog_meter");
}

// Both kinds come from the same class, so the flag alone decides which command is grayed and which
// kind goes into the request: 3 with key 190 gives 0x000300BE, and 5 with key 205 gives
// 0x000500CD.
TEST(GaugeWindow, GaugeAndAnalogMeterDifferInTheirMenuAndRequest) {
    Scene scene;
    const struct {
        BOOL gauge;
        int key;
        UINT grayed, enabled;
        LPARAM request;
    } cases[] = {{TRUE, 190, 126, 125, (3 << 16) | 190}, {FALSE, 205, 125, 126, (5 << 16) | 205}};
    for (const auto& c : cases) {
        auto g = scene.Gauge(kSpeed, RECT{0, 0, 300, 300}, c.gauge, TRUE, c.key);
        Popup popup;
        g->BuildContextMenu(popup.menu.get());
        EXPECT_TRUE(popup.Grayed(c.grayed));
        // The other kind's command must stay open, since that is how a user changes from gauge to
        // analog meter and back.
        EXPECT_FALSE(popup.Grayed(c.enabled));
        for (UINT id : {121u, 122u, 123u, 124u, 127u, 128u})
            EXPECT_FALSE(popup.Grayed(id)) << id;
        // The last entry of the units menu is the one alternative for speed, so this menu is
        // filled in the same way as the bar chart's.
        EXPECT_EQ(Popup::ItemsOf(popup.Units()).back().id, 149u);
        ::SendMessageW(g->m_hWnd, WM_RBUTTONUP, 0, 0);
        const auto posted = TakePosted(g->m_hWnd);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].msg, 1168u);
        EXPECT_EQ(posted[0].lParam, c.request);
    }
}

// Counts the pixels of a 32-bit memory DC that are not the background.
struct Canvas {
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ old;
    // Memory of the DIB section, valid as long as the bitmap exists.
    void* bits = nullptr;
    int width, height;
    Canvas(int w, int h) : width(w), height(h) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        // Negative for a top-down bitmap, so that row y starts at y * width pixels.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = ::SelectObject(dc, bitmap);
        RECT rc{0, 0, w, h};
        ::FillRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    // The old bitmap goes back into the DC first, because a bitmap cannot be deleted while it is
    // selected.
    ~Canvas() {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    // Flushes GDI's pending drawing before reading memory directly, and turns the stored blue,
    // green, red order into a COLORREF.
    COLORREF At(int x, int y) const {
        ::GdiFlush();
        const auto* p = static_cast<const unsigned char*>(bits) + (y * width + x) * 4;
        return RGB(p[2], p[1], p[0]);
    }
    // Right and bottom are exclusive, as in GDI rectangles. The rectangle has to lie within the
    // canvas, since At reads the memory without clipping.
    int CountNot(COLORREF c, const RECT& r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += At(x, y) != c;
        return n;
    }
};

struct PrintedPicture {
    int bitmaps = 0;
    int height = 0;
};

// Counts the bitmap records and keeps the source height of the last one. The test expects a single
// bitmap, so that height belongs to it.
int CALLBACK FindBitmaps(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
    if (r->iType == EMR_STRETCHDIBITS) {
        auto& out = *reinterpret_cast<PrintedPicture*>(p);
        ++out.bitmaps;
        out.height = reinterpret_cast<const EMRSTRETCHDIBITS*>(r)->cySrc;
    }
    return 1;
}

// A hosted control paints in its own window, so its picture has to be brought into the target
// along with the frame and the texts. The test looks for it in a memory DC and as one bitmap in a
// metafile.
TEST(MeterWindowOutput, DrawToAndPrintCarryTheControlsPicture) {
    Scene scene;
    scene.Frame({{kSpeed, Raw(150.0f)}});
    auto bar = scene.Bar(kSpeed, RECT{0, 0, 200, 400});
    auto gauge = scene.Gauge(kSpeed, RECT{200, 0, 500, 300}, TRUE);
    for (CMeterControlWnd* w :
         {static_cast<CMeterControlWnd*>(bar.get()), static_cast<CMeterControlWnd*>(gauge.get())}) {
        RECT client{};
        ::GetClientRect(w->m_hWnd, &client);
        // The canvas is larger than the window by 40 each way. With the origin at 20,30 a white
        // margin remains on all four sides.
        Canvas canvas(client.right + 40, client.bottom + 40);
        EXPECT_TRUE(w->DrawTo(canvas.dc, 20, 30));
        EXPECT_EQ(canvas.At(10, 10), RGB(255, 255, 255)) << "outside the place given";
        // This is the window's own point 2,2, outside its frame, so the background must have been
        // drawn too.
        EXPECT_EQ(canvas.At(22, 32), RGB(214, 211, 206));
        // ControlRect is in the window's client coordinates and has to be shifted by the origin
        // given to DrawTo.
        RECT pictured = w->ControlRect();
        ::OffsetRect(&pictured, 20, 30);
        // If the control were left out, this area would show plain background. More than 100 other
        // pixels mean that its picture arrived.
        EXPECT_GT(canvas.CountNot(RGB(214, 211, 206), pictured), 100)
            << "the control's picture over the control rectangle";

        HDC emf = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        ::SetMapMode(emf, MM_TWIPS);
        // 9000 twips are 600 pixels at 15 twips each, so both windows fit without shrinking and
        // the state must be 0.
        const RECT box{720, -720, 720 + 9000, -720 - 9000};
        short state = 99;
        int used = 0;
        EXPECT_EQ(w->PrintPage(emf, 1, &box, 0, &state, &used), S_OK);
        EXPECT_EQ(state, 0);
        // The bar is 400 pixels high, 6000 twips, and ends at -720 - 6000 = -6720. The gauge with
        // 300 ends at -5220.
        EXPECT_EQ(used, box.top - client.bottom * 15) << "the bitmap at 15 twips a pixel";
        HENHMETAFILE file = ::CloseEnhMetaFile(emf);
        PrintedPicture printed;
        ::EnumEnhMetaFile(nullptr, file, &FindBitmaps, &printed, nullptr);
        ::DeleteEnhMetaFile(file);
        EXPECT_EQ(printed.bitmaps, 1);
        // The bitmap holds the window at its full pixel height. The step to twips happens when it
        // is stretched onto the page.
        EXPECT_EQ(printed.height, client.bottom);
    }
}

// With no control, the window must send no calls to the kit, show no value and print nothing, yet
// still report success.
TEST(MeterWindowOutput, AWindowWhoseControlCannotBeMadeStaysBlankAndCallsNothing) {
    Scene scene;
    // A class id nobody registered in place of the gauge's.
    struct Unmade : CGaugeFormatWnd {
        using CGaugeFormatWnd::CGaugeFormatWnd;
        // Returned by reference, so the id is static and outlives the call.
        const CLSID& ControlClsid() const override {
            static const CLSID none = {0x1234, 0x5678, 0x9abc, {1, 2, 3, 4, 5, 6, 7, 8}};
            return none;
        }
    };
    KitLog log;
    auto wnd = scene.Place(std::make_unique<Unmade>(&scene.owner, nullptr, scene.controller,
                                                    scene.data.ds, 3, 1, kKindCurrentData,
                                                    scene.controller.ecus.Find(kEcuA), kSpeed, TRUE,
                                                    scene.speed, 186, TRUE),
                           RECT{0, 0, 300, 300});
    EXPECT_FALSE(wnd->IsCreated());
    EXPECT_EQ(wnd->HostWindow(), nullptr);
    scene.Frame({{kSpeed, Raw(10.0f)}});
    wnd->UpdateData();
    // The frame has a valid value for the item, so it is the missing control that keeps it from
    // being shown.
    EXPECT_FALSE(wnd->IsValueShown());
    EXPECT_TRUE(log.Lines(false).empty());
    // Where a made gauge's control stands, the unmade window shows one
    // plain colour, also after a value came. (Captured before the made one
    // covers it.)
    ::RedrawWindow(wnd->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Taken now because the next window is placed on the same spot and would cover this one.
    const reporttest::Capture blank = reporttest::CaptureClient(wnd->m_hWnd);
    auto made = scene.Gauge(kSpeed, RECT{0, 0, 300, 300}, TRUE);
    ASSERT_TRUE(made->IsCreated()) << "the display kit is registered";
    made->UpdateData();
    const RECT dial = ChildRect(made->m_hWnd, made->HostWindow());
    ASSERT_GT(dial.right - dial.left, 20);
    // Counts the pixels in the dial's place that differ from its top left one. No fixed colour is
    // assumed, so plain means one colour throughout.
    auto others = [&](const reporttest::Capture& shot) {
        const COLORREF plain = shot.At(dial.left, dial.top);
        int n = 0;
        for (int y = dial.top; y < dial.bottom; ++y)
            for (int x = dial.left; x < dial.right; ++x)
                n += shot.At(x, y) != plain;
        return n;
    };
    EXPECT_EQ(others(blank), 0) << "pixels of the control's place off its plain colour";
    // The same measure on a working gauge has to find a picture. Otherwise the zero above would
    // prove nothing about the blank window.
    EXPECT_GT(others(reporttest::CaptureClient(made->m_hWnd)), 100) << "a made gauge draws there";
    HDC emf = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    const RECT box{0, 0, 1440, -1440};
    short state = 99;
    int used = 0;
    EXPECT_EQ(wnd->PrintPage(emf, 1, &box, 0, &state, &used), S_OK);
    // 0 and not -1: nothing is left over for another page, so printing does not go on for a window
    // that has no picture.
    EXPECT_EQ(state, 0);
    EXPECT_EQ(used, 0) << "nothing printed";
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(emf));
}

} // namespace
