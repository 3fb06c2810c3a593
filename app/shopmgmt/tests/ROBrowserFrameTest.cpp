// The RO browser frame, view and preview pane bases inside the real main
// frame: opening and reopening through the Ashgrove browser command with a
// view that answers connected, activation, the pane commands, the close rule
// over open shop-management documents, the stored placement, and the
// shop-management bases' run-time classes and template.
#include "FrameTestHarness.h"
#include "RegTestUtil.h"
#include "corvel/Corvel.h"
#include "documents/EventStorage.h"
#include "liveviews/DataImporter.h"
#include "resource.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/SettingsNames.h"
#include "shell/TextFunctions.h"
#include "shopmgmt/PreviewPane.h"
#include "shopmgmt/RepairInfoPage.h"
#include "shopmgmt/ShopMgmt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for a browser view without needing a data source: it always answers connected, and it
// records opens, activations and pane messages for the tests to read.
class CTestROBrowserView : public CROBrowserView {
public:
    // Both pane messages are mapped to recorders, so a posted message shows up in the received
    // list in order of arrival.
    CTestROBrowserView() : CROBrowserView(IDD_SHOP_REPAIR_INFO_PAGE) {
        MapMessage(WM_KV_ROBROWSER_SHOW_SEARCH, &CTestROBrowserView::OnShowSearch);
        MapMessage(WM_KV_ROBROWSER_SHOW_BROWSE, &CTestROBrowserView::OnShowBrowse);
    }
    BOOL IsConnected() override { return TRUE; }
    // Counts the calls, which lets a test tell a reconnect of the same view (1, then 2) from a
    // newly made view (1 again).
    BOOL OpenDataSource() override {
        ++opened;
        return TRUE;
    }
    // Recorded before the base class acts, so the last entry is the direction of the latest
    // notification: true for activation, false for deactivation.
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override {
        notifications.push_back(activate != FALSE);
        CROBrowserView::OnActivateView(activate, activated, deactivated);
    }
    // Sets only the flags and shows no pane, so a test can drive the checks of the pane commands
    // through all combinations.
    void SetPanes(BOOL search, BOOL browse) {
        m_searchPaneShown = search;
        m_browsePaneShown = browse;
    }
    LRESULT OnShowSearch(WPARAM, LPARAM) {
        received.push_back(WM_KV_ROBROWSER_SHOW_SEARCH);
        return 0;
    }
    LRESULT OnShowBrowse(WPARAM, LPARAM) {
        received.push_back(WM_KV_ROBROWSER_SHOW_BROWSE);
        return 0;
    }

    int opened = 0;
    // Stays empty when the main frame takes the view over without notifying it, which is what the
    // activation test looks for.
    std::vector<bool> notifications;
    std::vector<UINT> received;
};

class CTestROBrowserFrame : public CROBrowserFrame {
public:
    // The base frame has to be set up first, because the view is created as its child. Returning
    // -1 makes the creation of the window fail.
    int OnCreateFrame(LPCREATESTRUCT cs) override {
        if (CROBrowserFrame::OnCreateFrame(cs) == -1)
            return -1;
        // The view deletes itself with its window.
        auto view = std::make_unique<CTestROBrowserView>();
        // The empty rectangle is deliberate enough to matter: any size the view has later comes
        // from the frame's own layout, not from here.
        if (!view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST))
            return -1;
        // Without release the smart pointer would delete the view at the end of this function
        // while its window still lives.
        m_pView = view.release();
        return 0;
    }
};

// A shop-management document whose close test can refuse, and which tells
// whether the browser's walk was running when it was asked.
class CTestShopDoc : public CShopMgtDocument {
public:
    // Copies the global flag at the moment of the question, since it is back to FALSE by the time
    // a test can look. The count also rises when the document refuses.
    BOOL CanCloseFrame(CFrameWnd*) override {
        askedWhileClosingBrowser = g_bClosingROBrowser != FALSE;
        ++asked;
        return refuse ? FALSE : TRUE;
    }
    bool refuse = false;
    bool askedWhileClosingBrowser = false;
    int asked = 0;
};

// Adds nothing to its base, so what the tests observe on it is the behaviour of the repair info
// page itself.
class CRepairInfoTestPage : public CRepairInfoPage {};

// An owner that is closing everything, as the main frame during shutdown.
class ClosingOwner : public CFrameWnd, public IROBrowserOwner {
public:
    // This answer is the point of the class. The remaining methods do nothing, so calls from the
    // browser frame leave the main frame's state alone.
    BOOL IsClosingAll() const override { return TRUE; }
    void SetROBrowserActive(CFrameWnd*) override {}
    void OnROBrowserClosed(CFrameWnd*) override {}
    BOOL EnsureSaveDirectory(CString&) override { return FALSE; }
};

// A command state with no menu or control behind it. Enable is emptied because the base version
// would act on such an item, and checked starts false, so a handler that never sets a check reads
// as unchecked.
class StateCmdUI : public CCmdUI {
public:
    void Enable(BOOL) override {}
    void SetCheck(int check) override { checked = check != 0; }
    bool checked = false;
};

// Built at the first call and then shared by all tests of the process, so it is added to the
// application once. IsOpen walks the same template, so only documents made from it are found.
CMultiDocTemplate& ShopDocTemplate() {
    static CMultiDocTemplate* tmpl = [] {
        auto* t = new CMultiDocTemplate(IDR_SHOPMGT, RUNTIME_CLASS(CTestShopDoc),
                                        RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CAGShopMgtView));
        TestApp().AddDocTemplate(t); // the application owns it from here
        return t;
    }();
    return *tmpl;
}

// Lets a test compare a message box with the program's string table instead of a copied literal.
std::string Load(UINT id) {
    CString text;
    text.LoadString(id);
    return static_cast<LPCSTR>(text);
}

class ROBrowserFrameTest : public ::testing::Test {
protected:
    // The order matters: the chosen system, the template's frame class and the stored placement
    // are set before the main frame is made, and the recorded boxes and answers are cleared last,
    // so a test counts only its own.
    void SetUp() override {
        CTestKelvarinApp& app = TestApp();
        app.m_shopMgtSystems[CKelvarinApp::Ashgrove].selected = true;
        app.m_shopMgtSystems[CKelvarinApp::Corvel].selected = false;
        ShopDocTemplate();
        tmpl = app.Template(KvTemplate::AGROBrowser);
        ASSERT_NE(tmpl, nullptr);
        // The template belongs to the application and outlives the test. With this class the
        // browser command builds the test frame and its recording view; TearDown puts the
        // program's class back.
        tmpl->m_pFrameClass = RUNTIME_CLASS(CTestROBrowserFrame);
        // An empty placement keeps a size stored by an earlier test from deciding where this
        // test's browser opens.
        GetAppSettings()->SetShopWindowPlacement("");
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        PumpMessages();
        app.shown.clear();
        app.answers.clear();
    }
    // Also undoes the tests that put the base frame class into the template. The fixture's
    // members, the harness among them, are still alive at this point.
    void TearDown() override {
        TestApp().Template(KvTemplate::AGROBrowser)->m_pFrameClass =
            RUNTIME_CLASS(CAGROBrowserFrame);
    }
    // SendMessage returns when the handler is done, but what the handler posted is still queued.
    // Pumping delivers it, so a test can check the result on the next line.
    void Send(CWnd* target, UINT id) {
        target->SendMessage(WM_COMMAND, id);
        PumpMessages();
    }
    CROBrowserFrame* Browser() const { return frame->GetROBrowserFrame(); }
    // Null both without a browser and when its view is of another class, so tests assert on it
    // before use.
    CTestROBrowserView* View() const {
        return Browser() ? dynamic_cast<CTestROBrowserView*>(Browser()->GetView()) : nullptr;
    }
    // Goes through the main frame's command, as a user would, and gives null when no browser came
    // up or its frame is of another class.
    CTestROBrowserFrame* OpenBrowser() {
        Send(frame, ID_AG_ROLIST);
        return dynamic_cast<CTestROBrowserFrame*>(Browser());
    }
    // Without a key the document can be found by its RO number but not by the path of a file.
    CTestShopDoc* OpenShopDoc(const char* roNumber, const char* key = nullptr) {
        auto* doc = dynamic_cast<CTestShopDoc*>(ShopDocTemplate().OpenDocumentFile(nullptr, TRUE));
        if (doc) {
            doc->SetRONumber(roNumber);
            if (key)
                doc->SetRODocumentKey(key);
        }
        PumpMessages();
        return doc;
    }
    // Compares addresses and never follows the pointer, so it may be asked about a document that
    // has already closed and been deleted.
    static bool IsOpen(CDocument* doc) {
        CDocTemplate& t = ShopDocTemplate();
        for (POSITION p = t.GetFirstDocPosition(); p;)
            if (t.GetNextDoc(p) == doc)
                return true;
        return false;
    }
    // Made before the frame and put back after it: with Ashgrove chosen the
    // frame imports the stand-in's technicians into the slot's users, which
    // later tests in the slot would start with.
    kvtest::KeySnapshot m_product{"HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin"};
    kvtest::KeySnapshot m_user{"HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin"};
    // Declared after the two snapshots on purpose: members are destroyed in reverse order, so the
    // frame goes first and the registry is restored after it. Moving this above them would let the
    // closing frame write over the restored keys.
    FrameHarness harness;
    CTestMainFrame* frame = nullptr;
    CMultiDocTemplate* tmpl = nullptr;
};

TEST_F(ROBrowserFrameTest, OpensFromItsTemplateActiveShownAndMaximisedAndReopeningOnlyConnects) {
    EXPECT_EQ(tmpl->m_nIDResource, 326u);
    CTestROBrowserFrame* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(frame->MDIGetActive(), browser);
    EXPECT_TRUE(browser->IsWindowVisible());
    EXPECT_TRUE(::IsZoomed(browser->m_hWnd));
    EXPECT_TRUE(View()->IsWindowVisible());
    EXPECT_EQ(View()->opened, 1);
    EXPECT_EQ(frame->GetActiveViewKind(), CMainFrame::ViewROBrowser);
    EXPECT_TRUE(TestApp().shown.empty());

    // The same frame pointer with a second open shows that the command reconnected the existing
    // browser instead of building another.
    Send(frame, ID_AG_ROLIST);
    EXPECT_EQ(Browser(), browser);
    EXPECT_EQ(View()->opened, 2);
    EXPECT_EQ(frame->MDIGetActive(), browser);
}

TEST_F(ROBrowserFrameTest, ActivationHandsTheMainFrameItsViewQuietlyAndDeactivationClearsItAloud) {
    CTestROBrowserFrame* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    CTestROBrowserView* view = View();
    EXPECT_EQ(frame->GetActiveView(), view);
    // The view is already the active one here, so the empty list shows that it was set without a
    // notification.
    EXPECT_TRUE(view->notifications.empty());

    // Another document frame comes forward: the browser's view is let go
    // and hears of it.
    CDocument* doc = TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE);
    ASSERT_NE(doc, nullptr);
    PumpMessages();
    EXPECT_NE(frame->MDIGetActive(), browser);
    EXPECT_NE(frame->GetActiveView(), view);
    // A fatal check, because back() on an empty vector is undefined.
    ASSERT_FALSE(view->notifications.empty());
    EXPECT_FALSE(view->notifications.back());

    // Drops the deactivation just recorded, so that an entry found below could only come from the
    // browser's return.
    view->notifications.clear();
    browser->MDIActivate();
    PumpMessages();
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(frame->GetActiveViewKind(), CMainFrame::ViewROBrowser);
    EXPECT_TRUE(view->notifications.empty());
}

TEST_F(ROBrowserFrameTest, PaneCommandsPostToTheViewAndTheirChecksFollowItsFlags) {
    CTestROBrowserFrame* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    Send(browser, ID_ROBROWSER_SHOW_SEARCH);
    Send(browser, ID_ROBROWSER_SHOW_BROWSE);
    Send(browser, ID_ROBROWSER_HIDE_PANE);
    // Three commands but two messages: the hide command adds neither of the recorded ones.
    const std::vector<UINT> expected = {WM_KV_ROBROWSER_SHOW_SEARCH, WM_KV_ROBROWSER_SHOW_BROWSE};
    EXPECT_EQ(View()->received, expected);

    struct Flags {
        BOOL search, browse;
    };
    // All four combinations, so a check wired to the wrong flag or to both is caught. The trace
    // prints the pair as digits, 10 for search without browse.
    for (Flags f :
         {Flags{TRUE, FALSE}, Flags{FALSE, TRUE}, Flags{TRUE, TRUE}, Flags{FALSE, FALSE}}) {
        SCOPED_TRACE(testing::Message() << f.search << f.browse);
        View()->SetPanes(f.search, f.browse);
        for (UINT id :
             {ID_ROBROWSER_SHOW_SEARCH, ID_ROBROWSER_SHOW_BROWSE, ID_ROBROWSER_HIDE_PANE}) {
            StateCmdUI ui;
            ui.m_nID = id;
            // Routes the update through the frame's own command handling, so the result is what a
            // menu item with this id would get.
            ui.DoUpdate(browser, TRUE);
            // The hide command is expected unchecked whatever the flags say.
            const bool want = id == ID_ROBROWSER_SHOW_SEARCH   ? f.search != FALSE
                              : id == ID_ROBROWSER_SHOW_BROWSE ? f.browse != FALSE
                                                               : false;
            EXPECT_EQ(ui.checked, want) << id;
        }
    }
}

TEST_F(ROBrowserFrameTest, TheViewCoversTheClientAreaAfterAResize) {
    CTestROBrowserFrame* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    // The browser opens maximised, so it is restored before it is given a size of its own.
    browser->MDIRestore();
    browser->MoveWindow(10, 10, 400, 300);
    PumpMessages();
    CRect client, view;
    browser->GetClientRect(&client);
    View()->GetWindowRect(&view);
    // GetWindowRect answers in screen coordinates; they have to be turned into the frame's client
    // coordinates before the two rectangles can be compared.
    browser->ScreenToClient(&view);
    EXPECT_EQ(view, client);
}

TEST_F(ROBrowserFrameTest, AFrameWithoutAViewIsNotConnectedAndAResizeChangesNothing) {
    // The base frame makes no view of its own.
    tmpl->m_pFrameClass = RUNTIME_CLASS(CROBrowserFrame);
    auto* browser = dynamic_cast<CROBrowserFrame*>(tmpl->CreateNewFrame(nullptr, nullptr));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetView(), nullptr);
    EXPECT_FALSE(browser->IsConnected());
    EXPECT_FALSE(browser->ShowAndConnect());
    // The first child, or null if there is none, is remembered only to show that the resize
    // neither adds nor replaces it.
    HWND child = ::GetWindow(browser->m_hWnd, GW_CHILD);
    browser->MoveWindow(0, 0, 300, 200);
    PumpMessages();
    EXPECT_EQ(::GetWindow(browser->m_hWnd, GW_CHILD), child);
    browser->DestroyWindow();
    PumpMessages();
}

TEST_F(ROBrowserFrameTest, ThePartnersBaseViewIsReportedUnreachableAndNoFrameStays) {
    tmpl->m_pFrameClass = RUNTIME_CLASS(CROBrowserFrame);
    // Counts browser frames among the MDI children directly, independent of the pointer the main
    // frame keeps. A window without a permanent C++ object gives null, the cast of null stays
    // null, and so it adds 0.
    auto browserFrames = [this] {
        int n = 0;
        for (HWND c = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); c;
             c = ::GetWindow(c, GW_HWNDNEXT))
            n += dynamic_cast<CROBrowserFrame*>(CWnd::FromHandlePermanent(c)) != nullptr;
        return n;
    };
    Send(frame, ID_AG_ROLIST);
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(TestApp().shown.size(), 1u);
    EXPECT_EQ(TestApp().shown[0], "Unable to communicate with LedgerPlus.");
    EXPECT_EQ(Browser(), nullptr);
    EXPECT_EQ(browserFrames(), 0);
}

TEST_F(ROBrowserFrameTest, WithoutOpenROsTheFrameClosesAtOnceWithoutAQuestion) {
    CTestROBrowserFrame* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    // The handle is taken before closing, since the frame object must not be used once its window
    // is gone.
    HWND hwnd = browser->m_hWnd;
    browser->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    PumpMessages();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(Browser(), nullptr);
    EXPECT_TRUE(TestApp().shown.empty());
}

TEST_F(ROBrowserFrameTest, WhileTheMainFrameClosesEverythingTheFrameAsksNothingAndStays) {
    CTestROBrowserFrame* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    CTestShopDoc* doc = OpenShopDoc("1001");
    ASSERT_NE(doc, nullptr);
    ClosingOwner owner;
    // Only the owner's answer differs from an ordinary close: a document is open, yet no question
    // may appear.
    browser->SetOwner(&owner);
    browser->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_TRUE(::IsWindow(browser->m_hWnd));
    EXPECT_TRUE(TestApp().shown.empty());
    EXPECT_TRUE(IsOpen(doc));
    browser->SetOwner(frame);
}

TEST_F(ROBrowserFrameTest, NoToTheQuestionKeepsTheFrameAndEveryDocument) {
    CTestROBrowserFrame* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    CTestShopDoc* doc = OpenShopDoc("1001");
    ASSERT_NE(doc, nullptr);
    // The answer is queued before the close is sent, because the question is asked inside
    // SendMessage.
    TestApp().answers = {IDNO};
    browser->SendMessage(WM_CLOSE);
    PumpMessages();
    ASSERT_EQ(TestApp().shown.size(), 1u);
    EXPECT_EQ(TestApp().shown[0], Load(IDS_ROBROWSER_CLOSE_DOCUMENTS));
    EXPECT_TRUE(::IsWindow(browser->m_hWnd));
    EXPECT_TRUE(IsOpen(doc));
    // No ends the close before the walk over the documents begins, so not even their close test
    // ran.
    EXPECT_EQ(doc->asked, 0);
}

TEST_F(ROBrowserFrameTest, YesClosesEachDocumentInTurnUntilOneRefuses) {
    CTestROBrowserFrame* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    CTestShopDoc* first = OpenShopDoc("1001");
    CTestShopDoc* refusing = OpenShopDoc("1002");
    CTestShopDoc* last = OpenShopDoc("1003");
    // The documents are asked in the order they were opened, which is why the refusing one is
    // placed in the middle: one before it to close, one after it to be left alone.
    ASSERT_TRUE(first && refusing && last);
    refusing->refuse = true;
    TestApp().answers = {IDYES};
    browser->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_FALSE(IsOpen(first));
    ASSERT_TRUE(IsOpen(refusing));
    EXPECT_TRUE(refusing->askedWhileClosingBrowser);
    ASSERT_TRUE(IsOpen(last));
    EXPECT_EQ(last->asked, 0);
    EXPECT_TRUE(::IsWindow(browser->m_hWnd));
    // The flag has to be cleared on the broken-off walk too, or later closes would still look like
    // part of the browser's.
    EXPECT_FALSE(g_bClosingROBrowser);
    // The application's list of open ROs follows the documents one by one: 1001 has left it and
    // 1002 is still there.
    EXPECT_TRUE(TestApp().IsShopROInOpenList("1002"));
    EXPECT_FALSE(TestApp().IsShopROInOpenList("1001"));

    // Once every document agrees the frame goes with them.
    refusing->refuse = false;
    TestApp().answers = {IDYES};
    // The second close starts with two documents left, 1002 and 1003, and the handle is saved
    // because this time the frame goes too.
    HWND hwnd = browser->m_hWnd;
    browser->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_FALSE(IsOpen(refusing));
    EXPECT_FALSE(IsOpen(last));
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_FALSE(TestApp().HasOpenShopROs());
    EXPECT_FALSE(g_bClosingROBrowser);
}

TEST_F(ROBrowserFrameTest, ThePlacementIsStoredAtDestructionAndGivenBackAtTheNextOpen) {
    CTestROBrowserFrame* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    browser->MDIRestore();
    // MoveWindow takes a width and a height, so the normal rectangle runs from 20, 30 to 440, 360.
    browser->MoveWindow(20, 30, 420, 330);
    PumpMessages();
    // Read while the window still exists, because the close below destroys it. The length has to
    // be filled in before the call.
    WINDOWPLACEMENT before{sizeof(before)};
    ::GetWindowPlacement(browser->m_hWnd, &before);
    browser->SendMessage(WM_CLOSE);
    PumpMessages();
    CString stored;
    GetAppSettings()->GetShopWindowPlacement(stored);
    CString expected;
    // Formatted with the program's own function, so the stored text is compared whole without
    // spelling out its layout here.
    FormatWindowPlacement(before, expected);
    EXPECT_STREQ(stored, expected);

    browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    WINDOWPLACEMENT after{sizeof(after)};
    ::GetWindowPlacement(browser->m_hWnd, &after);
    // Position and state are separate: the restored rectangle comes back from the settings, while
    // the frame is shown maximised again although it was closed in its normal size.
    EXPECT_EQ(CRect(after.rcNormalPosition), CRect(before.rcNormalPosition));
    EXPECT_TRUE(::IsZoomed(browser->m_hWnd));
    browser->SendMessage(WM_CLOSE);
    PumpMessages();

    // A text that does not parse leaves the frame where the system puts it.
    GetAppSettings()->SetShopWindowPlacement("1,2,3");
    browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    ::GetWindowPlacement(browser->m_hWnd, &after);
    // Left 2 and top 3 with nothing else is what the short text would give if its numbers were
    // taken over in part.
    EXPECT_NE(CRect(after.rcNormalPosition), CRect(2, 3, 0, 0));
    EXPECT_TRUE(::IsZoomed(browser->m_hWnd));
}

// Builds the pane inside the test view and compares its sections with a table, once as records and
// once as rows of the page.
TEST_F(ROBrowserFrameTest, ThePreviewPaneHoldsAPreviewPageWithTheSevenSectionsCollapsed) {
    CTestROBrowserFrame* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    CPreviewPane pane;
    ASSERT_TRUE(pane.Create(View(), CRect(0, 0, 300, 400), 1165));
    pane.BuildSections();
    CROViewerPage* page = pane.GetPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgCtrlID(), IDD_RO_VIEWER_TAB);
    EXPECT_TRUE(page->IsPreview());
    EXPECT_EQ(page->GetOwnerInterface(), nullptr);
    EXPECT_TRUE(page->IsWindowVisible());

    struct Expected {
        int type;
        std::vector<std::string> captions;
        const char* value;
    };
    // The table's order is checked along with its content. The technician's values are a single
    // space, while those of the other sections are empty.
    const Expected expected[] = {
        {kROWRepairOrder,
         {"RO Number", "Hat", "Promised Date/Time", "Scheduled Date/Time", "Writer",
          "Reference Number"},
         ""},
        {kROWVehicle,
         {"Year", "Make", "Model", "Body Style", "Engine", "VIN", "License", "Odometer In",
          "Odometer Out"},
         ""},
        {kROWSymptoms,
         {"Symptom 1", "Symptom 2", "Symptom 3", "Symptom 4", "Symptom 5", "Symptom 6"},
         ""},
        {kROWRONotes, {"Note 1", "Note 2", "Note 3"}, ""},
        {kROWCustomer,
         {"Last Name", "First Name", "Street", "City", "State", "Zip Code", "Phone 1", "Phone 2",
          "Email Address"},
         ""},
        {kROWTechnician, {"Last Name", "First Name", "User ID"}, " "},
        {kROWShopInfo, {"Shop Name", "Street", "City", "State", "Zip Code", "Phone Number"}, ""},
    };
    const auto& sections = pane.GetSections();
    // Both counts are fatal checks, since the loop uses one index for the pane's sections, the
    // table and the page's rows.
    ASSERT_EQ(sections.size(), std::size(expected));
    ASSERT_EQ(page->GetSectionCount(), static_cast<int>(std::size(expected)));
    for (size_t i = 0; i < sections.size(); ++i) {
        SCOPED_TRACE(i);
        const CROWInfo& s = *sections[i];
        EXPECT_EQ(s.Type, expected[i].type);
        EXPECT_FALSE(s.ExpandedState);
        // An equality of two conditions, so it tests both directions: the Vehicle section must be
        // of the extended class and no other section may be.
        EXPECT_EQ(s.Type == kROWVehicle, dynamic_cast<const CROWInfoEx*>(&s) != nullptr);
        std::vector<std::string> captions;
        for (const auto& item : s.Items) {
            captions.push_back(static_cast<LPCSTR>(item->Name));
            EXPECT_STREQ(item->Description, expected[i].value);
        }
        EXPECT_EQ(captions, expected[i].captions);
        CKvDynamicRow* row = page->GetSection(static_cast<int>(i));
        ASSERT_NE(row, nullptr);
        // Compares addresses: the row works on the pane's own section and not on a copy, so a
        // change to the section needs only a refresh.
        EXPECT_EQ(row->GetRecord(), &s);
        EXPECT_FALSE(row->IsExpanded());
        EXPECT_FALSE(row->IsEditable());
        EXPECT_FALSE(row->HasContextMenu());
    }
    EXPECT_GT(pane.RefreshPage(), 0);
    EXPECT_TRUE(pane.RefreshSection(*pane.FindSection(kROWCustomer)));

    // Help goes to the browser's topic; without a help file the shell says so.
    TestApp().shown.clear();
    pane.SendMessage(WM_HELP, 0, 0);
    PumpMessages();
    EXPECT_EQ(TestApp().shown.size(), 1u);
}

TEST_F(ROBrowserFrameTest, FileOpenOfAFileAShopDocumentHoldsBringsThatDocumentForward) {
    const CString path = "C:\\shop\\1001.evn";
    // The key is stored in normalised form, and the check of the open list at the end normalises
    // the path the same way. The second document gets no key, so it can only be found by its
    // number.
    CTestShopDoc* byPath = OpenShopDoc("1001", NormalizeDocumentKey(path));
    CTestShopDoc* byNumber = OpenShopDoc("1002");
    ASSERT_TRUE(byPath && byNumber);
    auto frameOf = [](CShopMgtDocument* doc) { return doc->GetFirstFrame(); };
    // The document opened last is in front, so the first one coming forward below must be the work
    // of the open call.
    EXPECT_EQ(frame->MDIGetActive(), frameOf(byNumber));
    // This is no count, just 1 or 0 for whether the event file template has a document. If it
    // starts at 0, a second document made for the same file would turn it to 1.
    const int before =
        static_cast<int>(TestApp().GetEventFileTemplate()->GetFirstDocPosition() != nullptr);

    TestApp().OpenFileOfKind(path, ".evn", CDataImporter::KindEventFile, nullptr);
    PumpMessages();
    EXPECT_EQ(frame->MDIGetActive(), frameOf(byPath));
    EXPECT_TRUE(TestApp().shown.empty());
    EXPECT_EQ(static_cast<int>(TestApp().GetEventFileTemplate()->GetFirstDocPosition() != nullptr),
              before);

    // The same lookup by RO number, starting from the other document in front.
    TestApp().ActivateOpenDocument("1002", TRUE);
    PumpMessages();
    EXPECT_EQ(frame->MDIGetActive(), frameOf(byNumber));

    // A document that closes leaves both lists.
    byPath->OnCloseDocument();
    PumpMessages();
    EXPECT_FALSE(TestApp().IsShopDocumentInOpenList(NormalizeDocumentKey(path)));
    EXPECT_FALSE(TestApp().IsShopROInOpenList("1001"));
    EXPECT_TRUE(TestApp().IsShopROInOpenList("1002"));
}

TEST_F(ROBrowserFrameTest, ShopManagementObjectsAnswerTheirRunTimeClasses) {
    CAGShopMgtDocument ag;
    CCorvelShopMgtDocument corvel;
    // Walking base pointers makes the answers come from each object's run-time class and not from
    // its declared type.
    for (CDocument* doc : std::initializer_list<CDocument*>{&ag, &corvel}) {
        EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CShopMgtDocument)));
        EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CKelvarinHelperDoc)));
        EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CKelvarinDocArchDoc)));
    }
    // The counterexample: a plain file document must answer no, or the checks above would prove
    // nothing.
    CKvFileDocument plain;
    EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(CShopMgtDocument)));
    CRepairInfoTestPage page;
    EXPECT_TRUE(page.IsKindOf(RUNTIME_CLASS(CRepairInfoPage)));
    CAGShopMgtView view;
    EXPECT_TRUE(view.IsKindOf(RUNTIME_CLASS(CShopMgtView)));
}

TEST_F(ROBrowserFrameTest, TheRepairInfoTemplateIsAnEmptyChildPageOfItsSizeCaptionAndFont) {
    CRepairInfoTestPage page;
    ASSERT_TRUE(page.Create(IDD_SHOP_REPAIR_INFO_PAGE, frame));
    EXPECT_TRUE(page.GetStyle() & WS_CHILD);
    // No child window means that the template itself brings no controls.
    EXPECT_EQ(::GetWindow(page.m_hWnd, GW_CHILD), nullptr);
    CString caption;
    page.GetWindowText(caption);
    EXPECT_STREQ(caption, "Parts And Labor");
    // The size is in dialog units, which MapDialogRect converts with the page's own font, so the
    // comparison in pixels holds at other font sizes and resolutions too.
    CRect units(0, 0, 292, 157);
    ::MapDialogRect(page.m_hWnd, &units);
    CRect window;
    page.GetWindowRect(&window);
    EXPECT_EQ(window.Width(), units.Width());
    EXPECT_EQ(window.Height(), units.Height());
    HFONT font = reinterpret_cast<HFONT>(page.SendMessage(WM_GETFONT));
    ASSERT_NE(font, nullptr);
    LOGFONTA lf{};
    ::GetObjectA(font, sizeof(lf), &lf);
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    HDC screen = ::GetDC(nullptr);
    // A negative height asks for the character height without the internal leading. For 8 points
    // at 96 dots per inch, 8 * 96 / 72 is 10.67, rounded to 11, so -11 is expected.
    EXPECT_EQ(lf.lfHeight, -::MulDiv(8, ::GetDeviceCaps(screen, LOGPIXELSY), 72));
    ::ReleaseDC(nullptr, screen);
    page.DestroyWindow();
}

TEST_F(ROBrowserFrameTest, TheSaveDirectoryIsAskedForAtMostTwiceWhileItIsEmptyOrMissing) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    // The temp path ends with a backslash, so the name can be appended directly.
    const std::string existing = std::string(temp) + "kv_shop_save";
    ::CreateDirectoryA(existing.c_str(), nullptr);
    const std::string missing = std::string(temp) + "kv_shop_save_missing";
    ::RemoveDirectoryA(missing.c_str());
    struct Case {
        const char* name;
        std::string stored;
        std::vector<std::string> choices;
        BOOL result;
        // One number serves two checks: each round shows one message box and asks for a folder
        // once.
        int prompts;
        std::string directory;
    };
    // In the missing_twice row the third choice would be valid, but the second bad answer ends the
    // asking, so it is never reached. In the cancelled row the empty choice stops after one round.
    // A result always ends in exactly one backslash, whether or not the stored text had one.
    const Case cases[] = {
        {"existing", existing, {}, TRUE, 0, existing + "\\"},
        {"existing_with_backslash", existing + "\\", {}, TRUE, 0, existing + "\\"},
        {"empty_then_chosen", "", {existing}, TRUE, 1, existing + "\\"},
        {"missing_then_chosen", missing, {existing}, TRUE, 1, existing + "\\"},
        {"missing_twice", missing, {missing, missing, existing}, FALSE, 2, ""},
        {"cancelled", "", {""}, FALSE, 1, ""},
    };
    CKelvarinSettings* settings = GetAppSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->WriteString(kvreg::kHistory, kvreg::kSaveDir, c.stored.c_str());
        // Boxes, choices and the counter are reset for each case, so the numbers of one row do not
        // run into the next.
        TestApp().shown.clear();
        frame->folderChoices = c.choices;
        frame->foldersAsked = 0;
        CString directory;
        EXPECT_EQ(frame->EnsureSaveDirectory(directory), c.result);
        EXPECT_EQ(static_cast<int>(TestApp().shown.size()), c.prompts);
        EXPECT_EQ(frame->foldersAsked, c.prompts);
        for (const std::string& shown : TestApp().shown)
            EXPECT_EQ(shown, Load(IDS_SAVE_DIRECTORY_INVALID));
        // On failure the directory's content is left unchecked, since only the returned FALSE
        // counts.
        if (c.result) {
            EXPECT_STREQ(directory, c.directory.c_str());
        }
        // A directory that is missing must be refused, not created on the way.
        EXPECT_FALSE(IsDirectory(missing.c_str()));
    }
    ::RemoveDirectoryA(existing.c_str());
}

} // namespace
