/*
 * Connects a sink to a device control's event interface and routes each event by its dispatch id
 * to a handler that passes it on. The derived constructors only fill the dispatch map; nothing
 * arrives until Connect succeeds. The cookie alone marks a live connection: it is nonzero from a
 * successful Connect until the next Disconnect.
 */
#include "LiveDeviceEventSinks.h"

#include "DnvWBits.h"
#include "KvLinkController.h"
#include "frame/FrameMessages.h"

CLiveDeviceEventSink::CLiveDeviceEventSink(const IID& events, CLiveDeviceEventTarget* owner)
    : COleDispatchSink(events), m_mainWnd(AfxGetMainWnd()), m_owner(owner) {}

CLiveDeviceEventSink::~CLiveDeviceEventSink() {
    Disconnect();
}

BOOL CLiveDeviceEventSink::Connect(IUnknown* control) {
    // Ends an earlier connection first, so a second Connect never leaves two advises with one
    // cookie to undo them. A null control therefore just disconnects.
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
    // Interface, dispatch pointer and FALSE flag must match the advise call, as the flag decides
    // how the sink's reference count is balanced.
    AfxConnectionUnadvise(m_control.get(), SourceIid(), GetIDispatch(FALSE), FALSE, m_cookie);
    m_cookie = 0;
}

CGasAnalyzerEventSink::CGasAnalyzerEventSink(CLiveDeviceEventTarget* owner)
    : CLiveDeviceEventSink(DIID__IKelvarinLinkControllerEvents, owner) {
    using S = CGasAnalyzerEventSink;
    MapDispatch(LINKEV_DataValid, this, &S::DataValid);
    MapDispatch(LINKEV_ConnectionStatus, this, &S::ConnectionStatus);
    MapDispatch(LINKEV_DataReady, this, &S::DataReady);
    MapDispatch(LINKEV_PrintReady, this, &S::PrintReady);
}

CScanToolEventSink::CScanToolEventSink(CLiveDeviceEventTarget* owner)
    : CLiveDeviceEventSink(DIID__IKelvarinLinkControllerEvents, owner) {
    using S = CScanToolEventSink;
    MapDispatch(LINKEV_DataValid, this, &S::DataValid);
    MapDispatch(LINKEV_ConnectionStatus, this, &S::ConnectionStatus);
    MapDispatch(LINKEV_DataReady, this, &S::DataReady);
    MapDispatch(LINKEV_PrintReady, this, &S::PrintReady);
    MapDispatch(LINKEV_SwitchToVCI, this, &S::SwitchToVCI);
}

void CScanToolEventSink::SwitchToVCI() {
    // Posted, not sent, so the control's event returns before the main window acts on it.
    if (CWnd* main = MainWindow(); main && main->m_hWnd)
        main->PostMessage(WM_KV_OPEN_VCI, 0, 0);
}

CN6EventSink::CN6EventSink(CLiveDeviceEventTarget* owner)
    : CLiveDeviceEventSink(DIID__IDnvWBitsCtrlEvents, owner) {
    using S = CN6EventSink;
    MapDispatch(WBITSEV_ConnectionStateChanged, this, &S::ConnectionStateChanged);
    MapDispatch(WBITSEV_DataValid, this, &S::DataValid);
    MapDispatch(WBITSEV_PrintReady, this, &S::PrintReady);
}
