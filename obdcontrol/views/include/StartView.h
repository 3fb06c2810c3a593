// The start ("Main Menu") view (view kind 2) of a connected vehicle: the
// ECUs that answered the scan under the title bar with its links, the VIN
// and protocol strip along the bottom and the tool bar of the operations
// that start from here. The view starts nothing itself: every command goes
// to the control.
#pragma once

#include "EcuListPane.h"
#include "PaneWindow.h"
#include "ViewIds.h"
#include "ViewTitleBar.h"
#include "ViewToolBar.h"
#include "VinProtocolStrip.h"

#include <memory>

namespace obdcontrol {

class CStartView : public CPaneWindow {
public:
    CStartView(HWND owner, IViewPaneHost& host);
    ~CStartView() override;

    void DisableCommands() override;
    void OnConnectionChanged() override;
    void UpdateStatusTexts() override;
    void RecalcLayout() override;
    bool HasToolBar() const override { return m_toolBar != nullptr; }
    bool IsBusy() const override { return m_toolBar && m_toolBar->IsMenuOpen(); }
    void OnSnaplistDirectoryChanged() override;

    CViewToolBar* ToolBar() const { return m_toolBar.get(); }
    CViewTitleBar* TitleBar() const { return m_titleBar.get(); }
    CEcuListPane* EcuListPane() const { return m_ecuListPane.get(); }
    CVinProtocolStrip* VinStrip() const { return m_vinStrip.get(); }
    // A tool bar command: the snaplist menus' commands (ids from 1000 with
    // the run or edit flag) become the control's requests; true when taken.
    bool OnSnaplistCommand(WPARAM command);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void DestroyChildren();

    std::unique_ptr<CViewTitleBar> m_titleBar;
    std::unique_ptr<CEcuListPane> m_ecuListPane;
    std::unique_ptr<CVinProtocolStrip> m_vinStrip;
    std::unique_ptr<CViewToolBar> m_toolBar;
    RECT m_titleRect{}, m_paneRect{};
};

} // namespace obdcontrol
