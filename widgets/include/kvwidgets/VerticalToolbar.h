// The scrollable column of toolbar buttons on the left of every view control:
// it lays its buttons out at a 45-pixel pitch, hides their captions when it
// is 100 pixels wide or narrower, scrolls when they do not fit, and passes
// what it does not handle (WM_COMMAND from its buttons among it) to its
// owner's alternate map 1.
#pragma once

#include "kvatlwin/WindowImpl.h"

#include <memory>
#include <vector>

namespace kvwidgets {

class CToolbarButton;
class CToolbarMenuButton;

class CVerticalToolbar : public kvatl::CWindowImpl<CVerticalToolbar> {
public:
    enum Kind : long { kButton = 0, kMenuButton = 1, kSeparator = 2 };

    static kvatl::CWndClassInfo& GetWndClassInfo() {
        static kvatl::CWndClassInfo info{kvatl::WndClassSpec{
            nullptr, nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, IDC_ARROW, nullptr}};
        return info;
    }

    explicit CVerticalToolbar(kvatl::CMessageMap* owner);
    ~CVerticalToolbar() override;

    HRESULT AddButton(HINSTANCE captionModule, HBITMAP sizeBitmap, HBITMAP normal, HBITMAP pressed,
                      UINT commandId, UINT captionId, UINT tooltipId, long kind);
    HRESULT AddSeparator();
    HRESULT EnableButton(UINT commandId, BOOL enable);
    HRESULT HideButton(UINT commandId, BOOL hide);
    // The first entry with the id hidden (hide non-zero) or shown, the others
    // keeping their places: S_OK, also for an unknown id; E_FAIL for a separator.
    HRESULT ShowButton(UINT commandId, BOOL hide) { return HideButton(commandId, hide); }
    HRESULT SetButtonDown(UINT commandId, BOOL down);
    void RemoveAllButtons();

    // The popup menu of a menu button, for its owner to fill; null otherwise.
    HMENU ButtonMenu(UINT commandId) const;
    HWND ButtonWindow(UINT commandId) const;
    int ContentHeight() const { return m_contentHeight; }
    int ScrollPosition() const { return m_scrollY; }
    bool VerticalBarShown() const { return m_vBar; }
    const RECT& NextButtonRect() const { return m_next; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    struct Item {
        long kind = kButton;
        UINT id = 0;
        std::unique_ptr<CToolbarButton> button;
        std::unique_ptr<CToolbarMenuButton> menuButton;
        HWND separator = nullptr;
        HWND Window() const;
        // Its button's handler is running (a click whose command removes it).
        bool InMessage() const;
    };

    void StartNextRect();
    Item* Find(UINT commandId);
    const Item* Find(UINT commandId) const;
    void Layout(int width, int height);
    void UpdateScrollBars(int clientHeight);
    void ScrollTo(int position);
    void OnVScroll(int code);
    void DestroyItems();

    kvatl::CMessageMap* m_owner;
    RECT m_next{};
    int m_scrollY = 0, m_scrollX = 0;
    int m_contentWidth = 0, m_contentHeight = 0;
    bool m_vBar = false, m_hBar = false;
    std::vector<Item> m_items;
    // Removed buttons whose own message was still being handled: kept until
    // it has returned, freed at the next removal or with the toolbar.
    std::vector<Item> m_retired;
    int m_totalHeight = 0;
};

} // namespace kvwidgets
