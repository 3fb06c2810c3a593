/*
 * Owns the single bar at the bottom of a frame and replaces it when the mode changes. m_bar holds
 * the object, while m_live and m_playback merely point into it and are set only in their own mode,
 * so Destroy clears them with it. Create drops the former bar first, and a failed creation leaves
 * no bar at all.
 */
#include "FrameBottomBar.h"

namespace obdcontrol {

bool CFrameBottomBar::Create(Mode mode, HWND frame, kvatl::CMessageMap* owner, bool showsMil) {
    Destroy();
    switch (mode) {
    case Mode::Health:
        m_bar = std::make_unique<CBottomBar>(owner);
        break;
    case Mode::Live: {
        auto live = std::make_unique<CLiveRecordingBar>(owner);
        m_live = live.get();
        m_bar = std::move(live);
        break;
    }
    case Mode::Playback: {
        auto playback = std::make_unique<CPlaybackBar>(owner);
        m_playback = playback.get();
        m_bar = std::move(playback);
        break;
    }
    }
    m_bar->SetShowsMil(showsMil);
    if (!m_bar->CreateBar(frame)) {
        Destroy();
        return false;
    }
    if (m_live)
        m_live->SetInitialState();
    return true;
}

void CFrameBottomBar::Destroy() {
    m_live = nullptr;
    m_playback = nullptr;
    m_bar.reset();
}

// Returns the height left above the bar, or the full height when there is no bar window.
int CFrameBottomBar::Place(int toolBarWidth, int width, int height) {
    if (!m_bar || !m_bar->m_hWnd)
        return height;
    ::MoveWindow(m_bar->m_hWnd, toolBarWidth, height - kHeight, width - toolBarWidth, kHeight,
                 TRUE);
    ::ShowWindow(m_bar->m_hWnd, SW_SHOW);
    return height - kHeight;
}

void CFrameBottomBar::SetTexts(const wchar_t* vin, const wchar_t* protocol) {
    if (!m_bar)
        return;
    m_bar->SetVinText(vin);
    m_bar->SetProtocolText(protocol);
}

void CFrameBottomBar::SetMilState(bool known, bool on) {
    if (m_bar)
        m_bar->SetMilState(known, on);
}

} // namespace obdcontrol
