// The modal dialog that asks for the name a snaplist is saved under and
// turns it into the path of a ".xml" file in the editor's folder. It ends
// with 1 (the path is usable), 2 (cancelled, the path stays empty) or 7 (the
// name cannot be used; nothing was written).
#pragma once

#include "kvatlwin/DialogImpl.h"
#include "obdshared/CWString.h"

namespace obdcontrol {

// Results of the modal run.
constexpr INT_PTR kSaveSnaplistOk = 1;
constexpr INT_PTR kSaveSnaplistCancel = 2;
constexpr INT_PTR kSaveSnaplistRefused = 7;

// A name the user typed is one plain file name: no folder separators, no
// "..", no drive, no device name, no character the file system reserves.
bool IsPlainSnaplistName(const std::wstring& name);

// The path of the snaplist file named name in folder (".xml" added unless
// the name ends so in any case); empty when the name is refused or the path
// would lie outside folder.
CWString SnaplistFilePath(const CWString& folder, const std::wstring& name);

class CSaveSnaplistDlg : public kvatl::CDialogImpl {
public:
    CSaveSnaplistDlg(const CWString& folder, const CWString& initialName);

    INT_PTR Run(HWND owner) { return DoModal(owner); }
    const CWString& GetPath() const { return m_path; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    INT_PTR OnOk();

    CWString m_folder;
    CWString m_initialName;
    CWString m_path;
};

} // namespace obdcontrol
