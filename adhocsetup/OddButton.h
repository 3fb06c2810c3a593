#pragma once
// An owner-drawn button that still behaves as the dialog's default button
// or as a plain one, as its original type said.
#include "kvui/CButton.h"
#include "kvui/kvui.h"

namespace adhoc {

class COddButton : public CButton {
public:
    BOOL IsDefault() const { return m_bIsDefault; }
    UINT Type() const { return m_nType; }
    bool IsCheckType() const { return (m_nType & 2) != 0; }
    bool IsRadioType() const { return (m_nType & 4) != 0 || (m_nType & 9) == 9; }

protected:
    void PreSubclassWindow() override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    BOOL m_bCanBeDefault = FALSE;
    BOOL m_bIsDefault = FALSE;
    UINT m_nType = 15;
};

} // namespace adhoc
