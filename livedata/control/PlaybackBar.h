// The playback bar (dialog 231) that stands in for the live record bar while
// a snapshot is shown: Play, Pause, Stop, First, Previous, Next, Last and
// Frame Notes, the frame slider and the time reference text. Holding
// Previous or Next posts a press and a release message to the control, which
// repeats the step meanwhile; every other command goes to the control's
// window as it came.
#pragma once

#include "kvatlwin/DialogImpl.h"

#include <functional>

namespace kvlink {

class CPlaybackBar : public kvatl::CDialogImpl {
public:
    // The messages the held Previous and Next buttons post to the control.
    static constexpr UINT kPreviousPressed = 1058, kPreviousReleased = 1059;
    static constexpr UINT kNextPressed = 1060, kNextReleased = 1061;

    CPlaybackBar();
    ~CPlaybackBar() override;
    // A child of the control's window; its commands go to `owner`, a slider
    // move to goToFrame.
    HWND Create(HWND parent, HWND owner, std::function<void(long)> goToFrame);

    void SetRange(long minimum, long maximum);
    void GetRange(long* minimum, long* maximum) const;
    void SetPosition(long position);
    long GetPosition() const;
    void EnableSlider(bool enable);
    void SetTimeReferenceText(const std::wstring& text);
    // A button is enabled when its bit is in both masks; Frame Notes is
    // enabled by the enabling mask and pressed by the available one.
    void SetButtonStates(unsigned enabled, unsigned available);
    void SetFrameNotesIcon(bool hasNote);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void OnScroll(WPARAM wParam);
    static LRESULT CALLBACK HeldButtonProc(HWND button, UINT msg, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR data);
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

    HWND m_owner = nullptr;
    std::function<void(long)> m_goToFrame;
    HWND m_tooltip = nullptr;
    bool m_previousHeld = false, m_nextHeld = false;
};

} // namespace kvlink
