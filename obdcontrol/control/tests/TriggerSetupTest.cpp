// The trigger setup dialog run modally from its own template, driven from a
// thread timer inside its message loop: the split texts of both formats
// with the examples of the recording window, typed durations outside the
// limits, the read-only form, and Accept refused for a malformed code list.
// Beside it the rules the data view frame follows without a window: the
// tool bar of each frame kind, the playback period and the notes title.
#include "DataFrameIds.h"
#include "DataFrameToolBar.h"
#include "FramePlaybackRules.h"
#include "ObdControlIds.h"
#include "TriggerSetupDialog.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

using namespace obdcontrol;

namespace {

// Steps run one after the other from a thread timer while the dialog runs;
// a step returns false to be tried again on the next tick.
class Script {
public:
    // The timer belongs to no window, so its ticks reach Tick when the dialog's modal loop
    // dispatches messages on this thread. Build the script before Run and keep it in scope until
    // Run returns: Run blocks, and nothing else would press a button to end it.
    explicit Script(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps)) {
        Current() = this;
        // With a null window SetTimer ignores the id passed in and returns a new one; the
        // destructor needs that returned id to stop the timer.
        m_timer = ::SetTimer(nullptr, 0, 20, &Script::Tick);
    }
    ~Script() {
        ::KillTimer(nullptr, m_timer);
        Current() = nullptr;
    }
    bool Finished() const { return m_next >= m_steps.size(); }

private:
    // A timer callback gets no pointer of the caller's, so Tick finds its script here. There is
    // one slot, so two scripts must not be alive at once: the later one would take over the ticks
    // of the earlier.
    static Script*& Current() {
        static Script* current = nullptr;
        return current;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        Script* s = Current();
        // A tick can arrive while a step is still on the stack, if the step itself runs a message
        // loop. Without m_running the same step would then be entered a second time, since m_next
        // moves on after the step returns.
        if (!s || s->m_running || s->Finished())
            return;
        s->m_running = true;
        // A step that returns false leaves m_next alone and is called again about 20 ms later.
        // This is how the Open steps wait for the dialog, and a condition that never comes true
        // keeps the script on that step.
        if (s->m_steps[s->m_next]())
            ++s->m_next;
        s->m_running = false;
    }
    std::vector<std::function<bool()>> m_steps;
    std::size_t m_next = 0;
    bool m_running = false;
    UINT_PTR m_timer = 0;
};

// Looks the dialog up by its caption among the top-level windows, so the title must match exactly.
// The result is null before the dialog exists and after it has ended, and is looked up anew for
// each use.
HWND Dialog() {
    return ::FindWindowW(nullptr, L"Trigger Setup");
}
std::wstring Text(int id) {
    // The zeroed buffer makes a missing control read as an empty string. Texts of 256 characters
    // or more are cut to 255.
    wchar_t text[256] = {};
    ::GetWindowTextW(::GetDlgItem(Dialog(), id), text, 256);
    return text;
}
// Setting the text of a single-line edit control sends its change notification before the call
// returns, so a step can read the dialog's reaction on the next line.
void Type(int id, const wchar_t* text) {
    ::SetWindowTextW(::GetDlgItem(Dialog(), id), text);
}
// Sent, not posted: the dialog's handler for the button has run by the time this returns.
void Click(int id) {
    ::SendMessageW(::GetDlgItem(Dialog(), id), BM_CLICK, 0, 0);
}
// The share slider moved by the user to a position.
void MoveShare(int percent) {
    // TBM_SETPOS moves the thumb without telling the parent, so the WM_HSCROLL a drag would cause
    // is sent by hand, with the position in the high word and the slider as sender.
    HWND slider = ::GetDlgItem(Dialog(), IDC_TRIGGER_SHARE);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, percent);
    ::SendMessageW(Dialog(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, percent),
                   reinterpret_cast<LPARAM>(slider));
}
// The window can be found by its title before it is shown, so visibility is asked for too; later
// steps then act on a dialog that is on screen.
bool Open() {
    return Dialog() != nullptr && ::IsWindowVisible(Dialog());
}

} // namespace

TEST(TriggerSetupSplit, WindowsSplitAroundTheTrigger) {
    struct Case {
        // True splits seconds, where both parts add up to the total: 90 gives 30 + 60. False
        // splits frames, where they add up to one less: 3 gives 1 + 1, and 100 gives 0 + 99.
        bool time;
        int total, beforePercent, before, after;
    } cases[] = {
        {false, 3, 50, 1, 1},                             // the trigger frame is in neither part
        {false, 100, 0, 0, 99},                           // everything after
        {false, 100, 100, 99, 0}, {true, 90, 33, 30, 60}, // floor(0.67 * 90 + 0.5) = 60
        {true, 2, 50, 1, 1},      {true, 900, 10, 90, 810},
    };
    for (const Case& c : cases) {
        // No expected part is negative, so an output that SplitWindow leaves unwritten shows up as
        // a failure.
        int before = -1, after = -1;
        CTriggerSetupDlg::SplitWindow(c.time, c.total, c.beforePercent, before, after);
        EXPECT_EQ(before, c.before) << c.total << " at " << c.beforePercent;
        EXPECT_EQ(after, c.after) << c.total << " at " << c.beforePercent;
    }
}

TEST(TriggerSetupDialog, TimeAndFrameFormatsShowTheirSplit) {
    CTriggerSetupDlg dialog;
    // The 67 is the share after the trigger, while SplitWindow takes the share before it: 33
    // percent before gives 30 of the 90 seconds before and 60 after, as expected below. The 3 is
    // the total that the frame format starts with.
    dialog.Init(false, true, 1, 90, 3, 67, CWString());
    std::wstring time[4], frames[2], tick265, framesTick265Visible;
    bool secondsHidden = false;
    Script script({
        [] { return Open(); },
        [&] {
            // Control texts must be copied while the dialog runs; after Run its windows are gone
            // and Text would return empty strings. The expectations therefore stand after Run and
            // work on the copies.
            time[0] = Text(IDC_TRIGGER_BEFORE);
            time[1] = Text(IDC_TRIGGER_BEFORE_SECONDS);
            time[2] = Text(IDC_TRIGGER_AFTER);
            time[3] = Text(IDC_TRIGGER_AFTER_SECONDS);
            tick265 = Text(265);
            return true;
        },
        [&] {
            // The format has to change before the share moves, as the parts are now counted in
            // frames: of 3 frames the trigger frame is left out, and 50 percent of the other 2
            // gives 1 and 1.
            Click(IDC_TRIGGER_FRAMES);
            MoveShare(50);
            frames[0] = Text(IDC_TRIGGER_BEFORE);
            frames[1] = Text(IDC_TRIGGER_AFTER);
            secondsHidden = !::IsWindowVisible(::GetDlgItem(Dialog(), IDC_TRIGGER_AFTER_SECONDS));
            framesTick265Visible =
                ::IsWindowVisible(::GetDlgItem(Dialog(), 265)) ? L"shown" : L"hidden";
            return true;
        },
        [&] {
            Click(IDOK);
            return true;
        },
    });
    EXPECT_EQ(dialog.Run(nullptr), IDOK);
    // Catches a dialog that ended before the script did, in which case the copied texts would be
    // incomplete.
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(time[0], L"0:30");
    EXPECT_EQ(time[1], L"30");
    EXPECT_EQ(time[2], L"1:00");
    EXPECT_EQ(time[3], L"60");
    EXPECT_EQ(tick265, L"90");
    EXPECT_EQ(frames[0], L"1");
    EXPECT_EQ(frames[1], L"1");
    EXPECT_TRUE(secondsHidden);
    EXPECT_EQ(framesTick265Visible, L"hidden");
    // What Accept leaves in the dialog object: the format and share changed in the second step,
    // and the frame total and condition as Init set them.
    EXPECT_FALSE(dialog.TimeFormat());
    EXPECT_EQ(dialog.Frames(), 3);
    EXPECT_EQ(dialog.BeforePercent(), 50);
    EXPECT_EQ(dialog.Condition(), 1);
}

// The height a static text of the dialog needs for its text, wrapped in
// its own width and font; more than the control has is cut off.
int NeededHeight(int id) {
    HWND text = ::GetDlgItem(Dialog(), id);
    const std::wstring s = Text(id);
    RECT rc{};
    ::GetClientRect(text, &rc);
    HDC dc = ::GetDC(text);
    // A DC from GetDC starts with the system font, not the control's, and would give the wrong
    // line breaks and height. The old font is put back before the DC is released.
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(text, WM_GETFONT, 0, 0)));
    ::DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &rc,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(text, dc);
    return rc.bottom - rc.top;
}
int ClientHeight(int id) {
    RECT rc{};
    ::GetClientRect(::GetDlgItem(Dialog(), id), &rc);
    return rc.bottom;
}

// The total label of either format shows its whole text, the frames' note
// on the trigger frame included.
TEST(TriggerSetupDialog, TheTotalLabelOfEitherFormatIsWhole) {
    CTriggerSetupDlg dialog;
    dialog.Init(false, true, 1, 90, 3, 67, CWString());
    std::vector<std::wstring> texts;
    std::vector<int> needed, room;
    // Run once per format, so index 0 of the three vectors is the time format and index 1 the
    // frame format.
    const auto measure = [&] {
        texts.push_back(Text(IDC_TRIGGER_TOTAL_LABEL));
        needed.push_back(NeededHeight(IDC_TRIGGER_TOTAL_LABEL));
        room.push_back(ClientHeight(IDC_TRIGGER_TOTAL_LABEL));
        return true;
    };
    Script script({
        [] { return Open(); },
        measure,
        [] {
            Click(IDC_TRIGGER_FRAMES);
            return true;
        },
        measure,
        [] {
            Click(IDCANCEL);
            return true;
        },
    });
    dialog.Run(nullptr);
    // These two must be ASSERTs: texts[1] below would be read out of range if the script had
    // stopped early.
    ASSERT_TRUE(script.Finished());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find(L"Trigger frame not counted"), std::wstring::npos);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_LE(needed[i], room[i]) << i;
}

// Typed durations outside 2 ... 900 seconds give the previous value back;
// one inside is taken and moves the slider.
TEST(TriggerSetupDialog, TypedDurationsOutsideTheLimitsAreReplaced) {
    CTriggerSetupDlg dialog;
    dialog.Init(false, true, 1, 90, 100, 50, CWString());
    std::vector<std::wstring> seen;
    LRESULT slider = 0;
    Script script({
        [] { return Open(); },
        [&] {
            // The nearest values on the wrong side of each limit. Both must read 90 again at once,
            // without the field losing the focus or a button being pressed.
            for (const wchar_t* typed : {L"1", L"901"}) {
                Type(IDC_TRIGGER_DURATION, typed);
                seen.push_back(Text(IDC_TRIGGER_DURATION));
            }
            // With a share of 50 percent, 120 seconds leave 60 after the trigger. That is the
            // third entry of seen, which comes from another control than the first two.
            Type(IDC_TRIGGER_DURATION, L"120");
            seen.push_back(Text(IDC_TRIGGER_AFTER_SECONDS));
            slider = ::SendDlgItemMessageW(Dialog(), IDC_TRIGGER_SLIDER, TBM_GETPOS, 0, 0);
            Click(IDOK);
            return true;
        },
    });
    EXPECT_EQ(dialog.Run(nullptr), IDOK);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"90", L"90", L"60"}));
    EXPECT_EQ(slider, 120);
    EXPECT_EQ(dialog.Seconds(), 120);
}

// Specific DTC(s) with a code whose first digit belongs to another letter:
// Accept keeps the dialog open with the text selected; a sound list ends it.
TEST(TriggerSetupDialog, AcceptRefusesAMalformedCodeList) {
    CTriggerSetupDlg dialog;
    // Condition 3 is the one that uses the code list, so Accept has to check the text given here.
    dialog.Init(false, true, 3, 30, 100, 50, CWString(L"P4301"));
    bool stayed = false;
    DWORD selection = 0;
    Script script({
        [] { return Open(); },
        [&] {
            Click(IDOK);
            return true;
        },
        [&] {
            // Reached only if the refused Accept left the dialog running; had it closed, no
            // further tick would come and stayed would remain false.
            stayed = Open();
            // EM_GETSEL packs the start of the selection in the low word and its end in the high
            // word. 0 and 5 cover the whole of "P4301".
            selection = static_cast<DWORD>(
                ::SendDlgItemMessageW(Dialog(), IDC_TRIGGER_DTCS, EM_GETSEL, 0, 0));
            // Outer spaces and a lower-case letter are accepted. The stored text loses the outer
            // spaces but keeps the small p, and the codes become 0x0301 and 0x0302, as the letter
            // P adds no bits.
            Type(IDC_TRIGGER_DTCS, L" P0301, p0302 ");
            Click(IDOK);
            return true;
        },
    });
    EXPECT_EQ(dialog.Run(nullptr), IDOK);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), 5);
    EXPECT_EQ(dialog.DtcCodes(), (std::vector<std::uint16_t>{0x0301, 0x0302}));
    EXPECT_EQ(std::wstring(dialog.DtcText().c_str()), L"P0301, p0302");
}

// The settings a record was made with: nothing can be changed, Cancel is
// gone and Accept reads "Close" between the two buttons' places.
TEST(TriggerSetupDialog, ReadOnlyFormOnlyCloses) {
    CTriggerSetupDlg dialog;
    dialog.Init(true, false, 3, 30, 100, 50, CWString(L"P0301"));
    // Both flags start at the failing value, so a script that never gets to its second step cannot
    // pass the test.
    bool anyEnabled = true, cancelShown = true;
    std::wstring accept;
    Script script({
        [] { return Open(); },
        [&] {
            anyEnabled = false;
            for (int id :
                 {IDC_TRIGGER_DURATION, IDC_TRIGGER_FRAMES, IDC_TRIGGER_TIME, IDC_TRIGGER_MANUAL,
                  IDC_TRIGGER_ANY_DTC, IDC_TRIGGER_SPECIFIC, IDC_TRIGGER_DTCS, IDC_TRIGGER_SLIDER,
                  IDC_TRIGGER_SHARE, IDC_TRIGGER_SPIN})
                anyEnabled = anyEnabled || ::IsWindowEnabled(::GetDlgItem(Dialog(), id));
            cancelShown = ::IsWindowVisible(::GetDlgItem(Dialog(), IDCANCEL)) != FALSE;
            accept = Text(IDOK);
            Click(IDOK);
            return true;
        },
    });
    EXPECT_EQ(dialog.Run(nullptr), IDOK);
    EXPECT_FALSE(anyEnabled);
    EXPECT_FALSE(cancelShown);
    EXPECT_EQ(accept, L"Close");
}

// ---- The frame's rules -------------------------------------------------------

namespace {

// Serialize is empty because these tests fill the fields directly and never load or store a
// configuration.
struct Config : CSnaplistConfigBase {
    void Serialize(CByteStream&, bool, std::uint32_t) override {}
};

// Entries with command 0 are kept, so the comparison covers their places among the buttons as
// well.
std::vector<UINT> Commands(const std::vector<CFrameToolButton>& buttons) {
    std::vector<UINT> out;
    for (const CFrameToolButton& b : buttons)
        out.push_back(b.command);
    return out;
}

} // namespace

TEST(DataFrameToolBar, VariantsFollowTheConfiguration) {
    Config health;
    health.mode = kConfigModeHealth;
    health.confirmedDtcs = 1;
    health.monitors = {1};
    health.specificResults = 1;
    health.auxiliaryFlag1 = 1;
    health.auxiliaryIds1 = {1};
    health.inUseTracking = {1};
    Config data;
    data.kind = 1;
    data.currentDataDdps = {12, 13};
    Config dtc;
    dtc.kind = 2;
    dtc.confirmedDtcs = 1;
    dtc.driveInfoDdps = {1};
    Config empty;
    empty.kind = 3;

    using K = FrameToolBarKind;
    struct Case {
        const char* what;
        // A reference, so the four configurations above must outlive the table.
        const Config& config;
        bool can;
        // After the kind, the first flag is false for the recorded health row, which loses 112,
        // 165 and 164. The second flag adds 166, as in the live data row and the review of a
        // recording.
        CFrameToolBarRequest request;
        std::vector<UINT> commands;
    } cases[] = {
        {"live health, not CAN",
         health,
         false,
         {K::Health, true, false, false},
         {112, 165, 0, 164, 0, 113, 168, 116, 117, 118, 119, 235, 0, 234}},
        {"live health on CAN: no O2S Results",
         health,
         true,
         {K::Health, true, false, false},
         {112, 165, 0, 164, 0, 113, 168, 116, 117, 119, 235, 0, 234}},
        {"recorded health",
         health,
         true,
         {K::Health, false, false, false},
         {113, 168, 116, 117, 119, 235, 0, 234}},
        {"live data snaplist beside a health frame",
         data,
         false,
         {K::Live, true, true, false},
         {112, 0, 207, 229, 166, 132, 0, 114, 0, 234}},
        {"live DTC snaplist",
         dtc,
         false,
         {K::Live, true, false, false},
         {112, 0, 207, 229, 0, 231, 0, 113}},
        {"live snaplist without subviews",
         empty,
         false,
         {K::Live, true, false, false},
         {112, 0, 207, 229, 132}},
        {"review of a recording",
         data,
         false,
         {K::Playback, false, true, true},
         {112, 166, 0, 114, 0, 234}},
        {"loaded recording", data, false, {K::Playback, false, false, false}, {114, 0, 234}},
    };
    for (const Case& c : cases) {
        const CFrameAvailability a = DeriveAvailability(c.config, c.can);
        const auto buttons = FrameToolBarButtons(c.request, a);
        EXPECT_EQ(Commands(buttons), c.commands) << c.what;
        // In this table 113 occurs in the health rows and the live DTC row, and its label differs
        // between them although the command is the same.
        for (const CFrameToolButton& b : buttons)
            if (b.command == 113)
                EXPECT_EQ(b.label, c.request.kind == K::Live       ? UINT{IDS_DF_DTC_SUBVIEW}
                                   : c.request.kind == K::Playback ? UINT{IDS_DF_DTCS_SHORT}
                                                                   : UINT{IDS_DF_DTCS})
                    << c.what;
    }
}

TEST(DataFrameToolBar, SubviewButtonsMapToTheirSubviews) {
    // Checked in both directions, so the two functions stay inverse to each other for subviews 0
    // to 7. Button 235 stands in the health tool bar but opens no subview and gives -1; a subview
    // without a button gives 0.
    const std::pair<UINT, int> map[] = {{113, 3}, {114, 0}, {115, 2}, {116, 4},
                                        {117, 5}, {118, 6}, {119, 7}, {168, 1}};
    for (const auto& [command, subview] : map) {
        EXPECT_EQ(SubviewOfToolBarButton(command), subview) << command;
        EXPECT_EQ(ToolBarButtonOfSubview(subview), command) << subview;
    }
    EXPECT_EQ(SubviewOfToolBarButton(235), -1);
    EXPECT_EQ(ToolBarButtonOfSubview(8), 0u);
}

TEST(FramePlayback, PeriodFollowsTheFrameIntervalWithinItsLimits) {
    // The mean interval is cut to a whole number, 250.7 to 250, and held between 10 and 5000. Zero
    // and negative means end at the lower limit, so the period is never 0.
    const std::pair<double, int> cases[] = {{0, 10},      {3.5, 10},    {10, 10}, {250.7, 250},
                                            {5000, 5000}, {7200, 5000}, {-1, 10}};
    for (const auto& [mean, period] : cases)
        EXPECT_EQ(framerules::PlaybackPeriodOf(mean), period) << mean;
    // The repeat period is capped at 100 and follows a shorter playback period unchanged: 250
    // gives 100, 40 stays 40.
    EXPECT_EQ(framerules::RepeatPeriodOf(250), 100);
    EXPECT_EQ(framerules::RepeatPeriodOf(40), 40);
}

TEST(FramePlayback, NoteTitleCarriesPositionAndTimeSinceTheTrigger) {
    const std::wstring after = framerules::FrameNoteTitle(12, 1500).c_str();
    // rfind with position 0 can match only at the start, so this tests the prefix. The plus sign
    // is written out for frames after the trigger.
    EXPECT_EQ(after.rfind(L"Frame=+12,T=", 0), 0u);
    const std::wstring before = framerules::FrameNoteTitle(-3, -750).c_str();
    EXPECT_EQ(before.rfind(L"Frame=-3,T=", 0), 0u);
    // The wording of the time is left open; something must follow "T=" for a negative time too.
    EXPECT_GT(before.size(), std::wstring(L"Frame=-3,T=").size());
}
