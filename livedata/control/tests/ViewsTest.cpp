// The stand-in views of every view type and the live record bar on a real
// display: views are the control's children and go window first; the bar's
// slider, status text and buttons follow what it is told.
#include "LinkControllerIds.h"
#include "PlaceholderView.h"
#include "RecordBar.h"

#include "kvlink/RecordTypes.h"
#include "kvtesting/DialogWatcher.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kvlink;

class Views : public ::testing::Test {
protected:
    void SetUp() override {
        m_parent = ::CreateWindowExW(0, L"STATIC", L"control", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                     0, 640, 400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
    }
    void TearDown() override { ::DestroyWindow(m_parent); }
    HWND m_parent = nullptr;
};

TEST_F(Views, EveryViewTypeHasAStandInThatRefusesPagesAndImages) {
    const RECT area{0, 0, 300, 200};
    for (long type = 0; type <= 11; ++type) {
        SCOPED_TRACE(type);
        std::unique_ptr<ILiveDataView> view = MakeLiveDataView(type, m_parent, area);
        ASSERT_NE(view, nullptr);
        HWND w = view->Window();
        EXPECT_EQ(::GetParent(w), m_parent);
        EXPECT_EQ(view->ViewType(), type);
        EXPECT_EQ(kvtest::WindowTextOf(w), CPlaceholderView::TypeName(type));
        EXPECT_FALSE(std::wstring(CPlaceholderView::TypeName(type)).empty());
        EXPECT_EQ(view->LoadData(0), S_OK);
        short more = 5;
        long bottom = -1;
        EXPECT_EQ(view->PrintPage(nullptr, 0, true, {10, 20, 200, 300}, &more, &bottom), E_NOTIMPL);
        EXPECT_EQ(more, 0);
        EXPECT_EQ(bottom, 20);
        HBITMAP image = reinterpret_cast<HBITMAP>(1);
        EXPECT_EQ(view->ExportImage(&image), E_NOTIMPL);
        EXPECT_EQ(image, nullptr);
        EXPECT_FALSE(view->CanExportImage()) << "no image format is offered";
        DestroyLiveDataView(view);
        EXPECT_FALSE(::IsWindow(w));
        EXPECT_EQ(view, nullptr);
    }
    EXPECT_EQ(MakeLiveDataView(12, m_parent, area), nullptr);
    EXPECT_EQ(MakeLiveDataView(-1, m_parent, area), nullptr);
}

TEST_F(Views, TheRecordBarTakesRangePositionTextAndItsButtonsFollowBothMasks) {
    std::vector<long> frames;
    CRecordBar bar;
    ASSERT_NE(bar.Create(m_parent, m_parent, [&](long f) { frames.push_back(f); }), nullptr);
    EXPECT_EQ(::GetDlgCtrlID(bar.m_hWnd), 225);
    bar.SetRange(0, 120000);
    long minimum = -1, maximum = -1;
    bar.GetRange(&minimum, &maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 120000) << "a time range in milliseconds";
    bar.SetPosition(300);
    HWND slider = ::GetDlgItem(bar.m_hWnd, IDC_RECORD_SLIDER);
    EXPECT_EQ(::SendMessageW(slider, TBM_GETPOS, 0, 0), 300);
    ::SendMessageW(bar.m_hWnd, WM_HSCROLL, TB_BOTTOM, reinterpret_cast<LPARAM>(slider));
    EXPECT_EQ(frames, std::vector<long>{120000});
    bar.SetText(L"Frame: +3    Time: 00.300 sec  Trigger Ready");
    char text[128] = {};
    ::GetWindowTextA(::GetDlgItem(bar.m_hWnd, IDC_RECORD_STATUS), text, sizeof text);
    EXPECT_STREQ(text, "Frame: +3    Time: 00.300 sec  Trigger Ready");

    const struct {
        unsigned available, enabled;
        bool record, stop, pause, setup;
    } cases[] = {
        // Live data running, recording, paused: the record's masks.
        {kBarRecord | kBarPause | kBarStop | kBarTriggerSetup,
         kBarRecord | kBarPause | kBarTriggerSetup, true, false, true, true},
        {kBarRecord | kBarStop | kBarPause, kBarStop | kBarPause, false, true, true, false},
        {kBarRecord | kBarStop | kBarPause | kBarTriggerSetup, kBarPause | kBarTriggerSetup, false,
         false, true, true},
        {0, 0x3FF, false, false, false, false},
    };
    for (const auto& c : cases) {
        bar.SetButtonStates(c.available, c.enabled);
        EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(bar.m_hWnd, IDC_RECORD_RECORD)) != 0, c.record);
        EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(bar.m_hWnd, IDC_RECORD_STOP)) != 0, c.stop);
        EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(bar.m_hWnd, IDC_RECORD_PAUSE)) != 0, c.pause);
        EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(bar.m_hWnd, IDC_RECORD_TRIGGER_SETUP)) != 0,
                  c.setup);
    }
}

} // namespace
