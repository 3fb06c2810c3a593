#include "EngineAnalyzerHost.h"

#include "BstrText.h"
#include "ComponentCallError.h"
#include "LiveEngineAnalyzerView.h"

#include "DiagnosticContract.h"
#include "EngineAnalyzerComm.h"
#include "kvcom/Bstr.h"

namespace {
constexpr char kProgId[] = "LinkController.CommCtrl";
// What a record of the analyzer holds when the control cannot say.
constexpr int kDefaultRecordDataType = 8;

void Raise(HRESULT hr) {
    RaiseIfFailed(hr, IID_ICommunicationControl);
}
} // namespace

CEngineAnalyzerHost::CEngineAnalyzerHost(CLiveEngineAnalyzerView* view) : m_view(view) {}

CEngineAnalyzerHost::~CEngineAnalyzerHost() {
    Release();
}

void CEngineAnalyzerHost::Release() {
    if (m_sink)
        m_sink->Disconnect();
    m_sink.reset();
    if (m_toolbarCookie && m_toolbarSink && m_toolbar)
        AfxConnectionUnadvise(m_toolbar.get(), DIID_IVerticalToolbarEvents,
                              m_toolbarSink->GetIDispatch(FALSE), FALSE, m_toolbarCookie);
    m_toolbarCookie = 0;
    m_toolbarSink.reset();
    m_comm.reset();
    m_info.reset();
    m_toolbar.reset();
}

HRESULT CEngineAnalyzerHost::Create(const RECT& rect, UINT id) {
    if (!CreateControl(kProgId, nullptr, WS_CHILD | WS_VISIBLE, rect, m_view, id))
        return E_FAIL;
    IUnknown* control = CWnd::GetControlUnknown();
    if (!control)
        return E_FAIL;
    if (FAILED(control->QueryInterface(IID_ICommunicationControl, m_comm.put_void())) ||
        FAILED(control->QueryInterface(IID_IDiagnosticInfo, m_info.put_void())) ||
        FAILED(control->QueryInterface(IID_IVerticalToolbar, m_toolbar.put_void())))
        return S_OK; // a control without the contract is shown, not wired
    auto sink = std::make_unique<CEngineAnalyzerEventSink>(m_view);
    if (!sink->Connect(control))
        return S_OK;
    m_sink = std::move(sink);
    auto toolbarSink = std::make_unique<CVerticalToolbarSink>(m_view);
    DWORD cookie = 0;
    if (AfxConnectionAdvise(control, DIID_IVerticalToolbarEvents, toolbarSink->GetIDispatch(FALSE),
                            FALSE, &cookie))
        m_toolbarCookie = cookie;
    m_toolbarSink = std::move(toolbarSink);
    return S_OK;
}

IUnknown* CEngineAnalyzerHost::GetControlUnknown() const {
    return m_hWnd ? CWnd::GetControlUnknown() : nullptr;
}

int CEngineAnalyzerHost::GetRecordDataType() const {
    LONG type = 0;
    if (!m_info || FAILED(m_info->GetRecordDataType(&type)))
        return kDefaultRecordDataType;
    return type;
}

long CEngineAnalyzerHost::GetConnectionState() const {
    LONG state = 0;
    if (!m_comm || FAILED(m_comm->get_ConnectionState(&state)))
        return 0;
    return state;
}

HBITMAP CEngineAnalyzerHost::GetDIB() const {
    LONG bitmap = 0;
    if (!m_comm)
        return nullptr;
    Raise(m_comm->get_DIB(&bitmap));
    return reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(bitmap));
}

CString CEngineAnalyzerHost::GetTesterIPAddress() const {
    if (!m_comm)
        return CString();
    kvcom::unique_bstr address;
    Raise(m_comm->get_TesterIPAddress(address.put()));
    return CString(address.c_str());
}

void CEngineAnalyzerHost::SetTesterIPAddress(const CString& address) {
    if (m_comm)
        Raise(m_comm->put_TesterIPAddress(BstrFromText(address).get()));
}

void CEngineAnalyzerHost::SetLiveMode(BOOL live) {
    if (m_comm)
        Raise(m_comm->put_LiveMode(live));
}

void CEngineAnalyzerHost::ActivateLiveMode(BOOL connect) {
    if (m_comm)
        Raise(m_comm->ActivateLiveMode(connect));
}

void CEngineAnalyzerHost::SetToolbarState(long state) {
    if (m_toolbar)
        Raise(m_toolbar->SetState(state));
}

void CEngineAnalyzerHost::ResumeLiveUpdates() {
    if (m_comm)
        Raise(m_comm->ResumeLiveUpdates());
}

void CEngineAnalyzerHost::SuspendLiveUpdates() {
    if (m_comm)
        Raise(m_comm->SuspendLiveUpdates());
}

void CEngineAnalyzerHost::ShowTesterInfo() {
    if (m_comm)
        Raise(m_comm->ShowTesterInfo());
}

void CEngineAnalyzerHost::CancelUpload() {
    if (m_comm)
        Raise(m_comm->CancelUpload());
}
