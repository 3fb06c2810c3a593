#include "EventRelays.h"

#include "ByteArray.h"

#include <cstring>
#include <vector>

namespace dnv {

HRESULT RelayTarget::post(UINT msg, WPARAM w, LPARAM l) const noexcept {
    HWND h = hwnd();
    if (!h || !IsWindow(h))
        return E_HANDLE;
    if (!PostMessageW(h, msg, w, l))
        return hrFromLastError();
    return S_OK;
}

HRESULT RelayTarget::postBytes(UINT msg, const VARIANT& bytes) const noexcept {
    std::vector<std::uint8_t> data;
    HRESULT hr = readByteArray(bytes, data);
    if (FAILED(hr))
        return hr;
    void* copy = CoTaskMemAlloc(data.empty() ? 1 : data.size());
    if (!copy)
        return E_OUTOFMEMORY;
    if (!data.empty())
        std::memcpy(copy, data.data(), data.size());
    hr = post(msg, reinterpret_cast<WPARAM>(copy), static_cast<LPARAM>(data.size()));
    if (FAILED(hr))
        CoTaskMemFree(copy);
    return hr;
}

HRESULT RelayTarget::hrFromLastError() noexcept {
    const DWORD e = GetLastError();
    return e ? HRESULT_FROM_WIN32(e) : E_FAIL;
}

STDMETHODIMP CDataLinkEvents::OnIncomingFrame(VARIANT sArray) {
    return m_target.postBytes(WM_RELAY_INCOMING_FRAME, sArray);
}
STDMETHODIMP CDataLinkEvents::OnError(long nError) {
    return m_target.post(WM_RELAY_DATALINK_ERROR, static_cast<WPARAM>(nError), 0);
}
STDMETHODIMP CDataLinkEvents::SetPostToHandle(HWND h) {
    m_target.set(h);
    return S_OK;
}
STDMETHODIMP CDataLinkEvents::OnByteData(long value) {
    return m_target.post(WM_RELAY_DATALINK_BYTE, static_cast<WPARAM>(value), 0);
}

STDMETHODIMP CProtocolEvents::OnIncomingMessage(VARIANT sArray) {
    return m_target.postBytes(WM_RELAY_PROTOCOL_MESSAGE, sArray);
}
STDMETHODIMP CProtocolEvents::OnError(long nError) {
    return m_target.post(WM_RELAY_PROTOCOL_ERROR, static_cast<WPARAM>(nError), 0);
}
STDMETHODIMP CProtocolEvents::SetPostToHandle(HWND h) {
    m_target.set(h);
    return S_OK;
}
STDMETHODIMP CProtocolEvents::OnWarning(long code) {
    return m_target.post(WM_RELAY_PROTOCOL_WARNING, static_cast<WPARAM>(code), 0);
}
STDMETHODIMP CProtocolEvents::OnKeepAlive() {
    return m_target.post(WM_RELAY_PROTOCOL_KEEP_ALIVE, 0, 0);
}
STDMETHODIMP CProtocolEvents::OnSendQueueEmpty() {
    return m_target.post(WM_RELAY_PROTOCOL_QUEUE_EMPTY, 0, 0);
}

} // namespace dnv
