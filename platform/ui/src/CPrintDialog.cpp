#include "kvui/CFileDialog.h"
#include "kvui/CWinApp.h"

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) : CCommonDialog(parent) {
    m_pd.lStructSize = sizeof(m_pd);
    m_pd.Flags = flags | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
    if (printSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    else
        m_pd.Flags |= PD_RETURNDC;
    m_pd.lpfnPrintHook = reinterpret_cast<LPPRINTHOOKPROC>(&HookProc);
    m_pd.lpfnSetupHook = reinterpret_cast<LPSETUPHOOKPROC>(&HookProc);
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 1;
    m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
    if (m_pd.hDevMode)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames)
        ::GlobalFree(m_pd.hDevNames);
}

UINT_PTR CALLBACK CPrintDialog::HookProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_INITDIALOG)
        return 0;
    // The print dialog is the template's window itself: bind it for the
    // program's own controls on a custom template.
    auto* pd = reinterpret_cast<PRINTDLG*>(lParam);
    auto* self = reinterpret_cast<CPrintDialog*>(pd->lCustData);
    return BindInitDialog(self, hWnd, wParam, lParam);
}

INT_PTR CPrintDialog::DoModal() {
    if (m_hWnd)
        return IDCANCEL;
    m_pd.hwndOwner = PreModal();
    m_pd.lCustData = reinterpret_cast<LPARAM>(this);
    if (m_pd.hDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    if (!m_pd.hInstance && (m_pd.Flags & (PD_ENABLEPRINTTEMPLATE | PD_ENABLESETUPTEMPLATE)))
        m_pd.hInstance = AfxGetResourceHandle();
    bool reEnable = m_pd.hwndOwner && ::IsWindowEnabled(m_pd.hwndOwner);
    BOOL ok = ::PrintDlg(&m_pd);
    if (reEnable)
        ::EnableWindow(m_pd.hwndOwner, TRUE);
    if (m_hWnd)
        Detach();
    return ok ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
    DWORD keep = m_pd.Flags;
    m_pd.Flags = (m_pd.Flags | PD_RETURNDEFAULT) & ~static_cast<DWORD>(PD_RETURNDC);
    m_pd.hwndOwner = nullptr;
    // PD_RETURNDEFAULT wants empty device handles.
    if (m_pd.hDevMode) {
        ::GlobalFree(m_pd.hDevMode);
        m_pd.hDevMode = nullptr;
    }
    if (m_pd.hDevNames) {
        ::GlobalFree(m_pd.hDevNames);
        m_pd.hDevNames = nullptr;
    }
    BOOL ok = ::PrintDlg(&m_pd);
    m_pd.Flags = keep;
    return ok;
}

HDC CPrintDialog::CreatePrinterDC() {
    if (!m_pd.hDevNames)
        return nullptr;
    auto* names = static_cast<DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
    auto* mode = m_pd.hDevMode ? static_cast<DEVMODE*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
    HDC dc = nullptr;
    if (names) {
        LPCTSTR base = reinterpret_cast<LPCTSTR>(names);
        dc = ::CreateDC(base + names->wDriverOffset, base + names->wDeviceOffset,
                        base + names->wOutputOffset, mode);
    }
    if (mode)
        ::GlobalUnlock(m_pd.hDevMode);
    ::GlobalUnlock(m_pd.hDevNames);
    if (dc) {
        if (m_pd.hDC)
            ::DeleteDC(m_pd.hDC);
        m_pd.hDC = dc;
    }
    return dc;
}

LPDEVMODE CPrintDialog::GetDevMode() const {
    // Locked for the caller's immediate use; the block stays the dialog's.
    return m_pd.hDevMode ? static_cast<LPDEVMODE>(::GlobalLock(m_pd.hDevMode)) : nullptr;
}

namespace {

CString DevName(HGLOBAL names, WORD DEVNAMES::*field) {
    if (!names)
        return CString();
    auto* n = static_cast<DEVNAMES*>(::GlobalLock(names));
    CString s = n ? CString(reinterpret_cast<LPCTSTR>(n) + n->*field) : CString();
    ::GlobalUnlock(names);
    return s;
}

} // namespace

CString CPrintDialog::GetDeviceName() const {
    return DevName(m_pd.hDevNames, &DEVNAMES::wDeviceOffset);
}
CString CPrintDialog::GetDriverName() const {
    return DevName(m_pd.hDevNames, &DEVNAMES::wDriverOffset);
}
CString CPrintDialog::GetPortName() const {
    return DevName(m_pd.hDevNames, &DEVNAMES::wOutputOffset);
}

int CPrintDialog::GetCopies() const {
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        if (LPDEVMODE mode = GetDevMode()) {
            int copies = mode->dmCopies;
            ::GlobalUnlock(m_pd.hDevMode);
            return copies;
        }
    }
    return m_pd.nCopies;
}

COLORREF CColorDialog::s_customColors[16] = {};

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : CCommonDialog(parent) {
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.rgbResult = initial;
    m_cc.Flags = flags | (initial ? CC_RGBINIT : 0);
    m_cc.lpCustColors = s_customColors;
}

INT_PTR CColorDialog::DoModal() {
    m_cc.hwndOwner = PreModal();
    bool reEnable = m_cc.hwndOwner && ::IsWindowEnabled(m_cc.hwndOwner);
    BOOL ok = ::ChooseColor(&m_cc);
    if (reEnable)
        ::EnableWindow(m_cc.hwndOwner, TRUE);
    return ok ? IDOK : IDCANCEL;
}
