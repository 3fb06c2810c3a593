// An edit control for an IPv4 address in its fixed form 192.168.001.010:
// typing overwrites digits, the caret skips the dots, back space turns the
// digit before the caret into 0.
#pragma once

#include "kvui/CEdit.h"

class CIPAddressEdit : public CEdit {
public:
    static constexpr int kTextLength = 15;

    CIPAddressEdit();

    bool IsCharAllowed(UINT ch);
    void SkipDot();

    static bool GetIPAddressFromWindow(CWnd* window, DWORD& address);
    static void SetIPAddressToWindow(CWnd* window, DWORD address);

protected:
    LRESULT OnKeyDown(WPARAM key, LPARAM);
    LRESULT OnChar(WPARAM ch, LPARAM);

private:
    static bool IsDotPosition(int p) { return p == 3 || p == 7 || p == 11; }
    int CaretPosition() const;
    void ReplaceCharAtCaret();

    bool m_bReplaceNext = false;
};
