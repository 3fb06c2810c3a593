// The ECU list pane in a test window over ECU lists of 0, 1 and 3 ECUs: its
// sentence (singular for one ECU), its rows in navy, its content height of
// 46 n + 138 and the scroll bars exactly when the content exceeds the pane.
#include "EcuListPane.h"

#include "Capture.h"
#include "ViewsTestSupport.h"

#include "obdcore/EcuList.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

using namespace viewstest;

namespace {

constexpr COLORREF kNavy = RGB(0, 0, 128);

class EcuListPaneTest : public ::testing::Test {
protected:
    void Fill(int n) {
        for (int i = 0; i < n; ++i)
            ecus.Add(0x7E8 + i, 0, i == 0 ? 1 : 2, CWString(std::wstring(L"ECM") + L"123"[i]));
    }
    void Make(int width, int height) {
        pane = std::make_unique<CEcuListPane>(&owner, ecus);
        ASSERT_NE(pane->Create(host.get(), RECT{0, 0, width, height}, nullptr,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
                  nullptr);
        Pump();
    }
    int SentenceWidth(const reporttest::Capture& c) const {
        const RECT b = c.Bounds(kNavy, RECT{0, 40, c.width, 80});
        return b.right - b.left;
    }

    HostWindow host{720, 820};
    OwnerRecorder owner;
    CEcuList ecus;
    std::unique_ptr<CEcuListPane> pane;
};

TEST_F(EcuListPaneTest, OneEcuGetsTheSingularSentenceAndThreeThePlural) {
    Fill(1);
    Make(700, 800);
    const reporttest::Capture one = reporttest::CaptureClient(pane->m_hWnd);
    pane.reset();
    ecus.Clear();
    Fill(3);
    Make(700, 800);
    const reporttest::Capture three = reporttest::CaptureClient(pane->m_hWnd);
    EXPECT_TRUE(reporttest::SaveCapture(three, "obdviews-ecu-list"));
    // "emission-related ECU was" is shorter than "emissions-related ECUs were".
    EXPECT_GT(SentenceWidth(one), 200);
    EXPECT_LT(SentenceWidth(one), SentenceWidth(three));
    // Sentence, header, then one row per ECU.
    auto band = [](const reporttest::Capture& c, int top) {
        return c.Count(kNavy, 0, top, c.width, top + 40) > 0;
    };
    const int firstRow = 40 + 40 + 6 + 40;
    EXPECT_TRUE(band(one, firstRow));
    EXPECT_FALSE(band(one, firstRow + 40));
    EXPECT_TRUE(band(three, firstRow + 80));
    EXPECT_FALSE(band(three, firstRow + 120));
    // No bars where the content (650 x 276) fits.
    EXPECT_FALSE(::GetWindowLongW(pane->m_hWnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
}

TEST_F(EcuListPaneTest, ScrollsVerticallyExactlyWhenTheContentIsHigherThanThePane) {
    Fill(3);
    struct Case {
        int width, height;
        bool vertical, horizontal;
    };
    // Content 650 x 276.
    const Case cases[] = {{700, 300, false, false},
                          {700, 250, true, false},
                          {600, 400, false, true},
                          {400, 200, true, true}};
    for (const Case& c : cases) {
        Make(c.width, c.height);
        const LONG style = ::GetWindowLongW(pane->m_hWnd, GWL_STYLE);
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical) << c.width << " x " << c.height;
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.horizontal) << c.width << " x " << c.height;
        if (c.vertical) {
            SCROLLINFO si{sizeof si, SIF_RANGE};
            ::GetScrollInfo(pane->m_hWnd, SB_VERT, &si);
            EXPECT_EQ(si.nMax, 276 + (c.horizontal ? ::GetSystemMetrics(SM_CXHSCROLL) : 0));
        }
        pane.reset();
    }
}

TEST_F(EcuListPaneTest, AnEmptyListPaintsOnlyTheBackground) {
    Make(700, 300);
    const reporttest::Capture c = reporttest::CaptureClient(pane->m_hWnd);
    EXPECT_EQ(c.Count(kNavy, 0, 0, c.width, c.height), 0);
    EXPECT_EQ(c.Count(::GetSysColor(COLOR_BTNFACE), 0, 0, c.width, c.height), c.width * c.height);
}

} // namespace
