/*
 * Subscribes to a control's events and hands three camera states on to the owner, turning each
 * long into a bool. A nonzero cookie marks a live connection, and the control is kept with it so
 * that Disconnect can unadvise the same object.
 */
#include "ImageViewerEventSink.h"

#include "LiveImageCaptureView.h"

#include "KvImageViewer.h"

CImageViewerEventSink::CImageViewerEventSink(CLiveImageCaptureView* owner)
    : COleDispatchSink(DIID__IImageViewerCtrlEvents), m_owner(owner) {
    using S = CImageViewerEventSink;
    MapDispatch(IMGEV_ConnectionState, this, &S::OnConnectionState);
    MapDispatch(IMGEV_DataValid, this, &S::OnDataValid);
    MapDispatch(IMGEV_PrintReady, this, &S::OnPrintReady);
}

CImageViewerEventSink::~CImageViewerEventSink() {
    Disconnect();
}

BOOL CImageViewerEventSink::Connect(IUnknown* control) {
    // An earlier connection ends first; otherwise its cookie would be overwritten and it could not
    // be unadvised.
    Disconnect();
    if (!control)
        return FALSE;
    DWORD cookie = 0;
    if (!AfxConnectionAdvise(control, DIID__IImageViewerCtrlEvents, GetIDispatch(FALSE), FALSE,
                             &cookie))
        return FALSE;
    m_control = kvcom::com_ptr<IUnknown>(control);
    m_cookie = cookie;
    return TRUE;
}

void CImageViewerEventSink::Disconnect() {
    // Makes repeated calls harmless, such as the destructor's after an explicit Disconnect.
    if (m_cookie == 0)
        return;
    AfxConnectionUnadvise(m_control.get(), DIID__IImageViewerCtrlEvents, GetIDispatch(FALSE), FALSE,
                          m_cookie);
    m_cookie = 0;
    m_control.reset();
}

void CImageViewerEventSink::OnConnectionState(long connected) {
    m_owner->OnConnectionState(connected != 0);
}

void CImageViewerEventSink::OnDataValid(long valid) {
    m_owner->OnDataValid(valid != 0);
}

void CImageViewerEventSink::OnPrintReady(long ready) {
    m_owner->OnPrintReady(ready != 0);
}
