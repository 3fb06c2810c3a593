/*
 * Handles opening, saving and closing of an image file, while the picture itself stays in the
 * control of the document's view. OnOpenDocument only checks that the file can be read, and
 * OnSaveDocument has the view write it. DoSave settles the name and cleans up after a failure, and
 * SaveModified leads to it when the user chooses to save on closing.
 */
#include "ImgKelvarinDoc.h"

#include "LiveViewsFrame.h"
#include "frame/MainFrameDocumentBar.h"
#include "areas/kelvarin_ids.h"

#include "documents/CustomFileSaveDlg.h"
#include "pages/ControlPersistence.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"

#include "kvcom/UniqueHandle.h"

int CImgKelvarinDoc::ImageKindOf(const CString& path) {
    static const struct {
        const char* ext;
        int kind;
    } kinds[] = {{"bmp", Bmp}, {"jpg", Jpg}, {"pcx", Pcx}, {"png", Png},
                 {"tga", Tga}, {"tif", Tif}, {"wpg", Wpg}};
    const int dot = path.ReverseFind('.');
    const int slash = path.ReverseFind('\\');
    // A dot before the last backslash belongs to a folder: in "C:\a.b\scan" the dot is at 4 and
    // the backslash at 6, so the result is None.
    if (dot < 0 || dot < slash)
        return None;
    const CString ext = path.Mid(dot + 1);
    for (const auto& k : kinds)
        if (ext.CompareNoCase(k.ext) == 0)
            return k.kind;
    return None;
}

BOOL CImgKelvarinDoc::OnNewDocument() {
    m_bNewDocument = TRUE;
    if (!CDocument::OnNewDocument())
        return FALSE;
    // Kept because DoSave offers this title as the file name for a new document.
    m_strCreationTitle = GetTitle();
    return TRUE;
}

BOOL CImgKelvarinDoc::OnOpenDocument(LPCTSTR path) {
    // The view's control loads the picture. A file that cannot be read opens
    // nothing and says nothing here: the caller tells the user.
    kvcom::unique_handle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return FALSE;
    // The handle was only a test, and is closed before the view's control opens the file itself.
    file.reset();
    DeleteContents();
    SetModifiedFlag(FALSE);
    m_nImageKind = ImageKindOf(path);
    return TRUE;
}

BOOL CImgKelvarinDoc::OnSaveDocument(LPCTSTR path) {
    CImgKelvarin* view = GetImageView();
    // The tab title and both flags change only after the control has written the file.
    if (!view || !view->SaveImageFile(path))
        return FALSE; // the document stays modified
    if (auto* main = dynamic_cast<ILiveViewsFrame*>(AfxGetMainWnd()))
        if (CDocumentBar* bar = main->GetDocumentBar())
            bar->SetCurrentDocumentTitle(path);
    m_bNewDocument = FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

CImgKelvarin* CImgKelvarinDoc::GetImageView() const {
    for (POSITION p = GetFirstViewPosition(); p;)
        if (auto* view = dynamic_cast<CImgKelvarin*>(GetNextView(p)))
            return view;
    return nullptr;
}

void CImgKelvarinDoc::SetVerticalToolbarState(int state) {
    if (CImgKelvarin* view = GetImageView())
        view->SetToolbarState(state);
}

BOOL CImgKelvarinDoc::SaveModified() {
    CImgKelvarin* view = GetImageView();
    // The control's own dirty state decides, not the document's modified flag. Without a view
    // there is nothing to save, and closing may go on.
    if (!view || !IsControlDirty(view->GetControlUnknown()))
        return TRUE;
    const CString path = GetPathName();
    CString name = path.Mid(path.ReverseFind('\\') + 1);
    if (name.IsEmpty())
        name = GetTitle();
    if (name.IsEmpty())
        name.LoadString(AFX_IDS_UNTITLED);
    CString prompt;
    prompt.FormatMessage(AFX_IDP_ASK_TO_SAVE, static_cast<LPCTSTR>(name));
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A null path makes DoSave ask for a name.
        return DoSave(path.IsEmpty() ? nullptr : static_cast<LPCTSTR>(path), TRUE);
    default:
        return TRUE;
    }
}

void CImgKelvarinDoc::OnCloseDocument() {
    // The main frame drops its pointer first, because the base class call may delete this
    // document.
    if (auto* main = dynamic_cast<ILiveViewsFrame*>(AfxGetMainWnd()))
        main->ForgetImageFrame(this);
    CDocument::OnCloseDocument();
}

BOOL CImgKelvarinDoc::AskSaveName(CString& name, BOOL replace) {
    CCustomFileSaveDlg dialog(FALSE, nullptr, name,
                              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST |
                                  OFN_NOCHANGEDIR);
    CString title;
    title.LoadString(replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY);
    // m_ofn stores bare pointers, so title and folder must live until DoModal returns.
    dialog.m_ofn.lpstrTitle = title;
    CString folder;
    GetAppSettings()->GetSaveDirectory(folder);
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    name = dialog.GetPathName();
    return TRUE;
}

BOOL CImgKelvarinDoc::DoSave(LPCTSTR path, BOOL replace) {
    CString name = path ? CString(path) : CString();
    const bool asked = name.IsEmpty();
    if (asked) {
        name = GetPathName();
        if (replace && name.IsEmpty()) {
            name =
                m_bNewDocument && !m_strCreationTitle.IsEmpty() ? m_strCreationTitle : GetTitle();
            // The title is cut at the first character unwanted in a file name, then gets the
            // template's extension: "Scan#2" with ".bmp" becomes "Scan.bmp".
            const int bad = name.FindOneOf("#%;/\\");
            if (bad >= 0)
                name = name.Left(bad);
            CString ext;
            if (CDocTemplate* tmpl = GetDocTemplate())
                tmpl->GetDocString(ext, CDocTemplate::filterExt);
            name += ext;
        }
        if (!AskSaveName(name, replace))
            return FALSE;
    }
    // Must be read before saving; afterwards a file left by a failed save looks like one that was
    // there already.
    const bool existed = FileExists(name);
    {
        CWaitCursor wait;
        if (OnSaveDocument(name)) {
            // With replace FALSE a copy is saved, and the document keeps its own path.
            if (replace)
                SetPathName(name, TRUE);
            return TRUE;
        }
    }
    // Only a file this save made goes away; a file the user chose to replace
    // stays as it was.
    if (asked && !existed && FileExists(name))
        ::DeleteFileA(name);
    return FALSE;
}
