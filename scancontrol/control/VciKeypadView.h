// CVciKeypadView: the control's live screen view. Idle it shows the plain
// background; live it draws the VCI's 160 by 160 screen from the screen
// store, zoomed to the largest whole factor (at most 4) that fits, and
// repaints the cells the I/O thread sends it (1127). Its capture is the
// 320 by 360 monochrome picture of the screen at zoom 2 with the clock.
#pragma once

#include <windows.h>

#include "ScanShared.h"

#include "kvatlwin/GdiHolder.h"

#include <memory>

namespace scan {

class CVciKeypadView {
public:
    static constexpr COLORREF kBackground = RGB(160, 183, 207);
    static constexpr int kCaptureWidth = 320;
    static constexpr int kCaptureHeight = 360;

    explicit CVciKeypadView(std::shared_ptr<ScanShared> shared) : m_shared(std::move(shared)) {}
    ~CVciKeypadView();
    CVciKeypadView(const CVciKeypadView&) = delete;
    CVciKeypadView& operator=(const CVciKeypadView&) = delete;

    bool Create(HWND parent, const RECT& rect, int id);
    // Ready to draw; false destroys nothing (the caller does).
    bool Initialize() { return m_hWnd != nullptr; }
    void Destroy();
    HWND Window() const { return m_hWnd; }

    void SetConnected(bool connected) { m_connected = connected; }
    void ShowLiveLayout(bool live);
    bool LiveShown() const { return m_live; }
    void InvalidateIfShown();
    void RefreshClock() {}
    void SetLamps(unsigned char lamps) { m_lamps = lamps; }
    unsigned char Lamps() const { return m_lamps; }
    void ResetKeyState() {}

    // The screen's zoom and origin in the view's client area.
    int Zoom() const;
    POINT ScreenOrigin() const;

    // The capture of the current screen, owned by the view (nullptr when
    // there is no live screen).
    HBITMAP CaptureScreen();

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    LRESULT onMessage(UINT msg, WPARAM w, LPARAM l);
    void paint(HDC dc, const RECT& client);
    // The screen at `zoom` with its top left at (x, y).
    void drawScreen(HDC dc, int x, int y, int zoom);
    void onCell(WPARAM packed);

    std::shared_ptr<ScanShared> m_shared;
    HWND m_hWnd = nullptr;
    bool m_connected = false;
    bool m_live = false;
    unsigned char m_lamps = 0;
    kvatl::unique_hbitmap m_capture;
};

} // namespace scan
