#include "SetupOptionsUrlEdit.h"

#include "SetupOptionsUrlList.h"

#include <memory>

CSetupOptionsUrlEdit::CSetupOptionsUrlEdit(CSetupOptionsUrlList* list, int row)
    : m_pList(list), m_row(row) {
    MapMessage(WM_KEYDOWN, &CSetupOptionsUrlEdit::OnKeyDown);
    MapMessage(WM_CHAR, &CSetupOptionsUrlEdit::OnChar);
    MapMessage(WM_GETDLGCODE, &CSetupOptionsUrlEdit::OnGetDlgCode);
    MapMessage(WM_LBUTTONDOWN, &CSetupOptionsUrlEdit::OnLButtonDown);
    MapMessage(WM_KILLFOCUS, &CSetupOptionsUrlEdit::OnKillFocus);
}

CSetupOptionsUrlEdit* CSetupOptionsUrlEdit::Begin(CSetupOptionsUrlList* list, int row) {
    if (row < 0 || row >= list->GetCount())
        return nullptr;
    std::unique_ptr<CSetupOptionsUrlEdit> editor(new CSetupOptionsUrlEdit(list, row));
    RECT r;
    list->GetItemRect(row, &r);
    ::InflateRect(&r, 1, 1);
    if (!editor->CreateEx(0, _T("EDIT"), _T(""),
                          WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_WANTRETURN, r,
                          list, 1))
        return nullptr; // no window owns the editor: it goes with the holder
    editor->m_bOwnedByWindow = true;
    CSetupOptionsUrlEdit* self = editor.release(); // owned by its window from here on
    self->SendMessage(WM_SETFONT, list->SendMessage(WM_GETFONT), TRUE);
    CString text;
    list->GetText(row, text);
    self->SetWindowText(text);
    self->SetSel(0, -1);
    self->SetFocus();
    ::SetCapture(self->m_hWnd);
    return self;
}

void CSetupOptionsUrlEdit::End(bool accept) {
    if (m_bEnded)
        return;
    m_bEnded = true;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (accept) {
        CString text = GetWindowText();
        text.Trim();
        m_pList->DeleteString(static_cast<UINT>(m_row));
        if (!text.IsEmpty()) {
            m_pList->InsertString(m_row, text);
            m_pList->SetCurSel(m_row);
        } else if (m_pList->GetCount() > 0) {
            m_pList->SetCurSel(m_row > 0 ? m_row - 1 : 0);
        }
    }
    MSG m;
    while (::PeekMessage(&m, m_hWnd, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow();
}

void CSetupOptionsUrlEdit::PostNcDestroy() {
    // The editor lives as long as its window; a window destroyed while being
    // created leaves the editor to Begin.
    if (m_bOwnedByWindow)
        delete this;
}

LRESULT CSetupOptionsUrlEdit::OnKeyDown(WPARAM key, LPARAM) {
    if (key == VK_RETURN || key == VK_TAB) {
        End(true);
        return 0;
    }
    if (key == VK_ESCAPE) {
        End(false);
        return 0;
    }
    return Default();
}

LRESULT CSetupOptionsUrlEdit::OnChar(WPARAM key, LPARAM) {
    if (key == '\r' || key == '\t' || key == 27)
        return 0; // the key-down ended the edit already
    return Default();
}

LRESULT CSetupOptionsUrlEdit::OnLButtonDown(WPARAM, LPARAM lParam) {
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT r;
    GetClientRect(&r);
    if (!::PtInRect(&r, p)) {
        End(true);
        return 0;
    }
    return Default();
}

LRESULT CSetupOptionsUrlEdit::OnKillFocus(WPARAM, LPARAM) {
    LRESULT r = Default();
    End(true);
    return r;
}
