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
    images_ = ImageList_LoadImageW(Resources(), MAKEINTRESOURCEW(IDB_ECU_CHECKS), 16, 0,
                                   RGB(255, 0, 255), IMAGE_BITMAP, LR_CREATEDIBSECTION);
}

CSelectEcusDlg::~CSelectEcusDlg() {
    DestroyList();
    if (images_)
        ImageList_Destroy(images_);
}

void CSelectEcusDlg::SetEcuList(CEcuList* ecus, BOOL showIdColumn) {
    ecus_ = ecus;
    showIdColumn_ = showIdColumn;
}

INT_PTR CSelectEcusDlg::Run(HWND parent) {
    return DoModal(parent);
}

void CSelectEcusDlg::GetSelectedEcuIds(std::vector<std::int32_t>& ids) const {
    ids.clear();
    // The map is ordered by id.
    for (const auto& [id, included] : included_)
        if (included)
            ids.push_back(id);
}

BOOL CSelectEcusDlg::IsEcuIncluded(std::int32_t ecuId) const {
    const auto it = included_.find(ecuId);
    return it != included_.end() && it->second;
}

void CSelectEcusDlg::SetEcuIncluded(std::int32_t ecuId, BOOL included) {
    included_[ecuId] = included ? TRUE : FALSE;
}

void CSelectEcusDlg::UpdateOkButton() {
    const bool any = std::any_of(included_.begin(), included_.end(),
                                 [](const auto& entry) { return entry.second != FALSE; });
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), any);
}

void CSelectEcusDlg::OnInitDialog(HWND hWnd) {
    DestroyList();
    RECT client{};
    ::GetClientRect(hWnd, &client);
    const RECT text = ChildRect(hWnd, IDC_SELECT_ECUS_TEXT);
    const RECT ok = ChildRect(hWnd, IDOK);
    RECT area{kMargin, text.bottom + kMargin, client.right - kMargin, ok.top - kMargin};
    list_ = std::make_unique<CReportCtrl>();
    if (!list_->Create(hWnd, area, nullptr,
                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | kListStyle, 0,
                       IDC_SELECT_ECUS_LIST)) {
        list_.reset();
    }
    included_.clear();
    if (ecus_)
        for (CEcuRecord* ecu = ecus_->GetFirst(); ecu; ecu = ecus_->GetNext())
            included_[static_cast<std::int32_t>(ecu->ecuId)] = ecu->includedInViews ? TRUE : FALSE;
    if (list_) {
        list_->SetBackgroundColor(RGB(255, 255, 255));
        const WPARAM font = ::SendMessageW(hWnd, WM_GETFONT, 0, 0);
        ::SendMessageW(list_->m_hWnd, WM_SETFONT, font, FALSE);
        if (CReportHeaderCtrl* header = list_->GetHeaderCtrl())
            ::SendMessageW(header->m_hWnd, WM_SETFONT, font, FALSE);
        HIMAGELIST images = images_;
        list_->SetImageLists(&images, nullptr);
        ReportColumn check;
        check.format = kCheckColumnFlags;
        check.width = -1;
        check.caption = CWString(IDS_CHECK_COLUMN);
        list_->InsertColumn(kCheckColumn, check);
        int next = 1;
        if (showIdColumn_) {
            ReportColumn id;
            id.format = kTextColumnFlags;
            id.width = kIdColumnWidth;
            id.minWidth = kIdColumnWidth;
            id.caption = CWString(IDS_ECU_ID_COLUMN);
            list_->InsertColumn(kIdColumn, id);
            next = 2;
        }
        typeColumn_ = next;
        const int rest =
            client.right - 2 * kMargin - (showIdColumn_ ? kIdColumnWidth + kMargin : 0);
        ReportColumn type;
        type.format = kTextColumnFlags;
        type.minWidth = kTypeColumnMin;
        type.width = std::max(kTypeColumnMin, rest);
        type.caption = CWString(IDS_ECU_TYPE_COLUMN);
        list_->InsertColumn(typeColumn_, type);
        for (int c = 0; c <= typeColumn_; ++c)
            list_->ActivateColumn(c, c);
        if (ecus_) {
            for (CEcuRecord* ecu = ecus_->GetFirstEx(); ecu; ecu = ecus_->GetNextOther()) {
                const auto id = static_cast<std::int32_t>(ecu->ecuId);
                const int row =
                    list_->AddItem(L"", IsEcuIncluded(id) ? kIncludedImage : kExcludedImage);
                if (row < 0)
                    continue;
                list_->SetItemData(row, static_cast<LPARAM>(id));
                list_->SetItemImage(row, kCheckColumn,
                                    IsEcuIncluded(id) ? kIncludedImage : kExcludedImage);
                if (showIdColumn_) {
                    CWString idText;
                    ecu->FormatEcuId(idText);
                    list_->SetItemText(row, kIdColumn, idText.c_str());
                }
                CWString name = ecu->description;
                if (name.empty())
                    ecu->FormatEcuName(name);
                list_->SetItemText(row, typeColumn_, name.c_str());
            }
        }
    }
    UpdateOkButton();
    if (list_)
        ::SetFocus(list_->m_hWnd);
}

void CSelectEcusDlg::OnRowClick() {
    if (!list_)
        return;
    const int item = list_->GetFirstSelectedItem();
    if (item >= 0) {
        const auto id = static_cast<std::int32_t>(list_->GetItemData(item));
        SetEcuIncluded(id, !IsEcuIncluded(id));
        list_->SetItemImage(item, kCheckColumn,
                            IsEcuIncluded(id) ? kIncludedImage : kExcludedImage);
        UpdateOkButton();
    }
    // The row does not stay highlighted.
    list_->ClearSelection();
}

void CSelectEcusDlg::OnClearAll() {
    if (list_) {
        for (int item = 0; item < list_->GetItemCount(); ++item) {
            SetEcuIncluded(static_cast<std::int32_t>(list_->GetItemData(item)), FALSE);
            list_->SetItemImage(item, kCheckColumn, kExcludedImage);
        }
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
}

void CSelectEcusDlg::DestroyList() {
    if (list_ && list_->m_hWnd && ::IsWindow(list_->m_hWnd))
        ::DestroyWindow(list_->m_hWnd);
    list_.reset();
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
