#include "ObdController.h"
#include "kvcom/Result.h"

#include "obdsnaplists/BusyNotice.h"

#include "HealthConfig.h"
#include "ObdTexts.h"

#include "kvatlwin/AxHost.h"
#include "kvcom/Module.h"
#include "obdcore/EngineeringUnits.h"
#include "obdcore/TestScaling.h"
#include "obdcore/ValueTexts.h"
#include "obdshared/ComHelpers.h"
#include "obdsnaplists/SnaplistMenu.h"

namespace obdcontrol {

namespace {

// Shared by every instance of the process (window threads of one apartment).
LONG g_liveInstances = 0;

constexpr UINT kDisconnectWaitMs = 5500;

CWString BstrText(BSTR text) {
    return CWString(text ? text : L"");
}

HRESULT CopyOut(const CWString& text, BSTR* out) {
    if (!out)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *out = ::SysAllocString(text.c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

CObdController::CObdController() {
    fetcher_.SetOwner(this);
    CWString::SetResourceModule(kvcom::Module::resourceInstance());
    // The texts every value and unit shown or saved may carry ("<No Value>",
    // "N/A", "<Not Used>", "<unknown>", the time units) are this module's.
    LoadSharedValueTexts();
    LoadNoUnitText();
    LoadTimeUnitTexts();
    if (g_liveInstances++ == 0) {
        LoadSharedBitmaps();
        // Before any view reads a DDP's units.
        BuildUnitTables();
    }
    frameQueue_ = std::make_unique<CFrameQueue>(100);
    ClearProtocolInfo();
    contract_.SetDefaultHeader();
    contextMenus_.reset(
        ::LoadMenuW(kvcom::Module::resourceInstance(), MAKEINTRESOURCEW(IDR_CONTEXTMENUS)));
}

HRESULT CObdController::FinalConstruct() {
    try {
        record_ = std::make_unique<CObdRecord>();
        record_->healthConfig = BuildHealthConfiguration();
        record_->healthDataSet.SetOwner(this, &record_->ecuList);
        record_->snaplistDataSet.SetOwner(this, &record_->ecuList);
    }
    CATCH_RETURN()
    return S_OK;
}

void CObdController::FinalRelease() {
    // A host that never released the data server: its events must not
    // reach a control that is going away.
    DetachEventSink();
    Cleanup();
}

CObdController::~CObdController() {
    if (--g_liveInstances == 0)
        FreeSharedBitmaps();
}

void CObdController::Cleanup() {
    // The operation is over with the control's use: the data server's thread
    // must find it idle and touch none of the lists emptied below.
    SetIdle();
    sequencer_.KillCancelWatch();
    KillClearTimer();
    DestroyViews();
    views_.ClearContexts();
    if (frameQueue_) {
        std::lock_guard<std::recursive_mutex> guard(frameQueue_->Lock());
        frameQueue_->SetAccepting(false);
        frameQueue_->Clear();
    }
    if (record_) {
        record_->ecuList.Clear();
        record_->savedEcuList.Clear();
        record_->healthDataSet.Reset();
        record_->snaplistDataSet.Reset();
    }
    requestedDdps_.clear();
}

// ---- IObdControl -----------------------------------------------------------

STDMETHODIMP CObdController::GetSystemID(BSTR* id) {
    return CopyOut(systemId_, id);
}

STDMETHODIMP CObdController::GetDirectory(BSTR* directory) {
    return CopyOut(directoryText_, directory);
}

STDMETHODIMP CObdController::SetDirectory(BSTR directory) {
    storedDirectory_ = kvcom::unique_bstr(directory ? directory : L"");
    return S_OK;
}

STDMETHODIMP CObdController::Initialize() {
    kvatl::AxWinInit();
    ShowVehicleSelection();
    if (m_hWnd)
        ::PostMessageW(m_hWnd, WM_SETFOCUS, 0, 0);
    return S_OK;
}

STDMETHODIMP CObdController::SetVehicleInterface(IJ1979Data* data) {
    if (!data)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    // A pointer already held is released here: keeping it would leak the
    // data server when a host hands over a second one without a release.
    if (data_ && data_.get() != data)
        ReleaseVehicleInterface();
    data_ = kvcom::com_ptr<IJ1979Data>(data);
    AttachEventSink();
    CWString device, maker;
    ReadDeviceText(device);
    ReadDeviceMfgName(maker);
    contract_.SetEquipment(device, maker);
    return S_OK;
}

void CObdController::AttachEventSink() {
    if (sink_)
        return;
    sink_ = CObdDataEventSink::Create(*this);
    if (FAILED(sink_->Advise(data_.get())))
        sink_.reset();
}

void CObdController::DetachEventSink() {
    // The close waits for an event the data server's thread is delivering
    // right now: such a fetch still uses the data server and the lists.
    if (sink_)
        sink_->Close(data_.get());
    sink_.reset();
}

STDMETHODIMP CObdController::ReleaseVehicleInterface() {
    if (data_) {
        DetachEventSink();
        data_.reset();
    }
    // Nothing can answer the operation that ran: the messages still queued
    // for it must find the control idle, and its dialog must not wait.
    AbandonOperation(CWString(IDS_ERR_BAD_STATE));
    return S_OK;
}

void CObdController::AbandonOperation(const CWString& text) {
    sequencer_.KillCancelWatch();
    KillClearTimer();
    SetIdle();
    StopFrameQueue();
    RestoreCursor();
    dialogs_.ShowAbandoned(text.c_str());
}

void CObdController::PostPrivate(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Without a window a post would become a message of the calling thread
    // (the data server's worker): the message is dropped instead.
    if (HWND window = m_hWnd)
        ::PostMessageW(window, msg, wParam, lParam);
}

STDMETHODIMP CObdController::put_LiveMode(BOOL value) {
    liveMode_ = value;
    return S_OK;
}

STDMETHODIMP CObdController::get_LiveMode(BOOL* value) {
    if (!value)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *value = liveMode_;
    return S_OK;
}

STDMETHODIMP CObdController::put_ReadOnlyMode(BOOL value) {
    if (modified_)
        return ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    readOnlyMode_ = value;
    return S_OK;
}

STDMETHODIMP CObdController::get_ReadOnlyMode(BOOL* value) {
    if (!value)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *value = readOnlyMode_;
    return S_OK;
}

STDMETHODIMP CObdController::put_SnaplistDirectory(BSTR value) {
    // Kept as put: the menus scan an absolute copy of it.
    TheSnaplistMenu().SetSnaplistDirectory(BstrText(value));
    if (views_.Current())
        views_.Current()->OnSnaplistDirectoryChanged();
    return S_OK;
}

STDMETHODIMP CObdController::get_SnaplistDirectory(BSTR* value) {
    return CopyOut(TheSnaplistMenu().GetSnaplistDirectory(), value);
}

STDMETHODIMP CObdController::put_ReadinessTestWarningEnabled(BOOL value) {
    readinessWarningEnabled_ = value;
    return S_OK;
}

STDMETHODIMP CObdController::get_ReadinessTestWarningEnabled(BOOL* value) {
    if (!value)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *value = readinessWarningEnabled_;
    return S_OK;
}

STDMETHODIMP CObdController::ClearVehicleHistory() {
    recentProtocolKnown_ = false;
    history_.Clear();
    RefreshRecentVehiclesMenu();
    return S_OK;
}

STDMETHODIMP CObdController::AddVehicleHistory(BSTR vin, BSTR vehicle, BSTR customer, INT protocol,
                                               INT ecuIdType, INT baudRate, BOOL fastInit,
                                               DATE timeStamp) {
    auto entry = std::make_unique<CVehicleHistoryItem>();
    entry->vin = BstrText(vin);
    entry->vehicleDescription = BstrText(vehicle);
    entry->customerDescription = BstrText(customer);
    entry->protocol = protocol;
    entry->ecuIdType = ecuIdType;
    entry->baudRate = baudRate;
    entry->fastInit = fastInit;
    entry->timeStamp = timeStamp;
    history_.Add(std::move(entry));
    RefreshRecentVehiclesMenu();
    return S_OK;
}

STDMETHODIMP CObdController::get_MaxVehicleHistoryItems(long* value) {
    if (!value)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    *value = kMaxHistory;
    return S_OK;
}

STDMETHODIMP CObdController::SetMRUVehicleProtocol(INT protocol, INT ecuIdType, INT baudRate,
                                                   BOOL fastInit) {
    recentProtocolKnown_ = true;
    RefreshRecentVehiclesMenu();
    recentFastInit_ = fastInit != 0;
    if (protocol < 1 || protocol > 5) {
        recentProtocolKnown_ = false;
        return E_INVALIDARG;
    }
    recentProtocol_ = protocol;
    if (ecuIdType < 1 || ecuIdType > 3) {
        recentProtocolKnown_ = false;
        return E_INVALIDARG;
    }
    recentEcuIdType_ = ecuIdType;
    recentBaudRate_ = baudRate;
    return S_OK;
}

STDMETHODIMP CObdController::IsConnected(BOOL* connected) {
    if (!connected)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    if (!data_)
        return ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    // The data server writes a 16-bit boolean: read it into one, not into
    // the caller's 32-bit BOOL, whose upper half would stay undefined.
    VARIANT_BOOL value = VARIANT_FALSE;
    HRESULT hr = data_->IsConnected(&value);
    *connected = (SUCCEEDED(hr) && value != 0) ? TRUE : FALSE;
    return hr;
}

bool CObdController::IsVehicleConnected() {
    BOOL connected = FALSE;
    return SUCCEEDED(IsConnected(&connected)) && connected;
}

STDMETHODIMP CObdController::ConnectToVehicle() {
    CWString maker, name;
    if (data_) {
        kvcom::unique_bstr text;
        if (SUCCEEDED(data_->GetInterfaceDeviceMfgName(text.put())))
            maker = BstrText(text.get());
        kvcom::unique_bstr device;
        if (SUCCEEDED(data_->GetInterfaceDeviceName(device.put())))
            name = BstrText(device.get());
    }
    CWString deviceText = maker + L" - " + name;
    if (deviceText != dialogs_.Connect().DeviceText().c_str())
        dialogs_.Connect().SetDeviceText(deviceText.c_str());
    // The connect dialog talks to the control's window (start and cancel
    // messages): without it the dialog could never close.
    if (!m_hWnd)
        return ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    INT_PTR result = dialogs_.RunConnect();
    SetIdle();
    if (result != 0 || !IsVehicleConnected()) {
        DisconnectFromVehicle();
        return S_OK;
    }
    readinessWarningPosted_ = false;
    PostPrivate(WM_OBD_SHOW_START);
    PostPrivate(WM_OBD_READINESS_CHECK);
    FireConnectionStatusChange(VARIANT_TRUE);
    return S_OK;
}

STDMETHODIMP CObdController::DisconnectFromVehicle() {
    // A call from inside the wait below (a handler it dispatches) finds the
    // disconnect under way: the outer call finishes it and tells the host.
    if (disconnecting_ || !data_ || !IsVehicleConnected())
        return S_OK;
    disconnecting_ = true;
    CBusyNotice busy(m_hWnd);
    busy.Show(IDS_CLOSING);
    // Taken before the wait: the data server's completion (1132) sets the
    // control idle, so the operation state no longer tells afterwards.
    const bool operationRunning = !Operation().IsIdle();
    disconnectPending_ = true;
    disconnectDone_ = false;
    HRESULT hr = data_->DisconnectFromVehicle();
    if (SUCCEEDED(hr) && m_hWnd) {
        // Wait for the data server's completion (1132) or the time-out,
        // dispatching every window's messages meanwhile. A timer message
        // only arrives when no posted message waits, and a running snaplist
        // posts new frames all the time: the elapsed time decides, the timer
        // only wakes the loop.
        ::SetTimer(m_hWnd, TIMER_DISCONNECT, kDisconnectWaitMs, nullptr);
        const DWORD started = ::GetTickCount();
        bool timedOut = false;
        bool quit = false;
        MSG msg;
        while (!disconnectDone_ && !timedOut) {
            if (::GetTickCount() - started >= kDisconnectWaitMs) {
                timedOut = true;
                break;
            }
            BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) {
                quit = true;
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (got < 0)
                break;
            if (msg.hwnd == m_hWnd && msg.message == WM_TIMER && msg.wParam == TIMER_DISCONNECT) {
                timedOut = true;
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::KillTimer(m_hWnd, TIMER_DISCONNECT);
        ClearProtocolInfo();
        if (!quit)
            FireConnectionStatusChange(VARIANT_FALSE);
    } else {
        ClearProtocolInfo();
        FireConnectionStatusChange(VARIANT_FALSE);
    }
    disconnectPending_ = false;
    disconnecting_ = false;
    // An operation under way can no longer complete: end it, and let its
    // dialog say so rather than wait for events that will not come.
    if (operationRunning)
        AbandonOperation(FormatResultText(J1979_CONNECTION_LOST));
    return S_OK;
}

STDMETHODIMP CObdController::ScanECUs() {
    StartEcuScan();
    return S_OK;
}

HRESULT CObdController::GetSupports20ElementIpt(BOOL* supports) {
    if (!supports)
        return ObdError(IDS_ERR_NULL_POINTER, E_POINTER);
    if (!data_)
        return ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    VARIANT_BOOL value = VARIANT_FALSE;
    HRESULT hr = data_->IsSupports20ElementIPT(&value);
    *supports = (SUCCEEDED(hr) && value != 0) ? TRUE : FALSE;
    return hr;
}

void CObdController::ReadDeviceText(CWString& text) {
    text.clear();
    if (!data_)
        return;
    kvcom::unique_bstr name;
    if (FAILED(data_->GetInterfaceDeviceName(name.put())))
        return;
    text = BstrText(name.get());
    kvcom::unique_bstr id;
    if (SUCCEEDED(data_->GetInterfaceDeviceID(id.put())))
        text = text + L" - " + BstrText(id.get());
}

void CObdController::ReadDeviceMfgName(CWString& text) {
    text.clear();
    kvcom::unique_bstr maker;
    if (data_ && SUCCEEDED(data_->GetInterfaceDeviceMfgName(maker.put())))
        text = BstrText(maker.get());
}

// ---- Events ----------------------------------------------------------------

void CObdController::FireBool(DISPID id, VARIANT_BOOL value) {
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_BOOL;
    arg.boolVal = value;
    point(1).fire(id, &arg, 1);
}

void CObdController::FireDataReady() {
    point(1).fire(2);
}

void CObdController::FireClearVehicleHistory() {
    point(1).fire(5);
}

void CObdController::FireToolbarStateChanged(long state) {
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = state;
    point(2).fire(1, &arg, 1);
}

HRESULT CObdController::AdviseHostSink(IUnknown* sink) {
    if (!sink)
        return S_OK;
    DWORD cookie = 0;
    return point(1).Advise(sink, &cookie);
}

// ---- Texts -----------------------------------------------------------------

CWString CObdController::GetProtocolText() const {
    CWString text;
    switch (protocol_) {
    case 1:
        return CWString(L"J1850 VPW");
    case 2:
        return CWString(L"J1850 PWM");
    case 3:
        return CWString(L"ISO 9141");
    case 4:
        text = L"ISO 14230";
        if (fastInit_)
            text = text + L" " + CWString(IDS_FAST_INIT);
        return text;
    case 5:
        text = L"ISO 15765 (CAN)";
        if (ecuIdType_ == 2)
            text = text + L" 11-Bit";
        else if (ecuIdType_ == 3)
            text = text + L" 29-Bit";
        if (baudRate_ > 0) {
            CWString rate;
            if (baudRate_ < 100000)
                rate.Format(L"%d", baudRate_);
            else
                rate.Format(L"%dK", baudRate_ / 1000);
            text = text + L" " + rate;
        }
        return text;
    default:
        return CWString(L"<unknown>");
    }
}

CWString CObdController::GetVinText() const {
    return vinText_.empty() ? CWString(L"<unknown>") : vinText_;
}

void CObdController::ReadProtocolInfo() {
    LONG protocol = 0, idType = 0, baud = 0;
    VARIANT_BOOL fast = VARIANT_FALSE;
    if (!data_ || FAILED(data_->GetProtocolInfo(&protocol, &idType, &fast, &baud)))
        return;
    fastInit_ = fast != 0;
    baudRate_ = baud;
    protocol_ = (protocol >= 1 && protocol <= 5) ? protocol : 0;
    ecuIdType_ = (idType >= 1 && idType <= 3) ? idType : 0;
    isCan_ = protocol_ == 5;
    recentProtocol_ = protocol_;
    recentEcuIdType_ = ecuIdType_;
    recentFastInit_ = fastInit_;
    recentBaudRate_ = baudRate_;
    recentProtocolKnown_ = true;
}

void CObdController::ClearProtocolInfo() {
    vinText_.clear();
    protocol_ = ecuIdType_ = baudRate_ = 0;
    fastInit_ = isCan_ = false;
}

bool CObdController::IsMenuOrViewBusy() {
    return menuTracking_ || (views_.Current() && views_.Current()->IsBusy());
}

void CObdController::PostStopReport() {
    PostPrivate(WM_OBD_RECORDING_DONE);
}

} // namespace obdcontrol
