/*
 * Runs a small MDI program whose command handlers write to one shared log, so that a test can read
 * which object handled a command and in what order. Constructors fill the command and update maps;
 * InitInstance then registers the two document templates, loads the main frame and opens the first
 * document. Message boxes are answered from a queue in the application object instead of being
 * shown. PumpAndIdle drives the message queue and the idle work by hand, which is what lets posted
 * commands, button states and window titles settle before they are checked.
 */
#include "TestApp.h"

#include <memory>

CTestApp theApp;

// A function-local static is built on first use, so the log is ready whatever the order in which
// global objects are constructed.
std::vector<std::string>& HandlerLog() {
    static std::vector<std::string> log;
    return log;
}

namespace {
void Log(const char* who, const CString& name, UINT id) {
    CString entry;
    // The cast hands the formatter a plain character pointer, as %s expects, instead of a CString
    // object.
    entry.Format("%s:%s:%u", who, static_cast<LPCTSTR>(name), id);
    HandlerLog().push_back(entry.GetString());
}
} // namespace

// Alternates between emptying the queue and running idle work, because idle handlers can post new
// messages. Five rounds put a bound on it, so a handler that keeps posting from idle cannot hold
// the caller in the outer loop.
void PumpAndIdle() {
    for (int round = 0; round < 5; ++round) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // PeekMessage has taken WM_QUIT off the queue, so it is posted again for the loop that
            // is meant to end on it.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            if (!theApp.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        LONG count = 0;
        // The count rises from 0 in each round, as OnIdle does its work in steps by count, until
        // it reports that nothing is left.
        while (theApp.OnIdle(count++)) {
        }
    }
}

// --- documents and views

CNoteDoc::CNoteDoc() {
    MapCommand(ID_TEST_DOC, &CNoteDoc::OnDocCommand);
    MapCommand(ID_TEST_MODIFY, &CNoteDoc::OnModify);
}

void CNoteDoc::OnDocCommand() {
    Log("doc", GetTitle(), ID_TEST_DOC);
}

// Reads just the first line. The text and the modified flag change only on success, so a refused
// file leaves m_text as it was. The test is on the first three letters: "BAD note" and "BADGE" are
// both refused.
BOOL CNoteDoc::OnOpenDocument(LPCTSTR path) {
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return FALSE;
    CString line;
    file.ReadString(line);
    // A note that says so refuses to open.
    if (line.Left(3) == "BAD")
        return FALSE;
    m_text = line;
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Writes the fixed line SAVED rather than m_text, so a test can tell from the file that this
// method ran. modeCreate empties an existing file first.
BOOL CNoteDoc::OnSaveDocument(LPCTSTR path) {
    CStdioFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText))
        return FALSE;
    file.WriteString(_T("SAVED\n"));
    file.Close();
    SetModifiedFlag(FALSE);
    return TRUE;
}

CNoteView::CNoteView() {
    MapCommand(ID_TEST_VIEW, &CNoteView::OnViewCommand);
    MapUpdate(ID_TEST_GREY, &CNoteView::OnUpdateGrey);
    // CMainFrame maps the same id with the opposite answer, so the state of the button shows whose
    // handler was asked.
    MapUpdate(ID_TEST_VIEWWINS, &CNoteView::OnUpdateViewWins);
}

void CNoteView::OnViewCommand() {
    Log("view", GetDocument()->GetTitle(), ID_TEST_VIEW);
}

void CNoteView::OnDraw(CDC* dc) {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(255, 255, 240));
    dc->SetBkMode(TRANSPARENT);
    CNoteDoc* doc = static_cast<CNoteDoc*>(GetDocument());
    // A view without a document draws a placeholder; the document's title and text are read only
    // when there is one.
    CString text = doc ? doc->GetTitle() + _T(": ") + doc->m_text : CString(_T("(no document)"));
    r.DeflateRect(8, 8);
    dc->DrawText(text, text.GetLength(), &r, DT_LEFT | DT_TOP | DT_WORDBREAK);
}

// Gets its controls from a dialog template. It has no entry for ID_TEST_VIEWWINS, so with a sheet
// active the main frame's handler can enable that command.
CSheetView::CSheetView() : CFormView(IDD_SHEETFORM) {
    MapCommand(ID_TEST_VIEW, &CSheetView::OnViewCommand);
    MapUpdate(ID_TEST_GREY, &CSheetView::OnUpdateGrey);
}

void CSheetView::OnViewCommand() {
    Log("formview", GetDocument()->GetTitle(), ID_TEST_VIEW);
}

// --- frames

CChildFrame::CChildFrame() {
    MapCommand(ID_TEST_CHILD, &CChildFrame::OnChildCommand);
}

void CChildFrame::OnChildCommand() {
    CDocument* doc = GetActiveDocument();
    // Without an active document the name is empty, and the entry has nothing between its two
    // colons.
    Log("child", doc ? doc->GetTitle() : CString(), ID_TEST_CHILD);
}

void CChildFrame::OnUpdateFrameTitle(BOOL addToTitle) {
    // The base class goes first because it writes the title; a star added earlier would be
    // overwritten.
    CMDIChildWnd::OnUpdateFrameTitle(addToTitle);
    CDocument* doc = GetActiveDocument();
    if (doc && doc->IsModified())
        SetWindowText(GetWindowText() + _T("*"));
}

// Watches the modified flag from idle and asks for a new title only when it has flipped, so idle
// passes do not keep redrawing the caption. The && turns the flag into 0 or 1, which keeps the
// comparison with m_lastModified sound.
LRESULT CChildFrame::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    CDocument* doc = GetActiveDocument();
    BOOL modified = doc && doc->IsModified();
    if (modified != m_lastModified) {
        m_lastModified = modified;
        DelayUpdateFrameTitle();
    }
    return CMDIChildWnd::OnIdleUpdateCmdUI(wParam, lParam);
}

CMainFrame::CMainFrame() {
    MapCommand(ID_TEST_FRAME, &CMainFrame::OnFrameCommand);
    MapUpdate(ID_TEST_VIEWWINS, &CMainFrame::OnUpdateViewWins);
    MapUpdate(IDC_BAR_USERS, &CMainFrame::OnUpdateUsers);
    MapUpdate(ID_INDICATOR_TECH, &CMainFrame::OnUpdateTech);
    MapCommand(ID_WINDOW_TILE_HORZ, &CMainFrame::OnWindowTile);
    MapCommand(ID_WINDOW_CASCADE, &CMainFrame::OnWindowCascade);
}

void CMainFrame::OnFrameCommand() {
    Log("frame", CString("main"), ID_TEST_FRAME);
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    // The base class must succeed before the bars are made; here and below, -1 makes the creation
    // of the frame fail.
    if (CMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY))
        return -1;
    static const UINT buttons[] = {ID_FILE_NEW,  ID_FILE_OPEN,      ID_FILE_SAVE,
                                   ID_SEPARATOR, ID_TEST_VIEW,      ID_TEST_GREY,
                                   ID_SEPARATOR, ID_TEST_NOHANDLER, ID_TEST_VIEWWINS};
    // Runs parallel to buttons: entry i is the picture for button i, with an unused 0 where a
    // separator stands. Both arrays and the count 9 must change together.
    static const int images[] = {STD_FILENEW, STD_FILEOPEN,   STD_FILESAVE,
                                 0,           STD_PROPERTIES, STD_DELETE,
                                 0,           STD_FIND,       STD_HELP};
    m_wndToolBar.SendMessage(TB_LOADIMAGES, IDB_STD_SMALL_COLOR,
                             reinterpret_cast<LPARAM>(HINST_COMMCTRL));
    m_wndToolBar.SetButtons(buttons, 9);
    for (int i = 0; i < 9; ++i)
        if (buttons[i] != ID_SEPARATOR)
            m_wndToolBar.SetButtonInfo(i, buttons[i], TBSTYLE_BUTTON, images[i]);
    // Index 4 counts the separator: new 0, open 1, save 2, separator 3, view 4.
    m_wndToolBar.SetButtonText(4, _T("View"));

    if (!m_wndDialogBar.Create(this, IDD_DIALOGBAR, WS_CHILD | WS_VISIBLE | CBRS_TOP,
                               AFX_IDW_DIALOGBAR))
        return -1;
    if (!m_wndReBar.Create(this))
        return -1;
    // The rebar takes windows that already exist, so both bars are created before this point.
    m_wndReBar.AddBar(&m_wndToolBar, nullptr, nullptr, RBBS_CHILDEDGE | RBBS_NOGRIPPER);
    m_wndReBar.AddBar(&m_wndDialogBar, nullptr, nullptr, RBBS_CHILDEDGE | RBBS_NOGRIPPER);

    static const UINT indicators[] = {ID_INDICATOR_TECH, ID_SEPARATOR, ID_INDICATOR_CAPS,
                                      ID_INDICATOR_NUM};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
        return -1;
    // Pane 1 is the separator entry, which serves as the text pane; the text of pane 0 comes from
    // OnUpdateTech.
    m_wndStatusBar.SetPaneText(1, _T("Ready"));
    RecalcLayout();
    return 0;
}

// --- application

CTestApp::CTestApp() {
    MapCommand(ID_TEST_APP, &CTestApp::OnAppCommand);
}

void CTestApp::OnAppCommand() {
    Log("app", CString("app"), ID_TEST_APP);
}

// Records the prompt and returns the next queued answer without showing a box, so a test does not
// block. With IDYES and IDNO queued, the first two calls return those and a third returns
// IDCANCEL.
int CTestApp::DoMessageBox(LPCTSTR prompt, UINT, UINT) {
    m_prompts.push_back(prompt);
    if (m_answers.empty())
        return IDCANCEL;
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

BOOL CTestApp::InitInstance() {
    ::InitCommonControls();
    // Has to come before the settings are loaded, since it decides where in the registry they are
    // kept.
    SetRegistryKey(_T("KvuiTest"));
    LoadStdProfileSettings(4);
    m_pNoteTemplate = new CMultiDocTemplate(IDR_NOTETYPE, RUNTIME_CLASS(CNoteDoc),
                                            RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CNoteView));
    AddDocTemplate(m_pNoteTemplate);
    m_pSheetTemplate = new CMultiDocTemplate(IDR_SHEETTYPE, RUNTIME_CLASS(CSheetDoc),
                                             RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CSheetView));
    AddDocTemplate(m_pSheetTemplate);

    // Held by a unique_ptr only until LoadFrame has decided; on both paths the pointer is
    // released, because the frame deletes itself.
    auto frame = std::make_unique<CMainFrame>();
    if (!frame->LoadFrame(IDR_MAINFRAME)) {
        frame.release(); // a frame that failed to load has deleted itself
        return FALSE;
    }
    m_pMainWnd = frame.release(); // deletes itself when its window goes
    m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
    m_pMainWnd->UpdateWindow();
    RegisterShellFileTypes(TRUE);

    // One new note, and whatever the command line names.
    OnFileNew();
    CCommandLineInfo cmd;
    ParseCommandLine(cmd);
    // An empty command line parses as FileNew, and a new note has been opened above; without this
    // change there would be a second one.
    if (cmd.m_nShellCommand == CCommandLineInfo::FileNew)
        cmd.m_nShellCommand = CCommandLineInfo::FileNothing;
    if (!ProcessShellCommand(cmd))
        return FALSE;
    return TRUE;
}

int CTestApp::ExitInstance() {
    ++m_exitCount;
    return CWinApp::ExitInstance();
}
