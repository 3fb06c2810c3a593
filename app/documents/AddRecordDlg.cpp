#include "AddRecordDlg.h"

#include "KelvarinDocArchDoc.h"

#include "areas/kelvarin_ids.h"
#include "../shell/PathFunctions.h"
#include "../pages/RecordKinds.h"
#include "../shell/ShellStrings.h"

CAddRecordDlg::CAddRecordDlg(CWnd* parent) : CDialog(IDD_ADD_RECORD, parent) {
    MapCommand(IDC_ADDREC_ADD_ALL, &CAddRecordDlg::OnAddAll);
    MapCommand(IDC_ADDREC_SKIP, &CAddRecordDlg::OnSkip);
    MapCommand(IDC_ADDREC_EXISTING, &CAddRecordDlg::OnExistingDocument);
    MapCommand(IDC_ADDREC_NEW_FILE, &CAddRecordDlg::OnNewFile);
    MapCommand(IDC_ADDREC_SAVE_IMAGES, &CAddRecordDlg::OnSaveImages);
    MapMessage(kCancelMessage, &CAddRecordDlg::OnDeviceDataInvalid);
    MapMessage(WM_HELP, &CAddRecordDlg::OnHelp);
}

void CAddRecordDlg::SetTimestamp(const COleDateTime& stamp) {
    m_timestamp = stamp.GetStatus() == COleDateTime::valid ? stamp.Format() : CString();
}

BOOL CAddRecordDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_caption.IsEmpty())
        SetWindowText(m_caption);
    m_pChosenDocument = nullptr;
    m_saveImages = false;
    m_rememberedSelection = -1;
    // Read before any choice sets the button's text.
    GetDlgItemText(IDC_ADDREC_ADD_ALL, m_addAllText);
    FillDocumentList();
    ShowPicture(IDC_ADDREC_TYPE_PICTURE, GetRecordKindLargeBitmap(m_recordKind), m_recordPicture);
    ShowPicture(IDC_ADDREC_ORIGIN_PICTURE, GetRecordKindAddBitmap(m_originKind), m_originPicture);
    if (m_multiRecord) {
        SwapButtons(IDC_ADDREC_SKIP, IDCANCEL); // Add All, Add, Skip, Cancel
    } else {
        ::ShowWindow(GetDlgItemHandle(IDC_ADDREC_ADD_ALL), SW_HIDE);
        ::ShowWindow(GetDlgItemHandle(IDC_ADDREC_SKIP), SW_HIDE);
    }
    SetDlgItemText(IDC_ADDREC_TYPE, m_recordType);
    SetDlgItemText(IDC_ADDREC_ORIGIN, m_origin);
    SetDlgItemText(IDC_ADDREC_TIME, m_timestamp);
    HWND notes = GetDlgItemHandle(IDC_ADDREC_NOTES);
    ::SetWindowTextA(notes, m_notes);
    ::SetFocus(notes);
    ::SendMessageA(notes, EM_SETSEL, 0, -1);
    return FALSE; // the focus is set
}

int CAddRecordDlg::ListedDocuments() const {
    return static_cast<int>(SendDlgItemMessage(IDC_ADDREC_DOCUMENTS, CB_GETCOUNT));
}

void CAddRecordDlg::FillDocumentList() {
    HWND combo = GetDlgItemHandle(IDC_ADDREC_DOCUMENTS);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (CWinApp* app = AfxGetApp()) {
        POSITION tp = app->GetFirstDocTemplatePosition();
        while (tp) {
            CDocTemplate* tmpl = app->GetNextDocTemplate(tp);
            POSITION dp = tmpl ? tmpl->GetFirstDocPosition() : nullptr;
            while (dp) {
                auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(tmpl->GetNextDoc(dp));
                if (!doc)
                    continue;
                const bool shop = doc->IsShopMgtDocument();
                CString name = shop ? doc->GetDefaultFileName() : doc->GetTitle();
                LRESULT at = ::SendMessageA(combo, CB_ADDSTRING, 0,
                                            reinterpret_cast<LPARAM>(static_cast<LPCSTR>(name)));
                if (at >= 0)
                    ::SendMessageA(combo, CB_SETITEMDATA, at, reinterpret_cast<LPARAM>(doc));
            }
        }
    }
    const int count = ListedDocuments();
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    for (int i = 0; i < count; ++i)
        if (reinterpret_cast<CKelvarinDocArchDoc*>(::SendMessageA(combo, CB_GETITEMDATA, i, 0)) ==
                m_pActiveDocument &&
            m_pActiveDocument) {
            ::SendMessageA(combo, CB_SETCURSEL, i, 0);
            break;
        }
    ::EnableWindow(combo, count >= 2);
    ::EnableWindow(GetDlgItemHandle(IDC_ADDREC_EXISTING), count >= 1);
    m_choice = kChoiceNewFile;
    SelectDocumentChoice(count >= 1 ? kChoiceExisting : kChoiceNewFile);
    if (!m_offerSaveImages)
        ::ShowWindow(GetDlgItemHandle(IDC_ADDREC_SAVE_IMAGES), SW_HIDE);
}

void CAddRecordDlg::SelectDocumentChoice(int choice) {
    const int count = ListedDocuments();
    if (choice == kChoiceExisting && count < 1)
        return;
    HWND combo = GetDlgItemHandle(IDC_ADDREC_DOCUMENTS);
    if (m_choice == kChoiceExisting && choice != kChoiceExisting) {
        m_rememberedSelection = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
        ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    CheckRadioButton(kChoiceExisting, kChoiceSaveImages, choice);
    const bool toDisk = choice == kChoiceSaveImages;
    ::EnableWindow(combo, choice == kChoiceExisting && count > 1);
    ::EnableWindow(GetDlgItemHandle(IDC_ADDREC_NOTES), !toDisk);
    ::EnableWindow(GetDlgItemHandle(IDOK), !toDisk);
    ::EnableWindow(GetDlgItemHandle(IDC_ADDREC_SKIP), !toDisk);
    if (toDisk) {
        CString saveFiles;
        saveFiles.LoadString(IDS_KV_SAVE_FILES_FOLDER);
        SetDlgItemText(IDC_ADDREC_ADD_ALL, saveFiles);
    } else {
        SetDlgItemText(IDC_ADDREC_ADD_ALL, m_addAllText);
    }
    if (choice == kChoiceExisting && m_choice != kChoiceExisting && m_rememberedSelection >= 0)
        ::SendMessageA(combo, CB_SETCURSEL, m_rememberedSelection, 0);
    m_choice = choice;
    m_saveImages = toDisk;
}

CKelvarinDocArchDoc* CAddRecordDlg::ResolveTargetDocument() const {
    const int count = ListedDocuments();
    if (m_choice != kChoiceExisting || count == 0)
        return nullptr;
    if (count == 1)
        return m_pActiveDocument;
    LRESULT selected = SendDlgItemMessage(IDC_ADDREC_DOCUMENTS, CB_GETCURSEL);
    if (selected < 0)
        return m_pActiveDocument;
    return reinterpret_cast<CKelvarinDocArchDoc*>(
        SendDlgItemMessage(IDC_ADDREC_DOCUMENTS, CB_GETITEMDATA, static_cast<WPARAM>(selected)));
}

void CAddRecordDlg::Leave(int result) {
    m_pChosenDocument = ResolveTargetDocument();
    GetDlgItemText(IDC_ADDREC_TYPE, m_recordType);
    GetDlgItemText(IDC_ADDREC_ORIGIN, m_origin);
    GetDlgItemText(IDC_ADDREC_TIME, m_timestamp);
    GetDlgItemText(IDC_ADDREC_NOTES, m_notes);
    EndDialog(result);
}

void CAddRecordDlg::OnOK() {
    Leave(IDOK);
}

void CAddRecordDlg::ShowPicture(int pictureId, UINT bitmapId, CBitmap& bitmap) {
    bitmap.DeleteObject();
    if (!bitmapId || !bitmap.LoadBitmap(bitmapId))
        return;
    ::SendDlgItemMessageA(m_hWnd, pictureId, STM_SETIMAGE, IMAGE_BITMAP,
                          reinterpret_cast<LPARAM>(static_cast<HBITMAP>(bitmap)));
}

void CAddRecordDlg::SwapButtons(int first, int second) {
    HWND a = GetDlgItemHandle(first), b = GetDlgItemHandle(second);
    RECT ra{}, rb{};
    if (!a || !b || !::GetWindowRect(a, &ra) || !::GetWindowRect(b, &rb))
        return;
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&ra), 2);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rb), 2);
    ::SetWindowPos(a, nullptr, rb.left, rb.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(b, nullptr, ra.left, ra.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CAddRecordDlg::OnDeviceDataInvalid(WPARAM, LPARAM) {
    EndDialog(IDCANCEL);
    return 0;
}

LRESULT CAddRecordDlg::OnHelp(WPARAM, LPARAM) {
    ShowHelpFile(m_hWnd);
    return TRUE;
}
