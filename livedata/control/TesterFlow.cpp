/*
 * Runs the control's commands against its tester and feeds what comes back into the control's
 * record. A command checks the tester type, prepares record and exchange, posts a request to the
 * link's window and sits in a progress dialog until OnWindowMessage forwards an answer, a time-out
 * or an error to it. Data take another path: items queue in the exchange, and kMsgData makes
 * OnTesterData feed the front one to the record by its kind. Both the dialog and the wait for a
 * stop let other messages through, so m_progress and m_stopping keep a second command from
 * starting meanwhile.
 */
#include "TesterFlow.h"

#include "LinkController.h"
#include "LinkToolbarIds.h"
#include "TesterLinks.h"
#include "TesterErrorText.h"
#include "TesterProgressDialog.h"
#include "TesterStrings.h"

#include "kvcom/ErrorInfo.h"
#include "kvlink/DataContent.h"

#include <algorithm>

namespace kvlink {

namespace {

// The low 12 bits are 0x510, or 1296, which the Pax1 table in TesterErrorText.cpp maps to its
// no-response text.
constexpr HRESULT kNoResponse = static_cast<HRESULT>(0x80040510);
// Goes out as the lParam of kMsgConnect for Auto Mode's first connect; the other connects send 0.
constexpr LPARAM kAutoModeConnect = -1;
constexpr long kStatusNotConnected = KVW_S2_STATUS_NOT_CONNECTED;
constexpr long kStatusConnected = 1;
constexpr long kStatusError = 5;
// Caps the announced total in OnWindowMessage. CompleteSnapshotIfDone waits until the content
// holds that total, so a total above what can be stored would never be reached.
constexpr long kMaxSnapshotSamples = 24000;

bool IsPax1Type(long type) {
    return type == TYPE_PAX1 || type == TYPE_GASANALYSER;
}

// Compares position by position, so the same parameters in another order count as a different
// list: a frame's values are matched to parameters by index.
bool SameParameters(const OwnedList<CParameterInfo>& a, const OwnedList<CParameterInfo>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].ParamId != b[i].ParamId || a[i].ParamType != b[i].ParamType ||
            a[i].Label != b[i].Label)
            return false;
    return true;
}

} // namespace

CTesterFlow::CTesterFlow(CKelvarinLinkController& control) : m_control(control) {}

// The tester thread calls back into this object through ITesterOwner, so it is told to end before
// the members go.
CTesterFlow::~CTesterFlow() {
    EndTesterThread();
}

long CTesterFlow::TesterType() const {
    return m_control.m_record.GetTesterType();
}

TesterSettings CTesterFlow::ReadSettings() {
    TesterSettings s;
    // This runs on the tester thread. The lock is held across all the reads, so that mode, port
    // and address belong together as long as a writer holds it for its whole change.
    kvcom::CriticalSectionLock guard(m_control.m_lock);
    s.VciMode = m_control.m_vciMode;
    s.ComPort = m_control.m_comPort;
    s.Location = m_control.m_location.c_str();
    s.VciAddress = m_control.m_vciAddress.c_str();
    s.VciPort = m_control.m_vciPort;
    return s;
}

// ---- The thread --------------------------------------------------------------

HRESULT CTesterFlow::StartTesterThread(long testerType) {
    // An earlier thread goes first, so the flow holds one tester thread at most. m_window is set
    // before the new thread starts because the thread asks for it through ControlWindow.
    EndTesterThread();
    m_window = m_control.m_hWnd;
    // Other tester types need no thread, so this counts as success; HasThread then stays false.
    if (!IsPax1Type(testerType) && testerType != TYPE_FENNICK)
        return S_OK;
    auto thread = std::make_unique<CTesterThread>(
        [testerType]() { return testerType == TYPE_FENNICK ? MakeFennickLink() : MakePax1Link(); },
        *this);
    // Start waits a bounded time for the thread to make its window; a thread
    // that could not make it has ended and hands over no link.
    if (!thread->Start(THREAD_PRIORITY_HIGHEST) || !thread->Link() || !thread->Link()->Window()) {
        kvthreads::CWorkerThread::Dispose(std::move(thread), kThreadEndMs);
        return E_FAIL;
    }
    // Stored only now that the link has its window, so LinkWindow and Exchange do not hand out a
    // half-started link.
    m_thread = std::move(thread);
    return S_OK;
}

void CTesterFlow::EndTesterThread() {
    if (!m_thread)
        return;
    // m_thread is emptied before the bounded wait in Dispose, so LinkWindow and Exchange already
    // return null while the old thread is ending.
    std::unique_ptr<kvthreads::CWorkerThread> worker(m_thread.release());
    kvthreads::CWorkerThread::Dispose(std::move(worker), kThreadEndMs);
}

HWND CTesterFlow::LinkWindow() const {
    // Unlike Exchange, this also asks whether the thread still runs: a message needs a live
    // window, while the queue can be read or emptied after the thread has ended.
    if (!m_thread || !m_thread->IsRunning() || !m_thread->Link())
        return nullptr;
    return m_thread->Link()->Window();
}

CTesterDataExchange* CTesterFlow::Exchange() const {
    if (!m_thread || !m_thread->Link())
        return nullptr;
    return &m_thread->Link()->Exchange();
}

// ---- Stopping ------------------------------------------------------------------

HRESULT CTesterFlow::StopTester(bool disconnect) {
    // WaitForTesterStop dispatches messages, so a stop command can arrive while a stop runs. The
    // inner call returns S_OK at once and leaves the work to the outer one.
    if (m_stopping)
        return S_OK;
    m_stopping = true;
    HRESULT hr = S_OK;
    if (m_control.m_liveMode) {
        m_control.NotifyDataValid(false);
        m_control.NotifyPrintReady(false);
        m_control.m_record.TimeStamp = 0;
        ShowWaitCursor();
        CTesterDataExchange* exchange = Exchange();
        // Without an exchange there is no link to stop: the call reports E_FAIL, yet the record
        // below is still reset.
        if (!exchange) {
            RestoreCursor();
            hr = E_FAIL;
        } else {
            // Comes before the stop request: from here on OnTesterData drops items unread, so data
            // arriving during the wait cannot refill the record.
            exchange->SetActive(false);
            if (HWND link = LinkWindow()) {
                ::PostMessageW(link, kMsgStop, 0, 0);
                WaitForTesterStop();
            }
            RestoreCursor();
            if (HWND window = m_window.load()) {
                MSG msg;
                while (::PeekMessageW(&msg, window, kMsgData, kMsgData, PM_REMOVE)) {
                }
            }
            // Empties the exchange only after the link has answered or the wait has given up, so
            // that items added up to then go too. A kMsgData handled later finds nothing to peek
            // at and returns.
            exchange->ResetAll();
            if (disconnect)
                DisconnectTester();
        }
    }
    // Done outside live mode as well, where a stop amounts to just this reset.
    m_control.m_record.Reset();
    // The Fennick tester needs a moment before it can send its screen.
    if (m_control.m_liveMode && TesterType() == TYPE_FENNICK) {
        // The kTimerGetScreenAgain branch of OnWindowMessage enables the button again, provided
        // the control is still live and the type still Fennick.
        m_control.m_toolbar.Enable(ID_TB_GET_SCREEN, false);
        if (HWND window = m_window.load())
            ::SetTimer(window, kTimerGetScreenAgain, kGetScreenAgainMs, nullptr);
    }
    m_stopping = false;
    return hr;
}

// Waits for the link's answer to the stop, its time-out, the end of the
// program's loop or of the window, or the end of the tester thread; every
// other message is handled as usual meanwhile.
bool CTesterFlow::WaitForTesterStop() {
    // Kept in a local because a dispatched WM_DESTROY sets m_window to null; the tests below need
    // the handle the wait began with.
    const HWND window = m_window.load();
    if (!window)
        return false;
    m_stopAnswered = false;
    ::SetTimer(window, kTimerStopWait, kStopWaitMs, nullptr);
    bool answered = false;
    bool done = false;
    while (!done) {
        // Looked at on each turn, at least about every 50 ms, because a thread that has ended
        // sends no answer and the wait would otherwise last until its time-out.
        if (!m_thread || !m_thread->IsRunning())
            break;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        // The queue is emptied before the next wait: MsgWaitForMultipleObjects wakes for new
        // input, not for messages already seen and left in the queue.
        while (!done && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // PM_REMOVE has taken the quit out of the queue, so it is posted again with its exit
            // code, and the wait ends unanswered.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                done = true;
            } else if (msg.hwnd == window && msg.message == kMsgStopped) {
                // The answer is used up here and not dispatched, so the kMsgStopped case of
                // OnWindowMessage sees only answers that come outside this wait.
                answered = done = true;
            } else if (msg.hwnd == window && msg.message == WM_TIMER &&
                       msg.wParam == kTimerStopWait) {
                done = true;
            } else {
                // Read before the dispatch, for a WM_DESTROY that was posted. The usual one is
                // sent and never shows up in the queue, which is why IsWindow is asked after each
                // dispatch.
                const bool destroy = msg.hwnd == window && msg.message == WM_DESTROY;
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
                done = destroy || !::IsWindow(window);
            }
        }
    }
    // The window may have been destroyed during the wait, and its timer with it.
    if (::IsWindow(window))
        ::KillTimer(window, kTimerStopWait);
    return answered;
}

void CTesterFlow::DisconnectTester() {
    if (m_control.m_connectionStatus != kStatusNotConnected)
        ShowWaitCursor();
    if (HWND link = LinkWindow()) {
        DWORD_PTR ignored = 0;
        // Bounded: a link stuck in a server call must not hold the program.
        ::SendMessageTimeoutW(link, kMsgDisconnect, 0, 0, SMTO_NORMAL, kStopWaitMs, &ignored);
    }
    // Set even when the send timed out or there was no link window: for the control the connection
    // is over either way.
    m_control.SetConnectionStatus(kStatusNotConnected);
    RestoreCursor();
}

// ---- Commands ------------------------------------------------------------------

HRESULT CTesterFlow::Prepare(bool setActive) {
    // One command at a time: a second one while a wait runs would take the
    // first one's answer.
    if (m_progress || m_stopping)
        return E_FAIL;
    // The checks come before the reset below, so a refused command leaves the record on show as it
    // is.
    CTesterDataExchange* exchange = Exchange();
    if (!LinkWindow() || !exchange)
        return kvcom::setErrorDescription(E_FAIL, IDS_ERR_TESTER_THREAD, nullptr);
    m_control.m_record.Reset();
    // Cleared for this command; if it is set again during a wait, RunProgressDialog does not
    // report the connection as established.
    m_control.m_resetRequested = false;
    // Auto Mode passes false and activates the exchange itself later; data that come before then
    // are dropped by OnTesterData.
    if (setActive)
        exchange->SetActive(true);
    return S_OK;
}

// Posts the connect and waits in the dialog. The control's window gets the answer, and
// OnTesterConnected passes it on to the dialog; after kConnectTimeoutMs OnTimer sends kNoResponse
// in its place.
HRESULT CTesterFlow::ConnectWait(LPARAM mode) {
    HWND link = LinkWindow();
    if (!link)
        return E_FAIL;
    ::PostMessageW(link, kMsgConnect, 0, mode);
    return RunProgressDialog(kTimerConnect, kConnectTimeoutMs, nullptr);
}

HRESULT CTesterFlow::DataList() {
    const long type = TesterType();
    if (!IsPax1Type(type))
        return E_FAIL;
    HRESULT hr = Prepare(true);
    if (FAILED(hr))
        return hr;
    // Connect and request are two waits, each with its own dialog and time-out. A failed connect
    // has been dealt with inside RunProgressDialog, so only its result is passed on.
    hr = ConnectWait(0);
    if (FAILED(hr))
        return hr;
    m_requestPending = true;
    ::PostMessageW(LinkWindow(), kMsgStartLiveData, 0, type);
    hr = RunProgressDialog(kTimerRequest, kRequestTimeoutMs, nullptr);
    // The wait cursor stays until the first data arrive.
    if (SUCCEEDED(hr))
        ShowWaitCursor();
    return hr;
}

// Connects, asks for the upload and waits for the request to end. The samples arrive on their own
// through OnTesterData, and CompleteSnapshotIfDone shows them once the announced number is there.
HRESULT CTesterFlow::Snapshot() {
    const long type = TesterType();
    if (!IsPax1Type(type))
        return E_FAIL;
    m_snapshotComplete = false;
    m_snapshotTotal = 0;
    HRESULT hr = Prepare(true);
    if (FAILED(hr))
        return hr;
    hr = ConnectWait(0);
    if (SUCCEEDED(hr)) {
        m_requestPending = true;
        ::PostMessageW(LinkWindow(), kMsgSnapshot, 0, type);
        // INFINITE sets no timer: an upload may take any length of time, so an answer, an error or
        // Cancel has to end this wait.
        hr = RunProgressDialog(kTimerRequest, INFINITE, nullptr);
    }
    // After Cancel, RunProgressDialog has already stopped the tester; other failures are stopped
    // here.
    if (FAILED(hr) && hr != kProgressCancelled)
        StopTester(true);
    return hr;
}

HRESULT CTesterFlow::Dtcs() {
    if (!IsPax1Type(TesterType()))
        return E_FAIL;
    HRESULT hr = Prepare(true);
    if (FAILED(hr))
        return hr;
    hr = ConnectWait(0);
    if (FAILED(hr))
        return hr;
    m_requestPending = true;
    ::PostMessageW(LinkWindow(), kMsgReadDtcs, 0, 0);
    return RunProgressDialog(kTimerRequest, kRequestTimeoutMs, nullptr);
}

// Runs in two stages: the tester's automatic sequence with the exchange inactive, then a second
// connect and live data as in DataList. The outcome of the first stage is kept and shown at the
// end.
HRESULT CTesterFlow::AutoMode() {
    const long type = TesterType();
    if (!IsPax1Type(type))
        return E_FAIL;
    HRESULT hr = Prepare(false);
    if (FAILED(hr))
        return hr;
    if (FAILED(ConnectWait(kAutoModeConnect)))
        return E_FAIL;
    m_requestPending = true;
    ::PostMessageW(LinkWindow(), kMsgInitiateAutoMode, 0, type);
    WPARAM value = 0;
    hr = RunProgressDialog(0, INFINITE, &value);
    // A cancelled run has been stopped already, and the caller gets plain E_FAIL for either kind
    // of failure.
    if (FAILED(hr)) {
        if (hr != kProgressCancelled)
            StopTester(true);
        return E_FAIL;
    }
    // Held back until after the live start, since the message box below blocks this function until
    // the user closes it.
    const bool warn = value == 1;
    // The first stage is over, so data from here on are meant for the record.
    if (CTesterDataExchange* exchange = Exchange())
        exchange->SetActive(true);
    if (SUCCEEDED(ConnectWait(0))) {
        m_requestPending = true;
        ::PostMessageW(LinkWindow(), kMsgStartLiveData, 0, type);
        if (SUCCEEDED(RunProgressDialog(kTimerRequest, kRequestTimeoutMs, nullptr)))
            ShowWaitCursor();
    }
    if (warn)
        ::MessageBoxW(m_window.load(), RecordText(IDS_READINESS_WARNING).c_str(),
                      RecordText(IDS_READINESS_CAPTION).c_str(), MB_OK | MB_ICONINFORMATION);
    // A second stage that failed still returns S_OK: the automatic sequence itself succeeded, and
    // RunProgressDialog has dealt with the later failure.
    return S_OK;
}

// Here kMsgData goes to the link's window as a request; the same message at the control's window
// means that an item has arrived.
HRESULT CTesterFlow::GetData() {
    if (TesterType() != TYPE_FENNICK)
        return E_FAIL;
    m_snapshotComplete = false;
    m_snapshotTotal = 0;
    HRESULT hr = Prepare(true);
    if (FAILED(hr))
        return hr;
    hr = ConnectWait(0);
    if (FAILED(hr))
        return hr;
    m_requestPending = true;
    ::PostMessageW(LinkWindow(), kMsgData, 0, 0);
    return RunProgressDialog(0, INFINITE, nullptr);
}

// Runs one wait from timer to result. Cancel stops the tester, another failure is shown to the
// user, and success sets the connected status unless a reset was requested meanwhile. The dialog's
// value is handed out whatever the result.
HRESULT CTesterFlow::RunProgressDialog(UINT_PTR timer, DWORD timeout, WPARAM* value) {
    m_lastResult = E_FAIL;
    const HWND window = m_window.load();
    // Set before Run, which returns only when the dialog has ended. Timer 0 or INFINITE means no
    // time-out.
    if (timeout != INFINITE && timer && window)
        ::SetTimer(window, timer, timeout, nullptr);
    CTesterProgressDialog dialog;
    m_progress = &dialog;
    HWND parent = ::GetActiveWindow();
    if (!parent)
        parent = window;
    dialog.Run(parent);
    // The dialog is a local, and the stop or message box below can dispatch further messages; with
    // the pointer cleared, their handlers do not forward to a dialog that has ended.
    m_progress = nullptr;
    HRESULT hr = dialog.Result();
    m_lastResult = hr;
    if (hr == kProgressCancelled) {
        // Cancel stops the request as Clear does; nothing is reported.
        if (window) {
            ::KillTimer(window, kTimerConnect);
            ::KillTimer(window, kTimerRequest);
        }
        m_requestPending = false;
        // With m_progress already null, the stop's messages take the paths for no dialog; the
        // timers are killed first, or a late one would bring up OnTimer's no-response box.
        StopTester(true);
    } else if (FAILED(hr)) {
        ShowError(hr);
    } else if (!m_control.m_resetRequested) {
        m_control.SetConnectionStatus(kStatusConnected);
    }
    RestoreCursor();
    if (value)
        *value = dialog.Value();
    m_requestPending = false;
    return hr;
}

void CTesterFlow::ShowError(HRESULT hr) {
    const std::wstring text = BuildErrorText(TesterType(), hr);
    // The error status lasts as long as the message box is open and then gives way to not
    // connected.
    m_control.SetConnectionStatus(kStatusError);
    ::MessageBoxW(m_window.load(), text.c_str(), RecordText(IDS_ERROR_CAPTION).c_str(),
                  MB_OK | MB_ICONERROR);
    m_control.SetConnectionStatus(kStatusNotConnected);
}

// ---- Messages from the link ----------------------------------------------------------

bool CTesterFlow::OnWindowMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                                  LRESULT& result) {
    result = 0;
    switch (msg) {
    case WM_CREATE:
    case WM_INITDIALOG:
        m_window = window;
        return false;
    case WM_DESTROY:
        // The window goes: the connection ends with it, the thread stays
        // until the control itself goes.
        if (m_thread)
            DisconnectTester();
        // Cleared after the disconnect; from now on the tester thread gets null from
        // ControlWindow.
        m_window = nullptr;
        return false;
    case WM_COMMAND:
        // Each command has two ids. The message counts as handled even when the command fails, and
        // its HRESULT is dropped here.
        switch (LOWORD(wParam)) {
        case 142:
        case 32789:
            DataList();
            return true;
        case 143:
        case 32790:
            Snapshot();
            return true;
        case 172:
        case 32791:
            Dtcs();
            return true;
        case 191:
        case 32792:
            AutoMode();
            return true;
        case 147:
        case 32794:
            GetData();
            return true;
        case 152:
        case 32787:
            StopTester(true);
            return true;
        default:
            return false;
        }
    case WM_TIMER:
        if (wParam == kTimerConnect || wParam == kTimerRequest) {
            OnTimer(wParam);
            return true;
        }
        // A window timer repeats until killed, and this one is wanted once.
        if (wParam == kTimerGetScreenAgain) {
            ::KillTimer(window, kTimerGetScreenAgain);
            if (m_control.m_liveMode && TesterType() == TYPE_FENNICK)
                m_control.m_toolbar.Enable(ID_TB_GET_SCREEN, true);
            return true;
        }
        return false;
    case kMsgConnected:
        OnTesterConnected(lParam);
        return true;
    case kMsgData:
        OnTesterData();
        return true;
    case kMsgRequestDone:
        OnRequestDone(wParam, lParam);
        return true;
    case kMsgTesterError:
        OnTesterError(wParam, lParam);
        return true;
    case kMsgStopped:
        return true; // an answer that came after its wait gave up
    case kMsgProgress:
        if (m_progress)
            m_progress->SetProgress(static_cast<long>(wParam), static_cast<long>(lParam));
        // Equal numbers mean that the whole upload is announced: 300 of 300 sets the total to 300,
        // and 30000 of 30000 sets it to 24000. The last samples may still be queued, so completion
        // is tried here and again after each snapshot item.
        if (static_cast<long>(wParam) == static_cast<long>(lParam)) {
            m_snapshotComplete = true;
            // A tester may report more samples than a record keeps.
            m_snapshotTotal = std::min(static_cast<long>(wParam), kMaxSnapshotSamples);
            CompleteSnapshotIfDone();
        }
        return true;
    case kMsgProgressText:
        OnProgressText(wParam, lParam);
        return true;
    default:
        return false;
    }
}

// The timer goes first, so that no time-out follows the answer. lParam carries the connect's
// result, the place where OnTimer puts kNoResponse.
void CTesterFlow::OnTesterConnected(LPARAM lParam) {
    if (HWND window = m_window.load())
        ::KillTimer(window, kTimerConnect);
    if (m_progress && m_progress->Window())
        ::PostMessageW(m_progress->Window(), kMsgConnected, 0, lParam);
    m_requestPending = false;
}

void CTesterFlow::OnRequestDone(WPARAM wParam, LPARAM lParam) {
    if (HWND window = m_window.load())
        ::KillTimer(window, kTimerRequest);
    if (m_progress && m_progress->Window())
        ::PostMessageW(m_progress->Window(), kMsgRequestDone, wParam, lParam);
    m_requestPending = false;
}

// Makes a time-out look like an answer: the dialog gets the message it is waiting for, with
// kNoResponse as the result. If no dialog is up, the user is told directly.
void CTesterFlow::OnTimer(UINT_PTR id) {
    const HWND window = m_window.load();
    if (window)
        ::KillTimer(window, id);
    if (m_progress && m_progress->Window()) {
        ::PostMessageW(m_progress->Window(), id == kTimerConnect ? kMsgConnected : kMsgRequestDone,
                       0, kNoResponse);
    } else {
        m_control.SetConnectionStatus(kStatusError);
        ::MessageBoxW(window, RecordText(IDS_PAX1_NO_RESPONSE).c_str(),
                      RecordText(IDS_ERROR_CAPTION).c_str(), MB_OK | MB_ICONERROR);
        m_control.SetConnectionStatus(kStatusNotConnected);
    }
    m_requestPending = false;
}

// An error takes one of three ways: it ends the wait of an open progress dialog, it is posted
// again after another open dialog has been told to close, or it stops the tester here. One that
// comes during a stop goes no further.
void CTesterFlow::OnTesterError(WPARAM wParam, LPARAM lParam) {
    const HRESULT hr = static_cast<HRESULT>(lParam);
    if (m_progress && m_progress->Window()) {
        ::PostMessageW(m_progress->Window(), kMsgRequestDone, 0, lParam);
    } else if (FAILED(hr) && m_control.EndOpenDialog()) {
        // Reported again once the dialog's modal loop has ended.
        ::PostMessageW(m_window.load(), kMsgTesterError, wParam, lParam);
    } else if (FAILED(hr) && !m_stopping) {
        StopTester(true);
        long vciMode = 0;
        {
            // The lock covers just this read; held over the message box in ShowError, it would
            // block the tester thread in ReadSettings.
            kvcom::CriticalSectionLock guard(m_control.m_lock);
            vciMode = m_control.m_vciMode;
        }
        if (vciMode == 0)
            ShowError(hr);
    }
    RestoreCursor();
}

void CTesterFlow::OnProgressText(WPARAM autoFlag, LPARAM kind) {
    if (!m_progress)
        return;
    if (kind == kKindLive && autoFlag == 1) {
        m_progress->SetText(RecordText(IDS_PROGRESS_AUTO_MODE));
        return;
    }
    UINT name = 0;
    switch (kind) {
    case kKindLive:
        name = IDS_PROGRESS_LIVE;
        break;
    case kKindSnapshot:
        name = IDS_CAPTION_SNAPSHOT;
        break;
    case kKindFreezeFrame:
        name = IDS_RECORD_FREEZE_FRAME;
        break;
    case kKindObdMonitor:
        name = IDS_RECORD_OBD_MONITOR;
        break;
    case kKindDtcs:
        name = IDS_CAPTION_DTCS;
        break;
    default:
        return;
    }
    const std::wstring format = RecordText(IDS_PROGRESS_RETRIEVING);
    const std::wstring what = RecordText(name);
    std::wstring text = format;
    // The name is put in by plain text replacement, not by a format call. A string without %s is
    // shown unchanged.
    const size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, what);
    m_progress->SetText(text);
}

void CTesterFlow::OnTesterData() {
    CTesterDataExchange* exchange = Exchange();
    if (!exchange)
        return;
    // The item is taken off unread, so the messages and the queue stay in step: one kMsgData uses
    // up one item.
    if (!exchange->IsActive()) {
        exchange->PopFront();
        return;
    }
    TesterItem* item = nullptr;
    if (FAILED(exchange->PeekFront(&item)))
        return; // a stop emptied the queue after this message was posted
    const TesterHeader& header = exchange->LockHeader();
    // Read once under the header lock, so the branches and the completion check below agree on it.
    const long kind = exchange->GetKind();
    if (kind == kKindLive || kind == kKindSnapshot) {
        const OwnedList<CParameterInfo>& infos = exchange->LockParameterInfos();
        for (const auto& sample : item->Samples) {
            if (kind == kKindLive)
                FeedLiveSample(*sample, infos, header);
            else
                FeedSnapshotSample(*sample, infos);
        }
        exchange->UnlockParameterInfos();
    } else if (kind == kKindFreezeFrame || kind == kKindObdMonitor) {
        const OwnedList<CParameterInfo>& infos = exchange->LockParameterInfos();
        if (!item->Samples.empty())
            FeedSingleSample(kind, item->Samples[0], infos);
        exchange->UnlockParameterInfos();
    } else if (kind == kKindDtcs) {
        FeedDtcs(item->Dtcs, header);
    }
    // The item was only peeked at and stays in the queue while its samples are copied; it must not
    // be used after this.
    exchange->PopFront();
    exchange->UnlockHeader();
    // Runs with the header lock released; it takes that lock itself and then notifies the host.
    if (kind == kKindSnapshot)
        CompleteSnapshotIfDone();
    RestoreCursor();
}

// The samples of an upload gather in a snapshot content of their own; the
// record shows it once the last one announced has come.
void CTesterFlow::FeedSnapshotSample(const CSample& sample,
                                     const OwnedList<CParameterInfo>& infos) {
    CDataRecord& record = m_control.m_record;
    CDataContent* content = nullptr;
    long type = kDataNone;
    record.GetContent(&content, &type);
    auto* snapshot = type == kDataSnapshot ? static_cast<CSnapshotContent*>(content) : nullptr;
    // The first sample makes the content with its own copy of the parameter list. If that fails,
    // nothing is adopted and the sample is dropped.
    if (!snapshot) {
        auto fresh = std::make_unique<CSnapshotContent>();
        if (FAILED(CopyList(fresh->Params, infos)) ||
            FAILED(fresh->Views.InitDefaults(fresh->Params)))
            return;
        // The record owns the content after the move; the raw pointer stays usable for the rest of
        // this call.
        snapshot = fresh.get();
        record.AdoptContent(std::move(fresh), kDataSnapshot);
    }
    auto copy = std::make_unique<CSample>();
    if (FAILED(copy->CopyFrom(sample)))
        return;
    // Stops at the shorter list: with 10 parameters and 8 values, the last two parameters keep
    // their minimum and maximum.
    for (size_t i = 0; i < snapshot->Params.size() && i < copy->Values.size(); ++i)
        if (snapshot->Params[i].IsNumeric())
            snapshot->Params[i].UpdateMinMax(copy->Values[i].Value);
    snapshot->Samples.Append(std::move(copy));
}

void CTesterFlow::CompleteSnapshotIfDone() {
    if (!m_snapshotComplete)
        return;
    CDataRecord& record = m_control.m_record;
    CDataContent* content = nullptr;
    long type = kDataNone;
    record.GetContent(&content, &type);
    auto* snapshot = type == kDataSnapshot ? static_cast<CSnapshotContent*>(content) : nullptr;
    // Too early is no error: the flag stays set, and the next item tries again. With 300 announced
    // and 299 stored, it returns here.
    if (!snapshot || static_cast<long>(snapshot->Samples.size()) < m_snapshotTotal)
        return;
    // Cleared before the host is notified, so a further item does not complete the same snapshot
    // again.
    m_snapshotComplete = false;
    if (CTesterDataExchange* exchange = Exchange()) {
        const TesterHeader& header = exchange->LockHeader();
        const long trigger = header.TriggerIndex, interval = header.SampleInterval;
        snapshot->CopyHeader(header);
        // Set after CopyHeader, so the tester's own trigger and interval stand whatever the copy
        // wrote.
        snapshot->TriggerIndex = trigger;
        snapshot->SampleInterval = interval;
        exchange->UnlockHeader();
        CopyList(snapshot->Dtcs, exchange->LockDtcs());
        exchange->UnlockDtcs();
    }
    snapshot->SampleTimesValid = true;
    // Needs the header's trigger index, so it follows the copy above.
    record.SetTriggerSampleIndex(snapshot->TriggerIndex);
    // Only the Fennick tester gives its snapshot a time stamp.
    record.TimeStamp = TesterType() == TYPE_FENNICK ? snapshot->DatasetTimestamp : 0;
    m_control.SetupToolbarForDataType(kDataSnapshot, kViewAllParams);
    m_control.RefreshView();
    m_control.NotifyDataValid(true);
    m_control.NotifyPrintReady(true);
    // Last: a host files the record when it is ready, which it takes only
    // from valid data.
    m_control.point(1).fire(LINKEV_DataReady, nullptr, 0);
}

// The first trouble-code read makes the record's content; each read while
// the codes are not paused brings its codes and its header (the system and
// collection texts): a read the tester's change news bring can come before
// the one that filled the header.
void CTesterFlow::FeedDtcs(const OwnedList<CDtcInfo>& codes, const CDataContent& header) {
    CDataRecord& record = m_control.m_record;
    CDataContent* content = nullptr;
    long type = kDataNone;
    record.GetContent(&content, &type);
    auto* dtcs = type == kDataDtc ? static_cast<CDtcContent*>(content) : nullptr;
    // Remembered before the new content is adopted; the toolbar and the notifications at the end
    // are for the first read only.
    const bool first = !dtcs;
    if (first) {
        auto fresh = std::make_unique<CDtcContent>();
        fresh->State = 1;
        dtcs = fresh.get();
        record.AdoptContent(std::move(fresh), kDataDtc);
    }
    if (dtcs->State == 1) {
        // Copied into a local list and swapped in at the end, so a failed copy leaves the header
        // and codes on show untouched.
        OwnedList<CDtcInfo> copy;
        if (FAILED(CopyList(copy, codes)))
            return;
        dtcs->CopyHeader(header);
        dtcs->Dtcs.swap(copy);
    }
    if (first) {
        m_control.SetupToolbarForDataType(kDataDtc, kViewDtcList);
        m_control.NotifyDataValid(true);
        m_control.NotifyPrintReady(true);
    }
    m_control.RefreshView();
}

// Live frames go into the record's ring. A tester whose parameter list
// changed starts a new live content: the ring's frames belong to the old list.
void CTesterFlow::FeedLiveSample(const CSample& sample, const OwnedList<CParameterInfo>& infos,
                                 const CDataContent& header) {
    CDataRecord& record = m_control.m_record;
    CDataContent* content = nullptr;
    long type = kDataNone;
    record.GetContent(&content, &type);
    if (type == kDataLive &&
        !SameParameters(static_cast<CLiveDataContent*>(content)->Params, infos))
        record.Reset();
    // Asked after the possible reset, so a changed parameter list counts as a new start and the
    // host hears again that data are valid.
    const bool fresh = record.GetDataType() == kDataNone;
    // A frame that cannot be allocated or copied is dropped, and the next one gets its own try.
    auto copy = std::unique_ptr<CSample>(new (std::nothrow) CSample());
    if (!copy || FAILED(copy->CopyFrom(sample)))
        return;
    // Refused while a finished recording is shown, or when the ring is out of memory.
    if (FAILED(record.AddLiveSample(std::move(copy), infos, header)))
        return;
    // Counts only frames the record has accepted.
    ++m_liveSamples;
    if (fresh)
        m_control.NotifyDataValid(true);
}

// Without a tester thread this returns S_OK and leaves the caller's list as it was. The result is
// kept in a local so that the unlock follows a failed copy too.
HRESULT CTesterFlow::CopyDtcs(OwnedList<CDtcInfo>& into) {
    CTesterDataExchange* exchange = Exchange();
    if (!exchange)
        return S_OK;
    const HRESULT hr = CopyList(into, exchange->LockDtcs());
    exchange->UnlockDtcs();
    return hr;
}

void CTesterFlow::ShowWaitCursor() {
    // The flag does not count calls. A second save would store the wait cursor itself, and
    // RestoreCursor would then put that back.
    if (m_waitCursor)
        return;
    m_waitCursor = true;
    m_savedCursor = ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
}

void CTesterFlow::RestoreCursor() {
    // Does nothing when no wait cursor is up, so callers may restore without knowing whether one
    // was shown.
    if (!m_waitCursor)
        return;
    m_waitCursor = false;
    ::SetCursor(m_savedCursor);
}

} // namespace kvlink
