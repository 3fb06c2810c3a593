#include "LiveDeviceEventSinks.h"

#include "DnvWBits.h"
#include "KvLinkController.h"

namespace {

// Dispids of _IKelvarinLinkControllerEvents.
constexpr DISPID kLinkDataValid = 1, kLinkConnectionStatus = 2, kLinkDataReady = 3,
                 kLinkPrintReady = 4, kLinkSwitchToVCI = 5;
// Dispids of _IDnvWBitsCtrlEvents.
constexpr DISPID kScreenConnectionStateChanged = 1, kScreenDataValid = 2, kScreenPrintReady = 3;

} // namespace

// The main frame opens the VCI view on this request.
inline constexpr UINT WM_KV_OPEN_VCI_REQUEST = WM_USER + 147; // 1171

CLiveDeviceEventSink::CLiveDeviceEventSink(const IID& events, CLiveDeviceEventTarget* owner)
    : COleDispatchSink(events), m_mainWnd(AfxGetMainWnd()), m_owner(owner) {}

CLiveDeviceEventSink::~CLiveDeviceEventSink() {
    Disconnect();
}

BOOL CLiveDeviceEventSink::Connect(IUnknown* control) {
    Disconnect();
    if (!control)
        return FALSE;
    m_control = kvcom::com_ptr<IUnknown>(control);
    DWORD cookie = 0;
    if (!AfxConnectionAdvise(control, SourceIid(), GetIDispatch(FALSE), FALSE, &cookie)) {
        m_cookie = 0;
        return FALSE;
    }
    m_cookie = cookie;
    return TRUE;
}

void CLiveDeviceEventSink::Disconnect() {
    if (m_cookie == 0)
        return;
    AfxConnectionUnadvise(m_control.get(), SourceIid(), GetIDispatch(FALSE), FALSE, m_cookie);
    m_cookie = 0;
}

CGasAnalyzerEventSink::CGasAnalyzerEventSink(CLiveDeviceEventTarget* owner)
    : CLiveDeviceEventSink(DIID__IKelvarinLinkControllerEvents, owner) {
    using S = CGasAnalyzerEventSink;
    MapDispatch(kLinkDataValid, this, &S::DataValid);
    MapDispatch(kLinkConnectionStatus, this, &S::ConnectionStatus);
    MapDispatch(kLinkDataReady, this, &S::DataReady);
    MapDispatch(kLinkPrintReady, this, &S::PrintReady);
}

CScanToolEventSink::CScanToolEventSink(CLiveDeviceEventTarget* owner)
    : CLiveDeviceEventSink(DIID__IKelvarinLinkControllerEvents, owner) {
    using S = CScanToolEventSink;
    MapDispatch(kLinkDataValid, this, &S::DataValid);
    MapDispatch(kLinkConnectionStatus, this, &S::ConnectionStatus);
    MapDispatch(kLinkDataReady, this, &S::DataReady);
    MapDispatch(kLinkPrintReady, this, &S::PrintReady);
    MapDispatch(kLinkSwitchToVCI, this, &S::SwitchToVCI);
}

void CScanToolEventSink::SwitchToVCI() {
    if (CWnd* main = MainWindow(); main && main->m_hWnd)
        main->PostMessage(WM_KV_OPEN_VCI_REQUEST, 0, 0);
}

CN6EventSink::CN6EventSink(CLiveDeviceEventTarget* owner)
    : CLiveDeviceEventSink(DIID__IDnvWBitsCtrlEvents, owner) {
    using S = CN6EventSink;
    MapDispatch(kScreenConnectionStateChanged, this, &S::ConnectionStateChanged);
    MapDispatch(kScreenDataValid, this, &S::DataValid);
    MapDispatch(kScreenPrintReady, this, &S::PrintReady);
}
