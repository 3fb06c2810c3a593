#include "LiveRecordingBar.h"

#include "ViewIds.h"

#include "obdshared/CWString.h"
#include "obdshared/FormatHelpers.h"

#include <commctrl.h>

namespace obdcontrol {

namespace {

constexpr int kButtons[4] = {IDC_LIVE_RECORD, IDC_LIVE_STOP, IDC_LIVE_PAUSE,
                             IDC_LIVE_TRIGGER_SETUP};
constexpr CBottomBar::StripIds kStripIds{IDC_STRIP_VIN_LABEL, IDC_STRIP_VIN_VALUE,
                                         IDC_STRIP_PROTOCOL_LABEL, IDC_STRIP_PROTOCOL_VALUE};

CBarIconSet& Icons() {
    static CBarIconSet icons({IDI_BAR_RECORD, IDI_BAR_STOP, IDI_BAR_PAUSE, IDI_BAR_TRIGGER});
    return icons;
}

} // namespace

CLiveRecordingBar::CLiveRecordingBar(kvatl::CMessageMap* owner)
    : CBottomBar(IDD_LIVE_BAR, owner, kMapLiveBar, kStripIds, IDC_LIVE_STATUS, true),
      m_readyText(CWString(IDS_TRIGGER_READY)), m_recordingText(CWString(IDS_RECORDING)),
      m_pausedText(CWString(IDS_PAUSED)) {
    Icons().AddRef();
}

CLiveRecordingBar::~CLiveRecordingBar() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    Icons().Release();
}

void CLiveRecordingBar::OnInitBar(HWND) {
    AddButtonFaces({{IDC_LIVE_RECORD, IDI_BAR_RECORD, IDS_TIP_RECORD},
                    {IDC_LIVE_STOP, IDI_BAR_STOP, IDS_TIP_STOP},
                    {IDC_LIVE_PAUSE, IDI_BAR_PAUSE, IDS_TIP_PAUSE},
                    {IDC_LIVE_TRIGGER_SETUP, IDI_BAR_TRIGGER, IDS_TIP_TRIGGER_SETUP}},
                   Icons());
}

void CLiveRecordingBar::SetButtons(const bool (&enabled)[4], const bool (&checked)[4]) {
    for (int i = 0; i < 4; ++i)
        SetButton(kButtons[i], enabled[i], checked[i]);
}

// Record, Stop, Pause, Trigger Setup.
void CLiveRecordingBar::SetInitialState() {
    SetButtons({false, false, false, true}, {false, false, false, false});
}
void CLiveRecordingBar::SetReadyState() {
    SetButtons({true, false, true, true}, {false, false, false, false});
}
void CLiveRecordingBar::SetPausedState() {
    SetButtons({false, false, true, true}, {false, false, true, false});
}
void CLiveRecordingBar::SetRecordingState() {
    SetButtons({false, true, true, false}, {true, false, false, false});
}
void CLiveRecordingBar::SetRecordingPausedState() {
    SetButtons({false, true, true, false}, {true, false, true, false});
}
void CLiveRecordingBar::DisableAllButtons() {
    SetButtons({false, false, false, false}, {false, false, false, false});
}

void CLiveRecordingBar::ReleaseTriggerSetup() {
    SetButton(IDC_LIVE_TRIGGER_SETUP, true, false);
}

void CLiveRecordingBar::SetRecordingStatus(std::int32_t timeFormat, std::int32_t windowStart,
                                           std::int32_t windowEnd, std::int32_t progress,
                                           std::int32_t progressTime, std::int32_t ready,
                                           std::int32_t triggered, std::int32_t paused) {
    if (!m_hWnd)
        return;
    HWND slider = ::GetDlgItem(m_hWnd, IDC_LIVE_SLIDER);
    bool rangeChanged = false;
    if (!m_rangeSet || windowStart != m_lastMin || windowEnd != m_lastMax) {
        m_lastMin = windowStart;
        m_lastMax = windowEnd;
        m_rangeSet = true;
        ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, windowStart);
        ::SendMessageW(slider, TBM_SETRANGEMAX, TRUE, windowEnd);
        rangeChanged = true;
    }
    const std::int32_t position = timeFormat ? progressTime : progress;
    if (position != m_lastPosition || rangeChanged) {
        m_lastPosition = position;
        ::SendMessageW(slider, TBM_SETPOS, TRUE, position);
    }
    CWString value, caption;
    FormatElapsedTime(progressTime, value, caption);
    std::wstring text = value + L" " + caption + L"\r\n";
    if (triggered) {
        text += m_recordingText;
        if (paused)
            text += L" " + m_pausedText;
    } else if (ready) {
        text += m_readyText;
        if (paused)
            text += L" " + m_pausedText;
    } else if (paused) {
        text += m_pausedText;
    }
    CWString status;
    status.FormatResource(IDS_FRAME_STATUS, progress, text.c_str());
    ::SetDlgItemTextW(m_hWnd, IDC_LIVE_STATUS, status.c_str());
}

} // namespace obdcontrol
