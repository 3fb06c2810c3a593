#include "InternetConnectThread.h"

#include <winsock2.h>
#include <wininet.h>

#include "kvcom/UniqueHandle.h"

#include <memory>

namespace {

using unique_hinternet = kvcom::unique_any<kvcom::handle_traits<HINTERNET, &::InternetCloseHandle>>;

// Windows Sockets for the calling thread, for as long as the holder lives.
struct SocketsStarted {
    bool ok;
    SocketsStarted() {
        WSADATA data;
        ok = ::WSAStartup(MAKEWORD(1, 1), &data) == 0;
    }
    SocketsStarted(const SocketsStarted&) = delete;
    SocketsStarted& operator=(const SocketsStarted&) = delete;
    ~SocketsStarted() {
        if (ok)
            ::WSACleanup();
    }
};

} // namespace

CInternetConnectWnd::CInternetConnectWnd() {
    MapMessage(WM_KV_RUN_CONNECT_CHECK, &CInternetConnectWnd::OnRunCheck);
}

LRESULT CInternetConnectWnd::OnRunCheck(WPARAM, LPARAM) {
    if (m_pThread)
        m_pThread->RunCheck();
    return 0;
}

CInternetConnectThread::CInternetConnectThread(HWND notify) : m_hNotify(notify) {
    m_bAutoDelete = FALSE;
}

CInternetConnectThread::~CInternetConnectThread() {
    // Only the worker's own thread may destroy its window; by now it has
    // normally gone with the message loop.
    if (m_pHidden) {
        if (m_pHidden->m_hWnd && ::GetCurrentThreadId() == m_nThreadID)
            m_pHidden->DestroyWindow();
        if (!m_pHidden->m_hWnd)
            delete m_pHidden;
    }
}

BOOL CInternetConnectThread::InitInstance() {
    auto hidden = std::make_unique<CInternetConnectWnd>();
    if (hidden->CreateEx(0, nullptr, nullptr, WS_CHILD, 0, 0, 0, 0, ::GetDesktopWindow(), nullptr,
                         nullptr)) {
        hidden->m_pThread = this;
        m_hHidden = hidden->m_hWnd;
        m_pMainWnd = hidden.get();
        m_pHidden = hidden.release();
    }
    m_bInitDone = true;
    // A check asked for while the window did not exist yet runs now.
    if (m_hHidden && m_bCheckPending.exchange(false))
        ::PostMessage(m_hHidden, WM_KV_RUN_CONNECT_CHECK, 0, 0);
    if (m_hReady)
        ::SetEvent(m_hReady.get());
    // A starter that gave up waiting has asked the thread to end already.
    return m_pHidden != nullptr && !m_bStopRequested;
}

BOOL CInternetConnectThread::StartCheck() {
    // Whichever of this and the worker's start sees both the request and the
    // window posts the check, exactly once.
    m_bCheckPending = true;
    HWND hidden = m_hHidden;
    if (hidden) {
        if (m_bCheckPending.exchange(false))
            return ::PostMessage(hidden, WM_KV_RUN_CONNECT_CHECK, 0, 0);
        return TRUE;
    }
    if (m_bInitDone && !m_hHidden) {
        m_bCheckPending = false; // the worker got no window: there is no check to run
        return FALSE;
    }
    return TRUE;
}

void CInternetConnectThread::RunCheck() {
    m_bConnected = FALSE;
    m_bBusy = TRUE;
    LPARAM result = kConnectCheckNoConnection;
    {
        SocketsStarted sockets;
        if (sockets.ok)
            result = IsDialUpConnection() ? CheckByDialUp() : CheckByWebPage();
    }
    m_bBusy = FALSE;
    ::PostMessage(m_hNotify, WM_KV_CONNECT_CHECK_RESULT, 0, result);
}

LPARAM CInternetConnectThread::CheckByDialUp() {
    DWORD_PTR connection = 0;
    DWORD code = ::InternetDial(m_hNotify, const_cast<LPSTR>(""), INTERNET_AUTODIAL_FORCE_ONLINE,
                                &connection, 0);
    if (code == ERROR_SUCCESS)
        m_bConnected = TRUE;
    return static_cast<LPARAM>(code);
}

namespace {

// WinINet keeps time-outs per handle and does not hand those of the session
// down to the connections it makes for InternetOpenUrl: set them on each.
void SetTimeouts(HINTERNET handle) {
    DWORD timeout = kConnectCheckTimeoutMs;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                         INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_DATA_SEND_TIMEOUT,
                         INTERNET_OPTION_DATA_RECEIVE_TIMEOUT})
        ::InternetSetOptionA(handle, option, &timeout, sizeof(timeout));
    DWORD retries = 1;
    ::InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_RETRIES, &retries, sizeof(retries));
}

// Opens a web page with every handle bounded; TRUE when a server answered.
bool OpenWebPage(HINTERNET session, const CString& address) {
    char host[INTERNET_MAX_HOST_NAME_LENGTH] = {};
    char path[INTERNET_MAX_PATH_LENGTH] = {};
    char extra[INTERNET_MAX_PATH_LENGTH] = {};
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof(host);
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof(path);
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = sizeof(extra);
    if (!::InternetCrackUrlA(address, 0, 0, &parts))
        return false;
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS)
        flags |= INTERNET_FLAG_SECURE;
    else if (parts.nScheme != INTERNET_SCHEME_HTTP)
        return false; // the check is a web page
    unique_hinternet connection(::InternetConnectA(session, host, parts.nPort, nullptr, nullptr,
                                                   INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection)
        return false;
    SetTimeouts(connection.get());
    CString object = CString(path) + extra;
    if (object.IsEmpty())
        object = "/";
    unique_hinternet request(
        ::HttpOpenRequestA(connection.get(), "GET", object, nullptr, nullptr, nullptr, flags, 0));
    if (!request)
        return false;
    SetTimeouts(request.get());
    return ::HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0) != FALSE;
}

} // namespace

LPARAM CInternetConnectThread::CheckByWebPage() {
    unique_hinternet session(
        ::InternetOpenA("Darnovel", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session || m_strCheckAddress.IsEmpty())
        return kConnectCheckNoConnection;
    SetTimeouts(session.get());
    if (!OpenWebPage(session.get(), m_strCheckAddress))
        return kConnectCheckNoConnection;
    m_bConnected = TRUE;
    return 0;
}

CInternetConnectThread* CInternetConnectThread::Start(HWND notify, LPCSTR checkAddress,
                                                      DWORD readyTimeoutMs) {
    auto worker = std::make_unique<CInternetConnectThread>(notify);
    worker->SetCheckAddress(checkAddress);
    // The ready event first, so that a thread never has to be taken back.
    worker->m_hReady.reset(::CreateEvent(nullptr, TRUE, FALSE, nullptr));
    if (!worker->m_hReady || !worker->CreateThread(CREATE_SUSPENDED, 0))
        return nullptr;
    worker->SetThreadPriority(THREAD_PRIORITY_IDLE);
    worker->ResumeThread();
    if (::WaitForSingleObject(worker->m_hReady.get(), readyTimeoutMs) != WAIT_OBJECT_0 ||
        !worker->m_hHidden) {
        Stop(worker.release(), 1000);
        return nullptr;
    }
    return worker.release();
}

CInternetConnectThread* CInternetConnectThread::Launch(HWND notify, LPCSTR checkAddress) {
    auto worker = std::make_unique<CInternetConnectThread>(notify);
    worker->SetCheckAddress(checkAddress);
    worker->m_hReady.reset(::CreateEvent(nullptr, TRUE, FALSE, nullptr));
    if (!worker->m_hReady || !worker->CreateThread(CREATE_SUSPENDED, 0))
        return nullptr;
    worker->SetThreadPriority(THREAD_PRIORITY_IDLE);
    worker->ResumeThread();
    return worker.release();
}

BOOL CInternetConnectThread::Stop(CInternetConnectThread* worker, DWORD timeoutMs) {
    if (!worker)
        return TRUE;
    worker->m_bStopRequested = true;
    if (HWND hidden = worker->m_hHidden)
        ::PostMessage(hidden, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(worker->m_hThread, timeoutMs) == WAIT_OBJECT_0) {
        delete worker;
        return TRUE;
    }
    // Still inside WinINet or the dial-up prompt: the thread frees the object
    // when it leaves.
    worker->m_bAutoDelete = TRUE;
    return FALSE;
}

BOOL IsWorkOffline() {
    DWORD state = 0;
    DWORD size = sizeof(state);
    return ::InternetQueryOptionA(nullptr, INTERNET_OPTION_CONNECTED_STATE, &state, &size) &&
           (state & INTERNET_STATE_DISCONNECTED_BY_USER) != 0;
}

BOOL IsDialUpConnection() {
    DWORD flags = 0;
    ::InternetGetConnectedState(&flags, 0);
    return (flags & INTERNET_CONNECTION_MODEM) != 0;
}
