/*
 * Exercises the frame notes pane through its real window and reads the results back with Win32
 * calls. The fixture gives each test a new owner window and a new pane. A note goes in through
 * Show, which also places the window, and comes back through CollectNote while the pane is shown.
 * The pane reports its closing to the owner, whose window procedure records the message and the
 * pane's state in the Owner that g_owner points to.
 */
#include "DialogTestSupport.h"

#include "obdsnaplists/FrameNotesPane.h"
#include "obdsnaplists/MessageDialogIds.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace obdcontrol;

using namespace dialogtest;

namespace {

// The owner: a top-level window that records what the pane tells it.
struct Owner {
    HWND window = nullptr;
    CFrameNotesPane* pane = nullptr;
    int closedMessages = 0;
    // The starting values are the opposite of what the close test expects (99 against 0, TRUE
    // against FALSE and FALSE against TRUE), so a message that never arrives cannot pass for a
    // correct one.
    WPARAM wParam = 99;
    LPARAM lParam = 99;
    BOOL shownDuringClose = TRUE;
    BOOL visibleDuringClose = FALSE;
};
// The window procedure is a plain callback with no access to the fixture, so it reaches the
// running test's Owner through this pointer. It is null while the owner window is being created,
// hence the check in OwnerProc.
Owner* g_owner = nullptr;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_FRAME_NOTES_CLOSED && g_owner) {
        ++g_owner->closedMessages;
        g_owner->wParam = wParam;
        g_owner->lParam = lParam;
        // The pane's state has to be sampled inside the handler; once the close has finished, the
        // window is hidden and this moment can no longer be seen.
        g_owner->shownDuringClose = g_owner->pane->IsShown();
        g_owner->visibleDuringClose = ::IsWindowVisible(g_owner->pane->m_hWnd);
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

class FrameNotes : public ::testing::Test {
protected:
    void SetUp() override {
        CWString::SetResourceModule(::GetModuleHandleW(nullptr));
        // SetUp runs for each test, and the class stays registered between them, so later
        // registrations in one run fail. That result is ignored; the check on the created window
        // tells whether the class is usable.
        WNDCLASSW wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KvNotesOwner";
        ::RegisterClassW(&wc);
        owner.window =
            ::CreateWindowExW(0, L"KvNotesOwner", L"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                              80, 600, 400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner.window, nullptr);
        ASSERT_NE(pane.Create(owner.window), nullptr);
        pane.SetOwner(owner.window);
        owner.pane = &pane;
        g_owner = &owner;
    }
    void TearDown() override {
        // The pane goes before its owner, because destroying a window also destroys the windows
        // that belong to it. The pointer is cleared last, as OwnerProc still gets messages during
        // the destruction.
        pane.Destroy();
        ::DestroyWindow(owner.window);
        g_owner = nullptr;
    }
    static void Pump() {
        MSG msg;
        // PeekMessage returns at once when the queue is empty, so this handles what is waiting and
        // does not block.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    RECT PaneRect() const {
        RECT rc{};
        ::GetWindowRect(pane.m_hWnd, &rc);
        return rc;
    }
    Owner owner;
    CFrameNotesPane pane;
};

struct TipSearch {
    HWND owner;
    HWND tip;
};

// Matches on the owner as well as the class, since the thread may have other tooltips. Window
// class names ignore case, hence the comparison. Returning FALSE ends the walk at the first hit.
BOOL CALLBACK FindOwnedTip(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<TipSearch*>(param);
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && ::GetWindow(window, GW_OWNER) == found->owner) {
        found->tip = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

TEST_F(FrameNotes, ControlsAndColours) {
    CFrameNote note;
    note.text = CWString(L"Misfire at idle");
    note.left = 150;
    note.top = 120;
    note.right = 450;
    note.bottom = 300;
    pane.Show(note, L"Frame 12");
    Pump();
    EXPECT_EQ(TextOf(pane.m_hWnd), L"Frame Notes");
    EXPECT_TRUE(::GetWindowLongW(pane.m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(ItemText(pane.m_hWnd, IDC_FRAME_NOTE_EDIT), L"Misfire at idle");
    EXPECT_EQ(ItemText(pane.m_hWnd, IDC_FRAME_NOTE_LABEL), L"Frame 12");
    RECT client{};
    ::GetClientRect(pane.m_hWnd, &client);
    // The bottom strip is measured from the client's lower edge. In a client 200 high the pin
    // spans 178 to 198, the edit ends at 175 and the label ends at 195. The label starts at x =
    // 30, 5 past the pin.
    const RECT pin = ClientRectOf(pane.m_hWnd, IDC_FRAME_NOTE_PIN);
    EXPECT_EQ(pin.left, 5);
    EXPECT_EQ(pin.top, client.bottom - 22);
    EXPECT_EQ(pin.right - pin.left, 20);
    EXPECT_EQ(pin.bottom - pin.top, 20);
    const RECT edit = ClientRectOf(pane.m_hWnd, IDC_FRAME_NOTE_EDIT);
    EXPECT_EQ(edit.bottom, client.bottom - 25);
    EXPECT_EQ(edit.right, client.right);
    const RECT label = ClientRectOf(pane.m_hWnd, IDC_FRAME_NOTE_LABEL);
    EXPECT_EQ(label.left, pin.right + 5);
    EXPECT_EQ(label.right, client.right - 20);
    EXPECT_EQ(label.bottom, client.bottom - 5);
    // The edit answers its colour message with the pale yellow.
    HWND editWindow = ::GetDlgItem(pane.m_hWnd, IDC_FRAME_NOTE_EDIT);
    // Two colours have to agree: the one set on the device context goes behind the text, and the
    // returned brush fills the rest of the edit.
    HDC dc = ::GetDC(editWindow);
    const LRESULT brush = ::SendMessageW(pane.m_hWnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(editWindow));
    EXPECT_EQ(::GetBkColor(dc), RGB(255, 255, 128));
    LOGBRUSH lb{};
    ASSERT_TRUE(::GetObjectW(reinterpret_cast<HBRUSH>(brush), sizeof lb, &lb));
    EXPECT_EQ(lb.lbColor, RGB(255, 255, 128));
    ::ReleaseDC(editWindow, dc);
    // The pin's tooltip.
    HWND pinWindow = ::GetDlgItem(pane.m_hWnd, IDC_FRAME_NOTE_PIN);
    // Only this thread's windows: a walk over the whole display can end early
    // when another process's window goes away during it.
    TipSearch search{pane.m_hWnd, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindOwnedTip, reinterpret_cast<LPARAM>(&search));
    HWND tip = search.tip;
    ASSERT_NE(tip, nullptr);
    wchar_t text[100] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = 44;
    tool.hwnd = pane.m_hWnd;
    // A tooltip finds a tool by the pair of hwnd and uId; here the uId is the pin's window handle
    // and not its control id.
    tool.uId = reinterpret_cast<UINT_PTR>(pinWindow);
    tool.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, 100, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, L"Keep visible for this sample");
    SaveScreenshot(pane.m_hWnd, "frame-notes-pane");
}

// A note with text opens at its rectangle, raised to 270 x 110; an empty
// one opens centred on the owner whatever rectangle it holds.
TEST_F(FrameNotes, Placement) {
    struct Case {
        const char* what;
        const wchar_t* text;
        RECT stored;
        RECT expected; // left, top, width, height; left -1: centred
    } cases[] = {
        {"large", L"a", {150, 120, 450, 320}, {150, 120, 300, 200}},
        {"small is raised", L"a", {200, 150, 300, 200}, {200, 150, 270, 110}},
        {"empty is centred", L"", {10, 10, 400, 400}, {-1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFrameNote note;
        note.text = CWString(c.text);
        note.left = c.stored.left;
        note.top = c.stored.top;
        note.right = c.stored.right;
        note.bottom = c.stored.bottom;
        // Taken anew for each case, because an empty note keeps the size the pane already has. The
        // empty case follows the raised one, so it is expected at 270 x 110. On an owner at (100,
        // 80) sized 600 x 400, that puts its corner at (265, 225).
        const RECT before = PaneRect();
        pane.Show(note, L"x");
        const RECT rc = PaneRect();
        if (c.expected.left >= 0) {
            EXPECT_EQ(rc.left, c.expected.left);
            EXPECT_EQ(rc.top, c.expected.top);
            EXPECT_EQ(rc.right - rc.left, c.expected.right);
            EXPECT_EQ(rc.bottom - rc.top, c.expected.bottom);
        } else {
            RECT frame{};
            ::GetWindowRect(owner.window, &frame);
            EXPECT_EQ(rc.right - rc.left, before.right - before.left) << "size kept";
            EXPECT_EQ(rc.left, (frame.left + frame.right) / 2 - (rc.right - rc.left) / 2);
            EXPECT_EQ(rc.top, (frame.top + frame.bottom) / 2 - (rc.bottom - rc.top) / 2);
        }
        pane.Hide();
    }
}

TEST_F(FrameNotes, CollectNoteReadsTheWholeNoteAndNothingWhileHidden) {
    CFrameNote kept;
    kept.text = CWString(L"kept");
    // Marked values, so that a refused call that still wrote to its output would show.
    kept.left = 1;
    EXPECT_FALSE(pane.CollectNote(kept)) << "never shown";
    EXPECT_EQ(kept.text, L"kept");
    EXPECT_EQ(kept.left, 1);

    CFrameNote note;
    note.text = CWString(L"start");
    note.left = 150;
    note.top = 120;
    note.right = 500;
    note.bottom = 320;
    pane.Show(note, L"Frame 3");
    // A long note, more than the 2047 characters an earlier build read.
    std::wstring longText;
    // Adds whole lines until the text has at least 5000 characters. The breaks are CR LF pairs,
    // the form a multiline edit control uses.
    for (int i = 0; longText.size() < 5000; ++i)
        longText += L"line " + std::to_wstring(i) + L"\r\n";
    ::SetDlgItemTextW(pane.m_hWnd, IDC_FRAME_NOTE_EDIT, longText.c_str());
    // The pin pressed by a click: its state travels with the note.
    ::SendDlgItemMessageW(pane.m_hWnd, IDC_FRAME_NOTE_PIN, BM_CLICK, 0, 0);
    CFrameNote out;
    ASSERT_TRUE(pane.CollectNote(out));
    EXPECT_EQ(out.text.size(), longText.size());
    EXPECT_EQ(out.text, longText);
    EXPECT_TRUE(out.keepVisible);
    // The note takes the outer window rectangle in screen coordinates, the same measure that
    // Placement passes in, so a collected note can be shown again at the same place.
    const RECT rc = PaneRect();
    EXPECT_EQ(out.left, rc.left);
    EXPECT_EQ(out.top, rc.top);
    EXPECT_EQ(out.right, rc.right);
    EXPECT_EQ(out.bottom, rc.bottom);
    pane.Hide();
    CFrameNote after = kept;
    // The window and its edit still exist after Hide; it is the shown state that makes the call
    // refuse.
    EXPECT_FALSE(pane.CollectNote(after));
    EXPECT_EQ(after.text, L"kept");
}

// The close box: the owner hears 1195 (0, 0) while the pane still shows
// but no longer counts as shown; then it hides.
TEST_F(FrameNotes, CloseTellsTheOwnerFirst) {
    CFrameNote note;
    note.text = CWString(L"n");
    note.left = 150;
    note.top = 120;
    note.right = 500;
    note.bottom = 320;
    pane.Show(note, L"x");
    EXPECT_TRUE(pane.IsShown());
    ::SendMessageW(pane.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    // SendMessage has already run the close command to its end; the pump adds whatever was posted
    // meanwhile, so a second notice would be counted too.
    Pump();
    EXPECT_EQ(owner.closedMessages, 1);
    EXPECT_EQ(owner.wParam, 0u);
    EXPECT_EQ(owner.lParam, 0);
    EXPECT_FALSE(owner.shownDuringClose);
    EXPECT_TRUE(owner.visibleDuringClose);
    EXPECT_FALSE(::IsWindowVisible(pane.m_hWnd));
    EXPECT_FALSE(pane.IsShown());
}
