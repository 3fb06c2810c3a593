// The engine analyzer control's site window inside its view: it creates the
// control by ProgID, holds its interfaces and its two event sinks, and offers
// the view typed operations. A forwarded call the control refuses raises
// CComponentCallError with ICommunicationControl's IID; without the
// interfaces every operation does nothing or gives its default.
#pragma once

#include "EngineAnalyzerEventSink.h"
#include "VerticalToolbarSink.h"

#include "kvcom/ComPtr.h"
#include "kvui/kvui.h"

#include <memory>

struct ICommunicationControl;
struct IDiagnosticInfo;
struct IVerticalToolbar;
class CLiveEngineAnalyzerView;

class CEngineAnalyzerHost : public CWnd {
public:
    explicit CEngineAnalyzerHost(CLiveEngineAnalyzerView* view);
    ~CEngineAnalyzerHost() override;

    // E_FAIL when the control cannot be made; S_OK otherwise, with the sinks
    // only when every interface is there.
    HRESULT Create(const RECT& rect, UINT id);
    IUnknown* GetControlUnknown() const;
    int GetRecordDataType() const;
    long GetConnectionState() const;
    HBITMAP GetDIB() const;
    CString GetTesterIPAddress() const;
    void SetTesterIPAddress(const CString& address);
    void SetLiveMode(BOOL live);
    void ActivateLiveMode(BOOL connect);
    void SetToolbarState(long state);
    void ResumeLiveUpdates();
    void SuspendLiveUpdates();
    void ShowTesterInfo();
    void CancelUpload();

private:
    void Release();

    CLiveEngineAnalyzerView* m_view;
    kvcom::com_ptr<ICommunicationControl> m_comm;
    kvcom::com_ptr<IDiagnosticInfo> m_info;
    kvcom::com_ptr<IVerticalToolbar> m_toolbar;
    std::unique_ptr<CEngineAnalyzerEventSink> m_sink;
    std::unique_ptr<CVerticalToolbarSink> m_toolbarSink;
    DWORD m_toolbarCookie = 0;
};
