/*
 * Moves values between dialog controls and variables, one DDX_ call per control.
 * m_bSaveAndValidate gives the direction: TRUE reads the control into the variable, FALSE fills
 * the control from it. A call finds its window through PrepareCtrl or PrepareEditCtrl, which also
 * note it in the shared CDataExchange. When a typed number can't be taken, the integer and real
 * templates show a message and call Fail, which uses that note to bring the user back to the
 * control and ends the whole exchange with an exception. DDX_Control alone ignores the direction,
 * as it binds a window to an object.
 */
#include "kvui/CDialog.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

HWND CDataExchange::PrepareCtrl(int id) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!h)
        throw CNotSupportedException(); // a template without the control is a program error
    // Noted for Fail, so a lookup must come before any check of the control's content. The edit
    // flag is cleared here, or a button looked up after an edit box would still count as one.
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND h = PrepareCtrl(id);
    // Set after PrepareCtrl, which has just cleared it.
    m_bEditLastControl = TRUE;
    return h;
}

// Doesn't return: the exception skips the rest of the caller's exchange, so variables of later
// controls keep their old values. Only a save moves the focus, and only an edit control gets its
// whole text selected for retyping.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw CUserException();
}

namespace {

CString WindowText(HWND h) {
    CString s;
    // The length excludes the closing zero, hence n + 1 for both the buffer and the call.
    // ReleaseBuffer then cuts the string back to the text before that zero.
    int n = ::GetWindowTextLength(h);
    ::GetWindowText(h, s.GetBufferSetLength(n + 1), n + 1);
    s.ReleaseBuffer();
    return s;
}

// Whole numbers: the text must hold one number and nothing else.
template <class T> void ExchangeInteger(CDataExchange* dx, int id, T& value, bool isSigned) {
    HWND h = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        TCHAR buf[32];
        if (isSigned)
            _stprintf(buf, _T("%ld"), static_cast<long>(value));
        else
            _stprintf(buf, _T("%lu"), static_cast<unsigned long>(value));
        ::SetWindowText(h, buf);
        return;
    }
    // Blanks around the number are accepted: " 42 " becomes "42", while "4 2" fails below because
    // the conversion stops at the blank.
    CString text = WindowText(h);
    text.TrimLeft();
    text.TrimRight();
    LPCTSTR start = text;
    LPTSTR end = nullptr;
    // Both conversions work in 64 bits, so a value too big for T is still seen whole by the range
    // test. For a BYTE, "300" gives v = 300, above the maximum of 255, and is refused rather than
    // cut to 44. An unsigned result beyond the long long range turns negative here and fails the
    // minimum test.
    long long v =
        isSigned ? _tcstoi64(start, &end, 10) : static_cast<long long>(_tcstoui64(start, &end, 10));
    // The search for a minus is needed because the unsigned conversion accepts one and wraps:
    // "-18446744073709551615" would come out as 1.
    if (text.IsEmpty() || !end || *end != 0 || (!isSigned && text.Find(_T('-')) >= 0) ||
        v < static_cast<long long>(std::numeric_limits<T>::min()) ||
        v > static_cast<long long>(std::numeric_limits<T>::max())) {
        // The message comes before Fail, so that the focus is set after the box has closed.
        AfxMessageBox(_T("Please enter an integer."), MB_ICONEXCLAMATION);
        dx->Fail();
    }
    // Reached only with a value that fits T; on bad input Fail has thrown and the variable is
    // unchanged.
    value = static_cast<T>(v);
}

template <class T> void ExchangeReal(CDataExchange* dx, int id, T& value, int digits) {
    HWND h = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        TCHAR buf[64];
        // %g drops trailing zeros, so 2.5 is shown as "2.5" whatever the number of digits.
        _stprintf(buf, _T("%.*g"), digits, static_cast<double>(value));
        ::SetWindowText(h, buf);
        return;
    }
    CString text = WindowText(h);
    text.TrimLeft();
    text.TrimRight();
    LPTSTR end = nullptr;
    // The conversion must use up the whole text: "1.5x" stops at the x and is refused.
    double v = _tcstod(text, &end);
    if (text.IsEmpty() || !end || *end != 0) {
        AfxMessageBox(_T("Please enter a number."), MB_ICONEXCLAMATION);
        dx->Fail();
    }
    value = static_cast<T>(v);
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = WindowText(h);
    else
        ::SetWindowText(h, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    ExchangeInteger(dx, id, value, true);
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    ExchangeInteger(dx, id, value, false);
}
void DDX_Text(CDataExchange* dx, int id, long& value) {
    ExchangeInteger(dx, id, value, true);
}
void DDX_Text(CDataExchange* dx, int id, DWORD& value) {
    ExchangeInteger(dx, id, value, false);
}
void DDX_Text(CDataExchange* dx, int id, short& value) {
    ExchangeInteger(dx, id, value, true);
}
void DDX_Text(CDataExchange* dx, int id, BYTE& value) {
    ExchangeInteger(dx, id, value, false);
}
void DDX_Text(CDataExchange* dx, int id, double& value) {
    // 15 significant digits are what a double holds for any decimal number; more would show 0.1 as
    // 0.10000000000000001.
    ExchangeReal(dx, id, value, 15);
}
void DDX_Text(CDataExchange* dx, int id, float& value) {
    // A float holds 6 digits for certain. With 15, a float of 0.1 would be shown as
    // 0.100000001490116.
    ExchangeReal(dx, id, value, 6);
}

// The value is the button's check state, not a plain yes or no: a three-state box can give 2 for
// indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// id names the first button of the group; value is the zero-based place of the checked one among
// the radio buttons. -1 means none: a save starts from it, and filling with it unchecks the whole
// group.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND first = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = -1;
    // The group: from the first button up to the next control that starts a group.
    int index = 0;
    for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // The first button normally has WS_GROUP itself, so it is exempt from the stop test.
        if (h != first && (::GetWindowLong(h, GWL_STYLE) & WS_GROUP))
            break;
        // The control is asked what it is, so a label or edit box between the buttons is passed
        // over without using up an index.
        LRESULT code = ::SendMessage(h, WM_GETDLGCODE, 0, 0);
        if (!(code & DLGC_RADIOBUTTON))
            continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// Once bound, the control is left alone, so the same exchange can run many times over the life of
// the dialog.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd)
        return; // bound by an earlier exchange
    HWND h = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(h))
        throw CNotSupportedException(); // already bound to another object
}

// Without a selection the save gives LB_ERR, which is -1; filling with -1 clears the selection.
void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = WindowText(h);
        return;
    }
    // The first item that begins with the text, else the text itself.
    LRESULT i = ::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    if (i == CB_ERR)
        ::SetWindowText(h, value);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
    HWND h = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        LRESULT i = ::SendMessage(h, LB_GETCURSEL, 0, 0);
        // Emptied first, so a list without a selection gives an empty string, not the old value.
        value.Empty();
        if (i != LB_ERR) {
            // LB_GETTEXTLEN leaves out the closing zero that LB_GETTEXT writes, so the buffer
            // needs one more character.
            int n = static_cast<int>(::SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
            ::SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(value.GetBufferSetLength(n + 1)));
            value.ReleaseBuffer();
        }
        return;
    }
    ::SendMessage(h, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                  reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
}
