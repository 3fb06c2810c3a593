/*
 * Exercises the value, range, title and message handling of CDataFormatWnd through a derived test
 * window. The usual path is a frame added to the data set with a rising tick, a call to
 * RefreshValue, and a check of its result, the texts and the number of paints. RefreshValue only
 * reports whether something moved; invalidating is up to the caller, or to the window's own update
 * path. The message tests look at what the recording owner received. Several tests depend on the
 * order of their frames, because the last tick, the value state and the range carry over from one
 * refresh to the next.
 */
#include "TestFormatWindow.h"

#include "obdcore/EngineeringUnits.h"

#include <type_traits>

using namespace obdcontrol;

using namespace formattest;

namespace {

using Items = std::vector<std::pair<std::uint32_t, std::vector<std::pair<int, std::uint32_t>>>>;

// Raw numbers of the script and the values they stand for.
constexpr std::uint32_t kZero = 100, kTwoAndHalf = 101, kJustBelowStep = 200, kOneStepDown = 201;

// Maps the raw numbers to display values. The two small negative values lie on either side of the
// 1e-7 threshold at which a range change counts, and they are fed through the second ECU so that
// the shown value stays the same.
void Script(ScriptedDdpInfo& info) {
    info.values = {
        {kZero, 0.0}, {kTwoAndHalf, 2.5}, {kJustBelowStep, -0.99e-7}, {kOneStepDown, -1e-7}};
}

TEST(DataFormatWindow, StartsWithNoFrameReadAndTheAvailabilityText) {
    Host available(TRUE);
    // 0x80000000 as a signed 32-bit number is the smallest one, below any tick used here, so the
    // first frame counts as new.
    EXPECT_EQ(available.wnd->GetLastTick(), static_cast<std::int32_t>(0x80000000));
    EXPECT_FALSE(available.wnd->IsValueShown());
    // The text starts empty or as N/A, depending on availability; the no-value text appears once a
    // refresh has found no valid value.
    EXPECT_EQ(available.wnd->GetValueText(), L"");
    Host unavailable(FALSE);
    EXPECT_EQ(unavailable.wnd->GetLastTick(), static_cast<std::int32_t>(0x80000000));
    EXPECT_EQ(unavailable.wnd->GetValueText(), L"N/A");
}

// One row of the refresh script. An empty frame with newFrame false means the refresh runs again
// on the data already there.
struct Step {
    const char* what;
    bool newFrame;
    Items frame;
    BOOL changed;
    const wchar_t* text;
    int repaints; // screen paints this step caused
    std::int32_t lastTick;
};

TEST(DataFormatWindow, RefreshValueReportsAndRepaintsOnlyWhatMoved) {
    Host h;
    Script(*h.info);
    // Ticks count the frames; an invalid value leaves the last one shown.
    const std::int32_t none = static_cast<std::int32_t>(0x80000000);
    // Ticks count the added frames, so the first valid value arrives at tick 2. The range step at
    // tick 5 reports a change though the text stays 0.0, because a move of exactly 1e-7 is enough
    // while 0.99e-7 is not. The invalid frames at ticks 7 and 8 leave the last tick at 6, and the
    // value at tick 9 is a change although its raw number is the one shown before.
    const Step steps[] = {
        {"first frame without the item", true, {{kEcuA, {{13, 1}}}}, FALSE, L"<No Value>", 0, none},
        {"same tick, still nothing shown", false, {}, FALSE, L"<No Value>", 0, none},
        {"first valid value", true, {{kEcuA, {{kDdp, kZero}}}}, TRUE, L"0.0", 1, 2},
        {"no new frame", false, {}, FALSE, L"0.0", 0, 2},
        {"same value again", true, {{kEcuA, {{kDdp, kZero}}}}, FALSE, L"0.0", 0, 3},
        {"range low down by less than 1e-7",
         true,
         {{kEcuA, {{kDdp, kZero}}}, {kEcuB, {{kDdp, kJustBelowStep}}}},
         FALSE,
         L"0.0",
         0,
         4},
        {"range low down by exactly 1e-7",
         true,
         {{kEcuA, {{kDdp, kZero}}}, {kEcuB, {{kDdp, kOneStepDown}}}},
         TRUE,
         L"0.0",
         1,
         5},
        {"new raw value", true, {{kEcuA, {{kDdp, kTwoAndHalf}}}}, TRUE, L"2.5", 1, 6},
        {"value turns invalid", true, {{kEcuA, {{13, 1}}}}, TRUE, L"<No Value>", 1, 6},
        {"still invalid", true, {{kEcuA, {{13, 1}}}}, FALSE, L"<No Value>", 0, 6},
        {"valid again, same raw value", true, {{kEcuA, {{kDdp, kTwoAndHalf}}}}, TRUE, L"2.5", 1, 9},
    };
    std::int32_t tick = 0;
    // Drops the paints caused by creating the window, so the first step is counted from zero.
    h.wnd->log.screenPaints = 0;
    for (const Step& s : steps) {
        if (s.newFrame)
            h.data.AddFrame(++tick, s.frame);
        const int before = h.wnd->log.screenPaints;
        const BOOL changed = h.wnd->RefreshValue();
        // The window is invalidated only on a reported change, so a wrong result from RefreshValue
        // also shows up as a wrong number of paints.
        if (changed)
            h.wnd->Invalidate(FALSE);
        ::UpdateWindow(h.wnd->m_hWnd);
        Pump();
        EXPECT_EQ(changed, s.changed) << s.what;
        EXPECT_EQ(h.wnd->GetValueText(), s.text) << s.what;
        EXPECT_EQ(h.wnd->log.screenPaints - before, s.repaints) << s.what;
        EXPECT_EQ(h.wnd->GetLastTick(), s.lastTick) << s.what;
    }
    // The range came through the catalog's conversion with its texts.
    EXPECT_EQ(h.wnd->GetRangeLow(), -1e-7);
    EXPECT_EQ(h.wnd->GetRangeHigh(), 2.5);
    EXPECT_EQ(h.wnd->GetRangeHighText(), L"2.5");
}

TEST(DataFormatWindow, UpdateDataRepaintsThroughTheWindow) {
    Host h;
    Script(*h.info);
    h.wnd->log.screenPaints = 0;
    h.data.AddFrame(1, {{kEcuA, {{kDdp, kZero}}}});
    h.Update();
    EXPECT_EQ(h.wnd->log.screenPaints, 1);
    h.Update(); // the same frame: nothing to draw
    EXPECT_EQ(h.wnd->log.screenPaints, 1);
}

TEST(DataFormatWindow, RangeIsShownInTheDdpsCurrentUnit) {
    Host h;
    h.info->values = {{1, 100.0}, {2, 200.0}};
    h.info->SetUnit(24); // kPa shown as PSI
    // The range spans both ECUs, although the window shows just the first: low is its 100 and high
    // the other's 200, both converted like the value.
    h.data.AddFrame(1, {{kEcuA, {{kDdp, 1}}}, {kEcuB, {{kDdp, 2}}}});
    ASSERT_TRUE(h.wnd->RefreshValue());
    EXPECT_DOUBLE_EQ(h.wnd->GetValue(), ConvertUnits(100.0, 21, 24));
    EXPECT_DOUBLE_EQ(h.wnd->GetRangeLow(), ConvertUnits(100.0, 21, 24));
    EXPECT_DOUBLE_EQ(h.wnd->GetRangeHigh(), ConvertUnits(200.0, 21, 24));
    // An unchanged frame in another unit is not a change of range.
    h.data.AddFrame(2, {{kEcuA, {{kDdp, 1}}}, {kEcuB, {{kDdp, 2}}}});
    EXPECT_FALSE(h.wnd->RefreshValue());
}

TEST(DataFormatWindow, ReadsTheNewestFrameOfItsRequestKind) {
    Host h(TRUE, kKindFreezeFrame);
    Script(*h.info);
    // This frame holds the right item under another request kind, so it must not count as a value,
    // not even for lack of a better one.
    h.data.AddFrame(1, {{kEcuA, {{kDdp, kTwoAndHalf}}}}); // current data: not ours
    EXPECT_FALSE(h.wnd->RefreshValue());
    EXPECT_FALSE(h.wnd->IsValueShown());
    h.data.AddFrame(2, {{kEcuA, {{kDdp, kZero}}}}, kKindFreezeFrame);
    EXPECT_TRUE(h.wnd->RefreshValue());
    EXPECT_EQ(h.wnd->GetValueText(), L"0.0");
}

TEST(DataFormatWindow, ResetForgetsTheValueState) {
    Host h;
    Script(*h.info);
    h.data.AddFrame(1, {{kEcuA, {{kDdp, kTwoAndHalf}}}});
    ASSERT_TRUE(h.wnd->RefreshValue());
    // The reset also puts the last tick back to its start value; otherwise the frame at tick 1
    // would count as already read and the refresh below would return FALSE.
    h.wnd->ResetValues();
    EXPECT_EQ(h.wnd->GetLastTick(), static_cast<std::int32_t>(0x80000000));
    EXPECT_FALSE(h.wnd->IsValueShown());
    EXPECT_FALSE(h.wnd->IsValid());
    EXPECT_EQ(h.wnd->GetValueText(), L"");
    // The same frame is shown again after the reset.
    EXPECT_TRUE(h.wnd->RefreshValue());
}

TEST(DataFormatWindow, WithoutDdpInformationNothingIsShownAndNoLabelMode) {
    Host h;
    TestFormatWnd bare(&h.owner, nullptr, h.controller, h.data.ds, 3, 1, kKindCurrentData,
                       h.controller.ecus.Find(kEcuA), 77, TRUE, nullptr);
    // The frame does carry a raw number for item 77, so the missing value comes from the missing
    // item information and not from missing data.
    h.data.AddFrame(1, {{kEcuA, {{77, 5}}}});
    EXPECT_FALSE(bare.IsLabelMode());
    EXPECT_FALSE(bare.RefreshValue());
    EXPECT_EQ(bare.GetValueText(), L"<No Value>");
    bare.BuildTitle();
    EXPECT_EQ(bare.GetTitle(), L"");
    EXPECT_EQ(bare.GetUnitText(), L"");

    // The two-state information alone decides label mode here; this window has no ECU.
    CBooleanDdpInfo twoState;
    twoState.ddpNumber = 30;
    TestFormatWnd label(&h.owner, nullptr, h.controller, h.data.ds, 3, 1, kKindCurrentData, nullptr,
                        30, TRUE, &twoState);
    EXPECT_TRUE(label.IsLabelMode());
}

struct TitleCase {
    int ecuIdFlag, ecuNameFlag;
    const wchar_t* title;
};

TEST(DataFormatWindow, TitleFollowsTheViewSettingsAndUnit) {
    Host h;
    // The first flag decides before the second: with the id shown, the ECU name stays in the title
    // whatever the second flag says. The name flag makes a difference only in the last two cases.
    const TitleCase cases[] = {
        {1, 1, L"$07E8 Engine Test Pressure"},
        {1, 0, L"$07E8 Engine Test Pressure"},
        {0, 1, L"Engine Test Pressure"},
        {0, 0, L"Test Pressure"},
    };
    for (const TitleCase& c : cases) {
        h.controller.settings.showEcuIdColumn = c.ecuIdFlag;
        h.controller.settings.showEcuTypeColumn = c.ecuNameFlag;
        h.wnd->BuildTitle();
        EXPECT_EQ(h.wnd->GetTitle(), c.title) << c.ecuIdFlag << c.ecuNameFlag;
    }
    h.wnd->BuildTitle();
    EXPECT_EQ(h.wnd->GetUnitText(), L"kPa");
    // The unit text is read after another BuildTitle, the call that picks up the item's current
    // unit.
    h.info->SetUnit(23);
    h.wnd->BuildTitle();
    EXPECT_EQ(h.wnd->GetUnitText(), L"inHg");
}

TEST(DataFormatWindow, RightClickPostsTheContextRequestThroughTheOwner) {
    Host h;
    ::PostMessageW(h.wnd->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    Pump();
    const auto requests = h.owner.Of(WM_SUBVIEW_CONTEXT_SEL);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].hWnd, h.wnd->m_hWnd);
    EXPECT_EQ(requests[0].wParam, 3u);                              // subview number
    // The high word is 2 and the low word 0xB2, which is 11 * 16 + 2 = 178.
    EXPECT_EQ(static_cast<DWORD>(requests[0].lParam), 0x000200B2u); // bar chart, key 178
    EXPECT_EQ(requests[0].mapId, static_cast<DWORD>(FORMAT_OWNER_MAP));
    // The click itself was the window's.
    EXPECT_TRUE(h.owner.Of(WM_RBUTTONUP).empty());
}

TEST(DataFormatWindow, UnhandledMessagesGoToTheOwnersMap16) {
    Host h;
    constexpr UINT kAsked = WM_USER + 77, kIgnored = WM_USER + 78;
    h.owner.answered = kAsked;
    // Forgets the messages recorded while the window was being created, so the counts below cover
    // this test's messages.
    h.owner.routed.clear();
    // The owner's answer must come back as the result of SendMessage, which shows that the result
    // is passed on and not just the message.
    EXPECT_EQ(::SendMessageW(h.wnd->m_hWnd, kAsked, 5, 6), 0x5150);
    ::SendMessageW(h.wnd->m_hWnd, kIgnored, 7, 8);
    // Map 29 (a label's leftovers) goes on as well.
    LRESULT r = 0;
    // The call comes in with map 29 but must reach the owner with map 16. FALSE tells the caller
    // that the owner did not handle it either.
    EXPECT_FALSE(h.wnd->ProcessWindowMessage(h.wnd->m_hWnd, kIgnored, 9, 10, r, 29));
    const auto asked = h.owner.Of(kAsked);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].hWnd, h.wnd->m_hWnd);
    EXPECT_EQ(asked[0].wParam, 5u);
    EXPECT_EQ(asked[0].lParam, 6);
    EXPECT_EQ(asked[0].mapId, 16u);
    const auto ignored = h.owner.Of(kIgnored);
    ASSERT_EQ(ignored.size(), 2u);
    EXPECT_EQ(ignored[0].wParam, 7u);
    EXPECT_EQ(ignored[1].wParam, 9u);
    EXPECT_EQ(ignored[1].mapId, 16u);
    // What the window paints itself never reaches the owner.
    h.wnd->Invalidate(FALSE);
    ::UpdateWindow(h.wnd->m_hWnd);
    EXPECT_TRUE(h.owner.Of(WM_PAINT).empty());
}

TEST(DataFormatWindow, ItemsAreTheShownItemFlaggedAvailable) {
    Host h(FALSE);
    CDataItemList out;
    // This entry must be gone afterwards: GetSelectedItems replaces the contents of the list and
    // does not append to them.
    out.AddFlagged(nullptr, 999);
    h.wnd->GetSelectedItems(out);
    ASSERT_EQ(out.Count(), 1u);
    EXPECT_EQ(out.Items()[0]->ecuId, kEcuA);
    EXPECT_EQ(out.Items()[0]->itemId, kDdp);
    // The flag is 1 although this host was built as unavailable, so it does not reflect the item's
    // availability.
    EXPECT_EQ(out.Items()[0]->supported, 1);
}

TEST(DataFormatWindow, BaseDefaults) {
    Host h;
    EXPECT_FALSE(h.wnd->SetUnitSystem(1));
    EXPECT_FALSE(h.wnd->SetUnitSystem(2));
    EXPECT_EQ(h.wnd->BeginPrint(), S_OK);
    EXPECT_EQ(h.wnd->EndPrint(), S_OK);
    // These two calls have no result to check; the test is that the base versions accept them,
    // even with a null menu.
    h.wnd->OnRecordReset();
    h.wnd->OnMenuCommand(nullptr, 32817);
}

// Deleted through the base, as the subview does: the derived part goes too.
TEST(DataFormatWindow, DeletingThroughTheBaseRunsTheDerivedDestructor) {
    // Without a virtual destructor, deleting the derived window through the base pointer would be
    // undefined behaviour, so this is settled at compile time.
    static_assert(std::has_virtual_destructor_v<CDataFormatWnd>);
    Host h;
    int destroyed = 0;
    std::unique_ptr<CDataFormatWnd> w = std::make_unique<TestFormatWnd>(
        &h.owner, nullptr, h.controller, h.data.ds, 3, 1, kKindCurrentData,
        h.controller.ecus.Find(kEcuA), kDdp, TRUE, h.info);
    // The destructor reports through this pointer to a local variable, which therefore has to be
    // declared before the owning pointer and outlive it.
    static_cast<TestFormatWnd&>(*w).destroyed = &destroyed;
    w->Create(h.parent.m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE);
    ASSERT_TRUE(::IsWindow(w->m_hWnd));
    ::DestroyWindow(w->m_hWnd);
    // The window was destroyed first, so no message can reach the object through its handle once
    // it has been deleted.
    w.reset();
    EXPECT_EQ(destroyed, 1);
}

struct PictureCase {
    double low, high;
    const wchar_t* picture;
};

TEST(DataFormatWindow, ScaleNumberFormatBySpan) {
    // The span, not the position, selects the picture: 200 and 10 give no decimals, 5 gives one, 1
    // and 0.4 two, 0.1 three, and 0.01 and an empty span four. Swapped ends give the same picture
    // as ordered ones.
    const PictureCase cases[] = {
        {0, 10, L"."},     {10, 0, L"."},       {-50, 150, L"."},
        {0, 5, L".#"},     {0, 1, L".#0"},      {0.5, 0.9, L".#0"},
        {0, 0.1, L".#00"}, {0, 0.01, L".#000"}, {2, 2, L".#000"},
    };
    for (const PictureCase& c : cases) {
        // The caller owns the returned string and has to release it with SysFreeString.
        BSTR picture = CDataFormatWnd::GetScaleNumberFormat(c.low, c.high);
        ASSERT_NE(picture, nullptr);
        EXPECT_STREQ(picture, c.picture) << c.low << ".." << c.high;
        ::SysFreeString(picture);
    }
    // Each call gives its own string.
    BSTR a = CDataFormatWnd::GetScaleNumberFormat(0, 5);
    BSTR b = CDataFormatWnd::GetScaleNumberFormat(0, 5);
    // Two live strings for the same span must have different addresses; a shared one would be
    // freed twice below.
    EXPECT_NE(a, b);
    ::SysFreeString(a);
    ::SysFreeString(b);
}

} // namespace
