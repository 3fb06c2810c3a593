// One resolution on a worker: starts it in the library and polls its state
// until it resolves, fails, is cancelled or the thread is closed.
#pragma once

#include "IResolver.h"
#include "IResolverListener.h"

#include "kvthreads/WorkerThread.h"

#include <atomic>

class CResolverThread : public kvthreads::CWorkerThread {
public:
    CResolverThread(IResolver* resolver, IResolverListener* listener);
    ~CResolverThread() override;

    // Before Start: the request and what the result buffers hold at first.
    void Prepare(const char* request, const char* address, const char* port);
    // A thread left running past its close bound reports to nobody.
    void DetachListener() { m_listener = nullptr; }

protected:
    bool Initialize() override { return true; }
    void Run() override;
    void Uninitialize() override {}

private:
    IResolver* m_resolver;
    std::atomic<IResolverListener*> m_listener;
    char m_request[512] = {};
    char m_address[256] = {};
    char m_port[256] = {};
};
