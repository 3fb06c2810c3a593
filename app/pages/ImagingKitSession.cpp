#include "ImagingKitSession.h"

#include "kvcom/TextConversion.h"
#include "kvkits/KitLocator.h"

CString FindImagingKitLibrary() {
    const std::wstring path = kvkits::FindKit(kvkits::KitKind::Imaging);
    return CString(kvcom::toAnsi(path).c_str());
}

HMODULE LoadImagingKitLibrary() {
    return kvkits::LocateImagingKit();
}

HRESULT CImagingKitSession::Open(HWND owner) {
    Close();
    m_module = LoadImagingKitLibrary();
    if (!m_module)
        return E_FAIL;
    auto connect = reinterpret_cast<kvkits::IX_ConnectEventsProc>(
        reinterpret_cast<void*>(::GetProcAddress(m_module, "IX_ConnectEvents")));
    m_disconnect = reinterpret_cast<kvkits::IX_DisConnectEventsProc>(
        reinterpret_cast<void*>(::GetProcAddress(m_module, "IX_DisConnectEvents")));
    if (!connect || !m_disconnect) {
        Close();
        return E_FAIL;
    }
    m_sink = std::make_unique<CImagingKitEventSink>(owner);
    DWORD cookie = 0;
    HRESULT hr = connect(m_kit.put(), &cookie, m_sink.get(), nullptr);
    if (FAILED(hr) || !m_kit) {
        Close();
        return FAILED(hr) ? hr : E_POINTER;
    }
    m_sink->m_pKit = m_kit.get();
    m_sink->m_dwCookie = cookie;
    m_sink->m_nConnected = 1;
    return S_OK;
}

void CImagingKitSession::Close() {
    if (m_kit && m_sink && m_sink->m_nConnected && m_disconnect)
        m_disconnect(m_kit.get(), m_sink->m_dwCookie);
    if (m_sink) {
        m_sink->m_nConnected = 0;
        m_sink->m_pKit = nullptr;
    }
    m_kit.reset();
    m_sink.reset();
    m_disconnect = nullptr;
    if (m_module) {
        ::FreeLibrary(m_module);
        m_module = nullptr;
    }
}
