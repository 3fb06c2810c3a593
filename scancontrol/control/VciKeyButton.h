// CVciKeyButton: one keypad key, an owner-drawn "RoundButton" (a superclass
// of the system's button) showing its normal, pressed or hover picture;
// clicks reach the view as presses and releases of its key index.
// CVciRegionKeyButton clips the key to a polygon.
#pragma once

#include <windows.h>

#include "kvatlwin/GdiHolder.h"

#include <span>

namespace scan {

class CVciKeypadView;

class CVciKeyButton {
public:
    CVciKeyButton() = default;
    virtual ~CVciKeyButton();
    CVciKeyButton(const CVciKeyButton&) = delete;
    CVciKeyButton& operator=(const CVciKeyButton&) = delete;

    bool Create(CVciKeypadView* view, HWND parent, int id, int key, HCURSOR cursor);
    void Destroy();
    HWND Window() const { return m_hWnd; }
    int Key() const { return m_key; }
    void SetLatching(bool latching) { m_latching = latching; }

    void Enable(bool enable);
    void SetPressed(bool pressed);
    bool Pressed() const { return m_pressed; }
    bool SetBitmaps(int normal, int pressed, int hover);
    void SetPosition(int x, int y);
    POINT Position() const { return m_position; }

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l);
    void draw(const DRAWITEMSTRUCT& item);

    CVciKeypadView* m_view = nullptr;
    HWND m_hWnd = nullptr;
    int m_id = 0;
    int m_key = 0;
    bool m_enabled = false;
    bool m_latching = false;
    bool m_hover = false;
    bool m_pressed = false;
    POINT m_position{};
    SIZE m_size{};
    kvatl::unique_hbitmap m_normal, m_down, m_over;
};

class CVciRegionKeyButton : public CVciKeyButton {
public:
    // The window takes the region; the key keeps none of its own.
    void SetRegion(std::span<const POINT> points);
};

} // namespace scan
