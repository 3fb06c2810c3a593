// The shop-management document bases: an event file that belongs to one
// partner RO. The application lists an open one under its RO number and,
// once it has a file, under the file's normalised path, so the browsers and
// File > Open both find it.
#pragma once

#include "documents/KelvarinDocArchDoc.h"

class CKelvarinHelperDoc : public CKelvarinDocArchDoc {
public:
    CKelvarinHelperDoc() = default;
};

class CShopMgtDocument : public CKelvarinHelperDoc {
public:
    CShopMgtDocument() = default;
    ~CShopMgtDocument() override;

    // The partner RO the document holds (empty leaves the list).
    void SetRONumber(const CString& roNumber);
    const CString& GetRONumber() const { return m_roNumber; }
    // The normalised path of the document's event file (empty leaves the list).
    void SetRODocumentKey(const CString& key);
    const CString& GetRODocumentKey() const { return m_roKey; }
    // TRUE when either key equals the text.
    BOOL HasKey(const CString& key) const;

    void OnCloseDocument() override;
    bool IsShopMgtDocument() const override { return true; }
    virtual void OnIdleRefresh() {}

private:
    void LeaveOpenLists();

    CString m_roNumber;
    CString m_roKey;
};
