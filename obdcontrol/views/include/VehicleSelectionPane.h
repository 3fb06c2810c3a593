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
    bool HasToolBar() const override { return toolBar_ != nullptr; }
    bool IsBusy() const override { return toolBar_ && toolBar_->IsMenuOpen(); }
    // The recent-vehicles popup of the Recent Vehicles button, anew from the
    // control's vehicle history ("Most Recent Vehicle" first).
    void BuildRecentVehiclesMenu();
    HMENU RecentVehiclesMenu() const { return recentMenu_; }
    CViewToolBar* ToolBar() const { return toolBar_.get(); }
    CViewTitleBar* TitleBar() const { return titleBar_.get(); }
    RECT PictureRect() const { return pictureRect_; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void Paint(HWND hWnd);
    bool OnRecentVehicle(WPARAM command);
    void DestroyChildren();

    std::unique_ptr<CViewTitleBar> titleBar_;
    std::unique_ptr<CViewToolBar> toolBar_;
    std::unique_ptr<CNoConnectionBar> noConnectionBar_;
    // Owned by the Recent Vehicles button once attached.
    HMENU recentMenu_ = nullptr;
    kvatl::unique_hbitmap picture_;
    SIZE pictureSize_{};
    RECT titleRect_{}, pictureRect_{};
};

} // namespace obdcontrol
