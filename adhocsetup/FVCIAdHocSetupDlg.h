#pragma once
// The ad-hoc setup dialog: takes a VCI's serial, writes its profile and has
// the network shell add it and connect, one step at a time on the runner.
#include "AdHocIds.h"
#include "AdHocSettings.h"
#include "ButtonSSL.h"
#include "CommandRunner.h"
#include "ICommandRunnerListener.h"
#include "InstanceChecker.h"

#include "kvui/kvui.h"
#include "kvui/CDialog.h"

#include "kvcom/UniqueHandle.h"

#include <memory>
#include <string>

namespace adhoc {

// Publishes the dialog itself, which is not shown yet when it publishes.
class CDialogInstanceChecker : public CInstanceChecker {
public:
    CDialogInstanceChecker() : CInstanceChecker(kInstanceName) {}
    HWND GetWindowToPublish() const override { return m_window; }
    HWND m_window = nullptr;
};

class CFVCIAdHocSetupDlg : public CDialog, public ICommandRunnerListener {
public:
    explicit CFVCIAdHocSetupDlg(CWnd* parent = nullptr);
    ~CFVCIAdHocSetupDlg() override;

    CDialogInstanceChecker& InstanceChecker() { return m_checker; }
    BOOL m_bAuto = FALSE;

    // ICommandRunnerListener (runner thread)
    void CommandCompleteEvent(const std::wstring& name) override;
    void CommandErrorEvent(const std::wstring& name) override;
    void CommandTimedOutEvent(const std::wstring& name) override;
    void CommandCanceledEvent(const std::wstring& name) override;

    bool GenerateXmlFile(const std::wstring& serial) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { OnConnect(); }
    void OnCancel() override { OnCancelDialog(); }
    void OnSysCommand(UINT id, LPARAM lParam) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void PrepareInteractive();
    void RebuildHistoryMenu();
    void OnConnect();
    void OnCancelDialog();
    void OnSerialChanged();
    void OnHistoryButton();
    void OnHistoryItem(UINT id);
    void OnMsgAddProfileComplete();
    void OnMsgConnectProfileComplete();
    void OnStepFailed(UINT msg);
    void StartStep(const std::wstring& command, const wchar_t* name, UINT failure);
    void SetStepRunning(bool running);
    void ShowProgress(bool show);
    void SetStatus(const wchar_t* text);
    void SelectSerial();
    void FinishAndClose();
    void PostEvent(const std::wstring& name, UINT addMessage, UINT connectMessage);

    CDialogInstanceChecker m_checker;
    HICON m_icon = nullptr;
    CAdHocSettings m_settings;
    CButtonSSL m_historyButton;
    std::wstring m_interfaceName;
    std::unique_ptr<CCommandRunner> m_runner;
    bool m_stepRunning = false;
};

} // namespace adhoc
