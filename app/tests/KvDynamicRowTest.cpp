// One repair-order section from its template 185 in a test frame, bound to
// a section record and a recording page: the grid's sizes before and after
// sizing, row and section heights, child geometry, collapse and expand, the
// in-place edit with its keys, deleting, the context menu 193 with its
// enabling and commands, and the administrator gating. Screenshots of an
// expanded and a collapsed section are kept.
#include "MessageBoxScript.h"
#include "SettingsFixture.h"
#include "kvtesting/TestSupport.h"

#include "documents/KvDynamicRow.h"
#include "resource.h"

#include "kvui/CMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Equality compares the three fields, so a test can check a recorded entry against one built in
// braces. In the cases below reason 1 follows collapsing, 0 expanding and 2 a change in the number
// of items; for reason 2, deleting gives notify 1 and inserting gives notify 0.
struct Resized {
    int type, reason, notify;
    bool operator==(const Resized& o) const {
        return type == o.type && reason == o.reason && notify == o.notify;
    }
};

// The page: records what the section tells it and asks of it.
class RecordingPage : public IROViewerSite, public IROSectionPage {
public:
    void OnSectionModified(int type) override { modified.push_back(type); }
    void OnSectionResized(int type, int reason, int notify) override {
        resized.push_back({type, reason, notify});
    }
    void SaveSectionDefaults(int type) override { defaults.push_back(type); }
    void ChangeTechnician() override { ++technician; }
    void ModifyVehicle() override { ++vehicle; }
    void OnNoteDeleted(int, int) override {}
    void ClearHighlights() override { ++clears; }
    void SetActiveSection(CKvDynamicRow* s) override { active = s; }
    CKvDynamicRow* GetActiveSection() const override { return active; }
    void SetHighlightedSection(CKvDynamicRow* s) override { highlighted = s; }
    CKvDynamicRow* GetHighlightedSection() const override { return highlighted; }
    void EnsureVisible(CKvDynamicRow*, const RECT&, int) override {}
    void MoveToAdjacentSection(int direction) override { moves.push_back(direction); }
    void ScrollPage(int kind) override { scrolls.push_back(kind); }
    void OnSectionMouseWheel(const MSG&) override {}
    void RefreshDocumentTitle() override { ++titles; }
    void OpenWebPage(const CString& address) override { opened.push_back(address); }

    std::vector<int> modified, defaults, moves, scrolls;
    std::vector<Resized> resized;
    std::vector<CString> opened;
    int technician = 0, vehicle = 0, clears = 0, titles = 0;
    // Borrowed pointers, held just to answer the getters; the page never deletes a section.
    CKvDynamicRow* active = nullptr;
    CKvDynamicRow* highlighted = nullptr;
};

// The section with the context menu and the "Add New Item" answer played
// by the test, and the administrator flag set by it.
class TestRow : public CKvDynamicRow {
public:
    // The page goes in twice, once for each interface. Init gets no settings object here, which is
    // why administrator rights come from the admin flag unless a test calls Init again and sets
    // useSettings.
    explicit TestRow(RecordingPage& page) : CKvDynamicRow(&page, &page) {
        Init(&page, nullptr, nullptr);
    }
    // The widths the grid has when the section is first sized.
    void OnSize(UINT type, int cx, int cy) override {
        // The widths must be read before the base class handles the size, because sizing stretches
        // column 1. The negative start value limits this to the first usable size, and sizes that
        // come before the control exists or with a zero side are passed over.
        if (colWidthsAtInit[0] < 0 && Grid().m_hWnd && Grid().GetControlUnknown() && cx > 0 &&
            cy > 0) {
            try {
                colWidthsAtInit[0] = Grid().GetColWidth(0);
                colWidthsAtInit[1] = Grid().GetColWidth(1);
            } catch (const _com_error& e) {
                // A refusal by the grid is kept as a result code so that the exception does not
                // leave a window message handler. The base class still gets its size.
                sizeError = e.Error();
            }
        }
        CKvDynamicRow::OnSize(type, cx, cy);
    }

    struct MenuItem {
        UINT id;
        bool enabled, checked;
    };
    bool admin = false;
    int menusShown = 0;
    std::vector<MenuItem> menu;
    // The command sent as soon as the menu would have opened; 0 means the menu is recorded and
    // closed without a choice.
    UINT choose = 0;
    bool addOk = true;
    CString addName, addDescription;
    long colWidthsAtInit[2] = {-1, -1};
    HRESULT sizeError = S_OK;

protected:
    // No menu is put on the screen, which would block the test until someone closed it. The items
    // are copied first, because the CMenu belongs to the caller and the chosen command may change
    // the section.
    void TrackContextMenu(CMenu& m, POINT) override {
        ++menusShown;
        menu.clear();
        for (int i = 0; i < m.GetMenuItemCount(); ++i) {
            const UINT id = m.GetMenuItemID(i);
            const UINT state = m.GetMenuState(id, MF_BYCOMMAND);
            // An item counts as enabled when neither the greyed nor the disabled bit is set.
            menu.push_back(
                {id, (state & (MF_GRAYED | MF_DISABLED)) == 0, (state & MF_CHECKED) != 0});
        }
        // Sent and not posted, so the command has run by the time the right click returns to the
        // test. It is sent whether or not the menu lists it or has it enabled.
        if (choose)
            SendMessage(WM_COMMAND, choose, 0);
    }
    BOOL AskNewItem(CString& name, CString& description) override {
        name = addName;
        description = addDescription;
        return addOk;
    }
    BOOL IsAdministrator() const override {
        // With useSettings the real decision of the base class is tested; otherwise the flag
        // replaces it.
        return useSettings ? CKvDynamicRow::IsAdministrator() : admin;
    }

public:
    bool useSettings = false;
};

class Frame : public CWnd {
public:
    // A visible window is needed because the tests check IsWindowVisible on children, which is
    // false under a hidden parent. At 800 by 500 it leaves room for the default section width of
    // 700.
    Frame() {
        CreateEx(
            0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH))),
            "Section test", WS_POPUP | WS_VISIBLE | WS_CAPTION, CRect(20, 20, 820, 520), nullptr,
            0);
    }
    ~Frame() override {
        if (m_hWnd)
            DestroyWindow();
    }
};

// Items keep the order given, so the index in the list is the item index and the grid row that the
// tests use. The record owns its items; the caller owns the record.
std::unique_ptr<CROWInfo> MakeRecord(int type,
                                     std::vector<std::pair<const char*, const char*>> items) {
    auto record = std::make_unique<CROWInfo>();
    record->Type = type;
    for (const auto& [name, value] : items) {
        auto item = std::make_unique<CROWItem>();
        item->Name = name;
        item->Description = value;
        record->AppendItem(std::move(item));
    }
    return record;
}

// Holds one section with its record, page and frame. Make builds the section and waits for it, and
// the helpers below turn cells, keys and typing into what the section would receive from a user.
class Section : public ::testing::Test {
protected:
    // The asserts here leave Make only, not the calling test, which then goes on with an
    // unfinished section. A second Make in the same test needs TearDown first: assigning the new
    // record destroys the old one, which the old section is still bound to.
    void Make(int type, std::vector<std::pair<const char*, const char*>> items, int width = 700) {
        record = MakeRecord(type, std::move(items));
        row = std::make_unique<TestRow>(page);
        // The section gets a plain pointer, so the record has to outlive it. Binding comes before
        // creation and Reload, which fills the grid from the record.
        row->BindRecord(record.get());
        ASSERT_TRUE(row->CreateSection(&frame));
        ASSERT_TRUE(row->Reload());
        ::SetWindowPos(row->m_hWnd, nullptr, 0, 0, width, 200, SWP_NOZORDER | SWP_NOACTIVATE);
        // The height of 200 given above is provisional; this call replaces it with the one worked
        // out from the rows and the header.
        row->UpdateHeight();
        // Wait until the section, its grid and the grid's own window are shown and laid out.
        ASSERT_TRUE(kvtest::PumpUntil(
            [&] {
                RECT rc{};
                return ::IsWindowVisible(row->m_hWnd) && Control() &&
                       ::IsWindowVisible(Control()) && ::GetClientRect(Control(), &rc) &&
                       rc.right > 100;
            },
            20000));
        // Building the section may already have reported sizes or changes. Clearing these two
        // lists lets a test count just what it causes itself; the other lists and counters keep
        // their contents from one Make to the next.
        page.resized.clear();
        page.modified.clear();
    }
    // The section goes before the record it points to. Some tests also call this between two
    // sections; the later call by the framework then finds empty pointers and does nothing.
    void TearDown() override {
        row.reset();
        record.reset();
    }
    // The grid object is a host window, and the control's own window is its child. Mouse messages
    // have to go to that child to reach the control.
    HWND Control() const { return ::GetWindow(row->Grid().m_hWnd, GW_CHILD); }
    // A twip is 1/1440 inch, so at 96 dpi a column of 3000 twips is 3000 * 96 / 1440 = 200 pixels.
    // MulDiv rounds to the nearest pixel.
    int Px(long twips) const { return ::MulDiv(twips, row->GetDpiX(), 1440); }
    int Py(long twips) const { return ::MulDiv(twips, row->GetDpiY(), 1440); }
    // Screen coordinates are mapped into the section's client area; the count of 2 treats the
    // rectangle as two points, its top left and bottom right corners.
    RECT ChildRect(HWND child) const {
        RECT rc{};
        ::GetWindowRect(child, &rc);
        ::MapWindowPoints(nullptr, row->m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    // A click at the middle of a cell of the grid control.
    void Click(UINT down, UINT up, long r, long c) {
        CMSFlexGrid& g = row->Grid();
        int y = 0;
        // Every row is rounded to pixels by itself before adding; rounding the sum of the twips
        // once could drift from the drawn rows.
        for (long i = 0; i < r; ++i)
            y += Py(g.GetRowHeight(i));
        y += Py(g.GetRowHeight(r)) / 2;
        int x = 0;
        for (long i = 0; i < c; ++i)
            x += Px(g.GetColWidth(i));
        x += 10;
        ::SendMessage(Control(), down, 0, MAKELPARAM(x, y));
        ::SendMessage(Control(), up, 0, MAKELPARAM(x, y));
    }
    // The control gives the text of its current cell, so the current cell is moved and then put
    // back. Without that, a check of the text would disturb later checks of the current row or
    // column.
    CString Cell(long r, long c) {
        CMSFlexGrid& g = row->Grid();
        const long keepRow = g.GetRow(), keepCol = g.GetCol();
        g.SetRow(r);
        g.SetCol(c);
        CString text = g.GetText();
        g.SetRow(keepRow);
        g.SetCol(keepCol);
        return text;
    }
    // Calls the section's key handler directly, without keyboard focus or a message. The shift
    // value holds the control's bits: 1 for Shift, 2 for Ctrl. The handler gets the address of the
    // local copy, so a change it makes to the key is lost here.
    void Key(short key, short shift = 0) { row->OnGridKeyDown(&key, shift); }
    // Typing: the editor's whole text replaced as a user's keys would.
    void Type(const char* text) {
        row->Editor().SendMessage(EM_SETSEL, 0, -1);
        row->Editor().SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    }

    // The order matters: members are destroyed from the last to the first, so the section goes
    // before the record and page it points to, and the frame window goes last.
    Frame frame;
    RecordingPage page;
    std::unique_ptr<CROWInfo> record;
    std::unique_ptr<TestRow> row;
};

TEST_F(Section, GridSizesRowHeightsAndGeometry) {
    Make(kROWCustomer,
         {{"Name", "Bob Jones"}, {"Address", "12 Main St\r\nSpringfield\r\nUSA"}, {"Phone", ""}});
    CMSFlexGrid& g = row->Grid();
    // Widths in twips as they stood before the first sizing; column 1 no longer has its 12000 once
    // it has been fitted to the section, as checked further down.
    EXPECT_EQ(3000, row->colWidthsAtInit[0]);
    EXPECT_EQ(12000, row->colWidthsAtInit[1]);
    EXPECT_EQ(3, row->GetItemCount());
    EXPECT_EQ(3, g.GetRows());
    EXPECT_EQ(2, g.GetCols());
    // Without fixed rows, grid row n is item n of the record.
    EXPECT_EQ(0, g.GetFixedRows());

    const long m = g.GetRowHeightMin();
    ASSERT_GT(m, 0);
    EXPECT_EQ(m, g.GetRowHeight(0)) << "a one-line value";
    // Three lines take three minimum heights plus half of one. With a minimum of 240 twips that is
    // 720 + 120 = 840.
    EXPECT_EQ(3 * m + m / 2, g.GetRowHeight(1)) << "a three-line value";
    EXPECT_EQ(m, g.GetRowHeight(2)) << "an empty value";
    // The minimum row is cut down to whole pixels before it is multiplied. With 240 twips at 96
    // dpi: 16 pixels, times 4, plus 3 gives 67.
    EXPECT_EQ(static_cast<int>(m * row->GetDpiY() / 1440) * 4 + 3, row->GetHeaderHeight());

    // Column 1 fills the width beside the header and column 0.
    RECT client{};
    ::GetClientRect(row->m_hWnd, &client);
    const RECT header = ChildRect(row->ExpandedHeader().m_hWnd);
    const int headerWidth = header.right - header.left;
    // The column width is stored in twips, so converting it back to pixels may differ by one.
    EXPECT_NEAR(client.right - headerWidth - Px(3000), Px(g.GetColWidth(1)), 1);
    // The section's height: its rows plus 3.
    int rows = 0;
    for (long r = 0; r < 3; ++r)
        rows += Py(g.GetRowHeight(r));
    // With a minimum row of 240 twips at 96 dpi the rows take 16 + 56 + 16 = 88 pixels. Plus 3
    // that is 91, more than the header's 67, so here the rows decide the height.
    EXPECT_EQ(std::max(rows + 3, row->GetHeaderHeight()), client.bottom);

    // Children: the grid beside the header button, the summary line there
    // too, the bottom line at the foot.
    const RECT grid = ChildRect(g.m_hWnd);
    EXPECT_EQ(0, header.left);
    EXPECT_EQ(0, header.top);
    EXPECT_EQ(headerWidth, grid.left);
    EXPECT_EQ(-1, grid.top);
    EXPECT_EQ(client.right, grid.right);
    // The grid ends at the pixel row where the bottom line begins, so the two do not overlap.
    EXPECT_EQ(client.bottom - 2 - 1, grid.bottom);
    const RECT summary = ChildRect(row->SummaryLine().m_hWnd);
    EXPECT_EQ(headerWidth, summary.left);
    EXPECT_EQ(0, summary.top);
    // The summary line shares its place with the grid, so it must stay hidden while the section is
    // expanded.
    EXPECT_FALSE(row->SummaryLine().IsWindowVisible());
    const RECT line = ChildRect(::GetDlgItem(row->m_hWnd, IDC_ROW_BOTTOM_LINE));
    EXPECT_EQ(client.bottom - 3, line.top);
    EXPECT_EQ(client.right, line.right);
    EXPECT_EQ(L'B', Cell(0, 1)[0]);
    EXPECT_STREQ("Name", Cell(0, 0));
    kvtest::SaveCapture(kvtest::CaptureWindow(frame.m_hWnd), "section_expanded");

    // Collapsed: one summary line; the height follows the collapsed header.
    ::SendMessage(row->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_ROW_HEADER, BN_CLICKED),
                  reinterpret_cast<LPARAM>(row->ExpandedHeader().m_hWnd));
    ASSERT_FALSE(row->IsExpanded());
    EXPECT_TRUE(row->SummaryLine().IsWindowVisible());
    EXPECT_FALSE(g.IsWindowVisible());
    RECT collapsedHeader{}, now{};
    ::GetClientRect(row->CollapsedHeader().m_hWnd, &collapsedHeader);
    ::GetClientRect(row->m_hWnd, &now);
    // The collapsed section no longer depends on its rows: its height is the client height of the
    // collapsed header plus 2.
    EXPECT_EQ(collapsedHeader.bottom + 2, now.bottom);
    kvtest::SaveCapture(kvtest::CaptureWindow(frame.m_hWnd), "section_collapsed");
}

TEST_F(Section, NeverLowerThanFourMinimumRows) {
    // One row is far lower than the header: at 240 twips and 96 dpi, 16 + 3 = 19 pixels against
    // 67. The header's height must win, in the window as well as in HeightForWidth.
    Make(kROWRepairOrder, {{"RO Number", "1"}});
    RECT client{};
    ::GetClientRect(row->m_hWnd, &client);
    EXPECT_EQ(row->GetHeaderHeight(), client.bottom);
    EXPECT_EQ(row->GetHeaderHeight(), row->HeightForWidth(700));
}

TEST_F(Section, CollapseAndExpandByHeaderShiftEnterAndEnter) {
    Make(kROWCustomer, {{"Name", "Bob"}, {"Note", "two\r\nlines"}, {"Empty", ""}, {"City", "Ely"}});
    ::SendMessage(row->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_ROW_HEADER, BN_CLICKED),
                  reinterpret_cast<LPARAM>(row->ExpandedHeader().m_hWnd));
    EXPECT_FALSE(row->IsExpanded());
    EXPECT_FALSE(record->ExpandedState);
    // There are two blanks inside "two  lines" because the carriage return and the line feed each
    // become one. The empty value adds neither text nor a separating blank, so "lines" and "Ely"
    // are one blank apart.
    EXPECT_STREQ("Bob two  lines Ely", row->GetSummaryText())
        << "non-empty values joined by a blank, line breaks as blanks";
    EXPECT_STREQ("Bob two  lines Ely", row->SummaryLine().GetWindowText());
    ASSERT_EQ(1u, page.resized.size());
    EXPECT_EQ((Resized{kROWCustomer, 1, 0}), page.resized[0]);

    // Enter on the collapsed section expands it.
    MSG enter{row->SummaryLine().m_hWnd, WM_KEYDOWN, VK_RETURN, 0};
    EXPECT_TRUE(row->PreTranslateMessage(&enter));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return row->IsExpanded() != FALSE; }));
    EXPECT_TRUE(record->ExpandedState);
    EXPECT_EQ((Resized{kROWCustomer, 0, 0}), page.resized.back());
    EXPECT_TRUE(row->Grid().IsWindowVisible());

    // Shift+Enter on the grid collapses it again.
    Key(VK_RETURN, 1);
    EXPECT_FALSE(row->IsExpanded());
    EXPECT_FALSE(record->ExpandedState);
}

TEST_F(Section, EditingStoresCleanedTextAndMovesOn) {
    Make(kROWRepairOrder, {{"RO Number", "100"}, {"Odometer", "5"}, {"Writer", "Al"}});
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, 0, 1);
    ASSERT_TRUE(row->IsEditing()) << "a click on a value opens the editor";
    EXPECT_EQ(0, row->GetEditRow());
    EXPECT_TRUE(row->Editor().IsWindowVisible());
    const RECT editor = ChildRect(row->Editor().m_hWnd);
    const RECT header = ChildRect(row->ExpandedHeader().m_hWnd);
    EXPECT_EQ(header.right - header.left + Px(3000), editor.left) << "over the value cell";
    EXPECT_STREQ("100", row->Editor().GetWindowText());

    // Typing stores the cleaned text at once and tells the site.
    Type("  R\x01O-7 ");
    EXPECT_STREQ("R O-7", record->GetItemAt(0)->Description);
    // The record and the grid cell are both up to date while the editor is still open; storing
    // does not wait for the end of the edit.
    EXPECT_STREQ("R O-7", Cell(0, 1));
    ASSERT_FALSE(page.modified.empty());
    EXPECT_EQ(kROWRepairOrder, page.modified.back());
    EXPECT_GT(page.titles, 0) << "the Repair Order refreshes the document title";

    // Enter: stored, and the next row's value is edited.
    row->Editor().SendMessage(WM_CHAR, VK_RETURN, 1);
    EXPECT_TRUE(row->IsEditing());
    // The edit moved from row 0 to row 1 in the same column without closing in between.
    EXPECT_EQ(1, row->GetEditRow());
    EXPECT_STREQ("R O-7", record->GetItemAt(0)->Description);

    // Escape ends the edit keeping what was typed.
    Type("77");
    MSG escape{row->Editor().m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
    EXPECT_TRUE(row->PreTranslateMessage(&escape));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !row->IsEditing(); }));
    EXPECT_STREQ("77", record->GetItemAt(1)->Description);
    EXPECT_FALSE(row->Editor().IsWindowVisible());

    // Ctrl+Enter breaks the line inside the editor.
    row->Grid().SetRow(2);
    row->Grid().SetCol(1);
    row->BeginEdit();
    ASSERT_TRUE(row->IsEditing());
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // The high bit marks a key as down in this thread's keyboard table. Ctrl+Enter reaches an edit
    // control as the character 0x0A, and the table lets the editor's code find Ctrl held as well.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    row->Editor().SendMessage(WM_CHAR, 0x0A, 1);
    // Ctrl must be released again, or the plain Enter further down would still be taken with Ctrl
    // held.
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_NE(-1, row->Editor().GetWindowText().Find("\r\n"));

    // Enter on the last row ends the edit and moves to the next section.
    Type("Al B");
    row->Editor().SendMessage(WM_CHAR, VK_RETURN, 1);
    // The move to the neighbour may arrive through a posted message, so it is pumped for;
    // direction 1 means the next section and -1 the previous one.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !page.moves.empty(); }));
    EXPECT_EQ(1, page.moves.back());
    EXPECT_FALSE(row->IsEditing());
    EXPECT_STREQ("Al B", record->GetItemAt(2)->Description);
}

TEST_F(Section, EmptySectionsAndDeletingTheLastItem) {
    Make(kROWCustomer, {});
    // The grid keeps one blank row when the record is empty, so its row count must not be taken
    // for the item count.
    EXPECT_EQ(1, row->Grid().GetRows()) << "one empty row";
    EXPECT_EQ(0, row->GetItemCount());
    Key(VK_DELETE);
    row->DeleteCurrentItem(1);
    EXPECT_EQ(1, row->Grid().GetRows());
    EXPECT_TRUE(page.resized.empty()) << "nothing to delete";
    row->BeginEdit();
    EXPECT_FALSE(row->IsEditing()) << "no value to edit";

    // The first section has to go before Make replaces the record it is bound to.
    TearDown();
    Make(kROWCustomer, {{"Name", "Only"}});
    row->Grid().SetRow(0);
    Key(VK_DELETE);
    EXPECT_EQ(1, row->Grid().GetRows());
    EXPECT_STREQ("", Cell(0, 0));
    EXPECT_STREQ("", Cell(0, 1));
    // The item is gone from the record while the grid falls back to its blank row, as in the
    // section made without items.
    EXPECT_EQ(0, record->GetItemCount());
    EXPECT_EQ(0, row->GetItemCount());
    ASSERT_EQ(1u, page.resized.size());
    EXPECT_EQ((Resized{kROWCustomer, 2, 1}), page.resized[0]);
}

TEST_F(Section, ContextMenuEnablingAndCommands) {
    Make(kROWCustomer, {{"Name", "Bob"}, {"City", "Ely"}});
    // On a Customer section a user who is not an administrator gets no menu at all.
    row->admin = true;
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 1, 1);
    ASSERT_EQ(1, row->menusShown);
    EXPECT_EQ(1, row->Grid().GetRow()) << "the clicked row";
    EXPECT_EQ(1, row->GetHighlightRow());
    const std::vector<UINT> ids{ID_ROW_INSERT_BEFORE, ID_ROW_INSERT_AFTER, ID_ROW_INSERT_LAST,
                                ID_ROW_DELETE, ID_ROW_SAVE_SETTINGS};
    ASSERT_EQ(ids.size(), row->menu.size()) << "submenu 0";
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i], row->menu[i].id);
        EXPECT_TRUE(row->menu[i].enabled) << ids[i];
    }

    // Insert After through "Add New Item" with an empty value: placed after
    // the clicked row, and its value edit begins.
    row->addName = "Zip\tcode";
    row->addDescription = "";
    // With a command chosen, the next right click opens the menu, picks the command and runs it
    // before Click returns.
    row->choose = ID_ROW_INSERT_AFTER;
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 1);
    row->choose = 0;
    // The click was on row 0, so the new item gets index 1 and City moves from 1 to 2, in the
    // record and in the grid alike.
    ASSERT_EQ(3, record->GetItemCount());
    EXPECT_STREQ("Zip code", record->GetItemAt(1)->Name);
    EXPECT_STREQ("City", record->GetItemAt(2)->Name);
    EXPECT_STREQ("Zip code", Cell(1, 0));
    EXPECT_STREQ("City", Cell(2, 0));
    EXPECT_TRUE(row->IsEditing());
    EXPECT_EQ(1, row->GetEditRow());
    EXPECT_EQ((Resized{kROWCustomer, 2, 0}), page.resized.back());
    // Ends the edit that the insertion began, so that the check for no edit after Insert Last
    // starts from a closed editor.
    row->EndEdit();

    // Insert Last with a value: at the end, no edit.
    row->addName = "Last";
    row->addDescription = "value";
    row->choose = ID_ROW_INSERT_LAST;
    // The click is on row 0 again, yet the item goes to index 3: this command ignores the clicked
    // row.
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 1);
    row->choose = 0;
    ASSERT_EQ(4, record->GetItemCount());
    EXPECT_STREQ("Last", record->GetItemAt(3)->Name);
    EXPECT_FALSE(row->IsEditing());

    // "Save Settings" asks first; only Yes stores the defaults.
    kvtest::ScriptedMessageBoxes::Get().Reset({IDNO, IDYES});
    row->choose = ID_ROW_SAVE_SETTINGS;
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 1);
    EXPECT_TRUE(page.defaults.empty()) << "No";
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 1);
    row->choose = 0;
    ASSERT_EQ(1u, page.defaults.size());
    EXPECT_EQ(kROWCustomer, page.defaults[0]);
    const auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(2u, shown.size());
    EXPECT_NE(std::string::npos,
              shown[0].text.find("as the defaults for new diagnostic documents"));

    // Delete through the menu removes the clicked row's item.
    row->choose = ID_ROW_DELETE;
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 1);
    row->choose = 0;
    // Four items less Bob, who was in the clicked row 0; Zip code moves up to index 0.
    EXPECT_EQ(3, record->GetItemCount());
    EXPECT_STREQ("Zip code", record->GetItemAt(0)->Name);
}

TEST_F(Section, ContextMenuWithoutItemsOffersOnlyInsertLast) {
    // Symptoms opens its menu without administrator rights, and the admin flag is left false here,
    // so "Save Settings" is expected to be greyed along with the commands that need an item.
    Make(kROWSymptoms, {});
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 1);
    ASSERT_EQ(1, row->menusShown);
    for (const auto& item : row->menu) {
        const bool expected = item.id == ID_ROW_INSERT_LAST;
        EXPECT_EQ(expected, item.enabled) << item.id;
    }
}

// Keys on the grid: rows and columns within the section, its ends to the
// neighbouring sections (WM_USER+139), paging to the page.
TEST_F(Section, GridKeysMoveWithinAndBetweenSections) {
    Make(kROWCustomer, {{"Name", "Bob"}, {"City", "Ely"}});
    CMSFlexGrid& g = row->Grid();
    row->SelectCell(0, 0);
    Key(VK_UP);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !page.moves.empty(); }));
    EXPECT_EQ(-1, page.moves.back()) << "Up on the first row";
    // Up on the first row left the current cell in row 0, so Down arrives at row 1.
    Key(VK_DOWN);
    EXPECT_EQ(1, g.GetRow());
    EXPECT_EQ(1, row->GetHighlightRow());
    Key(VK_RETURN); // in column 0: as Down, and this is the last row
    ASSERT_TRUE(kvtest::PumpUntil([&] { return page.moves.size() >= 2; }));
    EXPECT_EQ(1, page.moves.back());
    Key(VK_TAB, 1); // Shift+Tab: up
    EXPECT_EQ(0, g.GetRow());
    Key(VK_RIGHT);
    EXPECT_EQ(1, g.GetCol());
    // Left and Right stay in their row: with two columns, Right from column 1 gives 0 and Left
    // from 0 gives 1.
    Key(VK_RIGHT);
    EXPECT_EQ(0, g.GetCol()) << "wraps to column 0";
    Key(VK_LEFT);
    EXPECT_EQ(1, g.GetCol()) << "wraps to the last column";
    // The kinds are 1 for a page up, 2 for a page down, 3 for the start and 4 for the end. Ctrl
    // with Page Up or Page Down asks for the same as Home or End.
    const struct {
        short key, shift;
        int kind;
    } pages[] = {{VK_NEXT, 0, 2}, {VK_PRIOR, 0, 1}, {VK_HOME, 0, 3},
                 {VK_END, 0, 4},  {VK_PRIOR, 2, 3}, {VK_NEXT, 2, 4}};
    for (const auto& p : pages) {
        Key(p.key, p.shift);
        ASSERT_FALSE(page.scrolls.empty());
        EXPECT_EQ(p.kind, page.scrolls.back()) << p.key << "/" << p.shift;
    }
    // Enter on a value begins its edit.
    row->SelectCell(1, 1);
    Key(VK_RETURN);
    EXPECT_TRUE(row->IsEditing());
    EXPECT_EQ(1, row->GetEditRow());
}

// Each type's submenu of menu 193: its commands in order.
TEST_F(Section, EachTypeGetsItsSubmenu) {
    const struct {
        int type;
        std::vector<UINT> ids;
    } cases[] = {
        {kROWCustomer,
         {ID_ROW_INSERT_BEFORE, ID_ROW_INSERT_AFTER, ID_ROW_INSERT_LAST, ID_ROW_DELETE,
          ID_ROW_SAVE_SETTINGS}},
        {kROWTechnician, {ID_ROW_CHANGE_TECHNICIAN, ID_ROW_SAVE_SETTINGS}},
        {kROWDezaveDire,
         {ID_ROW_OPEN, ID_ROW_INSERT_BEFORE, ID_ROW_INSERT_AFTER, ID_ROW_INSERT_LAST, ID_ROW_DELETE,
          ID_ROW_SAVE_SETTINGS}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        // A new section for each type also starts menusShown at 0, so the count of 1 belongs to
        // this click.
        Make(c.type, {{"Field", "value"}});
        row->admin = true;
        Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 1);
        ASSERT_EQ(1, row->menusShown);
        ASSERT_EQ(c.ids.size(), row->menu.size());
        for (size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(c.ids[i], row->menu[i].id);
        TearDown();
    }
}

TEST_F(Section, OpenAndTechnicianCommands) {
    Make(kROWTechnician, {{"Technician", "http://shop.example/page"}});
    // The Technician submenu checked in the previous test has no Open command, so the section is
    // pointed to another submenu before Open is played.
    row->SetSubmenuIndex(8);
    row->choose = ID_ROW_OPEN;
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 1);
    ASSERT_EQ(1u, page.opened.size());
    // The address passed to the page is the value of the clicked row.
    EXPECT_STREQ("http://shop.example/page", page.opened[0]);
    row->choose = 0;

    // A right click on a collapsed Technician section changes the technician.
    row->ToggleExpanded();
    ASSERT_FALSE(row->IsExpanded());
    ::SendMessage(row->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(1, page.technician);
    ::SendMessage(row->m_hWnd, WM_COMMAND, ID_ROW_CHANGE_TECHNICIAN_KEY, 0);
    // The keyboard command ends in the same page call as the right click, so the counter goes from
    // 1 to 2.
    EXPECT_EQ(2, page.technician);
}

// Not an administrator: no menu on Customer, Repair Order and Shop Info,
// Shop Info values read-only, "Save Settings" greyed elsewhere.
TEST_F(Section, AdministratorGating) {
    const struct {
        int type;
        bool admin, menu, editable;
    } cases[] = {
        {kROWCustomer, false, false, true},  {kROWRepairOrder, false, false, true},
        {kROWShopInfo, false, false, false}, {kROWSymptoms, false, true, true},
        {kROWTechnician, false, true, true}, {kROWCustomer, true, true, true},
        {kROWShopInfo, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " admin " << c.admin);
        Make(c.type, {{"Field", "value"}});
        // The flag is set after the section has been built, so the rights must be asked at the
        // time of the click and not kept from creation.
        row->admin = c.admin;
        Click(WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 1);
        // When no menu opened the recorded list is empty, so the check of "Save Settings" below
        // simply does not run.
        EXPECT_EQ(c.menu ? 1 : 0, row->menusShown);
        for (const auto& item : row->menu)
            if (item.id == ID_ROW_SAVE_SETTINGS)
                EXPECT_EQ(c.admin, item.enabled);
        Click(WM_LBUTTONDOWN, WM_LBUTTONUP, 0, 1);
        EXPECT_EQ(c.editable, row->IsEditing() != FALSE);
        row->EndEdit();
        TearDown();
    }
}

} // namespace

namespace {

// A grid call the grid refuses raises _com_error to the section's caller;
// the section and its record stay as they were. Events and commands that
// meet a refusal end quietly.
TEST_F(Section, GridRefusalsRaiseToTheCallerAndChangeNothing) {
    Make(kROWCustomer, {{"Name", "Bob"}, {"City", "Ely"}});
    // Cell (1,1) is the known starting point; the checks after each refusal expect to find the
    // grid still in row 1.
    row->Grid().SetRow(1);
    row->Grid().SetCol(1);
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"SelectCell past the rows", [&] { row->SelectCell(9, 1); }},
        {"SelectCell past the columns", [&] { row->SelectCell(0, 5); }},
        {"a column width of a missing column", [&] { row->Grid().SetColWidth(7, 100); }},
    };
    for (const auto& c : cases) {
        bool raised = false;
        try {
            c.call();
        } catch (const _com_error& e) {
            // The flag tells a missing exception apart from one with a wrong code: the result is
            // checked in the handler and the flag after it.
            raised = true;
            EXPECT_TRUE(FAILED(e.Error())) << c.what;
        }
        EXPECT_TRUE(raised) << c.what;
        EXPECT_EQ(2, row->GetItemCount()) << c.what;
        EXPECT_EQ(2, record->GetItemCount()) << c.what;
        EXPECT_EQ(2, row->Grid().GetRows()) << c.what;
        EXPECT_EQ(1, row->Grid().GetRow()) << c.what;
        EXPECT_STREQ("Ely", Cell(1, 1)) << c.what;
    }
    // A posted select-first and a key the grid cannot follow end quietly.
    ::SendMessage(row->m_hWnd, CKvDynamicRow::kSelectFirstMessage, 0, 0);
    Key(VK_RIGHT);
    EXPECT_EQ(2, record->GetItemCount());
}

} // namespace

namespace {

// The gating read from the program's settings object: the selected user's
// record decides; with no user selected nobody is an administrator.
class SectionWithSettings : public kvtest::SettingsTest {
protected:
    // The record lies under the user's number, which is also stored as its "User ID". In the test
    // below, the last value alone separates the administrator from the ordinary user.
    void StoreUser(long id, DWORD administrative) {
        const std::string key = Machine("Users\\" + std::to_string(id));
        kvtest::WriteString(key, "User Last Name", "Last" + std::to_string(id));
        kvtest::WriteString(key, "User First Name", "First");
        kvtest::WriteString(key, "User ID", std::to_string(id));
        kvtest::WriteDword(key, "User Administrative", administrative);
    }
    // Right click and left click on a value of a fresh section of the type.
    void Probe(int type, bool& menu, bool& edits, bool& saveEnabled) {
        Frame frame;
        RecordingPage page;
        auto record = MakeRecord(type, {{"Field", "value"}});
        TestRow row(page);
        // Replaces the Init without settings made by the constructor. Together with useSettings,
        // the base class then decides the rights from the settings object.
        row.Init(&page, settings.get(), nullptr);
        row.useSettings = true;
        row.BindRecord(record.get());
        ASSERT_TRUE(row.CreateSection(&frame));
        ASSERT_TRUE(row.Reload());
        ::SetWindowPos(row.m_hWnd, nullptr, 0, 0, 700, 200, SWP_NOZORDER | SWP_NOACTIVATE);
        HWND control = nullptr;
        ASSERT_TRUE(kvtest::PumpUntil(
            [&] {
                // Looked up anew on each try, because the control's window may not exist yet;
                // after the wait the variable holds the window that the clicks go to.
                control = ::GetWindow(row.Grid().m_hWnd, GW_CHILD);
                return control && ::IsWindowVisible(control);
            },
            20000));
        // 10 pixels into column 1, behind a column 0 of 3000 twips (x = 210 at 96 dpi), and 5
        // pixels down in the first row.
        const int x = ::MulDiv(3000, row.GetDpiX(), 1440) + 10, y = 5;
        ::SendMessage(control, WM_RBUTTONDOWN, 0, MAKELPARAM(x, y));
        ::SendMessage(control, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
        menu = row.menusShown > 0;
        // Stays false when no menu opened, so the caller can use this result only together with
        // menu.
        saveEnabled = false;
        for (const auto& item : row.menu)
            if (item.id == ID_ROW_SAVE_SETTINGS)
                saveEnabled = item.enabled;
        ::SendMessage(control, WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
        ::SendMessage(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        edits = row.IsEditing() != FALSE;
        row.EndEdit();
    }
};

TEST_F(SectionWithSettings, OnlyASelectedFlaggedUserIsAnAdministrator) {
    StoreUser(2, 1);
    StoreUser(3, 0);
    // User 0 stands for no selection, user 3 is stored without the administrator flag and user 2
    // with it. The expected results for 0 and 3 are the same on Shop Info and on Symptoms.
    const struct {
        long user;
        int type;
        bool menu, edits, save;
    } cases[] = {
        {0, kROWShopInfo, false, false, false}, {0, kROWCustomer, false, true, false},
        {0, kROWSymptoms, true, true, false},   {3, kROWShopInfo, false, false, false},
        {3, kROWSymptoms, true, true, false},   {2, kROWShopInfo, true, true, true},
        {2, kROWCustomer, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "user " << c.user << " type " << c.type);
        // The user is selected before Probe builds the section, so no section lives through a
        // change of user.
        settings->SetCurrentUser(c.user);
        bool menu = false, edits = false, save = false;
        Probe(c.type, menu, edits, save);
        EXPECT_EQ(c.menu, menu);
        EXPECT_EQ(c.edits, edits);
        if (menu)
            EXPECT_EQ(c.save, save);
    }
}

} // namespace
