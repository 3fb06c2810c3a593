/*
 * Drives the tester through its COM servers from a window of its own, so that requests arrive as
 * messages and answers are posted back to the control. Connecting reads the tester's details
 * through a maintenance object and then opens the live data object, whose events come in through
 * the sink. Get Data asks which data set is current and picks the matching reader. m_busy marks a
 * request under way: the servers pump messages while they wait, so further messages can arrive in
 * the middle of one. A disconnect arriving then is remembered and carried out when the request
 * ends.
 */
#include "FennickLink.h"

#include "FennickLinkSupport.h"

namespace kvlink {

namespace {

constexpr wchar_t kClassName[] = L"KvCommFennickLinkWindow";
constexpr wchar_t kWindowTitle[] = L"KvCommFennickThreadWindow";

// The tester's own news (IFennickEvents' lChange values).
constexpr long kVehicleStopped = 3000;
constexpr long kVehicleDeselected = 3001;
constexpr long kEcuSystemDeselected = 3003;
constexpr short kFirstUnsupportedProtocol = 7;
constexpr DWORD kLiveStopSettleMs = 500;

// Looks the module up by an address inside it, which gives the module holding this code even when
// that is a DLL and not the program. The reference count is left alone, so there is nothing to
// free.
HMODULE ThisModule() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// Both server objects reach the tester the same way: the VCI's address in
// VCI mode, else the COM port.
HRESULT ApplyEndpoint(IProtocol2* protocol, const TesterSettings& settings) {
    if (settings.VciMode != 0) {
        kvcom::unique_bstr host(settings.VciAddress.c_str());
        HRESULT hr = protocol->put_Host(host.get());
        if (FAILED(hr))
            return hr;
        return protocol->put_PortNumber(settings.VciPort);
    }
    return protocol->put_PortNumber(settings.ComPort);
}

} // namespace

// Ties the event numbers of IFennickEvents to handlers. The handlers capture this, so the link
// must not be moved or destroyed while the sink is advised. No window or server object is created
// yet.
CFennickLink::CFennickLink() : m_sink(1, DIID_IFennickEvents) {
    m_sink.On(2, [this](long change) { return OnVehicleChange(change); })
        .On(3, [this](long change) { return OnEcuSystemChange(change); })
        .On(4, [this](long hr, const VARIANT*) { return OnFennickError(hr); })
        .On(5, [this](long time) { return ReadLiveSample(time); })
        .On(6, [this]() { return OnDisconnect(); })
        .On(7, [this](long change) { return OnDtcChange(change); })
        .On(8, [this](long total, long current) { return OnSnapshotStatus(total, current); });
}

CFennickLink::~CFennickLink() = default;

bool CFennickLink::CreateLinkWindow() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &CFennickLink::WindowProc;
    wc.hInstance = ThisModule();
    wc.lpszClassName = kClassName;
    // The class may remain registered from an earlier link in this process, which is as good as
    // registering it now.
    if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    m_window = ::CreateWindowExW(0, kClassName, kWindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                 wc.hInstance, this);
    return m_window != nullptr;
}

void CFennickLink::DestroyLinkWindow() {
    // Cleared first, so that nothing treats a request as still under way once the server objects
    // are gone.
    m_busy = false;
    Release();
    if (m_window) {
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_window);
        m_window = nullptr;
    }
}

LRESULT CALLBACK CFennickLink::WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Messages sent before WM_NCCREATE, and those sent after DestroyLinkWindow has cleared the
    // pointer, find no object here and get default handling. That is also why destroying the
    // window there does not reach the WM_DESTROY case and post another WM_QUIT.
    auto* self = reinterpret_cast<CFennickLink*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(window, msg, wParam, lParam);
    // An exception must not pass through the system code that called this procedure.
    try {
        return self->OnMessage(window, msg, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT CFennickLink::OnMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DESTROY:
        // Posted by the control to end the thread; the window itself goes
        // when the loop has ended.
        ::PostMessageW(window, WM_QUIT, 0, 0);
        return 0;
    case kMsgConnect:
        Connect();
        return 0;
    case kMsgDisconnect:
        Disconnect();
        return 0;
    case kMsgData:
        GetData();
        return 0;
    case kMsgStop:
        StopLiveData();
        return 0;
    default:
        return ::DefWindowProcW(window, msg, wParam, lParam);
    }
}

// Unadvises while m_fennick is still held, since the sink needs it to end the connection. It can
// be called at any stage, including after a connect that got only part of the way.
void CFennickLink::Release() {
    if (m_fennick)
        m_sink.Unadvise(m_fennick.get());
    m_currentDataset.reset();
    m_liveParameters.reset();
    m_datasets.reset();
    m_protocol.reset();
    m_fennick.reset();
}

// ---- Connecting ----------------------------------------------------------------

void CFennickLink::Connect() {
    if (m_busy)
        return; // the request under way answers
    TesterSettings settings;
    if (!ReadOwnerSettings(settings))
        return;
    m_busy = true;
    // A second connect starts over with new server objects.
    Release();
    short protocolId = 0;
    HRESULT hr = ReadTesterMaintenance(settings, protocolId);
    if (SUCCEEDED(hr))
        hr = OpenLiveDataObject(settings, protocolId);
    // A failed connect leaves no half-open objects, so a null m_fennick is how GetData recognises
    // that there is no connection.
    if (FAILED(hr))
        Release();
    // Must come before RunPutOffDisconnect, which does nothing while m_busy is set.
    m_busy = false;
    PostToControl(kMsgConnected, 0, SUCCEEDED(hr) ? S_OK : hr);
    RunPutOffDisconnect();
}

// Everything here is held in local pointers, so the maintenance object is let go before
// OpenLiveDataObject creates the next server. The endpoint has to be set before the first refresh,
// which is where the tester is contacted.
HRESULT CFennickLink::ReadTesterMaintenance(const TesterSettings& settings, short& protocolId) {
    kvcom::com_ptr<ITesterMaint> maint;
    HRESULT hr = ::CoCreateInstance(CLSID_TesterMaint, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_ITesterMaint, maint.put_void());
    if (FAILED(hr))
        return hr;
    kvcom::com_ptr<IVersionCollection> versions;
    kvcom::com_ptr<IProtocol2> protocol;
    if (FAILED(hr = maint.query(versions)) || FAILED(hr = maint.query(protocol)))
        return hr;
    if (FAILED(hr = ApplyEndpoint(protocol.get(), settings)))
        return hr;
    if (FAILED(maint->RefreshProperties()))
        return kFennickNoResponse;
    if (FAILED(hr = maint->get_ProtocolID(&protocolId)))
        return hr;
    // Protocol 6 passes and 7 is refused, before any version data is read.
    if (protocolId >= kFirstUnsupportedProtocol)
        return kFennickWrongProtocol;
    if (FAILED(hr = versions->Refresh()))
        return hr;
    return ReadTesterInfo(maint.get(), versions.get());
}

HRESULT CFennickLink::OpenLiveDataObject(const TesterSettings& settings, short protocolId) {
    HRESULT hr = ::CoCreateInstance(CLSID_Fennick, nullptr, CLSCTX_INPROC_SERVER, IID_IFennick2,
                                    m_fennick.put_void());
    if (FAILED(hr))
        return hr;
    // Advised before the endpoint is set and the data sets are read, so events raised during those
    // calls are heard. On failure the members already filled are left for Connect to release.
    if (FAILED(hr = m_sink.Advise(m_fennick.get())))
        return hr;
    if (FAILED(hr = m_fennick.query(m_protocol)) || FAILED(hr = m_fennick.query(m_datasets)))
        return hr;
    if (FAILED(hr = m_fennick->put_TesterProtocolId(protocolId)))
        return hr;
    if (FAILED(hr = ApplyEndpoint(m_protocol.get(), settings)))
        return hr;
    return m_fennick->RefreshDatasets();
}

void CFennickLink::Disconnect() {
    // The server pumps this thread's messages while it waits for the tester:
    // a disconnect that arrives meanwhile is done once the request returns.
    if (m_busy) {
        m_disconnectPutOff = true;
        return;
    }
    m_disconnectPutOff = false;
    Release();
}

void CFennickLink::RunPutOffDisconnect() {
    if (m_disconnectPutOff && !m_busy)
        Disconnect();
}

// Posts the disconnect instead of calling it, so the objects are released after the current
// handler has returned. The control gets the reason as the request's result.
void CFennickLink::FailRequest(HRESULT hr) {
    PostToSelf(kMsgDisconnect, 0, 0);
    PostToControl(kMsgRequestDone, 0, hr);
}

// ---- Get Data ----------------------------------------------------------------------

void CFennickLink::GetData() {
    if (m_busy)
        return;
    m_busy = true;
    if (!m_fennick) {
        m_busy = false;
        FailRequest(E_FAIL);
        return;
    }
    DnvDatasetType type = DatasetTypeInvalid;
    HRESULT hr = ReadCurrentDataset(type);
    if (SUCCEEDED(hr))
        hr = ReadDatasetHeader();
    if (FAILED(hr)) {
        m_busy = false;
        FailRequest(hr);
        RunPutOffDisconnect();
        return;
    }
    // A data set type without a case below keeps kind at -1: nothing is read, no progress text is
    // sent, and the request ends with S_OK.
    long kind = -1;
    switch (type) {
    case DatasetRealTimeVehData:
        kind = kKindLive;
        break;
    case DatasetFreeze:
        kind = kKindFreezeFrame;
        break;
    case DatasetSnapshot:
        kind = kKindSnapshot;
        break;
    case DatasetDTC:
        kind = kKindDtcs;
        break;
    case DatasetOBD2MonResults:
        kind = kKindObdMonitor;
        break;
    default:
        break;
    }
    if (kind >= 0) {
        PostToControl(kMsgProgressText, 0, kind);
        // StopLiveData uses this later to decide whether there is live data to end.
        m_requestKind = kind;
        if (kind == kKindLive || kind == kKindObdMonitor)
            hr = StartLiveParameters();
        else if (kind == kKindDtcs)
            hr = ReadDtcList();
        else
            hr = ReadSamples(kind == kKindFreezeFrame);
    }
    m_busy = false;
    if (FAILED(hr)) {
        // The readers' own failures read as a tester that did not answer.
        FailRequest(hr == E_FAIL ? kFennickNoResponse : hr);
    } else {
        PostToControl(kMsgRequestDone, 0, S_OK);
    }
    RunPutOffDisconnect();
}

// Refreshes before asking, so the answer reflects the data set selected on the tester now. Only
// the type goes back to the caller; the id is dropped.
HRESULT CFennickLink::ReadCurrentDataset(DnvDatasetType& type) {
    HRESULT hr = m_fennick->RefreshDataset(0);
    if (SUCCEEDED(hr))
        hr = m_fennick->RefreshDatasets();
    long id = 0;
    if (SUCCEEDED(hr))
        hr = m_fennick->GetCurrentDataSetID(&id, &type);
    return hr;
}

void CFennickLink::StopLiveData() {
    m_busy = true;
    if ((m_requestKind == kKindLive || m_requestKind == kKindObdMonitor) && m_fennick) {
        VARIANT empty;
        ::VariantInit(&empty);
        // An empty list ends the live data. The stopped message below goes out even when none was
        // running, so the control is not left waiting.
        m_fennick->SetLiveParameterList(empty, 0);
        // Lets the samples already on their way arrive before the next request.
        ::Sleep(kLiveStopSettleMs);
    }
    m_busy = false;
    PostToControl(kMsgStopped, 0, 0);
    RunPutOffDisconnect();
}

// ---- The server's events -----------------------------------------------------------

void CFennickLink::DropConnection(HRESULT reason) {
    PostToSelf(kMsgDisconnect, 0, 0);
    PostToControl(kMsgTesterError, 0, reason);
}

HRESULT CFennickLink::OnVehicleChange(long change) {
    // The server stops live data on 3000 as on 3001: the view must hear it.
    if (change == kVehicleDeselected || change == kVehicleStopped)
        DropConnection(kFennickNoSelectedVehicle);
    return S_OK;
}

// Losing the ECU system is reported with the same code as losing the vehicle; other changes are
// ignored.
HRESULT CFennickLink::OnEcuSystemChange(long change) {
    if (change == kEcuSystemDeselected)
        DropConnection(kFennickNoSelectedVehicle);
    return S_OK;
}

HRESULT CFennickLink::OnFennickError(long hr) {
    DropConnection(static_cast<HRESULT>(hr));
    return S_OK;
}

HRESULT CFennickLink::OnDisconnect() {
    DropConnection(kFennickTimeout);
    return S_OK;
}

HRESULT CFennickLink::OnDtcChange(long) {
    ReadDtcList();
    return S_OK;
}

HRESULT CFennickLink::OnSnapshotStatus(long total, long current) {
    // The total travels in wParam and the current count in lParam: 10 of 40 is posted as 40, 10.
    PostToControl(kMsgProgress, static_cast<WPARAM>(total), current);
    return S_OK;
}

} // namespace kvlink

namespace kvlink {

// The caller owns the link and still has to create its window before any request can reach it.
std::unique_ptr<CTesterLink> MakeFennickLink() {
    return std::make_unique<CFennickLink>();
}

} // namespace kvlink
