// The snaplist editor (view kind 6, dialog 360): a vertical tool bar, a title
// bar and the tick-box tree of a snaplist's items. The user ticks folders
// and items and saves the result as a user snaplist file; leaving the
// editor posts WM_OBD_EDITOR_CLOSED with the configuration's id to the
// control. The configuration and tree belong to the control and are
// changed in place.
#pragma once

#include "obdsnaplists/MessageDlg.h"
#include "PaneWindow.h"
#include "ViewIds.h"
#include "ViewTitleBar.h"
#include "ViewToolBar.h"

#include "obdshared/CWString.h"
#include "obdsnaplists/SnaplistConfig.h"
#include "obdsnaplists/SnaplistItemTree.h"
#include "obdsnaplists/SnaplistTreeCtrl.h"

#include <cstdint>
#include <memory>

namespace obdcontrol {

class CSaveSnaplistDlg;

class CSnaplistEditor : public CPaneWindow {
public:
    CSnaplistEditor(HWND owner, IViewPaneHost& host);
    ~CSnaplistEditor() override;

    // What it edits: the folder a file is saved into ("/" is added when it
    // ends in no separator), the snaplist's name, and the control's tree and
    // configuration, of which it keeps copies to tell whether anything
    // changed.
    void SetConfiguration(const CWString& folder, const CWString& name, CSnaplistItemTree* tree,
                          CSnaplistConfig* config);
    const CWString& Folder() const { return m_folder; }
    const CWString& Name() const { return m_name; }
    std::int32_t SnaplistId() const { return m_config ? m_config->id : 0; }

    // Writes the tree to path (".xml" added when missing) and registers the
    // snaplist with the menus; FALSE, with the user told, when it failed.
    BOOL SaveToFile(const CWString& path);
    // Asks for a new name, then saves under it.
    BOOL SaveAs();

    void RecalcLayout() override;
    bool HasToolBar() const override { return m_toolBar != nullptr; }
    // While one of its dialogs is open the control holds back what would
    // take the pane away.
    bool IsBusy() const override { return m_dialogsOpen > 0; }
    void EndModalDialog() override;

    CViewToolBar* ToolBar() const { return m_toolBar.get(); }
    CViewTitleBar* TitleBar() const { return m_titleBar.get(); }
    CSnaplistTreeCtrl* TreeCtrl() const { return m_treeCtrl.get(); }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void DestroyChildren();
    void RefreshTree();
    void ReadTreeState();
    CWString TitleText() const;
    void UpdateTitle();
    bool IsStandard() const;
    void RunCommand(UINT id);
    void SaveAndReturn();
    void Save();
    void SaveAsCommand();
    BOOL SaveUnderCurrentName();
    // The empty-snaplist question as a message box: false on No.
    bool ConfirmEmptyInMessageBox();
    INT_PTR ShowPaneMessage(UINT textId, UINT style);
    void OnTreeNotify(const NMHDR& header, LRESULT& lResult);
    void NotifyClosed();
    HWND DialogOwner() const;
    void DialogClosed();

    CWString m_folder;
    CWString m_name;
    CSnaplistConfig* m_config = nullptr;
    CSnaplistConfig m_referenceConfig;
    CSnaplistItemTree* m_tree = nullptr;
    CSnaplistItemTree m_referenceTree;
    std::unique_ptr<CViewToolBar> m_toolBar;
    std::unique_ptr<CViewTitleBar> m_titleBar;
    std::unique_ptr<CSnaplistTreeCtrl> m_treeCtrl;
    RECT m_treeRect{};
    CMessageDlg m_messageDialog;
    CSaveSnaplistDlg* m_saveDialog = nullptr;
    int m_dialogsOpen = 0;
};

} // namespace obdcontrol
