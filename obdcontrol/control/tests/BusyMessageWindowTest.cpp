// The busy notice in a real window: centred in its parent with its text,
// the mouse captured while it is up, and nothing left when it goes.
#include "BusyMessageWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParentWindow {
    HWND hwnd = ::CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                  600, 400, nullptr, nullptr, nullptr, nullptr);
    ~ParentWindow() { ::DestroyWindow(hwnd); }
};

TEST(BusyMessageWindow, ShowsItsTextCentredWhileItLasts) {
    ParentWindow parent;
    ASSERT_NE(parent.hwnd, nullptr);
    RECT client{};
    ::GetClientRect(parent.hwnd, &client);
    {
        CBusyMessageWindow busy(parent.hwnd);
        busy.Show(620);
        HWND box = ::GetDlgItem(parent.hwnd, CBusyMessageWindow::kControlId);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box, busy.Window());
        wchar_t text[64] = {};
        ::GetWindowTextW(box, text, 64);
        EXPECT_EQ(std::wstring(text), L"Closing, please wait...");
        RECT rc{};
        ::GetWindowRect(box, &rc);
        ::MapWindowPoints(nullptr, parent.hwnd, reinterpret_cast<POINT*>(&rc), 2);
        EXPECT_EQ(rc.right - rc.left, 350);
        EXPECT_EQ(rc.bottom - rc.top, 50);
        EXPECT_EQ(rc.left, (client.right - 350) / 2);
        EXPECT_EQ(rc.top, (client.bottom - 50) / 2);
        EXPECT_EQ(::GetCapture(), box);
        // A second Show makes no second box.
        busy.Show(620);
        EXPECT_EQ(busy.Window(), box);
    }
    EXPECT_EQ(::GetDlgItem(parent.hwnd, CBusyMessageWindow::kControlId), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(BusyMessageWindow, WithoutAParentShowsNothing) {
    CBusyMessageWindow busy(nullptr);
    busy.Show(620);
    EXPECT_EQ(busy.Window(), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
}

} // namespace
