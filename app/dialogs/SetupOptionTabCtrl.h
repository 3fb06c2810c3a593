// The options dialog's tab control: it owns the pages, makes each page's
// window the first time its tab is chosen, or shows one page alone over its
// own area without tabs.
#pragma once

#include "SetupOptionPage.h"

#include "kvui/CTabCtrl.h"

#include <memory>
#include <vector>

class CSetupOptionTabCtrl : public CTabCtrl {
public:
    CSetupOptionTabCtrl();
    ~CSetupOptionTabCtrl() override;

    void SetOwner(CSetupOptionsDlg* owner) { m_pOwnerDlg = owner; }
    void SetSinglePage(UINT templateId) {
        m_bSinglePage = TRUE;
        m_nPageId = static_cast<int>(templateId);
    }
    void AddTab(LPCSTR text, std::unique_ptr<CSetupOptionPage> page, UINT templateId);

    template <class F> void ForEachPage(F f) {
        for (auto& item : m_items)
            f(*item.page);
    }
    CSetupOptionPage* FindPage(UINT templateId) const;
    // Shows the page of the selected tab, making its window when needed.
    void ShowSelectedPage();

protected:
    LRESULT OnLButtonDown(WPARAM, LPARAM);
    void OnSelChange(NMHDR*, LRESULT* result);
    void OnDestroy() override;

private:
    struct TabItem {
        UINT templateId;
        int index;
        CString text;
        std::unique_ptr<CSetupOptionPage> page;
        BOOL created = FALSE;
        BOOL visible = FALSE;
    };
    RECT PageRect() const;
    void CreatePage(TabItem& item, CWnd* parent, const RECT& rect);

    CSetupOptionsDlg* m_pOwnerDlg = nullptr;
    BOOL m_bSinglePage = FALSE;
    int m_nPageId = -1;
    std::vector<TabItem> m_items;
};
