// The start-up clean-up of the active partner's cross-reference file: when
// it is due, a small modal dialog stays up while a worker drops the entries
// older than the configured period and rewrites the file.
#pragma once

#include "ROCrossReferenceStore.h"

#include "kvui/CDialog.h"

#include <atomic>
#include <memory>
#include <thread>

class CKelvarinSettings;
class IROBrowserOwner;

class CCrossRefCleanupDlg : public CDialog {
public:
    // fileName: the active partner's cross-reference file; owner gives the
    // save directory.
    CCrossRefCleanupDlg(CWnd* parent, LPCSTR fileName, IROBrowserOwner* owner);
    ~CCrossRefCleanupDlg() override;

    // Due when the last clean-up is more than the frequency ago; a missing
    // or unreadable time and frequency are written, and are never due.
    BOOL IsCrossRefCleanupDue();
    BOOL IsCrossRefCleanupDue(const COleDateTime& now);

    BOOL OnInitDialog() override;
    void OnCancel() override;

    // What the last run did.
    CrossRefStatus GetResult() const { return m_result; }

private:
    LRESULT OnCleanupDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelp(WPARAM, LPARAM);
    void Work();

    CKelvarinSettings* m_pSettings;
    IROBrowserOwner* m_pOwner;
    CString m_fileName;
    CString m_path;
    std::unique_ptr<CROCrossReferenceStore> m_store;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    CrossRefStatus m_result = CrossRefStatus::Ok;
};

// Marks the entries whose last change is before the cut-off; an entry whose
// time does not parse is kept.
void MarkExpiredCrossRefEntries(CROCrossRefMap& map, const COleDateTime& cutOff);

// The form of "CrossRef LastCleanUpTime": the user's locale, both ways.
CString FormatCleanUpTime(const COleDateTime& time);
bool ParseCleanUpTime(const CString& text, COleDateTime& time);
