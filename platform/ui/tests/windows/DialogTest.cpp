// Dialogs: data exchange round trips, the modal loop serving other threads,
// dialogs answered and cancelled from outside, modeless dialogs fed by a
// worker, idle update of controls, property pages and a property sheet.
#include "TestIds.h"
#include "kvtesting/TestSupport.h"

#include "kvui/CButton.h"
#include "kvui/CComboBox.h"
#include "kvui/CDialog.h"
#include "kvui/CPropertySheet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Runs real dialogs and checks what their members hold afterwards. DoModal blocks until the dialog
// ends, so whatever ends it is arranged beforehand: a message the dialog posts to itself, or a
// second thread that finds the window by its title and answers it. Handlers run on the thread that
// owns the window and leave their findings in members, since the controls are gone once DoModal
// returns. The tests join their helper thread before they read what it wrote.
constexpr UINT WM_CHECK_AND_EDIT = WM_APP + 1;
constexpr UINT WM_WORKER_TICK = WM_USER + 130;         // 1154: a worker's posted progress
constexpr UINT WM_CANCEL_FROM_OUTSIDE = WM_USER + 101; // 1125

// Checks the exchange in both directions in one run. The first exchange fills the controls from
// the members, OnCheckAndEdit records what they show and edits them, and the OK it posts runs the
// exchange again to read them back.
class ExchangeDlg : public CDialog {
public:
    ExchangeDlg() : CDialog(IDD_DDX) {
        MapMessage(WM_CHECK_AND_EDIT, &ExchangeDlg::OnCheckAndEdit);
    }
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_NAME, m_name);
        DDX_Check(dx, IDC_ENABLED, m_enabled);
        // The value is a zero-based index into the radio group that starts at this id: 2 shows as
        // IDC_THIRD_RADIO, and checking IDC_SECOND_RADIO comes back as 1.
        DDX_Radio(dx, IDC_FIRST_RADIO, m_radio);
        // Binds m_kinds to the combo box; OnCheckAndEdit works through that member and needs the
        // binding made first.
        DDX_Control(dx, IDC_KINDS, m_kinds);
        DDX_CBIndex(dx, IDC_KINDS, m_kind);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Posted, not sent, so the handler runs from the modal loop after initialisation has
        // returned.
        PostMessage(WM_CHECK_AND_EDIT);
        return TRUE;
    }
    // What the controls showed at start, then the user's changes.
    LRESULT OnCheckAndEdit(WPARAM, LPARAM) {
        // The reads must come before the edits below, or they would record the edited state and
        // prove nothing about the first exchange.
        GetDlgItemText(IDC_NAME, m_shownName);
        m_shownCheck = IsDlgButtonChecked(IDC_ENABLED);
        m_shownThird = IsDlgButtonChecked(IDC_THIRD_RADIO);
        m_kindCount = m_kinds.GetCount();
        // Index 1 exists from two entries on. With fewer, m_secondKind stays empty and the test
        // reports the wrong count.
        if (m_kindCount > 1)
            m_kinds.GetLBText(1, m_secondKind);
        // The edits go to the controls and leave the members alone, so a changed member after
        // DoModal must have come through the exchange on OK.
        SetDlgItemText(IDC_NAME, "Changed name");
        CheckDlgButton(IDC_ENABLED, BST_UNCHECKED);
        CheckRadioButton(IDC_FIRST_RADIO, IDC_THIRD_RADIO, IDC_SECOND_RADIO);
        m_kinds.SetCurSel(1);
        // The user presses OK: the button's own command.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItemHandle(IDOK)));
        return 0;
    }

    // Each starting value differs from what the edits leave (check 1 to 0, radio 2 to 1, combo 0
    // to 1), so a member that was not read back shows up as a failure.
    CString m_name = "Initial";
    int m_enabled = 1;
    int m_radio = 2;
    int m_kind = 0;
    CComboBox m_kinds;
    CString m_shownName, m_secondKind;
    UINT m_shownCheck = 0, m_shownThird = 0;
    int m_kindCount = 0;
};

TEST(Dialog, DataExchangeRoundTripsTextCheckRadioAndCombo) {
    ExchangeDlg dlg;
    // The members are read back on OK, so any other result makes the checks below meaningless and
    // stops the test.
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ("Initial", dlg.m_shownName);
    EXPECT_EQ(BST_CHECKED, dlg.m_shownCheck);
    EXPECT_EQ(BST_CHECKED, dlg.m_shownThird) << "radio index 2 is the third button";
    EXPECT_EQ(2, dlg.m_kindCount) << "combo strings from the template's DLGINIT";
    EXPECT_STREQ("Brakes", dlg.m_secondKind);
    EXPECT_STREQ("Changed name", dlg.m_name);
    EXPECT_EQ(0, dlg.m_enabled);
    EXPECT_EQ(1, dlg.m_radio);
    EXPECT_EQ(1, dlg.m_kind);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_EQ(nullptr, dlg.m_kinds.m_hWnd) << "bound controls go with their dialog";
}

// A dialog whose workers report while it runs; message 1125 from outside
// ends it with code 8, and it refuses to close from the title bar.
class TaskDlg : public CDialog {
public:
    TaskDlg() : CDialog(IDD_MODELESS) {
        MapMessage(WM_WORKER_TICK, &TaskDlg::OnTick);
        MapMessage(WM_CANCEL_FROM_OUTSIDE, &TaskDlg::OnCancelFromOutside);
    }
    LRESULT OnTick(WPARAM w, LPARAM) {
        // Adds the amount carried by the message: 50 posts of 2 make the 100 the worker waits for.
        m_ticks += static_cast<int>(w);
        return 0;
    }
    LRESULT OnCancelFromOutside(WPARAM, LPARAM) {
        m_threadOfCancel = ::GetCurrentThreadId();
        // Two values leave this handler by different ways: 8 becomes the result of DoModal, while
        // the returned 1 is the answer SendMessage gives the worker.
        EndDialog(8);
        return 1;
    }
    // Counts the request and does not call the base class, which is what keeps the dialog open.
    void OnClose() override { ++m_closeRefused; }
    // Atomic because the worker polls it while the dialog's thread adds to it. The two fields
    // below are touched by the dialog's thread alone.
    std::atomic<int> m_ticks{0};
    int m_closeRefused = 0;
    DWORD m_threadOfCancel = 0;
};

TEST(Dialog, ModalLoopServesWorkersAndEndsOnAMessageSentFromOutside) {
    TaskDlg dlg;
    std::atomic<LRESULT> sendAnswer{0};
    std::atomic<bool> textSet{false};
    std::thread worker([&] {
        HWND h = kvtest::WaitForWindow("Progress");
        if (!h)
            return;
        for (int i = 0; i < 50; ++i)
            ::PostMessage(h, WM_WORKER_TICK, 2, 0);
        ::PostMessage(h, WM_CLOSE, 0, 0);
        // Sent messages are served by the modal loop too.
        textSet = ::SendMessage(::GetDlgItem(h, IDC_COUNT), WM_SETTEXT, 0,
                                reinterpret_cast<LPARAM>("worker")) != 0;
        // Sent messages are served ahead of posted ones. Without this wait the cancel could end
        // the dialog while ticks are still queued, and the total would fall short of 100.
        while (dlg.m_ticks < 100)
            ::Sleep(5);
        sendAnswer = ::SendMessage(h, WM_CANCEL_FROM_OUTSIDE, 0, 0);
    });
    INT_PTR result = dlg.DoModal();
    worker.join();
    EXPECT_EQ(8, result);
    EXPECT_EQ(100, dlg.m_ticks.load());
    EXPECT_TRUE(textSet.load());
    EXPECT_EQ(1, sendAnswer.load());
    EXPECT_EQ(1, dlg.m_closeRefused);
    // DoModal ran on this thread, so the window belongs to it, and a message sent from the worker
    // is handled here and not on the sender's thread.
    EXPECT_EQ(::GetCurrentThreadId(), dlg.m_threadOfCancel) << "handled on the dialog's thread";
}

// A plain CDialog without handlers of its own: the command's id, IDCANCEL, becomes the result of
// DoModal.
TEST(Dialog, AnsweredByPostingItsButtonsCommand) {
    CDialog dlg(IDD_MODELESS);
    std::thread tester([] {
        HWND h = kvtest::WaitForWindow("Progress");
        if (h)
            ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                          reinterpret_cast<LPARAM>(::GetDlgItem(h, IDCANCEL)));
    });
    INT_PTR result = dlg.DoModal();
    tester.join();
    EXPECT_EQ(IDCANCEL, result);
}

TEST(Dialog, MissingTemplateFailsWithMinusOne) {
    // No template has this id, so no window appears and DoModal returns at once; no second thread
    // is needed to end it.
    CDialog dlg(4711);
    EXPECT_EQ(-1, dlg.DoModal());
}

// A modeless progress window fed by a worker's posted messages while this
// thread goes on with its own work.
class ProgressDlg : public CDialog {
public:
    ProgressDlg() { MapMessage(WM_WORKER_TICK, &ProgressDlg::OnTick); }
    LRESULT OnTick(WPARAM w, LPARAM) {
        // Keeps the latest value, not a sum. One thread's posts to a window arrive in order, so
        // after 1 to 200 the last one stored is 200.
        m_last = static_cast<int>(w);
        CString text;
        text.Format("%d", m_last);
        SetDlgItemText(IDC_COUNT, text);
        return 0;
    }
    int m_last = 0;
};

TEST(Dialog, ModelessDialogKeepsWorkingWhileAWorkerPostsIntoIt) {
    ProgressDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_MODELESS));
    dlg.ShowWindow(SW_SHOW);
    // The worker gets a copy of the bare handle and so never touches the dialog object.
    HWND h = dlg.m_hWnd;
    std::thread worker([h] {
        for (int i = 1; i <= 200; ++i)
            ::PostMessage(h, WM_WORKER_TICK, static_cast<WPARAM>(i), 0);
    });
    // The posted ticks are handled on this thread, which owns the window, so m_last needs no
    // atomic, unlike the counter in TaskDlg.
    bool done = kvtest::PumpUntil([&] { return dlg.m_last == 200; });
    worker.join();
    EXPECT_TRUE(done);
    CString shown;
    dlg.GetDlgItemText(IDC_COUNT, shown);
    EXPECT_STREQ("200", shown);
    // Cancel only hides a modeless dialog; the program destroys it.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The window is hidden but still exists, which the successful DestroyWindow below confirms.
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

// Idle work: the modal loop's WM_KICKIDLE runs the controls' update handlers.
class IdleDlg : public CDialog {
public:
    IdleDlg() : CDialog(IDD_DDX) {
        MapUpdate(IDC_APPLY, &IdleDlg::OnUpdateApply);
        MapUpdate(IDC_ENABLED, &IdleDlg::OnUpdateEnabled);
        MapMessage(WM_CHECK_AND_EDIT, &IdleDlg::OnLook);
    }
    void OnUpdateApply(CCmdUI* ui) {
        // Tells OnLook that an idle pass has happened; until then the control states mean nothing.
        ++m_updates;
        ui->Enable(FALSE);
    }
    void OnUpdateEnabled(CCmdUI* ui) { ui->SetCheck(1); }
    LRESULT OnLook(WPARAM, LPARAM) {
        // Before the first idle update the handler goes back to the loop and retries: the timer
        // fires after 20 ms, OnTimer posts the message again, and this repeats until m_updates is
        // above 0. Waiting in here would keep the loop from ever becoming idle.
        if (m_updates == 0) {
            SetTimer(1, 20); // look again once the loop had an idle moment
            return 0;
        }
        // Both states are read before EndDialog, while the controls still exist.
        m_applyEnabled = ::IsWindowEnabled(GetDlgItemHandle(IDC_APPLY));
        m_checked = IsDlgButtonChecked(IDC_ENABLED);
        EndDialog(IDOK);
        return 0;
    }
    void OnTimer(UINT_PTR id) override {
        // A window timer repeats until killed; stopping it first gives one new look for each
        // SetTimer.
        KillTimer(id);
        PostMessage(WM_CHECK_AND_EDIT);
    }
    BOOL OnInitDialog() override {
        PostMessage(WM_CHECK_AND_EDIT);
        return CDialog::OnInitDialog();
    }
    int m_updates = 0;
    // Both start at the opposite of what the test expects, so a look that never took place cannot
    // pass.
    BOOL m_applyEnabled = TRUE;
    UINT m_checked = 0;
};

TEST(Dialog, IdleUpdateDisablesAndChecksControls) {
    IdleDlg dlg;
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_GT(dlg.m_updates, 0);
    EXPECT_FALSE(dlg.m_applyEnabled);
    EXPECT_EQ(BST_CHECKED, dlg.m_checked);
}

// Pages under a tab control without a sheet, and a modal sheet.
class TextPage : public CPropertyPage {
public:
    TextPage() : CPropertyPage(IDD_PAGE1) {}
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_PAGE_TEXT, m_text); }
    BOOL OnSetActive() override {
        // The overrides count the call and then hand on to the base class, so the page still
        // behaves as a normal one.
        ++m_activations;
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        ++m_deactivations;
        return CPropertyPage::OnKillActive();
    }
    void OnCancel() override {
        ++m_cancels;
        CPropertyPage::OnCancel();
    }
    CString m_text = "page text";
    int m_activations = 0, m_deactivations = 0, m_cancels = 0;
};

class CheckPage : public CPropertyPage {
public:
    CheckPage() : CPropertyPage(IDD_PAGE2) {}
    void DoDataExchange(CDataExchange* dx) override { DDX_Check(dx, IDC_ENABLED, m_detailed); }
    int m_detailed = 0;
};

TEST(PropertyPage, PageAsModelessChildOfAHostWindow) {
    CDialog host(IDD_MODELESS);
    ASSERT_TRUE(host.Create(IDD_MODELESS));
    TextPage page;
    // The page runs without a sheet: Create makes it a child of the host, and its text box already
    // shows m_text.
    ASSERT_TRUE(page.Create(IDD_PAGE1, &host));
    EXPECT_EQ(host.m_hWnd, ::GetParent(page.m_hWnd));
    EXPECT_TRUE(page.GetStyle() & WS_CHILD);
    CString shown;
    page.GetDlgItemText(IDC_PAGE_TEXT, shown);
    EXPECT_STREQ("page text", shown);
    page.DestroyWindow();
    host.DestroyWindow();
}

TEST(PropertySheet, ModalSheetActivatesPagesAndOkSavesThem) {
    CPropertySheet sheet("Options");
    TextPage first;
    CheckPage second;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    // Leaves out the Apply button. The header is changed here because it has to be complete before
    // DoModal builds the sheet.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // Starts on the second page, so the tester's switch to index 0 is a real page change that
    // activates the first page.
    sheet.SetActivePageOnStart(1);
    std::thread tester([] {
        HWND h = kvtest::WaitForWindow("Options");
        if (!h)
            return;
        ::PostMessage(h, PSM_SETCURSEL, 0, 0);
        HWND page = nullptr;
        // The page switch was posted and takes effect later, so the loop polls until the current
        // page is the one at index 0, for at most 1000 rounds of 10 ms, about ten seconds. Editing
        // earlier could hit the wrong page.
        for (int i = 0; i < 1000; ++i, ::Sleep(10)) {
            page = reinterpret_cast<HWND>(::SendMessage(h, PSM_GETCURRENTPAGEHWND, 0, 0));
            // The check for null keeps two null answers from counting as a match.
            if (page && page == reinterpret_cast<HWND>(::SendMessage(h, PSM_INDEXTOHWND, 0, 0)))
                break;
        }
        ::SetDlgItemTextA(page, IDC_PAGE_TEXT, "edited");
        ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    INT_PTR result = sheet.DoModal();
    tester.join();
    EXPECT_EQ(IDOK, result);
    EXPECT_STREQ("edited", first.m_text);
    EXPECT_GE(first.m_activations, 1);
    EXPECT_EQ(0, first.m_cancels);
}

// No start page is set, so the sheet opens on the first page. That page has a window when the
// cancel arrives and must hear of it exactly once.
TEST(PropertySheet, ClosingByCancelTellsEveryCreatedPage) {
    CPropertySheet sheet("Options");
    TextPage first;
    CheckPage second;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    std::thread tester([] {
        HWND h = kvtest::WaitForWindow("Options");
        if (h)
            ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    INT_PTR result = sheet.DoModal();
    tester.join();
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(1, first.m_cancels);
    EXPECT_STREQ("page text", first.m_text) << "cancel keeps the members";
}

} // namespace
