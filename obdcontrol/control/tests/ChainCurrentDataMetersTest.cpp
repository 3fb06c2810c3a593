// Rows of the Current Data subview's Standard List moved by the control's
// context menu into the meter formats on the real chain.
#include "ChainCurrentDataFixture.h"

using namespace obdtest;
using namespace obdtest::currentdata;

#include "Capture.h"

namespace {

struct Kind {
    WORD command;
    const char* name;
    int from; // -1: a moving row of the list; else the window made at that step
};

std::vector<std::wstring> Alternatives(const OpenMenu& m) {
    return m.units.size() > 3 ? std::vector<std::wstring>(m.units.begin() + 3, m.units.end())
                              : std::vector<std::wstring>{};
}

std::string Joined(const std::vector<std::wstring>& texts) {
    std::string out;
    for (const auto& t : texts)
        out += "[" + Narrow(t) + "]";
    return out;
}

class ChainMeters : public ChainCurrentData {
protected:
    HWND WindowOfKind(HWND sv, WORD command) {
        for (HWND w : FormatWindowsOf(sv)) {
            RECT wr{};
            ::GetClientRect(w, &wr);
            if (RightClick(w, MAKELPARAM(wr.right / 2, 25)) && OpenMenu::Current().Grayed(command))
                return w;
        }
        return nullptr;
    }
};

// Each meter kind in turn: a vehicle speed (a value the simulated car
// changes) moves from the list into a bar by the list's popup, then from
// each window's own popup into a gauge, a digital meter and the custom list.
// Each new window's picture follows its value; its popup grays its own kind
// and offers the other unit of its parameter, which the unit systems switch
// and the item's own unit choice changes.
TEST_F(ChainMeters, RowsMoveIntoEachMeterKindAndFollowTheirValues) {
    RunSnaplist();
    if (HasFatalFailure())
        return;
    const Kind kinds[] = {{123, "bar_chart", -1},
                          {126, "gauge", 0},
                          {124, "digital_meter", 1},
                          {122, "custom_list", 2}};
    std::vector<HWND> made; // by step: the window of that step's kind, if any
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        HWND sv = CurrentDataSubview();
        ASSERT_NE(sv, nullptr);
        if (k.from < 0) {
            HWND list = ListOf(sv);
            ASSERT_NE(list, nullptr);
            int y = 0;
            ASSERT_TRUE(PumpUntil([&] { return MovingRow(list, &y); }, 30000));
            const LPARAM row = MAKELPARAM(40, y);
            ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, row);
            ::SendMessageW(list, WM_LBUTTONUP, 0, row);
            ASSERT_TRUE(RightClick(list, row));
            const OpenMenu& listMenu = OpenMenu::Current();
            ASSERT_TRUE(listMenu.opened);
            ASSERT_EQ(listMenu.formats.size(), 8u) << "Data Format at position 6";
            EXPECT_TRUE(listMenu.Grayed(121)) << "the list's own format";
            EXPECT_FALSE(listMenu.Grayed(k.command));
            ASSERT_EQ(listMenu.units.size(), 4u) << "Change Units at position 7";
            EXPECT_EQ(listMenu.units[0], L"English");
            EXPECT_EQ(listMenu.units[1], L"Metric");
            EXPECT_EQ(listMenu.units[3], L"Km/h") << "the speed's other unit";
        } else {
            HWND source = made[static_cast<size_t>(k.from)];
            ASSERT_NE(source, nullptr);
            RECT src{};
            ::GetClientRect(source, &src);
            ASSERT_TRUE(RightClick(source, MAKELPARAM(src.right / 2, 25)));
            EXPECT_FALSE(OpenMenu::Current().Grayed(k.command));
        }
        // A move from a window keeps the count; the windows are made anew.
        const std::vector<HWND> before = FormatWindowsOf(sv);
        const size_t windows = before.size() + (k.from < 0 ? 1 : 0);
        Command(k.command);
        ASSERT_TRUE(PumpUntil(
            [&] {
                sv = CurrentDataSubview();
                return sv && FormatWindowsOf(sv).size() == windows && FormatWindowsOf(sv) != before;
            },
            20000));
        Pump();
        sv = CurrentDataSubview();
        made.clear();
        for (const Kind& e : kinds)
            made.push_back(WindowOfKind(sv, e.command));
        HWND fresh = made[static_cast<size_t>(&k - kinds)];
        ASSERT_NE(fresh, nullptr);
        if (k.from >= 0) {
            EXPECT_EQ(made[static_cast<size_t>(k.from)], nullptr) << "the item left its window";
        }
        // The window's picture follows the value.
        const std::vector<COLORREF> first = PixelsOf(fresh);
        EXPECT_TRUE(PumpUntil([&] { return PixelsOf(fresh) != first; }, 30000));
        reporttest::SaveCapture(reporttest::CaptureClient(sv),
                                std::string("chain_currentdata_") + k.name);

        RECT rc{};
        ::GetClientRect(fresh, &rc);
        const LPARAM at = MAKELPARAM(rc.right / 2, 25);
        ASSERT_TRUE(RightClick(fresh, at));
        const OpenMenu meterMenu = OpenMenu::Current();
        ASSERT_EQ(meterMenu.formats.size(), 8u);
        EXPECT_FALSE(meterMenu.Grayed(121));
        EXPECT_EQ(Alternatives(meterMenu), std::vector<std::wstring>{L"Km/h"})
            << Joined(meterMenu.units);
        // Metric: the speed shows in km/h, MPH is the other unit; and back.
        Command(32818);
        Pump();
        ASSERT_TRUE(RightClick(fresh, at));
        EXPECT_EQ(Alternatives(OpenMenu::Current()), std::vector<std::wstring>{L"MPH"});
        Command(32817);
        Pump();
        ASSERT_TRUE(RightClick(fresh, at));
        EXPECT_EQ(Alternatives(OpenMenu::Current()), std::vector<std::wstring>{L"Km/h"});
        // The item's own unit from its menu: Km/h, after which MPH is the other.
        Command(149);
        Pump();
        ASSERT_TRUE(RightClick(fresh, at));
        EXPECT_EQ(Alternatives(OpenMenu::Current()), std::vector<std::wstring>{L"MPH"})
            << "the item's unit choice reaches its window";
        Command(149);
        Pump();
    }
}

} // namespace
