// The engine analyzer control CommCtrl: a composite control (dialog 103)
// with the vertical toolbar on its left, the link to the E8 analyzer on an
// I/O thread of its own and the three stores that thread fills. It connects
// with the Connecting and Communication Error dialogs, reports connections
// through ICommunicationControlEvents and answers the host/control contract.
#pragma once

#include "AnalyzerBitmapStore.h"
#include "AnalyzerDialogs.h"
#include "AnalyzerScreenView.h"
#include "AnalyzerIoThread.h"
#include "AnalyzerLinkTargets.h"
#include "AnalyzerTesterInfo.h"
#include "CommCtrlIds.h"
#include "ScreenExport.h"
#include "SnapshotFileList.h"
#include "core/CommCtrlLayout.h"
#include "core/CommCtrlState.h"

#include "DiagnosticContract.h"
#include "EngineAnalyzerComm.h"

#include "kvatlwin/CompositeControl.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/SupportErrorInfo.h"

#include <memory>
#include <string>

namespace kvwidgets {
// A declaration is enough for the unique_ptr member as long as construction and destruction are
// compiled where the full type is known, which is in CommCtrl.cpp.
class CVerticalToolbar;
}

namespace kvanalyzer {

using CommCtrlPoints =
    kvcom::ConnectionPointContainer<DIID_ICommunicationControlEvents, DIID_IVerticalToolbarEvents>;

// The order of the event interfaces in CommCtrlPoints matters: point(0) fires the connection and
// upload events, point(1) the toolbar events. The methods run on the window's thread; what they
// share with the I/O thread is reached through m_targets. IUploadObserver is a private base, so
// just the control itself can hand that interface out, as RunUpload does for its dialog.
class CCommCtrl
    : public kvcom::ComObject<
          CCommCtrl, kvcom::Dual<ICommunicationControl>, kvatl::CComCompositeControl<CCommCtrl>,
          kvcom::SupportErrorInfo<ICommunicationControl, IDiagnosticResult, IDiagnosticInfo,
                                  IDiagnosticPrint, IDiagnosticExport, IVerticalToolbar>,
          CommCtrlPoints,
          kvcom::ProvideClassInfo2<CLSID_CommCtrl, DIID_ICommunicationControlEvents>,
          kvcom::Dual<IDiagnosticResult>, kvcom::Dual<IDiagnosticInfo>,
          kvcom::Dual<IDiagnosticExport>, kvcom::Dual<IDiagnosticPrint>,
          kvcom::Dual<IVerticalToolbar>>,
      private IUploadObserver {
public:
    static constexpr UINT IDD = IDD_COMMCTRL;
    using MainDispatch = ICommunicationControl;
    // How long a wait for the I/O thread's report or end may take.
    static constexpr DWORD kThreadBoundMs = 10000;
    // A connect answered within these 2 seconds shows nothing but the wait cursor. After that the
    // Connecting dialog takes over.
    static constexpr UINT kConnectWaitMs = 2000;

    CCommCtrl();
    ~CCommCtrl() override;
    HRESULT FinalConstruct();
    void FinalRelease();

    // ICommunicationControl
    STDMETHODIMP get_ConnectionState(long* state) override;
    STDMETHODIMP get_ValidImage(BOOL* valid) override;
    STDMETHODIMP get_DIB(long* bitmap) override;
    STDMETHODIMP get_LiveMode(BOOL* live) override;
    STDMETHODIMP put_LiveMode(BOOL live) override;
    STDMETHODIMP get_TesterIPAddress(BSTR* address) override;
    STDMETHODIMP put_TesterIPAddress(BSTR address) override;
    STDMETHODIMP get_ShowToolbar(BOOL* show) override;
    STDMETHODIMP put_ShowToolbar(BOOL show) override;
    STDMETHODIMP get_ShowStatusBar(BOOL* show) override;
    STDMETHODIMP put_ShowStatusBar(BOOL show) override;
    STDMETHODIMP ActivateLiveMode(BOOL connect) override;
    STDMETHODIMP CloseConnection() override;
    STDMETHODIMP OpenConnection() override;
    STDMETHODIMP ShowTesterInfo() override;
    STDMETHODIMP UploadBitmaps() override;
    STDMETHODIMP CancelUpload() override;
    STDMETHODIMP SuspendLiveUpdates() override;
    STDMETHODIMP ResumeLiveUpdates() override;

    // IDiagnosticResult
    STDMETHODIMP GetProgID(BSTR* value) override;
    STDMETHODIMP GetDescription(BSTR* value) override;
    STDMETHODIMP GetTimeStamp(DATE* value) override;
    STDMETHODIMP GetRecordType(BSTR* value) override;
    STDMETHODIMP GetEquipmentID(BSTR* value) override;
    STDMETHODIMP GetEquipmentMfg(BSTR* value) override;
    STDMETHODIMP GetReserved(BSTR* value) override;
    STDMETHODIMP GetAuxiliaryInfo(BSTR* value) override;
    // IDiagnosticInfo
    STDMETHODIMP GedAdaze(BSTR* note) override;
    STDMETHODIMP SedAdaze(BSTR note) override;
    STDMETHODIMP GetRecordDataType(long* type) override;
    STDMETHODIMP SetRecordDataType(long type) override;
    // IDiagnosticPrint
    STDMETHODIMP PrintPage(OLE_HANDLE dc, long page, long fullPage, long left, long top, long right,
                           long bottom, short* morePages, long* bottomReached) override;
    STDMETHODIMP BeginPrint() override;
    STDMETHODIMP EndPrint() override;
    // IDiagnosticExport
    STDMETHODIMP GetExportFormats(VARIANT* formats) override;
    STDMETHODIMP Export(long format, VARIANT* data) override;
    STDMETHODIMP BeginExport() override;
    STDMETHODIMP EndExport() override;
    // IVerticalToolbar
    STDMETHODIMP GetState(long* state) override;
    STDMETHODIMP SetState(long state) override;
    // IPersistStreamInit: the control writes capture records, never reads one.
    using CComCompositeControl<CCommCtrl>::Load;
    using CComCompositeControl<CCommCtrl>::Save;
    using CComCompositeControl<CCommCtrl>::InitNew;
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP InitNew() override { return S_OK; }

    // mapId tells the senders apart: 0 for the control's own window, 1 for messages the toolbar
    // passes on.
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

protected:
    const CLSID& ControlClsid() const override { return CLSID_CommCtrl; }
    HRESULT OnDraw(const kvatl::DrawInfo& di) override;

private:
    // The window (CommCtrlWindow.cpp).
    void OnInitDialog();
    void Layout();
    BOOL OnCommand(WORD id);
    void ShowContextMenu();
    void BuildToolbar();
    void ApplyToolbarState(long state);
    void UpdateConnectionDisplay();
    void OnConnectResult(LPARAM result);
    void OnClosed(LPARAM code);
    void OnScreenReport(WPARAM code, LPARAM report);
    // The connection flow: start the thread, connect, wait, report.
    void RunConnectionFlow();
    bool StartIoThread();
    // cancelled marks a cancel in the Connecting dialog, after which the state is already reset.
    // It is false for all other outcomes, which the return value describes.
    HRESULT ConnectOnce(bool& cancelled);
    void Disconnect();
    void StopIoThread();
    // Null before a thread has made its window and again after StopIoThread. Callers test it
    // before posting, since PostMessageW with a null window puts the message in the caller's own
    // thread queue.
    HWND IoWindow() const { return m_targets.ioWindow.load(); }

    // The live screen, the analyzer's information and the upload run
    // (CommCtrlUpload.cpp).
    bool LiveAndConnected() const { return m_view && m_state.Connected(); }
    void OnTesterInfo(WPARAM code, LPARAM report);
    void OnFileList(WPARAM code, LPARAM report);
    void RunUpload(std::vector<SnapshotEntry>& entries);
    // Called by the upload dialog for a decoded file, while RunUpload is still inside DoModal.
    void OnFileDecoded(const SnapshotEntry& entry, const std::wstring& notes) override;
    bool ScreenRect(RECT& rect) const;

    void FireConnection(bool connected);
    void FireUpload(DISPID id, const VARIANT* arg);
    void FireToolbarState(long state);
    HRESULT CopyText(const std::wstring& text, BSTR* out) const;

    // Holds the connection state, the analyzer's address, the live mode and the capture time. The
    // COM methods ask it whether a call is allowed.
    CCommCtrlState m_state;
    // One of hidden, minimized or maximized. Its number equals the menu command's distance from
    // ID_MENU_HIDE, so the values and the command ids must stay in step.
    long m_toolbarState = kToolbarMaximized;
    bool m_shownConnected = false;
    // Cleared at each successful connect and set by the first changed picture. It decides whether
    // a later loss of replies is reported to the user.
    bool m_imageReceived = false;
    // While set, WM_SETCURSOR keeps the wait cursor.
    bool m_busy = false;
    // Put back to E_FAIL before each attempt, so an attempt that ends without a report counts as
    // failed.
    HRESULT m_connectResult = E_FAIL;

    // The three stores are written by the I/O thread and read on the window's thread; m_bitmap is
    // read under its own mutex. Members are destroyed in reverse order, so the stores and
    // m_targets outlast m_thread.
    CAnalyzerBitmapStore m_bitmap;
    CSnapshotFileList m_fileList;
    CAnalyzerTesterInfo m_testerInfo;
    // What the control, its I/O thread and the dialogs share: the store pointers, the window for
    // reports, and the thread's and the Connecting dialog's window handles. Those last two are
    // loaded atomically, as they change while others read them.
    AnalyzerLinkTargets m_targets;
    // Shared with a thread that had to be abandoned, which may outlive us.
    std::unique_ptr<CAnalyzerIoThread> m_thread;

    // Empty until ActivateLiveMode runs. The window can be gone while the object remains, so users
    // test both the pointer and m_hWnd.
    std::unique_ptr<kvwidgets::CVerticalToolbar> m_toolbar;
    std::unique_ptr<CAnalyzerScreenView> m_view;
    // This flag and the next one are up from the request until its report is handled or the wait
    // ends. A report that finds its flag down is dropped.
    bool m_testerInfoRequested = false;
    bool m_fileListRequested = false;
    CUploadImagesDialog* m_uploadDialog = nullptr; // while an upload runs
    CScreenExport m_export;
    // The record header.
    std::wstring m_notes;
    // Selects the record type text, upload or live capture, for GetRecordType and Save.
    bool m_uploading = false;
};

} // namespace kvanalyzer
