// Recent Vehicles in the real Kelvarin.exe over the J2534 simulator's typical
// CAN car: the car a scan connected to is on the Recent Vehicles menu when
// the technician goes back to Vehicle Selection, in the same run, just as the
// next start of the program shows it. The menu is opened by real clicks on
// its tool bar button; its items live in the program's process, so the test
// reads its size (one row per vehicle), and keeps screenshots of each menu.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include <gtest/gtest.h>
#include <kvtesting/Artifacts.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kVehicleMs = 120000;
constexpr UINT kToolsGenericOBD = 32885;
// The OBD control's own commands: a new scan, the Recent Vehicles menu
// button of Vehicle Selection and the start view's way back to it.
constexpr WORD kNewScan = 105;
constexpr int kRecentVehicles = 218;
constexpr int kVehicleSelection = 108;
constexpr int kViewId = 139;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kUserRoot = "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
const std::string kSimulatorVIN = "1KV0A1B29A1234567"; // of scenarios/typical-can.txt

void MouseAt(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG((screen.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = LONG((screen.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &input, sizeof input);
}

void ClickCentre(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    MouseAt(centre, 0);
    MouseAt(centre, MOUSEEVENTF_LEFTDOWN);
    MouseAt(centre, MOUSEEVENTF_LEFTUP);
}

void PressKey(WORD key) {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = key;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof keys[0]);
}

HWND VisiblePopupMenu() {
    HWND popup = ::FindWindowA("#32768", nullptr);
    return popup && ::IsWindowVisible(popup) ? popup : nullptr;
}

class KelvarinRecentVehicles : public ::testing::Test {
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
    }
    void TearDown() override {
        m_program.Kill();
        m_snapshots.clear();
    }

    // The program started, Tools > generic OBD-II: the control's window.
    HWND StartAndOpenView() {
        if (!m_program.Start())
            return nullptr;
        m_main = m_program.WaitForMainWindow(kStartMs);
        if (!m_main)
            return nullptr;
        ::SetForegroundWindow(m_main);
        ::PostMessageA(m_main, WM_COMMAND, kToolsGenericOBD, 0);
        HWND host = nullptr, control = nullptr;
        WaitUntil([&] { return (host = DescendantOfClass(m_main, "KvAxWin", kViewId)) != nullptr; },
                  kStartMs);
        if (host)
            WaitUntil([&] { return (control = ::GetWindow(host, GW_CHILD)) != nullptr; }, kStartMs);
        return control;
    }
    // A visible tool bar button of the control's current view.
    HWND Button(HWND control, const char* cls, int id) const {
        HWND button = nullptr;
        WaitUntil([&] {
            button = DescendantOfClass(control, cls, id);
            return button && ::IsWindowVisible(button);
        });
        return button;
    }
    // Recent Vehicles clicked: the menu's place on the screen, its picture
    // kept as an artifact; the menu closed again.
    RECT RecentVehiclesMenu(HWND control, const char* shot) {
        RECT place{};
        HWND button = Button(control, "KvObdToolBarMenuButton", kRecentVehicles);
        EXPECT_NE(button, nullptr) << "no Recent Vehicles button";
        if (!button) {
            SaveScreenshot(kvtest::ArtifactPath(shot));
            return place;
        }
        HWND popup = nullptr;
        // Clicked again until it drops: the first click may come while the
        // view still lays itself out.
        WaitUntil([&] {
            ClickCentre(button);
            return WaitUntil([&] { return (popup = VisiblePopupMenu()) != nullptr; }, 2000);
        });
        EXPECT_NE(popup, nullptr) << "Recent Vehicles opened no menu";
        if (!popup)
            return place;
        ::GetWindowRect(popup, &place);
        SaveScreenshot(kvtest::ArtifactPath(shot));
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return VisiblePopupMenu() == nullptr; }, 5000));
        return place;
    }

    KelvarinProcess m_program;
    HWND m_main = nullptr;

private:
    std::vector<std::unique_ptr<kvtest::KeySnapshot>> m_snapshots;
};

int Height(const RECT& r) {
    return r.bottom - r.top;
}
int Width(const RECT& r) {
    return r.right - r.left;
}

TEST_F(KelvarinRecentVehicles, TheScannedCarIsOnTheMenuInTheSameRunAsAfterARestart) {
    HWND control = StartAndOpenView();
    ASSERT_NE(control, nullptr) << "no OBD view";
    // No history yet: the menu holds its "Most Recent Vehicle" header only.
    const RECT empty = RecentVehiclesMenu(control, "recent-vehicles-empty.bmp");
    ASSERT_GT(Height(empty), 0);

    ::PostMessageA(control, WM_COMMAND, kNewScan, 0);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return kvtest::ReadRaw(kUserRoot + "\\OBDIIHistory", "VIN1").AsString() ==
                   kSimulatorVIN;
        },
        kVehicleMs))
        << "the scan put no car into the history";
    // Back to Vehicle Selection by the start view's button; leaving the
    // connection is confirmed.
    HWND back = Button(control, "KvObdToolBarButton", kVehicleSelection);
    ASSERT_NE(back, nullptr) << "no Vehicle Selection button on the start view";
    ClickCentre(back);
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND wnd : m_program.TopLevelWindows())
            if (::IsWindowVisible(wnd) &&
                DialogText(wnd).find("terminate communication") != std::string::npos)
                box = wnd;
        return box != nullptr;
    })) << "leaving the connection asked nothing";
    // Yes, the question's default button, by the keyboard.
    ASSERT_TRUE(WaitUntil([&] {
        if (::GetForegroundWindow() == box)
            PressKey(VK_RETURN);
        return WaitUntil([&] { return !::IsWindowVisible(box); }, 1000);
    })) << "the question stayed open";
    const RECT updated = RecentVehiclesMenu(control, "recent-vehicles-after-scan.bmp");
    EXPECT_GT(Height(updated), Height(empty)) << "the scanned car is not on the menu";
    EXPECT_GT(Width(updated), Width(empty)) << "no item wider than the header";

    // The next start shows the same menu: one row for the one car.
    m_program.Kill();
    control = StartAndOpenView();
    ASSERT_NE(control, nullptr) << "no OBD view after the restart";
    const RECT restarted = RecentVehiclesMenu(control, "recent-vehicles-after-restart.bmp");
    EXPECT_EQ(Height(updated), Height(restarted)) << "as many vehicles as after a restart";
    EXPECT_NEAR(Width(updated), Width(restarted), 8) << "the same item as after a restart";
}

} // namespace
