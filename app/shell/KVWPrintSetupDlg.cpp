#include "KVWPrintSetupDlg.h"

#include "KelvarinSettings.h"
#include "areas/mainview_ids.h"

#include "kvcom/UniqueHandle.h"

namespace {

// The application's printer defaults; the Print Setup command and every
// print job of the run share them.
struct PrinterDefaults {
    kvcom::unique_hglobal devNames;
    kvcom::unique_hglobal devMode;
    bool asked = false;
};

PrinterDefaults& Defaults() {
    static PrinterDefaults defaults;
    return defaults;
}

HGLOBAL CopyBlock(HGLOBAL source) {
    if (!source)
        return nullptr;
    SIZE_T size = ::GlobalSize(source);
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        return nullptr;
    void* from = ::GlobalLock(source);
    void* to = ::GlobalLock(copy);
    if (from && to)
        memcpy(to, from, size);
    if (to)
        ::GlobalUnlock(copy);
    if (from)
        ::GlobalUnlock(source);
    if (!from || !to) {
        // Not a copy at all: nothing rather than an unfilled block.
        ::GlobalFree(copy);
        return nullptr;
    }
    return copy;
}

} // namespace

BOOL GetPrinterDeviceDefaults(PRINTDLG* pd) {
    PrinterDefaults& d = Defaults();
    if (!d.devNames && !d.asked) {
        // Asked once: without a printer the answer does not change in a run.
        d.asked = true;
        PRINTDLG query{};
        query.lStructSize = sizeof(query);
        query.Flags = PD_RETURNDEFAULT;
        if (::PrintDlg(&query)) {
            d.devNames.reset(query.hDevNames);
            d.devMode.reset(query.hDevMode);
        }
    }
    if (!d.devNames)
        return FALSE;
    if (pd) {
        pd->hDevNames = d.devNames.get();
        pd->hDevMode = d.devMode.get();
    }
    return TRUE;
}

void SetPrinterDeviceDefaults(HGLOBAL devNames, HGLOBAL devMode) {
    PrinterDefaults& d = Defaults();
    d.devNames.reset(devNames);
    d.devMode.reset(devMode);
    d.asked = true;
}

BOOL CopyPrinterDeviceDefaults(HGLOBAL* devNames, HGLOBAL* devMode) {
    PRINTDLG pd{};
    if (!GetPrinterDeviceDefaults(&pd))
        return FALSE;
    *devNames = CopyBlock(pd.hDevNames);
    *devMode = CopyBlock(pd.hDevMode);
    return *devNames != nullptr;
}

void AdoptPrintSetupChoice(CPrintDialog& dlg) {
    SetPrinterDeviceDefaults(dlg.m_pd.hDevNames, dlg.m_pd.hDevMode);
    dlg.m_pd.hDevNames = nullptr;
    dlg.m_pd.hDevMode = nullptr;
    // The orientation OK wrote went into the blocks just replaced.
    if (auto* setup = dynamic_cast<CKVWPrintSetupDlg*>(&dlg))
        CKVWPrintSetupDlg::SetPrinterOrientation(setup->m_bLandscape ? DMORIENT_LANDSCAPE
                                                                     : DMORIENT_PORTRAIT);
}

const CKVWPrintSetupDlg::ContentBox CKVWPrintSetupDlg::kContentBoxes[10] = {
    {IDC_PRINT_CUSTOMER, "Print Customer Info"},
    {IDC_PRINT_VEHICLE, "Print Vehicle Info"},
    {IDC_PRINT_RO, "Print RO Info"},
    {IDC_PRINT_SYMPTOM, "Print Symptom Info"},
    {IDC_PRINT_SHOP, "Print Shop Info"},
    {IDC_PRINT_TECHNICIAN, "Print Technician Info"},
    {IDC_PRINT_RO_NOTES, "Print RO Notes"},
    {IDC_PRINT_RECORD_NOTE, "Print Diagnostic Notes"},
    {IDC_PRINT_WEB_SURFER, "Print Web Surfer"},
    {IDC_PRINT_TECH_NOTES, "Print Tech Notes"},
};

CKVWPrintSetupDlg::CKVWPrintSetupDlg(BOOL setupOnly, DWORD flags, CWnd* parent)
    : CPrintDialog(setupOnly, flags, parent), m_settings(GetAppSettings()) {
    m_pd.hInstance = AfxGetResourceHandle();
    m_pd.Flags |= PD_ENABLESETUPTEMPLATE;
    m_pd.lpSetupTemplateName = MAKEINTRESOURCE(IDD_KVW_PRINT_SETUP);
    MapControl(BN_CLICKED, IDC_PRINT_SUMMARY, &CKVWPrintSetupDlg::OnSummary);
    MapControl(BN_CLICKED, IDC_PRINT_DETAILED, &CKVWPrintSetupDlg::OnDetailed);
    MapControl(BN_CLICKED, IDC_PRINT_PORTRAIT, &CKVWPrintSetupDlg::OnPortrait);
    MapControl(BN_CLICKED, IDC_PRINT_LANDSCAPE, &CKVWPrintSetupDlg::OnLandscape);
}

void CKVWPrintSetupDlg::DoDataExchange(CDataExchange* dx) {
    CPrintDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PRINT_SUMMARY, m_summary);
    DDX_Control(dx, IDC_PRINT_DETAILED, m_detailed);
    DDX_Control(dx, IDC_PRINT_PORTRAIT, m_portrait);
    DDX_Control(dx, IDC_PRINT_LANDSCAPE, m_landscape);
    for (int i = 0; i < 10; ++i)
        DDX_Control(dx, kContentBoxes[i].id, m_boxes[i]);
}

BOOL CKVWPrintSetupDlg::OnInitDialog() {
    CPrintDialog::OnInitDialog();
    for (int i = 0; i < 10; ++i)
        m_boxes[i].SetCheck(m_settings && !m_settings->IsSettingEnabled(kContentBoxes[i].setting)
                                ? BST_UNCHECKED
                                : BST_CHECKED);
    m_bDetailed = !m_settings || m_settings->IsSettingEnabled("Print Mode Detailed");
    m_bLandscape = GetPrinterOrientation() == DMORIENT_LANDSCAPE;
    SyncRadioButtons();
    return TRUE;
}

void CKVWPrintSetupDlg::SyncRadioButtons() {
    m_detailed.SetCheck(m_bDetailed ? BST_CHECKED : BST_UNCHECKED);
    m_summary.SetCheck(m_bDetailed ? BST_UNCHECKED : BST_CHECKED);
    m_portrait.SetCheck(m_bLandscape ? BST_UNCHECKED : BST_CHECKED);
    m_landscape.SetCheck(m_bLandscape ? BST_CHECKED : BST_UNCHECKED);
}

void CKVWPrintSetupDlg::OnSummary() {
    m_bDetailed = false;
    SyncRadioButtons();
}

void CKVWPrintSetupDlg::OnDetailed() {
    m_bDetailed = true;
    SyncRadioButtons();
}

void CKVWPrintSetupDlg::OnPortrait() {
    m_bLandscape = false;
    SyncRadioButtons();
}

void CKVWPrintSetupDlg::OnLandscape() {
    m_bLandscape = true;
    SyncRadioButtons();
}

void CKVWPrintSetupDlg::OnOK() {
    if (m_settings) {
        m_settings->SetSettingEnabled("Print Mode Detailed", m_detailed.GetCheck() == BST_CHECKED);
        for (int i = 0; i < 10; ++i)
            m_settings->SetSettingEnabled(kContentBoxes[i].setting,
                                          m_boxes[i].GetCheck() == BST_CHECKED);
    }
    bool landscape = m_landscape.GetCheck() == BST_CHECKED;
    m_bLandscape = landscape;
    CPrintDialog::OnOK();
    // Inside the system's dialog, OK is its own to end the dialog with.
    if (m_pd.lCustData == reinterpret_cast<LPARAM>(this))
        Default();
    SetPrinterOrientation(landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
}

int CKVWPrintSetupDlg::GetPrinterOrientation() {
    PRINTDLG pd{};
    if (!GetPrinterDeviceDefaults(&pd) || !pd.hDevMode)
        return DMORIENT_PORTRAIT;
    auto* mode = static_cast<DEVMODE*>(::GlobalLock(pd.hDevMode));
    int orientation = mode ? mode->dmOrientation : DMORIENT_PORTRAIT;
    if (mode)
        ::GlobalUnlock(pd.hDevMode);
    return orientation;
}

void CKVWPrintSetupDlg::SetPrinterOrientation(int orientation) {
    PRINTDLG pd{};
    if (!GetPrinterDeviceDefaults(&pd) || !pd.hDevMode)
        return;
    if (auto* mode = static_cast<DEVMODE*>(::GlobalLock(pd.hDevMode))) {
        mode->dmOrientation = static_cast<short>(orientation);
        mode->dmFields |= DM_ORIENTATION;
        ::GlobalUnlock(pd.hDevMode);
    }
}
