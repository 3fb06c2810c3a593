// The bottom bar of a live snaplist view (dialog 281): Record, Stop, Pause
// and Trigger Setup, the recording status text of two lines and a slider
// that shows the recording's progress and stays disabled. Its clicks go to
// the frame's alternate map 14.
#pragma once

#include "BottomBar.h"

#include <cstdint>

namespace obdcontrol {

class CLiveRecordingBar : public CBottomBar {
public:
    explicit CLiveRecordingBar(kvatl::CMessageMap* owner);
    ~CLiveRecordingBar() override;

    void SetInitialState();
    void SetReadyState();
    void SetPausedState();
    void SetRecordingState();
    void SetRecordingPausedState();
    void DisableAllButtons();
    // Trigger Setup opens a dialog, never stays pressed.
    void ReleaseTriggerSetup();
    // The frame recorder's status with the data set's paused flag: slider
    // range and position, and "Frame: n    time" over the state words.
    void SetRecordingStatus(std::int32_t timeFormat, std::int32_t windowStart,
                            std::int32_t windowEnd, std::int32_t progress,
                            std::int32_t progressTime, std::int32_t ready, std::int32_t triggered,
                            std::int32_t paused);

protected:
    void OnInitBar(HWND hWnd) override;

private:
    void SetButtons(const bool (&enabled)[4], const bool (&checked)[4]);

    std::wstring m_readyText, m_recordingText, m_pausedText;
    std::int32_t m_lastMin = 0, m_lastMax = 0, m_lastPosition = 0;
    bool m_rangeSet = false;
};

} // namespace obdcontrol
