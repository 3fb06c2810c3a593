// The "Select Parameters" dialog (130): the ordered parameter list of a
// view, at most a maximum long. Available parameters on the left (sorted),
// the chosen ones on the right in display order; Accept writes the order
// back, Cancel leaves the caller's list as it was.
#pragma once

#include "kvatlwin/DialogImpl.h"
#include "kvlink/Elements.h"

#include <vector>

namespace kvlink {

class CSelectParametersDlg : public kvatl::CDialogImpl {
public:
    CSelectParametersDlg();
    // With textExcluded, text parameters are shown but cannot be added.
    void SetUp(const OwnedList<CParameterInfo>& params, std::vector<long>& chosen, long maximum,
               bool textExcluded);
    INT_PTR Run(HWND owner);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    bool Addable(LPARAM index) const;
    std::vector<int> Selected(HWND list) const;
    int AddableSelectedCount() const;
    void Add();
    void Remove();
    void RemoveAll();
    void Move(int by);
    void UpdateUpDown();
    void UpdateAcceptState();
    void Accept();
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

    const OwnedList<CParameterInfo>* m_params = nullptr;
    std::vector<long>* m_chosen = nullptr;
    long m_maximum = 0;
    bool m_textExcluded = false;
};

} // namespace kvlink
