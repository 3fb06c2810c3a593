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
    m_hwnd = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             kvcom::Module::instance(), nullptr);
    if (!m_hwnd)
        return hrFromWin32(GetLastError());
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDnvMode::windowProc));
    return S_OK;
}

void CDnvMode::FinalRelease() {
    if (m_hwnd) {
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        // Messages still queued for the window own their copies.
        MSG msg;
        while (PeekMessageW(&msg, m_hwnd, WM_APP_MSG, WM_APP_MSG, PM_REMOVE))
            CoTaskMemFree(reinterpret_cast<void*>(msg.wParam));
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
}

HRESULT CDnvMode::fail(HRESULT hr, const wchar_t* text) const noexcept {
    return kvcom::setClassError(hr, text, IID_IDnvMode, kProgId);
}

HRESULT CDnvMode::createProtocol() {
    if (!m_protocol) {
        HRESULT hr = m_protocol.create_instance(CLSID_DnvProtocol);
        if (FAILED(hr))
            return fail(hr, L"Unable to create CLSID_DnvProtocol.");
    }
    if (!m_cookie) {
        HRESULT hr = kvcom::advise(m_protocol.get(), IID_IDnvProtocolEvents,
                                   static_cast<IDnvProtocolEvents*>(this), &m_cookie);
        if (FAILED(hr))
            return fail(hr, L"Failed to connect to IDnvProtocolEvents interface.");
    }
    return S_OK;
}

STDMETHODIMP CDnvMode::Open() {
    HRESULT hr = createProtocol();
    if (FAILED(hr))
        return hr;
    hr = m_protocol->Open();
    if (hr == S_OK)
        m_busy = false;
    return hr;
}

STDMETHODIMP CDnvMode::Close() {
    if (m_cookie && m_protocol) {
        HRESULT hr = kvcom::unadvise(m_protocol.get(), IID_IDnvProtocolEvents, &m_cookie);
        if (FAILED(hr))
            return fail(hr, L"Failed to disconnect from IID_IDnvProtocolEvents interface.");
    }
    m_cookie = 0;
    if (m_protocol) {
        m_protocol->Close();
        m_protocol.reset();
    }
    return S_OK;
}

STDMETHODIMP CDnvMode::GetDataLinkConfigInterface(IUnknown** pUnknown) {
    if (!pUnknown)
        return E_POINTER;
    *pUnknown = nullptr;
    if (!m_protocol)
        return E_FAIL;
    return m_protocol->GetDataLinkConfigInterface(pUnknown);
}

STDMETHODIMP CDnvMode::SetDataLinkProgID(BSTR progID) {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(progID ? progID : L"", &clsid);
    if (FAILED(hr))
        return fail(hr, L"Invalid DataLink ProgID.");
    hr = createProtocol();
    if (FAILED(hr))
        return hr;
    return m_protocol->SetDataLinkCLSID(&clsid);
}

STDMETHODIMP CDnvMode::SetEventsCallbackPtr(IUnknown* p) {
    // Kept as given: the client keeps its callback alive while it is set.
    m_callback = static_cast<IDnvModeEvents*>(p);
    return S_OK;
}

HRESULT CDnvMode::forward(std::span<const std::uint8_t> message) noexcept {
    if (message.size() < 2 || !isTesterOriginated(functionCode(message)))
        return S_OK;
    VARIANT v;
    if (FAILED(makeByteArray(message, &v)))
        return E_OUTOFMEMORY;
    if (m_callback)
        m_callback->OnAppMessage(v);
    VariantClear(&v);
    return S_OK;
}

STDMETHODIMP CDnvMode::SendAppMessage(VARIANT appMsg, long lTimeout, VARIANT* response) {
    if (m_busy)
        return E_FAIL;
    if (!m_protocol)
        return E_FAIL;
    std::vector<std::uint8_t> request;
    HRESULT hr = readByteArray(appMsg, request);
    if (FAILED(hr))
        return fail(hr, L"The message is not a byte array.");
    m_busy = true;
    if (lTimeout <= 0) {
        hr = m_protocol->AsyncSendMessage(appMsg, 1);
        m_busy = false;
        return hr;
    }
    // Without a whole function code no reply could be told apart.
    if (request.size() < 2) {
        m_busy = false;
        return fail(E_INVALIDARG, L"The message has no function code.");
    }
    SetTimer(m_hwnd, APP_MSG_TIMER, static_cast<UINT>(lTimeout), nullptr);
    hr = m_protocol->SendMessage(appMsg, 0);
    if (FAILED(hr)) {
        KillTimer(m_hwnd, APP_MSG_TIMER);
        m_busy = false;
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
        if (msg.hwnd == m_hwnd && msg.message == WM_TIMER) {
            if (msg.wParam == APP_MSG_TIMER) {
                KillTimer(m_hwnd, APP_MSG_TIMER);
                kvcom::setClassError(hrOf(kErrAppMsgTimeout), IDS_APPMSG_TIMEOUT, IID_IDnvMode,
                                     kProgId);
                result = hrOf(kErrAppMsgTimeout);
                done = true;
            }
            continue;
        }
        if (msg.hwnd == m_hwnd && msg.message == WM_APP_MSG) {
            auto* bytes = reinterpret_cast<std::uint8_t*>(msg.wParam);
            const std::span<const std::uint8_t> message(bytes,
                                                        static_cast<std::size_t>(msg.lParam));
            if (message.size() >= 2 && message[0] == request[0] && message[1] == request[1]) {
                KillTimer(m_hwnd, APP_MSG_TIMER);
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
    KillTimer(m_hwnd, APP_MSG_TIMER);
    m_busy = false;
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
        if (m_callback)
            m_callback->OnError(E_OUTOFMEMORY);
        return S_OK;
    }
    std::memcpy(copy, message.data(), message.size());
    if (!PostMessageW(m_hwnd, WM_APP_MSG, reinterpret_cast<WPARAM>(copy),
                      static_cast<LPARAM>(message.size())))
        CoTaskMemFree(copy);
    return S_OK;
}

STDMETHODIMP CDnvMode::OnError(long nError) {
    if (m_callback)
        m_callback->OnError(nError);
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
            self->m_callback)
            self->m_callback->OnError(E_OUTOFMEMORY);
        CoTaskMemFree(bytes);
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

} // namespace dnv
