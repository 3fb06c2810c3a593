/*
 * Runs the link to the VCI on a thread of its own, driven by messages to a hidden window.
 * Initialize enters COM and publishes the window, Run dispatches messages until a quit or a close,
 * and Uninitialize takes everything down. A connect request creates the link object on demand,
 * connects and starts the poll timer; keys, time, launches and polls then go out through send.
 * Link, handler and state flags are used on this thread only, while the window handle and counters
 * read from other threads are atomic. StartIoThread and StopIoThread are the caller's side and
 * keep its messages moving while they wait.
 */
#include "ScanLink.h"

#include "scancontrol/ScanMessages.h"
#include "scancontrol/VciRequests.h"

#include "kvcom/Bstr.h"
#include "kvcom/ErrorInfo.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/Variant.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace scan {
namespace {

constexpr wchar_t kWindowClass[] = L"KvScanLinkWindow";
constexpr int kPublishChecks = 50;
constexpr DWORD kPublishCheckMs = 100;
// Link errors in HRESULT form; onConnect turns both into E_ABORT, so a cancelled connect looks the
// same whichever side ended it.
constexpr HRESULT kProtocolCancel = static_cast<HRESULT>(0x80040000u | ErrProtocolCancel);
constexpr HRESULT kProtocolQuit = static_cast<HRESULT>(0x80040000u | ErrProtocolQuit);

// Looks the module up by an address inside it, so the answer is right in a DLL too, where
// GetModuleHandle(nullptr) would give the program. The reference count is unchanged, so there is
// nothing to free.
HINSTANCE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

// Registers once per process; later calls return the first outcome and ignore their proc. A class
// that already exists counts as success.
bool ensureWindowClass(WNDPROC proc) {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [&] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = proc;
        wc.hInstance = thisModule();
        wc.lpszClassName = kWindowClass;
        ok = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    });
    return ok;
}

// Serves the calling thread's messages for up to ms; a quit is left for its loop.
void pumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit was removed from the queue by the peek, so it is posted again or the
                // caller's own loop would never see it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is
        // 0x20, or 32 ms.
        const DWORD spent = GetTickCount() - start;
        if (spent >= ms)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

std::uint32_t localSecondsAsIfUtc() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    // SYSTEMTIME counts months from 1, secondsAsIfUtc from 0.
    return secondsAsIfUtc(t.wYear, t.wMonth - 1, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

} // namespace

CScanLink::CScanLink(ScanLinkSetup setup) : m_setup(std::move(setup)) {}

CScanLink::~CScanLink() {
    // The thread must end here, while this class's members and overrides still exist; the base
    // destructor would be too late.
    Close(1000);
}

HWND CScanLink::CreateLinkWindow() {
    if (!ensureWindowClass(&CScanLink::windowProc))
        return nullptr;
    return CreateWindowExW(0, kWindowClass, L"Hello", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                           thisModule(), this);
}

bool CScanLink::Initialize() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    m_comInitialized = SUCCEEDED(CoInitialize(nullptr));
    HWND window = CreateLinkWindow();
    if (!window)
        return false;
    // The thread's message queue exists before anybody posts to it.
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    // Stored last: StartIoThread takes a non-null window as the sign that the thread is ready for
    // requests.
    m_window.store(window);
    return true;
}

void CScanLink::Run() {
    while (true) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Checked only once the queue is drained, so requests already posted are still served
        // before the thread closes.
        if (IsClosing())
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
    }
}

void CScanLink::Uninitialize() {
    // Whatever ended the thread, the link goes with it.
    releaseComm();
    if (HWND window = m_window.exchange(nullptr))
        DestroyWindow(window);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    // Only a successful CoInitialize may be balanced.
    if (m_comInitialized)
        CoUninitialize();
}

// The object pointer travels through CreateWindowExW and is stored at WM_NCCREATE. Messages that
// arrive earlier find no object and get default handling, as does WM_NCCREATE itself, which lets
// the creation go on.
LRESULT CALLBACK CScanLink::windowProc(HWND h, UINT msg, WPARAM w, LPARAM l) noexcept {
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(l);
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<CScanLink*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self) {
        try {
            const LRESULT handled = self->onMessage(msg, w, l);
            if (handled >= 0)
                return 0;
        } catch (...) {
            return 0;
        }
    }
    return DefWindowProcW(h, msg, w, l);
}

// 0 when handled, -1 for default handling.
LRESULT CScanLink::onMessage(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case kMsgConnect:
        onConnect(l);
        return 0;
    case kMsgDisconnect:
        onDisconnect();
        return 0;
    case kMsgKeyDown:
    case kMsgKeyUp:
        onKey(static_cast<int>(l), msg == kMsgKeyDown);
        return 0;
    case kMsgSendTime:
        onSendTime();
        return 0;
    case kMsgLaunchApplication:
        onLaunch(static_cast<int>(l));
        return 0;
    case WM_TIMER:
        if (w != POLL_TIMER)
            return -1;
        onTimer();
        return 0;
    default:
        return -1;
    }
}

// The members are set only after Advise succeeds; on an earlier failure the locals free what was
// made. A failed port number leaves both members set, and onConnect then clears them through
// releaseComm.
HRESULT CScanLink::createComm() {
    kvcom::com_ptr<IVcilink> link;
    HRESULT hr = CoCreateInstance(CLSID_VcilinkController, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IVcilink, link.put_void());
    if (FAILED(hr))
        return hr;
    ++m_linksCreated;
    std::unique_ptr<CScanReplyHandler> handler;
    try {
        handler = std::make_unique<CScanReplyHandler>(m_setup,
                                                      [this] { return m_lastApplication.load(); });
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    hr = handler->Advise(link.get());
    if (FAILED(hr))
        return hr;
    hr = link->put_PortNumber(kVciPort);
    m_link = std::move(link);
    m_handler = std::move(handler);
    return hr;
}

// Can be called in any state, also twice. The timer stops first so that no poll meets a dead link,
// and the sink is detached before the handler it calls into is destroyed.
void CScanLink::releaseComm() {
    if (m_polling) {
        KillTimer(m_window.load(), POLL_TIMER);
        m_polling = false;
    }
    if (m_link) {
        m_link->Disconnect();
        if (m_handler)
            m_handler->Unadvise(m_link.get());
    }
    m_handler.reset();
    m_link.reset();
    m_state = State::NotConnected;
}

void CScanLink::postResult(HRESULT hr) {
    PostMessageW(m_setup.control, kMsgConnectResult, 0, hr);
    // The handle is loaded once, so the test and the post use the same value even if the window
    // thread changes it in between.
    if (m_setup.connectingDialog)
        if (HWND dialog = m_setup.connectingDialog->load())
            PostMessageW(dialog, kMsgConnectResult, 0, hr);
}

// Connect dispatches messages while it waits, so other requests can run inside this call. A second
// connect is dropped during that time, and one that comes when already connected is just answered
// with S_OK. A failed connect keeps the link object for the next try.
void CScanLink::onConnect(LPARAM address) {
    if (m_busy || m_state == State::Connecting)
        return;
    if (m_state == State::Connected) {
        postResult(S_OK);
        return;
    }
    m_abort = false;
    if (!m_link) {
        const HRESULT hr = createComm();
        if (FAILED(hr)) {
            releaseComm();
            postResult(hr);
            return;
        }
    }
    const auto a = static_cast<std::uint32_t>(address);
    wchar_t text[20];
    // Each byte is padded to three digits, 7 becoming 007, so the text is always 15 characters and
    // fits the buffer.
    std::swprintf(text, 20, L"%3.3d.%3.3d.%3.3d.%3.3d", static_cast<int>(a >> 24 & 0xFF),
                  static_cast<int>(a >> 16 & 0xFF), static_cast<int>(a >> 8 & 0xFF),
                  static_cast<int>(a & 0xFF));
    kvcom::unique_bstr bstr(text);
    m_link->put_IPAddress(bstr.get());
    m_state = State::Connecting;
    // A sink may end this thread's link from a message dispatched by the wait.
    kvcom::com_ptr<IVcilink> link = m_link.copy();
    HRESULT hr = link->Connect();
    // onDisconnect ran during the wait and left the cleanup to this call, since the link could not
    // be released under a running Connect.
    if (m_abort) {
        m_abort = false;
        releaseComm();
        postResult(E_ABORT);
        PostMessageW(m_setup.control, kMsgLinkClosed, 0, 0);
        return;
    }
    if (FAILED(hr)) {
        m_state = State::NotConnected;
    } else {
        m_state = State::Connected;
        m_polling = SetTimer(m_window.load(), POLL_TIMER, kPollMs, nullptr) != 0;
    }
    if (hr == kProtocolCancel || hr == kProtocolQuit)
        hr = E_ABORT;
    postResult(hr);
}

// Has two paths: during a connect it only breaks the wait, otherwise it releases the link itself.
// Either way the control gets one kMsgLinkClosed.
void CScanLink::onDisconnect() {
    if (m_busy)
        return;
    if (m_polling) {
        KillTimer(m_window.load(), POLL_TIMER);
        m_polling = false;
    }
    // Disconnect may dispatch messages too; connect and disconnect requests arriving meanwhile are
    // dropped.
    m_busy = true;
    if (m_state == State::Connecting && m_link) {
        // Ends the connect wait; the connect request finishes the job.
        m_abort = true;
        m_link->Disconnect();
    } else {
        if (m_state != State::NotConnected)
            releaseComm();
        if (m_abort) {
            m_abort = false;
            postResult(E_ABORT);
        }
        PostMessageW(m_setup.control, kMsgLinkClosed, 0, 0);
    }
    m_busy = false;
}

HRESULT CScanLink::send(const std::vector<std::uint8_t>& request) {
    if (!m_link)
        return E_UNEXPECTED;
    auto array = kvcom::unique_safearray::vector(VT_UI1, static_cast<ULONG>(request.size()));
    if (!array)
        return E_OUTOFMEMORY;
    {
        kvcom::SafeArrayData<std::uint8_t> data(array.get());
        if (FAILED(data.status()))
            return data.status();
        std::memcpy(data.data(), request.data(), request.size());
    }
    kvcom::unique_variant v;
    V_VT(v.put()) = VT_ARRAY | VT_UI1;
    // The variant owns the array from here and frees it, so release() prevents a second free.
    V_ARRAY(v.get()) = array.release();
    return m_link->SendMessage(v.get(), 0);
}

void CScanLink::onKey(int index, bool down) {
    if (m_state != State::Connected || !m_link)
        return;
    if (const auto request = keyRequest(index, down))
        send(*request);
}

void CScanLink::onSendTime() {
    if (m_state == State::Connected && m_link)
        send(timeRequest(localSecondsAsIfUtc()));
}

void CScanLink::onLaunch(int number) {
    // Kept even when not connected, because the reply handler asks for it through the callback
    // given in createComm.
    m_lastApplication.store(number);
    if (m_state == State::Connected && m_link && m_handler)
        send(launchRequest(number));
}

void CScanLink::onTimer() {
    if (m_state == State::Connected && m_polling)
        send(pollRequest());
}

std::unique_ptr<CScanLink> StartIoThread(const ScanLinkSetup& setup, HWND owner,
                                         const ScanLinkFactory& make) {
    std::unique_ptr<CScanLink> thread;
    try {
        thread = make ? make(setup) : std::make_unique<CScanLink>(setup);
    } catch (const std::bad_alloc&) {
    }
    bool published = false;
    // The window is polled for at most 50 * 100 ms, about 5 seconds. A factory that gives nothing,
    // a failed start and a missing window all end in the same message box.
    if (thread && thread->Start(THREAD_PRIORITY_HIGHEST)) {
        for (int i = 0; i < kPublishChecks && !published; ++i) {
            published = thread->LinkWindow() != nullptr;
            if (!published)
                pumpFor(kPublishCheckMs);
        }
    }
    if (!published) {
        if (thread)
            StopIoThread(thread);
        MessageBoxW(owner, L"Cannot create I/O thread.", L"Error", MB_ICONERROR);
        return nullptr;
    }
    return thread;
}

// Does nothing on null. The bound covers only the wait here; afterwards ownership passes to
// Dispose with a wait of 0, and the caller's pointer is given up.
void StopIoThread(std::unique_ptr<CScanLink>& thread, DWORD boundMs) {
    if (!thread)
        return;
    PostThreadMessageW(thread->ThreadId(), WM_QUIT, 0, 0);
    const DWORD start = GetTickCount();
    while (thread->IsRunning() && GetTickCount() - start < boundMs)
        pumpFor(10);
    kvthreads::CWorkerThread::Dispose(std::move(thread), 0);
}

} // namespace scan
