// The bottom bars made from the views' own templates in a test window: the
// MIL field's rules, the strip's layout against the bar's own texts, the
// button state tables, the recording status text, the playback bar's
// position text, slider and held buttons, the right click, and the icons
// and tooltips of every button.
#include "BottomBar.h"
#include "LiveRecordingBar.h"
#include "PlaybackBar.h"
#include "ViewIds.h"

#include "Capture.h"
#include "ViewsTestSupport.h"

#include "ControlMessages.h"
#include "obdshared/CWString.h"
#include "obdshared/FormatHelpers.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>

using namespace obdcontrol;

using namespace viewstest;

namespace {

// Place gives the bars this height and the layout test computes its expected rows from it. Tests
// with several bars stack them 50 pixels apart, which leaves a gap of 4.
constexpr int kBarHeight = 46;

// The bars are locals of the test bodies while the host window and the owner belong to the
// fixture, so the bars are destroyed before the window they sit in and the recorder they point to.
class BottomBars : public ::testing::Test {
protected:
    void SetUp() override {
        // The bar classes include the trackbar and the tooltip, which must be registered before a
        // template with a slider can be created.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
    }
    // Makes the bar's window in the host, shown, at the given width.
    template <class Bar> void Place(Bar& bar, int width, int y = 0) {
        // ASSERT_NE needs a function that returns void, and it leaves only this helper: when no
        // window was made, the moving and showing are skipped and the test body goes on.
        ASSERT_NE(bar.CreateBar(host.get()), nullptr);
        ::MoveWindow(bar.m_hWnd, 0, y, width, kBarHeight, TRUE);
        ::ShowWindow(bar.m_hWnd, SW_SHOW);
        // Handles the messages that showing and sizing left in the queue, so a test starts from a
        // settled bar.
        Pump();
    }
    // Controls are looked up by id in the bar's own window, so two bars holding the same ids do
    // not get in each other's way.
    static HWND Item(const CBottomBar& bar, int id) { return ::GetDlgItem(bar.m_hWnd, id); }
    // Reads the control's own style bit. IsWindowVisible would also demand that every parent is
    // visible, which is not the question here.
    static bool Visible(HWND w) { return (::GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0; }

    HostWindow host{700, 200};
    OwnerRecorder owner;
};

// One step of the lamp and what the field and label show after it.
struct MilStep {
    // These two are what SetMilState receives; the fields below are what is expected afterwards.
    bool known, on;
    bool fieldShown;
    const wchar_t* text;
    bool highlighted;
    bool repainted;
};

TEST_F(BottomBars, MilFieldShowsOnAndOffFromTheFirstKnownStateAndKeepsShowingAfterwards) {
    CBottomBar strip(&owner);
    Place(strip, 640);
    HWND field = Item(strip, IDC_MIL_VALUE), label = Item(strip, IDC_MIL_LABEL);
    EXPECT_EQ(::GetDlgCtrlID(strip.m_hWnd), IDD_HEALTH_STRIP);
    EXPECT_FALSE(Visible(field));
    EXPECT_FALSE(::IsWindowEnabled(label));
    // The steps run on one strip and build on each other: the fifth row expects a visible but
    // empty field only because the lamp was known in the rows before it.
    const MilStep steps[] = {
        {false, false, false, L"", false, false}, // nothing known yet: nothing changes
        {true, true, true, L"ON", true, true},    // first known state
        {true, true, true, L"ON", true, false},   // the same again: no repaint
        {true, false, true, L"OFF", false, true}, // goes out
        {false, false, true, L"", false, true},   // unknown again: text goes, field stays
        {false, false, true, L"", false, false},
    };
    int n = 0;
    for (const MilStep& s : steps) {
        ++n;
        // Pending paints are handled and the field is then marked valid, so an update region found
        // after SetMilState can only come from that call.
        Pump();
        ::ValidateRect(field, nullptr);
        strip.SetMilState(s.known, s.on);
        EXPECT_EQ(Visible(field), s.fieldShown) << "step " << n;
        EXPECT_EQ(TextOf(field), s.text) << "step " << n;
        EXPECT_EQ(strip.MilField().highlighted, s.highlighted) << "step " << n;
        EXPECT_EQ(::GetUpdateRect(field, nullptr, FALSE) != FALSE, s.repainted) << "step " << n;
        // The first step knows no state yet and so leaves the label disabled; from the second step
        // on it has to stay enabled, also when the state is unknown again.
        if (n > 1)
            EXPECT_TRUE(::IsWindowEnabled(label)) << "step " << n;
    }
    // Lit, the field is painted yellow with its text centred on it.
    strip.SetMilState(true, true);
    const reporttest::Capture c = reporttest::CaptureClient(field);
    EXPECT_GT(c.Count(RGB(255, 255, 0), 0, 0, c.width, c.height), c.width * c.height / 2);
    // At least one pixel must differ from the yellow, which shows that something is drawn over the
    // background.
    EXPECT_GT(c.width * c.height - c.Count(RGB(255, 255, 0), 0, 0, c.width, c.height), 0);
}

TEST_F(BottomBars, LiveAndPlaybackBarsThatShowNoMilHideTheLabelAndIgnoreTheLamp) {
    CLiveRecordingBar live(&owner);
    CPlaybackBar playback(&owner);
    // The choice is made before Place creates the window, and the label is already hidden when the
    // loop first looks at it.
    live.SetShowsMil(false);
    playback.SetShowsMil(false);
    Place(live, 640, 0);
    Place(playback, 640, 50);
    // The casts give the braced list one element type; with the two derived pointer types left as
    // they are, it could not be deduced.
    for (CBottomBar* bar : {static_cast<CBottomBar*>(&live), static_cast<CBottomBar*>(&playback)}) {
        EXPECT_FALSE(Visible(Item(*bar, IDC_MIL_LABEL)));
        bar->SetMilState(true, true);
        EXPECT_FALSE(Visible(Item(*bar, IDC_MIL_VALUE)));
        EXPECT_EQ(TextOf(Item(*bar, IDC_MIL_VALUE)), L"");
        // A bar without the lamp does not even remember the state, so this stays false after a
        // call with known set to true.
        EXPECT_FALSE(bar->MilKnown());
    }
    // With the lamp shown, the label starts disabled and the lamp is shown.
    CLiveRecordingBar shown(&owner);
    Place(shown, 640, 100);
    EXPECT_TRUE(Visible(Item(shown, IDC_MIL_LABEL)));
    EXPECT_FALSE(::IsWindowEnabled(Item(shown, IDC_MIL_LABEL)));
    shown.SetMilState(true, false);
    EXPECT_EQ(TextOf(Item(shown, IDC_MIL_VALUE)), L"OFF");
}

// The strip sits 3 pixels from the right edge in two rows; a narrow bar
// pushes it right of the bar's own texts, past its right edge.
TEST_F(BottomBars, StripIsRightAlignedAndNeverStartsLeftOfTheBarsOwnTexts) {
    CBottomBar strip(&owner);
    Place(strip, 640);
    const RECT value = PlaceOf(Item(strip, IDC_STRIP_VIN_VALUE));
    const RECT label = PlaceOf(Item(strip, IDC_STRIP_VIN_LABEL));
    const RECT mil = PlaceOf(Item(strip, IDC_MIL_LABEL));
    const RECT protocol = PlaceOf(Item(strip, IDC_STRIP_PROTOCOL_VALUE));
    const RECT field = PlaceOf(Item(strip, IDC_MIL_VALUE));
    const int lh = label.bottom - label.top;
    EXPECT_EQ(value.right, 640 - 3);
    EXPECT_EQ(label.right, value.left - 3);
    EXPECT_EQ(mil.right, label.left - 3);
    // Two text rows and one pixel between them are centred in the bar, at least 1 pixel from the
    // top. With a label 16 high the top is (46 - 32 - 1) / 2 = 6, and the protocol text must end
    // at 46 - 6 = 40; from a height of 22 on, the minimum of 1 applies.
    EXPECT_EQ(label.top, std::max(1, (kBarHeight - 2 * lh - 1) / 2));
    EXPECT_EQ(protocol.bottom, kBarHeight - label.top);
    EXPECT_EQ(field.left, mil.left);
    EXPECT_EQ(field.bottom, protocol.bottom);

    struct Case {
        const char* name;
        std::unique_ptr<CBottomBar> bar;
        // limitControl is the bar's own text whose right edge the strip may not cross; vinValue
        // differs between the bars because each template has its own id for it.
        int limitControl, vinValue;
    };
    Case cases[] = {
        {"live", std::make_unique<CLiveRecordingBar>(&owner), IDC_LIVE_STATUS, IDC_STRIP_VIN_VALUE},
        {"playback", std::make_unique<CPlaybackBar>(&owner), IDC_PLAY_TIME, IDC_PLAY_VIN_VALUE}};
    int y = 50;
    for (Case& c : cases) {
        Place(*c.bar, 300, y);
        y += 50;
        // At a width of 300 the strip does not fit beside the text, so it starts 3 pixels after it
        // and its last field ends beyond 297, the place it would have when right-aligned.
        const int limit = PlaceOf(Item(*c.bar, c.limitControl)).right;
        EXPECT_EQ(PlaceOf(Item(*c.bar, IDC_MIL_LABEL)).left, limit + 3) << c.name;
        EXPECT_GT(PlaceOf(Item(*c.bar, c.vinValue)).right, 300 - 3) << c.name;
        // Wide enough: right-aligned again.
        ::MoveWindow(c.bar->m_hWnd, 0, y - 50, 700, kBarHeight, TRUE);
        // y has already moved on to the next bar, hence the y - 50 above. No messages are pumped
        // in between, so the bar has to lay itself out while it is being resized.
        EXPECT_EQ(PlaceOf(Item(*c.bar, c.vinValue)).right, 700 - 3) << c.name;
    }
}

// The two flags are independent: while recording, the Record button is disabled and still checked.
struct ButtonState {
    bool enabled, checked;
};

TEST_F(BottomBars, LiveBarButtonsFollowTheirStateTable) {
    CLiveRecordingBar bar(&owner);
    Place(bar, 640);
    const int ids[4] = {IDC_LIVE_RECORD, IDC_LIVE_STOP, IDC_LIVE_PAUSE, IDC_LIVE_TRIGGER_SETUP};
    struct Row {
        const char* name;
        // The setters take no arguments, so a member pointer is enough to put them in the table.
        void (CLiveRecordingBar::*set)();
        ButtonState states[4];
    };
    const Row rows[] = {
        {"initial",
         &CLiveRecordingBar::SetInitialState,
         {{false, false}, {false, false}, {false, false}, {true, false}}},
        {"ready",
         &CLiveRecordingBar::SetReadyState,
         {{true, false}, {false, false}, {true, false}, {true, false}}},
        {"paused",
         &CLiveRecordingBar::SetPausedState,
         {{false, false}, {false, false}, {true, true}, {true, false}}},
        {"recording",
         &CLiveRecordingBar::SetRecordingState,
         {{false, true}, {true, false}, {true, false}, {false, false}}},
        {"recording paused",
         &CLiveRecordingBar::SetRecordingPausedState,
         {{false, true}, {true, false}, {true, true}, {false, false}}},
        {"all disabled",
         &CLiveRecordingBar::DisableAllButtons,
         {{false, false}, {false, false}, {false, false}, {false, false}}},
    };
    // One bar goes through the rows in order, so a setter must also undo what the previous one
    // left: "paused" checks Pause and "recording" has to clear it again.
    for (const Row& row : rows) {
        (bar.*row.set)();
        // Buttons and expected states are paired by index, so a new button needs its place in the
        // id list and in the rows' states alike.
        for (int i = 0; i < 4; ++i) {
            HWND b = Item(bar, ids[i]);
            EXPECT_EQ(::IsWindowEnabled(b) != FALSE, row.states[i].enabled)
                << row.name << " " << ids[i];
            EXPECT_EQ(::SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED, row.states[i].checked)
                << row.name << " " << ids[i];
        }
    }
}

TEST_F(BottomBars, PlaybackBarButtonsFollowTheirStateTableAndLeaveTheTriggerButtonAlone) {
    CPlaybackBar bar(&owner);
    Place(bar, 640);
    ::EnableWindow(Item(bar, IDC_PLAY_RECORDED_TRIGGER), FALSE);
    // Play, Pause, Stop, First, Previous, Next, Last, Frame Notes.
    const int ids[8] = {IDC_PLAY_PLAY,     IDC_PLAY_PAUSE, IDC_PLAY_STOP, IDC_PLAY_FIRST,
                        IDC_PLAY_PREVIOUS, IDC_PLAY_NEXT,  IDC_PLAY_LAST, IDC_PLAY_NOTES};
    struct Row {
        const char* name;
        // A callable and not a member pointer, because SetStoppedState takes two arguments that
        // differ from row to row.
        std::function<void()> set;
        ButtonState states[8];
    };
    const ButtonState on{true, false}, off{false, false};
    // The first argument of SetStoppedState switches off First and Previous, the second Next and
    // Last. While paused, Play and Pause are both checked, and only Pause, Stop and Frame Notes
    // can be pressed.
    const Row rows[] = {
        {"stopped in the middle",
         [&] { bar.SetStoppedState(false, false); },
         {on, off, off, on, on, on, on, on}},
        {"stopped at the first",
         [&] { bar.SetStoppedState(true, false); },
         {on, off, off, off, off, on, on, on}},
        {"stopped at the last",
         [&] { bar.SetStoppedState(false, true); },
         {on, off, off, on, on, off, off, on}},
        {"playing",
         [&] { bar.SetPlayingState(); },
         {{false, true}, on, on, off, off, off, off, off}},
        {"paused",
         [&] { bar.SetPlaybackPausedState(); },
         {{false, true}, {true, true}, on, off, off, off, off, on}},
    };
    for (const Row& row : rows) {
        row.set();
        for (int i = 0; i < 8; ++i) {
            HWND b = Item(bar, ids[i]);
            EXPECT_EQ(::IsWindowEnabled(b) != FALSE, row.states[i].enabled)
                << row.name << " " << ids[i];
            EXPECT_EQ(::SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED, row.states[i].checked)
                << row.name << " " << ids[i];
        }
        // The button was disabled before the first row, so a setter that enabled it along with the
        // others would be noticed here.
        EXPECT_FALSE(::IsWindowEnabled(Item(bar, IDC_PLAY_RECORDED_TRIGGER))) << row.name;
    }
}

std::wstring Elapsed(std::int32_t ms) {
    CWString value, caption;
    // The expected time comes from the shared formatter, so the status test checks how the text is
    // put together and not the time format itself.
    FormatElapsedTime(ms, value, caption);
    return value + L" " + caption;
}

TEST_F(BottomBars, RecordingStatusShowsTheFrameAndTimeOverTheStateWords) {
    CLiveRecordingBar bar(&owner);
    Place(bar, 640);
    struct Case {
        std::int32_t ready, triggered, paused;
        const wchar_t* words;
    };
    // Triggered wins over ready, so 1, 1, 1 reads "Recording Paused" and not "Trigger Ready
    // Paused". Paused adds its word to either state or stands alone, and with all three at 0 the
    // second line is empty.
    const Case cases[] = {
        {1, 1, 1, L"Recording Paused"},     {0, 1, 0, L"Recording"}, {1, 0, 0, L"Trigger Ready"},
        {1, 0, 1, L"Trigger Ready Paused"}, {0, 0, 1, L"Paused"},    {0, 0, 0, L""},
    };
    for (const Case& c : cases) {
        bar.SetRecordingStatus(0, 0, 500, 42, 61230, c.ready, c.triggered, c.paused);
        EXPECT_EQ(TextOf(Item(bar, IDC_LIVE_STATUS)),
                  L"Frame: 42    " + Elapsed(61230) + L"\r\n" + c.words);
    }
    HWND slider = Item(bar, IDC_LIVE_SLIDER);
    // The slider of the live bar only displays progress; it is disabled although its range and
    // position are kept up to date.
    EXPECT_FALSE(::IsWindowEnabled(slider));
    EXPECT_EQ(::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 500);
    EXPECT_EQ(::SendMessageW(slider, TBM_GETPOS, 0, 0), 42);
    // With the time format the slider counts milliseconds; a new window
    // moves its range.
    bar.SetRecordingStatus(1, 1000, 90000, 43, 61300, 0, 1, 0);
    EXPECT_EQ(::SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), 1000);
    EXPECT_EQ(::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 90000);
    // With the first argument at 1 the position is the time, 61300, and frame 43 goes unused; with
    // 0 it was frame 42.
    EXPECT_EQ(::SendMessageW(slider, TBM_GETPOS, 0, 0), 61300);
}

// The height a static text needs for its text in its own font and width,
// wrapping as the control does.
int NeededHeight(HWND text) {
    const std::wstring s = TextOf(text);
    // The client width goes in as the wrapping width; DT_CALCRECT draws nothing and only moves the
    // bottom edge to fit the wrapped lines.
    RECT rc{};
    ::GetClientRect(text, &rc);
    HDC dc = ::GetDC(text);
    // A fresh device context has the system font selected, which would measure the wrong widths.
    // The old font is put back before the context is released.
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(text, WM_GETFONT, 0, 0)));
    ::DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &rc,
                DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(text, dc);
    return rc.bottom - rc.top;
}

// Long recordings make the longest texts: five-digit frames and each time
// format. A text that wraps pushes the state words under the control's
// bottom edge, where nobody sees "Recording".
// The texts take the room left of the status strip, as wide as a data view
// of a shop screen gives them.
TEST_F(BottomBars, StatusAndTimeTextsOfLongRecordingsFitTheirControls) {
    CLiveRecordingBar live(&owner);
    CPlaybackBar playback(&owner);
    Place(live, 1000, 0);
    Place(playback, 1000, 50);
    struct Case {
        std::int32_t frame, ms;
    };
    // 3600000 is exactly one hour and 4812345 is 1 hour 20 minutes 12.345 seconds, so the time
    // passes from minutes into hours. The negative pair adds a minus sign to both numbers.
    const Case cases[] = {
        {11150, 1212300}, {99999, 4812345}, {99999, 3600000}, {999, 12}, {-99999, -4812345}};
    HWND status = Item(live, IDC_LIVE_STATUS);
    HWND time = Item(playback, IDC_PLAY_TIME);
    RECT statusRc{}, timeRc{};
    ::GetClientRect(status, &statusRc);
    ::GetClientRect(time, &timeRc);
    for (const Case& c : cases) {
        // The pairs are ready and triggered, with paused fixed at 1. The pair 1, 0 gives "Trigger
        // Ready Paused", the longest words in the status test's table.
        for (auto words : {std::pair{1, 1}, std::pair{1, 0}, std::pair{0, 1}}) {
            live.SetRecordingStatus(0, 0, 100000, c.frame, c.ms, words.first, words.second, 1);
            EXPECT_LE(NeededHeight(status), statusRc.bottom) << c.frame << " " << c.ms;
        }
        // The range has to hold both -99999 and 99999, because a trackbar limits its position to
        // its range.
        playback.SetSliderRange(-100000, 100000);
        playback.SetPosition(c.frame, c.ms);
        EXPECT_LE(NeededHeight(time), timeRc.bottom) << c.frame << " " << c.ms;
    }
}

TEST_F(BottomBars, PlaybackPositionTextChangesOnlyWithThePosition) {
    CPlaybackBar bar(&owner);
    Place(bar, 640);
    bar.SetSliderRange(10, 90);
    bar.SetPosition(20, 1230);
    HWND time = Item(bar, IDC_PLAY_TIME);
    EXPECT_EQ(TextOf(time), L"Frame: 20    1.230 sec.ms");
    // The frame stays 20 while the time changes, so the text is left alone: the old 1.230 must
    // still be there and not a time of 5 seconds.
    bar.SetPosition(20, 5000);
    EXPECT_EQ(TextOf(time), L"Frame: 20    1.230 sec.ms");
    EXPECT_EQ(bar.GetPosition(), 20);
    bar.EnableSlider(false);
    EXPECT_FALSE(::IsWindowEnabled(Item(bar, IDC_PLAY_SLIDER)));
}

// Slider notifications post 1201 to the bar itself, which leaves it to the
// frame's map 15: the current position, or the range's ends for Home and End.
TEST_F(BottomBars, PlaybackSliderPostsItsPositionOrItsRangeEnds) {
    CPlaybackBar bar(&owner);
    Place(bar, 640);
    bar.SetSliderRange(10, 90);
    bar.SetPosition(20, 0);
    HWND slider = Item(bar, IDC_PLAY_SLIDER);
    struct Case {
        WORD code;
        int posted; // -1: nothing
    };
    // The notifications are sent by hand, so the slider itself does not move and still stands at
    // 20 for the line, page and thumb codes. TB_TOP gives the low end 10, TB_BOTTOM the high end
    // 90, and the end of tracking posts nothing.
    const Case cases[] = {{TB_LINEDOWN, 20}, {TB_PAGEUP, 20}, {TB_THUMBTRACK, 20},
                          {TB_TOP, 10},      {TB_BOTTOM, 90}, {TB_ENDTRACK, -1}};
    for (const Case& c : cases) {
        owner.Clear();
        ::SendMessageW(bar.m_hWnd, WM_HSCROLL, c.code, reinterpret_cast<LPARAM>(slider));
        // The bar posts its message, so it reaches the recorder only when the queue is pumped.
        Pump();
        if (c.posted < 0)
            EXPECT_EQ(owner.Count(WM_OBD_SLIDER_MOVED, kMapPlaybackBar), 0) << c.code;
        else
            EXPECT_EQ(owner.Count(WM_OBD_SLIDER_MOVED, c.posted, kMapPlaybackBar), 1) << c.code;
    }
}

TEST_F(BottomBars, HeldPreviousAndNextPostOnceWhenPressedAndOnceWhenReleased) {
    CPlaybackBar bar(&owner);
    Place(bar, 640);
    // Stopped in the middle is the state in which Previous and Next are both enabled.
    bar.SetStoppedState(false, false);
    struct Case {
        int id;
        UINT down, up;
    };
    for (const Case& c : {Case{IDC_PLAY_NEXT, WM_OBD_NEXT_DOWN, WM_OBD_NEXT_UP},
                          Case{IDC_PLAY_PREVIOUS, WM_OBD_PREVIOUS_DOWN, WM_OBD_PREVIOUS_UP}}) {
        owner.Clear();
        HWND button = Item(bar, c.id);
        ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        // Moving with the button held down must not count as another press, so the count below has
        // to remain 1.
        for (int i = 0; i < 3; ++i)
            ::SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(4 + i, 3));
        Pump();
        EXPECT_EQ(owner.Count(c.down, kMapPlaybackBar), 1) << c.id;
        // Checked while the button is still held: an up message here would end the hold too early.
        EXPECT_EQ(owner.Count(c.up, kMapPlaybackBar), 0) << c.id;
        ::SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 3));
        Pump();
        EXPECT_EQ(owner.Count(c.down, kMapPlaybackBar), 1) << c.id;
        EXPECT_EQ(owner.Count(c.up, kMapPlaybackBar), 1) << c.id;
        // The button kept its own behaviour: the click reached the frame.
        EXPECT_EQ(owner.Count(WM_COMMAND, MAKEWPARAM(c.id, BN_CLICKED), kMapPlaybackBar), 1)
            << c.id;
    }
}

TEST_F(BottomBars, RightClickOnEveryBarAsksTheFrameForItsMenu) {
    CBottomBar strip(&owner);
    CLiveRecordingBar live(&owner);
    CPlaybackBar playback(&owner);
    Place(strip, 640, 0);
    Place(live, 640, 50);
    Place(playback, 640, 100);
    for (CBottomBar* bar :
         {&strip, static_cast<CBottomBar*>(&live), static_cast<CBottomBar*>(&playback)}) {
        // A new recorder for every bar, so a message from the bar before does not count. The
        // request must arrive at the host window, the bar's parent.
        PostedMessages posted;
        ::SendMessageW(bar->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        Pump();
        EXPECT_EQ(posted.Count(host.get(), WM_OBD_FRAME_MENU, 0), 1) << bar->TemplateId();
    }
}

struct Face {
    int id;
    const wchar_t* tip;
};

std::wstring TipOf(HWND tooltip, HWND bar, HWND button) {
    wchar_t text[256] = {};
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // The tooltip finds a tool by its window and id together, so the bar must have registered the
    // button's handle as the id. If no tool matches, the text stays empty and the comparison
    // fails.
    ti.hwnd = bar;
    ti.uId = reinterpret_cast<UINT_PTR>(button);
    ti.lpszText = text;
    ::SendMessageW(tooltip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&ti));
    return text;
}

TEST_F(BottomBars, EveryButtonCarriesItsIconAndTooltip) {
    CLiveRecordingBar live(&owner);
    CPlaybackBar playback(&owner);
    Place(live, 640, 0);
    Place(playback, 640, 50);
    const Face liveFaces[] = {{IDC_LIVE_RECORD, L"Record"},
                              {IDC_LIVE_STOP, L"Stop"},
                              {IDC_LIVE_PAUSE, L"Pause"},
                              {IDC_LIVE_TRIGGER_SETUP, L"Trigger Setup"}};
    const Face playbackFaces[] = {
        {IDC_PLAY_PLAY, L"Play"},
        {IDC_PLAY_PAUSE, L"Pause"},
        {IDC_PLAY_STOP, L"Stop"},
        {IDC_PLAY_FIRST, L"First"},
        {IDC_PLAY_PREVIOUS, L"Previous"},
        {IDC_PLAY_NEXT, L"Next"},
        {IDC_PLAY_LAST, L"Last"},
        {IDC_PLAY_NOTES, L"Frame Notes"},
        {IDC_PLAY_RECORDED_TRIGGER, L"Display trigger setup when this snaplist was recorded"}};
    auto check = [](const CBottomBar& bar, const Face* faces, std::size_t n) {
        ASSERT_NE(bar.ToolTip(), nullptr);
        // The count has to match exactly, so a tool registered twice or for a control outside the
        // list fails as well.
        EXPECT_EQ(::SendMessageW(bar.ToolTip(), TTM_GETTOOLCOUNT, 0, 0), static_cast<LRESULT>(n));
        for (std::size_t i = 0; i < n; ++i) {
            HWND button = ::GetDlgItem(bar.m_hWnd, faces[i].id);
            EXPECT_NE(::SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0), 0) << faces[i].id;
            EXPECT_EQ(TipOf(bar.ToolTip(), bar.m_hWnd, button), faces[i].tip) << faces[i].id;
        }
    };
    check(live, liveFaces, std::size(liveFaces));
    check(playback, playbackFaces, std::size(playbackFaces));
    // The notes button shows whether the cursor frame has a note.
    HWND notes = Item(playback, IDC_PLAY_NOTES);
    const LRESULT without = ::SendMessageW(notes, BM_GETIMAGE, IMAGE_ICON, 0);
    playback.SetNoteIcon(true);
    const LRESULT with = ::SendMessageW(notes, BM_GETIMAGE, IMAGE_ICON, 0);
    // Icon handles are compared, not pictures: the two states need different handles, and turning
    // the note off must bring back the very same one.
    EXPECT_NE(with, without);
    playback.SetNoteIcon(false);
    EXPECT_EQ(::SendMessageW(notes, BM_GETIMAGE, IMAGE_ICON, 0), without);
}

// The three bars with texts and the lamp lit, kept as a picture.
TEST_F(BottomBars, ScreenshotOfTheThreeBars) {
    CBottomBar strip(&owner);
    CLiveRecordingBar live(&owner);
    CPlaybackBar playback(&owner);
    Place(strip, 640, 0);
    Place(live, 640, 50);
    Place(playback, 640, 100);
    for (CBottomBar* bar :
         {&strip, static_cast<CBottomBar*>(&live), static_cast<CBottomBar*>(&playback)}) {
        bar->SetVinText(L"1KV0A1B29A1234567");
        bar->SetProtocolText(L"ISO 15765 (CAN) 11-Bit 500K");
        bar->SetMilState(true, true);
    }
    live.SetReadyState();
    // Ready alone is set, which agrees with SetReadyState and makes the second line read "Trigger
    // Ready".
    live.SetRecordingStatus(0, 0, 100, 12, 4500, 1, 0, 0);
    playback.SetStoppedState(true, false);
    playback.SetSliderRange(0, 100);
    playback.SetPosition(0, 0);
    Pump(200);
    const reporttest::Capture c = reporttest::CaptureClient(host.get());
    EXPECT_TRUE(reporttest::SaveCapture(c, "obdviews-bottom-bars"));
    // The third bar ends at 100 + 46 = 146, so a height of 150 covers all three. One yellow pixel
    // is enough here; the lamp's colour is measured in the field's own test.
    EXPECT_GT(c.Count(RGB(255, 255, 0), 0, 0, c.width, 150), 0);
}

} // namespace
