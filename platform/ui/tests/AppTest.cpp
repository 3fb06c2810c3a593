// The test application driven through its real windows: start-up, command
// routing, update UI, documents, threads, and a screenshot.
#include "app/TestApp.h"

#include "kvtesting/Artifacts.h"
#include <kvtesting/SlotFolder.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <fstream>
#include <set>
#include <string>

namespace {

// Builds a Windows path with backslashes: for a slot folder "/tmp/x" and the leaf "a.kvn" it gives
// "Z:\tmp\x\a.kvn". Tests compare paths with this result, so they should all be made here.
std::string TmpPath(const char* leaf) {
    std::string p = std::string("Z:") + kvtest::SlotFolder(KVUI_TEST_TMP) + "/" + leaf;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

// An existing file is emptied first. The file closes when f goes out of scope, so the application
// can open it right after the call.
void WriteNote(const std::string& path, const char* text) {
    CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString(text);
}

std::string ReadFirstLine(const std::string& path) {
    CStdioFile f(path.c_str(), CFile::modeRead | CFile::typeText);
    CString line;
    f.ReadString(line);
    return line.GetString();
}

// Usable only between InitInstance and the closing of the main window; the cast itself checks
// nothing.
CMainFrame* MainFrame() {
    return static_cast<CMainFrame*>(theApp.m_pMainWnd);
}

// Counts windows, not documents: a document with two frames counts twice.
int CountMdiChildren() {
    int n = 0;
    for (HWND h = ::GetWindow(MainFrame()->m_hWndMDIClient, GW_CHILD); h;
         h = ::GetWindow(h, GW_HWNDNEXT))
        if (::GetWindow(h, GW_OWNER) == nullptr) // icon titles are owned
            ++n;
    return n;
}

// Searches the open documents of all templates for an exact title. The tests also use the null
// result as proof that a document has closed.
CDocument* FindDoc(const char* title) {
    for (POSITION tp = theApp.GetFirstDocTemplatePosition(); tp;) {
        CDocTemplate* t = theApp.GetNextDocTemplate(tp);
        for (POSITION p = t->GetFirstDocPosition(); p;) {
            CDocument* d = t->GetNextDoc(p);
            if (d->GetTitle() == title)
                return d;
        }
    }
    return nullptr;
}

// The frame of the first view only, which matters when a document has several; null when it has no
// view.
CFrameWnd* FrameOf(CDocument* doc) {
    POSITION p = doc->GetFirstViewPosition();
    return p ? doc->GetNextView(p)->GetParentFrame() : nullptr;
}

// Pumps afterwards, so that activation and the idle update are done before the caller looks at
// anything.
void Activate(CDocument* doc) {
    MainFrame()->MDIActivate(FrameOf(doc));
    PumpAndIdle();
}

// Sent, not posted: the handler has finished on return and its log entry can be checked at once.
// The zero lParam makes it look like a menu command.
void Command(UINT id) {
    MainFrame()->SendMessage(WM_COMMAND, id, 0);
}

// Reads the unnamed default value of a key. A failed read gives a visible text, so that a
// comparison shows "<missing>" in its message.
std::string RegValue(HKEY root, const char* key) {
    char buf[512] = {};
    LONG size = sizeof(buf);
    if (::RegQueryValueA(root, key, buf, &size) != ERROR_SUCCESS)
        return "<missing>";
    return buf;
}

const std::string kRecentKey = "Software\\KvuiTest\\Kvui Test\\Recent File List";

// The program itself, as a second process would run it.
int RunAsProgram(const std::string& role) {
    // The old list is deleted first, so whatever the second start finds was written by this one.
    // The quotes keep a path with spaces one argument.
    if (role == "first") {
        ::RegDeleteKeyA(HKEY_CURRENT_USER, kRecentKey.c_str());
        std::string file = TmpPath("persist.kvn");
        WriteNote(file, "persisted note");
        std::string cmd = "\"" + file + "\"";
        CString line(cmd.c_str());
        if (!AfxWinInit(::GetModuleHandle(nullptr), nullptr, line.GetBuffer(0), SW_SHOW) ||
            !theApp.InitInstance())
            return 10;
        // Posted before Run: the message waits in the queue until the loop starts, and the program
        // then closes in the ordinary way. Run's result becomes the exit code.
        theApp.m_pMainWnd->PostMessage(WM_CLOSE);
        return theApp.Run();
    }
    // Second start: the list is read back and shown in the File menu.
    CString empty;
    // Any role but "first" comes here. The command line is empty, so no file is opened and the
    // recent list can come only from what was stored.
    if (!AfxWinInit(::GetModuleHandle(nullptr), nullptr, empty.GetBuffer(0), SW_SHOW) ||
        !theApp.InitInstance())
        return 20;
    // A failed check is remembered instead of returned, so that the program still shuts down
    // normally. The codes tell the parent where it failed: 10 and 20 for the start, 21 for the
    // list, 22 for the menu.
    int code = 0;
    CString expected(TmpPath("persist.kvn").c_str());
    if (!theApp.m_pRecentFileList || theApp.m_pRecentFileList->GetCount() < 1 ||
        (*theApp.m_pRecentFileList)[0].CompareNoCase(expected) != 0)
        code = 21;
    HMENU file = ::GetSubMenu(::GetMenu(theApp.m_pMainWnd->m_hWnd), 0);
    // Stands in for a user opening the menu, as the recent files are put in at that moment.
    theApp.m_pMainWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    char text[512] = {};
    ::GetMenuStringA(file, ID_FILE_MRU_FIRST, text, sizeof(text), MF_BYCOMMAND);
    // Checked only if the list was right, so that code 21 is not overwritten by its consequence.
    if (code == 0 && std::string(text).find("persist.kvn") == std::string::npos)
        code = 22;
    theApp.m_pMainWnd->PostMessage(WM_CLOSE);
    int run = theApp.Run();
    return code ? code : run;
}

// The running application shared by the in-process tests.
class AppEnvironment : public ::testing::Environment {
public:
    // Files and registry must be ready before InitInstance, which opens the file on the command
    // line and registers the document types. Deleting ".kvn" leaves that extension free to be
    // claimed. All tests in this process share the application started here, so each one has to
    // leave "Note1" and "cmdline.kvn" open and unmodified.
    void SetUp() override {
        WriteNote(TmpPath("cmdline.kvn"), "from the command line");
        WriteNote(TmpPath("bad.kvn"), "BAD note");
        // A foreign owner of ".kvs" must keep it.
        ::RegSetValueA(HKEY_CLASSES_ROOT, ".kvs", REG_SZ, "Other.Sheet", 0);
        ::RegDeleteKeyA(HKEY_CLASSES_ROOT, ".kvn");
        std::string cmd = "\"" + TmpPath("cmdline.kvn") + "\"";
        m_cmd = cmd.c_str();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(nullptr), nullptr, m_cmd.GetBuffer(0), SW_SHOW));
        ASSERT_TRUE(theApp.InitInstance());
        PumpAndIdle();
    }
    void TearDown() override {
        if (theApp.m_pMainWnd) {
            // Modified documents may ask on closing; the queued answers let the shutdown go on
            // without a user. Twenty is simply more than the tests leave open.
            theApp.m_answers.assign(20, IDNO);
            theApp.m_pMainWnd->SendMessage(WM_CLOSE);
            PumpAndIdle();
        }
        // Called by hand, since the test process never enters Run.
        theApp.ExitInstance();
    }

private:
    // A member because the application is given a pointer into this string's buffer, which has to
    // outlive SetUp.
    CString m_cmd;
};

// Needs the application as it was just started: the two children are the new "Note1" and the file
// from the command line.
TEST(Startup, TwoTemplatesMainFrameBarsAndTwoDocuments) {
    int templates = 0;
    // GetNextDocTemplate advances p itself; its result is not needed for counting.
    for (POSITION p = theApp.GetFirstDocTemplatePosition(); p; theApp.GetNextDocTemplate(p))
        ++templates;
    EXPECT_EQ(templates, 2);
    ASSERT_NE(MainFrame(), nullptr);
    EXPECT_TRUE(MainFrame()->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)));
    EXPECT_STREQ(MainFrame()->GetRuntimeClass()->m_lpszClassName, "CMainFrame");
    EXPECT_TRUE(::IsWindowVisible(MainFrame()->m_wndToolBar.m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(MainFrame()->m_wndStatusBar.m_hWnd));
    EXPECT_EQ(MainFrame()->GetControlBar(AFX_IDW_STATUS_BAR), &MainFrame()->m_wndStatusBar);
    EXPECT_EQ(CountMdiChildren(), 2);
    CDocument* fresh = FindDoc("Note1");
    CDocument* fromFile = FindDoc("cmdline.kvn");
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(fresh->GetPathName().IsEmpty());
    // Paths are compared without regard to case, as Windows file names are.
    EXPECT_EQ(fromFile->GetPathName().CompareNoCase(TmpPath("cmdline.kvn").c_str()), 0);
    EXPECT_STREQ(static_cast<CNoteDoc*>(fromFile)->m_text, "from the command line");
    EXPECT_TRUE(FrameOf(fromFile)->IsKindOf(RUNTIME_CLASS(CChildFrame)));
    // The file the program opened heads the recent list.
    ASSERT_NE(theApp.m_pRecentFileList, nullptr);
    EXPECT_EQ((*theApp.m_pRecentFileList)[0].CompareNoCase(TmpPath("cmdline.kvn").c_str()), 0);
}

// The counterpart of the registry set-up in SetUp: ".kvn" was free and now belongs to the program,
// ".kvs" had an owner and still has it. The quotes around %1 keep a path with spaces together when
// the shell starts the program.
TEST(Startup, ShellTypesFromDocumentStringsClaimOnlyFreeExtensions) {
    EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, "KvuiTest.Note"), "Kvui Test Note");
    EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, ".kvn"), "KvuiTest.Note");
    EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, ".kvs"), "Other.Sheet");
    std::string open = RegValue(HKEY_CLASSES_ROOT, "KvuiTest.Note\\shell\\open\\command");
    EXPECT_NE(open.find("\"%1\""), std::string::npos) << open;
    std::string print = RegValue(HKEY_CLASSES_ROOT, "KvuiTest.Note\\shell\\print\\command");
    EXPECT_NE(print.find("/p \"%1\""), std::string::npos) << print;
}

TEST(Startup, RecentFileListPersistsAcrossStarts) {
    char exe[MAX_PATH];
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // Starts this same executable twice; the role in the inherited environment makes main run the
    // program instead of the tests. The variable is set just before each start and removed just
    // after, so it does not stay in the test process.
    for (const char* role : {"first", "second"}) {
        ::SetEnvironmentVariableA("KVUI_TESTAPP_ROLE", role);
        STARTUPINFOA si{sizeof(si)};
        PROCESS_INFORMATION pi{};
        // CreateProcess takes a command line it may write to, hence a string of our own and
        // data().
        std::string cmd = std::string("\"") + exe + "\"";
        ASSERT_TRUE(::CreateProcessA(exe, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &si, &pi));
        ::SetEnvironmentVariableA("KVUI_TESTAPP_ROLE", nullptr);
        // A child that hangs fails the test after a minute instead of blocking the run.
        ASSERT_EQ(::WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0) << role;
        // Starts as a value no role returns, so a failed query can't pass for success.
        DWORD code = 99;
        ::GetExitCodeProcess(pi.hProcess, &code);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        EXPECT_EQ(code, 0u) << role;
    }
    HKEY key;
    ASSERT_EQ(::RegOpenKeyA(HKEY_CURRENT_USER, kRecentKey.c_str(), &key), ERROR_SUCCESS);
    char value[MAX_PATH] = {};
    DWORD size = sizeof(value);
    // The second start opened no file, so the first one's file must still head the stored list.
    EXPECT_EQ(
        ::RegQueryValueExA(key, "File1", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
        ERROR_SUCCESS);
    ::RegCloseKey(key);
    EXPECT_EQ(CString(value).CompareNoCase(TmpPath("persist.kvn").c_str()), 0) << value;
}

TEST(Routing, EachCommandReachesExactlyItsHandlerInTheActiveChild) {
    CDocument* fromFile = FindDoc("cmdline.kvn");
    CDocument* fresh = FindDoc("Note1");
    ASSERT_TRUE(fromFile && fresh);
    Activate(fromFile);
    HandlerLog().clear();
    for (UINT id : {ID_TEST_VIEW, ID_TEST_DOC, ID_TEST_CHILD, ID_TEST_FRAME, ID_TEST_APP})
        Command(id);
    // The whole log is compared, so a command handled twice, by a second target or in the inactive
    // child would show as an extra or different entry.
    EXPECT_EQ(HandlerLog(), (std::vector<std::string>{
                                "view:cmdline.kvn:32771", "doc:cmdline.kvn:32772",
                                "child:cmdline.kvn:32776", "frame:main:32773", "app:app:32774"}));
    // The same two commands again, with only the active child changed, must now name the other
    // document.
    Activate(fresh);
    HandlerLog().clear();
    Command(ID_TEST_VIEW);
    Command(ID_TEST_DOC);
    EXPECT_EQ(HandlerLog(), (std::vector<std::string>{"view:Note1:32771", "doc:Note1:32772"}));

    // A form view of the other template takes the view command; its document has none.
    CDocument* sheet = theApp.m_pSheetTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(sheet, nullptr);
    PumpAndIdle();
    HandlerLog().clear();
    Command(ID_TEST_VIEW);
    Command(ID_TEST_DOC);
    // One entry for two commands: the document command found no handler and left no trace.
    EXPECT_EQ(HandlerLog(), (std::vector<std::string>{"formview:Sheet1:32771"}));
    CFrameWnd* sheetFrame = FrameOf(sheet);
    ASSERT_NE(sheetFrame, nullptr);
    EXPECT_NE(sheetFrame->GetDlgItem(AFX_IDW_PANE_FIRST)->GetDlgItem(IDC_SHEET_EDIT), nullptr);
    // Closed again, so that the later tests find the same children as before.
    sheetFrame->SendMessage(WM_CLOSE);
    PumpAndIdle();
    EXPECT_EQ(FindDoc("Sheet1"), nullptr);
}

// Checks states that nobody sets directly: they come from the update handlers, run at idle time
// for the tool bar and on opening for a menu. The active child matters, because its view's
// handlers take part.
TEST(UpdateUI, IdleUpdateGreysToolBarButtonsAndMenuItems) {
    Activate(FindDoc("cmdline.kvn"));
    PumpAndIdle();
    CToolBar& bar = MainFrame()->m_wndToolBar;
    // Asks by command id, not by button position, so separators don't matter.
    auto enabled = [&](UINT id) {
        return (bar.SendMessage(TB_GETSTATE, id) & TBSTATE_ENABLED) != 0;
    };
    EXPECT_TRUE(enabled(ID_TEST_VIEW));
    EXPECT_FALSE(enabled(ID_TEST_GREY));      // the view's handler greys it
    EXPECT_FALSE(enabled(ID_TEST_NOHANDLER)); // nobody handles it
    EXPECT_FALSE(enabled(ID_TEST_VIEWWINS));  // the view's handler beats the frame's
    EXPECT_TRUE(enabled(ID_FILE_SAVE));       // the document's framework command
    EXPECT_STREQ(bar.GetButtonText(4), "View");
    // Dialog-bar controls: 1007 greyed by the frame, 1008 has no handler.
    EXPECT_FALSE(
        ::IsWindowEnabled(::GetDlgItem(MainFrame()->m_wndDialogBar.m_hWnd, IDC_BAR_USERS)));
    EXPECT_FALSE(
        ::IsWindowEnabled(::GetDlgItem(MainFrame()->m_wndDialogBar.m_hWnd, IDC_BAR_ORPHAN)));
    // Status panes: the update handler's text; prompts only into the pane with id 0.
    CStatusBar& status = MainFrame()->m_wndStatusBar;
    EXPECT_STREQ(status.GetPaneText(0), "Technician: Ada");
    // The prompt appears in pane 1, and pane 0 has to keep its text, since only its own update
    // handler may write there.
    MainFrame()->SetMessageText(ID_TEST_VIEW);
    EXPECT_STREQ(status.GetPaneText(1), "Handled by the active view");
    EXPECT_STREQ(status.GetPaneText(0), "Technician: Ada");

    // Tool tips and fly-by prompts of the tool bar's buttons.
    NMTTDISPINFOA tip{};
    // The notification a tool tip control would send, made by hand. The same id gives the long
    // prompt above and the short tip "View" here.
    tip.hdr = NMHDR{nullptr, ID_TEST_VIEW, static_cast<UINT>(TTN_NEEDTEXTA)};
    MainFrame()->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    EXPECT_STREQ(tip.szText, "View");
    NMTBHOTITEM hot{};
    hot.hdr = NMHDR{bar.m_hWnd, AFX_IDW_TOOLBAR, static_cast<UINT>(TBN_HOTITEMCHANGE)};
    // Moving onto a button shows its prompt; the same message with HICF_LEAVING stands for the
    // mouse moving away and must bring back "Ready".
    hot.idNew = ID_TEST_DOC;
    MainFrame()->SendMessage(WM_NOTIFY, AFX_IDW_TOOLBAR, reinterpret_cast<LPARAM>(&hot));
    EXPECT_STREQ(status.GetPaneText(1), "Handled by the document");
    hot.dwFlags = HICF_LEAVING;
    MainFrame()->SendMessage(WM_NOTIFY, AFX_IDW_TOOLBAR, reinterpret_cast<LPARAM>(&hot));
    EXPECT_STREQ(status.GetPaneText(1), "Ready");
    EXPECT_STREQ(status.GetPaneText(0), "Technician: Ada");

    HMENU menu = ::GetMenu(MainFrame()->m_hWnd);
    HMENU test = ::GetSubMenu(menu, 1);
    ASSERT_NE(test, nullptr);
    // Position 1 in the low word, and 0 in the high word for a menu that is not the window menu.
    MainFrame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(test), MAKELPARAM(1, 0));
    EXPECT_TRUE(::GetMenuState(test, ID_TEST_GREY, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(::GetMenuState(test, ID_TEST_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(::GetMenuState(test, ID_TEST_VIEW, MF_BYCOMMAND) & MF_GRAYED);
    // A disabled command sent anyway is dropped.
    HandlerLog().clear();
    Command(ID_TEST_GREY);
    EXPECT_TRUE(HandlerLog().empty());
    // The File menu gets the recent files.
    HMENU file = ::GetSubMenu(menu, 0);
    // The name added last comes first, so "cmdline.kvn" is expected in the first recent item.
    theApp.AddToRecentFileList(TmpPath("second.kvn").c_str());
    theApp.AddToRecentFileList(TmpPath("cmdline.kvn").c_str());
    ::EnableMenuItem(file, ID_APP_EXIT, MF_BYCOMMAND | MF_GRAYED);
    // Exit was greyed by hand just before. Finding it enabled below proves that the update went on
    // past the recent files it inserted, though they changed the number of items.
    MainFrame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    char text[512] = {};
    ::GetMenuStringA(file, ID_FILE_MRU_FIRST, text, sizeof(text), MF_BYCOMMAND);
    EXPECT_NE(std::string(text).find("cmdline.kvn"), std::string::npos) << text;
    // Items after the list are still updated: Exit has a handler, so it stays enabled.
    int items = ::GetMenuItemCount(file);
    EXPECT_EQ(::GetMenuItemID(file, items - 1), static_cast<UINT>(ID_APP_EXIT));
    EXPECT_FALSE(::GetMenuState(file, ID_APP_EXIT, MF_BYCOMMAND) & MF_GRAYED);
}

// Takes one modified document through Cancel and then No, and a second one through Yes. m_answers
// supplies the replies and m_prompts records the questions, so no box appears.
TEST(Documents, ModifiedTitleAndClosePromptHonoursTheAnswer) {
    theApp.OnFileNew();
    PumpAndIdle();
    CDocument* doc = FindDoc("Note2");
    ASSERT_NE(doc, nullptr);
    CFrameWnd* frame = FrameOf(doc);
    // The handle is kept because the frame object is gone after a successful close, while IsWindow
    // can still be asked about the handle.
    HWND frameWnd = frame->m_hWnd;
    EXPECT_STREQ(frame->GetWindowText(), "Note2");
    // The framework's own calls (OnNewDocument) reach the document's override.
    EXPECT_GE(static_cast<CNoteDoc*>(doc)->m_flagCalls, 1);
    // The star in the title is brought up to date at idle time, hence the pump before the check.
    Command(ID_TEST_MODIFY);
    PumpAndIdle();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_STREQ(frame->GetWindowText(), "Note2*");

    int children = CountMdiChildren();
    theApp.m_prompts.clear();
    theApp.m_answers = {IDCANCEL};
    ::SendMessage(frameWnd, WM_CLOSE, 0, 0);
    PumpAndIdle();
    // Exactly one question: asking twice for one document would also be an error.
    ASSERT_EQ(theApp.m_prompts.size(), 1u);
    EXPECT_EQ(theApp.m_prompts[0], "Save changes to Note2?");
    EXPECT_TRUE(::IsWindow(frameWnd));
    EXPECT_EQ(FindDoc("Note2"), doc);

    // The document is still modified after Cancel, so the second close asks again.
    theApp.m_answers = {IDNO};
    ::SendMessage(frameWnd, WM_CLOSE, 0, 0);
    PumpAndIdle();
    EXPECT_FALSE(::IsWindow(frameWnd));
    EXPECT_EQ(FindDoc("Note2"), nullptr);
    EXPECT_EQ(CountMdiChildren(), children - 1);

    // Yes saves through the document before it closes.
    std::string path = TmpPath("tosave.kvn");
    // The file starts with other text, so reading "SAVED" at the end proves that the answer Yes
    // really wrote it.
    WriteNote(path, "original");
    CDocument* saved = theApp.OpenDocumentFile(path.c_str());
    ASSERT_NE(saved, nullptr);
    saved->SetModifiedFlag(TRUE);
    HWND savedFrame = FrameOf(saved)->m_hWnd;
    theApp.m_prompts.clear();
    theApp.m_answers = {IDYES};
    ::SendMessage(savedFrame, WM_CLOSE, 0, 0);
    PumpAndIdle();
    ASSERT_EQ(theApp.m_prompts.size(), 1u);
    EXPECT_EQ(theApp.m_prompts[0], "Save changes to tosave.kvn?");
    EXPECT_FALSE(::IsWindow(savedFrame));
    EXPECT_EQ(ReadFirstLine(path), "SAVED");
}

// A name too long for the full-path form stays whole: cut short it would
// name another file; a short one becomes its full path.
TEST(Documents, PathNamesAreKeptWhole) {
    // 3 + 300 + 11 = 314 characters, well over MAX_PATH, which is 260.
    const std::string longPath = "Z:\\" + std::string(300, 'a') + "\\record.kvn";
    CNoteDoc doc;
    doc.SetPathName(longPath.c_str(), FALSE);
    EXPECT_EQ(std::string(doc.GetPathName()), longPath);
    EXPECT_STREQ(doc.GetTitle(), "record.kvn");
    doc.SetPathName("short.kvn", FALSE);
    // The expected path depends on the current directory, so it is asked for instead of being
    // written out.
    char full[MAX_PATH] = {};
    ::GetFullPathNameA("short.kvn", MAX_PATH, full, nullptr);
    EXPECT_STREQ(doc.GetPathName(), full);
    EXPECT_STREQ(doc.GetTitle(), "short.kvn");
}

// Tries a file that exists but is refused, the "BAD note" from SetUp, and one that doesn't exist.
// The counts taken beforehand show whether a half-made frame or document was left behind.
TEST(Documents, FailingOpenLeavesNoFrameOrDocument) {
    int children = CountMdiChildren();
    int docs = theApp.GetOpenDocumentCount();
    EXPECT_EQ(theApp.OpenDocumentFile(TmpPath("bad.kvn").c_str()), nullptr);
    PumpAndIdle();
    EXPECT_EQ(CountMdiChildren(), children);
    EXPECT_EQ(theApp.GetOpenDocumentCount(), docs);
    EXPECT_EQ(theApp.OpenDocumentFile(TmpPath("missing.kvn").c_str()), nullptr);
    EXPECT_EQ(CountMdiChildren(), children);
    // Opening an open file again brings back the same document.
    EXPECT_EQ(theApp.OpenDocumentFile(TmpPath("cmdline.kvn").c_str()), FindDoc("cmdline.kvn"));
    EXPECT_EQ(CountMdiChildren(), children);
}

class CAutoCommandLine : public CCommandLineInfo {
public:
    // Records every argument, then keeps "auto" for itself and hands the rest to the base class.
    // Without that call, the print switch and the file name would never reach the base class's
    // fields.
    void ParseParam(LPCTSTR param, BOOL isFlag, BOOL isLast) override {
        CString entry;
        entry.Format("%s|%d|%d", param, isFlag, isLast);
        seen.push_back(entry.GetString());
        if (isFlag && CString(param).CompareNoCase("auto") == 0)
            autoMode = true;
        else
            CCommandLineInfo::ParseParam(param, isFlag, isLast);
    }
    std::vector<std::string> seen;
    bool autoMode = false;
};

TEST(Startup, DerivedCommandLineInfoGetsEachArgumentWithoutItsMarker) {
    CAutoCommandLine info;
    LPTSTR saved = theApp.m_lpCmdLine;
    // Mixes both switch markers, upper case and a quoted path with a space. Entries read as text,
    // flag, last: "AUTO|1|0" is a switch with more to follow, and the path ends in "0|1".
    CString line("/AUTO -p \"Z:\\with space\\file.kvn\"");
    theApp.m_lpCmdLine = line.GetBuffer(0);
    theApp.ParseCommandLine(info);
    // Put back at once, since line's buffer goes away with this test and the application lives on.
    theApp.m_lpCmdLine = saved;
    EXPECT_EQ(info.seen,
              (std::vector<std::string>{"AUTO|1|0", "p|1|0", "Z:\\with space\\file.kvn|0|1"}));
    EXPECT_TRUE(info.autoMode);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrint);
    EXPECT_STREQ(info.m_strFileName, "Z:\\with space\\file.kvn");
}

TEST(Frames, HandMadeFrameTakesTheViewClassFromItsTemplate) {
    CDocument* doc = FindDoc("Note1");
    ASSERT_NE(doc, nullptr);
    // Counted before and after, because the number of views on the shared document is not fixed
    // here.
    int viewsBefore = 0;
    for (POSITION p = doc->GetFirstViewPosition(); p; doc->GetNextView(p))
        ++viewsBefore;
    CCreateContext context;
    context.m_pNewDocTemplate = theApp.m_pNoteTemplate; // no view class given
    context.m_pCurrentDoc = doc;
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(RUNTIME_CLASS(CChildFrame)->CreateObject());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->LoadFrame(IDR_NOTETYPE, WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                                 nullptr, &context));
    frame->InitialUpdateFrame(doc, TRUE);
    PumpAndIdle();
    // Gives only an object already tied to the window, so a result proves that the frame made a
    // real view object.
    CWnd* pane = CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsKindOf(RUNTIME_CLASS(CNoteView)));
    EXPECT_EQ(static_cast<CView*>(pane)->GetDocument(), doc);
    int viewsWith = 0;
    for (POSITION p = doc->GetFirstViewPosition(); p; doc->GetNextView(p))
        ++viewsWith;
    EXPECT_EQ(viewsWith, viewsBefore + 1);
    // Closing one of two frames of a modified document asks nothing and keeps it.
    doc->SetModifiedFlag(TRUE);
    theApp.m_prompts.clear();
    HWND h = frame->m_hWnd;
    ::SendMessage(h, WM_CLOSE, 0, 0);
    PumpAndIdle();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_TRUE(theApp.m_prompts.empty());
    EXPECT_EQ(FindDoc("Note1"), doc);
    // Reset, or the next test that closes something would be asked about this document.
    doc->SetModifiedFlag(FALSE);
}

TEST(Frames, FormViewMadeByHandStaysHiddenUntilShown) {
    CFrameWnd* frame = FrameOf(FindDoc("Note1"));
    ASSERT_NE(frame, nullptr);
    CWnd* made = dynamic_cast<CWnd*>(RUNTIME_CLASS(CSheetView)->CreateObject());
    ASSERT_NE(made, nullptr);
    // Created without WS_VISIBLE, and the view has to respect that although its content comes from
    // a dialog template.
    ASSERT_TRUE(made->Create(nullptr, _T(""), WS_CHILD, CRect(5, 5, 205, 105), frame, 4321));
    // Needed for the last check, when the object no longer exists.
    HWND h = made->m_hWnd;
    EXPECT_FALSE(::IsWindowVisible(h));
    EXPECT_EQ(::GetParent(h), frame->m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(h), 4321);
    EXPECT_NE(::GetDlgItem(h, IDC_SHEET_EDIT), nullptr);
    made->ShowWindow(SW_SHOW);
    EXPECT_TRUE(::IsWindowVisible(h));
    made->DestroyWindow(); // the view deletes itself
    EXPECT_FALSE(::IsWindow(h));
}

// Cancel at the one prompt has to stop the whole shutdown: the main window, all children and the
// application's pointer to it survive.
TEST(Frames, ClosingTheMainFrameAsksForModifiedDocumentsAndCancelKeepsAll) {
    CDocument* doc = FindDoc("Note1");
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);
    int children = CountMdiChildren();
    theApp.m_prompts.clear();
    theApp.m_answers = {IDCANCEL};
    MainFrame()->SendMessage(WM_CLOSE);
    PumpAndIdle();
    ASSERT_NE(theApp.m_pMainWnd, nullptr);
    EXPECT_TRUE(::IsWindow(MainFrame()->m_hWnd));
    EXPECT_EQ(CountMdiChildren(), children);
    ASSERT_EQ(theApp.m_prompts.size(), 1u);
    EXPECT_EQ(theApp.m_prompts[0], "Save changes to Note1?");
    // Without this, closing the application in TearDown would ask about the document once more.
    doc->SetModifiedFlag(FALSE);
}

TEST(Frames, WindowListGoesOnlyIntoThePopupWithWindowCommands) {
    Activate(FindDoc("Note1"));
    HMENU menu = ::GetMenu(MainFrame()->m_hWnd);
    // An item that opens a submenu has the id -1, which as a UINT is above AFX_IDM_FIRST_MDICHILD,
    // so it has to be ruled out separately.
    auto holdsChildList = [](HMENU popup) {
        for (int i = 0; i < ::GetMenuItemCount(popup); ++i)
            if (::GetMenuItemID(popup, i) >= AFX_IDM_FIRST_MDICHILD &&
                ::GetMenuItemID(popup, i) != static_cast<UINT>(-1))
                return true;
        return false;
    };
    EXPECT_FALSE(holdsChildList(::GetSubMenu(menu, 0)));
    EXPECT_FALSE(holdsChildList(::GetSubMenu(menu, 1)));
    EXPECT_TRUE(holdsChildList(::GetSubMenu(menu, 2)));
}

// Written by the answering thread and read by the test only after it has waited for that thread to
// end.
struct BoxSeen {
    HWND owner = nullptr;
    bool found = false;
};

// Looks for the box up to 200 times, 50 ms apart, about 10 seconds in all. That is less than the
// 15 seconds the test waits, so the thread has ended by then even if no box ever appears.
UINT AnswerBox(LPVOID param) {
    auto* s = static_cast<BoxSeen*>(param);
    for (int i = 0; i < 200 && !s->found; ++i) {
        HWND box = ::FindWindowA("#32770", "Kvui Test");
        if (box) {
            s->found = true;
            // Read before the answer is posted, since the box may be gone right afterwards.
            s->owner = ::GetWindow(box, GW_OWNER);
            ::PostMessage(box, WM_COMMAND, IDNO, 0);
            break;
        }
        ::Sleep(50);
    }
    return 0;
}

TEST(ControlBars, ToolBarFromItsResourceAndBitmap) {
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(MainFrame(), TBSTYLE_FLAT, WS_CHILD | CBRS_ALIGN_TOP, CRect(), 4000));
    ASSERT_TRUE(bar.LoadToolBar(IDR_TOOLBAR2));
    ASSERT_EQ(bar.GetCount(), 3);
    EXPECT_EQ(bar.GetItemID(0), static_cast<UINT>(ID_TEST_VIEW));
    EXPECT_EQ(bar.GetItemID(1), static_cast<UINT>(ID_SEPARATOR));
    EXPECT_EQ(bar.GetItemID(2), static_cast<UINT>(ID_TEST_DOC));
    // The index counts the separator, the image number does not: the second real button has index
    // 2 but image 1.
    EXPECT_EQ(bar.CommandToIndex(ID_TEST_DOC), 2);
    UINT id, style;
    int image;
    bar.GetButtonInfo(2, id, style, image);
    EXPECT_EQ(image, 1);
    EXPECT_EQ(MainFrame()->GetControlBar(4000), &bar);
    EXPECT_FALSE(bar.LoadToolBar(4242)) << "no such resource";
    // Destroyed while bar still exists; the frame must then no longer find it under its id.
    bar.DestroyWindow();
    EXPECT_EQ(MainFrame()->GetControlBar(4000), nullptr);
}

TEST(MessageBoxes, TheRealBoxHasTheProgramsTitleAndTheMainWindowAsOwner) {
    HWND main = MainFrame()->m_hWnd;
    BoxSeen seen;
    // Another thread finds the box and answers it, as a user would.
    CWinThread* answerer =
        AfxBeginThread(&AnswerBox, &seen, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(answerer, nullptr);
    // Set while the thread is still suspended. Otherwise the object could delete itself at the
    // thread's end, and both the wait and the unique_ptr would use a dead object.
    answerer->m_bAutoDelete = FALSE;
    answerer->ResumeThread();
    std::unique_ptr<CWinThread> hold(answerer);
    // The qualified name calls the framework's own version directly, past any override in the test
    // application that would answer without showing a box.
    int answer = theApp.CWinApp::DoMessageBox(_T("Really?"), MB_YESNO, 0);
    // Waits on the thread's handle before seen is read, which also keeps seen alive for as long as
    // the thread uses it.
    EXPECT_EQ(::WaitForSingleObject(*answerer, 15000), WAIT_OBJECT_0);
    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.owner, main);
    EXPECT_EQ(answer, IDNO);
}

// Copies the window from the screen, so it is moved to the corner, redrawn at once and given time
// to appear. The picture is written before the last checks, so a failing run leaves it to look at.
TEST(Screenshot, MainFrameWithTwoChildrenToolBarAndStatusBar) {
    MainFrame()->MoveWindow(0, 0, 800, 560);
    Command(ID_WINDOW_TILE_HORZ);
    PumpAndIdle();
    ::RedrawWindow(MainFrame()->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    ::Sleep(300);
    PumpAndIdle();
    CRect r;
    MainFrame()->GetWindowRect(&r);
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = r.Width();
    // A positive height means rows from bottom to top, the order of a BMP file, so the bits can be
    // written unchanged.
    bi.bmiHeader.biHeight = r.Height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ASSERT_TRUE(::BitBlt(mem, 0, 0, r.Width(), r.Height(), screen, r.left, r.top, SRCCOPY));
    ::GdiFlush();
    // Rows are padded to a multiple of four bytes: 800 pixels take 2400 bytes as they are, 801
    // would take 2403 and be padded to 2404.
    int stride = (r.Width() * 3 + 3) & ~3;
    size_t bytes = static_cast<size_t>(stride) * r.Height();
    std::set<unsigned> colours;
    const unsigned char* p = static_cast<const unsigned char*>(bits);
    // Samples every seventh pixel, three bytes each, which is plenty to tell a drawn window from
    // an empty one. The bits may be read because GdiFlush has finished the copy.
    for (size_t i = 0; i + 2 < bytes; i += 3 * 7)
        colours.insert(p[i] | (p[i + 1] << 8) | (p[i + 2] << 16));
    const std::string out = kvtest::ArtifactPath("kvui_testapp.bmp");
    std::ofstream f(out, std::ios::binary);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    // The pixels follow both headers directly, at 14 + 40 = 54 bytes.
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = static_cast<DWORD>(fh.bfOffBits + bytes);
    f.write(reinterpret_cast<const char*>(&fh), sizeof(fh));
    f.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof(bi.bmiHeader));
    f.write(static_cast<const char*>(bits), static_cast<std::streamsize>(bytes));
    f.close();
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    // Checked after close, so that an error on the final flush counts too.
    EXPECT_TRUE(f.good());
    EXPECT_GT(colours.size(), 8u) << "the capture looks blank";
}

} // namespace

int main(int argc, char** argv) {
    char role[32] = {};
    // Has to come before the test framework starts: a child process with a role runs the program
    // once and returns its code, without running tests or starting more children.
    if (::GetEnvironmentVariableA("KVUI_TESTAPP_ROLE", role, sizeof(role)) > 0)
        return RunAsProgram(role);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);
    return RUN_ALL_TESTS();
}
