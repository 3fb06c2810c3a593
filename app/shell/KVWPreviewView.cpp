#include "KVWPreviewView.h"

BOOL CKVWPreviewView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) {
    // The zoom buttons keep whatever state the tool bar gives them.
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) &&
        (nID == AFX_ID_PREVIEW_ZOOMIN || nID == AFX_ID_PREVIEW_ZOOMOUT))
        return TRUE;
    return CPreviewView::OnCmdMsg(nID, nCode, pExtra, pInfo);
}

BOOL CKVWPreviewView::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_LBUTTONDOWN) {
        // A click on the page does not zoom.
        *result = 0;
        return TRUE;
    }
    if (msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        *result = TRUE;
        return TRUE;
    }
    return CPreviewView::OnWndMsg(msg, wParam, lParam, result);
}

void CKVWPreviewView::OnInitialUpdate() {
    CPreviewView::OnInitialUpdate();
}
