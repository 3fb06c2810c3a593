// The engine analyzer control's I/O thread: a single-threaded apartment at
// the highest priority with a hidden window "Hello" whose messages drive the
// link. Started by the control's first connect, ended by its close.
#pragma once

#include "AnalyzerLink.h"
#include "AnalyzerLinkTargets.h"

#include "kvthreads/WorkerThread.h"

#include <memory>

namespace kvanalyzer {

class CAnalyzerIoThread : public kvthreads::CWorkerThread {
public:
    explicit CAnalyzerIoThread(AnalyzerLinkTargets& targets);
    ~CAnalyzerIoThread() override;

    // Starts the thread at THREAD_PRIORITY_HIGHEST; true once its window exists.
    bool Start();
    // Ends the message loop, then waits within the bound.
    bool Close(DWORD milliseconds) override;
    HWND Window() const { return m_targets.ioWindow.load(); }

protected:
    bool Initialize() override;
    void Run() override;
    void Uninitialize() override;

private:
    static LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM w, LPARAM l);

    AnalyzerLinkTargets& m_targets;
    HWND m_window = nullptr;
    std::unique_ptr<CAnalyzerLink> m_link;
    bool m_com = false;
};

} // namespace kvanalyzer
