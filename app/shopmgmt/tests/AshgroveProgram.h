// What the tests of Kelvarin.exe over the LedgerPlus stand-in share: the
// fixture that registers the stand-in, snapshots the keys the program
// writes and names the scenario, and readers of the program's lists.
#pragma once

#include "KelvarinProcess.h"
#include "RegTestUtil.h"
#include "ServerRegistration.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kvashgrove {

inline constexpr DWORD kStartMs = 60000;
inline constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
inline constexpr char kHistoryKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\History";
inline constexpr char kAshgroveClsidKey[] = "CLSID\\{E2817276-CEF8-4590-95B9-5FC66E74D8EA}";
inline constexpr UINT kAshgroveROList = 32860;
inline constexpr int kUserCombo = 1007;
inline const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
inline const std::string kScenarioKey = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\LedgerPlus";

// The RO Number column of a report list in the program's process.
inline std::vector<std::string> FirstColumn(HWND list) {
    std::vector<std::string> texts;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(list, &pid);
    HANDLE process =
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return texts;
    struct Block {
        LVITEMA item;
        char text[256];
    };
    if (auto* remote = static_cast<Block*>(
            ::VirtualAllocEx(process, nullptr, sizeof(Block), MEM_COMMIT, PAGE_READWRITE))) {
        const LRESULT rows = ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        for (LRESULT row = 0; row < rows; ++row) {
            Block block{};
            block.item.pszText = remote->text;
            block.item.cchTextMax = sizeof block.text;
            SIZE_T n = 0;
            if (!::WriteProcessMemory(process, remote, &block, sizeof block, &n))
                break;
            ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(remote));
            if (!::ReadProcessMemory(process, remote, &block, sizeof block, &n))
                break;
            block.text[sizeof block.text - 1] = 0;
            texts.emplace_back(block.text);
        }
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return texts;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AshgroveBrowserProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_server = std::make_unique<kvtest::ScopedServerRegistration>(ASHGROVE_STANDIN_PATH);
        ASSERT_TRUE(m_server->Registered());
        m_class = std::make_unique<kvtest::KeySnapshot>(std::string("HKEY_CLASSES_ROOT\\") +
                                                        kAshgroveClsidKey);
        m_product = std::make_unique<kvtest::KeySnapshot>(kProduct);
        m_scenario = std::make_unique<kvtest::KeySnapshot>(kScenarioKey);
        const std::string key = std::string(kAshgroveClsidKey) + "\\InprocServer32";
        SetString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, WindowsPath(ASHGROVE_STANDIN_PATH));
        SetString(HKEY_CLASSES_ROOT, key.c_str(), "ThreadingModel", "Apartment");
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Splash Page Enabled", 0);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable", 1);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected", 0);
        // The shop-management directory, where the cross-reference file lives.
        m_history =
            std::make_unique<kvtest::KeySnapshot>(std::string("HKEY_CURRENT_USER\\") + kHistoryKey);
        ::CreateDirectoryA(WindowsPath(m_shopDir).c_str(), nullptr);
        std::remove((m_shopDir + "/AG_Crossref.bin").c_str());
        SetString(HKEY_CURRENT_USER, kHistoryKey, "SaveDir", WindowsPath(m_shopDir));
    }
    void TearDown() override {
        program.Kill();
        m_scenario.reset();
        m_history.reset();
        m_product.reset();
        m_class.reset();
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable");
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected");
        m_server.reset();
    }
    static std::vector<HWND> MdiChildren(HWND main) {
        std::vector<HWND> children;
        for (HWND client : ChildrenOfClass(main, "MDIClient"))
            for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
                children.push_back(c);
        return children;
    }
    // The stand-in answers from this scenario.
    void Scenario(const std::string& text) {
        const std::string path = m_tmp + "/scenario.txt";
        std::ofstream(path, std::ios::binary) << text;
        kvtest::WriteString(kScenarioKey, "Scenario", WindowsPath(path));
        std::remove(m_log.c_str());
        kvtest::WriteString(kScenarioKey, "Log", WindowsPath(m_log));
    }

    KelvarinProcess program;
    std::unique_ptr<kvtest::ScopedServerRegistration> m_server;
    std::unique_ptr<kvtest::KeySnapshot> m_class, m_product, m_scenario, m_history;
    // A folder per case: parts of one executable may run side by side.
    const std::string m_tmp = [] {
        const std::string folder = std::string(KELVARIN_TEST_TMP) + "/" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ::CreateDirectoryA(WindowsPath(folder).c_str(), nullptr);
        return folder;
    }();
    const std::string m_log = m_tmp + "/ledger-calls.log";
    const std::string m_shopDir = m_tmp + "/shop";
};

} // namespace kvashgrove
