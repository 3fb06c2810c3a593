/*
 * Shows a modal check list with one line per ECU and gathers the ids of the checked lines when OK
 * ends it. SetEcus has to come before Run, because its lines are put into the list control while
 * WM_INITDIALOG is handled. Run drops the marks of an earlier showing, and only the OK branch
 * fills them again, so Cancel leaves the same empty set as OK with nothing checked; the button id
 * passed to EndDialog tells the two apart.
 */
#include "SelectEcusDialog.h"

#include "ObdControlIds.h"

#include <commctrl.h>

CSelectEcusDlg::CSelectEcusDlg() : CDialogImpl(IDD_SELECT_ECUS) {}

void CSelectEcusDlg::SetEcus(CEcuList& ecus, bool showDetail) {
    lines_.clear();
    for (CEcuRecord* ecu : ecus.Records()) {
        CWString name, id;
        ecu->FormatEcuName(name);
        std::wstring text = name;
        if (showDetail) {
            ecu->FormatEcuId(id);
            text = id + L"  " + name;
        }
        lines_.push_back({ecu->ecuId, text, ecu->includedInViews != 0});
    }
}

INT_PTR CSelectEcusDlg::Run(HWND owner) {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&init);
    marked_.clear();
    open_ = true;
    const INT_PTR result = DoModal(owner);
    open_ = false;
    return result;
}

BOOL CSelectEcusDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    HWND list = ::GetDlgItem(hWnd, IDC_ECU_CHECKLIST);
    if (msg == WM_INITDIALOG) {
        ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                       LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        RECT rc{};
        ::GetClientRect(list, &rc);
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH;
        // Room for a vertical scroll bar is left free, so that a list long enough to need one does
        // not also have to scroll sideways.
        column.cx = rc.right - ::GetSystemMetrics(SM_CXVSCROLL);
        ::SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = static_cast<int>(i);
            item.pszText = lines_[i].text.data();
            // The ECU id travels with the item, so the OK branch reads it back without relying on
            // the order of lines_.
            item.lParam = static_cast<LPARAM>(lines_[i].ecuId);
            const int at = static_cast<int>(
                ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
            LVITEMW state{};
            state.stateMask = LVIS_STATEIMAGEMASK;
            // State image 1 is the empty box and 2 the checked one; the macro shifts the index
            // left by 12 bits, so a checked line gets 0x2000.
            state.state = INDEXTOSTATEIMAGEMASK(lines_[i].checked ? 2 : 1);
            ::SendMessageW(list, LVM_SETITEMSTATE, at, reinterpret_cast<LPARAM>(&state));
        }
        lResult = TRUE;
        return TRUE;
    }
    if (msg != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL))
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            const UINT state =
                static_cast<UINT>(::SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK));
            // The reverse of the shift at filling: 0x2000 >> 12 gives 2, a checked box.
            if ((state & LVIS_STATEIMAGEMASK) >> 12 != 2)
                continue;
            LVITEMW item{};
            item.mask = LVIF_PARAM;
            item.iItem = i;
            if (::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
                marked_.push_back(static_cast<std::uint32_t>(item.lParam));
        }
    }
    EndDialog(LOWORD(wParam));
    lResult = 0;
    return TRUE;
}
