// Setup > J2534 in the real Kelvarin.exe: without any vendor registration the
// program says so instead of opening the dialog; with one, a selection whose
// library is gone is cleared before the dialog opens, and OK stores the
// device the technician confirmed.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr DWORD kStartMs = 60000;
// Sent as WM_COMMAND to the main window, so it must equal the program's own id for this menu
// entry.
constexpr UINT kSetupJ2534 = 32882;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kUserRoot = "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
const std::string kSelection = kUserRoot + "\\J2534";
const std::string k0404 = "HKEY_LOCAL_MACHINE\\Software\\PassThruSupport.04.04";
const std::string kLegacy = "HKEY_LOCAL_MACHINE\\Software\\PassThruSupport";

// Runs the real program against emptied product, preference and vendor keys, so no earlier
// settings or installed devices influence the result.
class KelvarinJ2534Setup : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& key : {kProduct, kUserRoot, k0404, kLegacy}) {
            m_snapshots.push_back(std::make_unique<kvtest::KeySnapshot>(key));
            kvtest::DeleteTree(key);
        }
    }
    void TearDown() override {
        // The program has to be gone before the snapshots are dropped, or it could still write to
        // these keys afterwards.
        m_program.Kill();
        m_snapshots.clear();
    }
    // Returns null both when the process cannot be created and when no main window appears in
    // time, so callers assert on the result before posting to it.
    HWND Start() {
        if (!m_program.Start())
            return nullptr;
        return m_program.WaitForMainWindow(kStartMs);
    }

    KelvarinProcess m_program;

private:
    std::vector<std::unique_ptr<kvtest::KeySnapshot>> m_snapshots;
};

TEST_F(KelvarinJ2534Setup, WithoutVendorsTheProgramSaysSoInsteadOfTheDialog) {
    HWND main = Start();
    ASSERT_NE(nullptr, main);
    ::PostMessageA(main, WM_COMMAND, kSetupJ2534, 0);
    // The command is posted, not sent: a send would not return until the modal box was closed.
    HWND box = m_program.WaitForMessageBox(20000);
    ASSERT_NE(nullptr, box);
    // WaitForMessageBox accepts any visible dialog window, the setup dialog included. The title is
    // what tells the two apart.
    EXPECT_NE("Ruveru DUD AZ (J2534) Setup", WindowText(box));
    EXPECT_NE(std::string::npos, DialogText(box).find("no J2534 device drivers"))
        << DialogText(box);
    CloseMessageBox(box);
}

TEST_F(KelvarinJ2534Setup, AVanishedSelectionIsClearedAndOkStoresTheListedDevice) {
    const std::string library = TestFolder() + "probe32.dll";
    // The content is no real library, so the test rests on the file merely being there.
    // gone32.dll, named below, is never created.
    kvtest::WriteFileBytes(library, "stands for the vendor's library");
    kvtest::CreateKey(k0404 + "\\Acme Probe");
    kvtest::WriteString(k0404 + "\\Acme Probe", "Vendor", "Acme Tools");
    kvtest::WriteString(k0404 + "\\Acme Probe", "Name", "Probe");
    kvtest::WriteString(k0404 + "\\Acme Probe", "FunctionLibrary", library);
    // The key name sorts after "Acme Probe", which keeps "Probe" the first row.
    kvtest::CreateKey(k0404 + "\\Zeta Gone");
    kvtest::WriteString(k0404 + "\\Zeta Gone", "Vendor", "Acme Tools");
    kvtest::WriteString(k0404 + "\\Zeta Gone", "Name", "Gone");
    kvtest::WriteString(k0404 + "\\Zeta Gone", "FunctionLibrary", TestFolder() + "gone32.dll");
    kvtest::WriteString(kSelection, "Vendor", "Acme Tools");
    kvtest::WriteString(kSelection, "Device", "Gone");
    kvtest::WriteDword(kSelection, "Version", 1);

    HWND main = Start();
    ASSERT_NE(nullptr, main);
    ::PostMessageA(main, WM_COMMAND, kSetupJ2534, 0);
    HWND dialog = m_program.WaitForMessageBox(20000);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("Ruveru DUD AZ (J2534) Setup", WindowText(dialog));
    // Checked while the dialog is still open, so the clearing cannot be an effect of OK.
    EXPECT_EQ("", kvtest::ReadRaw(kSelection, "Vendor").AsString());
    // The first listed device is selected: "Acme Tools - Probe".
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    // The click is posted to another process and returns at once. The stored values are therefore
    // read only after the window is gone.
    DWORD start = ::GetTickCount();
    while (::IsWindow(dialog) && ::GetTickCount() - start < 20000)
        ::Sleep(100);
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_EQ("Acme Tools", kvtest::ReadRaw(kSelection, "Vendor").AsString());
    EXPECT_EQ("Probe", kvtest::ReadRaw(kSelection, "Device").AsString());
    EXPECT_EQ(1u, kvtest::ReadRaw(kSelection, "Version").AsDword());
    ::DeleteFileA(library.c_str());
}

} // namespace
