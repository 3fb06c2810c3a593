/*
 * Lets the user set a recording's length and the share of it before the trigger, and keeps slider,
 * spin, edit and labels on the same numbers. SetUp fills the members, Run shows them, and the
 * caller reads them back afterwards. ShowMode refits the dialog for frames or seconds; OnScroll
 * and OnEditUpdate store a new value in a member, copy a duration to the other controls and finish
 * with UpdateLabels. m_writingEdit keeps the program's own writes to the edit from coming back as
 * user input.
 */
#include "TriggerSetupDlg.h"

#include "ControlWindows.h"
#include "LinkControllerIds.h"

#include "kvlink/RecordTypes.h"

#include <commctrl.h>

#include <cwchar>
#include <cwctype>

namespace kvlink {

namespace {

void SetNumber(HWND item, long value) {
    ::SetWindowTextW(item, std::to_wstring(value).c_str());
}

void SetMinutesSeconds(HWND item, long seconds) {
    wchar_t text[32] = {};
    // The precision pads the seconds to two digits: 125 gives "2:05".
    std::swprintf(text, 32, L"%ld:%0.2ld", seconds / 60, seconds % 60);
    ::SetWindowTextW(item, text);
}

long Clamp(long v, long low, long high) {
    return v < low ? low : v > high ? high : v;
}

} // namespace

CTriggerSetupDlg::CTriggerSetupDlg() : CDialogImpl(IDD_TRIGGER_SETUP) {}

void CTriggerSetupDlg::SetUp(bool byTime, long seconds, long frames, long afterPercent) {
    m_byTime = byTime;
    m_seconds = Clamp(seconds, kMinSeconds, kMaxSeconds);
    m_frames = Clamp(frames, kMinFrames, kMaxFrames);
    // The slider works in percent before the trigger, so the share is turned round here and back
    // in AfterPercent: 30 after is kept as 70.
    m_beforePercent = Clamp(100 - afterPercent, 0, 100);
}

long CTriggerSetupDlg::AfterPercent() const {
    return Clamp(100 - m_beforePercent, 0, 100);
}

INT_PTR CTriggerSetupDlg::Run(HWND owner) {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&init);
    return DoModal(owner);
}

void CTriggerSetupDlg::OnInit() {
    // ShowMode first fills in what depends on the mode; the share slider's range of 0 to 100 is
    // the same in both.
    ShowMode(m_byTime);
    HWND trigger = Item(IDC_TRIGGER_SHARE);
    ::SendMessageW(trigger, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
    ::SendMessageW(trigger, TBM_SETTICFREQ, 10, 0);
    ::SendMessageW(trigger, TBM_SETPAGESIZE, 0, 5);
    ::SendMessageW(trigger, TBM_SETLINESIZE, 0, 1);
    UpdateLabels();
    ::SendMessageW(trigger, TBM_SETPOS, TRUE, m_beforePercent);
    ::SetFocus(Item(IDC_TRIGGER_DURATION_SLIDER));
    CentreOver(m_hWnd, ::GetWindow(m_hWnd, GW_OWNER));
}

void CTriggerSetupDlg::ShowMode(bool byTime) {
    // The other mode's duration stays in its own member, so switching to and fro loses neither.
    m_byTime = byTime;
    ::CheckRadioButton(m_hWnd, IDC_TRIGGER_FRAMES, IDC_TRIGGER_TIME,
                       byTime ? IDC_TRIGGER_TIME : IDC_TRIGGER_FRAMES);
    ::SetWindowTextW(Item(IDC_TRIGGER_UNIT_LABEL),
                     RecordText(byTime ? IDS_TOTAL_SECONDS : IDS_TOTAL_FRAMES).c_str());
    ::SetWindowTextW(Item(IDC_TRIGGER_TOTAL_LABEL),
                     RecordText(byTime ? IDS_TOTAL_SECONDS_TEXT : IDS_TOTAL_FRAMES_TEXT).c_str());
    const std::wstring units = RecordText(byTime ? IDS_MINUTES_SECONDS : IDS_FRAMES);
    ::SetWindowTextW(Item(IDC_TRIGGER_BEFORE_UNITS), units.c_str());
    ::SetWindowTextW(Item(IDC_TRIGGER_AFTER_UNITS), units.c_str());
    const long maximum = byTime ? kMaxSeconds : kMaxFrames;
    const long minimum = byTime ? kMinSeconds : kMinFrames;
    // Eleven tick labels under the duration slider: "1", then every tenth of
    // the range (every fifth in frames mode, the others hidden).
    for (int i = 0; i <= 10; ++i) {
        HWND tick = Item(IDC_TRIGGER_TICK_FIRST + i);
        const bool shown = byTime || i % 2 == 0;
        // By time the labels read 1, 480, 960 up to 4800; by frames 1, 4800, 9600 up to 24000,
        // with the odd ones hidden.
        if (shown)
            SetNumber(tick, i == 0 ? 1 : maximum / 10 * i);
        ::ShowWindow(tick, shown ? SW_SHOW : SW_HIDE);
    }
    for (int id : {IDC_TRIGGER_BEFORE_SECONDS, IDC_TRIGGER_AFTER_SECONDS,
                   IDC_TRIGGER_BEFORE_SECONDS_UNITS, IDC_TRIGGER_AFTER_SECONDS_UNITS})
        ::ShowWindow(Item(id), byTime ? SW_SHOW : SW_HIDE);
    const long value = byTime ? m_seconds : m_frames;
    HWND spin = Item(IDC_TRIGGER_SPIN);
    ::SendMessageW(spin, UDM_SETRANGE32, minimum, maximum);
    ::SendMessageW(spin, UDM_SETPOS32, 0, value);
    // A tick mark stands at every 480 seconds or 2400 frames; a page step moves by 60 seconds or
    // 2400 frames.
    HWND slider = Item(IDC_TRIGGER_DURATION_SLIDER);
    ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, minimum);
    ::SendMessageW(slider, TBM_SETRANGEMAX, FALSE, maximum);
    ::SendMessageW(slider, TBM_SETTICFREQ, maximum / 10, 0);
    ::SendMessageW(slider, TBM_SETPAGESIZE, 0, byTime ? 60 : maximum / 10);
    ::SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, value);
    WriteEdit(value);
    UpdateLabels();
}

// Setting the text makes the edit send EN_UPDATE before the call returns; the flag tells
// OnEditUpdate that no user typed it.
void CTriggerSetupDlg::WriteEdit(long value) {
    m_writingEdit = true;
    SetNumber(Item(IDC_TRIGGER_DURATION), value);
    m_writingEdit = false;
}

void CTriggerSetupDlg::UpdateLabels() {
    const long d = m_byTime ? m_seconds : m_frames;
    // Rounds to the nearest unit: 33 percent after of 60 seconds is 19.8, so 20 after and 40
    // before.
    long after = static_cast<long>(AfterPercent() * 0.01 * d + 0.5);
    if (after > d)
        after = d;
    // Taken as the rest, not rounded on its own, so the two parts add up to the duration.
    const long before = d - after;
    if (m_byTime) {
        SetMinutesSeconds(Item(IDC_TRIGGER_BEFORE), before);
        SetMinutesSeconds(Item(IDC_TRIGGER_AFTER), after);
        SetNumber(Item(IDC_TRIGGER_BEFORE_SECONDS), before);
        SetNumber(Item(IDC_TRIGGER_AFTER_SECONDS), after);
    } else {
        SetNumber(Item(IDC_TRIGGER_BEFORE), before);
        SetNumber(Item(IDC_TRIGGER_AFTER), after);
    }
}

void CTriggerSetupDlg::OnScroll(HWND slider, WPARAM wParam) {
    long value = 0;
    if (!ScrolledValue(slider, wParam, &value))
        return;
    if (slider == Item(IDC_TRIGGER_SHARE)) {
        m_beforePercent = Clamp(value, 0, 100);
    } else if (slider == Item(IDC_TRIGGER_DURATION_SLIDER)) {
        // Refers to the member of the mode shown, so the store below changes that one and leaves
        // the other.
        long& d = m_byTime ? m_seconds : m_frames;
        d = m_byTime ? Clamp(value, kMinSeconds, kMaxSeconds)
                     : Clamp(value, kMinFrames, kMaxFrames);
        ::SendMessageW(Item(IDC_TRIGGER_SPIN), UDM_SETPOS32, 0, d);
        WriteEdit(d);
    } else {
        return;
    }
    UpdateLabels();
}

// A typed duration outside the mode's range puts the previous value back.
void CTriggerSetupDlg::OnEditUpdate() {
    if (m_writingEdit)
        return;
    wchar_t text[32] = {};
    ::GetWindowTextW(Item(IDC_TRIGGER_DURATION), text, 32);
    wchar_t* end = nullptr;
    const long typed = std::wcstol(text, &end, 10);
    // Needs at least one digit and nothing behind the number: "" and "12a" fail. A number too big
    // for a long comes back as LONG_MAX or LONG_MIN and falls to the range test.
    const bool number = end != text && *end == 0;
    long& d = m_byTime ? m_seconds : m_frames;
    const long low = m_byTime ? kMinSeconds : kMinFrames;
    const long high = m_byTime ? kMaxSeconds : kMaxFrames;
    if (!number || typed < low || typed > high) {
        WriteEdit(d);
        return;
    }
    d = typed;
    ::SendMessageW(Item(IDC_TRIGGER_DURATION_SLIDER), TBM_SETPOS, TRUE, d);
    ::SendMessageW(Item(IDC_TRIGGER_SPIN), UDM_SETPOS32, 0, d);
    UpdateLabels();
}

BOOL CTriggerSetupDlg::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = FALSE; // the focus is set
        return TRUE;
    case WM_HSCROLL:
        OnScroll(reinterpret_cast<HWND>(lParam), wParam);
        lResult = 0;
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_TRIGGER_DURATION:
            if (HIWORD(wParam) == EN_UPDATE)
                OnEditUpdate();
            break;
        case IDC_TRIGGER_FRAMES:
        case IDC_TRIGGER_TIME:
            if (HIWORD(wParam) == BN_CLICKED)
                ShowMode(LOWORD(wParam) == IDC_TRIGGER_TIME);
            break;
        case IDOK:
        case IDCANCEL:
            // The members change while the user works, before a Cancel too, so only the value Run
            // returns tells the caller whether to use them.
            EndDialog(LOWORD(wParam));
            break;
        default:
            return FALSE;
        }
        lResult = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace kvlink
