/*
 * Hosts the scan control in a child window and connects its events to the owner view.
 * CreateControl fetches the interfaces, then advises the sink; ReleaseControl undoes this in
 * reverse order and also runs from the destructor.
 */
#include "S2ControlHost.h"

#include "LiveS2View.h"

namespace {
constexpr char kScanControlProgId[] = "ZuzeZudiControl.ScanControl";

template <class T> void ReleaseInterface(T*& p) {
    if (p)
        p->Release();
    p = nullptr;
}
} // namespace

CS2ControlHost::CS2ControlHost(CLiveS2View* owner) : m_owner(owner) {}

CS2ControlHost::~CS2ControlHost() {
    ReleaseControl();
    if (m_hWnd)
        DestroyWindow();
}

HRESULT CS2ControlHost::CreateControl(const RECT& rect, UINT id) {
    if (!CWnd::CreateControl(kScanControlProgId, nullptr, WS_CHILD | WS_VISIBLE, rect, m_owner, id))
        return E_FAIL;
    IUnknown* control = GetControlUnknown();
    if (!control)
        return E_FAIL;
    // The queries stop at the first failure: without IDiagnosticInfo, ScanControl() is set,
    // RecordInfo() is null and the toolbar is not asked for.
    if (FAILED(control->QueryInterface(IID_IZuzeZudi, reinterpret_cast<void**>(&m_scanControl))) ||
        FAILED(control->QueryInterface(IID_IDiagnosticInfo,
                                       reinterpret_cast<void**>(&m_recordInfo))) ||
        FAILED(control->QueryInterface(IID_IVerticalToolbar, reinterpret_cast<void**>(&m_toolbar))))
        return S_OK;
    auto sink = std::make_unique<CZuzeZudiEventSink>(m_owner);
    // Neither FALSE adds a reference, so m_sink alone keeps the sink alive, and ReleaseControl
    // must unadvise before freeing it.
    if (!AfxConnectionAdvise(control, DIID_IZuzeZudiEvents, sink->GetIDispatch(FALSE), FALSE,
                             &m_sinkCookie))
        return S_OK;
    m_sink = std::move(sink);
    return S_OK;
}

// A second call finds only null pointers and does nothing.
void CS2ControlHost::ReleaseControl() {
    if (m_sink) {
        if (IUnknown* control = GetControlUnknown())
            AfxConnectionUnadvise(control, DIID_IZuzeZudiEvents, m_sink->GetIDispatch(FALSE), FALSE,
                                  m_sinkCookie);
        m_sink.reset();
    }
    ReleaseInterface(m_toolbar);
    ReleaseInterface(m_recordInfo);
    ReleaseInterface(m_scanControl);
}
