// A small MDI program on the framework: two document templates (notes in
// plain views, sheets in form views), a main frame with tool bar, status
// bar, rebar and dialog bar, and handlers on every level of the command chain.
#pragma once

#include "kvui/kvui.h"
#include "TestAppIds.h"

#include <deque>
#include <string>
#include <vector>

// Who handled what, in order ("view:Note1:32771").
std::vector<std::string>& HandlerLog();

class CNoteDoc : public CDocument {
public:
    CNoteDoc();
    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL OnSaveDocument(LPCTSTR path) override;
    void OnDocCommand();
    void OnModify() { SetModifiedFlag(TRUE); }
    // Counts every change of the flag, the framework's own included.
    void SetModifiedFlag(BOOL modified = TRUE) override {
        ++m_flagCalls;
        CDocument::SetModifiedFlag(modified);
    }
    CString m_text;
    int m_flagCalls = 0;
};

class CNoteView : public CView {
public:
    CNoteView();
    void OnDraw(CDC* dc) override;
    void OnViewCommand();
    void OnUpdateGrey(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateViewWins(CCmdUI* ui) { ui->Enable(FALSE); }
};

class CSheetDoc : public CDocument {};

class CSheetView : public CFormView {
public:
    CSheetView();
    void OnViewCommand();
    void OnUpdateGrey(CCmdUI* ui) { ui->Enable(FALSE); }
};

class CChildFrame : public CMDIChildWnd {
public:
    CChildFrame();
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    void OnChildCommand();

private:
    BOOL m_lastModified = FALSE;
};

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame();
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnFrameCommand();
    void OnUpdateViewWins(CCmdUI* ui) { ui->Enable(TRUE); }
    void OnUpdateUsers(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateTech(CCmdUI* ui) { ui->SetText(_T("Technician: Ada")); }
    void OnWindowTile() { MDITile(); }
    void OnWindowCascade() { MDICascade(); }

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    CReBar m_wndReBar;
    CDialogBar m_wndDialogBar;
};

class CTestApp : public CWinApp {
public:
    CTestApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
    int DoMessageBox(LPCTSTR prompt, UINT type, UINT promptId) override;
    void OnAppCommand();

    // Answers for the next message boxes; an empty queue answers IDCANCEL.
    std::deque<int> m_answers;
    std::vector<std::string> m_prompts;
    CMultiDocTemplate* m_pNoteTemplate = nullptr;
    CMultiDocTemplate* m_pSheetTemplate = nullptr;
    int m_exitCount = 0;
};

extern CTestApp theApp;

// Runs messages and idle work until nothing is left.
void PumpAndIdle();
