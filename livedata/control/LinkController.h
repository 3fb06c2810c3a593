// CKelvarinLinkController: the live-data control (coclass
// KelvarinLinkController). A composite ActiveX control on dialog 103 that
// shows the live data of the Fennick and Pax1 testers and of the gas
// analyzer, keeps what it receives in its data record and lets a host feed a
// recorded data set through IDataSet. Settings the tester threads read
// (COM port, baud rate, location, the VCI address and port) are guarded by
// the control lock and cannot change while a tester is connected.
#pragma once

#include "CustomDataSetupDlg.h"
#include "ParameterRangeDlg.h"
#include "DataSetDispatch.h"
#include "FrameNotesWnd.h"
#include "LinkToolbar.h"
#include "LiveDataView.h"
#include "PlaybackBar.h"
#include "RecordBarCommands.h"
#include "RecordBar.h"
#include "ScreenControlHost.h"
#include "SelectParameterDlg.h"
#include "SelectParametersDlg.h"
#include "TriggerSetupDlg.h"
#include "KvLinkController.h"
#include "LinkControllerIds.h"

#include "kvatlwin/CompositeControl.h"
#include "kvatlwin/QuickActivate.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/CriticalSection.h"
#include "kvcom/Dual.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/SupportErrorInfo.h"
#include "kvcom/UniqueHandle.h"

#include "kvlink/DataRecord.h"

#include <cstdlib>
#include <memory>

namespace kvlink {

class CTesterFlow;

using LinkPoints =
    kvcom::ConnectionPointContainer<IID_IPropertyNotifySink, DIID__IKelvarinLinkControllerEvents,
                                    DIID_IVerticalToolbarEvents>;

class CKelvarinLinkController
    : public kvcom::ComObject<
          CKelvarinLinkController, kvcom::Dual<IKelvarinLinkController2>,
          kvatl::CComCompositeControl<CKelvarinLinkController>,
          kvcom::SupportErrorInfo<IKelvarinLinkController, IKelvarinLinkController2, IUnknown>,
          LinkPoints, kvatl::CQuickActivateFace<CKelvarinLinkController>,
          kvcom::ProvideClassInfo2<CLSID_KelvarinLinkController,
                                   DIID__IKelvarinLinkControllerEvents>,
          kvcom::Dual<IDiagnosticResult>, kvcom::Dual<IDiagnosticInfo>, DataSetDispatch,
          kvcom::Dual<IDiagnosticPrint>, kvcom::Dual<IDiagnosticExport>,
          kvcom::Dual<IVerticalToolbar>>,
      public IDataRecordOwner,
      public IViewOwner,
      public IRecordBarHost,
      public IScreenHostOwner {
public:
    static constexpr UINT IDD = IDD_KELVARINLINKCONTROLLER;
    static constexpr DWORD kMiscStatus = 131473;
    // The snapshot playback clock's timer.
    static constexpr UINT_PTR kPlayTimerId = 231;
    using MainDispatch = IKelvarinLinkController2;

    CKelvarinLinkController();
    ~CKelvarinLinkController() override;
    HRESULT FinalConstruct();
    void FinalRelease();

    // IKelvarinLinkController2
    STDMETHODIMP put_BackColor(OLE_COLOR color) override;
    STDMETHODIMP get_BackColor(OLE_COLOR* color) override;
    STDMETHODIMP put_ForeColor(OLE_COLOR color) override;
    STDMETHODIMP get_ForeColor(OLE_COLOR* color) override;
    STDMETHODIMP ActivateLiveMode() override;
    STDMETHODIMP get_LiveMode(LONG* value) override;
    STDMETHODIMP get_COMPort(SHORT* port) override;
    STDMETHODIMP put_COMPort(SHORT port) override;
    STDMETHODIMP get_TesterType(_TESTERTYPE* type) override;
    STDMETHODIMP put_TesterType(_TESTERTYPE type) override;
    STDMETHODIMP FreezeDisplay(VARIANT_BOOL freeze) override;
    STDMETHODIMP IsConnected(VARIANT_BOOL* connected) override;
    STDMETHODIMP get_Location(BSTR* location) override;
    STDMETHODIMP put_Location(BSTR location) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP get_BaudRate(LONG* baud) override;
    STDMETHODIMP put_BaudRate(LONG baud) override;
    STDMETHODIMP get_ConnectionStatus(_KVW_S2_CONNECTION_STATUS* status) override;
    STDMETHODIMP get_VCIMode(LONG* mode) override;
    STDMETHODIMP put_VCIMode(LONG mode) override;
    STDMETHODIMP get_VCIIPAddress(BSTR* address) override;
    STDMETHODIMP put_VCIIPAddress(BSTR address) override;
    STDMETHODIMP get_VCIPortNumber(LONG* port) override;
    STDMETHODIMP put_VCIPortNumber(int port) override;
    STDMETHODIMP Disconnect() override;

    // IDataSet, IDataSet2
    STDMETHODIMP Initialize() override;
    STDMETHODIMP Complete() override;
    STDMETHODIMP AddSnapshotSample(LONG time, BSTR noteText, VARIANT_BOOL showNote, int top,
                                   int left, int bottom, int right, ULONG* sample) override;
    STDMETHODIMP AddOBDSystemMonitorSample(LONG time, ULONG* sample) override;
    STDMETHODIMP AddFreezeFrameSample(LONG time, ULONG* sample) override;
    STDMETHODIMP AddSampleValue(UINT sample, BYTE flags, float value, BSTR text) override;
    STDMETHODIMP AddParameterInfo(_FORMATTYPE format, _PARAMTYPE type, UINT id, float plotMin,
                                  float plotMax, BSTR label, BSTR trueText,
                                  BSTR falseText) override;
    STDMETHODIMP AddDTCInfo(BSTR code, BSTR description, VARIANT_BOOL freeze, VARIANT_BOOL primary,
                            BSTR group, BSTR mode, BSTR type, BSTR category) override;
    STDMETHODIMP GetMaxNoOfViewParameters(_VIEWTYPES_ view, ULONG* count) override;
    STDMETHODIMP GetMaxNoOfCustomViewParameters(_VIEWTYPES_ view, ULONG* count) override;
    STDMETHODIMP AddViewParameter(_VIEWTYPES_ view, UINT index) override;
    STDMETHODIMP AddCustomViewParameter(_VIEWTYPES_ view, UINT index) override;
    STDMETHODIMP SetCurrentView(_VIEWTYPES_ view) override;
    STDMETHODIMP put_SampleTimesValid(VARIANT_BOOL valid) override;
    STDMETHODIMP put_TriggerSampleIndex(int index) override;
    STDMETHODIMP SetEquipmentMfg(BSTR mfg) override;
    STDMETHODIMP SetEquipmentID(BSTR id) override;
    STDMETHODIMP SetTimeStamp(DATE timeStamp) override;
    STDMETHODIMP AddSampleValueDouble(UINT sample, BYTE flags, double value, BSTR text) override;
    STDMETHODIMP AddParameterInfoDouble(_FORMATTYPE format, _PARAMTYPE type, UINT id,
                                        double plotMin, double plotMax, BSTR label, BSTR trueText,
                                        BSTR falseText) override;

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
    // Whether the view shown draws an image for export format 1.
    bool CanExportViewImage(long view) const {
        return m_view && m_view->ViewType() == view && m_view->CanExportImage();
    }
    STDMETHODIMP Export(long format, VARIANT* data) override;
    STDMETHODIMP BeginExport() override;
    STDMETHODIMP EndExport() override;
    // IVerticalToolbar
    STDMETHODIMP GetState(long* state) override;
    STDMETHODIMP SetState(long state) override;

    // IDataRecordOwner
    void SetupToolbarForDataType(long dataType, long view) override;
    void RefreshView() override;
    void UpdateMenuState() override;
    void ShowRecordedDataStep() override;
    void PostOwnerMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void NotifyDataValid(bool valid) override;
    void NotifyPrintReady(bool ready) override;
    void SetErrorDescription(UINT stringId) override;
    void ShowWarning(UINT textId, UINT captionId) override;
    void StopTesterLiveData() override;
    void RecordBarChanged() override;
    void StartPlayTimer(UINT intervalMs) override;
    void StopPlayTimer() override;
    bool RunTriggerSetup(bool& byTime, long& seconds, long& frames, long& percent) override;
    bool FrameNotesShown() const override;
    void ShowFrameNotes(const CSampleNote& note, const std::wstring& title) override;
    void HideFrameNotes() override;
    bool ReadFrameNotes(CSampleNote& note) override;
    void SetNoteIcon(bool hasNote) override;
    void SendOwnerMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool RunSelectParameters(const OwnedList<CParameterInfo>& params, std::vector<long>& chosen,
                             long maximum, bool textExcluded) override;
    bool RunCustomDataSetup(const OwnedList<CParameterInfo>& params, OwnedList<CustomSlot>& slots,
                            bool lineGraphs) override;
    bool RunParameterRange(ParameterRangeEdit& edit) override;
    void DropViewWindow() override;
    void FireDataReady() override;
    HRESULT CopyTesterDtcs(OwnedList<CDtcInfo>& into) override;

    // IRecordBarHost (LinkControllerBar.cpp)
    CDataRecord& Record() override { return m_record; }
    void UpdateRecordBar() override { RecordBarChanged(); }
    void SetModified() override;
    void RedrawView() override { RefreshView(); }
    void ShowWaitCursor(bool show) override;
    // The toolbar's buttons that are the control's own (Clear and Toggle of
    // VCI mode, the views); true when handled.
    bool OnToolbarCommand(UINT id);
    void SwitchToView(long view);
    ToolbarContext ToolbarState() const;

    // IScreenHostOwner (LinkControllerScreen.cpp)
    void ScreenStatusChanged(long status) override { SetConnectionStatus(status); }
    void ScreenDataValid(bool valid) override { NotifyDataValid(valid); }
    void ScreenPrintReady(bool ready) override { NotifyPrintReady(ready); }
    void ScreenReturned() override;
    void ScreenToolbarStateChanged(long state) override;
    // "Get Screen": the tester screen control over the whole client area.
    HRESULT GetScreen();
    // Message 1056: the host goes, the tester's toolbar comes back.
    void CloseScreenHost();
    CScreenControlHost* ScreenHost() const { return m_screenHost.get(); }

    // The current view replaced by one of the type, its toolbar button
    // checked and the line views' buttons set (LinkControllerViews.cpp).
    void SwitchView(long view);
    // The toolbar state (0 hidden, 1 minimized, 2 maximized); a store-only
    // state waits for the next layout.
    void SetToolbarState(long state, bool storeOnly, bool force);

    // IViewOwner
    const CDataRecord& ViewRecord() const override { return m_record; }
    HMENU GetViewPopupMenu(int index) override;
    HMENU GetToolbarPopupMenu(int which) override;
    long ToolbarWidth() const override;
    long VciMode() const override;
    // "Change parameter...": dialog 149 for the place, then the record
    // makes the view anew; S_FALSE when cancelled.
    HRESULT ChangeViewParameter(long view, long position) override;
    HRESULT ResetParameterMinMax(long index) override;

    // The tester flow's messages, the playback clock's ticks, then the
    // composite control's own messages.
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // Operations of the control other parts call.
    CDataRecord& GetDataRecord() { return m_record; }
    void SetConnectionStatus(long status);
    HRESULT AdviseHostSink(IUnknown* sink);
    // The tester thread and its commands.
    CTesterFlow& Tester() { return *m_tester; }

protected:
    const CLSID& ControlClsid() const override { return CLSID_KelvarinLinkController; }
    IConnectionPoint* PropertyNotifyPoint() override { return &point(0); }
    HRESULT LoadState(IStream* stream) override;
    HRESULT SaveState(IStream* stream) override;

private:
    friend class CTesterFlow;
    HRESULT Refuse(_ERR_KVLINKCONTROLLER code, UINT stringId);
    bool ReadImageOffer(bool& image);
    // A data-record result as IDataSet returns it: negative unchanged, else S_OK.
    static HRESULT FeedResult(HRESULT hr) { return FAILED(hr) ? hr : S_OK; }
    void FireShort(DISPID id, short value);
    // Messages 1052 and 1055 of the live recording; true when handled.
    bool OnRecordingMessage(UINT msg, LRESULT& result);
    // "Select Parameters..." (button 173, menu 32795, message 1046) and the
    // redisplay the record asks for (1038); true when handled.
    bool OnSelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Ends whichever of the five modal dialogs is open with IDCANCEL (as its
    // Cancel does); false when none is.
    bool EndOpenDialog();

    mutable kvcom::CriticalSection m_lock; // COMPort, BaudRate, Location, the VCI address and port
    bool m_liveMode = false;
    long m_connectionStatus = KVW_S2_STATUS_NOT_CONNECTED;
    bool m_modified = false;
    short m_comPort = 1;
    long m_baudRate = 9600;
    kvcom::unique_bstr m_location;
    bool m_recordDataTypeSet = false;
    long m_recordDataType = 0;
    bool m_resetRequested = false;
    long m_toolbarState = 2;
    long m_vciMode = 0;
    kvcom::unique_bstr m_vciAddress;
    long m_vciPort = 0;
    // The shown data type's view and bar: a live record bar, a snapshot's
    // playback bar, none for the other types.
    void ShowViewAndBar(long dataType, long view);
    // Message 1055: the live record bar destroyed and made again, placed.
    void RecreateRecordBar();
    void MakeRecordBar();
    void LayoutChildren();
    void GoToFrame(long frame);

    CDataRecord m_record;
    kvcom::unique_hmenu m_viewMenus;    // menu 321, loaded at the first popup
    kvcom::unique_hmenu m_toolbarMenus; // menu 323, loaded at the first popup
    CTriggerSetupDlg m_triggerSetup;
    CSelectParametersDlg m_selectParameters;
    CSelectParameterDlg m_selectParameter;
    CCustomDataSetupDlg m_customSetup;
    CParameterRangeDlg m_parameterRange{m_record};
    std::unique_ptr<ILiveDataView> m_view;
    // The packed bitmap of the last export of format 1: the host copies it
    // before the next export call, which frees it.
    struct FreeBlock {
        void operator()(BYTE* block) const { std::free(block); }
    };
    std::unique_ptr<BYTE, FreeBlock> m_exportImage;
    HRESULT ExportViewImage(VARIANT* data);
    // The live record bar while live data are shown; made anew when the
    // trigger setup changed.
    std::unique_ptr<CRecordBar> m_recordBar;
    CPlaybackBar m_playbackBar;
    CFrameNotesWnd m_frameNotes;
    std::unique_ptr<CTesterFlow> m_tester;
    CRecordBarCommands m_barCommands{*this};
    CLinkToolbar m_toolbar;
    HCURSOR m_cursorBeforeWait = nullptr;
    std::unique_ptr<CScreenControlHost> m_screenHost;
    // The commands of the views, the line views and the window state, from
    // the toolbar and from the popup menus 321 and 323; true when handled.
    bool OnViewCommand(UINT id, LPARAM lParam);
    void FireToolbarState(long state);
    void UpdateLineViewButtons(long view);
};

} // namespace kvlink
