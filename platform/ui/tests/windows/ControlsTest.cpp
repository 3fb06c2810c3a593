// Control wrappers in a real window: a report list sorted by a callback over
// its item data, hit tests and the header; an owner-drawn list box painting
// its items; tree, tab and combo behaviours the program relies on; menus.
#include "TestIds.h"
#include "kvtesting/TestSupport.h"

#include "kvui/CComboBox.h"
#include "kvui/CDC.h"
#include "kvui/CCommonCtrls.h"
#include "kvui/CListBox.h"
#include "kvui/CListCtrl.h"
#include "kvui/CMenu.h"
#include "kvui/CTabCtrl.h"
#include "kvui/CTreeCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Gives each test a fresh, visible top-level window to put controls in. TearDown destroys it, and
// the child controls with it.
class ControlHost : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES |
                                                 ICC_INTERNET_CLASSES | ICC_TAB_CLASSES};
        ::InitCommonControlsEx(&icc);
        // The system colour index plus one is the form in which a window class accepts a system
        // colour as its brush.
        LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        ASSERT_TRUE(m_host.CreateEx(0, cls, "Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                    480, nullptr, nullptr));
    }
    void TearDown() override { m_host.DestroyWindow(); }
    CWnd m_host;
};

// Rows keep a raw pointer to one of these as item data, so the parts must outlive the list's use
// of them.
struct Part {
    int key;
    CString name;
};

// Receives the two rows' item data, not their indices. A positive result puts a after b: keys 3
// and 8 give 8 - 3 = 5, so 8 comes first. Keys lie between 0 and 999, so the subtraction cannot
// overflow. sortData points to the caller's call counter.
int CALLBACK ByKeyDescending(LPARAM a, LPARAM b, LPARAM sortData) {
    auto* pa = reinterpret_cast<Part*>(a);
    auto* pb = reinterpret_cast<Part*>(b);
    ++*reinterpret_cast<int*>(sortData);
    return pb->key - pa->key;
}

TEST_F(ControlHost, ReportListSortsAThousandRowsByCallbackKeepingItemData) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                            CRect(0, 0, 620, 440), &m_host, 1055));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES), list.GetExtendedStyle());
    ASSERT_EQ(0, list.InsertColumn(0, "Part", LVCFMT_LEFT, 200));
    ASSERT_EQ(1, list.InsertColumn(1, "Key", LVCFMT_RIGHT, 100));

    std::vector<std::unique_ptr<Part>> parts;
    // 7919 shares no factor with 1000, so the products modulo 1000 hit each key from 0 to 999
    // once: i = 1 gives 919, i = 2 gives 838.
    for (int i = 0; i < 1000; ++i) {
        // Keys in a scrambled order, all different.
        int key = (i * 7919) % 1000;
        // Each part is allocated on its own, so its address stays the same while the vector grows;
        // the pointer stored in the row depends on that.
        parts.push_back(std::make_unique<Part>(Part{key, ""}));
        parts.back()->name.Format("Part %04d", key);
        int row = list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, parts.back()->name, 0, 0, 0,
                                  reinterpret_cast<LPARAM>(parts.back().get()));
        ASSERT_EQ(i, row);
        CString k;
        k.Format("%d", key);
        list.SetItemText(row, 1, k);
    }
    ASSERT_EQ(1000, list.GetItemCount());

    // The header is the list's first child; its items are the columns.
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(nullptr, header);
    TCHAR cls[32] = {};
    ::GetClassName(header->m_hWnd, cls, 32);
    EXPECT_STREQ("SysHeader32", cls);
    EXPECT_EQ(2, header->GetItemCount());

    int calls = 0;
    ASSERT_TRUE(list.SortItems(&ByKeyDescending, reinterpret_cast<DWORD_PTR>(&calls)));
    // Shows that the callback did the ordering and that sortData reached it.
    EXPECT_GT(calls, 1000);
    for (int row = 0; row < 1000; ++row) {
        auto* p = reinterpret_cast<Part*>(list.GetItemData(row));
        ASSERT_NE(nullptr, p);
        // Descending order puts key 999 in row 0 and key 0 in row 999.
        ASSERT_EQ(999 - row, p->key) << "row " << row;
        // Text and sub-item text moved with the row's data.
        ASSERT_STREQ(p->name, list.GetItemText(row, 0));
        ASSERT_EQ(p->key, atoi(list.GetItemText(row, 1)));
    }

    // Selection and focus states, found again by LVNI_SELECTED.
    list.SetItemState(5, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Starting from -1 makes the search include row 0.
    EXPECT_EQ(5, list.GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ(1u, list.GetSelectedCount());
    LVFINDINFO find{};
    find.flags = LVFI_STRING;
    find.psz = "Part 0990";
    // Part 0990 has key 990 and therefore sits in row 999 - 990 = 9.
    EXPECT_EQ(9, list.FindItem(&find));

    // Hit tests on row 2's rectangle, also on its second column.
    list.EnsureVisible(0, FALSE);
    CRect r;
    ASSERT_TRUE(list.GetItemRect(2, &r, LVIR_BOUNDS));
    UINT flags = 0;
    EXPECT_EQ(2, list.HitTest(CPoint(r.left + 5, (r.top + r.bottom) / 2), &flags));
    EXPECT_TRUE(flags & LVHT_ONITEM);
    LVHITTESTINFO hit{};
    // The first column is 200 wide and the second 100, so x = 250 falls in the second, which is
    // sub-item 1.
    hit.pt = CPoint(250, (r.top + r.bottom) / 2);
    EXPECT_EQ(2, list.SubItemHitTest(&hit));
    EXPECT_EQ(1, hit.iSubItem);

    auto shot = kvtest::CaptureWindow(m_host.m_hWnd);
    EXPECT_TRUE(kvtest::SaveCapture(shot, "kvui_report_list"));
}

// Rows painted by the program: each item its own colour band with its text.
class SwatchList : public CListBox {
public:
    // Paints one item: a band 40 pixels wide in the colour kept as item data, then the text from
    // 48 on, which leaves a gap of 8.
    void DrawItem(LPDRAWITEMSTRUCT di) override {
        // An id of -1 means there is no item to paint, as when an empty list gets the focus;
        // asking for its data or text would fail.
        if (di->itemID == static_cast<UINT>(-1))
            return;
        ++m_drawn;
        COLORREF colour = static_cast<COLORREF>(GetItemData(static_cast<int>(di->itemID)));
        // Created anew for each item, so it has to be deleted after the fill or GDI handles would
        // pile up.
        HBRUSH b = ::CreateSolidBrush(colour);
        RECT band = di->rcItem;
        band.right = band.left + 40;
        ::FillRect(di->hDC, &band, b);
        ::DeleteObject(b);
        CString text;
        GetText(static_cast<int>(di->itemID), text);
        RECT t = di->rcItem;
        t.left += 48;
        ::SetBkMode(di->hDC, TRANSPARENT);
        ::DrawText(di->hDC, text, -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    int m_drawn = 0;
};

TEST_F(ControlHost, OwnerDrawnListBoxPaintsItsItems) {
    SwatchList list;
    // LBS_HASSTRINGS makes an owner-drawn box keep the strings, which GetText in DrawItem needs.
    // Without LBS_SORT the items stay in the order they are added, so index i matches colours[i]
    // later.
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                            CRect(10, 10, 300, 200), &m_host, 1100));
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
    const char* names[] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        int at = list.AddString(names[i]);
        list.SetItemData(at, colours[i]);
    }
    // With a fixed-height style the height applies to the whole list, whatever index is passed.
    list.SetItemHeight(0, 24);
    auto shot = kvtest::CaptureWindow(m_host.m_hWnd);
    EXPECT_TRUE(kvtest::SaveCapture(shot, "kvui_owner_drawn_list"));
    // A lower bound, because the list may be painted more than once.
    EXPECT_GE(list.m_drawn, 3);
    // Each band where its item is, in the window's own coordinates.
    CRect client;
    list.GetWindowRect(&client);
    CRect frame;
    m_host.GetWindowRect(&frame);
    for (int i = 0; i < 3; ++i) {
        CRect item;
        list.GetItemRect(i, &item);
        // The difference of the two window rectangles turns the list's position into the capture's
        // coordinates. Adding 20 lands in the middle of the 40-pixel band, clear of the text.
        int x = client.left - frame.left + item.left + 20;
        int y = client.top - frame.top + (item.top + item.bottom) / 2;
        EXPECT_EQ(colours[i], shot.At(x, y)) << names[i];
    }
}

TEST_F(ControlHost, ComboFindStringIsAPrefixSearchThatWraps) {
    CComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(0, 0, 200, 200), &m_host, 1200));
    for (const char* s : {"Brake", "battery", "Belt", "axle"})
        combo.AddString(s);
    // Sorted: axle, battery, Belt, Brake.
    EXPECT_EQ(1, combo.FindString(-1, "b"));
    EXPECT_EQ(2, combo.FindString(1, "B")) << "starts after the given index";
    EXPECT_EQ(1, combo.FindString(3, "b")) << "wraps past the end";
    EXPECT_EQ(CB_ERR, combo.FindString(-1, "x"));
    // The exact search wants the whole string, so a prefix of Belt is not enough.
    EXPECT_EQ(CB_ERR, combo.FindStringExact(-1, "Bel"));
    // battery is passed over since it begins with "ba"; the match is also selected, which the
    // GetCurSel call below reads.
    EXPECT_EQ(2, combo.SelectString(-1, "be"));
    CString text;
    combo.GetLBText(combo.GetCurSel(), text);
    EXPECT_STREQ("Belt", text);
}

TEST_F(ControlHost, TreeWalksChildrenWithDataAndExpands) {
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, CRect(0, 0, 300, 300),
                            &m_host, 1300));
    HTREEITEM root = tree.InsertItem("Vehicle");
    HTREEITEM a = tree.InsertItem("Engine", root);
    HTREEITEM b = tree.InsertItem("Brakes", root);
    tree.SetItemData(a, 11);
    tree.SetItemData(b, 22);
    // Items are added after their existing siblings, so Engine is the first child and Brakes
    // follows it with nothing after.
    EXPECT_EQ(a, tree.GetChildItem(root));
    EXPECT_EQ(b, tree.GetNextSiblingItem(a));
    EXPECT_EQ(nullptr, tree.GetNextSiblingItem(b));
    EXPECT_EQ(22u, tree.GetItemData(b));
    EXPECT_STREQ("Brakes", tree.GetItemText(b));
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    // The state word can carry other bits, so the expanded bit is masked out.
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(ControlHost, TabItemsKeepTheirDataAndProgressWraps) {
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(0, 0, 400, 200), &m_host, 129));
    // The image argument 0 has no effect, as the mask names only the text and the data.
    tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 0, "Document", 0, 1001);
    tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, "Diagnostics", 0, 1002);
    TCITEM item{};
    item.mask = TCIF_PARAM;
    ASSERT_TRUE(tabs.GetItem(1, &item));
    EXPECT_EQ(1002, item.lParam);
    // SetCurSel returns the tab that was selected before, here the first one.
    EXPECT_EQ(0, tabs.SetCurSel(1));
    EXPECT_EQ(1, tabs.GetCurSel());

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(0, 210, 300, 230), &m_host, 1400));
    progress.SetRange(0, 100);
    progress.SetStep(10);
    progress.SetPos(95);
    // 95 + 10 = 105 passes the upper limit of 100 by 5, and the bar goes on from the lower limit.
    progress.StepIt();
    EXPECT_EQ(5, progress.GetPos()) << "stepping past the end wraps round";
}

TEST(Menu, LoadSubMenusCheckEnableModifyAndRemove) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDM_TEST));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(4, popup->GetMenuItemCount());
    // The last of the four entries opens a sub-menu, so it has to be reached by position through
    // GetSubMenu.
    EXPECT_EQ(static_cast<UINT>(-1), popup->GetMenuItemID(3)) << "a sub-menu has no id";
    CMenu* more = popup->GetSubMenu(3);
    ASSERT_NE(nullptr, more);
    EXPECT_EQ(static_cast<UINT>(ID_TEST_THIRD), more->GetMenuItemID(0));

    popup->CheckMenuItem(ID_TEST_FIRST, MF_BYCOMMAND | MF_CHECKED);
    popup->EnableMenuItem(ID_TEST_SECOND, MF_BYCOMMAND | MF_GRAYED);
    // GetMenuState returns a set of flags, so the one of interest is masked out.
    EXPECT_TRUE(popup->GetMenuState(ID_TEST_FIRST, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(popup->GetMenuState(ID_TEST_SECOND, MF_BYCOMMAND) & MF_GRAYED);
    // Replaces both the text and the id of the first entry, so the checks below find it by
    // position.
    ASSERT_TRUE(popup->ModifyMenu(0, MF_BYPOSITION | MF_STRING, 2000, "Expand"));
    CString text;
    popup->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_STREQ("Expand", text);
    EXPECT_EQ(2000u, popup->GetMenuItemID(0));
    popup->RemoveAll();
    EXPECT_EQ(0, popup->GetMenuItemCount());

    HMENU h = menu.m_hMenu;
    {
        // FromHandle wraps a handle it does not own. DestroyMenu on such a wrapper reports success
        // but leaves the menu to its owner, the local menu object.
        CMenu* temp = CMenu::FromHandle(h);
        EXPECT_TRUE(temp->DestroyMenu());
    }
    EXPECT_TRUE(::IsMenu(h)) << "a wrapped handle is not destroyed";
}

} // namespace

namespace {

// A report list painted by the program: custom draw colours row 1's
// background, and a second, owner-drawn list paints each row itself.
class ShadedList : public CListCtrl {
public:
    ShadedList() { MapNotifyReflect(NM_CUSTOMDRAW, &ShadedList::OnCustomDraw); }
    // Custom draw comes in stages. At the start of painting the answer must ask for item notices,
    // or the item stage would not be sent; there row 1 gets its background through clrTextBk and
    // the control still draws the text itself.
    void OnCustomDraw(NMHDR* hdr, LRESULT* result) {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        *result = CDRF_DODEFAULT;
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
            *result = CDRF_NOTIFYITEMDRAW;
        } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            ++m_items;
            // At the item stage dwItemSpec holds the row index.
            if (cd->nmcd.dwItemSpec == 1)
                cd->clrTextBk = RGB(255, 200, 0);
        }
    }
    int m_items = 0;
};

// Fills whole rows itself, blue for odd indices and green for even ones, so row 1 is blue.
// DrawItem is reached only if the list is created with LVS_OWNERDRAWFIXED.
class RowPainter : public CListCtrl {
public:
    void DrawItem(LPDRAWITEMSTRUCT di) override {
        ++m_drawn;
        // Wraps the control's own device context for the call; the context remains the control's
        // to release.
        CDC* dc = CDC::FromHandle(di->hDC);
        dc->FillSolidRect(&di->rcItem, di->itemID % 2 ? RGB(0, 0, 200) : RGB(0, 200, 0));
    }
    int m_drawn = 0;
};

TEST_F(ControlHost, ReportListCustomDrawAndOwnerDraw) {
    ShadedList shaded;
    ASSERT_TRUE(shaded.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &m_host, 1056));
    shaded.InsertColumn(0, _T("Row"), LVCFMT_LEFT, 280);
    for (int i = 0; i < 3; ++i)
        shaded.InsertItem(i, _T("row"));
    RowPainter painted;
    // Starts at x = 310, beyond the first list's right edge at 300, so neither covers the other in
    // the capture.
    ASSERT_TRUE(painted.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED,
                               CRect(310, 0, 610, 200), &m_host, 1057));
    painted.InsertColumn(0, _T("Row"), LVCFMT_LEFT, 280);
    for (int i = 0; i < 3; ++i)
        painted.InsertItem(i, _T("row"));
    auto shot = kvtest::CaptureWindow(m_host.m_hWnd);
    EXPECT_TRUE(kvtest::SaveCapture(shot, "kvui_drawn_lists"));
    EXPECT_GE(shaded.m_items, 3);
    EXPECT_GE(painted.m_drawn, 3);
    CRect frame, list, row;
    m_host.GetWindowRect(&frame);
    shaded.GetWindowRect(&list);
    shaded.GetItemRect(1, &row, LVIR_LABEL);
    // Samples 4 pixels inside the right end of the label, far from the short text at the left, so
    // the pixel shows pure background.
    COLORREF bk = shot.At(list.left - frame.left + row.right - 4,
                          list.top - frame.top + (row.top + row.bottom) / 2);
    EXPECT_EQ(RGB(255, 200, 0), bk) << "custom draw coloured row 1";
    // The list rectangle is reused for the second list; without reading it again the next sample
    // would land in the first one.
    painted.GetWindowRect(&list);
    painted.GetItemRect(1, &row, LVIR_BOUNDS);
    EXPECT_EQ(RGB(0, 0, 200), shot.At(list.left - frame.left + row.left + 10,
                                      list.top - frame.top + (row.top + row.bottom) / 2));
}

} // namespace
