// The bar a sortable list shows over itself during a long sort, with the
// percentage written across it.
#pragma once

#include "kvui/CCommonCtrls.h"

class CSortProgressCtrl : public CProgressCtrl {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void DrawPercent(int percent);
};
