// The data views' bottom bars and the connect dialog on the real chain,
// hosted at 640 x 400: the health view's status strip, the live and recorded
// snaplist views' recording and playback bars, each 46 pixels high beside
// the tool bar, with screenshots; the connect dialog's success, failure
// list and cancel.
#include "ChainViewFixture.h"

using namespace obdtest;

TEST_F(ChainViewPanes, HealthViewCarriesTheStatusStripAlongItsBottom) {
    ConnectToStartView();
    HWND start = Pane(kStartPane);
    ASSERT_NE(start, nullptr);
    const std::wstring vin = TextOf(::GetDlgItem(::GetDlgItem(start, kVinStrip), 216));
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong));
    HWND view = Pane(kDataView);
    HWND strip = ::GetDlgItem(view, kHealthStrip);
    ASSERT_NE(strip, nullptr);
    for (const Layout& l : kLayouts) {
        SetToolBarState(l.state);
        // The frame has no tool bar of its own yet: its next layout follows
        // the state.
        ::SendMessageW(ControlWindow(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(kWidth, kHeight));
        Pump();
        ExpectPlace(strip, l.width, kHeight - 46, kWidth - l.width, 46, "status strip", l.state);
    }
    EXPECT_TRUE(::IsWindowVisible(strip));
    EXPECT_EQ(TextOf(::GetDlgItem(strip, 312)), vin);
    EXPECT_NE(TextOf(::GetDlgItem(strip, 323)), L"");
    EXPECT_EQ(TextOf(::GetDlgItem(strip, 344)), L"MIL");
    // Right-aligned: the VIN value ends 3 pixels from the bar's right edge.
    EXPECT_EQ(PlaceOf(::GetDlgItem(strip, 312)).right, kWidth - 150 - 3);
    {
        PostedMessages posted;
        ::SetTimer(nullptr, 0, 300, &EndMenuSoon);
        ::PostMessageW(strip, WM_RBUTTONUP, 0, 0);
        PumpUntil([&] { return posted.Has(ControlWindow(), 1187, 0); }, 5000);
        EXPECT_TRUE(posted.Has(view, 1187, 0));
        EXPECT_TRUE(posted.Has(ControlWindow(), 1187, 0));
        ::EndMenu();
        Pump();
    }
    // The record saved and loaded again: the recorded health view's strip
    // shows the lamp's state of its frame.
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
    strip = ::GetDlgItem(view, kHealthStrip);
    ASSERT_NE(strip, nullptr);
    HWND mil = ::GetDlgItem(strip, 343);
    EXPECT_TRUE(::IsWindowVisible(mil));
    EXPECT_TRUE(TextOf(mil) == L"ON" || TextOf(mil) == L"OFF") << "MIL: " << TextOf(mil);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(strip, 344)));
    EXPECT_EQ(TextOf(::GetDlgItem(strip, 312)), vin);
    SaveScreenshot(ControlWindow(), "obdcontrol-health-view");
}

// A live snaplist view carries the live recording bar, ready to record once
// its data are valid; the same record loaded again is a
// recorded snaplist view with the playback bar.
TEST_F(ChainViewPanes, SnaplistViewsCarryTheRecordingOrThePlaybackBar) {
    constexpr UINT kRunSnaplist = WM_USER + 106;
    constexpr int kLiveBar = 281, kPlaybackBar = 283;
    ConnectToStartView();
    events.Clear();
    ::PostMessageW(ControlWindow(), kRunSnaplist, 1102, 0);
    auto dataValid = [&] {
        for (const Event& e : events.Events())
            if (e.id == 1 && e.vt == VT_BOOL && e.value == 1)
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(dataValid, kLong)) << SeenSummary();
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong));
    HWND view = Pane(kDataView);
    HWND live = ::GetDlgItem(view, kLiveBar);
    ASSERT_NE(live, nullptr);
    ::SendMessageW(ControlWindow(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(kWidth, kHeight));
    Pump();
    ExpectPlace(live, 150, kHeight - 46, kWidth - 150, 46, "live recording bar", 2);
    // Valid data arrived: ready to record, nothing to stop yet.
    ASSERT_TRUE(
        PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(live, 293)) != FALSE; }, kLong));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(live, 294)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(live, 295)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(live, 296)));
    EXPECT_NE(TextOf(::GetDlgItem(live, 312)), L"");
    // The strip fits beside the bar's own texts: right-aligned, not pushed.
    EXPECT_EQ(PlaceOf(::GetDlgItem(live, 312)).right, kWidth - 150 - 3);
    SaveScreenshot(ControlWindow(), "obdcontrol-live-snaplist-view");
    // A few more frames, as a recording that is saved holds.
    {
        NewFramesTaken frames(ControlWindow());
        ASSERT_TRUE(PumpUntil([&] { return frames.Taken() >= 2; }, kLong));
    }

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
    HWND playback = ::GetDlgItem(view, kPlaybackBar);
    ASSERT_NE(playback, nullptr);
    ::SendMessageW(ControlWindow(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(kWidth, kHeight));
    Pump();
    ExpectPlace(playback, 150, kHeight - 46, kWidth - 150, 46, "playback bar", 2);
    EXPECT_NE(::SendMessageW(::GetDlgItem(playback, 294), BM_GETIMAGE, IMAGE_ICON, 0), 0);
    EXPECT_EQ(PlaceOf(::GetDlgItem(playback, 325)).right, kWidth - 150 - 3);
    SaveScreenshot(ControlWindow(), "obdcontrol-recorded-snaplist-view");
}

// A vehicle that answers nothing: the connect dialog ends with the
// troubleshooting list and "Close", the reason still readable above it.
TEST_F(ChainViewPanes, ConnectDialogFailureKeepsItsReasonBesideTheTroubleshootingList) {
    UseScenario("fault-bus-silent.txt");
    ASSERT_EQ(Hr{S_OK}, Hr{control->ConnectToVehicle()});
    Pump();
    EXPECT_FALSE(Connected());
    const wchar_t reason[] = L"Failure: There is no connection with the vehicle.";
    bool seen = false;
    for (const SeenWindow& s : watcher.Seen()) {
        if (s.caption.find(L"Establishing") == std::wstring::npos || s.lines.size() != 7)
            continue;
        seen = true;
        EXPECT_NE(s.text.find(reason), std::wstring::npos) << "upper text: " << SeenSummary();
        EXPECT_EQ(s.lines[0],
                  L"Connection could not be established with the vehicle. Try the following:");
        EXPECT_EQ(s.lines[6], L"6. Verify setup of vehicle interface device in Plenmoor Pro is "
                              L"same as actual device in use.");
    }
    EXPECT_TRUE(seen) << SeenSummary();
    UseScenario("typical-can.txt");
}

// Cancel while connecting ends the connect: no connection, the vehicle
// selection view stays, and the next connect works.
TEST_F(ChainViewPanes, CancelInTheConnectDialogEndsTheConnect) {
    watcher.CancelWhenOpen(L"Establishing Communication");
    ASSERT_EQ(Hr{S_OK}, Hr{control->ConnectToVehicle()});
    Pump();
    EXPECT_FALSE(Connected()) << SeenSummary();
    EXPECT_NE(Pane(kSelectionPane), nullptr);
    EXPECT_TRUE(ConnectionEvents().empty() || ConnectionEvents().back() != -1);
    EXPECT_FALSE(
        ::FindWindowW(nullptr, L"Ruveru DUD AZ - Establishing Communication with Vehicle"));
    Connect();
    EXPECT_TRUE(Connected());
}

// The connect dialog of a connection that succeeds: its status lines, the
// device, and its end by itself after the pause.
TEST_F(ChainViewPanes, ConnectDialogShowsStatusLinesAndClosesWhenConnected) {
    watcher.Hold(true);
    std::vector<std::wstring> lines;
    std::wstring device;
    ConnectProbe::Current() = ConnectProbe{&lines, &device};
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ConnectProbe::Tick);
    ASSERT_EQ(Hr{S_OK}, Hr{control->ConnectToVehicle()});
    ::KillTimer(nullptr, timer);
    watcher.Hold(false);
    EXPECT_TRUE(Connected());
    EXPECT_NE(device.find(L"Kelvarin Vehicle Simulator"), std::wstring::npos) << device;
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), L"Connection completed.") != lines.end());
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), L"Scanning for emissions ECUs...") !=
                lines.end());
}
