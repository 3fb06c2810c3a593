// The Windows dialog of the Window menu: every open window of the frame's
// MDI area by its title. The user activates one, saves or closes several,
// or cascades or tiles a chosen set. The start page is never closed or
// saved from here, the live device frames are closed but never saved.
#pragma once

#include "kvui/CDialog.h"
#include "kvui/CFrameWnd.h"

#include <vector>

class CKelvarinSettings;
class CMDIFrameWnd;

class CWindowsDlg : public CDialog {
public:
    enum class WindowRole { StartPage, DeviceFrame, Document };

    CWindowsDlg(CMDIFrameWnd* frame, CKelvarinSettings* settings);
    ~CWindowsDlg() override;
    BOOL OnInitDialog() override;

    void FillWindowList();
    void SelectActiveWindow();
    void UpdateButtons();

protected:
    // What the frame keeps this window as.
    virtual WindowRole RoleOf(HWND window) const;

private:
    void OnActivate();
    void OnSave();
    void OnCloseWindows();
    void OnCascade() { ArrangeWindows(false); }
    void OnTile() { ArrangeWindows(true); }
    void OnEnd() { EndDialog(IDOK); }
    void ArrangeWindows(bool tile);
    LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelp(WPARAM wParam, LPARAM lParam);
    HWND List() const { return ::GetDlgItem(m_hWnd, m_listId); }
    HWND Client() const;
    HWND RowWindow(int row) const;
    std::vector<int> SelectedRows() const;

    CMDIFrameWnd* m_pFrame;
    CKelvarinSettings* m_pSettings;
    int m_listId;
};
