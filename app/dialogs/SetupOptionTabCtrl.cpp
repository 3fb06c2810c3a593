#include "SetupOptionTabCtrl.h"

#include "SetupOptionsDlg.h"

CSetupOptionTabCtrl::CSetupOptionTabCtrl() {
    MapMessage(WM_LBUTTONDOWN, &CSetupOptionTabCtrl::OnLButtonDown);
    MapNotifyReflect(TCN_SELCHANGE, &CSetupOptionTabCtrl::OnSelChange);
}

CSetupOptionTabCtrl::~CSetupOptionTabCtrl() = default;

RECT CSetupOptionTabCtrl::PageRect() const {
    RECT client{}, tab{};
    GetClientRect(&client);
    GetItemRect(0, &tab);
    RECT r;
    r.left = tab.left;
    r.top = tab.bottom + 1;
    r.right = r.left + (client.right - r.left - 1);
    r.bottom = r.top + (client.bottom - tab.bottom - 2);
    return r;
}

void CSetupOptionTabCtrl::CreatePage(TabItem& item, CWnd* parent, const RECT& rect) {
    item.page->Create(item.templateId, parent);
    item.page->SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    item.page->ShowWindow(SW_SHOW);
    item.created = TRUE;
    item.visible = TRUE;
}

void CSetupOptionTabCtrl::AddTab(LPCSTR text, std::unique_ptr<CSetupOptionPage> page,
                                 UINT templateId) {
    if (m_bSinglePage && static_cast<int>(templateId) != m_nPageId)
        return; // not shown, never saved
    page->m_pOwner = m_pOwnerDlg;
    TabItem item;
    item.templateId = templateId;
    item.index = static_cast<int>(m_items.size());
    item.text = text;
    item.page = std::move(page);
    m_items.push_back(std::move(item));
    TabItem& added = m_items.back();
    if (m_bSinglePage) {
        RECT r;
        GetWindowRect(&r);
        m_pOwnerDlg->ScreenToClient(&r);
        CreatePage(added, m_pOwnerDlg, r);
        return;
    }
    InsertItem(added.index, text);
    if (m_nPageId < 0)
        m_nPageId = static_cast<int>(templateId);
    if (static_cast<int>(templateId) == m_nPageId)
        CreatePage(added, this, PageRect());
}

CSetupOptionPage* CSetupOptionTabCtrl::FindPage(UINT templateId) const {
    for (const auto& item : m_items)
        if (item.templateId == templateId)
            return item.page.get();
    return nullptr;
}

void CSetupOptionTabCtrl::ShowSelectedPage() {
    int sel = GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(m_items.size()))
        return;
    TabItem& chosen = m_items[static_cast<size_t>(sel)];
    if (chosen.visible)
        return;
    for (auto& item : m_items)
        if (item.created) {
            item.page->ShowWindow(SW_HIDE);
            item.visible = FALSE;
        }
    if (!chosen.created) {
        CreatePage(chosen, this, PageRect());
    } else {
        chosen.page->ShowWindow(SW_SHOW);
        chosen.visible = TRUE;
    }
}

LRESULT CSetupOptionTabCtrl::OnLButtonDown(WPARAM, LPARAM) {
    LRESULT r = Default();
    ShowSelectedPage();
    return r;
}

void CSetupOptionTabCtrl::OnSelChange(NMHDR*, LRESULT* result) {
    // Tabs chosen by the keyboard switch the page as a click does.
    ShowSelectedPage();
    *result = 0;
}

void CSetupOptionTabCtrl::OnDestroy() {
    for (auto& item : m_items)
        if (item.page->m_hWnd)
            item.page->DestroyWindow();
    CTabCtrl::OnDestroy();
}
