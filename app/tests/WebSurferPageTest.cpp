// Web page tabs in the main tabbed view: the tab on its template with the
// browser view filling it, navigation and its texts, the online test, the
// page's commands and its completed documents reaching the tab. Wine here
// has no HTML engine, so a completed document is fired into the view's own
// browser-event sink as the browser would fire it.
#include "LoopbackHttpServer.h"
#include "MainViewFixture.h"
#include "ROWebSurferPageTab.h"

#include "InternetConnectThread.h"
#include "KelvarinSettings.h"
#include "SettingsNames.h"
#include "areas/kelvarin_ids.h"
#include "areas/mainview_ids.h"

#include "kvui/COleControlSite.h"

#include <exdispid.h>
#include <urlmon.h>
#include <wininet.h>

#include <fstream>

namespace kvtest {
namespace {

// The buffer starts zeroed, so a failed GetItem gives an empty string and not garbage. Texts
// longer than 299 characters are cut. The return converts to a CString, which copies the text out
// of the local buffer.
CString TabTextOf(CKelvarinTabCtrl* tabs, int index) {
    char text[300] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    tabs->GetItem(index, &item);
    return text;
}

// A window's rectangle in its parent's client coordinates.
CRect RectInParent(HWND wnd) {
    // GetWindowRect answers in screen coordinates. Mapping both corners into the parent makes the
    // result comparable with the parent's GetClientRect: a child that fills its parent gives
    // exactly that rectangle, starting at 0,0.
    CRect r;
    ::GetWindowRect(wnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A local page with a title, and the machine's offline page pointing at it
// for the length of a test.
class OfflinePage {
public:
    OfflinePage() {
        char dir[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, dir);
        // GetTempPathA returns a path that ends in a backslash, so the file name is appended as it
        // is.
        m_path = CString(dir) + "kv_web_offline.htm";
        // The stream is a temporary, closed at the end of this statement. The file is therefore
        // complete before the setting names it.
        std::ofstream(static_cast<LPCSTR>(m_path))
            << "<html><head><title>Offline Page</title></head><body>Offline</body></html>";
        GetAppSettings()->WriteMachineString(kvreg::kSettings, "Splash Page Offline", m_path);
    }
    // The setting is cleared before the file is deleted, so it does not name a file that is gone.
    ~OfflinePage() {
        GetAppSettings()->WriteMachineString(kvreg::kSettings, "Splash Page Offline", "");
        ::DeleteFileA(m_path);
    }
    const CString& Path() const { return m_path; }

private:
    CString m_path;
};

class WebTab : public MainViewTest {
protected:
    // A new page goes to the end, so the last index is the one just added. The result is null when
    // that last page is not a web tab, and callers assert on it.
    CROWebSurferPageTab* AddTab(const CString& address) {
        view->AddROWebSurferPage(address);
        return dynamic_cast<CROWebSurferPageTab*>(view->GetPage(view->GetPageCount() - 1));
    }
    // Supplies http addresses on this machine, so the tests need no outside network.
    LoopbackHttpServer server{LoopbackHttpServer::Mode::Answer};
};

// The first half checks the tab window and its template, which need no browser. The rest needs the
// browser view and is skipped where it cannot be made.
TEST_F(WebTab, IsAPageOnTemplate611WhoseBrowserFillsItAfterEveryResize) {
    view->OnInitialUpdate();
    CROWebSurferPageTab* tab = AddTab(server.Url("/a").c_str());
    ASSERT_NE(nullptr, tab);
    char caption[64] = {};
    ::GetWindowTextA(tab->m_hWnd, caption, sizeof caption);
    EXPECT_STREQ("DezaveDire", caption);
    LONG style = ::GetWindowLongA(tab->m_hWnd, GWL_STYLE);
    // WS_POPUP is in the mask but not in the expected value, so the comparison also proves that
    // the tab is not a popup.
    EXPECT_EQ(WS_CHILD | WS_CLIPSIBLINGS, style & (WS_CHILD | WS_POPUP | WS_CLIPSIBLINGS));
    LOGFONTA font{};
    ::GetObjectA(reinterpret_cast<HFONT>(tab->SendMessage(WM_GETFONT)), sizeof font, &font);
    EXPECT_STREQ("MS Sans Serif", font.lfFaceName);
    // The template's own size in dialog units.
    HRSRC res = ::FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_WEB_SURFER_PAGE), RT_DIALOG);
    ASSERT_NE(nullptr, res);
    // The size is read from the resource because the window's own size is in pixels and changes
    // with the layout. A locked resource needs no release.
    auto* templ = static_cast<const DLGTEMPLATE*>(::LockResource(::LoadResource(nullptr, res)));
    EXPECT_EQ(DWORD(WS_CHILD | WS_CAPTION | WS_CLIPSIBLINGS | DS_SETFONT), templ->style);
    EXPECT_EQ(287, templ->cx);
    EXPECT_EQ(98, templ->cy);
    EXPECT_FALSE(tab->IsSizingGuardSet());
    // A null page means that the browser view could not be created. The test is then skipped, not
    // failed, and the checks above have already counted.
    CROWebSurferPage* page = tab->GetPage();
    if (!page)
        GTEST_SKIP() << "no web browser control in this prefix";
    // Control ids start at 3300 and go up with each web tab; the test with two tabs expects 3301
    // for the second.
    EXPECT_EQ(3300u, page->GetControlId());
    EXPECT_EQ(tab->m_hWnd, ::GetParent(page->m_hWnd));
    EXPECT_TRUE(::GetWindowLongA(page->m_hWnd, GWL_STYLE) & WS_CLIPCHILDREN);
    // The page was made at the view's page area, a rectangle in the tab
    // control's coordinates; once made it fills the tab (unless the page
    // area starts at 0,0 this differs from where it was made).
    {
        CRect client;
        tab->GetClientRect(&client);
        EXPECT_EQ(client, RectInParent(page->m_hWnd));
        EXPECT_NE(view->GetPageRect().TopLeft(), CPoint(0, 0));
    }
    // Every resize of the view makes the page fill the tab again.
    for (CRect size : {CRect(0, 0, 700, 500), CRect(0, 0, 520, 610)}) {
        // From 700 by 500 to 520 by 610 the width shrinks while the height grows, so a page that
        // follows only one of the two, or only grows, is caught.
        view->MoveWindow(&size);
        CRect client;
        tab->GetClientRect(&client);
        EXPECT_EQ(client, RectInParent(page->m_hWnd)) << size.Width();
        // The guard must be clear again once a resize is over, as it was before the first one.
        EXPECT_FALSE(tab->IsSizingGuardSet());
    }
}

TEST_F(WebTab, AnEmptyAddressTakesTheOfflinePageAndRefusedAddressesAreNotNavigated) {
    // Must exist before the tab is added, because the empty address is replaced by the path in
    // this setting.
    OfflinePage offline;
    view->OnInitialUpdate();
    CROWebSurferPageTab* tab = AddTab("");
    ASSERT_NE(nullptr, tab);
    CROWebSurferPage* page = tab->GetPage();
    if (!page)
        GTEST_SKIP() << "no web browser control in this prefix";
    EXPECT_STREQ(offline.Path(), page->GetCurrentURL());
    // No document completes here, so the texts set at the start of the navigation are still there
    // to be read.
    EXPECT_STREQ("Loading Page, Please Wait...", page->GetStatusText());
    EXPECT_STREQ("Loading...", page->GetTitle());
    // A script address, a file address, a drive path and a network path. The offline page is a
    // local file too, yet it is accepted: the configured path is the exception to the refusal of
    // local files.
    for (const char* refused : {"javascript:alert(1)", "file:///C:/Windows/win.ini",
                                "C:\\Windows\\win.ini", "\\\\server\\share\\x.htm"}) {
        page->NavigateTo(refused);
        EXPECT_STREQ(offline.Path(), page->GetCurrentURL()) << refused;
    }
    std::string web = server.Url("/b");
    // A web address still gets through after the refusals, so a refused one does not leave the
    // page stuck.
    page->NavigateTo(web.c_str());
    EXPECT_STREQ(web.c_str(), page->GetCurrentURL());
}

// A page whose connection state and busy browser the test decides.
class ScriptedPage : public CROWebSurferPage {
public:
    BOOL queryWorks = TRUE;
    DWORD state = INTERNET_STATE_CONNECTED;
    BOOL busy = FALSE;
    // Mutable because the overridden query is const. The count lets a test prove that the busy
    // state was really asked for.
    mutable int busyAsked = 0;

protected:
    // The state is filled in even when the query is scripted to fail, so a test can check that the
    // page ignores it in that case.
    BOOL QueryConnectedState(DWORD& out) const override {
        out = state;
        return queryWorks;
    }
    BOOL IsBrowserBusy() const override {
        ++busyAsked;
        return busy;
    }
};

struct OnlineCase {
    BOOL queryWorks;
    DWORD state;
    BOOL online;
};

// Needs no window or frame: the online test is run on a bare page object.
class WebPageOnline : public ::testing::TestWithParam<OnlineCase> {};

// IsOnline runs the query, and GetOnline must then give the same answer. The case with an extra
// 0x1 bit shows that the user's choice is looked for as a flag and not by equality. A failed query
// counts as online whatever the state holds.
TEST_P(WebPageOnline, OfflineOnlyWhenTheQuerySaysTheUserChoseIt) {
    ScriptedPage page;
    page.queryWorks = GetParam().queryWorks;
    page.state = GetParam().state;
    EXPECT_EQ(GetParam().online, page.IsOnline());
    EXPECT_EQ(GetParam().online, page.GetOnline());
}

INSTANTIATE_TEST_SUITE_P(
    States, WebPageOnline,
    ::testing::Values(OnlineCase{TRUE, INTERNET_STATE_CONNECTED, TRUE},
                      OnlineCase{TRUE, INTERNET_STATE_DISCONNECTED_BY_USER, FALSE},
                      OnlineCase{TRUE, INTERNET_STATE_DISCONNECTED_BY_USER | 0x1, FALSE},
                      OnlineCase{TRUE, INTERNET_STATE_DISCONNECTED, TRUE},
                      OnlineCase{FALSE, INTERNET_STATE_DISCONNECTED_BY_USER, TRUE},
                      OnlineCase{FALSE, 0, TRUE}));

// Offline, only the configured local page may open. The browser reports busy throughout, so a wait
// without a limit would hang the test here.
TEST_F(WebTab, OfflineOnlyTheLocalPageIsOpenedAndABusyBrowserNeverBlocks) {
    OfflinePage offline;
    auto* page = new ScriptedPage; // a view deletes itself with its window
    if (!page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, 3399))
        GTEST_SKIP() << "no web browser control in this prefix";
    page->state = INTERNET_STATE_DISCONNECTED_BY_USER;
    page->busy = TRUE; // the browser never stops being busy
    std::string web = server.Url("/c");
    page->NavigateTo(web.c_str());
    // The page was created with an empty address, so an empty URL shows that the refused
    // navigation left no trace.
    EXPECT_TRUE(page->GetCurrentURL().IsEmpty()) << "offline: a web page is not opened";
    EXPECT_TRUE(page->GetTitle().IsEmpty());
    page->NavigateTo(offline.Path());
    EXPECT_STREQ(offline.Path(), page->GetCurrentURL()) << "offline: the local page is";
    // Proves that the navigation met the busy browser, without which the test would say nothing
    // about waiting.
    EXPECT_GT(page->busyAsked, 0);
    for (UINT command : {UINT(ID_WEB_BACK), UINT(ID_WEB_FORWARD), UINT(ID_WEB_REFRESH)}) {
        // Each round first stores an online result, then changes the state without telling the
        // page. GetOnline can turn FALSE only if the command itself runs the query again.
        page->state = INTERNET_STATE_CONNECTED;
        page->IsOnline();
        page->state = INTERNET_STATE_DISCONNECTED_BY_USER;
        page->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr);
        EXPECT_FALSE(page->GetOnline()) << command << " tests the connection again";
    }
    page->state = INTERNET_STATE_CONNECTED;
    page->NavigateTo(web.c_str());
    EXPECT_STREQ(web.c_str(), page->GetCurrentURL()) << "online with a busy browser";
    // Destroying the window also deletes the page, so the pointer must not be used or deleted
    // afterwards.
    page->DestroyWindow();
}

// Fires DocumentComplete (259) into the page's browser-event sink.
HRESULT FireDocumentComplete(CROWebSurferPage* page, const CString& url) {
    // The browser's host window is the page's first child, and the site is found from that handle.
    // Without a site or a sink the result is E_FAIL, which the caller's S_OK check reports.
    HWND host = ::GetWindow(page->m_hWnd, GW_CHILD);
    COleControlSite* site = COleControlSite::FromHandle(host);
    if (!site || !site->GetEventSink())
        return E_FAIL;
    CStringW wide = KvWideFromText(url);
    VARIANT address;
    ::VariantInit(&address);
    address.vt = VT_BSTR;
    // The string belongs to the address variant and is freed by the VariantClear below. The two
    // arguments own nothing: one only points at that variant, the other holds a null pointer.
    address.bstrVal = ::SysAllocString(wide);
    VARIANTARG args[2];
    ::VariantInit(&args[0]);
    ::VariantInit(&args[1]);
    args[0].vt = VT_BYREF | VT_VARIANT; // URL (arguments in reverse order)
    args[0].pvarVal = &address;
    args[1].vt = VT_DISPATCH; // the browser
    args[1].pdispVal = nullptr;
    DISPPARAMS params{args, nullptr, 2, 0};
    // Invoke is called directly, so the page's handler has finished when this returns. Only
    // messages it posted are still outstanding.
    HRESULT hr = site->GetEventSink()->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD,
                                              &params, nullptr, nullptr, nullptr);
    ::VariantClear(&address);
    return hr;
}

// Two web tabs are open and only the second one's document completes, so the test can tell whether
// the text went to the right tab.
TEST_F(WebTab, ACompletedDocumentNamesItsTabAndShowsTheToolBars) {
    view->OnInitialUpdate();
    view->AddROWebSurferPage("http://a.example/first");
    CROWebSurferPageTab* tab = AddTab(server.Url("/d").c_str());
    ASSERT_NE(nullptr, tab);
    CROWebSurferPage* page = tab->GetPage();
    if (!page)
        GTEST_SKIP() << "no web browser control in this prefix";
    EXPECT_EQ(3301u, page->GetControlId());
    // Drops the calls made while the tabs were added; what is recorded from here on comes from the
    // completed document.
    frame->calls.clear();
    ASSERT_EQ(S_OK, FireDocumentComplete(page, server.Url("/d").c_str()));
    EXPECT_STREQ(page->GetLocationName(), page->GetTitle());
    EXPECT_STREQ(page->GetLocationURL(), page->GetStatusText());
    EXPECT_STREQ(page->GetStatusText(), page->GetCurrentURL());
    ASSERT_FALSE(frame->calls.empty());
    EXPECT_EQ("Devices", frame->calls.back());
    // 621 is posted: the tab's text follows once the view has it.
    const int index = view->GetPageCount() - 1;
    CString expected = page->GetTitle();
    tab->SetWindowText("x"); // nothing reads the window's own text
    // A marker text, so that the wait below can tell when the posted message has changed the tab,
    // whatever the new title is.
    view->GetTabCtrl()->SetTabText(index, "before", 12);
    ASSERT_TRUE(PumpUntil(
        [](void* v) {
            // The predicate captures nothing and gets the view through its argument, so it works
            // out the last tab's index afresh.
            auto* w = static_cast<CKelvarinView*>(v);
            return TabTextOf(w->GetTabCtrl(), w->GetPageCount() - 1) != "before";
        },
        view, 5000));
    CString shown = TabTextOf(view->GetTabCtrl(), index);
    // Only the first 12 characters are compared, so a tab text that has been shortened still
    // matches.
    EXPECT_TRUE(expected.Left(12) == shown.Left(12)) << shown;
    // Tabs 0 and 1 are the view's own pages, 2 is the first web tab and 3 the completed one. The
    // first must still show its address.
    EXPECT_STREQ("http://a.example/first", TabTextOf(view->GetTabCtrl(), 2)) << "the other tab";
}

TEST_F(WebTab, ThePagesCommandsCloseSaveAndAreAlwaysEnabled) {
    view->OnInitialUpdate();
    CROWebSurferPageTab* tab = AddTab(server.Url("/e").c_str());
    ASSERT_NE(nullptr, tab);
    CROWebSurferPage* page = tab->GetPage();
    if (!page)
        GTEST_SKIP() << "no web browser control in this prefix";
    // With CN_UPDATE_COMMAND_UI a TRUE result means that the page handled the update request for
    // that command itself.
    for (UINT id : {UINT(ID_WEB_BACK), UINT(ID_WEB_FORWARD), UINT(ID_WEB_STOP),
                    UINT(ID_WEB_REFRESH), UINT(ID_WEB_CLOSETAB), UINT(ID_FILE_SAVE)}) {
        CCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(page->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    }
    // When OnCmdMsg is given a handler info it only reports whether a handler exists and does not
    // run it, so nothing is printed here.
    AFX_CMDHANDLERINFO info;
    for (UINT id : {(UINT)ID_FILE_PRINT, (UINT)ID_FILE_PRINT_DIRECT})
        EXPECT_TRUE(page->OnCmdMsg(id, CN_COMMAND, nullptr, &info)) << id << " has a handler";
    // Save goes to the tab view's document.
    doc->SetPathName("C:\\shop\\ro1.evn", FALSE);
    page->OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);
    // The save is waited for with the messages pumped, since it need not have happened when
    // OnCmdMsg returns.
    ASSERT_TRUE(PumpUntil([](void* d) { return static_cast<TestRODocument*>(d)->saves > 0; },
                          doc.get(), 5000));
    // Close: the tab view closes the current web tab.
    ASSERT_EQ(3, view->GetPageCount());
    // Closing takes the count from 3 to 2, the view's own pages. The page goes with its tab, so it
    // is not touched after this.
    page->OnCmdMsg(ID_WEB_CLOSETAB, CN_COMMAND, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil(
        [](void* v) { return static_cast<CKelvarinView*>(v)->GetPageCount() == 2; }, view, 5000));
}

TEST(WebPageLockdown, TheLocalMachineZoneIsLockedForTheProcess) {
    auto page = std::make_unique<ScriptedPage>();
    // Tells whether the page deleted itself when its creation failed. Only then must the
    // unique_ptr give it up without deleting it.
    BOOL gone = FALSE;
    page->m_pDeletedFlag = &gone;
    // No parent: the window is refused, but the zone is locked before that.
    BOOL made = page->Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), nullptr, 1);
    EXPECT_EQ(S_OK, ::CoInternetIsFeatureEnabled(FEATURE_LOCALMACHINE_LOCKDOWN,
                                                 GET_FEATURE_FROM_PROCESS));
    if (made) {
        // The flag is a local variable, so it is detached before the window is destroyed.
        // Ownership is released first too, because the page deletes itself with its window.
        page->m_pDeletedFlag = nullptr;
        page.release()->DestroyWindow();
    } else if (gone) {
        (void)page.release();
    }
}

// The window is made without the thread that normally goes with it. The request must then answer 0
// at once and start nothing.
TEST(ConnectivityWindow, WithoutItsThreadACheckRequestRunsNothingAndAnswersZero) {
    CInternetConnectWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, nullptr, WS_CHILD, 0, 0, 0, 0, ::GetDesktopWindow(),
                             nullptr, nullptr));
    EXPECT_FALSE(::IsWindowVisible(wnd.m_hWnd));
    EXPECT_EQ(0, wnd.SendMessage(WM_KV_RUN_CONNECT_CHECK));
    MSG m;
    // Looks for a result posted to any window of this thread, so a check that had run and reported
    // from within the call would be seen.
    EXPECT_FALSE(::PeekMessage(&m, nullptr, WM_KV_CONNECT_CHECK_RESULT, WM_KV_CONNECT_CHECK_RESULT,
                               PM_REMOVE));
    // The window is destroyed explicitly while its C++ object, a local, still exists.
    wnd.DestroyWindow();
}

} // namespace
} // namespace kvtest
