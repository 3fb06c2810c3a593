// Window message maps: private and registered messages, control and
// notification handlers, reflection to the child, WindowProc overrides,
// creation refused by OnCreate, handle maps and pre-translation.
#include "kvui/kvui.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Known only at run time, so CHost has to map it by the value held here.
const UINT kRegistered = ::RegisterWindowMessage(_T("KvuiTest_Registered"));
constexpr UINT kPrivate = WM_USER + 5;
constexpr UINT kCustomCode = 0x4242;

// Button wrapper that handles its own BN_CLICKED, which Windows sends to the parent. It also
// counts WM_SETTEXT in WindowProc before passing the message on, so the control still changes its
// text.
class CProbeButton : public CWnd {
public:
    CProbeButton() { MapControlReflect(BN_CLICKED, &CProbeButton::OnReflectedClick); }
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_SETTEXT)
            ++setTextSeen;
        return CWnd::WindowProc(msg, w, l);
    }
    void OnReflectedClick() { ++reflected; }
    int reflected = 0;
    int setTextSeen = 0;
};

class CProbeList : public CWnd {
public:
    CProbeList() { MapNotifyReflect(LVN_COLUMNCLICK, &CProbeList::OnColumnClick); }
    // The value put in result becomes the return value of the WM_NOTIFY message, which is how the
    // test sees 5 come back from the host.
    void OnColumnClick(NMHDR*, LRESULT* result) {
        ++columnClicks;
        *result = 5;
    }
    int columnClicks = 0;
};

// Takes F5 key presses and returns FALSE for other messages, so F6 stays untranslated.
class CKeyEater : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        return msg->message == WM_KEYDOWN && msg->wParam == VK_F5;
    }
};

// Parent window whose counters show which notices reached it. It maps controls 201 and 301
// although their wrappers reflect the same codes; those counters must stay at zero while the
// wrappers are attached.
class CHost : public CWnd {
public:
    CHost() {
        MapMessage(kPrivate, &CHost::OnPrivate);
        MapMessage(kRegistered, &CHost::OnRegistered);
        MapControl(BN_CLICKED, 200, &CHost::OnPlainClicked);
        MapControl(BN_CLICKED, 201, &CHost::OnProbeClicked);
        MapNotify(kCustomCode, 300, &CHost::OnCustomNotify);
        MapNotify(LVN_COLUMNCLICK, 301, &CHost::OnListNotify);
    }
    int OnCreate(LPCREATESTRUCT cs) override {
        // Returning -1 for WM_CREATE makes Windows destroy the half-made window and the creation
        // call fail. PostNcDestroy still runs on that path.
        if (refuse)
            return -1;
        return CWnd::OnCreate(cs);
    }
    void OnSize(UINT type, int cx, int cy) override {
        lastWidth = cx;
        CWnd::OnSize(type, cx, cy);
    }
    void PostNcDestroy() override { ++ncDestroyed; }
    LRESULT OnPrivate(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) + l; }
    LRESULT OnRegistered(WPARAM, LPARAM) { return 1234; }
    void OnPlainClicked() { ++plainClicks; }
    void OnProbeClicked() { ++probeClicksAtHost; }
    // Answers with the sender's id plus one, so id 300 gives 301, a result that default handling
    // would not produce.
    void OnCustomNotify(NMHDR* hdr, LRESULT* result) {
        *result = static_cast<LRESULT>(hdr->idFrom) + 1;
    }
    void OnListNotify(NMHDR*, LRESULT*) { ++listNotifiesAtHost; }

    bool refuse = false;
    int lastWidth = -1, ncDestroyed = 0, plainClicks = 0, probeClicksAtHost = 0,
        listNotifiesAtHost = 0;
};

class WndTest : public ::testing::Test {
protected:
    // Builds the host first, as the three controls are its children. Their ids 200, 201 and 301
    // must match the entries mapped in CHost's constructor.
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, _T("Host"), WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
                                  nullptr, nullptr));
        // Made straight through the API, so no wrapper object belongs to it; the handle map test
        // relies on that. For a child window the HMENU argument carries the control id.
        plain =
            ::CreateWindow(_T("BUTTON"), _T("Plain"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0,
                           60, 20, host.m_hWnd, reinterpret_cast<HMENU>(200), nullptr, nullptr);
        ASSERT_TRUE(probe.CreateEx(0, _T("BUTTON"), _T("Probe"),
                                   WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(70, 0, 130, 20),
                                   &host, 201));
        HWND listWnd =
            ::CreateWindow(WC_LISTVIEW, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 30, 200,
                           100, host.m_hWnd, reinterpret_cast<HMENU>(301), nullptr, nullptr);
        // The list window already exists, so the wrapper is attached to it rather than creating
        // one.
        ASSERT_TRUE(list.SubclassWindow(listWnd));
    }
    void TearDown() override {
        // A test may have destroyed the host itself, which leaves the handle null.
        if (host.m_hWnd)
            host.DestroyWindow();
    }
    CHost host;
    CProbeButton probe;
    CProbeList list;
    HWND plain = nullptr;
};

TEST_F(WndTest, PrivateAndRegisteredMessagesReachTheirHandlers) {
    EXPECT_EQ(host.SendMessage(kPrivate, 40, 2), 42);
    EXPECT_EQ(host.SendMessage(kRegistered), 1234);
    // Anything else takes the default road.
    EXPECT_EQ(host.SendMessage(WM_GETTEXTLENGTH), 4);
    // WM_SIZE arrives before MoveWindow returns, so lastWidth can be compared at once. It holds
    // the client width, which is less than the 250 of the whole window because of the borders.
    host.MoveWindow(10, 10, 250, 200);
    CRect client;
    host.GetClientRect(&client);
    EXPECT_EQ(host.lastWidth, client.Width());
}

TEST_F(WndTest, ControlNoticesGoToTheParentOrAreReflectedToTheChild) {
    ::SendMessage(plain, BM_CLICK, 0, 0);
    EXPECT_EQ(host.plainClicks, 1);
    probe.SendMessage(BM_CLICK);
    EXPECT_EQ(probe.reflected, 1);
    EXPECT_EQ(host.probeClicksAtHost, 0) << "a reflected notice stays with the child";
    // The wrapper's WindowProc sees messages before the control does.
    probe.SetWindowText(_T("Renamed"));
    EXPECT_EQ(probe.setTextSeen, 1);
    EXPECT_STREQ(probe.GetWindowText(), "Renamed");
}

TEST_F(WndTest, NotificationsByCodeAndIdAndReflectedOnes) {
    // The sender handle is made up and belongs to no wrapper, so there is no child to reflect to
    // and the host's own entry for code and id decides.
    NMHDR hdr{reinterpret_cast<HWND>(0x1234), 300, kCustomCode};
    EXPECT_EQ(host.SendMessage(WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&hdr)), 301);
    // Same code with an id that is not mapped: no handler runs and the result stays 0.
    hdr.idFrom = 299;
    EXPECT_EQ(host.SendMessage(WM_NOTIFY, 299, reinterpret_cast<LPARAM>(&hdr)), 0);
    NMLISTVIEW lv{};
    // Now the sender is the wrapped list, so the notice is reflected there and the host's entry
    // for 301 is passed over.
    lv.hdr = NMHDR{list.m_hWnd, 301, static_cast<UINT>(LVN_COLUMNCLICK)};
    EXPECT_EQ(host.SendMessage(WM_NOTIFY, 301, reinterpret_cast<LPARAM>(&lv)), 5);
    EXPECT_EQ(list.columnClicks, 1);
    EXPECT_EQ(host.listNotifiesAtHost, 0);
}

TEST_F(WndTest, HandleMapsAndTemporaryWrappers) {
    EXPECT_EQ(CWnd::FromHandlePermanent(host.m_hWnd), &host);
    EXPECT_EQ(CWnd::FromHandle(host.m_hWnd), &host);
    // The permanent map holds attached wrappers; FromHandle makes a temporary one where there is
    // none.
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    CWnd* temp = CWnd::FromHandle(plain);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, plain);
    EXPECT_EQ(temp->GetDlgCtrlID(), 200);
    EXPECT_EQ(temp->GetParent(), &host);
    // Frees the temporary wrappers, so temp must not be used after this line; the saved window
    // handle stays usable.
    CWnd::DeleteTempMap();
    EXPECT_TRUE(::IsWindow(plain)) << "freeing a temporary wrapper leaves the window";
    HWND probeWnd = probe.m_hWnd;
    // Detaches the wrapper but leaves the button alive. The next click finds nobody to reflect to
    // and falls through to the host's handler for 201, hence one click there and none reflected.
    EXPECT_EQ(probe.UnsubclassWindow(), probeWnd);
    EXPECT_EQ(CWnd::FromHandlePermanent(probeWnd), nullptr);
    ::SendMessage(probeWnd, BM_CLICK, 0, 0);
    EXPECT_EQ(probe.reflected, 0);
    EXPECT_EQ(host.probeClicksAtHost, 1);
}

TEST_F(WndTest, DestroyingRunsPostNcDestroyOnce) {
    // Kept aside because the wrapper clears its own handle when the window is destroyed.
    HWND h = host.m_hWnd;
    host.DestroyWindow();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(host.m_hWnd, nullptr);
    EXPECT_EQ(host.ncDestroyed, 1);
}

TEST(WndCreate, OnCreateMinusOneRefusesTheWindow) {
    CHost refused;
    refused.refuse = true;
    EXPECT_FALSE(
        refused.CreateEx(0, nullptr, _T("No"), WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(refused.m_hWnd, nullptr);
    EXPECT_EQ(refused.ncDestroyed, 1);
}

TEST(WndPreTranslate, WalksFromTheTargetUpThroughItsParents) {
    CHost top;
    ASSERT_TRUE(
        top.CreateEx(0, nullptr, _T("Top"), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    CKeyEater eater;
    ASSERT_TRUE(eater.Create(nullptr, _T(""), WS_VISIBLE, CRect(0, 0, 100, 50), &top, 10));
    HWND leaf = ::CreateWindow(_T("EDIT"), nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 50, 20,
                               eater.m_hWnd, nullptr, nullptr, nullptr);
    // Not started as a thread; it is here to run PreTranslateMessage, with m_pMainWnd naming the
    // window at the top of the walk.
    CWinThread loop;
    loop.m_pMainWnd = &top;
    // Aimed at the bare edit control, which has no wrapper, so the walk has to climb to eater
    // before something takes the key.
    MSG msg{leaf, WM_KEYDOWN, VK_F5, 0};
    EXPECT_TRUE(loop.PreTranslateMessage(&msg)) << "the edit's parent wrapper takes F5";
    msg.wParam = VK_F6;
    EXPECT_FALSE(loop.PreTranslateMessage(&msg));
    // Unlinked first, so that top is not the main window of any thread object when it is
    // destroyed.
    loop.m_pMainWnd = nullptr;
    top.DestroyWindow();
}

} // namespace
