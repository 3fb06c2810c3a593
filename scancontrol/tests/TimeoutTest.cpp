// What the hosted control does when the VCI fails it: a connect slower than
// the wait shows "Connecting...", which closes by itself; a VCI that
// configures nothing, that falls silent once live, or that reports an error
// is dropped with its message; sub-applications reach the host.
#include "ScanControlFixture.h"

#include "kvtesting/DialogWatcher.h"

#include <atomic>
#include <chrono>

namespace {

using namespace scantest;
using namespace std::chrono_literals;

// Records the "Connecting..." dialog and leaves it to close by itself;
// every other dialog is answered as the watcher is told.
kvtest::DialogWatcher::SpecialVisitor leaveConnecting() {
    // Returning false hands the dialog back to the watcher's ordinary answering. Returning true
    // marks it as dealt with here, so no button is pressed in it.
    return [](kvtest::DialogWatcher& w, HWND dialog, const std::wstring& caption) {
        if (caption != L"Connecting...")
            return false;
        w.Record({caption, kvtest::WindowTextOf(::GetDlgItem(dialog, IDC_MESSAGE_TEXT)), {}},
                 dialog, true);
        return true;
    };
}

bool sawCaption(const kvtest::DialogWatcher& w, const std::wstring& caption) {
    for (const kvtest::SeenWindow& s : w.Seen())
        if (s.caption == caption)
            return true;
    return false;
}

using Timeouts = HostedScan;

// The simulated VCI never accepts, so the wait runs out. OpenConnection still returns S_OK; the
// failure shows in the state and in the second dialog.
TEST_F(Timeouts, ASlowConnectShowsConnectingWhichClosesWhenTheResultComes) {
    kvtest::DialogWatcher watcher(leaveConnecting(), IDC_MESSAGE_TEXT);
    watcher.AnswerWith(IDCANCEL);
    vcisim::Script script;
    script.mode = vcisim::Script::Mode::NeverAccept;
    startVci(script, 128);
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    const DWORD start = ::GetTickCount();
    ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
    const DWORD spent = ::GetTickCount() - start;
    EXPECT_EQ(KarstS2_STATE_NOT_CONNECTED, state());
    // The bound sits half a second under the 5 s wait, which leaves room for the coarse steps of
    // the tick count.
    EXPECT_GE(spent, 4500u); // the link's own 5 s
    const auto seen = watcher.Seen();
    // Exactly two dialogs, in this order: the waiting dialog, which the visitor left alone, and
    // then the failure message, which the watcher answers with IDCANCEL.
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(L"Connecting...", seen[0].caption);
    EXPECT_EQ(L"Establishing communication with the VCI....PLEASE WAIT.", seen[0].text);
    EXPECT_EQ(L"Communication Error", seen[1].caption);
    // Position 0 means the text begins with these words; what follows the parenthesis is left
    // open.
    EXPECT_EQ(0u, seen[1].text.find(L"A communication failure occurred. ("));
}

TEST_F(Timeouts, CancellingTheConnectIsSilent) {
    kvtest::DialogWatcher watcher(
        [](kvtest::DialogWatcher& w, HWND dialog, const std::wstring& caption) {
            if (!w.TakeCancel(caption))
                return false;
            // The dialog is recorded before it is cancelled, while its window still exists. The
            // cancel is posted rather than sent, so this visitor returns before the dialog acts on
            // it.
            w.Record({caption, {}, {}}, dialog, true);
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        },
        IDC_MESSAGE_TEXT);
    watcher.CancelWhenOpen(L"Connecting...");
    vcisim::Script script;
    script.mode = vcisim::Script::Mode::NeverAccept;
    startVci(script, 133);
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
    EXPECT_EQ(KarstS2_STATE_NOT_CONNECTED, state());
    // The link's own time-out passes without a message.
    kvtest::PumpFor(2000);
    const auto seen = watcher.Seen();
    // A count of one proves the silence: a failure message after the cancel would have been
    // recorded as a second dialog.
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(L"Connecting...", seen[0].caption);
    EXPECT_EQ(0, count(kOnConnected));
}

TEST_F(Timeouts, AVciThatConfiguresNothingIsDroppedAfterTwentySeconds) {
    kvtest::DialogWatcher watcher({}, IDC_MESSAGE_TEXT);
    vcisim::Script script;
    script.mode = vcisim::Script::Mode::Silent;
    startVci(script, 129);
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    const DWORD start = ::GetTickCount();
    ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
    // The accepted link already counts as connected, although nothing has been configured.
    // kOnConnected is a separate, later step, which is why its count is still 0 at the end.
    EXPECT_EQ(KarstS2_STATE_CONNECTED, state());
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return sawCaption(watcher, L"Communication Failure"); }, 40000));
    // start was taken before OpenConnection, so the measured time includes the connect and can
    // only exceed the configuration wait. The unsigned subtraction also holds when the tick count
    // wraps.
    EXPECT_GE(::GetTickCount() - start, 20000u);
    EXPECT_EQ(KarstS2_STATE_NOT_CONNECTED, state());
    EXPECT_TRUE(watcher.SawText(L"Configuration of the VCI failed."));
    EXPECT_EQ(0, count(kOnConnected));
}

TEST_F(Timeouts, AVciSilentOnceLiveIsDroppedTenToElevenSecondsAfterItsLastReply) {
    kvtest::DialogWatcher watcher;
    // The answer lambda captures by value and is moved into the simulator, so the flag and the
    // time stamp are shared pointers: the test and the lambda then see the same two atomics.
    auto silent = std::make_shared<std::atomic<bool>>(false);
    auto lastReply = std::make_shared<std::atomic<DWORD>>(0);
    vcisim::Script script = vcisim::scanVci();
    auto answer = script.answer;
    script.answer = [=](const vcisim::Bytes& request) {
        if (*silent)
            return std::vector<vcisim::Bytes>{};
        // Only a request that got a real reply moves the time stamp, so the time-out below is
        // measured from the last thing the VCI said, not from the last poll it was sent.
        auto replies = answer(request);
        if (!replies.empty())
            *lastReply = ::GetTickCount();
        return replies;
    };
    vci = std::make_unique<vcisim::VciSim>(std::move(script));
    ASSERT_TRUE(vci->start(INADDR_LOOPBACK + 130 - 1, vcisim::kVciPort));
    setAddress(addressOf(130));
    ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
    ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
    ASSERT_TRUE(kvtest::PumpUntil([&] { return count(kOnConnected) > 0; }));
    kvcom::unique_bstr description(L"Asian");
    ASSERT_EQ(Hr{S_OK}, Hr{control->LaunchApplication(description.get())});
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        // A bitmap handle other than 0 is the sign that the screen is live; the silence must not
        // begin before that, or another time-out would be tested.
        LONG bitmap = 0;
        return SUCCEEDED(control->get_DIB(&bitmap)) && bitmap != 0;
    }));
    // Still connected while the VCI answers its polls.
    kvtest::PumpFor(1500);
    EXPECT_EQ(KarstS2_STATE_CONNECTED, state());
    *silent = true;
    ASSERT_TRUE(kvtest::PumpUntil(
        [&] { return watcher.SawText(L"Response timeout - the VCI failed to respond."); }, 20000));
    const DWORD after = ::GetTickCount() - lastReply->load();
    // The upper bound allows one second more than the eleven in the test's name, for the pumping
    // and for the dialog to be seen.
    EXPECT_GE(after, 10000u);
    EXPECT_LE(after, 12000u);
    EXPECT_EQ(L"Error", watcher.Seen().at(0).caption);
    EXPECT_EQ(KarstS2_STATE_NOT_CONNECTED, state());
}

TEST_F(Timeouts, AVciErrorDisconnectsAndShowsItsTextsLineByLine) {
    kvtest::DialogWatcher watcher({}, IDC_VCI_ERROR_TEXT);
    connectAndLaunch(131);
    // Three zero-ended texts follow the leading bytes, each with other line ends: "\r\n" and "\n"
    // in the first, "\n\r" in the second, "\n\n" in the third. The checks below expect "\n\r" to
    // count as one line end and "\n\n" as two, which leaves an empty line.
    const vcisim::Bytes report{7,   0,    0,    0,   0x2A, 'A', '\r', '\n', 'B', '\n', 0,
                               'A', '\n', '\r', 'B', 0,    'A', '\n', '\n', 'B', 0};
    ASSERT_TRUE(vci->send(report));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return sawCaption(watcher, L"VCI Error"); }));
    EXPECT_EQ(KarstS2_STATE_NOT_CONNECTED, state());
    const std::wstring text = watcher.Seen().at(0).text;
    // Each of the VCI's line ends is one line of the dialog.
    EXPECT_NE(std::wstring::npos, text.find(L"A\r\nB\r\n")) << text.c_str();
    EXPECT_NE(std::wstring::npos, text.find(L"\r\nA\r\nB\r\n")) << text.c_str();
    EXPECT_NE(std::wstring::npos, text.find(L"A\r\n\r\nB")) << text.c_str();
    // Catches a line end that was passed through unconverted anywhere in the text, also outside
    // the three fragments searched for above.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == L'\n')
            EXPECT_TRUE(i > 0 && text[i - 1] == L'\r') << "a bare line feed at " << i;
}

TEST_F(Timeouts, ASubApplicationAfterTheLiveScreenReachesTheHost) {
    connectAndLaunch(132);
    ASSERT_TRUE(vci->send({9, 9, 0}));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return count(kOnSubApplication) > 0; }));
    const auto all = events.Events();
    // The pointer refers into the local copy of the events, so that copy must outlive it. With
    // several matches the last one wins.
    const kvtest::Event* sub = nullptr;
    for (const kvtest::Event& e : all)
        if (e.id == kOnSubApplication)
            sub = &e;
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(VT_INT, sub->vt);
    EXPECT_EQ(9, sub->value);
    LONG id = 0;
    // Both outputs start with values other than the expected ones, so the checks fail if
    // GetSubApplicationInfo leaves either of them unwritten.
    KarstS2RS232Option option = KarstS2_RS232_OPTION_MFT;
    ASSERT_EQ(Hr{S_OK}, Hr{control->GetSubApplicationInfo(&id, &option)});
    EXPECT_EQ(9, id);
    EXPECT_EQ(KarstS2_RS232_OPTION_NONE, option);
}

} // namespace
