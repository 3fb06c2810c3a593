// FVCIAdHocSetup.exe as a technician and a logon drive it, in the tests' own
// prefix, where the system folder's netsh records what it was asked and the
// IP helper lists the adapters of a script.
#include "TracedProgram.h"

#include "AdHocIds.h"

#include "kvcom/UniqueHandle.h"
#include "kvtesting/ClassObjectRegistration.h"
#include "kvtesting/DialogTemplate.h"
#include "kvtesting/SlotFolder.h"
#include "kvtesting/TestSupport.h"

#include <iphlpapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using adhoctest::TracedProgram;

constexpr wchar_t kCaption[] = L"F-VCI Ad Hoc Wireless Setup";
constexpr wchar_t kNetworkClass[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kBuiltIn[] = "{11111111-0000-0000-0000-000000000001}";
constexpr char kDongle[] = "{22222222-0000-0000-0000-000000000002}";
constexpr char kNameless[] = "{33333333-0000-0000-0000-000000000003}";
constexpr char kUnregistered[] = "{44444444-0000-0000-0000-000000000004}";
constexpr char kSecondDongle[] = "{55555555-0000-0000-0000-000000000005}";
constexpr char kQuoted[] = "{66666666-0000-0000-0000-000000000006}";

template <class Check> bool WaitUntil(Check check, DWORD ms = 20000) {
    for (const DWORD start = ::GetTickCount(); !check(); ::Sleep(50))
        if (::GetTickCount() - start > ms)
            return check();
    return true;
}

std::wstring TextOf(HWND w) {
    wchar_t text[2048] = {};
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(w, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                          &copied);
    return text;
}

struct Search {
    DWORD pid;
    HWND exclude; // the main dialog, when a box or the about box is looked for
    HWND found = nullptr;
};

BOOL CALLBACK FindDialog(HWND w, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    wchar_t cls[16] = {};
    ::GetClassNameW(w, cls, 16);
    if (pid != s->pid || w == s->exclude || !::IsWindowVisible(w) || std::wstring(cls) != L"#32770")
        return TRUE;
    s->found = w;
    return FALSE;
}

// A dialog of the program other than `exclude` (the main one, when it is
// first looked for, is the only one).
HWND WaitForDialog(const TracedProgram& p, HWND exclude = nullptr, DWORD ms = 30000) {
    Search s{p.Id(), exclude};
    WaitUntil(
        [&] {
            s.found = nullptr;
            ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&s));
            return s.found != nullptr;
        },
        ms);
    return s.found;
}

// A message box's text (its static control 0xFFFF).
std::wstring BoxText(HWND box) {
    return TextOf(::GetDlgItem(box, 0xFFFF));
}

std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::wstring& path) {
    std::vector<std::string> lines;
    std::ifstream in(path.c_str(), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

std::wstring Folder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

class AdHocProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string dir = kvtest::SlotFolder(KV_TEST_DIR);
        m_netshLog = kvtest::WindowsPathOf((dir + "/netsh.log").c_str());
        m_adapterScript = kvtest::WindowsPathOf((dir + "/adapters.txt").c_str());
        m_adapterLog = kvtest::WindowsPathOf((dir + "/adapters.log").c_str());
        for (const std::wstring& f : {m_netshLog, m_adapterLog, IniPath(), ProfilePath()})
            ::DeleteFileW(f.c_str());
        ::SetEnvironmentVariableW(L"KV_NETSH_LOG", m_netshLog.c_str());
        ::SetEnvironmentVariableW(L"KV_NETSH_EXIT", L"0");
        ::SetEnvironmentVariableW(L"KV_ADAPTERS_SCRIPT", m_adapterScript.c_str());
        ::SetEnvironmentVariableW(L"KV_ADAPTERS_LOG", m_adapterLog.c_str());
        Adapters({{kBuiltIn, "Intel(R) Centrino(R) Advanced-N 6205 Wireless"},
                  {kDongle, "Realtek RTL8187 Wireless LAN USB NIC"}});
        SeedConnection(kBuiltIn, L"Wireless Network Connection");
        SeedConnection(kDongle, L"Wireless Network Connection 2");
        // A key whose "Name" is no string.
        kvcom::unique_hkey key;
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                          (std::wstring(kNetworkClass) + L"{33333333-0000-0000-0000-000000000003}"
                                                         L"\\Connection")
                              .c_str(),
                          0, nullptr, 0, KEY_WRITE, nullptr, key.put(), nullptr);
        const DWORD number = 0x41414141;
        ::RegSetValueExW(key.get(), L"Name", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                         sizeof number);
        kvcom::unique_hkey run;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_WRITE, run.put()) == ERROR_SUCCESS)
            ::RegDeleteValueW(run.get(), L"F-VCI Ad Hoc Setup");
    }

    void Adapters(const std::vector<std::pair<std::string, std::string>>& adapters) {
        std::ofstream out(m_adapterScript.c_str(), std::ios::binary);
        for (const auto& [name, description] : adapters)
            out << name << "|" << description << "\r\n";
    }
    static void SeedConnection(const char* adapter, const std::wstring& name) {
        kvcom::unique_hkey key;
        const std::wstring path =
            kNetworkClass + std::wstring(adapter, adapter + strlen(adapter)) + L"\\Connection";
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                                   KEY_WRITE, nullptr, key.put(), nullptr));
        ::RegSetValueExW(key.get(), L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                         static_cast<DWORD>((name.size() + 1) * 2));
    }

public:
    static std::wstring IniPath() { return Folder(CSIDL_APPDATA) + L"\\FVCIAdHocSetup.ini"; }
    static std::wstring ProfilePath() {
        return Folder(CSIDL_COMMON_APPDATA) + L"\\FVCIAdHocSetup\\FVCIAdHocSetup_profile.xml";
    }

protected:
    static void WriteIni(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
        ::WritePrivateProfileStringW(section, key, value, IniPath().c_str());
    }
    static std::wstring ReadIni(const wchar_t* section, const wchar_t* key) {
        wchar_t value[64] = {};
        ::GetPrivateProfileStringW(section, key, L"<none>", value, 64, IniPath().c_str());
        return value;
    }
    std::vector<std::string> NetshCommands() const {
        std::vector<std::string> commands;
        for (const std::string& line : Lines(m_netshLog))
            commands.push_back(line.substr(line.find("cmdline=") + 8));
        return commands;
    }
    std::vector<std::string> NetshShows() const {
        std::vector<std::string> shows;
        for (const std::string& line : Lines(m_netshLog))
            shows.push_back(line.substr(0, line.find(' ')));
        return shows;
    }
    static void Click(HWND dialog, int id) {
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    }
    static void TypeSerial(HWND dialog, const wchar_t* serial) {
        DWORD_PTR r = 0;
        ::SendMessageTimeoutW(::GetDlgItem(dialog, IDC_SERIAL), WM_SETTEXT, 0,
                              reinterpret_cast<LPARAM>(serial), SMTO_BLOCK, 5000, &r);
    }
    static bool Enabled(HWND dialog, int id) {
        return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
    }

    struct TimeOutCase {
        const wchar_t* answers;
        const wchar_t* text;
        const wchar_t* handler;
    };
    void ExpectTimeOut(const TimeOutCase& c) {
        ::SetEnvironmentVariableW(L"KV_NETSH_EXIT", c.answers);
        TracedProgram program;
        ASSERT_TRUE(program.Start(L""));
        HWND dialog = WaitForDialog(program);
        ASSERT_TRUE(dialog);
        TypeSerial(dialog, L"12345678");
        ASSERT_TRUE(WaitUntil([&] { return Enabled(dialog, IDOK); }));
        Click(dialog, IDOK);
        HWND box = WaitForDialog(program, dialog, 60000);
        ASSERT_TRUE(box);
        EXPECT_EQ(BoxText(box), c.text);
        EXPECT_TRUE(program.Traced(c.handler));
        ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(WaitUntil([&] { return Enabled(dialog, IDOK); }));
        Click(dialog, IDCANCEL);
        ASSERT_TRUE(program.WaitForExit(20000));
    }

    std::wstring m_netshLog, m_adapterScript, m_adapterLog;
};

std::string AddCommand() {
    return "netsh wlan add profile filename=\"" + Narrow(AdHocProgram::ProfilePath()) +
           "\" interface=\"Wireless Network Connection 2\"";
}
const std::string kConnectCommand = "netsh wlan connect name=\"12345678\" ssid=\"12345678\"  "
                                    "interface=\"Wireless Network Connection 2\"";

TEST_F(AdHocProgram, ConnectWritesTheProfileRunsBothCommandsAndRemembersTheSerial) {
    ::SetEnvironmentVariableW(L"KV_NETSH_EXIT", L"sleep1500,sleep1500");
    TracedProgram program;
    ASSERT_TRUE(program.Start(L""));
    HWND dialog = WaitForDialog(program);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(TextOf(dialog), kCaption);
    EXPECT_TRUE(Enabled(dialog, IDC_SERIAL));
    EXPECT_FALSE(Enabled(dialog, IDOK)) << "Connect waits for eight digits";
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_HISTORY))) << "no history yet";
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_PROGRESS)));
    EXPECT_TRUE(::GetWindowLongW(::GetDlgItem(dialog, IDC_SERIAL), GWL_STYLE) & ES_NUMBER);
    EXPECT_TRUE(::GetWindowLongW(::GetDlgItem(dialog, IDC_PROGRESS), GWL_STYLE) & PBS_MARQUEE);
    TypeSerial(dialog, L"1234567");
    EXPECT_FALSE(Enabled(dialog, IDOK));
    TypeSerial(dialog, L"12345678");
    ASSERT_TRUE(WaitUntil([&] { return Enabled(dialog, IDOK); }));
    EXPECT_TRUE(kvtest::SaveCapture(kvtest::CaptureWindow(dialog), "adhocsetup_dialog"));

    Click(dialog, IDOK);
    HWND status = ::GetDlgItem(dialog, IDC_STATUS);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(status) == L"Adding profile..."; }));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_PROGRESS)));
    EXPECT_FALSE(Enabled(dialog, IDOK)) << "no second sequence while a step runs";
    EXPECT_TRUE(kvtest::SaveCapture(kvtest::CaptureWindow(dialog), "adhocsetup_adding"));
    ASSERT_TRUE(WaitUntil([&] { return TextOf(status) == L"Connecting..."; }));
    EXPECT_FALSE(Enabled(dialog, IDOK));
    ASSERT_TRUE(program.WaitForExit(30000)) << "the dialog ends after the connect step";

    EXPECT_EQ(NetshCommands(), (std::vector<std::string>{AddCommand(), kConnectCommand}));
    EXPECT_EQ(NetshShows(), (std::vector<std::string>{"show=default", "show=default"}));
    EXPECT_EQ(ReadBytes(ProfilePath()), ReadBytes(kvtest::WindowsPathOf(KV_GOLDEN_PROFILE)));
    // In the machine's application data, not the user's (Wine keeps no file
    // access lists, so the folder's administrators-only access is not seen here).
    EXPECT_EQ(ProfilePath().rfind(Folder(CSIDL_COMMON_APPDATA), 0), 0u);
    EXPECT_TRUE(program.Traced(L"CFVCIAdHocSetupDlg::CommandCompleteEvent(NETSH_ADD_COMMAND)"));
    EXPECT_TRUE(program.Traced(L"CFVCIAdHocSetupDlg::OnMsgConnectProfileComplete()"));
    EXPECT_TRUE(program.Traced(L"F-VCI Ad Hoc Wireless Setup: '" +
                               std::wstring(kConnectCommand.begin(), kConnectCommand.end()) +
                               L"'"));

    wchar_t exe[MAX_PATH] = {};
    DWORD bytes = sizeof exe;
    ASSERT_EQ(ERROR_SUCCESS, ::RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"F-VCI Ad Hoc Setup",
                                            RRF_RT_REG_SZ, nullptr, exe, &bytes));
    EXPECT_EQ(std::wstring(exe), L"\"" + kvtest::WindowsPathOf(KV_ADHOC_EXE) + L"\" -auto");
    EXPECT_EQ(bytes, (std::wstring(exe).size() + 1) * 2);
    EXPECT_EQ(ReadIni(L"F-VCI", L"LastDevice"), L"12345678");
    EXPECT_EQ(ReadIni(L"History", L"Device0"), L"12345678");

    // The start at logon that an elevated program gets: a task of the
    // scheduler (which under Wine keeps the task but not its trigger or
    // rights; the definition handed over is checked on its own).
    EXPECT_FALSE(program.Traced(L"RegisterAutostart(): logon task not registered"));
    const std::string task = ReadBytes(Folder(CSIDL_SYSTEM) + L"\\Tasks\\F-VCI Ad Hoc Setup");
    EXPECT_NE(task.find("Joins the PC to the last F-VCI's ad hoc network"), std::string::npos)
        << task;
}

TEST_F(AdHocProgram, AFailedStepOffersRetryWhichRunsTheSequenceAgainFromTheStart) {
    const struct {
        const wchar_t* answers;
        const wchar_t* text;
        size_t commandsBeforeRetry;
    } cases[] = {
        {L"1,0,0",
         L"Error attempting to add Ad Hoc profile for the selected device. To try again, "
         L"click Retry. Otherwise click Cancel.",
         1},
        {L"0,7,0,0",
         L"Error attempting to connect to Ad Hoc profile for the selected device. To try "
         L"again, click Retry. Otherwise click Cancel.",
         2},
    };
    for (const auto& c : cases) {
        ::DeleteFileW(m_netshLog.c_str());
        ::SetEnvironmentVariableW(L"KV_NETSH_EXIT", c.answers);
        TracedProgram program;
        ASSERT_TRUE(program.Start(L""));
        HWND dialog = WaitForDialog(program);
        ASSERT_TRUE(dialog);
        TypeSerial(dialog, L"12345678");
        ASSERT_TRUE(WaitUntil([&] { return Enabled(dialog, IDOK); }));
        Click(dialog, IDOK);
        HWND box = WaitForDialog(program, dialog);
        ASSERT_TRUE(box);
        EXPECT_EQ(BoxText(box), c.text);
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_PROGRESS)));
        EXPECT_EQ(NetshCommands().size(), c.commandsBeforeRetry);
        ::PostMessageW(box, WM_COMMAND, IDRETRY, 0);
        ASSERT_TRUE(program.WaitForExit(30000));
        const std::vector<std::string> before = NetshCommands();
        ASSERT_GE(before.size(), c.commandsBeforeRetry);
        std::vector<std::string> expected(before.begin(), before.begin() + c.commandsBeforeRetry);
        expected.push_back(AddCommand());
        expected.push_back(kConnectCommand);
        EXPECT_EQ(NetshCommands(), expected) << "Retry starts again with the profile";
    }
}

TEST_F(AdHocProgram, CancelOnAFailureOrAMissingAdapterLeavesTheDialogAsItIs) {
    ::SetEnvironmentVariableW(L"KV_NETSH_EXIT", L"1");
    Adapters({{kBuiltIn, "Intel(R) Centrino(R) Advanced-N 6205 Wireless"}});
    TracedProgram program;
    ASSERT_TRUE(program.Start(L""));
    HWND dialog = WaitForDialog(program);
    ASSERT_TRUE(dialog);
    TypeSerial(dialog, L"12345678");
    ASSERT_TRUE(WaitUntil([&] { return Enabled(dialog, IDOK); }));
    Click(dialog, IDOK);
    HWND box = WaitForDialog(program, dialog);
    ASSERT_TRUE(box);
    EXPECT_EQ(BoxText(box), L"USB Wireless Adapter was not found. Please insert the adapter and "
                            L"click Retry, otherwise click Cancel.");
    // The adapter goes in; Retry finds it and the add step fails.
    Adapters({{kDongle, "NETGEAR USB Wireless Adapter"}});
    ::PostMessageW(box, WM_COMMAND, IDRETRY, 0);
    ASSERT_TRUE(WaitUntil([&] {
        HWND b = WaitForDialog(program, dialog, 100);
        return b && b != box && BoxText(b).rfind(L"Error attempting to add", 0) == 0;
    }));
    box = WaitForDialog(program, dialog);
    ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return WaitForDialog(program, dialog, 100) == nullptr; }));
    EXPECT_TRUE(Enabled(dialog, IDC_SERIAL));
    EXPECT_TRUE(Enabled(dialog, IDOK));
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_SERIAL)), L"12345678");
    EXPECT_EQ(NetshCommands().size(), 1u);
    EXPECT_FALSE(program.WaitForExit(0));
    Click(dialog, IDCANCEL);
    ASSERT_TRUE(program.WaitForExit(20000));
    EXPECT_EQ(ReadIni(L"F-VCI", L"LastDevice"), L"12345678");
}

TEST_F(AdHocProgram, PastedTextThatIsNoSerialIsRefusedBeforeAnyCommand) {
    TracedProgram program;
    ASSERT_TRUE(program.Start(L""));
    HWND dialog = WaitForDialog(program);
    ASSERT_TRUE(dialog);
    // As a paste puts it, past the edit's digits-only style.
    TypeSerial(dialog, L"1\" & x\"9");
    ASSERT_TRUE(WaitUntil([&] { return Enabled(dialog, IDOK); }));
    Click(dialog, IDOK);
    HWND box = WaitForDialog(program, dialog);
    ASSERT_TRUE(box);
    EXPECT_EQ(BoxText(box),
              L"Please enter the last 8 digits of the F-VCI Serial Number and then click Connect.");
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return WaitForDialog(program, dialog, 100) == nullptr; }));
    Click(dialog, IDCANCEL);
    ASSERT_TRUE(program.WaitForExit(20000));
    EXPECT_TRUE(NetshCommands().empty());
    EXPECT_TRUE(Lines(m_adapterLog).empty()) << "not even the adapters are looked for";
    EXPECT_EQ(ReadIni(L"History", L"Device0"), L"<none>");
}

TEST_F(AdHocProgram, AdaptersAreListedWithTheReportedSizeAndTheFirstDongleWins) {
    Adapters({{kBuiltIn, "Intel(R) Centrino(R) Advanced-N 6205 Wireless"},
              {kUnregistered, "Realtek PCIe GBE Family Controller"},
              {kNameless, "USB 2.0 Ethernet Adapter"},
              {kQuoted, "Edimax USB Wireless Adapter"},
              {kDongle, "Realtek RTL8187 Wireless LAN USB NIC"},
              {kSecondDongle, "TP-Link usb WiFi adapter"}});
    SeedConnection(kSecondDongle, L"Wi-Fi 3");
    SeedConnection(kQuoted, L"Wi\" name=\"x");
    WriteIni(L"F-VCI", L"LastDevice", L"12345678");
    TracedProgram program;
    ASSERT_TRUE(program.Start(L"-auto"));
    ASSERT_TRUE(program.WaitForExit(30000));
    const std::string all = std::to_string(6 * sizeof(IP_ADAPTER_INFO));
    EXPECT_EQ(Lines(m_adapterLog),
              (std::vector<std::string>{"GetAdaptersInfo 648 -> 111 " + all,
                                        "GetAdaptersInfo " + all + " -> 0 " + all}))
        << "refused with the size, then listed whole";
    EXPECT_TRUE(program.Traced(L"getConnectionID(): '{11111111-0000-0000-0000-000000000001}' ==> "
                               L"'Wireless Network Connection'"));
    EXPECT_TRUE(program.Traced(L"getConnectionID(): registry path not found"));
    EXPECT_TRUE(program.Traced(L"getConnectionID(): 'Name' setting not found"))
        << "a Name that is no string is none";
    EXPECT_TRUE(program.Traced(L"isDongle(): Using 'Edimax USB Wireless Adapter'"));
    EXPECT_TRUE(program.Traced(L"isDongle(): Using 'Realtek RTL8187 Wireless LAN USB NIC'"))
        << "a name that cannot be quoted is passed over";
    EXPECT_FALSE(program.Traced(L"isDongle(): Using 'TP-Link usb WiFi adapter'"))
        << "the first accepted wins";
    EXPECT_EQ(NetshCommands(), (std::vector<std::string>{AddCommand(), kConnectCommand}));
}

TEST_F(AdHocProgram, AutoModeRunsHiddenOffScreenWithoutAnyMessageBox) {
    ::SetEnvironmentVariableW(L"KV_NETSH_EXIT", L"sleep1500,0");
    Adapters({{kDongle, "Realtek RTL8187 Wireless LAN USB NIC"}});
    WriteIni(L"F-VCI", L"LastDevice", L"12345678");
    TracedProgram program;
    ASSERT_TRUE(program.Start(L"/AUTO"));
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        Search s{program.Id(), nullptr};
        ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&s));
        dialog = s.found;
        return dialog != nullptr || program.WaitForExit(0);
    }));
    if (dialog) {
        RECT r{};
        ::GetWindowRect(dialog, &r);
        EXPECT_EQ(r.left, -2000);
        EXPECT_EQ(r.top, -2000);
    }
    ASSERT_TRUE(program.WaitForExit(30000));
    EXPECT_EQ(NetshCommands(), (std::vector<std::string>{AddCommand(), kConnectCommand}));
    EXPECT_EQ(NetshShows(), (std::vector<std::string>{"show=0", "show=0"})) << "hidden";
}

TEST_F(AdHocProgram, AutoModeEndsQuietlyWithoutASerialOrAnAdapter) {
    const struct {
        const wchar_t* argument;
        const wchar_t* lastDevice; // nullptr: none
        bool adapter;
        const wchar_t* traced;
    } cases[] = {
        {L"auto", nullptr, true,
         L"F-VCI Ad Hoc Wireless Setup: auto mode - no saved serial number - exiting."},
        {L"-Auto", L"1234567", true,
         L"F-VCI Ad Hoc Wireless Setup: auto mode - no saved serial number - exiting."},
        {L"/AUTO", L"1234\"&x", true,
         L"F-VCI Ad Hoc Wireless Setup: auto mode - no saved serial number - exiting."},
        {L"-auto", L"12345678", false,
         L"F-VCI Ad Hoc Wireless Setup (mode=auto): Wireless dongle not found - exiting."},
    };
    for (const auto& c : cases) {
        ::DeleteFileW(IniPath().c_str());
        if (c.lastDevice)
            WriteIni(L"F-VCI", L"LastDevice", c.lastDevice);
        if (!c.adapter)
            Adapters({{kBuiltIn, "Intel(R) Centrino(R) Advanced-N 6205 Wireless"}});
        TracedProgram program;
        ASSERT_TRUE(program.Start(c.argument));
        ASSERT_TRUE(program.WaitForExit(30000)) << Narrow(c.argument);
        EXPECT_TRUE(program.Traced(c.traced)) << Narrow(c.argument);
        EXPECT_TRUE(NetshCommands().empty());
        EXPECT_EQ(ReadIni(L"F-VCI", L"LastDevice"), c.adapter ? L"" : c.lastDevice)
            << "written back";
    }
}

TEST_F(AdHocProgram, TheHistoryMenuFillsTheEditAndASecondStartActivatesTheFirst) {
    WriteIni(L"History", L"Device0", L"11111111");
    WriteIni(L"History", L"Device1", L"22222222");
    WriteIni(L"F-VCI", L"LastDevice", L"33333333");
    TracedProgram first;
    ASSERT_TRUE(first.Start(L""));
    HWND dialog = WaitForDialog(first);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_SERIAL)), L"33333333");
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_HISTORY)));
    EXPECT_TRUE(kvtest::SaveCapture(kvtest::CaptureWindow(dialog), "adhocsetup_with_history"));
    // The history button: an icon of 16 pixels and the drop-down part, sized
    // to them; the whole button opens the list below its right edge, and the
    // second entry is chosen.
    HWND history = ::GetDlgItem(dialog, IDC_HISTORY);
    RECT size{};
    ::GetWindowRect(history, &size);
    EXPECT_EQ(size.right - size.left, 41);
    EXPECT_EQ(::GetWindowLongW(history, GWL_STYLE) & 0x0F, BS_OWNERDRAW);
    ::PostMessageW(history, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    HWND menu = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        menu = nullptr;
        for (HWND w = ::FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
             w = ::FindWindowExW(nullptr, w, L"#32768", nullptr)) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            if (pid == first.Id() && ::IsWindowVisible(w))
                menu = w;
        }
        return menu != nullptr;
    }));
    RECT button{}, list{};
    ::GetWindowRect(::GetDlgItem(dialog, IDC_HISTORY), &button);
    ::GetWindowRect(menu, &list);
    EXPECT_EQ(list.right, button.right);
    EXPECT_EQ(list.top, button.bottom);
    EXPECT_TRUE(kvtest::SaveCapture(kvtest::CaptureWindow(menu), "adhocsetup_history_menu"));
    for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN})
        ::PostMessageW(menu, WM_KEYDOWN, key, 0);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(::GetDlgItem(dialog, IDC_SERIAL)) == L"11111111"; }))
        << "the history menu's second entry";
    ::PostMessageW(dialog, WM_COMMAND, ID_HISTORY_FIRST + 2, 0);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(::GetDlgItem(dialog, IDC_SERIAL)) == L"22222222"; }))
        << "the last device leads, the stored ones follow";

    // The system menu's about item.
    ::PostMessageW(dialog, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    HWND about = WaitForDialog(first, dialog);
    ASSERT_TRUE(about);
    EXPECT_EQ(TextOf(about), L"About F-VCI Ad Hoc Setup");
    EXPECT_TRUE(kvtest::SaveCapture(kvtest::CaptureWindow(about), "adhocsetup_about"));
    ::PostMessageW(about, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return WaitForDialog(first, dialog, 100) == nullptr; }));

    ::ShowWindow(dialog, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(dialog) != FALSE; }));
    TracedProgram second;
    ASSERT_TRUE(second.Start(L""));
    ASSERT_TRUE(second.WaitForExit(30000));
    EXPECT_TRUE(WaitUntil([&] { return !::IsIconic(dialog); })) << "the first is restored";
    Click(dialog, IDCANCEL);
    ASSERT_TRUE(first.WaitForExit(20000));
    EXPECT_EQ(ReadIni(L"History", L"Device0"), L"33333333");
    EXPECT_EQ(ReadIni(L"History", L"Device2"), L"22222222");
}

TEST_F(AdHocProgram, TwoStartedTogetherLeaveOneDialog) {
    TracedProgram a, b;
    ASSERT_TRUE(a.Start(L""));
    ASSERT_TRUE(b.Start(L""));
    ASSERT_TRUE(WaitUntil([&] { return a.WaitForExit(0) || b.WaitForExit(0); }, 30000))
        << "one of them ends";
    TracedProgram& first = a.WaitForExit(0) ? b : a;
    TracedProgram& second = a.WaitForExit(0) ? a : b;
    HWND dialog = WaitForDialog(first);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(first.WaitForExit(0));
    EXPECT_EQ(WaitForDialog(second, nullptr, 0), nullptr);
    Click(dialog, IDCANCEL);
    ASSERT_TRUE(first.WaitForExit(20000));
}

// A step that runs past 30 s: the runner's time-out, told as the Part's text.
// Each case is a slow test of its own.
TEST_F(AdHocProgram, SlowAnAddStepPastThirtySecondsIsReportedAsTimedOut) {
    ExpectTimeOut({L"wait",
                   L"The attempt to add Ad Hoc profile for the selected device timed "
                   L"out. To try again, click Retry. Otherwise click Cancel.",
                   L"CFVCIAdHocSetupDlg::OnMsgAddProfileTimeout()"});
}

TEST_F(AdHocProgram, SlowAConnectStepPastThirtySecondsIsReportedAsTimedOut) {
    ExpectTimeOut({L"0,wait",
                   L"The attempt to connect to the Ad Hoc profile for the selected device "
                   L"timed out. To try again, click Retry. Otherwise click Cancel.",
                   L"CFVCIAdHocSetupDlg::OnMsgConnectProfileTimeout()"});
}

TEST(AdHocProgramFile, AsksForAdministratorRightsAndCarriesVersion1005) {
    const std::wstring exe = kvtest::WindowsPathOf(KV_ADHOC_EXE);
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(exe.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> data(size);
    ASSERT_TRUE(::GetFileVersionInfoW(exe.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length));
    EXPECT_EQ(info->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(info->dwFileVersionLS, 0x00000005u);

    HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    HRSRC manifest = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_TRUE(manifest);
    const char* text = static_cast<const char*>(::LockResource(::LoadResource(module, manifest)));
    const std::string xml(text, ::SizeofResource(module, manifest));
    EXPECT_NE(xml.find("level=\"requireAdministrator\""), std::string::npos);
    EXPECT_NE(xml.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    ::FreeLibrary(module);

    const auto facts = kvtest::ReadDialogTemplate(exe, IDD_FVCIADHOCSETUP_DIALOG);
    ASSERT_TRUE(facts.found);
    EXPECT_EQ(facts.cx, 320);
    EXPECT_EQ(facts.cy, 94);
    EXPECT_EQ(facts.caption, kCaption);
    EXPECT_EQ(facts.pointSize, 9);
    EXPECT_EQ(facts.face, L"MS Shell Dlg");
}

} // namespace
