// A short notice over a window while the control waits (for example
// "Closing, please wait..." during a disconnect): a bordered box centred in
// the parent, with the wait cursor and the mouse captured until it goes.
#pragma once

#include <windows.h>

#include <string>

class CBusyMessageWindow {
public:
    static constexpr int kControlId = 232;

    explicit CBusyMessageWindow(HWND parent) : parent_(parent) {}
    ~CBusyMessageWindow();
    CBusyMessageWindow(const CBusyMessageWindow&) = delete;
    CBusyMessageWindow& operator=(const CBusyMessageWindow&) = delete;

    // Shows the string-table text of the module the class lives in.
    void Show(UINT stringId);
    HWND Window() const { return window_; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HWND hwnd);

    HWND parent_;
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    HBRUSH brush_ = nullptr;
    HCURSOR previousCursor_ = nullptr;
    bool shown_ = false;
    std::wstring text_;
};
