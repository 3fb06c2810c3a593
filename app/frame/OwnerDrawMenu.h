// Menus drawn by the program itself: each command shows the image of the
// tool bar button with the same command, highlighted items get a raised
// frame, disabled ones are embossed, separators engraved.
#pragma once

#include "kvcom/UniqueHandle.h"
#include "kvui/kvui.h"

#include <commctrl.h>

#include <memory>
#include <vector>

// One owner-drawn item's data (the menu item's item data points at it).
struct COwnerDrawMenuItem {
    enum : int { Popup = -2, Separator = -3, TopPopup = -4 };
    int image = -1; // image index; the id itself for the special items
    int id = 0;     // command id, or Popup, Separator, TopPopup
    char text[128] = {};
};

class COwnerDrawMenu {
public:
    COwnerDrawMenu();
    COwnerDrawMenu(const COwnerDrawMenu&) = delete;
    COwnerDrawMenu& operator=(const COwnerDrawMenu&) = delete;

    // Images from an RT_TOOLBAR resource and the bitmap of the same id.
    BOOL LoadToolbar(UINT resourceId);
    BOOL AddToolbar(UINT resourceId);

    // The record for an item. A record with the same id and text is reused,
    // so menus rebuilt at every opening do not pile up records.
    COwnerDrawMenuItem* AddItem(LPCSTR text, int id);
    void ConvertMenu(HMENU menu);
    BOOL DrawItem(LPDRAWITEMSTRUCT item);
    BOOL MeasureItem(LPMEASUREITEMSTRUCT item);
    BOOL FindMnemonic(UINT ch, UINT flags, HMENU menu, LRESULT& result) const;
    BOOL IsOwnerDrawnItem(HMENU menu, UINT item, BOOL byPosition) const;

    int GetImageIndex(int commandId) const;
    size_t GetRecordCount() const { return m_records.size(); }
    SIZE GetImageSize() const { return m_imageSize; }
    HIMAGELIST GetImageList() const { return m_images.get(); }
    void SetMenuFont(HFONT font) { m_replacementFont = font; }

private:
    struct ImageMapEntry {
        int image;
        int command;
    };
    void ConvertLevel(HMENU menu, bool outermost);
    BOOL ReadToolbar(UINT resourceId, std::vector<UINT>& commands, SIZE& size) const;
    BOOL AddBitmapImages(UINT resourceId, const std::vector<UINT>& commands);
    HFONT MenuFont() const { return m_replacementFont ? m_replacementFont : m_defaultFont.get(); }
    void DrawText(HDC dc, const COwnerDrawMenuItem& rec, RECT rect, COLORREF color) const;
    void Frame(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight) const;

    kvcom::unique_hfont m_defaultFont;
    // The caller's; never deleted here.
    HFONT m_replacementFont = nullptr;
    SIZE m_imageSize{20, 20};
    kvcom::unique_himagelist m_images;
    kvcom::unique_himagelist m_checkImages;
    COLORREF m_menuText, m_highlightText, m_buttonFace, m_menu, m_highlight, m_buttonHighlight,
        m_buttonShadow, m_grayText;
    std::vector<ImageMapEntry> m_imageMap;
    std::vector<std::unique_ptr<COwnerDrawMenuItem>> m_records;
};
