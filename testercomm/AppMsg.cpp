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
    hwnd_ = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            kvcom::Module::instance(), nullptr);
    if (!hwnd_)
        return hrFromWin32(GetLastError());
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CAppMsg::windowProc));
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
        if (self && self->busy_)
            self->cancelled_ = true;
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

void CAppMsg::onReply(std::span<const std::uint8_t> reply) noexcept {
    if (!busy_ || reply_ || reply.size() < 2 || reply[0] != awaited_[0] || reply[1] != awaited_[1])
        return;
    try {
        reply_.emplace(reply.begin(), reply.end());
    } catch (...) {
        raiseError(RESULT_FROM_CAUGHT_EXCEPTION());
    }
}

void CAppMsg::FinalRelease() {
    if (hwnd_) {
        dropQueuedReplies();
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    // Clients close first; a protocol still held is let go with the object.
    if (protocol_ && cookie_)
        kvcom::unadvise(protocol_.get(), IID_IDnvProtocolEvents, &cookie_);
    if (protocol_)
        protocol_->Close();
    protocol_.reset();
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
    protocolClsid_ = clsid;
    return S_OK;
}

STDMETHODIMP CAppMsg::SetDataLinkProgID(BSTR progID) {
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(progID ? progID : L"", &clsid);
    if (FAILED(hr))
        return fail(hr, L"Invalid DataLink ProgID.");
    linkClsid_ = clsid;
    return S_OK;
}

HRESULT CAppMsg::createProtocol() {
    if (protocol_)
        return S_OK;
    if (IsEqualGUID(protocolClsid_, GUID_NULL))
        return fail(hrOf(kErrProtocolInvalidCLSID), L"Protocol CLSID not set.");
    const HRESULT hr = protocol_.create_instance(protocolClsid_);
    if (FAILED(hr))
        return fail(hr, L"Unable to create Protocol object.");
    return S_OK;
}

STDMETHODIMP CAppMsg::GetProtocolInterface(IUnknown** p) {
    if (!p)
        return E_POINTER;
    *p = nullptr;
    RETURN_IF_FAILED(createProtocol());
    *p = protocol_.get();
    (*p)->AddRef();
    return S_OK;
}

STDMETHODIMP CAppMsg::GetDataLinkConfigInterface(IUnknown** p) {
    if (!p)
        return E_POINTER;
    *p = nullptr;
    RETURN_IF_FAILED(createProtocol());
    RETURN_IF_FAILED(protocol_->SetDataLinkCLSID(&linkClsid_));
    return protocol_->GetDataLinkConfigInterface(p);
}

STDMETHODIMP CAppMsg::Cancel() {
    if (!protocol_)
        return E_FAIL;
    protocol_->CancelBlockingCall();
    return S_OK;
}

STDMETHODIMP CAppMsg::SetTesterOriginatedMsgs(short* nMsgs, short nCount) {
    if (nCount > 0 && !nMsgs)
        return E_POINTER;
    try {
        testerOriginated_.assign(nMsgs, nMsgs + (nCount > 0 ? nCount : 0));
    }
    CATCH_RETURN()
    return S_OK;
}

// --- open and close ------------------------------------------------------

STDMETHODIMP CAppMsg::Open() {
    RETURN_IF_FAILED(createProtocol());
    HRESULT hr = S_OK;
    if (!cookie_) {
        hr = kvcom::advise(protocol_.get(), IID_IDnvProtocolEvents,
                           static_cast<IDnvProtocolEvents*>(this), &cookie_);
        if (FAILED(hr))
            return fail(hr, L"Failed to connect to IDnvProtocolEvents interface.");
    }
    if (IsEqualGUID(linkClsid_, GUID_NULL)) {
        // The socket transport is the one protocol without a data link.
        if (!IsEqualGUID(protocolClsid_, CLSID_SocketTransport))
            return fail(hrOf(kErrProtocolInvalidCLSID), L"Datalink CLSID not set.");
    } else {
        protocol_->SetDataLinkCLSID(&linkClsid_);
    }
    hr = protocol_->Open();
    if (FAILED(hr)) {
        kvcom::com_ptr<IErrorInfo> info;
        GetErrorInfo(0, info.put());
        protocol_->Close();
        SetErrorInfo(0, info.get());
        return hr;
    }
    raiseConnectedChange(1);
    return hr;
}

STDMETHODIMP CAppMsg::Close() {
    if (busy_) {
        cancelled_ = true;
        PostMessageW(hwnd_, WM_CANCEL_APPMSG, 0, 0);
    }
    if (cookie_ && protocol_) {
        const HRESULT hr = kvcom::unadvise(protocol_.get(), IID_IDnvProtocolEvents, &cookie_);
        if (FAILED(hr))
            return fail(hr, L"Failed to disconnect from IID_IProtocolEvents interface.");
    }
    cookie_ = 0;
    if (protocol_) {
        // A client may close and release this object from its handler.
        kvcom::com_ptr<CAppMsg> keep(this);
        raiseConnectedChange(0);
        kvcom::com_ptr<IDnvProtocol> protocol = std::move(protocol_);
        protocol->Close();
    }
    dropQueuedReplies();
    return S_OK;
}

void CAppMsg::dropQueuedReplies() noexcept {
    MSG msg;
    while (PeekMessageW(&msg, hwnd_, WM_APP_MSG, WM_APP_MSG, PM_REMOVE))
        CoTaskMemFree(reinterpret_cast<void*>(msg.wParam));
}

// --- sending -------------------------------------------------------------

STDMETHODIMP CAppMsg::SendAppMsg(VARIANT appMsg, long lTimeout, VARIANT* response) {
    if (!protocol_)
        return E_FAIL;
    if (lTimeout <= 0)
        return protocol_->AsyncSendMessage(appMsg, 1);
    if (busy_)
        return E_FAIL;
    std::vector<std::uint8_t> request;
    HRESULT hr = readByteArray(appMsg, request);
    if (FAILED(hr))
        return fail(hr, L"The message is not a byte array.");
    // Without a whole function code no reply could be told apart.
    if (request.size() < 2)
        return fail(E_INVALIDARG, L"The message has no function code.");
    busy_ = true;
    cancelled_ = false;
    reply_.reset();
    awaited_[0] = request[0];
    awaited_[1] = request[1];
    // The object may be released by a handler while the call waits.
    kvcom::com_ptr<CAppMsg> keep(this);
    SetTimer(hwnd_, APP_MSG_TIMER, static_cast<UINT>(lTimeout), nullptr);
    hr = protocol_->SendMessage(appMsg, 0);
    if (FAILED(hr)) {
        busy_ = false;
        KillTimer(hwnd_, APP_MSG_TIMER);
        return hr;
    }
    if (response)
        VariantInit(response);
    HRESULT result = S_OK;
    while (!takeWaitMessages(result))
        WaitMessage();
    KillTimer(hwnd_, APP_MSG_TIMER);
    if (result == S_OK && response && reply_ && FAILED(makeByteArray(*reply_, response)))
        result = E_OUTOFMEMORY;
    reply_.reset();
    cancelled_ = false;
    busy_ = false;
    return result;
}

bool CAppMsg::takeWaitMessages(HRESULT& result) noexcept {
    auto ended = [&] {
        if (cancelled_)
            result = fail(hrOf(kErrAppMsgCancel), IDS_APPMSG_CANCEL);
        else if (reply_)
            result = S_OK;
        return cancelled_ || reply_.has_value();
    };
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        if (msg.hwnd == hwnd_ && msg.wParam == APP_MSG_TIMER) {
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
    if (busy_) {
        std::vector<std::uint8_t> message;
        if (FAILED(readByteArray(sArray, message)) || message.size() < 2)
            return S_OK;
        if (message[0] == awaited_[0] && message[1] == awaited_[1]) {
            void* copy = CoTaskMemAlloc(message.size());
            if (!copy) {
                raiseError(E_OUTOFMEMORY);
                return S_OK;
            }
            std::memcpy(copy, message.data(), message.size());
            if (!PostMessageW(hwnd_, WM_APP_MSG, reinterpret_cast<WPARAM>(copy),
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
