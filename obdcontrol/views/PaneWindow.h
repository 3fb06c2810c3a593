// The window side every view pane shares: a child dialog of the control's
// window made from the pane's template, whose commands go on to the owner
// (the control's window) and which is laid out on its own WM_SIZE.
#pragma once

#include "ViewPane.h"

#include "kvatlwin/DialogImpl.h"

#include <cstdint>
#include <vector>

class CObdController;

class CPaneWindow : public CViewPane, public kvatl::CDialogImpl {
public:
    CPaneWindow(UINT templateId, HWND owner, CObdController& control);
    ~CPaneWindow() override;
    CPaneWindow(const CPaneWindow&) = delete;
    CPaneWindow& operator=(const CPaneWindow&) = delete;

    HWND Window() const override { return m_hWnd; }
    // Makes the pane's window, hidden, as a child of parent; its control id
    // is its template number, so that the pane can be found by it.
    HWND CreatePane(HWND parent);
    void RecalcLayout() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

protected:
    CObdController& Control() const { return control_; }

private:
    // Until the title bar exists, the pane's window text carries the
    // breadcrumb path the title bar shows ("1 2 4 3").
    void ShowNavigationPath();

    HWND owner_;
    CObdController& control_;
};
