#pragma once
// FVCIAdHocSetup.exe started by a test as its debugger would start it, so
// that the test reads the program's trace lines from the debug-string events
// while it drives the program's windows.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace adhoctest {

class TracedProgram {
public:
    TracedProgram() = default;
    ~TracedProgram();
    TracedProgram(const TracedProgram&) = delete;
    TracedProgram& operator=(const TracedProgram&) = delete;

    bool Start(const std::wstring& arguments);
    bool WaitForExit(DWORD ms) const;
    DWORD ExitCode() const;
    DWORD Id() const { return m_pid; }
    std::vector<std::wstring> Trace() const;
    // A trace line whose message (after level and time) is this.
    bool Traced(const std::wstring& message) const;

private:
    void Loop(std::wstring commandLine);

    std::thread m_thread;
    std::atomic<DWORD> m_pid{0};
    std::atomic<bool> m_started{false}, m_failed{false}, m_exited{false};
    std::atomic<DWORD> m_exitCode{0};
    HANDLE m_process = nullptr;
    mutable std::mutex m_lock;
    std::vector<std::wstring> m_trace;
};

} // namespace adhoctest
