#include "GUIDlg.h"

#include "DeviceSetting.h"

#include <cstdarg>

namespace {

constexpr wchar_t kIniFile[] = L"VEVivuzi.ini";
constexpr wchar_t kIniSection[] = L"F-VCI";
constexpr wchar_t kIniKey[] = L"Device";
constexpr wchar_t kDefaultServiceInstance[] = L"0726-26000167._brava_vci._tcp.local.,5000,usb";
constexpr int kMaxRequestChars = 199;
constexpr int kMaxLogChars = 1023;

CString FromAnsi(const char* text, int maxChars) {
    wchar_t wide[256] = {};
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 255);
    if (n <= 0)
        return CString();
    CString result(wide);
    return result.Left(maxChars);
}

} // namespace

CGUIDlg::CGUIDlg(CWnd* parent) : CDialog(IDD_GUI_DIALOG, parent) {
    m_thread = std::make_unique<CResolverThread>(this, this);
    MapCommand(IDC_READ_INI, &CGUIDlg::OnReadIni);
    MapCommand(IDC_INIT, &CGUIDlg::OnInit);
    MapCommand(IDC_FREE, &CGUIDlg::OnFree);
    MapCommand(IDC_EXECUTE, &CGUIDlg::OnExecute);
    MapCommand(IDC_CANCEL_RESOLVE, &CGUIDlg::OnCancelResolve);
}

CGUIDlg::~CGUIDlg() {
    Shutdown();
}

BOOL CGUIDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HICON icon = ::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));

    LoadLibraryAndReport();

    // The log in a fixed-pitch face of the dialog font's size.
    if (HFONT dialogFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))) {
        LOGFONTW lf{};
        if (::GetObjectW(dialogFont, sizeof lf, &lf)) {
            lstrcpynW(lf.lfFaceName, L"Courier New", LF_FACESIZE);
            m_logFont.reset(::CreateFontIndirectW(&lf));
            if (m_logFont)
                SendDlgItemMessage(IDC_LOG, WM_SETFONT, reinterpret_cast<WPARAM>(m_logFont.get()),
                                   TRUE);
        }
    }
    SetDlgItemText(IDC_SERVICE_INSTANCE, kDefaultServiceInstance);
    // Read once the dialog shows.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_READ_INI, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItemHandle(IDC_READ_INI)));
    UpdateButtons(); // as idle time will, before the dialog shows
    return TRUE;
}

void CGUIDlg::LoadLibraryAndReport() {
    using Result = CResolverLibrary::LoadResult;
    const Result result = m_library.Load();
    const wchar_t* path = m_library.Path().c_str();
    switch (result) {
    case Result::kLoaded:
        return;
    case Result::kNoSetting:
        AppendLog(L"The resolver library is not installed: no %ls under "
                  L"HKEY_LOCAL_MACHINE\\%ls",
                  fvciresolver::kLocationValue, fvciresolver::kLocationKey);
        break;
    case Result::kNotFullPath:
        AppendLog(L"The resolver library's location is not a full path: %ls", path);
        break;
    case Result::kNotLoaded:
        AppendLog(L"Could not load %ls [%lu]", path,
                  static_cast<unsigned long>(m_library.LoadError()));
        break;
    case Result::kMissingEntry:
        AppendLog(L"%hs is missing from %ls", m_library.MissingEntry(), path);
        break;
    }
    MessageBox(L"Could not load the DLL");
}

void CGUIDlg::AppendLog(const wchar_t* format, ...) {
    CString line;
    va_list args;
    va_start(args, format);
    line.FormatV(format, args);
    va_end(args);
    if (line.GetLength() > kMaxLogChars)
        line = line.Left(kMaxLogChars);
    CWnd* log = GetDlgItem(IDC_LOG);
    if (!log)
        return;
    CString text = log->GetWindowText();
    text += line;
    text += L"\r\n";
    log->SetWindowText(text);
    const int lines = static_cast<int>(log->SendMessage(EM_GETLINECOUNT));
    log->SendMessage(EM_LINESCROLL, 0, lines);
}

void CGUIDlg::OnReadIni() {
    wchar_t value[256] = {};
    if (::GetPrivateProfileStringW(kIniSection, kIniKey, L"", value, 256, kIniFile) == 0) {
        AppendLog(L"Could not read INI file section [F-VCI]");
        return;
    }
    std::wstring instance;
    if (gui::ServiceInstanceFromDevice(value, instance))
        SetDlgItemText(IDC_SERVICE_INSTANCE, instance.c_str());
}

void CGUIDlg::OnInit() {
    if (!m_library.IsLoaded() || m_bInitialized)
        return;
    AppendLog(L"Initialize FVCIResolver.dll [%d]", m_library.Init());
    m_bInitialized = TRUE;
}

void CGUIDlg::OnFree() {
    // Never under a running resolution: the worker is inside the library.
    if (!m_library.IsLoaded() || !m_bInitialized || IsResolving())
        return;
    AppendLog(L"Free DLL's and threads [%d]", m_library.Free());
    m_bInitialized = FALSE;
}

void CGUIDlg::CloseRunningThread() {
    if (!m_thread || !m_thread->IsRunning() || m_thread->Close(gui::kCloseWaitMs))
        return;
    m_thread->DetachListener();
    m_library.Pin();
    kvthreads::CWorkerThread::Dispose(std::move(m_thread), 0);
    m_thread = std::make_unique<CResolverThread>(this, this);
}

void CGUIDlg::OnExecute() {
    if (!m_library.IsLoaded() || !m_bInitialized)
        return;
    SetDlgItemText(IDC_ELAPSED, L"");
    SetTimer(gui::kElapsedTimer, gui::kElapsedPeriodMs);
    m_startTick = ::GetTickCount();

    CString text;
    GetDlgItemText(IDC_SERVICE_INSTANCE, text);
    text = text.Left(kMaxRequestChars);
    char request[kMaxRequestChars + 1] = {};
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, request, kMaxRequestChars, nullptr, nullptr);
    request[kMaxRequestChars] = '\0';

    CloseRunningThread();
    AppendLog(L"Executing .....");
    {
        std::lock_guard<std::mutex> hold(m_resultLock);
        m_thread->Prepare(request, m_resultAddress, m_resultPort);
    }
    if (!m_thread->Start(THREAD_PRIORITY_BELOW_NORMAL) && !m_thread->IsRunning()) {
        KillTimer(gui::kElapsedTimer);
        AppendLog(L"Could not start the resolver thread");
    }
}

void CGUIDlg::OnCancelResolve() {
    KillTimer(gui::kElapsedTimer);
    AppendLog(L"Canceling...");
    if (m_thread)
        m_thread->Cancel();
}

void CGUIDlg::OnTimer(UINT_PTR id) {
    if (id != gui::kElapsedTimer) {
        CDialog::OnTimer(id);
        return;
    }
    CString text;
    text.Format(L"%d secs", static_cast<int>((::GetTickCount() - m_startTick) / 1000));
    SetDlgItemText(IDC_ELAPSED, text);
}

BOOL CGUIDlg::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == gui::kMsgResolveComplete || msg == gui::kMsgResolveError ||
        msg == gui::kMsgResolveCanceled) {
        OnResult(msg);
        *result = 0;
        return TRUE;
    }
    return CDialog::OnWndMsg(msg, wParam, lParam, result);
}

void CGUIDlg::OnResult(UINT msg) {
    m_endTick = ::GetTickCount();
    // Here, on the thread that owns the timer: the worker cannot stop it.
    KillTimer(gui::kElapsedTimer);
    // The worker posted its last word and is ending: the buttons follow
    // only once it has.
    if (m_thread)
        m_thread->Close(gui::kCloseWaitMs);
    const double seconds = gui::ElapsedSeconds(m_startTick, m_endTick);
    if (msg == gui::kMsgResolveComplete) {
        CString address, port;
        {
            std::lock_guard<std::mutex> hold(m_resultLock);
            address = FromAnsi(m_resultAddress, 99);
            port = FromAnsi(m_resultPort, 99);
        }
        AppendLog(L"... Resolve Complete ...");
        AppendLog(L"Elapsed time: %.2f secs", seconds);
        AppendLog(L"IP Address: %ls", static_cast<LPCWSTR>(address));
        AppendLog(L"Port: %ls", static_cast<LPCWSTR>(port));
    } else if (msg == gui::kMsgResolveError) {
        AppendLog(L"... Resolve Error ...");
        AppendLog(L"Elapsed time: %.2f secs", seconds);
        AppendLog(L"Timeout while waiting for execute");
    } else {
        AppendLog(L"... Resolve Canceled ...");
        AppendLog(L"Elapsed time: %.2f secs", seconds);
    }
}

LRESULT CGUIDlg::OnKickIdle(WPARAM wParam, LPARAM lParam) {
    UpdateButtons();
    return CDialog::OnKickIdle(wParam, lParam);
}

void CGUIDlg::UpdateButtons() {
    const bool loaded = m_library.IsLoaded();
    const bool running = IsResolving();
    const struct {
        int id;
        bool enabled;
    } buttons[] = {
        {IDC_INIT, loaded && !m_bInitialized},
        {IDC_FREE, loaded && m_bInitialized && !running},
        {IDC_EXECUTE, loaded && m_bInitialized && !running},
        {IDC_CANCEL_RESOLVE, loaded && m_bInitialized && running},
    };
    for (const auto& b : buttons)
        if (HWND button = GetDlgItemHandle(b.id))
            if (!::IsWindowEnabled(button) != !b.enabled)
                ::EnableWindow(button, b.enabled);
}

void CGUIDlg::OnDestroy() {
    Shutdown();
    CDialog::OnDestroy();
}

void CGUIDlg::Shutdown() {
    if (m_shutDown)
        return;
    m_shutDown = true;
    bool ended = true;
    if (m_thread && m_thread->IsRunning() && !m_thread->Close(gui::kCloseWaitMs)) {
        ended = false;
        m_thread->DetachListener();
        m_library.Pin();
        kvthreads::CWorkerThread::Dispose(std::move(m_thread), 0);
    }
    // Free only with no thread left inside the library.
    if (ended && m_library.IsLoaded() && m_bInitialized) {
        m_library.Free();
        m_bInitialized = FALSE;
    }
}

void CGUIDlg::Execute(const char* request, char* address, char* port) {
    m_library.Execute(request, address, port);
}

int CGUIDlg::UpdateState() {
    return m_library.UpdateState();
}

void CGUIDlg::Cancel() {
    m_library.Cancel();
}

void CGUIDlg::OnResolveComplete(const char*, const char* address, const char* port) {
    {
        std::lock_guard<std::mutex> hold(m_resultLock);
        lstrcpynA(m_resultAddress, address ? address : "", sizeof m_resultAddress);
        lstrcpynA(m_resultPort, port ? port : "", sizeof m_resultPort);
    }
    PostMessage(gui::kMsgResolveComplete);
}

void CGUIDlg::OnResolveError() {
    PostMessage(gui::kMsgResolveError);
}

void CGUIDlg::OnResolveCanceled() {
    PostMessage(gui::kMsgResolveCanceled);
}
