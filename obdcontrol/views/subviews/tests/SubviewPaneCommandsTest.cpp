// The pane's operations for the data view frame and the control: the
// Subviews menu, context menus, subview numbers of instance ids, the Current
// Data stand-ins, settings resets, the ECU columns' sort correction, export
// formats and the rendered image.
#include "Capture.h"
#include "PaneHost.h"

#include "CurrentDataSubview.h"
#include "kvcom/UniqueHandle.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

using namespace subviewtest;

namespace {

// A popup shaped like the control's "No Items Selection": Select ECUs, the
// Subviews submenu, Show All, Show Detail.
struct Popup {
    kvcom::unique_hmenu menu{::CreatePopupMenu()};
    // This handle is not owned here. Once it is appended as a popup, destroying the main menu
    // destroys it too, so a second owner would free it twice.
    HMENU subviews = ::CreatePopupMenu();
    Popup() {
        ::AppendMenuW(menu.get(), MF_STRING, ID_SELECT_ECUS, L"Select ECUs...");
        ::AppendMenuW(subviews, MF_STRING, ID_SUBVIEW_DTCS, L"old item");
        ::AppendMenuW(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(subviews), L"Subviews");
        ::AppendMenuW(menu.get(), MF_STRING, ID_SHOW_ALL, L"Show All");
        ::AppendMenuW(menu.get(), MF_STRING, ID_SHOW_DETAIL, L"Show Detail");
    }
    struct Item {
        UINT id;
        std::wstring text;
        bool checked;
        // Member-wise equality lets a test compare the whole submenu, with ids, texts, check marks
        // and order, in one step.
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> Subviews() const {
        std::vector<Item> items;
        for (int i = 0; i < ::GetMenuItemCount(subviews); ++i) {
            // Room for 63 characters and the terminator; a longer label would be cut.
            wchar_t text[64] = {};
            ::GetMenuStringW(subviews, i, text, 64, MF_BYPOSITION);
            items.push_back({::GetMenuItemID(subviews, i), text,
                             (::GetMenuState(subviews, i, MF_BYPOSITION) & MF_CHECKED) != 0});
        }
        return items;
    }
    // The id must be in the popup: GetMenuState answers -1 for an unknown one, which has the bit
    // set and would read as grayed. The same holds for Checked.
    bool Grayed(UINT id) const {
        return (::GetMenuState(menu.get(), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    bool Checked(UINT id) const {
        return (::GetMenuState(menu.get(), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
};

} // namespace

TEST(SubviewPaneCommands, SubviewsMenuListsTheApplicableSubviewsInMenuOrder) {
    PaneHost h;
    // This makes Drive Info applicable and has to be set before Create, which starts the data set.
    h.data.config.driveInfoDdps = {1};
    h.Create({3, 7});
    // Changing the setting after the pane exists is enough, because the menu takes its check marks
    // when it is built.
    h.controller.settings.showDetail = 1;
    Popup popup;
    h.pane->BuildSubviewsMenu(popup.menu.get());
    // No current-data items: 114 is missing; the health request's freeze
    // frames and drive information are listed.
    const std::vector<Popup::Item> expected{
        {113, L"DTCs", true},
        {32800, L"Freeze Frame", false},
        {115, L"Drive Info", false},
        {116, L"OBD Evaluations", false},
        {32799, L"Specific Results", false},
        {32801, L"O2S Results", false},
        {32802, L"In-Use Tracking", true},
    };
    EXPECT_EQ(popup.Subviews(), expected);
    EXPECT_TRUE(popup.Grayed(ID_SELECT_ECUS)) << "one ECU";
    EXPECT_TRUE(popup.Checked(ID_SHOW_DETAIL));
    EXPECT_FALSE(popup.Checked(ID_SHOW_ALL));

    // The same popup again, now with two ECUs.
    h.controller.ecus.Add(0x18, 1, 2, L"TCM");
    h.pane->BuildSubviewsMenu(popup.menu.get());
    EXPECT_FALSE(popup.Grayed(ID_SELECT_ECUS)) << "two ECUs";
    // An equal size after the second build shows that the submenu is emptied first; appending
    // would have doubled it.
    EXPECT_EQ(popup.Subviews().size(), expected.size()) << "filled afresh";
}

TEST(SubviewPaneCommands, MenuCommandsMapToSubviewNumbers) {
    // The numbers do not follow the order of the command ids: 32799 is subview 5, but 32800 is
    // subview 1. A command that belongs to no subview, such as 32803, gives -1.
    const std::vector<std::pair<UINT, int>> cases{{113, 3},   {32800, 1}, {114, 0},
                                                  {115, 2},   {116, 4},   {32799, 5},
                                                  {32801, 6}, {32802, 7}, {32803, -1}};
    for (const auto& [command, number] : cases)
        EXPECT_EQ(CSubviewPane::SubviewOfCommand(command), number) << command;
}

TEST(SubviewPaneCommands, InstanceIdsNameTheirSubviews) {
    PaneHost h;
    h.Create({3, 4, 6});
    for (const auto& e : h.pane->Entries())
        EXPECT_EQ(h.pane->GetSubviewNumber(e->instanceId), e->number);
    // An unknown instance id gives 0, which is also the number of the Current Data subview, so the
    // result alone does not tell the two apart.
    EXPECT_EQ(h.pane->GetSubviewNumber(999), 0);
    std::vector<int> formats;
    h.pane->GetExportFormats(formats);
    EXPECT_EQ(formats, (std::vector<int>{3, 5})) << "merged without duplicates";
}

// The Current Data stand-ins: one Freeze Frame subview per ECU included in
// the views, following the ECU selection; format requests change nothing,
// so nothing is marked modified.
TEST(SubviewPaneCommands, CurrentDataStandInsFollowTheEcuSelection) {
    PaneHost h;
    h.data.config.currentDataDdps = {12, 13};
    // The second ECU is added before Create so that the pane finds two ECUs when it makes its
    // subviews, and with them two Freeze Frame entries.
    h.controller.ecus.Add(0x18, 1, 2, L"TCM");
    h.Create({0, 1, 3});
    auto count = [&](int number) {
        int n = 0;
        for (const auto& e : h.pane->Entries())
            n += e->number == number;
        return n;
    };
    EXPECT_EQ(count(1), 2);
    EXPECT_EQ(count(0), 1);
    // Display order is not numeric: DTCs come first, then both Freeze Frames, and Current Data
    // last.
    EXPECT_EQ(h.Numbers(), (std::vector<int>{3, 1, 1, 0}));
    h.controller.ecus.Find(0x18)->includedInViews = 0;
    // Clearing the flag does nothing to the entries by itself; the resync removes the subview of
    // the deselected ECU, taking four entries down to three.
    h.pane->ResyncSubviews();
    EXPECT_EQ(count(1), 1);
    EXPECT_EQ(h.pane->Entries().size(), 3u);

    // SetFormat takes an instance id and not a subview number, so the id of the Current Data entry
    // is looked up first.
    int currentData = 0;
    for (const auto& e : h.pane->Entries())
        if (e->number == 0)
            currentData = e->instanceId;
    // The count is compared with its value at this point, so anything marked modified by the steps
    // above does not disturb the check.
    const int before = h.controller.modified;
    EXPECT_EQ(h.pane->SetFormat(CSubviewPane::Format::BarChart, currentData, 0), 0);
    EXPECT_EQ(h.pane->SetFormatAll(CSubviewPane::Format::Gauge), 0);
    EXPECT_EQ(h.pane->RestoreDefaultListAll(), 0);
    EXPECT_EQ(h.controller.modified, before);
    EXPECT_EQ(h.pane->SetFormat(CSubviewPane::Format::BarChart, 999, 0), 0) << "no such subview";
}

TEST(SubviewPaneCommands, ShowAllCreatesEveryApplicableSubview) {
    PaneHost h;
    h.Create({3});
    h.pane->ShowAllSubviews();
    // Drive Info (2) and Current Data (0) are missing because their DDP lists are empty here and
    // so they do not apply. Five subviews are added, yet the frame gets a single change notice.
    EXPECT_EQ(h.Numbers(), (std::vector<int>{3, 1, 4, 5, 6, 7}));
    Pump(50);
    EXPECT_EQ(h.frame.changed, 1);
}

TEST(SubviewPaneCommands, HidingTheEcuColumnOfThePrimaryKeyMovesTheSort) {
    struct Case {
        const char* what;
        int primary;
        int showId, showType;
        int expectedPrimary, expectedSecondary;
    };
    // Keys 1 and 2 are the ECU ID and ECU Type columns, and 3 is the first key after them. In the
    // first case the primary moves from 1 to 2, which was the secondary, so the secondary becomes
    // 3. With both columns hidden the primary is 3 and the secondary 0. In the last case the
    // hidden column is not the primary one, so both keys stay.
    const Case cases[] = {
        {"ECU ID hidden, ECU Type shown", 1, 0, 1, 2, 3},
        {"both hidden", 1, 0, 0, 3, 0},
        {"ECU Type hidden, ECU ID shown", 2, 1, 0, 1, 3},
        {"the primary column stays", 1, 1, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaneHost h;
        h.Create({3});
        CViewSettings& v = h.controller.settings;
        v.primarySortKey = c.primary;
        v.secondarySortKey = 2;
        // The first two directions differ on purpose: if a moved sort did not take its direction
        // along, the comparison below would fail.
        v.sortOrder = {1, 0, 1};
        v.showEcuIdColumn = c.showId;
        v.showEcuTypeColumn = c.showType;
        h.pane->OnEcuColumnsChanged();
        EXPECT_EQ(v.primarySortKey, c.expectedPrimary);
        EXPECT_EQ(v.secondarySortKey, c.expectedSecondary);
        // `sortOrder` is indexed by key minus 1. When the primary moves from 1 to 2, entry 1 must
        // end up equal to entry 0. A move to key 3 is left out of this check.
        if (c.expectedPrimary != c.primary && c.expectedPrimary != 3) {
            EXPECT_EQ(v.sortOrder[static_cast<size_t>(c.expectedPrimary - 1)],
                      v.sortOrder[static_cast<size_t>(c.primary - 1)]);
        }
    }
}

// The Vehicle Health subviews draw no image, so the pane has none to give.
TEST(SubviewPaneCommands, RenderImageFailsWithoutAnImage) {
    PaneHost h;
    h.Create({3, 4});
    VARIANT image;
    ::VariantInit(&image);
    EXPECT_EQ(h.pane->RenderImage(&image), E_FAIL);
    // On failure the variant stays as VariantInit left it, so there is nothing for the caller to
    // free.
    EXPECT_EQ(image.vt, VT_EMPTY);
    EXPECT_EQ(h.pane->RenderImage(nullptr), E_POINTER);
}

namespace {

// A pixel of a packed DIB of 24 or 32 bits, top row first.
COLORREF DibPixel(const BITMAPINFOHEADER& h, int x, int y) {
    // The pixels follow the header directly, as an uncompressed image of 24 or 32 bits needs no
    // colour table. `h` must therefore be the header inside the whole block and not a copy of it.
    const auto* bits = reinterpret_cast<const BYTE*>(&h) + h.biSize;
    // Rows are padded to a multiple of four bytes. A width of 5 at 24 bits has 120 bits; (120 +
    // 31) / 32 is 4, so the stride is 16 bytes for 15 bytes of pixels.
    const int stride = ((h.biWidth * h.biBitCount + 31) / 32) * 4;
    // A positive height means that the bottom row is stored first: with a height of 10, y = 0 is
    // found in stored row 9. A negative height stores the top row first.
    const int row = h.biHeight > 0 ? h.biHeight - 1 - y : y;
    const BYTE* p = bits + row * stride + x * (h.biBitCount / 8);
    // The bytes lie in the order blue, green, red.
    return RGB(p[2], p[1], p[0]);
}

} // namespace

// A Current Data subview with two bars: the pane's picture (export format
// 1) is a packed DIB as large as the subview's format windows, with the bars
// drawn in it as the screen shows them and the face colour, RGB(214, 211,
// 206), wherever no window stands.
TEST(SubviewPaneCommands, RenderImageGivesAPackedDibOfTheFormatWindowsOnTheFaceColour) {
    Controller controller;
    CannedData data;
    FrameStandIn frame;
    controller.ecus.Add(0x10, 1, 1, L"ECM");
    CEcuRecord* ecu = controller.ecus.Find(0x10);
    data.config.currentDataDdps = {1, 2, 3};
    data.Start(controller.ecus);
    for (int ddp : {1, 2, 3}) {
        auto info = std::make_unique<CFloatDdpInfo>();
        info->ddpNumber = ddp;
        info->shortName = (L"D" + std::to_wstring(ddp)).c_str();
        data.ds.AddDdpInfo(ddp, std::move(info));
    }
    CFormatItemLists& formats = data.ds.viewState.subviewState.currentDataFormats;
    // DDPs 1 and 2 become bars and DDP 3 goes to the standard list. Only the bars get format
    // windows, which is why two are expected later.
    formats.GetList(kFormatBarChart)->items.Add(ecu, 1, 1);
    formats.GetList(kFormatBarChart)->items.Add(ecu, 2, 1);
    formats.GetList(kFormatStandardList)->items.Add(ecu, 3, 1);
    // Starting the data set has switched the applicable subviews on, so the flags are cleared
    // after it and only Current Data is set again.
    data.ds.viewState.subviewState.subviewFlags.fill(0);
    data.ds.viewState.subviewState.subviewFlags[0] = 1;
    auto values = std::make_unique<CCurrentDataSet>(8);
    values->Add(1, 40);
    values->Add(2, 70);
    values->Add(3, 10);
    data.Add(100, 0x10, std::move(values));

    HWND top = ::CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                                 20, 20, 900, 600, nullptr, nullptr, nullptr, nullptr);
    RECT rc{};
    ::GetClientRect(top, &rc);
    auto pane = std::make_unique<CSubviewPane>(&frame, controller, data.config, data.ds, 0);
    pane->Create(top, rc, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    ::MoveWindow(pane->m_hWnd, 0, 0, rc.right, rc.bottom, TRUE);
    Pump(150);
    ASSERT_EQ(pane->Entries().size(), 1u);
    // The cast is sound because flag 0 is the only one set and the check above has made sure there
    // is exactly one entry.
    auto* subview = static_cast<CCurrentDataSubview*>(pane->Entries()[0]->subview.get());
    // Called directly so that the bars hold the frame's values, 40 and 70, before they are
    // captured.
    subview->UpdateData();
    Pump(50);
    ASSERT_EQ(subview->FormatWindows().size(), 2u) << "a window for each bar";
    struct Shown {
        RECT place;
        reporttest::Capture screen;
    };
    std::vector<Shown> shown;
    // The furthest right and bottom edges of the windows give the size expected of the picture.
    LONG right = 0, bottom = 0;
    for (const auto& w : subview->FormatWindows()) {
        // GetWindowPlacement needs the structure's size in its first field, hence the initialiser.
        WINDOWPLACEMENT wp{sizeof wp};
        ASSERT_TRUE(::GetWindowPlacement(w->m_hWnd, &wp));
        shown.push_back({wp.rcNormalPosition, reporttest::CaptureClient(w->m_hWnd)});
        right = std::max(right, wp.rcNormalPosition.right);
        bottom = std::max(bottom, wp.rcNormalPosition.bottom);
    }

    VARIANT image;
    ::VariantInit(&image);
    ASSERT_EQ(pane->RenderImage(&image), S_OK);
    ASSERT_EQ(image.vt, VT_I4);
    // The variant carries the global memory handle as a 32-bit integer, which is widened with its
    // sign before it becomes a handle again. The block belongs to the caller, which unlocks and
    // frees it at the end.
    HGLOBAL block = reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(image.lVal));
    const auto* dib = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(block));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->biWidth, right);
    // The sign only tells the row order, which DibPixel copes with, so either one is accepted
    // here.
    EXPECT_EQ(std::abs(dib->biHeight), bottom);
    // DibPixel reads three bytes for each pixel, so a lower depth has to stop the test before any
    // pixel is read.
    ASSERT_GE(dib->biBitCount, 24);
    EXPECT_EQ(dib->biCompression, static_cast<DWORD>(BI_RGB));
    // Each bar's window in its place, as the screen shows it; the rest the
    // face colour.
    std::vector<bool> covered(static_cast<size_t>(right) * bottom, false);
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.place.left);
        int same = 0, checked = 0, drawn = 0;
        for (int y = 0; y < s.place.bottom - s.place.top; ++y)
            for (int x = 0; x < s.place.right - s.place.left; ++x) {
                // Every pixel is marked as covered before the sampling skips any. Only one in nine
                // is compared, but the check of the remaining area needs the complete mask.
                covered[static_cast<size_t>(s.place.top + y) * right + s.place.left + x] = true;
                if (x % 3 || y % 3)
                    continue;
                ++checked;
                same += DibPixel(*dib, s.place.left + x, s.place.top + y) == s.screen.At(x, y);
                drawn += s.screen.At(x, y) != RGB(214, 211, 206);
            }
        // More than nine tenths of the samples must match, so a few differing pixels are
        // tolerated. `drawn` looks at the screen capture alone: without it, two plain areas of the
        // face colour would match and pass.
        EXPECT_GT(same, checked * 9 / 10) << "the bar's window as the screen shows it";
        EXPECT_GT(drawn, 100) << "the bar is drawn, not only the face colour";
    }
    int elsewhere = 0, face = 0;
    // Every second pixel in both directions is sampled outside the windows, and here no deviation
    // is allowed.
    for (LONG y = 0; y < bottom; y += 2)
        for (LONG x = 0; x < right; x += 2)
            if (!covered[static_cast<size_t>(y) * right + x]) {
                ++elsewhere;
                face += DibPixel(*dib, x, y) == RGB(214, 211, 206);
            }
    EXPECT_EQ(face, elsewhere) << "outside the windows only the face colour";
    ::GlobalUnlock(block);
    ::GlobalFree(block);
    ::DestroyWindow(pane->m_hWnd);
    // The pane's window is destroyed first, then its object, and the parent window last.
    pane.reset();
    ::DestroyWindow(top);
    Pump();
}
