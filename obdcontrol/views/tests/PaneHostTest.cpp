// The views know the control that shows them only through IViewPaneHost: a
// host other than the control gives the panes their navigation path, their
// tool bar's room and their title bar's links, and gets their commands.
#include "PaneWindow.h"
#include "ViewIds.h"
#include "ViewPaneHost.h"
#include "ViewTitleBar.h"

#include "ViewsTestSupport.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

using namespace viewstest;

namespace {

// A host with fixed answers and no control behind it. The tests set its two public fields to
// choose what a pane or title bar sees. It owns the settings and the ECU list it hands out by
// reference, so it must outlive its users; each test declares it before the pane or bar, which is
// then destroyed first.
class StandInHost : public IViewPaneHost {
public:
    long toolBarState = 2;
    std::vector<std::int32_t> path;

    long ToolBarState() const override { return toolBarState; }
    // Returns the field itself, not a copy, so a test can change the path under a living title
    // bar.
    const std::vector<std::int32_t>& GetNavigationPath() const override { return path; }
    CWString GetProtocolText() const override { return CWString(L"ISO 15765-4"); }
    CWString GetVinText() const override { return CWString(L"1FAKE00000000001"); }
    DATE RecordTime() const override { return 0; }
    bool HoldsHealthFrame() const override { return false; }
    bool HoldsSnaplistFrame() const override { return false; }
    void FillVehicleHistoryMenu(HMENU) const override {}
    HWND GetControllerWindow() override { return nullptr; }
    bool IsCanVehicle() override { return true; }
    CViewSettings& GetViewSettings() override { return settings; }
    CEcuList& GetEcuList() override { return ecus; }
    HRESULT IsSupports20ElementIpt(BOOL* supported) override {
        *supported = FALSE;
        return S_OK;
    }
    void SetModified() override {}

private:
    CViewSettings settings;
    CEcuList ecus;
};

TEST(PaneHost, ThePaneTakesTheToolBarRoomOfTheHostsState) {
    struct Case {
        long state;
        int width;
    };
    // States 1 and 2 reserve 68 and 150 pixels; 0 and the unlisted 7 reserve none. The width is
    // read without creating the pane's window.
    for (const Case& c : {Case{0, 0}, Case{1, 68}, Case{2, 150}, Case{7, 0}}) {
        StandInHost host;
        host.toolBarState = c.state;
        CPaneWindow pane(IDD_START_VIEW, nullptr, host);
        EXPECT_EQ(pane.GetToolBarWidth(), c.width) << "state " << c.state;
    }
}

TEST(PaneHost, ThePaneCarriesTheHostsPathAndPassesItsCommandsToItsOwner) {
    HostWindow top(600, 400);
    StandInHost host;
    host.path = {1, 2, 4};
    CPaneWindow pane(IDD_START_VIEW, top.get(), host);
    ASSERT_NE(pane.CreatePane(top.get()), nullptr);
    EXPECT_EQ(TextOf(pane.m_hWnd), L"1 2 4");
    EXPECT_EQ(::GetDlgCtrlID(pane.m_hWnd), IDD_START_VIEW);

    // Commands, and the private messages a child leaves unhandled, are
    // posted to the owner (they may destroy the pane); nothing else is.
    MSG m{};
    ::SendMessageW(pane.m_hWnd, WM_COMMAND, MAKEWPARAM(105, 0), 0);
    // Peeking finds posted messages only, and PM_REMOVE takes each one out so that the last peek
    // of this test starts from an empty range.
    ASSERT_TRUE(::PeekMessageW(&m, top.get(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(m.wParam, MAKEWPARAM(105, 0));
    // The final argument 1 selects the alternate message map, the one for messages of child
    // windows; TRUE means handled.
    LRESULT result = 1;
    EXPECT_TRUE(pane.ProcessWindowMessage(pane.m_hWnd, WM_USER + 100, 7, 0, result, 1));
    ASSERT_TRUE(::PeekMessageW(&m, top.get(), WM_USER + 100, WM_USER + 100, PM_REMOVE));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_FALSE(pane.ProcessWindowMessage(pane.m_hWnd, WM_USER + 99, 0, 0, result, 1));
    EXPECT_FALSE(pane.ProcessWindowMessage(pane.m_hWnd, WM_USER + 183, 0, 0, result, 1));
    // WM_USER + 100 was already removed above, so a hit here could only come from the two refused
    // messages.
    EXPECT_FALSE(::PeekMessageW(&m, top.get(), WM_USER, 0x7FFF, PM_REMOVE));
}

TEST(PaneHost, ALiveTitleBarLinksTheHostsPathAllButTheShownView) {
    HostWindow top(600, 100);
    StandInHost host;
    host.path = {1, 2, 4};
    OwnerRecorder owner;
    CViewTitleBar bar(&owner, host, true);
    ASSERT_NE(bar.Create(top.get()), nullptr);
    ASSERT_EQ(bar.Links().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bar.Links()[i]->ViewKind(), host.path[i]);
        // Of the path 1, 2, 4 the last entry is the shown view: links 1 and 2 are clickable, 4 is
        // not.
        EXPECT_EQ(bar.Links()[i]->IsClickable(), i < 2) << i;
    }
    // The shorter path is followed by Rebuild, which must drop the old links instead of adding to
    // them: two remain, not five.
    host.path = {1, 2};
    bar.Rebuild();
    EXPECT_EQ(bar.Links().size(), 2u);
}

} // namespace
