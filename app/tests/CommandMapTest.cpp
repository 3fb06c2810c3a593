// The main frame's command map: every command of its menus reaches the
// handler it belongs to, and the commands whose work is not in this build yet
// are mapped and disabled rather than missing.
#include "MainFrame.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One expected row of the command map. The handler name is compared as text with the route's own
// name, and built with its available flag, so a renamed handler or a command that becomes
// available needs its row changed too.
struct RouteCase {
    UINT id;
    const char* handler;
    bool built; // false: mapped, but kept disabled until its work is built
};

// Numbers as the program's menus, tool bars and accelerators use them.
const RouteCase kRoutes[] = {
    {57664, "CMainFrame::OnAppAbout", true},
    {32776, "CMainFrame::OnHelp", true},
    {32805, "CMainFrame::OnFileSearch", false},
    {32772, "CMainFrame::OnDataCapture", true},
    {138, "CMainFrame::OnToolsGasAnalyzer", true},
    {137, "CMainFrame::OnToolsEngineAnalyzer", true},
    {139, "CMainFrame::OnToolsScanTool", true},
    {140, "CMainFrame::OnToolsCamera", true},
    {32885, "CMainFrame::OnToolsGenericOBD", true},
    {32855, "CMainFrame::OnToolsN6", true},
    {608, "CMainFrame::OnToolsBravaB5", true},
    {32890, "CMainFrame::OnToolsVCI", true},
    {32781, "CMainFrame::OnSetupGasAnalyzer", false},
    {32780, "CMainFrame::OnSetupEngineAnalyzer", false},
    {32782, "CMainFrame::OnSetupScanTool", false},
    {32843, "CMainFrame::OnSetupCamera", false},
    {32882, "CMainFrame::OnSetupJ2534", true},
    {32854, "CMainFrame::OnSetupN6", false},
    {32889, "CMainFrame::OnSetupVCI", true},
    {32795, "CMainFrame::OnSetupUsers", true},
    {32791, "CMainFrame::OnSetupVehicleDatabase", true},
    {32827, "CMainFrame::OnSetupOptions", true},
    {32787, "CMainFrame::OnViewMainToolbar", true},
    {32784, "CMainFrame::OnViewStatusBar", true},
    {32825, "CMainFrame::OnViewDocumentBar", true},
    {130, "CMainFrame::OnViewFullScreen", true},
    {32786, "CMainFrame::OnCancelFullScreen", true},
    {32851, "CMainFrame::OnControlToolbarHide", true},
    {32852, "CMainFrame::OnControlToolbarMinimize", true},
    {32853, "CMainFrame::OnControlToolbarMaximize", true},
    {32847, "CMainFrame::OnHomeButton", true},
    {642, "CMainFrame::OnUpdateToolbarDropDown", true},
    {647, "CMainFrame::OnUpdateToolbarDropDown", true},
    {653, "CMainFrame::OnUpdateToolbarDropDown", true},
    {2004, "CMainFrame::OnUpdatePrintMenuButton", true},
    {32860, "CMainFrame::OnAshgroveROList", true},
    {654, "CMainFrame::OnCorvelROList", true},
    {32811, "CMainFrame::OnWindowClose", true},
    {32812, "CMainFrame::OnWindowCloseAll", true},
    {32799, "CMainFrame::OnWindowCascade", true},
    {32800, "CMainFrame::OnWindowTile", true},
    {32801, "CMainFrame::OnWindowArrange", true},
    {125, "CMainFrame::ShowHomePage", true},
    {32010, "CMainFrame::OnWindowsDialog", false},
    {32831, "CMainFrame::OnTesterInfo", false},
    // Enabled only by the record view of a document, never by the frame.
    {243, "CMainFrame::OnUpdateNoRecordView", false},
    {32820, "CMainFrame::OnUpdateNoRecordView", false},
    // The application's File commands.
    {57600, "CKelvarinApp::OnFileNew", true},
    {57601, "CKelvarinApp::OnFileOpen", true},
    {57606, "CKelvarinApp::OnFilePrintSetup", true},
    {57616, "CKelvarinApp::OnOpenRecentFile", true},
    {57631, "CKelvarinApp::OnOpenRecentFile", true},
};

// Commands whose update always enables them.
const UINT kAlwaysEnabled[] = {32799, 32800, 32801, 642, 647, 653, 2004};

// Takes the place of a menu item or button and only remembers what the update handler asked for.
// It starts enabled and untouched, so touched tells "enabled by a handler" from "nobody answered".
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        enabled = on != FALSE;
        touched = true;
    }
    // Does nothing, because no menu or control stands behind this object for a check mark to go
    // to.
    void SetCheck(int) override {}
    bool enabled = true;
    bool touched = false;
};

class MainFrameCommandMap : public ::testing::Test {
protected:
    // The frame's command map is made by its constructor; no window is needed.
    CMainFrame frame;

    // Runs one update against the frame and returns the last state given to Enable, or true if
    // Enable was never called. Callers therefore check touched along with the result.
    bool Update(UINT id, bool& touched) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(&frame, TRUE);
        touched = ui.touched;
        return ui.enabled;
    }
};

TEST_F(MainFrameCommandMap, EachCommandReachesItsHandler) {
    for (const RouteCase& c : kRoutes) {
        SCOPED_TRACE(c.id);
        const MainFrameRoute* r = CMainFrame::FindRoute(c.id);
        // A fatal check, because the route is dereferenced in the next lines; the first missing
        // route ends the test.
        ASSERT_NE(r, nullptr) << "no route for " << c.handler;
        EXPECT_STREQ(r->handler, c.handler);
        EXPECT_EQ(r->available, c.built);
    }
}

TEST_F(MainFrameCommandMap, CommandsNotBuiltYetArePresentAndDisabled) {
    for (const RouteCase& c : kRoutes) {
        // The second letter tells the classes apart: "CKelvarinApp" has K there, "CMainFrame" has
        // M. The application's rows are all marked built at present, so this matters only once one
        // is marked false.
        if (c.built || c.handler[1] == 'K') // the application's commands are not the frame's
            continue;
        SCOPED_TRACE(c.handler);
        bool touched = false;
        EXPECT_FALSE(Update(c.id, touched));
        EXPECT_TRUE(touched) << "no update handler";
        // These two have only an update handler in the frame, which keeps them disabled, so no
        // command handler is asked for.
        if (c.id != 243 && c.id != 32820) {
            AFX_CMDHANDLERINFO info;
            // With a handler info passed in, OnCmdMsg only reports whether a handler exists and
            // doesn't run it. That is why the loop can go through commands that would open
            // dialogs.
            EXPECT_TRUE(frame.OnCmdMsg(c.id, CN_COMMAND, nullptr, &info)) << "no command handler";
        }
    }
    // Checked on a frame without a window or any document, so the enabling can't depend on either.
    for (UINT id : kAlwaysEnabled) {
        SCOPED_TRACE(id);
        bool touched = false;
        EXPECT_TRUE(Update(id, touched));
        EXPECT_TRUE(touched);
    }
}

TEST_F(MainFrameCommandMap, BuiltFrameCommandsHaveACommandHandler) {
    for (const RouteCase& c : kRoutes) {
        // Keeps only names that begin with "CMainFrame::On" and aren't update handlers. This
        // leaves out the application's rows, ShowHomePage, and the drop-down and print buttons,
        // whose rows name an OnUpdate handler.
        if (!c.built || std::string(c.handler).rfind("CMainFrame::On", 0) != 0 ||
            std::string(c.handler).find("OnUpdate") != std::string::npos)
            continue;
        SCOPED_TRACE(c.handler);
        AFX_CMDHANDLERINFO info;
        EXPECT_TRUE(frame.OnCmdMsg(c.id, CN_COMMAND, nullptr, &info));
    }
}

// Walks the menu depth first and adds to ids, so the caller can start with an empty set. A command
// that appears in several submenus is kept once.
void CollectCommands(HMENU menu, std::set<UINT>& ids) {
    for (int pos = 0; pos < ::GetMenuItemCount(menu); ++pos) {
        // An item that opens a submenu has no command of its own; its items are collected instead.
        if (HMENU sub = ::GetSubMenu(menu, pos)) {
            CollectCommands(sub, ids);
            continue;
        }
        UINT id = ::GetMenuItemID(menu, pos);
        // Separators report 0, and -1 means the position has no command identifier.
        if (id != 0 && id != static_cast<UINT>(-1))
            ids.insert(id);
    }
}

TEST_F(MainFrameCommandMap, EveryCommandOfTheMainMenuIsRouted) {
    // Loaded from the running executable, so the menu resource has to be linked into the test
    // program.
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(menu, nullptr);
    std::set<UINT> ids;
    CollectCommands(menu, ids);
    ::DestroyMenu(menu);
    // Guards against an empty or barely filled set, with which the loop below would pass without
    // checking anything.
    EXPECT_GT(ids.size(), 20u);
    for (UINT id : ids) {
        if (id == ID_APP_EXIT)
            continue; // the framework's own
        EXPECT_NE(CMainFrame::FindRoute(id), nullptr) << "menu command " << id;
    }
}

} // namespace
