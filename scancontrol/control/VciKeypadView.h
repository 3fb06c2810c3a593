// CVciKeypadView: the control's live screen view. Idle it shows the idle
// picture; live it shows the VCI's screen zoomed by a whole factor with the
// caption strip, the clock and eight lamps, beside the keypad face with its
// key windows, scrolling when the view is smaller than its canvas. Its
// capture is the 320 by 360 monochrome picture of the screen at zoom 2 with
// the record's time. Clicks on keys and mapped PC keys reach the owner as
// key-downs and key-ups of the keypad's key indexes.
#pragma once

#include <windows.h>

#include "ScanShared.h"
#include "VciKeyButton.h"
#include "VciKeypadKeys.h"
#include "scancontrol/KeypadLayout.h"

#include "kvatlwin/GdiHolder.h"

#include <array>
#include <memory>

namespace scan {

// What the view reads from and tells its control.
class KeypadOwner {
public:
    virtual int KeypadOption() const = 0;
    // 0 hidden, 1 minimized, 2 maximized.
    virtual int ToolbarState() const = 0;
    // The record's time stamp, which the capture shows.
    virtual SYSTEMTIME RecordTime() const = 0;
    virtual HCURSOR KeyCursor() const = 0;
    virtual void KeyDown(int key) = 0;
    virtual void KeyUp(int key) = 0;
    // A right click in the view, at screen coordinates.
    virtual void ViewContextMenu(POINT screen) = 0;

protected:
    ~KeypadOwner() = default;
};

class CVciKeypadView {
public:
    static constexpr COLORREF kIdleBackground = RGB(160, 183, 207);
    static constexpr int kCaptureWidth = 320;
    static constexpr int kCaptureHeight = 360;
    static constexpr int kFirstLamp = 0x80;

    CVciKeypadView(KeypadOwner& owner, std::shared_ptr<ScanShared> shared);
    ~CVciKeypadView();
    CVciKeypadView(const CVciKeypadView&) = delete;
    CVciKeypadView& operator=(const CVciKeypadView&) = delete;

    bool Create(HWND parent, const RECT& rect, int id);
    bool Initialize();
    void Destroy();
    HWND Window() const { return m_hWnd; }

    void SetLive();
    void SetIdle();
    void SetConnected(bool connected);
    void ShowLiveLayout(bool show);
    bool LiveShown() const { return m_shown; }
    void OnKeypadOptionChanged();
    void InvalidateIfShown();
    void RefreshClock();
    void SetLamps(unsigned char lamps);
    // The capture, owned by the view, valid until the next one.
    HBITMAP CaptureScreen();

    // Keys (the view's key state and the PC keyboard's mapping).
    void PressKey(int key);
    bool ReleaseKey(int key);
    bool OnKeyboardDown(int virtualKey);
    bool OnKeyboardUp(int virtualKey);
    void ResetKeyState();

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l);

    bool CreateKeys();
    void LoadKeypadFace();
    void LoadKeyBitmaps();
    void Layout(bool show);
    void PlaceKeys();
    void OnSize();
    void OnScroll(int bar, WPARAM request);
    void ScrollTo(int bar, int position, int old);
    void SetBar(int bar, int position);
    void SetClockFont();
    void OnPaint();
    void PaintIdle(HDC dc, const RECT& client);
    void PaintScreenPanel(HDC dc, const RECT& update);
    void PaintKeypadPanel(HDC dc, HDC source, const RECT& update);
    void PaintLamps(HDC dc, const RECT& update);
    void RenderScreen(HDC target, int screenX, int screenY, int size, int stripX, int stripY,
                      const RECT& clock, const SYSTEMTIME& time);
    void OnScreenCell(WPARAM packed);

    // Key presses through the owner, with their windows' look.
    void PressShown(int key);
    bool ReleaseShown(int key);
    void ShowKeyPressed(int key, bool pressed);
    void ToggleLatch(int key);
    void UnlatchAfterRelease();
    void DropChords();
    void Chord(int arrow);

    KeypadOwner& m_owner;
    std::shared_ptr<ScanShared> m_shared;
    HWND m_hWnd = nullptr;

    bool m_live = false;
    bool m_connected = false;
    bool m_shown = false;
    bool m_firstLayout = true;
    bool m_inLayout = false;
    std::array<bool, 8> m_lampOn{};
    KeypadLayout m_layout;
    int m_hPosition = 0;
    int m_vPosition = 0;
    SYSTEMTIME m_clockTime{};

    kvcom::unique_hpalette m_palette;
    HDC m_windowDc = nullptr;
    kvatl::unique_hbitmap m_backBuffer;
    kvatl::unique_hbitmap m_capture;
    kvatl::unique_hfont m_clockFont;
    kvatl::unique_hbitmap m_strip, m_idle, m_face;
    kvatl::unique_hbrush m_white, m_panel, m_black, m_green, m_red;

    std::array<std::unique_ptr<CVciKeyButton>, kKeyWindowCount> m_keys;
    bool m_keysCreated = false;
    std::array<bool, kKeyCount> m_down{};
    bool m_starLatched = false;
    bool m_hashLatched = false;
    bool m_shift = false;
    bool m_ctrl = false;
    bool m_pageUpChord = false;
    bool m_pageDownChord = false;
};

} // namespace scan
