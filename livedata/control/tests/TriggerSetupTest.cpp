// The trigger setup dialog on a real display, read back from its child
// windows: the labels of each mode, the sliders' messages, typed values, and
// Accept through the control into its data record.
#include "InProcessSupport.h"

#include "LinkControllerIds.h"
#include "TriggerSetupDlg.h"

#include "kvtesting/DialogWatcher.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace {

using kvlink::CTriggerSetupDlg;

// Reads the child window itself, so the tests check what the user sees and not what the dialog
// object holds.
std::wstring TextOf(HWND dialog, int id) {
    return kvtest::WindowTextOf(::GetDlgItem(dialog, id));
}

// Looks at the child's own style bit. IsWindowVisible would also depend on every parent being
// visible.
bool Shown(HWND dialog, int id) {
    return (::GetWindowLongW(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Moves a slider as the user drags it: its position, then the scroll code.
void Scroll(HWND dialog, int slider, int code, long position = 0) {
    HWND s = ::GetDlgItem(dialog, slider);
    // TB_TOP and TB_BOTTOM are sent without placing the thumb, so the dialog has to find the end
    // of the range itself. For the other codes the slider and the message carry the same position.
    if (code != TB_TOP && code != TB_BOTTOM)
        ::SendMessageW(s, TBM_SETPOS, TRUE, position);
    ::SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(s));
}

// Types over the edit's whole text: one key, or a longer number pasted.
void Type(HWND dialog, const wchar_t* text) {
    // The whole text is selected first, so either message below replaces it instead of adding to
    // it.
    HWND edit = ::GetDlgItem(dialog, IDC_TRIGGER_DURATION);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    // A longer number goes in as one replacement, so the dialog never sees its first digits alone.
    // Typed key by key, "120" would begin as 1, which is below the 2 second minimum.
    if (text[0] && !text[1])
        ::SendMessageW(edit, WM_CHAR, text[0], 1);
    else
        ::SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

// Owns at most one dialog at a time. OLE and the common control classes are set up before any
// dialog is made.
class TriggerSetup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        // Registers the slider and up-down window classes, which must exist before a dialog
        // containing such controls can be created.
        INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
        ::InitCommonControlsEx(&init);
    }
    void TearDown() override {
        // The dialog has to be gone before OLE is shut down.
        Close();
        ::OleUninitialize();
    }
    // A fresh dialog, modeless, for its children to be read.
    HWND Open(bool byTime, long seconds, long frames, long afterPercent) {
        // Lets a test call Open in a loop. The handle from the previous call is dead from here on.
        Close();
        m_made = std::make_unique<CTriggerSetupDlg>();
        // The values go in before the window exists, so the first texts the children show already
        // come from them.
        m_made->SetUp(byTime, seconds, frames, afterPercent);
        return m_made->Create(nullptr);
    }
    // Destroys the window before the object behind it. A second call finds nothing to do, so Open
    // and TearDown can both call it.
    void Close() {
        if (m_made && m_made->m_hWnd)
            ::DestroyWindow(m_made->m_hWnd);
        m_made.reset();
    }
    // Valid only between Open and Close, as it dereferences the pointer unchecked.
    const CTriggerSetupDlg& Dialog() const { return *m_made; }
    std::unique_ptr<CTriggerSetupDlg> m_made;
};

TEST_F(TriggerSetup, TheLabelsSplitTheDurationAroundTheTrigger) {
    struct Case {
        long seconds, afterPercent, triggerSlider; // -1: as opened
        const wchar_t *before, *beforeSeconds, *after, *afterSeconds;
    } cases[] = {
        {60, 100, -1, L"0:00", L"0", L"1:00", L"60"},
        {90, 100, 33, L"0:30", L"30", L"1:00", L"60"},
        {90, 50, -1, L"0:45", L"45", L"0:45", L"45"},
    };
    for (const Case& c : cases) {
        HWND d = Open(true, c.seconds, 300, c.afterPercent);
        ASSERT_NE(d, nullptr);
        // The slider holds the share before the trigger. Position 33 of 90 seconds is 29.7, shown
        // as 30 and 0:30, which leaves 60 seconds after it.
        if (c.triggerSlider >= 0)
            Scroll(d, IDC_TRIGGER_SHARE, TB_THUMBPOSITION, c.triggerSlider);
        EXPECT_EQ(TextOf(d, IDC_TRIGGER_BEFORE), c.before) << c.seconds;
        EXPECT_EQ(TextOf(d, IDC_TRIGGER_BEFORE_SECONDS), c.beforeSeconds);
        EXPECT_EQ(TextOf(d, IDC_TRIGGER_AFTER), c.after);
        EXPECT_EQ(TextOf(d, IDC_TRIGGER_AFTER_SECONDS), c.afterSeconds);
        // Moving the share must leave the total duration alone.
        EXPECT_EQ(TextOf(d, IDC_TRIGGER_DURATION), std::to_wstring(c.seconds));
    }
}

TEST_F(TriggerSetup, EachModeShowsItsUnitsTicksAndRange) {
    HWND d = Open(true, 60, 300, 100);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(TextOf(d, IDC_TRIGGER_UNIT_LABEL), L"Total Seconds");
    EXPECT_EQ(TextOf(d, IDC_TRIGGER_TOTAL_LABEL), L"Total Recording Time (secs)");
    EXPECT_EQ(TextOf(d, IDC_TRIGGER_BEFORE_UNITS), L"Minutes:Seconds");
    // The tick labels follow the range in tenths: 231 reads 480 of 4800 seconds, and in frames
    // mode 232 reads 4800 of 24000 frames.
    EXPECT_EQ(TextOf(d, 230), L"1");
    EXPECT_EQ(TextOf(d, 231), L"480");
    EXPECT_EQ(TextOf(d, 240), L"4800");
    EXPECT_TRUE(Shown(d, 231));
    EXPECT_TRUE(Shown(d, IDC_TRIGGER_BEFORE_SECONDS));
    Scroll(d, IDC_TRIGGER_DURATION_SLIDER, TB_BOTTOM);
    EXPECT_EQ(Dialog().Seconds(), 4800);
    EXPECT_EQ(TextOf(d, IDC_TRIGGER_DURATION), L"4800");

    ::SendMessageW(::GetDlgItem(d, IDC_TRIGGER_FRAMES), BM_CLICK, 0, 0);
    EXPECT_FALSE(Dialog().ByTime());
    EXPECT_EQ(TextOf(d, IDC_TRIGGER_UNIT_LABEL), L"Total Frames");
    EXPECT_EQ(TextOf(d, IDC_TRIGGER_TOTAL_LABEL), L"Total Number of Frames");
    EXPECT_EQ(TextOf(d, IDC_TRIGGER_AFTER_UNITS), L"Frames");
    EXPECT_EQ(TextOf(d, 230), L"1");
    EXPECT_EQ(TextOf(d, 232), L"4800");
    EXPECT_EQ(TextOf(d, 240), L"24000");
    EXPECT_FALSE(Shown(d, 231));
    EXPECT_FALSE(Shown(d, IDC_TRIGGER_BEFORE_SECONDS));
    // Each mode keeps its own amount: the frames are still the 300 given to Open, although the
    // seconds were just moved to 4800. With 100 % after the trigger, all 300 fall after it and
    // none before.
    EXPECT_EQ(TextOf(d, IDC_TRIGGER_DURATION), L"300");
    EXPECT_EQ(TextOf(d, IDC_TRIGGER_AFTER), L"300");
    EXPECT_EQ(TextOf(d, IDC_TRIGGER_BEFORE), L"0");
    Scroll(d, IDC_TRIGGER_DURATION_SLIDER, TB_BOTTOM);
    EXPECT_EQ(Dialog().Frames(), 24000);
    Scroll(d, IDC_TRIGGER_DURATION_SLIDER, TB_TOP);
    // The low end of the slider is 10 frames, the same minimum that typed values are held to,
    // although the first tick reads 1.
    EXPECT_EQ(Dialog().Frames(), 10);
}

TEST_F(TriggerSetup, ATypedValueOutsideTheRangePutsThePreviousOneBack) {
    struct Case {
        bool byTime;
        const wchar_t* typed;
        const wchar_t* shown;
        long value;
    } cases[] = {
        {false, L"5", L"300", 300},                               // below 10 frames
        {false, L"1200", L"1200", 1200}, {true, L"1", L"60", 60}, // below 2 seconds
        {true, L"4801", L"60", 60},                               // above 4800 seconds
        {true, L"120", L"120", 120},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case, so the previous value is known: 60 seconds or 300 frames,
        // whatever the case before it typed.
        HWND d = Open(c.byTime, 60, 300, 100);
        ASSERT_NE(d, nullptr);
        Type(d, c.typed);
        EXPECT_EQ(TextOf(d, IDC_TRIGGER_DURATION), c.shown) << c.typed;
        EXPECT_EQ(c.byTime ? Dialog().Seconds() : Dialog().Frames(), c.value) << c.typed;
        // The slider has to agree with the text and the stored value, after a refused number as
        // well as an accepted one.
        EXPECT_EQ(::SendMessageW(::GetDlgItem(d, IDC_TRIGGER_DURATION_SLIDER), TBM_GETPOS, 0, 0),
                  c.value);
    }
}

// Accept on the control's own dialog: the record keeps what was chosen.
class TriggerSetupThroughTheRecord : public linktest::InProcessControl {};

TEST_F(TriggerSetupThroughTheRecord, AcceptStoresTheChosenShareInTheRecord) {
    auto sample = std::make_unique<kvlink::CSample>();
    kvlink::OwnedList<kvlink::CParameterInfo> params;
    ASSERT_EQ(Record().AddLiveSample(std::move(sample), params, kvlink::CDataContent()), S_OK);
    std::atomic<bool> moved{false};
    kvtest::DialogWatcher watcher([&](kvtest::DialogWatcher&, HWND d, const std::wstring& caption) {
        if (caption != L"Trigger Setup")
            return false;
        // The watcher may call more than once for the same dialog; the exchange lets only the
        // first call act. IDOK is posted, not sent, so this callback can return before the dialog
        // handles it.
        if (!moved.exchange(true)) {
            Scroll(d, IDC_TRIGGER_SHARE, TB_THUMBPOSITION, 40); // 60 % after
            ::SendMessageW(::GetDlgItem(d, IDC_TRIGGER_TIME), BM_CLICK, 0, 0);
            ::PostMessageW(d, WM_COMMAND, IDOK, 0);
        }
        return true;
    });
    // Does not return until the dialog has ended, so the watcher must already be in place.
    ASSERT_EQ(Record().EditTriggerSetup(), S_OK);
    EXPECT_TRUE(moved);
    const auto setup = Record().GetTriggerSetup();
    EXPECT_TRUE(setup.ByTime);
    EXPECT_EQ(setup.Percent, 60);
    // The dialog was never given an amount, so 60 and 300 are the values it opened with; only the
    // share and the mode were changed.
    EXPECT_EQ(setup.Seconds, 60);
    EXPECT_EQ(setup.Frames, 300);
}

} // namespace
