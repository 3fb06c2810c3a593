// A service file: an event file that also keeps the vehicle of a service
// visit and its history text in "ServiceInfo", saved as document type 2
// (the partners' file documents keep their own type).
#pragma once

#include "KvFileDocument.h"

// The service-information page of a document's view (the partner
// integrations supply it): the history text it holds.
class CServiceInfoSource {
public:
    virtual ~CServiceInfoSource() = default;
    virtual CString GetServiceHistoryText() = 0;
};

class CKvServiceFileDocument : public CKvFileDocument {
public:
    CKvServiceFileDocument();
    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL OnSaveDocument(LPCTSTR path) override;

    virtual BOOL ModifyVehicle() { return FALSE; }
    virtual BOOL OnModifyVehicle() { return FALSE; }
    virtual void OnServiceInfoLoaded() {}

    CServiceInfo& GetServiceInfo() { return m_serviceInfo; }

protected:
    // The document type a save stores: the partners' file documents keep
    // theirs, so the file opens with their template again.
    virtual int GetStoredDocumentType() const { return kEvnServiceFile; }
    // Whether the application's first shop-management integration is active.
    virtual BOOL IsIntegrationActive() const;
    // The service-information page of the document's view, or null.
    virtual CServiceInfoSource* GetServiceInfoPage() { return nullptr; }

private:
    CServiceInfo m_serviceInfo;
};
