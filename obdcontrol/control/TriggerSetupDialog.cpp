/*
 * Runs the modal trigger setup: Init loads the members, Run shows them, and OK writes the controls
 * back through Accept, which also turns the typed trouble codes into numbers. Init has to come
 * before Run, since WM_INITDIALOG fills the controls from the members. Seconds and frames are kept
 * side by side while one edit field shows whichever timeFormat_ selects. OK closes the dialog only
 * when Accept returns true.
 */
#include "TriggerSetupDialog.h"

#include "ObdControlIds.h"

#include <commctrl.h>

#include <cwctype>

CTriggerSetupDlg::CTriggerSetupDlg() : CDialogImpl(IDD_TRIGGER_SETUP) {}

void CTriggerSetupDlg::Init(bool readOnly, bool timeFormat, std::int32_t condition,
                            std::int32_t seconds, std::int32_t frames, std::int32_t afterPercent,
                            const CWString& dtcText) {
    readOnly_ = readOnly;
    timeFormat_ = timeFormat;
    condition_ = condition;
    seconds_ = seconds;
    // Only the lower limit is applied here; TakeDuration checks both limits on typed values.
    frames_ = frames < kMinFrames ? kMinFrames : frames;
    // The slider works with the share before the trigger, so 30 percent after becomes 70.
    beforePercent_ = 100 - afterPercent;
    dtcText_ = dtcText;
    dtcCodes_.clear();
}

INT_PTR CTriggerSetupDlg::Run(HWND owner) {
    // The slider's window class has to be registered before the dialog creates its controls.
    INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);
    open_ = true;
    const INT_PTR result = DoModal(owner);
    open_ = false;
    return result;
}

// Reads codes of five characters, a letter or $ and four hex digits, separated by blanks, one
// comma or nothing. P0301 gives 0x0301, U0100 gives 0xC100 and $4123 gives 0x4123 unchanged.
// Duplicates are kept, in typed order. On false, codes may still hold those read before the bad
// one, so check the result first.
bool CTriggerSetupDlg::ParseDtcList(const std::wstring& text, std::vector<std::uint16_t>& codes) {
    codes.clear();
    const std::size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return false;
    const std::wstring t = text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
    std::size_t pos = 0;
    for (;;) {
        // pos never passes t.size(), so the unsigned difference can't wrap.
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
        // After a letter, which supplies the top two bits, a first digit of C to F is refused;
        // after $ it is accepted. Zero digits are refused in both forms, P0000 as well as $0000.
        if ((letter && (value >> 12) >= 0xC) || value == 0)
            return false;
        codes.push_back(static_cast<std::uint16_t>(letter ? (value | prefix) : value));
        pos += 5;
        while (pos < t.size() && (t[pos] == L' ' || t[pos] == L'\t'))
            ++pos;
        if (pos == t.size())
            return true;
        if (t[pos] == L',') {
            ++pos;
            while (pos < t.size() && (t[pos] == L' ' || t[pos] == L'\t'))
                ++pos;
            // A comma must be followed by another code, so a trailing one fails the whole list.
            if (pos == t.size())
                return false;
        }
    }
}

void CTriggerSetupDlg::ShowDuration(HWND hWnd) {
    ::SetDlgItemInt(hWnd, IDC_TRIGGER_DURATION, timeFormat_ ? seconds_ : frames_, FALSE);
}

// A duration outside the format's limits keeps the previous value.
void CTriggerSetupDlg::TakeDuration(HWND hWnd) {
    BOOL ok = FALSE;
    const UINT value = ::GetDlgItemInt(hWnd, IDC_TRIGGER_DURATION, &ok, FALSE);
    if (!ok)
        return;
    const std::int32_t v = static_cast<std::int32_t>(value);
    if (timeFormat_ && v >= kMinSeconds && v <= kMaxSeconds)
        seconds_ = v;
    else if (!timeFormat_ && v >= kMinFrames && v <= kMaxFrames)
        frames_ = v;
}

bool CTriggerSetupDlg::Accept(HWND hWnd) {
    if (readOnly_)
        return true;
    TakeDuration(hWnd);
    beforePercent_ =
        static_cast<std::int32_t>(::SendDlgItemMessageW(hWnd, IDC_TRIGGER_SHARE, TBM_GETPOS, 0, 0));
    condition_ = ::IsDlgButtonChecked(hWnd, IDC_TRIGGER_SPECIFIC) == BST_CHECKED  ? 3
                 : ::IsDlgButtonChecked(hWnd, IDC_TRIGGER_ANY_DTC) == BST_CHECKED ? 2
                                                                                  : 1;
    wchar_t text[260] = {};
    ::GetDlgItemTextW(hWnd, IDC_TRIGGER_DTCS, text, 260);
    std::wstring typed = text;
    const std::size_t first = typed.find_first_not_of(L" \t\r\n");
    dtcText_ = first == std::wstring::npos
                   ? CWString()
                   : CWString(typed.substr(first, typed.find_last_not_of(L" \t\r\n") - first + 1));
    // Parsed for every condition, but a bad list blocks OK only for condition 3; with 1 or 2 the
    // text is kept and the codes may be incomplete.
    const bool parsed = ParseDtcList(typed, dtcCodes_);
    if (condition_ != 3 || (parsed && !dtcCodes_.empty()))
        return true;
    ::MessageBeep(static_cast<UINT>(-1));
    HWND edit = ::GetDlgItem(hWnd, IDC_TRIGGER_DTCS);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    return false;
}

BOOL CTriggerSetupDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (msg == WM_INITDIALOG) {
        ::CheckRadioButton(hWnd, IDC_TRIGGER_FRAMES, IDC_TRIGGER_TIME,
                           timeFormat_ ? IDC_TRIGGER_TIME : IDC_TRIGGER_FRAMES);
        const int condition = condition_ == 2   ? IDC_TRIGGER_ANY_DTC
                              : condition_ == 3 ? IDC_TRIGGER_SPECIFIC
                                                : IDC_TRIGGER_MANUAL;
        ::CheckRadioButton(hWnd, IDC_TRIGGER_MANUAL, IDC_TRIGGER_SPECIFIC, condition);
        ::SendDlgItemMessageW(hWnd, IDC_TRIGGER_SHARE, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
        ::SendDlgItemMessageW(hWnd, IDC_TRIGGER_SHARE, TBM_SETPOS, TRUE, beforePercent_);
        ::SetDlgItemTextW(hWnd, IDC_TRIGGER_DTCS, dtcText_.c_str());
        ShowDuration(hWnd);
        lResult = TRUE;
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    const UINT id = LOWORD(wParam);
    if ((id == IDC_TRIGGER_FRAMES || id == IDC_TRIGGER_TIME) && HIWORD(wParam) == BN_CLICKED) {
        // The typed number belongs to the old format: with a permitted 20 typed under frames, a
        // click on time stores 20 in frames_ and then shows seconds_. Changing timeFormat_ first
        // would check and store it as seconds.
        TakeDuration(hWnd);
        timeFormat_ = id == IDC_TRIGGER_TIME;
        ShowDuration(hWnd);
        lResult = 0;
        return TRUE;
    }
    if (id == IDOK) {
        if (Accept(hWnd))
            EndDialog(IDOK);
        lResult = 0;
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        lResult = 0;
        return TRUE;
    }
    return FALSE;
}
