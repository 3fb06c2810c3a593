// The reception thread of the tester screen control: a single-threaded
// apartment with a hidden window "DnvWBitsCommThread" that owns the serial-port
// control, hunts the start signature of each screen image frame, decodes the
// run-length data as it arrives, puts finished images into the bitmap store
// and tells the control window through posted messages. It never touches the
// control: a thread that will not end is abandoned holding only its own
// members and a share of the store, and posts nothing once detached.
#pragma once

#include "WBitsBitmapStore.h"
#include "frame/WBitsFrameReceiver.h"

#include "PortCtl.h"
#include "kvcom/ComPtr.h"
#include "kvcom/UniqueHandle.h"
#include "kvthreads/WorkerThread.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <span>

namespace dnvwbits {

class PortEvents;

class CDnvWBitsCommThread : public kvthreads::CWorkerThread {
public:
    static constexpr UINT kTimeoutTimer = 100;
    static constexpr UINT kIdleTimer = 101;
    static constexpr UINT kTimeoutMs = 10000;
    static constexpr UINT kIdleMs = 10000;
    static constexpr UINT_PTR kPortControlId = 114;

    explicit CDnvWBitsCommThread(HWND notify);
    ~CDnvWBitsCommThread() override;

    void SetPort(short port) { m_port = port; }
    void SetBaudRate(long baud) { m_baud = baud; }
    void SetImageKind(long kind);
    void SetStore(std::shared_ptr<CDnvWBitsBitmapSharedMemory> store) {
        m_store = std::move(store);
    }

    // The thread runs with its message loop ready (1000 ms at most).
    bool Start();
    HWND Window() const { return m_window; }
    // Holds reading at its next read and hunts afresh; Resume reads again.
    void Suspend();
    void Resume();
    void SetPriority(int priority);

    // Asks the thread to end and waits up to the bound, serving messages
    // other threads send to this one meanwhile. A thread that has not ended
    // by then is detached (it posts nothing more) and abandoned; it frees
    // itself when it ends.
    static void Stop(std::unique_ptr<CDnvWBitsCommThread> thread, DWORD boundMs);

    // The serial control's events, on this thread.
    void IncomingData();
    void LineStatusError();

protected:
    bool Initialize() override;
    void Run() override;
    void Uninitialize() override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    HRESULT ConnectPort() noexcept;
    void OnBytes(std::span<const std::uint8_t> bytes, bool lineRead);
    void DecodeStep(std::size_t end);
    void OnTimer(UINT_PTR id);
    void DisconnectPort() noexcept;
    void Notify(UINT msg, WPARAM wParam, LPARAM lParam) const;
    void ApplyHoldRequests();

    std::atomic<HWND> m_notify;
    HWND m_window = nullptr;
    kvcom::unique_handle m_finished;
    short m_port = 1;
    long m_baud = 9600;
    long m_kind = 0;
    std::shared_ptr<CDnvWBitsBitmapSharedMemory> m_store;

    kvcom::com_ptr<IPortCtl> m_control;
    kvcom::com_ptr<PortEvents> m_events;
    DWORD m_eventsCookie = 0;
    bool m_portOpen = false;
    bool m_lineErrorReported = false;
    WBitsFrameReceiver m_receiver;

    std::atomic<bool> m_held{false};
    std::atomic<bool> m_huntRequested{false};
};

} // namespace dnvwbits
