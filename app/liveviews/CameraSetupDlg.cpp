/*
 * Loads a TWAIN kit library, connects to its object and offers the names of its sources in a combo
 * box, from which OK writes the chosen text to the settings. GetTwainSourceCount and OnInitDialog
 * take the same path: load the library, make an event sink, connect, then ask for the source list.
 * ReleaseKit takes that path backwards. The settings object is fetched in OnInitDialog, so
 * FillSourceList and OnOK depend on that having run.
 */
#include "CameraSetupDlg.h"

#include "areas/kelvarin_ids.h"

#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"

#include "kvcom/Bstr.h"

namespace {

constexpr DWORD kTwainHelpContext = 9;
constexpr char kTwainHelpWindow[] = "TWAIN Driver Help";

CString AnsiText(const kvcom::unique_bstr& text) {
    return CString(text.c_str());
}

} // namespace

CCameraSetupDlg::CCameraSetupDlg(CWnd* parent) : CDialog(IDD_CAMERA_SETUP, parent) {
    MapCommand(IDC_CAMERA_HELP, &CCameraSetupDlg::OnHelpButton);
    MapControl(CBN_SELCHANGE, IDC_CAMERA_SOURCES, &CCameraSetupDlg::OnSelChange);
    MapMessage(WM_HELP, &CCameraSetupDlg::OnHelpKey);
}

CCameraSetupDlg::~CCameraSetupDlg() {
    ReleaseKit();
}

void CCameraSetupDlg::ReleaseKit() {
    // Disconnecting needs both the TWAIN object and the cookie kept in the sink, so it comes
    // before either is reset.
    if (m_pTwainEvents && m_twain && m_kit.IsLoaded())
        m_kit.Disconnect(m_twain.get(), m_pTwainEvents->Cookie());
    m_twain.reset();
    m_pTwainEvents.reset();
    m_kit.Free();
}

int CCameraSetupDlg::GetTwainSourceCount() {
    // Whatever this object held is dropped here and again at the end, so a call does not belong
    // between OnInitDialog and the closing of the dialog.
    ReleaseKit();
    if (!m_kit.Load())
        return 0;
    long count = 0;
    // The sink exists before the connection because Connect is handed the addresses of its cookie
    // and reference count.
    m_pTwainEvents = std::make_unique<CTwainEventSink>(this, nullptr);
    if (SUCCEEDED(m_kit.Connect(m_twain.put(), m_pTwainEvents->CookieAddress(),
                                m_pTwainEvents.get(), m_pTwainEvents->RefCountAddress())) &&
        m_twain) {
        // A separate variable keeps count at 0 when a call fails or the kit reports a negative
        // number.
        long reported = 0;
        if (SUCCEEDED(m_twain->PrepareSourceList()) &&
            SUCCEEDED(m_twain->get_SourceCount(&reported)) && reported > 0)
            count = reported;
    }
    ReleaseKit();
    return count;
}

BOOL CCameraSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pSettings = GetSettingsObject();
    if (!m_kit.Load()) {
        GetDlgItem(IDOK)->EnableWindow(FALSE);
        return TRUE;
    }
    m_pTwainEvents = std::make_unique<CTwainEventSink>(this, nullptr);
    const HRESULT connected =
        m_kit.Connect(m_twain.put(), m_pTwainEvents->CookieAddress(), m_pTwainEvents.get(),
                      m_pTwainEvents->RefCountAddress());
    if (FAILED(connected) || !m_twain)
        return FALSE;
    // The sink was made with a null TWAIN object, since there was none until Connect returned.
    m_pTwainEvents->SetTwain(m_twain.get());
    BOOL preselected = FALSE;
    if (!FillSourceList(preselected))
        return TRUE; // no source at all: told, OK left as it is
    if (preselected) {
        // Having set the focus itself, the procedure must return FALSE, or the dialog manager
        // would move it to the first control.
        GotoDlgCtrl(GetDlgItem(IDOK));
        return FALSE;
    }
    // Nothing is preselected here, or the kit failed while listing: OK waits until OnSelChange
    // sees a choice.
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    return TRUE;
}

// The TWAIN object is made by the kit's code: the library stays loaded (it is
// freed with the dialog), or the object's next call would run unloaded code.
bool CCameraSetupDlg::FillSourceList(BOOL& preselected) {
    HWND list = GetDlgItemHandle(IDC_CAMERA_SOURCES);
    HRESULT hr = m_twain->put_OwnerWindow(m_hWnd);
    if (SUCCEEDED(hr))
        hr = m_twain->PrepareSourceList();
    long count = 0;
    if (SUCCEEDED(hr))
        hr = m_twain->get_SourceCount(&count);
    if (FAILED(hr)) {
        ShowKitError(hr);
        return true;
    }
    if (count < 1) {
        AfxMessageBox(IDS_NO_TWAIN_SOURCES, MB_OK);
        return false;
    }
    for (long i = 0; i < count; ++i) {
        kvcom::unique_bstr name;
        hr = m_twain->GetSourceName(i, name.put());
        // Names added before the failure stay in the list and can still be chosen.
        if (FAILED(hr)) {
            ShowKitError(hr);
            return true;
        }
        ::SendMessageA(list, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(static_cast<LPCSTR>(AnsiText(name))));
    }
    CString stored;
    m_pSettings->GetCameraDeviceName(stored);
    if (stored.IsEmpty())
        return true;
    // Starting at -1 searches the whole list. The entire name must match, apart from case, so a
    // stored "Cam" does not select "Cam 2".
    const LRESULT found = ::SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(static_cast<LPCSTR>(stored)));
    if (found == CB_ERR) {
        // The source is gone: no stale name is offered again.
        m_pSettings->SetCameraDeviceName("");
        return true;
    }
    ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    preselected = TRUE;
    return true;
}

void CCameraSetupDlg::ShowKitError(HRESULT hr) {
    CString text;
    // Only the low word is compared. With the kit's own code the details come from the TWAIN
    // object, otherwise from COM's error object for this thread.
    if (LOWORD(hr) == kvkits::kTwainKitErrorCode) {
        long code = 0;
        kvcom::unique_bstr kitText;
        m_twain->get_LastErrorCode(&code);
        m_twain->get_LastErrorText(kitText.put());
        text.Format("%ld: %s", code, static_cast<LPCSTR>(AnsiText(kitText)));
    } else {
        CString description;
        IErrorInfo* info = nullptr;
        // GetErrorInfo hands over a reference, released below. Without an error object the
        // description stays empty, so 0x80004005 is shown as "16389: ".
        if (::GetErrorInfo(0, &info) == S_OK && info) {
            kvcom::unique_bstr said;
            if (SUCCEEDED(info->GetDescription(said.put())))
                description = AnsiText(said);
            info->Release();
        }
        // Folds the first line break into a space. In "No source\r\nRetry" the '\n' is at 10 and
        // the '\r' at 9, so the text is cut at 9 and becomes "No source Retry". The test for
        // lineBreak > 0 keeps the look back from reading index -1.
        const int lineBreak = description.Find('\n');
        if (lineBreak >= 0) {
            const int from =
                lineBreak > 0 && description[lineBreak - 1] == '\r' ? lineBreak - 1 : lineBreak;
            description = description.Left(from) + " " + description.Mid(lineBreak + 1);
        }
        text.Format("%u: %s", static_cast<unsigned>(LOWORD(hr)), static_cast<LPCSTR>(description));
    }
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

CString CCameraSetupDlg::ListText() const {
    CString text;
    GetDlgItem(IDC_CAMERA_SOURCES)->GetWindowText(text);
    return text;
}

void CCameraSetupDlg::OnSelChange() {
    HWND list = GetDlgItemHandle(IDC_CAMERA_SOURCES);
    // The list is asked for its selection because the combo box's own text may still be the
    // previous one during this notification. An entry with an empty name does not enable OK.
    const LRESULT selected = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
    GetDlgItem(IDOK)->EnableWindow(selected != CB_ERR &&
                                   ::SendMessageA(list, CB_GETLBTEXTLEN, selected, 0) > 0);
}

void CCameraSetupDlg::OnOK() {
    m_pSettings->SetCameraDeviceName(ListText());
    EndDialog(IDOK);
}

void CCameraSetupDlg::OnHelpButton() {
    ShowHelpFile(m_hWnd);
}

LRESULT CCameraSetupDlg::OnHelpKey(WPARAM, LPARAM) {
    ShowHelpContextId(m_hWnd, kTwainHelpWindow, kTwainHelpContext);
    return TRUE;
}
