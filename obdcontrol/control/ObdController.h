// CObdController: the generic OBD-II diagnostics control (coclass
// ObdController). A composite ActiveX control on dialog 103 that the host
// hands the OBD data server (IJ1979Data); it connects, scans the emission
// ECUs, retrieves data one operation at a time through private window
// messages and tells the host through IObdControllerEvents. It holds the
// control's state and COM surface and makes the choices between its jobs,
// which have classes of their own:
// - COperationSequencer runs the data server's sequences (what runs, the
//   wait for a cancel's report); CReportRouter says where each of the data
//   server's reports goes; CDeferredReport holds what a busy menu holds back;
// - CVehicleScan connects and scans the ECUs, CReadinessCheck warns of
//   readiness after it, CDisconnectWait waits out the disconnect;
// - CServiceResults reads each service's results into the ECUs,
//   CRetrievalSteps takes a retrieval from step to step, CFrameIntake guards
//   the new frames' handler;
// - CClearCodesRun and CLeakTestRun clear the codes and enable the leak test;
// - CSnaplistRuns and CSnaplistEditorSession keep the snaplist runs' and the
//   editor's state and choices;
// - CContractFace answers the host/control contract (record header, note,
//   printing, export, vertical tool bar); CViewHost holds the panes and their
//   data contexts and takes the steps of showing them; COperationDialogs runs
//   and ends the modal dialogs; CContextMenus holds the context menus; the
//   panes read the control through IViewPaneHost.
#pragma once

#include "ObdControl.h"
#include "BusyCursor.h"
#include "ClearCodesRun.h"
#include "ConnectedVehicle.h"
#include "ContextMenus.h"
#include "ContractFace.h"
#include "DeferredReport.h"
#include "DisconnectWait.h"
#include "ObdControlIds.h"
#include "ObdDataEventSink.h"
#include "FrameIntake.h"
#include "HealthConfig.h"
#include "HostEvents.h"
#include "LeakTestRun.h"
#include "ObdResultFetcher.h"
#include "ReadinessCheck.h"
#include "RecentVehicles.h"
#include "RetrievalSteps.h"
#include "ServiceResults.h"
#include "SnaplistEditorSession.h"
#include "SnaplistRuns.h"
#include "OperationDialogs.h"
#include "OperationSequencer.h"
#include "VehicleScan.h"
#include "ViewHost.h"
#include "obdsnaplists/DataSetCache.h"
#include "ViewPane.h"
#include "ViewPaneHost.h"

#include "DataViewFrame.h"
#include "SnaplistEditor.h"
#include "StartView.h"
#include "VehicleInfoView.h"
#include "VehicleSelectionPane.h"

#include "kvatlwin/CompositeControl.h"
#include "kvatlwin/QuickActivate.h"
#include "kvatlwin/MessageMap.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/SupportErrorInfo.h"
#include "kvcom/UniqueHandle.h"

#include "obdcore/DataSetOwner.h"
#include "obdcore/FrameQueue.h"
#include "obdcore/ObdRecord.h"

#include <memory>
#include <vector>

namespace obdcontrol {

class CObdController;

using ObdPoints =
    kvcom::ConnectionPointContainer<IID_IPropertyNotifySink, DIID_IObdControllerEvents,
                                    DIID_IVerticalToolbarEvents>;

class CObdController
    : public kvcom::ComObject<
          CObdController, kvcom::Dual<IObdControl>, kvatl::CComCompositeControl<CObdController>,
          kvcom::SupportErrorInfo<IObdControl, IUnknown>, ObdPoints,
          kvatl::CQuickActivateFace<CObdController>,
          kvcom::ProvideClassInfo2<CLSID_ObdController, GUID_NULL>, kvcom::Dual<IDiagnosticResult>,
          kvcom::Dual<IDiagnosticInfo>, kvcom::Dual<IDiagnosticPrint>,
          kvcom::Dual<IDiagnosticExport>, kvcom::Dual<IVerticalToolbar>>,
      public IDataSetOwner,
      public IResultFetcherOwner,
      public IViewPaneHost,
      public IContractHost,
      public ISequencerHost,
      public IViewHostOwner,
      public IOperationDialogsHost,
      public IServiceResultsSource,
      public IEmissionsRunHost,
      public IVehicleScanHost,
      public IRetrievalHost {
public:
    static constexpr UINT IDD = IDD_OBDCONTROLLER;
    static constexpr DWORD kMiscStatus = 131473;
    using MainDispatch = IObdControl;

    CObdController();
    ~CObdController() override;
    HRESULT FinalConstruct();
    void FinalRelease();

    // IObdControl
    STDMETHODIMP GetSystemID(BSTR* id) override;
    STDMETHODIMP GetDirectory(BSTR* directory) override;
    STDMETHODIMP SetDirectory(BSTR directory) override;
    STDMETHODIMP Initialize() override;
    STDMETHODIMP SetVehicleInterface(IJ1979Data* data) override;
    STDMETHODIMP ReleaseVehicleInterface() override;
    STDMETHODIMP put_LiveMode(BOOL value) override;
    STDMETHODIMP get_LiveMode(BOOL* value) override;
    STDMETHODIMP put_ReadOnlyMode(BOOL value) override;
    STDMETHODIMP get_ReadOnlyMode(BOOL* value) override;
    STDMETHODIMP put_SnaplistDirectory(BSTR value) override;
    STDMETHODIMP get_SnaplistDirectory(BSTR* value) override;
    STDMETHODIMP put_ReadinessTestWarningEnabled(BOOL value) override;
    STDMETHODIMP get_ReadinessTestWarningEnabled(BOOL* value) override;
    STDMETHODIMP ClearVehicleHistory() override;
    STDMETHODIMP AddVehicleHistory(BSTR vin, BSTR vehicle, BSTR customer, INT protocol,
                                   INT ecuIdType, INT baudRate, BOOL fastInit,
                                   DATE timeStamp) override;
    STDMETHODIMP get_MaxVehicleHistoryItems(long* value) override;
    STDMETHODIMP SetMRUVehicleProtocol(INT protocol, INT ecuIdType, INT baudRate,
                                       BOOL fastInit) override;
    STDMETHODIMP IsConnected(BOOL* connected) override;
    STDMETHODIMP ConnectToVehicle() override;
    STDMETHODIMP DisconnectFromVehicle() override;
    STDMETHODIMP ScanECUs() override;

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
    STDMETHODIMP PrintPage(OLE_HANDLE dc, long page, long reserved, long left, long top, long right,
                           long bottom, short* morePages, long* bottomReached) override;
    STDMETHODIMP BeginPrint() override;
    STDMETHODIMP EndPrint() override;
    // IDiagnosticExport
    STDMETHODIMP GetExportFormats(VARIANT* formats) override;
    STDMETHODIMP Export(long format, VARIANT* data) override;
    STDMETHODIMP BeginExport() override { return S_OK; }
    STDMETHODIMP EndExport() override { return S_OK; }
    // IVerticalToolbar
    STDMETHODIMP GetState(long* state) override;
    STDMETHODIMP SetState(long state) override;

    // The OLE overrides of the control base.
    STDMETHODIMP TranslateAccelerator(LPMSG msg) override;
    STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent,
                        LPCRECT pos) override;
    STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // IDataSetOwner and ISubviewController (the panes' host)
    void SetModified() override;
    // ISubviewController
    HWND GetControllerWindow() override { return m_hWnd; }
    bool IsCanVehicle() override { return m_vehicle.IsCan(); }
    CViewSettings& GetViewSettings() override;
    CEcuList& GetEcuList() override { return EcuList(); }
    HRESULT IsSupports20ElementIpt(BOOL* supported) override;
    bool AreCursorsShown() override { return m_showCursors; }
    bool AreGridLinesShown() override { return m_showGridLines; }
    bool IsMenuOrViewBusy() override;
    void SetRestartPending() override { m_deferred.SetRestartPending(); }
    void PostStopReport() override;
    bool IsCanProtocol() override { return m_vehicle.IsCan(); }

    // What the fetcher, the sink and the dialogs read of the control.
    IJ1979Data* DataServer() const override { return m_data.get(); }
    CEcuList& EcuList() override { return m_record->ecuList; }
    CEcuList& SavedEcuList() override { return m_record->savedEcuList; }
    CObdDataSet* ActiveDataSet() const override { return m_views.Active().set; }
    CFrameQueue& FrameQueue() override { return *m_frameQueue; }
    HWND Window() const override { return m_hWnd; }
    IViewPaneHost& PaneHost() override { return *this; }
    // The record type follows the current view.
    void CurrentViewChanged() override { UpdateTitle(); }
    std::int32_t Protocol() const override { return m_vehicle.Protocol(); }
    CObdResultFetcher& Fetcher() override { return m_fetcher; }
    // Sink handlers that act on the data server's thread.
    void ShowCommStatusMessage(const wchar_t* text);
    void OnCurrentDataResult(std::uint32_t code);
    void OnFreezeFrameDataResult(std::uint32_t frame, std::uint32_t code);
    void OnDtcsResult(int mode, std::uint32_t code);
    void OnO2SensorTestResultsResult(std::uint32_t code);
    void OnObdMonitorResultsResult(std::uint32_t code);
    void OnRequestInfoValuesResult(std::uint32_t code);

    // Status strip texts.
    CWString GetProtocolText() const override;
    CWString GetVinText() const override;
    HRESULT GetSupports20ElementIpt(BOOL* supports);

    // Quick activation advises the host's sink on the events point.
    HRESULT AdviseHostSink(IUnknown* sink);

    // IViewPaneHost
    long ToolBarState() const override { return m_contract.ToolbarState(); }
    const std::vector<std::int32_t>& GetNavigationPath() const override {
        return m_views.NavigationPath();
    }
    // The recent-vehicles menu: "Most Recent Vehicle" (enabled when the most
    // recent vehicle's protocol is known), then the recent vehicles (ids from
    // 219, the history index as item data).
    void FillVehicleHistoryMenu(HMENU menu) const override {
        m_vehicles.AppendMenuWithMostRecent(menu);
    }
    // What the data views read: the record's time (0 for data retrieved
    // live) and whether the other frame exists.
    DATE RecordTime() const override { return m_contract.RecordTime(); }
    bool HoldsHealthFrame() const override { return m_views.HealthFrame() != nullptr; }
    bool HoldsSnaplistFrame() const override { return m_views.SnaplistFrame() != nullptr; }
    // The bitmaps the views draw (the first instance loads them, the last
    // frees them).
    static void LoadSharedBitmaps();
    static void FreeSharedBitmaps();

protected:
    const CLSID& ControlClsid() const override { return CLSID_ObdController; }
    IConnectionPoint* PropertyNotifyPoint() override { return &point(0); }
    HRESULT LoadState(IStream* stream) override;
    HRESULT SaveState(IStream* stream) override;
    void OnBeforeInPlaceDeactivate() override;
    void OnBeforeClose() override;
    void OnAmbientChanged(DISPID id) override;

private:
    // Cleanup before deactivation and at destruction.
    void Cleanup();
    void AttachEventSink();
    void DetachEventSink();
    void ReadDeviceText(CWString& text);
    void ReadDeviceMfgName(CWString& text);
    bool IsVehicleConnected();

    // Views
    void ShowVehicleSelection();
    void ShowStartView();
    void ShowHealthDataView();
    void ShowCurrentDataView();
    void ShowLoadedView(std::uint32_t viewKind);
    void CreateVehicleInfoView(bool live);
    void HideCurrentView();
    void DestroyViews();
    void DestroyCurrentDataView();
    void DestroyHealthView();
    // The vehicle selection view's recent-vehicles menu follows the history.
    void RefreshRecentVehiclesMenu();
    void SaveHealthLayout();
    void UpdateTitle();
    bool PrepareForSave();
    void StopAndStampData();
    void LayoutCurrentView(const RECT& rc);
    void RefreshVehicleHealth();
    void OnSubviewMessage(WPARAM messageId, LPARAM style);
    // The view panes, the shown view, the data contexts and the navigation
    // path.
    CViewHost m_views{*this};
    CViewState m_savedHealthLayout;
    bool m_savedHealthLayoutValid = false;

    // Snaplist editing and switching, and clearing codes from the snaplist
    // view.
    void OnEditSnaplist();
    void OnOpenSnaplistEditor(std::int32_t id);
    void OpenSnaplistEditor();
    void OnSnaplistEditorClosed(std::int32_t id);
    void OnSwitchSnaplist(std::int32_t id);
    void OnTriggerSettingsChanged();
    void RestartSnaplistWhenIdle();
    void RestartSnaplist();
    void OnClearFromSnaplist();
    void OnClearFromSnaplistConfirmed();
    void RequestClearCodes();
    bool EndSequenceFor(OperationMode mode, OperationPurpose purpose = OperationPurpose::None);
    // What snaplist runs keep between and during runs.
    CSnaplistRuns m_snaplistRuns;
    // The snaplist editor's opening: what it edits and where it returns.
    CSnaplistEditorSession m_editor;

    // Operation sequencing.
    void SetIdle() { m_sequencer.SetIdle(); }
    COperationState& Operation() { return m_sequencer.State(); }
    const COperationState& Operation() const { return m_sequencer.State(); }
    void StopFrameQueue();
    void EndModalDialogs();
    // An information in the control's message dialog, one OK button.
    void ShowMessageId(UINT id);
    void ShowErrorMessageId(UINT id);
    void ShowErrorMessage(UINT titleId, std::uint32_t code);
    void AbortToVehicleSelection(UINT titleId, std::uint32_t code);
    // IVehicleScanHost
    void ReadProtocolInfo() override;
    void ReportError(HRESULT hr) override;
    CServiceResults& Results() override { return m_results; }
    void ClearProtocolInfo();
    HRESULT StartNewScan();
    void ConnectToRecentVehicle(WPARAM index);
    void ConnectToMostRecentVehicle();
    // The scan's VIN read; the vehicle takes the first one found.
    HRESULT ReadVin();
    void ReturnToMainMenu();

    // Vehicle health retrieval.
    void ShowVehicleHealth();
    bool StartVehicleHealth();
    void OnVehicleSelectCommand();
    // IRetrievalHost
    void BeginHealthData() override;
    void BeginSnaplistData() override;
    void SnaplistStepFailed(HRESULT hr) override;
    void NothingToRetrieve() override;
    void StartFrameQueue() override;
    const CSnaplistConfigBase& ActiveConfig() const override;
    void PrepareDataSet();
    void OnNewFrames();
    // The data view of the acquisition shows the frames just added.
    void OnDataSetFramesAdded(CObdDataSet* set);
    void OnHealthRetrieved();

    // Snaplist runs.
    void OnRunSnaplist(std::int32_t id);
    bool LoadSnaplist(std::int32_t id, CSnaplistConfig& config, CSnaplistItemTree* tree = nullptr);
    bool ConfirmDtcTrigger(const CSnaplistConfigBase& config, std::int32_t condition);
    bool StartSnaplist();

    // Vehicle information (calibration ids and verification numbers).
    void ShowVehicleInfo();

    // Clear codes and the leak test.
    void RunClearCodesDialog();
    void RunLeakTestDialog();
    // IEmissionsRunHost
    COperationSequencer& Sequencer() override { return m_sequencer; }
    CBusyCursor& Cursor() override { return m_cursor; }
    HRESULT RequestRecheckValues(BOOL* requested) override;

    // Message handlers. Each private message is one entry of the window's
    // map; its handler runs with the error information cleared, and an
    // exception it lets out ends the operation with a general error.
    using PrivateHandler = void (*)(CObdController& self, WPARAM wParam, LPARAM lParam);
    static const kvatl::MessageMap<CObdController>& WindowMap();
    static kvatl::MessageMap<CObdController>::Entry PrivateMessage(UINT msg,
                                                                   PrivateHandler handler);
    void RunPrivate(PrivateHandler handler, WPARAM wParam, LPARAM lParam);
    LRESULT OnOtherPrivate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void ReportIfFailed(HRESULT hr);
    void OnEndDataSequence(std::uint32_t code);
    void OnCancelCompleted();
    void OnCommStatusChange(std::uint32_t code);
    void OnDeferredMessage();
    void OnReadinessCheck();
    void OnReadinessWarning();
    LRESULT OnCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSetCursor(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnTimer(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSetFocus(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void OnToolbarCommand(long state);

    // Context menus (menu resource 291).
    void ShowPopup(int position);
    void ShowVehicleSelectMenu();
    void ShowVehicleInfoMenu();
    bool PreFilterCommand(WPARAM wParam);

    // IContractHost
    CViewPane* ContractPane() const override { return m_views.Current(); }
    bool PrintingHeld() const override { return m_disconnect.Pending(); }
    // The record header, printing, export and the tool bar's state.
    CContractFace m_contract{*this};

    CWString m_directoryText;
    CWString m_systemId;
    kvcom::unique_bstr m_storedDirectory;
    BOOL m_liveMode = FALSE;
    BOOL m_readOnlyMode = FALSE;
    bool m_modified = false;
    CBusyCursor m_cursor;
    std::int32_t m_unitSystem = 0;
    // The context menus, the popup open last and its item's context.
    CContextMenus m_menus;

    // Vehicle and protocol.
    CRecentVehicles m_vehicles;
    CConnectedVehicle m_vehicle;

    // Data: the control's record (ECU lists, configurations, data sets).
    std::unique_ptr<CObdRecord> m_record;
    bool m_healthDataValid = false;
    BOOL m_vehicleInfoValid = FALSE;
    DATE m_dataTime = 0;
    // What each service's results put in the ECU list, and the DDPs asked
    // for.
    CServiceResults m_results{*this};

    // Data server.
    kvcom::com_ptr<IJ1979Data> m_data;
    CObdDataEventSink::Holder m_sink;

    // What runs against the data server, and the wait for a cancel's report.
    COperationSequencer m_sequencer{*this};
    // The disconnect from the vehicle and its wait for the data server.
    CDisconnectWait m_disconnect;
    // The new-frames handler's guard against running inside itself.
    CFrameIntake m_frameIntake;
    // What a busy menu or view holds back, and the restart it asked for.
    CDeferredReport m_deferred;
    // The readiness warning after a connect.
    CReadinessCheck m_readiness;
    std::unique_ptr<CFrameQueue> m_frameQueue;
    CObdResultFetcher m_fetcher;
    // The modal dialogs of the operations and commands.
    COperationDialogs m_dialogs{*this};
    // Clearing the codes and enabling the leak test, in their dialogs.
    CClearCodesRun m_clear{*this, m_dialogs.ClearCodesResult()};
    CLeakTestRun m_leakTest{*this, m_dialogs.LeakTestResult()};
    // The connect and the emission ECU scan, in the connect dialog.
    CVehicleScan m_scan{*this, m_dialogs.ConnectProgress()};
    // The steps of a vehicle health or snaplist retrieval.
    CRetrievalSteps m_retrieval{*this, m_dialogs.RetrievalProgress()};
    // The events to the host.
    CHostEvents m_hostEvents{point(1), point(2)};

    // Commands: the pane and menu commands and the panes' requests.
public:
    // The shared mouse-wheel scroll setting (lines per notch).
    static int WheelScrollLines();

private:
    bool OnViewCommand(UINT id);
    CViewPane* ShownDataView() const;
    std::vector<CViewPane*> ViewsToRefresh(bool withVehicleInfo) const;
    bool ShowsTroubleCodeSnaplist() const;
    void OnShowAll();
    void OnShowDetail();
    void OnResetSubviews();
    void OnSelectEcus();
    void OnToggleView();
    void SendToSnaplistEditor(UINT id);
    void OnRecordingCompleted();
    void ShowItemsMenu();
    void ShowItemMenu(WPARAM subview, LPARAM request);
    void OnNavigate(WPARAM target);
    void OnTriggerSetup();
    LRESULT OnSettingChange(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);

    bool m_showCursors = false;
    bool m_showGridLines = false;
    bool m_snaplistDataValid = false;

    // Faults: an operation the data server can no longer finish, posts that
    // need a window, and cancels whose report may never come.
public:
    // Posts a private message to the control's window; dropped without one.
    void PostPrivate(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) override;

private:
    void AbandonOperation(const CWString& text);
    void OnCancelWatchExpired();
    void DispatchAfterCancel();
};

} // namespace obdcontrol
