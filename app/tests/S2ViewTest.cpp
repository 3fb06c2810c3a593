// The S2 view in the real main frame over the scan tool control's double:
// what the control is given, the sub-application file, the events and what
// the frame makes of them, the application groups and the version check.
#include "FrameTestHarness.h"
#include "resource.h"

#include "liveviews/LiveViews.h"
#include "liveviews/VCIAppGroups.h"
#include "liveviews/VCIInfoDlg.h"
#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

#include "ZuzeZudi.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

namespace {

using F = CMainFrame;
using Lines = std::vector<std::string>;

constexpr char kScriptKey[] = "Software\\KelvarinTest\\ScanControl";

// Turns the slashes round and puts the drive in front, so /opt/a.dll becomes Z:\opt\a.dll. The
// path must be absolute for the result to be a full path.
std::string WindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

std::string TempFile(const char* name) {
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

// An empty value deletes the entry, which is how TearDown cleans up; a null name means the key's
// default value. If the key cannot be opened, the call does nothing.
void SetMachineValue(const char* key, const char* name, const std::string& value) {
    HKEY handle = nullptr;
    ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                      nullptr);
    if (!handle)
        return;
    if (value.empty())
        ::RegDeleteValueA(handle, name);
    else
        ::RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1));
    ::RegCloseKey(handle);
}

// The registry script of the scan tool control's double, emptied after each
// test, and the log of the calls it took.
class ScanScript {
public:
    // Deletes the key and the log before use as well, so that what a broken run left behind cannot
    // steer this test or show up as its calls.
    ScanScript() {
        ::RegDeleteKeyA(HKEY_CURRENT_USER, kScriptKey);
        ::RegCreateKeyExA(HKEY_CURRENT_USER, kScriptKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &m_key, nullptr);
        m_log = TempFile("kv_s2view_calls.log");
        ::DeleteFileA(m_log.c_str());
        // Tells the double where to write the calls that Calls reads back.
        SetText("Log", m_log);
    }
    // The handle is closed before the key it belongs to is deleted.
    ~ScanScript() {
        ::RegCloseKey(m_key);
        ::RegDeleteKeyA(HKEY_CURRENT_USER, kScriptKey);
        ::DeleteFileA(m_log.c_str());
    }
    // A copy would close the same key handle a second time and delete the script under the first
    // object.
    ScanScript(const ScanScript&) = delete;
    ScanScript& operator=(const ScanScript&) = delete;

    void SetText(const char* name, const std::string& text) {
        ::RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
    }
    void SetNumber(const char* name, DWORD value) {
        ::RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof(value));
    }
    // Builds the layout of a multi-string value: each item with its null, then one more null. "a"
    // and "b" give a, null, b, null, null, which is five bytes. An empty item would end the list
    // early.
    void SetList(const char* name, const Lines& items) {
        std::string data;
        for (const std::string& item : items)
            data += item + '\0';
        data += '\0';
        ::RegSetValueExA(m_key, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                         static_cast<DWORD>(data.size()));
    }
    // Reads the log afresh, so it gives the calls made up to this moment in their order. With no
    // log file yet, the list is empty.
    Lines Calls() const {
        Lines lines;
        std::ifstream in(m_log);
        std::string line;
        while (std::getline(in, line)) {
            // Lines may end in a carriage return, which would spoil the comparison of whole lines.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // Compares whole lines, so "TesterIPAddress " with nothing after the blank matches the call
    // with an empty address and no other.
    bool Called(const std::string& call) const {
        for (const std::string& line : Calls())
            if (line == call)
                return true;
        return false;
    }
    // Calls takes a missing file for an empty list, so deleting the log is enough to start
    // counting afresh.
    void ClearCalls() { ::DeleteFileA(m_log.c_str()); }

private:
    HKEY m_key = nullptr;
    std::string m_log;
};

// The tests keep to one order: script the double, create the frame, open the VCI view, wait for
// the connection if there is to be one, then look at the logged calls and at the message texts
// gathered in TestApp().shown.
class S2View : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp().shown.clear();
        TestApp().answers.clear();
        // A valid file by default, so that no warning about it joins the boxes the tests count.
        SetSubAppFile("<applications/>");
    }
    // Destroys the frame first and only then takes the settings back. Registry values outlive the
    // process, so what stayed here would reach the next test.
    void TearDown() override {
        harness.Destroy();
        SetMachineValue("SOFTWARE\\Quillane\\PlenmoorPro", kvreg::kFVCIResolverDll, "");
        GetAppSettings()->WriteString(kvreg::kSettings, kvreg::kVCIServiceInstance, "");
        GetAppSettings()->WriteMachineString(kvreg::kSettings, kvreg::kVCISubAppPath, "");
        GetAppSettings()->SetVCIKeypad(0);
        SetMachineValue("SOFTWARE\\Zelnik\\Zelnik_VCI_APPS\\Quillane\\KQS", nullptr, "");
        DeleteVersion();
        ::DeleteFileA(TempFile("kv_s2view_subapps.xml").c_str());
        TestApp().shown.clear();
        TestApp().answers.clear();
    }
    // With null the file is deleted but its path is still registered, which gives the case of a
    // file that is expected and not there.
    void SetSubAppFile(const char* content) {
        const std::string path = TempFile("kv_s2view_subapps.xml");
        if (content) {
            // The unnamed stream is closed at the end of this statement, so the content is written
            // before the path is registered.
            std::ofstream(path) << content;
            GetAppSettings()->WriteMachineString(kvreg::kSettings, kvreg::kVCISubAppPath,
                                                 path.c_str());
        } else {
            ::DeleteFileA(path.c_str());
            GetAppSettings()->WriteMachineString(kvreg::kSettings, kvreg::kVCISubAppPath,
                                                 path.c_str());
        }
    }
    static void SetVersion(DWORD version) {
        HKEY key = nullptr;
        ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zelnik\\Zelnik_VCI_APPS\\Quillane\\KQS", 0,
                          nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        ::RegSetValueExA(key, kvreg::kVciAppsVersion, 0, REG_DWORD,
                         reinterpret_cast<const BYTE*>(&version), sizeof(version));
        ::RegCloseKey(key);
    }
    // Opens the key and does not create it, so a test that registered no version leaves no key
    // behind through this call.
    static void DeleteVersion() {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zelnik\\Zelnik_VCI_APPS\\Quillane\\KQS",
                            0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            ::RegDeleteValueA(key, kvreg::kVciAppsVersion);
            ::RegCloseKey(key);
        }
    }
    // A frame whose VCI resolves at 10.1.2.3 (or stays unresolved).
    CTestMainFrame* Create(bool resolved = true) {
        // The empty string deletes the resolver's entry, and without it the address stays
        // unresolved.
        SetMachineValue("SOFTWARE\\Quillane\\PlenmoorPro", kvreg::kFVCIResolverDll,
                        resolved ? WindowsPath(VCI_RESOLVER_STANDIN_PATH) : "");
        GetAppSettings()->WriteString(kvreg::kSettings, kvreg::kVCIServiceInstance,
                                      "resolve:10.1.2.3,FVCI-1234.local,usb]");
        CTestMainFrame* frame = harness.Create(FALSE);
        // The address arrives while messages are pumped. The frame is returned even if the wait
        // runs out, so a test that depends on the address has to check it itself.
        if (frame && resolved)
            PumpUntil([&] { return frame->GetVCIIPAddress() != 0; }, 20000);
        return frame;
    }
    // Goes through the menu command. SendMessage returns when the command has been handled, so the
    // device frame can be asked for at once. Gives null when there is no such frame or its view is
    // of another kind.
    CLiveS2View* OpenVCI(CTestMainFrame* frame) {
        frame->SendMessage(WM_COMMAND, ID_TOOLS_VCI);
        CLiveViewChildFrame* s2 = frame->GetDeviceFrame(F::S2);
        return s2 ? dynamic_cast<CLiveS2View*>(s2->GetLiveView()) : nullptr;
    }
    // The connection is reported after OpenVCI has returned, so messages have to be pumped until
    // it shows.
    bool WaitConnected(CLiveS2View* view) {
        return PumpUntil([&] { return view->IsConnected() != FALSE; }, 20000);
    }
    static bool Shown(const std::string& part) {
        for (const std::string& text : TestApp().shown)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }

    // Declared before the harness and so destroyed after it: the frame and its control are gone
    // before the script key and the log are deleted.
    ScanScript script;
    FrameHarness harness;
};

// The stored setting and the option the control should get for it: 1 and 2 go through unchanged,
// while 3 and 0 both become 0.
struct KeypadCase {
    int setting;
    int option;
};

class S2Keypad : public S2View, public ::testing::WithParamInterface<KeypadCase> {};

TEST_P(S2Keypad, TheControlGetsTheResolvedAddressAndTheKeypadThenConnects) {
    GetAppSettings()->SetVCIKeypad(GetParam().setting);
    CTestMainFrame* frame = Create();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetVCIIPAddress(), 0u);
    CLiveS2View* view = OpenVCI(frame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitConnected(view));
    const Lines calls = script.Calls();
    const std::string keypad = "KeypadOption " + std::to_string(GetParam().option);
    Lines expected = {"Created",
                      "SetSubApplicationInfoPath " + TempFile("kv_s2view_subapps.xml"),
                      "TesterIPAddress 010.001.002.003",
                      keypad,
                      "SetState 2",
                      "Activate"};
    ASSERT_GE(calls.size(), expected.size());
    // Compares the beginning alone, because further calls follow once the control is active. The
    // size check before it keeps the iterator within the list.
    EXPECT_EQ(Lines(calls.begin(), calls.begin() + expected.size()), expected);
    // Looked for anywhere in the log, as its place among the later calls is not fixed here.
    EXPECT_TRUE(script.Called("OpenConnection"));
    // While connected the address stays as it is.
    script.ClearCalls();
    frame->GetDeviceFrame(F::S2)->ApplyDeviceSettings();
    // Applying the settings again sends the keypad and nothing else: neither the address nor the
    // file path is repeated.
    EXPECT_EQ(script.Calls(), (Lines{keypad}));
    EXPECT_TRUE(TestApp().shown.size() == 1 && Shown("no diagnostic applications"))
        << "only the empty application list is reported";
}

INSTANTIATE_TEST_SUITE_P(Cases, S2Keypad,
                         ::testing::Values(KeypadCase{1, 1}, KeypadCase{2, 2}, KeypadCase{3, 0},
                                           KeypadCase{0, 0}));

TEST_F(S2View, WithoutAResolvedAddressTheControlGetsAnEmptyOneAndNoConnection) {
    CTestMainFrame* frame = Create(false);
    ASSERT_NE(frame, nullptr);
    CLiveS2View* view = OpenVCI(frame);
    ASSERT_NE(view, nullptr);
    // There is no connection to wait for; pumping gives an unwanted one the chance to show itself.
    PumpMessages();
    EXPECT_TRUE(script.Called("TesterIPAddress "));
    EXPECT_FALSE(script.Called("OpenConnection"));
    EXPECT_FALSE(view->IsConnected());
    // The record type is known without a connection.
    EXPECT_EQ(view->GetRecordDataType(), 8);
}

struct SubAppCase {
    const char* name;
    const char* content; // null: no file
    const char* warning; // null: none
};

class S2SubApps : public S2View, public ::testing::WithParamInterface<SubAppCase> {};

// The frame is created unresolved, so no connection adds boxes of its own and the count belongs to
// the file check alone.
TEST_P(S2SubApps, AMissingOrInvalidFileOnlyWarns) {
    SetSubAppFile(GetParam().content);
    CTestMainFrame* frame = Create(false);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(OpenVCI(frame), nullptr);
    if (GetParam().warning) {
        ASSERT_EQ(TestApp().shown.size(), 1u);
        EXPECT_NE(TestApp().shown[0].find(GetParam().warning), std::string::npos);
    } else {
        EXPECT_EQ(TestApp().shown.size(), 0u);
    }
    EXPECT_TRUE(script.Called("Activate")) << "the control is activated all the same";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, S2SubApps,
    ::testing::Values(
        SubAppCase{"Valid", "<applications/>", nullptr},
        SubAppCase{"Missing", nullptr, "sub-application identification file is not installed"},
        SubAppCase{"Invalid", "not markup", "sub-application identification file is not valid"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(S2View, ConnectedAndDisconnectedSetDataValidPrintReadyAndTheGroups) {
    // Each item is an application code and a caption. A code is matched without regard to case, a
    // second item with the same code replaces the first, and a code that belongs to no group is
    // passed over. Groups 0 and 2 get no item and keep their generic captions.
    script.SetList("Applications", {"vciasian|Asia Pro", "VCIMODULESTATUS|Module One",
                                    "VCIMODULESTATUS|Module Two", "SOMETHINGELSE|Other"});
    CTestMainFrame* frame = Create();
    ASSERT_NE(frame, nullptr);
    CLiveS2View* view = OpenVCI(frame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitConnected(view));
    // Lets the frame handle what is still queued from the connecting before its state is checked.
    PumpMessages();
    EXPECT_TRUE(view->IsPrintReady());
    EXPECT_TRUE(frame->IsActiveDeviceDataValid());
    ASSERT_TRUE(frame->AreVCIGroupsRead());
    const CVCIAppGroups& groups = frame->GetVCIAppGroups();
    EXPECT_STREQ(groups.Group(0).m_caption, "Ruveru DUD AZ");
    EXPECT_STREQ(groups.Group(1).m_caption, "Module Two"); // the last one reported
    EXPECT_STREQ(groups.Group(2).m_caption, "Domestic");
    EXPECT_STREQ(groups.Group(3).m_caption, "Asia Pro"); // without case
    EXPECT_TRUE(script.Called("EnableApplicationButtons 1"));
    // One installed application is enough to keep the message about an empty list away.
    EXPECT_EQ(TestApp().shown.size(), 0u);

    view->CloseConnection();
    // The end of the connection arrives as an event too, so it has to be waited for.
    ASSERT_TRUE(PumpUntil([&] { return !view->IsPrintReady(); }, 20000));
    EXPECT_FALSE(frame->IsActiveDeviceDataValid());
    EXPECT_FALSE(view->IsConnected());
}

// No list is scripted, so the control reports no application. The connection still stands, and the
// single box says what is missing.
TEST_F(S2View, NoInstalledApplicationKeepsTheGenericCaptionsAndSaysSo) {
    CTestMainFrame* frame = Create();
    ASSERT_NE(frame, nullptr);
    CLiveS2View* view = OpenVCI(frame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitConnected(view));
    PumpMessages();
    ASSERT_EQ(TestApp().shown.size(), 1u);
    EXPECT_EQ(TestApp().shown[0], "There are no diagnostic applications installed on the VCI.");
    const CVCIAppGroups& groups = frame->GetVCIAppGroups();
    // In the order of the group indices, from 0 up to kGroupCount - 1.
    const char* generic[] = {"Ruveru DUD AZ", "Module Status", "Domestic", "Asian"};
    for (int i = 0; i < CVCIAppGroups::kGroupCount; ++i)
        EXPECT_STREQ(groups.Group(i).m_caption, generic[i]);
}

// A warning needs a registered version that differs from the reported one: 7 and 7 is quiet, 7 and
// 8 warns, and with nothing registered a reported 7 is quiet as well.
struct VersionCase {
    const char* name;
    bool registered;
    DWORD registry, reported;
    bool warned;
};

class S2Version : public S2View, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(S2Version, OnlyADifferentRegisteredVersionWarns) {
    const VersionCase& c = GetParam();
    if (c.registered)
        SetVersion(c.registry);
    script.SetNumber("Version", c.reported);
    // With an application installed, the message about an empty list stays away and cannot be
    // mistaken for the version warning.
    script.SetList("Applications", {"VCIDOMESTIC|Domestic Pro"});
    CTestMainFrame* frame = Create();
    ASSERT_NE(frame, nullptr);
    CLiveS2View* view = OpenVCI(frame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitConnected(view));
    if (c.warned) {
        // The warning may come some time after the connection, so it is waited for. The quiet
        // cases have nothing to wait for and pump once.
        ASSERT_TRUE(PumpUntil([&] { return !TestApp().shown.empty(); }, 20000));
        EXPECT_TRUE(Shown("does not match the version"));
    } else {
        PumpMessages();
        EXPECT_EQ(TestApp().shown.size(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, S2Version,
                         ::testing::Values(VersionCase{"Same", true, 7, 7, false},
                                           VersionCase{"NoneRegistered", false, 0, 7, false},
                                           VersionCase{"Different", true, 7, 8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(S2View, EventsAfterConnectingReachTheFrame) {
    // Back to back, as the control fires them: both texts arrive whole; the
    // busy application is launched again on Retry.
    script.SetList("Applications", {"VCIDOMESTIC|Domestic Pro"});
    // Each entry is an event number and its text: 6 reports an application that is not installed,
    // 9 one that could not be launched, and 4 carries no text and reports the configuration.
    script.SetList("AfterConnect", {"6 APPX", "9 Module Status", "4"});
    CTestMainFrame* frame = Create();
    ASSERT_NE(frame, nullptr);
    // Used up in the order of the boxes, so IDRETRY answers the second one, about the busy
    // application, and leads to the LaunchApplication call checked below.
    TestApp().answers = {IDOK, IDRETRY, IDOK};
    CLiveS2View* view = OpenVCI(frame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitConnected(view));
    ASSERT_TRUE(PumpUntil([&] { return TestApp().shown.size() >= 3; }, 20000));
    PumpMessages();
    ASSERT_EQ(TestApp().shown.size(), 3u);
    EXPECT_EQ(TestApp().shown[0], "The VCI application 'APPX' is not installed on the VCI.");
    EXPECT_NE(TestApp().shown[1].find("'Module Status' could not be launched"), std::string::npos);
    EXPECT_NE(TestApp().shown[1].find("launch 'Module Status' again"), std::string::npos);
    EXPECT_NE(TestApp().shown[2].find("Invalid VCI configuration"), std::string::npos);
    EXPECT_TRUE(script.Called("LaunchApplication Module Status"));
    // Zero shows that the frame has taken each text that was posted to it.
    EXPECT_EQ(frame->GetPostedTextCount(), 0u);
}

// The sink's texts outlive the view: fired through the control's own
// connection point, then the view closes before the frame reads them.
TEST_F(S2View, TextsFiredBackToBackArriveIntactAfterTheViewClosed) {
    // Left unresolved, so that the control fires no connection events among the two fired here.
    CTestMainFrame* frame = Create(false);
    ASSERT_NE(frame, nullptr);
    CLiveS2View* view = OpenVCI(frame);
    ASSERT_NE(view, nullptr);
    PumpMessages();
    // The way from the control to the view's sink: its container, the connection point for the
    // event interface, then the first connection. Each interface is released as soon as the next
    // one is in hand.
    IConnectionPointContainer* container = nullptr;
    ASSERT_HRESULT_SUCCEEDED(view->GetControlUnknown()->QueryInterface(
        IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)));
    IConnectionPoint* point = nullptr;
    ASSERT_HRESULT_SUCCEEDED(container->FindConnectionPoint(DIID_IZuzeZudiEvents, &point));
    container->Release();
    IEnumConnections* connections = nullptr;
    ASSERT_HRESULT_SUCCEEDED(point->EnumConnections(&connections));
    point->Release();
    CONNECTDATA data{};
    // The sink comes with a reference of its own, which has to be released once IDispatch has been
    // asked for.
    ASSERT_EQ(connections->Next(1, &data, nullptr), S_OK);
    connections->Release();
    IDispatch* sink = nullptr;
    ASSERT_HRESULT_SUCCEEDED(
        data.pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink)));
    data.pUnk->Release();
    // Plays the control's part and calls the sink with one string. The string is freed as soon as
    // Invoke returns, so the text can reach the frame only if the sink has made its own copy.
    auto fire = [&](DISPID id, const wchar_t* text) {
        VARIANT arg;
        arg.vt = VT_BSTR;
        arg.bstrVal = ::SysAllocString(text);
        DISPPARAMS params{&arg, nullptr, 1, 0};
        const HRESULT hr = sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                        nullptr, nullptr, nullptr);
        ::SysFreeString(arg.bstrVal);
        return hr;
    };
    // From here on the boxes counted are those of the two events.
    TestApp().shown.clear();
    EXPECT_HRESULT_SUCCEEDED(fire(6, L"First Application"));
    EXPECT_HRESULT_SUCCEEDED(fire(9, L"Second Application"));
    // Given up before the view closes, so that this reference does not keep the sink alive.
    sink->Release();
    // Nothing has been pumped since the events were fired, so both texts are still waiting when
    // their view is destroyed.
    frame->GetDeviceFrame(F::S2)->MDIDestroy();
    TestApp().answers = {IDOK, IDRETRY};
    ASSERT_TRUE(PumpUntil([&] { return TestApp().shown.size() >= 2; }, 20000));
    // Confirms that the view was really gone while the boxes appeared.
    EXPECT_EQ(frame->GetDeviceFrame(F::S2), nullptr);
    EXPECT_EQ(TestApp().shown[0],
              "The VCI application 'First Application' is not installed on the VCI.");
    EXPECT_NE(TestApp().shown[1].find("'Second Application' could not be launched"),
              std::string::npos);
}

TEST_F(S2View, GraphicalViewsOpensTheScanToolOverTheVCI) {
    script.SetList("Applications", {"VCIDOMESTIC|Domestic Pro"});
    // Event 3 comes from the control itself: the frame has to open the scan tool without a menu
    // command.
    script.SetList("AfterConnect", {"3"});
    CTestMainFrame* frame = Create();
    ASSERT_NE(frame, nullptr);
    CLiveS2View* view = OpenVCI(frame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitConnected(view));
    ASSERT_TRUE(PumpUntil([&] { return frame->GetDeviceFrame(F::ScanTool) != nullptr; }, 20000));
    auto* scanTool =
        dynamic_cast<CLiveScanToolView*>(frame->GetDeviceFrame(F::ScanTool)->GetLiveView());
    ASSERT_NE(scanTool, nullptr);
    EXPECT_TRUE(scanTool->GetVCIMode());
    EXPECT_EQ(TestApp().shown.size(), 0u);
}

// What the VCI Configuration dialog showed, read from another thread while
// it runs modally, then closed.
struct InfoDialogSeen {
    // Set after the strings and rows are filled, and it also ends the search loop. The other
    // members are plain, so the tests read them after joining the thread.
    std::atomic<bool> seen{false};
    std::string serial, model, emulator, software;
    std::vector<std::string> rows;
};

// Texts longer than 255 characters are cut; an item that does not exist gives an empty string.
std::string ItemText(HWND dialog, int id) {
    char text[256] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// Has to be started before the dialog, which then holds the calling thread. It looks up to 1000
// times with pauses of 20 ms, about 20 seconds, reads the fields and closes the dialog. The caller
// keeps the structure alive until it has joined the thread.
std::thread ReadInfoDialog(InfoDialogSeen& seen) {
    return std::thread([&seen] {
        for (int i = 0; i < 1000 && !seen.seen; ++i) {
            HWND dialog = ::FindWindowA("#32770", "VCI Configuration");
            DWORD process = 0;
            if (dialog)
                ::GetWindowThreadProcessId(dialog, &process);
            // A dialog with this title may belong to another process, so the owner is checked. The
            // list also writes into a buffer of this process, which works only within it.
            if (dialog && process == ::GetCurrentProcessId() && ::IsWindowVisible(dialog)) {
                seen.serial = ItemText(dialog, IDC_VCI_INFO_SERIAL);
                seen.model = ItemText(dialog, IDC_VCI_INFO_MODEL);
                seen.emulator = ItemText(dialog, IDC_VCI_INFO_EMULATOR);
                seen.software = ItemText(dialog, IDC_VCI_INFO_SOFTWARE);
                HWND list = ::GetDlgItem(dialog, IDC_VCI_INFO_APPLICATIONS);
                // Sent from another thread, these messages are answered by the dialog's own modal
                // loop.
                const int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
                for (int row = 0; row < count; ++row) {
                    char text[256] = {};
                    LVITEMA item{};
                    item.iSubItem = 0;
                    item.pszText = text;
                    item.cchTextMax = sizeof(text);
                    ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
                    seen.rows.emplace_back(text);
                }
                // Set before Cancel is posted, so the result is complete by the time the dialog
                // closes. Posting, unlike sending, does not make this thread wait for the closing.
                seen.seen = true;
                ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return;
            }
            ::Sleep(20);
        }
    });
}

TEST_F(S2View, TesterInfoShowsTheConnectedVCIsConfiguration) {
    script.SetList("Applications", {"VCIDOMESTIC|Domestic Pro", "VCIASIAN|Asia Pro"});
    // In the order serial number, model, emulator and software, each going to its own field of the
    // dialog.
    script.SetList("VCIInfo", {"FVCI-1234", "Fennick VCI II", "2.1 - 3 Mar 2026", "1.7"});
    CTestMainFrame* frame = Create();
    ASSERT_NE(frame, nullptr);
    CLiveS2View* view = OpenVCI(frame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitConnected(view));
    PumpMessages();
    InfoDialogSeen seen;
    std::thread reader = ReadInfoDialog(seen);
    // Does not return until the dialog is closed, which is why the reader is already running.
    frame->SendMessage(WM_COMMAND, ID_TESTER_INFO);
    reader.join();
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.serial, "FVCI-1234");
    EXPECT_EQ(seen.model, "Fennick VCI II");
    EXPECT_EQ(seen.emulator, "2.1 - 3 Mar 2026");
    EXPECT_EQ(seen.software, "1.7");
    // Each row at the top: the last application first.
    EXPECT_EQ(seen.rows, (Lines{"Asia Pro", "Domestic Pro"}));
    EXPECT_EQ(TestApp().shown.size(), 0u);
}

// Without a connection a message box takes the dialog's place, so no reader thread is needed. The
// check fixes just the beginning of the text.
TEST_F(S2View, TesterInfoWithoutAConnectionSaysNoVCIWasDetected) {
    CTestMainFrame* frame = Create(false);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(OpenVCI(frame), nullptr);
    PumpMessages();
    frame->SendMessage(WM_COMMAND, ID_TESTER_INFO);
    ASSERT_EQ(TestApp().shown.size(), 1u);
    EXPECT_EQ(TestApp().shown[0].rfind("No Fennick VCI detected.", 0), 0u);
}

// Runs the dialog by itself, without a frame or a control. An empty list is filled with one row
// that says so.
TEST(VCIInfoDialog, WithoutRowsShowsNoInstalledApplications) {
    CVCIInfoDlg dialog;
    InfoDialogSeen seen;
    std::thread reader = ReadInfoDialog(seen);
    dialog.DoModal();
    reader.join();
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.rows, (Lines{"<No installed applications>"}));
}

} // namespace
