// The child windows of the tester screen control's display: the scroll view
// that holds the others, the bitmap views (face, shown screen, connect
// picture) and the instruction view. What a view does not handle goes to the
// control's handler for child windows (its alternate map 1), so a right click
// over any of them opens the control's context menu.
#pragma once

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"

#include <string>

namespace dnvwbits {

inline constexpr COLORREF kDisplayBackground = RGB(160, 182, 207);
inline constexpr COLORREF kInstructionColor = RGB(58, 92, 128);

// The solid display background both registered classes paint with.
HBRUSH DisplayBackgroundBrush();

class CWBitsScrollView : public kvatl::CWindowImpl<CWBitsScrollView> {
public:
    static kvatl::CWndClassInfo& GetWndClassInfo() {
        static kvatl::CWndClassInfo info{kvatl::WndClassSpec{"DnvWBitsScrollView", nullptr,
                                                             CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                                                             IDC_ARROW, DisplayBackgroundBrush()}};
        return info;
    }
    explicit CWBitsScrollView(kvatl::CMessageMap* control) : m_control(control) {}
    void SetScrollSize(SIZE size) { m_scrollSize = size; }
    SIZE ScrollSize() const { return m_scrollSize; }
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    kvatl::CMessageMap* m_control;
    SIZE m_scrollSize{};
};

class CWBitsBitmapView : public kvatl::CWindowImpl<CWBitsBitmapView> {
public:
    explicit CWBitsBitmapView(kvatl::CMessageMap* control, bool ownsBitmap = true)
        : m_control(control), m_owns(ownsBitmap) {}
    ~CWBitsBitmapView() override;
    // Stores the bitmap (the previous one is not deleted), reads its size, repaints.
    void SetBitmap(HBITMAP bitmap);
    HBITMAP Bitmap() const { return m_bitmap; }
    SIZE BitmapSize() const { return m_size; }
    void SetSourceOffset(int offset) { m_offset = offset; }
    int SourceOffset() const { return m_offset; }
    void SetBackground(COLORREF color) { m_background = color; }
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Paint();

    kvatl::CMessageMap* m_control;
    bool m_owns;
    HBITMAP m_bitmap = nullptr;
    SIZE m_size{};
    int m_offset = 0;
    COLORREF m_background = 0; // 0: none
};

class CWBitsInfoView : public kvatl::CWindowImpl<CWBitsInfoView> {
public:
    static kvatl::CWndClassInfo& GetWndClassInfo() {
        static kvatl::CWndClassInfo info{kvatl::WndClassSpec{"DnvWBitsInfoView", nullptr,
                                                             CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                                                             IDC_ARROW, DisplayBackgroundBrush()}};
        return info;
    }
    explicit CWBitsInfoView(kvatl::CMessageMap* control) : m_control(control) {}
    void SetText(const std::wstring& text);
    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Paint();

    kvatl::CMessageMap* m_control;
    std::wstring m_text;
    kvcom::unique_hfont m_font;
};

} // namespace dnvwbits
