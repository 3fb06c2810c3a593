#include "MemoDlg.h"

#include "documents/ViewerControls.h"

#include "areas/kelvarin_ids.h"
#include "../shell/PathFunctions.h"
#include "../shell/TextFunctions.h"

#include "DiagnosticContract.h"
#include "kvcom/Bstr.h"
#include "kvui/COleDispatchDriver.h"

namespace {

constexpr int kTechnicianShown = 50;

CString AnsiOf(BSTR text) {
    return CString(text ? text : L"");
}

} // namespace

CNotepaneDlg::CNotepaneDlg(CWnd* ownerPage)
    : CDialog(IDD_MEMO, ownerPage), m_pOwnerPage(ownerPage) {
    MapCommand(IDC_MEMO_ADD, &CNotepaneDlg::OnAddToDocument);
    MapCommand(IDCANCEL, &CNotepaneDlg::OnCancelMemo);
    MapEvent(IDC_MEMO_NOTE, NOTEEV_OnDataChange, &CNotepaneDlg::OnDataChange);
    MapMessage(WM_HELP, &CNotepaneDlg::OnHelp);
}

CNotepaneDlg::~CNotepaneDlg() = default;

void CNotepaneDlg::SetOwnerPage(CWnd* page) {
    m_pOwnerPage = page;
    m_pParentWnd = page;
    if (m_hWnd && page && page->m_hWnd)
        ::SetParent(m_hWnd, page->m_hWnd);
}

void CNotepaneDlg::Clear() {
    HRESULT hr = m_note ? viewer::Call(m_note.get(), L"Clear") : E_POINTER;
    if (FAILED(hr))
        throw COleException(hr);
}

void CNotepaneDlg::SedAdaze(const CString& text) {
    if (m_note)
        viewer::PutText(m_note.get(), L"Notes", KvWideFromAnsi(text));
}

CString CNotepaneDlg::GedAdaze() const {
    kvcom::unique_bstr text;
    if (!m_note || FAILED(viewer::GetText(m_note.get(), L"Notes", text.put())))
        return CString();
    return AnsiOf(text.get());
}

CString CNotepaneDlg::GetTechnician() const {
    kvcom::unique_bstr text;
    if (!m_note || FAILED(viewer::GetText(m_note.get(), L"Technician", text.put())))
        return CString();
    return AnsiOf(text.get());
}

BOOL CNotepaneDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    m_note.reset();
    if (m_noteWnd.CreateControl(kNotepaneClsid, nullptr, WS_CHILD | WS_VISIBLE, client, this,
                                IDC_MEMO_NOTE))
        m_note = kvcom::com_ptr<IUnknown>(m_noteWnd.GetControlUnknown());
    if (m_note) {
        ::SetWindowPos(m_noteWnd.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::EnableWindow(GetDlgItemHandle(IDC_MEMO_ADD), FALSE);
        PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
    return TRUE;
}

void CNotepaneDlg::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    if (!m_note)
        return;
    CString technician = m_technician;
    if (technician.GetLength() > kTechnicianShown)
        technician = technician.Left(kTechnicianShown) + "...";
    viewer::PutText(m_note.get(), L"Technician", KvWideFromAnsi(technician));
    CString caption;
    caption.LoadString(IDS_MEMO_CAPTION);
    CString shown = GetTechnician();
    if (!shown.IsEmpty())
        caption += " - " + shown;
    DATE stamp = 0;
    kvcom::com_ptr<IDiagnosticResult> result;
    if (SUCCEEDED(m_note->QueryInterface(IID_IDiagnosticResult, result.put_void())) &&
        SUCCEEDED(result->GetTimeStamp(&stamp)))
        caption += " - " + FormatDateTime(COleDateTime(stamp));
    SetWindowText(caption);
}

void CNotepaneDlg::OnDataChange() {
    ::EnableWindow(GetDlgItemHandle(IDC_MEMO_ADD), !GedAdaze().IsEmpty());
}

void CNotepaneDlg::FileMemo() {
    if (m_pOwnerPage && m_pOwnerPage->m_hWnd)
        m_pOwnerPage->SendMessage(kFileMemoMessage);
}

void CNotepaneDlg::OnAddToDocument() {
    if (!m_note) { // only the buttons: there is nothing to file
        EndDialog(IDOK);
        return;
    }
    if (GedAdaze().IsEmpty())
        return; // the button is disabled then; Enter must not file either
    FileMemo();
    EndDialog(IDOK);
}

void CNotepaneDlg::OnClose() {
    // The close box files what was written, but never an empty memo.
    if (GedAdaze().IsEmpty()) {
        EndDialog(IDCANCEL);
        return;
    }
    FileMemo();
    EndDialog(IDOK);
}

void CNotepaneDlg::OnDestroy() {
    if (m_note) {
        m_note.reset();
        if (m_noteWnd.m_hWnd)
            m_noteWnd.DestroyWindow();
    }
    CDialog::OnDestroy();
}

void CNotepaneDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    Layout();
}

void CNotepaneDlg::Layout() {
    HWND add = GetDlgItemHandle(IDC_MEMO_ADD), cancel = GetDlgItemHandle(IDCANCEL);
    if (!m_note || !m_noteWnd.m_hWnd || !add || !cancel)
        return;
    CRect client, addRect, cancelRect;
    GetClientRect(&client);
    ::GetWindowRect(add, &addRect);
    ::GetWindowRect(cancel, &cancelRect);
    const int top = client.bottom - addRect.Height();
    int x = client.Width() - addRect.Width() - cancelRect.Width() - 14;
    if (x < 2)
        x = 2;
    ::SetWindowPos(add, nullptr, x, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(cancel, nullptr, x + addRect.Width() + 8, client.bottom - cancelRect.Height(), 0,
                   0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_noteWnd.m_hWnd, nullptr, 0, 0, client.Width(), top - 1,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CNotepaneDlg::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic("Memos.htm");
    return TRUE;
}
