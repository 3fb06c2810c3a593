/*
 * Drives a tester through the DnvPax1 COM object on behalf of a control, with a hidden window as
 * its inbox. Messages to that window become calls on m_pax, and answers go back through
 * PostToControl. Data takes another path: it is queued in the exchange first, and a kMsgData
 * message then announces it. Live and snapshot samples arrive as events in OnLiveData, which
 * relies on m_state and m_rebuild, so a request sets both before it calls the tester. Trouble
 * codes are polled instead, by a message the link keeps posting to itself.
 */
#include "Pax1Link.h"

#include "kvcom/Bstr.h"
#include "kvlink/RecordTypes.h"

namespace kvlink {

namespace {

constexpr wchar_t kClassName[] = L"KvCommPax1LinkWindow";
constexpr wchar_t kWindowTitle[] = L"KvCommPax1ThreadWindow";
// Reported when the retry time for trouble codes runs out and when a sample arrives without
// parameters.
constexpr HRESULT kNoConnection = static_cast<HRESULT>(0x80040504);

// Finds the module that holds this code from the address of one of its functions, which also works
// inside a DLL. The reference count is left unchanged, so the handle needs no FreeLibrary. It is
// null if the lookup fails.
HMODULE ThisModule() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

Text TextOf(const kvcom::unique_bstr& b) {
    return Text(b.c_str());
}

} // namespace

// Ties the three events, by dispatch id, to their handlers. Nothing arrives until Connect advises
// the sink.
CPax1Link::CPax1Link() : m_sink(1, DIID__IDnvPax1Events) {
    m_sink.On(1, [this]() { return OnLiveData(); })
        .On(2, [this](long hr) { return OnError(hr); })
        .On(3, [this](long total, long current, long interval) {
            return OnSnapshotStatus(total, current, interval);
        });
}

CPax1Link::~CPax1Link() = default;

bool CPax1Link::CreateLinkWindow() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &CPax1Link::WindowProc;
    wc.hInstance = ThisModule();
    wc.lpszClassName = kClassName;
    // The class stays registered after a window is gone, so a later link in the same process finds
    // it already there; that is no failure.
    if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // The link passes itself as the creation parameter, which WindowProc stores on WM_NCCREATE.
    m_window = ::CreateWindowExW(0, kClassName, kWindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                 wc.hInstance, this);
    return m_window != nullptr;
}

// Lets go of the tester first and then the window. The stored pointer is cleared before
// DestroyWindow, so the resulting WM_DESTROY goes to the default procedure and not to OnMessage,
// which would post a quit message.
void CPax1Link::DestroyLinkWindow() {
    Release();
    if (m_window) {
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_window);
        m_window = nullptr;
    }
}

LRESULT CALLBACK CPax1Link::WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CPax1Link*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // A top-level window gets a message or two before WM_NCCREATE, and more after
    // DestroyLinkWindow has cleared the pointer. Both are handled without a link.
    if (!self)
        return ::DefWindowProcW(window, msg, wParam, lParam);
    // A C++ exception must not pass through the system code that called this procedure, so it ends
    // here and the message counts as handled.
    try {
        return self->OnMessage(window, msg, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT CPax1Link::OnMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DESTROY:
        // Posted by the control to end the thread; the window itself goes
        // when the loop has ended.
        ::PostQuitMessage(0);
        return 0;
    case kMsgConnect:
        Connect(lParam);
        return 0;
    case kMsgDisconnect:
        Disconnect();
        return 0;
    case kMsgStartLiveData:
        StartLiveData();
        return 0;
    case kMsgSnapshot:
        GetSnapshot(static_cast<long>(lParam));
        return 0;
    case kMsgReadDtcs:
        GetDtcs(static_cast<long>(lParam));
        return 0;
    case kMsgStop:
        StopLiveData();
        return 0;
    case kMsgInitiateAutoMode:
        InitiateAutoMode();
        return 0;
    default:
        return ::DefWindowProcW(window, msg, wParam, lParam);
    }
}

// Closes the tester without telling the control, unlike Disconnect. It does nothing while an open
// is under way, because Connect is still using m_pax.
void CPax1Link::Release() {
    if (!m_pax || m_connecting)
        return;
    // Close comes before Unadvise here and in Disconnect, so events raised during the closing
    // still reach the sink.
    m_pax->Close();
    m_sink.Unadvise(m_pax.get());
    m_pax.reset();
}

// Creates the tester object, connects its events and opens it over TCP/IP or a serial port. A
// request while already connected is answered with success at once. On failure m_pax is empty
// again, so a set m_pax outside an open means a usable connection.
void CPax1Link::Connect(LPARAM mode) {
    if (m_connecting)
        return; // the open under way answers
    if (m_pax) {
        PostToControl(kMsgConnected, 0, S_OK);
        return;
    }
    TesterSettings settings;
    if (!ReadOwnerSettings(settings))
        return;
    HRESULT hr = ::CoCreateInstance(CLSID_DnvPax1, nullptr, CLSCTX_INPROC_SERVER, IID_IDnvPax13,
                                    m_pax.put_void());
    if (FAILED(hr)) {
        m_pax.reset();
        PostToControl(kMsgConnected, 0, hr);
        return;
    }
    // The sink is connected before the open, so errors the tester raises while opening are
    // reported too.
    hr = m_sink.Advise(m_pax.get());
    if (FAILED(hr)) {
        m_pax.reset();
        PostToControl(kMsgConnected, 0, hr);
        return;
    }
    kvcom::unique_bstr location(settings.Location.c_str());
    // If messages are dispatched while the open runs, a second connect is ignored and a disconnect
    // is only noted. Without this flag either could change m_pax in the middle of the call.
    m_connecting = true;
    m_disconnectAfterConnect = false;
    if (settings.VciMode != 0) {
        kvcom::unique_bstr host(settings.VciAddress.c_str());
        hr = m_pax->OpenTCPIP(static_cast<short>(settings.VciPort), location.get(), host.get());
    } else {
        // The serial line is tried at 9600 baud, and again at 19200 only if that failed and the
        // mode is -1.
        hr = m_pax->Open(settings.ComPort, location.get(), 9600);
        if (FAILED(hr) && mode == -1)
            hr = m_pax->Open(settings.ComPort, location.get(), 19200);
    }
    m_connecting = false;
    if (FAILED(hr)) {
        m_sink.Unadvise(m_pax.get());
        m_pax.reset();
    }
    PostToControl(kMsgConnected, 0, hr);
    // Carries out a disconnect that came in during the open. The control gets the result of the
    // open first. If the open failed, m_pax is empty and only the flag is cleared.
    if (m_disconnectAfterConnect)
        Disconnect();
}

void CPax1Link::Disconnect() {
    if (m_connecting) {
        m_disconnectAfterConnect = true;
        return;
    }
    m_disconnectAfterConnect = false;
    if (!m_pax)
        return;
    const HRESULT hr = m_pax->Close();
    m_sink.Unadvise(m_pax.get());
    m_pax.reset();
    // Only a failed close is reported; a good one passes in silence.
    if (FAILED(hr))
        PostToControl(kMsgRequestDone, 0, hr);
}

// Common end of a failed request. The disconnect is posted, not called, so m_pax stays valid for
// the rest of the running handler.
void CPax1Link::FailRequest(HRESULT hr) {
    PostToSelf(kMsgDisconnect, 0, 0);
    PostToControl(kMsgRequestDone, 0, hr);
    m_state = kIdle;
}

void CPax1Link::StartLiveData() {
    if (m_pax) {
        PostToControl(kMsgProgressText, 0, kKindLive);
        // Set before the start, as the first sample may arrive before the call returns. m_rebuild
        // makes that sample build the parameter list afresh.
        m_state = kLive;
        m_rebuild = true;
        const HRESULT hr = m_pax->StartLiveData();
        if (FAILED(hr)) {
            m_rebuild = false;
            FailRequest(hr);
            return;
        }
    }
    PostToControl(kMsgRequestDone, 0, S_OK);
}

// Reads the trouble codes, unless the tester type is 2, and then uploads the recorded samples,
// which arrive through OnLiveData. Without a connection it just reports the request as done.
void CPax1Link::GetSnapshot(long testerType) {
    if (m_pax) {
        PostToControl(kMsgProgressText, 0, kKindSnapshot);
        if (testerType != 2) {
            OwnedList<CDtcInfo>& codes = Exchange().LockDtcs();
            // The codes replace those of an earlier snapshot. The list stays locked during the
            // read, so no one using the lock sees it half filled.
            codes.clear();
            ReadDtcs(codes); // the snapshot goes on without them
            Exchange().UnlockDtcs();
        }
        m_rebuild = true;
        m_state = kSnapshot;
        // Clears what the last upload left. Until OnSnapshotStatus delivers new figures, a sample
        // is stamped with the tick count and not with a time worked out from old ones.
        m_uploadSample = 0;
        m_uploadInterval = -1;
        long samples = 0;
        const HRESULT hr = m_pax->GetSnapShotData(&samples);
        if (FAILED(hr)) {
            m_rebuild = false;
            FailRequest(hr);
            return;
        }
    }
    m_rebuild = false;
    PostToControl(kMsgRequestDone, 0, S_OK);
}

// One round of polling for trouble codes; each round posts the next. Attempt 0 is the control's
// request, whose failure ends the polling. Attempt 1 follows a success and attempt 2 a failure.
// Failed rounds repeat until a read succeeds, the connection check fails or the retry timer runs
// out.
void CPax1Link::GetDtcs(long attempt) {
    if (!Exchange().IsActive()) {
        PostToControl(kMsgRequestDone, 0, S_OK);
        return;
    }
    if (!m_pax)
        return;
    MSG timer;
    // Timer messages are delivered only when no posted message is waiting, and the polling keeps
    // posting them. So the queue is searched here for the retry timer; other timers found on the
    // way are passed on.
    while (::PeekMessageW(&timer, m_window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        if (timer.wParam == kTimerDtcRetry) {
            m_state = kIdle;
            ::KillTimer(m_window, kTimerDtcRetry);
            PostToControl(kMsgTesterError, 0, kNoConnection);
            return;
        }
        ::DispatchMessageW(&timer);
    }
    PostToControl(kMsgProgressText, 0, kKindDtcs);
    m_state = kPolling;
    auto item = std::make_unique<TesterItem>();
    const HRESULT hr = ReadDtcs(item->Dtcs);
    // A success stops the retry timer, so the time allowed counts from the first failure after the
    // last good read.
    if (SUCCEEDED(hr)) {
        ::KillTimer(m_window, kTimerDtcRetry);
        Exchange().SetKind(kKindDtcs);
        if (SUCCEEDED(Exchange().Enqueue(std::move(item))))
            PostToControl(kMsgData, 0, 0);
        PostToControl(kMsgRequestDone, 0, S_OK);
        PostToSelf(kMsgReadDtcs, 0, 1);
        return;
    }
    m_state = kIdle;
    if (attempt == 0) {
        FailRequest(hr);
        return;
    }
    // The read failed but the connection may still be good. Only a failed check ends the polling
    // at once.
    const HRESULT check = m_pax->CheckConnection();
    if (FAILED(check)) {
        PostToControl(kMsgTesterError, 0, check);
        return;
    }
    // Only the first failure in a row starts the timer. Starting it on attempt 2 as well would put
    // the limit off with each retry.
    if (attempt == 1)
        ::SetTimer(m_window, kTimerDtcRetry, kDtcRetryMs, nullptr);
    PostToSelf(kMsgReadDtcs, 0, 2);
}

void CPax1Link::InitiateAutoMode() {
    if (!m_pax) {
        PostToControl(kMsgRequestDone, 0, S_OK);
        return;
    }
    m_state = kIdle;
    PostToControl(kMsgProgressText, 1, kKindLive);
    long info = 0;
    const HRESULT hr = m_pax->InitiateAutoMode(&info);
    if (FAILED(hr)) {
        FailRequest(hr);
        return;
    }
    // The value the tester returned travels in the WPARAM, which is 0 in the other uses of this
    // message.
    PostToControl(kMsgRequestDone, static_cast<WPARAM>(info), S_OK);
}

// Ends live data or polling, whichever is running, and reports the stop in either case, also when
// neither was.
void CPax1Link::StopLiveData() {
    if (m_state == kLive && m_pax) {
        m_pax->StopLiveData();
        // Lets the frames already on their way arrive before the next request.
        ::Sleep(1000);
    } else if (m_state == kPolling) {
        ::KillTimer(m_window, kTimerDtcRetry);
        MSG pending;
        while (::PeekMessageW(&pending, m_window, kMsgReadDtcs, kMsgReadDtcs, PM_REMOVE)) {
        }
        while (::PeekMessageW(&pending, m_window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        }
    }
    PostToControl(kMsgStopped, 0, 0);
}

// Turns one sample event into a queued item. The first sample after a request also rebuilds the
// shared parameter list, and later ones use it to tell how each value is to be read. S_OK is
// returned even on failure, which the control learns of by message.
HRESULT CPax1Link::OnLiveData() {
    if (!Exchange().IsActive() || !m_pax)
        return S_OK;
    kvcom::com_ptr<IDnvPax1ParameterCollection> params;
    HRESULT hr = m_pax->GetParameterCollection(params.put());
    if (FAILED(hr) || !params) {
        // This runs inside an event of the tester object, so the disconnect is posted instead of
        // closing the object during its own call.
        PostToSelf(kMsgDisconnect, 0, 0);
        PostToControl(kMsgRequestDone, 0, FAILED(hr) ? hr : E_POINTER);
        return S_OK;
    }
    auto item = std::make_unique<TesterItem>();
    auto sample = std::make_unique<CSample>();
    long triggerSample = 0;
    {
        OwnedList<CParameterInfo>& infos = Exchange().LockParameterInfos();
        if (m_rebuild)
            infos.clear();
        long count = 0;
        params->get_Count(&count);
        if (count <= 0) {
            // The early exit has to release the lock itself, before anything is posted.
            Exchange().UnlockParameterInfos();
            PostToSelf(kMsgDisconnect, 0, 0);
            PostToControl(kMsgTesterError, 0, kNoConnection);
            return S_OK;
        }
        for (long i = 1; i <= count; ++i) {
            kvcom::com_ptr<IDnvPax1Parameter> p;
            if (FAILED(params->get_Item(i, p.put())) || !p)
                continue;
            if (m_rebuild) {
                auto info = std::make_unique<CParameterInfo>();
                kvcom::unique_bstr name;
                p->get_Name(name.put());
                info->Label = TextOf(name);
                short type = 0;
                p->get_Type(&type);
                // Type 4 is read as a number, 11 as a yes or no value, and every other type as
                // text.
                if (type == 4) {
                    float minimum = 0, range = 0;
                    p->get_ScaleMinimum(&minimum);
                    p->get_ScaleRange(&range);
                    info->ParamType = PARAM_TYPE_NUMERIC;
                    info->PlotMin = minimum;
                    // The tester gives a scale as a minimum and a width: -40 and 190 make a range
                    // of -40 to 150. The sum is made in double precision.
                    info->PlotMax = static_cast<double>(minimum) + range;
                    if (info->PlotMax <= info->PlotMin)
                        info->PlotMax = (info->PlotMin <= -0.1 || info->PlotMin >= 0.1)
                                            ? 2 * info->PlotMin
                                            : 1.0;
                } else if (type == 11) {
                    kvcom::unique_bstr yes, no;
                    p->get_BOOLTrueString(yes.put());
                    p->get_BOOLFalseString(no.put());
                    info->ParamType = PARAM_TYPE_BOOLEAN;
                    info->PlotMin = 0;
                    info->PlotMax = 1.0;
                    info->TrueText = TextOf(yes);
                    info->FalseText = TextOf(no);
                } else {
                    info->ParamType = PARAM_TYPE_STRING;
                }
                // A new parameter is first displayed over its full plot range.
                info->DisplayMin = info->PlotMin;
                info->DisplayMax = info->PlotMax;
                infos.Append(std::move(info));
            }
            const CParameterInfo* info = infos.at(static_cast<size_t>(i - 1));
            CSampleValue value;
            if (info && info->IsString()) {
                kvcom::unique_bstr text;
                p->get_BSTRValue(text.put());
                value.ValueText = TextOf(text);
            } else if (info && info->ParamType == PARAM_TYPE_BOOLEAN) {
                VARIANT_BOOL b = 0;
                p->get_BOOLValue(&b);
                // VARIANT_TRUE is -1, so true is stored as 255 and false as 0.
                value.Flags = static_cast<unsigned char>(b);
            } else {
                VARIANT_BOOL hasUnits = 0;
                p->get_HasUnits(&hasUnits);
                // For a number, the text of the value carries its units, or is empty when it has
                // none.
                if (hasUnits) {
                    kvcom::unique_bstr units;
                    p->get_Units(units.put());
                    value.ValueText = TextOf(units);
                } else {
                    value.ValueText = Text(L"");
                }
                short digits = 0;
                p->get_DecimalDigits(&digits);
                // The low three bits hold the number of decimals, 0 to 7.
                value.Flags = static_cast<unsigned char>(digits & 7);
                float number = 0;
                p->get_NUMERICValue(&number);
                value.Value = number;
            }
            sample->Values.Append(std::move(value));
        }
        params->get_TriggerSample(&triggerSample);
        Exchange().UnlockParameterInfos();
    }
    // m_rebuild still marks the first sample at this point, so the trigger position is written
    // once per snapshot. It must be cleared after this test.
    if (m_rebuild && m_state == kSnapshot) {
        Exchange().LockHeader().TriggerIndex = triggerSample;
        Exchange().UnlockHeader();
    }
    m_rebuild = false;
    // An uploaded sample was taken when the tester recorded it, its interval
    // apart from the one before; its arrival says nothing of that.
    if (m_state == kSnapshot && m_uploadInterval > 0 && m_uploadSample > 0)
        sample->Time = (m_uploadSample - 1) * m_uploadInterval;
    else
        sample->Time = static_cast<long>(::GetTickCount());
    if (FAILED(item->Samples.Append(std::move(sample))))
        return S_OK;
    // Every state other than live is marked as a snapshot. The kind is set before the item is
    // queued and announced.
    Exchange().SetKind(m_state != kLive ? kKindSnapshot : kKindLive);
    if (SUCCEEDED(Exchange().Enqueue(std::move(item))))
        PostToControl(kMsgData, 0, 0);
    return S_OK;
}

// Passes the tester's error on and leaves the state and the connection as they are.
HRESULT CPax1Link::OnError(long hr) {
    PostToControl(kMsgTesterError, 0, hr);
    return S_OK;
}

// Keeps the sample number and interval, from which OnLiveData works out the time of a sample:
// number 3 at an interval of 500 gets 1000. The first status also puts the interval in the shared
// header.
HRESULT CPax1Link::OnSnapshotStatus(long total, long current, long interval) {
    m_uploadSample = current;
    m_uploadInterval = interval;
    if (current == 1) {
        Exchange().LockHeader().SampleInterval = interval;
        Exchange().UnlockHeader();
    }
    PostToControl(kMsgProgress, static_cast<WPARAM>(total), current);
    return S_OK;
}

// Appends the tester's codes, with their statuses, to the list and does not clear it first. It
// needs a set m_pax. If the tester cannot deliver its codes the list is unchanged, and a missing
// collection counts as no codes.
HRESULT CPax1Link::ReadDtcs(OwnedList<CDtcInfo>& list) {
    kvcom::com_ptr<IDnvPax1DTCCollection> codes;
    const HRESULT hr = m_pax->GetDTC(codes.put());
    if (FAILED(hr))
        return hr;
    if (!codes)
        return S_OK;
    long count = 0;
    codes->get_Count(&count);
    // Both collections count from 1. An entry that cannot be fetched is left out and the rest are
    // still read.
    for (long i = 1; i <= count; ++i) {
        kvcom::com_ptr<IDnvPax1DTC> code;
        if (FAILED(codes->get_Item(i, code.put())) || !code)
            continue;
        auto info = std::make_unique<CDtcInfo>();
        kvcom::unique_bstr number, descriptor, group, system, symptom;
        code->get_CodeNumber(number.put());
        code->get_TCDescriptor(descriptor.put());
        code->get_Group(group.put());
        code->get_SystemCode(system.put());
        code->get_Symptom(symptom.put());
        info->Code = TextOf(number);
        info->Description = TextOf(descriptor);
        info->Group = TextOf(group);
        info->Mode = Text(L"N/A");
        info->Category = TextOf(system);
        info->Symptom = TextOf(symptom);
        kvcom::com_ptr<IDnvPax1DTCStatusCollection> statuses;
        if (SUCCEEDED(code->get_Status(statuses.put())) && statuses) {
            long n = 0;
            statuses->get_Count(&n);
            for (long k = 1; k <= n; ++k) {
                kvcom::com_ptr<IDnvPax1DTCStatus> s;
                if (FAILED(statuses->get_Item(k, s.put())) || !s)
                    continue;
                auto entry = std::make_unique<CDtcStatus>();
                kvcom::unique_bstr type, status;
                s->get_Type(type.put());
                s->get_Status(status.put());
                entry->TypeText = TextOf(type);
                entry->StatusText = TextOf(status);
                info->Statuses.Append(std::move(entry));
            }
        }
        list.Append(std::move(info));
    }
    return S_OK;
}

} // namespace kvlink

namespace kvlink {

// Hands the link out as its base type, so the caller owns it without needing to know the class.
std::unique_ptr<CTesterLink> MakePax1Link() {
    return std::make_unique<CPax1Link>();
}

} // namespace kvlink
