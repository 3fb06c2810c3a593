// The choices of a snaplist run without the control: how a snaplist starts,
// when a trouble-code trigger warns, when frames complete a recording, and
// the pause after a recording during which other messages run.
#include "SnaplistRuns.h"

#include "obdcore/SnaplistConfigBase.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

namespace {

using Then = CSnaplistRuns::StartPlan::Then;

// Gives the base class the Serialize override it needs to be instantiated. It does nothing, as the
// tests set and read plain fields and do not stream them.
class TestConfig : public CSnaplistConfigBase {
public:
    void Serialize(CByteStream&, bool, std::uint32_t) override {}
};

// The id is the same for each config made here, so a test that needs a second snaplist has to
// change it, as the trigger test does with 8.
TestConfig Config(std::vector<std::int32_t> ddps, std::int32_t confirmed, std::int32_t pending,
                  std::int32_t infoFlag = 0) {
    TestConfig c;
    c.id = 7;
    c.requestDdps = std::move(ddps);
    c.confirmedDtcs = confirmed;
    c.pendingDtcs = pending;
    c.auxiliaryFlag2 = infoFlag;
    return c;
}

TEST(SnaplistRuns, ASnaplistStartsWithItsDdpsOrItsCodesAndOneWithNeitherIsRefused) {
    // DDPs decide first: with any present the plan is RunSupport, whatever the codes say. Without
    // them one code or information flag is enough for BeginData. The freeze frame column follows
    // the stored codes alone, so pending codes leave it false.
    const struct {
        const char* name;
        TestConfig config;
        bool ddps, freezeFrame;
        Then then;
    } cases[] = {
        {"DDPs", Config({12, 13}, 0, 0), true, false, Then::RunSupport},
        {"DDPs and stored codes", Config({12}, 1, 0), true, true, Then::RunSupport},
        {"stored codes only", Config({}, 1, 0), false, true, Then::BeginData},
        {"pending codes only", Config({}, 0, 1), false, false, Then::BeginData},
        {"vehicle information only", Config({}, 0, 0, 1), false, false, Then::BeginData},
        {"nothing", Config({}, 0, 0), false, false, Then::Refuse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CSnaplistRuns::StartPlan plan = CSnaplistRuns::PlanStart(c.config);
        EXPECT_EQ(plan.supportedDdps, c.ddps);
        EXPECT_EQ(plan.freezeFrameDtcs, c.freezeFrame);
        EXPECT_EQ(plan.then, c.then);
    }
}

TEST(SnaplistRuns, ATroubleCodeTriggerWarnsForASnaplistWithoutCodesOncePerSnaplist) {
    const struct {
        const char* name;
        std::int32_t condition;
        TestConfig config;
        bool warns;
    } cases[] = {
        {"manual trigger", 1, Config({12}, 0, 0), false},
        {"any code", 2, Config({12}, 0, 0), true},
        {"specific codes", 3, Config({12}, 0, 0), true},
        {"any code, snaplist reads stored codes", 2, Config({12}, 1, 0), false},
        {"specific codes, snaplist reads pending codes", 3, Config({12}, 0, 1), false},
    };
    // A fresh object for each row means that no warning has been accepted yet, so the result
    // depends on the condition and the config alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSnaplistRuns runs;
        EXPECT_EQ(runs.NeedsDtcTriggerWarning(c.config, c.condition), c.warns);
    }

    // Acceptance is tied to the snaplist id: after 7 is accepted, 7 no longer warns while 8, with
    // otherwise equal settings, still does. Forgetting makes 7 warn again.
    CSnaplistRuns runs;
    TestConfig first = Config({12}, 0, 0);
    TestConfig other = first;
    other.id = 8;
    runs.AcceptDtcTriggerWarning(first.id);
    EXPECT_FALSE(runs.NeedsDtcTriggerWarning(first, 2));
    EXPECT_TRUE(runs.NeedsDtcTriggerWarning(other, 2));
    runs.ForgetDtcTriggerWarning();
    EXPECT_TRUE(runs.NeedsDtcTriggerWarning(first, 2));
}

TEST(SnaplistRuns, OnlyFramesAddedToARunningSnaplistWhoseStopIsDueCompleteTheRecording) {
    // The first row meets all the conditions and each later row changes one of them, so a failing
    // row points at the condition that was not respected.
    const struct {
        const char* name;
        OperationMode mode;
        OperationPurpose purpose;
        bool added, stopDue, complete;
    } cases[] = {
        {"snaplist, stop due", OperationMode::Retrieval, OperationPurpose::Snaplist, true, true,
         true},
        {"no frames added", OperationMode::Retrieval, OperationPurpose::Snaplist, false, true,
         false},
        {"stop not due", OperationMode::Retrieval, OperationPurpose::Snaplist, true, false, false},
        {"vehicle health", OperationMode::Retrieval, OperationPurpose::VehicleHealth, true, true,
         false},
        {"ending for the editor", OperationMode::EndingForEditor, OperationPurpose::Snaplist, true,
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COperationState op;
        op.mode = c.mode;
        op.purpose = c.purpose;
        EXPECT_EQ(CSnaplistRuns::RecordingComplete(op, c.added, c.stopDue), c.complete);
    }
}

// Messages posted before the pause run during it, and see it.
struct PauseProbe {
    CSnaplistRuns* runs = nullptr;
    int seen = 0;
    int seenInPause = 0;
};
PauseProbe g_probe;

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP) {
        ++g_probe.seen;
        // Asked while the message is being handled, which shows whether the pause flag is already
        // set when the pause dispatches messages.
        if (g_probe.runs->InRecordingPause())
            ++g_probe.seenInPause;
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(SnaplistRuns, MessagesRunDuringTheRecordingPauseAndSeeIt) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = L"KvSnaplistPauseProbe";
    wc.hInstance = ::GetModuleHandleW(nullptr);
    ASSERT_NE(::RegisterClassW(&wc), 0);
    // A message-only window is never shown and gets no broadcasts, but it does receive posted
    // messages, which is all the test needs.
    HWND window = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    CSnaplistRuns runs;
    // Has to be set before a WM_APP message is dispatched, because ProbeProc uses the pointer
    // without a check.
    g_probe.runs = &runs;
    // Posting only queues the messages. Nothing dispatches them before RunRecordingPause, so both
    // counters reach 2 only if the pause itself runs a message loop.
    ASSERT_TRUE(::PostMessageW(window, WM_APP, 0, 0));
    ASSERT_TRUE(::PostMessageW(window, WM_APP, 0, 0));
    EXPECT_FALSE(runs.InRecordingPause());
    runs.RunRecordingPause(100);
    // The flag has to be down again once the call returns, or later code would believe that a
    // pause is still going on.
    EXPECT_FALSE(runs.InRecordingPause());
    EXPECT_EQ(g_probe.seen, 2);
    EXPECT_EQ(g_probe.seenInPause, 2);
    ::DestroyWindow(window);
    // Drops the pointer to the local `runs`, which ends with this test, and sets the counters back
    // to zero.
    g_probe = PauseProbe{};
}

} // namespace
