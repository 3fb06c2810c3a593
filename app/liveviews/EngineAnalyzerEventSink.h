// The automation sink of the engine analyzer control's events: connection
// changes go to the main frame's data-valid flag and the view's connected
// flag, the uploaded bitmaps to the view's image capture.
#pragma once

#include "kvcom/ComPtr.h"
#include "kvui/COleDispatchSink.h"
#include "kvui/kvui.h"

class CLiveEngineAnalyzerView;

class CEngineAnalyzerEventSink : public COleDispatchSink {
public:
    explicit CEngineAnalyzerEventSink(CLiveEngineAnalyzerView* owner);
    ~CEngineAnalyzerEventSink() override;

    // Advises ICommunicationControlEvents; FALSE when refused.
    BOOL Connect(IUnknown* control);
    // Unadvises when connected; a control already gone is ignored.
    void Disconnect();

private:
    void OnConnected();
    void OnDisconnected();
    void OnBitmapUploadComplete(LPCTSTR fileName);
    void OnAllUploadsComplete(long result);
    void OnBitmapUploadBegin();

    CLiveEngineAnalyzerView* m_owner;
    kvcom::com_ptr<IUnknown> m_control;
    DWORD m_cookie = 0;
};
