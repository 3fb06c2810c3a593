// Property pages and sheets. A page is a child dialog: inside a sheet it is
// told PSN_SETACTIVE/KILLACTIVE/APPLY/RESET through its virtuals; without a
// sheet it is created as a modeless child of any window (a tab control's
// owner, a host dialog). The sheet runs modal in the framework's own loop,
// so WM_KICKIDLE reaches it and its pages.
#pragma once

#include "kvui/CDialog.h"

#include <prsht.h>

class CPropertySheet;
class CTabCtrl;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    explicit CPropertyPage(LPCTSTR templateName, UINT captionId = 0);

    // Modeless child of parent without a sheet (the template's caption and
    // popup styles give way to WS_CHILD).
    BOOL Create(UINT templateId, CWnd* parent);
    BOOL Create(LPCTSTR templateName, CWnd* parent);

    // Inside a sheet. OnSetActive/OnKillActive FALSE refuse the change;
    // OnKillActive saves the controls (UpdateData(TRUE)).
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    // OK or Apply: OnOK, then TRUE.
    virtual BOOL OnApply();
    // Cancel or the title bar's close: OnCancel.
    virtual void OnReset();
    virtual BOOL OnQueryCancel() { return TRUE; }
    // Pages neither end nor hide anything themselves.
    void OnOK() override {}
    void OnCancel() override {}
    void SetModified(BOOL changed = TRUE);
    void CancelToClose();
    CPropertySheet* GetSheet() const { return m_pSheet; }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    PROPSHEETPAGE m_psp{};

protected:
    friend class CPropertySheet;
    // The description the sheet makes the page from; NULL without a template.
    const PROPSHEETPAGE* PreparePage();
    static INT_PTR CALLBACK PageProc(HWND, UINT, WPARAM, LPARAM);
    CPropertySheet* m_pSheet = nullptr;
    CString m_caption;
};

class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);

    // Pages stay the caller's.
    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    // The page shown first (before DoModal).
    void SetActivePageOnStart(int index) { m_nStartPage = static_cast<UINT>(index); }
    CTabCtrl* GetTabControl() const;
    void SetTitle(LPCTSTR title, UINT style = 0);
    void PressButton(int button) { SendMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(button)); }

    // IDOK or IDCANCEL (-1 when the sheet could not be made).
    virtual INT_PTR DoModal();
    // After the sheet and its first page exist, before it is shown.
    virtual BOOL OnInitDialog() { return TRUE; }
    void EndDialog(int result);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    PROPSHEETHEADER m_psh{};

private:
    static int CALLBACK SheetCallback(HWND, UINT, LPARAM);
    CString m_caption;
    CWnd* m_pParentWnd;
    UINT m_nStartPage;
    std::vector<CPropertyPage*> m_pages;
    std::vector<PROPSHEETPAGE> m_built;
    int m_nResult = IDCANCEL;
    bool m_ended = false;
};
