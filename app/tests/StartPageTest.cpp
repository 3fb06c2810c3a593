// The start page and its connectivity worker, inside the test process: the
// worker is pointed at an HTTP server on loopback that answers, at one that
// accepts and never answers, and at a closed port. The browser under test
// renders nothing, so the view is judged by the address it chose.
#include "LoopbackHttpServer.h"
#include "SplashScreen.h"
#include "resource.h"
#include "pages/InternetConnectThread.h"
#include "shell/KelvarinSettings.h"

#include "../shell/tests/RegTestUtil.h"

#include "CapturedMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::LoopbackHttpServer;
using Clock = std::chrono::steady_clock;

// The fixture's registry writes all go under this key and the next one, and SetUp takes a snapshot
// of both. A value written anywhere else would not be covered by those snapshots.
const std::string kUserSettings =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
const std::string kMachineSettings = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin\\Settings";

// Runs the calling thread's messages until done() or the time-out.
template <class Done> bool PumpUntil(Done done, DWORD timeoutMs) {
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // time-out of 0. A condition that is always false turns the function into a plain pump for the
    // given time, which several tests use.
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        // The wait above ends after 50 ms even without a message. Conditions such as a request
        // reaching the server or IsBusy() change on other threads and may wake nobody, so they
        // have to be polled.
        MSG msg;
        // The queue is emptied before done() is asked again. The wait reports only new input, so a
        // message left behind here would not wake it.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    return true;
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A window that keeps the results posted to it.
class ResultWindow {
public:
    // The window belongs to the thread that constructs it, so posted results arrive only while
    // that same thread pumps messages, as PumpUntil does.
    ResultWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandle(nullptr);
        wc.lpszClassName = "KvStartPageTestResults";
        ::RegisterClassA(&wc);
        // The class name stays registered for the process, so a later ResultWindow finds it
        // already there and creates its window from the first registration. Messages sent during
        // creation come before the user data is set; Proc copes because it reads that pointer only
        // for the result message.
        m_hWnd = ::CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        ::SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ResultWindow() { ::DestroyWindow(m_hWnd); }
    HWND m_hWnd;
    int m_count = 0;
    // Starts at a value no test expects, as m_wParam does with 99, so an expected 0 can only come
    // from a message that really arrived.
    LPARAM m_last = -1;
    WPARAM m_wParam = 99;
    DWORD m_thread = 0;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
        // The worker's result message: the result is in lParam, and wParam is expected to be 0.
        // Counting the messages lets a test tell a second report from the first even when both
        // carry the same result.
        if (msg == WM_USER + 134) {
            auto* self = reinterpret_cast<ResultWindow*>(::GetWindowLongPtr(h, GWLP_USERDATA));
            self->m_count++;
            self->m_last = l;
            self->m_wParam = w;
            self->m_thread = ::GetCurrentThreadId();
            return 0;
        }
        return ::DefWindowProc(h, msg, w, l);
    }
};

struct WorkerDeleter {
    // A worker is ended through Stop, with up to 5 seconds to finish, and never by a plain delete.
    // Tests declare the WorkerPtr after the ResultWindow and the server, so it is destroyed first,
    // while both still exist.
    void operator()(CInternetConnectThread* w) const { CInternetConnectThread::Stop(w, 5000); }
};
using WorkerPtr = std::unique_ptr<CInternetConnectThread, WorkerDeleter>;

// --- the worker alone

struct CheckCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    bool serverAnswers; // else the address is a closed port
    LPARAM result;
    BOOL connected;
};

class ConnectivityCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ConnectivityCheck, RunsOnTheIdleWorkerAndPostsItsResult) {
    const CheckCase& c = GetParam();
    // Started in both cases, but the closed-port case never uses its address.
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer);
    std::string address =
        c.serverAnswers ? server.Url("/connect-check")
                        : "http://127.0.0.1:" + std::to_string(kvtest::ClosedLoopbackPort()) + "/";
    ResultWindow results;
    WorkerPtr worker(CInternetConnectThread::Start(results.m_hWnd, address.c_str()));
    ASSERT_TRUE(worker);
    EXPECT_EQ(::GetThreadPriority(worker->m_hThread), THREAD_PRIORITY_IDLE);
    ASSERT_NE(worker->GetHiddenWindow(), nullptr);
    // The hidden window must belong to the worker's thread, since a window's messages are handled
    // on the thread that created it.
    EXPECT_EQ(::GetWindowThreadProcessId(worker->GetHiddenWindow(), nullptr), worker->m_nThreadID);
    EXPECT_FALSE(worker->IsConnected());

    ASSERT_TRUE(worker->StartCheck());
    ASSERT_TRUE(PumpUntil([&] { return results.m_count > 0; }, 60000));
    // The result and IsConnected() have to agree: 0 goes with TRUE and 668 with FALSE.
    EXPECT_EQ(results.m_last, c.result);
    EXPECT_EQ(results.m_wParam, 0u);
    EXPECT_EQ(worker->IsConnected(), c.connected);
    if (c.serverAnswers) {
        auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        // rfind with start 0 matches only at the very beginning, so this is a prefix test. It
        // stops after "HTTP/1." and so accepts either minor version.
        EXPECT_EQ(requests[0].rfind("GET /connect-check HTTP/1.", 0), 0u) << requests[0];
        EXPECT_NE(requests[0].find("User-Agent: Darnovel"), std::string::npos) << requests[0];
    }
    // A second check reports again.
    ASSERT_TRUE(worker->StartCheck());
    // The count is not reset between the checks, so the second report is the one that takes it
    // above 1. Waiting for m_count > 0 would succeed at once on the old result.
    ASSERT_TRUE(PumpUntil([&] { return results.m_count > 1; }, 60000));
    EXPECT_EQ(results.m_last, c.result);
}

INSTANTIATE_TEST_SUITE_P(Servers, ConnectivityCheck,
                         ::testing::Values(CheckCase{"answering", true, 0, TRUE},
                                           CheckCase{"closedPort", false, 668, FALSE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectivityCheckSilentServer, EndsAsNoConnectionWhileTheCallerKeepsRunning) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Silent);
    ResultWindow results;
    WorkerPtr worker(CInternetConnectThread::Start(results.m_hWnd, server.Url("/").c_str()));
    ASSERT_TRUE(worker);
    auto start = Clock::now();
    ASSERT_TRUE(worker->StartCheck());
    EXPECT_LT(SecondsSince(start), 1.0); // posting never waits for the check
    // The check starts on the other thread some time after StartCheck has returned, so the busy
    // state is waited for and not expected at once.
    ASSERT_TRUE(PumpUntil([&] { return worker->IsBusy(); }, 10000));
    EXPECT_FALSE(worker->IsConnected()); // not while a check runs
    // WinINet's own limits end the check; the server would hold it for ever.
    ASSERT_TRUE(PumpUntil([&] { return results.m_count > 0; }, 90000));
    EXPECT_EQ(results.m_last, 668);
    EXPECT_FALSE(worker->IsConnected());
    // At least one request shows that the server was reached, so the failure came from its silence
    // and not from a refused connection.
    EXPECT_GE(server.Requests().size(), 1u);
}

TEST(ConnectivityCheckSilentServer, StoppingAWorkerInsideACheckIsBounded) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Silent);
    ResultWindow results;
    // A plain pointer and not a WorkerPtr, because this test calls Stop itself. The deleter would
    // call it a second time on a worker that may already have freed itself.
    CInternetConnectThread* worker =
        CInternetConnectThread::Start(results.m_hWnd, server.Url("/").c_str());
    ASSERT_NE(worker, nullptr);
    HANDLE thread = nullptr;
    // The worker frees itself, and its own thread handle goes with it. The duplicate stays valid
    // for the wait at the end, and SYNCHRONIZE is the only right that wait needs.
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), worker->m_hThread, ::GetCurrentProcess(),
                                  &thread, SYNCHRONIZE, FALSE, 0));
    ASSERT_TRUE(worker->StartCheck());
    // Once the request has arrived the worker is certainly inside the check. Stopping earlier
    // might catch it still idle, which is a different case.
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }, 10000));
    auto start = Clock::now();
    // FALSE means the thread had not ended within the 1000 ms. From here on the worker belongs to
    // its own thread and must not be touched; the 5 seconds allowed below leave room for a slow
    // machine.
    EXPECT_FALSE(CInternetConnectThread::Stop(worker, 1000)); // left to the worker
    EXPECT_LT(SecondsSince(start), 5.0);
    // The worker leaves once WinINet gives up, and frees itself.
    EXPECT_EQ(::WaitForSingleObject(thread, 90000), WAIT_OBJECT_0);
    ::CloseHandle(thread);
}

TEST(ConnectivityCheckStop, AnIdleWorkerEndsAndItsWindowGoesWithIt) {
    ResultWindow results;
    CInternetConnectThread* worker = CInternetConnectThread::Start(results.m_hWnd, "");
    ASSERT_NE(worker, nullptr);
    // Taken before Stop, since the worker object may not be used afterwards. The handle value
    // alone is enough for IsWindow.
    HWND hidden = worker->GetHiddenWindow();
    ASSERT_TRUE(::IsWindow(hidden));
    EXPECT_TRUE(CInternetConnectThread::Stop(worker, 5000));
    EXPECT_FALSE(::IsWindow(hidden));
}

// --- the view in a frame

// Whether a command's update handler enables it.
struct Probe : CCmdUI {
    BOOL enabled = FALSE;
    void Enable(BOOL on) override { enabled = on; }
};

BOOL IsEnabled(CCmdTarget* target, UINT id) {
    Probe probe;
    probe.m_nID = id;
    probe.DoUpdate(target, TRUE);
    return probe.enabled;
}

// The start page on a system whose connection state the test chooses (this
// prefix always reports a LAN that is online).
struct SystemState {
    // Both flags are static so that a test can set them before OpenStartPage, when there is no
    // view object yet. They outlive the test, so TearDown puts them back to FALSE.
    static inline BOOL offline = FALSE;
    static inline BOOL dialUp = FALSE;
};

class StartPageOnChosenSystem : public CSplashScreenView {
protected:
    BOOL IsSystemOffline() const override { return SystemState::offline; }
    BOOL IsSystemDialUp() const override { return SystemState::dialUp; }
};

class StartPage : public ::testing::Test {
protected:
    void SetUp() override {
        // Both snapshots come before the first write, so they hold the user's own settings and not
        // those of the test.
        m_user = std::make_unique<kvtest::KeySnapshot>(kUserSettings);
        m_machine = std::make_unique<kvtest::KeySnapshot>(kMachineSettings);
        m_folder = kvtest::MakeTempFolder("kv-startpage");
        m_offline = m_folder + "offline.htm";
        kvtest::WriteFileBytes(m_offline, "<html><body>offline</body></html>");
        m_otherFile = m_folder + "other.htm";
        kvtest::WriteFileBytes(m_otherFile, "<html><body>other</body></html>");
        kvtest::WriteString(kMachineSettings, "Splash Page Offline", m_offline);
        // Pages stored on this machine would change which page is chosen, so all ten entries are
        // removed and each test sets just those it needs. "Splash Page Last" is left alone here;
        // tests that depend on it write it themselves.
        kvtest::DeleteRawValue(kUserSettings, "Splash Page Enabled");
        for (int n = 1; n <= 10; ++n)
            kvtest::DeleteRawValue(kUserSettings, "Splash Page" + std::to_string(n));
        // The start page frame is created as a child window and needs a parent. MFC frames delete
        // themselves when their window is destroyed, so m_host and m_frame are plain pointers that
        // nobody deletes.
        m_host = new CMDIFrameWnd;
        ASSERT_TRUE(m_host->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
    }
    void TearDown() override {
        SystemState::offline = SystemState::dialUp = FALSE;
        // The windows go first, while the test's settings and files still exist. The short pump
        // then handles messages still in the queue before the snapshots are released and the
        // folder is removed.
        if (m_host && m_host->m_hWnd)
            m_host->DestroyWindow(); // the frames delete themselves
        PumpUntil([] { return false; }, 100);
        m_machine.reset();
        m_user.reset();
        kvtest::RemoveFolderTree(m_folder);
    }

    void SetPage(int n, const std::string& address) {
        kvtest::WriteString(kUserSettings, "Splash Page" + std::to_string(n), address);
    }
    void PointCheckAt(const std::string& address) {
        kvtest::WriteString(kMachineSettings, "Connection Check Page", address);
    }
    int StoredLastPage() const {
        // Reads the registry and not the view, so the tests see what was really saved for the next
        // start.
        return static_cast<int>(kvtest::ReadRaw(kUserSettings, "Splash Page Last").AsDword());
    }

    // The frame as the main frame makes it: created, first update, shown.
    CSplashScreenView* OpenStartPage(CRuntimeClass* viewClass = RUNTIME_CLASS(CSplashScreenView)) {
        // Loads the settings the test has just written, so SetPage and PointCheckAt belong before
        // this call. The loading must also come before the frame is created, as the view depends
        // on these settings.
        GetAppSettings()->Load();
        CCreateContext context;
        context.m_pNewViewClass = viewClass;
        m_frame = new CSplashScreenFrame;
        if (!m_frame->LoadFrame(IDR_HOMEPAGE, WS_CHILD | WS_OVERLAPPEDWINDOW, m_host, &context))
            return nullptr;
        m_frame->InitialUpdateFrame(nullptr, TRUE);
        m_frame->ShowView();
        return m_frame->GetView();
    }

    // Until the view has acted on the worker's result.
    bool WaitForResult(CSplashScreenView* view) {
        // -1 means that the view has not acted on any result yet. Tests wait for this and not for
        // the server's request, because the page is chosen only after the result has come back.
        return PumpUntil([&] { return view->GetLastCheckResult() != -1; }, 60000);
    }

    std::unique_ptr<kvtest::KeySnapshot> m_user, m_machine;
    std::string m_folder, m_offline, m_otherFile;
    CMDIFrameWnd* m_host = nullptr;
    CSplashScreenFrame* m_frame = nullptr;
};

TEST_F(StartPage, FrameHoldsAHiddenViewUntilShown) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer);
    PointCheckAt(server.Url("/"));
    GetAppSettings()->Load();
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CSplashScreenView);
    m_frame = new CSplashScreenFrame;
    ASSERT_TRUE(m_frame->LoadFrame(IDR_HOMEPAGE, WS_CHILD | WS_OVERLAPPEDWINDOW, m_host, &context));
    // WS_OVERLAPPEDWINDOW contains WS_SYSMENU, so the frame itself must have taken the style away.
    EXPECT_EQ(m_frame->GetStyle() & WS_SYSMENU, 0u);
    CSplashScreenView* view = m_frame->GetView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(view->m_hWnd), 109);
    EXPECT_TRUE(view->GetStyle() & WS_CLIPCHILDREN);
    EXPECT_FALSE(view->IsWindowVisible());
    // Only one view: the create context's class is not made a second time.
    int children = 0;
    // Walks the direct children only; windows inside the view are not counted.
    for (HWND h = ::GetWindow(m_frame->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        ++children;
    EXPECT_EQ(children, 1);
    m_frame->InitialUpdateFrame(nullptr, TRUE);
    m_frame->ShowView();
    // Tests the style bit and not IsWindowVisible, which also needs every parent to be visible,
    // and the host frame is never shown here.
    EXPECT_TRUE(view->GetStyle() & WS_VISIBLE);
    CRect frameClient, viewRect;
    m_frame->GetClientRect(&frameClient);
    view->GetClientRect(&viewRect);
    EXPECT_EQ(viewRect.Width(), frameClient.Width());
    EXPECT_EQ(viewRect.Height(), frameClient.Height());
    ASSERT_NE(view->GetWorker(), nullptr);
    EXPECT_EQ(::GetThreadPriority(view->GetWorker()->m_hThread), THREAD_PRIORITY_IDLE);
}

TEST_F(StartPage, ASuccessfulCheckShowsPageOneWhenTheLastPageIsGone) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer);
    PointCheckAt(server.Url("/check"));
    SetPage(1, server.Url("/one"));
    SetPage(2, server.Url("/two"));
    SetPage(3, server.Url("/three"));
    // Entry 4 was removed in SetUp, so the stored last page points at nothing. The view falls back
    // to page 1 and saves that number, which is why 1 replaces 4 below.
    kvtest::WriteDword(kUserSettings, "Splash Page Last", 4);
    CSplashScreenView* view = OpenStartPage();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForResult(view));
    EXPECT_STREQ(view->GetNavigatedAddress(), server.Url("/one").c_str());
    EXPECT_EQ(view->GetCurrentPage(), 1);
    EXPECT_EQ(StoredLastPage(), 1);
    EXPECT_TRUE(view->IsOnline());
    // The check itself went to the configured page, not to a start page.
    auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].rfind("GET /check ", 0), 0u) << requests[0];
}

TEST_F(StartPage, TheLastPageIsShownAgainAndAnEmptyEntryGivesTheFirstConfigured) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer);
    PointCheckAt(server.Url("/check"));
    SetPage(1, server.Url("/one"));
    SetPage(2, server.Url("/two"));
    SetPage(5, server.Url("/five"));
    kvtest::WriteDword(kUserSettings, "Splash Page Last", 2);
    CSplashScreenView* view = OpenStartPage();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForResult(view));
    EXPECT_STREQ(view->GetNavigatedAddress(), server.Url("/two").c_str());
    EXPECT_EQ(StoredLastPage(), 2);
    // The home button's menu: entry 7 holds nothing.
    view->NavigateToPage(7);
    EXPECT_STREQ(view->GetNavigatedAddress(), server.Url("/one").c_str());
    EXPECT_EQ(view->GetCurrentPage(), 1);
    EXPECT_EQ(StoredLastPage(), 1);
    view->NavigateToPage(5);
    EXPECT_STREQ(view->GetNavigatedAddress(), server.Url("/five").c_str());
    EXPECT_EQ(StoredLastPage(), 5);
}

TEST_F(StartPage, AFailedCheckShowsTheOfflinePageAndNoWebPageAfterwards) {
    PointCheckAt("http://127.0.0.1:" + std::to_string(kvtest::ClosedLoopbackPort()) + "/");
    // Never fetched: without a connection the view refuses web addresses.
    SetPage(1, "http://shop.example.com/one");
    SetPage(4, m_offline);
    SetPage(5, m_otherFile);
    SetPage(6, "javascript:alert(1)");
    CSplashScreenView* view = OpenStartPage();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForResult(view));
    EXPECT_STREQ(view->GetNavigatedAddress(), m_offline.c_str());
    EXPECT_FALSE(view->IsOnline());

    struct Choice {
        int page;
        bool shown;
    };
    // A web page needs a connection; local HTML pages are shown, other local
    // files and other schemes never are.
    SetPage(7, m_folder + "notes.txt");
    // The file really exists, so page 7 is refused for its kind and not because it is missing.
    kvtest::WriteFileBytes(m_folder + "notes.txt", "not a page");
    for (Choice c :
         {Choice{1, false}, Choice{4, true}, Choice{5, true}, Choice{6, false}, Choice{7, false}}) {
        // Entry 2 is empty, so no page can be shown for it here. Starting every case from a stop
        // keeps the state of the previous case from being taken for this one's.
        view->NavigateToPage(2); // reset to a refused page first
        ASSERT_TRUE(view->WasLastActionStop());
        // 0 is not a page number, so it shows whether the next navigation saved anything: page 4
        // is shown and leaves 4, page 1 is refused and leaves the 0.
        kvtest::WriteDword(kUserSettings, "Splash Page Last", 0);
        view->NavigateToPage(c.page);
        EXPECT_EQ(!view->WasLastActionStop(), c.shown) << "page " << c.page;
        EXPECT_EQ(StoredLastPage(), c.shown ? c.page : 0) << "page " << c.page;
    }
}

TEST_F(StartPage, WithoutAnOfflinePageFileTheViewStaysAsItWas) {
    PointCheckAt("http://127.0.0.1:" + std::to_string(kvtest::ClosedLoopbackPort()) + "/");
    ::DeleteFileA(m_offline.c_str());
    CSplashScreenView* view = OpenStartPage();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->GetLastCheckResult() != -1; }, 60000));
    EXPECT_EQ(view->GetLastCheckResult(), 668);
    // The view did act on the 668, yet it neither navigated nor stopped the browser.
    EXPECT_TRUE(view->GetNavigatedAddress().IsEmpty());
    EXPECT_FALSE(view->WasLastActionStop());
}

TEST_F(StartPage, ClosingTheFrameDuringASilentCheckDoesNotHang) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Silent);
    PointCheckAt(server.Url("/"));
    CSplashScreenView* view = OpenStartPage();
    ASSERT_NE(view, nullptr);
    // Makes sure that the frame is closed in the middle of a check and not before one has begun.
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }, 10000));
    auto start = Clock::now();
    // Frame and view delete themselves here, so neither pointer may be used afterwards. TearDown
    // goes through m_host only.
    m_frame->DestroyWindow();
    EXPECT_LT(SecondsSince(start), 8.0);
}

TEST_F(StartPage, CommandsReachTheViewAndConnectNeedsADialUpLine) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer);
    PointCheckAt(server.Url("/check"));
    SetPage(1, server.Url("/one"));
    CSplashScreenView* view = OpenStartPage();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForResult(view));
    for (UINT id : {UINT(ID_BROWSER_BACK), UINT(ID_BROWSER_FORWARD), UINT(ID_BROWSER_STOP),
                    UINT(ID_BROWSER_REFRESH), UINT(ID_BROWSER_BACK + 4), UINT(ID_CONNECT_INTERNET)})
        // Connect is only for a dial-up line that is down: here the line is up.
        EXPECT_EQ(IsEnabled(view, id), id != ID_CONNECT_INTERNET) << id;
    // SendMessage returns after the handler has run, so the action can be read at once without
    // pumping.
    view->SendMessage(WM_COMMAND, ID_BROWSER_BACK, 0);
    EXPECT_EQ(view->GetLastBrowserAction(), CSplashScreenView::BrowserAction::Back);
}

TEST_F(StartPage, WorkingOfflineShowsTheOfflinePageWithoutACheck) {
    LoopbackHttpServer server(LoopbackHttpServer::Mode::Answer);
    PointCheckAt(server.Url("/check"));
    SetPage(1, server.Url("/one"));
    // Must be set before the page is opened, because the view decides while opening whether to
    // start a check.
    SystemState::offline = TRUE;
    CSplashScreenView* view = OpenStartPage(RUNTIME_CLASS(StartPageOnChosenSystem));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetWorker(), nullptr);
    // There is no wait before this: the offline page has to be chosen by the time OpenStartPage
    // returns.
    EXPECT_STREQ(view->GetNavigatedAddress(), m_offline.c_str());
    // Gives a check started by mistake time to reach the server; without it the empty request list
    // would prove little.
    PumpUntil([] { return false; }, 1500);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(view->GetLastCheckResult(), -1);
    // Offline counts as online for the browser's own commands.
    using Action = CSplashScreenView::BrowserAction;
    struct CommandCase {
        UINT id;
        Action action;
    };
    for (CommandCase c : {CommandCase{ID_BROWSER_BACK, Action::Back},
                          CommandCase{ID_BROWSER_FORWARD, Action::Forward},
                          CommandCase{ID_BROWSER_REFRESH, Action::Refresh},
                          CommandCase{ID_BROWSER_STOP, Action::Stop}}) {
        view->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(view->GetLastBrowserAction(), c.action) << c.id;
    }
}

TEST_F(StartPage, WithoutAConnectionTheBrowserCommandsOnlyStop) {
    PointCheckAt("http://127.0.0.1:" + std::to_string(kvtest::ClosedLoopbackPort()) + "/");
    SetPage(4, m_offline);
    CSplashScreenView* view = OpenStartPage();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForResult(view));
    for (UINT id : {UINT(ID_BROWSER_BACK), UINT(ID_BROWSER_FORWARD), UINT(ID_BROWSER_REFRESH)}) {
        // Showing page 4 clears the stop left by the previous command, so the stop seen below
        // belongs to the command just sent.
        view->NavigateToPage(4); // the offline page: shown
        ASSERT_FALSE(view->WasLastActionStop());
        view->SendMessage(WM_COMMAND, id, 0);
        EXPECT_TRUE(view->WasLastActionStop()) << id;
    }
}

TEST_F(StartPage, ConnectRunsTheCheckAgainOnADialUpLineThatIsDown) {
    PointCheckAt("http://127.0.0.1:" + std::to_string(kvtest::ClosedLoopbackPort()) + "/");
    SystemState::dialUp = TRUE;
    CSplashScreenView* view = OpenStartPage(RUNTIME_CLASS(StartPageOnChosenSystem));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForResult(view));
    EXPECT_TRUE(IsEnabled(view, ID_CONNECT_INTERNET));
    // Busy with the new check: disabled until it reports.
    LoopbackHttpServer silent(LoopbackHttpServer::Mode::Silent);
    // The first check ended quickly on the closed port. With the silent server the next one stays
    // unfinished long enough for the busy state to be looked at.
    view->GetWorker()->SetCheckAddress(silent.Url("/").c_str());
    view->SendMessage(WM_COMMAND, ID_CONNECT_INTERNET, 0);
    ASSERT_TRUE(PumpUntil([&] { return !silent.Requests().empty(); }, 10000));
    EXPECT_TRUE(view->GetWorker()->IsBusy());
    EXPECT_FALSE(IsEnabled(view, ID_CONNECT_INTERNET));
    SystemState::dialUp = FALSE;
    EXPECT_FALSE(IsEnabled(view, ID_CONNECT_INTERNET));
}

using kvtest::CaptureMessage;
// A reference to the shared list that CaptureMessage fills. Other tests may have left messages in
// it, so it is cleared before use.
std::vector<std::string>& g_messages = kvtest::CapturedMessages();

TEST_F(StartPage, F1OpensTheProgramsHelpAndIsNotPassedOn) {
    PointCheckAt("http://127.0.0.1:" + std::to_string(kvtest::ClosedLoopbackPort()) + "/");
    kvtest::WriteString(kMachineSettings, "PMPHelpWithAG", m_folder + "no-such-help.chm");
    CSplashScreenView* view = OpenStartPage();
    ASSERT_NE(view, nullptr);
    GetAppSettings()->SetMessageHandler(CaptureMessage);
    g_messages.clear();
    // The message is handed straight to PreTranslateMessage and never queued. TRUE means it was
    // used up there; the letter key below must give FALSE so that it goes on to the browser.
    MSG f1{view->m_hWnd, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_TRUE(view->PreTranslateMessage(&f1));
    MSG other{view->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
    EXPECT_FALSE(view->PreTranslateMessage(&other));
    // The handler is removed before the assertion, because a failing ASSERT leaves the test at
    // once and the handler would stay set for later tests.
    GetAppSettings()->SetMessageHandler(nullptr);
    // The help file is missing here: the user is told so.
    ASSERT_EQ(g_messages.size(), 1u);
}

} // namespace
