// The custom data setup dialog (258, "Build a Custom Display"): six rows,
// each a parameter and a display type, that OK turns into the custom
// display's slots. String parameters cannot be chosen; at most four line
// graphs, and at least one row, are accepted.
#pragma once

#include "kvatlwin/DialogImpl.h"
#include "kvlink/DataContent.h"

namespace kvlink {

class CCustomDataSetupDlg : public kvatl::CDialogImpl {
public:
    static constexpr int kMaxLineGraphs = 4;

    CCustomDataSetupDlg();
    // slots: the working list OK replaces; lineGraphs: whether the display
    // type "Line Graph" is offered.
    void SetUp(const OwnedList<CParameterInfo>& params, OwnedList<CustomSlot>& slots,
               bool lineGraphs);
    INT_PTR Run(HWND owner);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void OnParameterChosen(HWND combo);
    void Clear();
    void Accept();
    HWND Parameter(int row) const;
    HWND Display(int row) const;

    const OwnedList<CParameterInfo>* m_params = nullptr;
    OwnedList<CustomSlot>* m_slots = nullptr;
    bool m_lineGraphs = true;
};

} // namespace kvlink
