// The start page ("Home Page") frame and view. The page's web content and
// connectivity check come with the start page work; this view shows the
// page's address.
#pragma once

#include "shell/SpawnMDIFrameWnd.h"

class CSplashScreenFrame : public CSpawnMDIChildWnd {
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};

class CSplashScreenView : public CView {
public:
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
};
