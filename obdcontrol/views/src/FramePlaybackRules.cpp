/*
 * Limits the timer periods for playback and step repeat and builds the title of the notes pane.
 */
#include "FramePlaybackRules.h"

#include "DataFrameIds.h"

#include "obdshared/FormatHelpers.h"

#include <cwchar>

namespace obdcontrol {

namespace framerules {

std::int32_t PlaybackPeriodOf(double mean) {
    // Written as a negation so that a NaN mean, which fails every comparison, also gets the
    // minimum and never reaches the cast.
    if (!(mean >= kMinPlaybackPeriod))
        return kMinPlaybackPeriod;
    if (mean > kMaxPlaybackPeriod)
        return kMaxPlaybackPeriod;
    return static_cast<std::int32_t>(mean);
}

std::int32_t RepeatPeriodOf(std::int32_t playbackPeriod) {
    return playbackPeriod < kMaxRepeatPeriod ? playbackPeriod : kMaxRepeatPeriod;
}

CWString FrameNoteTitle(std::int32_t position, std::int32_t sinceTriggerMs) {
    wchar_t number[24] = {};
    // The sign is printed for positive numbers too: 5 gives +5 and 0 gives +0.
    std::swprintf(number, 24, L"%+ld", static_cast<long>(position));
    CWString value, caption;
    FormatElapsedTime(sinceTriggerMs, value, caption);
    return CWString(IDS_NOTE_FRAME) + number + L"," + CWString(IDS_NOTE_TIME) + value + L" " +
           caption;
}

} // namespace framerules

} // namespace obdcontrol
