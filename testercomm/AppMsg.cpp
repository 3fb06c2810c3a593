#include "AppMsg.h"

#include "ByteArray.h"
#include "CommErrors.h"
#include "MessageWindowClass.h"
#include "StringIds.h"
#include "kvcom/Advise.h"
#include "kvcom/Result.h"
#include "kvcom/Module.h"

#include <cstring>
#include <mutex>

namespace dnv {
namespace {

constexpr wchar_t kProgId[] = L"DnvComm.AppMsg.1";
constexpr wchar_t kWindowClass[] = L"KvDnvCommAppMsgWindow";

} // namespace

HRESULT CAppMsg::FinalConstruct() {
    RETURN_IF_FAILED(EnsureMessageWindowClass(kWindowClass));
    m_hwnd = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             kvcom::Module::instance(), nullptr);
    if (!m_hwnd)
        return hrFromWin32(GetLastError());
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CAppMsg::windowProc));
    return S_OK;
}

// The messages of the wait are handled here too, so that a nested message
// loop (a transport's connect or close wait) neither loses nor leaks them.
LRESULT CALLBACK CAppMsg::windowProc(HWND h, UINT msg, WPARAM w, LPARAM l) noexcept {
    auto* self = reinterpret_cast<CAppMsg*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (msg == WM_APP_MSG) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(w);
        if (self)
            self->onReply(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(l)));
        CoTaskMemFree(bytes);
        return 0;
    }
    if (msg == WM_CANCEL_APPMSG) {
        if (self && self->m_busy)
            self->m_cancelled = true;
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

void CAppMsg::onReply(std::span<const std::uint8_t> reply) noexcept {
    if (!m_busy || m_reply || reply.size() < 2 || reply[0] != m_awaited[0] ||
        reply[1] != m_awaited[1])
        return;
    try {
        m_reply.emplace(reply.begin(), reply.end());
    } catch (...) {
        raiseError(RESULT_FROM_CAUGHT_EXCEPTION());
    }
}

void CAppMsg::FinalRelease() {
    if (m_hwnd) {
        dropQueuedReplies();
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
    // Clients close first; a protocol still held is let go with the object.
    if (m_protocol && m_cookie)
        kvcom::unadvise(m_protocol.get(), IID_IDnvProtocolEvents, &m_cookie);
    if (m_protocol)
        m_protocol->Close();
    m_protocol.reset();
}

HRESULT CAppMsg::fail(HRESULT hr, const wchar_t* text) const noexcept {
    return kvcom::setClassError(hr, text, IID_IAppMsg, kProgId);
}

HRESULT CAppMsg::fail(HRESULT hr, UINT stringId) const noexcept {
    return kvcom::setClassError(hr, stringId, IID_IAppMsg, kProgId);
}

// --- configuration -------------------------------------------------------

STDMETHODIMP CAppMsg::SetProtocolProgID(BSTR progID) {
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(progID ? progID : L"", &clsid);
    if (FAILED(hr))
        return fail(hr, L"Invalid Protocol ProgID.");
    m_protocolClsid = clsid;
    return S_OK;
}

STDMETHODIMP CAppMsg::SetDataLinkProgID(BSTR progID) {
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(progID ? progID : L"", &clsid);
    if (FAILED(hr))
        return fail(hr, L"Invalid DataLink ProgID.");
    m_linkClsid = clsid;
    return S_OK;
}

HRESULT CAppMsg::createProtocol() {
    if (m_protocol)
        return S_OK;
    if (IsEqualGUID(m_protocolClsid, GUID_NULL))
        return fail(hrOf(kErrProtocolInvalidCLSID), L"Protocol CLSID not set.");
    const HRESULT hr = m_protocol.create_instance(m_protocolClsid);
    if (FAILED(hr))
        return fail(hr, L"Unable to create Protocol object.");
    return S_OK;
}

STDMETHODIMP CAppMsg::GetProtocolInterface(IUnknown** p) {
    if (!p)
        return E_POINTER;
    *p = nullptr;
    RETURN_IF_FAILED(createProtocol());
    *p = m_protocol.get();
    (*p)->AddRef();
    return S_OK;
}

STDMETHODIMP CAppMsg::GetDataLinkConfigInterface(IUnknown** p) {
    if (!p)
        return E_POINTER;
    *p = nullptr;
    RETURN_IF_FAILED(createProtocol());
    RETURN_IF_FAILED(m_protocol->SetDataLinkCLSID(&m_linkClsid));
    return m_protocol->GetDataLinkConfigInterface(p);
}

STDMETHODIMP CAppMsg::Cancel() {
    if (!m_protocol)
        return E_FAIL;
    m_protocol->CancelBlockingCall();
    return S_OK;
}

STDMETHODIMP CAppMsg::SetTesterOriginatedMsgs(short* nMsgs, short nCount) {
    if (nCount > 0 && !nMsgs)
        return E_POINTER;
    try {
        m_testerOriginated.assign(nMsgs, nMsgs + (nCount > 0 ? nCount : 0));
    }
    CATCH_RETURN()
    return S_OK;
}

// --- open and close ------------------------------------------------------

STDMETHODIMP CAppMsg::Open() {
    RETURN_IF_FAILED(createProtocol());
    HRESULT hr = S_OK;
    if (!m_cookie) {
        hr = kvcom::advise(m_protocol.get(), IID_IDnvProtocolEvents,
                           static_cast<IDnvProtocolEvents*>(this), &m_cookie);
        if (FAILED(hr))
            return fail(hr, L"Failed to connect to IDnvProtocolEvents interface.");
    }
    if (IsEqualGUID(m_linkClsid, GUID_NULL)) {
        // The socket transport is the one protocol without a data link.
        if (!IsEqualGUID(m_protocolClsid, CLSID_SocketTransport))
            return fail(hrOf(kErrProtocolInvalidCLSID), L"Datalink CLSID not set.");
    } else {
        m_protocol->SetDataLinkCLSID(&m_linkClsid);
    }
    hr = m_protocol->Open();
    if (FAILED(hr)) {
        kvcom::com_ptr<IErrorInfo> info;
        GetErrorInfo(0, info.put());
        m_protocol->Close();
        SetErrorInfo(0, info.get());
        return hr;
    }
    raiseConnectedChange(1);
    return hr;
}

STDMETHODIMP CAppMsg::Close() {
    if (m_busy) {
        m_cancelled = true;
        PostMessageW(m_hwnd, WM_CANCEL_APPMSG, 0, 0);
    }
    if (m_cookie && m_protocol) {
        const HRESULT hr = kvcom::unadvise(m_protocol.get(), IID_IDnvProtocolEvents, &m_cookie);
        if (FAILED(hr))
            return fail(hr, L"Failed to disconnect from IID_IProtocolEvents interface.");
    }
    m_cookie = 0;
    if (m_protocol) {
        // A client may close and release this object from its handler.
        kvcom::com_ptr<CAppMsg> keep(this);
        raiseConnectedChange(0);
        kvcom::com_ptr<IDnvProtocol> protocol = std::move(m_protocol);
        protocol->Close();
    }
    dropQueuedReplies();
    return S_OK;
}

void CAppMsg::dropQueuedReplies() noexcept {
    MSG msg;
    while (PeekMessageW(&msg, m_hwnd, WM_APP_MSG, WM_APP_MSG, PM_REMOVE))
        CoTaskMemFree(reinterpret_cast<void*>(msg.wParam));
}

// --- sending -------------------------------------------------------------

STDMETHODIMP CAppMsg::SendAppMsg(VARIANT appMsg, long lTimeout, VARIANT* response) {
    if (!m_protocol)
        return E_FAIL;
    if (lTimeout <= 0)
        return m_protocol->AsyncSendMessage(appMsg, 1);
    if (m_busy)
        return E_FAIL;
    std::vector<std::uint8_t> request;
    HRESULT hr = readByteArray(appMsg, request);
    if (FAILED(hr))
        return fail(hr, L"The message is not a byte array.");
    // Without a whole function code no reply could be told apart.
    if (request.size() < 2)
        return fail(E_INVALIDARG, L"The message has no function code.");
    m_busy = true;
    m_cancelled = false;
    m_reply.reset();
    m_awaited[0] = request[0];
    m_awaited[1] = request[1];
    // The object may be released by a handler while the call waits.
    kvcom::com_ptr<CAppMsg> keep(this);
    SetTimer(m_hwnd, APP_MSG_TIMER, static_cast<UINT>(lTimeout), nullptr);
    hr = m_protocol->SendMessage(appMsg, 0);
    if (FAILED(hr)) {
        m_busy = false;
        KillTimer(m_hwnd, APP_MSG_TIMER);
        return hr;
    }
    if (response)
        VariantInit(response);
    HRESULT result = S_OK;
    while (!takeWaitMessages(result))
        WaitMessage();
    KillTimer(m_hwnd, APP_MSG_TIMER);
    if (result == S_OK && response && m_reply && FAILED(makeByteArray(*m_reply, response)))
        result = E_OUTOFMEMORY;
    m_reply.reset();
    m_cancelled = false;
    m_busy = false;
    return result;
}

bool CAppMsg::takeWaitMessages(HRESULT& result) noexcept {
    auto ended = [&] {
        if (m_cancelled)
            result = fail(hrOf(kErrAppMsgCancel), IDS_APPMSG_CANCEL);
        else if (m_reply)
            result = S_OK;
        return m_cancelled || m_reply.has_value();
    };
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        if (msg.hwnd == m_hwnd && msg.wParam == APP_MSG_TIMER) {
            result = fail(hrOf(kErrAppMsgTimeout), IDS_APPMSG_TIMEOUT);
            return true;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (ended())
            return true;
    }
    while (PeekMessageW(&msg, nullptr, WM_USER, 0x7FFF, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (ended())
            return true;
    }
    return ended();
}

// --- protocol events -----------------------------------------------------

STDMETHODIMP CAppMsg::OnIncomingMessage(VARIANT sArray) {
    if (m_busy) {
        std::vector<std::uint8_t> message;
        if (FAILED(readByteArray(sArray, message)) || message.size() < 2)
            return S_OK;
        if (message[0] == m_awaited[0] && message[1] == m_awaited[1]) {
            void* copy = CoTaskMemAlloc(message.size());
            if (!copy) {
                raiseError(E_OUTOFMEMORY);
                return S_OK;
            }
            std::memcpy(copy, message.data(), message.size());
            if (!PostMessageW(m_hwnd, WM_APP_MSG, reinterpret_cast<WPARAM>(copy),
                              static_cast<LPARAM>(message.size()))) {
                CoTaskMemFree(copy);
                raiseError(hrFromWin32(GetLastError()));
            }
            return S_OK;
        }
    }
    kvcom::com_ptr<CAppMsg> keep(this);
    raiseAppMsg(sArray);
    return S_OK;
}

STDMETHODIMP CAppMsg::OnError(long nError) {
    kvcom::com_ptr<CAppMsg> keep(this);
    raiseError(nError);
    return S_OK;
}
STDMETHODIMP CAppMsg::SetPostToHandle(HWND) {
    return S_OK;
}
STDMETHODIMP CAppMsg::OnWarning(long) {
    return S_OK;
}
STDMETHODIMP CAppMsg::OnKeepAlive() {
    return S_OK;
}
STDMETHODIMP CAppMsg::OnSendQueueEmpty() {
    return S_OK;
}

void CAppMsg::raiseAppMsg(const VARIANT& message) noexcept {
    point().forEachSink<IAppMsgEvents>([&](IAppMsgEvents* s) { s->OnAppMsg(message); });
}
void CAppMsg::raiseError(long error) noexcept {
    point().forEachSink<IAppMsgEvents>([&](IAppMsgEvents* s) { s->OnError(error); });
}
void CAppMsg::raiseConnectedChange(long connected) noexcept {
    point().forEachSink<IAppMsgEvents>([&](IAppMsgEvents* s) { s->OnConnectedChange(connected); });
}

} // namespace dnv
