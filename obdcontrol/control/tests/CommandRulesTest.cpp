// The rules of the item context menus and of the trigger setup.
#include "../CommandRules.h"
#include "../../views/include/TriggerSetupDialog.h"

#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"

#include <gtest/gtest.h>

using namespace obdcontrol;
using namespace obdcontrol::obdcommands;

// Kinds 0 to 2 choose by format. Format 0 gives 0 or 1 by the live flag, and formats 1, 5 and 7
// give 5 or 6. Format 6 gives 12 when not live, whether paused or not; when live it gives 6 while
// running and 13 when paused. Kind 3 ignores the format here and looks at the snaplist flag only
// when live (14 against 3), since both rows that are not live give 15. Kinds 4 to 7 have one fixed
// position each, and a kind outside 0 to 7 gives -1 instead of a menu position.
TEST(ItemPopupPosition, BySubviewKindFormatAndMode) {
    struct Case {
        std::int32_t kind, format;
        bool live, dtcSnaplist, paused;
        int position;
    } cases[] = {
        // Current data, freeze frame and drive information by format.
        {0, 0, false, false, false, 0},
        {0, 0, true, false, false, 1},
        {1, 1, false, false, false, 5},
        {2, 1, true, false, false, 6},
        {0, 5, false, false, false, 5},
        {0, 7, true, false, false, 6},
        {0, 6, false, false, false, 12},
        {0, 6, false, false, true, 12},
        {1, 6, true, false, false, 6},
        {2, 6, true, false, true, 13},
        // Trouble codes.
        {3, 0, true, true, false, 14},
        {3, 0, true, false, false, 3},
        {3, 0, false, true, false, 15},
        {3, 0, false, false, false, 15},
        // Readiness and in-use tracking; monitors and oxygen sensors.
        {4, 0, true, false, false, 3},
        {7, 6, false, false, false, 3},
        {5, 0, false, false, false, 2},
        {6, 6, true, false, true, 2},
        // No such subview.
        {8, 0, true, false, false, -1},
        {-1, 0, false, false, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemPopupPosition(c.kind, c.format, c.live, c.dtcSnaplist, c.paused), c.position)
            << "kind " << c.kind << " format " << c.format << " live " << c.live << " dtc "
            << c.dtcSnaplist << " paused " << c.paused;
}

// With the second argument true the results are 14 and 15, the same positions the trouble code
// rows give; with it false they are 3 and 4. The first argument picks within each pair.
TEST(ItemPopupPosition, ItemsSelection) {
    EXPECT_EQ(ItemsPopupPosition(false, false), 3);
    EXPECT_EQ(ItemsPopupPosition(true, false), 4);
    EXPECT_EQ(ItemsPopupPosition(true, true), 14);
    EXPECT_EQ(ItemsPopupPosition(false, true), 15);
}

// The low word is the item and the high word the format, so 0x0006002A splits into item 42 and
// format 6. A high word above 7 counts as format 0 and is not masked down: 0xFFFF0003 gives 0,
// where keeping the low three bits would give 7.
TEST(ItemPopupPosition, RequestBits) {
    struct Case {
        std::uint32_t lParam;
        std::uint16_t item;
        std::int32_t format;
    } cases[] = {
        {0x00000000, 0, 0}, {0x0006002A, 42, 6}, {0x0007FFFF, 0xFFFF, 7},
        {0x00080005, 5, 0}, {0xFFFF0003, 3, 0},  {0x00010000, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemOfRequest(c.lParam), c.item) << std::hex << c.lParam;
        EXPECT_EQ(FormatKindOfRequest(c.lParam), c.format) << std::hex << c.lParam;
    }
}

// Both functions round halves up, so 50% of 5 is 2.5 and gives 3. They differ at the top: frames
// stop at total - 1, seconds may reach the total. So 100% of 3 gives 2 frames but 3 seconds, and
// 50% of 1 rounds to 1 second but stays at 0 frames.
TEST(TriggerRounding, AfterTheTrigger) {
    struct Case {
        std::int32_t percent, total, frames, seconds;
    } cases[] = {
        {50, 100, 50, 50},
        {100, 100, 99, 100},
        {0, 100, 0, 0},
        {25, 3, 1, 1},
        {50, 3, 2, 2},
        {50, 5, 3, 3},
        {49, 5, 2, 2},
        {99, 100, 99, 99},
        {100, 3, 2, 3},
        {50, 1, 0, 1},
        {30, 25000, 7500, 7500},
        {15, 30, 5, 5},
        {83, 900, 747, 747},
        // Exact halves that 0.01 as a binary fraction would round down.
        {29, 50, 15, 15},
        {58, 25, 15, 15},
        {29, 750, 218, 218},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FramesAfterTrigger(c.percent, c.total), c.frames)
            << c.percent << "% of " << c.total << " frames";
        EXPECT_EQ(SecondsAfterTrigger(c.percent, c.total), c.seconds)
            << c.percent << "% of " << c.total << " s";
    }
}

// The letter sets the top two bits, P 0x0000, C 0x4000, B 0x8000 and U 0xC000, so U3FFF becomes
// 0xFFFF. After a $ the four hex digits are taken as they stand. Codes may follow each other with
// no separator, but a trailing comma, a blank text, the code zero or one bad piece anywhere fails
// the whole list.
TEST(TriggerSetup, ParsesTroubleCodeLists) {
    struct Case {
        const wchar_t* text;
        bool ok;
        std::vector<std::uint16_t> codes;
    } cases[] = {
        {L"P0301, p0302 $1234", true, {0x0301, 0x0302, 0x1234}},
        {L"  C0123\t", true, {0x4123}},
        {L"B0001U3FFF", true, {0x8001, 0xFFFF}},
        {L"P0301,", false, {}},
        {L"P0", false, {}},
        {L"P0000", false, {}},
        {L"X1234", false, {}},
        {L"PC123", false, {}},
        // The letter takes the top two bits: a first digit above 3 would
        // watch another letter's code.
        {L"P4301", false, {}},
        {L"PB123", false, {}},
        {L"U4000", false, {}},
        {L"C3FFF", true, {0x7FFF}},
        {L"$C123", true, {0xC123}},
        {L"   ", false, {}},
        {L"P0301 x", false, {}},
    };
    for (const Case& c : cases) {
        // The 7 already in the vector shows that a successful parse replaces the old contents;
        // appending would leave it in front and fail the comparison.
        std::vector<std::uint16_t> codes{7};
        const bool ok = CTriggerSetupDlg::ParseDtcList(c.text, codes);
        EXPECT_EQ(ok, c.ok) << std::string(c.text, c.text + std::wcslen(c.text));
        // The vector is compared only after success, so this test settles nothing about what it
        // holds after a failed parse.
        if (c.ok) {
            EXPECT_EQ(codes, c.codes);
        }
    }
}

namespace {

// The views show the chosen ECUs, and only a real change counts as one.
TEST(EcuSelection, TheViewsShowTheChosenEcusAndOnlyAChangeCounts) {
    // The chosen ids are the complete new selection, not a list of changes: with all three shown,
    // choosing 0x7E8 and 0x7EA hides 0x7E9. An id that is not in the list, such as 0x7E0, neither
    // adds an ECU nor counts as a change.
    const struct {
        const char* name;
        std::vector<int> shown; // 1: shown before, per ECU 0x7E8, 0x7E9, 0x7EA
        std::vector<std::int32_t> chosen;
        std::vector<int> after;
        bool changed;
    } cases[] = {
        {"all stay", {1, 1, 1}, {0x7E8, 0x7E9, 0x7EA}, {1, 1, 1}, false},
        {"one left out", {1, 1, 1}, {0x7E8, 0x7EA}, {1, 0, 1}, true},
        {"one taken back", {1, 0, 1}, {0x7E8, 0x7E9, 0x7EA}, {1, 1, 1}, true},
        {"none chosen", {1, 1, 0}, {}, {0, 0, 0}, true},
        {"an unknown id chosen", {0, 0, 0}, {0x7E0}, {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        obdcontrol::CEcuList ecus;
        const std::uint32_t ids[] = {0x7E8, 0x7E9, 0x7EA};
        for (int i = 0; i < 3; ++i) {
            ecus.Add(ids[i], 2, 1, CWString(L"ECU"));
            // The flag is set for each ECU before the call because the expected return value
            // depends on the state before it as much as on the choice.
            ecus.Find(ids[i])->includedInViews = c.shown[i];
        }
        EXPECT_EQ(obdcontrol::obdcommands::ApplyEcuSelection(ecus, c.chosen), c.changed);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ecus.Find(ids[i])->includedInViews, c.after[i]) << std::hex << ids[i];
    }
}

} // namespace
