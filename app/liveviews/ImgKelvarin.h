// The view of an image document: the picture drawn at its own size, Edit
// Copy as a bitmap, and its document's tab in the document bar.
#pragma once

#include "kvui/kvui.h"

class CImgKelvarin : public CView {
public:
    CImgKelvarin();
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }

protected:
    void OnDestroy() override;

private:
    void OnEditCopy();
    void OnUpdateEditCopy(CCmdUI* ui);
    bool m_tabAdded = false;
};
