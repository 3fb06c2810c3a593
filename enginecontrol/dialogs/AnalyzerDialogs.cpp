#include "AnalyzerDialogs.h"

#include "AnalyzerIds.h"
#include "AnalyzerResourceIds.h"

#include "kvatlwin/Module.h"

#include <commctrl.h>

#include <algorithm>

namespace kvanalyzer {
namespace {

constexpr UINT_PTR kEndTimer = 1;

int compareText(const std::wstring& a, const std::wstring& b) {
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()),
                          b.c_str(), static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

int compareEntries(const SnapshotEntry& a, const SnapshotEntry& b, int column) {
    switch (column) {
    case CSelectImagesDialog::kFileName:
        return compareText(a.fileName, b.fileName);
    case CSelectImagesDialog::kSource:
        return a.source < b.source ? -1 : (a.source > b.source ? 1 : 0);
    case CSelectImagesDialog::kTimestamp:
        return CompareAnalyzerDates(a.date, b.date);
    case CSelectImagesDialog::kVehicle:
        return compareText(a.vehicle, b.vehicle);
    default:
        return 0;
    }
}

} // namespace

std::wstring AnalyzerText(UINT id) {
    const wchar_t* text = nullptr;
    const int n = LoadStringW(kvatl::ModuleInstance(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return n > 0 && text ? std::wstring(text, static_cast<std::size_t>(n)) : std::wstring();
}

std::wstring SnapshotNotes(const SnapshotEntry& e) {
    std::wstring notes = e.vehicle;
    if (!e.vehicle.empty())
        notes += L" - ";
    return notes + e.notes;
}

// --- 284 --------------------------------------------------------------------

CTesterInfoDialog::CTesterInfoDialog(const TesterInfoRecord& record)
    : kvatl::CDialogImpl(IDD_ANALYZER_INFO), m_record(record) {}

BOOL CTesterInfoDialog::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                             LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (msg == WM_INITDIALOG) {
        const struct {
            int id;
            std::wstring text;
        } fields[] = {
            {IDC_INFO_TESTER_ID, FormatTesterId(m_record.testerId)},
            {IDC_INFO_APP_NAME, m_record.applicationName},
            {IDC_INFO_APP_VERSION, m_record.applicationVersion},
            {IDC_INFO_APP_DATE, FormatAnalyzerDate(m_record.applicationDate)},
            {IDC_INFO_DVOM_VERSION, m_record.dvomVersion},
            {IDC_INFO_DVOM_DATE, FormatAnalyzerDate(m_record.dvomDate)},
            {IDC_INFO_BOOT_NAME, m_record.bootName},
            {IDC_INFO_BOOT_VERSION, m_record.bootVersion},
            {IDC_INFO_BOOT_DATE, FormatAnalyzerDate(m_record.bootDate)},
        };
        for (const auto& f : fields)
            ::SetDlgItemTextW(hWnd, f.id, f.text.c_str());
        lResult = TRUE;
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// --- 285 --------------------------------------------------------------------

CSelectImagesDialog::CSelectImagesDialog(std::vector<SnapshotEntry>& entries)
    : kvatl::CDialogImpl(IDD_SELECT_IMAGES), m_entries(entries) {}

std::vector<int> CSelectImagesDialog::SortedOrder(const std::vector<SnapshotEntry>& entries,
                                                  int column, bool ascending) {
    std::vector<int> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compareEntries(entries[static_cast<std::size_t>(a)],
                                     entries[static_cast<std::size_t>(b)], column);
        return ascending ? c < 0 : c > 0;
    });
    return order;
}

int CALLBACK CSelectImagesDialog::CompareRows(LPARAM a, LPARAM b, LPARAM self) {
    auto* d = reinterpret_cast<CSelectImagesDialog*>(self);
    const int c = compareEntries(d->m_entries[static_cast<std::size_t>(a)],
                                 d->m_entries[static_cast<std::size_t>(b)], d->m_column);
    return d->m_ascending ? c : -c;
}

void CSelectImagesDialog::onInit() {
    HWND list = ::GetDlgItem(m_hWnd, IDC_IMAGE_LIST);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const struct {
        UINT text;
        int width;
    } columns[] = {{IDS_FILE_NAME, 65},
                   {IDS_SOURCE, 105},
                   {IDS_TIMESTAMP, 125},
                   {IDS_VEHICLE, 205},
                   {IDS_NOTES, 245}};
    for (int i = 0; i < 5; ++i) {
        std::wstring heading = AnalyzerText(columns[i].text);
        LVCOLUMNW c{};
        c.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        c.fmt = LVCFMT_LEFT;
        c.cx = columns[i].width;
        c.pszText = heading.data();
        c.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
    }
    const std::wstring internal = AnalyzerText(IDS_INTERNAL_MEMORY);
    const std::wstring card = AnalyzerText(IDS_COMPACTFLASH);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const SnapshotEntry& e = m_entries[i];
        std::wstring texts[5] = {e.fileName, e.source == 1 ? internal : card,
                                 FormatAnalyzerDate(e.date), e.vehicle, e.notes};
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = texts[0].data();
        item.lParam = static_cast<LPARAM>(i);
        const int row = static_cast<int>(
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        for (int sub = 1; sub < 5; ++sub) {
            LVITEMW s{};
            s.iSubItem = sub;
            s.pszText = texts[sub].data();
            SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&s));
        }
    }
    // Newest first.
    m_column = kTimestamp;
    m_ascending = false;
    ListView_SortItems(list, &CSelectImagesDialog::CompareRows, reinterpret_cast<LPARAM>(this));
    updateStart();
}

void CSelectImagesDialog::sortBy(int column) {
    if (column == kNotes)
        return;
    if (column == m_column)
        m_ascending = !m_ascending;
    m_column = column;
    ListView_SortItems(::GetDlgItem(m_hWnd, IDC_IMAGE_LIST), &CSelectImagesDialog::CompareRows,
                       reinterpret_cast<LPARAM>(this));
}

void CSelectImagesDialog::updateStart() {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK),
                   ListView_GetSelectedCount(::GetDlgItem(m_hWnd, IDC_IMAGE_LIST)) > 0);
}

void CSelectImagesDialog::start() {
    HWND list = ::GetDlgItem(m_hWnd, IDC_IMAGE_LIST);
    if (ListView_GetSelectedCount(list) == 0)
        return;
    for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list, row, LVNI_SELECTED)) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        if (item.lParam >= 0 && static_cast<std::size_t>(item.lParam) < m_entries.size())
            m_entries[static_cast<std::size_t>(item.lParam)].selected = 1;
    }
    EndDialog(IDOK);
}

BOOL CSelectImagesDialog::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                               LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        onInit();
        lResult = TRUE;
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            start();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
        if (nm->idFrom != IDC_IMAGE_LIST)
            return FALSE;
        if (nm->code == LVN_COLUMNCLICK)
            sortBy(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
        else if (nm->code == LVN_ITEMCHANGED)
            updateStart();
        else if (nm->code == NM_DBLCLK)
            start();
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// --- 286 --------------------------------------------------------------------

CUploadImagesDialog::CUploadImagesDialog(std::vector<SnapshotEntry>& entries,
                                         AnalyzerLinkTargets& targets, IUploadObserver* observer)
    : kvatl::CDialogImpl(IDD_UPLOADING_IMAGES), m_entries(entries), m_targets(targets),
      m_observer(observer) {}

std::vector<int> CUploadImagesDialog::FetchOrder(const std::vector<SnapshotEntry>& entries) {
    std::vector<int> order;
    for (int source : {1, 2})
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].selected && (entries[i].source == 1) == (source == 1))
                order.push_back(static_cast<int>(i));
    return order;
}

void CUploadImagesDialog::fetch(int position) {
    m_position = position;
    const SnapshotEntry& e =
        m_entries[static_cast<std::size_t>(m_order[static_cast<std::size_t>(position)])];
    const std::wstring status = AnalyzerText(IDS_UPLOADING_FILE) + L" " + e.fileName + L"...";
    ::SetDlgItemTextW(m_hWnd, IDC_UPLOAD_STATUS, status.c_str());
    ::UpdateWindow(m_hWnd);
    if (HWND io = m_targets.ioWindow.load())
        PostMessageW(io, LM_FILE, 0, reinterpret_cast<LPARAM>(&e));
    else
        PostMessageW(m_hWnd, CM_FILE_DONE, 0, kFileFailed); // no link to ask
}

void CUploadImagesDialog::onInit() {
    m_cancel = false;
    m_ending = false;
    m_kind = 0;
    m_code = 0;
    m_targets.uploadDialog = m_hWnd;
    m_order = FetchOrder(m_entries);
    HWND progress = ::GetDlgItem(m_hWnd, IDC_UPLOAD_PROGRESS);
    SendMessageW(progress, PBM_SETRANGE32, 0, static_cast<LPARAM>(2 * m_order.size()));
    SendMessageW(progress, PBM_SETPOS, 0, 0);
    if (m_order.empty()) {
        finish(IDOK);
        return;
    }
    fetch(0);
}

void CUploadImagesDialog::finish(INT_PTR result) {
    m_targets.uploadDialog = nullptr;
    ::KillTimer(m_hWnd, kEndTimer);
    EndDialog(result);
}

void CUploadImagesDialog::onFileDone(WPARAM code, LPARAM kind) {
    if (m_ending)
        return;
    if (m_cancel) {
        finish(IDCANCEL);
        return;
    }
    if (kind != kFileDecoded) {
        m_kind = kind;
        m_code = code;
        finish(IDOK);
        return;
    }
    HWND progress = ::GetDlgItem(m_hWnd, IDC_UPLOAD_PROGRESS);
    const SnapshotEntry& e =
        m_entries[static_cast<std::size_t>(m_order[static_cast<std::size_t>(m_position)])];
    SendMessageW(progress, PBM_DELTAPOS, 1, 0);
    if (m_observer)
        m_observer->OnFileDecoded(e, SnapshotNotes(e));
    if (m_cancel) {
        finish(IDCANCEL);
        return;
    }
    if (static_cast<std::size_t>(m_position + 1) < m_order.size()) {
        SendMessageW(progress, PBM_DELTAPOS, 1, 0);
        fetch(m_position + 1);
        return;
    }
    // The last file: the bar shows its end a moment before the dialog goes.
    SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(2 * m_order.size()), 0);
    m_ending = true;
    ::SetTimer(m_hWnd, kEndTimer, kEndPauseMs, nullptr);
}

BOOL CUploadImagesDialog::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                               LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        onInit();
        lResult = TRUE;
        return TRUE;
    case CM_FILE_DONE:
        onFileDone(wParam, lParam);
        return TRUE;
    case WM_TIMER:
        if (wParam != kEndTimer)
            return FALSE;
        finish(IDOK);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            finish(IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// --- 288 --------------------------------------------------------------------

CUploadModeDialog::CUploadModeDialog() : kvatl::CDialogImpl(IDD_UPLOAD_MODE) {}

BOOL CUploadModeDialog::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM,
                                             LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    if (msg == WM_INITDIALOG) {
        lResult = TRUE;
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(IDOK);
        return TRUE;
    }
    return FALSE;
}

INT_PTR RunSnapshotSelection(HWND owner, std::vector<SnapshotEntry>& entries, bool valid) {
    if (!valid) {
        MessageBoxW(owner, AnalyzerText(IDS_RESPONSE_NOT_VALID).c_str(),
                    AnalyzerText(IDS_RESPONSE_CAPTION).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return IDCANCEL;
    }
    if (entries.empty()) {
        MessageBoxW(owner, AnalyzerText(IDS_NO_IMAGES).c_str(),
                    AnalyzerText(IDS_SNAPSHOT_UPLOAD).c_str(), MB_OK);
        return IDCANCEL;
    }
    CSelectImagesDialog dialog(entries);
    return dialog.DoModal(owner);
}

void ShowAnalyzerStatus(HWND owner, WPARAM status, UINT caption) {
    const std::wstring title = AnalyzerText(caption);
    switch (status) {
    case 1:
        MessageBoxW(owner, AnalyzerText(IDS_NOT_ENOUGH_MEMORY).c_str(), title.c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    case 3:
        MessageBoxW(owner, AnalyzerText(IDS_FILE_NOT_PRESENT).c_str(), title.c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    case 5: {
        CUploadModeDialog dialog;
        dialog.DoModal(owner);
        return;
    }
    default: {
        const std::wstring text =
            AnalyzerText(IDS_TESTER_ERROR_CODE) + L"\n\n" + std::to_wstring(status);
        MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    }
}

} // namespace kvanalyzer
