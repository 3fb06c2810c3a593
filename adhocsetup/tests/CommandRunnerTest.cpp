#include "CommandRunner.h"
#include "RecordingLog.h"
#include "RunProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace {

using adhoc::CCommandRunner;
using adhoctest::RecorderPath;
using adhoctest::RecordingLog;

struct Event {
    std::string kind;
    std::wstring name;
    int priority;
    std::chrono::steady_clock::time_point at;
};

class RecordingListener : public adhoc::ICommandRunnerListener {
public:
    void CommandCompleteEvent(const std::wstring& n) override { Add("complete", n); }
    void CommandErrorEvent(const std::wstring& n) override { Add("error", n); }
    void CommandTimedOutEvent(const std::wstring& n) override { Add("timeout", n); }
    void CommandCanceledEvent(const std::wstring& n) override { Add("canceled", n); }

    std::vector<Event> Events() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    bool WaitForEvents(size_t n, int boundMs) {
        for (int waited = 0; waited < boundMs; waited += 20) {
            if (Events().size() >= n)
                return true;
            Sleep(20);
        }
        return Events().size() >= n;
    }

private:
    void Add(const char* kind, const std::wstring& name) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.push_back(
            {kind, name, GetThreadPriority(GetCurrentThread()), std::chrono::steady_clock::now()});
    }
    std::mutex m_lock;
    std::vector<Event> m_events;
};

std::wstring Command(const std::wstring& args) {
    return L"\"" + RecorderPath() + L"\" " + args;
}

struct ExitCase {
    const wchar_t* script;
    const char* expected;
};

TEST(CommandRunner, ReportsEachOutcomeOnceUnderTheCommandsName) {
    const ExitCase cases[] = {{L"0", "complete"}, {L"1", "error"}, {L"87", "error"}};
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.expected);
        RecordingLog log("runner-exit.log");
        log.SetExitScript(c.script);
        RecordingListener listener;
        CCommandRunner runner(&listener);
        ASSERT_TRUE(runner.ExecCommand(Command(L"wlan show"), L"step", 0));
        ASSERT_TRUE(listener.WaitForEvents(1, 20000));
        Sleep(200); // a second event would come at once after the first
        const auto events = listener.Events();
        ASSERT_EQ(1u, events.size());
        EXPECT_EQ(c.expected, events[0].kind);
        EXPECT_EQ(L"step", events[0].name);
        EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, events[0].priority);
        ASSERT_EQ(1u, log.Lines().size());
    }
}

TEST(CommandRunner, StartsTheChildHiddenWithItsCommandLineUnchanged) {
    RecordingLog log("runner-show.log");
    RecordingListener listener;
    CCommandRunner runner(&listener);
    const std::wstring line = Command(L"wlan connect name=\"12345678\" ssid=\"12345678\"  x");
    ASSERT_TRUE(runner.ExecCommand(line, L"hidden", 0));
    ASSERT_TRUE(listener.WaitForEvents(1, 20000));
    ASSERT_TRUE(runner.ExecCommand(line, L"shown", 1));
    ASSERT_TRUE(listener.WaitForEvents(2, 20000));
    const auto lines = log.Lines();
    ASSERT_EQ(2u, lines.size());
    const std::string text(line.begin(), line.end());
    EXPECT_EQ("show=0 cmdline=" + text, lines[0]); // SW_HIDE
    EXPECT_EQ("show=default cmdline=" + text, lines[1]);
    const auto events = listener.Events();
    EXPECT_EQ(L"hidden", events[0].name);
    EXPECT_EQ(L"shown", events[1].name);
}

TEST(CommandRunner, AProgramThatDoesNotExistIsAnErrorWithTheCreationError) {
    RecordingListener listener;
    CCommandRunner runner(&listener);
    ASSERT_TRUE(runner.ExecCommand(L"kv-no-such-program wlan show", L"missing", 0));
    ASSERT_TRUE(listener.WaitForEvents(1, 20000));
    EXPECT_EQ("error", listener.Events()[0].kind);

    bool timedOut = true;
    DWORD exitCode = 5;
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND),
              adhoc::runProcess2(L"kv-no-such-program wlan show", 30, 0, timedOut, exitCode));
    EXPECT_FALSE(timedOut);
}

TEST(CommandRunner, ABareProgramNameIsTheSystemFoldersProgram) {
    wchar_t system[MAX_PATH] = L"";
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring sys = system;
    struct Case {
        const wchar_t* line;
        std::wstring program;
    } cases[] = {
        {L"netsh wlan show", sys + L"\\netsh.exe"},
        {L"netsh", sys + L"\\netsh.exe"},
        {L"\"C:\\tools\\a b.exe\" x", L"C:\\tools\\a b.exe"},
        {L"C:\\tools\\x.exe y", L"C:\\tools\\x.exe"},
        {L"tools\\netsh.exe x", L""}, // relative: would search the current folder
        {L"\"unterminated x", L""},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.program, adhoc::ProgramPathOf(c.line))
            << std::string(c.line, c.line + wcslen(c.line));
}

// Sets a flag from inside the run, where Run looks for it.
class FlaggingRunner : public CCommandRunner {
public:
    enum class Flag { kCancel, kClose };
    FlaggingRunner(adhoc::ICommandRunnerListener* l, Flag f) : CCommandRunner(l), m_flag(f) {}

protected:
    bool Initialize() override {
        const bool ok = CCommandRunner::Initialize();
        // On its own thread neither call waits; both set the flag.
        if (m_flag == Flag::kCancel)
            Cancel();
        else
            Close(0);
        return ok;
    }

private:
    Flag m_flag;
};

TEST(CommandRunner, TheCancelFlagGivesOnlyCanceledAndTheCloseFlagNothing) {
    for (auto flag : {FlaggingRunner::Flag::kCancel, FlaggingRunner::Flag::kClose}) {
        RecordingLog log("runner-flags.log");
        RecordingListener listener;
        {
            FlaggingRunner runner(&listener, flag);
            runner.ExecCommand(Command(L"x"), L"flagged", 0);
            for (int i = 0; i < 500 && runner.IsRunning(); ++i)
                Sleep(10);
            EXPECT_FALSE(runner.IsRunning());
        }
        const auto events = listener.Events();
        if (flag == FlaggingRunner::Flag::kCancel) {
            ASSERT_EQ(1u, events.size());
            EXPECT_EQ("canceled", events[0].kind);
        } else {
            EXPECT_TRUE(events.empty());
        }
        EXPECT_TRUE(log.Lines().empty()) << "no process may start";
    }
}

TEST(CommandRunner, CancelEndsARunningChildAtOnceAndReportsOnlyCanceled) {
    RecordingLog log("runner-cancel.log");
    log.SetExitScript(L"wait");
    RecordingListener listener;
    CCommandRunner runner(&listener);
    ASSERT_TRUE(runner.ExecCommand(Command(L"x"), L"long", 0));
    for (int i = 0; i < 1000 && log.Lines().empty(); ++i)
        Sleep(10);
    ASSERT_EQ(1u, log.Lines().size());
    const auto before = std::chrono::steady_clock::now();
    runner.Cancel();
    ASSERT_TRUE(listener.WaitForEvents(1, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_FALSE(runner.IsRunning());
    const auto events = listener.Events();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("canceled", events[0].kind);
}

TEST(CommandRunner, ExecWhileARunGoesClosesItFirstAndRunsTheNewCommand) {
    RecordingLog log("runner-again.log");
    log.SetExitScript(L"wait");
    RecordingListener listener;
    CCommandRunner runner(&listener);
    ASSERT_TRUE(runner.ExecCommand(Command(L"first"), L"first", 0));
    for (int i = 0; i < 1000 && log.Lines().empty(); ++i)
        Sleep(10);
    log.SetExitScript(L"0");
    ASSERT_TRUE(runner.ExecCommand(Command(L"second"), L"second", 0));
    ASSERT_TRUE(listener.WaitForEvents(1, 20000));
    const auto events = listener.Events();
    ASSERT_EQ(1u, events.size()) << "the closed run reports nothing";
    EXPECT_EQ("complete", events[0].kind);
    EXPECT_EQ(L"second", events[0].name);
}

TEST(CommandRunner, DestructionDuringARunReturnsWithinTheBound) {
    RecordingLog log("runner-destroy.log");
    log.SetExitScript(L"wait");
    RecordingListener listener;
    std::chrono::steady_clock::time_point before;
    {
        CCommandRunner runner(&listener);
        ASSERT_TRUE(runner.ExecCommand(Command(L"x"), L"x", 0));
        for (int i = 0; i < 1000 && log.Lines().empty(); ++i)
            Sleep(10);
        before = std::chrono::steady_clock::now();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
    EXPECT_TRUE(listener.Events().empty());
}

// Slow: the child runs past the 30 s limit.
TEST(CommandRunnerSlow, AChildStillRunningAt30sTimesOutAndIsEnded) {
    RecordingLog log("runner-timeout.log");
    log.SetExitScript(L"wait");
    RecordingListener listener;
    CCommandRunner runner(&listener);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(runner.ExecCommand(Command(L"x"), L"slow", 0));
    ASSERT_TRUE(listener.WaitForEvents(1, 60000));
    const auto events = listener.Events();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ("timeout", events[0].kind);
    EXPECT_EQ(L"slow", events[0].name);
    const auto after = events[0].at - start;
    EXPECT_GE(after, std::chrono::milliseconds(29900));
    EXPECT_LT(after, std::chrono::seconds(40));
}

} // namespace
