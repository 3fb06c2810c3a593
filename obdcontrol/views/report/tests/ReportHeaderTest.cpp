// The report header: its window, confined divider drags, fixed widths, the
// sort arrow, the right click and caption limits.
#include "Capture.h"
#include "ReportHost.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

using namespace reporttest;

namespace {

HWND HeaderOf(CReportCtrl& list) {
    return list.GetHeaderCtrl()->m_hWnd;
}

RECT ItemRect(HWND header, int index) {
    RECT r{};
    ::SendMessageW(header, HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
}

void Drag(HWND header, int fromX, int toX) {
    RECT r = ItemRect(header, 0);
    const int y = (r.top + r.bottom) / 2;
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(fromX, y));
    ::SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, y));
    ::SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(toX, y));
}

TEST(ReportHeader, IsASysHeaderSuperclassWithItsStyles) {
    Fixture f;
    HWND header = HeaderOf(f.list);
    char name[64] = {};
    ::GetClassNameA(header, name, sizeof(name));
    EXPECT_STREQ(name, "ReportHeaderCtrl");
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(header, GWL_STYLE));
    for (DWORD bit : {static_cast<DWORD>(WS_CHILD), static_cast<DWORD>(HDS_BUTTONS),
                      static_cast<DWORD>(HDS_DRAGDROP), static_cast<DWORD>(HDS_FULLDRAG),
                      static_cast<DWORD>(CCS_TOP)})
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    EXPECT_TRUE(::IsWindowVisible(header));
    EXPECT_EQ(::GetParent(header), f.list.m_hWnd);
    char listName[64] = {};
    ::GetClassNameA(f.list.m_hWnd, listName, sizeof(listName));
    EXPECT_STREQ(listName, "ReportCtrl");
}

TEST(ReportHeader, DividerDragStaysWithinTheItemLimits) {
    Fixture f;
    ReportColumn c;
    c.caption = L"Limited";
    c.width = 80;
    c.minWidth = 50;
    c.maxWidth = 120;
    f.list.InsertColumn(0, c);
    ASSERT_EQ(f.list.ActivateColumn(0, 0), 0);
    HWND header = HeaderOf(f.list);
    RECT r = ItemRect(header, 0);
    Drag(header, r.right - 1, r.right + 200);
    EXPECT_EQ(ItemRect(header, 0).right - ItemRect(header, 0).left, 120);
    EXPECT_EQ(f.list.GetColumnWidth(0), 120);
    r = ItemRect(header, 0);
    Drag(header, r.right - 1, r.left + 5);
    EXPECT_EQ(ItemRect(header, 0).right - ItemRect(header, 0).left, 50);
    EXPECT_EQ(f.list.GetColumnWidth(0), 50);
    EXPECT_GT(f.host.Count(kRnColumnWidth), 0);
}

TEST(ReportHeader, DividerWithOnlyAMinimumDragsFreelyAboveIt) {
    Fixture f(0, 700, 200);
    ReportColumn c;
    c.caption = L"Open";
    c.width = 80;
    c.minWidth = 50;
    f.list.InsertColumn(0, c);
    f.list.ActivateColumn(0, 0);
    HWND header = HeaderOf(f.list);
    RECT r = ItemRect(header, 0);
    Drag(header, r.right - 1, r.right + 400);
    EXPECT_EQ(f.list.GetColumnWidth(0), 481); // grabbed one pixel left of the divider
    r = ItemRect(header, 0);
    Drag(header, r.right - 1, 0);
    EXPECT_EQ(f.list.GetColumnWidth(0), 50);
}

TEST(ReportHeader, FixedWidthItemKeepsItsDivider) {
    Fixture f;
    ReportColumn c;
    c.caption = L"Fixed";
    c.width = 90;
    c.format = kColHeaderCaption | kColFixedWidth;
    f.list.InsertColumn(0, c);
    f.list.ActivateColumn(0, 0);
    ReportColumn d;
    d.caption = L"Free";
    d.width = 90;
    f.list.InsertColumn(1, d);
    f.list.ActivateColumn(1, 1);
    HWND header = HeaderOf(f.list);
    RECT r = ItemRect(header, 0);
    Drag(header, r.right - 1, r.right + 60);
    EXPECT_EQ(ItemRect(header, 0).right - ItemRect(header, 0).left, 90);

    const int y = (r.top + r.bottom) / 2;
    f.host.received.clear();
    ::SendMessageW(header, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.right - 1, y));
    EXPECT_EQ(f.host.Count(kRnDividerDblClick), 0);

    // The arrow cursor over its divider.
    POINT p{r.right - 1, y};
    ::ClientToScreen(header, &p);
    ::SetCursorPos(p.x, p.y);
    ::SetCursor(nullptr);
    ::SendMessageW(header, WM_SETCURSOR, reinterpret_cast<WPARAM>(header),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));

    // The free item's divider still drags.
    RECT free = ItemRect(header, 1);
    RECT before = free;
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(free.right - 1, y));
    ::SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(free.right + 30, y));
    ::SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(free.right + 30, y));
    free = ItemRect(header, 1);
    EXPECT_EQ(free.right - free.left, before.right - before.left + 31);
}

TEST(ReportHeader, SortArrowPointsByDirectionAndNeedsRoom) {
    Fixture f;
    f.AddColumns(2, 120);
    CReportHeaderCtrl* header = f.list.GetHeaderCtrl();
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    for (bool ascending : {true, false}) {
        f.list.SortItems(1, ascending);
        Capture c = CaptureClient(header->m_hWnd);
        SaveCapture(c, ascending ? "report_header_ascending" : "report_header_descending");
        RECT a = header->LastArrowRect();
        ASSERT_EQ(a.right - a.left, 8);
        ASSERT_GE(a.left, 120); // in the second item
        // Ascending: the base (bottom) is a highlight line, the top only the
        // apex. Descending: the top is a shadow line.
        const int w = a.right - a.left + 1;
        const int topRow =
            c.Count(ascending ? highlight : shadow, a.left, a.top, a.right + 1, a.top + 1) +
            c.Count(ascending ? shadow : highlight, a.left, a.top, a.right + 1, a.top + 1);
        const int bottomRow = c.Count(highlight, a.left, a.bottom, a.right + 1, a.bottom + 1) +
                              c.Count(shadow, a.left, a.bottom, a.right + 1, a.bottom + 1);
        if (ascending) {
            EXPECT_LE(topRow, 3);
            EXPECT_GE(bottomRow, w - 1);
        } else {
            EXPECT_GE(topRow, w - 1);
            EXPECT_LE(bottomRow, 3);
        }
    }
    // No room: a column too narrow for the arrow shows none.
    f.list.SetColumnWidth(1, 14);
    f.list.SortItems(1, true);
    CaptureClient(header->m_hWnd);
    EXPECT_EQ(header->LastArrowRect().right, 0);
}

TEST(ReportHeader, RightClickNotifiesTheListsParent) {
    Fixture f;
    f.AddColumns(3, 80);
    f.list.DeactivateColumn(0); // the header's item 0 now shows column 1
    HWND header = HeaderOf(f.list);
    RECT r = ItemRect(header, 0);
    ::SendMessageW(header, WM_RBUTTONDOWN, MK_RBUTTON,
                   MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    ASSERT_EQ(f.host.Count(kRnHeaderRightClick), 1);
    EXPECT_EQ(f.host.received.back().column.column, 1);
}

TEST(ReportHeader, CaptionsStopAt160Characters) {
    Fixture f;
    ReportColumn c;
    c.caption = std::wstring(300, L'c');
    f.list.InsertColumn(0, c);
    f.list.ActivateColumn(0, 0);
    ReportColumn back;
    ASSERT_TRUE(f.list.GetColumn(0, back));
    EXPECT_EQ(back.caption.size(), 160u);
    wchar_t text[400] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 400;
    ::SendMessageW(HeaderOf(f.list), HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(wcslen(text), 160u);
    CaptureClient(HeaderOf(f.list)); // paints without overrunning
}

TEST(ReportHeader, ItemInfoLimitsAndBadIndices) {
    Fixture f;
    f.AddColumns(1, 100);
    CReportHeaderCtrl* header = f.list.GetHeaderCtrl();
    HeaderItemInfo info;
    EXPECT_FALSE(header->GetItemInfo(1, info));
    EXPECT_FALSE(header->GetItemInfo(-1, info));
    EXPECT_FALSE(header->SetItemTip(-1, L"x"));
    EXPECT_FALSE(header->SetItemInfoFlags(5, 0));
    EXPECT_EQ(header->GetItemInfoFlags(5), 0u);
    EXPECT_TRUE(header->SetItemLimits(0, 10, 60));
    EXPECT_EQ(ItemRect(header->m_hWnd, 0).right, 60); // kept within the new maximum
    info.flags = kHiFixedWidth;
    ASSERT_TRUE(header->SetItemInfo(0, info));
    ASSERT_TRUE(header->GetItemInfo(0, info));
    EXPECT_EQ(info.minWidth, 60);
    EXPECT_EQ(info.maxWidth, 60);
}

} // namespace
