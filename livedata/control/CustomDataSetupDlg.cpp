/*
 * Runs a modal dialog that edits a list of custom display slots through rows of paired combo
 * boxes. SetUp must come before Run; opening the dialog fills the boxes from the parameter list
 * and the current slots. The selection index does the work throughout: in a parameter box it is
 * the parameter's position in the list, in a display box it is the slot code. OK builds a complete
 * new list and swaps it in, so cancelling or a refused OK leaves the caller's slots unchanged.
 */
#include "CustomDataSetupDlg.h"

#include "ControlWindows.h"
#include "ParameterListItem.h"
#include "SelectionDialogIds.h"

#include "kvlink/RecordTypes.h"

#include <memory>

namespace kvlink {

namespace {

// Item data of a parameter item: whether the custom display can show it.
constexpr LPARAM kShowable = 1, kString = 0;

} // namespace

CCustomDataSetupDlg::CCustomDataSetupDlg() : CDialogImpl(IDD_CUSTOM_DATA_SETUP) {}

void CCustomDataSetupDlg::SetUp(const OwnedList<CParameterInfo>& params,
                                OwnedList<CustomSlot>& slots, bool lineGraphs) {
    // Only the addresses are kept, so both lists must outlive Run, and the parameters must keep
    // their order while the dialog is open.
    m_params = &params;
    m_slots = &slots;
    m_lineGraphs = lineGraphs;
}

INT_PTR CCustomDataSetupDlg::Run(HWND owner) {
    if (!m_params || !m_slots)
        return IDCANCEL;
    return DoModal(owner);
}

HWND CCustomDataSetupDlg::Parameter(int row) const {
    return ::GetDlgItem(m_hWnd, IDC_CUSTOM_PARAMETER_FIRST + row);
}

HWND CCustomDataSetupDlg::Display(int row) const {
    return ::GetDlgItem(m_hWnd, IDC_CUSTOM_DISPLAY_FIRST + row);
}

void CCustomDataSetupDlg::OnInit() {
    // The item index of a display type is its slot code.
    const UINT types[] = {IDS_DISPLAY_NONE,          IDS_DISPLAY_BAR_GRAPH,
                          IDS_DISPLAY_GAUGE,         IDS_DISPLAY_ANALOG_METER,
                          IDS_DISPLAY_DIGITAL_METER, IDS_DISPLAY_LINE_GRAPH};
    static_assert(kSlotLineGraph == 5 && kSlotNone == 0);
    for (int row = 0; row < kCustomRows; ++row) {
        HWND parameter = Parameter(row), display = Display(row);
        for (const auto& p : *m_params) {
            const std::wstring label = p->Label.value_or(L"");
            const LRESULT at =
                ::SendMessageW(parameter, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
            // CB_ADDSTRING reports failure with negative values, which must not be used as an item
            // index.
            if (at >= 0)
                ::SendMessageW(parameter, CB_SETITEMDATA, at, p->IsString() ? kString : kShowable);
        }
        for (UINT text : types) {
            // The line graph entry is the last one, so leaving it out does not shift the codes of
            // the others. A saved line graph slot then selects index 5 in a box that ends at 4,
            // which leaves the box without a selection.
            if (text == IDS_DISPLAY_LINE_GRAPH && !m_lineGraphs)
                continue;
            const std::wstring name = RecordText(text);
            ::SendMessageW(display, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
        const CustomSlot* slot = m_slots->at(static_cast<size_t>(row));
        if (!slot)
            continue;
        if (!slot->Params.empty())
            ::SendMessageW(parameter, CB_SETCURSEL, slot->Params.front(), 0);
        ::SendMessageW(display, CB_SETCURSEL, slot->Code, 0);
    }
    CentreOver(m_hWnd, CentringOwner(m_hWnd));
}

// Undoes the choice of a string parameter. Setting the selection by message sends no
// CBN_SELCHANGE, so this does not call itself again.
void CCustomDataSetupDlg::OnParameterChosen(HWND combo) {
    const LRESULT at = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR || ::SendMessageW(combo, CB_GETITEMDATA, at, 0) != kString)
        return;
    ShowErrorBox(m_hWnd, IDS_STRING_NOT_DISPLAYABLE);
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// Empties only the boxes; the slots stay as they are. Pressing OK straight afterwards is refused,
// because no row counts.
void CCustomDataSetupDlg::Clear() {
    for (int row = 0; row < kCustomRows; ++row) {
        ::SendMessageW(Parameter(row), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        ::SendMessageW(Display(row), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
}

void CCustomDataSetupDlg::Accept() {
    struct Row {
        long code, index;
    };
    Row rows[kCustomRows];
    int counted = 0, lineGraphs = 0;
    for (int row = 0; row < kCustomRows; ++row) {
        const LRESULT code = ::SendMessageW(Display(row), CB_GETCURSEL, 0, 0);
        const LRESULT index = ::SendMessageW(Parameter(row), CB_GETCURSEL, 0, 0);
        // A row counts only when both boxes are set and the display is not "none". Counted rows
        // close up: if only rows 0 and 3 are filled, they become slots 0 and 1, and reopening the
        // dialog shows them in the first two rows.
        if (code == CB_ERR || code == kSlotNone || index == CB_ERR)
            continue;
        rows[counted++] = {static_cast<long>(code), static_cast<long>(index)};
        if (code == kSlotLineGraph)
            ++lineGraphs;
    }
    if (lineGraphs > kMaxLineGraphs) {
        ShowErrorBox(m_hWnd, IDS_TOO_MANY_LINE_GRAPHS, kMaxLineGraphs);
        return;
    }
    if (counted == 0) {
        ShowErrorBox(m_hWnd, IDS_NO_PARAMETER_CHOSEN);
        return;
    }
    OwnedList<CustomSlot> made;
    for (int i = 0; i < counted; ++i) {
        auto slot = std::unique_ptr<CustomSlot>(new (std::nothrow) CustomSlot());
        if (!slot || FAILED(AppendValue(slot->Params, rows[i].index)))
            return; // out of memory: the dialog stays open with the rows as they are
        slot->Code = rows[i].code;
        if (FAILED(made.Append(std::move(slot))))
            return;
    }
    // The swap is the last step that touches the caller's list, after every allocation has
    // succeeded. The former slots leave with the local list when this method returns.
    m_slots->swap(made);
    EndDialog(IDOK);
}

BOOL CCustomDataSetupDlg::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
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
        const int id = static_cast<int>(wParam);
        if (!item || id < IDC_CUSTOM_PARAMETER_FIRST ||
            id >= IDC_CUSTOM_PARAMETER_FIRST + kCustomRows)
            return FALSE;
        // An item id of -1 means the box has no item to draw. It is ruled out first because
        // kString is 0, which empty item data would match too.
        DrawParameterItem(*item, item->itemID != static_cast<UINT>(-1) &&
                                     item->itemData == static_cast<ULONG_PTR>(kString));
        lResult = TRUE;
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK)
            Accept();
        else if (id == IDCANCEL)
            EndDialog(IDCANCEL);
        else if (id == IDC_CUSTOM_CLEAR)
            Clear();
        else if (id >= IDC_CUSTOM_PARAMETER_FIRST &&
                 id < IDC_CUSTOM_PARAMETER_FIRST + kCustomRows && code == CBN_SELCHANGE)
            OnParameterChosen(reinterpret_cast<HWND>(lParam));
        else
            return FALSE;
        lResult = 0;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace kvlink
