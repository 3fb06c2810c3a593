/*
 * Stores a page kind with each tab and shows a context menu on the selected tab. A right click
 * goes from OnWndMsg to OnRightButtonDown, which runs the menu and passes the chosen id to the
 * view. While the menu is open, its measure and draw messages come back to OnWndMsg and go to the
 * menu drawer.
 */
#include "KelvarinTabCtrl.h"

#include <windowsx.h>

#include "KelvarinView.h"
#include "areas/kelvarin_ids.h"

#include <memory>
#include <type_traits>

namespace {

struct MenuDestroyer {
    void operator()(HMENU menu) const { ::DestroyMenu(menu); }
};

} // namespace

BOOL CKelvarinTabCtrl::Create(DWORD style, const RECT& rect, CKelvarinView* parent, UINT id) {
    m_pView = parent;
    m_pMenuDrawer = std::make_unique<COwnerDrawMenu>();
    m_pMenuDrawer->LoadToolbar(IDR_MAINFRAME);
    return CTabCtrl::Create(style, rect, parent, id);
}

// The kind is the item's lParam, as the view's AddPage stored it; -1 also covers a missing window
// and a negative index.
int CKelvarinTabCtrl::GetPageKind(int index) const {
    TCITEM item{};
    item.mask = TCIF_PARAM;
    if (!m_hWnd || index < 0 || !GetItem(index, &item))
        return -1;
    return static_cast<int>(item.lParam);
}

int CKelvarinTabCtrl::GetCurSelPageKind() const {
    int sel = m_hWnd ? GetCurSel() : -1;
    return sel < 0 ? -1 : GetPageKind(sel);
}

// With a maximum of 25, a text of 30 characters becomes 25 plus the dots, 28 in all, so the result
// can exceed the maximum. A maximum of 300 counts as 10.
CString CKelvarinTabCtrl::CutTabText(const CString& text, int maxLength) {
    if (maxLength < 1 || maxLength > 255)
        maxLength = 10;
    if (text.GetLength() <= maxLength)
        return text;
    return text.Left(maxLength) + _T("...");
}

void CKelvarinTabCtrl::SetTabText(int index, const CString& text, int maxLength) {
    if (index < 0 || index >= GetItemCount())
        return;
    CString shown = CutTabText(text, maxLength);
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(shown));
    SetItem(index, &item);
}

// Windows sends owner-draw messages to the window that owns the menu, here this control; those for
// other control types go on to the base class.
BOOL CKelvarinTabCtrl::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_DRAWITEM && m_pMenuDrawer &&
        reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->CtlType == ODT_MENU) {
        *result = m_pMenuDrawer->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    if (msg == WM_MEASUREITEM && m_pMenuDrawer &&
        reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlType == ODT_MENU) {
        *result = m_pMenuDrawer->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        return TRUE;
    }
    if (msg == WM_RBUTTONDOWN) {
        OnRightButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        *result = 0;
        return TRUE;
    }
    return CTabCtrl::OnWndMsg(msg, wParam, lParam, result);
}

void CKelvarinTabCtrl::OnRightButtonDown(CPoint point) {
    int sel = GetCurSel();
    CRect itemRect;
    // With nothing selected the kind is -1, which ends the test before the rectangle is read. A
    // click on a tab that is not selected opens no menu.
    if (!m_pView || GetCurSelPageKind() != 5 || !GetItemRect(sel, &itemRect) ||
        !itemRect.PtInRect(point))
        return;
    CString close, refresh, keep;
    close.LoadString(IDS_TAB_CLOSE);
    refresh.LoadString(IDS_TAB_REFRESH);
    keep.LoadString(IDS_TAB_ADD_TO_DEZAVEDIRE);
    std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDestroyer> holder(::CreatePopupMenu());
    HMENU menu = holder.get();
    if (!menu)
        return;
    ::AppendMenu(menu, MF_STRING, ID_WEB_CLOSETAB, close);
    ::AppendMenu(menu, MF_STRING, ID_WEB_REFRESH, refresh);
    ::AppendMenu(menu, MF_STRING, ID_WEB_ADD_TO_DEZAVEDIRE, keep);
    if (m_pMenuDrawer)
        m_pMenuDrawer->ConvertMenu(menu);
    CPoint at;
    ::GetCursorPos(&at);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting a command. It is 0 when
    // the menu is dismissed, which OnTabMenuCommand ignores.
    UINT chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x,
                         at.y, 0, m_hWnd, nullptr));
    // The menu is destroyed before the view acts on the choice, which may close the tab.
    holder.reset();
    m_pView->OnTabMenuCommand(chosen);
}
