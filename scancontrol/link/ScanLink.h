// CScanLink: the scan tool control's I/O thread. It owns a hidden link
// window that takes the control's requests as posted messages, the link
// object (made in the thread's own apartment, so its events arrive here),
// the reply handler and the poll timer. Outcomes go back to the control as
// posted messages; nothing of the control is touched directly.
#pragma once

#include "ScanReplyHandler.h"
#include "ScanShared.h"

#include "Vcilink.h"
#include "kvcom/ComPtr.h"
#include "kvthreads/WorkerThread.h"

#include <atomic>
#include <functional>
#include <memory>

namespace scan {

class CScanLink : public kvthreads::CWorkerThread {
public:
    static constexpr UINT_PTR POLL_TIMER = 17;
    static constexpr UINT kPollMs = 1000;
    static constexpr long kVciPort = 6800;

    explicit CScanLink(ScanLinkSetup setup);
    ~CScanLink() override;

    // The link window once the thread has made it, else nullptr.
    HWND LinkWindow() const { return m_window.load(); }
    // Link objects this thread has made (a failed connect keeps its object).
    int LinksCreated() const { return m_linksCreated.load(); }

protected:
    // The hidden link window, made on the thread (nullptr: none).
    virtual HWND CreateLinkWindow();
    bool Initialize() override;
    void Run() override;
    void Uninitialize() override;

private:
    enum class State { NotConnected, Connecting, Connected };

    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l);

    HRESULT createComm();
    void releaseComm();
    void postResult(HRESULT hr);
    HRESULT send(const std::vector<std::uint8_t>& request);

    void onConnect(LPARAM address);
    void onDisconnect();
    void onKey(int index, bool down);
    void onSendTime();
    void onLaunch(int number);
    void onTimer();

    ScanLinkSetup m_setup;
    std::atomic<HWND> m_window{nullptr};
    bool m_comInitialized = false;
    kvcom::com_ptr<IVcilink> m_link;
    std::unique_ptr<CScanReplyHandler> m_handler;
    State m_state = State::NotConnected;
    bool m_abort = false;
    bool m_busy = false;
    bool m_polling = false;
    std::atomic<int> m_lastApplication{0};
    std::atomic<int> m_linksCreated{0};
};

// Starts a new I/O thread and waits, serving the caller's messages, for its
// link window (50 checks 100 ms apart). Shows "Cannot create I/O thread."
// and gives nothing when it does not come.
using ScanLinkFactory = std::function<std::unique_ptr<CScanLink>(const ScanLinkSetup&)>;
std::unique_ptr<CScanLink> StartIoThread(const ScanLinkSetup& setup, HWND owner,
                                         const ScanLinkFactory& make = {});
// Asks the thread to end and waits for it, serving the caller's messages
// (the thread may be sending a screen cell to the caller's view); past the
// bound the thread is abandoned, holding nothing of the control.
void StopIoThread(std::unique_ptr<CScanLink>& thread, DWORD boundMs = 10000);

} // namespace scan
