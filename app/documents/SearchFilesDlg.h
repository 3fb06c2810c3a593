// The modeless Search Files dialog: criteria, a Look In folder and pattern,
// the last searches as a history, the results as they arrive from the
// search's worker, a preview of the selected file's repair-order texts and
// opening a result.
#pragma once

#include "EvnFileSearch.h"

#include "pages/KvFileInfoDlg.h"
#include "shell/SearchHistoryEntry.h"
#include "frame/FrameMessages.h"

#include "kvcom/UniqueHandle.h"
#include "kvui/CDialog.h"

#include <functional>
#include <memory>

class CKelvarinSettings;

// Posted by the main frame when the current user changes.
constexpr UINT WM_SEARCHFILES_RESET = WM_KV_USER_CHANGED;

class CSearchFilesDlg : public CDialog {
public:
    enum State { NewSearch = 0, Idle = 1, Searching = 2 };
    // Opens a result: false when the program could not (it reported why);
    // alreadyOpen tells that an open document was brought forward instead.
    using FileOpener = std::function<bool(const CString& path, bool& alreadyOpen)>;
    // The five texts of the partner RO browser's current repair order
    // (vehicle "year;make;model;other", customer, RO info, symptoms,
    // technician).
    enum SummaryResult { NoBrowser = 0, NoSummary = 1, Summary = 2 };
    using SummarySource = std::function<SummaryResult(CString texts[5])>;

    CSearchFilesDlg(CKelvarinSettings* settings, FileOpener opener, SummarySource summary);
    ~CSearchFilesDlg() override;
    BOOL CreateModeless(CWnd* parent);
    BOOL OnInitDialog() override;

    // Where the dialog's error beeps go (MessageBeep unless set).
    void SetBeepHandler(std::function<void(UINT)> beep) { m_beep = std::move(beep); }
    int GetState() const { return m_state; }
    int GetHistoryPosition() const { return m_position; }
    const CEvnFileSearch* GetSearch() const { return m_search.get(); }
    void PrefillFromRepairOrder();
    // Splits "year;make;model;other" at its first three ";".
    static void SplitVehicleSummary(const CString& summary, CString parts[4]);

protected:
    void OnOK() override { OnFindNow(); }
    void OnCancel() override { OnClose(); }

private:
    void SetSearchState(int state);
    void OnFindNow();
    void OnStop();
    void OnNewSearch() { SetSearchState(NewSearch); }
    void OnClose() { ShowWindow(SW_HIDE); }
    void OnOpenFile();
    void OnBack();
    void OnForward();
    void OnBrowse();
    void OnHelpButton();
    LRESULT OnHelp(WPARAM, LPARAM);
    LRESULT OnSearching(WPARAM, LPARAM);
    LRESULT OnFound(WPARAM, LPARAM);
    LRESULT OnDone(WPARAM, LPARAM);
    LRESULT OnReset(WPARAM, LPARAM);
    void OnResultNotify(NMHDR*, LRESULT*);
    void OnResultKey(NMHDR*, LRESULT*);
    void OnResultChanged(NMHDR*, LRESULT*);
    LRESULT OnActivateMessage(WPARAM, LPARAM);
    void OnResultClick();
    CString SelectedPath() const;
    void ReadHistory();
    void ShowHistoryEntry(int position);
    void ApplyHistoryEntry(const CSearchHistoryEntry& entry);
    void FillLookInList(const CString& select);
    void UpdateHistoryButtons();
    CString Text(int id) const;
    void Beep();
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

    CKelvarinSettings* m_settings;
    FileOpener m_opener;
    SummarySource m_summary;
    std::function<void(UINT)> m_beep;
    int m_state = NewSearch;
    std::unique_ptr<CEvnFileSearch> m_search;
    CSearchHistoryArray m_history;
    int m_position = 0;
    bool m_browsing = false;
    CKvFileInfoDlg m_info;
    // The result list shows these images; kept as long as the dialog object.
    kvcom::unique_himagelist m_images;
};
