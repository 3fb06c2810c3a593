// The main tabbed view in a real window: tabs carry their page kinds, the
// menu commands reach the page of the selected tab, web page tabs get the
// smallest free browser id, at most 20 tabs, titles from message 621 land on
// their own tab, 12641 closes the selected web page, addresses outside the
// web are not opened, and timer 2 ticks once after the initial update.
#include "MainViewFixture.h"
#include "ROWebSurferPageTab.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>

namespace kvtest {
namespace {

// The buffer starts zeroed, so an item that yields no text reads as an empty string.
CString TabText(CKelvarinTabCtrl* tabs, int index) {
    char text[300] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // The control writes no more than this many characters, terminator included, so the buffer
    // must be as large as it says.
    item.cchTextMax = sizeof text;
    tabs->GetItem(index, &item);
    return text;
}

// The cast doubles as the test for a web page: a page of another kind gives -1, which cannot be
// mistaken for an id because the ids seen here start at 3300.
int BrowserIdOf(CKelvarinView* view, int index) {
    auto* web = dynamic_cast<IWebSurferPage*>(view->GetPage(index));
    return web ? web->GetBrowserId() : -1;
}

// --- tab texts

struct CutCase {
    const char* text;
    // Counts the characters kept, not the length shown: 13 characters with a maximum of 12 come
    // out as 12 plus three dots, 15 in all.
    int max;
    const char* shown;
};

// gtest finds this through the namespace of its argument, so it has to stay in the same namespace
// as CutCase; without it a failing case would be printed as raw bytes.
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" max " << c.max;
}

// Needs no window, because CutTabText is static and works on the text alone.
class TabTextCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(TabTextCut, LongerTextsAreCutWithAnEllipsis) {
    EXPECT_STREQ(GetParam().shown, CKelvarinTabCtrl::CutTabText(GetParam().text, GetParam().max));
}

// The title of thirty characters keeps "A title of t", which is 12 with the spaces counted. A
// maximum of 256 falls back to 10 and is not clamped to 255, so 0, 256 and -3 give the same
// result.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabTextCut,
    ::testing::Values(CutCase{"short", 12, "short"},
                      // Exactly the maximum: shown whole, no ellipsis over nothing cut.
                      CutCase{"abcdefghijkl", 12, "abcdefghijkl"},
                      CutCase{"abcdefghijklm", 12, "abcdefghijkl..."},
                      CutCase{"A title of thirty characters!!", 12, "A title of t..."},
                      // A maximum outside 1 to 255 is 10.
                      CutCase{"abcdefghijklmnop", 0, "abcdefghij..."},
                      CutCase{"abcdefghijklmnop", 256, "abcdefghij..."},
                      CutCase{"abcdefghijklmnop", -3, "abcdefghij..."}, CutCase{"x", 1, "x"},
                      CutCase{"", 5, ""}));

// --- pages and commands

TEST_F(MainViewTest, PagesAreTabsWithTheirKindsAndTheFirstIsActive) {
    // The tab control has to exist as soon as the view's window does, before the initial update.
    // The fixture's SetUp does not run that update, so each test calls it itself.
    CKelvarinTabCtrl* tabs = view->GetTabCtrl();
    ASSERT_NE(nullptr, tabs);
    EXPECT_EQ(IDC_MAIN_TAB, tabs->GetDlgCtrlID());
    view->OnInitialUpdate();
    ASSERT_EQ(2, tabs->GetItemCount());
    // The order of the tabs is the order of the AddPage calls in TestTabbedView::CreatePages.
    EXPECT_EQ(kPageROViewer, tabs->GetPageKind(0));
    EXPECT_EQ(kPageDiagnostics, tabs->GetPageKind(1));
    // An index one past the last tab is answered with -1, the value for no page.
    EXPECT_EQ(-1, tabs->GetPageKind(2));
    EXPECT_STREQ("RO Viewer", TabText(tabs, 0)) << "string id -1: the page's own text";
    EXPECT_EQ(0, tabs->GetCurSel());
    EXPECT_EQ(kPageROViewer, tabs->GetCurSelPageKind());
    // CreatePages gives this page WS_CAPTION on purpose, so there is a caption to be taken away.
    EXPECT_FALSE(view->roPage->GetStyle() & WS_CAPTION) << "pages lose their caption";
    EXPECT_TRUE(view->roPage->IsWindowVisible());
    // The whole list is compared: the section ids must arrive before the layout is redone, and a
    // third call would fail as well.
    EXPECT_EQ((std::vector<std::string>{"SetSectionIds", "Relayout"}), view->roPage->calls);
    // The toolbars of the page kind come next to last and the device toolbars last. With fewer
    // than two calls the index wraps to a huge value and at() throws, which fails the test.
    EXPECT_EQ("ROViewer", frame->calls.at(frame->calls.size() - 2));
    EXPECT_EQ("Devices", frame->calls.back());

    // The layout: the tab control one pixel in, pages below the tab row.
    CRect tabRect, client;
    // The rectangle comes in screen coordinates and has to be converted before it can be compared
    // with the view's client area.
    tabs->GetWindowRect(&tabRect);
    view->ScreenToClient(&tabRect);
    view->GetClientRect(&client);
    EXPECT_EQ(CRect(1, 1, client.right - 1, client.bottom - 1), tabRect);
    EXPECT_EQ(3, view->GetPageRect().left);
    // Only a lower bound, because the height of the tab row depends on the font and theme of the
    // system.
    EXPECT_GT(view->GetPageRect().top, 5);
}

TEST_F(MainViewTest, SelectingTheDiagnosticsTabShowsItsPageAndToolbars) {
    view->OnInitialUpdate();
    // Drops what the initial update recorded, so the comparison below sees the calls of this
    // selection alone.
    frame->calls.clear();
    view->SelectPage(1);
    EXPECT_EQ(1, view->GetCurrentPage());
    EXPECT_FALSE(view->roPage->IsWindowVisible());
    EXPECT_TRUE(view->diagPage->IsWindowVisible());
    EXPECT_EQ((std::vector<std::string>{"Diagnostics", "Devices"}), frame->calls);
}

// One command sent with a given tab selected. Both pages are checked in each case, so a command
// that reaches the wrong page fails even if it also reaches the right one.
struct RouteCase {
    const char* name;
    UINT command;
    int tab;
    const char* roCall;   // expected last RO viewer call, "" none
    const char* diagCall; // expected diagnostics call, "" none
};

void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the parameter through WithParamInterface, since MainViewTest already derives from
// testing::Test and TestWithParam would bring in that base a second time.
class CommandRouting : public MainViewTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(CommandRouting, CommandGoesToTheSelectedPagesKind) {
    const RouteCase& c = GetParam();
    view->OnInitialUpdate();
    view->SelectPage(c.tab);
    // The initial update leaves SetSectionIds and Relayout here, which would pass for effects of
    // the command. The diagnostics page is not cleared, so a case expecting "" from it also shows
    // that starting up and selecting a tab record nothing there.
    view->roPage->calls.clear();
    Command(c.command);
    // Only the last call counts; earlier calls made by the same command are not looked at.
    std::string ro = view->roPage->calls.empty() ? "" : view->roPage->calls.back();
    std::string diag = view->diagPage->calls.empty() ? "" : view->diagPage->calls.back();
    EXPECT_EQ(c.roCall, ro);
    EXPECT_EQ(c.diagCall, diag);
}

// Copy on the diagnostics tab also makes the RO viewer commit its edits, while export on the same
// tab does not, so the commit belongs to the copy command and not to the tab change. Import and
// memo go to the diagnostics page even from the RO viewer tab.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandRouting,
    ::testing::Values(RouteCase{"CopyOnROViewer", ID_EDIT_COPY, 0, "Copy", ""},
                      RouteCase{"CopyOnDiagnostics", ID_EDIT_COPY, 1, "Commit", "CopyRecord"},
                      RouteCase{"ExportOnlyOnDiagnostics", ID_EXPORT_RECORD, 0, "", ""},
                      RouteCase{"ExportOnDiagnostics", ID_EXPORT_RECORD, 1, "", "Export"},
                      RouteCase{"ImportFromROViewer", ID_DATA_IMPORT, 0, "", "Import"},
                      RouteCase{"MemoOnAnyTab", ID_DATA_MEMO, 0, "", "Memo"},
                      RouteCase{"CopyAllFramesOnDiagnostics", ID_COPY_ALL_FRAMES, 1, "",
                                "CopyAllFrames"},
                      // Paste on the RO viewer only when the clipboard holds text.
                      RouteCase{"PasteOnROViewerWithoutText", ID_EDIT_PASTE, 0, "", ""},
                      RouteCase{"PasteOnDiagnostics", ID_EDIT_PASTE, 1, "", "Paste"}));

TEST_F(MainViewTest, UpdateHandlersFollowTheSelectedKind) {
    view->OnInitialUpdate();
    EXPECT_EQ(1, Enabled(ID_EDIT_COPY));
    EXPECT_EQ(0, Enabled(ID_EXPORT_RECORD));
    EXPECT_EQ(0, Enabled(ID_EDIT_PASTE));
    // On the RO viewer tab paste follows the text on the clipboard, as reported by the diagnostics
    // page; nothing else changes between the two checks.
    view->diagPage->clipboardText = TRUE;
    EXPECT_EQ(1, Enabled(ID_EDIT_PASTE));
    EXPECT_EQ(1, Enabled(ID_FILE_PRINT));
    EXPECT_EQ(0, Enabled(ID_SEND_RECORD));
    view->SelectPage(1);
    EXPECT_EQ(1, Enabled(ID_EXPORT_RECORD));
    EXPECT_EQ(1, Enabled(ID_SEND_RECORD));
    // The flags set from here on add up: childWindow stays FALSE for the rest of the test, so the
    // copy check below runs with both flags off.
    view->diagPage->childWindow = FALSE;
    EXPECT_EQ(0, Enabled(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(0, Enabled(ID_SEND_RECORD));
    view->diagPage->canCopy = FALSE;
    EXPECT_EQ(0, Enabled(ID_EDIT_COPY));
    EXPECT_EQ(0, Enabled(ID_SEND_FILE)) << "a document without a path";
    // The file does not have to exist, since the command looks for a path. FALSE keeps the path
    // out of the list of recent files.
    doc->SetPathName("C:\\shop\\ro1.evn", FALSE);
    EXPECT_EQ(1, Enabled(ID_SEND_FILE));
    EXPECT_EQ(1, Enabled(ID_WEB_BACK)) << "web commands are always enabled";
}

TEST_F(MainViewTest, StartupTimerTicksOnceAndFocusesTheROViewer) {
    view->OnInitialUpdate();
    EXPECT_NE(0u, view->GetStartupTimer());
    // Focus is moved away first, so finding it on the RO viewer later can only be the work of the
    // timer.
    view->diagPage->SetFocus();
    // Well short of the 750 ms, so the timer must still be pending afterwards.
    Pump(300);
    EXPECT_NE(0u, view->GetStartupTimer()) << "not before 750 ms";
    EXPECT_NE(view->roPage->m_hWnd, ::GetFocus());
    // The lambda captures nothing, because PumpUntil takes a plain function pointer; the view
    // travels through the data argument. A timer id of 0 means that the tick has come and the
    // timer is gone. The 5000 ms only bound a failing run.
    bool ticked = PumpUntil(
        [](void* v) { return static_cast<CKelvarinView*>(v)->GetStartupTimer() == 0; }, view, 5000);
    ASSERT_TRUE(ticked);
    EXPECT_EQ(view->roPage->m_hWnd, ::GetFocus());
    // One tick only: the focus stays where the user puts it afterwards.
    view->diagPage->SetFocus();
    // Longer than the 750 ms period, so a timer that kept running would tick again in this time
    // and take the focus back.
    Pump(1000);
    EXPECT_EQ(view->diagPage->m_hWnd, ::GetFocus());
}

// --- web page tabs

TEST_F(MainViewTest, WebTabsTakeTheSmallestFreeBrowserId) {
    view->OnInitialUpdate();
    // The two fixed pages hold tabs 0 and 1, so these four land on tabs 2 to 5 with the ids 3300
    // to 3303.
    for (int i = 0; i < 4; ++i)
        view->AddROWebSurferPage("http://shop.example/" + CString(char('a' + i)));
    ASSERT_EQ(6, view->GetPageCount());
    EXPECT_EQ(3300, BrowserIdOf(view, 2));
    EXPECT_EQ(3303, BrowserIdOf(view, 5));
    // Close 3302 (tab 4): 3300, 3301, 3303 remain, the next is 3302.
    view->SelectPage(4);
    // Closes the selected page, which is why each close in this test follows a SelectPage.
    view->CloseWebPage();
    ASSERT_EQ(5, view->GetPageCount());
    EXPECT_EQ(3, view->GetCurrentPage()) << "the tab to the left is selected";
    view->AddROWebSurferPage("http://shop.example/e");
    // A new tab goes to the end whatever its id is, so tabs 2 to 5 now hold 3300, 3301, 3303 and
    // 3302.
    EXPECT_EQ(3302, BrowserIdOf(view, 5));
    // Close 3300 (tab 2) and 3303 (now tab 4): 3301 and 3302 remain, the next is 3300.
    view->SelectPage(2);
    view->CloseWebPage();
    // With 3300 gone the tabs behind it have moved one to the left: tab 2 holds 3301, tab 3 holds
    // 3303 and tab 4 holds 3302.
    view->SelectPage(3);
    EXPECT_EQ(3303, BrowserIdOf(view, 3));
    view->CloseWebPage();
    view->AddROWebSurferPage("http://shop.example/f");
    std::vector<int> ids;
    for (int i = 2; i < view->GetPageCount(); ++i)
        ids.push_back(BrowserIdOf(view, i));
    // Ids stay with their pages when others close, and the freed 3300 sits on the last tab, so tab
    // order and id order differ here.
    EXPECT_EQ((std::vector<int>{3301, 3302, 3300}), ids);
    // Each id belongs to one tab: a title goes to its own tab.
    CString title = "Repair information for the customer";
    // The first parameter is the browser id, not the tab index, and the second points to the text.
    // SendMessage returns only after the message is handled, so the local string lives long
    // enough.
    view->SendMessage(WM_KV_WEB_TITLE, 3300, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(title)));
    // Titles are cut after 12 characters, and "Repair infor" is exactly 12.
    EXPECT_STREQ("Repair infor...", TabText(view->GetTabCtrl(), 4));
    // The page with id 3301 still shows its own address, so the title did not reach a neighbour.
    EXPECT_STREQ("http://shop.example/b", TabText(view->GetTabCtrl(), 2));
}

TEST_F(MainViewTest, AtMostTwentyTabs) {
    view->OnInitialUpdate();
    // Eighteen web pages and the two fixed ones make exactly 20, which is still allowed and shows
    // no message.
    for (int i = 0; i < 18; ++i)
        view->AddROWebSurferPage("https://parts.example/");
    EXPECT_EQ(20, view->GetPageCount());
    EXPECT_TRUE(ScriptedMessageBoxes::Get().Shown().empty());
    view->AddROWebSurferPage("https://parts.example/");
    EXPECT_EQ(20, view->GetPageCount());
    // The view's pages and the control's items are counted separately, since a refused page must
    // not leave an item behind in the control.
    EXPECT_EQ(20, view->GetTabCtrl()->GetItemCount());
    auto shown = ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Maximum number of tab open", shown[0].text);
}

TEST_F(MainViewTest, WebTabShowsItsAddressAndClosesOnMessage12641) {
    view->OnInitialUpdate();
    view->AddROWebSurferPage("http://a.example/123456");
    ASSERT_EQ(3, view->GetPageCount());
    EXPECT_EQ(2, view->GetCurrentPage());
    EXPECT_EQ(kPageWeb, view->GetTabCtrl()->GetCurSelPageKind());
    // An address has more room than a title: this one has 23 characters and is shown whole, while
    // the longer one below keeps its first 25 and gets the dots.
    EXPECT_STREQ("http://a.example/123456", TabText(view->GetTabCtrl(), 2))
        << "20 characters whole";
    EXPECT_EQ("WebSurfer", frame->calls.at(frame->calls.size() - 2));
    view->AddROWebSurferPage("http://a-longer-address.example/with/a/path");
    EXPECT_STREQ("http://a-longer-address.e...", TabText(view->GetTabCtrl(), 3));
    // Closes the selected tab 3 and leaves its left neighbour, tab 2, selected.
    view->SendMessage(WM_KV_WEB_CLOSE);
    EXPECT_EQ(3, view->GetPageCount());
    EXPECT_EQ(2, view->GetCurrentPage());
    // Not on a web page: nothing closes.
    view->SelectPage(1);
    // Both ways of closing, the message and the menu command, have to check the kind of the
    // selected page, or they would close the diagnostics page here.
    view->SendMessage(WM_KV_WEB_CLOSE);
    Command(ID_WEB_CLOSETAB);
    EXPECT_EQ(3, view->GetPageCount());
}

struct AddressCase {
    const char* address;
    // False for an address that must not be opened; the tab is expected either way.
    bool navigated;
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.address;
}

class WebTabAddress : public MainViewTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(WebTabAddress, OnlyWebAddressesAreOpened) {
    view->OnInitialUpdate();
    view->AddROWebSurferPage(GetParam().address);
    // A refused address still gets its tab; what must stay empty is the address navigated to.
    ASSERT_EQ(3, view->GetPageCount());
    auto* web = dynamic_cast<CROWebSurferPageTab*>(view->GetPage(2));
    ASSERT_NE(nullptr, web);
    EXPECT_EQ(GetParam().navigated ? std::string(GetParam().address) : std::string(),
              std::string(web->GetNavigatedAddress()));
}

// Apart from the empty address, the refused ones are a script, a file URL, a local path and a
// network share.
INSTANTIATE_TEST_SUITE_P(Cases, WebTabAddress,
                         ::testing::Values(AddressCase{"http://www.example.com/ro?id=5", true},
                                           AddressCase{"https://parts.example/", true},
                                           AddressCase{"javascript:alert(1)", false},
                                           AddressCase{"file:///C:/Windows/win.ini", false},
                                           AddressCase{"C:\\Windows\\notepad.exe", false},
                                           AddressCase{"\\\\server\\share\\x.htm", false},
                                           AddressCase{"", false}));

TEST_F(MainViewTest, ContextMenuCommandsActOnTheSelectedWebPage) {
    view->OnInitialUpdate();
    view->AddROWebSurferPage("http://a.example/");
    // Calls the handler directly, so no menu has to be opened and nothing waits for the user.
    view->OnTabMenuCommand(ID_WEB_ADD_TO_DEZAVEDIRE);
    ASSERT_FALSE(view->roPage->calls.empty());
    // The name is empty, so nothing stands between the colon and the bar; the address follows the
    // bar.
    EXPECT_EQ("DezaveDire:|http://a.example/", view->roPage->calls.back());
    view->OnTabMenuCommand(ID_WEB_CLOSETAB);
    EXPECT_EQ(2, view->GetPageCount());
    // Not a web page: the address is "blank".
    view->OnTabMenuCommand(ID_WEB_ADD_TO_DEZAVEDIRE);
    EXPECT_EQ("DezaveDire:|blank", view->roPage->calls.back());
}

} // namespace
} // namespace kvtest

namespace kvtest {
namespace {

// Right-clicks a tab as the user would; whether a menu came up (a watcher
// closes any menu at once so the test never waits on it).
bool RightClickShowsMenu(CKelvarinView* view, int tab) {
    // A popup menu runs its own message loop inside the SendMessage below and holds this thread
    // until it is closed. That is why a second thread has to find the menu and send it Escape.
    CKelvarinTabCtrl* tabs = view->GetTabCtrl();
    CRect r;
    tabs->GetItemRect(tab, &r);
    // Both flags are written by one thread and read by the other, hence atomic.
    std::atomic<bool> stop{false}, sawMenu{false};
    std::thread watcher([&] {
        while (!stop) {
            // "#32768" is the window class the system gives to menus.
            if (HWND menu = ::FindWindowA("#32768", nullptr)) {
                if (::IsWindowVisible(menu)) {
                    sawMenu = true;
                    ::PostMessage(menu, WM_KEYDOWN, VK_ESCAPE, 0);
                }
            }
            ::Sleep(20);
        }
    });
    // The same point is needed twice: in client coordinates for the message, and in screen
    // coordinates for the cursor, in case the menu code asks where the cursor is.
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT screen = at;
    ::ClientToScreen(tabs->m_hWnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    tabs->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    // Leaves the watcher, which looks every 20 ms, several more rounds before it is stopped.
    Pump(100);
    // Has to come before the join, because the watcher ends only when it sees this flag.
    stop = true;
    watcher.join();
    return sawMenu;
}

TEST_F(MainViewTest, ContextMenuOnlyOnTheSelectedWebPageTab) {
    view->OnInitialUpdate();
    view->AddROWebSurferPage("http://a.example/");
    view->AddROWebSurferPage("http://b.example/");
    // The page added last is the selected one, so tab 2 is a web tab that is not selected.
    ASSERT_EQ(3, view->GetCurrentPage());
    EXPECT_FALSE(RightClickShowsMenu(view, 2)) << "a web tab that is not the selected one";
    EXPECT_FALSE(RightClickShowsMenu(view, 0)) << "not a web tab";
    EXPECT_TRUE(RightClickShowsMenu(view, 3));
    EXPECT_EQ(4, view->GetPageCount()) << "a dismissed menu does nothing";
    view->SelectPage(0);
    // Tab 0 is selected now and still gives no menu: being selected is not enough, the page must
    // be a web page too.
    EXPECT_FALSE(RightClickShowsMenu(view, 0));
}

TEST_F(MainViewTest, NoLayoutWhileTheDocumentHoldsItBack) {
    view->OnInitialUpdate();
    CRect before;
    view->GetTabCtrl()->GetWindowRect(&before);
    // While this is 0 a new window size must not move the tab control; the size is compared with
    // the one from before.
    doc->m_nLayout = 0;
    view->MoveWindow(0, 0, 500, 400);
    CRect held;
    view->GetTabCtrl()->GetWindowRect(&held);
    EXPECT_EQ(before.Size(), held.Size());
    doc->m_nLayout = 1;
    // One pixel more each way than before, because Windows sends no size message when the size
    // stays the same.
    view->MoveWindow(0, 0, 501, 401);
    CRect after;
    view->GetTabCtrl()->GetWindowRect(&after);
    // One pixel is left free on each side: 501 - 2 = 499 and 401 - 2 = 399.
    EXPECT_EQ(CSize(499, 399), after.Size());
}

} // namespace
} // namespace kvtest
