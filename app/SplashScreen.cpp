#include "SplashScreen.h"

#include "resource.h"
#include "shell/KelvarinSettings.h"

BOOL CSplashScreenFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CSpawnMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style |= WS_MAXIMIZE;
    cs.style &= ~WS_SYSMENU;
    return TRUE;
}

void CSplashScreenView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    CRect head(client.left, client.top, client.right, client.top + 64);
    dc->FillSolidRect(&head, RGB(30, 80, 180));
    CString title;
    title.LoadString(IDS_PRODUCT_TITLE);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(255, 255, 255));
    CRect t = head;
    t.DeflateRect(16, 0);
    dc->DrawText(title, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    CString address;
    GetAppSettings()->GetSplashPage(address, 1);
    if (address.IsEmpty())
        address.LoadString(IDS_DEFAULT_WEB_ADDRESS);
    dc->SetTextColor(RGB(60, 60, 60));
    CRect body(client.left + 16, head.bottom + 16, client.right - 16, head.bottom + 40);
    dc->DrawText(address, -1, &body, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS);
}
