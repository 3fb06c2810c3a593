// The sortable report list and the tree list on real list windows under the
// display: a host window holds a system report list that each test subclasses,
// clicks the header as a user does, and reads back rows, the profile and pixels.
#include "ListKitTestIds.h"

#include "SortableListCtrl.h"
#include "TreeListCtrl.h"

#include "kvtesting/TestSupport.h"
#include "kvui/CWinApp.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kListId = 0x1234;

class ListKitApp : public CWinApp {
public:
    ListKitApp() : CWinApp("KelvarinListKit") { SetRegistryKey("Darnovel"); }
};

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<ListKitApp>(); }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<ListKitApp> m_app;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// The parent of the list: reflects its notifications and notes the tree's.
class Host : public CWnd {
public:
    std::vector<std::pair<UINT, WPARAM>> received;
    NMLISTVIEW imageClick{};
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg >= WM_TREELIST_PARENTCHANGED && msg <= WM_TREELIST_COLLAPSED)
            received.emplace_back(msg, wParam);
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TLN_CELLIMAGECLICK) {
            imageClick = *reinterpret_cast<NMLISTVIEW*>(lParam);
            received.emplace_back(TLN_CELLIMAGECLICK, wParam);
        }
        return CWnd::WindowProc(msg, wParam, lParam);
    }
};

void SetCtrl(bool down) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

class ListKit : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        ASSERT_TRUE(m_host.CreateEx(0, cls, "List kit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 660,
                                    500, nullptr, nullptr));
        CWinApp* app = AfxGetApp();
        ASSERT_NE(nullptr, app);
        // Each test starts with nothing stored.
        app->WriteProfileString("ListControls", "Sort:00001234", nullptr);
        app->WriteProfileString("ListControls", "Header:00001234", nullptr);
    }
    void TearDown() override {
        SetCtrl(false);
        m_host.DestroyWindow();
    }
    HWND MakeListWindow(DWORD extraStyle = 0) {
        return ::CreateWindowEx(
            0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | extraStyle, 10, 10,
            620, 440, m_host.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)),
            nullptr, nullptr);
    }
    void ClickHeader(CListCtrl& list, int column, bool ctrl) {
        HWND header = ListView_GetHeader(list.m_hWnd);
        RECT r{};
        Header_GetItemRect(header, column, &r);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SetCtrl(ctrl);
        ::SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON | (ctrl ? MK_CONTROL : 0), at);
        ::SendMessage(header, WM_LBUTTONUP, ctrl ? MK_CONTROL : 0, at);
        SetCtrl(false);
    }
    Host m_host;
};

// Three columns: a letter cycling A..D, a number, a word.
void FillRows(CListCtrl& list, int rows) {
    list.InsertColumn(0, "Letter", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "Number", LVCFMT_RIGHT, 120);
    list.InsertColumn(2, "Word", LVCFMT_LEFT, 200);
    for (int i = 0; i < rows; ++i) {
        CString letter, number;
        letter.Format("%c", 'A' + (i * 7) % 4);
        number.Format("%03d", (i * 37) % 101);
        const int row = list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, letter, 0, 0, 0, 1000 + i);
        list.SetItemText(row, 1, number);
        list.SetItemText(row, 2, i % 2 ? "odd" : "even");
    }
}

// Each row in order by the keys (column, +1 / -1), and every row's data kept.
void ExpectSorted(CListCtrl& list, const std::vector<std::pair<int, int>>& keys, int rows) {
    ASSERT_EQ(rows, list.GetItemCount());
    std::vector<bool> seen(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const DWORD_PTR data = list.GetItemData(r);
        ASSERT_GE(data, 1000u);
        ASSERT_LT(data, 1000u + rows);
        seen[data - 1000] = true;
        if (r == 0)
            continue;
        for (auto [column, direction] : keys) {
            const int c = list.GetItemText(r - 1, column).Compare(list.GetItemText(r, column));
            if (c == 0)
                continue;
            ASSERT_LT(c * direction, 0) << "rows " << r - 1 << " and " << r << " on " << column;
            break;
        }
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
}

struct HeaderState {
    int direction, priority;
};

TEST_F(ListKit, HeaderClicksBuildTheKeysAndCtrlSSortsWithoutAutoSort) {
    CSortableListCtrl list;
    ASSERT_TRUE(list.SubclassWindow(MakeListWindow()));
    FillRows(list, 40);
    list.EnableSortHeader(TRUE);
    CSortHeaderCtrl& header = list.GetSortHeader();

    ClickHeader(list, 0, false);
    ExpectSorted(list, {{0, 1}}, 40);
    auto shot = kvtest::CaptureWindow(m_host.m_hWnd);
    EXPECT_TRUE(kvtest::SaveCapture(shot, "sortlist_one_key"));

    struct Step {
        int column;
        bool ctrl;
        std::vector<std::pair<int, int>> keys; // column, +1 asc / -1 desc, by priority
    } steps[] = {
        {1, true, {{0, 1}, {1, 1}}},
        {1, false, {{0, 1}, {1, -1}}},
        {1, false, {{0, 1}}},
    };
    for (const Step& step : steps) {
        ClickHeader(list, step.column, step.ctrl);
        EXPECT_EQ(static_cast<int>(step.keys.size()), header.GetSortColumnCount());
        for (size_t p = 0; p < step.keys.size(); ++p) {
            int direction = -1, column = -1;
            ASSERT_TRUE(
                header.GetSortColumnByPriority(static_cast<int>(p + 1), &direction, &column));
            EXPECT_EQ(step.keys[p].first, column);
            EXPECT_EQ(step.keys[p].second > 0 ? 1 : 0, direction);
        }
        ExpectSorted(list, step.keys, 40);
    }
    int direction = 0, priority = 0;
    EXPECT_FALSE(header.GetSortColumn(1, &direction, &priority));

    // Three keys; a later plain click on an unsorted column starts again.
    ClickHeader(list, 2, true);
    ClickHeader(list, 1, true);
    EXPECT_EQ(3, header.GetSortColumnCount());
    ExpectSorted(list, {{0, 1}, {2, 1}, {1, 1}}, 40);
    shot = kvtest::CaptureWindow(m_host.m_hWnd);
    EXPECT_TRUE(kvtest::SaveCapture(shot, "sortlist_three_keys"));
    // Header pixels: the third key's column shows three bars, the first one.
    HWND hdr = ListView_GetHeader(list.m_hWnd);
    auto countBars = [&](int column) {
        RECT r{};
        Header_GetItemRect(hdr, column, &r);
        POINT origin{r.left, r.top};
        ::MapWindowPoints(hdr, m_host.m_hWnd, &origin, 1);
        RECT frame{}, client{};
        ::GetWindowRect(m_host.m_hWnd, &frame);
        POINT c0{0, 0};
        ::ClientToScreen(m_host.m_hWnd, &c0);
        const int ox = origin.x + c0.x - frame.left, oy = origin.y + c0.y - frame.top;
        int best = 0;
        for (int y = 0; y < r.bottom - r.top; ++y) {
            int bars = 0;
            bool inBar = false;
            for (int x = 0; x < r.right - r.left - 2; ++x) {
                const bool black = shot.At(ox + x, oy + y) == RGB(0, 0, 0);
                if (black && !inBar)
                    ++bars;
                inBar = black;
            }
            // Only rows below the caption's text count (the bars sit under the mark).
            if (y > (r.bottom - r.top) * 3 / 4 && bars > best)
                best = bars;
        }
        return best;
    };
    EXPECT_EQ(1, countBars(0));
    EXPECT_EQ(2, countBars(2));
    EXPECT_EQ(3, countBars(1));

    ClickHeader(list, 2, false); // sorted ascending -> descending, keeps the others
    ClickHeader(list, 0, false);
    ClickHeader(list, 0, false); // gone
    ClickHeader(list, 2, false);
    ClickHeader(list, 1, false);
    ClickHeader(list, 1, false);
    EXPECT_EQ(0, header.GetSortColumnCount());
    shot = kvtest::CaptureWindow(m_host.m_hWnd);
    ClickHeader(list, 2, false);
    EXPECT_EQ(1, header.GetSortColumnCount());
    shot = kvtest::CaptureWindow(m_host.m_hWnd);
    EXPECT_EQ(0, countBars(2)) << "no bars with one key";

    // Without auto-sort a click only marks the column; Ctrl+S sorts.
    list.SetAutoSort(FALSE);
    ClickHeader(list, 1, false);
    const CString before = list.GetItemText(0, 1);
    SetCtrl(true);
    list.SendMessage(WM_CHAR, 19, 0);
    SetCtrl(false);
    ExpectSorted(list, {{1, 1}}, 40);
    EXPECT_EQ("000", list.GetItemText(0, 1)) << "was " << before.GetString();
}

// The bar, as the comparison sees it during the sort.
struct BarSeen {
    static HWND list;
    static int calls;
    static bool seen;
    static RECT rect;
    static int Compare(LPCTSTR a, LPCTSTR b) {
        ++calls;
        if (HWND bar = ::FindWindowEx(list, nullptr, PROGRESS_CLASS, nullptr)) {
            seen = true;
            ::GetWindowRect(bar, &rect);
            ::MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&rect), 2);
        }
        return ::lstrcmp(a, b);
    }
};
HWND BarSeen::list;
int BarSeen::calls;
bool BarSeen::seen;
RECT BarSeen::rect;

TEST_F(ListKit, ALongSortOnTwoKeysShowsTheBarAndRemovesIt) {
    EXPECT_EQ(1152, CListSorter::EstimateComparisons(256));
    EXPECT_EQ(5000, CListSorter::EstimateComparisons(1000));
    EXPECT_EQ(0, CListSorter::EstimateComparisons(0));
    struct Case {
        int rows;
        bool twoKeys;
        bool bar;
    } cases[] = {{256, true, true}, {256, false, false}, {255, true, false}};
    for (const Case& c : cases) {
        CSortableListCtrl list;
        ASSERT_TRUE(list.SubclassWindow(MakeListWindow()));
        FillRows(list, c.rows);
        list.EnableSortHeader(TRUE);
        list.SetColumnComparator(0, &BarSeen::Compare);
        list.SetColumnComparator(2, &BarSeen::Compare);
        BarSeen::list = list.m_hWnd;
        BarSeen::calls = 0;
        BarSeen::seen = false;
        ClickHeader(list, 2, false);
        if (c.twoKeys) {
            BarSeen::seen = false;
            ClickHeader(list, 0, true);
        }
        EXPECT_GT(BarSeen::calls, 0);
        EXPECT_EQ(c.bar, BarSeen::seen) << c.rows << " rows";
        EXPECT_EQ(nullptr, ::FindWindowEx(list.m_hWnd, nullptr, PROGRESS_CLASS, nullptr));
        if (c.bar) {
            RECT client{};
            list.GetClientRect(&client);
            const int width = client.right * 3 / 4;
            EXPECT_EQ(width, BarSeen::rect.right - BarSeen::rect.left);
            EXPECT_EQ(20, BarSeen::rect.bottom - BarSeen::rect.top);
            EXPECT_NEAR((client.right - width) / 2, BarSeen::rect.left, 1);
            EXPECT_NEAR((client.bottom - 20) / 2, BarSeen::rect.top, 1);
        }
        ExpectSorted(list,
                     c.twoKeys ? std::vector<std::pair<int, int>>{{2, 1}, {0, 1}}
                               : std::vector<std::pair<int, int>>{{2, 1}},
                     c.rows);
        list.DestroyWindow();
    }
}

// A sort finds each row's texts by the row's own data while that is unique,
// and lets the rows carry their records when two rows share it: either way
// every row ends with its own data, in order, on one key and on two.
TEST_F(ListKit, EveryRowKeepsItsOwnDataWhetherOrNotRowsShareIt) {
    struct Case {
        const char* name;
        int dataKinds; // the number of different data values among the rows
        bool twoKeys;
    } cases[] = {{"distinct", 300, false},
                 {"distinct, two keys", 300, true},
                 {"shared", 3, false},
                 {"shared, two keys", 3, true},
                 {"all zero", 1, true}};
    for (const Case& c : cases) {
        CSortableListCtrl list;
        ASSERT_TRUE(list.SubclassWindow(MakeListWindow()));
        list.InsertColumn(0, "Letter", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Number", LVCFMT_LEFT, 120);
        std::map<CString, DWORD_PTR> dataOf;
        for (int i = 0; i < 300; ++i) {
            CString letter, number;
            letter.Format("%c", 'A' + (i * 7) % 4);
            number.Format("%04d", (i * 7919) % 10007); // unique for every row
            const DWORD_PTR data = c.dataKinds == 1 ? 0 : 1000 + i % c.dataKinds;
            const int row = list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, letter, 0, 0, 0,
                                            static_cast<LPARAM>(data));
            list.SetItemText(row, 1, number);
            dataOf[number] = data;
        }
        list.EnableSortHeader(TRUE);
        if (c.twoKeys) {
            ClickHeader(list, 0, false);
            ClickHeader(list, 1, true);
        } else {
            ClickHeader(list, 1, false);
        }
        ASSERT_EQ(300, list.GetItemCount()) << c.name;
        for (int r = 0; r < 300; ++r) {
            const CString number = list.GetItemText(r, 1);
            ASSERT_EQ(dataOf.at(number), list.GetItemData(r)) << c.name << ", row " << r;
            if (r == 0)
                continue;
            int order = c.twoKeys ? list.GetItemText(r - 1, 0).Compare(list.GetItemText(r, 0)) : 0;
            if (order == 0)
                order = list.GetItemText(r - 1, 1).Compare(number);
            ASSERT_LT(order, 0) << c.name << ", rows " << r - 1 << " and " << r;
        }
        list.DestroyWindow();
    }
}

TEST_F(ListKit, StateIsWrittenReadBackAndBadTextsApplyWhatTheyCan) {
    CWinApp* app = AfxGetApp();
    {
        CSortableListCtrl list;
        ASSERT_TRUE(list.SubclassWindow(MakeListWindow()));
        FillRows(list, 20);
        list.EnableSortHeader(TRUE);
        ClickHeader(list, 1, false);
        EXPECT_EQ("Default", app->GetProfileString("ListControls", "Sort:00001234", "Default"))
            << "persistence off writes nothing";
        list.SetPersistState(TRUE);
        ClickHeader(list, 2, true);
        ClickHeader(list, 1, false);
        EXPECT_EQ("1D,2", app->GetProfileString("ListControls", "Sort:00001234", "Default"));
        EXPECT_EQ("Letter:120:L,Number:120:R,Word:200:L",
                  app->GetProfileString("ListControls", "Header:00001234", ""));
        list.DestroyWindow();
    }
    struct Case {
        const char* stored; // nullptr: nothing stored
        const char* fallback;
        std::vector<std::pair<int, int>> keys;
    } cases[] = {
        {"1D,2", "0", {{1, -1}, {2, 1}}},
        {nullptr, "2D,0", {{2, -1}, {0, 1}}},
        {"2D,0,", "1", {{2, -1}, {0, 1}}},
        {"9,x,,1Q,-3,2D", "0", {{1, 1}, {2, -1}}},
        {"garbage", "0", {}},
    };
    for (const Case& c : cases) {
        app->WriteProfileString("ListControls", "Sort:00001234", c.stored);
        CSortableListCtrl list;
        ASSERT_TRUE(list.SubclassWindow(MakeListWindow()));
        FillRows(list, 30);
        list.EnableSortHeader(TRUE);
        list.SetPersistState(TRUE);
        list.LoadSortState(c.fallback);
        CSortHeaderCtrl& header = list.GetSortHeader();
        EXPECT_EQ(static_cast<int>(c.keys.size()), header.GetSortColumnCount())
            << (c.stored ? c.stored : "(none)");
        for (size_t p = 0; p < c.keys.size(); ++p) {
            int direction = -1, column = -1;
            ASSERT_TRUE(
                header.GetSortColumnByPriority(static_cast<int>(p + 1), &direction, &column));
            EXPECT_EQ(c.keys[p].first, column);
            EXPECT_EQ(c.keys[p].second > 0 ? 1 : 0, direction);
        }
        if (!c.keys.empty())
            ExpectSorted(list, c.keys, 30);
        list.DestroyWindow();
    }

    // Columns rebuilt from a header text: an empty width gives 128, an
    // unknown letter left alignment, the first empty entry ends the list.
    CSortableListCtrl list;
    ASSERT_TRUE(list.SubclassWindow(MakeListWindow()));
    FillRows(list, 3);
    list.SetColumns("Code:90:R,Text::C,Odd:50:Z,,Lost:10:L");
    EXPECT_EQ("Code:90:R,Text:128:C,Odd:50:L", list.GetHeaderText());
    list.SetColumns("Solo");
    EXPECT_EQ("Solo:128:L", list.GetHeaderText());

    // A user's column drag is written with the new width.
    list.SetColumns("A:100:L,B:100:L");
    list.SetPersistState(TRUE);
    list.EnableSortHeader(TRUE);
    HWND hdr = ListView_GetHeader(list.m_hWnd);
    RECT r{};
    Header_GetItemRect(hdr, 0, &r);
    ::SendMessage(hdr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - 1, 5));
    ::SendMessage(hdr, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.right + 39, 5));
    ::SendMessage(hdr, WM_LBUTTONUP, 0, MAKELPARAM(r.right + 39, 5));
    EXPECT_EQ(140, list.GetColumnWidth(0));
    EXPECT_EQ("A:140:L,B:100:L", app->GetProfileString("ListControls", "Header:00001234", ""));
}

TEST_F(ListKit, CellsDrawImagesTextsEllipsesFontsAndTheLastColumnFits) {
    CSortableListCtrl list(8);
    ASSERT_TRUE(list.SubclassWindow(MakeListWindow(LVS_SHOWSELALWAYS)));
    list.InsertColumn(0, "Status", LVCFMT_LEFT, 150);
    list.InsertColumn(1, "Amount", LVCFMT_RIGHT, 90);
    list.InsertColumn(2, "Cell", LVCFMT_LEFT, 60);
    const char* texts[][3] = {
        {"2:Ready", "12.50", "x"}, {"2", "A very long amount text", ""},
        {"1:Wait", "7", "3:Img"},  {"0:Plain", "same", "3:Img"},
        {"0:Plain", "same", ""},
    };
    // Item data 0x10000 once collided with item data 0 in the cell-image key.
    const DWORD_PTR data[] = {1, 2, 0x10000, 0, 5};
    for (int i = 0; i < 5; ++i) {
        list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, texts[i][0], 0, 0, 0,
                        static_cast<LPARAM>(data[i]));
        list.SetItemText(i, 1, texts[i][1]);
        list.SetItemText(i, 2, texts[i][2]);
    }
    RECT first{};
    ASSERT_TRUE(list.GetItemRect(0, &first, LVIR_BOUNDS));
    EXPECT_GE(first.bottom - first.top, 8 + 13) << "the extra row height is added";
    ASSERT_TRUE(list.SetColumnImages(0, IDB_LISTKIT_STRIP, 16, 16, 0));
    EXPECT_FALSE(list.SetColumnImages(1, 999, 16, 16, 0)) << "a missing bitmap is refused";
    ASSERT_TRUE(list.SetCellImages(0x10000, 2, IDB_LISTKIT_STRIP, 16, 16, 0));
    list.SetItemBold(0, TRUE, TRUE); // no focused row yet: nothing
    EXPECT_EQ(0, list.GetBoldCount());
    list.SetItemBold(5, TRUE, TRUE);
    EXPECT_EQ(1, list.GetBoldCount());
    list.SetItemItalic(0, FALSE, TRUE);

    auto shot = kvtest::CaptureWindow(m_host.m_hWnd);
    EXPECT_TRUE(kvtest::SaveCapture(shot, "sortlist_cells"));
    RECT frame{};
    ::GetWindowRect(m_host.m_hWnd, &frame);
    auto toShot = [&](int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(list.m_hWnd, &p);
        return POINT{p.x - frame.left, p.y - frame.top};
    };
    auto cellPixels = [&](int row, int column, COLORREF colour) {
        CRect cell;
        EXPECT_TRUE(list.GetSubItemRect(row, column, cell));
        int n = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) {
                POINT p = toShot(x, y);
                n += shot.At(p.x, p.y) == colour;
            }
        return n;
    };
    auto darkPixels = [&](int row, int column, int fromX, int toX) {
        CRect cell;
        EXPECT_TRUE(list.GetSubItemRect(row, column, cell));
        int n = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left + fromX; x < cell.left + toX && x < cell.right; ++x) {
                POINT p = toShot(x, y);
                const COLORREF c = shot.At(p.x, p.y);
                n += GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
            }
        return n;
    };
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    // Image 2 (red, 14 x 14 inside its green border) and its text after it.
    EXPECT_EQ(14 * 14, cellPixels(0, 0, red));
    EXPECT_GT(darkPixels(0, 0, 7 + 18, 150), 10) << "Ready";
    EXPECT_EQ(14 * 14, cellPixels(1, 0, red));
    EXPECT_EQ(0, darkPixels(1, 0, 7 + 18, 150)) << "only the image";
    EXPECT_EQ(14 * 14, cellPixels(3, 0, blue));
    EXPECT_EQ(0, cellPixels(0, 0, green)) << "green is transparent";
    // The cell strip of item data 0x10000 draws in its own row only.
    EXPECT_EQ(14 * 14, cellPixels(2, 2, RGB(0, 0, 128)));
    EXPECT_EQ(0, cellPixels(3, 2, RGB(0, 0, 128)));
    // Too wide: shortened and left-aligned in the right-aligned column; a
    // fitting text stays right-aligned.
    EXPECT_GT(darkPixels(1, 1, 0, 20), 5);
    EXPECT_EQ(0, darkPixels(2, 1, 0, 40));
    EXPECT_GT(darkPixels(2, 1, 60, 90), 3);
    // The bold row's same text is drawn in another font than the plain one's.
    EXPECT_NE(darkPixels(4, 1, 0, 90), darkPixels(3, 1, 0, 90));

    HDC dc = ::GetDC(list.m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(list.SendMessage(WM_GETFONT)));
    EXPECT_EQ("fits", EllipsizeText(dc, "fits", 500, 0));
    const CString cut = EllipsizeText(dc, "A very long amount text", 60, 0);
    EXPECT_EQ("...", cut.Right(3));
    SIZE size{};
    ::GetTextExtentPoint32(dc, cut, cut.GetLength(), &size);
    EXPECT_LE(size.cx, 60);
    EXPECT_EQ("W...", EllipsizeText(dc, "WWWWWW", 1, 0)) << "one character is always left";
    ::SelectObject(dc, old);
    ::ReleaseDC(list.m_hWnd, dc);

    RECT client{};
    list.GetClientRect(&client);
    list.FitLastColumn();
    EXPECT_EQ(client.right - 2 - 240, list.GetColumnWidth(2));
    list.SetColumnWidth(0, client.right);
    list.FitLastColumn();
    EXPECT_EQ(4, list.GetColumnWidth(2));
    EXPECT_EQ(0, list.GetColumnWidth(1) > 4 ? 1 : 0);
    EXPECT_EQ(4, list.GetColumnWidth(1));
}

// Tree list: three items, the second and third children of the first.
class TreeKit : public ListKit {
protected:
    void Build(CTreeListCtrl& tree, int items, const std::vector<std::pair<int, int>>& parents) {
        ASSERT_TRUE(tree.SubclassWindow(MakeListWindow(LVS_SHOWSELALWAYS)));
        tree.InsertColumn(0, "Item", LVCFMT_LEFT, 260);
        tree.InsertColumn(1, "Note", LVCFMT_LEFT, 100);
        for (int i = 0; i < items; ++i) {
            CString name;
            name.Format("Item %d", i);
            ASSERT_EQ(i, tree.InsertItem(i, name));
            tree.SetItemText(i, 1, name + " note");
        }
        for (auto [child, parent] : parents)
            tree.SetItemParent(child, parent);
    }
    static std::vector<int> Rows(CTreeListCtrl& tree) {
        std::vector<int> keys;
        for (int r = 0; r < tree.GetVisibleRowCount(); ++r)
            keys.push_back(static_cast<int>(tree.GetItemData(r)));
        return keys;
    }
    static void Key(CTreeListCtrl& tree, UINT vk) { tree.SendMessage(WM_KEYDOWN, vk, 0); }
};

TEST_F(TreeKit, RowsFollowExpandAndCollapseWithNotifications) {
    CTreeListCtrl tree;
    Build(tree, 3, {{1, 0}, {2, 0}});
    EXPECT_EQ(3, tree.GetItemCount()) << "the count is of data items";
    EXPECT_EQ(std::vector<int>{0}, Rows(tree));
    EXPECT_TRUE(tree.HasChildren(0));
    EXPECT_EQ(0, tree.GetParentKey(1));
    tree.SelectOnly(0);
    Key(tree, VK_RIGHT);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Rows(tree));
    EXPECT_EQ("Item 2 note", tree.GetItemText(2, 1));
    Key(tree, VK_LEFT);
    EXPECT_EQ(std::vector<int>{0}, Rows(tree));
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_TREELIST_PARENTCHANGED, 1},
        {WM_TREELIST_PARENTCHANGED, 2},
        {WM_TREELIST_EXPANDED, 0},
        {WM_TREELIST_COLLAPSED, 0},
    };
    EXPECT_EQ(expected, m_host.received);
    EXPECT_FALSE(tree.RemoveRow(0)) << "a row with children stays";
    Key(tree, VK_ADD);
    EXPECT_TRUE(tree.RemoveRow(2));
    EXPECT_EQ((std::vector<int>{0, 1}), Rows(tree));
    EXPECT_TRUE(tree.IsLastChild(1));
    EXPECT_EQ(1, tree.FirstChild(0));
    EXPECT_EQ(-1, tree.NextChild());
    // Set text through the ordinary messages reaches the shown row.
    tree.SetItemText(1, 1, "changed");
    EXPECT_EQ("changed", tree.GetItemText(1, 1));
    EXPECT_EQ("changed", tree.GetDataList().GetItemText(1, 1));
}

TEST_F(TreeKit, CollapsingAParentHidesGrandchildrenAndStarExpandsAll) {
    CTreeListCtrl tree;
    // 0 -> 1 -> 3, 0 -> 2, 4 a root.
    Build(tree, 5, {{1, 0}, {2, 0}, {3, 1}});
    EXPECT_EQ((std::vector<int>{0, 4}), Rows(tree));
    EXPECT_EQ(2, tree.GetDepth(3));
    tree.Expand(0);
    tree.Expand(1);
    EXPECT_EQ((std::vector<int>{0, 1, 3, 2, 4}), Rows(tree));
    tree.Collapse(0);
    EXPECT_EQ((std::vector<int>{0, 4}), Rows(tree));
    tree.Expand(0);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 4}), Rows(tree));
    EXPECT_FALSE(tree.IsExpanded(1));
    tree.Collapse(0);
    tree.SelectOnly(0);
    Key(tree, VK_MULTIPLY);
    EXPECT_EQ((std::vector<int>{0, 1, 3, 2, 4}), Rows(tree));
    tree.SendMessage(LVM_DELETEALLITEMS);
    EXPECT_EQ(0, tree.GetItemCount());
    EXPECT_EQ(0, tree.GetVisibleRowCount());
}

TEST_F(TreeKit, LinesAndBoxesSitWhereTheyShouldAndClicksHitThem) {
    CTreeListCtrl tree;
    // 0 -> 1 -> 2, 0 -> 3.
    Build(tree, 4, {{1, 0}, {2, 1}, {3, 0}});
    tree.Expand(0);
    tree.Expand(1);
    ASSERT_EQ((std::vector<int>{0, 1, 2, 3}), Rows(tree));
    auto shot = kvtest::CaptureWindow(m_host.m_hWnd);
    EXPECT_TRUE(kvtest::SaveCapture(shot, "treelist_lines"));
    RECT frame{};
    ::GetWindowRect(m_host.m_hWnd, &frame);
    auto at = [&](int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(tree.m_hWnd, &p);
        return shot.At(p.x - frame.left, p.y - frame.top);
    };
    const COLORREF grey = RGB(128, 128, 128);
    auto geometry = [&](int row, int* L, int* C, int* top, int* bottom) {
        CRect cell;
        ASSERT_TRUE(tree.GetSubItemRect(row, 0, cell));
        *L = cell.left + 7;
        *top = cell.top + 1;
        *bottom = cell.bottom - 1;
        *C = (*top + *bottom) / 2;
    };
    int L, C, top, bottom;
    // Row 1 (key 1, depth 1, expanded, not the last child).
    geometry(1, &L, &C, &top, &bottom);
    int X = L + 20;
    EXPECT_EQ(grey, at(X + 6, C - 4)) << "box corner";
    EXPECT_EQ(grey, at(X + 14, C + 4)) << "box far corner";
    EXPECT_EQ(RGB(0, 0, 0), at(X + 10, C)) << "minus sign";
    EXPECT_NE(RGB(0, 0, 0), at(X + 10, C - 2)) << "no plus while expanded";
    EXPECT_NE(grey, at(L + 10, top + 1)) << "the root is the last root: no line at level 0";
    EXPECT_EQ(grey, at(X + 10, C + 6)) << "line down to the next sibling";
    EXPECT_EQ(grey, at(X + 17, C)) << "line to the text";
    // Row 2 (key 2, depth 2, last child of a non-last child): ancestor line at level 1.
    geometry(2, &L, &C, &top, &bottom);
    X = L + 40;
    EXPECT_EQ(grey, at(L + 10 + 20, C)) << "ancestor 1's line goes on";
    EXPECT_EQ(grey, at(X + 10, top + 1));
    EXPECT_NE(grey, at(X + 10, C + 3)) << "last child: no line below";
    // Text from X + 22: dark pixels begin no earlier.
    bool darkBefore = false;
    for (int x = L; x < X + 22; ++x)
        for (int y = top; y < bottom; ++y)
            darkBefore |= at(x, y) == RGB(0, 0, 0);
    EXPECT_FALSE(darkBefore);

    // A click on row 1's box collapses it; its hit area is offset by 2.
    geometry(1, &L, &C, &top, &bottom);
    X = L + 20;
    EXPECT_TRUE(tree.HitTestExpandBox(X + 5 + 2, C - 4));
    EXPECT_TRUE(tree.HitTestExpandBox(X + 13 + 2, C + 4));
    EXPECT_FALSE(tree.HitTestExpandBox(X + 4 + 2, C));
    EXPECT_FALSE(tree.HitTestExpandBox(X + 14 + 2, C));
    EXPECT_FALSE(tree.HitTestExpandBox(X + 8, C + 5));
    tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X + 10, C));
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(X + 10, C));
    EXPECT_EQ((std::vector<int>{0, 1, 3}), Rows(tree));

    // A click on a cell image notifies 1176 with the row, column, point and key.
    ASSERT_TRUE(tree.SetCellImages(3, 1, IDB_LISTKIT_STRIP, 16, 16, 0));
    tree.SetItemText(3, 1, "1:img");
    CRect cell;
    ASSERT_TRUE(tree.GetSubItemRect(2, 1, cell));
    const POINT click{cell.left + 7 + 8, (cell.top + cell.bottom) / 2};
    m_host.received.clear();
    tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y));
    ASSERT_EQ(1u, m_host.received.size());
    EXPECT_EQ(TLN_CELLIMAGECLICK, m_host.received[0].first);
    EXPECT_EQ(kListId, m_host.imageClick.hdr.idFrom);
    EXPECT_EQ(tree.m_hWnd, m_host.imageClick.hdr.hwndFrom);
    EXPECT_EQ(2, m_host.imageClick.iItem);
    EXPECT_EQ(1, m_host.imageClick.iSubItem);
    EXPECT_EQ(click.x, m_host.imageClick.ptAction.x);
    EXPECT_EQ(3, m_host.imageClick.lParam);
}

} // namespace
