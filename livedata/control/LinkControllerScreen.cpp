// "Get Screen": the tester screen control shown over the whole control,
// and the way back to the tester's toolbar when it returns.
#include "LinkController.h"

#include "TesterFlow.h"

namespace kvlink {

HRESULT CKelvarinLinkController::GetScreen() {
    if (!m_liveMode || !m_hWnd)
        return E_FAIL;
    if (HWND toolbar = m_toolbar.Window())
        ::ShowWindow(toolbar, SW_HIDE);
    if (m_view && m_view->Window())
        ::ShowWindow(m_view->Window(), SW_HIDE);
    m_screenHost.reset();
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    std::unique_ptr<CScreenControlHost> host;
    try {
        host = std::make_unique<CScreenControlHost>(*this);
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    if (FAILED(host->Create(m_hWnd, client)))
        return E_FAIL;
    m_screenHost = std::move(host);
    short port = 1;
    long baud = 9600;
    {
        kvcom::CriticalSectionLock guard(m_lock);
        port = m_comPort;
        baud = m_baudRate;
    }
    // Each is refused while the screen control is connected; it was just made.
    m_screenHost->SetToolbarState(m_toolbarState);
    m_screenHost->SetComPort(port);
    m_screenHost->SetBaudRate(baud);
    m_screenHost->SetTesterType(m_record.GetTesterType());
    return m_screenHost->Activate();
}

void CKelvarinLinkController::ScreenReturned() {
    PostOwnerMessage(CScreenControlHost::kMsgClosed, 0, 0);
}

void CKelvarinLinkController::ScreenToolbarStateChanged(long state) {
    // Laid out when the host goes.
    SetToolbarState(state, true, false);
}

void CKelvarinLinkController::CloseScreenHost() {
    if (!m_screenHost)
        return;
    m_screenHost.reset();
    SetToolbarState(m_toolbarState, false, true);
    // The tester's toolbar group and its picture.
    m_record.Reset();
    SetConnectionStatus(KVW_S2_STATUS_NOT_CONNECTED);
    NotifyPrintReady(false);
    NotifyDataValid(false);
}

} // namespace kvlink
