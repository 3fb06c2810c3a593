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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using kvtest::Hr;

constexpr DISPID kOnConnected = 1, kOnDisconnected = 2;
// In the Communication Error dialog: the control whose text Visit reads, and the command it posts
// to try again.
constexpr int kCommErrorText = 1003, kReconnect = 1004;
constexpr WORD kMenuMinimize = 32778;

// The control's class ID as narrow text in braces. The cast per character loses nothing, since
// such text holds hex digits, hyphens and braces; its 38 characters and the terminator fit the
// buffer.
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
    // Counts the calls in this process, so two fixtures of one run get different addresses.
    static std::atomic<int> cases{0};
    // Without KV_SLOT the second group is 150; slot 7 gives 157, and so does 107 because of the
    // remainder.
    int slot = 0;
    if (const char* s = std::getenv("KV_SLOT"))
        slot = std::atoi(s) % 100;
    // The remainder plus one keeps this group and the next within 1 to 250, clear of 0 and 255.
    // Process 1000 gives 1; the first call gives n = 2.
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

// Looks at direct children only, in window order, and gives null when none has the class. A window
// nested deeper needs a call on its own parent, as the idle picture inside the screen view does.
HWND ChildOfClass(HWND parent, const char* name) {
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        char cls[64] = {};
        ::GetClassNameA(c, cls, sizeof cls);
        if (std::string(cls) == name)
            return c;
    }
    return nullptr;
}

// Finds the toolbar without knowing its class: the first direct child that is not of the given
// one. It relies on the control's window having no further child ahead of the toolbar.
HWND ChildNotOfClass(HWND parent, const char* name) {
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        char cls[64] = {};
        ::GetClassNameA(c, cls, sizeof cls);
        if (std::string(cls) != name)
            return c;
    }
    return nullptr;
}

// A pixel of a bitmap as 0xRRGGBB (x, y from the top left).
unsigned PixelOf(HBITMAP bitmap, int x, int y) {
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof info, &info);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks for the top row first, so row y starts at y * width in the result; a
    // positive one would turn the picture upside down.
    bi.bmiHeader.biHeight = -info.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<std::uint32_t> row(static_cast<size_t>(info.bmWidth));
    HDC dc = ::GetDC(nullptr);
    // The one row wanted: rows counted from the top with a negative height.
    std::vector<std::uint32_t> all(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), all.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, dc);
    // The high byte of a 32-bit pixel carries no colour and is masked off. In a 640 wide bitmap
    // (5, 5) is element 5 * 640 + 5 = 3205.
    return all[static_cast<size_t>(y) * info.bmWidth + x] & 0xFFFFFF;
}

// Reads the four bytes from `at` on without a range check, so callers first make sure the request
// is long enough. The bytes 0, 0, 1, 223 give 1 * 256 + 223 = 479.
std::uint32_t BigEndian(const testersim::Bytes& b, size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The connection flow's two dialogs, read and answered as a user would.
class FlowDialogs {
public:
    // The watcher hands each dialog to Visit, so an object of this class has to exist before the
    // call that may open one.
    FlowDialogs()
        : m_watcher([this](kvtest::DialogWatcher&, HWND dialog, const std::wstring& caption) {
              return Visit(dialog, caption);
          }) {}
    // Reconnect this many Communication Error dialogs, then Cancel.
    void ReconnectTimes(int n) { m_reconnects = n; }
    // Returns a copy made under the lock, so a test can go through the texts while the watcher may
    // still add one.
    std::vector<std::wstring> Errors() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_errors;
    }
    int Connecting() const { return m_connecting; }

private:
    // Tells the dialogs apart by caption and answers by posting, which does not wait for the
    // dialog to handle the command. True means the dialog was one of the two and has its answer.
    bool Visit(HWND dialog, const std::wstring& caption) {
        if (caption == L"Connecting...") {
            // This dialog is cancelled as soon as it is seen, so a test in which it appears ends
            // without a connection.
            ++m_connecting;
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        }
        if (caption == L"Communication Error") {
            // The text is taken before the answer is posted, while the dialog is still there to be
            // read.
            wchar_t text[512] = {};
            ::GetDlgItemTextW(dialog, kCommErrorText, text, 512);
            {
                // The lock covers the list alone and is released before the answer goes out. The
                // counter is atomic and is tested before it is lowered: after ReconnectTimes(1)
                // the first dialog finds 1 and gets Reconnect, the second finds 0 and gets Cancel,
                // as do later ones with the count below zero.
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
    // Declared last, so it is built after the members Visit uses and destroyed before them; moved
    // up, a callback could reach a lock or list that does not exist.
    kvtest::DialogWatcher m_watcher;
};

// Ties one hosted control to one simulated analyzer at an address of the test's own. The hooks
// split the work around the control's life: the class object is registered in BeforeHosting, the
// connection closed in BeforeRelease, and the peer and the registration dropped in AfterRelease. A
// test sets the analyzer up, calls StartAnalyzer and SetAddress, then connects; one that wants a
// refusal leaves StartAnalyzer out.
class CommCtrlTest : public kvtest::HostedControl<ICommunicationControl> {
protected:
    CommCtrlTest() : HostedControl(Progid().c_str(), DIID_ICommunicationControlEvents) {}
    // Gives the class ID in braces, not a ProgID. Being static it can be called while the base is
    // still under construction, and its text lives until the process ends, so the pointer handed
    // to the base stays valid.
    static const std::string& Progid() {
        static const std::string text = ControlText();
        return text;
    }
    void BeforeHosting() override {
        registration =
            std::make_unique<kvtest::ClassObjectRegistration>(LINKCONTROLLER_DLL, CLSID_CommCtrl);
        ASSERT_TRUE(registration->registered()) << std::hex << registration->status();
    }
    // The control is null when hosting failed, and this hook must then do nothing.
    void BeforeRelease() override {
        if (control)
            control->CloseConnection();
    }
    // The peer goes first, after BeforeRelease has closed the control's end of the connection; the
    // registration goes last.
    void AfterRelease() override {
        peer.reset();
        registration.reset();
    }
    // The result of QueryInterface is dropped: a refused interface leaves the pointer null, which
    // the tests check before use.
    template <class I> kvcom::com_ptr<I> As() {
        kvcom::com_ptr<I> out;
        control->QueryInterface(__uuidof(I), out.put_void());
        return out;
    }
    // The analyzer on this test's address (neverAccept: its backlog is full).
    void StartAnalyzer(bool neverAccept = false) {
        // A copy of the analyzer's script, changed here and then moved into the peer; the flag
        // does not reach the analyzer itself.
        testersim::StreamScript script = analyzer.script();
        script.neverAccept = neverAccept;
        peer = std::make_unique<testersim::StreamPeer>(std::move(script));
        // A failed ASSERT returns from this method but not from the test, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(peer->listen(kvanalyzer::kAnalyzerPort, address)) << std::hex << address;
    }
    void SetAddress() {
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterIPAddress(
                                kvcom::Bstr(AddressText(address).c_str()).get())});
    }
    // The tests read 2 as connected and 0 as not connected; -1 remains if the getter writes
    // nothing and matches neither.
    long State() {
        long state = -1;
        control->get_ConnectionState(&state);
        return state;
    }
    // Each comparison adds 1 or 0, so the sum is the number of recorded events with this dispid
    // since the last Clear.
    int Count(DISPID id) {
        int n = 0;
        for (const kvtest::Event& e : events.Events())
            n += e.id == id;
        return n;
    }

    std::unique_ptr<kvtest::ClassObjectRegistration> registration;
    // Taken anew for each test, since the framework builds a fixture per test. The peer listens
    // here and SetAddress gives the control the same address as text.
    std::uint32_t address = OwnAddress();
    testersim::AnalyzerPersonality analyzer;
    // Null until StartAnalyzer. Declared after the analyzer whose script it plays, so it is also
    // destroyed before it.
    std::unique_ptr<testersim::StreamPeer> peer;
};

TEST_F(CommCtrlTest, TheAddressMustBeFourGroupsOfThreeDigitsAndLiveModeIsFixedOnceActivated) {
    kvcom::unique_bstr text;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_TesterIPAddress(text.put())});
    EXPECT_EQ(text.get(), nullptr) << "none accepted yet";
    // Beside the valid forms there are groups without their leading zeros, a group above 255, a
    // fourth digit and no text at all. The order matters: the last entry is refused, and
    // OpenConnection after the loop shows that a refused text also discards the address accepted
    // before it.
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

    // The flag starts TRUE before each getter, so reading FALSE proves that the getter wrote it
    // although it returns E_NOTIMPL.
    BOOL flag = TRUE;
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{control->get_ShowToolbar(&flag)});
    EXPECT_EQ(flag, FALSE);
    flag = TRUE;
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{control->get_ShowStatusBar(&flag)});
    EXPECT_EQ(flag, FALSE);
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{control->put_ShowToolbar(TRUE)});

    // Before activation the setter is accepted. ActivateLiveMode(FALSE) then activates without
    // connecting, and from there on live mode reads TRUE, although FALSE was the value last put.
    EXPECT_EQ(Hr{S_OK}, Hr{control->put_LiveMode(FALSE)});
    control->ActivateLiveMode(FALSE);
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->put_LiveMode(FALSE)}) << "fixed once activated";
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_LiveMode(&flag)});
    EXPECT_EQ(flag, TRUE);
}

// Without a connection the record's descriptive texts still answer, while whatever needs a picture
// or a link fails. No analyzer is started for this test.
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
    // The type the control reports is accepted back; another one, such as 3, is an invalid
    // argument.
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
    // The text given here comes back as the record's description.
    ASSERT_EQ(Hr{S_OK}, Hr{info->SedAdaze(kvcom::Bstr(L"cold start").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{result->GetDescription(text.put())});
    EXPECT_STREQ(text.get(), L"cold start");

    // Save writes nothing while not connected.
    kvcom::com_ptr<IStream> stream;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
    EXPECT_EQ(Hr{E_FAIL}, Hr{persist->Save(stream.get(), TRUE)});
    // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed. A size of 0
    // shows that no header was written ahead of the failure.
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
    // Starting at -1 makes the expected 0 a value that was read from the array, not one left over.
    LONG index = 0, format = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{::SafeArrayGetElement(formats.parray, &index, &format)});
    EXPECT_EQ(format, 0) << "no format while not connected";
    ::VariantClear(&formats);
    VARIANT data;
    ::VariantInit(&data);
    // CScreenExport::Export checks the format before the bitmap, so format 2 is an invalid
    // argument even though there is no picture either.
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{exporter->Export(2, &data)});
    EXPECT_EQ(Hr{E_FAIL}, Hr{exporter->BeginExport()});
    EXPECT_EQ(Hr{E_POINTER}, Hr{exporter->GetExportFormats(nullptr)});
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->SuspendLiveUpdates()});
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->ShowTesterInfo()});
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->UploadBitmaps()});
}

// As the checks below show, state 2 is the full toolbar of 150 pixels, 1 the narrow one of 68 and
// 0 the hidden one.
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
    // The toolbar is found as the child that is not the screen view, so both lookups go by the
    // view's class name.
    HWND toolbar = ChildNotOfClass(window, "KvAnalyzerScreenView");
    ASSERT_TRUE(toolbar);
    HWND view = ChildOfClass(window, "KvAnalyzerScreenView");
    ASSERT_TRUE(view);
    // The view's left edge within the control's window. GetWindowRect answers in screen
    // coordinates, and the count of 2 maps the rectangle as its two corner points.
    auto viewLeft = [&] {
        RECT r{};
        ::GetWindowRect(view, &r);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        return r.left;
    };
    // A width is a difference, so it needs no mapping from screen coordinates.
    auto width = [&] {
        RECT r{};
        ::GetWindowRect(toolbar, &r);
        return r.right - r.left;
    };
    EXPECT_EQ(width(), 150);
    EXPECT_EQ(viewLeft(), 150);
    Command(kMenuMinimize);
    EXPECT_EQ(width(), 68);
    EXPECT_EQ(viewLeft(), 68) << "the screen window moves with it";
    // The user's own command is reported to the host with the new state, 1. The two SetState calls
    // that follow leave this count unchanged.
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
    // Has to stand before OpenConnection: the checks right after that call expect the flow, with
    // any dialogs, to be over.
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
    // Closing when already disconnected succeeds and leaves the count of events at 1.
    EXPECT_EQ(Hr{S_OK}, Hr{control->CloseConnection()});
    EXPECT_EQ(Count(kOnDisconnected), 1) << "CloseConnection alone updates nothing";
}

// Two attempts are made, and each refusal brings its own error dialog; the second one is answered
// with Cancel.
TEST_F(CommCtrlTest, ARefusalShowsItsTextWithTheCodeAndReconnectTriesAgain) {
    FlowDialogs dialogs;
    dialogs.ReconnectTimes(1);
    SetAddress(); // nobody listens there: refused
    // The call succeeds although the connection was refused; the outcome shows in the state and
    // the events.
    ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
    const std::vector<std::wstring> errors = dialogs.Errors();
    ASSERT_EQ(errors.size(), 2u) << "Reconnect tried once more";
    // Searching backwards from position 0 can match at the start alone, so this checks that the
    // text begins with the sentence.
    EXPECT_EQ(errors[0].rfind(L"No connection could be made because the Analyzer refused it.", 0),
              0u)
        << testing::PrintToString(errors[0]);
    // The code is the refused-connection error of Windows Sockets as an HRESULT: 10061 is 274D in
    // hex, under the 8007 prefix for Win32 errors.
    EXPECT_NE(errors[0].find(L" (8007274D)"), std::wstring::npos)
        << testing::PrintToString(errors[0]);
    EXPECT_EQ(State(), 0);
    // One event for the whole flow, not one per refused attempt.
    EXPECT_EQ(Count(kOnDisconnected), 1);
    EXPECT_EQ(Count(kOnConnected), 0);
}

TEST_F(CommCtrlTest, ASlowConnectShowsTheConnectingDialogAndCancelEndsIt) {
    FlowDialogs dialogs;
    // With the backlog full the attempt is neither accepted nor refused, so it outlasts the wait
    // and the Connecting dialog appears, which FlowDialogs cancels.
    ASSERT_NO_FATAL_FAILURE(StartAnalyzer(true));
    SetAddress();
    ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
    EXPECT_EQ(dialogs.Connecting(), 1);
    EXPECT_TRUE(dialogs.Errors().empty()) << "a cancel is no error";
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(Count(kOnDisconnected), 1);
}

} // namespace

namespace {

// The analyzer's picture: left half white, right half black, a grey square
// at the top left (palette index = grey level; rows bottom first).
std::vector<std::uint8_t> TestPicture() {
    std::vector<std::uint8_t> pixels(640 * 480);
    for (int row = 0; row < 480; ++row) {
        // Rows are stored from the bottom, so this is the distance from the top: row 479 gives 0,
        // row 470 gives 9 and is the square's lowest, row 469 gives 10 and lies outside it.
        const int top = 479 - row;
        for (int x = 0; x < 640; ++x)
            pixels[static_cast<size_t>(row) * 640 + x] =
                (x < 10 && top < 10) ? 128 : (x < 320 ? 255 : 0);
    }
    return pixels;
}

// Follows one picture from the analyzer into the screen bitmap, then checks where the view places
// its parts and which requests clicks and keys send back.
TEST_F(CommCtrlTest, ActivatedWithConnectTheScreenShowsTheAnalyzersPictureInItsFront) {
    // An 800 x 600 screen window right of the maximized toolbar.
    ::SetWindowPos(host, nullptr, 0, 0, 950, 600, SWP_NOMOVE | SWP_NOZORDER);
    // Lets the control handle its new size before anything is measured.
    PumpPending();
    analyzer.setPicture(TestPicture());
    ASSERT_NO_FATAL_FAILURE(StartAnalyzer());
    SetAddress();
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode(TRUE)});
    EXPECT_EQ(State(), 2);
    HWND view = ChildOfClass(ControlWindow(), "KvAnalyzerScreenView");
    ASSERT_TRUE(view);
    long dib = 0;
    // The pixel is the decisive part: a handle alone does not show that the picture has been
    // drawn. Grey level 128 is 0x80 in each colour, and it sits at the top left only if the
    // bottom-first rows were placed the right way up.
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        BOOL valid = FALSE;
        control->get_ValidImage(&valid);
        control->get_DIB(&dib);
        return valid && dib &&
               PixelOf(reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(dib)), 5, 5) == 0x808080;
    })) << "the analyzer's picture in the screen bitmap";
    HBITMAP screen = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(dib));
    // One point in the white half, where x is below 320, one in the black half, and the last pixel
    // of the last row.
    EXPECT_EQ(PixelOf(screen, 100, 100), 0xFFFFFFu);
    EXPECT_EQ(PixelOf(screen, 400, 100), 0u);
    EXPECT_EQ(PixelOf(screen, 639, 479), 0u);
    // The layout: screen at (80, 20), a vertical bar only; keys below it.
    const LONG style = ::GetWindowLongW(view, GWL_STYLE);
    // The 605 rows exceed the 600 available, so a vertical bar is needed; the 686 columns still
    // fit beside it.
    EXPECT_TRUE(style & WS_VSCROLL) << "content 686 x 605 in 800 x 600";
    EXPECT_FALSE(style & WS_HSCROLL);
    HWND key1 = ::GetDlgItem(view, 124);
    ASSERT_TRUE(key1);
    RECT k{};
    ::GetWindowRect(key1, &k);
    ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&k), 2);
    EXPECT_EQ(k.left, 80 + 30);
    // Key positions are counted from the view's corner: 20 above the screen, 500 for the screen
    // with its status strip, then 42 more, which makes 562.
    EXPECT_EQ(k.top, 20 + 500 + 42);
    // 1300 wide: the centred 330 would leave the right bezel room, so 300.
    ::SetWindowPos(host, nullptr, 0, 0, 1450, 600, SWP_NOMOVE | SWP_NOZORDER);
    PumpPending();
    ::GetWindowRect(key1, &k);
    ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&k), 2);
    // The host's 1450 less the toolbar's 150 leaves 1300, and (1300 - 640) / 2 is the 330 that is
    // not used.
    EXPECT_EQ(k.left, 300 + 30);
    ::SetWindowPos(host, nullptr, 0, 0, 950, 600, SWP_NOMOVE | SWP_NOZORDER);
    // The view is 800 wide again, which puts the screen back at (80, 20) for the clicks below.
    PumpPending();

    // A click on the screen's top-left pixel is a tap (0, 479); one right of
    // the screen, or with Shift held, is none.
    analyzer.clearRequests();
    ::SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(80, 20));
    ::SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80 + 640, 20));
    ::SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 20));
    testersim::Bytes tap;
    // Looks for a request with 65 in its second byte. The ten bytes asked for cover both numbers,
    // x at 2 to 5 and y at 6 to 9, so reading them stays inside the request.
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        for (const testersim::Bytes& r : analyzer.requests())
            if (r.size() >= 10 && r[1] == 65)
                tap = r;
        return !tap.empty();
    }));
    EXPECT_EQ(BigEndian(tap, 2), 0u);
    // The tap counts y from the bottom: the top row of the 480 is 479.
    EXPECT_EQ(BigEndian(tap, 6), 479u);
    // A key: its number.
    ::SendMessageW(view, WM_COMMAND, MAKEWPARAM(121, BN_CLICKED), 0);
    testersim::Bytes key;
    // A key request carries one number, so six bytes are enough here.
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        for (const testersim::Bytes& r : analyzer.requests())
            if (r.size() >= 6 && r[1] == 66)
                key = r;
        return !key.empty();
    }));
    EXPECT_EQ(BigEndian(key, 2), 4u) << "child 121 sends key 4";
    // Counted after the key request has arrived, so taps sent before it have had their chance to
    // show up too.
    int taps = 0;
    for (const testersim::Bytes& r : analyzer.requests())
        taps += r.size() >= 2 && r[1] == 65;
    EXPECT_EQ(taps, 1) << "only the plain click on the screen";
}

// Takes the connected screen through saving, reopening, exporting and printing, then disconnects
// and checks that the view falls back to its idle picture.
TEST_F(CommCtrlTest, ConnectedTheRecordCarriesTheScreenAndDisconnectedTheIdlePictureShows) {
    analyzer.setPicture(TestPicture());
    ASSERT_NO_FATAL_FAILURE(StartAnalyzer());
    SetAddress();
    ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode(TRUE)});
    // Everything below needs the picture, so the test waits for the grey square first.
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        long dib = 0;
        control->get_DIB(&dib);
        return dib &&
               PixelOf(reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(dib)), 5, 5) == 0x808080;
    }));
    auto exporter = As<IDiagnosticExport>();
    auto persist = As<IPersistStreamInit>();
    auto result = As<IDiagnosticResult>();
    VARIANT formats;
    ::VariantInit(&formats);
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(&formats)});
    LONG index = 0, format = -1;
    ::SafeArrayGetElement(formats.parray, &index, &format);
    ::VariantClear(&formats);
    EXPECT_EQ(format, 1) << "a picture while connected";
    // The record: the capture time stays 0 in the stream although the host
    // asked for a time stamp.
    DATE stamp = 0;
    // Asked for before Save on purpose of the check below: the time given to the host must not
    // turn up in the stream.
    ASSERT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&stamp)});
    EXPECT_GT(stamp, 0.0);
    kvcom::com_ptr<IStream> stream;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(stream.get(), TRUE)});
    // Reopened by the image viewer's ProgID, it shows the screen; the
    // viewer's double (made here in the real control's place) shows what the
    // stream holds.
    CLSID viewerId{};
    ASSERT_EQ(Hr{S_OK}, Hr{::CLSIDFromProgID(L"KvImageViewer.ImageViewerCtrl", &viewerId)});
    // Registered before the viewer is created from its ProgID. The viewer's pointers are declared
    // later and so are released before this registration ends.
    kvtest::ClassObjectRegistration viewerDouble(KV_CONTRACTSIM_DLL, viewerId);
    ASSERT_TRUE(viewerDouble.registered());
    kvcom::com_ptr<IPersistStreamInit> viewer;
    ASSERT_EQ(Hr{S_OK}, Hr{viewer.create_instance(L"KvImageViewer.ImageViewerCtrl")});
    LARGE_INTEGER zero{};
    // Saving left the stream's position behind the last byte; without the rewind Load would find
    // nothing to read.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(Hr{S_OK}, Hr{viewer->Load(stream.get())});
    kvcom::com_ptr<IDiagnosticResult> reopened;
    ASSERT_EQ(Hr{S_OK}, Hr{viewer->QueryInterface(IID_IDiagnosticResult, reopened.put_void())});
    kvcom::com_ptr<IDispatch> script;
    ASSERT_EQ(Hr{S_OK}, Hr{viewer->QueryInterface(IID_IDispatch, script.put_void())});
    // The viewer double's own TimeStamp property (dispid 2) holds the
    // stream's capture time, 0 when none was set.
    DISPPARAMS none{};
    VARIANT saved;
    ::VariantInit(&saved);
    ASSERT_EQ(Hr{S_OK}, Hr{script->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &saved,
                                          nullptr, nullptr)});
    EXPECT_EQ(saved.vt, VT_DATE);
    EXPECT_EQ(saved.date, 0.0) << "no capture time was set";
    kvcom::unique_bstr text;
    ASSERT_EQ(Hr{S_OK}, Hr{reopened->GetEquipmentID(text.put())});
    EXPECT_STREQ(text.get(), L"Karst E8 Engine Analyzer");
    kvcom::com_ptr<IDiagnosticExport> shown;
    ASSERT_EQ(Hr{S_OK}, Hr{viewer->QueryInterface(IID_IDiagnosticExport, shown.put_void())});
    VARIANT dib;
    ::VariantInit(&dib);
    ASSERT_EQ(Hr{S_OK}, Hr{shown->Export(1, &dib)});
    // The viewer's double hands out a global memory handle, which is locked for reading and freed
    // by the caller. The control's own export further down gives a plain address, which the caller
    // must not free.
    HGLOBAL memory = reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(dib.lVal));
    const auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(memory));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->biWidth, 640);
    // The picture's 480 rows and 20 more for the strip.
    EXPECT_EQ(header->biHeight, 500) << "the screen with its status strip";
    ::GlobalUnlock(memory);
    ::GlobalFree(memory);

    // Export: the control's DIB, 640 wide.
    VARIANT own;
    ::VariantInit(&own);
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->Export(1, &own)});
    // The address is read directly, and before EndExport, since the control keeps the DIB no
    // longer than the export lasts.
    const auto* ownHeader =
        reinterpret_cast<const BITMAPINFOHEADER*>(static_cast<INT_PTR>(own.lVal));
    EXPECT_EQ(ownHeader->biWidth, 640);
    EXPECT_EQ(Hr{S_OK}, Hr{exporter->EndExport()});

    // Printing into a rectangle too low without the full-page flag: more pages.
    auto print = As<IDiagnosticPrint>();
    HDC screenDc = ::GetDC(nullptr);
    // A metafile takes the drawing in place of a printer; the screen's DC serves as its reference
    // device.
    HDC emf = ::CreateEnhMetaFileW(screenDc, nullptr, nullptr, nullptr);
    // Neither TRUE nor FALSE, so the check after the call shows that the flag was written.
    short more = 7;
    long reached = 0;
    // The rectangle runs from 100 to 300, which is 200 units or about a seventh of an inch high.
    // Waiting for another page is still a success.
    EXPECT_EQ(Hr{S_OK},
              Hr{print->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<UINT_PTR>(emf)), 0,
                                  FALSE, 0, 100, 10000, 300, &more, &reached)});
    EXPECT_EQ(more, TRUE);
    EXPECT_EQ(reached, 100) << "nothing drawn";
    // Left and right are both 100, and an empty width fails even with the full-page flag set.
    EXPECT_EQ(Hr{E_FAIL},
              Hr{print->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<UINT_PTR>(emf)), 0, TRUE,
                                  100, 0, 100, 10000, &more, &reached)})
        << "no width";
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(emf));
    ::ReleaseDC(nullptr, screenDc);

    // Disconnected: the idle picture covers the view; nothing to save.
    Command(32772);
    EXPECT_EQ(State(), 0);
    HWND view = ChildOfClass(ControlWindow(), "KvAnalyzerScreenView");
    // The idle picture is a child of the screen view, not of the control's window.
    HWND idle = ChildOfClass(view, "KvAnalyzerBitmapPane");
    ASSERT_TRUE(idle);
    EXPECT_TRUE(::IsWindowVisible(idle));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(view, 124))) << "keys hidden";
    ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    // A connection that has ended leaves nothing to save, even though this one had shown a
    // picture.
    EXPECT_EQ(Hr{E_FAIL}, Hr{persist->Save(stream.get(), TRUE)});
}

} // namespace

namespace {

// Reads a key's default value when no name is given. A value that is absent or does not fit comes
// back as a marker text, so a failed comparison shows it plainly.
std::wstring RegText(const wchar_t* key, const wchar_t* value = nullptr) {
    wchar_t text[512] = {};
    // The size is in bytes, not characters: 1024 for the 512 wide characters, terminator included.
    DWORD size = sizeof text;
    if (::RegGetValueW(HKEY_CLASSES_ROOT, key, value, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return L"<missing>";
    return text;
}

// What the build's registration wrote into the prefix for the control.
TEST(CommCtrlRegistration, TheClassAndItsProgIdsAreTheControlsWithItsTypeLibrary) {
    const wchar_t* clsid = L"CLSID\\{E9009B9F-2A77-11D4-B61F-00C04F495EA4}";
    // The entries close a circle: the class names its two ProgIDs, the one without a version leads
    // to the versioned one through CurVer, and that one leads back to the class.
    const struct {
        std::wstring key;
        const wchar_t* value;
        std::wstring expected;
    } cases[] = {
        {clsid, nullptr, L"Darnovel KarstE8 Comm Controller"},
        {std::wstring(clsid) + L"\\ProgID", nullptr, L"LinkController.CommCtrl.1"},
        {std::wstring(clsid) + L"\\VersionIndependentProgID", nullptr, L"LinkController.CommCtrl"},
        {std::wstring(clsid) + L"\\TypeLib", nullptr, L"{E9009B92-2A77-11D4-B61F-00C04F495EA4}"},
        {std::wstring(clsid) + L"\\Version", nullptr, L"1.0"},
        {std::wstring(clsid) + L"\\MiscStatus\\1", nullptr, L"131473"},
        {std::wstring(clsid) + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {L"LinkController.CommCtrl\\CurVer", nullptr, L"LinkController.CommCtrl.1"},
        {L"LinkController.CommCtrl.1\\CLSID", nullptr, L"{E9009B9F-2A77-11D4-B61F-00C04F495EA4}"},
    };
    for (const auto& c : cases) {
        // Names the key in a failure, which would otherwise show the two texts alone.
        SCOPED_TRACE(testing::PrintToString(c.key));
        EXPECT_EQ(RegText(c.key.c_str(), c.value), c.expected);
    }
    // Searched for the file name, as the folder in front of it depends on where the build put the
    // control.
    const std::wstring server = RegText((std::wstring(clsid) + L"\\InprocServer32").c_str());
    EXPECT_NE(server.find(L"LinkController.dll"), std::wstring::npos) << "the real control";
    EXPECT_NE(RegText((std::wstring(clsid) + L"\\ToolboxBitmap32").c_str()).find(L", 101"),
              std::wstring::npos);
}

// The dispids a late-bound host calls the members by.
TEST_F(CommCtrlTest, TheMembersAnswerByTheirDispids) {
    // Hosts may have stored these numbers, so a member that is renumbered breaks them even if its
    // name stays.
    const std::pair<const wchar_t*, DISPID> members[] = {
        {L"ConnectionState", 1},   {L"ActivateLiveMode", 2},
        {L"CloseConnection", 3},   {L"OpenConnection", 4},
        {L"LiveMode", 5},          {L"DIB", 6},
        {L"TesterIPAddress", 7},   {L"ShowToolbar", 8},
        {L"ShowStatusBar", 9},     {L"ValidImage", 10},
        {L"ShowTesterInfo", 11},   {L"UploadBitmaps", 12},
        {L"CancelUpload", 13},     {L"SuspendLiveUpdates", 14},
        {L"ResumeLiveUpdates", 15}};
    for (const auto& [name, dispid] : members) {
        // The call takes names as non-const text, hence the cast.
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        // -1 is the dispid for an unknown name and equals none in the table.
        DISPID got = -1;
        EXPECT_EQ(Hr{S_OK}, Hr{control->GetIDsOfNames(IID_NULL, names, 1, 0, &got)})
            << testing::PrintToString(std::wstring(name));
        EXPECT_EQ(got, dispid) << testing::PrintToString(std::wstring(name));
    }
}

// A screen reply that never comes: before the first image the user is told
// the analyzer failed to respond; after images the link just ends.
TEST_F(CommCtrlTest, AScreenTimeOutBeforeTheFirstImageIsReportedAfterItIsNot) {
    // One round per case; `imageFirst` decides which request goes unanswered and `boxExpected`
    // whether the user is told.
    struct Case {
        const char* what;
        bool imageFirst;
        bool boxExpected;
    };
    for (const Case c :
         {Case{"before any image", false, true}, Case{"after images", true, false}}) {
        SCOPED_TRACE(c.what);
        // A watcher of its own for each round, so a box seen in the first does not count in the
        // second.
        kvtest::DialogWatcher boxes;
        // With 63 unanswered no first image arrives. In the other round it is answered, and 64,
        // the request of the live updates, is silenced later.
        analyzer.setSilent(63, !c.imageFirst);
        analyzer.setSilent(64, false);
        // A new address keeps the second round apart from the socket the first one listened on.
        address = OwnAddress();
        ASSERT_NO_FATAL_FAILURE(StartAnalyzer());
        SetAddress();
        // Both rounds use the same control, so its events are cleared to let the count below start
        // from 0.
        events.Clear();
        ASSERT_EQ(Hr{S_OK}, Hr{control->ActivateLiveMode(TRUE)});
        ASSERT_EQ(State(), 2);
        if (c.imageFirst) {
            ASSERT_TRUE(kvtest::PumpUntil([&] {
                BOOL valid = FALSE;
                long dib = 0;
                control->get_ValidImage(&valid);
                control->get_DIB(&dib);
                return valid && dib;
            }));
            // Waits until a request 64 has been seen before silencing it, so that the time-out
            // falls in the running updates and not in the start.
            ASSERT_TRUE(kvtest::PumpUntil([&] {
                for (std::uint16_t id : analyzer.requestIds())
                    if (id == 64)
                        return true;
                return false;
            })) << "the live updates run";
            analyzer.setSilent(64, true);
        }
        // The control has to reach its own time-out first, so this wait gets a limit of its own.
        ASSERT_TRUE(kvtest::PumpUntil([&] { return State() == 0; }, 20000))
            << "the time-out ends the connection";
        EXPECT_EQ(Count(kOnDisconnected), 1);
        if (c.boxExpected)
            EXPECT_TRUE(kvtest::PumpUntil(
                [&] { return boxes.SawText(L"The Analyzer failed to respond."); }, 5000));
        else
            EXPECT_TRUE(boxes.Seen().empty()) << "no box after images had arrived";
        // The next round sets a new address, which is refused while connected, so the connection
        // is closed before the peer goes.
        control->CloseConnection();
        peer.reset();
    }
}

} // namespace
