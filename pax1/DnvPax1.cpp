/*
 * Implements a COM object that talks to a tester through a port control. Requests go out with
 * send; replies come back as events to CPortEventSink, which posts them to the object's hidden
 * window. While a request waits, waitReply takes these messages from the queue itself; otherwise
 * windowProc passes them to windowMessage, which decodes live frames and fires events. m_state
 * separates live streaming from the idle and snapshot states. Commands that change what the tester
 * does first stop live data, pause and clear the port, so that old frames are not taken for new
 * replies.
 */
#include "DnvPax1.h"

#include "PortErrors.h"
#include "PortEventSink.h"
#include "StringIds.h"

#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ErrorInfo.h"
#include "kvcom/SafeArrayData.h"

#include <cstring>
#include <new>

namespace pax1 {
namespace {

constexpr const wchar_t* kSource = L"DnvPax1Comm.DnvPax1";
constexpr const wchar_t* kWindowClass = L"KvDnvPax1Window";
// waitReply picks out the reply timer by this id and dispatches the others, so the two ids must
// differ.
constexpr UINT_PTR kReplyTimer = 109;
constexpr UINT kReplyMs = 1000;
constexpr UINT_PTR kWatchdogTimer = 110;
// Ten seconds without a live frame are reported as a communication error.
constexpr UINT kWatchdogMs = 10000;
constexpr DWORD kNotifyLookMs = 10;

// The first two ids are events received from the port control, the next three are events this
// object fires. They are separate interfaces, so equal numbers do not clash.
constexpr DISPID kPortIncomingMessage = 1;
constexpr DISPID kPortError = 2;
constexpr DISPID kEventLiveData = 1;
constexpr DISPID kEventError = 2;
constexpr DISPID kEventSnapshotStatus = 3;

constexpr long kAutoModeBaud = 9600;
constexpr ULONGLONG kAutoModeLimitMs = 180000;

struct ErrorText {
    long code;
    UINT text;
};
// A code without a row here is returned by pax1Error as a bare HRESULT with no error text.
constexpr ErrorText kTexts[] = {
    {DNVERR_OUTOFMEMORY, IDS_OUTOFMEMORY},
    {DNVERR_NOTROUBLECODES, IDS_NOTROUBLECODES},
    {DNVERR_WRONGCARTRIDGE, IDS_WRONGCARTRIDGE},
    {DNVERR_WRONGMODE, IDS_WRONGMODE},
    {DNVERR_CONNECT, IDS_CONNECT},
    {DNVERR_DISCONNECT, IDS_DISCONNECT},
    {DNVERR_STARTLIVEDATA, IDS_STARTLIVEDATA},
    {DNVERR_STOPLIVEDATA, IDS_STOPLIVEDATA},
    {DNVERR_DTC, IDS_DTC},
    {DNVERR_NOPARFILE, IDS_NOPARFILE},
    {DNVERR_NOENUMFILE, IDS_NOENUMFILE},
    {DNVERR_PARFILE, IDS_PARFILE},
    {DNVERR_ENUMFILE, IDS_ENUMFILE},
    {DNVERR_SNAPSHOT, IDS_SNAPSHOT},
    {DNVERR_NOSNAPSHOT, IDS_NOSNAPSHOT},
    {DNVERR_DNVMSGTIMEOUT, IDS_DNVMSGTIMEOUT},
    {DNVERR_TESTERCOMN, IDS_TESTERCOMN},
    {DNVERR_TESTERRESPONSEERROR, IDS_TESTERRESPONSEERROR},
    {DNVERR_PORTBUSY, IDS_PORTBUSY},
    {DNVERR_INITIATEAUTOMODE, IDS_INITIATEAUTOMODE},
    {DNVERR_NOTYPEFILE, IDS_NOTYPEFILE},
    {DNVERR_TYPEFILE, IDS_TYPEFILE},
    {DNVERR_NOSYMPTOMFILE, IDS_NOSYMPTOMFILE},
    {DNVERR_SYMPTOMFILE, IDS_SYMPTOMFILE},
    {DNVERR_INVALIDHOST, IDS_INVALIDHOST},
    {DNVERR_SOCKETERROR, IDS_SOCKETERROR},
};

bool isServerCode(HRESULT hr) {
    // Compared as unsigned, because a failing HRESULT is negative as a signed number.
    const unsigned long v = static_cast<unsigned long>(hr);
    return v >= 0x80040500ul && v <= 0x8004051Aul;
}

std::string ansiOf(BSTR text) {
    if (!text || !*text)
        return {};
    const int length = static_cast<int>(SysStringLen(text));
    // A first call measures and a second converts. The explicit length means no terminator is
    // counted, so the string gets exactly n bytes.
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_ACP, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null before FinalConstruct stores the object and after the destructor clears it; messages
    // then go to the default procedure.
    auto* self = reinterpret_cast<CDnvPax1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && (message == kMsgIncoming || message == kMsgPortError || message == WM_TIMER)) {
        // An exception must not pass through the window manager's code that calls this procedure.
        try {
            return self->windowMessage(message, wParam, lParam);
        } catch (...) {
            return 0;
        }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The object's window: message-only, as it only takes the port control's
// posted events and the timers, and so it needs no display.
HRESULT createWindow(HWND& window) {
    window = nullptr;
    // Looked up from the procedure's own address, so it is the module that holds this code and not
    // the host program. The reference count is not raised, so there is nothing to release.
    HINSTANCE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&windowProc), &module);
    WNDCLASSW wc{};
    if (!::GetClassInfoW(module, kWindowClass, &wc)) {
        wc.lpfnWndProc = windowProc;
        wc.hInstance = module;
        wc.lpszClassName = kWindowClass;
        // Another thread may register the class after the check above; the existing class then
        // serves as well.
        if (!::RegisterClassW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return HRESULT_FROM_WIN32(::GetLastError());
    }
    ::SetLastError(0); // a failure reports its own cause
    window = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module,
                               nullptr);
    if (window)
        return S_OK;
    const DWORD error = ::GetLastError();
    // Error 0 would turn into S_OK and report success with a null window, hence E_FAIL.
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

} // namespace

// Sets the thread's error information along with the returned code, so it should be the last step
// before a return: a later COM call could replace the text.
HRESULT pax1Error(long code) {
    for (const ErrorText& e : kTexts)
        if (e.code == code)
            return kvcom::setClassError(hrOf(code), e.text, IID_IDnvPax13, kSource);
    return hrOf(code);
}

HRESULT mappedError(HRESULT hr) {
    // Only the low word is compared, so the port control's severity and facility do not matter.
    switch (static_cast<unsigned long>(hr) & 0xFFFFu) {
    case DNVPORT_BYTETIMEOUT:
    case DNVPORT_BADCHECKSUM:
        return pax1Error(DNVERR_TESTERCOMN);
    case DNVPORT_BADLENGTH:
        return pax1Error(DNVERR_WRONGMODE);
    case DNVPORT_OUTOFMEMORY:
        return pax1Error(DNVERR_OUTOFMEMORY);
    default:
        // Our own codes keep their text; the port control's others keep its information.
        return isServerCode(hr) ? pax1Error(static_cast<long>(hr & 0xFFFF)) : hr;
    }
}

HRESULT CPortEventSink::QueryExtraInterface(REFIID iid, void** out) noexcept {
    if (!IsEqualIID(iid, DIID__IDnvPortControlEvents))
        return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

// Does no work of its own: the event may come on the port's reader thread, so it is posted to the
// window and handled on the window's thread.
STDMETHODIMP CPortEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                    EXCEPINFO*, UINT*) {
    const HWND window = m_window.load();
    if (!window || !params || params->cArgs < 1)
        return S_OK;
    // Arguments are stored in reverse, so the first parameter is the last element.
    const VARIANT& arg = params->rgvarg[params->cArgs - 1];
    if (id == kPortError) {
        VARIANT v;
        VariantInit(&v);
        if (FAILED(VariantChangeType(&v, const_cast<VARIANT*>(&arg), 0, VT_I4)))
            return S_OK;
        ::PostMessageW(window, kMsgPortError, 0, v.lVal);
        return S_OK;
    }
    if (id != kPortIncomingMessage)
        return S_OK;
    SAFEARRAY* a = nullptr;
    if (arg.vt == (VT_ARRAY | VT_UI1))
        a = arg.parray;
    else if (arg.vt == (VT_ARRAY | VT_UI1 | VT_BYREF) && arg.pparray)
        a = *arg.pparray;
    if (!a || SafeArrayGetDim(a) != 1)
        return S_OK;
    // These starting bounds give a count of 0 if the calls below fail.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(a, 1, &lower);
    SafeArrayGetUBound(a, 1, &upper);
    const LONG count = upper - lower + 1;
    if (count <= 0)
        return S_OK;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(a, &data)))
        return S_OK;
    // The array belongs to the caller and lasts only for this call, so the bytes are copied. Once
    // posted, the copy belongs to whoever takes the message: waitReply, windowMessage or
    // dropPending frees it.
    void* copy = ::CoTaskMemAlloc(static_cast<SIZE_T>(count));
    if (copy)
        std::memcpy(copy, data, static_cast<std::size_t>(count));
    SafeArrayUnaccessData(a);
    if (!copy)
        return E_FAIL;
    // A message that was not posted has no receiver, so the copy is freed here.
    if (!::PostMessageW(window, kMsgIncoming, reinterpret_cast<WPARAM>(copy), count))
        ::CoTaskMemFree(copy);
    return S_OK;
}

CDnvPax1::CDnvPax1() = default;

// Without its window the object could take no reply: it is not made at all.
HRESULT CDnvPax1::FinalConstruct() {
    const HRESULT hr = createWindow(m_window);
    if (FAILED(hr))
        return hr;
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return S_OK;
}

CDnvPax1::~CDnvPax1() {
    // Close comes first, so the port is disconnected before the queue is emptied. The object
    // pointer is then taken from the window before it is destroyed, so messages sent during
    // destruction do not reach a half-destroyed object.
    Close();
    if (m_window) {
        dropPending();
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_window);
    }
}

// Frees the byte copies of messages nobody will read; error messages carry no memory. PeekMessageW
// sees only the calling thread's windows, so this has to run on the thread that made the window.
void CDnvPax1::dropPending() {
    MSG msg;
    while (::PeekMessageW(&msg, m_window, kMsgIncoming, kMsgPortError, PM_REMOVE))
        if (msg.message == kMsgIncoming)
            ::CoTaskMemFree(reinterpret_cast<void*>(msg.wParam));
}

void CDnvPax1::fire(DISPID id, const VARIANT* args, UINT count) {
    point().fire(id, args, count);
}

HRESULT CDnvPax1::ensurePort() {
    if (m_port)
        return S_OK;
    kvcom::com_ptr<IDnvPortControl2> port;
    HRESULT hr = ::CoCreateInstance(CLSID_DnvPortControl, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IDnvPortControl2, port.put_void());
    if (FAILED(hr))
        return hr;
    if (!m_sink) {
        hr = CPortEventSink::Create(m_sink);
        if (FAILED(hr))
            return hr;
    }
    // Attached before the connection is made, so the first event already has a window to go to.
    m_sink->attach(m_window);
    hr = kvcom::advise(port.get(), DIID__IDnvPortControlEvents,
                       static_cast<IDispatch*>(m_sink.get()), &m_sinkCookie);
    if (FAILED(hr))
        return hr;
    // Set last: after a failure m_port is still null, so the next call starts again, reusing the
    // sink.
    m_port = std::move(port);
    return S_OK;
}

void CDnvPax1::clearPort() {
    if (!m_port)
        return;
    m_port->Clear();
    // What arrived before the clear answers nothing asked from now on: a late
    // reply left in the queue would be taken for the next request's.
    dropPending();
}

void CDnvPax1::dispatchLinkNotifications() {
    m_serialNotifications.dispatch();
}

HRESULT CDnvPax1::send(const Bytes& request, bool response) {
    if (!m_port)
        return pax1Error(DNVERR_CONNECT);
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(request.size()));
    if (!a)
        return pax1Error(DNVERR_OUTOFMEMORY);
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(a, &data))) {
        SafeArrayDestroy(a);
        return pax1Error(DNVERR_OUTOFMEMORY);
    }
    std::memcpy(data, request.data(), request.size());
    SafeArrayUnaccessData(a);
    VARIANT v;
    VariantInit(&v);
    // From here the VARIANT owns the array, and VariantClear below frees it whether or not the
    // message was sent.
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = a;
    const HRESULT hr = m_port->SendMessage(v, response ? VARIANT_TRUE : VARIANT_FALSE);
    VariantClear(&v);
    return hr;
}

// Waits for one message from the port, an error or the reply timer. The caller must have started
// that timer, or a silent tester would hold the thread here. Messages taken here do not reach
// windowMessage, so a live frame that arrives now fires no event. The other messages of the thread
// stay queued until the wait ends.
HRESULT CDnvPax1::waitReply(std::uint8_t identifier, Bytes& reply) {
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, m_window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            if (msg.wParam == kReplyTimer) {
                ::KillTimer(m_window, kReplyTimer);
                return pax1Error(DNVERR_DNVMSGTIMEOUT);
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (::PeekMessageW(&msg, m_window, kMsgIncoming, kMsgPortError, PM_REMOVE)) {
            ::KillTimer(m_window, kReplyTimer);
            if (msg.message == kMsgPortError)
                return mappedError(static_cast<HRESULT>(msg.lParam));
            auto* bytes = reinterpret_cast<std::uint8_t*>(msg.wParam);
            const std::size_t length = static_cast<std::size_t>(msg.lParam);
            reply.assign(bytes, bytes + length);
            ::CoTaskMemFree(bytes);
            // A live frame that watched for the stream still counts for the watchdog.
            if (m_state == Live && m_watchdogArmed)
                ::SetTimer(m_window, kWatchdogTimer, kWatchdogMs, nullptr);
            // The first byte names the kind of reply. StopLiveData relies on this exact error to
            // recognise live frames and skip them.
            if (reply.empty() || reply[0] != identifier)
                return pax1Error(DNVERR_WRONGMODE);
            return S_OK;
        }
        // On a serial line the bytes come through the serial control's own
        // notification on this thread: without it no reply could arrive.
        if (m_serial) {
            dispatchLinkNotifications();
            // A notification that came while this thread looked at its queue
            // wakes no wait: look again soon.
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kNotifyLookMs, QS_ALLINPUT);
            continue;
        }
        ::WaitMessage();
    }
}

// Sends a request and gives the tester one second to answer. A sendError other than 0 replaces the
// cause of a failed send; with 0 the port's own code is mapped. Errors from the wait are returned
// as they are, and set the state to idle.
HRESULT CDnvPax1::exchange(const Bytes& request, std::uint8_t identifier, Bytes& reply,
                           long sendError) {
    HRESULT hr = send(request);
    if (FAILED(hr))
        return sendError ? pax1Error(sendError) : mappedError(hr);
    ::SetTimer(m_window, kReplyTimer, kReplyMs, nullptr);
    hr = waitReply(identifier, reply);
    if (FAILED(hr))
        m_state = Idle;
    return hr;
}

HRESULT CDnvPax1::cartridgeCheck(bool& supported) {
    Bytes reply;
    // The file id request is answered with 0xE6 too, so the identifier alone does not tell these
    // two replies apart.
    const HRESULT hr = exchange(requests::kCartridge, 0xE6, reply, 0);
    m_state = Idle;
    if (FAILED(hr))
        return hr;
    return faultError(cartridgeSupported(reply, supported));
}

// Asks the tester which definition file fits and loads it from the folder given at Open. Failures
// of the exchange are all reported as a communication error, while the decoder's own errors pass
// through.
HRESULT CDnvPax1::loadDefinitions() {
    Bytes reply;
    HRESULT hr = exchange(requests::kFileId, 0xE6, reply, 0);
    m_state = Idle;
    std::uint8_t id = 0;
    // A reply too short to hold the identifier cannot name a file.
    if (FAILED(hr) || fileIdentifier(reply, id) != Fault::None)
        return pax1Error(DNVERR_TESTERCOMN);
    return m_decoder.LoadDefinitions(m_location, id);
}

// A null host means a serial port. The steps are connect, stop a stream that may still run from
// before, clear the line, then check the cartridge. If a step after the connection fails, the
// object is closed again, and the error is made after Close so that its calls cannot replace the
// text.
HRESULT CDnvPax1::openWith(short port, BSTR location, long baud, BSTR host) {
    if (!m_window) // the port's events would have nowhere to arrive
        return pax1Error(DNVERR_CONNECT);
    HRESULT hr = ensurePort();
    if (FAILED(hr))
        return hr;
    const bool serial = host == nullptr;
    hr = serial ? m_port->Connect(port, baud) : m_port->ConnectTCPIP(port, host);
    if (FAILED(hr)) {
        // Looks at the low 12 bits alone, so 0x80040404 and 0x80070404 both count as busy.
        if ((static_cast<unsigned long>(hr) & 0xFFFu) == 0x404)
            return pax1Error(DNVERR_PORTBUSY);
        // The serial control's and the socket's own failures pass unchanged.
        if (isServerCode(hr) || HRESULT_FACILITY(hr) != FACILITY_ITF)
            return hr;
        return pax1Error(DNVERR_CONNECT);
    }
    m_location = ansiOf(location);
    // Kept in wide form beside the ANSI copy for the decoder, because InitiateAutoMode reopens the
    // port with it.
    m_locationText = location ? std::wstring(location, SysStringLen(location)) : std::wstring();
    m_portNumber = static_cast<unsigned short>(port);
    m_serial = serial;
    if (serial)
        m_baud = baud;
    if (FAILED(StopLiveData())) {
        Close();
        return pax1Error(DNVERR_CONNECT);
    }
    ::Sleep(kSettleMs);
    clearPort();
    bool supported = false;
    if (FAILED(cartridgeCheck(supported))) {
        Close();
        return pax1Error(DNVERR_CONNECT);
    }
    if (!supported) {
        Close();
        return pax1Error(DNVERR_WRONGCARTRIDGE);
    }
    kvcom::clearErrorInfo();
    return S_OK;
}

STDMETHODIMP CDnvPax1::Open(short sPortNumber, BSTR bstrLocation, long lBaudRate) {
    return openWith(sPortNumber, bstrLocation, lBaudRate, nullptr);
}

STDMETHODIMP CDnvPax1::OpenTCPIP(short sPortNumber, BSTR bstrLocation, BSTR bstrHost) {
    kvcom::unique_bstr empty;
    // A null BSTR stands for an empty string, but openWith would read it as a serial port. The
    // holder outside the block keeps the replacement alive during the call.
    if (!bstrHost) {
        empty = kvcom::unique_bstr::adopt(SysAllocString(L""));
        bstrHost = empty.get();
    }
    return openWith(sPortNumber, bstrLocation, 0, bstrHost);
}

// Can be called in any state and more than once, since each part checks what is there. The sink is
// disconnected while m_port still exists, then detached so that late events find no window, and
// the queue is emptied after that.
STDMETHODIMP CDnvPax1::Close() {
    if (m_window) {
        ::KillTimer(m_window, kWatchdogTimer);
        ::KillTimer(m_window, kReplyTimer);
    }
    m_watchdogArmed = false;
    if (m_port) {
        m_port->Disconnect();
        if (m_sinkCookie)
            kvcom::unadvise(m_port.get(), DIID__IDnvPortControlEvents, &m_sinkCookie);
        m_port.reset();
    }
    if (m_sink)
        m_sink->detach();
    m_sink.reset();
    if (m_window)
        dropPending();
    m_decoder.DropCollection();
    m_systemTexts.clear();
    m_descriptorTexts.clear();
    if (m_codes)
        m_codes->RemoveAll();
    m_codes.reset();
    return S_OK;
}

STDMETHODIMP CDnvPax1::StopLiveData() {
    // Called while auto mode polls (from a message of the pause): the polling ends.
    m_autoModeStopped = true;
    if (!m_port)
        return pax1Error(DNVERR_CONNECT);
    ::KillTimer(m_window, kWatchdogTimer);
    // Cleared before the wait, or waitReply would start the watchdog again for each live frame it
    // skips.
    m_watchdogArmed = false;
    clearPort();
    HRESULT hr = send(requests::kStopLive);
    if (FAILED(hr))
        return pax1Error(DNVERR_STOPLIVEDATA);
    ::SetTimer(m_window, kReplyTimer, kReplyMs, nullptr);
    Bytes reply;
    // Live frames already on their way are not the reply; skip them.
    for (;;) {
        hr = waitReply(0xE0, reply);
        // Only while live is a reply with the wrong identifier taken for a stray frame and
        // skipped; in the other states it ends the wait. waitReply has stopped the timer by then,
        // so each skipped frame brings a new second.
        if (hr != hrOf(DNVERR_WRONGMODE) || m_state != Live)
            break;
        ::SetTimer(m_window, kReplyTimer, kReplyMs, nullptr);
    }
    if (FAILED(hr)) {
        m_state = Idle;
        return hr;
    }
    m_decoder.DropCollection();
    m_state = Idle;
    ::KillTimer(m_window, kWatchdogTimer);
    kvcom::clearErrorInfo();
    return S_OK;
}

// Stops a running stream, loads the definitions and only then starts again, so the first frame can
// be decoded. m_state becomes Live after the tester has confirmed; until then onIncoming ignores
// frames.
STDMETHODIMP CDnvPax1::StartLiveData() {
    if (FAILED(StopLiveData()))
        return pax1Error(DNVERR_STARTLIVEDATA);
    ::Sleep(kSettleMs);
    clearPort();
    HRESULT hr = loadDefinitions();
    if (FAILED(hr))
        return hr;
    Bytes reply;
    hr = exchange(requests::kStartLive, 0xE0, reply, DNVERR_STARTLIVEDATA);
    if (FAILED(hr))
        return hr;
    if (!liveRunning(reply))
        return pax1Error(DNVERR_WRONGMODE);
    m_state = Live;
    m_watchdogArmed = true;
    ::SetTimer(m_window, kWatchdogTimer, kWatchdogMs, nullptr);
    kvcom::clearErrorInfo();
    return S_OK;
}

STDMETHODIMP CDnvPax1::GetParameterCollection(IDnvPax1ParameterCollection** out) {
    if (!out)
        return E_POINTER;
    *out = m_decoder.Collection();
    if (!*out)
        return E_FAIL;
    // The caller owns what it gets: the live-data control releases it.
    (*out)->AddRef();
    return S_OK;
}

HRESULT CDnvPax1::sampleInterval(long& interval) {
    Bytes reply;
    const HRESULT hr = exchange(requests::kSampleInterval, 0xE5, reply, DNVERR_SNAPSHOT);
    if (FAILED(hr))
        return hr;
    // Qualified because the method of the same name hides the free function.
    return faultError(pax1::sampleInterval(reply, interval));
}

HRESULT CDnvPax1::readSample(long number) {
    Bytes reply;
    const HRESULT hr = exchange(sampleRequest(number), 0xE3, reply, DNVERR_SNAPSHOT);
    if (FAILED(hr))
        return hr;
    return m_decoder.Decode(reply);
}

STDMETHODIMP CDnvPax1::GetSnapShotData(long* plNumOfSamples) {
    if (!plNumOfSamples)
        return E_POINTER;
    *plNumOfSamples = 0;
    if (FAILED(StopLiveData()))
        return pax1Error(DNVERR_SNAPSHOT);
    ::Sleep(kSettleMs);
    clearPort();
    Bytes reply;
    HRESULT hr = exchange(requests::kSnapshotInfo, 0xE4, reply, DNVERR_SNAPSHOT);
    if (FAILED(hr))
        return hr;
    SnapshotRange range;
    const Fault fault = snapshotRange(reply, range);
    // The count is handed out even when it is the fault, so the caller can see what the tester
    // reported.
    if (fault == Fault::BadCount || fault == Fault::None)
        *plNumOfSamples = range.count;
    // Returns the wrong-mode code but with a text of its own, so pax1Error and its table cannot be
    // used.
    if (fault == Fault::BadCount)
        return kvcom::setClassError(hrOf(DNVERR_WRONGMODE), IDS_TESTERRESPONSEERROR, IID_IDnvPax13,
                                    kSource);
    if (fault != Fault::None)
        return faultError(fault);
    const long first = range.first;
    const long count = range.count;
    const long trigger = range.trigger;
    hr = loadDefinitions();
    if (FAILED(hr))
        return hr;
    m_decoder.ForgetPrevious();
    long interval = -1;
    hr = sampleInterval(interval);
    // A wrong-mode answer is tolerated and the samples are still read; interval starts at -1 for
    // that case. Other failures end the call.
    if (FAILED(hr) && (static_cast<unsigned long>(hr) & 0xFFFFu) != DNVERR_WRONGMODE) {
        m_state = Idle;
        return hr;
    }
    for (long i = 0; i < count; ++i) {
        // The tester's numbering starts at first, the event's at 1: with first 5 and count 3,
        // samples 5, 6 and 7 are reported as 1, 2 and 3.
        hr = readSample(first + i);
        if (FAILED(hr)) {
            m_state = Idle;
            return hr;
        }
        if (i == 0 && m_decoder.Collection())
            m_decoder.Collection()->put_TriggerSample(static_cast<std::int16_t>(trigger));
        VARIANT args[3];
        for (VARIANT& v : args) {
            VariantInit(&v);
            v.vt = VT_I4;
        }
        // Filled in reverse, as events expect: the receiver sees interval, sample number, count.
        args[0].lVal = count;
        args[1].lVal = i + 1;
        args[2].lVal = interval;
        fire(kEventSnapshotStatus, args, 3);
        fire(kEventLiveData);
    }
    // Set once all samples are read; the failures in the loop leave the state idle.
    m_state = Snapshot;
    kvcom::clearErrorInfo();
    return S_OK;
}

// Waits while the thread's messages keep running. A handler called from here may use this object,
// even stop or close it, so the caller must check its state again afterwards.
void CDnvPax1::pauseWithMessages(DWORD ms) {
    const ULONGLONG end = ::GetTickCount64() + ms;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The thread's loop ends: leave that to it.
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        const ULONGLONG now = ::GetTickCount64();
        // Returning here also keeps the subtraction below from going under 0, which would give a
        // huge wait.
        if (now >= end)
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

STDMETHODIMP CDnvPax1::InitiateAutoMode(long* plAdditionalInfo) {
    if (!plAdditionalInfo)
        return E_POINTER;
    *plAdditionalInfo = 0;
    if (FAILED(StopLiveData()))
        return pax1Error(DNVERR_INITIATEAUTOMODE);
    ::Sleep(kSettleMs);
    clearPort();
    Bytes reply;
    HRESULT hr = exchange(requests::kAutoStart, 0xE0, reply, DNVERR_INITIATEAUTOMODE);
    if (FAILED(hr))
        return hr;
    // The tester answers auto mode at 9600 only; a TCP link has no rate to change.
    if (m_serial && m_baud != kAutoModeBaud) {
        const short port = static_cast<short>(m_portNumber);
        // A BSTR is needed because openWith reads its length with SysStringLen, and a separate
        // copy because openWith assigns m_locationText anew.
        kvcom::unique_bstr folder(m_locationText.c_str());
        Close();
        hr = openWith(port, folder.get(), kAutoModeBaud, nullptr);
        if (FAILED(hr))
            return hr;
    }
    // A tester that stays busy must not hold the caller forever: the polling
    // ends at a limit, or when the caller stops it.
    const ULONGLONG until = ::GetTickCount64() + kAutoModeLimitMs;
    // Reset just before the loop, since StopLiveData sets it, both in the call above and inside
    // openWith.
    m_autoModeStopped = false;
    for (;;) {
        hr = exchange(requests::kAutoPoll, 0xE0, reply, DNVERR_INITIATEAUTOMODE);
        if (FAILED(hr))
            return hr;
        m_state = Idle;
        // Stages 1 and 2 mean keep polling, 3 does too but sets the additional information to 1,
        // and 4 ends the loop with success. Other values are an error.
        const int stage = autoModeStage(reply);
        if (stage == 4)
            break;
        if (stage == 3)
            *plAdditionalInfo = 1;
        else if (stage != 1 && stage != 2)
            return pax1Error(DNVERR_INITIATEAUTOMODE);
        if (::GetTickCount64() >= until)
            return pax1Error(DNVERR_INITIATEAUTOMODE);
        pauseWithMessages(kSettleMs);
        // The pause may have run StopLiveData, which sets the flag, or Close, which drops the
        // port.
        if (m_autoModeStopped || !m_port)
            return pax1Error(DNVERR_INITIATEAUTOMODE);
    }
    kvcom::clearErrorInfo();
    return S_OK;
}

// Repeats the checks made at Open, which stops live data. If one fails the object is closed, and
// the caller must open it again.
STDMETHODIMP CDnvPax1::CheckConnection() {
    if (!m_port)
        return E_FAIL;
    bool supported = false;
    if (FAILED(StopLiveData())) {
        Close();
        return pax1Error(DNVERR_CONNECT);
    }
    ::Sleep(kSettleMs);
    clearPort();
    if (FAILED(cartridgeCheck(supported))) {
        Close();
        return pax1Error(DNVERR_CONNECT);
    }
    if (!supported) {
        Close();
        return pax1Error(DNVERR_WRONGCARTRIDGE);
    }
    kvcom::clearErrorInfo();
    return S_OK;
}

// Receives frames that come while no request is waiting. The watchdog is restarted before
// decoding, so a frame that cannot be decoded still shows that the tester is alive, though it
// fires no event.
void CDnvPax1::onIncoming(Bytes message) {
    if (m_state != Live)
        return;
    // Restarted here, on the window's thread: SetTimer from the reader thread fails.
    m_watchdogArmed = true;
    ::SetTimer(m_window, kWatchdogTimer, kWatchdogMs, nullptr);
    if (FAILED(m_decoder.Decode(message)))
        return;
    fire(kEventLiveData);
}

// A bad checksum during streaming is first met by stopping and restarting the stream, and the
// client hears of it only if that fails. Other errors are reported at once.
void CDnvPax1::onPortError(HRESULT hr) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    if (m_state == Live && (static_cast<unsigned long>(hr) & 0xFFFFu) == DNVPORT_BADCHECKSUM) {
        ::KillTimer(m_window, kWatchdogTimer);
        bool restarted = false;
        // Sent without asking for a response; whatever still arrives during the pause is thrown
        // away by clearPort.
        if (SUCCEEDED(send(requests::kStopLive, false))) {
            ::Sleep(kSettleMs);
            clearPort();
            Bytes reply;
            if (SUCCEEDED(send(requests::kStartLive))) {
                ::SetTimer(m_window, kReplyTimer, kReplyMs, nullptr);
                restarted = SUCCEEDED(waitReply(0xE0, reply)) && liveRunning(reply);
            }
        }
        if (restarted) {
            m_watchdogArmed = true;
            ::SetTimer(m_window, kWatchdogTimer, kWatchdogMs, nullptr);
            return;
        }
    }
    arg.lVal = mappedError(hr);
    fire(kEventError, &arg, 1);
}

LRESULT CDnvPax1::windowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgIncoming) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(wParam);
        // Copied and freed before onIncoming, which runs the client's event handlers.
        Bytes copy(bytes, bytes + static_cast<std::size_t>(lParam));
        ::CoTaskMemFree(bytes);
        onIncoming(std::move(copy));
    } else if (message == kMsgPortError) {
        onPortError(static_cast<HRESULT>(lParam));
    } else if (message == WM_TIMER && wParam == kWatchdogTimer) {
        ::KillTimer(m_window, kWatchdogTimer);
        // A window timer repeats until it is killed, so it is stopped and marked as off before the
        // event: one silence gives one error.
        m_watchdogArmed = false;
        VARIANT arg;
        VariantInit(&arg);
        arg.vt = VT_I4;
        arg.lVal = pax1Error(DNVERR_TESTERCOMN);
        fire(kEventError, &arg, 1);
    }
    return 0;
}

} // namespace pax1
