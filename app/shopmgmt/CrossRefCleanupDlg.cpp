/*
 * Decides whether the cross-reference clean-up is due and, behind a modal dialog, drops old
 * entries on a worker thread. OnInitDialog settles the path, creates the store and starts Work,
 * which reads the file, marks the expired entries, saves and posts a message. OnCleanupDone then
 * joins the thread, records the time and ends the dialog. The worker writes m_result, which the
 * handler reads only after the join, while m_running holds off Cancel in between.
 */
#include "CrossRefCleanupDlg.h"

#include "ShopMgtHost.h"
#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"

#include "kvcom/Bstr.h"

#include <objbase.h>

namespace {

constexpr int kDefaultFrequencyDays = 7;
constexpr int kDefaultPeriodDays = 40;

} // namespace

// The stored time of the last clean-up, in the user's locale.
CString FormatCleanUpTime(const COleDateTime& time) {
    BSTR text = nullptr;
    if (FAILED(::VarBstrFromDate(time, LOCALE_USER_DEFAULT, 0, &text)))
        return CString();
    // Takes over the BSTR that VarBstrFromDate allocated, so it is freed once the text is
    // converted.
    kvcom::unique_bstr owned(text);
    return KvTextFromWide(owned.get());
}

bool ParseCleanUpTime(const CString& text, COleDateTime& time) {
    if (text.IsEmpty())
        return false;
    kvcom::unique_bstr wide(KvWideFromText(text));
    DATE value = 0;
    if (FAILED(::VarDateFromStr(wide.get(), LOCALE_USER_DEFAULT, 0, &value)))
        return false;
    time = COleDateTime(value);
    return time.GetStatus() == COleDateTime::valid;
}

namespace {

// The store of a worker: the busy message is the dialog's, on its thread.
class CWorkerStore : public CROCrossReferenceStore {
protected:
    void ShowBusy() override {}
};

} // namespace

// Only sets a flag: the entries stay in the map, which Work then hands to Save. The comparison is
// strict, so an entry changed exactly at the cut-off is kept.
void MarkExpiredCrossRefEntries(CROCrossRefMap& map, const COleDateTime& cutOff) {
    for (auto& [number, entry] : map) {
        COleDateTime changed;
        if (ParseCrossRefTime(entry->LastUpdateTime, changed) &&
            static_cast<DATE>(changed) < static_cast<DATE>(cutOff))
            entry->dropped = true;
    }
}

CCrossRefCleanupDlg::CCrossRefCleanupDlg(CWnd* parent, LPCSTR fileName, IROBrowserOwner* owner)
    : CDialog(IDD_CROSSREF_CLEANUP, parent), m_pSettings(GetAppSettings()), m_pOwner(owner),
      m_fileName(fileName) {
    MapMessage(WM_KV_CROSSREF_CLEANUP_DONE, &CCrossRefCleanupDlg::OnCleanupDone);
    MapMessage(WM_HELP, &CCrossRefCleanupDlg::OnHelp);
}

// Destroying a std::thread that is still joinable terminates the program, so the end of the work
// is awaited here.
CCrossRefCleanupDlg::~CCrossRefCleanupDlg() {
    if (m_worker.joinable())
        m_worker.join();
}

BOOL CCrossRefCleanupDlg::IsCrossRefCleanupDue() {
    return IsCrossRefCleanupDue(COleDateTime::GetCurrentTime());
}

BOOL CCrossRefCleanupDlg::IsCrossRefCleanupDue(const COleDateTime& now) {
    if (!m_pSettings)
        return FALSE;
    CString stored;
    m_pSettings->GetCrossRefLastCleanUpTime(stored);
    COleDateTime last;
    // Without a usable time the interval starts now, so the first start-up writes the time instead
    // of cleaning.
    if (!ParseCleanUpTime(stored, last)) {
        m_pSettings->SetCrossRefLastCleanUpTime(FormatCleanUpTime(now));
        last = now;
    }
    int frequency = m_pSettings->GetCrossRefCleanupFrequency();
    if (frequency == -1) {
        frequency = kDefaultFrequencyDays;
        m_pSettings->SetCrossRefCleanupFrequency(frequency);
    }
    // A DATE counts days, so the frequency is added directly: with a last clean-up on 1 March at
    // 10:00 and 7 days, it is due after 8 March at 10:00.
    return static_cast<DATE>(now) > static_cast<DATE>(last) + frequency;
}

BOOL CCrossRefCleanupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, IDC_CROSSREF_CLEANUP_TEXT,
                      CString(MAKEINTRESOURCE(IDS_CROSSREF_CLEANUP_RUNNING)));
    ::SetDlgItemTextA(m_hWnd, IDCANCEL, CString(MAKEINTRESOURCE(IDS_CROSSREF_CLEANUP_CANCEL)));
    // The work cannot stop half-way: Cancel waits for its end.
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->EnableWindow(FALSE);
    // The directory comes first, on this thread: it may ask the user.
    CString directory;
    if (m_pOwner && m_pOwner->EnsureSaveDirectory(directory) && !m_fileName.IsEmpty())
        m_path = directory + m_fileName;
    m_store = std::make_unique<CWorkerStore>();
    // On screen, in its place, before the work starts: a short run would
    // otherwise end before the modal loop first goes idle and shows it.
    CenterWindow();
    ShowWindow(SW_SHOW);
    // Set before the thread exists: a short run could otherwise clear the flag first, and Cancel
    // would then stay blocked.
    m_running = true;
    m_worker = std::thread([this] { Work(); });
    return TRUE;
}

void CCrossRefCleanupDlg::Work() {
    // COM is set up per thread, so the worker needs its own apartment; only a successful call is
    // balanced by CoUninitialize below.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Remains the result when no path could be formed, and then the last clean-up time is not
    // moved.
    CrossRefStatus result = CrossRefStatus::Missing;
    if (!m_path.IsEmpty()) {
        CROCrossRefMap map;
        m_store->CreateTemporary();
        if (CROCrossReferenceStore::HasTrailer(m_path))
            m_store->Open(m_path, TRUE, &map);
        int period = m_pSettings ? m_pSettings->GetCrossRefCleanupPeriod() : kDefaultPeriodDays;
        if (period == -1) {
            period = kDefaultPeriodDays;
            if (m_pSettings)
                m_pSettings->SetCrossRefCleanupPeriod(period);
        }
        // With a period of 40 and a current date of 45000.5, the cut-off is 44960.5.
        const COleDateTime cutOff(static_cast<DATE>(COleDateTime::GetCurrentTime()) - period);
        MarkExpiredCrossRefEntries(map, cutOff);
        result = m_store->Save(m_path, map) ? CrossRefStatus::Ok : m_store->GetLastStatus();
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
    // The result must be stored before the message is posted, since the handler acts on it.
    m_result = result;
    m_running = false;
    ::PostMessage(m_hWnd, WM_KV_CROSSREF_CLEANUP_DONE, 0, 0);
}

// Runs on the dialog's thread. Posting is the worker's last step, so the join is short. Any result
// but Ok leaves the old time, and the clean-up stays due.
LRESULT CCrossRefCleanupDlg::OnCleanupDone(WPARAM, LPARAM) {
    if (m_worker.joinable())
        m_worker.join();
    // Counted as done only when the file was rewritten.
    if (m_result == CrossRefStatus::Ok && m_pSettings)
        m_pSettings->SetCrossRefLastCleanUpTime(FormatCleanUpTime(COleDateTime::GetCurrentTime()));
    if (m_result == CrossRefStatus::Busy)
        AfxMessageBox(IDS_CROSSREF_BUSY, MB_OK | MB_ICONERROR);
    ::SetDlgItemTextA(m_hWnd, IDC_CROSSREF_CLEANUP_TEXT,
                      CString(MAKEINTRESOURCE(IDS_CROSSREF_CLEANUP_DONE)));
    ::SetDlgItemTextA(m_hWnd, IDCANCEL, CString(MAKEINTRESOURCE(IDS_CROSSREF_CLEANUP_OK)));
    if (CWnd* button = GetDlgItem(IDCANCEL))
        button->EnableWindow(TRUE);
    EndDialog(IDOK);
    return 0;
}

void CCrossRefCleanupDlg::OnCancel() {
    // Escape while the worker runs would free what it uses.
    if (m_running)
        return;
    CDialog::OnCancel();
}

LRESULT CCrossRefCleanupDlg::OnHelp(WPARAM, LPARAM) {
    ShowHelpFile(m_hWnd);
    return 0;
}
