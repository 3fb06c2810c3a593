// The snaplist editor's tree view (control 338): a "SysTreeView32" with tick
// boxes whose items are the rows of an item tree, with a tooltip of its own
// that shows the text of the item under the mouse (so that a caption cut off
// by a narrow pane can still be read). Every message the tree gets is offered
// to its owner's map first; what the owner leaves goes to the tree itself.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <vector>

#include "kvatlwin/WindowImpl.h"
#include "obdsnaplists/SnaplistTreeRows.h"

namespace obdcontrol {

constexpr UINT kSnaplistTreeId = 338;
// The tree's images (five 16-pixel cells, magenta transparent).
constexpr UINT kSnaplistTreeBitmap = 370;

class CSnaplistTreeCtrl : public kvatl::CWindowImplRoot {
public:
    CSnaplistTreeCtrl(kvatl::CMessageMap* owner, DWORD mapId);
    ~CSnaplistTreeCtrl() override;

    // Creates the tree view, its image list and its tooltip as a child of
    // parent; null when the tree view could not be made.
    HWND CreateTree(HWND parent);
    HWND Tooltip() const { return m_tooltip; }

    // Replaces every item by the rows of root.
    void Fill(CSnaplistItemTree& root);
    // Takes the ticks and expanded states back into the item tree.
    void ReadState();
    // Every box on or off; the root keeps none, folders follow their box.
    void SetAllTicks(bool on);
    // A folder item's box changed: its folder follows it.
    void FollowFolderTick(HTREEITEM item);
    // The open or closed folder image after an item was expanded or collapsed.
    void ShowExpandedImage(HTREEITEM item);
    void DeleteItems();

    const SnaplistTreeRow* RowOf(HTREEITEM item) const;
    HTREEITEM ItemOfRow(std::size_t row) const;
    const std::vector<SnaplistTreeRow>& Rows() const { return m_rows; }
    // The item under a point in the tree's client coordinates; null when
    // none (or only the space right of it).
    HTREEITEM ItemAt(POINT client, UINT* flags = nullptr) const;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    struct ImageListDeleter {
        void operator()(_IMAGELIST* list) const { ImageList_Destroy(list); }
    };

    void CreateTooltip();
    void FitTooltipToClient();
    void ShowTipFor(HTREEITEM item);
    int StateOf(HTREEITEM item) const;
    void SetState(HTREEITEM item, int box);

    kvatl::CMessageMap* m_owner;
    DWORD m_mapId;
    std::unique_ptr<_IMAGELIST, ImageListDeleter> m_images;
    HWND m_tooltip = nullptr;
    HTREEITEM m_tipItem = nullptr;
    std::vector<SnaplistTreeRow> m_rows;
    std::vector<HTREEITEM> m_items;
};

} // namespace obdcontrol
