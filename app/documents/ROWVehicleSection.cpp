#include "documents/ROWVehicleSection.h"

#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"

#include "kvui/CMenu.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kDroppedRows = 10;

int ComboIndexOf(UINT id) {
    return id >= CROWVehicleSection::kYearComboId && id <= CROWVehicleSection::kModelComboId
               ? static_cast<int>(id - CROWVehicleSection::kYearComboId)
               : -1;
}

CString ComboText(const CComboBox& combo) {
    return combo.GetWindowText();
}

} // namespace

CROWVehicleSection::CROWVehicleSection(IROViewerSite* site, IROSectionPage* page, CFont* textFont)
    : CKvDynamicRow(site, page), m_textFont(textFont) {}

CString CROWVehicleSection::ItemText(int index) const {
    CROWItem* item = m_record ? m_record->GetItemAt(index) : nullptr;
    return item ? item->Description : CString();
}

BOOL CROWVehicleSection::OnInitDialog() {
    CKvDynamicRow::OnInitDialog();
    if (!m_grid.m_hWnd)
        return TRUE;
    for (int i = 0; i < 3; ++i) {
        DWORD style = WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL;
        if (i > 0)
            style |= CBS_SORT;
        const RECT rc{10, 10, 200, 100};
        // On the grid, so the edit's Enter and Tab reach the grid (its grandparent).
        if (!m_combos[i].Create(style, rc, &m_grid, kYearComboId + i))
            continue;
        if (HWND edit = ::GetWindow(m_combos[i].m_hWnd, GW_CHILD)) {
            m_edits[i].SubclassWindow(edit);
            m_edits[i].SetNavigationMode(1);
        }
        if (m_textFont && m_textFont->m_hObject)
            m_combos[i].SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_textFont->m_hObject));
        m_combos[i].Colors().SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
    }
    try {
        PositionCombos();
    } catch (const _com_error&) {
    }
    for (int i = 0; i < 3; ++i) {
        FillList(i);
        PutText(i, ItemText(i));
        m_lastText[i] = ItemText(i);
    }
    ShowVehicleCombos(m_combosShown);
    return TRUE;
}

void CROWVehicleSection::FillList(int index) {
    CComboBox& combo = m_combos[index];
    if (!combo.m_hWnd)
        return;
    combo.ResetContent();
    CStringArray list;
    ReadList(index, ItemText(1), list);
    if (index == 0) {
        std::vector<CString> years;
        for (int i = 0; i < list.GetSize(); ++i)
            years.push_back(list[i]);
        // Newest first.
        std::stable_sort(years.begin(), years.end(), [](const CString& a, const CString& b) {
            const int x = std::atoi(a), y = std::atoi(b);
            return x != y ? x > y : a.Compare(b) > 0;
        });
        for (const CString& y : years)
            combo.AddString(y);
        return;
    }
    for (int i = 0; i < list.GetSize(); ++i)
        combo.AddString(list[i]);
}

void CROWVehicleSection::ReadList(int index, const CString& make, CStringArray& list) const {
    CKelvarinSettings* settings = GetAppSettings();
    if (!settings)
        return;
    if (index == 0)
        settings->ReadVehicleYears(list);
    else if (index == 1)
        settings->ReadVehicleMakes(list);
    else if (!make.IsEmpty())
        settings->ReadVehicleModels(make, list);
}

// The text shown in a box, selected in its list (added first when missing).
void CROWVehicleSection::PutText(int index, const CString& text) {
    CComboBox& combo = m_combos[index];
    if (!combo.m_hWnd)
        return;
    int found = -1;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString entry;
        combo.GetLBText(i, entry);
        if (entry == text) {
            found = i;
            break;
        }
    }
    if (found < 0 && !text.IsEmpty())
        found = combo.AddString(text);
    if (found >= 0)
        combo.SetCurSel(found);
    else
        combo.SetCurSel(-1);
    combo.SetWindowText(text);
}

void CROWVehicleSection::PositionCombos() {
    if (!m_combos[0].m_hWnd || m_grid.GetRows() < 1)
        return;
    const long row = m_grid.GetRow(), col = m_grid.GetCol();
    m_grid.SetCol(1);
    m_grid.SetRow(0);
    const int x = ToPixelsX(m_grid.GetCellLeft());
    const int width = ToPixelsX(m_grid.GetCellWidth());
    const int h = ToPixelsY(m_grid.GetRowHeight(0));
    m_grid.SetRow(row);
    m_grid.SetCol(col);
    for (int i = 0; i < 3; ++i) {
        ::SetWindowPos(m_combos[i].m_hWnd, HWND_TOP, x, i * h, std::max(width, 20),
                       h * (kDroppedRows + 1), SWP_NOACTIVATE);
        PutText(i, ComboText(m_combos[i]));
    }
}

void CROWVehicleSection::ShowVehicleCombos(BOOL show) {
    m_combosShown = show != FALSE;
    for (auto& combo : m_combos)
        if (combo.m_hWnd)
            combo.ShowWindow(m_combosShown ? SW_SHOW : SW_HIDE);
}

bool CROWVehicleSection::FocusInCombo() const {
    const HWND focus = ::GetFocus();
    for (const auto& combo : m_combos)
        if (combo.m_hWnd && focus && (focus == combo.m_hWnd || ::IsChild(combo.m_hWnd, focus)))
            return true;
    return false;
}

void CROWVehicleSection::BeginEdit() {
    const long row = m_grid.GetRowSel();
    if (m_combosShown && row >= 0 && row <= 2) {
        if (m_combos[row].m_hWnd && IsEditable())
            m_combos[row].SetFocus();
        return;
    }
    if (row <= 4 && !m_combosShown)
        return;
    CKvDynamicRow::BeginEdit();
}

void CROWVehicleSection::OnGridKeyDown(short* key, short shift) {
    if (FocusInCombo())
        return;
    CKvDynamicRow::OnGridKeyDown(key, shift);
}

void CROWVehicleSection::OnGridMouseUp(short button, short shift, long x, long y) {
    if (button != 2) {
        CKvDynamicRow::OnGridMouseUp(button, shift, x, y);
        return;
    }
    try {
        if (!HasContextMenu() || !IsAdministrator())
            return;
        if (m_page) {
            m_page->ClearHighlights();
            m_page->SetActiveSection(this);
        }
        FinishEdit();
        const long row = m_grid.GetMouseRow();
        m_grid.SetRow(row);
        m_grid.SetCol(0);
        Highlight();
        CMenu menu;
        if (!menu.LoadMenu(IDR_ROW_MENU))
            return;
        CMenu* sub = menu.GetSubMenu(m_submenuIndex);
        if (!sub)
            return;
        const bool below = row > LimitRow();
        sub->EnableMenuItem(ID_ROW_DELETE,
                            MF_BYCOMMAND | (below && m_itemCount > 0 ? MF_ENABLED : MF_GRAYED));
        sub->EnableMenuItem(ID_ROW_INSERT_BEFORE, MF_BYCOMMAND | (below ? MF_ENABLED : MF_GRAYED));
        sub->EnableMenuItem(ID_ROW_INSERT_AFTER,
                            MF_BYCOMMAND | (row >= LimitRow() ? MF_ENABLED : MF_GRAYED));
        sub->EnableMenuItem(ID_ROW_INSERT_LAST, MF_BYCOMMAND | MF_ENABLED);
        sub->EnableMenuItem(ID_ROW_SAVE_SETTINGS, MF_BYCOMMAND | MF_ENABLED);
        POINT pt{x, y};
        HWND control = ::GetWindow(m_grid.m_hWnd, GW_CHILD);
        ::ClientToScreen(control ? control : m_grid.m_hWnd, &pt);
        TrackContextMenu(*sub, pt);
    } catch (const _com_error&) {
    }
}

void CROWVehicleSection::DeleteCurrentItem(int notify) {
    if (m_itemCount <= 0 || m_grid.GetRow() <= LimitRow())
        return;
    CKvDynamicRow::DeleteCurrentItem(notify);
}

void CROWVehicleSection::SelectCell(long row, long col) {
    CKvDynamicRow::SelectCell(row, row >= 0 && row <= 2 ? 0 : col);
}

void CROWVehicleSection::UpdateHeight() {
    CKvDynamicRow::UpdateHeight();
    PositionCombos();
}

void CROWVehicleSection::OnSize(UINT type, int cx, int cy) {
    CKvDynamicRow::OnSize(type, cx, cy);
    // The value column follows the width; the boxes follow the column.
    try {
        PositionCombos();
    } catch (const _com_error&) {
    }
}

void CROWVehicleSection::RefreshValues() {
    for (int i = 0; i < 3; ++i) {
        PutText(i, ItemText(i));
        m_lastText[i] = ItemText(i);
    }
    CKvDynamicRow::RefreshValues();
}

void CROWVehicleSection::OnColorsChanged() {
    for (auto& combo : m_combos)
        if (combo.m_hWnd) {
            combo.Colors().SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
            combo.Invalidate();
        }
}

BOOL CROWVehicleSection::Commit(int index) {
    if (!m_record || !m_record->Editable || !m_combos[index].m_hWnd)
        return FALSE;
    CString text = ComboText(m_combos[index]);
    FillList(index);
    PutText(index, text);
    CROWItem* item = m_record->GetItemAt(index);
    if (!item || item->Description == text)
        return FALSE;
    item->Description = text;
    {
        const long row = m_grid.GetRow(), col = m_grid.GetCol();
        m_grid.SetRow(index);
        m_grid.SetCol(1);
        m_grid.SetText(text);
        m_grid.SetRow(row);
        m_grid.SetCol(col);
    }
    if (m_site)
        m_site->OnSectionModified(kROWVehicle);
    return TRUE;
}

void CROWVehicleSection::OnEditChange(int index) {
    CComboBox& combo = m_combos[index];
    const long col = m_grid.GetCol();
    m_grid.SetRow(index);
    m_grid.SetCol(col);
    const CString text = ComboText(combo);
    const CString& last = m_lastText[index];
    const bool deleting = last.GetLength() >= text.GetLength() &&
                          last.Left(text.GetLength()).CompareNoCase(text) == 0;
    if (!text.IsEmpty() && text != last && !deleting) {
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString entry;
            combo.GetLBText(i, entry);
            if (entry.GetLength() >= text.GetLength() &&
                entry.Left(text.GetLength()).CompareNoCase(text) == 0) {
                combo.SetCurSel(i);
                combo.SetEditSel(text.GetLength(), -1);
                break;
            }
        }
    }
    m_lastText[index] = ComboText(combo);
}

void CROWVehicleSection::ShowEmptyListHint(int index) {
    if (!m_hint.m_hWnd) {
        if (!m_hint.Create(this, TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_BALLOON))
            return;
        m_hint.SetMaxTipWidth(320);
    }
    UINT textId = IDS_VEHICLE_DB_NO_YEARS;
    if (index == 1)
        textId = IDS_VEHICLE_DB_NO_MAKES;
    else if (index == 2)
        textId = ItemText(1).IsEmpty() ? IDS_VEHICLE_DB_NO_MAKE : IDS_VEHICLE_DB_NO_MODELS;
    m_hintText.LoadString(textId);
    // One tracked tool, placed by hand under the box whose list is empty.
    TOOLINFO info{};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
    info.hwnd = m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    info.lpszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(m_hintText));
    m_hint.SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
    if (!m_hint.SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)))
        return;
    // Under the (empty) dropped list, which would cover a tip over it.
    RECT list{};
    m_combos[index].SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
    m_hint.SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(list.left + 40, list.bottom + 2));
    m_hint.SendMessage(TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
}

void CROWVehicleSection::HideEmptyListHint() {
    if (!m_hint.m_hWnd)
        return;
    TOOLINFO info{};
    info.cbSize = sizeof(info);
    info.hwnd = m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    m_hint.SendMessage(TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
}

BOOL CROWVehicleSection::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int index = ComboIndexOf(LOWORD(wParam));
    if (index < 0 || !lParam)
        return CKvDynamicRow::OnCommand(wParam, lParam);
    try {
        switch (HIWORD(wParam)) {
        case CBN_EDITCHANGE:
            HideEmptyListHint();
            OnEditChange(index);
            break;
        case CBN_DROPDOWN:
            Commit(index);
            if (m_combos[index].GetCount() == 0)
                ShowEmptyListHint(index);
            break;
        case CBN_CLOSEUP:
            HideEmptyListHint();
            break;
        case CBN_KILLFOCUS:
            HideEmptyListHint();
            if (Commit(index) && index == 1) {
                // Another make: its old model no longer applies.
                m_combos[2].ResetContent();
                m_combos[2].SetWindowText("");
                Commit(2);
            }
            break;
        case CBN_SELCHANGE:
            if (index == 1) {
                const int sel = m_combos[1].GetCurSel();
                CString picked;
                if (sel >= 0)
                    m_combos[1].GetLBText(sel, picked);
                if (sel >= 0 && picked != ItemText(1)) {
                    m_combos[2].ResetContent();
                    m_combos[2].SetWindowText("");
                }
            }
            break;
        default:
            break;
        }
    } catch (const _com_error&) {
    }
    return TRUE;
}
