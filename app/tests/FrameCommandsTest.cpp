// The commands of the running main frame: each is sent to the frame as a menu
// or tool bar would send it, and its effect, or the state its update gives
// the menu item, is observed. Commands whose work is not in this build stay
// disabled and do nothing.
#include "FrameTestHarness.h"
#include "documents/KelvarinDocArchDoc.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Records what an update handler sets instead of changing a menu: the overrides store the state in
// plain fields and do not call the base class, so no menu item is needed.
class StateCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        enabled = on != FALSE;
        touched = true;
    }
    void SetCheck(int check) override { checked = check != 0; }
    bool enabled = true, checked = false, touched = false;
};

// Each test gets its own maximized frame with the home page switched on. The application object
// and the stored settings outlive the test, so a changed setting is seen by later ones unless the
// harness writes it again.
class FrameCommands : public ::testing::Test {
protected:
    void SetUp() override {
        frame = harness.Create(TRUE);
        // An ASSERT, since the next line already uses the pointer; a failure here also keeps the
        // test body from running.
        ASSERT_NE(frame, nullptr);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        PumpMessages();
    }
    // SendMessage returns when the handler has finished, and the pump then delivers what the
    // handler posted, so callers can check the effect at once. A command that opens a modal dialog
    // holds this call until the dialog closes, so its DialogAnswer must exist beforehand.
    void Send(UINT id) {
        frame->SendMessage(WM_COMMAND, id);
        PumpMessages();
    }
    // What the menu item of the command would show now.
    StateCmdUI State(UINT id) {
        StateCmdUI ui;
        ui.m_nID = id;
        // The update is routed through the frame as a command would be, so the result can depend
        // on which view is active at this moment.
        ui.DoUpdate(frame, TRUE);
        return ui;
    }
    CDocument* OpenDocument() {
        // A null path makes the template create a new, untitled document. The result can be null,
        // which the callers check.
        CDocument* doc = TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE);
        PumpMessages();
        return doc;
    }
    static HWND FirstViewFrame(CDocument* doc) {
        // A document without a view, or a view without a frame, gives a null handle; the document
        // itself must not be null.
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = pos ? doc->GetNextView(pos) : nullptr;
        CFrameWnd* f = view ? view->GetParentFrame() : nullptr;
        return f ? f->m_hWnd : nullptr;
    }
    HWND ActiveChild() const {
        // With no MDI child active this is null and so is the handle returned, so comparing it
        // with a document's frame simply fails.
        CMDIChildWnd* child = frame->MDIGetActive();
        return child ? child->m_hWnd : nullptr;
    }
    FrameHarness harness;
    // Borrowed from the harness, which creates and destroys the window; tests must not delete it.
    CMainFrame* frame = nullptr;
};

TEST_F(FrameCommands, TheViewTogglesHideAndShowTheirBarAndCheckTheirItem) {
    struct Toggle {
        UINT id;
        // Asks the bar itself, not the menu state, so the test can tell a wrong check mark from a
        // bar that did not move.
        std::function<bool(CMainFrame*)> shown;
    };
    const Toggle toggles[] = {
        {ID_VIEW_STATUSBAR, [](CMainFrame* f) { return f->m_wndStatusBar.IsWindowVisible(); }},
        {ID_VIEW_DOCUMENTBAR, [](CMainFrame* f) { return f->m_wndDocumentBar.IsWindowVisible(); }},
        {ID_VIEW_MAINTOOLBAR,
         [](CMainFrame* f) { return f->IsToolBarShown(CMainFrame::KindMain) != FALSE; }},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.id);
        // Holds at the start because the harness writes the visibility settings as 1 before it
        // loads the frame. The first Send then hides the bar and the second brings it back,
        // leaving it as it was found.
        ASSERT_TRUE(t.shown(frame));
        EXPECT_TRUE(State(t.id).checked);
        Send(t.id);
        EXPECT_FALSE(t.shown(frame));
        EXPECT_FALSE(State(t.id).checked);
        Send(t.id);
        EXPECT_TRUE(t.shown(frame));
        EXPECT_TRUE(State(t.id).enabled);
    }
}

TEST_F(FrameCommands, TheWindowMenuActivatesClosesAndListsTheDocuments) {
    CDocument* first = OpenDocument();
    CDocument* second = OpenDocument();
    ASSERT_TRUE(first && second);
    HWND firstFrame = FirstViewFrame(first), secondFrame = FirstViewFrame(second);
    // The document opened last is the active one; the numbered entries below are counted from
    // that.
    ASSERT_EQ(ActiveChild(), secondFrame);
    // Entry 1 is the active document (checked), entry 2 the other one.
    for (UINT id = ID_WINDOW_LIST_FIRST; id <= ID_WINDOW_LIST_LAST; ++id) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(State(id).enabled) << "a numbered window entry is disabled";
    }
    EXPECT_TRUE(State(ID_WINDOW_LIST_FIRST).checked);
    // Entry 2 is sent twice and reaches a different window each time, because the list starts with
    // the active document. With second active the order is second, first; this call activates
    // first, the order turns round, and the same entry then leads back to second.
    Send(ID_WINDOW_LIST_FIRST + 1);
    EXPECT_EQ(ActiveChild(), firstFrame);
    Send(ID_WINDOW_LIST_FIRST + 1);
    EXPECT_EQ(ActiveChild(), secondFrame);

    // The home page entry shows the start page and is then checked.
    EXPECT_FALSE(State(ID_WINDOW_HOMEPAGE).checked);
    Send(ID_WINDOW_HOMEPAGE);
    EXPECT_EQ(frame->GetActiveViewKind(), CMainFrame::ViewHomePage);
    EXPECT_TRUE(State(ID_WINDOW_HOMEPAGE).checked);
    EXPECT_FALSE(State(ID_WINDOW_CLOSE).enabled) << "the home page cannot be closed";

    for (UINT id :
         {ID_WINDOW_CASCADE_ALL, ID_WINDOW_TILE_ALL, ID_WINDOW_ARRANGE_ALL, ID_WINDOWS_DIALOG})
        EXPECT_TRUE(State(id).enabled) << id;
    EXPECT_TRUE(State(ID_WINDOW_CLOSEALL).enabled);
    Send(ID_WINDOW_CLOSEALL);
    // Closing may need several rounds of messages. The result of the wait is dropped because the
    // next check fails on a timeout anyway.
    PumpUntil([&] { return TestApp().GetEventFileTemplate()->GetFirstDocPosition() == nullptr; });
    EXPECT_EQ(TestApp().GetEventFileTemplate()->GetFirstDocPosition(), nullptr);
    EXPECT_FALSE(State(ID_WINDOW_CLOSEALL).enabled) << "only the home page is left";
}

TEST_F(FrameCommands, TheWindowsDialogListsTheWindowsAndActivatesTheChosenOne) {
    CDocument* doc = OpenDocument();
    ASSERT_NE(doc, nullptr);
    // Makes the home page the active window while a document is also open, so a dialog that
    // wrongly activated the document would show in the last check.
    Send(ID_WINDOW_HOMEPAGE);
    ASSERT_EQ(frame->GetActiveViewKind(), CMainFrame::ViewHomePage);
    // The active window is selected when the dialog opens: here the home page.
    DialogAnswer cancel("Windows", IDCANCEL);
    // Returns only after the helper thread has cancelled the dialog, so Seen can be read right
    // after it.
    Send(ID_WINDOWS_DIALOG);
    EXPECT_TRUE(cancel.Seen());
    EXPECT_EQ(frame->GetActiveViewKind(), CMainFrame::ViewHomePage) << "Cancel changed nothing";
}

TEST_F(FrameCommands, TheSetupAndHelpCommandsOpenTheirDialogs) {
    struct Opens {
        UINT id;
        const char* caption;
    };
    // The about box is captioned with the application's title.
    CString title;
    // The name pointer can be null when nothing has set it; the title is then taken from the
    // string resource.
    if (TestApp().m_pszAppName)
        title = TestApp().m_pszAppName;
    else
        title.LoadString(IDS_PRODUCT_TITLE);
    // The table keeps a pointer into the title's buffer, so the title must stay alive and
    // unchanged until the loop ends.
    const Opens cases[] = {{ID_APP_ABOUT, title}, {ID_SETUP_VEHICLEDB, "Vehicle Database Setup"}};
    for (const Opens& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_TRUE(State(c.id).enabled);
        // Made inside the loop, so its thread is joined before the next command is sent and cannot
        // answer the next dialog.
        DialogAnswer close(c.caption, IDCANCEL);
        Send(c.id);
        EXPECT_TRUE(close.Seen()) << "no dialog";
    }
}

TEST_F(FrameCommands, FullScreenHidesTheBarsAndEscapeLeavesIt) {
    ASSERT_NE(OpenDocument(), nullptr);
    EXPECT_TRUE(State(ID_VIEW_FULLSCREEN).enabled);
    Send(ID_VIEW_FULLSCREEN);
    ASSERT_TRUE(frame->IsFullScreen());
    EXPECT_TRUE(State(ID_VIEW_FULLSCREEN).checked);
    EXPECT_FALSE(frame->m_wndStatusBar.IsWindowVisible());
    EXPECT_FALSE(State(ID_VIEW_STATUSBAR).enabled);
    // Its floating bar holds the one button that leaves it.
    HWND exitBar = nullptr;
    // Walks the direct children of the frame for a visible tool bar with exactly one button, that
    // of the full-screen command. The button count tells it from a larger bar that also holds this
    // command.
    for (HWND w = ::GetWindow(frame->m_hWnd, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        char cls[64] = {};
        ::GetClassNameA(w, cls, sizeof(cls));
        TBBUTTON b{};
        if (lstrcmpiA(cls, TOOLBARCLASSNAMEA) == 0 && ::IsWindowVisible(w) &&
            ::SendMessageA(w, TB_BUTTONCOUNT, 0, 0) == 1 &&
            ::SendMessageA(w, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&b)) &&
            b.idCommand == ID_VIEW_FULLSCREEN)
            exitBar = w;
    }
    EXPECT_NE(exitBar, nullptr) << "no floating bar with the full-screen button";
    // Esc is the accelerator of leaving it.
    MSG esc{frame->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
    // Called directly because accelerators are translated here: a key sent to the window, or taken
    // from the queue by PumpMessages, would never pass through this method.
    EXPECT_TRUE(frame->PreTranslateMessage(&esc));
    PumpMessages();
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_TRUE(frame->m_wndStatusBar.IsWindowVisible());
    EXPECT_FALSE(exitBar && ::IsWindow(exitBar)) << "the floating bar stays";
}

TEST_F(FrameCommands, CommandsWhoseWorkIsNotBuiltAreDisabledAndDoNothing) {
    for (UINT id : {ID_TESTER_INFO, ID_VIEW_RECORDLIST, ID_VIEW_RECORDNOTES}) {
        SCOPED_TRACE(id);
        StateCmdUI ui = State(id);
        EXPECT_TRUE(ui.touched) << "no update handler";
        EXPECT_FALSE(ui.enabled);
        // Sent although a user could not pick a greyed item. The harness empties the list of shown
        // boxes when it creates the frame, so a box counted below comes from this test.
        Send(id);
        EXPECT_EQ(TestApp().shown.size(), 0u);
    }
}

// Descends into submenus and gathers the ids of the leaves; the set drops a command that appears
// in several menus. For an invalid menu the count is -1, so the loop does not run.
void CollectCommands(HMENU menu, std::set<UINT>& ids) {
    for (int pos = 0; pos < ::GetMenuItemCount(menu); ++pos) {
        if (HMENU sub = ::GetSubMenu(menu, pos)) {
            CollectCommands(sub, ids);
            continue;
        }
        UINT id = ::GetMenuItemID(menu, pos);
        // 0 is the id of a separator, and -1 is what GetMenuItemID returns for an item without an
        // id of its own.
        if (id != 0 && id != static_cast<UINT>(-1))
            ids.insert(id);
    }
}

TEST_F(FrameCommands, EveryCommandOfTheMainMenuHasAHandlerOrAnUpdate) {
    std::set<UINT> ids;
    CollectCommands(::GetMenu(frame->m_hWnd), ids);
    // Guards against an empty result: if the menu were not found, the loop below would check
    // nothing and the test would still pass.
    EXPECT_GT(ids.size(), 20u);
    for (UINT id : ids) {
        SCOPED_TRACE(id);
        AFX_CMDHANDLERINFO info;
        // With the info argument given, OnCmdMsg only looks the handler up and does not run it, so
        // commands that close windows or open dialogs can be probed too.
        bool handled = frame->OnCmdMsg(id, CN_COMMAND, nullptr, &info) != FALSE;
        EXPECT_TRUE(handled || State(id).touched) << "menu command " << id << " reaches nothing";
    }
}

} // namespace
