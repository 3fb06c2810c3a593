#include "EngineAnalyzerEventSink.h"

#include "LiveEngineAnalyzerView.h"

#include "EngineAnalyzerComm.h"

namespace {
constexpr DISPID kOnConnected = 1, kOnDisconnected = 2, kOnBitmapUploadComplete = 3,
                 kOnAllUploadsComplete = 4, kOnBitmapUploadBegin = 5;
} // namespace

CEngineAnalyzerEventSink::CEngineAnalyzerEventSink(CLiveEngineAnalyzerView* owner)
    : COleDispatchSink(DIID_ICommunicationControlEvents), m_owner(owner) {
    using S = CEngineAnalyzerEventSink;
    MapDispatch(kOnConnected, this, &S::OnConnected);
    MapDispatch(kOnDisconnected, this, &S::OnDisconnected);
    MapDispatch(kOnBitmapUploadComplete, this, &S::OnBitmapUploadComplete);
    MapDispatch(kOnAllUploadsComplete, this, &S::OnAllUploadsComplete);
    MapDispatch(kOnBitmapUploadBegin, this, &S::OnBitmapUploadBegin);
}

CEngineAnalyzerEventSink::~CEngineAnalyzerEventSink() {
    Disconnect();
}

BOOL CEngineAnalyzerEventSink::Connect(IUnknown* control) {
    Disconnect();
    if (!control)
        return FALSE;
    DWORD cookie = 0;
    if (!AfxConnectionAdvise(control, DIID_ICommunicationControlEvents, GetIDispatch(FALSE), FALSE,
                             &cookie))
        return FALSE;
    m_control = kvcom::com_ptr<IUnknown>(control);
    m_cookie = cookie;
    return TRUE;
}

void CEngineAnalyzerEventSink::Disconnect() {
    if (m_cookie == 0)
        return;
    AfxConnectionUnadvise(m_control.get(), DIID_ICommunicationControlEvents, GetIDispatch(FALSE),
                          FALSE, m_cookie);
    m_cookie = 0;
    m_control.reset();
}

void CEngineAnalyzerEventSink::OnConnected() {
    m_owner->OnConnectionChanged(TRUE);
}

void CEngineAnalyzerEventSink::OnDisconnected() {
    m_owner->OnConnectionChanged(FALSE);
}

void CEngineAnalyzerEventSink::OnBitmapUploadComplete(LPCTSTR fileName) {
    m_owner->OnBitmapUploadComplete(fileName ? CString(fileName) : CString());
}

void CEngineAnalyzerEventSink::OnAllUploadsComplete(long result) {
    m_owner->OnAllUploadsComplete(result);
}

void CEngineAnalyzerEventSink::OnBitmapUploadBegin() {
    m_owner->OnBitmapUploadBegin();
}
