/*
 * Lets the user set the length of a recording in frames or seconds, the share of it that lies
 * before the trigger, and the condition that triggers it. Init fills the members before Run opens
 * the dialog; from then on each control writes to its member and UpdateSplitTexts renews the
 * numbers shown. m_timeFormat says whether m_seconds or m_frames is the value being edited, and
 * the other keeps its last value. The slider, the spin control and the edit box show the same
 * number, so a change in one is carried to the others. OK goes through Accept, which reads the
 * share and the codes and can refuse to close.
 */
#include "TriggerSetupDialog.h"

#include "ViewIds.h"

#include <commctrl.h>

#include <cmath>
#include <cwctype>

namespace obdcontrol {

namespace {

constexpr UINT kTotalFrames = 256, kTotalFramesText = 257, kFramesUnits = 258;
constexpr UINT kTotalSeconds = 259, kTotalSecondsText = 260, kMinutesSeconds = 261;
constexpr UINT kClose = 111;

std::wstring Trimmed(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

void SetNumber(HWND item, std::int32_t value) {
    ::SetWindowTextW(item, std::to_wstring(value).c_str());
}

// The precision of 2 pads the seconds with a zero: 125 seconds give "2:05".
void SetMinutesSeconds(HWND item, std::int32_t seconds) {
    wchar_t text[32] = {};
    ::swprintf(text, 32, L"%d:%0.2d", seconds / 60, seconds % 60);
    ::SetWindowTextW(item, text);
}

} // namespace

CTriggerSetupDlg::CTriggerSetupDlg() : CDialogImpl(IDD_TRIGGER_SETUP) {}

// The caller gives the share after the trigger, the dialog works with the share before it: 30 is
// stored as 70. Old codes are dropped here, since Accept fills the list from the text.
void CTriggerSetupDlg::Init(bool readOnly, bool timeFormat, std::int32_t condition,
                            std::int32_t seconds, std::int32_t frames, std::int32_t afterPercent,
                            const CWString& dtcText) {
    m_readOnly = readOnly;
    m_timeFormat = timeFormat;
    m_condition = condition;
    m_seconds = seconds;
    m_frames = frames < kMinFrames ? kMinFrames : frames;
    m_beforePercent = 100 - afterPercent;
    m_dtcText = dtcText;
    m_dtcCodes.clear();
}

INT_PTR CTriggerSetupDlg::Run(HWND owner) {
    // The track bar and up-down classes must be registered before DoModal, because the dialog
    // cannot create controls of an unknown class.
    INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&init);
    m_open = true;
    const INT_PTR result = DoModal(owner);
    m_open = false;
    return result;
}

// Reads codes of one sign and four hex digits, divided by blanks, by a comma or by nothing at all.
// "P0301, C1234" gives 0x0301 and 0x5234, since C sets 0x4000. On false the vector may hold the
// codes read before the fault, so the result has to be looked at first.
bool CTriggerSetupDlg::ParseDtcList(const std::wstring& text, std::vector<std::uint16_t>& codes) {
    codes.clear();
    const std::wstring t = Trimmed(text.substr(0, kMaxDtcText));
    if (t.empty())
        return false;
    std::size_t pos = 0;
    for (;;) {
        // pos is below the length whenever the loop comes round, so the subtraction cannot wrap;
        // it also keeps the five reads that follow inside the text.
        if (t.size() - pos < 5)
            return false;
        std::uint16_t prefix = 0;
        bool letter = true;
        switch (std::towupper(t[pos])) {
        case L'P':
            prefix = 0x0000;
            break;
        case L'C':
            prefix = 0x4000;
            break;
        case L'B':
            prefix = 0x8000;
            break;
        case L'U':
            prefix = 0xC000;
            break;
        // After a dollar sign the four digits are the whole value and the top two bits are free:
        // "$C123" gives 0xC123.
        case L'$':
            letter = false;
            break;
        default:
            return false;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 1; i <= 4; ++i) {
            const wchar_t c = t[pos + i];
            if (!std::iswxdigit(c))
                return false;
            value = value * 16 + (c <= L'9' ? c - L'0' : (std::towupper(c) - L'A' + 10));
        }
        // The letter owns the top two bits: a first digit of 4 or more
        // would name a code of another letter.
        if ((letter && (value >> 12) > 3) || value == 0)
            return false;
        codes.push_back(static_cast<std::uint16_t>(letter ? (value | prefix) : value));
        pos += 5;
        while (pos < t.size() && (t[pos] == L' ' || t[pos] == L'\t'))
            ++pos;
        if (pos == t.size())
            return true;
        // After a comma another code must follow, so "P0301," is refused. A second comma fails as
        // well, at the switch above.
        if (t[pos] == L',') {
            ++pos;
            while (pos < t.size() && (t[pos] == L' ' || t[pos] == L'\t'))
                ++pos;
            if (pos == t.size())
                return false;
        }
    }
}

// Splits the total into whole units before and after the trigger. 100 frames with 70 percent
// before: n is 99, 30 percent of it is 29.7, rounded to 30 after, which leaves 69 before. 100
// seconds give 70 and 30.
void CTriggerSetupDlg::SplitWindow(bool timeFormat, std::int32_t total, std::int32_t beforePercent,
                                   std::int32_t& before, std::int32_t& after) {
    std::int32_t afterPercent = 100 - beforePercent;
    afterPercent = afterPercent < 0 ? 0 : afterPercent > 100 ? 100 : afterPercent;
    const double f = afterPercent * 0.01;
    // In frames, one of the total is counted in neither part, so a total of 1 leaves 0 on both
    // sides.
    const std::int32_t n = timeFormat ? total : total - 1;
    if (n <= 0) {
        before = after = 0;
        return;
    }
    after = static_cast<std::int32_t>(std::floor(f * n + 0.5));
    if (after > n)
        after = n;
    // Taken as the remainder and not rounded on its own, so the two parts add up to exactly n.
    before = n - after;
}

// Setting the text makes the edit box send EN_UPDATE before the call returns. The flag keeps
// OnEditChanged from treating that as typing and calling back here.
void CTriggerSetupDlg::WriteEdit(std::int32_t value) {
    m_updatingEdit = true;
    SetNumber(Item(IDC_TRIGGER_DURATION), value);
    m_updatingEdit = false;
}

void CTriggerSetupDlg::OnInit(HWND hWnd) {
    ::SendMessageW(Item(IDC_TRIGGER_SPIN), UDM_SETBUDDY,
                   reinterpret_cast<WPARAM>(Item(IDC_TRIGGER_DURATION)), 0);
    if (m_timeFormat)
        ShowTimeFormat();
    else
        ShowFramesFormat();
    ShowCondition();
    HWND share = Item(IDC_TRIGGER_SHARE);
    ::SendMessageW(share, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
    ::SendMessageW(share, TBM_SETTICFREQ, 10, 0);
    ::SendMessageW(share, TBM_SETPAGESIZE, 0, 5);
    ::SendMessageW(share, TBM_SETLINESIZE, 0, 1);
    UpdateSplitTexts();
    ::SendMessageW(share, TBM_SETPOS, TRUE, m_beforePercent);
    ::SetFocus(Item(IDC_TRIGGER_SLIDER));
    // For viewing only: the inputs are disabled, Cancel is hidden, and the OK button takes the
    // middle between the two old places with the text kClose.
    if (m_readOnly) {
        for (int id : {IDC_TRIGGER_DURATION, IDC_TRIGGER_FRAMES, IDC_TRIGGER_TIME,
                       IDC_TRIGGER_MANUAL, IDC_TRIGGER_ANY_DTC, IDC_TRIGGER_SPECIFIC,
                       IDC_TRIGGER_DTCS, IDC_TRIGGER_SLIDER, IDC_TRIGGER_SHARE, IDC_TRIGGER_SPIN})
            ::EnableWindow(Item(id), FALSE);
        HWND accept = Item(IDOK), cancel = Item(IDCANCEL);
        // GetWindowRect gives screen coordinates, while a child window is placed in those of its
        // parent; hence the mapping.
        RECT a{}, c{};
        ::GetWindowRect(accept, &a);
        ::GetWindowRect(cancel, &c);
        ::MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&a), 2);
        ::MapWindowPoints(nullptr, hWnd, reinterpret_cast<POINT*>(&c), 2);
        ::ShowWindow(cancel, SW_HIDE);
        ::SetWindowPos(accept, nullptr, (a.left + c.left) / 2, a.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowTextW(accept, CWString(kClose).c_str());
        ::SetFocus(accept);
    }
    // Centred on the owner, or on the work area when the owner is hidden or
    // minimized; kept inside the work area.
    RECT work{}, me{}, around{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ::GetWindowRect(hWnd, &me);
    HWND owner = ::GetWindow(hWnd, GW_OWNER);
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &around);
    else
        around = work;
    const int w = me.right - me.left, h = me.bottom - me.top;
    int x = (around.left + around.right - w) / 2, y = (around.top + around.bottom - h) / 2;
    // Right and bottom are limited before left and top, so a dialog too large for the work area
    // keeps its upper left corner visible: 900 wide on 800 gives -100 first and then 0.
    x = x + w > work.right ? work.right - w : x;
    y = y + h > work.bottom ? work.bottom - h : y;
    x = x < work.left ? work.left : x;
    y = y < work.top ? work.top : y;
    ::SetWindowPos(hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTriggerSetupDlg::ShowFramesFormat() {
    // Set first, because OnEditChanged and UpdateSplitTexts, which run in the course of the steps
    // below, choose the value and limits by it.
    m_timeFormat = false;
    ::CheckDlgButton(m_hWnd, IDC_TRIGGER_FRAMES, BST_CHECKED);
    ::CheckDlgButton(m_hWnd, IDC_TRIGGER_TIME, BST_UNCHECKED);
    ::SetWindowTextW(Item(IDC_TRIGGER_DURATION_LABEL), CWString(kTotalFrames).c_str());
    ::SetWindowTextW(Item(IDC_TRIGGER_TOTAL_LABEL), CWString(kTotalFramesText).c_str());
    // Six labels for eleven tick texts: the even ones are filled through i / 2, the odd ones
    // hidden. ShowTimeFormat uses all eleven and shows them again.
    static const wchar_t* const kTicks[] = {L"1", L"5000", L"10000", L"15000", L"20000", L"25000"};
    for (int i = 0; i <= 10; ++i) {
        HWND tick = Item(IDC_TRIGGER_TICK_FIRST + i);
        if (i % 2) {
            ::ShowWindow(tick, SW_HIDE);
        } else {
            ::SetWindowTextW(tick, kTicks[i / 2]);
            ::ShowWindow(tick, SW_SHOW);
        }
    }
    // Relies on the ids from the first to the last of these controls being consecutive.
    for (int id = IDC_TRIGGER_BEFORE_SECONDS; id <= IDC_TRIGGER_AFTER_SECONDS_LABEL; ++id)
        ::ShowWindow(Item(id), SW_HIDE);
    ::SetWindowTextW(Item(IDC_TRIGGER_BEFORE_UNITS), CWString(kFramesUnits).c_str());
    ::SetWindowTextW(Item(IDC_TRIGGER_AFTER_UNITS), CWString(kFramesUnits).c_str());
    HWND spin = Item(IDC_TRIGGER_SPIN);
    ::SendMessageW(spin, UDM_SETRANGE32, kMinFrames, kMaxFrames);
    ::SendMessageW(spin, UDM_SETPOS32, 0, m_frames);
    WriteEdit(m_frames);
    HWND slider = Item(IDC_TRIGGER_SLIDER);
    // Integer division would give a step of 0 if the range were smaller than the number of ticks;
    // the step is then 1.
    const std::int32_t step = kMaxFrames / kTickCount > 0 ? kMaxFrames / kTickCount : 1;
    ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, kMinFrames);
    ::SendMessageW(slider, TBM_SETRANGEMAX, FALSE, kMaxFrames);
    ::SendMessageW(slider, TBM_SETTICFREQ, step, 0);
    ::SendMessageW(slider, TBM_SETPAGESIZE, 0, step);
    ::SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, m_frames);
    UpdateSplitTexts();
}

void CTriggerSetupDlg::ShowTimeFormat() {
    m_timeFormat = true;
    ::CheckDlgButton(m_hWnd, IDC_TRIGGER_TIME, BST_CHECKED);
    ::CheckDlgButton(m_hWnd, IDC_TRIGGER_FRAMES, BST_UNCHECKED);
    ::SetWindowTextW(Item(IDC_TRIGGER_DURATION_LABEL), CWString(kTotalSeconds).c_str());
    ::SetWindowTextW(Item(IDC_TRIGGER_TOTAL_LABEL), CWString(kTotalSecondsText).c_str());
    for (int i = 0; i <= 10; ++i) {
        HWND tick = Item(IDC_TRIGGER_TICK_FIRST + i);
        // The labels run 1, 90, 180 and so on up to 900; the first is 1 and not 0.
        SetNumber(tick, i == 0 ? 1 : 90 * i);
        ::ShowWindow(tick, SW_SHOW);
    }
    for (int id = IDC_TRIGGER_BEFORE_SECONDS; id <= IDC_TRIGGER_AFTER_SECONDS_LABEL; ++id)
        ::ShowWindow(Item(id), SW_SHOW);
    ::SetWindowTextW(Item(IDC_TRIGGER_BEFORE_UNITS), CWString(kMinutesSeconds).c_str());
    ::SetWindowTextW(Item(IDC_TRIGGER_AFTER_UNITS), CWString(kMinutesSeconds).c_str());
    HWND slider = Item(IDC_TRIGGER_SLIDER);
    const std::int32_t step = kMaxSeconds / kTickCount > 0 ? kMaxSeconds / kTickCount : 1;
    ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, kMinSeconds);
    ::SendMessageW(slider, TBM_SETRANGEMAX, FALSE, kMaxSeconds);
    ::SendMessageW(slider, TBM_SETTICFREQ, step, 0);
    ::SendMessageW(slider, TBM_SETPAGESIZE, 0, 60);
    ::SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
    ::SendMessageW(slider, TBM_SETPOS, TRUE, m_seconds);
    HWND spin = Item(IDC_TRIGGER_SPIN);
    ::SendMessageW(spin, UDM_SETRANGE32, kMinSeconds, kMaxSeconds);
    ::SendMessageW(spin, UDM_SETPOS32, 0, m_seconds);
    WriteEdit(m_seconds);
    UpdateSplitTexts();
}

// Condition 2 stands for any DTC and 3 for the listed codes; other values show as manual. The code
// box is open for input only with 3, but keeps its text in the other cases.
void CTriggerSetupDlg::ShowCondition() {
    const int selected = m_condition == 2   ? IDC_TRIGGER_ANY_DTC
                         : m_condition == 3 ? IDC_TRIGGER_SPECIFIC
                                            : IDC_TRIGGER_MANUAL;
    for (int id : {IDC_TRIGGER_MANUAL, IDC_TRIGGER_ANY_DTC, IDC_TRIGGER_SPECIFIC})
        ::CheckDlgButton(m_hWnd, id, id == selected ? BST_CHECKED : BST_UNCHECKED);
    ::EnableWindow(Item(IDC_TRIGGER_DTCS), !m_readOnly && m_condition == 3);
    ::SetWindowTextW(Item(IDC_TRIGGER_DTCS), m_dtcText.c_str());
}

// Works from the members alone, so they have to be up to date before the call. It also rewrites
// the edit box, which is how a slider movement gets there.
void CTriggerSetupDlg::UpdateSplitTexts() {
    std::int32_t before = 0, after = 0;
    if (m_timeFormat) {
        SplitWindow(true, m_seconds, m_beforePercent, before, after);
        SetMinutesSeconds(Item(IDC_TRIGGER_BEFORE), before);
        SetNumber(Item(IDC_TRIGGER_BEFORE_SECONDS), before);
        SetMinutesSeconds(Item(IDC_TRIGGER_AFTER), after);
        SetNumber(Item(IDC_TRIGGER_AFTER_SECONDS), after);
        WriteEdit(m_seconds);
    } else {
        SplitWindow(false, m_frames, m_beforePercent, before, after);
        SetNumber(Item(IDC_TRIGGER_BEFORE), before);
        SetNumber(Item(IDC_TRIGGER_AFTER), after);
        WriteEdit(m_frames);
    }
}

void CTriggerSetupDlg::SyncSpin() {
    // A reference, so the clamping below corrects the member itself and not just the number sent
    // to the spin control.
    std::int32_t& value = m_timeFormat ? m_seconds : m_frames;
    const std::int32_t low = m_timeFormat ? kMinSeconds : kMinFrames;
    const std::int32_t high = m_timeFormat ? kMaxSeconds : kMaxFrames;
    value = value < low ? low : value > high ? high : value;
    ::SendMessageW(Item(IDC_TRIGGER_SPIN), UDM_SETPOS32, 0, value & 0xFFFF);
}

void CTriggerSetupDlg::OnScroll(HWND slider, WPARAM wParam) {
    LRESULT value = 0;
    // The position is asked from the slider, because wParam carries it only for the thumb codes.
    // The end of a movement, TB_ENDTRACK, matches no branch and is ignored, as the value was taken
    // before.
    const int code = LOWORD(wParam);
    if (code == TB_TOP)
        value = ::SendMessageW(slider, TBM_GETRANGEMIN, 0, 0);
    else if (code == TB_BOTTOM)
        value = ::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0);
    else if (code >= TB_LINEUP && code <= TB_THUMBTRACK)
        value = ::SendMessageW(slider, TBM_GETPOS, 0, 0);
    else
        return;
    const std::int32_t v = static_cast<std::int32_t>(value);
    if (slider == Item(IDC_TRIGGER_SHARE)) {
        m_beforePercent = v;
    } else if (slider == Item(IDC_TRIGGER_SLIDER)) {
        if (m_timeFormat)
            m_seconds = v;
        else
            m_frames = v < kMinFrames ? kMinFrames : v;
        SyncSpin();
    } else {
        return;
    }
    UpdateSplitTexts();
}

// A typed duration outside the format's limits is replaced by the previous
// value; what is not a number is left to the user to finish.
void CTriggerSetupDlg::OnEditChanged() {
    if (m_updatingEdit)
        return;
    wchar_t text[32] = {};
    ::GetWindowTextW(Item(IDC_TRIGGER_DURATION), text, 32);
    wchar_t* end = nullptr;
    if (!text[0])
        return;
    const unsigned long value = std::wcstoul(text, &end, 10);
    // Text such as "12a" stays in the box as typed, and the last accepted value remains in force
    // until the text is a number again.
    if (end == text || *end)
        return;
    const std::int32_t low = m_timeFormat ? kMinSeconds : kMinFrames;
    const std::int32_t high = m_timeFormat ? kMaxSeconds : kMaxFrames;
    std::int32_t& current = m_timeFormat ? m_seconds : m_frames;
    // Compared as unsigned, so a typed "-5", which wcstoul turns into a huge number, falls above
    // the upper limit and is refused as well.
    if (value < static_cast<unsigned long>(low) || value > static_cast<unsigned long>(high)) {
        WriteEdit(current);
        return;
    }
    current = static_cast<std::int32_t>(value);
    SyncSpin();
    ::SendMessageW(Item(IDC_TRIGGER_SLIDER), TBM_SETPOS, TRUE, current);
    UpdateSplitTexts();
}

// Returns whether the dialog may close. A read-only dialog closes without taking anything from the
// controls; otherwise the share, the trimmed text and the parsed codes are stored even if the
// answer is false.
bool CTriggerSetupDlg::Accept() {
    if (m_readOnly)
        return true;
    // The share the slider shows is the one taken, however it got there.
    m_beforePercent =
        static_cast<std::int32_t>(::SendMessageW(Item(IDC_TRIGGER_SHARE), TBM_GETPOS, 0, 0));
    wchar_t text[kMaxDtcText + 1] = {};
    ::GetWindowTextW(Item(IDC_TRIGGER_DTCS), text, kMaxDtcText + 1);
    const std::wstring typed = text;
    m_dtcText = CWString(Trimmed(typed));
    const bool parsed = ParseDtcList(typed, m_dtcCodes);
    // A valid list is demanded only for condition 3; with the others an empty or unfinished text
    // does not hold the user up. On refusal the whole text is selected for retyping.
    if (m_condition != 3 || (parsed && !m_dtcCodes.empty()))
        return true;
    ::MessageBeep(static_cast<UINT>(-1));
    HWND edit = Item(IDC_TRIGGER_DTCS);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    return false;
}

BOOL CTriggerSetupDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInit(hWnd);
        // The focus was placed.
        lResult = FALSE;
        return TRUE;
    case WM_HSCROLL:
        if (lParam)
            OnScroll(reinterpret_cast<HWND>(lParam), wParam);
        lResult = 0;
        return TRUE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    lResult = 0;
    switch (id) {
    case IDC_TRIGGER_TIME:
    case IDC_TRIGGER_FRAMES:
        if (code != BN_CLICKED || m_readOnly)
            return FALSE;
        if (id == IDC_TRIGGER_TIME)
            ShowTimeFormat();
        else
            ShowFramesFormat();
        return TRUE;
    case IDC_TRIGGER_MANUAL:
    case IDC_TRIGGER_ANY_DTC:
    case IDC_TRIGGER_SPECIFIC:
        if (code != BN_CLICKED || m_readOnly)
            return FALSE;
        // The typed codes stay when the condition changes.
        {
            // ShowCondition writes m_dtcText back into the box, so what was typed since has to be
            // fetched first or it would be lost.
            wchar_t text[kMaxDtcText + 1] = {};
            ::GetWindowTextW(Item(IDC_TRIGGER_DTCS), text, kMaxDtcText + 1);
            m_dtcText = CWString(text);
        }
        // These numbers are the ones ShowCondition and Accept test for.
        m_condition = id == IDC_TRIGGER_MANUAL ? 1 : id == IDC_TRIGGER_ANY_DTC ? 2 : 3;
        ShowCondition();
        return TRUE;
    case IDC_TRIGGER_DURATION:
        if (code == EN_UPDATE)
            OnEditChanged();
        return TRUE;
    case IDOK:
        if (Accept())
            EndDialog(IDOK);
        return TRUE;
    // The members have followed the controls up to this point and are not set back, so it is the
    // result of Run that tells whether they count.
    case IDCANCEL:
        EndDialog(IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace obdcontrol
