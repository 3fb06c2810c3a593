// Closing the real main frame, its partner timer and its private messages:
// the device frames go in their order after the VCI resolver's worker has
// stopped (within its bounded wait), the refresh ticks that piled up make
// one refresh, and the VCI resolver's outcomes reach the status pane.
#include "FrameTestHarness.h"
#include "resource.h"

#include "TestGenericOBDView.h"
#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using F = CMainFrame;

// Turns an absolute path with forward slashes into one on drive Z: "/opt/a.dll" becomes
// "Z:\opt\a.dll".
std::string WindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

// An empty path removes the value, which is how TearDown undoes the setting. If the key cannot be
// opened nothing changes and no error is reported.
void SetResolverLibrary(const std::string& path) {
    HKEY key = nullptr;
    ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quillane\\PlenmoorPro", 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (!key)
        return;
    if (path.empty())
        ::RegDeleteValueA(key, kvreg::kFVCIResolverDll);
    else
        ::RegSetValueExA(key, kvreg::kFVCIResolverDll, 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(path.c_str()),
                         static_cast<DWORD>(path.size() + 1));
    ::RegCloseKey(key);
}

class Shutdown : public ::testing::Test {
protected:
    void TearDown() override {
        // The frame goes first, so that it is not running while its settings are taken back. This
        // also runs after tests that have already closed the frame.
        harness.Destroy();
        SetResolverLibrary("");
        GetAppSettings()->WriteString(kvreg::kSettings, kvreg::kVCIServiceInstance, "");
        // The partner list belongs to the application and outlives the frame; a partner left
        // selected would start the timer in the next test.
        for (auto& partner : TestApp().m_shopMgtSystems)
            partner.selected = false;
    }
    // A frame whose resolver library resolves as the configuration says.
    CTestMainFrame* CreateWithVCI(const char* configuration) {
        // Library and configuration are written before Create, because the tests expect the
        // resolver to be at work without any further command.
        SetResolverLibrary(WindowsPath(VCI_RESOLVER_STANDIN_PATH));
        GetAppSettings()->WriteString(kvreg::kSettings, kvreg::kVCIServiceInstance, configuration);
        return harness.Create(FALSE);
    }
    // Searches every text recorded so far and not only the latest, so a match does not tell when
    // the text was shown.
    static bool Shown(const char* part) {
        for (const std::string& text : TestApp().shown)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    FrameHarness harness;
};

// --- the order in which the close destroys the device frames

std::vector<HWND>* g_destroyed = nullptr;
// Windows calls this just before a window of the thread is destroyed, with its handle in wParam. A
// hook procedure gets no context of its own, hence the global list; null turns recording off. The
// result of the next hook is passed on because a nonzero value would stop the destruction.
LRESULT CALLBACK RecordDestroy(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_DESTROYWND && g_destroyed)
        g_destroyed->push_back(reinterpret_cast<HWND>(wParam));
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

struct CloseCase {
    const char* name;
    std::vector<UINT> open; // Tools commands
    // Serves twice: as the devices that must be open before the close, and as the sequence
    // expected from it.
    std::vector<F::Device> order;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseOrder : public Shutdown, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseOrder, DestroysTheDeviceFramesInTheirOrderOnce) {
    const CloseCase& c = GetParam();
    CTestMainFrame* frame = harness.Create(FALSE);
    ASSERT_NE(frame, nullptr);
    for (UINT command : c.open) {
        frame->SendMessage(WM_COMMAND, command);
        PumpMessages();
    }
    // Handles are tied to devices while the frames still exist; after the close a recorded handle
    // could no longer be looked up.
    std::map<HWND, F::Device> devices;
    for (F::Device d : c.order) {
        ASSERT_NE(frame->GetDeviceFrame(d), nullptr) << "device " << d << " did not open";
        devices[frame->GetDeviceFrame(d)->m_hWnd] = d;
    }
    std::vector<HWND> destroyed;
    g_destroyed = &destroyed;
    // Installed only once all frames are open and limited to this thread, so that the list holds
    // just what the close destroys.
    HHOOK hook = ::SetWindowsHookExA(WH_CBT, &RecordDestroy, nullptr, ::GetCurrentThreadId());
    frame->SendMessage(WM_CLOSE);
    ::UnhookWindowsHookEx(hook);
    // The list is a local of this test, so the global must not keep pointing to it.
    g_destroyed = nullptr;
    PumpMessages();
    std::vector<F::Device> order;
    // The hook also sees child windows and the main frame; only the device frames' handles are
    // kept. A frame destroyed twice would appear twice and fail the comparison.
    for (HWND wnd : destroyed)
        if (devices.count(wnd))
            order.push_back(devices[wnd]);
    EXPECT_EQ(order, c.order);
    EXPECT_FALSE(harness.IsAlive()) << "the main window stayed";
}

// In both cases the expected order is the opening order reversed: N6, GenericOBD, Camera, Gas
// opened gives Gas, Camera, GenericOBD, N6 closed.
INSTANTIATE_TEST_SUITE_P(
    Frames, CloseOrder,
    ::testing::Values(CloseCase{"WithTheVCI",
                                {ID_TOOLS_BRAVA, ID_TOOLS_N6, ID_TOOLS_CAMERA, ID_TOOLS_VCI,
                                 ID_TOOLS_SCANTOOL, ID_TOOLS_ENGINE, ID_TOOLS_GAS},
                                {F::Gas, F::Engine, F::ScanTool, F::S2, F::Camera, F::N6,
                                 F::Brava}},
                      CloseCase{"WithGenericOBD",
                                {ID_TOOLS_N6, ID_TOOLS_GENERICOBD, ID_TOOLS_CAMERA, ID_TOOLS_GAS},
                                {F::Gas, F::Camera, F::GenericOBD, F::N6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shutdown, CloseWaitsWhileGenericOBDReleasesItsVehicleInterface) {
    CTestMainFrame* frame = harness.Create(FALSE);
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, ID_TOOLS_GENERICOBD);
    // The cast gives null unless the live view is the test's own class, the one whose releasing
    // state can be set by hand.
    auto* view =
        dynamic_cast<CTestGenericOBDView*>(frame->GetDeviceFrame(F::GenericOBD)->GetLiveView());
    ASSERT_NE(view, nullptr);
    view->SetReleasing(true);
    frame->SendMessage(WM_CLOSE);
    // The close was refused, and the device frame is still there too. It is an assertion because
    // the lines below go on using the frame pointer, which would dangle if the window had gone.
    ASSERT_TRUE(harness.IsAlive());
    EXPECT_NE(frame->GetDeviceFrame(F::GenericOBD), nullptr);
    view->SetReleasing(false);
    // The same message goes through once the view has released the interface.
    frame->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_FALSE(harness.IsAlive());
}

TEST_F(Shutdown, CloseStopsAHungResolverWithinItsBoundedWait) {
    CTestMainFrame* frame = CreateWithVCI("stuck,FVCI-5.x,eth]");
    ASSERT_NE(frame, nullptr);
    // Closing before the worker runs would not test the wait at all.
    ASSERT_TRUE(PumpUntil([&] { return frame->GetVCIResolver().IsRunning() != FALSE; }));
    ::Sleep(300); // the worker is inside the library's endless poll now
    // Only the sent WM_CLOSE is timed. The stop takes place inside that call, so its length
    // includes the whole wait for the worker.
    DWORD start = ::GetTickCount();
    frame->SendMessage(WM_CLOSE);
    DWORD took = ::GetTickCount() - start;
    EXPECT_FALSE(harness.IsAlive());
    EXPECT_LT(took, 8000u) << "the close waited for the hung library";
}

struct PartnerCase {
    const char* name;
    // An index into m_shopMgtSystems; with -1 no partner is marked.
    int selected; // -1 none, 0 Ashgrove, 1 Corvel
    bool timer;
};

void PrintTo(const PartnerCase& c, std::ostream* os) {
    *os << c.name;
}

class PartnerTimer : public Shutdown, public ::testing::WithParamInterface<PartnerCase> {};

TEST_P(PartnerTimer, RunsOnlyWhileAPartnerIsPresent) {
    const PartnerCase& c = GetParam();
    // Marked before Create, since the timer is checked right after it with no message in between.
    if (c.selected >= 0)
        TestApp().m_shopMgtSystems[static_cast<size_t>(c.selected)].selected = true;
    CTestMainFrame* frame = harness.Create(FALSE);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->IsPartnerTimerRunning() != FALSE, c.timer);
    if (c.timer) {
        // Its tick asks the frame for a refresh.
        frame->SendMessage(WM_TIMER, 3);
        // The tick is sent by hand instead of waiting for the real timer. It only posts the
        // refresh, so the message is looked for in the queue and left there.
        MSG msg;
        EXPECT_TRUE(::PeekMessage(&msg, frame->m_hWnd, WM_KV_PARTNER_REFRESH, WM_KV_PARTNER_REFRESH,
                                  PM_NOREMOVE));
    }
    frame->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_FALSE(harness.IsAlive());
}

INSTANTIATE_TEST_SUITE_P(Partners, PartnerTimer,
                         ::testing::Values(PartnerCase{"None", -1, false},
                                           PartnerCase{"Ashgrove", 0, true},
                                           PartnerCase{"Corvel", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shutdown, TenQueuedRefreshTicksMakeOneRefresh) {
    TestApp().m_shopMgtSystems[0].selected = true;
    CTestMainFrame* frame = harness.Create(FALSE);
    ASSERT_NE(frame, nullptr);
    // Empties the queue of whatever the creation posted, so that the ten messages below are the
    // ones counted.
    PumpMessages();
    for (int i = 0; i < 10; ++i)
        frame->PostMessage(WM_KV_PARTNER_REFRESH);
    MSG msg;
    // Exactly one message is taken out and dispatched. PumpMessages would handle all ten one after
    // another and hide whether the handler had drained the rest.
    ASSERT_TRUE(::PeekMessage(&msg, frame->m_hWnd, WM_KV_PARTNER_REFRESH, WM_KV_PARTNER_REFRESH,
                              PM_REMOVE));
    ::DispatchMessage(&msg);
    // One was removed above, so the handler itself must have taken the other nine.
    EXPECT_FALSE(::PeekMessage(&msg, frame->m_hWnd, WM_KV_PARTNER_REFRESH, WM_KV_PARTNER_REFRESH,
                               PM_NOREMOVE))
        << "the ticks queued behind the first were not drained";
}

TEST_F(Shutdown, AResolvedVCIShowsItsAddressAndConnects) {
    CTestMainFrame* frame = CreateWithVCI("resolve:10.1.2.3,FVCI-1234.local,usb]");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetVCIIPAddress() != 0; }));
    // From the same configuration text: "usb" gives kind 2, and the digits after "FVCI-" give the
    // serial number 1234.
    EXPECT_EQ(frame->GetVCIConnectionKind(), 2);
    EXPECT_EQ(frame->GetVCISerialNumber(), 1234u);
    frame->SendMessage(WM_COMMAND, ID_TOOLS_VCI);
    PumpMessages();
    // The address in the program's dotted form.
    EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0),
                 "VCI SN 1234 (USB Cable) at IP Address 010.001.002.003");
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneItem(0)->background, RGB(0, 128, 0));
    // The scan tool control's double reports the connection later.
    EXPECT_TRUE(
        PumpUntil([&] { return CString(frame->m_wndStatusBar.GetPaneText(6)) == "Connected"; }));
}

TEST_F(Shutdown, AFailedResolutionAsksToRetryOnlyWithTheVCIViewOpen) {
    CTestMainFrame* frame = CreateWithVCI("fail,FVCI-77.local,eth]");
    ASSERT_NE(frame, nullptr);
    // The worker ending is not yet the outcome reaching the frame; that comes as a message, which
    // the next call pumps.
    ASSERT_TRUE(PumpUntil([&] { return !frame->GetVCIResolver().IsRunning(); }));
    PumpMessages();
    EXPECT_FALSE(Shown("could not be resolved"));
    frame->SendMessage(WM_COMMAND, ID_TOOLS_VCI);
    PumpMessages();
    // Serial number and connection come from the configuration, so they are shown although no
    // address was found.
    EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0),
                 "VCI SN 77 (Direct Ethernet) - IP Address Unknown");
    // A reconnect request resolves again; this time the view is there to ask.
    TestApp().answers = {IDCANCEL};
    // The answer is set beforehand because the question appears while messages are pumped. Cancel
    // declines the retry, so the resolution does not start over.
    frame->SendMessage(WM_USER + 165);
    ASSERT_TRUE(PumpUntil([&] { return Shown("could not be resolved"); }));
}

TEST_F(Shutdown, VCISetupCancelsARunningResolution) {
    CTestMainFrame* frame = CreateWithVCI("slow,FVCI-9.local,wifi]");
    ASSERT_NE(frame, nullptr);
    // The resolution must be under way, or there would be nothing to cancel.
    ASSERT_TRUE(PumpUntil([&] { return frame->GetVCIResolver().IsRunning() != FALSE; }));
    frame->SendMessage(WM_COMMAND, ID_TOOLS_VCI);
    PumpMessages();
    EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), "VCI SN 9 (Wireless) - Resolving...");
    frame->SendMessage(WM_COMMAND, ID_SETUP_VCI);
    // Checked without pumping: the worker has to be stopped by the time the setup command returns.
    EXPECT_FALSE(frame->GetVCIResolver().IsRunning());
    EXPECT_TRUE(Shown("FVCISelector.exe not found."));
    PumpMessages(); // the cancelled outcome
    // The pane leaves "Resolving..." only after the outcome message has been handled.
    EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), "VCI SN 9 (Wireless) - IP Address Unknown");
}

// The texts of the S2 view's notices wait in the frame's own queue: two sent
// back to back both arrive whole, also after the sender's copy has changed,
// and a notice nobody queued a text for asks nothing.
TEST_F(Shutdown, VCINoticesTakeTheirTextsFromTheFramesQueue) {
    CTestMainFrame* frame = harness.Create(FALSE);
    ASSERT_NE(frame, nullptr);
    {
        // The inner block ends the string's life before any message is handled, so a notice that
        // pointed to it would read freed memory.
        CString name("APPX");
        ASSERT_TRUE(frame->PostVCIText(WM_KV_VCI_APP_NOT_INSTALLED, name));
        name = "Module Status";
        ASSERT_TRUE(frame->PostVCIText(WM_KV_VCI_APPLICATION_BUSY, name));
        name = "overwritten by the sender";
    }
    // A stranger's notices with what would be a pointer: nothing is read.
    frame->PostMessage(WM_KV_VCI_APPLICATION_BUSY, 0x1234, 0);
    frame->PostMessage(WM_KV_VCI_APP_NOT_INSTALLED, 0x1234, 0x5678);
    TestApp().answers = {IDOK, IDCANCEL};
    PumpMessages();
    // Four notices were queued but only the two with a text may ask. The assertion also guards the
    // index below.
    ASSERT_EQ(TestApp().shown.size(), 2u);
    EXPECT_EQ(TestApp().shown[0], "The VCI application 'APPX' is not installed on the VCI.");
    // The first box is the one about APPX, so both of these parts come from the second.
    EXPECT_TRUE(Shown("'Module Status' could not be launched"));
    EXPECT_TRUE(Shown("launch 'Module Status' again"));
    // Every text is removed from the queue when its notice is handled; none stays behind.
    EXPECT_EQ(frame->GetPostedTextCount(), 0u);
}

struct ConfigurationCase {
    const char* text;
    int kind;
    unsigned long serial;
};

TEST(VCIConfiguration, KindAndSerialNumberComeFromTheirFields) {
    // The kind is read from the third field up to the bracket, the serial number from the digits
    // after the dash. Each stands alone: "FVCI-12.local" has no third field and gives kind 0 with
    // serial 12, while "FVCI1234.local,lan,usb]" has no dash and gives kind 2 with serial 0.
    const ConfigurationCase cases[] = {
        {"FVCI-1234.local,lan,usb]", 2, 1234},
        {"FVCI-1234.local,lan,USB]", 0, 1234}, // the comparison is exact
        {"FVCI-88.local,lan,wifi]", 3, 88},
        {"FVCI-7.local,lan,eth]extra", 1, 7},
        {",,FVCI-5.x,lan,usb]", 2, 5}, // empty fields are skipped as the tokeniser does
        {"FVCI-12.local", 0, 12},
        {"FVCI1234.local,lan,usb]", 2, 0},
        {"", 0, 0},
    };
    for (const ConfigurationCase& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -1 or 99, so a value the parser leaves unset fails the comparison.
        int kind = -1;
        unsigned long serial = 99;
        ParseVCIConfiguration(c.text, kind, serial);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(serial, c.serial);
    }
}

} // namespace
