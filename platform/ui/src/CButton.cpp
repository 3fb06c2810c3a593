/*
 * Lets statics, buttons, header controls, list boxes and combo boxes paint themselves, and reads
 * item text out of the two list controls. An owner-draw message arrives at OnChildNotify, which
 * casts lParam to the matching structure, calls the control's virtual and returns TRUE with the
 * reply in result. List and combo boxes share one template because they also measure, compare and
 * delete items.
 */
#include "kvui/CButton.h"
#include "kvui/CComboBox.h"
#include "kvui/CHeaderCtrl.h"
#include "kvui/CListBox.h"

// Owner drawing reflected from the parent reaches the control's virtuals;
// everything else goes to the control's own reflected handlers.

BOOL CStatic::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(msg, wParam, lParam, result);
}

BOOL CButton::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(msg, wParam, lParam, result);
}

BOOL CHeaderCtrl::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(msg, wParam, lParam, result);
}

namespace {

// FALSE means the message was not an owner-draw one; result is then untouched and the caller
// passes the message on to CWnd.
template <class T> BOOL OwnerDrawNotify(T* self, UINT msg, LPARAM lParam, LRESULT* result) {
    switch (msg) {
    case WM_DRAWITEM:
        self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    // The comparison's own value is the reply here, since the control sorts by it; a fixed TRUE
    // would always claim the same order.
    case WM_COMPAREITEM:
        *result = self->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        return TRUE;
    case WM_DELETEITEM:
        self->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

BOOL CListBox::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (OwnerDrawNotify(this, msg, lParam, result))
        return TRUE;
    return CWnd::OnChildNotify(msg, wParam, lParam, result);
}

BOOL CComboBox::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (OwnerDrawNotify(this, msg, lParam, result))
        return TRUE;
    return CWnd::OnChildNotify(msg, wParam, lParam, result);
}

void CListBox::GetText(int index, CString& text) const {
    int n = GetTextLen(index);
    // A negative length means there is no such item; the caller then gets an empty string instead
    // of stale text.
    if (n < 0) {
        text.Empty();
        return;
    }
    // The length leaves out the terminator, so 5 characters need a buffer of 6; ReleaseBuffer then
    // cuts the string back to its real end.
    SendMessage(LB_GETTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(text.GetBufferSetLength(n + 1)));
    text.ReleaseBuffer();
}

UINT CListBox::ItemFromPoint(POINT pt, BOOL& outside) const {
    // The reply packs the nearest item's index in the low word; the high word is nonzero when the
    // point lies outside the client area.
    DWORD r = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    outside = HIWORD(r);
    return LOWORD(r);
}

void CComboBox::GetLBText(int index, CString& text) const {
    int n = GetLBTextLen(index);
    if (n < 0) {
        text.Empty();
        return;
    }
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(text.GetBufferSetLength(n + 1)));
    text.ReleaseBuffer();
}
