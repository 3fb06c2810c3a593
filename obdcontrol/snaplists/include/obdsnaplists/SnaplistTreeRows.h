// The items of the snaplist editor's tree view, worked out from an item tree
// and read back into it: one row per tree-view item, in the order the items
// are inserted (every folder before its subfolders, subfolders before the
// folder's own items).
#pragma once

#include <cstdint>
#include <vector>

#include "obdsnaplists/SnaplistItemTree.h"

namespace obdcontrol {

// The item index of the row that stands for its folder itself.
constexpr std::int32_t kSnaplistFolderItem = -1;

// Images of bitmap 370, 16 pixels a cell.
enum SnaplistTreeImage : int {
    kTreeImageOpenFolder = 0,
    kTreeImageClosedFolder = 1,
    kTreeImageDdp = 2,
    kTreeImageDtc = 3,
    kTreeImageMonitor = 4,
};

// State images of the tick boxes.
enum SnaplistTickBox : int {
    kTickBoxNone = 0,
    kTickBoxOff = 1,
    kTickBoxOn = 2,
};

struct SnaplistTreeRow {
    // The folder the row belongs to and the item index in it: the DDP id, 0
    // confirmed or 1 pending trouble codes, the monitor index, or
    // kSnaplistFolderItem.
    CSnaplistItemTree* folder = nullptr;
    std::int32_t index = kSnaplistFolderItem;
    // The row of the folder item it sits under; -1 at the top level.
    int parent = -1;
    CWString text;
    int image = kTreeImageClosedFolder;
    int box = kTickBoxNone;
    bool expanded = false;

    bool IsFolder() const { return index == kSnaplistFolderItem; }
};

// What the tree view holds of one row when it is read back.
struct SnaplistTreeState {
    int box = kTickBoxNone; // the item's state image
    bool expanded = false;
};

// A state image that reads as ticked (2, or the tree view's 4).
inline bool IsTickedBox(int stateImage) {
    return stateImage == 2 || stateImage == 4;
}

// The caption of an item: a DDP as "name (acronym, $PID)", the two trouble
// code kinds, a monitor by its caption.
CWString SnaplistItemText(std::int32_t folderType, std::int32_t index);

// The rows of root and everything below it.
std::vector<SnaplistTreeRow> BuildSnaplistTreeRows(CSnaplistItemTree& root);

// Takes the ticks and expanded states back into the folders; states[i]
// belongs to rows[i]. Every folder's ticked lists are rebuilt from its rows,
// in row order; an item listed twice in a folder counts once.
void ReadSnaplistTreeState(const std::vector<SnaplistTreeRow>& rows,
                           const std::vector<SnaplistTreeState>& states);

} // namespace obdcontrol
