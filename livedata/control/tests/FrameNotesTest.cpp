// The frame-notes window on a real display: its light yellow face, the
// keep-visible button's tooltip, where a note puts it, and what it reads
// back only while it shows.
#include "FrameNotesWnd.h"
#include "LinkControllerIds.h"

#include "kvtesting/DialogWatcher.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using kvlink::CFrameNotesWnd;
using kvlink::CSampleNote;

// Null text leaves NoteText as the new CSampleNote made it, which is how the tests get a note
// without text. The rectangle is left, top, right, bottom, not a width and height.
CSampleNote Note(const wchar_t* text, RECT rect, long keep = 0) {
    CSampleNote n;
    if (text)
        n.NoteText = text;
    n.Rect = rect;
    n.KeepVisible = keep;
    return n;
}

RECT WindowRect(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    return r;
}

// The tooltip the window made for its own buttons.
struct TooltipSearch {
    HWND owner, found;
};

// Matches on owner as well as class, since other windows of the thread may own tooltips too. FALSE
// ends the enumeration at the first match.
BOOL CALLBACK FindTooltip(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<TooltipSearch*>(p);
    wchar_t name[64] = {};
    ::GetClassNameW(w, name, 64);
    if (std::wstring(name) == TOOLTIPS_CLASSW && ::GetWindow(w, GW_OWNER) == f->owner) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

// A tooltip is an owned top-level window, not a child, so GetDlgItem cannot reach it and the
// thread's windows are searched instead. Gives null if none matches.
HWND TooltipOf(HWND window) {
    TooltipSearch search{window, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindTooltip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class FrameNotes : public ::testing::Test {
protected:
    // Runs before each test, so every test starts with a window that has never been shown. A
    // failed assertion here keeps the test body from running.
    void SetUp() override {
        INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&init);
        ASSERT_NE(m_window.Create(nullptr), nullptr);
    }
    HWND W() const { return m_window.m_hWnd; }
    CFrameNotesWnd m_window;
};

TEST_F(FrameNotes, IsLightYellowWithBlackTextAndAKeepVisibleTip) {
    m_window.Show(Note(L"Misfire at idle", {100, 100, 400, 300}), L"Frame: +2");
    RECT c{};
    ::GetClientRect(W(), &c);
    HDC screen = ::GetDC(W());
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would lose
    // the colours read below.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, c.right, c.bottom);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(W(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    EXPECT_EQ(::GetPixel(dc, 2, c.bottom - 10), RGB(255, 255, 128));
    EXPECT_EQ(::GetPixel(dc, c.right / 2, c.bottom - 25), RGB(0, 0, 0)) << "the line above the bar";
    ::SendMessageW(W(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(::GetDlgItem(W(), IDC_NOTES_EDIT)));
    // The edit's colours are set on the DC passed with the message, so they are read back from
    // that same DC.
    EXPECT_EQ(::GetBkColor(dc), RGB(255, 255, 128));
    EXPECT_EQ(::GetTextColor(dc), RGB(0, 0, 0));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(W(), screen);

    HWND tip = TooltipOf(W());
    ASSERT_NE(tip, nullptr);
    wchar_t text[128] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The control copies the tip into the caller's buffer, so this must be set before the message
    // is sent.
    tool.lpszText = text;
    ASSERT_TRUE(::SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(std::wstring(text), L"Keep visible for this sample");
    EXPECT_EQ(reinterpret_cast<HWND>(tool.uId), ::GetDlgItem(W(), IDC_NOTES_KEEP_VISIBLE));
    EXPECT_EQ(kvtest::WindowTextOf(::GetDlgItem(W(), IDC_NOTES_CAPTION)), L"Frame: +2");
}

TEST_F(FrameNotes, ANoteWithTextTakesItsRectangleAtLeast270By110) {
    // The minimum applies to each dimension by itself, with left and top fixed. The first is 100
    // by 50 and grows to 270 by 110, so right is 100 + 270 = 370; the third keeps its width of 300
    // and only its height of 50 becomes 110.
    struct Case {
        RECT stored, shown;
    } cases[] = {
        {{100, 100, 200, 150}, {100, 100, 370, 210}},
        {{50, 60, 450, 360}, {50, 60, 450, 360}},
        {{30, 40, 330, 90}, {30, 40, 330, 150}},
    };
    for (const Case& c : cases) {
        m_window.Show(Note(L"text", c.stored), L"");
        const RECT r = WindowRect(W());
        EXPECT_EQ(r.left, c.shown.left);
        EXPECT_EQ(r.top, c.shown.top);
        EXPECT_EQ(r.right, c.shown.right) << c.stored.right;
        EXPECT_EQ(r.bottom, c.shown.bottom) << c.stored.bottom;
    }
}

TEST_F(FrameNotes, ANoteWithoutTextKeepsTheSizeAndIsCentredInTheWorkArea) {
    // Gives the window a known 300 by 200 for the next note to keep.
    m_window.Show(Note(L"text", {10, 10, 310, 210}), L"");
    const RECT before = WindowRect(W());
    m_window.Show(Note(nullptr, {0, 0, 0, 0}), L"");
    const RECT r = WindowRect(W());
    EXPECT_EQ(r.right - r.left, before.right - before.left);
    EXPECT_EQ(r.bottom - r.top, before.bottom - before.top);
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The sum of two opposite edges is twice the centre, so no halving is needed. One is allowed
    // for an odd remainder: 300 wide in 1025 starts at 362, giving 1024 against 1025.
    EXPECT_LE(std::abs((r.left + r.right) - (work.left + work.right)), 1);
    EXPECT_LE(std::abs((r.top + r.bottom) - (work.top + work.bottom)), 1);
}

TEST_F(FrameNotes, ReadsBackTextFlagAndRectangleOnlyWhileShown) {
    CSampleNote back = Note(L"old", {1, 2, 3, 4}, 0);
    EXPECT_FALSE(m_window.ReadBack(back)) << "never shown";
    EXPECT_EQ(back.NoteText, kvlink::Text(L"old"));
    m_window.Show(Note(L"first", {100, 100, 500, 300}), L"");
    ::SetWindowTextW(::GetDlgItem(W(), IDC_NOTES_EDIT), L"edited");
    ::SendMessageW(::GetDlgItem(W(), IDC_NOTES_KEEP_VISIBLE), BM_CLICK, 0, 0);
    EXPECT_TRUE(m_window.IsShown());
    ASSERT_TRUE(m_window.ReadBack(back));
    EXPECT_EQ(back.NoteText, kvlink::Text(L"edited"));
    EXPECT_EQ(back.KeepVisible, 1);
    // The stored 400 by 200 is above the minimum, so it comes back unchanged.
    EXPECT_EQ(back.Rect.left, 100);
    EXPECT_EQ(back.Rect.bottom, 300);
    ::SetWindowTextW(::GetDlgItem(W(), IDC_NOTES_EDIT), L"");
    ASSERT_TRUE(m_window.ReadBack(back));
    EXPECT_EQ(back.NoteText, kvlink::Text(L"")) << "an empty edit gives an empty text";
    m_window.Hide();
    EXPECT_FALSE(m_window.IsShown());
    // A fresh marker, so that a refused read which still wrote the text would show.
    back.NoteText = L"kept";
    EXPECT_FALSE(m_window.ReadBack(back));
    EXPECT_EQ(back.NoteText, kvlink::Text(L"kept"));
}

} // namespace
