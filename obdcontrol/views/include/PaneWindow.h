// The window side every view pane shares: a child dialog of the control's
// window made from the pane's template, whose commands go on to the owner
// (the control's window) and which is laid out on its own WM_SIZE. It holds
// what the views have in common: the caption font and the width their
// vertical tool bar takes by the control's tool bar state.
#pragma once

#include "ViewFont.h"
#include "ViewIds.h"
#include "ViewPane.h"
#include "ViewPaneHost.h"

#include "kvatlwin/DialogImpl.h"
#include "kvatlwin/GdiHolder.h"

#include <cstdint>
#include <vector>

namespace obdcontrol {

class CPaneWindow : public CViewPane, public kvatl::CDialogImpl {
public:
    CPaneWindow(UINT templateId, HWND owner, IViewPaneHost& host);
    ~CPaneWindow() override;
    CPaneWindow(const CPaneWindow&) = delete;
    CPaneWindow& operator=(const CPaneWindow&) = delete;

    HWND Window() const override { return m_hWnd; }
    // Makes the pane's window, hidden, as a child of parent; its control id
    // is its template number, so that the pane can be found by it.
    HWND CreatePane(HWND parent);
    void RecalcLayout() override;

    // The caption font, made on first use; every call returns the same
    // font, which the pane deletes.
    HFONT GetCaptionFont() { return m_captionFont.Get(); }
    void DeleteCaptionFont() { m_captionFont.Delete(); }
    // The tool bar's width by the control's tool bar state: 1 minimized
    // 68, 2 maximized 150, hidden (any other state) 0.
    int GetToolBarWidth() const;
    static int ToolBarWidthOf(long state);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

protected:
    IViewPaneHost& Host() const { return m_host; }
    HWND Owner() const { return m_owner; }
    // A message a child left unhandled: commands and the control's private
    // messages go on to the control, posted (they may destroy this pane).
    BOOL PassToControl(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);

private:
    // The pane's window text carries the breadcrumb path its title bar
    // shows ("1 2 4 3"), for those who look for the path without links.
    void ShowNavigationPath();

    HWND m_owner;
    IViewPaneHost& m_host;
    CCaptionFont m_captionFont;
};

} // namespace obdcontrol
