// COperationDialogs: the control's modal dialogs of its operations (connect,
// retrieving data, clear codes, leak test, readiness warning, messages) and
// of its commands (select ECUs, trigger setup). It runs them over the
// control's window, ends the one the user answers when the control must go
// on without the answer, and shows a result in whichever operation dialog
// is open. It sees the control only through IOperationDialogsHost; what a
// dialog's answer means stays with the control.
#pragma once

#include "ConnectDialog.h"
#include "ConnectProgress.h"
#include "OperationResultDialog.h"
#include "RetrievalProgress.h"
#include "TriggerSetupDialog.h"
#include "obddialogs/ClearEmissionsDlg.h"
#include "obddialogs/EvapLeakTestDlg.h"
#include "obddialogs/RetrievingDataDlg.h"
#include "obddialogs/SelectEcusDlg.h"
#include "obdsnaplists/MessageDlg.h"
#include "obdsnaplists/ReadinessWarningDlg.h"

#include <windows.h>

namespace obdcontrol {

// What the dialogs need of the control.
class IOperationDialogsHost {
public:
    // The control's window: the dialogs' owner and where their start and
    // cancel messages go; null before it exists.
    virtual HWND Window() const = 0;

protected:
    ~IOperationDialogsHost() = default;
};

class COperationDialogs {
public:
    // What a message dialog returns when the control ended it.
    static constexpr INT_PTR kEndedByControl = 3;

    explicit COperationDialogs(IOperationDialogsHost& host) : m_host(host) {}
    COperationDialogs(const COperationDialogs&) = delete;
    COperationDialogs& operator=(const COperationDialogs&) = delete;

    // The dialogs, for what their operation reports while they are open.
    CConnectDialog& Connect() { return m_connect; }
    const CConnectDialog& Connect() const { return m_connect; }
    CRetrievingDataDlg& Retrieving() { return m_retrieving; }
    CClearEmissionsDlg& ClearCodes() { return m_clearCodes; }
    CEvapLeakTestDlg& LeakTest() { return m_leakTest; }
    CReadinessWarningDlg& ReadinessWarning() { return m_readinessWarning; }
    CMessageDlg& Message() { return m_message; }
    CSelectEcusDlg& SelectEcus() { return m_selectEcus; }
    CTriggerSetupDlg& TriggerSetup() { return m_triggerSetup; }
    // The clear-codes and leak-test dialogs as their runs see them.
    IOperationResultDialog& ClearCodesResult() { return m_clearCodesResult; }
    IOperationResultDialog& LeakTestResult() { return m_leakTestResult; }
    // The connect dialog as the connect and the scan see it.
    IConnectProgress& ConnectProgress() { return m_connectProgress; }
    // The retrieving-data dialog as a vehicle health retrieval sees it.
    IRetrievalProgress& RetrievalProgress() { return m_retrievalProgress; }

    // Each Run returns when its dialog closes, with the dialog's result.
    //
    // The connect dialog over the active window (the control's when none);
    // its start and cancel messages go to the control's window, which must
    // exist.
    INT_PTR RunConnect();
    // The retrieving-data dialog, posting `startMessage` when it opens and
    // `cancelMessage` when the user cancels.
    INT_PTR RunRetrieving(UINT startMessage, UINT cancelMessage);
    // The clear-codes dialog, posting `startMessage` once the user confirms.
    INT_PTR RunClearCodes(UINT startMessage);
    INT_PTR RunLeakTest();
    INT_PTR RunReadinessWarning();
    // A message (string-table id) over the active window, or over the
    // control's window when `overActive` is false or none is active.
    INT_PTR RunMessage(UINT textId, UINT style, bool overActive = true);
    INT_PTR RunSelectEcus();
    INT_PTR RunTriggerSetup();

    // Ends the dialog waiting for the user's answer (trigger setup, message,
    // leak test or readiness warning, in that order: only one is open at a
    // time) and the clear-codes dialog.
    void EndModal();
    // An operation's dialog is open: connect, retrieving data, clear codes
    // or leak test.
    bool OperationOpen() const;
    // The connect or the retrieving-data dialog is open: they show the
    // operation's failures themselves.
    bool ProgressOpen() const { return m_connect.IsOpen() || m_retrieving.IsActive(); }
    // Shows `text` as the result in the operation dialog that is open;
    // false when none is.
    bool ShowResultInOpen(const wchar_t* text);
    // The operation is abandoned: every operation dialog still waiting for
    // its result shows `text`.
    void ShowAbandoned(const wchar_t* text);
    // A status line in the connect or the retrieving-data dialog (any
    // thread).
    void AddStatusLine(const wchar_t* text);
    // Closes the connect dialog.
    void CloseConnect();
    // Closes the connect dialog or breaks off the retrieving-data dialog;
    // false when neither is open.
    bool CloseProgress();

private:
    HWND ActiveOrControl() const;

    class CClearCodesResult : public IOperationResultDialog {
    public:
        explicit CClearCodesResult(CClearEmissionsDlg& dialog) : m_dialog(dialog) {}
        bool IsActive() const override { return m_dialog.IsActive() != FALSE; }
        void ShowResult(const wchar_t* text) override { m_dialog.ShowResult(text); }
        void ShowResultId(UINT textId) override { m_dialog.ShowResultId(textId); }
        void ShowSuccessId(UINT textId) override;
        void SetDetailLines(const CWString* lines, int count) override {
            m_dialog.SetDetailLines(lines, count);
        }
        void Finish() override { m_dialog.Finish(); }

    private:
        CClearEmissionsDlg& m_dialog;
    };
    class CConnectProgress : public IConnectProgress {
    public:
        explicit CConnectProgress(COperationDialogs& dialogs) : m_dialogs(dialogs) {}
        bool IsOpen() const override { return m_dialogs.m_connect.IsOpen(); }
        void AddStatusLine(const wchar_t* text) override {
            m_dialogs.m_connect.AddStatusLine(text);
        }
        void ShowResult(const wchar_t* text) override { m_dialogs.m_connect.ShowResult(text); }
        void Complete(const wchar_t* finalLine) override {
            m_dialogs.m_connect.Complete(finalLine);
        }
        void Close() override { m_dialogs.CloseConnect(); }

    private:
        COperationDialogs& m_dialogs;
    };
    class CRetrievalProgress : public IRetrievalProgress {
    public:
        explicit CRetrievalProgress(CRetrievingDataDlg& dialog) : m_dialog(dialog) {}
        void AddStatusLineId(UINT textId) override { m_dialog.AddStatusLineId(textId); }
        void ShowResult(const wchar_t* text) override { m_dialog.ShowResult(text); }
        void Finish() override { m_dialog.Finish(); }

    private:
        CRetrievingDataDlg& m_dialog;
    };
    class CLeakTestResult : public IOperationResultDialog {
    public:
        explicit CLeakTestResult(CEvapLeakTestDlg& dialog) : m_dialog(dialog) {}
        bool IsActive() const override { return m_dialog.IsActive() != FALSE; }
        void ShowResult(const wchar_t* text) override { m_dialog.ShowResult(text); }
        void ShowResultId(UINT textId) override { m_dialog.ShowResultId(textId); }
        void ShowSuccessId(UINT textId) override { m_dialog.ShowSuccessId(textId); }
        void SetDetailLines(const CWString* lines, int count) override {
            m_dialog.SetDetailLines(lines, count);
        }
        void Finish() override { m_dialog.Finish(); }

    private:
        CEvapLeakTestDlg& m_dialog;
    };

    IOperationDialogsHost& m_host;
    CConnectDialog m_connect;
    CRetrievingDataDlg m_retrieving;
    CClearEmissionsDlg m_clearCodes;
    CEvapLeakTestDlg m_leakTest;
    CReadinessWarningDlg m_readinessWarning;
    CMessageDlg m_message;
    CSelectEcusDlg m_selectEcus;
    CTriggerSetupDlg m_triggerSetup;
    CClearCodesResult m_clearCodesResult{m_clearCodes};
    CLeakTestResult m_leakTestResult{m_leakTest};
    CConnectProgress m_connectProgress{*this};
    CRetrievalProgress m_retrievalProgress{m_retrieving};
};

} // namespace obdcontrol
