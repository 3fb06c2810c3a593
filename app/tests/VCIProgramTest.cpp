// Tools > VCI in the real Kelvarin.exe over the resolver library stand-in and
// the scan tool control's double: the view warns of the missing
// sub-application file, the control gets the resolved address and the keypad
// and connects; two texts the control fires back to back show two correct
// boxes, and Retry on the busy one launches the same application.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 60000;
constexpr UINT kToolsVCI = 32890;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kUserRoot = "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
const std::string kMakerSuite = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Quillane\\PlenmoorPro";
const std::string kScanScript = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\ScanControl";

void WriteList(const std::string& key, const char* name, const std::vector<std::string>& items) {
    std::string data;
    for (const std::string& item : items)
        data += item + '\0';
    data += '\0';
    kvtest::WriteRaw(key, name, REG_MULTI_SZ, data.data(), static_cast<DWORD>(data.size()));
}

class KelvarinVCI : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& key : {kProduct, kUserRoot, kMakerSuite, kScanScript}) {
            m_snapshots.push_back(std::make_unique<kvtest::KeySnapshot>(key));
            kvtest::DeleteTree(key);
        }
        char folder[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, folder);
        m_log = std::string(folder) + "kv_vci_program_calls.log";
        ::DeleteFileA(m_log.c_str());
        kvtest::WriteString(kMakerSuite, "FVCIRESOLVERDLLLocation",
                            WindowsPath(VCI_RESOLVER_STANDIN_PATH));
        kvtest::WriteString(kUserRoot + "\\Settings", "VCIServiceInstance",
                            "resolve:10.1.2.3,FVCI-1234.local,usb]");
        kvtest::WriteDword(kUserRoot + "\\Settings", "VCIKeypad", 2);
        kvtest::WriteString(kScanScript, "Log", m_log);
        WriteList(kScanScript, "Applications", {"VCIDOMESTIC|Domestic Pro"});
        WriteList(kScanScript, "AfterConnect", {"6 APPX", "9 Module Status"});
    }
    void TearDown() override {
        m_program.Kill();
        m_snapshots.clear();
        ::DeleteFileA(m_log.c_str());
    }
    bool Called(const std::string& call) const {
        std::ifstream in(m_log);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line == call)
                return true;
        }
        return false;
    }
    HWND BoxSaying(const std::string& part) const {
        for (HWND wnd : m_program.TopLevelWindows())
            if (::IsWindowVisible(wnd) && DialogText(wnd).find(part) != std::string::npos)
                return wnd;
        return nullptr;
    }
    HWND WaitForBoxSaying(const std::string& part) const {
        HWND found = nullptr;
        WaitUntil([&] { return (found = BoxSaying(part)) != nullptr; }, kWaitMs);
        return found;
    }
    std::string OpenBoxes() const {
        std::string all;
        for (HWND wnd : m_program.TopLevelWindows()) {
            char cls[64] = {};
            ::GetClassNameA(wnd, cls, sizeof(cls));
            if (std::string(cls) == "#32770" && ::IsWindowVisible(wnd))
                all += "[" + WindowText(wnd) + ": " + DialogText(wnd) + "]";
        }
        return all;
    }

    KelvarinProcess m_program;
    std::string m_log;

private:
    std::vector<std::unique_ptr<kvtest::KeySnapshot>> m_snapshots;
};

TEST_F(KelvarinVCI, ToolsVCIConnectsTheControlAndItsEventTextsArriveWhole) {
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(nullptr, main);
    ::PostMessageA(main, WM_COMMAND, kToolsVCI, 0);

    // No sub-application file in this prefix: a warning, and on.
    HWND warning = WaitForBoxSaying("sub-application identification file is not installed");
    ASSERT_NE(nullptr, warning) << OpenBoxes();
    CloseMessageBox(warning);

    // The resolved address in the program's dotted form, the vertical
    // keypad, then the connection.
    ASSERT_TRUE(WaitUntil([&] { return Called("OpenConnection"); }, kWaitMs)) << OpenBoxes();
    EXPECT_TRUE(Called("TesterIPAddress 010.001.002.003"));
    EXPECT_TRUE(Called("KeypadOption 2"));

    // Fired back to back right after the connection: both boxes, each with
    // its own text (the second may open over the first).
    HWND notInstalled = WaitForBoxSaying("The VCI application 'APPX' is not installed on the VCI.");
    HWND busy = WaitForBoxSaying("'Module Status' could not be launched");
    ASSERT_NE(nullptr, notInstalled) << OpenBoxes();
    ASSERT_NE(nullptr, busy) << OpenBoxes();
    EXPECT_NE(DialogText(busy).find("launch 'Module Status' again"), std::string::npos);
    EXPECT_TRUE(Called("EnableApplicationButtons 1")) << "the groups were read";
    ::PostMessageA(busy, WM_COMMAND, MAKEWPARAM(IDRETRY, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return Called("LaunchApplication Module Status"); }, kWaitMs))
        << OpenBoxes();
    CloseMessageBox(notInstalled);
    EXPECT_TRUE(WaitUntil([&] { return OpenBoxes().empty(); }, kWaitMs)) << OpenBoxes();
    // Activated once the warning's box has returned (the resolution, and so
    // the connection and its boxes, may come while it is open).
    EXPECT_TRUE(WaitUntil([&] { return Called("Activate"); }, kWaitMs));
}

} // namespace
