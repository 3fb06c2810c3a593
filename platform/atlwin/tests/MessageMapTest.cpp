// Message maps on real windows: handler kinds, the bHandled rule, alternate
// maps chained into an owner, contained windows and reflection.
#include "kvatlwin/kvatlwin.h"

#include "Pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvatl;

namespace {

constexpr RECT kRect{0, 0, 200, 100};

// Gives each test a real parent window and destroys it on the way out. Tests declare it first, so
// the objects under test, declared later, are destructed while their parent still exists.
class TopLevel {
public:
    TopLevel() {
        m_hWnd = ::CreateWindowExA(0, "STATIC", "test parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                   10, 400, 300, nullptr, nullptr, nullptr, nullptr);
    }
    ~TopLevel() { ::DestroyWindow(m_hWnd); }
    HWND m_hWnd;
};

// Each handler logs a line and returns its own number. The log shows which handlers ran and in
// what order, and the number shows whose result came back to the sender.
class MapWindow : public CWindowImpl<MapWindow> {
public:
    std::vector<std::string> log;

    // Dispatch gets this object as an argument because the map is shared by all instances and
    // holds only member pointers.
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        return Map().Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
    }

private:
    // Built once, on the first message, and then reused. Entries are tried in the order they are
    // added, so OnDeclines has to stand before the range that also covers WM_APP + 1; the other
    // way round, the range would answer first and OnDeclines would never run.
    static const MessageMap<MapWindow>& Map() {
        static const MessageMap<MapWindow> map =
            MessageMap<MapWindow>()
                .Message(WM_APP, &MapWindow::OnApp)
                .Message(WM_APP + 1, &MapWindow::OnDeclines)
                .MessageRange(WM_APP + 1, WM_APP + 5, &MapWindow::OnRange)
                .Command(100, &MapWindow::OnSave)
                .CommandRange(200, 210, &MapWindow::OnCommandRange)
                .Command(300, BN_CLICKED, &MapWindow::OnClicked)
                .Notify(400, NM_CLICK, &MapWindow::OnClick)
                .NotifyCode(NM_RCLICK, &MapWindow::OnRightClick)
                .NotifyRange(500, 510, &MapWindow::OnNotifyRange);
        return map;
    }
    LRESULT OnApp(UINT, WPARAM, LPARAM, BOOL&) {
        log.push_back("app");
        return 11;
    }
    // A handler counts as having handled the message unless it clears the flag. Clearing it sends
    // the search on to later entries, and the 0 returned here is replaced by the 22 of OnRange.
    LRESULT OnDeclines(UINT, WPARAM, LPARAM, BOOL& handled) {
        log.push_back("declines");
        handled = FALSE;
        return 0;
    }
    LRESULT OnRange(UINT msg, WPARAM, LPARAM, BOOL&) {
        log.push_back("range " + std::to_string(msg - WM_APP));
        return 22;
    }
    // MAKEWPARAM(100, 7) carries the id in the low word and the code in the high word, so the log
    // line is "save 100/7". The map entry gives no code, so 7 is as good as any.
    LRESULT OnSave(WORD code, WORD id, HWND, BOOL&) {
        log.push_back("save " + std::to_string(id) + "/" + std::to_string(code));
        return 33;
    }
    LRESULT OnCommandRange(WORD, WORD id, HWND, BOOL&) {
        log.push_back("command range " + std::to_string(id));
        return 44;
    }
    // The handle comes from lParam of WM_COMMAND. The test sends 0 there and so expects "clicked",
    // not "clicked ctl".
    LRESULT OnClicked(WORD, WORD, HWND ctl, BOOL&) {
        log.push_back(ctl ? "clicked ctl" : "clicked");
        return 55;
    }
    LRESULT OnClick(int id, LPNMHDR, BOOL&) {
        log.push_back("click " + std::to_string(id));
        return 66;
    }
    LRESULT OnRightClick(int id, LPNMHDR, BOOL&) {
        log.push_back("right click " + std::to_string(id));
        return 77;
    }
    // Notification codes are negative numbers kept in an unsigned field. The cast to int brings
    // the sign back, so HDN_ENDTRACKA is logged as -307 and not as a value above four billion.
    LRESULT OnNotifyRange(int id, LPNMHDR nm, BOOL&) {
        log.push_back("notify range " + std::to_string(id) + " " +
                      std::to_string(static_cast<int>(nm->code)));
        return 88;
    }
};

// One row of the table: a message to send, the result SendMessage must give, and the exact log the
// handlers must leave. An empty log with result 0 means that no handler ran and the default
// procedure answered.
struct MapCase {
    const char* name;
    UINT msg;
    // For WM_NOTIFY this is the control id, which the loop also copies into the NMHDR.
    WPARAM wParam;
    UINT notifyCode; // used when msg is WM_NOTIFY
    LRESULT expected;
    std::vector<std::string> expectedLog;
};

TEST(MessageMap, HandlersByMessageCommandNotificationAndRangeFollowTheHandledRule) {
    TopLevel parent;
    MapWindow w;
    ASSERT_NE(w.Create(parent.m_hWnd, kRect), nullptr) << GetLastError();
    // The rows test both ends of the ranges and one step beyond: 200 and 210 are answered with 44,
    // while 211 gets nothing. The rows with "other code" use an id that is in the map, to show
    // that a matching id alone is not enough.
    const MapCase cases[] = {
        {"message", WM_APP, 0, 0, 11, {"app"}},
        {"cleared bHandled goes on to the range", WM_APP + 1, 0, 0, 22, {"declines", "range 1"}},
        {"range", WM_APP + 5, 0, 0, 22, {"range 5"}},
        {"past the range is default", WM_APP + 6, 0, 0, 0, {}},
        {"command any code", WM_COMMAND, MAKEWPARAM(100, 7), 0, 33, {"save 100/7"}},
        {"command range low", WM_COMMAND, MAKEWPARAM(200, 0), 0, 44, {"command range 200"}},
        {"command range high", WM_COMMAND, MAKEWPARAM(210, 0), 0, 44, {"command range 210"}},
        {"command outside range", WM_COMMAND, MAKEWPARAM(211, 0), 0, 0, {}},
        {"command id and code", WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), 0, 55, {"clicked"}},
        {"command id, other code", WM_COMMAND, MAKEWPARAM(300, BN_DOUBLECLICKED), 0, 0, {}},
        {"notify id and code", WM_NOTIFY, 400, NM_CLICK, 66, {"click 400"}},
        {"notify by code, any id", WM_NOTIFY, 401, NM_RCLICK, 77, {"right click 401"}},
        {"notify id, other code", WM_NOTIFY, 400, NM_DBLCLK, 0, {}},
        {"notify range", WM_NOTIFY, 505, HDN_ENDTRACKA, 88, {"notify range 505 -307"}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row is compared with the whole log, so lines from the row before must be gone.
        w.log.clear();
        // The header can live on the stack because SendMessage returns only after the window has
        // dealt with the message. It is filled for every row but passed only with WM_NOTIFY.
        NMHDR nm{w.m_hWnd, static_cast<UINT_PTR>(c.wParam), static_cast<UINT>(c.notifyCode)};
        LPARAM lParam = c.msg == WM_NOTIFY ? reinterpret_cast<LPARAM>(&nm) : 0;
        EXPECT_EQ(::SendMessageA(w.m_hWnd, c.msg, c.wParam, lParam), c.expected);
        EXPECT_EQ(w.log, c.expectedLog);
    }
    w.DestroyWindow();
}

// An owner taking, in its map 17, what its child leaves unhandled.
class Owner : public CWindowImpl<Owner> {
public:
    // Keeps the window handle beside the message, because a chained message arrives with the
    // child's handle and not the owner's.
    std::vector<std::pair<HWND, UINT>> seen17;
    std::vector<UINT> seen0;
    // Holds the characters typed, not message numbers.
    std::vector<UINT> seen29;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        return Map().Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
    }

private:
    // Entries before the first Alt form the default map, and each Alt opens a numbered section
    // that lasts until the next one. A message is looked up only in the section named by mapId.
    // Thus WM_APP + 1 sent to the owner itself reaches OnOwnApp, but the same number chained with
    // 17 reaches the lambda.
    static const MessageMap<Owner>& Map() {
        static const MessageMap<Owner> map =
            MessageMap<Owner>()
                .MessageRange(WM_APP, WM_APP + 0x100, &Owner::OnOwnApp)
                .Alt(17)
                .Add([](Owner& self, HWND hWnd, UINT msg, WPARAM, LPARAM, LRESULT& r) -> BOOL {
                    // The child's ordinary window messages are chained here too. Without this
                    // limit they would be recorded and answered with 99, and the child's default
                    // handling would be lost.
                    if (msg < WM_APP || msg > WM_APP + 0x100)
                        return FALSE;
                    self.seen17.emplace_back(hWnd, msg);
                    // 99 differs from the child's 5 and from the default 0, so the sender can tell
                    // that this map gave the answer.
                    r = 99;
                    return TRUE;
                })
                .Alt(29)
                .Message(WM_CHAR, &Owner::OnEditChar);
        return map;
    }
    LRESULT OnOwnApp(UINT msg, WPARAM, LPARAM, BOOL&) {
        seen0.push_back(msg);
        return 0;
    }
    // Sees each character before the edit control does. For 'x' the flag stays TRUE and the
    // message ends here; for 'a' it becomes FALSE and the control inserts the letter itself.
    LRESULT OnEditChar(UINT, WPARAM ch, LPARAM, BOOL& handled) {
        seen29.push_back(static_cast<UINT>(ch));
        handled = ch == 'x'; // swallow x, let the edit have the rest
        return 0;
    }
};

class Child : public CWindowImpl<Child> {
public:
    explicit Child(Owner* owner) : m_owner(owner) {}

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        return Map().Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
    }

private:
    // The chain comes last, so the owner sees a message only if no entry above it took it. The
    // owner is fetched through a function at dispatch time because this one map serves all Child
    // objects, and each may have a different owner.
    static const MessageMap<Child>& Map() {
        static const MessageMap<Child> map =
            MessageMap<Child>()
                .Message(WM_APP, &Child::OnHandled)
                .Message(WM_APP + 1, &Child::OnDeclines)
                .Chain([](Child& self) -> CMessageMap* { return self.m_owner; }, 17);
        return map;
    }
    LRESULT OnHandled(UINT, WPARAM, LPARAM, BOOL&) { return 5; }
    LRESULT OnDeclines(UINT, WPARAM, LPARAM, BOOL& handled) {
        handled = FALSE;
        return 0;
    }
    // Not owned. The owner must outlive this object, since any unhandled message goes through the
    // pointer; the test declares the owner first for that reason.
    Owner* m_owner;
};

TEST(MessageMap, OwnersAlternateMapSeesExactlyWhatTheChildLeavesUnhandled) {
    TopLevel top;
    Owner owner;
    ASSERT_NE(owner.Create(top.m_hWnd, RECT{0, 0, 300, 200}), nullptr);
    Child child(&owner);
    ASSERT_NE(child.Create(owner.m_hWnd, kRect, nullptr, kDefaultChildStyle, 0, 10), nullptr);

    // WM_APP stops at OnHandled. WM_APP + 1 is declined by OnDeclines and WM_APP + 2 matches no
    // entry, so both go on to the owner's map 17.
    EXPECT_EQ(::SendMessageA(child.m_hWnd, WM_APP, 0, 0), 5);
    EXPECT_EQ(::SendMessageA(child.m_hWnd, WM_APP + 1, 0, 0), 99);
    EXPECT_EQ(::SendMessageA(child.m_hWnd, WM_APP + 2, 0, 0), 99);

    // WM_APP must be missing from the list, and both entries must carry the child's handle.
    std::vector<std::pair<HWND, UINT>> expected{{child.m_hWnd, WM_APP + 1},
                                                {child.m_hWnd, WM_APP + 2}};
    EXPECT_EQ(owner.seen17, expected);
    EXPECT_TRUE(owner.seen0.empty()) << "the owner's default map must not see chained messages";
}

TEST(MessageMap, ContainedEditAnswersInItsOwnersMapAndKeepsItsOwnBehaviour) {
    TopLevel top;
    Owner owner;
    ASSERT_NE(owner.Create(top.m_hWnd, RECT{0, 0, 300, 200}), nullptr);
    // The edit has no map of its own: its messages are offered to section 29 of the owner. It is
    // declared after the owner so that it is destructed first.
    CContainedWindow edit(&owner, 29);
    ASSERT_NE(edit.Create("EDIT", owner.m_hWnd, kRect, "", kDefaultChildStyle | ES_AUTOHSCROLL),
              nullptr);
    // The 1 in lParam is the repeat count of a key press. All three letters are recorded, but 'x'
    // is swallowed, which leaves "ab" in the control.
    for (char ch : std::string("axb"))
        ::SendMessageA(edit.m_hWnd, WM_CHAR, static_cast<WPARAM>(ch), 1);
    EXPECT_EQ(edit.GetWindowTextA(), "ab");
    EXPECT_EQ(owner.seen29, (std::vector<UINT>{'a', 'x', 'b'}));
}

class ReflectingParent : public CWindowImpl<ReflectingParent> {
public:
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        // Reflection is the only entry, so a message that is not a notification from a child falls
        // through to the default procedure.
        static const MessageMap<ReflectingParent> map =
            MessageMap<ReflectingParent>().ReflectNotifications();
        return map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
    }
};

// A button subclassed in place: reflected messages reach it as OCM_*.
class ReflectedButton : public CWindowImplRoot {
public:
    // Pairs of message number and lParam, which show that the number was shifted and the pointer
    // passed on unchanged.
    std::vector<std::pair<UINT, LPARAM>> seen;
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        // The two explicit entries come first; the default reflection handler then answers the
        // other OCM_* messages, such as the colour request sent later in the test.
        static const MessageMap<ReflectedButton> map =
            MessageMap<ReflectedButton>()
                .Message(OCM_NOTIFY, &ReflectedButton::OnReflected)
                .Message(OCM_COMMAND, &ReflectedButton::OnReflected)
                .DefaultReflectionHandler();
        return map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
    }
    // The 1234 travels back through the parent to whoever sent the original notification.
    LRESULT OnReflected(UINT msg, WPARAM, LPARAM lParam, BOOL&) {
        seen.emplace_back(msg, lParam);
        return 1234;
    }
};

TEST(MessageMap, NotificationsAreReflectedToTheChildTheyConcern) {
    TopLevel top;
    ReflectingParent parent;
    ASSERT_NE(parent.Create(top.m_hWnd, RECT{0, 0, 300, 200}), nullptr);
    // Created with the plain API and bound afterwards, so the parent has to find the C++ object
    // through the window alone.
    HWND button =
        ::CreateWindowExA(0, "BUTTON", "Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 80, 24,
                          parent.m_hWnd, reinterpret_cast<HMENU>(300), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    ReflectedButton reflected;
    ASSERT_TRUE(reflected.SubclassWindow(button));

    NMHDR nm{button, 300, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(::SendMessageA(parent.m_hWnd, WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&nm)), 1234);
    ASSERT_EQ(reflected.seen.size(), 1u);
    // 0x2000 is the offset between a message and its reflected form: WM_NOTIFY, 0x4E, arrives as
    // 0x204E.
    EXPECT_EQ(reflected.seen[0].first, 0x2000u + WM_NOTIFY);
    EXPECT_EQ(reflected.seen[0].second, reinterpret_cast<LPARAM>(&nm));

    // The real button's own click notice travels the same way.
    reflected.seen.clear();
    ::SendMessageA(button, BM_CLICK, 0, 0);
    // BM_CLICK makes the button send its parent one WM_COMMAND with BN_CLICKED, which comes back
    // as 0x2111.
    ASSERT_EQ(reflected.seen.size(), 1u);
    EXPECT_EQ(reflected.seen[0].first, 0x2000u + WM_COMMAND);

    // Unhandled reflections get DefWindowProc's answer under the original number.
    HDC dc = ::GetDC(button);
    // Asks the default procedure directly for its brush, so that the reflected route has something
    // to be compared with.
    LRESULT direct = ::DefWindowProcA(button, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                      reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(::SendMessageA(parent.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(button)),
              direct);
    // Rules out a match of 0 with 0, which would also pass if nobody had answered the reflected
    // message.
    EXPECT_NE(direct, 0);
    ::ReleaseDC(button, dc);

    // A notice that names no child is not reflected.
    reflected.seen.clear();
    // The id 300 is still the button's, but the handle is null. The test thus shows that the child
    // is found by its handle and not by its id. The WM_COMMAND below has lParam 0 for the same
    // purpose.
    NMHDR orphan{nullptr, 300, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(::SendMessageA(parent.m_hWnd, WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&orphan)), 0);
    EXPECT_EQ(::SendMessageA(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(300, 0), 0), 0);
    EXPECT_TRUE(reflected.seen.empty());
}

} // namespace
