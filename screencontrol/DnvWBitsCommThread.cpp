/*
 * Receives screen images over a serial port on a thread of its own, driven by a message loop. A
 * port event leads to a read, the bytes go to the frame receiver, and each decoding step is posted
 * back to the thread's own window, so that reads and steps alternate. A finished image goes into
 * the shared store and its id is posted to the control window. The caller configures the object,
 * calls Start, then sends WM_WBITS_CONNECT_PORT; Stop ends it. The receiver and the port are
 * handled on this thread, while a hold from outside only sets atomic flags that the next read,
 * step or time-out picks up.
 */
#include "DnvWBitsCommThread.h"

#include "DnvWBitsIds.h"
#include "PortEvents.h"

#include "kvcom/Advise.h"
#include "kvcom/ErrorInfo.h"
#include "kvcom/Module.h"
#include "kvcom/Result.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"

#include <mutex>

namespace dnvwbits {
namespace {

constexpr wchar_t kWindowClass[] = L"DnvWBitsCommThreadWindow";
constexpr wchar_t kWindowName[] = L"DnvWBitsCommThread";
// 263175 is 0x40407, so the value is 0x80040407. The control compares the connect result with a
// constant of its own to choose the message, so the two must stay equal.
constexpr HRESULT kComPortError = static_cast<HRESULT>(0x80000000u + 263175u);
constexpr DWORD kAfterCloseMs = 500;

// The class is registered once per module and shared by later threads. The lock covers both the
// look-up and the registration; a class that turns up in between still counts as success.
bool RegisterWindowClass(WNDPROC proc) {
    std::lock_guard<std::recursive_mutex> guard(kvcom::Module::windowCreationLock());
    WNDCLASSEXW existing{sizeof(existing)};
    if (::GetClassInfoExW(kvcom::Module::instance(), kWindowClass, &existing))
        return true;
    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = proc;
    wc.hInstance = kvcom::Module::instance();
    wc.lpszClassName = kWindowClass;
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HRESULT LastErrorOr(HRESULT fallback) {
    const DWORD code = ::GetLastError();
    return code ? HRESULT_FROM_WIN32(code) : fallback;
}

} // namespace

STDMETHODIMP PortEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                EXCEPINFO*, UINT*) {
    if (result)
        ::VariantInit(result);
    // An event that arrives without a target is accepted and dropped.
    if (!m_target)
        return S_OK;
    if (id == kCharactersAvailable)
        m_target->IncomingData();
    else if (id == kLineStatusError)
        m_target->LineStatusError();
    return S_OK;
}

// The event is manual-reset and starts unset: once the thread has finished it stays set, so a Stop
// that begins later returns from its wait at once. If it could not be created, Start refuses to
// run.
CDnvWBitsCommThread::CDnvWBitsCommThread(HWND notify)
    : m_notify(notify), m_finished(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CDnvWBitsCommThread::~CDnvWBitsCommThread() {
    // The owner stopped the thread (Stop); this is the last guard.
    Close(0);
}

// The kind is kept twice: the receiver needs it for decoding, DecodeStep for the kind it reports
// with the image.
void CDnvWBitsCommThread::SetImageKind(long kind) {
    m_kind = kind;
    m_receiver.SetKind(kind);
}

bool CDnvWBitsCommThread::Start() {
    return m_finished && CWorkerThread::Start(THREAD_PRIORITY_BELOW_NORMAL);
}

// May be called from another thread, so it leaves the receiver alone and only asks for a new hunt;
// ApplyHoldRequests carries it out on the reception thread.
void CDnvWBitsCommThread::Suspend() {
    m_huntRequested = true;
    m_held = true;
}

// The hold is lifted before the message is posted, otherwise the read it triggers could still find
// m_held set and return. The read is needed because bytes that came in during the hold may not be
// announced again.
void CDnvWBitsCommThread::Resume() {
    m_held = false;
    if (m_window)
        ::PostMessageW(m_window, WM_WBITS_RESUME, 0, 0);
}

// Acts on the calling thread, so it belongs on the reception thread. Going idle also restarts the
// idle timer, since setting a timer with the same id replaces it; the store is therefore trimmed
// only after 10 s without another return to idle.
void CDnvWBitsCommThread::SetPriority(int priority) {
    ::SetThreadPriority(::GetCurrentThread(), priority);
    if (priority == THREAD_PRIORITY_IDLE && m_window)
        ::SetTimer(m_window, kIdleTimer, kIdleMs, nullptr);
}

void CDnvWBitsCommThread::Stop(std::unique_ptr<CDnvWBitsCommThread> thread, DWORD boundMs) {
    if (!thread)
        return;
    // A held thread still sees WM_QUIT: holding only stops its reads.
    thread->m_held = false;
    bool ended = !thread->IsRunning();
    if (!ended) {
        // WM_QUIT goes to the window's queue if there is a window, else to the thread itself.
        // Either way GetMessageW in Run returns 0 and the loop ends.
        if (!thread->m_window || !::PostMessageW(thread->m_window, WM_QUIT, 0, 0))
            ::PostThreadMessageW(thread->ThreadId(), WM_QUIT, 0, 0);
        const DWORD start = ::GetTickCount();
        HANDLE finished = thread->m_finished.get();
        for (;;) {
            // The remaining time is worked out afresh on each pass, so served messages do not
            // extend the bound: with a bound of 1000 and 300 ms gone, the next wait is at most
            // 700.
            const DWORD waited = ::GetTickCount() - start;
            if (waited >= boundMs)
                break;
            const DWORD r =
                ::MsgWaitForMultipleObjects(1, &finished, FALSE, boundMs - waited, QS_SENDMESSAGE);
            if (r == WAIT_OBJECT_0) {
                ended = true;
                break;
            }
            if (r != WAIT_OBJECT_0 + 1)
                break;
            // Only what other threads send is served here, so no posted
            // input re-enters the caller while it stops the thread.
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
    if (!ended)
        thread->m_notify = nullptr; // a late image or status reaches no one
    // After a time-out the bound is already used up, so Dispose is given no more time.
    kvthreads::CWorkerThread::Dispose(std::move(thread), ended ? boundMs : 0);
}

// Each failing path undoes what was set up before it and sets m_finished, so that a Stop waiting
// on the event does not sit out its whole bound.
bool CDnvWBitsCommThread::Initialize() {
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        ::SetEvent(m_finished.get());
        return false;
    }
    if (!RegisterWindowClass(&CDnvWBitsCommThread::WindowProc)) {
        ::CoUninitialize();
        ::SetEvent(m_finished.get());
        return false;
    }
    // The window is never shown; it exists to receive messages. The last argument reaches
    // WM_NCCREATE, where WindowProc ties the window to this object.
    m_window = ::CreateWindowExW(0, kWindowClass, kWindowName, WS_OVERLAPPEDWINDOW, 0, 0, 0, 0,
                                 nullptr, nullptr, kvcom::Module::instance(), this);
    if (!m_window) {
        ::CoUninitialize();
        ::SetEvent(m_finished.get());
        return false;
    }
    // The queue exists before anyone posts to it.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    return true;
}

void CDnvWBitsCommThread::Run() {
    MSG msg;
    // The comparison with 0 ends the loop on WM_QUIT, which gives 0, and on an error, which gives
    // -1.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// The order matters: the object is unhooked before the window is destroyed, so messages during
// destruction go to the default procedure; the port's COM objects are released before
// CoUninitialize; and the event comes last, because it tells Stop that all this is done.
void CDnvWBitsCommThread::Uninitialize() {
    if (m_window) {
        ::KillTimer(m_window, kTimeoutTimer);
        ::KillTimer(m_window, kIdleTimer);
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_window);
        m_window = nullptr;
    }
    DisconnectPort();
    ::CoUninitialize();
    ::SetEvent(m_finished.get());
}

LRESULT CALLBACK CDnvWBitsCommThread::WindowProc(HWND window, UINT msg, WPARAM wParam,
                                                 LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CDnvWBitsCommThread*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages arrive before WM_NCCREATE has stored the pointer, and others after
    // Uninitialize has cleared it.
    if (!self)
        return ::DefWindowProcW(window, msg, wParam, lParam);
    // A C++ exception must not leave a window procedure, since the system's code is the caller.
    try {
        return self->OnMessage(window, msg, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT CDnvWBitsCommThread::OnMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_WBITS_CONNECT_PORT:
        return static_cast<LRESULT>(ConnectPort());
    case WM_WBITS_IMAGE_DATA:
        DecodeStep(static_cast<std::size_t>(lParam));
        return 0;
    case WM_WBITS_RESUME:
        IncomingData();
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    default:
        return ::DefWindowProcW(window, msg, wParam, lParam);
    }
}

// Can be repeated: the control, the open port, the sink and the connection are each made only if
// not yet there. A failure keeps what was already made, and DisconnectPort clears it away later.
HRESULT CDnvWBitsCommThread::ConnectPort() noexcept {
    try {
        HRESULT hr = S_OK;
        if (!m_control) {
            hr = ::CoCreateInstance(CLSID_PortCtl, nullptr, CLSCTX_INPROC_SERVER, IID_IPortCtl,
                                    m_control.put_void());
            if (FAILED(hr))
                return hr;
        }
        RETURN_IF_FAILED(m_control->put_PortNumber(m_port));
        RETURN_IF_FAILED(m_control->put_BaudRate(m_baud));
        RETURN_IF_FAILED(m_control->put_DataBits(8));
        RETURN_IF_FAILED(m_control->put_StopBits(0));
        RETURN_IF_FAILED(m_control->put_Parity(0));
        if (!m_portOpen) {
            LONG handle = 0;
            // A successful call with a handle below 1 counts as a failure too; both give the port
            // error rather than the control's own code.
            hr = m_control->Open(&handle);
            if (FAILED(hr) || handle < 1)
                return kComPortError;
            m_portOpen = true;
            RETURN_IF_FAILED(m_control->PurgeReceive());
            RETURN_IF_FAILED(m_control->PurgeTransmit());
        }
        if (!m_events) {
            RETURN_IF_FAILED(PortEvents::Create(m_events));
            m_events->attach(this);
        }
        if (!m_eventsCookie)
            RETURN_IF_FAILED(kvcom::advise(m_control.get(), DIID__IPortCtlEvents,
                                           static_cast<IDispatch*>(m_events.get()),
                                           &m_eventsCookie));
        // Notifications are switched on only after the sink is connected, so no announcement is
        // made while nobody listens.
        RETURN_IF_FAILED(m_control->put_LineStatusNotification(1));
        RETURN_IF_FAILED(m_control->put_ReceiveNotification(1));
        SetPriority(THREAD_PRIORITY_IDLE);
        return S_OK;
    } catch (...) {
        return LastErrorOr(E_FAIL);
    }
}

void CDnvWBitsCommThread::ApplyHoldRequests() {
    if (m_huntRequested.exchange(false))
        m_receiver.Hunt();
}

void CDnvWBitsCommThread::IncomingData() {
    ApplyHoldRequests();
    if (m_held || !m_control || !m_portOpen)
        return;
    SetPriority(THREAD_PRIORITY_HIGHEST);
    kvcom::unique_safearray buffer;
    LONG count = 0;
    if (FAILED(m_control->Read(static_cast<LONG>(WBitsFrameReceiver::kMaxRead), buffer.put(),
                               &count)) ||
        count <= 0)
        return;
    {
        kvcom::SafeArrayData<std::uint8_t> bytes(buffer.get());
        if (FAILED(bytes.status()))
            return;
        // The array may be longer than what was read: with 512 elements and a count of 40, only
        // the first 40 are passed on.
        const std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(count));
        OnBytes(std::span<const std::uint8_t>(bytes.data(), n), true);
    }
    // The control announces a burst once: what is left of it is read next,
    // after the steps already queued.
    LONG waiting = 0;
    if (SUCCEEDED(m_control->get_ReceiveWaiting(&waiting)) && waiting > 0)
        ::PostMessageW(m_window, WM_WBITS_RESUME, 0, 0);
}

// Feeds bytes to the receiver and turns the outcome into messages. A found signature restarts the
// reception time-out; queued data becomes one decoding step, whose end position travels in lParam.
// lineRead is false for bytes left over from an earlier read.
void CDnvWBitsCommThread::OnBytes(std::span<const std::uint8_t> bytes, bool lineRead) {
    const WBitsFrameReceiver::ReadOutcome out = m_receiver.OnRead(bytes);
    if (out.signatureFound) {
        ::SetTimer(m_window, kTimeoutTimer, kTimeoutMs, nullptr);
        Notify(WM_WBITS_SET_STATUS, 3, 0);
    }
    if (out.noImage) {
        if (lineRead)
            Notify(WM_WBITS_DISPLAY_IMAGE, 0, -1);
    } else if (out.queued) {
        ::PostMessageW(m_window, WM_WBITS_IMAGE_DATA, out.before, out.after);
    }
}

void CDnvWBitsCommThread::DecodeStep(std::size_t end) {
    ApplyHoldRequests();
    if (m_receiver.DecodeUpTo(end) != WBitsFrameReceiver::Step::Complete)
        return;
    Notify(WM_WBITS_SET_STATUS, 2, 0);
    // Without a store the id is -1, which the control window treats as no image.
    const long id = m_store ? m_store->AddNew(m_receiver.TakeImage()) : -1;
    Notify(WM_WBITS_DISPLAY_IMAGE, m_kind == 0 ? 1 : 2, id);
    SetPriority(THREAD_PRIORITY_IDLE);
    // What came after the image is hunted like a read of its own, except that
    // the tail of the image's own read does not clear the image just shown.
    const std::vector<std::uint8_t> rest = m_receiver.TakeLeftover();
    if (!rest.empty())
        OnBytes(rest, false);
}

// Windows timers repeat, so each is killed as it fires and works as a single shot.
void CDnvWBitsCommThread::OnTimer(UINT_PTR id) {
    ::KillTimer(m_window, id);
    if (id == kTimeoutTimer) {
        ApplyHoldRequests();
        // The receiver decides whether the time-out still matters; only if it says so are the
        // status posted and the shown image cleared.
        if (m_receiver.OnTimeout()) {
            Notify(WM_WBITS_SET_STATUS, 4, 0);
            Notify(WM_WBITS_DISPLAY_IMAGE, 0, -1);
        }
        SetPriority(THREAD_PRIORITY_IDLE);
        return;
    }
    if (m_store)
        m_store->Trim();
}

void CDnvWBitsCommThread::LineStatusError() {
    if (!m_control)
        return;
    // The flag is never cleared again, so one thread reports a line error once, while each error
    // is still acknowledged to the control. A status that is zero or cannot be read is reported as
    // 1 instead of 5.
    if (!m_lineErrorReported) {
        LONG bits = 0;
        if (FAILED(m_control->get_LineStatus(&bits)))
            bits = 0;
        Notify(WM_WBITS_SET_STATUS, bits != 0 ? 5 : 1, 0);
        m_lineErrorReported = true;
    }
    m_control->AcknowledgeLineError();
}

// The port is purged and closed first, then the sink is disconnected, and only then are the sink
// and the control released. Does nothing without a control, so it can be called again.
void CDnvWBitsCommThread::DisconnectPort() noexcept {
    if (!m_control)
        return;
    if (m_portOpen) {
        m_control->PurgeTransmit();
        m_control->PurgeReceive();
        LONG result = 0;
        m_control->Close(&result);
        m_portOpen = false;
        ::Sleep(kAfterCloseMs);
    }
    if (m_eventsCookie &&
        FAILED(kvcom::unadvise(m_control.get(), DIID__IPortCtlEvents, &m_eventsCookie)))
        return; // the control keeps the sink; keep the control too
    if (m_events)
        m_events->detach();
    m_events.reset();
    m_control.reset();
}

void CDnvWBitsCommThread::Notify(UINT msg, WPARAM wParam, LPARAM lParam) const {
    // The handle is loaded once into a local, so a Stop that clears it between the test and the
    // post cannot turn this into a post to a null window.
    if (HWND notify = m_notify.load())
        ::PostMessageW(notify, msg, wParam, lParam);
}

} // namespace dnvwbits
