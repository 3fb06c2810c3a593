// CScreenControlHost: the tester screen control (DnvWBitsCtrl) shown inside
// the live-data control for "Get Screen". The host is a system "AtlAxWin"
// child (id 186) over the control's client area; it holds the screen
// control's six interfaces, hears its events and those of its vertical
// toolbar, and passes the live-data control's own operations on to it while
// it is shown.
#pragma once

#include "DnvWBits.h"

#include "kvatlwin/EventSink.h"
#include "kvcom/ComPtr.h"

#include <memory>

namespace kvlink {

// What the host tells the live-data control.
class IScreenHostOwner {
public:
    // The screen control's status, read back and mapped to the live-data status.
    virtual void ScreenStatusChanged(long status) = 0;
    virtual void ScreenDataValid(bool valid) = 0;
    virtual void ScreenPrintReady(bool ready) = 0;
    // The screen control's Return: the owner closes the host later (1056).
    virtual void ScreenReturned() = 0;
    // The screen's own toolbar menu changed the state.
    virtual void ScreenToolbarStateChanged(long state) = 0;

protected:
    ~IScreenHostOwner() = default;
};

class CScreenControlHost {
public:
    static constexpr UINT kChildId = 186;
    // Posted to the owner's window after the screen control's Return.
    static constexpr UINT kMsgClosed = 1056;

    explicit CScreenControlHost(IScreenHostOwner& owner);
    ~CScreenControlHost();
    CScreenControlHost(const CScreenControlHost&) = delete;
    CScreenControlHost& operator=(const CScreenControlHost&) = delete;

    // The host window and the control in it: E_FAIL without a window; the
    // first interface the control lacks ends it with that failure (the
    // window stays, showing the control, with no events connected).
    HRESULT Create(HWND parent, const RECT& area);
    // Events disconnected, interfaces released, the window destroyed.
    void Destroy();
    HWND Window() const { return m_window; }
    bool HasControl() const { return static_cast<bool>(m_screen); }

    // The live-data tester type as the screen control's: the gas analyzer
    // (2) is the screen control's 1, both testers its 0.
    static long ScreenTesterType(long liveType);
    // The screen control's status as the live-data status.
    static long LiveStatus(long screenStatus);

    HRESULT Activate();
    HRESULT FreezeDisplay(bool freeze);
    HRESULT SetComPort(short port);
    HRESULT SetBaudRate(long rate);
    HRESULT SetTesterType(long liveType);
    long GetConnectionStatus();
    bool IsConnected();

    HRESULT GetDescription(BSTR* value);
    HRESULT GetTimeStamp(DATE* value);
    HRESULT GetRecordType(BSTR* value);
    HRESULT GetEquipmentID(BSTR* value);
    HRESULT GetEquipmentMfg(BSTR* value);
    HRESULT GetAuxiliaryInfo(BSTR* value);
    long GetRecordDataType();
    void SedAdaze(BSTR text);
    HRESULT PrintPage(OLE_HANDLE dc, long page, long fullPage, long left, long top, long right,
                      long bottom, short* morePages, long* bottomReached);
    HRESULT BeginPrint();
    HRESULT EndPrint();
    HRESULT GetExportFormats(VARIANT* formats);
    HRESULT Export(long format, VARIANT* data);
    HRESULT BeginExport();
    HRESULT EndExport();
    HRESULT SetToolbarState(long state);
    HRESULT GetToolbarState(long* state);
    HRESULT Save(IStream* stream, BOOL clearDirty);

private:
    HRESULT Connect();
    void OnStatusEvent();

    IScreenHostOwner& m_owner;
    HWND m_window = nullptr;
    kvcom::com_ptr<IUnknown> m_control;
    kvcom::com_ptr<IDnvWBitsCtrl> m_screen;
    kvcom::com_ptr<IDiagnosticResult> m_result;
    kvcom::com_ptr<IDiagnosticInfo> m_info;
    kvcom::com_ptr<IDiagnosticPrint> m_print;
    kvcom::com_ptr<IDiagnosticExport> m_export;
    kvcom::com_ptr<IVerticalToolbar> m_toolbar;
    std::unique_ptr<kvatl::SimpleEventSink> m_screenEvents;
    std::unique_ptr<kvatl::SimpleEventSink> m_toolbarEvents;
};

} // namespace kvlink
