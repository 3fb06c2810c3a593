#include "ExportDlg.h"

#include "areas/kelvarin_ids.h"
#include "kvcom/SafeArrayData.h"
#include "pages/RecordKinds.h"

#include <dlgs.h>

#include "FileNameBox.h"

namespace {

// The filter text the system dialog takes is kept within this many bytes.
constexpr int kFilterLimit = 1024;

constexpr int kKeyText = 1, kKeyTsv = 2, kKeyCsv = 3, kKeyPng = 6;
constexpr int kImageKeys[] = {4, 5, 6, 7, 8, 9, 10};

UINT DescriptionOf(int key) {
    static const UINT ids[] = {IDS_EXPORT_TYPE_TXT, IDS_EXPORT_TYPE_TSV, IDS_EXPORT_TYPE_CSV,
                               IDS_IMAGE_TYPE_BMP,  IDS_IMAGE_TYPE_JPG,  IDS_IMAGE_TYPE_PNG,
                               IDS_IMAGE_TYPE_PCX,  IDS_IMAGE_TYPE_TGA,  IDS_IMAGE_TYPE_TIF,
                               IDS_IMAGE_TYPE_WPG};
    return key >= 1 && key <= 10 ? ids[key - 1] : 0;
}

std::vector<long> CodesOf(const VARIANT& formats) {
    std::vector<long> codes;
    if (formats.vt != (VT_ARRAY | VT_I4) || !formats.parray)
        return codes;
    kvcom::SafeArrayData<LONG> data(formats.parray);
    if (SUCCEEDED(data.status()))
        codes.assign(data.begin(), data.end());
    return codes;
}

// The name's extension: the text after its last "." when that comes after
// its last folder separator.
bool HasExtension(const CString& name) {
    int dot = name.ReverseFind('.');
    return dot >= 0 && dot > name.ReverseFind('\\') && dot + 1 < name.GetLength();
}

CString ExtensionOf(const CString& name) {
    return HasExtension(name) ? name.Mid(name.ReverseFind('.') + 1) : CString();
}

} // namespace

ExportTypeList BuildExportTypeList(const std::vector<long>& codes) {
    ExportTypeList list;
    for (long code : codes) {
        switch (code) {
        case kExportImage:
            if (!list.images)
                list.keys.insert(list.keys.end(), std::begin(kImageKeys), std::end(kImageKeys));
            list.images = true;
            break;
        case kExportText:
            if (!list.text)
                list.keys.push_back(kKeyText);
            list.text = true;
            break;
        case kExportTsv:
        case kExportTsvSelection:
            if (!list.tabSeparated)
                list.keys.push_back(kKeyTsv);
            list.tabSeparated = true;
            list.tsvFrames |= code == kExportTsvSelection;
            break;
        case kExportCsv:
        case kExportCsvSelection:
            if (!list.commaSeparated)
                list.keys.push_back(kKeyCsv);
            list.commaSeparated = true;
            list.csvFrames |= code == kExportCsvSelection;
            break;
        default:
            list.unknownCode = true;
            break;
        }
    }
    return list;
}

int ExportTypeList::DefaultKey() const {
    if (images)
        return kKeyPng;
    if (commaSeparated)
        return kKeyCsv;
    if (tabSeparated)
        return kKeyTsv;
    return kKeyText;
}

CExportDlg::CExportDlg(const VARIANT& formats, CWnd* parent)
    : CFileDialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, parent),
      m_types(BuildExportTypeList(CodesOf(formats))) {
    if (!m_types.Ready())
        return;
    // The filter: description and pattern pairs while they fit.
    std::vector<int> offered;
    for (int key : m_types.keys) {
        CString description;
        description.LoadString(DescriptionOf(key));
        CString pair = description + "|*." + GetFileTypeExtension(key) + "|";
        if (m_filterText.GetLength() + pair.GetLength() + 1 > kFilterLimit)
            continue;
        m_filterText += pair;
        offered.push_back(key);
    }
    m_types.keys = offered;
    m_strFilter = m_filterText + "|";
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLETEMPLATE;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_EXPORT_FRAMES);
    m_title.LoadString(IDS_EXPORT_TITLE);
    m_ofn.lpstrTitle = m_title;
    m_currentType = m_types.DefaultKey();
    for (size_t i = 0; i < m_types.keys.size(); ++i)
        if (m_types.keys[i] == m_currentType)
            m_ofn.nFilterIndex = static_cast<DWORD>(i + 1);
    CString name;
    name.LoadString(IDS_EXPORT_DEFAULT_NAME);
    name += "." + GetFileTypeExtension(m_currentType);
    lstrcpynA(m_szFileName, name, MAX_PATH);
}

int CExportDlg::GetExportFormat() const {
    return GetExportFormatForFileType(m_currentType, m_bAllFrames);
}

bool CExportDlg::FramesOfferedFor(int key) const {
    return (key == kKeyTsv && m_types.tsvFrames) || (key == kKeyCsv && m_types.csvFrames);
}

BOOL CExportDlg::OnInitDialog() {
    CFileDialog::OnInitDialog();
    m_hExplorer = ::GetParent(m_hWnd);
    ShowFrameChoice();
    if (m_types.tsvFrames || m_types.csvFrames)
        ::CheckRadioButton(m_hWnd, IDC_EXPORT_CURRENT_FRAME, IDC_EXPORT_ALL_FRAMES,
                           IDC_EXPORT_CURRENT_FRAME);
    return TRUE;
}

void CExportDlg::ShowFrameChoice() {
    const int show = FramesOfferedFor(m_currentType) ? SW_SHOW : SW_HIDE;
    for (int id : {IDC_EXPORT_CURRENT_FRAME, IDC_EXPORT_ALL_FRAMES})
        ::ShowWindow(::GetDlgItem(m_hWnd, id), show);
}

int CExportDlg::SelectedKey() const {
    int at = static_cast<int>(::SendDlgItemMessageA(m_hExplorer, cmb1, CB_GETCURSEL, 0, 0));
    return at >= 0 && at < static_cast<int>(m_types.keys.size()) ? m_types.keys[at] : 0;
}

CString CExportDlg::TypedName() const {
    CString text;
    HWND box = FileNameBoxOf(m_hExplorer);
    int n = box ? ::GetWindowTextLengthA(box) : 0;
    if (n > 0) {
        ::GetWindowTextA(box, text.GetBufferSetLength(n + 1), n + 1);
        text.ReleaseBuffer();
    }
    return text;
}

CString CExportDlg::WithTypeExtension(const CString& name, int key) const {
    CString result;
    if (HasExtension(name))
        result = name.Left(name.ReverseFind('.') + 1);
    else
        result = name.Right(1) == "." ? name : name + ".";
    return result + GetFileTypeExtension(key);
}

void CExportDlg::OnTypeChange() {
    int key = SelectedKey();
    if (!key)
        return;
    m_currentType = key;
    ::SetWindowTextA(FileNameBoxOf(m_hExplorer), WithTypeExtension(TypedName(), key));
    ShowFrameChoice();
}

void CExportDlg::OnFileNameChange() {
    if (m_firstNameChange) {
        m_firstNameChange = false;
        return;
    }
    if (!HasExtension(TypedName()))
        OnTypeChange();
}

BOOL CExportDlg::OnFileNameOK() {
    int key = SelectedKey();
    if (key)
        m_currentType = key;
    const CString name = TypedName();
    if (name.IsEmpty() || name[0] == '.') {
        ::MessageBeep(0);
        return TRUE;
    }
    if (!HasExtension(name)) {
        // The completed name is shown for the user to confirm.
        ::SetWindowTextA(FileNameBoxOf(m_hExplorer), WithTypeExtension(name, m_currentType));
        ::MessageBeep(0);
        return TRUE;
    }
    if (ExtensionOf(name).CompareNoCase(GetFileTypeExtension(m_currentType)) != 0) {
        AfxMessageBox(IDS_EXPORT_EXTENSION_MISMATCH, MB_OK | MB_ICONERROR);
        return TRUE;
    }
    const CString path = m_ofn.lpstrFile;
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        CString text;
        text.Format(IDS_EXPORT_TARGET_READ_ONLY, static_cast<LPCSTR>(path));
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        return TRUE;
    }
    if (FramesOfferedFor(m_currentType))
        m_bAllFrames = ::IsDlgButtonChecked(m_hWnd, IDC_EXPORT_ALL_FRAMES) == BST_CHECKED;
    return FALSE;
}
