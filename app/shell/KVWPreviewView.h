// The print preview of every printable view of the program: the framework's
// preview without click-to-zoom, with the arrow cursor over the pages, and
// with the zoom buttons left as the tool bar has them.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CPreviewView.h"

class CKVWPreviewView : public CPreviewView {
public:
    CKVWPreviewView() = default;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnInitialUpdate() override;
};
