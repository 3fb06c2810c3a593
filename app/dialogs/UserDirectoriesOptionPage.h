// The "User Directories" page: the folders of event files and of snaplist
// configurations, each in a history combo box with a list of its own.
#pragma once

#include "HistoryComboBox.h"
#include "SetupOptionPage.h"

class CUserDirectoriesOptionPage : public CSetupOptionPage {
public:
    // Where each combo box keeps its list: the event file folders in the
    // program's folder history, the snaplist folders beside their setting.
    static const char kEventHistorySection[];
    static const char kSnaplistHistorySection[];

    CUserDirectoriesOptionPage();
    BOOL OnInitDialog() override;
    void Save() override;

    // The folder picker; replaceable so that tests need no dialog. TRUE and
    // the folder when the user chose one.
    using PickFn = bool (*)(const CString& start, CString& chosen);
    static void SetFolderPicker(PickFn pick) { s_pick = pick ? pick : &PickFolder; }

private:
    void ShowFolder(CHistoryComboBox& combo, int statusId, const CString& folder);
    void Browse(CHistoryComboBox& combo, int statusId, const CString& fallback);
    void OnBrowseEvents();
    void OnBrowseSnaplists();
    void OnChanged() { SetModified(); }
    LRESULT OnHelp(WPARAM, LPARAM);
    // FALSE (focus on the combo) when the folder is missing and not made.
    bool EnsureFolder(CHistoryComboBox& combo, UINT questionId);
    static bool PickFolder(const CString& start, CString& chosen);

    CHistoryComboBox m_events, m_snaplists;
    static PickFn s_pick;
};
