// Bases of the program's MDI main frame and child frames: they own an
// owner-drawn menu and give it the owner-draw messages first; the main frame
// base also hot-tracks the menu bar.
#pragma once

#include "OwnerDrawMenu.h"

class CSpawnMDIFrameWnd : public CMDIFrameWnd {
public:
    CSpawnMDIFrameWnd();
    ~CSpawnMDIFrameWnd() override;

    COwnerDrawMenu& GetOwnerDrawMenu() { return m_menu; }
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) override;
    virtual void OnInitMenu(HMENU menu);

protected:
    COwnerDrawMenu m_menu;

private:
    LRESULT OnMenuChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    void EraseHotTrack();
    void DrawHotFrame(const RECT& r, COLORREF topLeft, COLORREF bottomRight);

    RECT m_hotRect{0, 0, 0, 0};
    BOOL m_inMenuLoop = FALSE;
    UINT_PTR m_timerId = 0;
};

class CSpawnMDIChildWnd : public CMDIChildWnd {
public:
    CSpawnMDIChildWnd();
    ~CSpawnMDIChildWnd() override;

    COwnerDrawMenu& GetOwnerDrawMenu() { return m_menu; }
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) override;

protected:
    COwnerDrawMenu m_menu;

private:
    LRESULT OnMenuChar(WPARAM wParam, LPARAM lParam);
};
