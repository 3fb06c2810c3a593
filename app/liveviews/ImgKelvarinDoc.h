// Image documents: a picture file in a document of its own, shown by
// CImgKelvarin in a CImgChildFrame; it copies as a bitmap and saves through
// the imaging kit in the format of the name's extension.
#pragma once

#include "ImgChildFrame.h"
#include "ImgKelvarin.h"

#include "kvui/kvui.h"

#include <ocidl.h>
#include <olectl.h>

#include <vector>

class CImgKelvarinDoc : public CDocument {
public:
    enum ImageKind { None = 0, Bmp = 1, Jpg, Pcx, Png, Tga, Tif, Wpg };
    // The document tab's kind of a path by its extension (any letter case).
    static int ImageKindOf(const CString& path);

    CImgKelvarinDoc() = default;
    ~CImgKelvarinDoc() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR path) override;
    BOOL OnSaveDocument(LPCTSTR path) override;
    void OnCloseDocument() override;
    BOOL DoSave(LPCTSTR path, BOOL replace = TRUE) override;
    void SetVerticalToolbarState(int state) { m_verticalToolbarState = state; }
    // The picture, null when the file held none the program could read.
    IPicture* GetPicture() const { return m_picture; }
    // A device bitmap of the picture at its own size (the caller deletes
    // it); null without a picture.
    HBITMAP MakeBitmap() const;

    int m_nImageKind = None;

protected:
    // The image file dialog's name; FALSE when cancelled.
    virtual BOOL AskSaveName(CString& name, BOOL replace);

private:
    IPicture* m_picture = nullptr;
    std::vector<BYTE> m_file; // the image file as read, re-encoded on save
    CString m_strCreationTitle;
    BOOL m_bNewDocument = FALSE;
    int m_verticalToolbarState = 0;
};
