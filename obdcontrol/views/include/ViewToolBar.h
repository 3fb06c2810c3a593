// A view's vertical tool bar: a dark blue column of large buttons laid out
// from the top, icon-only when 100 pixels wide or less, scrolling
// vertically when the buttons do not fit. Commands and everything it does
// not handle go to its owner's alternate map 9.
#pragma once

#include "ViewToolBarButton.h"

#include "kvatlwin/WindowImpl.h"

#include <memory>
#include <vector>

namespace obdcontrol {

class CViewToolBar : public kvatl::CWindowImpl<CViewToolBar> {
public:
    enum Kind { kButton = 0, kMenuButton = 1, kSeparator = 2 };
    static constexpr int kButtonHeight = 38;
    static constexpr int kPitch = 43;
    static constexpr int kCompactWidth = 100;

    explicit CViewToolBar(kvatl::CMessageMap* owner);
    ~CViewToolBar() override;
    static kvatl::CWndClassInfo& GetWndClassInfo();

    // The tool bar window: child of parent, bordered, at an empty rectangle.
    HWND CreateBar(HWND parent);
    HRESULT AddButton(HINSTANCE module, HBITMAP pressed, HBITMAP normal, UINT id, UINT label,
                      UINT tip, int kind);
    HRESULT AddSeparator();
    HRESULT SetButtonMenu(HINSTANCE module, UINT id, HMENU menu);
    HRESULT EnableButton(UINT id, BOOL enable);
    HRESULT SetButtonChecked(UINT id, BOOL checked);
    HRESULT ShowButton(UINT id, BOOL hide);
    BOOL HasButton(UINT id) const;
    int EnableAllButtons() { return EnableAll(true); }
    int DisableAllButtons() { return EnableAll(false); }
    BOOL IsMenuOpen() const;
    HRESULT RemoveAllButtons();

    int ContentHeight() const { return m_contentHeight; }
    int ScrollPosition() const { return m_position; }
    bool ScrollBarShown() const { return m_barShown; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    struct Entry {
        int kind = kButton;
        UINT id = 0;
        std::unique_ptr<CViewToolBarButton> button;
        std::unique_ptr<CViewToolBarMenuButton> menuButton;
        HWND separator = nullptr;
        HWND Window() const {
            return button ? button->m_hWnd : menuButton ? menuButton->m_hWnd : separator;
        }
    };
    Entry* Find(UINT id);
    const Entry* Find(UINT id) const;
    int EnableAll(bool enable);
    void PrepareSlot();
    void UpdateScrollBar(int clientHeight);
    void Layout(int w, int h);
    void OnScroll(WPARAM wParam);
    void DestroyEntries();

    kvatl::CMessageMap* m_owner;
    std::vector<Entry> m_entries;
    RECT m_slot{};
    bool m_slotSet = false;
    int m_contentHeight = 0;
    bool m_barShown = false;
    int m_position = 0;
};

} // namespace obdcontrol
