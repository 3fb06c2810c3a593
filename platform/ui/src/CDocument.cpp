/*
 * Keeps a document's views, title, path and modified flag in step, and runs the saving and closing
 * around them. Views and document point at each other, and a change to the view list either
 * refreshes the frame titles or, when the list is empty and auto-delete is on, closes the
 * document. Saving runs from DoFileSave through DoSave to the virtual OnSaveDocument, and
 * SaveModified puts the user's question in front of that path. OnCloseDocument may end in delete
 * this, so code that can reach it must not touch the object afterwards.
 */
#include "kvui/CDocument.h"
#include "kvui/CDocTemplate.h"
#include "kvui/CFile.h"
#include "kvui/CFrameWnd.h"
#include "kvui/CView.h"
#include "kvui/CWinApp.h"

#include <algorithm>
#include <commdlg.h>

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views outliving their document forget it.
    for (POSITION p = m_viewList.GetHeadPosition(); p;)
        static_cast<CView*>(m_viewList.GetNext(p))->m_pDocument = nullptr;
    // The template's list holds a plain pointer to this document, which must go before the memory
    // does.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR title) {
    m_strTitle = title;
    // Refreshes through the views, so a frame holding two of them is updated twice.
    for (POSITION p = GetFirstViewPosition(); p;) {
        CView* view = GetNextView(p);
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(LPCTSTR path, BOOL addToMRU) {
    // A path too long for the full-path form is kept whole: cut short it
    // would name another file.
    TCHAR full[MAX_PATH];
    m_strPathName = AfxFullPath(full, path) ? CString(full) : CString(path ? path : _T(""));
    // The title is the file name.
    CString name(m_strPathName);
    // With no separator both searches give -1 and the whole name is used. For "C:\docs\a.txt" the
    // last one is at 7, so the title starts at 8: "a.txt".
    int slash = std::max(name.ReverseFind(_T('\\')), name.ReverseFind(_T('/')));
    SetTitle(name.Mid(slash + 1));
    if (addToMRU)
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName);
}

void CDocument::SetModifiedFlag(BOOL modified) {
    m_bModified = modified;
}

void CDocument::AddView(CView* view) {
    m_viewList.AddTail(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

// May delete the document when this was its last view. A view not in the list is ignored, so
// removing one twice cannot trigger a second close.
void CDocument::RemoveView(CView* view) {
    POSITION p = m_viewList.Find(view);
    if (!p)
        return;
    m_viewList.RemoveAt(p);
    view->m_pDocument = nullptr;
    OnChangedViewList();
}

CView* CDocument::GetNextView(POSITION& pos) const {
    return static_cast<CView*>(m_viewList.GetNext(pos));
}

void CDocument::OnChangedViewList() {
    // A document whose last view went away closes itself.
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        // The document may already be deleted here, so no member may be read after the call above.
        return;
    }
    for (POSITION p = GetFirstViewPosition(); p;)
        if (CFrameWnd* frame = GetNextView(p)->GetParentFrame())
            frame->DelayUpdateFrameTitle();
}

// Tells the views other than the sender about a change; a null sender reaches every view in the
// list.
void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    for (POSITION p = GetFirstViewPosition(); p;) {
        CView* v = GetNextView(p);
        if (v != sender)
            v->OnUpdate(sender, hint, hintObject);
    }
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    // With no path, the next save asks for a file name.
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR path) {
    // The framework reads nothing itself; it makes sure the file can be read.
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Contents are dropped only after the file has opened, so a failed open leaves the current
    // ones in place. The file closes by itself when the function returns.
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR path) {
    CFile file;
    CFileException error;
    // Opening with modeCreate empties an existing file at once. Exclusive sharing makes the open
    // fail while another handle to the file is in use.
    if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive,
                   &error)) {
        AfxMessageBox(AFX_IDP_FAILED_TO_SAVE_DOC, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Reached only after a successful open; on failure the document stays marked as modified.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // Frames go first; the document must not delete itself while they do.
    BOOL autoDelete = m_bAutoDelete;
    // Otherwise removing the last view would re-enter this function through OnChangedViewList and
    // delete the document in the middle of the loop.
    m_bAutoDelete = FALSE;
    // Each pass gets rid of at least the head view, either through its frame or through
    // RemoveView, so the loop ends. Destroying a frame may remove several views at once.
    while (!m_viewList.IsEmpty()) {
        CView* view = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* frame = view->GetParentFrame();
        if (frame) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        }
        // A view without a frame, or one that stays, is let go of here.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view)
            RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

// Returns TRUE if the caller may go on: nothing was modified, the save worked, or the user
// answered No, which leaves the modified flag set. Cancel and a failed save return FALSE.
BOOL CDocument::SaveModified() {
    if (!IsModified())
        return TRUE;
    CString name;
    if (m_strPathName.IsEmpty()) {
        name = m_strTitle;
        if (name.IsEmpty())
            name.LoadString(AFX_IDS_UNTITLED);
    } else {
        int slash =
            std::max(m_strPathName.ReverseFind(_T('\\')), m_strPathName.ReverseFind(_T('/')));
        name = m_strPathName.Mid(slash + 1);
    }
    CString prompt;
    prompt.FormatMessage(AFX_IDP_ASK_TO_SAVE, static_cast<LPCTSTR>(name));
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

// With two frames on one document, closing the first passes without a question and closing the
// second calls SaveModified.
BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
    // Another frame still shows the document: no question yet.
    for (POSITION p = GetFirstViewPosition(); p;) {
        CFrameWnd* other = GetNextView(p)->GetParentFrame();
        if (other && other != frame)
            return TRUE;
    }
    return SaveModified();
}

BOOL CDocument::DoFileSave() {
    DWORD attr =
        m_strPathName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributes(m_strPathName);
    // The invalid value has all bits set, so it would pass for read-only without the first test. A
    // read-only file leads to the file dialog, while a missing one is written again under its
    // stored path.
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY))
        return DoSave(nullptr);
    return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strPathName));
}

// Saves under the given path, or asks for one if it is null or empty. With replace FALSE the
// document keeps its old path and title, as when saving a copy.
BOOL CDocument::DoSave(LPCTSTR path, BOOL replace) {
    // A copy is needed because the path may point into m_strPathName, which SetPathName assigns
    // below.
    CString name = path ? path : _T("");
    if (name.IsEmpty()) {
        // Ask for a name, proposing the title with the template's extension.
        CString ext, filter;
        if (m_pDocTemplate) {
            m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
            m_pDocTemplate->GetDocString(filter, CDocTemplate::filterName);
        }
        TCHAR file[MAX_PATH] = {};
        CString proposed = m_strTitle;
        // Cuts the title at the first of these characters, space included: "Plan #2" becomes
        // "Plan", and with the extension ".txt" the proposal is "Plan.txt".
        int bad = proposed.FindOneOf(_T(" #%;/\\"));
        if (bad >= 0)
            proposed = proposed.Left(bad);
        if (!proposed.IsEmpty() && !ext.IsEmpty() && proposed.Find(_T('.')) < 0)
            proposed += ext;
        lstrcpyn(file, proposed, MAX_PATH);
        CString filters;
        if (!filter.IsEmpty() && !ext.IsEmpty())
            filters = filter + _T('|') + _T("*") + ext + _T('|');
        CString all;
        all.LoadString(AFX_IDS_ALLFILTER);
        filters += (all.IsEmpty() ? CString(_T("All Files (*.*)")) : all) + _T("|*.*||");
        // The dialog expects pairs of label and pattern separated by null characters and closed by
        // two in a row. Bars stand in for them while the text is built, and the final "||" becomes
        // the closing pair.
        filters.Replace(_T('|'), _T('\0'));
        CString title;
        title.LoadString(replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY);
        OPENFILENAME ofn{};
        ofn.lStructSize = sizeof(ofn);
        ofn.hwndOwner = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
        ofn.lpstrFilter = filters;
        ofn.lpstrFile = file;
        ofn.nMaxFile = MAX_PATH;
        ofn.lpstrTitle = title.IsEmpty() ? nullptr : static_cast<LPCTSTR>(title);
        // The dialog wants the default extension without its dot, hence the step past the first
        // character.
        ofn.lpstrDefExt = ext.IsEmpty() ? nullptr : static_cast<LPCTSTR>(ext) + 1;
        ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER;
        // Cancelling lands here too, so callers cannot tell it from a failure of the dialog.
        if (!::GetSaveFileName(&ofn))
            return FALSE;
        name = file;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(name))
        return FALSE;
    if (replace)
        SetPathName(name);
    return TRUE;
}

void CDocument::OnFileSave() {
    DoFileSave();
}
void CDocument::OnFileSaveAs() {
    DoSave(nullptr);
}

void CDocument::OnFileClose() {
    if (!SaveModified())
        return;
    // Nothing may follow this call, since the document may have deleted itself.
    OnCloseDocument();
}

// Offers a command to the document's own handlers first, then to the built-in save and close
// commands, and last to the template.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pInfo))
        return TRUE;
    // The framework's own document commands, overridable through the virtuals.
    if (nCode == CN_COMMAND &&
        (nID == ID_FILE_SAVE || nID == ID_FILE_SAVE_AS || nID == ID_FILE_CLOSE)) {
        // With pInfo set the caller only asks who would handle the command, so the target is
        // reported and nothing runs.
        if (pInfo) {
            pInfo->pTarget = this;
            return TRUE;
        }
        if (nID == ID_FILE_SAVE)
            OnFileSave();
        else if (nID == ID_FILE_SAVE_AS)
            OnFileSaveAs();
        else
            OnFileClose();
        // After a close the document may be gone, so this returns a constant and reads no member.
        return TRUE;
    }
    return m_pDocTemplate ? m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pInfo) : FALSE;
}
