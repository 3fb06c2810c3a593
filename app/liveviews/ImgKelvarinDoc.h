// Image documents: a picture file shown in its own child frame.
#pragma once

#include "../shell/SpawnMDIFrameWnd.h"

#include <ocidl.h>
#include <olectl.h>

class CImgKelvarinDoc : public CDocument {
public:
    enum ImageKind { None = 0, Bmp = 1, Jpg, Pcx, Png, Tga, Tif, Wpg };
    CImgKelvarinDoc() = default;
    ~CImgKelvarinDoc() override;
    BOOL OnOpenDocument(LPCTSTR path) override;
    void SetVerticalToolbarState(int state) { m_verticalToolbarState = state; }
    IPicture* GetPicture() const { return m_picture; }

    int m_nImageKind = None;

private:
    IPicture* m_picture = nullptr;
    int m_verticalToolbarState = 0;
};

class CImgChildFrame : public CSpawnMDIChildWnd {
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The main frame shows the image's capture bar and title while it is active.
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override;
};

class CImgKelvarin : public CView {
public:
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
};
