#include "CommandRunner.h"

#include "RunProcess.h"
#include "TraceLine.h"

namespace adhoc {

namespace {
constexpr DWORD kCloseWaitMs = 1000;
} // namespace

CCommandRunner::CCommandRunner(ICommandRunnerListener* listener) : m_listener(listener) {}

CCommandRunner::~CCommandRunner() {
    // The run reads the members below: it ends before they go.
    Close(kCloseWaitMs);
}

bool CCommandRunner::ExecCommand(const std::wstring& commandLine, const std::wstring& name,
                                 int show) {
    TraceLine(kTraceDebug, L">>> CCommandRunner::ExecCommand('%ls', '%ls', %d)",
              commandLine.c_str(), name.c_str(), kTimeoutSeconds);
    // A previous run still reads the command: it must have ended before the
    // command is replaced.
    if (IsRunning() && !Close(kCloseWaitMs)) {
        TraceLine(kTraceError, L"CCommandRunner::ExecCommand -- previous command still running");
        return false;
    }
    m_commandLine = commandLine;
    m_name = name;
    m_timeout = kTimeoutSeconds;
    m_show = show;
    const bool started = Start(THREAD_PRIORITY_BELOW_NORMAL);
    TraceLine(kTraceDebug, L"<< CCommandRunner::ExecCommand()");
    return started;
}

void CCommandRunner::OnTrace(TraceLevel level, const std::wstring& line) const {
    const wchar_t* tag = level == TraceLevel::kError  ? kTraceError
                         : level == TraceLevel::kInfo ? kTraceInfo
                                                      : kTraceDebug;
    TraceLine(tag, L"%ls", line.c_str());
}

bool CCommandRunner::Initialize() {
    TraceLine(kTraceDebug, L">>> CCommandRunner::Initialize()");
    return true;
}

void CCommandRunner::Uninitialize() {
    TraceLine(kTraceDebug, L"CCommandRunner::Uninitialize()");
}

void CCommandRunner::Run() {
    TraceLine(kTraceDebug, L">>> CCommandRunner::Run('%ls', '%ls', %d)", m_commandLine.c_str(),
              m_name.c_str(), m_timeout);
    if (!m_listener) {
        TraceLine(kTraceError, L"CCommandRunner::Run -- Listener not set");
        return;
    }
    if (IsCancelled()) {
        TraceLine(kTraceDebug, L"CCommandRunner::Run -- cancel requested");
        m_listener->CommandCanceledEvent(m_name);
        return;
    }
    if (IsClosing()) {
        TraceLine(kTraceDebug, L"CCommandRunner::Run -- thread signaled to close");
        return;
    }
    bool timedOut = false;
    DWORD exitCode = 0;
    const DWORD result =
        runProcess2(m_commandLine, m_timeout, m_show, timedOut, exitCode,
                    [this](HANDLE process, DWORD ms) { return WaitFor(process, ms); });
    // Stopped while the child ran: a cancel is reported, a close is not.
    if (IsCancelled()) {
        TraceLine(kTraceDebug, L"CCommandRunner::Run -- cancel requested");
        m_listener->CommandCanceledEvent(m_name);
    } else if (IsClosing()) {
        TraceLine(kTraceDebug, L"CCommandRunner::Run -- thread signaled to close");
    } else if (result != 0) {
        TraceLine(kTraceDebug, L"CCommandRunner::Run -- error/fail (dwRunResult=%d)",
                  static_cast<int>(result));
        m_listener->CommandErrorEvent(m_name);
    } else if (timedOut) {
        TraceLine(kTraceDebug, L"CCommandRunner::Run -- timeout");
        m_listener->CommandTimedOutEvent(m_name);
    } else if (exitCode != 0) {
        TraceLine(kTraceDebug, L"CCommandRunner::Run -- error/fail (dwExitCode=%d)",
                  static_cast<int>(exitCode));
        m_listener->CommandErrorEvent(m_name);
    } else {
        TraceLine(kTraceDebug, L"CCommandRunner::Run -- command executed successfully");
        m_listener->CommandCompleteEvent(m_name);
    }
    TraceLine(kTraceDebug, L"<< CCommandRunner::Run()");
}

} // namespace adhoc
