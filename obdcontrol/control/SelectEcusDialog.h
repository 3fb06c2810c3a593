// "Select ECUs...": a check list of the ECUs of the vehicle, one check per
// ECU whose data the views show. The control reads the checked ECU ids
// after OK and sets the ECU records' display marks from them.
#pragma once

#include "kvatlwin/DialogImpl.h"

#include "obdcore/EcuList.h"

#include <cstdint>
#include <vector>

class CSelectEcusDlg : public kvatl::CDialogImpl {
public:
    CSelectEcusDlg();
    // The ECUs in the list's order, checked as their display marks say;
    // with the detail setting each line starts with the ECU id.
    void SetEcus(CEcuList& ecus, bool showDetail);
    INT_PTR Run(HWND owner);
    bool IsOpen() const { return open_; }
    // The ids checked when the dialog ended with OK, in the dialog's order.
    const std::vector<std::uint32_t>& MarkedIds() const { return marked_; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    struct Line {
        std::uint32_t ecuId;
        std::wstring text;
        bool checked;
    };
    std::vector<Line> lines_;
    std::vector<std::uint32_t> marked_;
    bool open_ = false;
};
