/*
 * Fills a list box with the parameters that are not excluded and lets the user take one.
 * SetParameters must come before Run, which otherwise answers IDCANCEL. The parameter list is held
 * by pointer and must live until the dialog closes, while the excluded indexes are copied. Each
 * item carries its parameter's index as item data, and selection, drawing and the result work from
 * that number, not from the row.
 */
#include "SelectParameterDlg.h"

#include "ControlWindows.h"
#include "ParameterListItem.h"
#include "SelectionDialogIds.h"

#include <algorithm>

namespace kvlink {

// The class header repeats this id as IDC_LIST; the build stops if the two drift apart.
static_assert(IDC_SELECT_ONE_LIST == 205);

CSelectParameterDlg::CSelectParameterDlg() : CDialogImpl(IDD_SELECT_PARAMETER) {}

void CSelectParameterDlg::SetParameters(const OwnedList<CParameterInfo>& params,
                                        const std::vector<long>& excluded, bool textExcluded) {
    m_params = &params;
    m_excluded.clear();
    // A failed append ends the copying, and the indexes not yet copied then stay on offer in the
    // list.
    for (long index : excluded)
        if (FAILED(AppendValue(m_excluded, index)))
            break;
    m_textExcluded = textExcluded;
}

// The reset keeps the choice of an earlier run from showing through when this one is cancelled.
INT_PTR CSelectParameterDlg::Run(HWND owner) {
    m_chosen = -1;
    if (!m_params)
        return IDCANCEL;
    return DoModal(owner);
}

// Callers keep -1 out, because the cast would turn it into a huge index.
bool CSelectParameterDlg::Choosable(LPARAM index) const {
    const CParameterInfo* p = m_params->at(static_cast<size_t>(index));
    return p && !(m_textExcluded && p->IsString());
}

LPARAM CSelectParameterDlg::SelectedIndex() const {
    const LRESULT at = ::SendMessageW(List(), LB_GETCURSEL, 0, 0);
    return at == LB_ERR ? -1 : ::SendMessageW(List(), LB_GETITEMDATA, at, 0);
}

void CSelectParameterDlg::OnInit() {
    for (size_t i = 0; i < m_params->size(); ++i) {
        const long index = static_cast<long>(i);
        if (std::find(m_excluded.begin(), m_excluded.end(), index) == m_excluded.end())
            PutListItem(List(), {(*m_params)[i].Label.value_or(L""), index});
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    CentreOver(m_hWnd, CentringOwner(m_hWnd));
}

BOOL CSelectParameterDlg::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                               LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = TRUE;
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (wParam != IDC_LIST || !item)
            return FALSE;
        // An item id of -1 means the list is empty and only focus is drawn, so the item data must
        // not be used.
        DrawParameterItem(*item, item->itemID != static_cast<UINT>(-1) &&
                                     !Choosable(static_cast<LPARAM>(item->itemData)));
        lResult = TRUE;
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK) {
            // The selection is not tested again here; this relies on the button being enabled only
            // for a choosable item.
            m_chosen = static_cast<long>(SelectedIndex());
            EndDialog(IDOK);
        } else if (id == IDCANCEL) {
            m_chosen = -1;
            EndDialog(IDCANCEL);
        } else if (id == IDC_LIST && code == LBN_SELCHANGE) {
            const LPARAM index = SelectedIndex();
            ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), index >= 0 && Choosable(index));
        } else if (id == IDC_LIST && code == LBN_DBLCLK) {
            // A double click skips the OK button, so it needs its own test for no selection and
            // for a greyed item.
            const LPARAM index = SelectedIndex();
            if (index < 0)
                return TRUE;
            if (Choosable(index)) {
                m_chosen = static_cast<long>(index);
                EndDialog(IDOK);
            } else {
                ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
            }
        } else {
            return FALSE;
        }
        lResult = 0;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace kvlink
