// Event file frames: the only document frame opens maximised, a modified
// document's title gets "*" at the next idle, the main frame hears once when
// the last frame closed, and activation makes the frame's document the main
// frame's target. The event file's view restores the stored tab and the
// diagnostics layout and sets up the RO viewer's section windows.
#include "MainViewFixture.h"
#include "documents/ChildFrame.h"
#include "mainview/FileOnlyView.h"

#include "kvui/CDocTemplate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <ostream>

namespace kvtest {
namespace {

// A section window that writes down the operations in their order.
class RecordingSection : public IROSectionWindow {
public:
    // The log isn't owned. It has to outlive the section, which is why the tests pass a file-scope
    // string.
    RecordingSection(int type, std::string* log) : m_type(type), m_log(log) {}
    int GetType() const override { return m_type; }
    void SetState1(BOOL on) override { Add("S1", on); }
    void SetState2(BOOL on) override { Add("S2", on); }
    void SetState3(BOOL on) override { Add("S3", on); }
    void SetDisplayMode(int mode) override { Add("M", mode); }

private:
    // Each call becomes one token of type, operation and value without separators, then a space:
    // type 1 with SetState2(TRUE) gives "1S21 ", type 5 with SetDisplayMode(2) gives "5M2 ". The
    // expected strings are compared whole, trailing space included.
    void Add(const char* op, int value) {
        *m_log += std::to_string(m_type) + op + std::to_string(value) + " ";
    }
    int m_type;
    std::string* m_log;
};

// Shared by the sections of each view a test opens, so SetUp clears it; otherwise one test's
// operations would run into the next one's expected text.
std::string g_sectionLog;

// Replaces the two page factories with fakes and keeps a plain pointer to each, so a test can look
// at a page the view created for itself. The pointers own nothing and hold only as long as the
// page does.
class TestFileView : public CFileOnlyView {
public:
    FakeROViewerPage* roPage = nullptr;
    FakeDiagnosticsPage* diagPage = nullptr;

protected:
    CWnd* CreateROViewerPage() override {
        auto page = std::make_unique<FakeROViewerPage>();
        // Type 1 stands before type 0 so that position and type differ: set-up that went by index
        // instead of GetType would give another log. The expected log follows this order.
        for (int type : {1, 0, 2, 3, 4, 5, 6})
            page->sections.push_back(std::make_unique<RecordingSection>(type, &g_sectionLog));
        // If the window can't be made, the unique_ptr still owns the page and frees it on the
        // early return.
        if (!page->CreateEx(0, nullptr, "RO Viewer", WS_CHILD, CRect(0, 0, 50, 50), GetTabCtrl(),
                            157))
            return nullptr;
        roPage = page.get();
        return page.release();
    }
    CWnd* CreateDiagnosticsPage() override {
        auto page = std::make_unique<FakeDiagnosticsPage>();
        if (!page->CreateEx(0, nullptr, "Diagnostics", WS_CHILD, CRect(0, 0, 50, 50), GetTabCtrl(),
                            160))
            return nullptr;
        diagPage = page.get();
        return page.release();
    }
};

// Stands in for the main frame on both sides: a real MDI window for the document frames, and the
// interface through which the view and the frames report tool bars and the active document.
class TestMDIFrame : public CMDIFrameWnd, public IMainViewFrame {
public:
    void ShowROViewerTabToolbars() override { calls.push_back("ROViewer"); }
    void ShowDiagnosticsTabToolbars() override { calls.push_back("Diagnostics"); }
    void ShowWebSurferTabToolbars() override {}
    void ShowROBrowserToolbars() override {}
    void UpdateDeviceToolbars() override {}
    void SetActiveDocumentFrame(CDocument* doc) override { target = doc; }
    CDocumentBar* GetDocumentBar() override { return nullptr; }
    // Counts the message and still passes it on, so the frame's normal handling is unchanged.
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (msg == WM_USER + 100)
            ++lastFrameClosed;
        return CMDIFrameWnd::OnWndMsg(msg, wParam, lParam, result);
    }
    std::vector<std::string> calls;
    CDocument* target = nullptr;
    int lastFrameClosed = 0;
};

class EventFrames : public ::testing::Test {
protected:
    void SetUp() override {
        g_sectionLog.clear();
        main = new TestMDIFrame; // frames delete themselves with their window
        ASSERT_TRUE(main->Create(nullptr, "Frames Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 CRect(0, 0, 900, 700)));
        // Set before a test makes any frame, because a document frame's closing message goes to
        // the main window that was current when the frame was constructed.
        AfxGetApp()->m_pMainWnd = main;
    }
    // The order matters: document frames go while the MDI client still exists, then the main
    // window, and the documents last, since views may use their document until their window is
    // gone. IsWindow skips frames that a test closed itself.
    void TearDown() override {
        for (auto* f : frames)
            if (::IsWindow(f))
                ::SendMessage(main->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(f), 0);
        AfxGetApp()->m_pMainWnd = nullptr;
        if (::IsWindow(main->m_hWnd))
            main->DestroyWindow();
        docs.clear();
    }
    // A document frame with the event file's view, shown with showCmd.
    CChildFrame* Open(const char* title, int showCmd, int storedTab = 0) {
        auto doc = std::make_unique<TestRODocument>();
        // The fixture's unique_ptr owns the document. With auto-delete on, the framework would
        // also delete it when its last view closes.
        doc->m_bAutoDelete = FALSE;
        doc->storedTab = storedTab;
        doc->hasLayout = true;
        // Eight different values, 100 to 107, so a lost or swapped entry shows in the comparison
        // with the diagnostics page.
        for (int i = 0; i < 8; ++i)
            doc->layout[i] = 100 + i;
        doc->panes[0] = TRUE;
        doc->SetTitle(title);
        CCreateContext context;
        context.m_pCurrentDoc = doc.get();
        context.m_pNewViewClass = RUNTIME_CLASS(TestFileView);
        auto* frame = new CChildFrame;
        if (!frame->Create(nullptr, title, WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CRect(0, 0, 400, 300), main, &context))
            return nullptr;
        // The initial update comes before activation, so the view has been set up from the
        // document by the time the frame is shown.
        frame->InitialUpdateFrame(doc.get(), TRUE);
        frame->ActivateFrame(showCmd);
        // The handle is kept and not the pointer: the frame object deletes itself with its window,
        // and only a handle can still be asked with IsWindow. Frames and docs grow together, so
        // docs[0] belongs to the first frame opened.
        frames.push_back(frame->m_hWnd);
        docs.push_back(std::move(doc));
        Pump(50);
        return frame;
    }
    TestFileView* ViewOf(CChildFrame* frame) {
        return dynamic_cast<TestFileView*>(frame->GetActiveView());
    }

    TestMDIFrame* main = nullptr;
    std::vector<HWND> frames;
    std::vector<std::unique_ptr<TestRODocument>> docs;
};

TEST_F(EventFrames, OnlyFrameOpensMaximisedWhateverItIsAskedAndNextAsAsked) {
    CChildFrame* first = Open("ro1.evn", SW_SHOWNORMAL);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, CChildFrame::GetFrameCount());
    EXPECT_TRUE(first->IsZoomed());
    // While the active MDI child is maximised, Windows maximises the next one too. Restoring the
    // first makes the second frame's state depend on its own show command.
    first->MDIRestore();
    CChildFrame* second = Open("ro2.evn", SW_SHOWNORMAL);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(2, CChildFrame::GetFrameCount());
    EXPECT_FALSE(second->IsZoomed()) << "a second frame opens with the command it was given";
}

TEST_F(EventFrames, ModifiedDocumentGetsAnAsteriskAtTheNextIdle) {
    CChildFrame* frame = Open("ro1.evn", SW_SHOWNORMAL);
    ASSERT_NE(nullptr, frame);
    auto title = [&] {
        CString t;
        frame->GetWindowText(t);
        return std::string(t);
    };
    // Taken before the change, so the later checks compare against whatever full title the frame
    // builds, not a fixed text.
    std::string plain = title();
    EXPECT_EQ(std::string::npos, plain.find('*'));
    docs[0]->SetModifiedFlag(TRUE);
    // Sent directly in place of the idle loop, which makes the moment of the title update exact.
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(plain + "*", title());
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(plain + "*", title()) << "one asterisk only";
    docs[0]->SetModifiedFlag(FALSE);
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(plain, title());
}

TEST_F(EventFrames, LastFrameClosingTellsTheMainFrameOnce) {
    CChildFrame* one = Open("ro1.evn", SW_SHOWNORMAL);
    CChildFrame* two = Open("ro2.evn", SW_SHOWNORMAL);
    ASSERT_TRUE(one && two);
    one->MDIDestroy();
    Pump(100);
    // One frame is still open here, so the count must stay 0 until the second one closes. The pump
    // gives a posted message time to arrive.
    EXPECT_EQ(0, main->lastFrameClosed);
    two->MDIDestroy();
    Pump(100);
    EXPECT_EQ(1, main->lastFrameClosed);
    EXPECT_EQ(0, CChildFrame::GetFrameCount());
}

// A main frame whose object the test owns: its window going leaves the
// object's memory in place for the test to reuse.
class KeptMDIFrame : public TestMDIFrame {
protected:
    void PostNcDestroy() override {}
};

TEST_F(EventFrames, FrameOutlivingItsMainFrameTellsNoOtherWindow) {
    alignas(KeptMDIFrame) unsigned char storage[sizeof(KeptMDIFrame)];
    // Built in a local buffer so the memory can be rewritten after the object has ended. This
    // needs the empty PostNcDestroy, since the usual self-deletion would free stack memory.
    auto* gone = new (storage) KeptMDIFrame;
    ASSERT_TRUE(gone->Create(nullptr, "Old Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    // Measured while the object is alive; it is the place where the forged handle goes later.
    const size_t handleAt = reinterpret_cast<unsigned char*>(&gone->m_hWnd) - storage;
    AfxGetApp()->m_pMainWnd = gone;
    // Constructed while the old main frame is the application's main window, so that is the one it
    // belongs to. It never gets a window of its own.
    auto frame = std::make_unique<CChildFrame>();
    AfxGetApp()->m_pMainWnd = main;
    gone->DestroyWindow();
    gone->~KeptMDIFrame();
    // The freed memory now holds another window's object.
    std::memset(storage, 0, sizeof(storage));
    // Puts the live main frame's handle where the old object kept its own. A frame that read the
    // handle through a kept pointer would now reach main, and lastFrameClosed would become 1.
    std::memcpy(storage + handleAt, &main->m_hWnd, sizeof(HWND));
    // The count goes by frame objects and not by windows: this frame was never created as a window
    // and still counts.
    ASSERT_EQ(1, CChildFrame::GetFrameCount());
    frame.reset();
    Pump(100);
    EXPECT_EQ(0, main->lastFrameClosed) << "only the frame's own main frame hears it";
    EXPECT_EQ(0, CChildFrame::GetFrameCount());
}

TEST_F(EventFrames, ActivationMakesTheFramesDocumentTheTarget) {
    CChildFrame* one = Open("ro1.evn", SW_SHOWNORMAL);
    CChildFrame* two = Open("ro2.evn", SW_SHOWNORMAL);
    ASSERT_TRUE(one && two);
    // The second frame was opened last and is active, so this is a real change of activation.
    main->MDIActivate(one);
    Pump(50);
    EXPECT_EQ(docs[0].get(), main->target);
    EXPECT_TRUE(docs[0]->m_bFrameActive);
    EXPECT_FALSE(docs[1]->m_bFrameActive);
    // Drops the calls made while opening and on the first switch, so front() below belongs to the
    // switch to the second frame.
    main->calls.clear();
    main->MDIActivate(two);
    Pump(50);
    EXPECT_EQ(docs[1].get(), main->target);
    EXPECT_FALSE(docs[0]->m_bFrameActive);
    EXPECT_EQ("ROViewer", main->calls.empty() ? "" : main->calls.front())
        << "the page tool bars of the view's selected tab";
    // "ro1.evn" has seven characters; whatever the menu text adds after them is not compared.
    EXPECT_STREQ("ro1.evn", GetChildFrameMenuText(one).Left(7));
    EXPECT_STREQ("", GetChildFrameMenuText(nullptr));
}

struct StoredTabCase {
    int stored;
    int selected;
};

void PrintTo(const StoredTabCase& c, std::ostream* os) {
    *os << "stored tab " << c.stored;
}

// EventFrames already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StoredTab : public EventFrames, public ::testing::WithParamInterface<StoredTabCase> {};

TEST_P(StoredTab, OpensOnTheStoredTabWhenTheViewHasIt) {
    CChildFrame* frame = Open("ro1.evn", SW_SHOWNORMAL, GetParam().stored);
    ASSERT_NE(nullptr, frame);
    TestFileView* view = ViewOf(frame);
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(2, view->GetPageCount());
    EXPECT_EQ(GetParam().selected, view->GetTabCtrl()->GetCurSel());
    EXPECT_EQ(GetParam().selected, view->GetCurrentPage());
    // Together with the next check this asks for exactly one visible page, the selected one.
    EXPECT_EQ(GetParam().selected == 1, view->diagPage->IsWindowVisible() != FALSE);
    EXPECT_EQ(GetParam().selected == 0, view->roPage->IsWindowVisible() != FALSE);
    // The stored layout reached the diagnostics page.
    EXPECT_EQ((std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107}), view->diagPage->layout);
    // Open sets only the first pane's flag, so the second is expected to stay FALSE.
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), view->diagPage->panes);
}

// Indexes outside 0 and 1 fall back to the first page, on both sides of the range.
INSTANTIATE_TEST_SUITE_P(Cases, StoredTab,
                         ::testing::Values(StoredTabCase{0, 0}, StoredTabCase{1, 1},
                                           // This view has two pages.
                                           StoredTabCase{2, 0}, StoredTabCase{-1, 0}));

TEST_F(EventFrames, SectionWindowsAreSetUpByTheirType) {
    ASSERT_NE(nullptr, Open("ro1.evn", SW_SHOWNORMAL));
    // Most types get S2 on, mode 0, then S1 on. Type 0 also gets S3 on, and type 5 differs: S1 off
    // first, then S2 on and mode 2. The order of the calls within a type is part of the
    // comparison.
    EXPECT_EQ("1S21 1M0 1S11 "
              "0S21 0M0 0S11 0S31 "
              "2S21 2M0 2S11 3S21 3M0 3S11 4S21 4M0 4S11 "
              "5S10 5S21 5M2 "
              "6S21 6M0 6S11 ",
              g_sectionLog);
}

} // namespace
} // namespace kvtest
