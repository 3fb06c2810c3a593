// The rules behind the control's context menus, trigger setup and ECU
// selection that depend on nothing but their inputs: which popup of menu 291
// a subview item gets, how a share of the recording window becomes a count
// after the trigger, and which ECUs the views show.
#pragma once

#include <cstdint>
#include <vector>

namespace obdcontrol {

class CEcuList;

namespace obdcommands {

// Popup positions in menu resource 291.
enum PopupPosition : int {
    kPopupCurrentDataAllList = 0,
    kPopupLiveCurrentDataAllList = 1,
    kPopupObdMonitor = 2,
    kPopupNoItemsSelection = 3,
    kPopupLiveNoItemsSelection = 4,
    kPopupGraphicalFormat = 5,
    kPopupLiveGraphicalFormat = 6,
    kPopupLiveVehicleInfo = 7,
    kPopupVehicleSelect = 8,
    kPopupMainMenu = 9,
    kPopupPlaybackVehicleInfo = 10,
    kPopupSnaplistEdit = 11,
    kPopupSplitLinePlayback = 12,
    kPopupLiveSplitLinePlayback = 13,
    kPopupLiveDtcSnaplist = 14,
    kPopupPlaybackDtcSnaplist = 15,
};

// The item and format kind a subview item's context request carries in its
// lParam: the item in the low 16 bits, the format kind (0..7) in bits 16 to
// 18; a larger lParam counts as format kind 0.
std::uint16_t ItemOfRequest(std::uint32_t lParam);
std::int32_t FormatKindOfRequest(std::uint32_t lParam);

// The popup for an item of a subview of this kind, or -1 when the kind has
// none (above 7).
int ItemPopupPosition(std::int32_t subviewKind, std::int32_t formatKind, bool live,
                      bool troubleCodeSnaplist, bool displayPaused);

// The popup of the items selection of a data view (no item under the cursor).
int ItemsPopupPosition(bool live, bool troubleCodeSnaplist);

// The part of a recording window after the trigger: percent of total, to
// the nearest whole number with halves going up. In frames, the trigger
// frame itself counts in neither part, so a whole window is one less.
std::int32_t SecondsAfterTrigger(std::int32_t percent, std::int32_t totalSeconds);
std::int32_t FramesAfterTrigger(std::int32_t percent, std::int32_t totalFrames);

// The ECUs the views show become those of `chosen` (ECU ids, sorted); true
// when that changed any ECU.
bool ApplyEcuSelection(CEcuList& ecus, const std::vector<std::int32_t>& chosen);

} // namespace obdcommands

} // namespace obdcontrol
