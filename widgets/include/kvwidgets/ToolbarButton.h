// A toolbar button: an icon square, a caption beside it (hidden when the
// toolbar is compact), a tooltip and optionally a popup menu that opens on
// release. Messages it does not handle go to its owner's alternate map 1.
#pragma once

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"

#include <string>

namespace kvwidgets {

class CToolbarButton : public kvatl::CWindowImpl<CToolbarButton> {
public:
    static kvatl::CWndClassInfo& GetWndClassInfo() {
        static kvatl::CWndClassInfo info{kvatl::WndClassSpec{nullptr, "BUTTON"}};
        return info;
    }

    explicit CToolbarButton(kvatl::CMessageMap* owner) : m_owner(owner) {}
    ~CToolbarButton() override;

    // E_FAIL for a null parent, caption module or bitmap. The bitmaps stay
    // the caller's.
    HRESULT Create(HWND parent, HINSTANCE captionModule, HBITMAP sizeBitmap, HBITMAP normal,
                   HBITMAP pressed, UINT childId, int left, int top, int right, int bottom,
                   UINT captionId, UINT tooltipId, BOOL noMenu);
    void SetCompact(BOOL compact);
    void SetDown(BOOL down);
    BOOL IsCompact() const { return m_compact; }
    HMENU Menu() const { return m_menu.get(); }
    HWND Tooltip() const { return m_tooltip; }
    const std::wstring& CaptionText() const { return m_caption; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Draw(const DRAWITEMSTRUCT& item);
    void DestroyTooltip();

    kvatl::CMessageMap* m_owner;
    BOOL m_tracking = FALSE, m_hover = FALSE, m_compact = FALSE, m_down = FALSE;
    std::wstring m_caption;
    HWND m_menuOwner = nullptr;
    kvcom::unique_hmenu m_menu;
    HBITMAP m_size = nullptr, m_normal = nullptr, m_pressed = nullptr; // not ours
    HBITMAP m_savedSize = nullptr;
    int m_bitmapWidth = 0, m_bitmapHeight = 0;
    HWND m_tooltip = nullptr;
};

} // namespace kvwidgets
