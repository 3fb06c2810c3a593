#include "TracedProgram.h"

#include "kvtesting/ClassObjectRegistration.h"

namespace adhoctest {

TracedProgram::~TracedProgram() {
    if (m_thread.joinable()) {
        if (!m_exited && m_process)
            ::TerminateProcess(m_process, 99);
        m_thread.join();
    }
    if (m_process)
        ::CloseHandle(m_process);
}

bool TracedProgram::Start(const std::wstring& arguments) {
    const std::wstring exe = kvtest::WindowsPathOf(KV_ADHOC_EXE);
    std::wstring cmd = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    m_thread = std::thread(&TracedProgram::Loop, this, cmd);
    for (int i = 0; i < 3000 && !m_started && !m_failed; ++i)
        ::Sleep(10);
    return m_started;
}

void TracedProgram::Loop(std::wstring commandLine) {
    const std::wstring exe = kvtest::WindowsPathOf(KV_ADHOC_EXE);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &si, &pi)) {
        m_failed = true;
        return;
    }
    m_process = pi.hProcess;
    m_pid = pi.dwProcessId;
    m_started = true;
    for (bool done = false; !done;) {
        DEBUG_EVENT ev{};
        if (!::WaitForDebugEvent(&ev, 120000))
            break;
        DWORD status = DBG_CONTINUE;
        switch (ev.dwDebugEventCode) {
        case OUTPUT_DEBUG_STRING_EVENT: {
            const auto& s = ev.u.DebugString;
            std::wstring line;
            if (s.fUnicode) {
                line.assign(s.nDebugStringLength, L'\0');
                ::ReadProcessMemory(pi.hProcess, s.lpDebugStringData, line.data(),
                                    s.nDebugStringLength * 2, nullptr);
            } else {
                std::string a(s.nDebugStringLength, '\0');
                ::ReadProcessMemory(pi.hProcess, s.lpDebugStringData, a.data(),
                                    s.nDebugStringLength, nullptr);
                line.assign(a.begin(), a.end());
            }
            while (!line.empty() && (line.back() == L'\0' || line.back() == L'\n'))
                line.pop_back();
            std::lock_guard<std::mutex> hold(m_lock);
            m_trace.push_back(line);
            break;
        }
        case EXCEPTION_DEBUG_EVENT:
            if (ev.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case CREATE_PROCESS_DEBUG_EVENT:
            ::CloseHandle(ev.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            ::CloseHandle(ev.u.LoadDll.hFile);
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            m_exitCode = ev.u.ExitProcess.dwExitCode;
            done = true;
            break;
        }
        ::ContinueDebugEvent(ev.dwProcessId, ev.dwThreadId, status);
    }
    m_exited = true;
    ::CloseHandle(pi.hThread);
}

bool TracedProgram::WaitForExit(DWORD ms) const {
    for (DWORD waited = 0; !m_exited; waited += 20) {
        if (waited >= ms)
            return false;
        ::Sleep(20);
    }
    return true;
}

DWORD TracedProgram::ExitCode() const {
    return m_exitCode;
}

std::vector<std::wstring> TracedProgram::Trace() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_trace;
}

bool TracedProgram::Traced(const std::wstring& message) const {
    for (const std::wstring& line : Trace()) {
        // "D:[YYYY-MM-DD HH:MM:SS] message"
        const size_t at = line.find(L"] ");
        if (at != std::wstring::npos && line.compare(at + 2, std::wstring::npos, message) == 0)
            return true;
    }
    return false;
}

} // namespace adhoctest
