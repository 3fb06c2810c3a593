#include "DnvMode.h"

#include "ByteArray.h"
#include "CommErrors.h"
#include "MessageWindowClass.h"
#include "StringIds.h"
#include "kvcom/Advise.h"
#include "kvcom/Module.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace dnv {
namespace {

constexpr wchar_t kProgId[] = L"DnvComm.DnvMode.1";
constexpr wchar_t kWindowClass[] = L"KvDnvCommModeWindow";

unsigned functionCode(std::span<const std::uint8_t> m) noexcept {
    return (static_cast<unsigned>(m[0]) << 8) | m[1];
}

} // namespace

bool isTesterOriginated(unsigned code) noexcept {
    return code == 2000 || (code >= 3000 && code <= 3005);
}

HRESULT CDnvMode::FinalConstruct() {
    HRESULT hr = EnsureMessageWindowClass(kWindowClass);
    if (FAILED(hr))
        return hr;
    hwnd_ = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            kvcom::Module::instance(), nullptr);
    if (!hwnd_)
        return hrFromWin32(GetLastError());
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDnvMode::windowProc));
    return S_OK;
}

void CDnvMode::FinalRelease() {
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        // Messages still queued for the window own their copies.
        MSG msg;
        while (PeekMessageW(&msg, hwnd_, WM_APP_MSG, WM_APP_MSG, PM_REMOVE))
            CoTaskMemFree(reinterpret_cast<void*>(msg.wParam));
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
}

HRESULT CDnvMode::fail(HRESULT hr, const wchar_t* text) const noexcept {
    return kvcom::setClassError(hr, text, IID_IDnvMode, kProgId);
}

HRESULT CDnvMode::createProtocol() {
    if (!protocol_) {
        HRESULT hr = protocol_.create_instance(CLSID_DnvProtocol);
        if (FAILED(hr))
            return fail(hr, L"Unable to create CLSID_DnvProtocol.");
    }
    if (!cookie_) {
        HRESULT hr = kvcom::advise(protocol_.get(), IID_IDnvProtocolEvents,
                                   static_cast<IDnvProtocolEvents*>(this), &cookie_);
        if (FAILED(hr))
            return fail(hr, L"Failed to connect to IDnvProtocolEvents interface.");
    }
    return S_OK;
}

STDMETHODIMP CDnvMode::Open() {
    HRESULT hr = createProtocol();
    if (FAILED(hr))
        return hr;
    hr = protocol_->Open();
    if (hr == S_OK)
        busy_ = false;
    return hr;
}

STDMETHODIMP CDnvMode::Close() {
    if (cookie_ && protocol_) {
        HRESULT hr = kvcom::unadvise(protocol_.get(), IID_IDnvProtocolEvents, &cookie_);
        if (FAILED(hr))
            return fail(hr, L"Failed to disconnect from IID_IDnvProtocolEvents interface.");
    }
    cookie_ = 0;
    if (protocol_) {
        protocol_->Close();
        protocol_.reset();
    }
    return S_OK;
}

STDMETHODIMP CDnvMode::GetDataLinkConfigInterface(IUnknown** pUnknown) {
    if (!pUnknown)
        return E_POINTER;
    *pUnknown = nullptr;
    if (!protocol_)
        return E_FAIL;
    return protocol_->GetDataLinkConfigInterface(pUnknown);
}

STDMETHODIMP CDnvMode::SetDataLinkProgID(BSTR progID) {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(progID ? progID : L"", &clsid);
    if (FAILED(hr))
        return fail(hr, L"Invalid DataLink ProgID.");
    hr = createProtocol();
    if (FAILED(hr))
        return hr;
    return protocol_->SetDataLinkCLSID(&clsid);
}

STDMETHODIMP CDnvMode::SetEventsCallbackPtr(IUnknown* p) {
    // Kept as given: the client keeps its callback alive while it is set.
    callback_ = static_cast<IDnvModeEvents*>(p);
    return S_OK;
}

HRESULT CDnvMode::forward(std::span<const std::uint8_t> message) noexcept {
    if (message.size() < 2 || !isTesterOriginated(functionCode(message)))
        return S_OK;
    VARIANT v;
    if (FAILED(makeByteArray(message, &v)))
        return E_OUTOFMEMORY;
    if (callback_)
        callback_->OnAppMessage(v);
    VariantClear(&v);
    return S_OK;
}

STDMETHODIMP CDnvMode::SendAppMessage(VARIANT appMsg, long lTimeout, VARIANT* response) {
    if (busy_)
        return E_FAIL;
    if (!protocol_)
        return E_FAIL;
    std::vector<std::uint8_t> request;
    HRESULT hr = readByteArray(appMsg, request);
    if (FAILED(hr))
        return fail(hr, L"The message is not a byte array.");
    busy_ = true;
    if (lTimeout <= 0) {
        hr = protocol_->AsyncSendMessage(appMsg, 1);
        busy_ = false;
        return hr;
    }
    SetTimer(hwnd_, APP_MSG_TIMER, static_cast<UINT>(lTimeout), nullptr);
    hr = protocol_->SendMessage(appMsg, 0);
    if (FAILED(hr)) {
        KillTimer(hwnd_, APP_MSG_TIMER);
        busy_ = false;
        return hr;
    }
    HRESULT result = S_OK;
    bool done = false;
    while (!done) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Wait for anything, so that paint and input of the thread's
            // windows go on while the reply is awaited.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            result = fail(hrOf(kErrAppMsgTimeout), L"SendAppMessage timed out.");
            break;
        }
        if (msg.hwnd == hwnd_ && msg.message == WM_TIMER) {
            if (msg.wParam == APP_MSG_TIMER) {
                KillTimer(hwnd_, APP_MSG_TIMER);
                kvcom::setClassError(hrOf(kErrAppMsgTimeout), IDS_APPMSG_TIMEOUT, IID_IDnvMode,
                                     kProgId);
                result = hrOf(kErrAppMsgTimeout);
                done = true;
            }
            continue;
        }
        if (msg.hwnd == hwnd_ && msg.message == WM_APP_MSG) {
            auto* bytes = reinterpret_cast<std::uint8_t*>(msg.wParam);
            const std::span<const std::uint8_t> message(bytes,
                                                        static_cast<std::size_t>(msg.lParam));
            if (message.size() >= 2 && message[0] == request[0] && message[1] == request[1]) {
                KillTimer(hwnd_, APP_MSG_TIMER);
                if (response) {
                    VariantInit(response);
                    result = makeByteArray(message, response);
                }
                done = true;
            } else if (FAILED(forward(message))) {
                result = E_OUTOFMEMORY;
                done = true;
            }
            CoTaskMemFree(bytes);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(hwnd_, APP_MSG_TIMER);
    busy_ = false;
    return result;
}

// --- protocol events -----------------------------------------------------

STDMETHODIMP CDnvMode::OnIncomingMessage(VARIANT sArray) {
    std::vector<std::uint8_t> message;
    if (FAILED(readByteArray(sArray, message)))
        return S_OK;
    // Without a whole function code there is nothing to match or forward.
    if (message.size() < 2)
        return S_OK;
    void* copy = CoTaskMemAlloc(message.size());
    if (!copy) {
        if (callback_)
            callback_->OnError(E_OUTOFMEMORY);
        return S_OK;
    }
    std::memcpy(copy, message.data(), message.size());
    if (!PostMessageW(hwnd_, WM_APP_MSG, reinterpret_cast<WPARAM>(copy),
                      static_cast<LPARAM>(message.size())))
        CoTaskMemFree(copy);
    return S_OK;
}

STDMETHODIMP CDnvMode::OnError(long nError) {
    if (callback_)
        callback_->OnError(nError);
    return S_OK;
}
STDMETHODIMP CDnvMode::SetPostToHandle(HWND) {
    return S_OK;
}
STDMETHODIMP CDnvMode::OnWarning(long) {
    return S_OK;
}
STDMETHODIMP CDnvMode::OnKeepAlive() {
    return S_OK;
}
STDMETHODIMP CDnvMode::OnSendQueueEmpty() {
    return S_OK;
}

LRESULT CALLBACK CDnvMode::windowProc(HWND h, UINT msg, WPARAM w, LPARAM l) noexcept {
    auto* self = reinterpret_cast<CDnvMode*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (msg == WM_APP_MSG) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(w);
        if (self &&
            FAILED(
                self->forward(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(l)))) &&
            self->callback_)
            self->callback_->OnError(E_OUTOFMEMORY);
        CoTaskMemFree(bytes);
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

} // namespace dnv
