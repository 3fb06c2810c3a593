#include "RecordItemThread.h"

#include "RecordThreadMessages.h"

#include "areas/kelvarin_ids.h"
#include "pages/ControlPersistence.h"
#include "pages/RecordKinds.h"

#include "DiagnosticContract.h"

#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"
#include "kvatlwin/EventSink.h"

#include <utility>

namespace {

constexpr char kNoteProgId[] = "Darnovel.NotepaneCtrl";
constexpr char kObdControlProgId[] = "ObdControl.ObdController";
constexpr size_t kNoteBuffer = 32768;
constexpr UINT kMessageWindowId = 100;

kvcom::com_ptr<IStream> StreamOfBytes(const std::string& bytes) {
    kvcom::com_ptr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())))
        return {};
    ULONG written = 0;
    if (!bytes.empty() &&
        (FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) ||
         written != bytes.size()))
        return {};
    LARGE_INTEGER zero{};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        return {};
    return stream;
}

HRESULT BytesOfStream(IStream* stream, std::string& bytes) {
    STATSTG stat{};
    HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    if (stat.cbSize.HighPart)
        return E_OUTOFMEMORY;
    LARGE_INTEGER zero{};
    if (FAILED(hr = stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        return hr;
    bytes.resize(stat.cbSize.LowPart);
    ULONG read = 0;
    if (!bytes.empty() &&
        (FAILED(hr = stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) ||
         read != bytes.size()))
        return FAILED(hr) ? hr : STG_E_READFAULT;
    return S_OK;
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

bool IsAllowedRecordControl(const CString& progId) {
    return IsRecordControlProgId(progId) || progId.CompareNoCase(kObdControlProgId) == 0;
}

// ---- ownership ----

void CRecordThreadRelease::operator()(CRecordItemThread* thread) const noexcept {
    if (thread)
        thread->ReleaseFromOwner();
}

void CRecordItemThread::ReleaseFromOwner() noexcept {
    // A thread that has ended touches the object no more; one that still
    // runs deletes it when it ends (the second to let go deletes).
    if (::WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0 || m_handoff.fetch_add(1) == 1)
        delete this;
}

void CRecordItemThread::Delete() {
    if (m_handoff.fetch_add(1) == 1)
        delete this;
}

CRecordItemThread::CRecordItemThread(CRecordStart start) : m_start(std::move(start)) {
    m_bAutoDelete = TRUE; // through Delete: see ReleaseFromOwner
}

CRecordItemThread::~CRecordItemThread() = default;

RecordThreadPtr CRecordItemThread::Start(CRecordStart start, kvcom::unique_handle& threadHandle) {
    threadHandle.reset();
    std::unique_ptr<CRecordItemThread> thread(new CRecordItemThread(std::move(start)));
    if (!thread->CreateThread(CREATE_SUSPENDED))
        return {};
    HANDLE duplicate = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), thread->m_hThread, ::GetCurrentProcess(),
                           &duplicate, SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, 0)) {
        // Without a handle to wait on, the thread only starts to end at once.
        thread->m_cancelled = true;
        thread->ResumeThread();
        RecordThreadPtr dropped(thread.release());
        return {};
    }
    threadHandle.reset(duplicate);
    thread->SetThreadPriority(THREAD_PRIORITY_BELOW_NORMAL);
    thread->ResumeThread();
    return RecordThreadPtr(thread.release());
}

// ---- main thread ----

bool CRecordItemThread::IsNoteRecord() const {
    return m_start.progId.CompareNoCase(kNoteProgId) == 0;
}

bool CRecordItemThread::IsControlVisible() const {
    HWND control = m_controlHwnd.load();
    return control && ::IsWindow(control) && ::IsWindowVisible(control);
}

CString CRecordItemThread::GetNote() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_note;
}

bool CRecordItemThread::SedAdaze(const CString& text) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_note == text)
            return false;
        m_note = text;
    }
    SetDirty();
    return true;
}

void CRecordItemThread::SetDirty() {
    m_dirty = true;
    ::PostMessage(m_start.owner, RecordChangedMessage(), static_cast<WPARAM>(m_start.recordId), 0);
}

std::vector<CString> CRecordItemThread::TakeStartFailure() {
    std::lock_guard<std::mutex> hold(m_lock);
    return std::exchange(m_failure, {});
}

bool CRecordItemThread::Submit(UINT msg, const RecordRequestPtr& request, Route route,
                               DWORD timeout, LPARAM lParam) {
    if (!request || !request->done)
        return false;
    UINT number = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        number = m_nextRequest++;
        m_mailbox[number] = request;
    }
    HWND window = m_msgHwnd.load();
    bool delivered = false;
    switch (route) {
    case Route::PostToThread:
        delivered = ::PostThreadMessage(m_nThreadID, msg, number, lParam) != FALSE;
        break;
    case Route::PostToWindow:
        delivered = window && ::PostMessage(window, msg, number, lParam);
        break;
    case Route::SendToWindow: {
        DWORD_PTR answer = 0;
        // A thread that does not answer in time is a failure, never a wait
        // without end.
        delivered = window && ::SendMessageTimeout(window, msg, number, lParam, SMTO_ABORTIFHUNG,
                                                   timeout, &answer);
        delivered = delivered && ::WaitForSingleObject(request->done.get(), 0) == WAIT_OBJECT_0;
        break;
    }
    }
    if (!delivered)
        Withdraw(request);
    return delivered;
}

void CRecordItemThread::Withdraw(const RecordRequestPtr& request) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto it = m_mailbox.begin(); it != m_mailbox.end(); ++it)
        if (it->second == request) {
            m_mailbox.erase(it);
            return;
        }
}

void CRecordItemThread::SetVerticalToolbarState(int state) {
    if (HWND window = m_msgHwnd.load())
        ::PostMessage(window, RecordToolbarMessage(), 0, state);
}

// ---- record thread ----

RecordRequestPtr CRecordItemThread::Take(WPARAM number) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_mailbox.find(static_cast<UINT>(number));
    if (it == m_mailbox.end())
        return {};
    RecordRequestPtr request = std::move(it->second);
    m_mailbox.erase(it);
    return request;
}

bool CRecordItemThread::StartFailed(std::vector<CString> messages) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_failure = std::move(messages);
    }
    ::PostMessage(m_start.owner, WM_RECORD_START_FAILED, static_cast<WPARAM>(m_start.recordId), 0);
    return false;
}

BOOL CRecordItemThread::InitInstance() {
    if (m_cancelled)
        return FALSE;
    if (FAILED(::OleInitialize(nullptr)))
        return StartFailed({LoadText(IDS_IMAGING_KIT_UNAVAILABLE)});
    m_oleInitialized = true;
    m_state = kRecordThreadOleReady;
    MapThreadMessage(WM_SHOWWINDOW, &CRecordItemThread::OnShowMessage);
    MapThreadMessage(RecordSaveMessage(), &CRecordItemThread::OnSaveMessage);

    if (!m_start.hasData || !(m_stream = StreamOfBytes(m_start.data)))
        return StartFailed({LoadText(IDS_RECORD_STREAM_UNREADABLE)});
    m_start.data.clear();
    m_state = kRecordThreadStreamOpen;

    if (!CreateRecordControl())
        return FALSE;
    m_pMainWnd = &m_msgWnd;
    m_pActiveWnd = &m_controlWnd;
    m_adviseSink.onDataChange = [this](FORMATETC*, STGMEDIUM*) { SetDirty(); };
    m_adviseSink.onViewChange = [this](DWORD, LONG) { SetDirty(); };
    m_adviseSink.DataAdvise(m_control.get());
    m_state = kRecordThreadControlMade;

    m_errorInfo = SupportsErrorInfo(m_control.get());
    const HRESULT loaded = LoadControlFromStream(m_control.get(), m_stream.get());
    if (FAILED(loaded)) {
        const CString error = ReportError(loaded);
        TearDown();
        return StartFailed({error, LoadText(IDS_RECORD_CONTROL_INIT_FAILED)});
    }
    m_state = kRecordThreadLoaded;
    ::SetWindowPos(m_controlWnd.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (!m_start.batch && ::IsWindowVisible(m_start.parent))
        m_controlWnd.ShowWindow(SW_SHOW);
    ::PostMessage(m_start.owner, WM_RECORD_TAKE_FOCUS, 0, 0);

    CacheNote();
    m_control->QueryInterface(IID_IDiagnosticPrint, m_print.put_void());
    m_control->QueryInterface(IID_IDiagnosticExport, m_export.put_void());
    if (SUCCEEDED(m_control->QueryInterface(IID_IVerticalToolbar, m_toolbar.put_void())) &&
        m_toolbar)
        m_toolbar->SetState(m_start.toolbarState);
    m_toolbarSink = std::make_unique<kvatl::SimpleEventSink>(static_cast<UINT>(m_start.recordId),
                                                             DIID_IVerticalToolbarEvents);
    const HWND owner = m_start.owner;
    m_toolbarSink->On(VTBEV_OnVerticalToolbarStateChanged, [owner](long state) {
        ::PostMessage(owner, WM_RECORD_TOOLBAR_STATE, static_cast<WPARAM>(state), 0);
    });
    if (FAILED(m_toolbarSink->Advise(m_control.get())))
        m_toolbarSink.reset(); // a control without the events keeps no connection

    // Ready before the owner hears it: the owner saves, evicts and closes
    // only threads it finds ready.
    m_state = kRecordThreadReady;
    ::PostMessage(m_start.owner, WM_RECORD_READY, static_cast<WPARAM>(m_start.recordId), 0);
    return TRUE;
}

bool CRecordItemThread::CreateRecordControl() {
    CLSID clsid{};
    const CStringW progId = KvWideFromAnsi(m_start.progId);
    const UINT missing = IsRecordControlProgId(m_start.progId) ? IDS_RECORD_INSTALL_INCOMPLETE
                                                               : IDS_RECORD_VIEWER_MISSING;
    if (FAILED(::CLSIDFromProgID(progId, &clsid)))
        return StartFailed({LoadText(missing), LoadText(IDS_IMAGING_KIT_UNAVAILABLE)});
    // The ProgID comes from the file: only our own record controls are loaded.
    if (!IsAllowedRecordControl(m_start.progId))
        return StartFailed(
            {LoadText(IDS_RECORD_VIEWER_MISSING), LoadText(IDS_IMAGING_KIT_UNAVAILABLE)});
    RECT area{};
    ::GetClientRect(m_start.parent, &area);
    CWnd* parent = CWnd::FromHandle(m_start.parent);
    if (!m_msgWnd.CreateEx(WS_EX_NOPARENTNOTIFY, nullptr, "MsgWnd", WS_CHILD, 0, 0, 0, 0,
                           m_start.parent, reinterpret_cast<HMENU>(kMessageWindowId)) ||
        !m_controlWnd.CreateControl(clsid, nullptr, WS_CHILD | WS_CLIPSIBLINGS, area, parent,
                                    static_cast<UINT>(m_start.recordId))) {
        if (m_msgWnd.m_hWnd)
            m_msgWnd.DestroyWindow();
        return StartFailed({LoadText(IDS_IMAGING_KIT_UNAVAILABLE)});
    }
    m_msgHwnd = m_msgWnd.m_hWnd;
    m_controlHwnd = m_controlWnd.m_hWnd;
    m_control = kvcom::com_ptr<IUnknown>(m_controlWnd.GetControlUnknown());
    // A record control keeps its state in a stream and describes its record.
    kvcom::com_ptr<IPersistStreamInit> persist;
    kvcom::com_ptr<IDiagnosticResult> result;
    if (!m_control ||
        FAILED(m_control->QueryInterface(IID_IPersistStreamInit, persist.put_void())) ||
        FAILED(m_control->QueryInterface(IID_IDiagnosticResult, result.put_void()))) {
        TearDown();
        m_msgWnd.DestroyWindow();
        return StartFailed(
            {LoadText(IDS_RECORD_VIEWER_MISSING), LoadText(IDS_IMAGING_KIT_UNAVAILABLE)});
    }
    return true;
}

int CRecordItemThread::ExitInstance() {
    TearDown();
    if (m_oleInitialized)
        ::OleUninitialize();
    m_oleInitialized = false;
    m_state = kRecordThreadEnded;
    return CWinThread::ExitInstance();
}

BOOL CRecordItemThread::PreTranslateMessage(MSG* msg) {
    if (!msg->hwnd && DispatchThreadMessage(msg))
        return TRUE;
    return CWinThread::PreTranslateMessage(msg);
}

void CRecordItemThread::CacheNote() {
    std::string buffer(kNoteBuffer, '\0');
    if (FAILED(GetRecordDescription(m_control.get(), buffer.data(), buffer.size())))
        buffer[0] = '\0';
    std::lock_guard<std::mutex> hold(m_lock);
    m_note = CString(buffer.c_str());
}

void CRecordItemThread::FitControl() {
    if (!m_controlWnd.m_hWnd)
        return;
    RECT area{};
    ::GetClientRect(m_start.parent, &area);
    m_controlWnd.MoveWindow(&area, TRUE);
    m_controlWnd.Invalidate();
}

void CRecordItemThread::OnShowMessage(WPARAM number, LPARAM show) {
    RecordRequestPtr request = number ? Take(number) : RecordRequestPtr();
    if (m_controlWnd.m_hWnd) {
        m_controlWnd.ShowWindow(show ? SW_SHOW : SW_HIDE);
        SetThreadPriority(show ? THREAD_PRIORITY_BELOW_NORMAL : THREAD_PRIORITY_IDLE);
        if (show) {
            ::PostMessage(m_msgWnd.m_hWnd, WM_RECORD_FIT_CONTROL, 0, 0);
            ::PostMessage(m_start.owner, WM_RECORD_TAKE_FOCUS, 0, 0);
        }
    }
    if (request)
        ::SetEvent(request->done.get());
}

void CRecordItemThread::OnSaveMessage(WPARAM number, LPARAM) {
    RecordRequestPtr request = Take(number);
    if (!request)
        return;
    Save(*request);
    ::SetEvent(request->done.get());
}

void CRecordItemThread::Save(CRecordRequest& request) {
    if (!m_control || m_state.load() != kRecordThreadReady)
        return;
    if (!m_dirty.load() && !IsControlDirty(m_control.get()))
        return;
    m_state = kRecordThreadSaving;
    if (!IsNoteRecord())
        SetControlNotes(m_control.get(), GetNote());
    // Into a stream of its own: the record's stream is the main thread's,
    // which stores the bytes only when the save worked.
    kvcom::com_ptr<IStream> saved = StreamOfBytes(std::string());
    HRESULT hr = saved ? SaveControlToStream(m_control.get(), saved.get()) : E_OUTOFMEMORY;
    if (SUCCEEDED(hr))
        hr = BytesOfStream(saved.get(), request.bytes);
    if (SUCCEEDED(hr)) {
        request.saved = true;
        m_dirty = false;
    } else {
        // The record stays dirty and as last saved; the main thread reports it.
        request.hr = hr;
        request.errorText = ReportError(hr);
        m_dirty = true;
    }
    m_state = kRecordThreadReady;
}

void CRecordItemThread::PrintPage(CRecordRequest& request) {
    request.bottomReached = request.rect.top;
    request.morePages = false;
    if (!m_control)
        return;
    if (!m_print) {
        RECTL bounds{request.rect.left, request.rect.top, request.rect.right, request.rect.bottom};
        request.hr = ::OleDraw(m_control.get(), DVASPECT_DOCPRINT, request.dc,
                               reinterpret_cast<LPCRECT>(&bounds));
        return;
    }
    SHORT more = 0;
    LONG bottom = request.rect.top;
    request.hr =
        m_print->PrintPage(static_cast<UINT>(reinterpret_cast<UINT_PTR>(request.dc)), request.page,
                           request.sectionFlag, request.rect.left, request.rect.top,
                           request.rect.right, request.rect.bottom, &more, &bottom);
    if (FAILED(request.hr)) {
        request.errorText = ReportError(request.hr); // and counts as the last page
        return;
    }
    request.morePages = more == -1;
    request.bottomReached = bottom;
}

void CRecordItemThread::Export(UINT msg, CRecordRequest& request) {
    if (msg == WM_RECORD_EXPORT_FORMATS && !m_export) {
        // Without the export interface the record offers the single format 0.
        kvcom::SafeArray array = kvcom::SafeArray::vector(VT_I4, 1);
        if (!array.get()) {
            request.hr = E_OUTOFMEMORY;
            return;
        }
        {
            kvcom::SafeArrayData<LONG> data(array.get());
            if (FAILED(request.hr = data.status()))
                return;
            data[0] = 0;
        }
        VARIANT* out = request.data.put();
        out->vt = VT_ARRAY | VT_I4;
        out->parray = array.release();
        return;
    }
    if (!m_export) {
        request.hr = msg == WM_RECORD_EXPORT ? E_NOINTERFACE : S_OK;
        return;
    }
    switch (msg) {
    case WM_RECORD_EXPORT_FORMATS:
        request.hr = m_export->GetExportFormats(request.data.put());
        break;
    case WM_RECORD_EXPORT:
        request.hr = m_export->Export(request.format, request.data.put());
        break;
    case WM_RECORD_BEGIN_EXPORT:
        request.hr = m_export->BeginExport();
        break;
    case WM_RECORD_END_EXPORT:
        request.hr = m_export->EndExport();
        break;
    default:
        break;
    }
}

bool CRecordItemThread::HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    result = 0;
    switch (msg) {
    case WM_RECORD_CLOSE:
    case WM_RECORD_DELETE: {
        RecordRequestPtr request = Take(wParam);
        Close(msg == WM_RECORD_DELETE);
        if (request)
            ::SetEvent(request->done.get());
        return true;
    }
    case WM_RECORD_BEGIN_PRINT:
    case WM_RECORD_END_PRINT: {
        RecordRequestPtr request = Take(wParam);
        if (!request)
            return true;
        if (m_print)
            request->hr =
                msg == WM_RECORD_BEGIN_PRINT ? m_print->BeginPrint() : m_print->EndPrint();
        ::SetEvent(request->done.get());
        return true;
    }
    case WM_RECORD_PRINT_PAGE: {
        RecordRequestPtr request = Take(wParam);
        if (!request)
            return true;
        PrintPage(*request);
        ::SetEvent(request->done.get());
        return true;
    }
    case WM_RECORD_EXPORT:
    case WM_RECORD_EXPORT_FORMATS:
    case WM_RECORD_BEGIN_EXPORT:
    case WM_RECORD_END_EXPORT: {
        RecordRequestPtr request = Take(wParam);
        if (!request)
            return true;
        Export(msg, *request);
        ::SetEvent(request->done.get());
        return true;
    }
    case WM_RECORD_FIT_CONTROL:
        FitControl();
        return true;
    default:
        break;
    }
    if (msg == RecordReadNoteMessage()) {
        RecordRequestPtr request = Take(wParam);
        if (m_control && IsNoteRecord())
            CacheNote();
        if (request) {
            request->note = GetNote();
            ::SetEvent(request->done.get());
        }
        return true;
    }
    if (msg == RecordToolbarMessage()) {
        const int state = m_state.load();
        if (m_toolbar && (state == kRecordThreadOleReady || state == kRecordThreadControlMade ||
                          state == kRecordThreadLoaded || state == kRecordThreadReady ||
                          state == kRecordThreadSaving))
            m_toolbar->SetState(static_cast<LONG>(lParam));
        return true;
    }
    return false;
}

void CRecordItemThread::TearDown() {
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (m_control)
        m_adviseSink.DataUnadvise(m_control.get());
    if (m_toolbarSink && m_control)
        m_toolbarSink->Unadvise(m_control.get());
    m_toolbarSink.reset();
    m_print.reset();
    m_export.reset();
    m_toolbar.reset();
    m_control.reset();
    m_controlHwnd = nullptr;
    if (m_controlWnd.m_hWnd)
        m_controlWnd.DestroyWindow();
}

void CRecordItemThread::Close(bool deleted) {
    if (deleted)
        m_state = kRecordThreadEnded;
    TearDown();
    m_msgHwnd = nullptr;
    if (m_msgWnd.m_hWnd)
        m_msgWnd.DestroyWindow();
    ::PostQuitMessage(0);
}

CString CRecordItemThread::ReportError(HRESULT hr) const {
    CString text;
    if (m_errorInfo) {
        text = GetComErrorDescription();
    } else {
        char* system = nullptr;
        const DWORD length = ::FormatMessageA(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<LPSTR>(&system), 0, nullptr);
        if (length && system) {
            text = system;
            text.TrimRight("\r\n");
        }
        if (system)
            ::LocalFree(system);
        const DWORD code = static_cast<DWORD>(hr);
        if (text.IsEmpty()) {
            if (code >= 0x80040201u && code <= 0x8004FFFFu)
                text.Format("IDispatch error #%d", static_cast<int>(code - 0x80040200u));
            else
                text.Format("Unknown error 0x%0lX", static_cast<unsigned long>(code));
        }
    }
    if (text.IsEmpty()) {
        const CString format = LoadText(IDS_APPLICATION_ERROR_CODE);
        text.Format(static_cast<LPCTSTR>(format), static_cast<unsigned>(hr));
    }
    return text;
}

LRESULT CRecordMessageWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    try {
        if (m_thread.HandleWindowMessage(msg, wParam, lParam, result))
            return result;
    } catch (...) {
        return 0; // nothing leaves a window procedure
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}
