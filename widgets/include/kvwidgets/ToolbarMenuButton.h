// A toolbar button whose popup menu opens as soon as the pointer is on it
// and closes once the pointer has left both the button and the menu.
#pragma once

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"

#include <string>

namespace kvwidgets {

class CToolbarMenuButton : public kvatl::CWindowImpl<CToolbarMenuButton> {
public:
    static kvatl::CWndClassInfo& GetWndClassInfo() {
        static kvatl::CWndClassInfo info{
            kvatl::WndClassSpec{nullptr, nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, IDC_ARROW,
                                reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}};
        return info;
    }
    // The period of the check that closes the menu.
    static constexpr UINT kCloseCheckMs = 250;

    CToolbarMenuButton() = default;
    ~CToolbarMenuButton() override;

    HRESULT Create(HWND parent, HINSTANCE captionModule, HBITMAP first, HBITMAP second,
                   HBITMAP third, UINT commandId, int left, int top, int right, int bottom,
                   UINT captionId, UINT tooltipId);
    void SetCompact(BOOL compact);
    void SetDown(BOOL down);
    // The owner fills it with items.
    HMENU Menu() const { return m_menu.get(); }
    HWND Tooltip() const { return m_tooltip; }
    BOOL IsPressed() const { return m_pressed; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnMouseMove();
    void OnTimer();
    void Paint();

    BOOL m_pressed = FALSE;
    std::wstring m_caption;
    UINT m_command = 0;
    kvcom::unique_hmenu m_menu;
    HWND m_tooltip = nullptr;
    HBITMAP m_first = nullptr, m_second = nullptr, m_third = nullptr; // not ours
    HBITMAP m_savedFirst = nullptr;
    int m_bitmapWidth = 0, m_bitmapHeight = 0;
    BOOL m_compact = FALSE;
    bool m_timer = false;
};

} // namespace kvwidgets
