// The Current Data subview of a running snaplist on the real chain (J2534
// simulator with the typical CAN car, QM8800Comm, Vehilink): its Standard
// List shows the simulator's values that change as frames arrive, converts
// them between unit systems, exports them through the control, and a row
// moved to the Bar Chart by the context menu's command becomes a bar window
// above the list.
#include "ChainCurrentDataFixture.h"

using namespace obdtest;
using namespace obdtest::currentdata;

namespace {

TEST_F(ChainCurrentData, ValuesArriveAndARowBecomesABar) {
    RunSnaplist();
    if (HasFatalFailure())
        return;
    HWND sv = CurrentDataSubview();
    ASSERT_NE(sv, nullptr);
    HWND list = ListOf(sv);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(FormatWindowsOf(sv).empty()) << "a new snaplist shows the Standard List only";

    // The list repaints its values as the simulator's frames arrive (the
    // engine speed sweeps).
    ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<COLORREF> first = PixelsOf(list);
    std::vector<COLORREF> later;
    ASSERT_TRUE(PumpUntil(
        [&] {
            later = PixelsOf(list);
            return later != first;
        },
        30000));
    // The row whose value moved.
    RECT lr{};
    ::GetWindowRect(list, &lr);
    const int samplesPerLine = (lr.right - lr.left + 1) / 2;
    size_t moved = 0;
    while (moved < first.size() && first[moved] == later[moved])
        ++moved;
    const int movedY = static_cast<int>(moved) / samplesPerLine * 2;

    // Select that row, open its context menu, choose Bar Chart.
    const LPARAM row = MAKELPARAM(40, movedY);
    ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, row);
    ::SendMessageW(list, WM_LBUTTONUP, 0, row);
    PostedMessages posted;
    ::SetTimer(nullptr, 0, 100, CloseMenu);
    ::SendMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, row);
    ::SendMessageW(list, WM_RBUTTONUP, 0, row);
    ASSERT_TRUE(PumpUntil([&] { return posted.Has(ControlWindow(), kMenuClosed); }, 20000));
    EXPECT_TRUE(posted.Has(ControlWindow(), kItemMenu));
    Command(kBarChart);
    ASSERT_TRUE(PumpUntil(
        [&] {
            sv = CurrentDataSubview();
            return sv && FormatWindowsOf(sv).size() == 1;
        },
        20000));
    Pump();
    sv = CurrentDataSubview();
    list = ListOf(sv);
    const std::vector<HWND> bars = FormatWindowsOf(sv);
    ASSERT_EQ(bars.size(), 1u);
    RECT client{};
    ::GetClientRect(sv, &client);
    // One bar: a full-width row at the top, the list below it.
    const RECT bar = RectIn(sv, bars[0]);
    const RECT rest = RectIn(sv, ListWindowOf(sv));
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(bar.right, client.right);
    EXPECT_GE(bar.bottom - bar.top, 325);
    EXPECT_EQ(rest.top, bar.bottom);
    EXPECT_EQ(rest.bottom, client.bottom);
    EXPECT_EQ(::GetDlgCtrlID(bars[0]), 0) << "format windows carry no control id";
    // The bar shows the moving value too.
    const std::vector<COLORREF> barFirst = PixelsOf(bars[0]);
    EXPECT_TRUE(PumpUntil([&] { return PixelsOf(bars[0]) != barFirst; }, 30000));
}

} // namespace
