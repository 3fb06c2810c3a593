// The live snaplist frame on the real chain, hosted at 640 x 400: its tool
// bar and menus, its export gate before and after a recording, recording
// with pause and stop, the switch into review and the playback of what was
// recorded; screenshots.
#include "ChainDataFrameFixture.h"

using namespace obdtest;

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
    // Trigger Setup asks the control for its editable dialog and does not
    // stay pressed.
    const auto triggerSetups = [&] {
        int n = 0;
        for (const SeenWindow& w : watcher.Seen())
            n += w.caption == L"Trigger Setup";
        return n;
    };
    Click(live, 296);
    ASSERT_TRUE(PumpUntil([&] { return triggerSetups() == 1; }, 20000)) << SeenSummary();
    EXPECT_FALSE(Checked(live, 296));
    EXPECT_TRUE(Enabled(live, 296));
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

    // Stop after some frames to step through: the recording completes and
    // the frame shows it for review.
    {
        NewFramesTaken frames(ControlWindow());
        ASSERT_TRUE(PumpUntil([&] { return frames.Taken() >= 3; }, kLong));
    }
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
    // Next held down: after the repeat delay the cursor keeps stepping, up
    // to the last frame.
    const auto position = [&] { return ::SendDlgItemMessageW(playback, 302, TBM_GETPOS, 0, 0); };
    ::SendMessageW(next, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(PumpUntil([&] { return position() == last; }, 20000))
        << "at " << position() << ", last " << last;
    ::SendMessageW(next, BM_SETSTATE, FALSE, 0);
    Pump();
    EXPECT_FALSE(Enabled(playback, 300));
    // Held at the last frame: nothing moves, nothing repeats.
    ::SendMessageW(next, BM_SETSTATE, TRUE, 0);
    PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(position(), last);
    ::SendMessageW(next, BM_SETSTATE, FALSE, 0);
    Pump();
    SaveScreenshot(ControlWindow(), "obdcontrol-data-frame-review");

    // The review's trigger button opens the control's trigger setup again.
    Click(playback, 305);
    EXPECT_TRUE(PumpUntil([&] { return triggerSetups() == 2; }, 20000)) << SeenSummary();
    EXPECT_FALSE(Checked(playback, 305));
    // The record loaded back: the same button shows the settings it was
    // made with, and the frame is a recorded one, never live.
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)}) << SeenSummary();
    StreamBytes(record.get()); // back to its start
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(record.get())});
    Pump();
    view = Pane(kDataView);
    ASSERT_NE(view, nullptr);
    playback = ::GetDlgItem(view, kPlaybackBar);
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(TitleOf(view), reviewTitle);
    bar = ToolBarOf(view);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(Exists(bar, 112)) << "a loaded record has no navigation buttons";
    EXPECT_FALSE(Formats().empty());
    Click(playback, 305);
    EXPECT_TRUE(PumpUntil([&] { return triggerSetups() == 3; }, 20000)) << SeenSummary();
}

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
