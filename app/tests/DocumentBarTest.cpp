// The document bar of the real main frame: one tab per open document view,
// a click on a tab activates its document's frame, and the bar follows the
// selection and the closing of the documents.
#include "FrameTestHarness.h"
#include "documents/KelvarinDocArchDoc.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each test a fresh main frame and its document bar. Both pointers are borrowed from the
// harness, and the helpers ask the window controls themselves for what is shown, not just the
// bar's own bookkeeping.
class DocumentBar : public ::testing::Test {
protected:
    void SetUp() override {
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
        bar = &frame->m_wndDocumentBar;
    }
    // A new event file with its frame and view; its view has a tab.
    CDocument* OpenDocument() {
        // A null path makes a new, untitled document.
        CDocument* doc = TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE);
        if (!doc)
            return nullptr;
        // The view can put its own tab while messages are served, so this has to come before the
        // HasTab check.
        PumpMessages();
        CView* view = FirstView(doc);
        // Adds a tab only where the view put none; the tests count on one tab per document.
        if (view && !HasTab(view))
            bar->AddDocumentTab(view, 8);
        return doc;
    }
    // Null for a document without views. FrameOf doesn't check for that, so it needs a document
    // whose view exists.
    static CView* FirstView(CDocument* doc) {
        POSITION pos = doc->GetFirstViewPosition();
        return pos ? doc->GetNextView(pos) : nullptr;
    }
    bool HasTab(CView* view) const {
        // A tab belongs to a frame, so a view is matched through its parent frame.
        for (int i = 0; i < bar->GetTabCount(); ++i)
            if (bar->GetTabFrame(i) == view->GetParentFrame())
                return true;
        return false;
    }
    static CMDIChildWnd* FrameOf(CDocument* doc) {
        return dynamic_cast<CMDIChildWnd*>(FirstView(doc)->GetParentFrame());
    }
    bool TabShown() const { return ::IsWindowVisible(bar->GetTabControl()) != FALSE; }
    bool EmptyTextShown() const {
        return ::IsWindowVisible(::GetDlgItem(bar->m_hWnd, IDC_NO_DOCUMENT_TEXT)) != FALSE;
    }
    // The highlight is an item state apart from the control's current selection, so a tab can be
    // selected without it. The tests therefore check both.
    bool Highlighted(int index) const {
        TCITEMA item{};
        item.mask = TCIF_STATE;
        item.dwStateMask = TCIS_HIGHLIGHTED;
        ::SendMessageA(bar->GetTabControl(), TCM_GETITEMA, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&item));
        return (item.dwState & TCIS_HIGHLIGHTED) != 0;
    }
    FrameHarness harness;
    CMainFrame* frame = nullptr;
    CDocumentBar* bar = nullptr;
};

TEST_F(DocumentBar, ShowsOneTabPerDocumentAndNoneWhenEmpty) {
    // With no tabs the control is hidden and the text shows in its place; with tabs it is the
    // other way round.
    EXPECT_EQ(bar->GetTabCount(), 0);
    EXPECT_FALSE(TabShown());
    EXPECT_TRUE(EmptyTextShown());
    CDocument* first = OpenDocument();
    CDocument* second = OpenDocument();
    ASSERT_TRUE(first && second);
    ASSERT_EQ(bar->GetTabCount(), 2);
    EXPECT_EQ(::SendMessageA(bar->GetTabControl(), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_STREQ(bar->GetTabText(0), first->GetTitle());
    EXPECT_STREQ(bar->GetTabText(1), second->GetTitle());
    EXPECT_EQ(bar->GetTabFrame(0), FrameOf(first));
    EXPECT_EQ(bar->GetTabFrame(1), FrameOf(second));
    // The document opened last is the selected one, here index 1 of 2.
    EXPECT_EQ(bar->GetSelectedIndex(), 1);
    EXPECT_TRUE(TabShown());
    EXPECT_FALSE(EmptyTextShown());

    EXPECT_FALSE(bar->RemoveDocumentTab(nullptr));
    // Takes only the tab away. The document stays open, which is why its view can be passed again
    // below; the second tab moves down to index 0.
    EXPECT_TRUE(bar->RemoveDocumentTab(FirstView(first)));
    ASSERT_EQ(bar->GetTabCount(), 1);
    EXPECT_STREQ(bar->GetTabText(0), second->GetTitle());
    EXPECT_FALSE(bar->RemoveDocumentTab(FirstView(first))) << "removed twice";
    EXPECT_TRUE(bar->RemoveDocumentTab(FirstView(second)));
    // -1 stands for no selection.
    EXPECT_EQ(bar->GetSelectedIndex(), -1);
    EXPECT_FALSE(TabShown());
    EXPECT_TRUE(EmptyTextShown());
}

TEST_F(DocumentBar, AnEventFilesTabbedViewPutsItsOwnTabAndTargetsItsDocument) {
    // Goes straight to the template because OpenDocument would add a missing tab and so hide a
    // view that put none.
    CDocument* doc = TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE);
    ASSERT_NE(doc, nullptr);
    PumpMessages();
    ASSERT_EQ(bar->GetTabCount(), 1) << "the view's own tab, once";
    EXPECT_EQ(bar->GetTabFrame(0), FrameOf(doc));
    EXPECT_EQ(frame->GetActiveViewKind(), CMainFrame::ViewDocument);
    EXPECT_EQ(static_cast<CDocument*>(frame->GetTargetDocument()), doc);
    // Closing the frame closes its only view and the document with it, so doc isn't touched after
    // this.
    FrameOf(doc)->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_EQ(bar->GetTabCount(), 0);
}

TEST_F(DocumentBar, ADocumentWithoutTitleShowsItsFileName) {
    CDocument* doc = TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE);
    ASSERT_NE(doc, nullptr);
    doc->SetPathName("C:\\shop\\orders\\ro7.evn", FALSE);
    // Cleared after SetPathName, so the title is empty whatever the path call did to it. The tab
    // must then take "ro7.evn" from the path.
    doc->SetTitle("");
    // The view put its tab when it opened, under its title then.
    bar->RemoveDocumentTab(FirstView(doc));
    // The tab's text is taken when the tab is added, so the old one is removed first and a new one
    // put.
    bar->AddDocumentTab(FirstView(doc), 8);
    ASSERT_EQ(bar->GetTabCount(), 1);
    EXPECT_STREQ(bar->GetTabText(0), "ro7.evn");
}

TEST_F(DocumentBar, ClickingATabActivatesItsDocument) {
    CDocument* first = OpenDocument();
    CDocument* second = OpenDocument();
    ASSERT_TRUE(first && second);
    // Shown and laid out so that the tabs have real places to click on.
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->RecalcLayout();
    PumpMessages();
    // The idle update of the command states reaches the bar's controls too.
    TestApp().OnIdle(0);
    ASSERT_TRUE(::IsWindowEnabled(bar->GetTabControl())) << "the idle update disabled the tabs";
    // The second document must be active and selected first, or a click on tab 0 would prove no
    // change.
    ASSERT_EQ(frame->MDIGetActive(), FrameOf(second));
    ASSERT_TRUE(bar->SelectDocumentTab(FrameOf(second)));
    RECT r{};
    ASSERT_TRUE(
        ::SendMessageA(bar->GetTabControl(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
    // The middle of the tab in the control's client coordinates: a tab from 2 to 102 is clicked at
    // 52.
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::SendMessageA(bar->GetTabControl(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(bar->GetTabControl(), WM_LBUTTONUP, 0, at);
    PumpMessages();
    // One click has to reach three things: the active MDI frame, the bar's selected index and the
    // highlight.
    EXPECT_EQ(frame->MDIGetActive(), FrameOf(first));
    EXPECT_EQ(bar->GetSelectedIndex(), 0);
    EXPECT_TRUE(Highlighted(0));
    EXPECT_FALSE(Highlighted(1)) << "the tab left keeps its highlight";
}

TEST_F(DocumentBar, SelectionFollowsTheFramesAskedFor) {
    CDocument* first = OpenDocument();
    CDocument* second = OpenDocument();
    ASSERT_TRUE(first && second);
    // Asks the bar directly, without a click, and then compares the control's own selection with
    // the bar's index.
    EXPECT_TRUE(bar->SelectDocumentTab(FrameOf(first)));
    EXPECT_EQ(::SendMessageA(bar->GetTabControl(), TCM_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(Highlighted(0));
    EXPECT_TRUE(bar->DeselectDocumentTab(FrameOf(first)));
    EXPECT_EQ(::SendMessageA(bar->GetTabControl(), TCM_GETCURSEL, 0, 0), -1);
    EXPECT_FALSE(Highlighted(0));
    EXPECT_EQ(bar->GetSelectedIndex(), -1);
    // A frame without a tab changes nothing.
    EXPECT_FALSE(bar->SelectDocumentTab(frame));
    // The main frame is no document's frame, so it has no tab to find. With nothing selected a
    // title has no tab to go to either, and the call reports false.
    EXPECT_FALSE(bar->DeselectDocumentTab(frame));
    EXPECT_FALSE(bar->SetCurrentDocumentTitle("nothing selected"));
}

struct TitleCase {
    const char* title;
    const char* tab;
};

TEST_F(DocumentBar, TheSelectedTabTakesTheTitlesFileNameWithoutMnemonics) {
    ASSERT_NE(OpenDocument(), nullptr);
    // Only the part after the last slash or backslash is kept, and each ampersand turns into one
    // space. "Smith & Sons" so gets three spaces in a row, and "&&x" gets two in front, not one.
    const TitleCase cases[] = {{"C:\\shop\\Smith & Sons.evn", "Smith   Sons.evn"},
                               {"R&D", "R D"},
                               {"&&x", "  x"},
                               {"C:/shop/ro1.evn", "ro1.evn"},
                               {"plain", "plain"}};
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_TRUE(bar->SetCurrentDocumentTitle(c.title));
        // Index 0 is the only tab, selected since its document opened.
        EXPECT_STREQ(bar->GetTabText(0), c.tab);
    }
}

TEST_F(DocumentBar, FollowsTheBarsWidthAndKeepsItsHeight) {
    // Asked to stretch, the bar reports 32767 as its width; only the height is its own measure.
    CSize docked = bar->CalcFixedLayout(TRUE, TRUE);
    EXPECT_EQ(docked.cx, 32767);
    EXPECT_GT(docked.cy, 0);
    bar->MoveWindow(0, 0, 640, docked.cy);
    RECT tabs{};
    ::GetWindowRect(bar->GetTabControl(), &tabs);
    ::MapWindowPoints(nullptr, bar->m_hWnd, reinterpret_cast<POINT*>(&tabs), 2);
    // The rectangle was mapped from the screen to the bar's client area, so its right edge
    // compares with the width given to MoveWindow: the tabs must reach the end.
    EXPECT_EQ(tabs.right, 640);
    // The dynamic layout answers with the width the bar has now, not the stretched one.
    EXPECT_EQ(bar->CalcDynamicLayout(-1, LM_HORZDOCK).cx, 640);
    EXPECT_EQ(bar->CalcDynamicLayout(-1, LM_HORZDOCK).cy, docked.cy);
}

} // namespace
