/*
 * Pure rules that turn request parameters, view kinds and percentages into menu positions and
 * counts. ApplyEcuSelection is the exception, as it writes to the ECU records it is given.
 */
#include "CommandRules.h"

#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"

#include <algorithm>

namespace obdcontrol {

namespace obdcommands {

namespace {

// percent × total / 100 rounded half up, in integers so that exact halves
// are not lost to the binary fraction of 0.01.
std::int32_t ShareOf(std::int32_t percent, std::int32_t total) {
    // The product is formed in 64 bits, since percent times total can exceed 32 bits.
    const std::int64_t scaled = static_cast<std::int64_t>(percent) * total;
    // Division truncates towards zero, so each sign needs its own offset: 25% of 10 is 250, (250 +
    // 50) / 100 = 3, while -250 gives -(299 / 100) = -2, also the half going up.
    const std::int64_t rounded = scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 49) / 100);
    return static_cast<std::int32_t>(rounded);
}

} // namespace

std::uint16_t ItemOfRequest(std::uint32_t lParam) {
    return static_cast<std::uint16_t>(lParam);
}

std::int32_t FormatKindOfRequest(std::uint32_t lParam) {
    // 0x60012 holds item 18 and kind 6. Without this bound, 0x90012 would pass the mask as kind 1.
    if (lParam > 0x7FFFFu)
        return 0;
    return static_cast<std::int32_t>((lParam >> 16) & 7);
}

// The paused flag matters only for live views of format kind 6, and the snaplist flag only for
// live views of subview kind 3.
int ItemPopupPosition(std::int32_t subviewKind, std::int32_t formatKind, bool live,
                      bool troubleCodeSnaplist, bool displayPaused) {
    switch (subviewKind) {
    case 0:
    case 1:
    case 2:
        if (formatKind == 0)
            return live ? kPopupLiveCurrentDataAllList : kPopupCurrentDataAllList;
        if (formatKind == 6) {
            if (!live)
                return kPopupSplitLinePlayback;
            return displayPaused ? kPopupLiveSplitLinePlayback : kPopupLiveGraphicalFormat;
        }
        return live ? kPopupLiveGraphicalFormat : kPopupGraphicalFormat;
    case 3:
        if (!live)
            return kPopupPlaybackDtcSnaplist;
        return troubleCodeSnaplist ? kPopupLiveDtcSnaplist : kPopupNoItemsSelection;
    case 4:
    case 7:
        return kPopupNoItemsSelection;
    case 5:
    case 6:
        return kPopupObdMonitor;
    default:
        return -1;
    }
}

int ItemsPopupPosition(bool live, bool troubleCodeSnaplist) {
    if (troubleCodeSnaplist)
        return live ? kPopupLiveDtcSnaplist : kPopupPlaybackDtcSnaplist;
    return live ? kPopupLiveNoItemsSelection : kPopupNoItemsSelection;
}

std::int32_t SecondsAfterTrigger(std::int32_t percent, std::int32_t totalSeconds) {
    return ShareOf(percent, totalSeconds);
}

std::int32_t FramesAfterTrigger(std::int32_t percent, std::int32_t totalFrames) {
    const std::int32_t frames = ShareOf(percent, totalFrames);
    // Rounding can reach the total below 100%: 99% of 40 is 39.6, becomes 40 and is lowered to 39.
    return frames == totalFrames ? frames - 1 : frames;
}

// The binary search relies on chosen being in ascending order; an unsorted list would miss ECUs.
// An empty list hides all of them.
bool ApplyEcuSelection(CEcuList& ecus, const std::vector<std::int32_t>& chosen) {
    bool changed = false;
    for (CEcuRecord* ecu : ecus.Records()) {
        const bool listed =
            std::binary_search(chosen.begin(), chosen.end(), static_cast<std::int32_t>(ecu->ecuId));
        if ((ecu->includedInViews != 0) != listed) {
            ecu->includedInViews = listed ? 1 : 0;
            changed = true;
        }
    }
    return changed;
}

} // namespace obdcommands

} // namespace obdcontrol
