// The tab control that fills a main tabbed view: each tab's item data is
// its page kind; a web page tab has a context menu (close, refresh, keep the
// address in the repair order).
#pragma once

#include "kvui/kvui.h"
#include "kvui/CTabCtrl.h"

#include "OwnerDrawMenu.h"

#include <memory>

class CKelvarinView;

class CKelvarinTabCtrl : public CTabCtrl {
public:
    CKelvarinTabCtrl() = default;

    BOOL Create(DWORD style, const RECT& rect, CKelvarinView* parent, UINT id);
    // -1 when the item cannot be read.
    int GetPageKind(int index) const;
    int GetCurSelPageKind() const;
    // Texts of maxLength characters or fewer are shown whole, longer ones cut
    // to maxLength followed by "..."; a maximum outside 1 to 255 is 10.
    void SetTabText(int index, const CString& text, int maxLength);
    // The text SetTabText gives a tab.
    static CString CutTabText(const CString& text, int maxLength);

    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnRightButtonDown(CPoint point);

    CKelvarinView* m_pView = nullptr;
    // Draws the context menu with the main tool bar's images.
    std::unique_ptr<COwnerDrawMenu> m_pMenuDrawer;
};
