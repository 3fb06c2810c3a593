/*
 * Keeps the application's lists of open shop documents in step with this one. Each setter takes
 * the old value off its list before storing and listing the new one, and an empty value only
 * leaves the list.
 */
#include "ShopMgtDocument.h"

#include "ShopMgtHost.h"

CShopMgtDocument::~CShopMgtDocument() {
    LeaveOpenLists();
}

void CShopMgtDocument::SetRONumber(const CString& roNumber) {
    IShopMgtApp* app = GetShopMgtApp();
    if (!m_roNumber.IsEmpty() && app)
        app->RemoveOpenShopRO(m_roNumber);
    m_roNumber = roNumber;
    if (!m_roNumber.IsEmpty() && app)
        app->AddOpenShopRO(m_roNumber);
}

void CShopMgtDocument::SetRODocumentKey(const CString& key) {
    IShopMgtApp* app = GetShopMgtApp();
    if (!m_roKey.IsEmpty() && app)
        app->RemoveOpenShopDocKey(m_roKey);
    m_roKey = key;
    if (!m_roKey.IsEmpty() && app)
        app->AddOpenShopDocKey(m_roKey);
}

BOOL CShopMgtDocument::HasKey(const CString& key) const {
    if (key.IsEmpty())
        return FALSE;
    return key == m_roNumber || key == m_roKey;
}

// Runs at closing and again in the destructor, where the second pass finds both values empty.
void CShopMgtDocument::LeaveOpenLists() {
    SetRONumber(CString());
    SetRODocumentKey(CString());
}

void CShopMgtDocument::OnCloseDocument() {
    LeaveOpenLists();
    CKelvarinHelperDoc::OnCloseDocument();
}
