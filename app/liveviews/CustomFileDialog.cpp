/*
 * Adds a child template to the system file dialog, where an imaging kit window and an information
 * page share one rectangle. Each change of file name runs OnFileNameChange, which has the data
 * importer classify the file by extension and then picks the view to show and the state of OK.
 * When the kit fails during setup or while a picture is shown, DropPreview closes it and the
 * dialog carries on without it. The import flag changes the title, the OK caption and whether
 * event files are accepted.
 */
#include "CustomFileDialog.h"

#include "DataImporter.h"
#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"

#include "kvcom/Bstr.h"

namespace {

struct ImageErrorText {
    long code;
    UINT text;
};

// The kit's last error codes the user is told about.
const ImageErrorText kImageErrors[] = {
    {kvkits::kImagCannotOpenFile, IDS_IMAGE_CANNOT_OPEN},
    {kvkits::kImagUnknownFileType, IDS_IMAGE_UNKNOWN_TYPE},
    {kvkits::kImagReadError, IDS_IMAGE_READ_ERROR},
    {kvkits::kImagInvalidFormat, IDS_IMAGE_INVALID_FORMAT},
    {kvkits::kImagNotSupported, IDS_IMAGE_NOT_SUPPORTED},
    {-20, IDS_IMAGE_LICENSED_FORMAT},
    {kvkits::kImagInvalidFileName, IDS_IMAGE_INVALID_NAME},
};

} // namespace

CCustomFileDialog::CCustomFileDialog(BOOL openFileDialog, BOOL importFile, DWORD flags,
                                     LPCTSTR filter, LPCTSTR defExt, int filterIndex,
                                     LPCTSTR fileName, CWnd* parent)
    // The dialog leaves the program's current folder alone: libraries and
    // relative paths must not follow the user's browsing.
    : CFileDialog(openFileDialog, defExt, fileName, flags | OFN_NOCHANGEDIR, filter, parent),
      m_bImport(importFile), m_pImporter(std::make_unique<CDataImporter>(parent)) {
    m_ofn.nFilterIndex = filterIndex;
    m_ofn.nMaxFile = MAX_PATH;
    m_strTitle.LoadString(importFile ? IDS_IMPORT_FILE_TITLE : IDS_OPEN_FILE_TITLE);
    // The structure keeps only a pointer, so the title lives in a member that lasts as long as the
    // dialog.
    m_ofn.lpstrTitle = m_strTitle;
    // This flag makes the system read hInstance and lpTemplateName, so the three are set together.
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.hInstance = AfxGetResourceHandle();
    m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_OPEN_FILE_CHILD);
}

CCustomFileDialog::~CCustomFileDialog() {
    m_kit.Close(); // events disconnected before the object goes
    if (m_pInfo && m_pInfo->m_hWnd)
        m_pInfo->DestroyWindow();
}

BOOL CCustomFileDialog::OnInitDialog() {
    CFileDialog::OnInitDialog();
    // The marker control only reserves the place. Its rectangle is converted to client coordinates
    // because the preview and the page are placed inside this window.
    if (CWnd* marker = GetDlgItem(IDC_OPEN_PREVIEW)) {
        marker->GetWindowRect(&m_rcPreview);
        ScreenToClient(&m_rcPreview);
    }
    HRESULT hr = m_kit.Open(m_hWnd);
    // Each step runs only if the one before succeeded, so a single check at the end covers them
    // all.
    if (SUCCEEDED(hr))
        hr = m_kit.Kit()->CreateControlWindow(m_hWnd, m_rcPreview.left, m_rcPreview.top,
                                              m_rcPreview.Width(), m_rcPreview.Height());
    if (SUCCEEDED(hr))
        hr = m_kit.Kit()->put_ScrollBars(0);
    if (SUCCEEDED(hr))
        hr = m_kit.Kit()->put_AutoSize(4);
    // The preview stays hidden until a picture is chosen.
    if (SUCCEEDED(hr))
        hr = m_kit.Kit()->put_Visible(0);
    if (FAILED(hr))
        DropPreview();
    if (m_bImport) {
        CString text;
        text.LoadString(IDS_IMPORT_BUTTON);
        SetControlText(IDOK, text);
    }
    m_pInfo = std::make_unique<CKvFileInfoDlg>();
    if (m_pInfo->CreatePage(this)) {
        m_pInfo->MoveWindow(&m_rcPreview);
        m_pInfo->ShowWindow(SW_HIDE);
    } else {
        // A null pointer stands for a page that could not be created, and the methods that use the
        // page test for it.
        m_pInfo.reset();
    }
    return TRUE;
}

void CCustomFileDialog::DropPreview() {
    // The kit is closed before the hook runs, so an override is told after the fact.
    m_kit.Close();
    OnPreviewUnavailable();
}

void CCustomFileDialog::OnFileNameChange() {
    CString path = GetPathName();
    DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path);
    // An empty name, a missing file and a folder all end here with OK disabled, leaving the
    // preview or page as it was.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        EnableOK(FALSE);
        return;
    }
    // Selecting sets the kind, so GetKind must come after it.
    CImporterBase* importer = m_pImporter->SelectImporter(path, GetFileExt());
    int kind = m_pImporter->GetKind();
    if (importer && kind == CDataImporter::KindImage) {
        ShowInfoPage(FALSE);
        if (!m_kit.IsOpen()) { // no preview: the picture is opened unseen
            EnableOK(TRUE);
            return;
        }
        ShowPreview(TRUE);
        long code = 0;
        CStringW wide = KvWideFromAnsi(path);
        kvcom::unique_bstr name(static_cast<const wchar_t*>(wide));
        // A failed call means the kit itself is unusable: the preview is dropped but the file is
        // accepted. A nonzero code from successful calls means the picture is bad: the kit is kept
        // for the next file and OK is disabled.
        if (FAILED(m_kit.Kit()->put_FileName(name.get())) ||
            FAILED(m_kit.Kit()->get_ImagError(&code))) {
            DropPreview();
            EnableOK(TRUE);
            return;
        }
        if (code == 0) {
            // SelectImporter cleared this flag, and the image importer's Import refuses to run
            // without it.
            importer->m_valid = true; // ready: the kit read the picture
            EnableOK(TRUE);
            return;
        }
        ShowPreview(FALSE);
        EnableOK(FALSE);
        ReportImageError(code);
        return;
    }
    // The cast gives null for a null importer as well as for one of another type.
    auto* texts = dynamic_cast<CSectionTextImporter*>(importer);
    // Snapshots get the page in both modes, event files only when opening. An event file in the
    // import dialog therefore falls through to the end, where OK is disabled.
    bool withPage = texts && ((kind == CDataImporter::KindEventFile && !m_bImport) ||
                              kind == CDataImporter::KindSnapshot);
    if (withPage) {
        ShowInfoPage(TRUE);
        ShowPreview(FALSE);
        if (m_pInfo)
            m_pInfo->ShowDocumentInfo(*texts);
        EnableOK(TRUE);
        return;
    }
    ShowPreview(FALSE);
    ShowInfoPage(FALSE);
    EnableOK(FALSE);
}

// A code that is not in the table shows no message; the caller has already disabled OK.
void CCustomFileDialog::ReportImageError(long code) {
    for (const ImageErrorText& e : kImageErrors)
        if (e.code == code) {
            CString text;
            text.LoadString(e.text);
            GetAppSettings()->ShowMessage(text, MB_OK | MB_ICONINFORMATION);
            return;
        }
}

void CCustomFileDialog::EnableOK(BOOL enable) {
    // This window is the child template, and the OK button sits on its parent, the system dialog.
    if (HWND ok = ::GetDlgItem(::GetParent(m_hWnd), IDOK))
        ::EnableWindow(ok, enable);
}

BOOL CCustomFileDialog::IsOKEnabled() const {
    HWND ok = ::GetDlgItem(::GetParent(m_hWnd), IDOK);
    return ok && ::IsWindowEnabled(ok);
}

void CCustomFileDialog::ShowPreview(BOOL show) {
    if (m_kit.IsOpen() && FAILED(m_kit.Kit()->put_Visible(show ? 1 : 0)))
        DropPreview();
}

BOOL CCustomFileDialog::IsPreviewVisible() const {
    long visible = 0;
    return m_kit.IsOpen() && SUCCEEDED(m_kit.Kit()->get_Visible(&visible)) && visible != 0;
}

void CCustomFileDialog::ShowInfoPage(BOOL show) {
    if (m_pInfo && m_pInfo->m_hWnd)
        m_pInfo->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL CCustomFileDialog::IsInfoPageVisible() const {
    return m_pInfo && m_pInfo->m_hWnd && (m_pInfo->GetStyle() & WS_VISIBLE);
}
