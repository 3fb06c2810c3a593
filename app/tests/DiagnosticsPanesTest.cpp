// The diagnostics page's panes on the real page (template 160 with the real
// grid and the note control double): where the list, the two splitter bars,
// the record frame, the banner and the note control go for the layout
// values and the tool bar state, the splitter drags and their clamps, auto
// resize, the note column's stretch, the stored values taken and given
// back, the context menu's states and the list's help.
#include "MessageBoxScript.h"

#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/DiagnosticsInfoPage.h"
#include "resource.h"
#include "shell/KelvarinSettings.h"
#include "style/StylePresets.h"

#include "kvui/CMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The page is forced to this size, so the expected rectangles can be written as plain numbers.
constexpr int kPageWidth = 780;
constexpr int kPageHeight = 560;
// Unlike an empty rectangle at the origin, this cannot be mistaken for the place of a pane.
const CRect kHidden(-1, -1, -1, -1);
// Marks a control whose rectangle a case does not compare.
const CRect kAnySize(-2, -2, -2, -2);

// Takes every message waiting for this thread, whichever window it is for, and returns at once
// when there are none. Whatever the page does through posted messages can be checked only after
// this.
void Drain() {
    // The page lays itself out by posted messages; three rounds take the
    // ones that post further ones.
    for (int round = 0; round < 3; ++round) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

// Dots per inch of the screen, for turning the grid's measures into pixels: they are 1440 to the
// inch, so at 96 dpi one pixel is 15 units.
int Dpi(int index) {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, index);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

// Rectangles are compared as text, so that a failure prints the four edges.
std::string Show(const CRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// The tests fill this by position, so the order of the fields matters; {100, 80} sets the two
// heights and leaves the rest at their defaults. A width of -1 leaves the column at the page's own
// width, and an activeRecord of -1 selects no row.
struct Layout {
    int listHeight = 100;
    int notesHeight = 80;
    BOOL listVisible = TRUE;
    BOOL notesVisible = TRUE;
    int widths[5] = {-1, -1, -1, -1, -1};
    int activeRecord = -1;
};

// Runs the page inside this process, with a real document behind it and a visible window around
// it. Records added before MakePage are there when the page is built; later ones go through
// FileRecord, which also tells the page.
class DiagnosticsPanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The message box script is shared by the tests of the program, so what an earlier one
        // left is dropped.
        kvtest::ScriptedMessageBoxes::Get().Reset();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "Diagnostics panes",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10,
                                      1150, 650, nullptr, nullptr));
    }
    void TearDown() override {
        // The page is a child window of m_parent, so it goes before the parent's window is
        // destroyed.
        m_page.reset();
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }

    // A record with an empty stream: the list needs only its header.
    int AddRecord(double stamp) {
        kvcom::com_ptr<IStream> stream;
        EXPECT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
        CRecordItemInfo header;
        header.ProgID = "KvLinkController.KelvarinLinkController";
        header.RecordType = "Live Data";
        header.EquipmentID = "origin";
        header.Description = "note";
        header.TechnicianName = "Tech";
        header.RecordDataType = 1;
        header.State = kRecordNew;
        header.Timestamp = COleDateTime(stamp);
        const int id = m_document.AddRecordItem(header, stream);
        // Cleared whatever the add did to it, so the set-up never leaves the document marked as
        // changed.
        m_document.SetModifiedFlag(FALSE);
        return id;
    }
    void FileRecord(double stamp) {
        const int id = AddRecord(stamp);
        // Needs a page that MakePage has made; the document alone does not pass the new record on
        // here.
        m_page->OnRecordFiled(id, m_document.GetRecords().Find(id));
        Drain();
    }

    // The page as the view makes it: created, then given the stored values.
    CDiagnosticsInfoPage& MakePage(const Layout& layout, int toolbarState = 2,
                                   int width = kPageWidth) {
        // Set before the page exists, so that its first layout already uses this state.
        m_document.SetVerticalToolbarState(toolbarState);
        // The assignment builds the new page before it deletes an old one. Tests that make several
        // pages reset m_page in between, so that two never exist together.
        m_page = std::make_unique<CDiagnosticsInfoPage>(&m_document);
        EXPECT_TRUE(m_page->CreatePage(&m_parent));
        m_page->MoveWindow(0, 0, width, kPageHeight);
        m_page->ShowWindow(SW_SHOW);
        // SetLayout takes the values by position: 0 the list's height, 1 the notes' height, 2 to 6
        // the widths of columns 3 to 7, 7 the active row.
        int values[8] = {layout.listHeight, layout.notesHeight};
        for (int i = 0; i < 5; ++i)
            values[2 + i] = layout.widths[i];
        values[7] = layout.activeRecord;
        const BOOL visible[2] = {layout.listVisible, layout.notesVisible};
        m_page->SetLayout(values, visible);
        Drain();
        return *m_page;
    }
    CDiagnosticsInfo& List() { return m_page->GetList(); }

    // A child's rectangle in the page's client area; kHidden when hidden.
    CRect Child(int id) {
        HWND child = ::GetDlgItem(m_page->m_hWnd, id);
        // A window counts as visible only when all its parents are too, which is why the parent is
        // made visible and the page is shown.
        if (!child || !::IsWindowVisible(child))
            return kHidden;
        CRect r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, m_page->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Gives 0 for a hidden list, since all four edges of kHidden are equal.
    int ListHeight() { return Child(IDC_DIAGNOSTICS_LIST).Height(); }

    // A drag of a splitter bar with the mouse, as the page gets it.
    void Drag(int fromY, int toY) {
        ::SendMessage(m_page->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, fromY));
        // The move stops halfway, so the final place has to come from the release. toY may be
        // negative: -30 travels as a signed 16-bit value in the message.
        const int middle = (fromY + toY) / 2;
        ::SendMessage(m_page->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, middle));
        ::SendMessage(m_page->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, static_cast<short>(toY)));
        Drain();
    }
    // The popup is read while the local menu is alive. Without a popup the result has every bit
    // set, like the answer for an unknown item, but the test has failed by then.
    UINT MenuState(UINT id) {
        CMenu menu;
        CMenu* popup = m_page->MakeContextMenu(menu);
        EXPECT_NE(popup, nullptr);
        return popup ? popup->GetMenuState(id, MF_BYCOMMAND) : 0xFFFFFFFF;
    }
    bool AutoResizeChecked() { return (MenuState(ID_DIAGNOSTICS_AUTO_RESIZE) & MF_CHECKED) != 0; }

    // Declared first and so destroyed last: the page is built with a pointer to this document.
    CKelvarinDocArchDoc m_document;
    CWnd m_parent;
    std::unique_ptr<CDiagnosticsInfoPage> m_page;
};

TEST_F(DiagnosticsPanesTest, ThePanesTakeTheirPlacesFromTheLayoutValuesAndTheToolbarState) {
    const int b = kPageHeight; // the client's bottom
    // Each visible bar adds its own height: 4 below the list, 6 above the notes. With heights of
    // 100 and 80 the frame runs from 104 to 560 - 86 = 474, and the notes start at 480. A hidden
    // pane takes its bar along and the frame fills the space.
    const struct {
        const char* name;
        Layout layout;
        int state;
        // When the panes do not fit, each visible one gets 560 / 2 - 4 = 276. The list's bar then
        // ends at 280 while the notes' bar starts at 278, so no room is left for the frame and its
        // rectangle is not compared. A hidden pane is not resized into view: without notes the
        // frame runs from 280 to the bottom.
        CRect list, listBar, frame, notesBar, banner, notes;
    } cases[] = {
        {"both panes",
         {100, 80},
         2,
         {0, 0, 780, 100},
         {0, 100, 780, 104},
         {0, 104, 780, b - 86},
         {0, b - 86, 780, b - 80},
         {0, b - 80, 150, b},
         {150, b - 80, 780, b}},
        // Too high together: each visible pane gets half the height minus 4.
        {"list too high",
         {1000, 80},
         2,
         {0, 0, 780, 276},
         {0, 276, 780, 280},
         kAnySize,
         {0, b - 282, 780, b - 276},
         {0, b - 276, 150, b},
         {150, b - 276, 780, b}},
        {"list too high, no notes",
         {1000, 1000, TRUE, FALSE},
         2,
         {0, 0, 780, 276},
         {0, 276, 780, 280},
         {0, 280, 780, b},
         kHidden,
         kHidden,
         kHidden},
        {"no list, tool bar hidden",
         {100, 80, FALSE, TRUE},
         0,
         kHidden,
         kHidden,
         {0, 0, 780, b - 86},
         {0, b - 86, 780, b - 80},
         kHidden,
         {1, b - 80, 780, b}},
        {"tool bar minimized",
         {100, 80},
         1,
         {0, 0, 780, 100},
         {0, 100, 780, 104},
         {0, 104, 780, b - 86},
         {0, b - 86, 780, b - 80},
         {0, b - 80, 68, b},
         {68, b - 80, 780, b}},
        {"neither pane",
         {100, 80, FALSE, FALSE},
         2,
         kHidden,
         kHidden,
         {0, 0, 780, b},
         kHidden,
         kHidden,
         kHidden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakePage(c.layout, c.state);
        const std::pair<int, CRect> expected[] = {
            {IDC_DIAGNOSTICS_LIST, c.list},          {IDC_DIAGNOSTICS_LIST_SPLITTER, c.listBar},
            {IDC_DIAGNOSTICS_RECORD_FRAME, c.frame}, {IDC_DIAGNOSTICS_NOTES_SPLITTER, c.notesBar},
            {IDC_DIAGNOSTICS_BANNER, c.banner},      {IDC_DIAGNOSTICS_NOTES, c.notes}};
        for (const auto& [id, rect] : expected)
            if (rect != kAnySize)
                EXPECT_EQ(Show(Child(id)), Show(rect)) << "control " << id;
        EXPECT_EQ(m_page->IsShowingRecordList(), c.layout.listVisible);
        EXPECT_EQ(m_page->IsNoteMode(), c.layout.notesVisible);
        // The next case starts from a new page, so no height or visibility carries over.
        m_page.reset();
    }
}

TEST_F(DiagnosticsPanesTest, TheBannerFollowsTheToolbarWhenItChangesAndWritesItsTextOnlyWhenWide) {
    MakePage({100, 80}, 2);
    const int b = kPageHeight;
    const struct {
        int state;
        CRect banner, notes;
    } states[] = {{0, kHidden, {1, b - 80, 780, b}},
                  {1, {0, b - 80, 68, b}, {68, b - 80, 780, b}},
                  {2, {0, b - 80, 150, b}, {150, b - 80, 780, b}}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        m_document.SetVerticalToolbarState(s.state); // as the main frame tells every document
        // The page moves the banner and the notes through its message queue, so they are in place
        // only after this.
        Drain();
        EXPECT_EQ(Show(Child(IDC_DIAGNOSTICS_BANNER)), Show(s.banner));
        EXPECT_EQ(Show(Child(IDC_DIAGNOSTICS_NOTES)), Show(s.notes));
    }
    // Painted: the text colour shows only on a banner wider than 68 pixels.
    for (const int width : {68, 69, 150}) {
        // The widths 68 and 69 lie on either side of the limit; 68 is also the banner's width for
        // the minimized tool bar.
        SCOPED_TRACE(width);
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        // Made from the screen's DC, because a new memory DC holds a monochrome bitmap, and one
        // compatible with that would lose the colours counted below.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, 80);
        ::ReleaseDC(nullptr, screen);
        // Kept to be selected again before the clean-up, as a bitmap cannot be deleted while a DC
        // holds it.
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        const RECT area{0, 0, width, 80};
        CDiagnosticsBanner::Draw(dc, area);
        int text = 0, background = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF pixel = ::GetPixel(dc, x, y);
                // Only exact matches count; the blended edge pixels of smoothed letters add to
                // neither sum.
                text += pixel == GetBannerTextColor();
                background += pixel == GetBannerBackColor();
            }
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        // Shows that something was painted at all; otherwise a text count of 0 on the narrow
        // banner would prove nothing.
        EXPECT_GT(background, 0);
        if (width > 68)
            EXPECT_GT(text, 0);
        else
            EXPECT_EQ(text, 0);
    }
}

// Checks every neighbour of the moved bar as well, since the frame's edges, the other pane and the
// stored heights must all agree with the new place.
TEST_F(DiagnosticsPanesTest, DraggingASplitterSetsItsPaneWithinItsClamps) {
    const int b = kPageHeight;
    const struct {
        const char* name;
        int fromY, toY;
        // The list's height is the release point less 2, but at least 3: releasing at 4 would give
        // 2 and ends at 3. Its upper limit is 560 - 86 - 4 - 2 = 468, which leaves the frame 2
        // pixels. The notes' top is the release point plus 2: 400 gives 402. It goes no lower than
        // 558 and no higher than 100 + 4 + 6 = 110, directly below both bars.
        int listHeight, notesTop;
    } drags[] = {
        {"list bar down", 102, 200, 198, b - 80},
        {"list bar at the top + 4", 102, 4, 3, b - 80},
        {"list bar above the page", 102, -30, 3, b - 80},
        {"list bar onto the notes", 102, 550, b - 86 - 4 - 2, b - 80},
        {"notes bar up", b - 83, 400, 100, 402},
        {"notes bar at the bottom", b - 83, b - 1, 100, b - 2},
        {"notes bar onto the list", b - 83, 50, 100, 110},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.name);
        MakePage({100, 80});
        Drag(d.fromY, d.toY);
        EXPECT_EQ(ListHeight(), d.listHeight);
        EXPECT_EQ(Child(IDC_DIAGNOSTICS_NOTES).top, d.notesTop);
        EXPECT_EQ(Child(IDC_DIAGNOSTICS_LIST_SPLITTER).top, d.listHeight);
        EXPECT_EQ(Child(IDC_DIAGNOSTICS_RECORD_FRAME).top, d.listHeight + 4);
        EXPECT_EQ(Child(IDC_DIAGNOSTICS_RECORD_FRAME).bottom, d.notesTop - 6);
        // The mouse must be free again after the release, or later clicks would still go to the
        // page.
        EXPECT_EQ(::GetCapture(), nullptr);
        // The stored values follow.
        const CDiagnosticsLayoutValues values = m_page->GetLayout();
        EXPECT_EQ(values.listHeight, d.listHeight);
        // The notes are stored as a height and not as a position: a top at 402 gives 560 - 402 =
        // 158.
        EXPECT_EQ(values.notesHeight, b - d.notesTop);
        m_page.reset();
    }
    // Away from the bars a click drags nothing.
    MakePage({100, 80});
    // 300 lies in the frame's part of the page, between the bars at 100 to 104 and 474 to 480.
    Drag(300, 200);
    EXPECT_EQ(ListHeight(), 100);
}

TEST_F(DiagnosticsPanesTest, AListTooLowToShowItsSelectedRowStillLaysOut) {
    // Making the selected row visible in a pane that shows no row used to
    // step through the rows for ever.
    for (double stamp : {45000.25, 45000.50, 45000.75})
        AddRecord(stamp);
    // With three records, row 3 is the last one, the furthest from the top of the list.
    Layout stored;
    stored.activeRecord = 3;
    MakePage(stored);
    // Without a selected row the layout would have nothing to bring into view, and the rest would
    // prove nothing.
    ASSERT_EQ(List().GetSelectedRow(), 3);
    Drag(102, 4);
    EXPECT_EQ(ListHeight(), 3);
    ::SendMessage(m_page->m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
    // The size message lays the page out a second time with the list already too low, a path the
    // drag alone does not take.
    EXPECT_EQ(ListHeight(), 3);
    EXPECT_EQ(List().GetSelectedRow(), 3);
}

TEST_F(DiagnosticsPanesTest, AutoResizeFitsTheListToItsRowsUntilASplitterIsDragged) {
    AddRecord(45000.25);
    AddRecord(45000.50);
    MakePage({100, 80});
    EXPECT_FALSE(AutoResizeChecked());
    ::SendMessage(m_page->m_hWnd, WM_COMMAND, ID_DIAGNOSTICS_AUTO_RESIZE, 0);
    Drain();
    EXPECT_TRUE(AutoResizeChecked());
    const int twoRows = ListHeight();
    EXPECT_EQ(twoRows, List().GetListHeight());
    // The last row being visible shows that the height is enough for all of them without
    // scrolling.
    EXPECT_TRUE(List().GetRowIsVisible(List().GetRows() - 1));
    // The cell height is in 1440ths of an inch: 300 units at 96 dpi, for example, make 20 pixels.
    const int rowPixels = MulDiv(List().GetCellHeight(), Dpi(LOGPIXELSY), 1440);
    // A lower bound only, as borders and grid lines may add to the rows themselves.
    EXPECT_GE(twoRows, rowPixels * List().GetRows());
    // A record filed later grows the list by its row.
    FileRecord(45000.75);
    const int threeRows = ListHeight();
    // One pixel either way allows for rounding when the row's height is converted.
    EXPECT_GE(threeRows - twoRows, rowPixels - 1);
    EXPECT_LE(threeRows - twoRows, rowPixels + 1);
    EXPECT_TRUE(List().GetRowIsVisible(List().GetRows() - 1));
    // A drag turns it off: the next record leaves the height alone.
    Drag(threeRows + 2, 150);
    EXPECT_FALSE(AutoResizeChecked());
    // Released at 150, so 150 - 2 = 148, whatever height the rows had asked for.
    EXPECT_EQ(ListHeight(), 148);
    FileRecord(45001.00);
    EXPECT_EQ(ListHeight(), 148);
    // Turned on again, then off by the command: the height stays.
    ::SendMessage(m_page->m_hWnd, WM_COMMAND, ID_DIAGNOSTICS_AUTO_RESIZE, 0);
    Drain();
    EXPECT_EQ(ListHeight(), List().GetListHeight());
    // The fourth record was filed while auto resize was off; turning it on again has to count that
    // row too, so the list ends up higher than with three.
    EXPECT_GT(ListHeight(), threeRows);
}

TEST_F(DiagnosticsPanesTest, TheNoteColumnTakesTheRestOnlyWhenMoreThanItsWidthIsLeft) {
    // Which branch a width takes depends on the screen's resolution, so the test works out the
    // remaining space itself and does not assume that 780 is narrow and 1100 wide.
    for (const int width : {780, 1100}) {
        SCOPED_TRACE(width);
        MakePage({100, 80}, 2, width);
        long before = 0;
        // Columns 0 to 6 stand before the note column, which is column 7.
        for (long col = 0; col < 7; ++col)
            before += List().GetColWidth(col);
        const long rest = MulDiv(width, 1440, Dpi(LOGPIXELSX)) - before;
        // The note column grows only when more than its own 2500 is left. With exactly 2500 or
        // less it keeps that width.
        if (rest > 2500) {
            EXPECT_EQ(List().GetColWidth(7), rest);
            EXPECT_EQ(List().GetScrollBars(), 2);
        } else {
            EXPECT_EQ(List().GetColWidth(7), 2500);
            EXPECT_EQ(List().GetScrollBars(), 3);
        }
        m_page.reset();
    }
}

TEST_F(DiagnosticsPanesTest, StoredWidthsAndTheActiveRowAreTakenAndGivenBack) {
    for (double stamp : {45000.25, 45000.50, 45000.75})
        AddRecord(stamp);
    // The widths belong to columns 3 to 7 in this order. The -1 in the middle is not taken, so
    // column 5 keeps its 2500 and GetLayout returns 2500 for it, not -1. The list is hidden, yet
    // its height, widths and row are still taken.
    Layout stored{120, 90, FALSE, TRUE, {3000, 2000, -1, 1800, 2600}, 2};
    // At 96 dpi 500 pixels are 7500 units, less than the 9300 of columns 3 to 6 alone. Nothing is
    // left over, so column 7 keeps the stored 2600.
    MakePage(stored, 2, 500); // too narrow for the note column to stretch
    const long expectedWidths[5] = {3000, 2000, 2500, 1800, 2600};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(List().GetColWidth(3 + i), expectedWidths[i]) << "column " << 3 + i;
    EXPECT_EQ(List().GetSelectedRow(), 2);
    EXPECT_EQ(List().GetRowSel(), 2);
    const CDiagnosticsLayoutValues values = m_page->GetLayout();
    EXPECT_EQ(values.listHeight, 120);
    EXPECT_EQ(values.notesHeight, 90);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(values.columnWidths[i], expectedWidths[i]) << "column " << 3 + i;
    EXPECT_EQ(values.activeRecord, 2);
    // Hiding the list does not change the height given back: 120 is still there for when it is
    // shown again.
    EXPECT_FALSE(values.listVisible);
    EXPECT_TRUE(values.notesVisible);
    // A stored row beyond the list is not taken.
    m_page.reset();
    stored.activeRecord = 9;
    MakePage(stored, 2, 500);
    // There are only three records, so row 9 does not exist; no other row is selected in its
    // place.
    EXPECT_EQ(List().GetSelectedRow(), -1);
}

// Each toggle is checked in three places: the page's own state, the check mark in a newly made
// menu, and the rectangles of the panes.
TEST_F(DiagnosticsPanesTest, TheContextMenuShowsThePaneStatesAndItsCommandsToggleThem) {
    AddRecord(45000.25);
    MakePage({100, 80});
    EXPECT_EQ(MenuState(ID_VIEW_RECORDLIST) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(MenuState(ID_VIEW_RECORDNOTES) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(MenuState(ID_DIAGNOSTICS_AUTO_RESIZE) & MF_CHECKED, 0u);
    // No record's control is live: Delete Record is greyed, New Memo never is.
    EXPECT_NE(MenuState(ID_EDIT_DELETE_RECORD) & MF_GRAYED, 0u);
    EXPECT_EQ(MenuState(ID_DATA_MEMO) & (MF_GRAYED | MF_DISABLED), 0u);
    // The main view's notes request and the menu's list command.
    ::PostMessage(m_page->m_hWnd, WM_KV_SHOW_RECORD_NOTES, 0, 0);
    Drain();
    EXPECT_FALSE(m_page->IsNoteMode());
    EXPECT_EQ(MenuState(ID_VIEW_RECORDNOTES) & MF_CHECKED, 0u);
    EXPECT_EQ(Child(IDC_DIAGNOSTICS_NOTES), kHidden);
    // The frame takes over the space of the notes and of their bar, down to the page's bottom.
    EXPECT_EQ(Child(IDC_DIAGNOSTICS_RECORD_FRAME).bottom, kPageHeight);
    ::SendMessage(m_page->m_hWnd, WM_COMMAND, ID_VIEW_RECORDLIST, 0);
    Drain();
    EXPECT_FALSE(m_page->IsShowingRecordList());
    EXPECT_EQ(MenuState(ID_VIEW_RECORDLIST) & MF_CHECKED, 0u);
    EXPECT_EQ(Child(IDC_DIAGNOSTICS_LIST), kHidden);
    // Without the list and its bar the frame starts at the very top.
    EXPECT_EQ(Child(IDC_DIAGNOSTICS_RECORD_FRAME).top, 0);
    // Enter in the list asks the same as the list command: back again.
    ::PostMessage(m_page->m_hWnd, WM_KV_SHOW_RECORD_LIST, 1, 0);
    Drain();
    EXPECT_TRUE(m_page->IsShowingRecordList());
    // The height from before the list was hidden is used again.
    EXPECT_EQ(ListHeight(), 100);
}

TEST_F(DiagnosticsPanesTest, HelpOnTheListShowsTheTabsHelpTopic) {
    // Static, because the handler below is a lambda without captures and can reach no local
    // variable. It outlives the test, so it is cleared for a repeated run.
    static std::vector<std::string> messages;
    messages.clear();
    GetAppSettings()->SetMessageHandler([](LPCSTR text, UINT) {
        messages.emplace_back(text);
        return IDOK;
    });
    MakePage({100, 80});
    // The structure's first field is its own size; the rest starts as zero.
    HELPINFO help{sizeof help};
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = IDC_DIAGNOSTICS_LIST;
    help.hItemHandle = List().m_hWnd;
    // TRUE as the answer means that the help request was handled.
    EXPECT_EQ(::SendMessage(List().m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), TRUE);
    // The settings outlive this test, so the handler is taken out before the first assertion that
    // could leave the function.
    GetAppSettings()->SetMessageHandler(nullptr);
    // The test prefix has no help file: the topic's road ends in its message.
    ASSERT_EQ(messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves open what follows the blank line.
    EXPECT_EQ(messages[0].rfind("Cannot find the help file.  Installation is incomplete or invalid."
                                "\n\n",
                                0),
              0u)
        << messages[0];
}

} // namespace
