#include "kvui/CWinApp.h"
#include "kvui/CDocTemplate.h"
#include "kvui/CDocument.h"
#include "kvui/CFrameWnd.h"
#include "kvui/CView.h"

#include "kvcom/UniqueHandle.h"

#include <commdlg.h>
#include <shellapi.h>

namespace kvui {
CWinThread*& CurrentThreadObject();
}

namespace {
CWinApp* g_app = nullptr;
} // namespace

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    // The calling thread's main window: a UI thread's own, else the application's.
    if (CWinThread* t = AfxGetThread())
        if (t->m_pMainWnd)
            return t->m_pMainWnd;
    return g_app ? g_app->m_pMainWnd : nullptr;
}

LPCTSTR AfxGetAppName() {
    return g_app ? g_app->m_pszAppName : _T("");
}

BOOL AfxFullPath(LPTSTR out, LPCTSTR path) {
    if (!path || !*path)
        return FALSE;
    LPTSTR file = nullptr;
    DWORD n = ::GetFullPathName(path, MAX_PATH, out, &file);
    if (n == 0 || n >= MAX_PATH) {
        lstrcpyn(out, path, MAX_PATH);
        return FALSE;
    }
    return TRUE;
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT helpId) {
    if (g_app)
        return g_app->DoMessageBox(text, type, helpId);
    return ::MessageBox(nullptr, text, _T(""), type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, type, helpId == (UINT)-1 ? textId : helpId);
}

CWaitCursor::CWaitCursor() {
    CCmdTarget tmp;
    tmp.BeginWaitCursor();
}
CWaitCursor::~CWaitCursor() {
    CCmdTarget tmp;
    tmp.EndWaitCursor();
}
void CWaitCursor::Restore() {
    CCmdTarget tmp;
    tmp.RestoreWaitCursor();
}

CWinApp::CWinApp(LPCTSTR appName) {
    g_app = this;
    kvui::CurrentThreadObject() = this;
    m_bAutoDelete = FALSE;
    if (appName) {
        m_appName = appName;
        m_pszAppName = m_appName;
    }
    m_hInstance = ::GetModuleHandle(nullptr);
    m_nThreadID = ::GetCurrentThreadId();
    MapCommand(ID_FILE_NEW, &CWinApp::OnFileNew);
    MapCommand(ID_FILE_OPEN, &CWinApp::OnFileOpen);
    MapCommand(ID_APP_EXIT, &CWinApp::OnAppExit);
    MapCommandEx(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, &CWinApp::OnOpenRecentFile);
    MapUpdate(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu);
}

CWinApp::~CWinApp() {
    if (g_app == this)
        g_app = nullptr;
    m_templates.clear();
}

BOOL AfxWinInit(HINSTANCE instance, HINSTANCE, LPTSTR cmdLine, int cmdShow) {
    CWinApp* app = g_app;
    if (!app)
        return FALSE;
    app->m_hInstance = instance ? instance : ::GetModuleHandle(nullptr);
    app->m_strCmdLine = cmdLine ? cmdLine : _T("");
    app->m_lpCmdLine = app->m_strCmdLine.GetBuffer(0);
    app->m_nCmdShow = cmdShow;
    app->m_nThreadID = ::GetCurrentThreadId();
    kvui::CurrentThreadObject() = app;
    return app->InitApplication();
}

BOOL CWinApp::InitApplication() {
    // Names: the program's title string, else the executable's name.
    TCHAR path[MAX_PATH] = {};
    ::GetModuleFileName(m_hInstance, path, MAX_PATH);
    CString exe(path);
    int slash = exe.ReverseFind(_T('\\'));
    exe = exe.Mid(slash + 1);
    int dot = exe.ReverseFind(_T('.'));
    if (dot >= 0)
        exe = exe.Left(dot);
    m_exeName = exe;
    m_pszExeName = m_exeName;
    if (!m_pszAppName) {
        if (!m_appName.LoadString(AFX_IDS_APP_TITLE))
            m_appName = exe;
        m_pszAppName = m_appName;
    }
    if (!m_pszProfileName) {
        m_profileName = m_exeName + _T(".INI");
        m_pszProfileName = m_profileName;
    }
    return TRUE;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    if (m_recent)
        SaveStdProfileSettings();
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run() {
    if (!m_pMainWnd)
        ::PostQuitMessage(0); // nothing to run for
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG count) {
    return CWinThread::OnIdle(count);
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    return CWinThread::PreTranslateMessage(msg);
}

int CWinApp::DoMessageBox(LPCTSTR prompt, UINT type, UINT) {
    CWnd* owner = AfxGetMainWnd();
    HWND hOwner = owner ? owner->m_hWnd : nullptr;
    if (hOwner)
        hOwner = ::GetLastActivePopup(hOwner);
    if (!(type & MB_ICONMASK)) {
        UINT button = type & MB_TYPEMASK;
        type |= (button == MB_OK || button == MB_OKCANCEL) ? MB_ICONEXCLAMATION : MB_ICONQUESTION;
    }
    return ::MessageBox(hOwner, prompt, m_pszAppName ? m_pszAppName : _T(""), type);
}

// --- command line

void CCommandLineInfo::ParseParam(LPCTSTR param, BOOL isFlag, BOOL) {
    CString p(param);
    if (isFlag) {
        if (p.CompareNoCase(_T("pt")) == 0) {
            m_nShellCommand = FilePrintTo;
            m_printToArgs = 1;
        } else if (p.CompareNoCase(_T("p")) == 0) {
            m_nShellCommand = FilePrint;
        } else if (p.CompareNoCase(_T("dde")) == 0) {
            m_nShellCommand = FileDDE;
        } else if (p.CompareNoCase(_T("Unregister")) == 0 ||
                   p.CompareNoCase(_T("Unregserver")) == 0) {
            m_nShellCommand = AppUnregister;
        } else if (p.CompareNoCase(_T("Embedding")) == 0) {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (p.CompareNoCase(_T("Automation")) == 0) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        }
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = p;
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
        return;
    }
    if (m_nShellCommand == FilePrintTo) {
        CString* slots[] = {&m_strPrinterName, &m_strDriverName, &m_strPortName};
        if (m_printToArgs >= 1 && m_printToArgs <= 3)
            *slots[m_printToArgs++ - 1] = p;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    CStringW line(m_lpCmdLine ? m_lpCmdLine : _T(""));
    line.TrimLeft();
    if (line.IsEmpty())
        return;
    // CommandLineToArgvW treats the first word as the program: give it one.
    CStringW full = CStringW(L"x ") + line;
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(full, &argc);
    if (!argv)
        return;
    kvcom::unique_hlocal hold(reinterpret_cast<HLOCAL>(argv));
    for (int i = 1; i < argc; ++i) {
        CString arg(argv[i]);
        BOOL flag = !arg.IsEmpty() && (arg[0] == _T('-') || arg[0] == _T('/'));
        info.ParseParam(flag ? static_cast<LPCTSTR>(arg) + 1 : static_cast<LPCTSTR>(arg), flag,
                        i == argc - 1);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        return TRUE;
    case CCommandLineInfo::FileOpen:
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::AppUnregister:
        return FALSE;
    default:
        return TRUE;
    }
}

// --- templates and documents

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
    if (tmpl)
        m_templates.emplace_back(tmpl);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    size_t index = static_cast<size_t>(reinterpret_cast<INT_PTR>(pos)) - 1;
    CDocTemplate* t = index < m_templates.size() ? m_templates[index].get() : nullptr;
    pos = index + 1 < m_templates.size()
              ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(index + 2))
              : nullptr;
    return t;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR path) {
    if (!path || !*path)
        return nullptr;
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (auto& t : m_templates) {
        if (!t->m_pDocClass)
            continue; // templates that only name a view serve frames made by hand
        CDocument* match = nullptr;
        CDocTemplate::Confidence c = t->MatchDocType(path, match);
        if (c > bestMatch) {
            bestMatch = c;
            best = t.get();
            open = match;
        }
        if (c == CDocTemplate::yesAlreadyOpen)
            break;
    }
    if (open) {
        // Already open: bring its frame forward.
        POSITION p = open->GetFirstViewPosition();
        if (p)
            if (CFrameWnd* frame = open->GetNextView(p)->GetParentFrame())
                frame->ActivateFrame();
        return open;
    }
    return best ? best->OpenDocumentFile(path) : nullptr;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (auto& t : m_templates)
        t->CloseAllDocuments(endSession);
}

BOOL CWinApp::SaveAllModified() {
    for (auto& t : m_templates)
        if (!t->SaveAllModified())
            return FALSE;
    return TRUE;
}

int CWinApp::GetOpenDocumentCount() const {
    int n = 0;
    for (auto& t : m_templates)
        for (POSITION p = t->GetFirstDocPosition(); p; t->GetNextDoc(p))
            ++n;
    return n;
}

void CWinApp::OnFileNew() {
    for (auto& t : m_templates)
        if (t->m_pDocClass) {
            t->OpenDocumentFile(nullptr);
            return;
        }
}

void CWinApp::OnFileOpen() {
    TCHAR file[MAX_PATH] = {};
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    ofn.lpstrFilter = _T("All Files (*.*)\0*.*\0");
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER;
    if (::GetOpenFileName(&ofn))
        OpenDocumentFile(file);
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_recent)
        return FALSE;
    int index = static_cast<int>(id - ID_FILE_MRU_FIRST);
    if (index < 0 || index >= m_recent->GetCount())
        return FALSE;
    CString path = (*m_recent)[index];
    if (!OpenDocumentFile(path))
        m_recent->Remove(index); // gone or unreadable: off the list
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui) {
    if (m_recent)
        m_recent->UpdateMenu(ui);
    else
        ui->Enable(FALSE);
}

void CWinApp::AddToRecentFileList(LPCTSTR path) {
    if (m_recent)
        m_recent->Add(path);
}

void CWinApp::LoadStdProfileSettings(UINT maxMRU) {
    m_maxMRU = std::min<UINT>(maxMRU, ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1);
    if (m_maxMRU == 0) {
        m_recent.reset();
        m_pRecentFileList = nullptr;
        return;
    }
    m_recent = std::make_unique<CRecentFileList>(0, _T("Recent File List"), _T("File%d"),
                                                 static_cast<int>(m_maxMRU));
    m_pRecentFileList = m_recent.get();
    m_recent->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
    if (m_recent)
        m_recent->WriteList();
}
