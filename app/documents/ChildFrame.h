// The frame of an event file's or shop-management document's view, and the
// view that shows a file's repair order until the tabbed view takes over.
#pragma once

#include "../shell/SpawnMDIFrameWnd.h"

class CChildFrame : public CSpawnMDIChildWnd {
public:
    CChildFrame() = default;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int showCmd = -1) override;
};

class CFileOnlyView : public CView {
public:
    CFileOnlyView() = default;
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(HDC dc) override;
};
