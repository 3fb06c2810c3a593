// Dialogs from resource templates, modal and modeless. A dialog object is
// bound to its window when the window is made, so its message table, its
// command handlers and its virtual OnInitDialog/OnOK/OnCancel see every
// message; what they leave goes to the system's dialog procedure.
//
// The modal loop is the dialog's own: it serves messages sent and posted
// from other threads, thread messages and idle work (WM_KICKIDLE) until
// EndDialog; another message (a custom one sent from outside) can end it the
// same way through a handler that calls EndDialog.
#pragma once

#include "kvui/CException.h"
#include "kvui/COleControlSite.h"
#include "kvui/CWnd.h"

#include <memory>
#include <vector>

class CDataExchange;
struct KvuiDialogControls;

// ActiveX controls of the template (class "{CLSID}" or a ProgID, their
// persisted state in the template's DLGINIT) are made before OnInitDialog;
// their events go to the dialog's event map (MapEvent).
class CDialog : public CWnd, public COleEventContainer {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modal: the owner (parent given, else the active window's top level,
    // else the main window) is disabled while the dialog runs. Returns the
    // EndDialog value, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // Modeless from a template; the object must outlive its window.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(LPCTSTR templateName, CWnd* parent = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATE dlgTemplate, CWnd* parent = nullptr);
    // For a modal dialog from a template held in memory.
    BOOL InitModalIndirect(LPCDLGTEMPLATE dlgTemplate, CWnd* parent = nullptr);

    // TRUE lets the system put the focus on the first control.
    virtual BOOL OnInitDialog();
    // UpdateData(TRUE), then EndDialog(IDOK) when that succeeds.
    virtual void OnOK();
    virtual void OnCancel();
    // Ends a modal dialog with result (a modeless one is only hidden; the
    // program destroys it).
    void EndDialog(int result);

    virtual void DoDataExchange(CDataExchange* dx);
    // FALSE when an exchange failed (the failing control has the focus).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // The modal loop, also used by the property sheet.
    int RunModalLoop(DWORD flags = 0);
    virtual BOOL ContinueModal();
    void EndModalLoop(int result);

    // Controls
    void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
    DWORD GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }
    void NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* control);
    void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    void CheckRadioButton(int first, int last, int check) {
        ::CheckRadioButton(m_hWnd, first, last, check);
    }
    void SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemText(m_hWnd, id, text); }
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) {
        ::SetDlgItemInt(m_hWnd, id, value, isSigned);
    }
    UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE) const {
        return ::GetDlgItemInt(m_hWnd, id, ok, isSigned);
    }
    LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendDlgItemMessage(m_hWnd, id, msg, wParam, lParam);
    }
    HWND GetDlgItemHandle(int id) const { return ::GetDlgItem(m_hWnd, id); }
    BOOL IsModal() const { return m_bModal; }

    // The ActiveX control with this id, made from the template (or by CreateControl).
    COleControlSite* GetControlSite(int id) const;
    IUnknown* GetDlgItemUnknown(int id) const; // borrowed

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;

protected:
    // The dialog window's own procedure for messages nobody handled.
    static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
    // Makes the window from the template (DLGINIT data and ActiveX controls
    // included) bound to this object; NULL on failure.
    HWND CreateFromTemplate(LPCTSTR name, LPCDLGTEMPLATE templ, HWND parent);
    // Reads the template (resource name or memory) into m_template without
    // its ActiveX items, and this dialog's DLGINIT data; FALSE when missing.
    BOOL PrepareTemplate(LPCTSTR name, LPCDLGTEMPLATE templ);
    LPCDLGTEMPLATE PreparedTemplate() const {
        return reinterpret_cast<LPCDLGTEMPLATE>(m_template.data());
    }
    // Before OnInitDialog: the template's ActiveX controls and DLGINIT data.
    virtual BOOL HandleInitDialog(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Idle work of the modal loop: update handlers of the controls.
    virtual LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    HWND PreModal();
    void PostModal();

    BOOL m_bModal = FALSE;
    int m_nModalResult = -1;
    bool m_bContinueModal = false;
    std::unique_ptr<KvuiDialogControls> m_controls;
    // Made as a plain child: the template's caption and popup styles are dropped.
    bool m_bChildTemplate = false;
    // The copy of the template handed to the dialog manager.
    std::vector<BYTE> m_template;
};

// Thrown by a failed data exchange (the user was told already).
class CUserException : public CException {};

// The framework's data exchange between a dialog's controls and members.
class CDataExchange {
public:
    CDataExchange(CWnd* dlg, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlg) {}
    // The control's window; throws CNotSupportedException when it is missing.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Puts the focus back on the last prepared control and stops the exchange.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, DWORD& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Text(CDataExchange* dx, int id, BYTE& value);
void DDX_Text(CDataExchange* dx, int id, short& value);
// 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value);
// id = the first radio button of a group; value = the index of the checked
// button in the group, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Binds control (not yet bound) to the dialog's control id.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// List box and combo box selections.
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
