// An event file (".evn"). Listed among the application's open event files
// under its normalised full path while it is open. Its sections, records and
// layout are read from the file and written back by a save through its
// storage; the file stays held while the document is open.
#pragma once

#include "KelvarinDocArchDoc.h"
#include "frame/MainViewLinks.h"
#include "shell/UserInfo.h"

#include <vector>

class CKelvarinSettings;

// It gives the tabbed view its repair order: the sections, the e-mail
// address, the tab and diagnostics layout the file stored.
class CKvFileDocument : public CKelvarinDocArchDoc, public IRepairOrderDocument {
public:
    CKvFileDocument();
    ~CKvFileDocument() override;
    void SetModifiedFlag(BOOL modified = TRUE) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL OnSaveDocument(LPCTSTR path) override;
    void OnCloseDocument() override;
    int AddRecordItem(CRecordItemInfo& header, kvcom::com_ptr<IStream>& stream) override;
    bool DeleteRecordItem(int id) override;
    bool GetRecordItemStream(int id, IStream** stream) override;

    using CKelvarinDocArchDoc::GetSections;
    // The sections as the view reads them; the pointers hold until the next call.
    std::vector<const ROWSection*> GetSections() const override;
    CString GetEmailAddress() const override;
    int GetStoredTab() const override { return m_layout.Selection; }
    BOOL GetDiagnosticsLayout(int values[8], BOOL visible[2]) const override;

    const CString& GetFileKey() const { return m_fileKey; }
    CEventStorage& GetStorage() { return m_storage; }
    CDocumentPersistence& GetLayout() { return m_layout; }

    void CollectLayout();
    void NormalizeListSections();
    void CreateDefaultSections();

protected:
    // Opening and the save's checks shared with the service file.
    BOOL OpenEventFile(LPCTSTR path);
    BOOL RefuseReadOnlyTarget(LPCTSTR path);
    BOOL WriteEventFile(LPCTSTR path, int docType, const CServiceInfo* serviceInfo);

private:
    void ForgetKey();
    void SetFileKey(LPCTSTR path);
    bool LoadFile(LPCTSTR path);

    CString m_fileKey;
    CEventStorage m_storage;
    BOOL m_bReadOnlyWarningPending = FALSE;
    CDocumentPersistence m_layout;
    mutable std::vector<ROWSection> m_sectionView;
};

// The captions of the first five Vehicle fields; empty for another index.
CString GetVehicleFieldCaption(int index);
// The current user as the user list keeps it, else the current-user record.
CUserInfo CurrentUserEntry(CKelvarinSettings& settings);
// TRUE when another program holds the file (a sharing or lock violation).
bool IsFileHeldByAnother(LPCTSTR path);
