// The worker of one VCI address resolution: it starts the resolver library's
// resolution, polls its state every 500 ms and posts the outcome to its owner
// window. Everything it uses is its own (the library's entry points, the
// request, the buffers and results), so a worker abandoned inside the
// library never touches the resolver that started it.
#pragma once

#include "kvthreads/WorkerThread.h"

#include <windows.h>

#include <atomic>

class CFVCIResolverThread : public kvthreads::CWorkerThread {
public:
    using ExecuteFn = void(__cdecl*)(const char*, char*, char*);
    using StateFn = int(__cdecl*)();
    using CancelFn = void(__cdecl*)();

    static constexpr DWORD kPollMs = 500;
    static constexpr int kResultSize = 100; // terminator included
    static constexpr int kBufferSize = 256; // each buffer handed to the library
    static constexpr int kRequestLength = 255;

    CFVCIResolverThread(ExecuteFn execute, StateFn updateState, CancelFn cancel, HWND owner,
                        const char* request, const char* result1, const char* result2);
    ~CFVCIResolverThread() override;

    // The owner to post to; null posts nothing.
    void SetOwner(HWND owner) { m_owner = owner; }
    // TRUE from the construction until the outcome, which is cleared before
    // the outcome is posted, so its receiver finds it cleared.
    BOOL IsResolving() const { return m_resolving ? TRUE : FALSE; }
    void EndResolving() { m_resolving = false; }
    // The results; written only before the outcome "resolved" is posted.
    const char* Result1() const { return m_result1; }
    const char* Result2() const { return m_result2; }

protected:
    bool Initialize() override;
    void Run() override;
    void Uninitialize() override {}

private:
    void Post(UINT message);
    void OnResolved();
    void OnCancelled();

    ExecuteFn m_execute;
    StateFn m_updateState;
    CancelFn m_cancel;
    std::atomic<HWND> m_owner;
    std::atomic<bool> m_resolving{true};
    char m_request[512] = {};
    char m_buffer1[kBufferSize] = {}, m_buffer2[kBufferSize] = {};
    char m_result1[kResultSize] = {}, m_result2[kResultSize] = {};
};
