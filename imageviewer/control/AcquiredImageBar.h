// CAcquiredImageBar: the strip along the bottom of a camera-mode viewer
// (dialog 102) with the buttons that step through and delete the acquired
// images, the status text on its left and the zoom text on its right.
// Holding -1 or +1 counts steps every 250 ms and jumps on release.
#pragma once

#include "kvatlwin/ContainedWindow.h"
#include "kvatlwin/DialogImpl.h"

#include <string>

namespace kvviewer {

// What the bar asks of the list it steps through.
class AcquiredImageNavigator {
public:
    enum How { kFirst = 0, kBack = 1, kForward = 2, kLast = 3 };
    virtual void ShowAcquiredImage(int how, long step, bool saveFirst) = 0;
    virtual void DeleteAcquiredImage() = 0;
    virtual void DeleteAllAcquiredImages() = 0;
    virtual long GetAcquiredImageIndex() const = 0;
    virtual long GetAcquiredImageCount() const = 0;
    virtual void ShowAcquiredImageStatus(long position) = 0;

protected:
    ~AcquiredImageNavigator() = default;
};

class CAcquiredImageBar : public kvatl::CDialogImpl {
public:
    // Bar states: which buttons the list's position leaves usable.
    enum State { kEmpty = 0, kSingle = 1, kAtFirst = 2, kAtLast = 3, kBetween = 4 };
    static constexpr UINT kRepeatMs = 250;
    // The row of six buttons, 30 x 25 each, 35 apart.
    static constexpr int kRowWidth = 205;

    explicit CAcquiredImageBar(AcquiredImageNavigator& list);
    ~CAcquiredImageBar() override;

    void SetState(int state);
    int State() const { return m_state; }
    void SetLeftText(const std::wstring& text);
    void SetRightText(const std::wstring& text);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInitDialog();
    void Layout(int width, int height);
    void OnCommand(UINT id);
    // A step button pressed (true) or released (false).
    void OnStepButton(bool forward, bool pressed);
    void OnTimer(UINT_PTR id);
    void Enable(UINT id, bool on);

    AcquiredImageNavigator& m_list;
    HWND m_tooltip = nullptr;
    kvatl::CContainedWindow m_previous;
    kvatl::CContainedWindow m_next;
    int m_state = kEmpty;
    bool m_repeating = false;
    long m_repeatCount = 0;
    long m_repeatLimit = 0;
};

} // namespace kvviewer
