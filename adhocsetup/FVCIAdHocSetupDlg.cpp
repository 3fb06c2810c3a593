#include "FVCIAdHocSetupDlg.h"

#include "AdapterInfo.h"
#include "NetshCommands.h"
#include "SerialNumber.h"
#include "TraceLine.h"
#include "WlanProfile.h"

#include <commctrl.h>

namespace adhoc {

namespace {

constexpr wchar_t kNoAdapter[] = L"USB Wireless Adapter was not found. Please insert the adapter "
                                 L"and click Retry, otherwise click Cancel.";
constexpr wchar_t kNotASerial[] =
    L"Please enter the last 8 digits of the F-VCI Serial Number and then click Connect.";

const wchar_t* FailureText(UINT msg) {
    switch (msg) {
    case kMsgAddProfileError:
        return L"Error attempting to add Ad Hoc profile for the selected device. To try again, "
               L"click Retry. Otherwise click Cancel.";
    case kMsgAddProfileTimeout:
        return L"The attempt to add Ad Hoc profile for the selected device timed out. To try "
               L"again, click Retry. Otherwise click Cancel.";
    case kMsgConnectProfileError:
        return L"Error attempting to connect to Ad Hoc profile for the selected device. To try "
               L"again, click Retry. Otherwise click Cancel.";
    default:
        return L"The attempt to connect to the Ad Hoc profile for the selected device timed out. "
               L"To try again, click Retry. Otherwise click Cancel.";
    }
}

const wchar_t* HandlerName(UINT msg) {
    switch (msg) {
    case kMsgAddProfileError:
        return L"CFVCIAdHocSetupDlg::OnMsgAddProfileError()";
    case kMsgAddProfileTimeout:
        return L"CFVCIAdHocSetupDlg::OnMsgAddProfileTimeout()";
    case kMsgConnectProfileError:
        return L"CFVCIAdHocSetupDlg::OnMsgConnectProfileError()";
    default:
        return L"CFVCIAdHocSetupDlg::OnMsgConnectProfileTimeout()";
    }
}

} // namespace

CFVCIAdHocSetupDlg::CFVCIAdHocSetupDlg(CWnd* parent)
    : CDialog(IDD_FVCIADHOCSETUP_DIALOG, parent), m_runner(std::make_unique<CCommandRunner>(this)) {
    m_icon = ::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    MapControl(EN_CHANGE, IDC_SERIAL, &CFVCIAdHocSetupDlg::OnSerialChanged);
    MapCommand(IDC_HISTORY, &CFVCIAdHocSetupDlg::OnHistoryButton);
    MapCommandRange(ID_HISTORY_FIRST, ID_HISTORY_LAST, &CFVCIAdHocSetupDlg::OnHistoryItem);
}

CFVCIAdHocSetupDlg::~CFVCIAdHocSetupDlg() {
    // The runner's thread reports to this dialog: it ends first.
    m_runner.reset();
}

BOOL CFVCIAdHocSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_historyButton.SubclassDlgItem(IDC_HISTORY, this);
    m_checker.m_window = m_hWnd;
    // Another instance that started at the same moment published first:
    // it is brought to the front and this one ends unseen.
    if (!m_checker.PublishMainWindow() && m_checker.ActivateRunningInstance()) {
        ::SetWindowPos(m_hWnd, nullptr, -2000, -2000, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PostMessage(kMsgSecondInstance);
        return TRUE;
    }

    CString about;
    about.LoadString(IDS_ABOUTBOX);
    if (!about.IsEmpty())
        if (HMENU system = ::GetSystemMenu(m_hWnd, FALSE)) {
            ::AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuW(system, MF_STRING, IDM_ABOUTBOX, about);
        }
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));

    m_settings.InitFilePaths();
    m_settings.ReadHistory();
    m_settings.ReadLastDevice();

    if (m_bAuto) {
        ::SetWindowPos(m_hWnd, nullptr, -2000, -2000, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PostMessage(kMsgStartAuto);
        return TRUE;
    }
    PrepareInteractive();
    return FALSE; // the focus is in the serial edit
}

void CFVCIAdHocSetupDlg::PrepareInteractive() {
    HWND progress = GetDlgItemHandle(IDC_PROGRESS);
    ::SetWindowLongW(progress, GWL_STYLE, ::GetWindowLongW(progress, GWL_STYLE) | PBS_MARQUEE);
    ::ShowWindow(GetDlgItemHandle(IDC_STATUS), SW_HIDE);
    SetDlgItemText(IDC_STATUS, L"");
    for (int id : {IDCANCEL, IDC_SERIAL, IDC_HISTORY})
        ::EnableWindow(GetDlgItemHandle(id), TRUE);
    SetDlgItemText(IDC_SERIAL, m_settings.Serial().c_str());
    SelectSerial();

    m_historyButton.SetStyleFlags(CButtonSSL::kDropDown | CButtonSSL::kAutoSize |
                                  CButtonSSL::kWholeButtonMenu);
    m_historyButton.SetButtonIcon(IDI_HISTORY_ICON);
    m_historyButton.SetButtonMenu(IDR_HISTORY_MENU);
    RebuildHistoryMenu();
}

void CFVCIAdHocSetupDlg::SelectSerial() {
    HWND edit = GetDlgItemHandle(IDC_SERIAL);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

void CFVCIAdHocSetupDlg::RebuildHistoryMenu() {
    HMENU popup = m_historyButton.Menu() ? ::GetSubMenu(m_historyButton.Menu(), 0) : nullptr;
    if (!popup)
        return;
    while (::GetMenuItemCount(popup) > 0)
        ::RemoveMenu(popup, 0, MF_BYPOSITION);
    const auto& history = m_settings.History();
    if (history.empty()) {
        ::ShowWindow(GetDlgItemHandle(IDC_HISTORY), SW_HIDE);
        return;
    }
    // Only the commands of the first ten entries are handled.
    for (size_t i = 0; i < history.size() && ID_HISTORY_FIRST + i <= ID_HISTORY_LAST; ++i)
        ::AppendMenuW(popup, MF_STRING, ID_HISTORY_FIRST + i, history[i].c_str());
}

void CFVCIAdHocSetupDlg::OnHistoryButton() {
    HMENU popup = m_historyButton.Menu() ? ::GetSubMenu(m_historyButton.Menu(), 0) : nullptr;
    if (!popup || ::GetMenuItemCount(popup) == 0)
        return;
    RECT r{};
    ::GetWindowRect(GetDlgItemHandle(IDC_HISTORY), &r);
    ::TrackPopupMenu(popup, TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, r.right, r.bottom, 0,
                     m_hWnd, nullptr);
}

void CFVCIAdHocSetupDlg::OnHistoryItem(UINT id) {
    const size_t index = id - ID_HISTORY_FIRST;
    if (index >= m_settings.History().size())
        return;
    SetDlgItemText(IDC_SERIAL, m_settings.History()[index].c_str());
    SelectSerial();
}

void CFVCIAdHocSetupDlg::OnSerialChanged() {
    CString text;
    GetDlgItemText(IDC_SERIAL, text);
    // Not while a step runs: a second sequence would overlap the runner.
    ::EnableWindow(GetDlgItemHandle(IDOK), text.GetLength() == 8 && !m_stepRunning);
}

void CFVCIAdHocSetupDlg::SetStepRunning(bool running) {
    m_stepRunning = running;
    if (!m_bAuto)
        OnSerialChanged();
}

void CFVCIAdHocSetupDlg::ShowProgress(bool show) {
    HWND progress = GetDlgItemHandle(IDC_PROGRESS);
    ::ShowWindow(progress, show ? SW_SHOW : SW_HIDE);
    ::SendMessageW(progress, PBM_SETMARQUEE, show, kMarqueePeriodMs);
    ::ShowWindow(GetDlgItemHandle(IDC_STATUS), show ? SW_SHOW : SW_HIDE);
}

void CFVCIAdHocSetupDlg::SetStatus(const wchar_t* text) {
    SetDlgItemText(IDC_STATUS, text);
    ::UpdateWindow(GetDlgItemHandle(IDC_STATUS));
}

void CFVCIAdHocSetupDlg::OnConnect() {
    if (m_stepRunning)
        return;
    if (m_bAuto) {
        if (!IsValidSerial(m_settings.Serial())) {
            TraceLine(
                kTraceWarning,
                L"F-VCI Ad Hoc Wireless Setup: auto mode - no saved serial number - exiting.");
            FinishAndClose();
            return;
        }
    } else {
        CString text;
        GetDlgItemText(IDC_SERIAL, text);
        const std::wstring serial(static_cast<LPCWSTR>(text));
        // Pasted text passes the edit's digits-only style.
        if (!IsValidSerial(serial)) {
            MessageBox(kNotASerial, nullptr, MB_OK | MB_ICONEXCLAMATION);
            SelectSerial();
            return;
        }
        m_settings.SetSerial(serial);
        m_settings.AddToHistory(serial, false);
        RebuildHistoryMenu();
    }
    while (!FindWirelessInterface(m_interfaceName)) {
        if (m_bAuto) {
            TraceLine(kTraceWarning, L"F-VCI Ad Hoc Wireless Setup (mode=auto): Wireless dongle "
                                     L"not found - exiting.");
            FinishAndClose();
            return;
        }
        if (MessageBox(kNoAdapter, nullptr, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return;
    }
    ShowProgress(true);
    SetStatus(L"Creating profile...");
    GenerateXmlFile(m_settings.Serial());
    SetStatus(L"Adding profile...");
    std::wstring command;
    if (!BuildAddProfileCommand(m_settings.ProfilePath(), m_interfaceName, command)) {
        TraceLine(kTraceError, L"F-VCI Ad Hoc Wireless Setup: profile path cannot be quoted");
        PostMessage(kMsgAddProfileError);
        return;
    }
    StartStep(command, NETSH_ADD_COMMAND, kMsgAddProfileError);
}

void CFVCIAdHocSetupDlg::StartStep(const std::wstring& command, const wchar_t* name, UINT failure) {
    TraceLine(kTraceDebug, L"F-VCI Ad Hoc Wireless Setup: '%ls'", command.c_str());
    SetStepRunning(true);
    if (!m_runner->ExecCommand(command, name, m_bAuto ? 0 : 1))
        PostMessage(failure);
}

void CFVCIAdHocSetupDlg::OnMsgAddProfileComplete() {
    TraceLine(kTraceDebug, L"CFVCIAdHocSetupDlg::OnMsgAddProfileComplete()");
    SetStatus(L"Connecting...");
    std::wstring command;
    if (!BuildConnectCommand(m_settings.Serial(), m_interfaceName, command)) {
        PostMessage(kMsgConnectProfileError);
        return;
    }
    StartStep(command, NETSH_CONNECT_COMMAND, kMsgConnectProfileError);
}

void CFVCIAdHocSetupDlg::OnMsgConnectProfileComplete() {
    TraceLine(kTraceDebug, L"CFVCIAdHocSetupDlg::OnMsgConnectProfileComplete()");
    SetStepRunning(false);
    RegisterAutostart();
    FinishAndClose();
}

void CFVCIAdHocSetupDlg::OnStepFailed(UINT msg) {
    TraceLine(kTraceDebug, L"%ls", HandlerName(msg));
    SetStepRunning(false);
    if (m_bAuto) {
        FinishAndClose();
        return;
    }
    ShowProgress(false);
    if (MessageBox(FailureText(msg), nullptr, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY)
        OnConnect();
}

void CFVCIAdHocSetupDlg::FinishAndClose() {
    m_runner->Close(kRunnerCloseMs);
    m_settings.WriteLastDevice();
    m_settings.WriteHistory();
    EndDialog(IDOK);
}

void CFVCIAdHocSetupDlg::OnCancelDialog() {
    m_settings.WriteLastDevice();
    m_settings.WriteHistory();
    EndDialog(IDCANCEL);
}

bool CFVCIAdHocSetupDlg::GenerateXmlFile(const std::wstring& serial) const {
    TraceLine(kTraceInfo, L"CFVCIAdHocSetupDlg::GenerateXmlFile()");
    if (serial.empty()) {
        TraceLine(kTraceError,
                  L"CFVCIAdHocSetupDlg::GenerateXmlFile() - no serial number provided.");
        return false;
    }
    if (m_settings.ProfilePath().empty()) {
        TraceLine(kTraceError,
                  L"CFVCIAdHocSetupDlg::GenerateXmlFile() - xml file name not defined.");
        return false;
    }
    return WriteProfileFile(m_settings.ProfilePath(), serial);
}

void CFVCIAdHocSetupDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CDialog about(IDD_ABOUTBOX, this);
        about.DoModal();
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

BOOL CFVCIAdHocSetupDlg::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (msg) {
    case kMsgStartAuto:
        OnConnect();
        break;
    case kMsgSecondInstance:
        EndDialog(IDCANCEL); // nothing of the first one's settings is touched
        break;
    case kMsgAddProfileComplete:
        OnMsgAddProfileComplete();
        break;
    case kMsgConnectProfileComplete:
        OnMsgConnectProfileComplete();
        break;
    case kMsgAddProfileError:
    case kMsgAddProfileTimeout:
    case kMsgConnectProfileError:
    case kMsgConnectProfileTimeout:
        OnStepFailed(msg);
        break;
    default:
        return CDialog::OnWndMsg(msg, wParam, lParam, result);
    }
    *result = 0;
    return TRUE;
}

void CFVCIAdHocSetupDlg::PostEvent(const std::wstring& name, UINT addMessage, UINT connectMessage) {
    if (name == NETSH_ADD_COMMAND)
        PostMessage(addMessage);
    else if (name == NETSH_CONNECT_COMMAND)
        PostMessage(connectMessage);
}

void CFVCIAdHocSetupDlg::CommandCompleteEvent(const std::wstring& name) {
    TraceLine(kTraceDebug, L"CFVCIAdHocSetupDlg::CommandCompleteEvent(%ls)", name.c_str());
    PostEvent(name, kMsgAddProfileComplete, kMsgConnectProfileComplete);
}

void CFVCIAdHocSetupDlg::CommandErrorEvent(const std::wstring& name) {
    TraceLine(kTraceDebug, L"CFVCIAdHocSetupDlg::CommandErrorEvent(%ls)", name.c_str());
    PostEvent(name, kMsgAddProfileError, kMsgConnectProfileError);
}

void CFVCIAdHocSetupDlg::CommandTimedOutEvent(const std::wstring& name) {
    TraceLine(kTraceDebug, L"CFVCIAdHocSetupDlg::CommandTimedOutEvent(%ls)", name.c_str());
    PostEvent(name, kMsgAddProfileTimeout, kMsgConnectProfileTimeout);
}

void CFVCIAdHocSetupDlg::CommandCanceledEvent(const std::wstring& name) {
    TraceLine(kTraceDebug, L"CFVCIAdHocSetupDlg::CommandCanceledEvent(%ls)", name.c_str());
}

} // namespace adhoc
