// Image documents: a picture file in a document of its own, shown by the
// image viewer control in CImgKelvarin in a CImgChildFrame; the control loads
// and annotates it, and the document saves through it in the format of the
// name's extension.
#pragma once

#include "ImgChildFrame.h"
#include "ImgKelvarin.h"

#include "kvui/kvui.h"

class CImgKelvarinDoc : public CDocument {
public:
    enum ImageKind { None = 0, Bmp = 1, Jpg, Pcx, Png, Tga, Tif, Wpg };
    // The document tab's kind of a path by its extension (any letter case).
    static int ImageKindOf(const CString& path);

    CImgKelvarinDoc() = default;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL OnSaveDocument(LPCTSTR path) override;
    void OnCloseDocument() override;
    BOOL DoSave(LPCTSTR path, BOOL replace = TRUE) override;
    // Asks only when the control holds changes (an annotation).
    BOOL SaveModified() override;
    // The main frame's tool bar state, passed on to the control.
    void SetVerticalToolbarState(int state);
    // The document's view (borrowed), null before it exists.
    CImgKelvarin* GetImageView() const;

    int m_nImageKind = None;

protected:
    // The image file dialog's name; FALSE when cancelled.
    virtual BOOL AskSaveName(CString& name, BOOL replace);

private:
    CString m_strCreationTitle;
    BOOL m_bNewDocument = FALSE;
};
