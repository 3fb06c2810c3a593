// The bottom bar of a recorded snaplist view (dialog 283): Play, Pause,
// Stop, First, Previous, Next, Last, Frame Notes and the recording's
// trigger setup, a position slider and the time-reference text. Its clicks
// and its messages to its own window (Previous and Next held and released,
// the slider moved) go to the frame's alternate map 15.
#pragma once

#include "BottomBar.h"

#include <cstdint>

namespace obdcontrol {

class CPlaybackBar : public CBottomBar {
public:
    explicit CPlaybackBar(kvatl::CMessageMap* owner);
    ~CPlaybackBar() override;

    void SetStoppedState(bool atFirst, bool atLast);
    void SetPlayingState();
    void SetPlaybackPausedState();
    // The recorded trigger setup opens a dialog, never stays pressed.
    void ReleaseRecordedTrigger();
    void SetSliderRange(std::int32_t minimum, std::int32_t maximum);
    // The slider and "Frame: n    time"; nothing when the position is the last one.
    void SetPosition(std::int32_t position, std::int32_t timeMs);
    std::int32_t GetPosition() const;
    void EnableSlider(bool enable);
    // The Frame Notes button shows whether the cursor frame has a note.
    void SetNoteIcon(bool hasNote);

    bool PreviousHeld() const { return m_previousHeld; }
    bool NextHeld() const { return m_nextHeld; }

protected:
    void OnInitBar(HWND hWnd) override;
    BOOL OnBarMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;
    void OnDestroyBar() override;

private:
    // Previous and Next: the bar sees their pressed state change first.
    class CHoldButton : public kvatl::CWindowImplRoot {
    public:
        CHoldButton(CPlaybackBar& bar, UINT downMessage, UINT upMessage, bool& held)
            : m_bar(bar), m_down(downMessage), m_up(upMessage), m_held(held) {}
        BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                  LRESULT& lResult, DWORD mapId) override;

    private:
        CPlaybackBar& m_bar;
        UINT m_down, m_up;
        bool& m_held;
    };
    void OnSlider(WPARAM wParam);

    bool m_previousHeld = false, m_nextHeld = false;
    CHoldButton m_previous, m_next;
    std::int32_t m_lastMin = 0, m_lastMax = 0;
    bool m_rangeSet = false;
    std::int32_t m_lastPosition = -99999999;
    bool m_hasNote = false;
};

} // namespace obdcontrol
