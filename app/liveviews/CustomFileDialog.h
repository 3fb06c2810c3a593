// The Open File and Import File dialog: the system's file dialog with a
// picture preview drawn by the imaging kit, or a page of repair-order facts
// for event and snapshot files; OK is enabled only for a file that can be
// opened. Without a working imaging kit there is simply no preview.
#pragma once

#include "pages/ImagingKitSession.h"
#include "pages/KvFileInfoDlg.h"

#include "kvui/kvui.h"
#include "kvui/CFileDialog.h"

#include <memory>

class CDataImporter;

class CCustomFileDialog : public CFileDialog {
public:
    CCustomFileDialog(BOOL openFileDialog, BOOL importFile, DWORD flags, LPCTSTR filter,
                      LPCTSTR defExt = nullptr, int filterIndex = 1, LPCTSTR fileName = nullptr,
                      CWnd* parent = nullptr);
    ~CCustomFileDialog() override;

    BOOL OnInitDialog() override;
    void OnFileNameChange() override;

    // The data importer that classified the chosen file.
    CDataImporter& GetDataImporter() { return *m_pImporter; }

    // For the caller's checks while the dialog runs.
    BOOL HasPreview() const { return m_kit.IsOpen(); }
    BOOL IsPreviewVisible() const;
    BOOL IsInfoPageVisible() const;
    BOOL IsOKEnabled() const;
    CKvFileInfoDlg* GetInfoPage() const { return m_pInfo.get(); }

protected:
    // The kit could not be loaded or refused a call: no preview from now on.
    virtual void OnPreviewUnavailable() {}

private:
    void EnableOK(BOOL enable);
    void ShowPreview(BOOL show);
    void ShowInfoPage(BOOL show);
    void ReportImageError(long code);
    void DropPreview();

    BOOL m_bImport;
    CString m_strTitle;
    std::unique_ptr<CDataImporter> m_pImporter;
    CImagingKitSession m_kit;
    std::unique_ptr<CKvFileInfoDlg> m_pInfo;
    CRect m_rcPreview;
};
