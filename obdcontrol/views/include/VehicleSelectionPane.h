// The vehicle selection view (view kind 1): where a connection is chosen,
// with its title bar, its tool bar (New Scan, Recent Vehicles with the
// recent-vehicles menu), its picture and the "No Vehicle Connection" bar.
#pragma once

#include "NoConnectionBar.h"
#include "PaneWindow.h"
#include "ViewIds.h"
#include "ViewTitleBar.h"
#include "ViewToolBar.h"

#include "kvatlwin/GdiHolder.h"

#include <memory>

namespace obdcontrol {

class CVehicleSelectionPane : public CPaneWindow {
public:
    CVehicleSelectionPane(HWND owner, IViewPaneHost& host);
    ~CVehicleSelectionPane() override;

    void RecalcLayout() override;
    bool HasToolBar() const override { return m_toolBar != nullptr; }
    bool IsBusy() const override { return m_toolBar && m_toolBar->IsMenuOpen(); }
    // The recent-vehicles popup of the Recent Vehicles button, anew from the
    // control's vehicle history ("Most Recent Vehicle" first).
    void BuildRecentVehiclesMenu();
    HMENU RecentVehiclesMenu() const { return m_recentMenu; }
    CViewToolBar* ToolBar() const { return m_toolBar.get(); }
    CViewTitleBar* TitleBar() const { return m_titleBar.get(); }
    RECT PictureRect() const { return m_pictureRect; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void Paint(HWND hWnd);
    bool OnRecentVehicle(WPARAM command);
    void DestroyChildren();

    std::unique_ptr<CViewTitleBar> m_titleBar;
    std::unique_ptr<CViewToolBar> m_toolBar;
    std::unique_ptr<CNoConnectionBar> m_noConnectionBar;
    // Owned by the Recent Vehicles button once attached.
    HMENU m_recentMenu = nullptr;
    kvatl::unique_hbitmap m_picture;
    SIZE m_pictureSize{};
    RECT m_titleRect{}, m_pictureRect{};
};

} // namespace obdcontrol
