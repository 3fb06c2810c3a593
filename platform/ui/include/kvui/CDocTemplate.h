// Document templates: a resource id (document strings, menu, accelerators,
// icon) with the classes of document, frame and view.
#pragma once

#include "kvui/CCmdTarget.h"
#include "kvui/CList.h"
#include "kvui/CString.h"

class CDocument;
class CFrameWnd;
class CView;
class CDocTemplate;

// What a new frame is made of.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };

    CDocTemplate(UINT resourceId, CRuntimeClass* docClass, CRuntimeClass* frameClass,
                 CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    // Loads the document strings, menu and accelerators (once).
    virtual void LoadTemplate();
    // Field i of the "\n"-separated document string; FALSE when empty.
    virtual BOOL GetDocString(CString& out, DocStringIndex index) const;

    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
    // NULL: a new document (OnNewDocument); a path: OnOpenDocument. On
    // failure the new frame and document are gone and the result is NULL.
    virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE);
    virtual Confidence MatchDocType(LPCTSTR path, CDocument*& match);
    virtual void SetDefaultTitle(CDocument* doc);

    virtual void AddDocument(CDocument* doc);
    virtual void RemoveDocument(CDocument* doc);
    // The position moves on before the document is returned, so the document
    // may close while the walk goes on.
    virtual POSITION GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }
    virtual CDocument* GetNextDoc(POSITION& pos) const;
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
    HMENU m_hMenuShared = nullptr;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nUntitledCount = 0;

protected:
    CPtrList m_docList;
    bool m_loaded = false;
};

class CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
};
