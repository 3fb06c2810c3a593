#include "FrameBottomBar.h"

namespace obdcontrol {

bool CFrameBottomBar::Create(Mode mode, HWND frame, kvatl::CMessageMap* owner, bool showsMil) {
    Destroy();
    switch (mode) {
    case Mode::Health:
        bar_ = std::make_unique<CBottomBar>(owner);
        break;
    case Mode::Live: {
        auto live = std::make_unique<CLiveRecordingBar>(owner);
        live_ = live.get();
        bar_ = std::move(live);
        break;
    }
    case Mode::Playback: {
        auto playback = std::make_unique<CPlaybackBar>(owner);
        playback_ = playback.get();
        bar_ = std::move(playback);
        break;
    }
    }
    bar_->SetShowsMil(showsMil);
    if (!bar_->CreateBar(frame)) {
        Destroy();
        return false;
    }
    if (live_)
        live_->SetInitialState();
    return true;
}

void CFrameBottomBar::Destroy() {
    live_ = nullptr;
    playback_ = nullptr;
    bar_.reset();
}

int CFrameBottomBar::Place(int toolBarWidth, int width, int height) {
    if (!bar_ || !bar_->m_hWnd)
        return height;
    ::MoveWindow(bar_->m_hWnd, toolBarWidth, height - kHeight, width - toolBarWidth, kHeight, TRUE);
    ::ShowWindow(bar_->m_hWnd, SW_SHOW);
    return height - kHeight;
}

void CFrameBottomBar::SetTexts(const wchar_t* vin, const wchar_t* protocol) {
    if (!bar_)
        return;
    bar_->SetVinText(vin);
    bar_->SetProtocolText(protocol);
}

void CFrameBottomBar::SetMilState(bool known, bool on) {
    if (bar_)
        bar_->SetMilState(known, on);
}

} // namespace obdcontrol
