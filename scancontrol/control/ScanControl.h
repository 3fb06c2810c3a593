// CScanControl: the scan tool control (coclass ScanControl). A composite
// ActiveX control on dialog 103 that shows the VCI's live screen, connects
// to the VCI through its I/O thread, launches the VCI's applications and
// reports what happens through IZuzeZudiEvents; its capture of the screen is
// a record of the host/control contract.
#pragma once

#include "HotKeyPane.h"
#include "PaneSplitter.h"
#include "ScanControlIds.h"
#include "ScanLink.h"
#include "VciKeypadView.h"
#include "ZuzeZudi.h"

#include "kvatlwin/CompositeControl.h"
#include "kvwidgets/VerticalToolbar.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/SupportErrorInfo.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

namespace scan {

using ScanPoints = kvcom::ConnectionPointContainer<IID_IPropertyNotifySink, DIID_IZuzeZudiEvents,
                                                   DIID_IVerticalToolbarEvents>;

class CScanControl
    : public kvcom::ComObject<CScanControl, kvcom::Dual<IZuzeZudi>,
                              kvatl::CComCompositeControl<CScanControl>,
                              kvcom::SupportErrorInfo<IZuzeZudi, IUnknown>, ScanPoints,
                              kvcom::ProvideClassInfo2<CLSID_ScanControl, DIID_IZuzeZudiEvents>,
                              kvcom::Dual<IDiagnosticResult>, kvcom::Dual<IDiagnosticInfo>,
                              kvcom::Dual<IDiagnosticPrint>, kvcom::Dual<IDiagnosticExport>,
                              kvcom::Dual<IVerticalToolbar>>,
      private KeypadOwner {
public:
    static constexpr UINT IDD = IDD_SCANCONTROL;
    static constexpr DWORD kMiscStatus = 131473;
    using MainDispatch = IZuzeZudi;

    // Timers of the control's window.
    static constexpr UINT_PTR kConnectTimer = 13;
    static constexpr UINT kConnectWaitMs = 4000;
    static constexpr UINT_PTR kWatchTimer = 16;
    static constexpr UINT kWatchMs = 1000;
    static constexpr DWORD kRequestTimeoutMs = 20000;
    static constexpr DWORD kResponseTimeoutMs = 10000;
    // How long a stop of the I/O thread may take: its link's close and the
    // end of its message loop.
    static constexpr DWORD kCloseBoundMs = 10000;

    CScanControl();
    ~CScanControl() override;
    HRESULT FinalConstruct();
    void FinalRelease();

    // IZuzeZudi
    STDMETHODIMP get_ConnectionState(KarstS2ConnectionState* state) override;
    STDMETHODIMP get_ValidImage(LONG* valid) override;
    STDMETHODIMP get_DIB(LONG* bitmap) override;
    STDMETHODIMP get_TesterIPAddress(BSTR* address) override;
    STDMETHODIMP put_TesterIPAddress(BSTR address) override;
    STDMETHODIMP get_KeypadOption(KarstS2KeypadOption* option) override;
    STDMETHODIMP put_KeypadOption(KarstS2KeypadOption option) override;
    STDMETHODIMP Activate() override;
    STDMETHODIMP CloseConnection() override;
    STDMETHODIMP OpenConnection() override;
    STDMETHODIMP SuspendLiveUpdates() override;
    STDMETHODIMP ResumeLiveUpdates() override;
    STDMETHODIMP GetApplicationCount(LONG* count) override;
    STDMETHODIMP GetApplicationInfo(INT index, BSTR* id, BSTR* description) override;
    STDMETHODIMP GetVCIInfo(BSTR* unitId, BSTR* unitType, BSTR* emulatorVersion,
                            BSTR* bootVersion) override;
    STDMETHODIMP GetSubApplicationInfo(LONG* id, KarstS2RS232Option* option) override;
    STDMETHODIMP SetSubApplicationInfoPath(BSTR path) override;
    STDMETHODIMP EnableApplicationButtons(LONG enable) override;
    STDMETHODIMP LaunchApplication(BSTR description) override;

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
    STDMETHODIMP PrintPage(OLE_HANDLE dc, long page, long fit, long left, long top, long right,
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

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

protected:
    const CLSID& ControlClsid() const override { return CLSID_ScanControl; }
    IConnectionPoint* PropertyNotifyPoint() override { return &point(0); }
    HRESULT LoadState(IStream* stream) override;
    HRESULT SaveState(IStream* stream) override;
    HRESULT OnTranslateAccelerator(MSG* msg) override;
    void OnBeforeClose() override;

private:
    // KeypadOwner: what the live screen view reads and tells.
    int KeypadOption() const override { return m_keypad; }
    int ToolbarState() const override { return static_cast<int>(m_toolbarState); }
    SYSTEMTIME RecordTime() const override;
    HCURSOR KeyCursor() const override { return nullptr; }
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void ViewContextMenu(POINT screen) override;
    // The keypad's keys from the host's key messages; true when consumed.
    bool RouteKey(const MSG& msg);
    // The right-click menu, prepared for the control's state.
    void ShowContextMenu(POINT screen);
    void SetToolbarStateByUser(long state);

    struct FreeBuffer {
        void operator()(BYTE* p) const { std::free(p); }
    };

    bool Connected() const { return m_state == KarstS2_STATE_CONNECTED; }
    HRESULT Fire(DISPID id, const VARIANT* args = nullptr, UINT count = 0);
    HRESULT FireText(DISPID id, const std::string& text);

    // Connecting, launching and disconnecting.
    void Connect();
    HRESULT WaitForConnectResult();
    void Launch(int number);
    void SendLaunch();
    void CheckReadiness();
    void Refresh();
    void Disconnect();
    void CloseLink();
    void UpdateToolbar();
    void OnWatchTimer();
    void Layout();
    // Hot keys on or off, from the toolbar button or Ctrl+Q.
    void ToggleHotKeys();
    // The splitter's drag, on the control's own mouse messages (which it
    // leaves to the other handlers too).
    void OnSplitterMouse(UINT msg, WPARAM wParam, LPARAM lParam);
    bool SplitterShown() const;
    void DrawTrackingBar(int y);
    void LeaveSplitter();
    // The toolbar's width for its state: 0, 68 or 150 pixels.
    int ToolbarWidth() const;
    bool CreateToolbar();
    void EnableToolbarButton(UINT id, bool enable);
    void ReleaseApplicationButtons();
    // A toolbar button or menu command; false when it is not the control's.
    bool OnCommand(UINT id);
    void ShowMessageDialog(UINT dialogId, const std::wstring& text);
    std::wstring ConnectFailureText(HRESULT hr) const;

    // Messages of the I/O thread.
    void OnConnectResult(HRESULT hr);
    void OnApplicationsComplete();
    void OnLinkClosed();
    void OnVciInformation();
    void OnVciError();
    void OnSubApplication(long id);
    void OnLamps();
    void OnBeep();
    void OnApplicationStarted();
    void OnVciBusy(int number);

    std::shared_ptr<ScanShared> m_shared = std::make_shared<ScanShared>();
    std::unique_ptr<CScanLink> m_thread;
    std::unique_ptr<CVciKeypadView> m_view;
    std::unique_ptr<kvwidgets::CVerticalToolbar> m_toolbar;
    std::unique_ptr<CHotKeyPane> m_pane;
    std::unique_ptr<CPaneSplitter> m_splitter;
    // The hot-key pane's height and whether the user has it shown.
    int m_paneHeight = 350;
    bool m_hotKeysShown = false;
    RECT m_paneRect{};
    RECT m_splitterRect{};
    // The drag: over the splitter (with the cursor it replaced), the left
    // button down, leave tracking on, and the bar drawn while dragging.
    bool m_overSplitter = false;
    HCURSOR m_savedCursor = nullptr;
    bool m_leftDown = false;
    bool m_trackingLeave = false;
    RECT m_trackBar{};
    HCURSOR m_sizeCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32645)); // IDC_SIZENS
    std::array<kvatl::unique_hbitmap, 16> m_buttonBitmaps;
    std::shared_ptr<std::atomic<HWND>> m_connectingDialog =
        std::make_shared<std::atomic<HWND>>(nullptr);

    KarstS2ConnectionState m_state = KarstS2_STATE_NOT_CONNECTED;
    kvcom::unique_bstr m_address;
    std::uint32_t m_addressValue = 0;
    bool m_addressValid = false;
    KarstS2KeypadOption m_keypad = KarstS2_KEYBOARD_KEYPAD;
    long m_toolbarState = 2;
    int m_pendingLaunch = 0;
    bool m_activated = false;

    // Connection flags, cleared at each connect.
    bool m_vciInfo = false;
    bool m_applicationsComplete = false;
    bool m_firstScreen = false;
    bool m_launchAccepted = false;
    bool m_applicationStarted = false;
    bool m_liveShown = false;

    bool m_suspended = true;
    bool m_watching = false;
    DWORD m_requestStart = 0;
    long m_subApplication = 0;
    bool m_subApplicationWaiting = false;
    long m_subApplicationId = 0;
    KarstS2RS232Option m_rs232 = KarstS2_RS232_OPTION_NONE;
    bool m_applicationButtons = true;
    bool m_busy = false;
    bool m_toolbarUpdated = false;
    bool m_toolbarConnected = false;
    DATE m_captureTime = 0;
    kvcom::unique_bstr m_notes;

    // The connect's wait.
    bool m_connectResultArrived = false;
    HRESULT m_connectResult = E_FAIL;
    bool m_linkClosed = false;
    std::unique_ptr<BYTE, FreeBuffer> m_export;
};

} // namespace scan
