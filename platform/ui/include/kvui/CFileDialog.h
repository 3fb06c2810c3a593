// The system's common dialogs with the framework's hooks. The explorer-style
// file dialog binds this object to its child dialog (the program's child
// template, or an empty one): GetParent() is the system dialog with its own
// controls (1, 2, 1120, 1090, 1136, 1152, 1089), and the CDN_* notifications
// arrive as the virtuals below.
#pragma once

#include "kvui/CDialog.h"

#include <commdlg.h>
#include <vector>

class CCommonDialog : public CDialog {
public:
    explicit CCommonDialog(CWnd* parent) : CDialog(static_cast<LPCTSTR>(nullptr), parent) {}

protected:
    // The system dialog ends itself: its child does nothing on OK and Cancel.
    void OnOK() override {}
    void OnCancel() override {}
    // The hooks' WM_INITDIALOG: binds the system dialog's window to self and
    // runs the program's own initialisation.
    static UINT_PTR BindInitDialog(CCommonDialog* self, HWND hWnd, WPARAM wParam, LPARAM lParam);
};

class CFileDialog : public CCommonDialog {
public:
    // filter: "Text (*.txt)|*.txt|All (*.*)|*.*||".
    explicit CFileDialog(BOOL openFileDialog, LPCTSTR defExt = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCTSTR filter = nullptr, CWnd* parent = nullptr);

    // IDOK or IDCANCEL (CommDlgExtendedError tells why after a failure).
    INT_PTR DoModal() override;

    // After DoModal, or while the dialog runs.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // Multiple selection (OFN_ALLOWMULTISELECT).
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    // The system dialog's own controls, while it runs.
    void SetControlText(int id, LPCTSTR text);
    void HideControl(int id);
    void SetDefExt(LPCTSTR ext);

    OPENFILENAME m_ofn{};
    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    TCHAR m_szFileTitle[64] = {};
    TCHAR m_szFileName[MAX_PATH] = {};

protected:
    // After the system dialog and its child are laid out.
    virtual void OnInitDone() {}
    virtual void OnFileNameChange() {}
    virtual void OnFolderChange() {}
    virtual void OnTypeChange() {}
    // TRUE refuses the chosen name: the dialog stays open.
    virtual BOOL OnFileNameOK() { return FALSE; }
    virtual UINT OnShareViolation(LPCTSTR) { return OFN_SHAREWARN; }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    static UINT_PTR CALLBACK HookProc(HWND, UINT, WPARAM, LPARAM);

private:
    std::vector<TCHAR> m_filterBuffer;
    CString m_defExt;
};

class CPrintDialog : public CCommonDialog {
public:
    // printSetupOnly: the Print Setup dialog.
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* parent = nullptr);
    ~CPrintDialog() override;

    INT_PTR DoModal() override;
    // The default printer without showing anything; FALSE when there is none.
    BOOL GetDefaults();
    // A DC for the chosen printer (also kept in m_pd.hDC); NULL without one.
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }
    LPDEVMODE GetDevMode() const;
    CString GetDeviceName() const;
    CString GetDriverName() const;
    CString GetPortName() const;
    int GetCopies() const;
    BOOL PrintAll() const { return (m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) == 0; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

    PRINTDLG m_pd{};

protected:
    static UINT_PTR CALLBACK HookProc(HWND, UINT, WPARAM, LPARAM);
};

class CColorDialog : public CCommonDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    CHOOSECOLOR m_cc{};
    static COLORREF s_customColors[16];
};
