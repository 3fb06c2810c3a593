#include "DiagnosticsInfo.h"

#include "RecordItemThread.h"
#include "RecordThreadMessages.h"
#include "documents/ViewerControls.h"

#include "frame/FrameMessages.h"
#include "documents/KelvarinDocArchDoc.h"
#include "areas/kelvarin_ids.h"

#include "kvcom/Bstr.h"

#include <olectl.h>

#include <vector>

namespace {

constexpr long kColumnWidth = 2500;
constexpr short kAlignLeftCenter = 1;
constexpr short kAlignCenterCenter = 4;
constexpr short kSortNumericDescending = 4;
constexpr size_t kNoteBufferSize = 32768;

// A 16 x 16 bitmap of the program's resources as an OLE picture; null when
// the bitmap is missing.
kvcom::com_ptr<IDispatch> LoadPicture(UINT bitmapId) {
    kvcom::com_ptr<IDispatch> picture;
    if (!bitmapId)
        return picture;
    auto bitmap = static_cast<HBITMAP>(::LoadImage(
        AfxGetResourceHandle(), MAKEINTRESOURCE(bitmapId), IMAGE_BITMAP, 16, 16, LR_DEFAULTCOLOR));
    if (!bitmap)
        return picture;
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = bitmap;
    if (FAILED(::OleCreatePictureIndirect(&desc, IID_IDispatch, TRUE, picture.put_void()))) {
        ::DeleteObject(bitmap);
        picture.reset();
    }
    return picture;
}

bool IsNoteProgId(const CString& progId) {
    return progId.CompareNoCase(kNotepaneProgId) == 0;
}

} // namespace

int CDiagnosticsInfo::s_timerCounter = 0;

CDiagnosticsInfo::CDiagnosticsInfo() : m_timerId(static_cast<UINT_PTR>(++s_timerCounter)) {
    MapMessage(WM_TIMER, &CDiagnosticsInfo::OnTimerMessage);
    MapMessage(WM_SETFOCUS, &CDiagnosticsInfo::OnFocusMessage);
    MapMessage(WM_KILLFOCUS, &CDiagnosticsInfo::OnFocusMessage);
    MapMessage(WM_HELP, &CDiagnosticsInfo::OnHelpMessage);
}

CDiagnosticsInfo::~CDiagnosticsInfo() {
    if (m_hWnd)
        KillTimer(m_timerId);
    // The threads end (or are given up) before the rows they show go.
    if (m_threads)
        m_threads->CloseAllRecordThreads(CRecordThreads::kCloseWithoutSaving);
    m_threads.reset();
    m_rows.clear();
    if (m_hidden.m_hWnd)
        m_hidden.DestroyWindow();
}

BOOL CDiagnosticsInfo::Create(CWnd* page, UINT id, CKelvarinDocArchDoc* document) {
    if (!page || !SubclassDlgItem(id, page))
        return FALSE;
    m_pPage = page;
    m_pDocument = document;
    try {
        SetBackColor(RGB(255, 255, 255));
        SetForeColor(RGB(0, 0, 0));
        SetBackColorSel(kSelectionFocused);
        SetForeColorSel(RGB(255, 255, 255));
        m_font.CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Verdana");
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
        SetFixedRows(1);
        SetFixedCols(0);
        SetRows(2);
        SetCols(kColumns);
        SetColumnHeader(0, IDS_COLUMN_POSITION, 0);
        SetColumnHeader(1, IDS_COLUMN_TIMESTAMP, 0);
        SetColumnPicture(2, IDB_RECORD_CHECK);
        SetColumnHeader(3, IDS_COLUMN_RECORD_TYPE, kColumnWidth);
        SetColumnHeader(4, IDS_COLUMN_ORIGIN, kColumnWidth);
        SetColumnHeader(5, IDS_COLUMN_DATE_TIME, kColumnWidth);
        SetColumnHeader(6, IDS_COLUMN_TECHNICIAN, kColumnWidth);
        SetColumnHeader(7, IDS_MAIL_RECORD_NOTE, kColumnWidth);
        // The placeholder row: no record.
        SetRow(1);
        SetCol(0);
        SetText("-1");
        SetCol(1);
        SetText("0");
    } catch (...) {
        return FALSE;
    }
    m_hidden.CreateEx(0, "STATIC", "Hidden", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0,
                      0, m_hWnd, nullptr);
    return TRUE;
}

void CDiagnosticsInfo::SetRecordParent(HWND parent) {
    if (m_threads)
        return;
    m_threads = std::make_unique<CRecordThreads>(m_pDocument, parent, m_hidden.m_hWnd, this);
    for (auto& [id, row] : m_rows)
        m_threads->AddRow(row.get());
}

void CDiagnosticsInfo::SetNoteControl(INotepaneCtrl* notes) {
    m_notes = kvcom::com_ptr<INotepaneCtrl>(notes);
}

void CDiagnosticsInfo::SetColumnHeader(long column, UINT stringId, long width) {
    CString text;
    text.LoadString(stringId);
    SetRow(0);
    SetCol(column);
    SetColWidth(column, width);
    SetText(text);
    SetCellAlignment(kAlignCenterCenter);
}

void CDiagnosticsInfo::SetColumnPicture(long column, UINT bitmapId) {
    SetRow(0);
    SetCol(column);
    SetCellPictureAlignment(kAlignCenterCenter);
    m_checkPicture = LoadPicture(bitmapId);
    if (m_checkPicture)
        SetRefCellPicture(m_checkPicture.get());
    SetColWidth(column, GetRowHeight(0));
}

int CDiagnosticsInfo::AddRecordRow(int recordId, CRecordItemInfo* header) {
    if (!InsertRecordRow(recordId, header))
        return -1;
    SortRows();
    return 1;
}

void CDiagnosticsInfo::AddRecordRows(const std::vector<std::pair<int, CRecordItemInfo*>>& records) {
    if (records.empty() || !m_hWnd)
        return;
    // One sort and one redraw for the lot: the order comes out the same.
    bool redraw = true;
    try {
        redraw = GetRedraw() != FALSE;
        SetRedraw(FALSE);
    } catch (...) {
    }
    for (const auto& [id, header] : records)
        InsertRecordRow(id, header);
    SortRows();
    try {
        SetRedraw(redraw ? TRUE : FALSE);
    } catch (...) {
    }
}

bool CDiagnosticsInfo::InsertRecordRow(int recordId, CRecordItemInfo* header) {
    if (!header || !m_hWnd || m_rows.count(recordId))
        return false;
    auto row = std::make_unique<CDiagnosticsRecordRow>();
    row->SetFromInfo(recordId, header);
    try {
        _variant_t first(1L);
        AddItem("", first);
        if (GetRows() == 3 && m_rows.empty())
            RemoveItem(1); // the placeholder row takes the first record
        SetLeftCol(0);
        WriteRow(1, *row);
    } catch (...) {
        return false;
    }
    CDiagnosticsRecordRow* added = row.get();
    m_rows[recordId] = std::move(row);
    if (m_threads)
        m_threads->AddRow(added);
    return true;
}

void CDiagnosticsInfo::SortRows() {
    try {
        SetCol(1);
        SetSort(kSortNumericDescending);
        SetLeftCol(0);
        if (m_selectedRow >= 1 && m_selectedRecordId >= 0) {
            const long found = FindGridRow(m_selectedRecordId);
            if (found >= 1) {
                m_openRow = m_selectedRow = found;
                SelectRow();
            }
        }
    } catch (...) {
    }
}

void CDiagnosticsInfo::WriteRow(long gridRow, const CDiagnosticsRecordRow& row) {
    CString text;
    SetRow(gridRow);
    SetCol(0);
    text.Format("%d", row.GetRecordId());
    SetText(text);
    SetCol(1);
    SetText(row.GetSortKeyText());
    ShowCheck(gridRow, row);
    SetRow(gridRow);
    SetCol(3);
    SetText(row.GetRecordTypeText());
    SetCellAlignment(kAlignLeftCenter);
    if (const UINT kind = row.GetKindBitmap()) {
        auto& picture = m_kindPictures[kind];
        if (!picture)
            picture = LoadPicture(kind);
        if (picture) {
            SetCellPictureAlignment(kAlignLeftCenter);
            SetRefCellPicture(picture.get());
        }
    }
    const CString cells[] = {row.GetEquipmentId(), row.GetTimeText(), row.GetTechnician(),
                             row.GetNoteFirstLine()};
    for (long col = 4; col < kColumns; ++col) {
        SetCol(col);
        SetText(cells[col - 4]);
        SetCellAlignment(kAlignLeftCenter);
    }
}

void CDiagnosticsInfo::ShowCheck(long gridRow, const CDiagnosticsRecordRow& row) {
    SetRow(gridRow);
    SetCol(2);
    SetCellPictureAlignment(kAlignCenterCenter);
    if (row.IsChecked() && m_checkPicture)
        SetRefCellPicture(m_checkPicture.get());
}

CDiagnosticsRecordRow* CDiagnosticsInfo::GetRowAt(long gridRow) {
    try {
        const long rowSel = GetRowSel();
        SetRow(gridRow);
        SetCol(0);
        const int id = atoi(GetText());
        SetRowSel(rowSel);
        if (id < 0)
            return nullptr;
        auto it = m_rows.find(id);
        return it == m_rows.end() ? nullptr : it->second.get();
    } catch (...) {
        return nullptr;
    }
}

long CDiagnosticsInfo::FindGridRow(int recordId) {
    const long rows = GetRows();
    for (long r = 1; r < rows; ++r) {
        SetRow(r);
        SetCol(0);
        if (atoi(GetText()) == recordId)
            return r;
    }
    return -1;
}

CDiagnosticsRecordRow* CDiagnosticsInfo::SelectedRecordRow() const {
    auto it = m_rows.find(m_selectedRecordId);
    return it == m_rows.end() ? nullptr : it->second.get();
}

void CDiagnosticsInfo::SelectRow() {
    try {
        if (m_selectedRow < 1 || m_selectedRow >= GetRows())
            return;
        SetRow(m_selectedRow);
        SetCol(0);
        SetRowSel(m_selectedRow);
        SetColSel(kColumns - 1);
    } catch (...) {
    }
}

void CDiagnosticsInfo::EnsureSelectedRowVisible() {
    try {
        const long rows = GetRows();
        if (m_selectedRow >= rows || m_selectedRow < 1 || GetRowIsVisible(m_selectedRow))
            return;
        if (m_selectedRow < GetTopRow()) {
            SetTopRow(m_selectedRow);
            return;
        }
        // A pane too low to show any row (or a hidden list) never shows it:
        // the steps end at the last row.
        for (long top = GetTopRow() + 2; !GetRowIsVisible(m_selectedRow); top += 2) {
            SetTopRow(std::min(top, rows - 1));
            if (top >= rows - 1)
                break;
        }
    } catch (...) {
    }
}

void CDiagnosticsInfo::SelectFirstRow() {
    if (m_rows.empty())
        return;
    m_lastButton = 1;
    if (m_selectedRow < 1)
        m_selectedRow = 1;
    SelectRow();
    OpenSelectedRecord();
}

void CDiagnosticsInfo::ArmOpenTimer() {
    try {
        m_selectedRow = GetRowSel();
    } catch (...) {
        return;
    }
    CDiagnosticsRecordRow* row = GetRowAt(m_selectedRow);
    m_selectedRecordId = row ? row->GetRecordId() : -1;
    SelectRow();
    m_busy = true;
    const bool live = row && m_threads && m_threads->IsThreadAlive(*row);
    SetTimer(m_timerId, live ? kReopenDelayMs : kOpenDelayMs);
}

LRESULT CDiagnosticsInfo::OnTimerMessage(WPARAM wParam, LPARAM) {
    if (wParam != m_timerId)
        return Default();
    KillTimer(m_timerId);
    OpenSelectedRecord();
    m_busy = false;
    return 0;
}

LRESULT CDiagnosticsInfo::OnFocusMessage(WPARAM, LPARAM) {
    const LRESULT result = Default();
    SelectRow();
    try {
        SetBackColorSel(::GetFocus() == m_hWnd || ::IsChild(m_hWnd, ::GetFocus())
                            ? kSelectionFocused
                            : kSelectionUnfocused);
    } catch (...) {
    }
    return result;
}

void CDiagnosticsInfo::OpenSelectedRecord() {
    CDiagnosticsRecordRow* row = GetRowAt(m_selectedRow);
    if (!row) {
        if (m_threads)
            m_threads->HideAllControls();
        ShowRecordNotes(nullptr);
        return;
    }
    m_selectedRecordId = row->GetRecordId();
    m_openRow = m_selectedRow;
    if (!m_threads || !m_threads->OpenRecord(*row))
        ShowRecordNotes(nullptr);
}

void CDiagnosticsInfo::CheckAllRecords(bool checked) {
    for (auto& [id, row] : m_rows) {
        row->SetChecked(checked);
        const long gridRow = FindGridRow(id);
        if (gridRow < 1)
            continue;
        try {
            if (checked)
                ShowCheck(gridRow, *row);
            else
                WriteRowAgain(gridRow, *row);
        } catch (...) {
        }
    }
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(TRUE);
}

int CDiagnosticsInfo::GetCheckedCount() const {
    int count = 0;
    for (const auto& [id, row] : m_rows)
        count += row->IsChecked() ? 1 : 0;
    return count;
}

void CDiagnosticsInfo::WriteRowAgain(long gridRow, const CDiagnosticsRecordRow& row) {
    // The grid keeps a cell's picture until its row goes: a fresh row in its place.
    _variant_t at(gridRow);
    AddItem("", at);
    RemoveItem(gridRow + 1);
    WriteRow(gridRow, row);
}

void CDiagnosticsInfo::OnMouseDown(short button, short shift, long x, long y) {
    if (m_busy)
        return;
    m_lastButton = button == 2 ? 2 : (button == 1 ? 1 : 0);
    if (button == 1) {
        try {
            if (GetMouseCol() == 2) {
                const long gridRow = GetMouseRow();
                if (CDiagnosticsRecordRow* row = GetRowAt(gridRow)) {
                    row->SetChecked(!row->IsChecked());
                    if (row->IsChecked())
                        ShowCheck(gridRow, *row);
                    else
                        WriteRowAgain(gridRow, *row);
                    if (m_pDocument)
                        m_pDocument->SetModifiedFlag(TRUE);
                    SetRow(gridRow);
                    SetRowSel(gridRow);
                }
            }
        } catch (...) {
            return;
        }
        ArmOpenTimer();
    } else if (button == 2 && m_pPage) {
        m_pPage->PostMessage(WM_RBUTTONDOWN, static_cast<WPARAM>(shift),
                             MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
}

void CDiagnosticsInfo::OnKeyDown(short* key, short) {
    if (!key)
        return;
    try {
        switch (*key) {
        case VK_RETURN:
            *key = 0;
            if (m_lastButton == 1 && m_pPage)
                m_pPage->PostMessage(WM_USER + 104, 1, 0);
            return;
        case VK_UP:
        case VK_DOWN: {
            const bool up = *key == VK_UP;
            *key = 0; // the list moves the selection, not the grid
            const long rows = GetRows();
            long current = GetRowSel();
            if (current < 1)
                current = 1;
            if ((up && current <= 1) || (!up && current >= rows - 1)) {
                ::MessageBeep(MB_ICONERROR);
            } else {
                m_selectedRow = current + (up ? -1 : 1);
                SelectRow();
                EnsureSelectedRowVisible();
            }
            ArmOpenTimer();
            return;
        }
        case VK_DELETE:
            *key = 0;
            if (CanDeleteRecord())
                DeleteSelectedRecord();
            return;
        default:
            break;
        }
    } catch (...) {
        return;
    }
}

bool CDiagnosticsInfo::CanDeleteRecord() {
    if (m_busy || !m_threads)
        return false;
    long rowSel = -1;
    try {
        rowSel = GetRowSel();
    } catch (...) {
        return false;
    }
    CDiagnosticsRecordRow* row = rowSel >= 1 ? GetRowAt(rowSel) : nullptr;
    if (!row || row->GetRecordDataType() == -1)
        return false;
    return m_threads->CanDeleteRecord(*row);
}

bool CDiagnosticsInfo::DeleteSelectedRecord() {
    if (m_busy || !m_threads)
        return false;
    long gridRow = -1;
    try {
        gridRow = GetRowSel();
    } catch (...) {
        return false;
    }
    CDiagnosticsRecordRow* row = gridRow >= 1 ? GetRowAt(gridRow) : nullptr;
    if (!row || !m_threads->DeleteRecord(*row, true))
        return false;
    const int recordId = row->GetRecordId();
    try {
        if (GetRows() == 2) {
            _variant_t second(2L);
            AddItem("", second);
        }
        RemoveItem(gridRow);
    } catch (...) {
    }
    m_openRow = m_selectedRow = -1;
    m_selectedRecordId = -1;
    m_threads->RemoveRow(recordId);
    m_rows.erase(recordId);
    long next = -1;
    try {
        const long rows = GetRows();
        next = rows == 2 ? 1 : (gridRow < rows ? gridRow : rows - 1);
        if (GetRowAt(next) == nullptr) {
            // The empty row left by the last record carries no record.
            SetRow(next);
            SetCol(0);
            SetText("-1");
        }
    } catch (...) {
    }
    if (next > 0 && GetRowAt(next)) {
        m_selectedRow = next;
        SelectRow();
        m_lastButton = 1;
        OpenSelectedRecord();
    } else {
        ShowRecordNotes(nullptr);
    }
    return true;
}

bool CDiagnosticsInfo::CloseAllRecordThreads(int mode) {
    return !m_threads || m_threads->CloseAllRecordThreads(mode);
}

void CDiagnosticsInfo::SetVerticalToolbarState(int state) {
    if (m_threads)
        m_threads->SetVerticalToolbarState(state);
}

void CDiagnosticsInfo::ShowRecordNotes(CDiagnosticsRecordRow* row) {
    if (!m_notes)
        return;
    CString note;
    if (row && row->GetThread() && !IsNoteProgId(row->GetProgId()) && m_threads &&
        m_threads->ReadNote(*row, note)) {
        m_notes->put_Notes(kvcom::Bstr(KvWideFromAnsi(note).GetString()).get());
        m_notes->put_ReadOnly(FALSE);
        return;
    }
    m_notes->put_Notes(kvcom::Bstr(L"").get());
    m_notes->put_ReadOnly(TRUE);
}

void CDiagnosticsInfo::OnNotesChanged() {
    CDiagnosticsRecordRow* row = SelectedRecordRow();
    if (!row || !m_notes || !row->GetThread() || IsNoteProgId(row->GetProgId()))
        return;
    kvcom::unique_bstr wide;
    if (FAILED(m_notes->get_Notes(wide.put())))
        return;
    // The note as the file keeps it: the system code page, at most 32767 characters.
    std::vector<char> buffer(kNoteBufferSize, '\0');
    if (wide.get() && *wide.get())
        ::WideCharToMultiByte(CP_ACP, 0, wide.get(), -1, buffer.data(),
                              static_cast<int>(buffer.size() - 1), nullptr, nullptr);
    const CString text(buffer.data());
    if (!row->GetThread()->SedAdaze(text))
        return;
    row->SetNote(text);
    const long gridRow = FindGridRow(row->GetRecordId());
    if (gridRow >= 1)
        UpdateNoteCell(gridRow, *row);
    if (m_pDocument)
        m_pDocument->SetRecordItemDescription(row->GetRecordId(), text);
}

void CDiagnosticsInfo::UpdateNoteCell(long gridRow, const CDiagnosticsRecordRow& row) {
    try {
        const long oldRow = GetRow(), oldCol = GetCol();
        SetRow(gridRow);
        SetCol(kColumns - 1);
        SetText(row.GetNoteFirstLine());
        SetCellAlignment(kAlignLeftCenter);
        SetRow(oldRow);
        SetCol(oldCol);
    } catch (...) {
    }
    SelectRow();
}

void CDiagnosticsInfo::OnRecordReady(CDiagnosticsRecordRow& row) {
    if (row.GetRecordId() == m_selectedRecordId)
        ShowRecordNotes(&row);
}

void CDiagnosticsInfo::OnRecordStartFailed(CDiagnosticsRecordRow& row) {
    if (row.GetRecordId() == m_selectedRecordId)
        ShowRecordNotes(nullptr);
}

void CDiagnosticsInfo::OnRecordDead(CDiagnosticsRecordRow& row) {
    if (row.GetRecordId() == m_selectedRecordId)
        ShowRecordNotes(nullptr);
}

void CDiagnosticsInfo::OnToolbarStateChanged(int state) {
    // Posted, so that the frame never calls back into the threads while they tell it.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_KV_VERTICAL_TOOLBAR, static_cast<WPARAM>(state), 0);
}

void CDiagnosticsInfo::OnTakeFocus() {
    if (!m_hWnd || !IsWindowVisible())
        return;
    SetFocus();
    SelectRow();
}
