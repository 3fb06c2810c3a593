// Window classes and binding: superclassing a common control, subclassing and
// giving the procedure back, OnFinalMessage, and windows on other threads.
#include "kvatlwin/kvatlwin.h"

#include "Pump.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace kvatl;

namespace {

// A private message that the classes here answer with something recognisable: 42 from TestHeader,
// the object's own address from Recorder and OwnWindow.
constexpr UINT kPing = WM_APP + 7;

// "SysHeader32" under our own name: our map first, the header for the rest.
class TestHeader : public CWindowImpl<TestHeader> {
public:
    // Names the new class and the existing one it is based on. The info is static because it
    // stands for one registration shared by all TestHeader objects.
    static CWndClassInfo& GetWndClassInfo() {
        static CWndClassInfo info{WndClassSpec{"KvTestHeaderCtrl", WC_HEADERA}};
        return info;
    }
    int pings = 0;
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        // Only kPing is taken. Everything else is left unhandled and so reaches the header
        // control's own procedure.
        static const MessageMap<TestHeader> map =
            MessageMap<TestHeader>().Message(kPing, &TestHeader::OnPing);
        return map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
    }
    LRESULT OnPing(UINT, WPARAM, LPARAM, BOOL&) {
        ++pings;
        return 42;
    }
};

// Parent window for the tests. It is declared before the objects under test, so its destructor
// runs after theirs.
class Frame {
public:
    Frame() {
        m_hWnd = ::CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                   400, 300, nullptr, nullptr, nullptr, nullptr);
    }
    ~Frame() { ::DestroyWindow(m_hWnd); }
    HWND m_hWnd;
};

TEST(WindowClass, SuperclassedHeaderAnswersOurMessagesAndTheOriginals) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
    // The system header class has to be registered before a class can be based on it, and this
    // call does that.
    ASSERT_TRUE(::InitCommonControlsEx(&icc));
    Frame frame;
    TestHeader header;
    ASSERT_NE(header.Create(frame.m_hWnd, RECT{0, 0, 300, 24}), nullptr) << GetLastError();

    char cls[64] = {};
    ::GetClassNameA(header.m_hWnd, cls, sizeof(cls));
    // The window carries our class name even though the header control does most of its work.
    EXPECT_STREQ(cls, "KvTestHeaderCtrl");
    EXPECT_EQ(::SendMessageA(header.m_hWnd, kPing, 0, 0), 42);
    EXPECT_EQ(header.pings, 1);

    // The header's own messages reach its procedure.
    char text[] = "Name";
    // The mask tells the control which fields are filled in; the rest stay zero and are ignored.
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.pszText = text;
    item.cxy = 80;
    // The result is the index of the new item, 0 for the first. An unanswered message would also
    // give 0, so the count of 1 and the width of 80 below are what prove that the header did the
    // work.
    EXPECT_EQ(::SendMessageA(header.m_hWnd, HDM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)),
              0);
    EXPECT_EQ(::SendMessageA(header.m_hWnd, HDM_GETITEMCOUNT, 0, 0), 1);
    RECT rc{};
    EXPECT_TRUE(::SendMessageA(header.m_hWnd, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rc)));
    EXPECT_EQ(rc.right - rc.left, 80);

    // A second object of the same class reuses the one registration.
    TestHeader second;
    ASSERT_NE(second.Create(frame.m_hWnd, RECT{0, 30, 300, 54}), nullptr);
    // The atom identifies a registered class, so equal atoms mean that the second Create did not
    // register another.
    EXPECT_EQ(::GetClassLongPtrA(second.m_hWnd, GCW_ATOM),
              ::GetClassLongPtrA(header.m_hWnd, GCW_ATOM));
}

// Records what reaches it; optionally deletes itself at the end.
class Recorder : public CWindowImplRoot {
public:
    // The flags belong to the caller, so they can still be read after the object is gone. Either
    // may be null.
    explicit Recorder(bool* finalFlag = nullptr, bool* destroyedFlag = nullptr)
        : m_final(finalFlag), m_destroyed(destroyedFlag) {}
    ~Recorder() override {
        if (m_destroyed)
            *m_destroyed = true;
    }
    std::vector<UINT> seen;
    // Set this only on an object made with new, since OnFinalMessage then runs delete this.
    bool deleteAtEnd = false;

    // Notes each message and leaves all but kPing unhandled, so the subclassed window behaves as
    // before.
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT& lResult, DWORD) override {
        seen.push_back(msg);
        if (msg == kPing) {
            // Answering with its own address lets the sender check which object the window is
            // bound to.
            lResult = reinterpret_cast<LRESULT>(this);
            return TRUE;
        }
        return FALSE;
    }
    // The flag is written before the delete, because m_final cannot be read once the object is
    // gone.
    void OnFinalMessage(HWND) override {
        if (m_final)
            *m_final = true;
        if (deleteAtEnd)
            delete this;
    }

private:
    bool* m_final;
    bool* m_destroyed;
};

bool Saw(const std::vector<UINT>& seen, UINT msg) {
    for (UINT m : seen)
        if (m == msg)
            return true;
    return false;
}

// Makes the control on the calling thread, which then owns it and must be the one to destroy it.
HWND MakeEdit(HWND parent) {
    return ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent, nullptr,
                             nullptr, nullptr);
}

// Someone else's subclass on top of ours, passing everything down.
WNDPROC g_beneathForeign = nullptr;
// Goes through CallWindowProc because a stored window procedure may be a special handle that
// cannot be called as a function. g_beneathForeign must be set before the window gets its next
// message.
LRESULT CALLBACK ForeignProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcA(g_beneathForeign, hWnd, msg, wParam, lParam);
}

TEST(Subclassing, ProcedureIsGivenBackOnlyWhileOursIsCurrent) {
    Frame frame;
    HWND edit = MakeEdit(frame.m_hWnd);
    // Saved before any subclassing, to check at the end that exactly this procedure is back.
    auto original = ::GetWindowLongPtrA(edit, GWLP_WNDPROC);

    Recorder first;
    ASSERT_TRUE(first.SubclassWindow(edit));
    // The window's procedure is now one that belongs to this object alone.
    EXPECT_EQ(::GetWindowLongPtrA(edit, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(first.GetThunkProc()));
    ::SetWindowTextA(edit, "kept");
    // The recorder saw the message and passed it on; the text check at the end shows that the edit
    // received it.
    EXPECT_TRUE(Saw(first.seen, WM_SETTEXT));

    Recorder second;
    ASSERT_TRUE(second.SubclassWindow(edit));
    // Restoring the edit's procedure now would also cut out the second object. The call therefore
    // fails and leaves the first one bound, as the next check shows.
    EXPECT_EQ(first.UnsubclassWindow(), nullptr) << "another procedure is on top of ours";
    EXPECT_EQ(first.m_hWnd, edit);
    // Removal works in reverse order: with the second gone, the first is current again and can be
    // taken off.
    EXPECT_EQ(second.UnsubclassWindow(), edit);
    EXPECT_EQ(first.UnsubclassWindow(), edit);
    EXPECT_EQ(::GetWindowLongPtrA(edit, GWLP_WNDPROC), original);
    char text[16] = {};
    ::GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, "kept");
    ::DestroyWindow(edit);
}

TEST(Subclassing, AtDestroyOursIsRemovedIfCurrentElseKeptToTheEnd) {
    Frame frame;
    {
        HWND edit = MakeEdit(frame.m_hWnd);
        bool final = false;
        Recorder r(&final);
        ASSERT_TRUE(r.SubclassWindow(edit));
        ::DestroyWindow(edit);
        // With our procedure on top, it is taken off during WM_DESTROY, so the later WM_NCDESTROY
        // goes straight to the edit. OnFinalMessage has still run and the handle is cleared.
        EXPECT_TRUE(Saw(r.seen, WM_DESTROY));
        EXPECT_FALSE(Saw(r.seen, WM_NCDESTROY)) << "given back at WM_DESTROY";
        EXPECT_TRUE(final);
        EXPECT_EQ(r.m_hWnd, nullptr);
    }
    {
        HWND edit = MakeEdit(frame.m_hWnd);
        bool final = false;
        Recorder r(&final);
        ASSERT_TRUE(r.SubclassWindow(edit));
        // SetWindowLongPtr returns the procedure it replaces, here the recorder's, and ForeignProc
        // passes everything down to it. As ours is no longer current, it cannot be taken off at
        // WM_DESTROY.
        g_beneathForeign = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
        ::DestroyWindow(edit);
        EXPECT_TRUE(Saw(r.seen, WM_NCDESTROY)) << "not current: stays to the last message";
        EXPECT_TRUE(final);
        EXPECT_EQ(r.m_hWnd, nullptr);
    }
}

class OwnWindow : public CWindowImpl<OwnWindow> {
public:
    // Both pointers are required, unlike Recorder's: they are written through without a null
    // check.
    OwnWindow(bool* final, bool* destroyed) : m_final(final), m_destroyed(destroyed) {}
    ~OwnWindow() override { *m_destroyed = true; }
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT& lResult, DWORD) override {
        if (msg == kPing) {
            lResult = reinterpret_cast<LRESULT>(this);
            return TRUE;
        }
        // After DestroyWindow returns, the handler touches only lResult, which belongs to the
        // caller, and no member of this object.
        if (msg == WM_APP) { // destroys itself from inside a handler
            DestroyWindow();
            lResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    void OnFinalMessage(HWND) override {
        *m_final = true;
        // Needs an object made with new, and nothing may use the object afterwards.
        delete this;
    }

private:
    bool* m_final;
    bool* m_destroyed;
};

TEST(WindowImpl, OnFinalMessageComesLastAndMayDeleteTheObject) {
    Frame frame;
    bool final = false;
    bool destroyed = false;
    // The test never deletes it; the end of the window does. The flags live in the test for that
    // reason.
    auto* w = new OwnWindow(&final, &destroyed);
    HWND hWnd = w->Create(frame.m_hWnd, RECT{0, 0, 50, 50});
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(::SendMessageA(hWnd, kPing, 0, 0), reinterpret_cast<LRESULT>(w));
    // The result 1 must arrive even though the object's window is destroyed while the message is
    // being handled.
    EXPECT_EQ(::SendMessageA(hWnd, WM_APP, 0, 0), 1);
    EXPECT_TRUE(final);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(::IsWindow(hWnd));
}

TEST(WindowImpl, ObjectDestroyedFirstTakesItsWindowWithIt) {
    Frame frame;
    // Declared outside the block so that the handle can be checked after the object's destructor
    // has run.
    HWND hWnd = nullptr;
    {
        class Plain : public CWindowImpl<Plain> {
        public:
            BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override {
                return FALSE;
            }
        } plain;
        hWnd = plain.Create(frame.m_hWnd, RECT{0, 0, 50, 50});
        ASSERT_NE(hWnd, nullptr);
    }
    EXPECT_FALSE(::IsWindow(hWnd));
}

TEST(WindowImpl, ManyWindowsOnSeveralThreadsEachReachTheirOwnObject) {
    constexpr int kThreads = 4;
    constexpr int kWindows = 200;
    // Starts at -1 so that a thread that never stores its count fails the check. Each thread
    // writes only its own element and the vector is not resized, so no lock is needed.
    std::vector<int> failures(kThreads, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            // Windows belong to the thread that makes them, so each thread creates, messages and
            // destroys its own set, parent included.
            Frame frame;
            std::vector<std::unique_ptr<Recorder>> objects;
            std::vector<HWND> windows;
            for (int i = 0; i < kWindows; ++i) {
                objects.push_back(std::make_unique<Recorder>());
                HWND edit = MakeEdit(frame.m_hWnd);
                objects.back()->SubclassWindow(edit);
                windows.push_back(edit);
            }
            // Counting starts only when all 200 windows of this thread exist, so a mix-up between
            // their objects would show as a wrong address.
            int bad = 0;
            for (int i = 0; i < kWindows; ++i)
                if (::SendMessageA(windows[i], kPing, 0, 0) !=
                    reinterpret_cast<LRESULT>(objects[i].get()))
                    ++bad;
            // The windows go while their recorders are still alive, since the last messages still
            // pass through those objects.
            for (HWND w : windows)
                ::DestroyWindow(w);
            failures[t] = bad;
        });
    }
    // The threads hold a reference to failures, so they must end before it is read or destroyed.
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
}

} // namespace
