// Two screen controls in one process, the second on a single-threaded thread
// of its own as the program's record threads make them, each on its own line
// with its own sender: both receive, each context menu is its own, and closing
// one leaves the other's menu and image intact.
#include "ScreenControlHost.h"
#include "ScreenSender.h"

#include "ControlTestSupport.h"

#include <gtest/gtest.h>

#include <ole2.h>

#include <atomic>
#include <thread>

namespace {

using testersim::Picture;
using testersim::ScreenSender;
using wbitstest::ContextMenuOf;
using wbitstest::Has;
using wbitstest::HostedScreen;
using wbitstest::MenuItems;

constexpr short kFirstLink = 25, kSecondLink = 41;
constexpr int kFirstSender = 26, kSecondSender = 42;

bool Connect(HostedScreen& screen, short port, long type) {
    if (!screen.ok() ||
        FAILED(screen.control->put_TesterType(static_cast<DNV_WBITS_TESTER_TYPE>(type))) ||
        FAILED(screen.control->put_COMPort(port)) || FAILED(screen.control->Activate()))
        return false;
    return obdtest::PumpUntil([&] { return screen.events.Count(wbitstest::kStatusEvent, 2) > 0; },
                              10000);
}

bool Shown(const HostedScreen& screen, int count) {
    return obdtest::PumpUntil(
        [&] { return screen.events.Count(wbitstest::kDataValidEvent, VARIANT_TRUE) >= count; },
        10000);
}

TEST(TwoScreenControls, ReceiveSideBySideAndClosingOneLeavesTheOtherIntact) {
    ASSERT_HRESULT_SUCCEEDED(::OleInitialize(nullptr));
    {
        ScreenSender firstLine, secondLine;
        ASSERT_TRUE(firstLine.start(kFirstSender));
        ASSERT_TRUE(secondLine.start(kSecondSender));
        auto first = std::make_unique<HostedScreen>();
        ASSERT_TRUE(first->ok());
        // The first drops "Clear" from its menu; the second keeps it.
        ASSERT_HRESULT_SUCCEEDED(first->control->put_ShowReturnButton(VARIANT_FALSE));
        ASSERT_TRUE(Connect(*first, kFirstLink, 0));

        std::atomic<int> step{0};
        std::atomic<bool> failed{false};
        MenuItems secondBefore, secondAfter;
        int secondPixel = -1, secondPixelAfter = -1;
        std::thread other([&] {
            ::OleInitialize(nullptr);
            {
                HostedScreen second;
                if (!Connect(second, kSecondLink, 1)) {
                    failed = true;
                } else {
                    step = 1; // connected
                    if (!Shown(second, 1))
                        failed = true;
                    secondPixel = second.PixelAt(0, 0);
                    secondBefore = ContextMenuOf(second);
                    step = 2;
                    obdtest::PumpUntil([&] { return step == 3 || failed; }, 30000);
                    secondAfter = ContextMenuOf(second);
                    secondPixelAfter = second.PixelAt(0, 0);
                    // Still receiving after the first is gone.
                    step = 4;
                    if (!Shown(second, 2))
                        failed = true;
                }
            }
            ::OleUninitialize();
            step = 5;
        });
        ASSERT_TRUE(obdtest::PumpUntil([&] { return step >= 1 || failed; }, 15000));
        ASSERT_FALSE(failed);
        // Both lines at once.
        ASSERT_TRUE(
            firstLine.write(testersim::screenFrame(0, testersim::picture(0, Picture::TopLeftDot))));
        ASSERT_TRUE(secondLine.write(
            testersim::screenFrame(1, testersim::picture(1, Picture::TopLeftDot))));
        ASSERT_TRUE(Shown(*first, 1));
        EXPECT_EQ(first->PixelAt(0, 0), 0);
        ASSERT_TRUE(obdtest::PumpUntil([&] { return step >= 2 || failed; }, 20000));
        const MenuItems firstMenu = ContextMenuOf(*first);
        EXPECT_FALSE(Has(firstMenu, L"Clear"));
        EXPECT_TRUE(Has(firstMenu, L"Toolbar"));
        EXPECT_TRUE(Has(secondBefore, L"Clear")) << "the other's removal is not this one's";

        first.reset(); // closed: its thread, store and menu go
        step = 3;
        ASSERT_TRUE(obdtest::PumpUntil([&] { return step >= 4 || failed; }, 20000));
        ASSERT_TRUE(
            secondLine.write(testersim::screenFrame(1, testersim::picture(1, Picture::Dark))));
        ASSERT_TRUE(obdtest::PumpUntil([&] { return step == 5; }, 20000));
        other.join();
        EXPECT_FALSE(failed);
        EXPECT_EQ(secondPixel, 0);
        EXPECT_EQ(secondPixelAfter, 0) << "its image outlives the other control";
        EXPECT_EQ(secondAfter.top, secondBefore.top);
        EXPECT_EQ(secondAfter.top, (std::vector<std::wstring>{L"Clear", L"Toolbar"}))
            << "Connect is not offered without its button";
    }
    ::OleUninitialize();
}

} // namespace
