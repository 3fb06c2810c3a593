/*
 * Builds a file dialog around one table of image types. A type's position in ImageFileTypes serves
 * as its place in the filter and in the type list, so the three orders must agree. The constructor
 * gives the proposed name a known extension; afterwards OnFileNameChange completes names typed
 * without one, and OnTypeChange replaces the extension with that of the chosen type.
 */
#include "CustomFileSaveDlg.h"

#include "areas/kelvarin_ids.h"

#include <dlgs.h>

#include "FileNameBox.h"

namespace {

constexpr int kFilterLimit = 1024;
// A name whose extension is not an image type becomes this type.
constexpr int kFallbackType = 2;

bool HasExtension(const CString& name) {
    int dot = name.ReverseFind('.');
    // The dot must come after the last backslash and have something behind it: "C:\a.b\scan" and
    // "scan." both have no extension.
    return dot >= 0 && dot > name.ReverseFind('\\') && dot + 1 < name.GetLength();
}

// With "jpg", the names "scan.bmp", "scan." and "scan" all become "scan.jpg". An empty name
// becomes ".jpg".
CString WithExtension(const CString& name, const CString& extension) {
    CString result;
    if (HasExtension(name))
        result = name.Left(name.ReverseFind('.') + 1);
    else
        result = name.Right(1) == "." ? name : name + ".";
    return result + extension;
}

} // namespace

const std::vector<ImageFileType>& ImageFileTypes() {
    // Filled on the first call, which loads the descriptions from the string resources; later
    // calls return the same table.
    static const std::vector<ImageFileType> types = [] {
        const std::pair<const char*, UINT> table[] = {
            {"bmp", IDS_IMAGE_TYPE_BMP}, {"jpg", IDS_IMAGE_TYPE_JPG}, {"pcx", IDS_IMAGE_TYPE_PCX},
            {"png", IDS_IMAGE_TYPE_PNG}, {"tga", IDS_IMAGE_TYPE_TGA}, {"tif", IDS_IMAGE_TYPE_TIF},
            {"wpg", IDS_IMAGE_TYPE_WPG}};
        std::vector<ImageFileType> filled;
        for (const auto& [extension, id] : table) {
            ImageFileType type;
            type.extension = extension;
            type.description.LoadString(id);
            filled.push_back(type);
        }
        return filled;
    }();
    return types;
}

int GetImageFileTypeIndex(const CString& fileName) {
    if (!HasExtension(fileName))
        return -1;
    CString extension = fileName.Mid(fileName.ReverseFind('.') + 1);
    const auto& types = ImageFileTypes();
    for (size_t i = 0; i < types.size(); ++i)
        if (extension.CompareNoCase(types[i].extension) == 0)
            return static_cast<int>(i);
    return -1;
}

CCustomFileSaveDlg::CCustomFileSaveDlg(BOOL openFileDialog, LPCTSTR defExt, LPCTSTR fileName,
                                       DWORD flags, LPCTSTR filter, CWnd* parent)
    : CFileDialog(openFileDialog, defExt, nullptr, flags, filter, parent),
      m_bOpenMode(openFileDialog) {
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_DIALOG_STRIP);
    m_szFileName[0] = 0;
    BuildFilter();
    const CString given = fileName ? fileName : "";
    int index = GetImageFileTypeIndex(given);
    // Index 2 is pcx, so "photo.gif" is proposed as "photo.pcx".
    if (index < 0)
        index = kFallbackType;
    // The dialog counts filters from 1, the table from 0.
    m_ofn.nFilterIndex = static_cast<DWORD>(index + 1);
    lstrcpynA(m_szFileName, WithExtension(given, ImageFileTypes()[index].extension), MAX_PATH);
}

void CCustomFileSaveDlg::BuildFilter() {
    m_filterText.Empty();
    CString allExtensions, allPatterns;
    for (const ImageFileType& type : ImageFileTypes()) {
        CString pair = type.description + " (." + type.extension + ")|*." + type.extension + "|";
        // A pair goes in whole or not at all, as half a pair would shift the descriptions against
        // the patterns. The 1 keeps room for the closing bar.
        if (m_filterText.GetLength() + pair.GetLength() + 1 <= kFilterLimit)
            m_filterText += pair;
        allExtensions += (allExtensions.IsEmpty() ? "." : ";.") + type.extension;
        allPatterns += (allPatterns.IsEmpty() ? "*." : ";*.") + type.extension;
    }
    // Appended after the single types, so their positions stay equal to the table's.
    if (m_bOpenMode) {
        CString all;
        all.LoadString(IDS_EVN_ALL_FILES);
        CString pair = all + " (" + allExtensions + ")|" + allPatterns + "|";
        if (m_filterText.GetLength() + pair.GetLength() + 1 <= kFilterLimit)
            m_filterText += pair;
    }
    m_strFilter = m_filterText + "|";
}

BOOL CCustomFileSaveDlg::OnInitDialog() {
    CFileDialog::OnInitDialog();
    m_hExplorer = ::GetParent(m_hWnd);
    ::SendDlgItemMessageA(m_hExplorer, cmb1, CB_SETCURSEL,
                          static_cast<WPARAM>(GetImageFileTypeIndex(m_szFileName)), 0);
    return TRUE;
}

CString CCustomFileSaveDlg::TypedName() const {
    CString text;
    HWND box = FileNameBoxOf(m_hExplorer);
    int n = box ? ::GetWindowTextLengthA(box) : 0;
    if (n > 0) {
        ::GetWindowTextA(box, text.GetBufferSetLength(n + 1), n + 1);
        text.ReleaseBuffer();
    }
    return text;
}

void CCustomFileSaveDlg::OnFileNameChange() {
    // In save mode the first notice is passed over once; in open mode the first one already
    // counts.
    if (!m_bOpenMode && m_firstNameChange) {
        m_firstNameChange = false;
        return;
    }
    // Only a missing extension is filled in. A typed "photo.gif" stays until the type is changed.
    if (!HasExtension(TypedName()))
        OnTypeChange();
}

void CCustomFileSaveDlg::OnTypeChange() {
    int at = static_cast<int>(::SendDlgItemMessageA(m_hExplorer, cmb1, CB_GETCURSEL, 0, 0));
    const auto& types = ImageFileTypes();
    // No selection gives -1. In open mode the entry for all types is at index 7, just past the
    // table, and leaves the name alone.
    if (at < 0 || at >= static_cast<int>(types.size()))
        return;
    ::SetWindowTextA(FileNameBoxOf(m_hExplorer), WithExtension(TypedName(), types[at].extension));
}
