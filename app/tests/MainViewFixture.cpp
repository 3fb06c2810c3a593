/*
 * Builds the windows the tabbed view tests run in, takes them down again and serves messages so
 * that timers can fire. SetUp makes the frame, then the document, then the view, which gets the
 * document through its create context. TearDown goes the other way: the frame takes the view with
 * it, and the document is released last because the view uses it.
 */
#include "MainViewFixture.h"

#include "kvui/CDocTemplate.h"

#include <chrono>

namespace kvtest {

void Pump(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        // Empties the queue, then waits up to 10 ms for new input, so the loop neither spins nor
        // oversleeps.
        MSG m;
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

bool PumpUntil(bool (*done)(void*), void* data, int boundMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    // The condition is checked before any waiting, so one that already holds returns true at once.
    while (!done(data)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        Pump(10);
    }
    return true;
}

void TestTabbedView::CreatePages() {
    CRect r(0, 0, 100, 100);
    auto ro = std::make_unique<FakeROViewerPage>();
    if (ro->CreateEx(0, nullptr, "RO Viewer", WS_CHILD | WS_CAPTION | WS_TABSTOP, r, GetTabCtrl(),
                     157)) {
        // The pointer is noted before release() gives the page away. If the window cannot be
        // created, roPage stays null and no tab is added.
        roPage = ro.get();
        AddPage(ro.release(), kPageROViewer, -1);
    }
    auto diag = std::make_unique<FakeDiagnosticsPage>();
    if (diag->CreateEx(0, nullptr, "Diagnostics", WS_CHILD | WS_TABSTOP, r, GetTabCtrl(), 160)) {
        diagPage = diag.get();
        AddPage(diag.release(), kPageDiagnostics, -1);
    }
}

void MainViewTest::SetUp() {
    ScriptedMessageBoxes::Get().Reset();
    frame = new TestMainFrame; // frames delete themselves with their window
    BOOL made = frame->Create(nullptr, "Main View Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CRect(0, 0, 800, 600));
    ASSERT_TRUE(made) << ::GetLastError();
    AfxGetApp()->m_pMainWnd = frame;
    doc = std::make_unique<TestRODocument>();
    doc->m_bAutoDelete = FALSE; // the test owns it
    view = new TestTabbedView;
    CCreateContext context;
    context.m_pCurrentDoc = doc.get();
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 560), frame,
                             AFX_IDW_PANE_FIRST, &context));
    frame->SetActiveView(view);
    frame->RecalcLayout();
}

void MainViewTest::TearDown() {
    // Not the main window any more: destroying that would end the thread's loop.
    AfxGetApp()->m_pMainWnd = nullptr;
    if (frame && ::IsWindow(frame->m_hWnd))
        frame->DestroyWindow();
    frame = nullptr;
    view = nullptr;
    doc.reset();
}

void MainViewTest::Command(UINT id) {
    // Goes straight to the handler without asking the update handler, so a disabled command runs
    // too.
    view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

namespace {
struct RecordingUI : CCmdUI {
    void Enable(BOOL on) override {
        enabled = on ? 1 : 0;
        CCmdUI::Enable(on);
    }
    // Stays -1 if no handler calls Enable.
    int enabled = -1;
};
} // namespace

int MainViewTest::Enabled(UINT id) {
    RecordingUI ui;
    ui.m_nID = id;
    // FALSE asks for no automatic disabling when the command has no handler.
    ui.DoUpdate(view, FALSE);
    return ui.enabled;
}

} // namespace kvtest
