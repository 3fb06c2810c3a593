// A folder picker on the explorer-style open dialog: the file list browses,
// a folder box under it takes a typed folder, and OK ("Select") checks the
// folder, offers to create a missing one and returns it with a trailing "\".
#pragma once

#include "kvui/kvui.h"
#include "kvui/CEdit.h"
#include "kvui/CFileDialog.h"

// Creates every missing folder of path up to its last "\" (the system's
// image-help function); FALSE when that fails.
BOOL KvMakeSureDirectoryPathExists(LPCSTR path);

class CSelectFolderDialog : public CFileDialog {
public:
    // modeFlag set: the list shows files ("*.*", or the filter's); clear: folders only.
    CSelectFolderDialog(BOOL modeFlag, LPCTSTR initialFolder, DWORD flags = OFN_HIDEREADONLY,
                        LPCTSTR filter = nullptr, CWnd* parent = nullptr);
    ~CSelectFolderDialog() override;

    // The chosen folder, ending with "\".
    CString GetSelectedFolder() const { return m_selectedFolder; }

protected:
    void OnInitDone() override;
    void OnFolderChange() override;

private:
    static LRESULT CALLBACK PickerProc(HWND, UINT, WPARAM, LPARAM);
    // TRUE when the picker may close with the folder now chosen.
    bool AcceptFolder();
    void PlaceFolderEdit();
    HWND Picker() const { return ::GetParent(m_hWnd); }

    BOOL m_bModeFlag;
    CString m_initialFolder;
    CString m_title;
    CString m_selectedFolder;
    CEdit m_folderEdit;
    HWND m_typeCombo = nullptr;
    HWND m_nameEdit = nullptr;
};
