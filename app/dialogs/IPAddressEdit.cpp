/*
 * Holds an address field to its fixed layout by replacing characters instead of inserting them.
 * OnKeyDown swallows the keys that would shift the text, and OnChar overwrites the character at
 * the caret once IsCharAllowed has agreed. The text must already be in the window.
 */
#include "IPAddressEdit.h"

#include "TextFunctions.h"

CIPAddressEdit::CIPAddressEdit() {
    MapMessage(WM_KEYDOWN, &CIPAddressEdit::OnKeyDown);
    MapMessage(WM_CHAR, &CIPAddressEdit::OnChar);
}

int CIPAddressEdit::CaretPosition() const {
    int start = 0, end = 0;
    GetSel(start, end);
    return start;
}

void CIPAddressEdit::SkipDot() {
    int p = CaretPosition();
    if (IsDotPosition(p))
        SetSel(p + 1, p + 1);
}

// More than a test: it collapses the selection to its start, steps over a dot and beeps on
// refusal. Control characters pass untouched; at position 15 each printable one is refused.
bool CIPAddressEdit::IsCharAllowed(UINT ch) {
    if (ch < 0x20 || ch == 0x7F)
        return true;
    int p = CaretPosition();
    SetSel(p, p);
    if (p < kTextLength) {
        if (IsDotPosition(p)) {
            SkipDot();
            ++p;
        }
        if (ch >= '0' && ch <= '9')
            return true;
    }
    ::MessageBeep(0xFFFFFFFF);
    return false;
}

LRESULT CIPAddressEdit::OnKeyDown(WPARAM key, LPARAM) {
    // Deleting or inserting would break the fixed form.
    if (key == VK_DELETE || key == VK_INSERT)
        return 0;
    return Default();
}

// Clears the one character at the caret so that the default handling puts
// the typed one in its place.
void CIPAddressEdit::ReplaceCharAtCaret() {
    int p = CaretPosition();
    SetSel(p, p + 1);
    Clear();
}

LRESULT CIPAddressEdit::OnChar(WPARAM wParam, LPARAM) {
    UINT ch = static_cast<UINT>(wParam);
    if (!IsCharAllowed(ch))
        return 0;
    if (ch == VK_BACK) {
        int p = CaretPosition();
        if (p > 0) {
            SetSel(p - 1, p - 1);
            if (p == 4 || p == 8 || p == 12)
                return 0; // just behind a dot: the dot stays
        }
        // Back space is replayed as a typed 0. From caret 6 the caret goes to 5, the nested
        // WM_CHAR overwrites the digit there, and the flag keeps the caret at 5, ready for the
        // next back space.
        m_bReplaceNext = true;
        SendMessage(WM_CHAR, '0', 1);
        return 0;
    }
    if (m_bReplaceNext) {
        m_bReplaceNext = false;
        int p = CaretPosition();
        ReplaceCharAtCaret();
        Default();
        SetSel(p, p);
        return 0;
    }
    if (ch >= 0x20 && ch != 0x7F) {
        ReplaceCharAtCaret();
        Default();
        // A digit typed at position 2 leaves the caret at 3, on the dot, so it moves on to 4.
        SkipDot();
        return 0;
    }
    LRESULT r = Default();
    SkipDot();
    return r;
}

bool CIPAddressEdit::GetIPAddressFromWindow(CWnd* window, DWORD& address) {
    address = 0;
    if (!window || !window->GetSafeHwnd())
        return false;
    CString text;
    window->GetWindowText(text);
    if (ParseIPAddress(text, address))
        return true;
    // Callers get 0 on each failure; only the return value tells that from a valid 0.0.0.0.
    address = 0;
    return false;
}

void CIPAddressEdit::SetIPAddressToWindow(CWnd* window, DWORD address) {
    if (!window || !window->GetSafeHwnd())
        return;
    CString text;
    FormatIPAddress(address, text);
    window->SetWindowText(text);
}
