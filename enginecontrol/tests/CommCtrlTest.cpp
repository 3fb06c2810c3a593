// The engine analyzer control hosted under Xvfb (its class object registered
// in this process: the prefix keeps the double for the program's view),
// against the simulator's analyzer on a loopback address of this test's own
// at port 5004: its settings' rules, its side of the host/control contract
// without a screen, the toolbar states, and the connection flow with its
// Connecting and Communication Error dialogs and its events.
#include "AnalyzerIds.h"
#include "AnalyzerPersonality.h"
#include "StreamPeer.h"

#include "DiagnosticContract.h"
#include "EngineAnalyzerComm.h"

#include "kvcom/Bstr.h"
#include "kvtesting/ClassObjectRegistration.h"
#include "kvtesting/DialogWatcher.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;

constexpr DISPID kOnConnected = 1, kOnDisconnected = 2;
constexpr int kCommErrorText = 1003, kReconnect = 1004;
constexpr WORD kMenuMinimize = 32778;

std::string ControlText() {
    wchar_t clsid[64] = {};
    ::StringFromGUID2(CLSID_CommCtrl, clsid, 64);
    std::string text;
    for (const wchar_t* c = clsid; *c; ++c)
        text += static_cast<char>(*c);
    return text;
}

// 127.<150 + slot>.<process>.<case>: an address no other test uses.
std::uint32_t OwnAddress() {
    static std::atomic<int> cases{0};
    int slot = 0;
    if (const char* s = std::getenv("KV_SLOT"))
        slot = std::atoi(s) % 100;
    const int process = static_cast<int>(::GetCurrentProcessId() % 250) + 1;
    const int n = ++cases % 250 + 1;
    return (127u << 24) | (static_cast<std::uint32_t>(150 + slot) << 16) |
           (static_cast<std::uint32_t>(process) << 8) | static_cast<std::uint32_t>(n);
}

// The address as the control takes it: four groups of three digits.
std::wstring AddressText(std::uint32_t a) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%03u.%03u.%03u.%03u", (a >> 24) & 255, (a >> 16) & 255,
                  (a >> 8) & 255, a & 255);
    return text;
}

// The connection flow's two dialogs, read and answered as a user would.
class FlowDialogs {
public:
    FlowDialogs()
        : m_watcher([this](kvtest::DialogWatcher&, HWND dialog, const std::wstring& caption) {
              return Visit(dialog, caption);
          }) {}
    // Reconnect this many Communication Error dialogs, then Cancel.
    void ReconnectTimes(int n) { m_reconnects = n; }
    std::vector<std::wstring> Errors() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_errors;
    }
    int Connecting() const { return m_connecting; }

private:
    bool Visit(HWND dialog, const std::wstring& caption) {
        if (caption == L"Connecting...") {
            ++m_connecting;
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        }
        if (caption == L"Communication Error") {
            wchar_t text[512] = {};
            ::GetDlgItemTextW(dialog, kCommErrorText, text, 512);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_errors.push_back(text);
            }
            ::PostMessageW(dialog, WM_COMMAND, m_reconnects-- > 0 ? kReconnect : IDCANCEL, 0);
            return true;
        }
        return false;
    }

    mutable std::mutex m_lock;
    std::vector<std::wstring> m_errors;
    std::atomic<int> m_connecting{0};
    std::atomic<int> m_reconnects{0};
    kvtest::DialogWatcher m_watcher;
};

class CommCtrlTest : public kvtest::HostedControl<ICommunicationControl> {
protected:
    CommCtrlTest() : HostedControl(Progid().c_str(), DIID_ICommunicationControlEvents) {}
    static const std::string& Progid() {
        static const std::string text = ControlText();
        return text;
    }
    void BeforeHosting() override {
        registration =
            std::make_unique<kvtest::ClassObjectRegistration>(LINKCONTROLLER_DLL, CLSID_CommCtrl);
        ASSERT_TRUE(registration->registered()) << std::hex << registration->status();
    }
    void BeforeRelease() override {
        if (control)
            control->CloseConnection();
    }
    void AfterRelease() override {
        peer.reset();
        registration.reset();
    }
    template <class I> kvcom::com_ptr<I> As() {
        kvcom::com_ptr<I> out;
        control->QueryInterface(__uuidof(I), out.put_void());
        return out;
    }
    // The analyzer on this test's address (neverAccept: its backlog is full).
    void StartAnalyzer(bool neverAccept = false) {
        testersim::StreamScript script = analyzer.script();
        script.neverAccept = neverAccept;
        peer = std::make_unique<testersim::StreamPeer>(std::move(script));
        ASSERT_TRUE(peer->listen(kvanalyzer::kAnalyzerPort, address)) << std::hex << address;
    }
    void SetAddress() {
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterIPAddress(
                                kvcom::Bstr(AddressText(address).c_str()).get())});
    }
    long State() {
        long state = -1;
        control->get_ConnectionState(&state);
        return state;
    }
    int Count(DISPID id) {
        int n = 0;
        for (const kvtest::Event& e : events.Events())
            n += e.id == id;
        return n;
    }

    std::unique_ptr<kvtest::ClassObjectRegistration> registration;
    std::uint32_t address = OwnAddress();
    testersim::AnalyzerPersonality analyzer;
    std::unique_ptr<testersim::StreamPeer> peer;
};

TEST_F(CommCtrlTest, TheAddressMustBeFourGroupsOfThreeDigitsAndLiveModeIsFixedOnceActivated) {
    kvcom::unique_bstr text;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_TesterIPAddress(text.put())});
    EXPECT_EQ(text.get(), nullptr) << "none accepted yet";
    struct Case {
        const wchar_t* address;
        HRESULT hr;
    } cases[] = {{L"127.000.000.009", S_OK},          {L"192.168.1.10", E_INVALIDARG},
                 {L"192.168.001.010", S_OK},          {L"256.000.000.001", E_INVALIDARG},
                 {L"127.000.000.0090", E_INVALIDARG}, {L"", E_INVALIDARG}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.address)));
        EXPECT_EQ(Hr{c.hr}, Hr{control->put_TesterIPAddress(kvcom::Bstr(c.address).get())});
    }
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->OpenConnection()}) << "the last text left no address";
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterIPAddress(kvcom::Bstr(L"192.168.001.010").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_TesterIPAddress(text.put())});
    EXPECT_STREQ(text.get(), L"192.168.001.010");

    BOOL flag = TRUE;
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{control->get_ShowToolbar(&flag)});
    EXPECT_EQ(flag, FALSE);
    flag = TRUE;
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{control->get_ShowStatusBar(&flag)});
    EXPECT_EQ(flag, FALSE);
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{control->put_ShowToolbar(TRUE)});

    EXPECT_EQ(Hr{S_OK}, Hr{control->put_LiveMode(FALSE)});
    control->ActivateLiveMode(FALSE);
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->put_LiveMode(FALSE)}) << "fixed once activated";
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_LiveMode(&flag)});
    EXPECT_EQ(flag, TRUE);
}

TEST_F(CommCtrlTest, UnconnectedTheRecordHasNoPictureToSaveExportOrPrint) {
    auto info = As<IDiagnosticInfo>();
    auto result = As<IDiagnosticResult>();
    auto exporter = As<IDiagnosticExport>();
    auto print = As<IDiagnosticPrint>();
    auto persist = As<IPersistStreamInit>();
    ASSERT_TRUE(info && result && exporter && print && persist);
    long type = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{info->GetRecordDataType(&type)});
    EXPECT_EQ(type, 8);
    EXPECT_EQ(Hr{S_OK}, Hr{info->SetRecordDataType(8)});
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{info->SetRecordDataType(3)});
    kvcom::unique_bstr text;
    ASSERT_EQ(Hr{S_OK}, Hr{result->GetRecordType(text.put())});
    EXPECT_STREQ(text.get(), L"Live Screen Capture");
    ASSERT_EQ(Hr{S_OK}, Hr{result->GetProgID(text.put())});
    EXPECT_STREQ(text.get(), L"LinkController.CommCtrl");
    ASSERT_EQ(Hr{S_OK}, Hr{result->GetEquipmentID(text.put())});
    EXPECT_STREQ(text.get(), L"Karst E8 Engine Analyzer");
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{result->GetReserved(text.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{info->SedAdaze(kvcom::Bstr(L"cold start").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{result->GetDescription(text.put())});
    EXPECT_STREQ(text.get(), L"cold start");

    // Save writes nothing while not connected.
    kvcom::com_ptr<IStream> stream;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
    EXPECT_EQ(Hr{E_FAIL}, Hr{persist->Save(stream.get(), TRUE)});
    STATSTG stat{};
    ASSERT_EQ(Hr{S_OK}, Hr{stream->Stat(&stat, STATFLAG_NONAME)});
    EXPECT_EQ(stat.cbSize.QuadPart, 0u);
    EXPECT_EQ(Hr{E_FAIL}, Hr{persist->Load(stream.get())});
    ULARGE_INTEGER size{};
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{persist->GetSizeMax(&size)});

    VARIANT formats;
    ::VariantInit(&formats);
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(&formats)});
    ASSERT_EQ(formats.vt, VT_ARRAY | VT_I4);
    LONG index = 0, format = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{::SafeArrayGetElement(formats.parray, &index, &format)});
    EXPECT_EQ(format, 0) << "no format while not connected";
    ::VariantClear(&formats);
    VARIANT data;
    ::VariantInit(&data);
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{exporter->Export(2, &data)});
    EXPECT_EQ(Hr{E_FAIL}, Hr{exporter->BeginExport()});
    EXPECT_EQ(Hr{E_POINTER}, Hr{exporter->GetExportFormats(nullptr)});
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->SuspendLiveUpdates()});
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->ShowTesterInfo()});
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->UploadBitmaps()});
}

TEST_F(CommCtrlTest, MinimizeFromTheMenuNarrowsTheToolbarAndTellsTheHostSetStateDoesNot) {
    SetAddress();
    control->ActivateLiveMode(FALSE); // builds the toolbar
    auto bar = As<IVerticalToolbar>();
    ASSERT_TRUE(bar);
    long state = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{bar->GetState(&state)});
    EXPECT_EQ(state, 2);
    HWND window = ControlWindow();
    ASSERT_TRUE(window);
    HWND toolbar = ::GetWindow(window, GW_CHILD);
    ASSERT_TRUE(toolbar);
    auto width = [&] {
        RECT r{};
        ::GetWindowRect(toolbar, &r);
        return r.right - r.left;
    };
    EXPECT_EQ(width(), 150);
    Command(kMenuMinimize);
    EXPECT_EQ(width(), 68);
    ASSERT_EQ(toolbarEvents.Events().size(), 1u);
    EXPECT_EQ(toolbarEvents.Events()[0].value, 1);
    ASSERT_EQ(Hr{S_OK}, Hr{bar->SetState(2)});
    EXPECT_EQ(width(), 150);
    ASSERT_EQ(Hr{S_OK}, Hr{bar->SetState(0)});
    EXPECT_FALSE(::IsWindowVisible(toolbar)) << "hidden";
    EXPECT_EQ(toolbarEvents.Events().size(), 1u) << "the host's own states fire nothing";
    // Connect is offered, Disconnect and Upload are not, until connected.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(toolbar, 115)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(toolbar, 125)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(toolbar, 114)));
}

TEST_F(CommCtrlTest, AQuickAnswerConnectsWithoutTheConnectingDialogAndEachUpdateFires) {
    FlowDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartAnalyzer());
    SetAddress();
    ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(dialogs.Connecting(), 0) << "answered within the wait";
    EXPECT_TRUE(dialogs.Errors().empty());
    EXPECT_EQ(Count(kOnConnected), 1);
    // While connected the address stays.
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->put_TesterIPAddress(kvcom::Bstr(L"127.000.000.001").get())});
    kvcom::unique_bstr text;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_TesterIPAddress(text.put())});
    EXPECT_EQ(std::wstring(text.get()), AddressText(address));
    EXPECT_EQ(Hr{S_OK}, Hr{control->OpenConnection()}) << "already connected: nothing to do";
    EXPECT_EQ(Count(kOnConnected), 1);
    // Disconnect from the menu: closed and told.
    Command(32772);
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(Count(kOnDisconnected), 1);
    EXPECT_EQ(Hr{S_OK}, Hr{control->CloseConnection()});
    EXPECT_EQ(Count(kOnDisconnected), 1) << "CloseConnection alone updates nothing";
}

TEST_F(CommCtrlTest, ARefusalShowsItsTextWithTheCodeAndReconnectTriesAgain) {
    FlowDialogs dialogs;
    dialogs.ReconnectTimes(1);
    SetAddress(); // nobody listens there: refused
    ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
    const std::vector<std::wstring> errors = dialogs.Errors();
    ASSERT_EQ(errors.size(), 2u) << "Reconnect tried once more";
    EXPECT_EQ(errors[0].rfind(L"No connection could be made because the Analyzer refused it.", 0),
              0u)
        << testing::PrintToString(errors[0]);
    EXPECT_NE(errors[0].find(L" (8007274D)"), std::wstring::npos)
        << testing::PrintToString(errors[0]);
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(Count(kOnDisconnected), 1);
    EXPECT_EQ(Count(kOnConnected), 0);
}

TEST_F(CommCtrlTest, ASlowConnectShowsTheConnectingDialogAndCancelEndsIt) {
    FlowDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartAnalyzer(true));
    SetAddress();
    ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
    EXPECT_EQ(dialogs.Connecting(), 1);
    EXPECT_TRUE(dialogs.Errors().empty()) << "a cancel is no error";
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(Count(kOnDisconnected), 1);
}

} // namespace
