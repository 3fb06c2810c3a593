/*
 * Ties one resource ID and three runtime classes to a kind of document, and builds a document with
 * its frame and view on request. OpenDocumentFile drives the sequence: create the document, create
 * the frame around it, load or initialise the contents, then run the first update of the views.
 * Open documents sit in a list of plain pointers, with a pointer back to the template in each, and
 * AddDocument and RemoveDocument change both sides together. The strings loaded from the resource
 * supply default titles and the extension used for matching files.
 */
#include "kvui/CDocTemplate.h"
#include "kvui/CDocument.h"
#include "kvui/CFrameWnd.h"
#include "kvui/CView.h"
#include "kvui/CWinApp.h"

#include <memory>

CDocTemplate::CDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                           CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass),
      m_pViewClass(viewClass) {
    LoadTemplate();
}

CDocTemplate::~CDocTemplate() {
    // Documents still open when the template goes are let go of, not deleted:
    // closing them is the program's business before this point.
    for (POSITION p = m_docList.GetHeadPosition(); p;)
        static_cast<CDocument*>(m_docList.GetNext(p))->m_pDocTemplate = nullptr;
    // A menu from LoadMenu that belongs to no window has to be destroyed by hand, while the system
    // frees accelerator tables loaded from resources.
    if (m_hMenuShared)
        ::DestroyMenu(m_hMenuShared);
}

void CDocTemplate::LoadTemplate() {
    if (m_loaded)
        return;
    // Set before loading, so a resource that fails to load is not tried again by a later call.
    m_loaded = true;
    HINSTANCE inst = AfxGetResourceHandle();
    m_strDocStrings.LoadString(inst, m_nIDResource);
    m_hMenuShared = ::LoadMenu(inst, MAKEINTRESOURCE(m_nIDResource));
    m_hAccelTable = ::LoadAccelerators(inst, MAKEINTRESOURCE(m_nIDResource));
}

// Picks one field out of a newline-separated string. With "A\nB\n\nD", index 1 skips one newline
// and gives "B", index 2 is empty and index 4 runs out of newlines; the last two both return
// FALSE.
BOOL CDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
    out.Empty();
    int start = 0;
    for (int i = 0; i < static_cast<int>(index); ++i) {
        int nl = m_strDocStrings.Find(_T('\n'), start);
        if (nl < 0)
            return FALSE;
        start = nl + 1;
    }
    int end = m_strDocStrings.Find(_T('\n'), start);
    out = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return !out.IsEmpty();
}

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass)
        return nullptr;
    CObject* made = m_pDocClass->CreateObject();
    // The cast yields null for a failed creation as well as for an object of another class, so the
    // delete below handles both.
    CDocument* doc = dynamic_cast<CDocument*>(made);
    if (!doc) {
        delete made;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
    // The context lives on the stack, so it is valid only while LoadFrame runs; window creation
    // code must not keep its address.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass)
        return nullptr;
    CObject* made = m_pFrameClass->CreateObject();
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    // A frame that fails to load has deleted itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
    frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc) {
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty())
        title.LoadString(AFX_IDS_UNTITLED);
    CString numbered;
    // The number is one above the count of new documents made so far: a title of "Drawing" and a
    // count of 2 give "Drawing3". The count itself rises only after OnNewDocument succeeds, so a
    // failed attempt does not use up a number.
    numbered.Format(_T("%s%u"), static_cast<LPCTSTR>(title), m_nUntitledCount + 1);
    doc->SetTitle(numbered);
}

CDocument* CDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // The new frame must not take the document down with it if it fails.
    BOOL autoDelete = doc->m_bAutoDelete;
    // With auto-delete on, a failing frame that removes its last view would delete the document,
    // and the delete below would then free it twice. The old setting returns before the contents
    // load, because those failure paths rely on it.
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete doc;
        return nullptr;
    }
    if (!path) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            frame->DestroyWindow(); // takes the document with its last view
            return nullptr;
        }
        ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyWindow();
            return nullptr;
        }
        // Set only after a successful open, so a failed one reaches neither the title nor the
        // recent file list.
        doc->SetPathName(path);
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

// Ranks how well a path fits this template. Only yesAlreadyOpen fills match; the other results
// leave it null.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR path, CDocument*& match) {
    match = nullptr;
    TCHAR buffer[MAX_PATH];
    const CString full =
        AfxFullPath(buffer, path) ? CString(buffer) : CString(path ? path : _T(""));
    for (POSITION p = GetFirstDocPosition(); p;) {
        CDocument* doc = GetNextDoc(p);
        if (doc->GetPathName().CompareNoCase(full) == 0) {
            match = doc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        CString name(full);
        int dot = name.ReverseFind(_T('.'));
        // The extension is compared with its dot and without regard to case: "plan.TXT" yields
        // ".TXT", which matches a template extension of ".txt".
        if (dot >= 0 && name.Mid(dot).CompareNoCase(ext) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

void CDocTemplate::AddDocument(CDocument* doc) {
    m_docList.AddTail(doc);
    doc->m_pDocTemplate = this;
}

// The back pointer is cleared even if the document was not in the list.
void CDocTemplate::RemoveDocument(CDocument* doc) {
    if (POSITION p = m_docList.Find(doc))
        m_docList.RemoveAt(p);
    doc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::GetNextDoc(POSITION& pos) const {
    return static_cast<CDocument*>(m_docList.GetNext(pos));
}

// Stops at the first document that refuses, whether the user cancelled or the save failed. Those
// saved before it stay saved.
BOOL CDocTemplate::SaveAllModified() {
    for (POSITION p = GetFirstDocPosition(); p;)
        if (!GetNextDoc(p)->SaveModified())
            return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // GetNextDoc moves the position on before the document closes, since closing may delete the
    // document and take its node out of the list.
    for (POSITION p = GetFirstDocPosition(); p;)
        GetNextDoc(p)->OnCloseDocument();
}
