/*
 * Creating the frame builds the browser view as a hidden child and stores it in m_pView only once
 * its window exists; closing picks documents by runtime type, so other kinds of shop document stay
 * open.
 */
#include "AGROBrowserFrame.h"

#include "AGROBrowserView.h"
#include "ShopMgmt.h"

BOOL CAGROBrowserFrame::CloseShopMgtDocuments() {
    return CloseDocumentsWhere(
        [](CShopMgtDocument* doc) { return dynamic_cast<CAGShopMgtDocument*>(doc) != nullptr; });
}

int CAGROBrowserFrame::OnCreateFrame(LPCREATESTRUCT cs) {
    if (CSpawnMDIChildWnd::OnCreate(cs) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // The view deletes itself with its window.
    auto* view = new CAGROBrowserView();
    // Set before Create, so the view already knows its frame while its window is being created.
    view->SetFrame(this, GetOwner());
    if (!view->Create(nullptr, "", WS_CHILD, client, this, 0, nullptr)) {
        delete view;
        // Zero lets the frame itself go on living; only m_pView is left unset.
        return 0;
    }
    m_pView = view;
    view->ShowWindow(SW_HIDE);
    return 0;
}
