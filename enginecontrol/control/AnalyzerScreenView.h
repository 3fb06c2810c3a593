// The engine analyzer's screen window: while connected, the analyzer's front
// (four bezels) with the live 640 x 480 screen, its status strip and clock
// and eight round keys below it; a click on the screen is a tap, a key a key
// press. While not connected an idle picture (CBitmapPane) covers it.
#pragma once

#include "AnalyzerBitmapStore.h"

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"
#include "kvwidgets/RoundButton.h"

#include <array>
#include <functional>

namespace kvanalyzer {

class CBitmapPane : public kvatl::CWindowImpl<CBitmapPane> {
public:
    static kvatl::CWndClassInfo& GetWndClassInfo() {
        static kvatl::CWndClassInfo info{
            kvatl::WndClassSpec{"KvAnalyzerBitmapPane", nullptr, 0, IDC_ARROW, nullptr}};
        return info;
    }
    // The picture (owned), the background around it and where a right-button
    // release goes.
    void SetBitmap(HBITMAP bitmap);
    void SetOffset(int offset);
    void SetBackground(COLORREF color) { m_background = color; }
    void SetRightClickTarget(HWND target) { m_target = target; }
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Paint();

    kvcom::unique_hbitmap m_bitmap;
    SIZE m_size{};
    int m_offset = 0;
    COLORREF m_background = 0;
    HWND m_target = nullptr;
};

// What the view needs of its control.
struct ScreenViewOwner {
    HWND control = nullptr; // gets right-button releases
    const CAnalyzerBitmapStore* store = nullptr;
    std::function<void(int x, int y)> tap; // rows counted from the bottom
    std::function<void(int key)> key;
};

class CAnalyzerScreenView : public kvatl::CWindowImpl<CAnalyzerScreenView> {
public:
    static constexpr int kScreenWidth = 640, kScreenHeight = 480, kStripHeight = 20;
    static constexpr int kBitmapHeight = kScreenHeight + kStripHeight;
    static constexpr int kLineStep = 5;
    static constexpr COLORREF kBackground = RGB(160, 184, 207);

    static kvatl::CWndClassInfo& GetWndClassInfo() {
        static kvatl::CWndClassInfo info{
            kvatl::WndClassSpec{"KvAnalyzerScreenView", nullptr, 0, IDC_ARROW, nullptr}};
        return info;
    }

    explicit CAnalyzerScreenView(ScreenViewOwner owner);
    ~CAnalyzerScreenView() override;

    // Once the window exists: bitmaps, keys, idle pane, layout, the
    // not-connected look. FALSE when a part cannot be made.
    BOOL Initialize();
    void SetConnected(bool connected);
    bool Connected() const { return m_connected; }
    // On each new image; acts once per connection.
    void ShowLive();
    bool Live() const { return m_live; }
    void InvalidateRows(int first, int last);
    void RefreshClock();
    void SetToolbarState(long state);
    void Repaint();
    // The screen with its status strip: what prints, exports and is recorded.
    HBITMAP Bitmap() const { return m_screen.get(); }
    POINT ScreenOrigin() const { return m_origin; }
    SIZE ContentSize() const { return m_content; }
    // The idle pane and a key's window, for tests of the looks.
    HWND IdlePane() const { return m_idle.m_hWnd; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    struct Key {
        UINT id;
        int number;
        UINT normal, pressed, disabled;
    };
    void Layout();
    void PlaceKeys();
    void NotConnectedLook();
    void Paint();
    void CopyStorePicture(HDC screenDc);
    void DrawClock(HDC screenDc);
    void OnScroll(int bar, WORD code);
    void UpdateScrollBars();
    void EnableKeys(bool enable);

    ScreenViewOwner m_owner;
    bool m_initialised = false;
    bool m_connected = false;
    bool m_live = false;
    bool m_firstImage = false;
    int m_scrollX = 0, m_scrollY = 0;
    SIZE m_content{};
    bool m_vBar = false, m_hBar = false;
    POINT m_origin{};
    kvcom::unique_hbitmap m_screen;
    kvcom::unique_hbitmap m_left, m_right, m_top, m_bottom, m_strip;
    SIZE m_sideSize{}, m_topSize{};
    kvcom::unique_hfont m_font;
    kvcom::unique_hbrush m_brush;
    SYSTEMTIME m_shownTime{};
    int m_keyWidth = 0, m_keyHeight = 0, m_pairWidth = 0;
    std::array<kvwidgets::CRoundButton, 8> m_keys;
    CBitmapPane m_idle;
};

} // namespace kvanalyzer
