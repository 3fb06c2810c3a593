/*
 * Creates the hidden browser view, passes connection queries on to it and closes documents by
 * their dynamic type. If the view cannot be created, the frame still opens with m_pView unset, and
 * IsConnected then answers FALSE.
 */
#include "CorvelROBrowserFrame.h"

#include "Corvel.h"
#include "CorvelROBrowserView.h"

BOOL CCorvelROBrowserFrame::CloseShopMgtDocuments() {
    return CloseDocumentsWhere([](CShopMgtDocument* doc) {
        return dynamic_cast<CCorvelShopMgtDocument*>(doc) != nullptr;
    });
}

BOOL CCorvelROBrowserFrame::IsConnected() {
    return m_pView ? m_pView->IsConnected() : FALSE;
}

int CCorvelROBrowserFrame::OnCreateFrame(LPCREATESTRUCT cs) {
    if (CSpawnMDIChildWnd::OnCreate(cs) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // The view deletes itself with its window.
    auto* view = new CCorvelROBrowserView();
    view->SetFrame(this, GetOwner());
    if (!view->Create(nullptr, "", WS_CHILD, client, this, 0, nullptr)) {
        delete view;
        return 0;
    }
    m_pView = view;
    view->ShowWindow(SW_HIDE);
    return 0;
}
