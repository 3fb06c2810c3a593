// Selection, mouse, keyboard, wheel, sorting and editing of the report list,
// watched through the notifications its parent receives.
#include "ReportHost.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace obdcontrol;

using namespace reporttest;

namespace {

LPARAM Point(int x, int y) {
    return MAKELPARAM(x, y);
}

POINT CellCentre(CReportCtrl& list, int item, int column) {
    RECT r{};
    list.GetItemRect(item, column, &r, 0);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Click(CReportCtrl& list, int item, int column, WPARAM keys = 0, UINT down = WM_LBUTTONDOWN) {
    POINT p = CellCentre(list, item, column);
    ::SendMessageW(list.m_hWnd, down, keys | (down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON),
                   Point(p.x, p.y));
    ::SendMessageW(list.m_hWnd, down + 1, keys, Point(p.x, p.y));
}

std::vector<int> Selected(CReportCtrl& list) {
    std::vector<int> items(static_cast<size_t>(list.GetSelectedCount()));
    list.GetSelectedItems(items.data(), static_cast<int>(items.size()));
    return items;
}

TEST(ReportInput, RecordsHaveTheirSizes) {
    EXPECT_EQ(sizeof(ReportNotify), 64u);
    EXPECT_EQ(sizeof(ReportEditNotify), 60u);
}

TEST(ReportInput, RightClickSelectsAnUnselectedRowAloneFirst) {
    Fixture f;
    f.AddColumns(2);
    f.AddRows(5);
    const int two[] = {1, 2};
    f.list.SelectItems(two, 2, false);
    f.host.received.clear();
    Click(f.list, 3, 0, 0, WM_RBUTTONDOWN);
    EXPECT_EQ(Selected(f.list), std::vector<int>{3});
    ASSERT_FALSE(f.host.received.empty());
    EXPECT_EQ(f.host.received.back().code, kRnRightClick);
    EXPECT_EQ(f.host.received.back().notify.item, 3);
    EXPECT_EQ(f.host.received.back().notify.column, 0);
    EXPECT_EQ(f.host.received.back().size, 64);
    EXPECT_GT(f.host.Count(kRnSelected), 0);

    f.list.SelectItems(two, 2, false);
    f.host.received.clear();
    Click(f.list, 2, 1, 0, WM_RBUTTONDOWN);
    EXPECT_EQ(Selected(f.list), (std::vector<int>{1, 2}));
    EXPECT_EQ(f.host.Codes(), std::vector<int>{kRnRightClick});
    EXPECT_EQ(f.host.received.back().notify.column, 1);
}

TEST(ReportInput, SingleSelectionShiftClickSelectsOnlyTheRow) {
    Fixture f(kRsSingleSel);
    f.AddColumns(1);
    f.AddRows(6);
    Click(f.list, 1, 0);
    Click(f.list, 4, 0, MK_SHIFT);
    EXPECT_EQ(Selected(f.list), std::vector<int>{4});
    Fixture multi;
    multi.AddColumns(1);
    multi.AddRows(6);
    Click(multi.list, 1, 0);
    Click(multi.list, 4, 0, MK_SHIFT);
    EXPECT_EQ(Selected(multi.list), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ReportInput, ParentVetoKeepsOneRowWhileTheRangeChanges) {
    Fixture f;
    f.AddColumns(1);
    f.AddRows(6);
    f.host.handler = [](NMHDR* hdr) -> LRESULT {
        auto* nm = reinterpret_cast<ReportNotify*>(hdr);
        return static_cast<int>(hdr->code) == kRnSelecting && nm->item == 2 ? 1 : 0;
    };
    Click(f.list, 0, 0);
    Click(f.list, 4, 0, MK_SHIFT);
    EXPECT_EQ(Selected(f.list), (std::vector<int>{0, 1, 3, 4}));
    // The selecting record names the row and its new state.
    auto it = std::find_if(f.host.received.begin(), f.host.received.end(), [](const Received& r) {
        return r.code == kRnSelecting && r.notify.item == 3;
    });
    ASSERT_NE(it, f.host.received.end());
    EXPECT_EQ(it->notify.value, static_cast<UINT>(kRsSelected));
    EXPECT_EQ(it->notify.column, -1);
}

TEST(ReportInput, MaskedCodeActsAsIfAnsweredZero) {
    Fixture f;
    f.AddColumns(1);
    f.AddRows(3);
    f.host.answers[kRnSelecting] = 1; // would veto every change
    Click(f.list, 1, 0);
    EXPECT_TRUE(Selected(f.list).empty());
    const DWORD mask = 0xFFFFFFFFu & ~(1u << ((2051) & 31));
    ASSERT_EQ(f.list.SetOption(kRoNotifyMask, mask), 1);
    f.host.received.clear();
    Click(f.list, 1, 0);
    EXPECT_EQ(Selected(f.list), std::vector<int>{1});
    EXPECT_EQ(f.host.Count(kRnSelecting), 0);
    EXPECT_GT(f.host.Count(kRnSelected), 0);
}

void ClickHeader(CReportCtrl& list, int position) {
    HWND header = list.GetHeaderCtrl()->m_hWnd;
    RECT r{};
    int order[8] = {};
    ::SendMessageW(header, HDM_GETORDERARRAY, 8, reinterpret_cast<LPARAM>(order));
    ::SendMessageW(header, HDM_GETITEMRECT, order[position], reinterpret_cast<LPARAM>(&r));
    const LPARAM p = Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, p);
    ::SendMessageW(header, WM_LBUTTONUP, 0, p);
}

std::vector<CWString> Column(CReportCtrl& list, int column) {
    std::vector<CWString> texts;
    for (int r = 0; r < list.GetRowCount(); ++r)
        texts.push_back(list.GetItemText(list.GetItemOfRow(r), column));
    return texts;
}

TEST(ReportInput, ArrowKeysMoveTheSelectionAndEscapeClearsIt) {
    Fixture f;
    f.AddColumns(1);
    f.AddRows(4);
    ::SetFocus(f.list.m_hWnd);
    ::SendMessageW(f.list.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Selected(f.list), std::vector<int>{0});
    ::SendMessageW(f.list.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageW(f.list.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Selected(f.list), std::vector<int>{2});
    EXPECT_EQ(f.list.GetFocusedItem(), 2);
    ::SendMessageW(f.list.m_hWnd, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Selected(f.list), std::vector<int>{1});
    EXPECT_GT(f.host.Count(kRnKeyDown), 0);
    EXPECT_EQ(f.host.received.back().code, kRnSelected);
    f.host.received.clear();
    ::SendMessageW(f.list.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(Selected(f.list).empty());
    EXPECT_EQ(f.host.Codes(), (std::vector<int>{kRnKeyDown, kRnClick}));
    // A parent that takes the key stops it.
    f.host.answers[kRnKeyDown] = 1;
    ::SendMessageW(f.list.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(Selected(f.list).empty());
}

TEST(ReportInput, HeaderClicksSortAscendingThenDescending) {
    Fixture f;
    f.AddColumns(2);
    for (const wchar_t* t : {L"P0300", L"P0101", L"U0100", L"C1234"})
        f.list.AddItem(t);
    ClickHeader(f.list, 0);
    EXPECT_EQ(Column(f.list, 0), (std::vector<CWString>{L"C1234", L"P0101", L"P0300", L"U0100"}));
    int column = -1;
    bool ascending = false;
    ASSERT_TRUE(f.list.GetSortColumn(&column, &ascending));
    EXPECT_EQ(column, 0);
    EXPECT_TRUE(ascending);
    ClickHeader(f.list, 0);
    EXPECT_EQ(Column(f.list, 0), (std::vector<CWString>{L"U0100", L"P0300", L"P0101", L"C1234"}));
    f.list.GetSortColumn(&column, &ascending);
    EXPECT_FALSE(ascending);
    ASSERT_GT(f.host.Count(kRnColumnClick), 0);
    EXPECT_EQ(f.host.received.back().code, kRnColumnClick);
    EXPECT_EQ(f.host.received.back().column.column, 0);

    Fixture notifyOnly(kRsNoSortOnClick);
    notifyOnly.AddColumns(1);
    for (const wchar_t* t : {L"b", L"a"})
        notifyOnly.list.AddItem(t);
    ClickHeader(notifyOnly.list, 0);
    EXPECT_EQ(Column(notifyOnly.list, 0), (std::vector<CWString>{L"b", L"a"}));
    EXPECT_EQ(notifyOnly.host.Count(kRnColumnClick), 1);
}

class WheelSetting {
public:
    WheelSetting() {
        wchar_t old[32] = {};
        DWORD size = sizeof(old);
        m_had = ::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"WheelScrollLines",
                               RRF_RT_REG_SZ, nullptr, old, &size) == ERROR_SUCCESS;
        m_old = old;
    }
    ~WheelSetting() {
        if (m_had)
            Set(m_old.c_str());
        else
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"WheelScrollLines");
    }
    void Set(const wchar_t* value) {
        ::RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"WheelScrollLines", REG_SZ,
                          value, static_cast<DWORD>((wcslen(value) + 1) * 2));
    }

private:
    bool m_had = false;
    std::wstring m_old;
};

TEST(ReportInput, WheelScrollsLinesOrPagesByTheSetting) {
    WheelSetting setting;
    Fixture f(0, 300, 200);
    f.AddColumns(1);
    f.AddRows(100);
    setting.Set(L"3");
    ::SendMessageW(f.list.m_hWnd, WM_WININICHANGE, 0, 0);
    ::SendMessageW(f.list.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    Pump(50);
    EXPECT_EQ(f.list.GetTopIndex(), 3);
    ::SendMessageW(f.list.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    Pump(50);
    EXPECT_EQ(f.list.GetTopIndex(), 0);

    setting.Set(L"-1");
    ::SendMessageW(f.list.m_hWnd, WM_WININICHANGE, 0, 0);
    const int page = f.list.GetVisibleCount(true);
    ::SendMessageW(f.list.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    Pump(50);
    EXPECT_EQ(f.list.GetTopIndex(), page);
}

TEST(ReportInput, EditingGoesThroughTheParentsEditor) {
    Fixture f(kRsCellFocus);
    f.AddColumns(2);
    f.AddRows(3);
    HWND editor = nullptr;
    f.host.handler = [&](NMHDR* hdr) -> LRESULT {
        if (static_cast<int>(hdr->code) != kRnBeginEdit)
            return 0;
        auto* edit = reinterpret_cast<ReportEditNotify*>(hdr);
        editor = ::CreateWindowExW(0, L"EDIT", edit->text, WS_CHILD | WS_VISIBLE, edit->rect.left,
                                   edit->rect.top, edit->rect.right - edit->rect.left,
                                   edit->rect.bottom - edit->rect.top, f.list.m_hWnd, nullptr,
                                   nullptr, nullptr);
        edit->editor = editor;
        return 1;
    };
    Click(f.list, 1, 1);
    EXPECT_EQ(f.host.Count(kRnBeginEdit), 0);
    Click(f.list, 1, 1); // the focused cell again: editing begins
    ASSERT_EQ(f.host.Count(kRnBeginEdit), 1);
    auto begin = *std::find_if(f.host.received.begin(), f.host.received.end(),
                               [](const Received& r) { return r.code == kRnBeginEdit; });
    EXPECT_EQ(begin.edit.key, 1);
    EXPECT_EQ(begin.edit.item, 1);
    EXPECT_EQ(begin.edit.column, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(f.list.GetEditor(), editor);
    EXPECT_EQ(::GetFocus(), editor);

    // Escape ends without saving.
    ReportEditNotify end{};
    end.hdr.hwndFrom = editor;
    end.hdr.code = static_cast<UINT>(kRnEndEdit);
    end.key = VK_ESCAPE;
    end.text = L"changed";
    ::SendMessageW(f.list.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(f.list.GetEditor(), nullptr);
    EXPECT_EQ(f.list.GetItemText(1, 1), CWString());
    ASSERT_EQ(f.host.Count(kRnEndEdit), 1);
    EXPECT_EQ(f.host.received.back().edit.key, 27);
    Pump(50);
    EXPECT_FALSE(::IsWindow(editor)); // closed

    // Return saves the editor's text.
    Click(f.list, 1, 1);
    ASSERT_EQ(f.host.Count(kRnBeginEdit), 2);
    end.hdr.hwndFrom = editor;
    end.key = VK_RETURN;
    ::SendMessageW(f.list.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(f.list.GetItemText(1, 1), CWString(L"changed"));
    Pump(50);
}

TEST(ReportInput, SortingKeepsTheSecondaryOrderOnlyWithItsStyle) {
    for (bool secondary : {false, true}) {
        Fixture f(secondary ? kRsSecondarySort : 0);
        f.AddColumns(2);
        // Equal primary keys "A" with secondary keys in reverse.
        const wchar_t* rows[][2] = {{L"A", L"3"}, {L"B", L"1"}, {L"A", L"1"},
                                    {L"A", L"2"}, {L"B", L"0"}, {L"A", L"0"}};
        for (auto& r : rows) {
            const int item = f.list.AddItem(r[0]);
            f.list.SetItemText(item, 1, r[1]);
        }
        f.list.m_secondaryColumn = 1;
        f.list.m_secondaryAscending = 1;
        ASSERT_TRUE(f.list.SortItems(0, true));
        std::vector<CWString> seconds = Column(f.list, 1);
        if (secondary)
            EXPECT_EQ(seconds, (std::vector<CWString>{L"0", L"1", L"2", L"3", L"0", L"1"}));
        else
            EXPECT_NE(seconds, (std::vector<CWString>{L"0", L"1", L"2", L"3", L"0", L"1"}));
        EXPECT_EQ(Column(f.list, 0), (std::vector<CWString>{L"A", L"A", L"A", L"A", L"B", L"B"}));
    }
}

std::vector<int>& Pivots() {
    static std::vector<int> pivots;
    return pivots;
}

int CALLBACK RecordPivot(int a, int, int b, int, LPARAM) {
    Pivots().push_back(b);
    return a < b ? -1 : a > b ? 1 : 0;
}

TEST(ReportInput, QuicksortPivotIsTheMiddleOfTheRange) {
    // With a compare function that records its pivot argument, the first
    // comparison of a range uses the item at (first + last) / 2.
    Fixture f;
    f.AddColumns(1);
    f.AddRows(7);
    Pivots().clear();
    f.list.SetCompareFunction(&RecordPivot, 0);
    ASSERT_TRUE(f.list.SortItems(0, true));
    ASSERT_FALSE(Pivots().empty());
    EXPECT_EQ(Pivots().front(), 3);
}

} // namespace
