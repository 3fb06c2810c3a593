// The live record bar (dialog 225): Record, Pause, Stop and Trigger Setup as
// icon buttons with tooltips, the time-reference slider (display only) and
// the status text. It holds no recording logic: every message it does not
// handle itself, its buttons' clicks among them, goes to its owner's
// alternate message map 2 with the bar as target, and the owner drives it
// through the operations below.
#pragma once

#include "kvatlwin/DialogImpl.h"

namespace kvlink {

class CRecordBar : public kvatl::CDialogImpl {
public:
    // The owner's map that takes what the bar leaves.
    static constexpr DWORD kOwnerMap = 2;

    explicit CRecordBar(kvatl::CMessageMap& owner);
    ~CRecordBar() override;
    CRecordBar(const CRecordBar&) = delete;
    CRecordBar& operator=(const CRecordBar&) = delete;

    // A child of the control's window, hidden until the control shows it.
    HWND Create(HWND parent);
    // The template's client height in pixels, as made.
    long ClientHeight() const { return m_clientHeight; }

    // Each button is enabled exactly when its bit is in both masks.
    void EnableButtons(unsigned present, unsigned enabled);
    void SetSliderRange(long minimum, long maximum);
    void GetSliderRange(long* minimum, long* maximum) const;
    void SetSliderPos(long position);
    // Shown in the ANSI code page; null empties the text.
    void SetTimeText(const wchar_t* text);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInitDialog();
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

    kvatl::CMessageMap& m_owner;
    HWND m_tooltip = nullptr;
    // Shared resource icons: the system keeps them, nothing frees them.
    HICON m_icons[4] = {};
    long m_clientHeight = 0;
};

} // namespace kvlink
