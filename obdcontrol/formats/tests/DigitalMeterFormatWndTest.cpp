// The digital meter window: its boxes at their shares of the frame, the
// colours of title, minimum and maximum, unavailable and two-state items,
// its menu and request.
#include "MeterTestSupport.h"

using namespace obdcontrol;

using namespace metertest;

namespace {

// At 300 by 240, w is 280 and h is 220, which puts the title at 11,11 to 289,61, the value at
// 45,62 to 255,106 and the minimum at 24,142 to 108,175. The expected boxes are computed here in
// whole numbers, multiplying before dividing, so ComputeLayout has to truncate at the same places.
TEST(DigitalMeterWindow, BoxesStandAtTheirSharesOfTheFrame) {
    // The second size makes the truncation visible: w is 397, and 397 * 25 / 200 = 49.6 becomes
    // 49.
    const SIZE sizes[] = {{300, 240}, {417, 333}};
    for (const SIZE& s : sizes) {
        const DigitalMeterLayout l = CDigitalMeterFormatWnd::ComputeLayout(RECT{0, 0, s.cx, s.cy});
        const int w = s.cx - 20, h = s.cy - 20;
        EXPECT_EQ(Text(l.frame), Text(RECT{10, 10, s.cx - 10, s.cy - 10}));
        EXPECT_EQ(Text(l.title), Text(RECT{11, 11, s.cx - 11, 10 + h * 24 / 100 - 1}));
        // The value box takes 75 % of the width. 25 / 200 is half of the 25 % left over, so the
        // box stands centred, with 35 pixels on either side when w is 280.
        const int vx = 10 + w * 25 / 200, vy = 10 + h * 24 / 100;
        EXPECT_EQ(Text(l.value), Text(RECT{vx, vy, vx + w * 75 / 100, vy + h * 20 / 100}));
        const int my = 10 + h * 60 / 100;
        EXPECT_EQ(Text(l.minimum), Text(RECT{10 + w * 5 / 100, my, 10 + w * 5 / 100 + w * 30 / 100,
                                             my + h * 15 / 100}));
        // The maximum's right edge lies 5 % of the width left of the frame's.
        EXPECT_EQ(l.maximum.right, s.cx - 10 - w * 5 / 100);
        EXPECT_EQ(l.maximum.right - l.maximum.left, w * 30 / 100);
        EXPECT_EQ(l.maximum.top, my);
        // The unit band counts from the client top.
        EXPECT_EQ(Text(l.unit),
                  Text(RECT{10, h * 80 / 100, s.cx - 10, h * 80 / 100 + h * 15 / 100}));
    }
}

// The second group of values leaves the shown value at 88.0 but pulls the low end of the range
// down to 12.0. This gives the minimum and the maximum different texts to paint.
TEST(DigitalMeterWindow, PaintsTitleValueMinimumAndMaximumInTheirColours) {
    Scene scene;
    scene.Frame({{kSpeed, Raw(88.0f)}}, {{kSpeed, Raw(12.0f)}});
    auto meter = scene.Digital(kSpeed, RECT{0, 0, 360, 300});
    ASSERT_TRUE(meter->IsCreated());
    EXPECT_EQ(meter->GetValueText(), L"88.0");
    EXPECT_EQ(meter->GetRangeLowText(), L"12.0");
    EXPECT_EQ(meter->GetRangeHighText(), L"88.0");
    reporttest::Capture shot = reporttest::CaptureClient(meter->m_hWnd);
    reporttest::SaveCapture(shot, "meters_digital_meter");
    const DigitalMeterLayout& b = meter->Boxes();
    // Counts exact colour matches inside one box. The checks ask for more than zero, since the
    // number of text pixels depends on the font.
    auto count = [&](COLORREF c, const RECT& r) {
        return shot.Count(c, r.left, r.top, r.right, r.bottom);
    };
    // The frame starts at 10,10, so this pixel is plain background. The next two probes show a
    // black frame line two pixels thick.
    EXPECT_EQ(shot.At(3, 3), RGB(214, 211, 206));
    EXPECT_EQ(shot.At(10, 150), RGB(0, 0, 0));
    EXPECT_EQ(shot.At(11, 150), RGB(0, 0, 0));
    EXPECT_GT(count(RGB(29, 67, 109), b.title), 0) << "title";
    EXPECT_GT(count(RGB(29, 67, 109), b.unit), 0) << "unit";
    EXPECT_GT(count(RGB(0, 128, 0), b.minimum), 0) << "minimum in green";
    // No green in the maximum's box rules out swapped colours or a minimum text that spills over.
    EXPECT_EQ(count(RGB(0, 128, 0), b.maximum), 0);
    EXPECT_GT(count(RGB(255, 0, 0), b.maximum), 0) << "maximum in red";
    EXPECT_GT(count(RGB(0, 0, 0), b.value), 0) << "value text and box";
}

// The frame does carry 88 for the speed item, so N/A and the empty range texts come from the FALSE
// passed for availability and not from a lack of data.
TEST(DigitalMeterWindow, UnavailableShowsNAAndTwoStateShowsNoUnit) {
    Scene scene;
    scene.Frame({{kSpeed, Raw(88.0f)}, {kLamp, 1}});
    auto unavailable = scene.Digital(kSpeed, RECT{0, 0, 300, 240}, FALSE);
    EXPECT_EQ(unavailable->GetValueText(), L"N/A");
    EXPECT_EQ(unavailable->GetRangeLowText(), L"");
    EXPECT_EQ(unavailable->GetRangeHighText(), L"");
    auto lamp = scene.Digital(kLamp, RECT{300, 0, 600, 240}, TRUE, 195);
    EXPECT_EQ(lamp->GetValueText(), L"ON");
    reporttest::Capture shot = reporttest::CaptureClient(lamp->m_hWnd);
    const RECT& unit = lamp->Boxes().unit;
    // The unit is painted in this colour for a speed item. A count of zero in the same box
    // therefore means that no unit text was drawn.
    EXPECT_EQ(shot.Count(RGB(29, 67, 109), unit.left, unit.top, unit.right, unit.bottom), 0);
}

// At 300 by 240 the value, minimum and maximum boxes join to 24,62 to 276,175. The title ends at
// 61 and the unit starts at 176, so a repaint that touched either would enlarge the update
// rectangle and fail the comparison.
TEST(DigitalMeterWindow, OnlyTheValueAndRangeBoxesRepaintWhenTheValueMoves) {
    Scene scene;
    scene.Frame({{kSpeed, Raw(10.0f)}});
    auto meter = scene.Digital(kSpeed, RECT{0, 0, 300, 240});
    scene.Frame({{kSpeed, Raw(20.0f)}});
    meter->UpdateData();
    RECT update{};
    ASSERT_TRUE(::GetUpdateRect(meter->m_hWnd, &update, FALSE));
    const DigitalMeterLayout& b = meter->Boxes();
    RECT expected{};
    ::UnionRect(&expected, &b.value, &b.minimum);
    ::UnionRect(&expected, &expected, &b.maximum);
    EXPECT_EQ(Text(update), Text(expected));
    ::UpdateWindow(meter->m_hWnd);
    // The pending update was painted just before, which empties the update region. Without that,
    // the old rectangle would still be reported below and hide whether the equal value caused a
    // repaint.
    scene.Frame({{kSpeed, Raw(20.0f)}});
    meter->UpdateData();
    EXPECT_FALSE(::GetUpdateRect(meter->m_hWnd, &update, FALSE)) << "the same value again";
}

// The high word of the posted lParam is the window's kind and the low word its key: 4 and 199 give
// 0x000400C7. Command 124 is the one this window grays in the range 121 to 128.
TEST(DigitalMeterWindow, GraysItsOwnFormatAndAsksWithItsKind) {
    Scene scene;
    auto meter = scene.Digital(kSpeed, RECT{0, 0, 300, 240}, TRUE, 199);
    Popup popup;
    meter->BuildContextMenu(popup.menu.get());
    for (UINT id = 121; id <= 128; ++id)
        EXPECT_EQ(popup.Grayed(id), id == 124) << id;
    ::SendMessageW(meter->m_hWnd, WM_RBUTTONUP, 0, 0);
    const auto posted = TakePosted(meter->m_hWnd);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, (4 << 16) | 199);
    scene.Frame({{kSpeed, Raw(100.0f)}});
    meter->UpdateData();
    // The menu is built again before the command is sent, so that 149 stands for the unit
    // alternative offered now. 100 km/h then shows as 62.1 MPH, and the controller counts one
    // modification.
    meter->BuildContextMenu(popup.menu.get());
    meter->OnMenuCommand(popup.menu.get(), 149);
    EXPECT_EQ(meter->GetUnitText(), L"MPH");
    EXPECT_EQ(meter->GetValueText(), L"62.1");
    EXPECT_EQ(scene.controller.modified, 1);
}

// Collects the source height of each bitmap record into the vector passed through p, so the size
// of the vector is the number of pictures printed.
int CALLBACK CountBitmaps(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM p) {
    if (r->iType == EMR_STRETCHDIBITS)
        reinterpret_cast<std::vector<int>*>(p)->push_back(
            reinterpret_cast<const EMRSTRETCHDIBITS*>(r)->cySrc);
    // A nonzero result keeps the enumeration going. Zero would end it at the first record.
    return 1;
}

// At 96 pixels per inch a pixel is 15 twips, so the window's 240 rows need 3600. A box of 3700
// takes them whole. A box of 1500 either holds nothing and reports -1, or with shrinking is filled
// to its bottom.
TEST(DigitalMeterWindow, PrintsItsPictureIntoTheBoxOrLeavesItForTheNextPage) {
    Scene scene;
    scene.Frame({{kSpeed, Raw(88.0f)}});
    auto meter = scene.Digital(kSpeed, RECT{0, 0, 300, 240});
    HDC screen = ::GetDC(nullptr);
    const int twips = 1440 / ::GetDeviceCaps(screen, LOGPIXELSY); // a screen pixel
    ::ReleaseDC(nullptr, screen);
    const struct {
        const char* what;
        int boxHeight;
        short shrink;
        short state;
        int used; // below the top
        std::size_t pictures;
    } cases[] = {
        {"fits", 240 * twips + 100, 0, 0, 240 * twips, 1},
        {"too low, no shrinking", 100 * twips, 0, -1, 0, 0},
        {"too low, shrunk", 100 * twips, 1, 0, 100 * twips, 1},
    };
    for (const auto& c : cases) {
        HDC emf = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        ::SetMapMode(emf, MM_TWIPS);
        // In MM_TWIPS y grows upward, so the bottom is the top minus the height.
        const RECT box{0, -1000, 300 * twips, -1000 - c.boxHeight};
        // 99 is none of the expected states, so a call that left the result unwritten would show.
        short state = 99;
        int used = 0;
        EXPECT_EQ(meter->PrintPage(emf, 1, &box, c.shrink, &state, &used), S_OK) << c.what;
        EXPECT_EQ(state, c.state) << c.what;
        // The result is a y position and not a length: the fitting case ends at -1000 - 3600 =
        // -4600, and an unprinted page stays at the top, -1000.
        EXPECT_EQ(used, -1000 - c.used) << c.what;
        HENHMETAFILE file = ::CloseEnhMetaFile(emf);
        std::vector<int> heights;
        ::EnumEnhMetaFile(nullptr, file, &CountBitmaps, &heights, nullptr);
        ::DeleteEnhMetaFile(file);
        ASSERT_EQ(heights.size(), c.pictures) << c.what;
        // The source stays 240 rows high in the shrunk case too. The scaling lies in the
        // destination rectangle, and the window is not laid out anew at a smaller size.
        if (!heights.empty())
            EXPECT_EQ(heights[0], 240) << c.what;
    }
}

} // namespace
