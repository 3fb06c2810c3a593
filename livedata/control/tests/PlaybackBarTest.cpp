// The playback bar on a real display: its id, the press and release
// messages of the held Previous and Next buttons, the slider's frames, and
// its buttons following the record's masks.
#include "InProcessSupport.h"

#include "LinkControllerIds.h"
#include "PlaybackBar.h"

#include "kvtesting/TestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using kvlink::CPlaybackBar;

// What the bar posts to the control's window, in order.
std::vector<UINT> g_posted;

// Only the four messages from kPreviousPressed to kNextReleased are recorded, so creation,
// painting and other traffic stay out of g_posted. Every message still goes on to DefWindowProcW,
// which the window needs to be created and to work at all.
LRESULT CALLBACK OwnerProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= CPlaybackBar::kPreviousPressed && msg <= CPlaybackBar::kNextReleased)
        g_posted.push_back(msg);
    return ::DefWindowProcW(w, msg, wParam, lParam);
}

class PlaybackBar : public linktest::InProcessControl {
protected:
    void SetUp() override {
        InProcessControl::SetUp();
        WNDCLASSW wc{};
        // The class is never unregistered. For a later test in the same process the registration
        // fails, and the window is made from the class registered first, which has the same
        // procedure.
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KvPlaybackOwner";
        ::RegisterClassW(&wc);
        m_owner =
            ::CreateWindowExW(0, L"KvPlaybackOwner", L"control", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              0, 0, 700, 200, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(m_owner, nullptr);
        // The callback holds the fixture's address, so the bar's window must be gone before the
        // fixture is. TearDown sees to that.
        ASSERT_NE(m_bar.Create(m_owner, m_owner, [this](long frame) { m_frames.push_back(frame); }),
                  nullptr);
        ::ShowWindow(m_bar.m_hWnd, SW_SHOW);
        // g_posted is global and outlives each test, so it is emptied here, after the windows are
        // made.
        g_posted.clear();
    }
    void TearDown() override {
        ::DestroyWindow(m_bar.m_hWnd);
        ::DestroyWindow(m_owner);
        InProcessControl::TearDown();
    }
    // A click as the mouse gives it: down, then up, over the button.
    void Click(int id) {
        HWND button = ::GetDlgItem(m_bar.m_hWnd, id);
        RECT r{};
        ::GetClientRect(button, &r);
        // The point is in the button's own client coordinates, as mouse messages carry it. Both
        // messages are sent, so the button has handled them when Click returns, but what the bar
        // posts in answer still waits in the queue.
        const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
        ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(button, WM_LBUTTONUP, 0, at);
    }
    bool Enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(m_bar.m_hWnd, id)) != FALSE; }
    bool Checked(int id) {
        return ::SendMessageW(::GetDlgItem(m_bar.m_hWnd, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    HWND m_owner = nullptr;
    CPlaybackBar m_bar;
    std::vector<long> m_frames;
};

TEST_F(PlaybackBar, TakesItsIdAndPostsThePressAndReleaseOfPreviousAndNext) {
    EXPECT_EQ(::GetDlgCtrlID(m_bar.m_hWnd), 231);
    // 0x3FF sets the ten lowest bits in both masks, which makes Previous and Next usable before
    // they are clicked.
    m_bar.SetButtonStates(0x3FF, 0x3FF);
    Click(IDC_PLAYBACK_PREVIOUS);
    // Posted messages reach OwnerProc only when the queue is pumped. Waiting for two after each
    // click also keeps the two pairs apart.
    EXPECT_TRUE(kvtest::PumpUntil([] { return g_posted.size() >= 2; }));
    Click(IDC_PLAYBACK_NEXT);
    EXPECT_TRUE(kvtest::PumpUntil([] { return g_posted.size() >= 4; }));
    EXPECT_EQ(g_posted, (std::vector<UINT>{1058, 1059, 1060, 1061}));
}

TEST_F(PlaybackBar, TheSliderGoesToTheFrameItIsMovedTo) {
    m_bar.SetRange(0, 9);
    // Starting from -1 makes a value that GetRange leaves unset fail the checks.
    long minimum = -1, maximum = -1;
    m_bar.GetRange(&minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 9);
    // TBM_SETPOS does not notify the parent, so the scroll messages a user's drag would cause are
    // sent to the bar by hand, with the slider as their source.
    HWND slider = ::GetDlgItem(m_bar.m_hWnd, IDC_PLAYBACK_SLIDER);
    ::SendMessageW(m_bar.m_hWnd, WM_HSCROLL, TB_BOTTOM, reinterpret_cast<LPARAM>(slider));
    ::SendMessageW(slider, TBM_SETPOS, TRUE, 4);
    ::SendMessageW(m_bar.m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 4),
                   reinterpret_cast<LPARAM>(slider));
    ::SendMessageW(m_bar.m_hWnd, WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(slider));
    // TB_BOTTOM reports the range's end, 9, and the thumb position reports 4. TB_ENDTRACK adds no
    // third frame.
    EXPECT_EQ(m_frames, (std::vector<long>{9, 4}));
}

// The masks come from the record of a stopped snapshot at its first frame.
TEST_F(PlaybackBar, ItsButtonsFollowTheRecordsMasks) {
    auto snap = std::make_unique<kvlink::CSnapshotContent>();
    snap->PlayState = 1;
    // With ten samples and the first one current there are frames ahead but none behind, hence
    // Next and Last enabled, First and Previous not.
    for (int k = 0; k < 10; ++k)
        snap->Samples.Append(std::make_unique<kvlink::CSample>());
    Record().AdoptContent(std::move(snap), kvlink::kDataSnapshot);
    for (bool notesShown : {false, true}) {
        unsigned available = 0, enabled = 0;
        Record().GetRecordBarState(&available, &enabled, notesShown);
        // SetButtonStates takes the enabled mask first, while GetRecordBarState gives the
        // available one first. Both are unsigned, so the compiler would not notice a swap.
        m_bar.SetButtonStates(enabled, available);
        EXPECT_TRUE(Enabled(IDC_PLAYBACK_PLAY));
        EXPECT_TRUE(Enabled(IDC_PLAYBACK_NEXT));
        EXPECT_TRUE(Enabled(IDC_PLAYBACK_LAST));
        EXPECT_FALSE(Enabled(IDC_PLAYBACK_FIRST));
        EXPECT_FALSE(Enabled(IDC_PLAYBACK_PREVIOUS));
        EXPECT_FALSE(Enabled(IDC_PLAYBACK_STOP));
        EXPECT_FALSE(Enabled(IDC_PLAYBACK_PAUSE));
        // Frame Notes: usable while stopped, pressed while the notes show.
        EXPECT_TRUE(Enabled(IDC_PLAYBACK_NOTES)) << notesShown;
        EXPECT_EQ(Checked(IDC_PLAYBACK_NOTES), notesShown);
    }
    // Without Stop available nothing stays pressed.
    ::SendMessageW(::GetDlgItem(m_bar.m_hWnd, IDC_PLAYBACK_PLAY), BM_SETCHECK, BST_CHECKED, 0);
    m_bar.SetButtonStates(0, 0);
    EXPECT_FALSE(Checked(IDC_PLAYBACK_PLAY));
    EXPECT_FALSE(Enabled(IDC_PLAYBACK_NOTES));
}

} // namespace
