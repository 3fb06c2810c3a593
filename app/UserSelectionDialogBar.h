// The current-user bar in the main frame's rebar: a sorted drop-down list of
// the shop's users and the generic user that shows and changes the settings'
// current user.
#pragma once

#include "kvui/kvui.h"

#include <functional>

class CUserSelectionDialogBar : public CDialogBar {
public:
    // The notification code the bar posts itself to apply a new choice once
    // the combo box has finished its own selection work.
    static constexpr UINT kApplySelection = 5;

    CUserSelectionDialogBar();

    // Refills the combo box from the stored users and selects the current one.
    void FillUserList();
    // Selects the entry of that user and applies it; nothing when none.
    void SelectUserById(long id);
    // Makes the selected entry the current user when it is another one.
    void ApplyUserSelection();
    // Enabled only while users are stored.
    void OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) override;

    // Told after the current user changed (the main frame passes it on).
    void SetUserChangedHandler(std::function<void()> handler) {
        m_onUserChanged = std::move(handler);
    }

private:
    void OnUserComboSelChange();

    std::function<void()> m_onUserChanged;
};
