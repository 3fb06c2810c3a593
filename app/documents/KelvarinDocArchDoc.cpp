#include "KelvarinDocArchDoc.h"

#include "EventStorage.h"
#include "../KelvarinApp.h"

CView* CKelvarinDocArchDoc::GetKelvarinView() const {
    POSITION pos = GetFirstViewPosition();
    return pos ? GetNextView(pos) : nullptr;
}

CKvFileDocument::~CKvFileDocument() {
    ForgetKey();
}

BOOL CKvFileDocument::OnNewDocument() {
    return CKelvarinDocArchDoc::OnNewDocument();
}

BOOL CKvFileDocument::OnOpenDocument(LPCTSTR path) {
    CString error;
    if (!CEventStorage::IsValidEvnFile(path, error))
        return FALSE;
    ForgetKey();
    m_fileKey = NormalizeDocumentKey(path);
    if (CKelvarinApp* app = GetKelvarinApp())
        app->AddOpenFileKey(m_fileKey);
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CKvFileDocument::OnCloseDocument() {
    ForgetKey();
    CKelvarinDocArchDoc::OnCloseDocument();
}

void CKvFileDocument::ForgetKey() {
    if (m_fileKey.IsEmpty())
        return;
    if (CKelvarinApp* app = GetKelvarinApp())
        app->RemoveOpenFileKey(m_fileKey);
    m_fileKey.Empty();
}
