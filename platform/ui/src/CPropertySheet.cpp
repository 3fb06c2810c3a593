#include "kvui/CPropertySheet.h"
#include "kvui/CTabCtrl.h"
#include "kvui/CWinApp.h"

#include "DialogControls.h"
#include "ModalLoop.h"

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId) {
    if (captionId)
        m_caption.LoadString(captionId);
}

CPropertyPage::CPropertyPage(LPCTSTR templateName, UINT captionId) : CDialog(templateName) {
    if (captionId)
        m_caption.LoadString(captionId);
}

BOOL CPropertyPage::Create(UINT templateId, CWnd* parent) {
    return Create(MAKEINTRESOURCE(templateId), parent);
}

BOOL CPropertyPage::Create(LPCTSTR templateName, CWnd* parent) {
    if (m_hWnd)
        return FALSE;
    m_bChildTemplate = true;
    m_lpszTemplateName = templateName;
    m_pParentWnd = parent;
    m_bModal = FALSE;
    return CreateFromTemplate(templateName, nullptr, parent ? parent->m_hWnd : nullptr) != nullptr;
}

const PROPSHEETPAGE* CPropertyPage::PreparePage() {
    m_bChildTemplate = false;
    if (!PrepareTemplate(m_lpszTemplateName, m_lpDialogTemplate))
        return nullptr;
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags |= PSP_DLGINDIRECT;
    m_psp.hInstance = AfxGetResourceHandle();
    m_psp.pResource = PreparedTemplate();
    m_psp.pfnDlgProc = &PageProc;
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    if (!m_caption.IsEmpty()) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = m_caption;
    }
    return &m_psp;
}

INT_PTR CALLBACK CPropertyPage::PageProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_INITDIALOG)
        return FALSE;
    // The sheet made the page's window: bind it to its object now; from here
    // on every message reaches the object first.
    auto* psp = reinterpret_cast<PROPSHEETPAGE*>(lParam);
    auto* page = reinterpret_cast<CPropertyPage*>(psp->lParam);
    if (!page || !page->SubclassWindow(hWnd))
        return TRUE;
    LRESULT result = TRUE;
    try {
        page->HandleInitDialog(wParam, lParam, &result);
    } catch (...) {
        result = TRUE;
    }
    return static_cast<INT_PTR>(result);
}

BOOL CPropertyPage::OnSetActive() {
    // The controls show the members again (as when the page was made).
    if (m_hWnd)
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() {
    OnCancel();
}

void CPropertyPage::SetModified(BOOL changed) {
    HWND sheet = ::GetParent(m_hWnd);
    if (sheet)
        ::SendMessage(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED,
                      reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CPropertyPage::CancelToClose() {
    if (HWND sheet = ::GetParent(m_hWnd))
        ::SendMessage(sheet, PSM_CANCELTOCLOSE, 0, 0);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->hwndFrom == ::GetParent(m_hWnd) && m_pSheet) {
        switch (hdr->code) {
        case PSN_SETACTIVE:
            *result = OnSetActive() ? 0 : -1;
            return TRUE;
        case PSN_KILLACTIVE:
            *result = OnKillActive() ? FALSE : TRUE;
            return TRUE;
        case PSN_APPLY:
            *result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
            return TRUE;
        case PSN_RESET:
            OnReset();
            *result = 0;
            return TRUE;
        case PSN_QUERYCANCEL:
            *result = OnQueryCancel() ? FALSE : TRUE;
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : m_caption(caption), m_pParentWnd(parent), m_nStartPage(selectPage) {}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : m_pParentWnd(parent), m_nStartPage(selectPage) {
    m_caption.LoadString(captionId);
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page)
        return;
    page->m_pSheet = this;
    m_pages.push_back(page);
    if (m_hWnd) {
        if (const PROPSHEETPAGE* psp = page->PreparePage())
            if (HPROPSHEETPAGE h = ::CreatePropertySheetPage(psp))
                PropSheet_AddPage(m_hWnd, h);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
    int index = GetPageIndex(page);
    if (index < 0)
        return;
    if (m_hWnd)
        PropSheet_RemovePage(m_hWnd, index, nullptr);
    m_pages.erase(m_pages.begin() + index);
    page->m_pSheet = nullptr;
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == page)
            return static_cast<int>(i);
    return -1;
}

int CPropertySheet::GetActiveIndex() const {
    if (!m_hWnd)
        return static_cast<int>(m_nStartPage);
    HWND tab = PropSheet_GetTabControl(m_hWnd);
    return tab ? TabCtrl_GetCurSel(tab) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(GetActiveIndex());
}

BOOL CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    if (!m_hWnd) {
        m_nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return PropSheet_SetCurSel(m_hWnd, nullptr, index);
}

CTabCtrl* CPropertySheet::GetTabControl() const {
    return m_hWnd ? static_cast<CTabCtrl*>(FromHandle(PropSheet_GetTabControl(m_hWnd))) : nullptr;
}

void CPropertySheet::SetTitle(LPCTSTR title, UINT style) {
    m_caption = title;
    if (m_hWnd)
        PropSheet_SetTitle(m_hWnd, style, title);
}

int CALLBACK CPropertySheet::SheetCallback(HWND, UINT message, LPARAM param) {
    // Made hidden: DoModal shows the sheet once OnInitDialog has laid it out
    // and it stands centred, so nobody sees (or finds) it half made.
    if (message == PSCB_PRECREATE && param) {
        auto* words = reinterpret_cast<WORD*>(param);
        const bool extended = words[0] == 1 && words[1] == 0xFFFF;
        DWORD* style =
            extended ? reinterpret_cast<DWORD*>(words + 6) : reinterpret_cast<DWORD*>(words);
        *style &= ~static_cast<DWORD>(WS_VISIBLE);
    }
    return 0;
}

INT_PTR CPropertySheet::DoModal() {
    if (m_hWnd || m_pages.empty())
        return -1;
    m_built.clear();
    for (CPropertyPage* page : m_pages) {
        const PROPSHEETPAGE* psp = page->PreparePage();
        if (!psp)
            return -1;
        m_built.push_back(*psp);
    }
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    if (!owner && AfxGetMainWnd())
        owner = AfxGetMainWnd()->m_hWnd;
    if (owner)
        owner = ::GetAncestor(owner, GA_ROOT);
    m_psh.dwSize = sizeof(m_psh);
    // Modeless underneath: the framework's own loop makes it modal.
    m_psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_USECALLBACK;
    m_psh.dwFlags &= ~static_cast<DWORD>(PSH_HASHELP);
    m_psh.pfnCallback = &SheetCallback;
    m_psh.hwndParent = owner;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_caption;
    m_psh.nPages = static_cast<UINT>(m_built.size());
    m_psh.nStartPage = m_nStartPage < m_psh.nPages ? m_nStartPage : 0;
    m_psh.ppsp = m_built.data();
    bool reEnable = owner && ::IsWindowEnabled(owner);
    HWND sheet = reinterpret_cast<HWND>(::PropertySheet(&m_psh));
    if (!sheet || sheet == reinterpret_cast<HWND>(-1) || !SubclassWindow(sheet)) {
        if (sheet && sheet != reinterpret_cast<HWND>(-1))
            ::DestroyWindow(sheet);
        return -1;
    }
    m_nResult = IDCANCEL;
    m_ended = false;
    try {
        OnInitDialog();
    } catch (...) {
    }
    CenterWindow();
    ShowWindow(SW_SHOW);
    if (reEnable)
        ::EnableWindow(owner, FALSE);
    // The sheet is done when it has no current page any more.
    kvui::RunModal(this, [this] {
        return !m_ended && m_hWnd && PropSheet_GetCurrentPageHwnd(m_hWnd) != nullptr;
    });
    if (reEnable)
        ::EnableWindow(owner, TRUE);
    if (owner && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    if (m_hWnd)
        DestroyWindow();
    for (CPropertyPage* page : m_pages)
        page->m_controls.reset();
    return m_nResult;
}

void CPropertySheet::EndDialog(int result) {
    m_nResult = result;
    m_ended = true;
    if (m_hWnd)
        PostMessage(WM_NULL);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // OK and Cancel are the sheet's own: note which one ended it.
    UINT id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        Default();
        if (!PropSheet_GetCurrentPageHwnd(m_hWnd))
            m_nResult = static_cast<int>(id);
        return TRUE;
    }
    return FALSE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) {
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST || !m_hWnd)
        return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))
        return FALSE;
    return PropSheet_IsDialogMessage(m_hWnd, msg);
}
