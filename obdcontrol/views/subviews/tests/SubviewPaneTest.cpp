/*
 * Checks how CSubviewPane arranges, toggles, scrolls, sorts, exports and prints the subviews it
 * holds. Each test builds the pane through PaneHost, drives it by direct calls or window messages,
 * and reads back the entries, the settings or the output. Some effects arrive through messages or
 * a timer, so those tests pump the queue before they look. Settings that shape a list's columns
 * are made before the pane is created.
 */
#include "PaneHost.h"
#include "DtcSubview.h"

#include "obdsnaplists/CsvWriter.h"

#include "obdcore/ResultSets.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

using namespace subviewtest;

TEST(SubviewPane, StacksInTheFixedDisplayOrder) {
    PaneHost h;
    // The numbers are given in reverse, so the ascending result shows that the order comes from
    // the pane and not from the request.
    h.Create({7, 6, 5, 4, 3}, 900, 900);
    EXPECT_EQ(h.Numbers(), (std::vector<int>{3, 4, 5, 6, 7}));
    const auto tops = h.Tops();
    EXPECT_EQ(tops.front(), 0);
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
}

TEST(SubviewPane, OneSubviewThatFitsShowsNoScrollBars) {
    PaneHost h;
    // Forty codes make a long list, yet a lone subview gets exactly the pane's client height and
    // the pane itself shows no scroll bars.
    h.Create({3}, 700, 400, 40);
    ASSERT_EQ(h.pane->Entries().size(), 1u);
    const LONG style = ::GetWindowLongW(h.pane->m_hWnd, GWL_STYLE);
    EXPECT_EQ(style & (WS_VSCROLL | WS_HSCROLL), 0);
    RECT pane{}, view{};
    ::GetClientRect(h.pane->m_hWnd, &pane);
    ::GetWindowRect(h.pane->Entries().front()->subview->m_hWnd, &view);
    EXPECT_EQ(view.bottom - view.top, pane.bottom);
}

TEST(SubviewPane, ButtonTimerTogglesOrShowsAlone) {
    {
        SCOPED_TRACE("second press of the same button: that subview alone");
        PaneHost h;
        h.Create({3, 4, 7});
        h.pane->OnSubviewButton(4);
        EXPECT_TRUE(h.pane->ButtonTimerRunning());
        // No messages are pumped between the two presses, so the timer cannot fire. The second
        // press stops it and takes effect at once: 3 and 7 go, with one change notice and one
        // modification for both.
        h.pane->OnSubviewButton(4);
        EXPECT_FALSE(h.pane->ButtonTimerRunning());
        EXPECT_EQ(h.Numbers(), (std::vector<int>{4}));
        Pump(50);
        EXPECT_EQ(h.frame.changed, 1);
        EXPECT_EQ(h.controller.modified, 1);
    }
    {
        SCOPED_TRACE("two buttons once each: both toggle when the timer fires");
        PaneHost h;
        h.Create({3, 4});
        h.pane->OnSubviewButton(4);
        h.pane->OnSubviewButton(7);
        // After 300 ms the timer is still waiting, and 1200 ms more take it past its end. Then 4,
        // which was shown, goes and 7, which was hidden, appears, again with a single notice.
        Pump(300);
        EXPECT_EQ(h.Numbers(), (std::vector<int>{3, 4})); // not yet
        Pump(1200);
        EXPECT_FALSE(h.pane->ButtonTimerRunning());
        EXPECT_EQ(h.Numbers(), (std::vector<int>{3, 7}));
        EXPECT_EQ(h.frame.changed, 1);
    }
    {
        SCOPED_TRACE("the last shown subview stays");
        PaneHost h;
        h.Create({3});
        // Toggling the only shown subview would leave the pane empty, so the press has no effect
        // and the frame is not told.
        h.pane->OnSubviewButton(3);
        Pump(1300);
        EXPECT_EQ(h.Numbers(), (std::vector<int>{3}));
        EXPECT_EQ(h.frame.changed, 0);
    }
}

TEST(SubviewPane, KeysAndTheWheelScrollThePage) {
    PaneHost h;
    h.Create({3, 4, 5, 6, 7}, 700, 300, 30);
    // The page is the client height as it would be without a horizontal scroll bar, so the bar's
    // height is added back when it is present.
    const int page = h.pane->ContentHeight() > 0 ? [&] {
        RECT rc{};
        ::GetClientRect(h.pane->m_hWnd, &rc);
        return rc.bottom + ((::GetWindowLongW(h.pane->m_hWnd, GWL_STYLE) & WS_HSCROLL)
                                ? ::GetSystemMetrics(SM_CYHSCROLL)
                                : 0);
    }()
                                                 : 0;
    // Without content taller than a page there would be nothing to scroll, and the checks below
    // would mean nothing.
    ASSERT_GT(h.pane->ContentHeight(), page);
    auto key = [&](WPARAM vk) {
        ::SendMessageW(h.pane->m_hWnd, WM_KEYDOWN, vk, 0);
        Pump();
        return h.pane->VerticalPosition();
    };
    EXPECT_EQ(key(VK_DOWN), page / 8);
    EXPECT_EQ(key(VK_UP), 0);
    EXPECT_EQ(key(VK_NEXT), page);
    EXPECT_EQ(key(VK_PRIOR), 0);
    const int end = key(VK_END);
    EXPECT_GT(end, 0);
    // The end position shows the last page, so it may pass the content height minus one page by no
    // more than a single unit.
    EXPECT_LE(end, h.pane->ContentHeight() - page + 1);
    EXPECT_EQ(key(VK_HOME), 0);
    // One notch down with three wheel lines: three eighths of a page.
    ::SendMessageW(h.pane->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                   0);
    Pump(50);
    // The step is divided first and then multiplied: for a page of 300 it is 3 * 37 = 111, not
    // 112.
    EXPECT_EQ(h.pane->VerticalPosition(), 3 * (page / 8));
    // The subviews moved with the page.
    EXPECT_EQ(h.pane->DisplayOrder().front()->current.top, -3 * (page / 8));
}

TEST(SubviewPane, ClickOnTheDtcColumnUnderAnEcuIdSortMakesItPrimary) {
    PaneHost h;
    // Key 1 is the ECU ID column, which has to be visible in this test because its cells are read
    // after the sort.
    h.controller.settings.showEcuIdColumn = 1;
    h.controller.settings.primarySortKey = 1;
    h.controller.settings.secondarySortKey = 0;
    h.Create({3});
    auto* dtc = static_cast<CDtcSubview*>(h.pane->Entries().front()->subview.get());
    // A column click is imitated with a hand-made notification. The column must be the list's own
    // index, so ListColumn translates the enum value. SendMessage returns only after handling, so
    // the local structure lives long enough.
    ReportColumnNotify n{};
    n.hdr.hwndFrom = dtc->List()->m_hWnd;
    n.hdr.idFrom = IDC_DTC_LIST;
    n.hdr.code = static_cast<UINT>(kRnColumnClick);
    n.column = dtc->ListColumn(CDtcSubview::kDtc);
    ::SendMessageW(dtc->m_hWnd, WM_NOTIFY, IDC_DTC_LIST, reinterpret_cast<LPARAM>(&n));
    // The subview posts its sort request to the pane, so the settings change only once the queue
    // has been worked off.
    Pump(50);
    // The clicked column, key 3, becomes primary and the former primary, key 1, moves down to
    // secondary.
    EXPECT_EQ(h.controller.settings.primarySortKey, 3);
    EXPECT_EQ(h.controller.settings.secondarySortKey, 1);
    // Sorted by code now, every row names its ECU and no message rows remain.
    CReportCtrl& list = *dtc->List();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(list.GetItemOfRow(1), dtc->ListColumn(CDtcSubview::kEcuId)), L"$10");
    // A second click on the same column turns the direction.
    const int before = h.controller.settings.sortOrder[2];
    ::SendMessageW(h.pane->m_hWnd, WM_SUBVIEW_SORT, 3, 0);
    EXPECT_NE(h.controller.settings.sortOrder[2], before);
}

TEST(SubviewPane, TextExportSeparatesTheSubviewsByOneLineEnd) {
    PaneHost h;
    // Subview 7 is named first, but the export follows the display order and starts with the DTCs.
    h.Create({7, 3}, 900, 700);
    CCsvWriter writer(1024, 1024, TRUE);
    EXPECT_EQ(h.pane->ExportText(writer, 1), 0);
    BSTR text = nullptr;
    ASSERT_EQ(writer.GetText(&text), S_OK);
    // The text is copied because the BSTR belongs to the caller and is freed right after.
    const std::wstring all(text);
    ::SysFreeString(text);
    // DTCs first (title only), then one line end, then In-Use Tracking.
    const std::wstring head = L"Trouble Codes\r\n\r\nIn-Use Tracking\r\n";
    EXPECT_EQ(all.substr(0, head.size()), head);
}

TEST(SubviewPane, EverySubviewStartsANewPageAndAReprintRepeatsIt) {
    PaneHost h;
    h.Create({3, 7}, 900, 700);
    HDC screen = ::GetDC(nullptr);
    // A metafile takes the place of a printer. The screen context serves only to create it and can
    // be released straight away.
    HDC page = ::CreateEnhMetaFileW(screen, nullptr, nullptr, nullptr);
    ::ReleaseDC(nullptr, screen);
    ASSERT_NE(page, nullptr);
    // BeginPrint comes before the first page and EndPrint after the last.
    ASSERT_EQ(h.pane->BeginPrint(), S_OK);
    short more = 0;
    int bottom = 0;
    // A page is 1440 units per inch with the y axis up.
    ASSERT_EQ(h.pane->PrintPage(page, 1, 0, 0, 15840, 12240, 0, &more, &bottom), S_OK);
    // -1 says that another page follows and 0 that this was the last.
    EXPECT_EQ(more, -1); // the In-Use Tracking list follows on its own page
    ASSERT_EQ(h.pane->PrintPage(page, 2, 0, 0, 15840, 12240, 0, &more, &bottom), S_OK);
    EXPECT_EQ(more, 0);
    // The start value 5 is neither of the two answers, so a match proves that the call wrote its
    // result. Page 2 is asked for again and must not move on to what follows it.
    short again = 5;
    ASSERT_EQ(h.pane->PrintPage(page, 2, 0, 0, 15840, 12240, 0, &again, &bottom), S_OK);
    EXPECT_EQ(again, more);
    ASSERT_EQ(h.pane->PrintPage(page, 3, 0, 0, 15840, 12240, 0, &more, &bottom), S_OK);
    EXPECT_EQ(more, 0);
    // 15840 is 11 inches at 1440 units each. As nothing was drawn, the lowest point reached is
    // still the top edge.
    EXPECT_EQ(bottom, 15840); // nothing left: the top of the page
    EXPECT_EQ(h.pane->EndPrint(), S_OK);
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(page));
}
