// The data view frame on the real chain, hosted at 640 x 400: the health
// frame's tool bar, title, lamp and layout for the three tool bar states on
// a CAN vehicle, and Toggle View between the two frames; screenshots.
#include "ChainDataFrameFixture.h"

using namespace obdtest;

// state; a subview button toggles its subview and shows its check mark.
TEST_F(ChainDataFrame, HealthFrameCarriesItsToolBarAndTitleForEveryToolBarState) {
    ConnectToStartView();
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong));
    HWND view = Pane(kDataView);
    HWND bar = ToolBarOf(view);
    ASSERT_NE(bar, nullptr);
    for (int id : {112, 165, 164, 113, 116, 117, 119, 235})
        EXPECT_TRUE(Exists(bar, id)) << "button " << id;
    EXPECT_FALSE(Exists(bar, 118)) << "no O2S Results on a CAN vehicle";
    EXPECT_FALSE(Exists(bar, 207)) << "the snaplist buttons are the live snaplist's";
    EXPECT_FALSE(Enabled(bar, 165)) << "no snaplist frame to switch to";
    EXPECT_TRUE(Enabled(bar, 164));
    EXPECT_EQ(TitleOf(view).rfind(L"Vehicle Health", 0), 0u) << Narrow(TitleOf(view));
    // The live frames put the vehicle's lamp on the strip: the car's MIL is on.
    EXPECT_TRUE(PumpUntil(
        [&] { return TextOf(::GetDlgItem(::GetDlgItem(view, kHealthStrip), 343)) == L"ON"; },
        10000));
    // The subviews shown carry their button's check mark.
    EXPECT_TRUE(PumpUntil([&] { return Checked(bar, 116); }, 5000));
    EXPECT_TRUE(Checked(bar, 113));

    HWND title = ::GetDlgItem(view, kTitleBar);
    HWND strip = ::GetDlgItem(view, kHealthStrip);
    for (const Layout& l : kLayouts) {
        SetToolBarState(l.state);
        Relayout();
        ExpectPlace(title, l.width, 0, kWidth - l.width, 30, "title bar", l.state);
        ExpectPlace(strip, l.width, kHeight - 46, kWidth - l.width, 46, "status strip", l.state);
        if (l.width > 0)
            ExpectPlace(bar, 0, 0, l.width, kHeight, "tool bar", l.state);
        else
            EXPECT_FALSE(::IsWindowVisible(bar));
    }
    SaveScreenshot(ControlWindow(), "obdcontrol-data-frame-health");

    // One press of OBD Evaluations hides that subview once the pane's
    // double-press time is over; the button loses its check mark.
    Click(bar, 116);
    EXPECT_TRUE(PumpUntil([&] { return !Checked(bar, 116); }, 10000));
    EXPECT_TRUE(Checked(bar, 113));
    Click(bar, 235);
    EXPECT_TRUE(PumpUntil([&] { return Checked(bar, 116); }, 10000)) << "Select All";
    // The finished retrieval is a record: it exports and prints.
    EXPECT_FALSE(Formats().empty());
    EXPECT_TRUE(CanPrint());
}

// enables its Live Snaplist button.
TEST_F(ChainDataFrame, ToggleViewIsUsableWhenTheOtherFrameIsHeld) {
    ConnectToStartView();
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong));
    HWND health = Pane(kDataView);
    // Back to the start view, then a snaplist: the health frame stays.
    Command(112);
    ASSERT_TRUE(PumpUntil([&] { return Pane(kStartPane) != nullptr; }, kLong));
    HWND view = StartSnaplist();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view, health);
    HWND bar = ToolBarOf(view);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(Exists(bar, 166));
    EXPECT_TRUE(Enabled(bar, 166));

    MenuProbe::Current() = MenuProbe{};
    ::SetTimer(nullptr, 0, 100, &MenuProbe::Tick);
    ::PostMessageW(view, 1184, 0, 0); // a right click on the title bar
    ASSERT_TRUE(PumpUntil([] { return MenuProbe::Current().opened; }, 20000));
    Pump();
    const auto& items = MenuProbe::Current().items;
    const auto state = [&](UINT command) {
        for (const auto& [c, enabled] : items)
            if (c == command)
                return enabled ? 1 : 0;
        return -1;
    };
    std::string listed;
    for (const auto& [c, enabled] : items)
        listed += std::to_string(c) + (enabled ? " " : "(grayed) ");
    EXPECT_EQ(state(166), 1) << "Toggle View in " << listed;
    EXPECT_EQ(state(132), 1) << "Edit Snaplist";

    Click(bar, 166);
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) == health; }, kLong));
    HWND healthBar = ToolBarOf(health);
    ASSERT_NE(healthBar, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Enabled(healthBar, 165); }, 5000));
}
