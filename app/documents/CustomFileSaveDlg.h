// The file dialog of image files: the program's seven image types, with the
// extension of the typed name kept in step with the chosen type. In open
// mode it also offers all image types at once.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CFileDialog.h"

#include <vector>

struct ImageFileType {
    CString extension;
    CString description;
};
// The program's image file types, in the order the dialogs list them.
const std::vector<ImageFileType>& ImageFileTypes();
// The index of the name's extension in that table (any letter case), or -1.
int GetImageFileTypeIndex(const CString& fileName);

class CCustomFileSaveDlg : public CFileDialog {
public:
    CCustomFileSaveDlg(BOOL openFileDialog, LPCTSTR defExt = nullptr, LPCTSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       LPCTSTR filter = nullptr, CWnd* parent = nullptr);

    const CString& GetFilterText() const { return m_filterText; }

protected:
    BOOL OnInitDialog() override;
    void OnFileNameChange() override;
    void OnTypeChange() override;

private:
    void BuildFilter();
    CString TypedName() const;

    BOOL m_bOpenMode;
    bool m_firstNameChange = true;
    CString m_filterText;
    HWND m_hExplorer = nullptr;
};
