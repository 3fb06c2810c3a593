#include "SocketTransportConfig.h"
#include "kvcom/Result.h"

#include "CommErrors.h"
#include "SocketTransportDiscovery.h"

#include <algorithm>
#include <cstdio>

namespace dnv {
namespace {

HRESULT lastSocketError() noexcept {
    return hrFromWin32(static_cast<DWORD>(WSAGetLastError()));
}

// Longer than any datagram of the discovery, so that a longer one shows.
constexpr int kDatagramBuffer = 64;

} // namespace

STDMETHODIMP CSocketTransportConfig::get_Host(BSTR* v) {
    if (!v)
        return E_POINTER;
    *v = SysAllocStringLen(settings().host.data(), static_cast<UINT>(settings().host.size()));
    return *v ? S_OK : E_OUTOFMEMORY;
}
STDMETHODIMP CSocketTransportConfig::put_Host(BSTR v) {
    try {
        settings().host.assign(v ? v : L"", v ? SysStringLen(v) : 0);
    }
    CATCH_RETURN()
    return S_OK;
}

// Ports are kept in 16 bits, as the peer's configuration stores them.
STDMETHODIMP CSocketTransportConfig::get_PortNumber(long* v) {
    if (!v)
        return E_POINTER;
    *v = settings().portNumber;
    return S_OK;
}
STDMETHODIMP CSocketTransportConfig::put_PortNumber(long v) {
    settings().portNumber = static_cast<short>(v);
    return S_OK;
}
STDMETHODIMP CSocketTransportConfig::get_LocalPort(long* v) {
    if (!v)
        return E_POINTER;
    *v = settings().localPort;
    return S_OK;
}
STDMETHODIMP CSocketTransportConfig::put_LocalPort(long v) {
    settings().localPort = static_cast<short>(v);
    return S_OK;
}
STDMETHODIMP CSocketTransportConfig::get_IPProtocol(long* v) {
    if (!v)
        return E_POINTER;
    *v = settings().ipProtocol;
    return S_OK;
}
STDMETHODIMP CSocketTransportConfig::put_IPProtocol(long v) {
    settings().ipProtocol = v;
    return S_OK;
}
STDMETHODIMP CSocketTransportConfig::get_ServerMode(long* v) {
    if (!v)
        return E_POINTER;
    *v = settings().serverMode;
    return S_OK;
}
STDMETHODIMP CSocketTransportConfig::put_ServerMode(long v) {
    settings().serverMode = v;
    return S_OK;
}
// Frames are as long as their messages: there is nothing to set.
STDMETHODIMP CSocketTransportConfig::get_MaxFrameSize(long*) {
    return S_OK;
}
STDMETHODIMP CSocketTransportConfig::put_MaxFrameSize(long) {
    return S_OK;
}

STDMETHODIMP CSocketTransportConfig::get_ListenerHost(short nIndex, BSTR* pVal) {
    if (!pVal)
        return E_POINTER;
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_listeners.size())
        return E_INVALIDARG;
    *pVal = SysAllocString(m_listeners[static_cast<std::size_t>(nIndex)].c_str());
    return *pVal ? S_OK : E_OUTOFMEMORY;
}

bool CSocketTransportConfig::takeAnswers(SOCKET s, unsigned long own, HRESULT& result,
                                         bool& answered) {
    while (true) {
        std::uint8_t buf[kDatagramBuffer];
        sockaddr_in from{};
        int fromLength = sizeof from;
        const int n = recvfrom(s, reinterpret_cast<char*>(buf), sizeof buf, 0,
                               reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            // Anything longer than an answer is not one.
            if (error == WSAEMSGSIZE || error == WSAECONNRESET)
                continue;
            if (error == WSAEWOULDBLOCK)
                return true;
            result = hrFromWin32(static_cast<DWORD>(error));
            return false;
        }
        // Only answers count: probes (ours included) and strays are dropped.
        if (!discovery::isAnswer(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n))) ||
            from.sin_addr.s_addr == own)
            continue;
        const unsigned long a = ntohl(from.sin_addr.s_addr);
        wchar_t text[16];
        std::swprintf(text, 16, L"%d.%d.%d.%d", static_cast<int>((a >> 24) & 0xFF),
                      static_cast<int>((a >> 16) & 0xFF), static_cast<int>((a >> 8) & 0xFF),
                      static_cast<int>(a & 0xFF));
        try {
            m_listeners.emplace_back(text);
        } catch (...) {
            result = RESULT_FROM_CAUGHT_EXCEPTION();
            return false;
        }
        answered = true;
    }
}

STDMETHODIMP CSocketTransportConfig::QueryListeners(long lTimeout, short* nListeners) {
    m_listeners.clear();
    SOCKET s = INVALID_SOCKET;
    RETURN_IF_FAILED(discovery::openGroupSocket(s));
    HRESULT hr = discovery::sendToGroup(s, discovery::kProbe, discovery::kProbeSize);
    if (FAILED(hr) || lTimeout == 0) {
        closesocket(s);
        return hr;
    }
    WSAEVENT ready = WSACreateEvent();
    if (ready == WSA_INVALID_EVENT || WSAEventSelect(s, ready, FD_READ) == SOCKET_ERROR) {
        hr = lastSocketError();
        closesocket(s);
        if (ready != WSA_INVALID_EVENT)
            WSACloseEvent(ready);
        return hr;
    }
    const unsigned long own = discovery::ownAddress();
    const DWORD period = lTimeout < 0 ? 0 : static_cast<DWORD>(lTimeout);
    // The query ends after a whole period without an answer; window messages
    // are served meanwhile but do not extend it, so a busy thread still gets
    // its result.
    DWORD start = GetTickCount();
    HRESULT result = S_OK;
    bool running = true;
    while (running) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= period)
            break;
        const DWORD r = MsgWaitForMultipleObjects(1, &ready, FALSE, period - elapsed, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) {
            WSAResetEvent(ready);
            bool answered = false;
            running = takeAnswers(s, own, result, answered);
            if (answered)
                start = GetTickCount();
        } else if (r == WAIT_OBJECT_0 + 1) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    PostQuitMessage(static_cast<int>(msg.wParam));
                    running = false;
                    break;
                }
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        } else {
            break;
        }
    }
    closesocket(s);
    WSACloseEvent(ready);
    if (FAILED(result))
        return result;
    if (nListeners)
        *nListeners = static_cast<short>(std::min<std::size_t>(m_listeners.size(), 0x7FFF));
    return S_OK;
}

} // namespace dnv
