// Print Setup on its own template: the report's content and layout choices
// come from the per-user settings and go back on OK only; the orientation
// lives in the application's printer defaults (portrait without a printer).
// The program's preview view: no click zoom, the arrow over the pages, zoom
// buttons untouched.
#include "KVWPreviewView.h"
#include "KVWPrintSetupDlg.h"
#include "KelvarinSettings.h"
#include "MessageBoxScript.h"
#include "areas/mainview_ids.h"
#include "shell/tests/RegTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const std::string kSettings =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";

struct ContentFlag {
    int id;
    const char* name;
};
const ContentFlag kFlags[] = {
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

// A DEVMODE block as a printer driver would hand it, portrait.
HGLOBAL MakeDevMode(short orientation) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    auto* mode = static_cast<DEVMODEA*>(::GlobalLock(block));
    lstrcpyA(reinterpret_cast<char*>(mode->dmDeviceName), "Test Printer");
    mode->dmSize = sizeof(DEVMODEA);
    mode->dmFields = DM_ORIENTATION;
    mode->dmOrientation = orientation;
    ::GlobalUnlock(block);
    return block;
}

HGLOBAL MakeDevNames() {
    const char driver[] = "winspool", device[] = "Test Printer", port[] = "FILE:";
    SIZE_T size = sizeof(DEVNAMES) + sizeof driver + sizeof device + sizeof port;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* names = static_cast<DEVNAMES*>(::GlobalLock(block));
    char* base = reinterpret_cast<char*>(names);
    names->wDriverOffset = sizeof(DEVNAMES);
    names->wDeviceOffset = static_cast<WORD>(names->wDriverOffset + sizeof driver);
    names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + sizeof device);
    lstrcpyA(base + names->wDriverOffset, driver);
    lstrcpyA(base + names->wDeviceOffset, device);
    lstrcpyA(base + names->wOutputOffset, port);
    ::GlobalUnlock(block);
    return block;
}

class PrintSetup : public ::testing::Test {
protected:
    void SetUp() override {
        m_keep = std::make_unique<kvtest::KeySnapshot>(kSettings);
        kvtest::DeleteTree(kSettings);
    }
    void TearDown() override {
        if (m_dlg && m_dlg->m_hWnd)
            m_dlg->DestroyWindow();
        m_dlg.reset();
        SetPrinterDeviceDefaults(nullptr, nullptr);
        m_keep.reset();
    }
    // The dialog on its template, as the system's print setup would show it.
    CKVWPrintSetupDlg& Open() {
        m_dlg = std::make_unique<CKVWPrintSetupDlg>(TRUE, 0, nullptr);
        EXPECT_TRUE(m_dlg->Create(IDD_KVW_PRINT_SETUP, nullptr));
        return *m_dlg;
    }
    // Started from a copy of the printer defaults, as the program starts it.
    void OpenOnACopy() {
        m_dlg = std::make_unique<CKVWPrintSetupDlg>(TRUE, 0, nullptr);
        EXPECT_TRUE(CopyPrinterDeviceDefaults(&m_dlg->m_pd.hDevNames, &m_dlg->m_pd.hDevMode));
        EXPECT_TRUE(m_dlg->Create(IDD_KVW_PRINT_SETUP, nullptr));
    }
    void Click(int id) {
        HWND button = ::GetDlgItem(m_dlg->m_hWnd, id);
        ::SendMessage(button, BM_CLICK, 0, 0);
    }
    bool Checked(int id) const { return ::IsDlgButtonChecked(m_dlg->m_hWnd, id) == BST_CHECKED; }
    void Press(int id) {
        ::SendMessage(m_dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(m_dlg->m_hWnd, id)));
    }

    std::unique_ptr<kvtest::KeySnapshot> m_keep;
    std::unique_ptr<CKVWPrintSetupDlg> m_dlg;
};

TEST_F(PrintSetup, NothingStoredTicksEveryContentBoxAndDetailed) {
    Open();
    for (const ContentFlag& f : kFlags)
        EXPECT_TRUE(Checked(f.id)) << f.name;
    EXPECT_TRUE(Checked(IDC_PRINT_DETAILED));
    EXPECT_FALSE(Checked(IDC_PRINT_SUMMARY));
    EXPECT_TRUE(Checked(IDC_PRINT_PORTRAIT)) << "no printer defaults: portrait";
    EXPECT_FALSE(Checked(IDC_PRINT_LANDSCAPE));
}

TEST_F(PrintSetup, StoredFlagsAreShownAndOkWritesEveryBox) {
    // Odd boxes stored off, the summary layout stored.
    for (size_t i = 0; i < std::size(kFlags); i += 2)
        kvtest::WriteDword(kSettings, kFlags[i].name, 0);
    kvtest::WriteDword(kSettings, "Print Mode Detailed", 0);
    Open();
    for (size_t i = 0; i < std::size(kFlags); ++i)
        EXPECT_EQ(i % 2 == 1, Checked(kFlags[i].id)) << kFlags[i].name;
    EXPECT_TRUE(Checked(IDC_PRINT_SUMMARY));
    EXPECT_FALSE(Checked(IDC_PRINT_DETAILED));

    // Flip every box and the layout, then OK.
    for (const ContentFlag& f : kFlags)
        Click(f.id);
    Click(IDC_PRINT_DETAILED);
    EXPECT_TRUE(Checked(IDC_PRINT_DETAILED));
    EXPECT_FALSE(Checked(IDC_PRINT_SUMMARY)) << "the radio pair stays in step";
    Press(IDOK);
    for (size_t i = 0; i < std::size(kFlags); ++i) {
        auto v = kvtest::ReadRaw(kSettings, kFlags[i].name);
        ASSERT_TRUE(v.present) << kFlags[i].name;
        EXPECT_EQ(i % 2 == 0 ? 1u : 0u, v.AsDword()) << kFlags[i].name;
    }
    EXPECT_EQ(1u, kvtest::ReadRaw(kSettings, "Print Mode Detailed").AsDword());
}

TEST_F(PrintSetup, CancelLeavesFlagsAndOrientationAlone) {
    SetPrinterDeviceDefaults(MakeDevNames(), MakeDevMode(DMORIENT_PORTRAIT));
    Open();
    Click(IDC_PRINT_CUSTOMER);
    Click(IDC_PRINT_SUMMARY);
    Click(IDC_PRINT_LANDSCAPE);
    EXPECT_TRUE(Checked(IDC_PRINT_LANDSCAPE));
    EXPECT_FALSE(Checked(IDC_PRINT_PORTRAIT));
    Press(IDCANCEL);
    EXPECT_FALSE(kvtest::ReadRaw(kSettings, "Print Customer Info").present);
    EXPECT_FALSE(kvtest::ReadRaw(kSettings, "Print Mode Detailed").present);
    EXPECT_EQ(DMORIENT_PORTRAIT, CKVWPrintSetupDlg::GetPrinterOrientation());
}

// As File > Print Setup runs it: the dialog on a copy of the defaults, and
// on OK its copy becomes them.
TEST_F(PrintSetup, LandscapeOnOkGoesIntoThePrinterDefaults) {
    SetPrinterDeviceDefaults(MakeDevNames(), MakeDevMode(DMORIENT_PORTRAIT));
    OpenOnACopy();
    EXPECT_TRUE(Checked(IDC_PRINT_PORTRAIT));
    Click(IDC_PRINT_LANDSCAPE);
    Press(IDOK);
    AdoptPrintSetupChoice(*m_dlg);
    EXPECT_EQ(DMORIENT_LANDSCAPE, CKVWPrintSetupDlg::GetPrinterOrientation());
    // The next setup shows it, and portrait goes back the same way.
    m_dlg->DestroyWindow();
    OpenOnACopy();
    EXPECT_TRUE(Checked(IDC_PRINT_LANDSCAPE));
    EXPECT_FALSE(Checked(IDC_PRINT_PORTRAIT));
    Click(IDC_PRINT_PORTRAIT);
    Press(IDOK);
    AdoptPrintSetupChoice(*m_dlg);
    EXPECT_EQ(DMORIENT_PORTRAIT, CKVWPrintSetupDlg::GetPrinterOrientation());
}

TEST_F(PrintSetup, WithoutPrinterDefaultsOrientationIsPortraitAndNotWritten) {
    PRINTDLG pd{};
    if (GetPrinterDeviceDefaults(&pd))
        GTEST_SKIP() << "this prefix has a default printer";
    CKVWPrintSetupDlg::SetPrinterOrientation(DMORIENT_LANDSCAPE);
    EXPECT_EQ(DMORIENT_PORTRAIT, CKVWPrintSetupDlg::GetPrinterOrientation());
    EXPECT_FALSE(GetPrinterDeviceDefaults(&pd));
}

TEST_F(PrintSetup, UsesTheProgramsSetupTemplate) {
    CKVWPrintSetupDlg dlg(TRUE, 0, nullptr);
    EXPECT_TRUE(dlg.m_pd.Flags & PD_PRINTSETUP);
    EXPECT_TRUE(dlg.m_pd.Flags & PD_ENABLESETUPTEMPLATE);
    EXPECT_EQ(MAKEINTRESOURCE(IDD_KVW_PRINT_SETUP), dlg.m_pd.lpSetupTemplateName);
    EXPECT_EQ(AfxGetResourceHandle(), dlg.m_pd.hInstance);
    EXPECT_TRUE(dlg.m_bDetailed);
    EXPECT_FALSE(dlg.m_bLandscape);
}

// --- the preview view

class PreviewViewHarness : public ::testing::Test {
protected:
    void SetUp() override {
        m_view = new CKVWPreviewView; // views delete themselves with their window
        ASSERT_TRUE(m_view->CreateEx(0, nullptr, "preview", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300,
                                     nullptr, nullptr));
    }
    void TearDown() override {
        if (m_view && ::IsWindow(m_hwnd()))
            m_view->DestroyWindow();
    }
    HWND m_hwnd() const { return m_view->m_hWnd; }
    CKVWPreviewView* m_view = nullptr;
};

struct ZoomButton : CCmdUI {
    void Enable(BOOL on) override {
        enabled = on;
        CCmdUI::Enable(on);
    }
    BOOL enabled = -1;
};

TEST_F(PreviewViewHarness, ClickDoesNotZoomAndZoomButtonsAreLeftAlone) {
    int zoom = m_view->GetZoomState();
    ::SendMessage(m_hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    ::SendMessage(m_hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(zoom, m_view->GetZoomState());
    for (UINT id : {UINT(AFX_ID_PREVIEW_ZOOMIN), UINT(AFX_ID_PREVIEW_ZOOMOUT)}) {
        ZoomButton ui;
        ui.m_nID = id;
        ui.DoUpdate(m_view, FALSE);
        EXPECT_EQ(-1, ui.enabled) << "update of " << id << " changed the button";
    }
}

TEST_F(PreviewViewHarness, ArrowCursorInTheClientArea) {
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    LRESULT r = ::SendMessage(m_hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hwnd()),
                              MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_TRUE(r);
    EXPECT_EQ(::LoadCursor(nullptr, IDC_ARROW), ::GetCursor());
}

} // namespace
