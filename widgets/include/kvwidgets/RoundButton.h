// A bitmap button with three images (normal, pressed, disabled) drawn on the
// draw request its parent reflects to it; the disabled image wins.
#pragma once

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"

namespace kvwidgets {

class CRoundButton : public kvatl::CWindowImpl<CRoundButton> {
public:
    static kvatl::CWndClassInfo& GetWndClassInfo() {
        static kvatl::CWndClassInfo info{kvatl::WndClassSpec{"RoundButton", "Button"}};
        return info;
    }

    // A 10 x 10 child at (0, 0); id 0 makes the object's address the id.
    HRESULT Create(HWND parent, UINT id);
    // Loads the three bitmaps from the module's resources and sizes the
    // window to the normal one.
    HRESULT SetBitmaps(UINT normal, UINT pressed, UINT disabled, HINSTANCE module = nullptr);
    void SetPosition(int x, int y);
    void SetCursor(HCURSOR cursor);
    void SetPalette(HPALETTE palette) { m_palette = palette; }
    SIZE BitmapSize() const { return SIZE{m_width, m_height}; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Draw(const DRAWITEMSTRUCT& item) const;

    UINT m_id = 0;
    int m_width = 0, m_height = 0;
    kvcom::unique_hbitmap m_disabled, m_pressed, m_normal;
    HPALETTE m_palette = nullptr; // not ours
};

} // namespace kvwidgets
