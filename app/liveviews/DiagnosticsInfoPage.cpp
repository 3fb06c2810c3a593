#include "DiagnosticsInfoPage.h"

#include "documents/ViewerControls.h"

#include "documents/KelvarinDocArchDoc.h"
#include "areas/kelvarin_ids.h"

#include "kvcom/Bstr.h"
#include "kvui/COleControlSite.h"

#include <olectl.h>

CDiagnosticsInfoPage::CDiagnosticsInfoPage(CKelvarinDocArchDoc* document)
    : CDialog(IDD_DIAGNOSTICS_PAGE), m_pDocument(document) {
    MapEvent(IDC_DIAGNOSTICS_LIST, DISPID_MOUSEDOWN, &CDiagnosticsInfoPage::OnGridMouseDown);
    MapEvent(IDC_DIAGNOSTICS_LIST, DISPID_KEYDOWN, &CDiagnosticsInfoPage::OnGridKeyDown);
    MapEvent(IDC_DIAGNOSTICS_NOTES, NOTEEV_OnDataChange, &CDiagnosticsInfoPage::OnNoteDataChange);
    MapLayoutMessages();
}

CDiagnosticsInfoPage::~CDiagnosticsInfoPage() {
    if (m_pDocument && m_pDocument->GetDiagnosticsPage()->GetRecordList() == this)
        m_pDocument->GetDiagnosticsPage()->SetRecordList(nullptr);
    m_list.CloseAllRecordThreads(CRecordThreads::kCloseWithoutSaving);
}

void CDiagnosticsInfoPage::OnDestroy() {
    // The record threads end (or are given up, their windows taken out of
    // the page) before the record frame goes: destroying a window waits for
    // the windows of other threads inside it.
    m_list.CloseAllRecordThreads(CRecordThreads::kCloseWithoutSaving);
    if (m_pDocument && m_pDocument->GetDiagnosticsPage()->GetRecordList() == this)
        m_pDocument->GetDiagnosticsPage()->SetRecordList(nullptr);
    CDialog::OnDestroy();
}

BOOL CDiagnosticsInfoPage::CreatePage(CWnd* parent) {
    return Create(IDD_DIAGNOSTICS_PAGE, parent);
}

BOOL CDiagnosticsInfoPage::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText("Diagnostics");
    if (!m_list.Create(this, IDC_DIAGNOSTICS_LIST, m_pDocument)) {
        AfxMessageBox(IDS_DIAGNOSTICS_LIST_FAILED, MB_OK | MB_ICONERROR);
        return TRUE;
    }
    m_frame.SubclassDlgItem(IDC_DIAGNOSTICS_RECORD_FRAME, this);
    m_listBar.SubclassDlgItem(IDC_DIAGNOSTICS_LIST_SPLITTER, this);
    m_notesBar.SubclassDlgItem(IDC_DIAGNOSTICS_NOTES_SPLITTER, this);
    m_banner.SubclassDlgItem(IDC_DIAGNOSTICS_BANNER, this);
    m_list.SetRecordParent(m_frame.m_hWnd);
    if (CWnd* notes = GetDlgItem(IDC_DIAGNOSTICS_NOTES))
        if (COleControlSite* site = COleControlSite::FromHandle(notes->m_hWnd))
            if (IUnknown* control = site->GetControlUnknown())
                control->QueryInterface(IID_INotepaneCtrl, m_notes.put_void());
    m_list.SetNoteControl(m_notes.get());
    GetTransfer();
    m_list.ShowRecordNotes(nullptr);
    if (m_pDocument) {
        m_list.SetVerticalToolbarState(m_pDocument->GetVerticalToolbarState());
        LoadRecords();
        m_pDocument->GetDiagnosticsPage()->SetRecordList(this);
    }
    m_sizeCursor = ::LoadCursor(nullptr, IDC_SIZENS);
    m_arrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // The stored layout reaches the page after it is made: the first layout
    // waits for it.
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    PostMessage(WM_KV_DIAGNOSTICS_FIRST_LAYOUT);
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    return TRUE;
}

void CDiagnosticsInfoPage::LoadRecords() {
    if (!m_pDocument || !m_list.m_hWnd)
        return;
    m_pDocument->ResetRecordIterator();
    std::vector<std::pair<int, CRecordItemInfo*>> records;
    int id = -1;
    CRecordItemInfo* header = nullptr;
    while (m_pDocument->HasNextRecordItem() && m_pDocument->GetNextRecordItem(id, header))
        if (!m_list.HasRow(id))
            records.emplace_back(id, header);
    m_list.AddRecordRows(records);
}

void CDiagnosticsInfoPage::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    ComputeLayout();
    ApplyLayout();
}

void CDiagnosticsInfoPage::OnRecordFiled(int recordId, CRecordItemInfo* header) {
    m_list.AddRecordRow(recordId, header);
    // A list sized to its rows grows by the new one.
    if (m_layout.autoResize)
        PostMessage(WM_SIZE, SIZE_RESTORED, 0);
}

bool CDiagnosticsInfoPage::SaveRecords() {
    return m_list.CloseAllRecordThreads(CRecordThreads::kSaveAndKeep);
}

BOOL CDiagnosticsInfoPage::IsListFocused() const {
    const HWND focus = ::GetFocus();
    return m_list.m_hWnd && focus && (focus == m_list.m_hWnd || ::IsChild(m_list.m_hWnd, focus));
}

CString CDiagnosticsInfoPage::GetNoteText() {
    kvcom::unique_bstr text;
    if (!m_notes || FAILED(m_notes->get_Notes(text.put())) || !text.get())
        return CString();
    return KvAnsiFromWide(text.get());
}

void CDiagnosticsInfoPage::OnGridMouseDown(short button, short shift, long x, long y) {
    m_list.OnMouseDown(button, shift, x, y);
}

void CDiagnosticsInfoPage::OnGridKeyDown(short* key, short shift) {
    m_list.OnKeyDown(key, shift);
}

void CDiagnosticsInfoPage::OnNoteDataChange() {
    m_list.OnNotesChanged();
}
