// Tools > NVH Analyzer in the real Kelvarin.exe over the real tester screen
// control and the screen sender on the tests' tester line (the program's
// COM25, the sender's COM26): the view gives the control its port and rate
// (the status bar reads them back from the control), Connect shows the sent
// screen over the device's face, Data Capture files a "Live Screen Capture"
// record into the open event file, which the image viewer's ProgID reopens
// with the captured picture, and closing the view lets the port go.
#include "DiagnosticsTabProgram.h"
#include "RegTestUtil.h"
#include "ScreenSender.h"

#include "PortCtl.h"
#include "kvcom/ComPtr.h"
#include "kvtesting/Artifacts.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kvtest;

namespace {

constexpr DWORD kWaitMs = 20000;
constexpr UINT kToolsN6 = 32855, kDataCapture = 32772;
constexpr int kN6View = 32855, kN6Control = 137;
constexpr WORD kConnect = 129;  // the control's Connect button
constexpr int kReturn = 116;    // its Return button
constexpr short kLinkPort = 25; // the program's end of the tester line
constexpr int kSenderPort = 26; // the screen sender's end
constexpr int kN6Type = 2;      // the screen sender's N6
constexpr long kBaud = 115200;  // the rate the view gives the control
constexpr int kAddRecordType = 1016;
const std::string kSettings =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";

const std::vector<MadeRecord> kOneRecord = {
    {"base", "Live Data", 45000.50, false, {{2, L"base text"}}, false},
};

struct FoundId {
    int id;
    HWND found = nullptr;
};

BOOL CALLBACK FindId(HWND wnd, LPARAM param) {
    auto* find = reinterpret_cast<FoundId*>(param);
    if (::GetDlgCtrlID(wnd) == find->id) {
        find->found = wnd;
        return FALSE;
    }
    return TRUE;
}

HWND DescendantWithId(HWND parent, int id) {
    FoundId find{id};
    ::EnumChildWindows(parent, FindId, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

std::string StatusPane(HWND main, int pane) {
    std::vector<HWND> bars = ChildrenOfClass(main, "msctls_statusbar32");
    if (bars.empty())
        return "<no status bar>";
    char text[512] = {};
    SendWithBuffer(bars.front(), SB_GETTEXTA, pane, text, sizeof(text) - 1);
    return text;
}

struct Sized {
    SIZE size;
    HWND found = nullptr;
};

BOOL CALLBACK FindSized(HWND wnd, LPARAM param) {
    auto* find = reinterpret_cast<Sized*>(param);
    RECT r{};
    ::GetWindowRect(wnd, &r);
    if (::IsWindowVisible(wnd) && r.right - r.left == find->size.cx &&
        r.bottom - r.top == find->size.cy) {
        find->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// The control's shown screen: the visible 320 x 280 view over the face.
HWND ShownScreen(HWND control) {
    Sized find{{320, 280}};
    ::EnumChildWindows(control, FindSized, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// A screen pixel of the window (0 dark, 1 light).
int PixelOf(HWND wnd, int x, int y) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    HDC screen = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(screen, r.left + x, r.top + y);
    ::ReleaseDC(nullptr, screen);
    return GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 128 ? 1 : 0;
}

std::string WindowClass(HWND wnd) {
    char name[128] = {};
    ::GetClassNameA(wnd, name, sizeof name);
    return name;
}

// Whether the serial-port control can open the port here, as it can only
// while no other serial-port control holds it.
bool PortIsFree(short port) {
    kvcom::com_ptr<IPortCtl> control;
    if (FAILED(::CoCreateInstance(CLSID_PortCtl, nullptr, CLSCTX_INPROC_SERVER, IID_IPortCtl,
                                  control.put_void())) ||
        FAILED(control->put_PortNumber(port)))
        return false;
    LONG handle = 0;
    if (FAILED(control->Open(&handle)) || handle < 1)
        return false;
    LONG result = 0;
    control->Close(&result);
    return true;
}

// The event file's frame shows it modified (its title ends with a star).
bool EventFileModified(HWND main) {
    for (HWND client : ChildrenOfClass(main, "MDIClient"))
        for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            const std::string title = WindowText(c);
            if (title.find("records") != std::string::npos && !title.empty() && title.back() == '*')
                return true;
        }
    return false;
}

class KelvarinN6 : public ::testing::Test {
protected:
    void SetUp() override {
        m_snapshot = std::make_unique<KeySnapshot>(kSettings);
        WriteDword(kSettings, "N6 Port", kLinkPort);
        WriteDword(kSettings, "N6 Baud", kBaud);
        WriteDword(kSettings, "Splash Page Enabled", 0);
        ASSERT_NO_FATAL_FAILURE(tab.WriteFile(kOneRecord));
    }
    void TearDown() override {
        tab.program.Kill();
        m_snapshot.reset();
    }

    DiagnosticsTabProgram tab{"n6program"};
    testersim::ScreenSender sender{kBaud}; // the line passes bytes at one rate only

private:
    std::unique_ptr<KeySnapshot> m_snapshot;
};

TEST_F(KelvarinN6, TheSentScreenShowsIsCapturedAsARecordAndReopensInTheImageViewer) {
    ASSERT_TRUE(tab.Open());
    HWND main = tab.main;
    ::PostMessageA(main, WM_COMMAND, kToolsN6, 0);
    HWND view = nullptr, site = nullptr, control = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (view = DescendantWithId(main, kN6View)) != nullptr; }, kWaitMs));
    ASSERT_TRUE(
        WaitUntil([&] { return (site = ::GetDlgItem(view, kN6Control)) != nullptr; }, kWaitMs));
    HWND inner = nullptr;
    WaitUntil([&] { return (inner = ::GetWindow(site, GW_CHILD)) != nullptr; }, kWaitMs);
    control = inner ? inner : site;
    // The view's settings, read back from the real control.
    EXPECT_TRUE(WaitUntil(
        [&] { return StatusPane(main, 0) == "Karst N6 on COM25   Baud Rate 115200"; }, kWaitMs))
        << StatusPane(main, 0);
    EXPECT_EQ(ShownScreen(control), nullptr) << "no screen before one is received";
    // The view asks for Connect and no Return on the control's toolbar.
    EXPECT_NE(DescendantWithId(control, kConnect), nullptr);
    EXPECT_EQ(DescendantWithId(control, kReturn), nullptr);

    ASSERT_TRUE(sender.start(kSenderPort)) << "the tester line's far end";
    ::PostMessageA(control, WM_COMMAND, kConnect, 0);
    // Connect opens the port on the control's reception thread: Ready.
    ASSERT_TRUE(WaitUntil([&] { return StatusPane(main, 6) == "Ready"; }, kWaitMs));
    const auto topLeftDot = testersim::screenFrame(
        kN6Type, testersim::picture(kN6Type, testersim::Picture::TopLeftDot));
    ASSERT_TRUE(sender.write(topLeftDot));
    HWND shown = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] { return (shown = ShownScreen(control)) != nullptr && PixelOf(shown, 0, 0) == 0; },
        kWaitMs))
        << "the sent screen over the face; shown " << shown << ", status '" << StatusPane(main, 6)
        << "'" << (SaveScreenshot(ArtifactPath("n6-no-screen.bmp")) ? "" : "");
    EXPECT_EQ(PixelOf(shown, 4, 4), 1);
    EXPECT_FALSE(PortIsFree(kLinkPort)) << "the control holds COM25 while connected";
    EXPECT_EQ(PixelOf(shown, 200, 100), 1);
    const auto dark =
        testersim::screenFrame(kN6Type, testersim::picture(kN6Type, testersim::Picture::Dark));
    ASSERT_TRUE(sender.write(dark));
    EXPECT_TRUE(WaitUntil([&] { return PixelOf(shown, 200, 100) == 0; }, kWaitMs))
        << "the next screen replaces it";
    EXPECT_TRUE(SaveScreenshot(ArtifactPath("n6-sent-screen.bmp")));

    // Data Capture: the record goes into the open event file.
    ::PostMessageA(main, WM_COMMAND, kDataCapture, 0);
    HWND add = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            add = WaitForWindowTitled(tab.program, "Add Record", 200);
            return add && ::IsWindowVisible(add) &&
                   WindowText(::GetDlgItem(add, kAddRecordType)) == "Live Screen Capture";
        },
        kWaitMs))
        << "the capture's Add Record dialog";
    ::PostMessageA(add, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(add) || !::IsWindowVisible(add); }, kWaitMs));

    ASSERT_TRUE(WaitUntil([&] { return EventFileModified(main); }, kWaitMs))
        << "the record filed into the open event file";
    // Closing the view ends reception and lets the port go.
    HWND frame = ::GetParent(view);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(frame); }, kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return PortIsFree(kLinkPort); }, kWaitMs)) << "COM25 is released";

    ASSERT_TRUE(tab.Save());
    tab.program.Kill();
    const std::vector<StoredRecord> stored = tab.ReadRecords();
    ASSERT_EQ(stored.size(), 2u);
    const StoredRecord& capture = stored[0].header.RecordDataType == 8 ? stored[0] : stored[1];
    EXPECT_EQ(capture.header.RecordDataType, 8);
    EXPECT_STREQ(capture.header.RecordType, "Live Screen Capture");
    EXPECT_STREQ(capture.header.EquipmentID, "Karst N6 NVH Analyzer");
    EXPECT_STREQ(capture.header.ProgID, "KvImageViewer.ImageViewerCtrl");
    EXPECT_TRUE(capture.loaded) << "the capture reopens in the image viewer";
    EXPECT_EQ(capture.formats, std::vector<long>{1}) << "with its picture";
}

} // namespace
