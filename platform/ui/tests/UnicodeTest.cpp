// The framework built for Unicode programs: TCHAR is wchar_t there.
#include "kvui/kvui.h"

#include <gtest/gtest.h>

static_assert(sizeof(TCHAR) == 2, "built as Unicode");

TEST(UnicodeBuild, StringsDatesAndWindowsUseWideText) {
    CString s;
    s.Format(_T("%s=%d"), _T("Caf\u00e9"), 5);
    EXPECT_STREQ(s, L"Caf\u00e9=5");
    CString msg;
    // The first argument is the id of a string resource, whose placeholder takes the file name.
    msg.FormatMessage(61699u, _T("Engine.evn"));
    EXPECT_STREQ(msg, L"Save changes to Engine.evn?");
    COleDateTime d(2023, 12, 25, 14, 30, 5);
    EXPECT_STREQ(d.Format(_T("%B %d, %Y %H:%M:%S")), L"December 25, 2023 14:30:05");
    // Naming the US English locale fixes the date order and the 12-hour clock whatever the user's
    // settings are.
    EXPECT_STREQ(d.Format(0, MAKELCID(0x0409, SORT_DEFAULT)), L"12/25/2023 2:30:05 PM");
    COleDateTime parsed;
    ASSERT_TRUE(parsed.ParseDateTime(_T("12/25/2023 14:30:05")));
    // Exact equality is meant: both routes must give the same day number and fraction.
    EXPECT_EQ(parsed.m_dt, d.m_dt);

    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, _T("\u00c5ngstr\u00f6m"), WS_OVERLAPPED, 0, 0, 100, 50,
                             nullptr, nullptr));
    EXPECT_STREQ(wnd.GetWindowText(), L"\u00c5ngstr\u00f6m");
    wnd.DestroyWindow();
}
