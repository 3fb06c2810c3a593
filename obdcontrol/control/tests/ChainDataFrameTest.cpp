// The data view frame on the real chain, hosted at 640 x 400: the health
// frame's tool bar, title and layout for the three tool bar states on a CAN
// vehicle; a live snaplist frame's tool bar, its export gate before and
// after a recording, recording with pause and stop, the switch into review
// and the playback of what was recorded; screenshots of each.
#include "ChainViewFixture.h"

#include "kvcom/Variant.h"

#include <commctrl.h>

using namespace obdtest;

namespace {

std::string Narrow(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

constexpr UINT kRunSnaplist = WM_USER + 106;
constexpr int kLiveBar = 281, kPlaybackBar = 283;
constexpr int kTitleText = 330;

bool Exists(HWND bar, int id) {
    return ::GetDlgItem(bar, id) != nullptr;
}
bool Enabled(HWND parent, int id) {
    HWND w = ::GetDlgItem(parent, id);
    return w && ::IsWindowEnabled(w);
}
bool Checked(HWND parent, int id) {
    return ::SendMessageW(::GetDlgItem(parent, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void Click(HWND parent, int id) {
    ::SendMessageW(::GetDlgItem(parent, id), BM_CLICK, 0, 0);
    Pump();
}

// Reads the item states of the popup menu that is open, then closes it.
struct MenuProbe {
    static MenuProbe& Current() {
        static MenuProbe probe;
        return probe;
    }
    bool opened = false;
    std::vector<std::pair<UINT, bool>> items; // command, enabled
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        HWND popup = ::FindWindowW(L"#32768", nullptr);
        if (!popup)
            return;
        ::KillTimer(nullptr, id);
        MenuProbe& p = Current();
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
        p.opened = menu != nullptr;
        if (menu)
            p.Read(menu, 0);
        ::EndMenu();
    }
    // The commands of the menu and of its submenus, each with its state.
    void Read(HMENU menu, int depth) {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            if (HMENU sub = ::GetSubMenu(menu, i)) {
                if (depth < 3)
                    Read(sub, depth + 1);
                continue;
            }
            const UINT command = ::GetMenuItemID(menu, i);
            if (command == 0 || command == static_cast<UINT>(-1))
                continue;
            const UINT state = ::GetMenuState(menu, i, MF_BYPOSITION);
            items.emplace_back(command, (state & (MF_GRAYED | MF_DISABLED)) == 0);
        }
    }
};

} // namespace

class ChainDataFrame : public ChainViewPanes {
protected:
    void SetUp() override {
        ChainViewPanes::SetUp();
        if (HasFatalFailure())
            return;
        // Hosted as the program hosts it for live work.
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_LiveMode(TRUE)});
    }
    std::vector<LONG> Formats() {
        std::vector<LONG> offered;
        kvcom::com_ptr<IDiagnosticExport> exporter;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
        kvcom::unique_variant formats;
        if (FAILED(exporter->GetExportFormats(formats.put())) ||
            formats.get()->vt != (VT_ARRAY | VT_I4))
            return offered;
        for (LONG i = 0; i < static_cast<LONG>(formats.get()->parray->rgsabound[0].cElements);
             ++i) {
            LONG f = 0;
            ::SafeArrayGetElement(formats.get()->parray, &i, &f);
            // The control answers "none" with the one format 0.
            if (f != 0)
                offered.push_back(f);
        }
        return offered;
    }
    HRESULT ExportAs(long format, std::wstring* text = nullptr) {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
        kvcom::unique_variant data;
        const HRESULT hr = exporter->Export(format, data.put());
        if (SUCCEEDED(hr) && text && data.get()->vt == VT_BSTR)
            text->assign(data.get()->bstrVal, ::SysStringLen(data.get()->bstrVal));
        return hr;
    }
    bool CanPrint() {
        kvcom::com_ptr<IDiagnosticPrint> printer;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(printer)});
        if (FAILED(printer->BeginPrint()))
            return false;
        printer->EndPrint();
        return true;
    }
    static std::wstring TitleOf(HWND view) {
        return TextOf(::GetDlgItem(::GetDlgItem(view, kTitleBar), kTitleText));
    }
    void Relayout() {
        ::SendMessageW(ControlWindow(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(kWidth, kHeight));
        Pump();
    }
    HWND StartSnaplist() {
        events.Clear();
        ::PostMessageW(ControlWindow(), kRunSnaplist, 1102, 0);
        auto dataValid = [&] {
            for (const Event& e : events.Events())
                if (e.id == 1 && e.vt == VT_BOOL && e.value == 1)
                    return true;
            return false;
        };
        EXPECT_TRUE(PumpUntil(dataValid, kLong)) << SeenSummary();
        EXPECT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong));
        return Pane(kDataView);
    }
};

// The vehicle health frame of a CAN vehicle: its tool bar carries the
// navigation and subview buttons of the configuration and no O2S Results
// button; the title bar, tool bar, pane and strip follow the tool bar
// state; a subview button toggles its subview and shows its check mark.
TEST_F(ChainDataFrame, HealthFrameCarriesItsToolBarAndTitleForEveryToolBarState) {
    ConnectToStartView();
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong));
    HWND view = Pane(kDataView);
    HWND bar = ToolBarOf(view);
    ASSERT_NE(bar, nullptr);
    for (int id : {112, 165, 164, 113, 116, 117, 119, 235})
        EXPECT_TRUE(Exists(bar, id)) << "button " << id;
    EXPECT_FALSE(Exists(bar, 118)) << "no O2S Results on a CAN vehicle";
    EXPECT_FALSE(Exists(bar, 207)) << "the snaplist buttons are the live snaplist's";
    EXPECT_FALSE(Enabled(bar, 165)) << "no snaplist frame to switch to";
    EXPECT_TRUE(Enabled(bar, 164));
    EXPECT_EQ(TitleOf(view).rfind(L"Vehicle Health", 0), 0u) << Narrow(TitleOf(view));
    // The live frames put the vehicle's lamp on the strip: the car's MIL is on.
    EXPECT_TRUE(PumpUntil(
        [&] { return TextOf(::GetDlgItem(::GetDlgItem(view, kHealthStrip), 343)) == L"ON"; },
        10000));
    // The subviews shown carry their button's check mark.
    EXPECT_TRUE(PumpUntil([&] { return Checked(bar, 116); }, 5000));
    EXPECT_TRUE(Checked(bar, 113));

    HWND title = ::GetDlgItem(view, kTitleBar);
    HWND strip = ::GetDlgItem(view, kHealthStrip);
    for (const Layout& l : kLayouts) {
        SetToolBarState(l.state);
        Relayout();
        ExpectPlace(title, l.width, 0, kWidth - l.width, 30, "title bar", l.state);
        ExpectPlace(strip, l.width, kHeight - 46, kWidth - l.width, 46, "status strip", l.state);
        if (l.width > 0)
            ExpectPlace(bar, 0, 0, l.width, kHeight, "tool bar", l.state);
        else
            EXPECT_FALSE(::IsWindowVisible(bar));
    }
    SaveScreenshot(ControlWindow(), "obdcontrol-data-frame-health");

    // One press of OBD Evaluations hides that subview once the pane's
    // double-press time is over; the button loses its check mark.
    Click(bar, 116);
    EXPECT_TRUE(PumpUntil([&] { return !Checked(bar, 116); }, 10000));
    EXPECT_TRUE(Checked(bar, 113));
    Click(bar, 235);
    EXPECT_TRUE(PumpUntil([&] { return Checked(bar, 116); }, 10000)) << "Select All";
    // The finished retrieval is a record: it exports and prints.
    EXPECT_FALSE(Formats().empty());
    EXPECT_TRUE(CanPrint());
}

// A live snaplist: tool bar, no export or printing before a recording;
// Record, Pause and Stop on the live recording bar with the status texts;
// the finished recording switches the frame into review with the playback
// bar, a title with the record's time and the export formats; Play steps
// through it to the end.
TEST_F(ChainDataFrame, LiveSnaplistRecordsAndSwitchesIntoReview) {
    ConnectToStartView();
    HWND view = StartSnaplist();
    ASSERT_NE(view, nullptr);
    HWND bar = ToolBarOf(view);
    ASSERT_NE(bar, nullptr);
    for (int id : {112, 207, 229, 132, 114})
        EXPECT_TRUE(Exists(bar, id)) << "button " << id;
    EXPECT_FALSE(Exists(bar, 166)) << "no health frame held";
    EXPECT_FALSE(Exists(bar, 231)) << "Clear Codes is the DTC snaplist's";
    const std::wstring liveTitle = TitleOf(view);
    EXPECT_EQ(liveTitle.rfind(L"Standard Snaplist '", 0), 0u) << Narrow(liveTitle);
    EXPECT_EQ(liveTitle.find(L"("), std::wstring::npos) << "no record time while live";

    // Nothing to export or print before a recording finished.
    EXPECT_TRUE(Formats().empty());
    EXPECT_EQ(Hr{E_FAIL}, Hr{ExportAs(3)});
    EXPECT_FALSE(CanPrint());

    HWND live = ::GetDlgItem(view, kLiveBar);
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Enabled(live, 293); }, kLong)) << "ready";
    Click(live, 293);
    EXPECT_TRUE(Checked(live, 293));
    EXPECT_FALSE(Enabled(live, 293));
    EXPECT_TRUE(Enabled(live, 294));
    EXPECT_FALSE(Enabled(live, 296)) << "no trigger setup while recording";
    ASSERT_TRUE(PumpUntil(
        [&] { return TextOf(::GetDlgItem(live, 257)).find(L"Recording") != std::wstring::npos; },
        20000))
        << Narrow(TextOf(::GetDlgItem(live, 257)));
    Click(live, 295);
    EXPECT_TRUE(Checked(live, 295));
    EXPECT_NE(TextOf(::GetDlgItem(live, 257)).find(L"Paused"), std::wstring::npos)
        << Narrow(TextOf(::GetDlgItem(live, 257)));
    Click(live, 295);
    EXPECT_FALSE(Checked(live, 295));
    EXPECT_EQ(TextOf(::GetDlgItem(live, 257)).find(L"Paused"), std::wstring::npos);
    EXPECT_TRUE(Formats().empty()) << "still recording";
    SaveScreenshot(ControlWindow(), "obdcontrol-data-frame-recording");

    // Stop: the recording completes and the frame shows it for review.
    PumpUntil([] { return false; }, 1000);
    Click(live, 294);
    ASSERT_TRUE(PumpUntil([&] { return ::GetDlgItem(view, kPlaybackBar) != nullptr; }, kLong));
    Pump();
    EXPECT_EQ(::GetDlgItem(view, kLiveBar), nullptr);
    HWND playback = ::GetDlgItem(view, kPlaybackBar);
    bar = ToolBarOf(view);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(Exists(bar, 112));
    EXPECT_FALSE(Exists(bar, 207)) << "the review has no snaplist menus";
    const std::wstring reviewTitle = TitleOf(view);
    EXPECT_EQ(reviewTitle.rfind(liveTitle + L" (", 0), 0u) << Narrow(reviewTitle);
    Relayout();
    ExpectPlace(playback, 150, kHeight - 46, kWidth - 150, 46, "playback bar", 2);

    const std::vector<LONG> offered = Formats();
    ASSERT_FALSE(offered.empty());
    for (LONG f : offered) {
        EXPECT_GE(f, 1);
        EXPECT_LE(f, 6);
    }
    EXPECT_TRUE(CanPrint());
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{ExportAs(2)}) << "never offered";
    for (LONG f : offered) {
        if (f < 3)
            continue;
        std::wstring text;
        ASSERT_EQ(Hr{S_OK}, Hr{ExportAs(f, &text)}) << f;
        // Formats 5 and 6 quote their fields.
        const std::wstring first = f >= 5 ? L"\"" + reviewTitle + L"\"\r\n" : reviewTitle + L"\r\n";
        EXPECT_EQ(text.rfind(first, 0), 0u) << f << ": " << Narrow(text.substr(0, 80));
    }

    // Play: the cursor goes to the first frame and steps to the last one.
    EXPECT_TRUE(Enabled(playback, 294));
    Click(playback, 294);
    EXPECT_FALSE(Enabled(playback, 294)) << "Play while playing";
    EXPECT_TRUE(Enabled(playback, 297));
    EXPECT_TRUE(Enabled(playback, 296));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(playback, 302))) << "slider while playing";
    EXPECT_TRUE(Formats().empty()) << "no export while playing";
    ASSERT_TRUE(PumpUntil([&] { return Enabled(playback, 294); }, kLong)) << "end reached";
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(playback, 302)));
    EXPECT_FALSE(Enabled(playback, 300)) << "Next at the last frame";
    EXPECT_TRUE(Enabled(playback, 298));
    const LRESULT last = ::SendDlgItemMessageW(playback, 302, TBM_GETPOS, 0, 0);
    // First, then Next held and released: one step forward.
    Click(playback, 298);
    EXPECT_FALSE(Enabled(playback, 298));
    const LRESULT first = ::SendDlgItemMessageW(playback, 302, TBM_GETPOS, 0, 0);
    EXPECT_LT(first, last);
    HWND next = ::GetDlgItem(playback, 300);
    ::SendMessageW(next, BM_SETSTATE, TRUE, 0);
    ::SendMessageW(next, BM_SETSTATE, FALSE, 0);
    EXPECT_TRUE(PumpUntil(
        [&] { return ::SendDlgItemMessageW(playback, 302, TBM_GETPOS, 0, 0) == first + 1; }, 5000));
    EXPECT_TRUE(Enabled(playback, 298));
    SaveScreenshot(ControlWindow(), "obdcontrol-data-frame-review");
}

// The live snaplist's Data Format button opens the "Data Formats" menu with
// only "Default List" usable while no item is selected; the snaplist menus'
// commands ask the control for another snaplist, never for the one shown.
TEST_F(ChainDataFrame, DataFormatsMenuAndSnaplistCommandsOfTheLiveToolBar) {
    ConnectToStartView();
    HWND view = StartSnaplist();
    ASSERT_NE(view, nullptr);
    HWND bar = ToolBarOf(view);
    ASSERT_NE(bar, nullptr);
    HWND formats = ::GetDlgItem(bar, 234);
    ASSERT_NE(formats, nullptr);
    EXPECT_TRUE(::IsWindowEnabled(formats));
    MenuProbe::Current() = MenuProbe{};
    ::SetTimer(nullptr, 0, 100, &MenuProbe::Tick);
    ::PostMessageW(formats, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_TRUE(PumpUntil([] { return MenuProbe::Current().opened; }, 20000));
    Pump();
    const std::vector<std::pair<UINT, bool>> expected = {{32821, false}, {123, false}, {124, false},
                                                         {125, false},   {126, false}, {127, false},
                                                         {128, false},   {32822, true}};
    EXPECT_EQ(MenuProbe::Current().items, expected);

    // Run Snaplist carries the data snaplists as run commands.
    MenuProbe::Current() = MenuProbe{};
    ::SetTimer(nullptr, 0, 100, &MenuProbe::Tick);
    ::PostMessageW(::GetDlgItem(bar, 207), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_TRUE(PumpUntil([] { return MenuProbe::Current().opened; }, 20000));
    Pump();
    bool runsShown = false, runsOther = false;
    for (const auto& [command, enabled] : MenuProbe::Current().items) {
        runsShown = runsShown || command == (0x8000 | 1102);
        runsOther = runsOther || command == (0x8000 | 1103);
    }
    EXPECT_TRUE(runsShown);
    EXPECT_TRUE(runsOther);

    PostedMessages posted;
    ::SendMessageW(bar, WM_COMMAND, 0x8000 | 1102, 0);
    ::SendMessageW(bar, WM_COMMAND, 0x8000 | 1103, 0);
    Pump();
    EXPECT_FALSE(posted.Has(ControlWindow(), 1190, 1102)) << "the snaplist shown";
    EXPECT_TRUE(posted.Has(ControlWindow(), 1190, 1103));
}

// With both frames held, the snaplist frame's Vehicle Health button and the
// context menu's "Toggle View" are usable; the health frame shown again
// enables its Live Snaplist button.
TEST_F(ChainDataFrame, ToggleViewIsUsableWhenTheOtherFrameIsHeld) {
    ConnectToStartView();
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong));
    HWND health = Pane(kDataView);
    // Back to the start view, then a snaplist: the health frame stays.
    Command(112);
    ASSERT_TRUE(PumpUntil([&] { return Pane(kStartPane) != nullptr; }, kLong));
    HWND view = StartSnaplist();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view, health);
    HWND bar = ToolBarOf(view);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(Exists(bar, 166));
    EXPECT_TRUE(Enabled(bar, 166));

    MenuProbe::Current() = MenuProbe{};
    ::SetTimer(nullptr, 0, 100, &MenuProbe::Tick);
    ::PostMessageW(view, 1184, 0, 0); // a right click on the title bar
    ASSERT_TRUE(PumpUntil([] { return MenuProbe::Current().opened; }, 20000));
    Pump();
    const auto& items = MenuProbe::Current().items;
    const auto state = [&](UINT command) {
        for (const auto& [c, enabled] : items)
            if (c == command)
                return enabled ? 1 : 0;
        return -1;
    };
    std::string listed;
    for (const auto& [c, enabled] : items)
        listed += std::to_string(c) + (enabled ? " " : "(grayed) ");
    EXPECT_EQ(state(166), 1) << "Toggle View in " << listed;
    EXPECT_EQ(state(132), 1) << "Edit Snaplist";

    Click(bar, 166);
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) == health; }, kLong));
    HWND healthBar = ToolBarOf(health);
    ASSERT_NE(healthBar, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Enabled(healthBar, 165); }, 5000));
}
