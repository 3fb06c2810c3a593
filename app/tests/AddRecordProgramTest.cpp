// Data Capture in the real Kelvarin.exe, from the generic OBD-II view over
// the J2534 vehicle simulator: the Add Record dialog (template 166) shows
// the record's type, origin and time; with no document open only a new file
// can be chosen and the target list is disabled; message 1125 cancels it and
// nothing is filed; Add files the record into a new event file.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <kvtesting/Artifacts.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kVehicleMs = 120000;
constexpr DWORD kWaitMs = 20000;
constexpr UINT kToolsGenericOBD = 32885;
constexpr UINT kDataCapture = 32772;
constexpr UINT kFileNew = 57600;
constexpr WORD kNewScan = 105;       // the OBD control's connect command
constexpr WORD kVehicleHealth = 206; // its vehicle health view
constexpr int kViewId = 139;
constexpr UINT kCancelAddRecord = WM_USER + 101; // 1125
// Controls of the Add Record dialog.
constexpr int kType = 1016, kOrigin = 1014, kTime = 1029, kNotes = 1013, kDocuments = 1020;
constexpr int kExisting = 1038, kNewFile = 1039, kSaveImages = 1040, kAddAll = 3, kSkip = 4;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kUserRoot = "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
const std::string kSimulatorVIN = "1KV0A1B29A1234567"; // of scenarios/typical-can.txt

std::string Item(HWND dialog, int id) {
    return WindowText(::GetDlgItem(dialog, id));
}

bool Visible(HWND dialog, int id) {
    return (::GetWindowLongA(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

bool Enabled(HWND dialog, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
}

bool Checked(HWND dialog, int id) {
    return ::SendMessageA(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int Left(HWND dialog, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    return r.left;
}

// The MDI children of the main window (the document and device frames).
std::vector<HWND> MdiChildren(HWND main) {
    std::vector<HWND> children;
    std::vector<HWND> clients = ChildrenOfClass(main, "MDIClient");
    if (clients.empty())
        return children;
    for (HWND c = ::GetWindow(clients.front(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    return children;
}

class KelvarinAddRecord : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& key : {kProduct, kUserRoot}) {
            m_snapshots.push_back(std::make_unique<kvtest::KeySnapshot>(key));
            kvtest::DeleteTree(key);
        }
        kvtest::WriteString(kUserRoot + "\\J2534", "Vendor", "Kelvarin");
        kvtest::WriteString(kUserRoot + "\\J2534", "Device", "Kelvarin Vehicle Simulator");
        kvtest::WriteDword(kUserRoot + "\\J2534", "Version", 1);
        kvtest::WriteDword(kUserRoot + "\\Settings", "J2534ReadinessWarning", 0);
        kvtest::WriteDword(kUserRoot + "\\Settings", "Splash Page Enabled", 0);
    }
    void TearDown() override {
        m_program.Kill();
        m_snapshots.clear();
    }
    // The Add Record dialog once it is shown with its texts in place.
    HWND WaitForAddRecord(DWORD ms) {
        HWND dialog = WaitForWindowTitled(m_program, "Add Record", ms);
        if (!dialog ||
            !WaitUntil(
                [&] { return ::IsWindowVisible(dialog) && Item(dialog, kType) != "Dynamic"; },
                kWaitMs))
            return nullptr;
        return dialog;
    }
    // The car connected and its health shown: the first capture's dialog.
    HWND ConnectAndShowHealth(HWND main) {
        ::PostMessageA(main, WM_COMMAND, kToolsGenericOBD, 0);
        HWND host = nullptr;
        if (!WaitUntil(
                [&] { return (host = DescendantOfClass(main, "KvAxWin", kViewId)) != nullptr; },
                kStartMs))
            return nullptr;
        HWND control = nullptr;
        if (!WaitUntil([&] { return (control = ::GetWindow(host, GW_CHILD)) != nullptr; },
                       kStartMs))
            return nullptr;
        ::PostMessageA(control, WM_COMMAND, kNewScan, 0);
        if (!WaitUntil(
                [&] {
                    return kvtest::ReadRaw(kUserRoot + "\\OBDIIHistory", "VIN1").AsString() ==
                           kSimulatorVIN;
                },
                kVehicleMs))
            return nullptr;
        ::PostMessageA(control, WM_COMMAND, kVehicleHealth, 0);
        return WaitForAddRecord(kVehicleMs);
    }

    // The active MDI child of the main window.
    static HWND ActiveFrame(HWND main) {
        std::vector<HWND> clients = ChildrenOfClass(main, "MDIClient");
        return clients.empty()
                   ? nullptr
                   : reinterpret_cast<HWND>(::SendMessageA(clients.front(), WM_MDIGETACTIVE, 0, 0));
    }
    // The MDI child that holds the generic OBD-II view's control.
    static HWND ObdFrame(HWND main) {
        std::vector<HWND> clients = ChildrenOfClass(main, "MDIClient");
        HWND w = DescendantOfClass(main, "KvAxWin", kViewId);
        while (w && !clients.empty() && ::GetParent(w) != clients.front())
            w = ::GetParent(w);
        return w;
    }
    // Whether the control shows its vehicle health view now.
    static bool HealthShown(HWND main) {
        HWND pane = DescendantOfClass(main, "KvSubviewPane");
        return pane && ::IsWindowVisible(pane);
    }

    KelvarinProcess m_program;

private:
    std::vector<std::unique_ptr<kvtest::KeySnapshot>> m_snapshots;
};

TEST_F(KelvarinAddRecord, DataCaptureAsksWhereTheRecordGoesAndFilesItThere) {
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(nullptr, main);
    HWND dialog = ConnectAndShowHealth(main);
    ASSERT_NE(nullptr, dialog) << "no Add Record dialog from the health data";
    const size_t framesBefore = MdiChildren(main).size();

    // What is about to be filed, and where it can go with no document open.
    EXPECT_NE(Item(dialog, kType), "");
    EXPECT_NE(Item(dialog, kOrigin), "");
    EXPECT_NE(Item(dialog, kTime), "") << "the record's time";
    EXPECT_TRUE(::IsWindow(::GetDlgItem(dialog, kNotes)));
    EXPECT_FALSE(Enabled(dialog, kDocuments)) << "fewer than two documents";
    EXPECT_FALSE(Enabled(dialog, kExisting));
    EXPECT_TRUE(Checked(dialog, kNewFile));
    EXPECT_FALSE(Visible(dialog, kSaveImages));
    EXPECT_FALSE(Visible(dialog, kAddAll));
    EXPECT_FALSE(Visible(dialog, kSkip));
    EXPECT_LT(Left(dialog, IDOK), Left(dialog, IDCANCEL));

    // 1125 cancels it like Cancel: nothing is filed.
    ::SendMessageA(dialog, kCancelAddRecord, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }, kWaitMs));
    EXPECT_EQ(MdiChildren(main).size(), framesBefore) << "no new file for a cancelled record";

    // Data Capture again: Add files the record into a new event file.
    ::PostMessageA(main, WM_COMMAND, kDataCapture, 0);
    dialog = WaitForAddRecord(kWaitMs);
    ASSERT_NE(nullptr, dialog);
    ::SetWindowTextA(::GetDlgItem(dialog, kNotes), "idle check");
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }, kWaitMs));
    HWND file = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND child : MdiChildren(main)) {
                const std::string title = WindowText(child);
                // The new file's frame, marked modified by the filed record.
                if (!title.empty() && title.back() == '*')
                    file = child;
            }
            return file != nullptr;
        },
        kWaitMs))
        << "no modified event file after Add";
    EXPECT_EQ(MdiChildren(main).size(), framesBefore + 1);
}

// Filing a capture into the event file already open leaves the technician
// in the generic OBD-II view: its frame stays the active window, and only the
// file is marked modified. The control itself goes back to its Main Menu
// after its record is saved in live mode, as its own record rules ask, and
// its question on the way back to the health view stands over the middle of
// the main window.
TEST_F(KelvarinAddRecord, FilingIntoTheOpenFileKeepsTheObdViewInFront) {
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(nullptr, main);
    ::PostMessageA(main, WM_COMMAND, kFileNew, 0);
    HWND file = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND child : MdiChildren(main))
            if (WindowText(child).find("EventFile") != std::string::npos)
                file = child;
        return file != nullptr;
    })) << "no new event file";
    HWND dialog = ConnectAndShowHealth(main);
    ASSERT_NE(nullptr, dialog) << "no Add Record dialog from the health data";
    HWND obd = ObdFrame(main);
    ASSERT_NE(nullptr, obd);
    EXPECT_EQ(ActiveFrame(main), obd);
    EXPECT_TRUE(HealthShown(main));
    // The open file is offered and chosen.
    ASSERT_TRUE(Enabled(dialog, kExisting));
    ::SendMessageA(::GetDlgItem(dialog, kNewFile), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageA(::GetDlgItem(dialog, kExisting), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kExisting, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, kExisting)));
    const size_t frames = MdiChildren(main).size();
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }, kWaitMs));
    ASSERT_TRUE(WaitUntil([&] {
        const std::string title = WindowText(file);
        return !title.empty() && title.back() == '*';
    })) << "the open file was not marked modified: "
        << WindowText(file);
    ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SaveScreenshot(kvtest::ArtifactPath("addrecord-into-open-file.bmp"));
    EXPECT_EQ(MdiChildren(main).size(), frames) << "no new window for a record filed";
    EXPECT_EQ(ActiveFrame(main), obd) << "the technician was taken away from the OBD view";
    EXPECT_TRUE(WaitUntil([&] { return !HealthShown(main); }, kWaitMs))
        << "the control stays in its health view after its record was saved";

    // Vehicle Health again from the Main Menu asks whether to read it anew,
    // in the control's own message box over the middle of the main window.
    HWND control = ::GetWindow(DescendantOfClass(main, "KvAxWin", kViewId), GW_CHILD);
    ASSERT_NE(control, nullptr);
    ::PostMessageA(control, WM_COMMAND, kVehicleHealth, 0);
    HWND ask = WaitForWindowTitled(m_program, "Ruveru DUD AZ", kWaitMs);
    ASSERT_NE(ask, nullptr) << "no question about the health data";
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(ask) != FALSE; }, kWaitMs));
    RECT box{}, owner{};
    ::GetWindowRect(ask, &box);
    ::GetWindowRect(::GetWindow(ask, GW_OWNER), &owner);
    SaveScreenshot(kvtest::ArtifactPath("addrecord-refresh-question.bmp"));
    EXPECT_NEAR((box.left + box.right) / 2, (owner.left + owner.right) / 2, 2);
    EXPECT_NEAR((box.top + box.bottom) / 2, (owner.top + owner.bottom) / 2, 2);
    ::PostMessageA(ask, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(ask); }, kWaitMs));
}

// The window's client area as the screen shows it, one 0xRRGGBB a pixel.
std::vector<DWORD> ClientPixels(HWND wnd) {
    RECT rc{};
    ::GetClientRect(wnd, &rc);
    const int w = rc.right, h = rc.bottom;
    std::vector<DWORD> pixels;
    if (w <= 0 || h <= 0)
        return pixels;
    HDC dc = ::GetDC(wnd);
    HDC mem = ::CreateCompatibleDC(dc);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* p = static_cast<const DWORD*>(bits);
    for (long i = 0; i < static_cast<long>(w) * h; ++i)
        pixels.push_back(p[i] & 0xFFFFFF);
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(wnd, dc);
    return pixels;
}

long PixelsDiffering(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
    if (a.size() != b.size() || a.empty())
        return -1;
    long n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// Closing the generic OBD-II window, its health view shown, leaves the
// workspace behind it clean: no piece of the view stays painted there.
TEST_F(KelvarinAddRecord, AClosedObdViewLeavesNoPaintingBehind) {
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(nullptr, main);
    HWND client = ChildrenOfClass(main, "MDIClient").front();
    // The empty workspace, once it is painted.
    std::vector<DWORD> empty, now;
    ASSERT_TRUE(WaitUntil([&] {
        ::RedrawWindow(client, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        now = ClientPixels(client);
        const bool same = !empty.empty() && PixelsDiffering(empty, now) == 0;
        empty = now;
        return same;
    }));
    HWND dialog = ConnectAndShowHealth(main);
    ASSERT_NE(nullptr, dialog) << "no Add Record dialog from the health data";
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }, kWaitMs));
    HWND obd = ObdFrame(main);
    ASSERT_NE(nullptr, obd);
    ASSERT_TRUE(WaitUntil([&] { return HealthShown(main); }, kWaitMs));
    ::PostMessageA(obd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(obd); }, kVehicleMs))
        << "the OBD window did not close";
    long left = -1;
    EXPECT_TRUE(WaitUntil(
        [&] { return (left = PixelsDiffering(empty, ClientPixels(client))) == 0; }, kWaitMs))
        << left << " pixels of the closed view are still painted";
    SaveScreenshot(kvtest::ArtifactPath("obd-view-closed.bmp"));
}

} // namespace

namespace {

// The window's place on the screen as the screen shows it, children and all.
std::vector<DWORD> ScreenPixels(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<DWORD> pixels;
    if (w <= 0 || h <= 0)
        return pixels;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    const auto* p = static_cast<const DWORD*>(bits);
    pixels.assign(p, p + static_cast<size_t>(w) * h);
    for (DWORD& px : pixels)
        px &= 0xFFFFFF;
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// Back from the generic OBD-II view to the event file it filed its record
// into: the file's tabbed view shows what it paints itself, with nothing of
// the live view's tool bars or panes left over on it. What the screen shows
// is compared with a full repaint of the same window.
TEST_F(KelvarinAddRecord, BackInTheEventFileNothingOfTheLiveViewStaysPainted) {
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(nullptr, main);
    HWND dialog = ConnectAndShowHealth(main);
    ASSERT_NE(nullptr, dialog) << "no Add Record dialog from the health data";
    // Add files the record into a new event file.
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }, kWaitMs));
    HWND file = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND child : MdiChildren(main)) {
                const std::string title = WindowText(child);
                if (!title.empty() && title.back() == '*')
                    file = child;
            }
            return file != nullptr;
        },
        kWaitMs));
    HWND obd = ObdFrame(main);
    ASSERT_NE(nullptr, obd);
    // The live view in front, then the file again, as the Window menu does.
    HWND client = ChildrenOfClass(main, "MDIClient").front();
    ::SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(obd), 0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveFrame(main) == obd; }, kWaitMs));
    ::Sleep(500); // the live view's bars are up and painted
    ::SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(file), 0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveFrame(main) == file; }, kWaitMs));
    // Settled: two looks a moment apart show the same.
    std::vector<DWORD> shown, again;
    ASSERT_TRUE(WaitUntil([&] {
        again = ScreenPixels(file);
        const bool same = !shown.empty() && PixelsDiffering(shown, again) == 0;
        shown = again;
        return same;
    }));
    SaveScreenshot(kvtest::ArtifactPath("event-file-after-live-view.bmp"));
    ::RedrawWindow(main, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    long left = -1;
    EXPECT_TRUE(
        WaitUntil([&] { return (left = PixelsDiffering(shown, ScreenPixels(file))) == 0; }, 5000))
        << left << " pixels differ from the window painted anew";
    SaveScreenshot(kvtest::ArtifactPath("event-file-repainted.bmp"));
}

} // namespace
