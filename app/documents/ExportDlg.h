// The file chooser of an export: the system's save dialog offering the file
// types of the formats a view control can export, with a pane choosing the
// current frame or all frames of a snapshot's tables.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CFileDialog.h"

#include <oaidl.h>

#include <vector>

// The file types offered for a list of export format codes.
struct ExportTypeList {
    std::vector<int> keys; // file type keys 1..10, in the order offered
    bool images = false, text = false, tabSeparated = false, commaSeparated = false;
    bool tsvFrames = false, csvFrames = false;
    bool unknownCode = false;
    bool Ready() const { return !keys.empty() && !unknownCode; }
    int DefaultKey() const;
};
ExportTypeList BuildExportTypeList(const std::vector<long>& codes);

class CExportDlg : public CFileDialog {
public:
    // formats: the VT_ARRAY | VT_I4 list IDiagnosticExport returned.
    explicit CExportDlg(const VARIANT& formats, CWnd* parent = nullptr);

    // Run the dialog only when the formats gave file types.
    BOOL IsReady() const { return m_types.Ready(); }
    const std::vector<int>& GetTypeKeys() const { return m_types.keys; }
    int GetCurrentType() const { return m_currentType; }
    BOOL GetAllFrames() const { return m_bAllFrames; }
    // The export format code the chosen type and frame choice ask for.
    int GetExportFormat() const;

protected:
    BOOL OnInitDialog() override;
    void OnTypeChange() override;
    void OnFileNameChange() override;
    BOOL OnFileNameOK() override;

private:
    bool FramesOfferedFor(int key) const;
    void ShowFrameChoice();
    int SelectedKey() const;
    CString TypedName() const;
    // The name with its extension made the type's.
    CString WithTypeExtension(const CString& name, int key) const;

    ExportTypeList m_types;
    CString m_filterText;
    CString m_title;
    int m_currentType = 0;
    BOOL m_bAllFrames = FALSE;
    bool m_firstNameChange = true;
    HWND m_hExplorer = nullptr;
};
