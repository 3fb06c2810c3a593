// The custom list window: its columns and rows, repainting only the value
// boxes that changed, right clicks, units per row, and printing by pages.
#include "MeterTestSupport.h"

using namespace obdcontrol;

using namespace metertest;

namespace {

// The order of insertion fixes the row numbers the tests use: speed is row 0 and load row 1, until
// the unavailable lamp is shown and moves in between them as row 1.
struct ListScene : Scene {
    CDataItemList items;
    ListScene() {
        // Speed and load available; the lamp is not.
        items.Add(controller.ecus.Find(kEcuA), kSpeed, 1);
        items.Add(controller.ecus.Find(kEcuA), kLamp, 0);
        items.Add(controller.ecus.Find(kEcuA), kLoad, 1);
    }
};

TEST(CustomListWindow, ColumnsAndRowsFollowTheWidthAndTheShownItems) {
    ListScene scene;
    auto list = scene.List(scene.items, RECT{0, 0, 600, 400});
    const auto& c = list->ColumnEdges();
    // With a width of 600 the name box spans 10 to 315, the value box 325 to 500 and the unit box
    // 510 to 590. All edges but the first are measured from the right side, so extra width goes to
    // the name column.
    EXPECT_EQ(c.nameLeft, 10);
    EXPECT_EQ(c.nameRight, 600 - 285);
    EXPECT_EQ(c.valueLeft, 600 - 275);
    EXPECT_EQ(c.valueRight, 600 - 100);
    EXPECT_EQ(c.unitLeft, 600 - 90);
    EXPECT_EQ(c.unitRight, 600 - 10);
    ASSERT_EQ(list->Rows().size(), 2u) << "the unavailable item waits for Show All";
    EXPECT_EQ(list->Rows()[0].item->itemId, kSpeed);
    EXPECT_EQ(list->Rows()[1].item->itemId, kLoad);
    // Rows follow each other at a distance of 50 pixels, starting at 10: a box 40 pixels high and
    // a gap of 10.
    EXPECT_EQ(list->Rows()[0].top, 10);
    EXPECT_EQ(list->Rows()[1].top, 60);

    // Rebuild has to run after the setting is changed for the new row set to be checked.
    scene.controller.settings.showUnsupported = 1;
    list->Rebuild();
    ASSERT_EQ(list->Rows().size(), 3u);
    EXPECT_EQ(list->Rows()[1].item->itemId, kLamp);
    EXPECT_EQ(list->Rows()[2].top, 110);
    CDataItemList all;
    list->GetItems(all);
    EXPECT_EQ(all.Count(), 3u);

    scene.Frame({{kSpeed, Raw(42.0f)}, {kLoad, Raw(33.3f)}});
    list->UpdateData();
    reporttest::Capture shot = reporttest::CaptureClient(list->m_hWnd);
    reporttest::SaveCapture(shot, "meters_custom_list");
    // The first box starts at (10, 10), so (3, 3) shows the plain background.
    EXPECT_EQ(shot.At(3, 3), RGB(214, 211, 206));
    // Box takes a column and the top of a row, here the name box of the lamp at 60. The count
    // looks for pure red, so at least one text pixel must come out unblended.
    const RECT lampName = list->Box(0, 60);
    EXPECT_GT(
        shot.Count(RGB(255, 0, 0), lampName.left, lampName.top, lampName.right, lampName.bottom), 0)
        << "the unavailable row in red";
    const RECT speedName = list->Box(0, 10);
    EXPECT_EQ(shot.Count(RGB(255, 0, 0), speedName.left, speedName.top, speedName.right,
                         speedName.bottom),
              0);
}

TEST(CustomListWindow, OnlyValueBoxesWhoseValueChangedRepaint) {
    ListScene scene;
    auto list = scene.List(scene.items, RECT{0, 0, 600, 400});
    scene.Frame({{kSpeed, Raw(42.0f)}, {kLoad, Raw(33.3f)}});
    list->UpdateData();
    RECT update{};
    ASSERT_TRUE(::GetUpdateRect(list->m_hWnd, &update, FALSE));
    EXPECT_EQ(Text(update), Text(RECT{0, 0, 600, 400})) << "the first frame paints every row";
    ::UpdateWindow(list->m_hWnd);

    // The steps depend on their order, since each frame is compared with what the one before left
    // on show. Speed goes from 42 to 43 and stays there while load disappears, so the fourth
    // frame, equal to the third, must repaint nothing.
    const struct {
        const char* what;
        std::vector<std::pair<int, std::uint32_t>> frame;
        RECT update; // empty: nothing to repaint
    } steps[] = {
        {"nothing moved", {{kSpeed, Raw(42.0f)}, {kLoad, Raw(33.3f)}}, {}},
        {"speed moved", {{kSpeed, Raw(43.0f)}, {kLoad, Raw(33.3f)}}, list->Box(1, 10)},
        {"load lost its value", {{kSpeed, Raw(43.0f)}}, list->Box(1, 60)},
        {"load still without", {{kSpeed, Raw(43.0f)}}, {}},
    };
    for (const auto& s : steps) {
        scene.Frame(s.frame);
        list->UpdateData();
        RECT got{};
        // GetUpdateRect returns zero when nothing is invalid. The UpdateWindow call at the end of
        // each step empties the region again, so the next step sees just its own changes.
        const BOOL any = ::GetUpdateRect(list->m_hWnd, &got, FALSE);
        EXPECT_EQ(any != FALSE, !::IsRectEmpty(&s.update)) << s.what;
        if (any)
            EXPECT_EQ(Text(got), Text(s.update)) << s.what;
        ::UpdateWindow(list->m_hWnd);
    }
}

TEST(CustomListWindow, ARightClickInARowSelectsItElsewhereAsksForTheGeneralMenu) {
    ListScene scene;
    auto list = scene.List(scene.items, RECT{0, 0, 600, 400});
    // Row 0 covers y 10 to 50 and row 1 starts at 60, so y 55 falls in the gap, and y 60 shows
    // that the top edge itself does not count as a hit. In x, 320 lies between the name box ending
    // at 315 and the value box starting at 325. The misses come after hits, so they also prove
    // that a miss clears the earlier selection.
    const struct {
        const char* what;
        POINT at;
        UINT msg;
        LPARAM lParam;
        int selected;
    } clicks[] = {
        {"name box of row 0", {100, 30}, 1168, 65746, 0},
        {"value box of row 1", {400, 80}, 1168, 65746, 1},
        {"unit box of row 1", {550, 80}, 1168, 65746, 1},
        {"between two rows", {100, 55}, 1167, 0, -1},
        {"on a row's top edge", {100, 60}, 1167, 0, -1},
        {"between name and value box", {320, 30}, 1167, 0, -1},
        {"below the rows", {100, 300}, 1167, 0, -1},
    };
    for (const auto& c : clicks) {
        ::SendMessageW(list->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
        // A hit must post message 1168 with wParam 3 and a miss 1167 with zero parameters, and
        // exactly one message may result from either.
        const auto posted = TakePosted(list->m_hWnd);
        ASSERT_EQ(posted.size(), 1u) << c.what;
        EXPECT_EQ(posted[0].msg, c.msg) << c.what;
        EXPECT_EQ(posted[0].wParam, c.msg == 1168 ? 3u : 0u) << c.what;
        EXPECT_EQ(posted[0].lParam, c.lParam) << c.what;
        EXPECT_EQ(list->SelectedRow(), c.selected) << c.what;
        CDataItemList selected;
        list->GetSelectedItems(selected);
        EXPECT_EQ(selected.Count(), c.selected >= 0 ? 1u : 0u) << c.what;
    }
}

TEST(CustomListWindow, EachRowKeepsItsOwnUnit) {
    ListScene scene;
    auto list = scene.List(scene.items, RECT{0, 0, 600, 400});
    scene.Frame({{kSpeed, Raw(100.0f)}, {kLoad, Raw(33.3f)}});
    list->UpdateData();
    ::UpdateWindow(list->m_hWnd);

    // The load row has no alternatives; the speed row offers MPH.
    ::SendMessageW(list->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(100, 80));
    // The posted request is not of interest here; the click serves to select the row whose units
    // BuildContextMenu will offer.
    TakePosted(list->m_hWnd);
    Popup loadMenu;
    list->BuildContextMenu(loadMenu.menu.get());
    EXPECT_TRUE(loadMenu.Grayed(122));
    auto items = Popup::ItemsOf(loadMenu.Units());
    // The unit menu has three entries before the row's own alternatives. With no alternative, a
    // grayed placeholder takes index 3.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[3].text, L"<none>");
    EXPECT_TRUE(items[3].grayed);

    ::SendMessageW(list->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(100, 30));
    TakePosted(list->m_hWnd);
    Popup speedMenu;
    list->BuildContextMenu(speedMenu.menu.get());
    items = Popup::ItemsOf(speedMenu.Units());
    ASSERT_EQ(items.size(), 4u);
    // The command id is 149 and the item data is 13, the unit number. OnMenuCommand gets just the
    // menu and the id, and the speed item ends up with unit 13.
    EXPECT_EQ(items[3].id, 149u);
    EXPECT_EQ(items[3].data, 13u);
    list->OnMenuCommand(speedMenu.menu.get(), 149);
    EXPECT_EQ(scene.speed->currentUnit, 13);
    EXPECT_EQ(scene.load->currentUnit, 4);
    EXPECT_EQ(scene.controller.modified, 1);
    // Just x 325 to 590 and y 10 to 50 is pending: value and unit change together, while the name
    // box and the load row stay untouched.
    RECT update{};
    ASSERT_TRUE(::GetUpdateRect(list->m_hWnd, &update, FALSE));
    EXPECT_EQ(Text(update), Text(RECT{600 - 275, 10, 600 - 10, 50}))
        << "value to unit box of row 0";
    ::UpdateWindow(list->m_hWnd);
    // The right-clicked row without a selection: nothing to apply.
    ::SendMessageW(list->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(100, 300));
    TakePosted(list->m_hWnd);
    // The old speed menu still contains entry 149, but the click at y 300 cleared the selection,
    // so the count of modifications stays at 1.
    list->OnMenuCommand(speedMenu.menu.get(), 149);
    EXPECT_EQ(scene.controller.modified, 1);
    Popup none;
    list->BuildContextMenu(none.menu.get());
    EXPECT_EQ(Popup::ItemsOf(none.Units()).back().text, L"<none>");

    // The first call moves speed from unit 13 to 12 and reports a change; the second finds nothing
    // to do. Neither raises the modified count, unlike a unit picked from the menu.
    EXPECT_TRUE(list->SetUnitSystem(2));
    EXPECT_EQ(scene.speed->currentUnit, 12);
    EXPECT_FALSE(list->SetUnitSystem(2));
    EXPECT_EQ(scene.controller.modified, 1);
}

struct PrintedList {
    int bitmaps = 0;
    std::vector<int> heights;
};

// Collects the bitmap records of a metafile into the PrintedList passed through the last
// parameter. Returning 1 keeps the enumeration going; 0 would end it at the first record.
int CALLBACK Bitmaps(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
    if (r->iType == EMR_STRETCHDIBITS) {
        auto& out = *reinterpret_cast<PrintedList*>(p);
        ++out.bitmaps;
        // The source height is in bitmap pixels, so it does not depend on how far the picture was
        // scaled for the page.
        out.heights.push_back(reinterpret_cast<const EMRSTRETCHDIBITS*>(r)->cySrc);
    }
    return 1;
}

// A printer page of the given height in twips (y up) into a metafile whose
// reference is the screen: 1440 / LOGPIXELSY twips a pixel.
struct Page {
    // Neither start value is a result the tests expect, so an output that PrintPage fails to set
    // shows up: more is expected as -1 or 0, and used at -720 or below.
    short more = 99;
    int used = 0;
    PrintedList printed;
};

Page PrintOne(CCustomListFormatWnd& list, int page, int height) {
    HDC emf = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ::SetMapMode(emf, MM_TWIPS);
    // In MM_TWIPS y grows upwards, so the bottom is the smaller number: a height of 5000 puts it
    // at -5720.
    const RECT box{720, -720, 720 + 10000, -720 - height};
    Page out;
    EXPECT_EQ(list.PrintPage(emf, page, &box, 0, &out.more, &out.used), S_OK);
    // Closing ends the recording and gives up the DC; the handle it returns is needed for the
    // enumeration and must be deleted afterwards.
    HENHMETAFILE file = ::CloseEnhMetaFile(emf);
    ::EnumEnhMetaFile(nullptr, file, &Bitmaps, &out.printed, nullptr);
    ::DeleteEnhMetaFile(file);
    return out;
}

// The division drops any remainder: 96 dpi gives 15 twips and 144 dpi gives 10.
int TwipsPerPixel() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return 1440 / dpi;
}

TEST(CustomListWindow, PrintsRowsPageByPageAndRepeatsAPagePrintedAgain) {
    ListScene scene;
    scene.controller.settings.showUnsupported = 1;
    // Four entries for the same item of the second ECU become four separate rows, which with the
    // three of the scene makes seven: two full pages and one row left over.
    for (int i = 0; i < 4; ++i)
        scene.items.Add(scene.controller.ecus.Find(kEcuB), kSpeed, 1);
    auto list = scene.List(scene.items, RECT{0, 0, 600, 400});
    ASSERT_EQ(list->Rows().size(), 7u);
    scene.Frame({{kSpeed, Raw(42.0f)}, {kLoad, Raw(33.3f)}}, {{kSpeed, Raw(7.0f)}});
    list->UpdateData();
    const int row = TwipsPerPixel() * 50;
    // Three rows a page: (height - 10) / row truncated.
    const int height = 3 * row + 10 + row / 2;
    ASSERT_EQ(list->BeginPrint(), S_OK);
    const struct {
        int page, first, last;
        short more;
    } pages[] = {{1, 0, 2, -1}, {2, 3, 5, -1}, {3, 6, 6, 0}};
    for (const auto& p : pages) {
        const Page got = PrintOne(*list, p.page, height);
        EXPECT_EQ(got.more, p.more) << p.page;
        const auto& record = list->Pages().at(p.page);
        EXPECT_TRUE(record.valid);
        EXPECT_EQ(record.first, p.first) << p.page;
        EXPECT_EQ(record.last, p.last) << p.page;
        EXPECT_EQ(record.more, p.more) << p.page;
        ASSERT_EQ(got.printed.bitmaps, 1) << p.page;
        // A picture holds its rows at 50 pixels each plus 10 more: three rows give 2 * 50 + 60 =
        // 160, the single row of page 3 gives 60.
        EXPECT_EQ(got.printed.heights[0], (p.last - p.first) * 50 + 60) << p.page;
        EXPECT_LT(got.used, -720) << "the picture's bottom";
    }
    // Printed again (a preview, a reprint): the same rows, no new pagination.
    const Page again = PrintOne(*list, 2, height);
    EXPECT_EQ(again.more, -1);
    EXPECT_EQ(list->Pages().at(2).first, 3);
    EXPECT_EQ(list->Pages().size(), 3u);
    ASSERT_EQ(again.printed.heights.size(), 1u);
    EXPECT_EQ(again.printed.heights[0], 2 * 50 + 60);
    // Past the last row the list is finished.
    const Page after = PrintOne(*list, 4, height);
    EXPECT_EQ(after.more, 0);
    EXPECT_EQ(after.used, -720);
    EXPECT_EQ(after.printed.bitmaps, 0);
    EXPECT_EQ(list->EndPrint(), S_OK);
    // The page records last for one job; EndPrint clears them, so the next job starts its
    // pagination from nothing.
    EXPECT_TRUE(list->Pages().empty());
}

// The mended faults: a page lower than one row used to report "more" for
// ever, and a list without rows never set its used bottom.
TEST(CustomListWindow, APageTooSmallForARowStillEndsTheJobAndNoRowsFinishAtOnce) {
    ListScene scene;
    auto list = scene.List(scene.items, RECT{0, 0, 600, 400});
    scene.Frame({{kSpeed, Raw(42.0f)}, {kLoad, Raw(33.3f)}});
    list->UpdateData();
    ASSERT_EQ(list->Rows().size(), 2u);
    // At 96 dpi this is 300 twips against 750 for a row, so the page calculation alone gives zero
    // rows. One row must still be printed, reduced to fit.
    const int tiny = TwipsPerPixel() * 20; // under one row
    list->BeginPrint();
    int pages = 0;
    short more = -1;
    // The limit of 10 pages ends the loop even if more stays at -1, so a failure shows as a wrong
    // page count and not as a hang.
    for (int page = 1; more == -1 && page <= 10; ++page) {
        const Page got = PrintOne(*list, page, tiny);
        more = got.more;
        ++pages;
        ASSERT_EQ(got.printed.bitmaps, 1) << "one row, shrunk";
        EXPECT_EQ(got.printed.heights[0], 60);
        EXPECT_GE(got.used, -720 - tiny) << "inside the page";
    }
    EXPECT_EQ(more, 0);
    EXPECT_EQ(pages, 2) << "a row a page";
    list->EndPrint();

    CDataItemList empty;
    auto none = scene.List(empty, RECT{0, 0, 600, 400});
    // The page has ample room, so the result for page 1 comes from the empty list alone.
    none->BeginPrint();
    const Page got = PrintOne(*none, 1, 5000);
    EXPECT_EQ(got.more, 0);
    EXPECT_EQ(got.used, -720) << "used bottom = top";
    EXPECT_EQ(got.printed.bitmaps, 0);
    none->EndPrint();
}

TEST(CustomListWindow, CopiesItsRowsIntoAnotherDc) {
    ListScene scene;
    auto list = scene.List(scene.items, RECT{0, 0, 600, 200});
    scene.Frame({{kSpeed, Raw(42.0f)}, {kLoad, Raw(33.3f)}});
    list->UpdateData();
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC, because a new memory DC holds a monochrome bitmap and
    // a bitmap compatible with it would lose the colours checked below.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 700, 300);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    RECT all{0, 0, 700, 300};
    ::FillRect(mem, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // The offset moves the client origin to (50, 40). Pixel (52, 42) is then client pixel (2, 2),
    // while (20, 20) lies outside the copy and must stay white.
    EXPECT_TRUE(list->DrawTo(mem, 50, 40));
    EXPECT_EQ(::GetPixel(mem, 20, 20), RGB(255, 255, 255));
    EXPECT_EQ(::GetPixel(mem, 52, 42), RGB(214, 211, 206));
    // The sunken edge of the first row's name box.
    int dark = 0;
    // The name box starts at client (10, 10), which is (60, 50) here. Of the 240 pixels scanned
    // along that edge, more than 200 must differ from the background.
    for (int x = 60; x < 300; ++x)
        dark += ::GetPixel(mem, x, 40 + 10) != RGB(214, 211, 206);
    EXPECT_GT(dark, 200);
    ::SelectObject(mem, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
}

} // namespace
