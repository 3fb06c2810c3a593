// The J2534 device selection dialog over vendor registrations of its own in
// both registry layouts: what is listed and preselected, the details, what OK
// stores, bad registrations, and starting the vendor's configuration program.
#include "DialogsTestSupport.h"

#include "liveviews/J2534SetupDlg.h"
#include "resource.h"

#include <commctrl.h>

#include <memory>
#include <string>

using namespace kvtest;

namespace {

// Despite the shared prefix, this key and the next are siblings under Software, so deleting one
// leaves the other in place.
const std::string k0404 = "HKEY_LOCAL_MACHINE\\Software\\PassThruSupport.04.04";
const std::string kLegacy = "HKEY_LOCAL_MACHINE\\Software\\PassThruSupport";
const std::string kSelection = kUserRoot + "J2534";
const std::string kSettingsKey = kUserRoot + "Settings";

// Gives each test both registration trees empty, plus a temporary folder for programs to launch.
// The registrations live under HKEY_LOCAL_MACHINE, so whatever the machine really has there is set
// aside for the length of the test.
class J2534SetupTest : public DialogTest {
protected:
    void SetUp() override {
        // Both snapshots have to be taken before the deletes below; taken later they would hold
        // empty trees.
        m_0404 = std::make_unique<KeySnapshot>(k0404);
        m_legacy = std::make_unique<KeySnapshot>(kLegacy);
        DeleteTree(k0404);
        DeleteTree(kLegacy);
        DialogTest::SetUp();
        m_folder = MakeTempFolder("kvj2534");
    }
    void TearDown() override {
        // The reverse of SetUp: the base fixture and the folder go first, and the snapshots are
        // dropped last, once nothing in the test uses the registrations.
        DialogTest::TearDown();
        RemoveFolderTree(m_folder);
        m_legacy.reset();
        m_0404.reset();
    }

    // A device of the 04.04 layout; an empty value is left out.
    static void Add0404(const std::string& key, const std::string& vendor, const std::string& name,
                        const std::string& library, const std::string& config = "") {
        // The key name is only a container. The list shows the Vendor and Name values, so the key
        // "Acme Probe" is listed as "Acme Tools - Probe".
        const std::string full = k0404 + "\\" + key;
        CreateKey(full);
        // Leaving a value out is not the same as storing an empty one; the tests of bad
        // registrations need it to be truly absent.
        if (!vendor.empty())
            WriteString(full, "Vendor", vendor);
        if (!name.empty())
            WriteString(full, "Name", name);
        if (!library.empty())
            WriteString(full, "FunctionLibrary", library);
        if (!config.empty())
            WriteString(full, "ConfigApplication", config);
    }
    // Device 1 of vendor number n of the older layout.
    static void AddLegacy(int n, const std::string& vendor, DWORD vendorId, const std::string& name,
                          DWORD deviceId, const std::string& config, const std::string& library,
                          const std::string& protocols) {
        // With n = 1 this gives PassThruSupport\Vendor1 and below it Devices\Device1. The vendor's
        // name and id belong to the upper key, everything else to the device key.
        const std::string vendorKey = kLegacy + "\\Vendor" + std::to_string(n);
        const std::string device = vendorKey + "\\Devices\\Device1";
        CreateKey(device);
        WriteString(vendorKey, "Name", vendor);
        WriteDword(vendorKey, "Id", vendorId);
        WriteString(device, "Name", name);
        WriteDword(device, "DeviceId", deviceId);
        // Unlike Add0404, an empty config is still written here, as an empty value.
        WriteString(device, "ConfigApplication", config);
        WriteString(device, "FunctionLibrary", library);
        // Fixed for every legacy device: the list shows it as "J2534 (0202)", the details as
        // "02.02".
        WriteString(device, "APIVersion", "02.02");
        WriteString(device, "ProtocolsSupported", protocols);
    }
    // The marker program copied to path (folders made as needed).
    static void PlaceMarkerProgram(const std::string& path) {
        // For "...\Vendor Tools\Config App.exe" the folder is "...\Vendor Tools". CreateDirectoryA
        // makes only this last level, so its parent must exist; the result is not checked because
        // an existing folder also makes the call fail.
        const std::string folder = path.substr(0, path.find_last_of('\\'));
        ::CreateDirectoryA(folder.c_str(), nullptr);
        // A failed ASSERT leaves only this helper. The test goes on, with the failure recorded.
        ASSERT_TRUE(::CopyFileA(WindowsPath(KV_MARKER_PROGRAM).c_str(), path.c_str(), FALSE))
            << path;
    }
    // The file is there and its writer has closed it: it opens for reading
    // while nobody else may write it.
    static bool WaitForFile(const std::string& path, int boundMs = 10000) {
        return PumpUntil(
            [&] {
                HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, 0, nullptr);
                if (file == INVALID_HANDLE_VALUE)
                    return false;
                ::CloseHandle(file);
                return true;
            },
            boundMs);
    }

    std::string m_folder;

private:
    std::unique_ptr<KeySnapshot> m_0404, m_legacy;
};

HWND List(HWND dialog) {
    return ::GetDlgItem(dialog, IDC_J2534_DEVICE_LIST);
}

std::string ItemText(HWND dialog, int item, int column) {
    char text[256] = {};
    // The address of a local buffer can be handed to the list because the dialog runs in the
    // test's own process. The buffer starts zeroed and holds 255 characters at most.
    ListView_GetItemText(List(dialog), item, column, text, sizeof(text));
    return text;
}

std::string HeaderText(HWND dialog, int column) {
    char text[256] = {};
    LVCOLUMNA c{};
    // The list fills only the fields named in the mask; without LVCF_TEXT the buffer would stay
    // empty.
    c.mask = LVCF_TEXT;
    c.pszText = text;
    c.cchTextMax = sizeof(text);
    ListView_GetColumn(List(dialog), column, &c);
    return text;
}

std::string ControlText(HWND dialog, int id) {
    char text[512] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

int SelectedItem(HWND dialog) {
    // Starting at -1 makes the search include row 0. The result is -1 when nothing is selected.
    return ListView_GetNextItem(List(dialog), -1, LVNI_SELECTED);
}

void Select(HWND dialog, int item) {
    // Index -1 addresses all rows, so the old selection is dropped before the new one is made. The
    // dialog therefore passes through a moment without a selection, as it does when a user changes
    // rows.
    ListView_SetItemState(List(dialog), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(List(dialog), item, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
}

int WindowHeight(HWND h) {
    RECT r{};
    ::GetWindowRect(h, &r);
    return r.bottom - r.top;
}

// The control's own visibility, also while its dialog is not shown yet.
bool Visible(HWND dialog, int id) {
    // An id without a control reads as not visible, because the style of a null window comes back
    // as 0.
    return (::GetWindowLongA(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}
// A missing control reads as disabled too, so a false result alone does not show that the control
// exists.
bool Enabled(HWND dialog, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
}

} // namespace

// FormatProtocols is static, so it is tested without a window or registry keys. A blank already
// there is not doubled, a trailing comma gets none, and an empty entry still counts:
// "CAN,,ISO9141" becomes "CAN, , ISO9141".
TEST(J2534SetupText, ProtocolsGetOneBlankAfterEachInnerComma) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"A,B,C", "A, B, C"},
        {"A, B, C", "A, B, C"},
        {"A,B,", "A, B,"},
        {"", ""},
        {"CAN,,ISO9141", "CAN, , ISO9141"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.shown, CJ2534SetupDlg::FormatProtocols(c.stored).GetString()) << c.stored;
}

TEST_F(J2534SetupTest, ListsBothLayoutsPreselectsTheStoredOneAndStoresTheChoice) {
    Add0404("Acme Probe", "Acme Tools", "Probe", "C:\\acme\\probe32.dll");
    // Same vendor and device name as the 04.04 entry on purpose: only the stored Version can tell
    // the two rows apart.
    AddLegacy(1, "Acme Tools", 42, "Probe", 7, "C:\\acme\\setup.exe", "C:\\acme\\old32.dll",
              "J1850VPW,ISO9141,CAN,");
    AddLegacy(2, "Birch Diagnostics", 5, "Link", 3, "", "C:\\birch\\link.dll", "A,B,C");
    // The stored names differ in case from the registered ones, so the preselection has to match
    // without regard to case.
    WriteString(kSelection, "Vendor", "ACME TOOLS");
    WriteString(kSelection, "Device", "probe");
    // Version 0 means the older layout and 1 the 04.04 layout. That is why row 1 is expected to be
    // preselected, and why choosing row 0 later stores 1.
    WriteDword(kSelection, "Version", 0);
    WriteDword(kSettingsKey, "J2534Logging", 0);
    WriteDword(kSettingsKey, "J2534ReadinessWarning", 1);

    CJ2534SetupDlg dlg;
    int collapsedHeight = 0, expandedHeight = 0;
    // The steps are queued before DoModal, which blocks until one of them closes the dialog. They
    // read dlg.m_hWnd when they run, as the window does not exist yet at this point.
    WhenIdle([&] {
        HWND h = dlg.m_hWnd;
        EXPECT_EQ("Vendor Name - Device Name", HeaderText(h, 0));
        EXPECT_EQ("J2534 Version", HeaderText(h, 1));
        // Inside the lambda a failed ASSERT ends only this step; the next one still runs and
        // closes the dialog, so DoModal returns.
        ASSERT_EQ(3, ListView_GetItemCount(List(h)));
        EXPECT_EQ("Acme Tools - Probe", ItemText(h, 0, 0));
        EXPECT_EQ("J2534-1 (0404)", ItemText(h, 0, 1));
        EXPECT_EQ("Acme Tools - Probe", ItemText(h, 1, 0));
        EXPECT_EQ("J2534 (0202)", ItemText(h, 1, 1));
        EXPECT_EQ("Birch Diagnostics - Link", ItemText(h, 2, 0));
        EXPECT_EQ(1, SelectedItem(h)) << "only the stored layout is preselected";
        EXPECT_EQ(BST_UNCHECKED, ::IsDlgButtonChecked(h, IDC_J2534_LOGGING));
        EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(h, IDC_J2534_READINESS_WARNING));
        // Collapsed at start; the preselected device's details are filled.
        EXPECT_EQ("Details >>", ControlText(h, IDC_J2534_DETAILS));
        // Collapsing only hides the detail controls. Their texts are filled regardless, which the
        // checks below rely on.
        EXPECT_FALSE(Visible(h, IDC_J2534_PROTOCOLS));
        EXPECT_EQ("42", ControlText(h, IDC_J2534_VENDOR_ID));
        EXPECT_EQ("7", ControlText(h, IDC_J2534_DEVICE_ID));
        EXPECT_EQ("02.02", ControlText(h, IDC_J2534_API_VERSION));
        EXPECT_EQ("C:\\acme\\setup.exe", ControlText(h, IDC_J2534_CONFIG_APP));
        EXPECT_EQ("C:\\acme\\old32.dll", ControlText(h, IDC_J2534_FUNCTION_LIBRARY));
        EXPECT_EQ("J1850VPW, ISO9141, CAN,", ControlText(h, IDC_J2534_PROTOCOLS));
        collapsedHeight = WindowHeight(h);
        ClickButton(h, IDC_J2534_DETAILS);
        EXPECT_EQ("<< Details", ControlText(h, IDC_J2534_DETAILS));
        EXPECT_TRUE(Visible(h, IDC_J2534_PROTOCOLS));
        EXPECT_TRUE(Visible(h, IDC_J2534_VENDOR_ID_LABEL));
        expandedHeight = WindowHeight(h);
        // Leaving the tracked device clears the details; the next one fills them.
        Select(h, 2);
        EXPECT_EQ("5", ControlText(h, IDC_J2534_VENDOR_ID));
        EXPECT_EQ("A, B, C", ControlText(h, IDC_J2534_PROTOCOLS));
        EXPECT_EQ("", ControlText(h, IDC_J2534_CONFIG_APP));
    });
    // The button states are read in a second idle step, after the dialog has had time to react to
    // the selection made at the end of the first.
    WhenIdle([&] {
        HWND h = dlg.m_hWnd;
        EXPECT_TRUE(Enabled(h, IDOK));
        EXPECT_FALSE(Enabled(h, IDC_J2534_LAUNCH_CONFIG)) << "no configuration program";
        ClickButton(h, IDC_J2534_DETAILS);
        EXPECT_EQ("Details >>", ControlText(h, IDC_J2534_DETAILS));
        // Collapsing must give back exactly the starting height, not merely a smaller one.
        EXPECT_EQ(collapsedHeight, WindowHeight(h));
        Select(h, 0);
        ::CheckDlgButton(h, IDC_J2534_LOGGING, BST_CHECKED);
        ::CheckDlgButton(h, IDC_J2534_READINESS_WARNING, BST_UNCHECKED);
        ClickButton(h, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    // Both heights start at 0, so this also fails if the first step ended before measuring them.
    EXPECT_LT(collapsedHeight, expandedHeight);
    // The names are stored as registered: "Acme Tools" replaces the "ACME TOOLS" written above.
    EXPECT_EQ("Acme Tools", ReadRaw(kSelection, "Vendor").AsString());
    EXPECT_EQ("Probe", ReadRaw(kSelection, "Device").AsString());
    EXPECT_EQ(1u, ReadRaw(kSelection, "Version").AsDword());
    EXPECT_EQ(1u, ReadRaw(kSettingsKey, "J2534Logging").AsDword());
    EXPECT_EQ(0u, ReadRaw(kSettingsKey, "J2534ReadinessWarning").AsDword());
}

TEST_F(J2534SetupTest, CancelWritesNothing) {
    Add0404("Acme Probe", "Acme Tools", "Probe", "C:\\acme\\probe32.dll");
    CJ2534SetupDlg dlg;
    WhenIdle([&] {
        EXPECT_EQ(0, SelectedItem(dlg.m_hWnd)) << "without a stored device the first is selected";
        ::CheckDlgButton(dlg.m_hWnd, IDC_J2534_LOGGING, BST_CHECKED);
        ClickButton(dlg.m_hWnd, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // Not even an empty selection key may be left behind, although a row was selected and a check
    // box changed.
    EXPECT_FALSE(KeyExists(kSelection));
    EXPECT_FALSE(ReadRaw(kSettingsKey, "J2534Logging").present);
}

TEST_F(J2534SetupTest, WithoutVendorsTheListIsEmptyAndOkDisabled) {
    CJ2534SetupDlg dlg;
    // The starting values are the opposite of what is expected, so a step that never ran cannot
    // pass the checks after DoModal.
    bool okEnabled = true;
    int items = -1, columns = -1;
    WhenIdle([] {});
    WhenIdle([&] {
        okEnabled = Enabled(dlg.m_hWnd, IDOK);
        items = ListView_GetItemCount(List(dlg.m_hWnd));
        columns = Header_GetItemCount(ListView_GetHeader(List(dlg.m_hWnd)));
        ClickButton(dlg.m_hWnd, IDOK); // disabled: ignored by the dialog
        ClickButton(dlg.m_hWnd, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(0, items);
    // Without vendors the columns are not created either, so the header has no items.
    EXPECT_EQ(0, columns);
    EXPECT_FALSE(KeyExists(kSelection));
}

// Of the five 04.04 entries only "Good" may be listed. The others lack a name, lack a library,
// have a 700-character name, or hold the name as a number.
TEST_F(J2534SetupTest, BadRegistrationsListWhatTheyCanAndStartNothing) {
    Add0404("No Name", "Acme Tools", "", "C:\\acme\\a.dll");
    Add0404("No Library", "Acme Tools", "Nolib", "");
    Add0404("Long Name", "Acme Tools", std::string(700, 'N'), "C:\\acme\\b.dll");
    CreateKey(k0404 + "\\Number Name");
    WriteString(k0404 + "\\Number Name", "Vendor", "Acme Tools");
    WriteDword(k0404 + "\\Number Name", "Name", 12);
    WriteString(k0404 + "\\Number Name", "FunctionLibrary", "C:\\acme\\c.dll");
    // Neither the folder nor the program exists, yet the expected message carries code 2, file not
    // found.
    const std::string missing = m_folder + "missing\\config.exe";
    Add0404("Good", "Acme Tools", "Good", "C:\\acme\\good.dll", missing);
    // A legacy vendor whose key has no name is listed under a stand-in name.
    const std::string vendorKey = kLegacy + "\\Vendor1";
    CreateKey(vendorKey + "\\Devices\\Device1");
    WriteString(vendorKey + "\\Devices\\Device1", "Name", "Nameless");
    WriteString(vendorKey + "\\Devices\\Device1", "ConfigApplication", "");
    WriteString(vendorKey + "\\Devices\\Device1", "FunctionLibrary", "C:\\x\\y.dll");

    CJ2534SetupDlg dlg;
    std::vector<std::string> listed;
    bool launchEnabled = false;
    WhenIdle([&] {
        for (int i = 0; i < ListView_GetItemCount(List(dlg.m_hWnd)); ++i)
            listed.push_back(ItemText(dlg.m_hWnd, i, 0));
    });
    WhenIdle([&] {
        // The button depends on a path being registered, not on the program existing; the failure
        // shows up only on the click. "Good" is row 0 and so is preselected.
        launchEnabled = Enabled(dlg.m_hWnd, IDC_J2534_LAUNCH_CONFIG);
        ClickButton(dlg.m_hWnd, IDC_J2534_LAUNCH_CONFIG);
    });
    WhenIdle([&] { ClickButton(dlg.m_hWnd, IDCANCEL); });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_EQ(2u, listed.size());
    EXPECT_EQ("Acme Tools - Good", listed[0]);
    EXPECT_NE(std::string::npos, listed[1].find(" - Nameless"));
    EXPECT_TRUE(launchEnabled);
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find("error code 2."));
}

TEST_F(J2534SetupTest, ConfigurationProgramStartsByItsOwnPathAlsoWithBlanks) {
    // A program named by the path's first word must not start in its place.
    const std::string decoy = m_folder + "Vendor.exe";
    const std::string config = m_folder + "Vendor Tools\\Config App.exe";
    PlaceMarkerProgram(decoy);
    PlaceMarkerProgram(config);
    Add0404("Acme Probe", "Acme Tools", "Probe", "C:\\acme\\probe32.dll", config);

    CJ2534SetupDlg dlg;
    WhenIdle([] {});
    WhenIdle([&] { ClickButton(dlg.m_hWnd, IDC_J2534_LAUNCH_CONFIG); });
    WhenIdle([&] { ClickButton(dlg.m_hWnd, IDCANCEL); });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // The marker program leaves a ".started" file beside itself holding its working folder,
    // without a trailing backslash.
    ASSERT_TRUE(WaitForFile(config + ".started"));
    EXPECT_EQ(m_folder + "Vendor Tools", ReadFileBytes(config + ".started"))
        << "started in its own folder";
    // Absence proves something only after a wait: this gives a decoy started by mistake the time
    // to leave its own marker.
    PumpFor(300);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((decoy + ".started").c_str()));
    EXPECT_TRUE(messages.empty());
}

TEST_F(J2534SetupTest, ConfigurationProgramPathsThatCannotStart) {
    // A folder, a missing file, and a file that is no program.
    const std::string notProgram = m_folder + "readme.txt";
    WriteFileBytes(notProgram, "text");
    // 5 is access denied and 2 is file not found. The last case checks only that some code is
    // reported, not which.
    const struct {
        std::string path;
        const char* code;
    } cases[] = {
        {m_folder, "error code 5."},
        {m_folder + "none.exe", "error code 2."},
        {notProgram, "error code "},
    };
    for (const auto& c : cases) {
        messages.clear();
        // A nonzero result is the error. The messages were cleared before this call, so the single
        // message expected below also shows that the function itself reports nothing and leaves
        // that to the dialog.
        EXPECT_NE(0u, CJ2534SetupDlg::LaunchConfigApplication(c.path.c_str())) << c.path;
        // Removes the previous round's device, so the one added next is the only row and is
        // preselected.
        DeleteTree(k0404);
        Add0404("Acme Probe", "Acme Tools", "Probe", "C:\\acme\\probe32.dll", c.path);
        CJ2534SetupDlg dlg;
        WhenIdle([] {});
        WhenIdle([&] { ClickButton(dlg.m_hWnd, IDC_J2534_LAUNCH_CONFIG); });
        WhenIdle([&] { ClickButton(dlg.m_hWnd, IDCANCEL); });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        ASSERT_EQ(1u, messages.size()) << c.path;
        EXPECT_NE(std::string::npos, messages[0].find("Could not launch the configuration"));
        EXPECT_NE(std::string::npos, messages[0].find(c.code)) << messages[0];
    }
}
