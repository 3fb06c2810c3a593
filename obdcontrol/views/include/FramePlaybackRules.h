// The rules of a recorded snaplist's playback that need no window: the
// step period from the recording's frame interval and the title of a
// frame's note.
#pragma once

#include "obdshared/CWString.h"

#include <cstdint>

namespace obdcontrol {

namespace framerules {

inline constexpr std::int32_t kMinPlaybackPeriod = 10, kMaxPlaybackPeriod = 5000;
inline constexpr std::int32_t kRepeatDelay = 500, kMaxRepeatPeriod = 100;

// The mean interval between stored frames (ms) held to 10 ms ... 5 s; 0
// (nothing stored) gives the shortest period.
std::int32_t PlaybackPeriodOf(double meanMilliseconds);
// Auto-repeat steps no slower than every 100 ms.
std::int32_t RepeatPeriodOf(std::int32_t playbackPeriod);
// "Frame=+p,T=..." over the note of the frame at position p, sinceTrigger
// ms after the trigger frame.
CWString FrameNoteTitle(std::int32_t position, std::int32_t sinceTriggerMs);

} // namespace framerules

} // namespace obdcontrol
