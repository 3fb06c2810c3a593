// The one bar along the bottom of a data view frame, 46 pixels high: the
// vehicle-health status strip of a health frame, the live recording bar of
// a live snaplist or the playback bar of a recorded one. The frame is the
// owner map of the bar (maps 21, 14 and 15) and lays it out beside its
// tool bar.
#pragma once

#include "BottomBar.h"
#include "LiveRecordingBar.h"
#include "PlaybackBar.h"

#include <memory>

namespace obdcontrol {

class CFrameBottomBar {
public:
    enum class Mode { Health, Live, Playback };
    static constexpr int kHeight = 46;

    // Makes the bar of the mode as a child of the frame window; a live or
    // playback bar shows the MIL only when showsMil. FALSE when the window
    // could not be made.
    bool Create(Mode mode, HWND frame, kvatl::CMessageMap* owner, bool showsMil);
    void Destroy();
    // The bar from x = toolBarWidth along the bottom of a width x height
    // frame; the height left above it is returned.
    int Place(int toolBarWidth, int width, int height);
    void SetTexts(const wchar_t* vin, const wchar_t* protocol);
    void SetMilState(bool known, bool on);

    CBottomBar* Bar() const { return m_bar.get(); }
    CLiveRecordingBar* Live() const { return m_live; }
    CPlaybackBar* Playback() const { return m_playback; }

private:
    std::unique_ptr<CBottomBar> m_bar;
    CLiveRecordingBar* m_live = nullptr;
    CPlaybackBar* m_playback = nullptr;
};

} // namespace obdcontrol
