// The "Select Parameter" dialog (149): one parameter for one slot of a
// view, from those the view does not show yet. OK or a double click on a
// choosable item gives its index; Cancel leaves the chosen index -1.
#pragma once

#include "kvatlwin/DialogImpl.h"
#include "kvlink/Elements.h"

#include <vector>

namespace kvlink {

class CSelectParameterDlg : public kvatl::CDialogImpl {
public:
    CSelectParameterDlg();
    // With textExcluded, text parameters are shown grey and cannot be chosen.
    void SetParameters(const OwnedList<CParameterInfo>& params, const std::vector<long>& excluded,
                       bool textExcluded);
    INT_PTR Run(HWND owner);
    long ChosenIndex() const { return m_chosen; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    bool Choosable(LPARAM index) const;
    LPARAM SelectedIndex() const;
    HWND List() const { return ::GetDlgItem(m_hWnd, IDC_LIST); }
    static constexpr int IDC_LIST = 205;

    const OwnedList<CParameterInfo>* m_params = nullptr;
    std::vector<long> m_excluded;
    bool m_textExcluded = false;
    long m_chosen = -1;
};

} // namespace kvlink
