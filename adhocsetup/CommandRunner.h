#pragma once
// Runs one network-shell command line at a time as a child process on a
// worker thread, with a 30 s limit, and tells the listener how it ended.
#include "ICommandRunnerListener.h"

#include "kvthreads/WorkerThread.h"

#include <string>

namespace adhoc {

class CCommandRunner : public kvthreads::CWorkerThread {
public:
    static constexpr int kTimeoutSeconds = 30;

    explicit CCommandRunner(ICommandRunnerListener* listener);
    ~CCommandRunner() override;

    // A run that is still going is closed first; true when the command was
    // handed to a new run.
    bool ExecCommand(const std::wstring& commandLine, const std::wstring& name, int show);

protected:
    void OnTrace(TraceLevel level, const std::wstring& line) const override;
    bool Initialize() override;
    void Run() override;
    void Uninitialize() override;

private:
    ICommandRunnerListener* m_listener;
    std::wstring m_commandLine;
    int m_timeout = kTimeoutSeconds;
    std::wstring m_name;
    int m_show = 0;
};

} // namespace adhoc
