// GUI.exe as a user drives it, with the resolver library stand-in in the
// machine key's place and its calls read from the stand-in's own log.
#include "GUIProcess.h"

#include "FVCIResolverLibrary.h"
#include "GUIIds.h"

#include "kvcom/UniqueHandle.h"
#include "kvtesting/ClassObjectRegistration.h"
#include "kvtesting/DialogTemplate.h"
#include "kvtesting/SlotFolder.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using guitest::GuiProcess;
using guitest::WaitUntil;

// The machine key's value as the test found it, put back afterwards.
class LocationValue {
public:
    LocationValue() {
        kvcom::unique_hkey key;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, fvciresolver::kLocationKey, 0, KEY_READ,
                            key.put()) != ERROR_SUCCESS)
            return;
        wchar_t value[MAX_PATH] = {};
        DWORD bytes = sizeof value - sizeof(wchar_t), type = 0;
        if (::RegQueryValueExW(key.get(), fvciresolver::kLocationValue, nullptr, &type,
                               reinterpret_cast<BYTE*>(value), &bytes) == ERROR_SUCCESS &&
            type == REG_SZ)
            m_saved = value;
    }
    ~LocationValue() {
        if (m_saved)
            Set(*m_saved);
        else
            Remove();
    }
    static void Set(const std::wstring& path) {
        kvcom::unique_hkey key;
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, fvciresolver::kLocationKey, 0, nullptr, 0,
                                    KEY_WRITE, nullptr, key.put(), nullptr));
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegSetValueExW(key.get(), fvciresolver::kLocationValue, 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(path.c_str()),
                                   static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))));
    }
    static void Remove() {
        kvcom::unique_hkey key;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, fvciresolver::kLocationKey, 0, KEY_WRITE,
                            key.put()) == ERROR_SUCCESS)
            ::RegDeleteValueW(key.get(), fvciresolver::kLocationValue);
    }

private:
    std::optional<std::wstring> m_saved;
};

std::wstring IniPath() {
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\VEVivuzi.ini";
}

class GuiProgram : public ::testing::Test {
protected:
    void SetUp() override {
        LocationValue::Set(kvtest::WindowsPathOf(KV_RESOLVER_STANDIN));
        ::DeleteFileW(IniPath().c_str());
        m_callLog = kvtest::WindowsPathOf(
            (kvtest::SlotFolder(KV_TEST_DIR) + "/resolver-calls.log").c_str());
        ::DeleteFileW(m_callLog.c_str());
        ::SetEnvironmentVariableW(L"KV_RESOLVER_CALL_LOG", m_callLog.c_str());
    }
    void TearDown() override {
        ::DeleteFileW(IniPath().c_str());
        ::SetEnvironmentVariableW(L"KV_RESOLVER_CALL_LOG", nullptr);
    }

    void WriteIni(const std::string& text) {
        std::ofstream(IniPath().c_str(), std::ios::binary) << text;
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        std::ifstream in(m_callLog.c_str());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            calls.push_back(line);
        }
        return calls;
    }
    // The program's dialog once the settings file has been read (its first
    // log line, or the edit's change, shows it).
    HWND Open(GuiProcess& gui) {
        if (!gui.Start())
            return nullptr;
        return gui.WaitForDialog();
    }
    void Initialise(GuiProcess& gui) {
        ASSERT_TRUE(WaitUntil([&] { return gui.Enabled(IDC_INIT); }));
        gui.Click(IDC_INIT);
        ASSERT_TRUE(WaitUntil([&] {
            return gui.LogHas(L"Initialize FVCIResolver.dll [0]") && gui.Enabled(IDC_EXECUTE) &&
                   !gui.Enabled(IDC_INIT);
        })) << "Execute is enabled once the library is initialised";
    }
    // The log lines from the first that equals `from`.
    static std::vector<std::wstring> LinesFrom(const std::vector<std::wstring>& lines,
                                               const std::wstring& from) {
        auto at = std::find(lines.begin(), lines.end(), from);
        return std::vector<std::wstring>(at, lines.end());
    }

    LocationValue m_location;
    std::wstring m_callLog;
};

constexpr int kVisibleIds[] = {IDC_SERVICE_INSTANCE,
                               IDC_READ_INI,
                               IDC_INIT,
                               IDC_EXECUTE,
                               IDC_CANCEL_RESOLVE,
                               IDC_FREE,
                               IDC_LOG,
                               IDC_ELAPSED,
                               IDCANCEL};

BOOL CALLBACK CollectVisible(HWND w, LPARAM param) {
    if (::IsWindowVisible(w))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(w);
    return TRUE;
}

TEST_F(GuiProgram, ShowsOnlyItsControlsAndEnablesInitAloneUntilTheLibraryIsInitialised) {
    GuiProcess gui;
    HWND dialog = Open(gui);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return gui.LogHas(L"Could not read INI file section [F-VCI]"); }))
        << "without the settings file";
    EXPECT_EQ(gui.Text(IDC_SERVICE_INSTANCE), L"0726-26000167._brava_vci._tcp.local.,5000,usb");

    std::vector<HWND> visible;
    ::EnumChildWindows(dialog, CollectVisible, reinterpret_cast<LPARAM>(&visible));
    std::vector<int> ids;
    for (HWND w : visible)
        if (::GetDlgCtrlID(w) != IDC_STATIC && ::GetDlgCtrlID(w) != 0xFFFF)
            ids.push_back(::GetDlgCtrlID(w));
    std::sort(ids.begin(), ids.end());
    std::vector<int> expected(std::begin(kVisibleIds), std::end(kVisibleIds));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected) << "the template's unused controls stay hidden";
    EXPECT_EQ(visible.size(), expected.size() + 2) << "with the label and the separator";

    const struct {
        int id;
        const wchar_t* text;
    } texts[] = {
        {IDC_READ_INI, L"Read VEVivuzi.ini"}, {IDC_INIT, L"Init"}, {IDC_EXECUTE, L"Execute"},
        {IDC_CANCEL_RESOLVE, L"Cancel"},      {IDC_FREE, L"Free"}, {IDCANCEL, L"Close"}};
    for (const auto& t : texts)
        EXPECT_EQ(gui.Text(t.id), t.text) << t.id;
    EXPECT_TRUE(::GetWindowLongW(gui.Item(IDC_EXECUTE), GWL_STYLE) & BS_DEFPUSHBUTTON);
    const LONG logStyle = ::GetWindowLongW(gui.Item(IDC_LOG), GWL_STYLE);
    EXPECT_TRUE((logStyle & ES_MULTILINE) && (logStyle & ES_READONLY) && (logStyle & WS_VSCROLL));

    const struct {
        int id;
        bool before, after;
    } enabling[] = {{IDC_INIT, true, false},
                    {IDC_EXECUTE, false, true},
                    {IDC_FREE, false, true},
                    {IDC_CANCEL_RESOLVE, false, false}};
    ASSERT_TRUE(WaitUntil([&] { return gui.Enabled(IDC_INIT); }));
    for (const auto& e : enabling)
        EXPECT_EQ(gui.Enabled(e.id), e.before) << "before Init: " << e.id;
    Initialise(gui);
    EXPECT_TRUE(gui.LogHas(L"Initialize FVCIResolver.dll [0]"));
    for (const auto& e : enabling)
        EXPECT_EQ(gui.Enabled(e.id), e.after) << "after Init: " << e.id;

    EXPECT_TRUE(kvtest::SaveCapture(kvtest::CaptureWindow(dialog), "resolvergui_dialog"));

    // The log keeps its last line in view.
    for (int i = 0; i < 30; ++i)
        gui.Click(IDC_READ_INI);
    ASSERT_TRUE(WaitUntil([&] { return gui.LogLines().size() >= 32; }));
    const LRESULT lines = ::SendMessageW(gui.Item(IDC_LOG), EM_GETLINECOUNT, 0, 0);
    const LRESULT first = ::SendMessageW(gui.Item(IDC_LOG), EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(first, 0);
    EXPECT_GE(first, lines - 20) << "of " << lines << " lines";

    gui.Click(IDC_FREE);
    ASSERT_TRUE(WaitUntil([&] { return gui.LogHas(L"Free DLL's and threads [0]"); }));
    EXPECT_TRUE(WaitUntil([&] { return gui.Enabled(IDC_INIT) && !gui.Enabled(IDC_FREE); }));
    gui.Click(IDCANCEL);
    ASSERT_TRUE(gui.WaitForExit(15000));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Init", "Free"}))
        << "freed once by the button, not again on exit";
}

TEST_F(GuiProgram, TakesTheServiceInstanceFromTheSettingsFileOnlyWhenItIsBracketed) {
    const struct {
        const char* file;
        const wchar_t* edit;
        bool error;
    } cases[] = {
        {"[F-VCI]\r\nDevice=F-VCI USB 2 [0726-26009999._brava_vci._tcp.local.,5000,usb]\r\n",
         L"0726-26009999._brava_vci._tcp.local.,5000,usb", false},
        {"[F-VCI]\r\nDevice=\r\n", L"0726-26000167._brava_vci._tcp.local.,5000,usb", true},
        {"[F-VCI]\r\nDevice=no brackets here\r\n", L"0726-26000167._brava_vci._tcp.local.,5000,usb",
         false},
    };
    for (const auto& c : cases) {
        WriteIni(c.file);
        GuiProcess gui;
        ASSERT_TRUE(Open(gui)) << c.file;
        if (c.error) {
            EXPECT_TRUE(WaitUntil([&] {
                return gui.LogHas(L"Could not read INI file section [F-VCI]");
            })) << c.file;
        } else {
            EXPECT_TRUE(WaitUntil([&] { return gui.Text(IDC_SERVICE_INSTANCE) == c.edit; }))
                << c.file;
            // Read once more by the button: still no error logged.
            gui.Click(IDC_READ_INI);
            gui.Click(IDC_INIT);
            ASSERT_TRUE(WaitUntil([&] { return gui.LogHas(L"Initialize FVCIResolver.dll [0]"); }));
            EXPECT_TRUE(gui.LogLines().size() == 1) << "no error logged for " << c.file;
        }
        EXPECT_EQ(gui.Text(IDC_SERVICE_INSTANCE), c.edit) << c.file;
    }
}

TEST_F(GuiProgram, LogsAResolvedAddressAndPortWithTheElapsedTime) {
    GuiProcess gui;
    ASSERT_TRUE(Open(gui));
    Initialise(gui);
    gui.SetText(IDC_SERVICE_INSTANCE, L"after1234:resolve:10.20.30.40,FVCI-1.local,usb");
    gui.Click(IDC_EXECUTE);
    // Free and Execute wait while the worker is inside the library.
    ASSERT_TRUE(WaitUntil([&] { return gui.Enabled(IDC_CANCEL_RESOLVE); }));
    EXPECT_FALSE(gui.Enabled(IDC_FREE));
    EXPECT_FALSE(gui.Enabled(IDC_EXECUTE));
    ASSERT_TRUE(WaitUntil([&] { return gui.LogHas(L"Port: 6801"); }));
    const auto lines = LinesFrom(gui.LogLines(), L"Executing .....");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], L"... Resolve Complete ...");
    std::wsmatch m;
    ASSERT_TRUE(std::regex_match(lines[2], m, std::wregex(L"Elapsed time: (\\d+\\.\\d\\d) secs")))
        << lines[2];
    EXPECT_GE(std::stod(m[1].str()), 1.23) << "not before the library answered";
    EXPECT_EQ(lines[3], L"IP Address: 10.20.30.40");
    EXPECT_EQ(lines[4], L"Port: 6801");
    EXPECT_TRUE(WaitUntil([&] { return gui.Enabled(IDC_EXECUTE) && gui.Enabled(IDC_FREE); }));
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "Init", "Execute after1234:resolve:10.20.30.40,FVCI-1.local,usb"}));
}

TEST_F(GuiProgram, AFailureStopsTheSecondsWhereTheResultCame) {
    GuiProcess gui;
    ASSERT_TRUE(Open(gui));
    Initialise(gui);
    gui.SetText(IDC_SERVICE_INSTANCE, L"after2600:fail");
    gui.Click(IDC_EXECUTE);
    ASSERT_TRUE(WaitUntil([&] { return gui.Text(IDC_ELAPSED) == L"1 secs"; }))
        << "the seconds count while it runs";
    ASSERT_TRUE(WaitUntil([&] { return gui.LogHas(L"Timeout while waiting for execute"); }));
    const auto lines = LinesFrom(gui.LogLines(), L"Executing .....");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], L"... Resolve Error ...");
    EXPECT_TRUE(std::regex_match(lines[2], std::wregex(L"Elapsed time: \\d+\\.\\d\\d secs")));
    const std::wstring shown = gui.Text(IDC_ELAPSED);
    std::wsmatch seconds;
    ASSERT_TRUE(std::regex_match(shown, seconds, std::wregex(L"(\\d+) secs")));
    EXPECT_GE(std::stoi(seconds[1].str()), 2) << "counted up to the result";
    // Two periods of the timer later the text is what the result left.
    EXPECT_FALSE(WaitUntil([&] { return gui.Text(IDC_ELAPSED) != shown; }, 1200))
        << "the seconds stop with the result";
}

TEST_F(GuiProgram, CancelEndsTheResolutionWithOneCallOfTheLibrarysCancel) {
    GuiProcess gui;
    ASSERT_TRUE(Open(gui));
    Initialise(gui);
    gui.SetText(IDC_SERVICE_INSTANCE, L"keeps-working._brava_vci._tcp.local.,5000,usb");
    gui.Click(IDC_EXECUTE);
    ASSERT_TRUE(WaitUntil([&] { return gui.Text(IDC_ELAPSED) == L"1 secs"; }));
    ASSERT_TRUE(gui.Enabled(IDC_CANCEL_RESOLVE));
    gui.Click(IDC_CANCEL_RESOLVE);
    ASSERT_TRUE(WaitUntil([&] { return gui.LogHas(L"... Resolve Canceled ..."); }));
    const auto lines = LinesFrom(gui.LogLines(), L"Executing .....");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], L"Canceling...");
    EXPECT_EQ(lines[2], L"... Resolve Canceled ...");
    EXPECT_TRUE(std::regex_match(lines[3], std::wregex(L"Elapsed time: \\d+\\.\\d\\d secs")));
    EXPECT_TRUE(
        WaitUntil([&] { return gui.Enabled(IDC_EXECUTE) && !gui.Enabled(IDC_CANCEL_RESOLVE); }));
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{
                  "Init", "Execute keeps-working._brava_vci._tcp.local.,5000,usb", "Cancel"}));
}

TEST_F(GuiProgram, ExecuteDuringARunClosesItAndResolvesTheNewRequest) {
    GuiProcess gui;
    ASSERT_TRUE(Open(gui));
    Initialise(gui);
    gui.SetText(IDC_SERVICE_INSTANCE, L"first-keeps-working");
    gui.Click(IDC_EXECUTE);
    ASSERT_TRUE(WaitUntil([&] { return gui.Enabled(IDC_CANCEL_RESOLVE); }));
    // The default button's command, as Enter gives it.
    gui.SetText(IDC_SERVICE_INSTANCE, L"resolve:192.168.7.1,x");
    gui.Click(IDC_EXECUTE);
    ASSERT_TRUE(WaitUntil([&] { return gui.LogHas(L"IP Address: 192.168.7.1"); }));
    EXPECT_FALSE(gui.LogHas(L"... Resolve Canceled ...")) << "the closed run reports nothing";
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Init", "Execute first-keeps-working", "Cancel",
                                                 "Execute resolve:192.168.7.1,x"}));
}

TEST_F(GuiProgram, ClosingDuringARunEndsItAndFreesTheLibrary) {
    GuiProcess gui;
    ASSERT_TRUE(Open(gui));
    Initialise(gui);
    gui.SetText(IDC_SERVICE_INSTANCE, L"keeps-working");
    gui.Click(IDC_EXECUTE);
    ASSERT_TRUE(WaitUntil([&] { return gui.Enabled(IDC_CANCEL_RESOLVE); }));
    const DWORD closed = ::GetTickCount();
    gui.Click(IDCANCEL);
    ASSERT_TRUE(gui.WaitForExit(15000));
    EXPECT_LT(::GetTickCount() - closed, 10000u);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Init", "Execute keeps-working", "Cancel", "Free"}));
}

TEST_F(GuiProgram, WithoutAUsableLibraryItSaysSoAndKeepsTheFourButtonsDisabled) {
    const struct {
        std::optional<std::wstring> location;
        std::wstring logged;
    } cases[] = {
        {std::nullopt, L"The resolver library is not installed: no FVCIRESOLVERDLLLocation under "
                       L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Quillane\\PlenmoorPro"},
        {L"VCIResolverStandIn.dll",
         L"The resolver library's location is not a full path: VCIResolverStandIn.dll"},
        {L"C:\\nowhere\\FVCIResolver.dll", L"Could not load C:\\nowhere\\FVCIResolver.dll ["},
        {kvtest::WindowsPathOf(KV_RESOLVER_NOFREE),
         L"FVCIresolver_Free is missing from " + kvtest::WindowsPathOf(KV_RESOLVER_NOFREE)},
    };
    for (const auto& c : cases) {
        if (c.location)
            LocationValue::Set(*c.location);
        else
            LocationValue::Remove();
        GuiProcess gui;
        ASSERT_TRUE(gui.Start());
        HWND box = gui.WaitForMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(guitest::TextOf(::GetDlgItem(box, 0xFFFF)), L"Could not load the DLL");
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(gui.WaitForDialog());
        EXPECT_TRUE(WaitUntil([&] { return gui.LogHasPrefix(c.logged); }))
            << std::string(c.logged.begin(), c.logged.end());
        // Reading the settings file still works; the four never come on.
        ASSERT_TRUE(
            WaitUntil([&] { return gui.LogHas(L"Could not read INI file section [F-VCI]"); }));
        for (int id : {IDC_INIT, IDC_EXECUTE, IDC_CANCEL_RESOLVE, IDC_FREE})
            EXPECT_FALSE(gui.Enabled(id)) << id;
        EXPECT_TRUE(gui.Enabled(IDC_READ_INI));
    }
    EXPECT_TRUE(Calls().empty());
}

TEST(GuiProgramFile, TheDialogIs314By207UnitsInMsShellDlg8) {
    const auto facts =
        kvtest::ReadDialogTemplate(kvtest::WindowsPathOf(KV_GUI_EXE), IDD_GUI_DIALOG);
    ASSERT_TRUE(facts.found);
    EXPECT_EQ(facts.cx, 314);
    EXPECT_EQ(facts.cy, 207);
    EXPECT_EQ(facts.caption, guitest::kCaption);
    EXPECT_EQ(facts.pointSize, 8);
    EXPECT_EQ(facts.face, L"MS Shell Dlg");
}

} // namespace
