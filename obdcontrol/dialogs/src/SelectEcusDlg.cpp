/*
 * Lets the user choose ECUs by clicking rows, with m_included, a map from ECU id to choice, as the
 * state behind the list. SetEcuList must come before Run; opening refills the map from the records
 * and builds columns and rows. A click or the clear command changes the map and the row images
 * together, then the OK button. The list is destroyed with the dialog while the map stays, so the
 * choice can be read afterwards; this code does not write it back to the records.
 */
#include "obddialogs/SelectEcusDlg.h"

#include "ChildGeometry.h"
#include "obddialogs/OperationDialogIds.h"

#include <algorithm>

namespace obdcontrol {

namespace {
constexpr DWORD kListStyle = 0x91; // single selection, row lines, no sorting by click
constexpr DWORD kCheckColumnFlags = 0x10D0800;
constexpr DWORD kTextColumnFlags = 0x84000;
constexpr int kIdColumnWidth = 65;
constexpr int kTypeColumnMin = 100;
constexpr int kMargin = 10;
constexpr int kCheckColumn = 0;
constexpr int kIdColumn = 1;
constexpr int kIncludedImage = 0;
constexpr int kExcludedImage = 1;
} // namespace

CSelectEcusDlg::CSelectEcusDlg() : CDialogImpl(IDD_SELECT_ECUS) {
    // Pictures 16 pixels wide, with magenta as the transparent colour; loaded once and used by
    // every opening.
    m_images.reset(ImageList_LoadImageW(Resources(), MAKEINTRESOURCEW(IDB_ECU_CHECKS), 16, 0,
                                        RGB(255, 0, 255), IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

CSelectEcusDlg::~CSelectEcusDlg() {
    // This body runs before the members go; m_images is declared after m_list and would otherwise
    // be freed first.
    DestroyList();
}

void CSelectEcusDlg::SetEcuList(CEcuList* ecus, BOOL showIdColumn) {
    m_ecus = ecus;
    m_showIdColumn = showIdColumn;
}

INT_PTR CSelectEcusDlg::Run(HWND parent) {
    return DoModal(parent);
}

void CSelectEcusDlg::GetSelectedEcuIds(std::vector<std::int32_t>& ids) const {
    ids.clear();
    // The map is ordered by id.
    for (const auto& [id, included] : m_included)
        if (included)
            ids.push_back(id);
}

BOOL CSelectEcusDlg::IsEcuIncluded(std::int32_t ecuId) const {
    const auto it = m_included.find(ecuId);
    // An id not in the map counts as excluded.
    return it != m_included.end() && it->second;
}

void CSelectEcusDlg::SetEcuIncluded(std::int32_t ecuId, BOOL included) {
    m_included[ecuId] = included ? TRUE : FALSE;
}

void CSelectEcusDlg::UpdateOkButton() {
    // An empty map gives false, so no ECUs means no OK.
    const bool any = std::any_of(m_included.begin(), m_included.end(),
                                 [](const auto& entry) { return entry.second != FALSE; });
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), any);
}

void CSelectEcusDlg::OnInitDialog(HWND hWnd) {
    DestroyList();
    RECT client{};
    ::GetClientRect(hWnd, &client);
    const RECT text = ChildRect(hWnd, IDC_SELECT_ECUS_TEXT);
    const RECT ok = ChildRect(hWnd, IDOK);
    // With a client width of 400, text ending at 40 and OK starting at 300, the list spans 10 to
    // 390 across and 50 to 290 down.
    RECT area{kMargin, text.bottom + kMargin, client.right - kMargin, ok.top - kMargin};
    m_list = std::make_unique<CReportCtrl>();
    if (!m_list->Create(hWnd, area, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | kListStyle, 0,
                        IDC_SELECT_ECUS_LIST)) {
        // Without a list the dialog still opens: the map is filled and OK set, and the row methods
        // test m_list.
        m_list.reset();
    }
    // Earlier choices are dropped: each opening starts from includedInViews.
    m_included.clear();
    if (m_ecus)
        for (CEcuRecord* ecu = m_ecus->GetFirst(); ecu; ecu = m_ecus->GetNext())
            m_included[static_cast<std::int32_t>(ecu->ecuId)] = ecu->includedInViews ? TRUE : FALSE;
    if (m_list) {
        m_list->SetBackgroundColor(RGB(255, 255, 255));
        const WPARAM font = ::SendMessageW(hWnd, WM_GETFONT, 0, 0);
        ::SendMessageW(m_list->m_hWnd, WM_SETFONT, font, FALSE);
        if (CReportHeaderCtrl* header = m_list->GetHeaderCtrl())
            ::SendMessageW(header->m_hWnd, WM_SETFONT, font, FALSE);
        // SetImageLists takes an address, so the handle is copied to a local; m_images keeps
        // ownership.
        HIMAGELIST images = m_images.get();
        m_list->SetImageLists(&images, nullptr);
        ReportColumn check;
        check.format = kCheckColumnFlags;
        check.width = -1;
        check.caption = CWString(IDS_CHECK_COLUMN);
        m_list->InsertColumn(kCheckColumn, check);
        int next = 1;
        if (m_showIdColumn) {
            ReportColumn id;
            id.format = kTextColumnFlags;
            id.width = kIdColumnWidth;
            id.minWidth = kIdColumnWidth;
            id.caption = CWString(IDS_ECU_ID_COLUMN);
            m_list->InsertColumn(kIdColumn, id);
            next = 2;
        }
        m_typeColumn = next;
        // For a client width of 400 the type column gets 380, or 305 beside the id column; at 160
        // with ids the 65 left is raised to 100.
        const int rest =
            client.right - 2 * kMargin - (m_showIdColumn ? kIdColumnWidth + kMargin : 0);
        ReportColumn type;
        type.format = kTextColumnFlags;
        type.minWidth = kTypeColumnMin;
        type.width = std::max(kTypeColumnMin, rest);
        type.caption = CWString(IDS_ECU_TYPE_COLUMN);
        m_list->InsertColumn(m_typeColumn, type);
        for (int c = 0; c <= m_typeColumn; ++c)
            m_list->ActivateColumn(c, c);
        if (m_ecus) {
            // The rows come from a different walk than the map above; an id the map lacks shows as
            // excluded.
            for (CEcuRecord* ecu = m_ecus->GetFirstEx(); ecu; ecu = m_ecus->GetNextOther()) {
                const auto id = static_cast<std::int32_t>(ecu->ecuId);
                const int row =
                    m_list->AddItem(L"", IsEcuIncluded(id) ? kIncludedImage : kExcludedImage);
                // A failed row is skipped; a map entry for its ECU remains and still counts for
                // OK.
                if (row < 0)
                    continue;
                // The id is stored with the row, so a click leads straight back to its map entry.
                m_list->SetItemData(row, static_cast<LPARAM>(id));
                m_list->SetItemImage(row, kCheckColumn,
                                     IsEcuIncluded(id) ? kIncludedImage : kExcludedImage);
                if (m_showIdColumn) {
                    CWString idText;
                    ecu->FormatEcuId(idText);
                    m_list->SetItemText(row, kIdColumn, idText.c_str());
                }
                CWString name = ecu->description;
                if (name.empty())
                    ecu->FormatEcuName(name);
                m_list->SetItemText(row, m_typeColumn, name.c_str());
            }
        }
    }
    UpdateOkButton();
    if (m_list)
        ::SetFocus(m_list->m_hWnd);
}

void CSelectEcusDlg::OnRowClick() {
    if (!m_list)
        return;
    const int item = m_list->GetFirstSelectedItem();
    if (item >= 0) {
        const auto id = static_cast<std::int32_t>(m_list->GetItemData(item));
        // The map changes first and the image is then read from it, so what shows matches what
        // GetSelectedEcuIds returns.
        SetEcuIncluded(id, !IsEcuIncluded(id));
        m_list->SetItemImage(item, kCheckColumn,
                             IsEcuIncluded(id) ? kIncludedImage : kExcludedImage);
        UpdateOkButton();
    }
    // The row does not stay highlighted.
    m_list->ClearSelection();
}

void CSelectEcusDlg::OnClearAll() {
    if (m_list) {
        for (int item = 0; item < m_list->GetItemCount(); ++item) {
            SetEcuIncluded(static_cast<std::int32_t>(m_list->GetItemData(item)), FALSE);
            m_list->SetItemImage(item, kCheckColumn, kExcludedImage);
        }
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
}

void CSelectEcusDlg::DestroyList() {
    if (m_list && m_list->m_hWnd && ::IsWindow(m_list->m_hWnd))
        ::DestroyWindow(m_list->m_hWnd);
    m_list.reset();
}

BOOL CSelectEcusDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(hWnd);
        // The list has the focus.
        lResult = FALSE;
        return TRUE;
    case WM_GETDLGCODE:
        lResult = DLGC_WANTALLKEYS;
        return TRUE;
    case WM_DESTROY:
        // The dialog's children still exist at this point. From here List() returns null, while
        // m_included is kept.
        DestroyList();
        return FALSE;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr || hdr->idFrom != IDC_SELECT_ECUS_LIST ||
            static_cast<int>(hdr->code) != RN_ROW_CLICK)
            return FALSE;
        OnRowClick();
        lResult = 0;
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_SELECT_ECUS_CLEAR_ALL:
            OnClearAll();
            break;
        case IDOK:
        case IDCANCEL:
            // Run returns the command id; Cancel leaves the clicked choices in m_included, so only
            // that value tells the two endings apart.
            EndDialog(LOWORD(wParam));
            break;
        default:
            return FALSE;
        }
        lResult = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace obdcontrol
