#include "EngineAnalyzerEventSink.h"

#include "LiveEngineAnalyzerView.h"

#include "EngineAnalyzerComm.h"

CEngineAnalyzerEventSink::CEngineAnalyzerEventSink(CLiveEngineAnalyzerView* owner)
    : COleDispatchSink(DIID_ICommunicationControlEvents), m_owner(owner) {
    using S = CEngineAnalyzerEventSink;
    MapDispatch(EAEV_OnConnected, this, &S::OnConnected);
    MapDispatch(EAEV_OnDisconnected, this, &S::OnDisconnected);
    MapDispatch(EAEV_OnBitmapUploadComplete, this, &S::OnBitmapUploadComplete);
    MapDispatch(EAEV_OnAllUploadsComplete, this, &S::OnAllUploadsComplete);
    MapDispatch(EAEV_OnBitmapUploadBegin, this, &S::OnBitmapUploadBegin);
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
