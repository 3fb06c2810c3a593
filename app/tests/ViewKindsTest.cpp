// The active view kind of the real main frame: which context tool bar each
// tool bar set shows, what the status panes say for each kind, how the
// kinds follow the device frames opening and closing, the vertical tool bar
// state handed to every view, and full-screen mode.
#include "FrameTestHarness.h"
#include "resource.h"

#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/ImgKelvarinDoc.h"
#include "TestGenericOBDView.h"
#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "shell/TextFunctions.h"

#include "kvtesting/ClassObjectRegistration.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using F = CMainFrame;
// ShownContextBars asks the frame about these kinds alone. The main and device bars are left out
// because they stay up beside any set. No ToolbarSets case expects 112, so a bar of that kind left
// showing there fails the comparison.
const int kContextKinds[] = {2, 4, 16, 32, 48, 64, 80, 96, 112, 128};

// Each test gets its own main frame from the harness. The helpers read their answers back from
// that frame, its bars and status panes, so the tests check what is shown and not only what was
// requested.
class ViewKinds : public ::testing::Test {
protected:
    // WithHomePage is virtual and SetUp runs after construction, so a derived fixture's answer is
    // the one used here. A fatal failure in SetUp keeps the test body from running, so the tests
    // may use frame without checking it.
    void SetUp() override {
        frame = harness.Create(WithHomePage());
        ASSERT_NE(frame, nullptr);
    }
    // The home page takes the activation when the last other window closes.
    virtual BOOL WithHomePage() const { return TRUE; }
    // The result follows the order of kContextKinds, so a plain vector comparison is enough. It is
    // empty when no context bar is up.
    std::vector<int> ShownContextBars() const {
        std::vector<int> shown;
        for (int kind : kContextKinds)
            if (frame->IsToolBarShown(kind))
                shown.push_back(kind);
        return shown;
    }
    // Copying into a std::string makes the tests compare characters, not pointers, when they check
    // a pane against a literal.
    std::string Pane(int i) const {
        return static_cast<LPCSTR>(frame->m_wndStatusBar.GetPaneText(i));
    }
    // Reads panes 0 to 6. Vector equality also compares length, so every expected list must name
    // all seven panes, the empty ones included.
    std::vector<std::string> Panes() const {
        std::vector<std::string> panes;
        for (int i = 0; i < 7; ++i)
            panes.push_back(Pane(i));
        return panes;
    }
    // SendMessage returns once the handler has run. The pump then delivers whatever the handler
    // posted, so a test can look at the result straight away.
    void Command(UINT id) {
        frame->SendMessage(WM_COMMAND, id);
        PumpMessages();
    }
    // Gives null both when the device has no frame and when its view is of another class, so one
    // null check in the caller covers both.
    template <class View> View* ViewOf(CMainFrame::Device device) const {
        CLiveViewChildFrame* f = frame->GetDeviceFrame(device);
        return f ? dynamic_cast<View*>(f->GetLiveView()) : nullptr;
    }
    FrameHarness harness;
    // Comes from harness.Create in SetUp; the fixture itself never deletes it.
    CTestMainFrame* frame = nullptr;
};

struct SetCase {
    const char* name;
    // A pointer to member lets a single test body drive every function that shows a set.
    void (CMainFrame::*show)();
    int kind; // 0: none
};

// GoogleTest finds this overload by the argument's type when it prints a parameter. Without it a
// failed case would be reported as the raw bytes of the struct.
void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

class ToolbarSets : public ViewKinds, public ::testing::WithParamInterface<SetCase> {};

// Traced for Image: kind 48 gives the expected list {48}. The first main tool bar command empties
// the list, and the second must bring back {48}, not the home page's 32 from the start.
TEST_P(ToolbarSets, ShowOneContextBarBesideTheMainSet) {
    const SetCase& c = GetParam();
    (frame->*c.show)();
    PumpMessages();
    std::vector<int> expected;
    // ServiceInfo has kind 0, so its expected list stays empty: showing that set must take down
    // the context bar that was up before.
    if (c.kind)
        expected.push_back(c.kind);
    EXPECT_EQ(ShownContextBars(), expected);
    EXPECT_EQ(frame->GetCurrentContextKind(), c.kind);
    EXPECT_TRUE(frame->IsToolBarShown(F::KindMain));
    EXPECT_TRUE(frame->IsToolBarShown(F::KindDevices));
    // Hiding and showing the main tool bar brings the same set back.
    Command(ID_VIEW_MAINTOOLBAR);
    // The same command hides and shows. Hiding the main bar takes the context bar with it, which
    // is why the list must be empty here.
    EXPECT_FALSE(frame->IsToolBarShown(F::KindMain));
    EXPECT_EQ(ShownContextBars(), std::vector<int>{});
    Command(ID_VIEW_MAINTOOLBAR);
    EXPECT_TRUE(frame->IsToolBarShown(F::KindMain));
    EXPECT_EQ(ShownContextBars(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, ToolbarSets,
    ::testing::Values(SetCase{"Diagnostics", &F::ShowDiagnosticsTabToolbars, 2},
                      SetCase{"LiveView", &F::ShowLiveViewToolbars, 4},
                      SetCase{"ROViewer", &F::ShowROViewerTabToolbars, 16},
                      SetCase{"HomePage", &F::ShowHomePageToolbars, 32},
                      SetCase{"Image", &F::ShowImageViewToolbars, 48},
                      SetCase{"ROBrowser", &F::ShowROBrowserToolbars, 64},
                      SetCase{"RepairInfo", &F::ShowRepairInfoTabToolbars, 80},
                      SetCase{"ShopROViewer", &F::ShowShopROViewerTabToolbars, 96},
                      SetCase{"WebSurfer", &F::ShowWebSurferTabToolbars, 128},
                      SetCase{"ServiceInfo", &F::ShowServiceInfoTabToolbars, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// 32 is the kind of the HomePage case above. This rests on WithHomePage answering TRUE for the
// plain fixture.
TEST_F(ViewKinds, TheHomePageSetIsShownAtStart) {
    EXPECT_EQ(ShownContextBars(), std::vector<int>{32});
    EXPECT_TRUE(frame->IsToolBarShown(F::KindMain));
}

struct DeviceCase {
    const char* name;
    UINT command;
    CMainFrame::Device device;
    int kind;
    // Runs once the device's view exists and before the panes are read, to put the view in the
    // wanted link state. A nullptr in the table makes an empty function, for devices tested just
    // as they open.
    std::function<void(CLiveView*)> prepare;
    std::vector<std::string> panes;
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << c.name;
}

// The leading spaces are part of the pane's text and are compared too. The VCI case expects a
// longer label and the Brava case none at all.
const char kStatus[] = "          Status:";

// {E9009B9F-2A77-11D4-B61F-00C04F495EA4}: the engine analyzer control.
constexpr CLSID kCommCtrl = {
    0xE9009B9F, 0x2A77, 0x11D4, {0xB6, 0x1F, 0x00, 0xC0, 0x4F, 0x49, 0x5E, 0xA4}};

// Runs without a home page, so nothing takes the activation when the device frame closes. The test
// can therefore expect kind 0 and seven empty panes at its end.
class DeviceKinds : public ViewKinds, public ::testing::WithParamInterface<DeviceCase> {
protected:
    BOOL WithHomePage() const override { return FALSE; }
    // The prefix has the real analyzer control: its double, which connects
    // on request, is registered in this process once the frame has begun COM.
    void SetUp() override {
        ViewKinds::SetUp();
        // The registration lasts as long as this object, so it is kept in a member and not in a
        // local of SetUp.
        analyzerDouble =
            std::make_unique<kvtest::ClassObjectRegistration>(KVCOMMCTRLFAKE_DLL, kCommCtrl);
        ASSERT_TRUE(analyzerDouble->registered()) << std::hex << analyzerDouble->status();
    }
    void TearDown() override {
        ViewKinds::TearDown();
        // Given up only after the base TearDown has run, the reverse of the order in SetUp.
        analyzerDouble.reset();
    }
    std::unique_ptr<kvtest::ClassObjectRegistration> analyzerDouble;
};

// The settings come first, then the open command, then the link state from prepare, and last the
// pane update. Each later step relies on the earlier ones, because the panes combine stored
// settings with the state of the view.
TEST_P(DeviceKinds, OpeningADeviceSetsItsKindToolbarsAndPanes) {
    const DeviceCase& c = GetParam();
    // These settings are written for every case, though a case shows only what concerns its
    // device: the Camera case, for instance, expects the camera name in its first pane.
    GetAppSettings()->SetScanToolType(1);
    GetAppSettings()->SetCameraDeviceName("Shop Camera 2");
    DWORD engineAddress = 0;
    ParseIPAddress("10.0.0.7", engineAddress);
    GetAppSettings()->SetEngineAnalyzerPort(engineAddress);
    Command(c.command);
    ASSERT_NE(frame->GetDeviceFrame(c.device), nullptr) << "no frame";
    EXPECT_EQ(frame->GetActiveViewKind(), c.kind);
    // Every device in the table brings up the same capture bar, so it is not a field of
    // DeviceCase.
    EXPECT_EQ(ShownContextBars(), std::vector<int>{F::KindCapture});
    CLiveView* view = frame->GetDeviceFrame(c.device)->GetLiveView();
    ASSERT_NE(view, nullptr);
    // Calling an empty std::function throws, so the cases without a prepare step must be passed
    // over.
    if (c.prepare)
        c.prepare(view);
    // prepare changes the view directly, so the frame is told to write its panes again before they
    // are compared.
    frame->UpdateDeviceToolbars();
    EXPECT_EQ(Panes(), c.panes);
    // Closing the frame forgets it and leaves no kind and empty panes.
    frame->GetDeviceFrame(c.device)->MDIDestroy();
    // The pump lets the frame finish closing before the test asks what it still remembers.
    PumpMessages();
    EXPECT_EQ(frame->GetDeviceFrame(c.device), nullptr);
    EXPECT_EQ(frame->GetActiveViewKind(), 0);
    // Seven empty strings: the label in pane 5 must go as well, not only the device's own texts.
    EXPECT_EQ(Panes(), std::vector<std::string>(7));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceKinds,
    ::testing::Values(
        DeviceCase{"Gas",
                   ID_TOOLS_GAS,
                   F::Gas,
                   1,
                   [](CLiveView* v) { SetViewLink(v, 3, 9600, 2); },
                   {"Gas Analyzer on COM3   Baud Rate 9600", "", "", "", "", kStatus, "Ready"}},
        DeviceCase{"GasWithoutPort",
                   ID_TOOLS_GAS,
                   F::Gas,
                   1,
                   [](CLiveView* v) { SetViewLink(v, 0, 9600, 9); },
                   {"", "", "", "", "", kStatus, "No Connection"}},
        DeviceCase{"Engine",
                   ID_TOOLS_ENGINE,
                   F::Engine,
                   2,
                   [](CLiveView*) {
                       // The analyzer control's double connects on request.
                       ::SendMessageA(::FindWindowA("KvCommCtrlFakeRequests", nullptr), WM_APP + 1,
                                      2, 0);
                   },
                   {"Engine Analyzer at IP address 010.000.000.007", "", "", "", "", kStatus,
                    "Connected"}},
        DeviceCase{"ScanTool",
                   ID_TOOLS_SCANTOOL,
                   F::ScanTool,
                   3,
                   [](CLiveView* v) { SetViewLink(v, 1, 19200, 6); },
                   {"Scan Tool on COM1   Baud Rate 19200",
                    "Comm Type:", "Mass Storage Cartridge (MSC)", "", "", kStatus,
                    "Framing Error (Baud Mismatch)"}},
        DeviceCase{"Camera",
                   ID_TOOLS_CAMERA,
                   F::Camera,
                   4,
                   nullptr,
                   {"Shop Camera 2", "", "", "", "", kStatus, "No Connection"}},
        DeviceCase{"GenericOBD",
                   ID_TOOLS_GENERICOBD,
                   F::GenericOBD,
                   5,
                   [](CLiveView* v) {
                       // The empty middle argument leaves no gap in the pane, which reads "Acme -
                       // 2.1". The cast is unchecked and holds only while the frame opens this
                       // device with the test's view class.
                       static_cast<CTestGenericOBDView*>(v)->SetDevice("Acme", "", "2.1");
                       SetViewConnected(v, TRUE);
                   },
                   {"Acme - 2.1", "", "", "", "", kStatus, "Connected"}},
        // The N6 numbers its states differently from the other testers.
        DeviceCase{
            "N6",
            ID_TOOLS_N6,
            F::N6,
            6,
            [](CLiveView* v) { SetViewLink(v, 4, 38400, 1); },
            {"Karst N6 on COM4   Baud Rate 38400", "", "", "", "", kStatus, "Communication Error"}},
        DeviceCase{
            "VCI",
            ID_TOOLS_VCI,
            F::S2,
            7,
            nullptr,
            {"No VCI Configuration", "", "", "", "", "          App Status:", "No Connection"}},
        DeviceCase{
            "Brava", ID_TOOLS_BRAVA, F::Brava, 11, nullptr, {"Brava", "", "", "", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// The order matters: the VCI frame must be open before the scan tool, as the tool is expected to
// come up in VCI mode because of it.
TEST_F(ViewKinds, ScanToolOverTheVCIShowsTheCardOfTheVCIApplication) {
    Command(ID_TOOLS_VCI);
    ASSERT_NE(frame->GetDeviceFrame(F::S2), nullptr);
    // The scan tool control's double answers the program card (2).
    HKEY script = nullptr;
    // The key is created if it is absent and opened otherwise, so the test needs no preparation of
    // the registry.
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\KelvarinTest\\ScanControl", 0,
                                nullptr, 0, KEY_ALL_ACCESS, nullptr, &script, nullptr),
              ERROR_SUCCESS);
    const DWORD programCard = 2;
    ::RegSetValueExA(script, "SubApplication", 0, REG_DWORD,
                     reinterpret_cast<const BYTE*>(&programCard), sizeof(programCard));
    // The value has to be in place when the scan tool opens. It is deleted right after the command
    // so that it does not reach later tests.
    Command(ID_TOOLS_SCANTOOL);
    ::RegDeleteValueA(script, "SubApplication");
    ::RegCloseKey(script);
    auto* scanTool = ViewOf<CLiveScanToolView>(F::ScanTool);
    ASSERT_NE(scanTool, nullptr);
    EXPECT_TRUE(scanTool->GetVCIMode());
    EXPECT_TRUE(scanTool->IsTesterTypeRequested());
    // In VCI mode the first pane carries the text of the VCI case, not the port and baud rate of
    // the ScanTool case.
    EXPECT_EQ(Pane(0), "No VCI Configuration");
    EXPECT_EQ(Pane(2), "MFT Program Card");
    // The VCI frame closing takes the scan tool out of VCI mode.
    frame->GetDeviceFrame(F::S2)->MDIDestroy();
    PumpMessages();
    // Only the VCI frame was closed. The scan tool's view lives on, so the pointer taken earlier
    // can still be asked.
    EXPECT_FALSE(scanTool->GetVCIMode());
}

// The same command is sent twice with different scripted answers. Cancel must leave the VCI frame
// and the active kind as they were; OK must replace both with those of the generic OBD view.
TEST_F(ViewKinds, OpeningGenericOBDOverTheVCIAsksAndCancelKeepsTheVCI) {
    Command(ID_TOOLS_VCI);
    ASSERT_NE(frame->GetDeviceFrame(F::S2), nullptr);
    // This prefix has no sub-application file: the view only warns.
    ASSERT_EQ(TestApp().shown.size(), 1u);
    EXPECT_NE(TestApp().shown[0].find("sub-application identification file is not installed"),
              std::string::npos);
    // Dropping the warning lets the next count of one stand for the question alone. The answer
    // must be set before the command, since the question is asked while the command runs.
    TestApp().shown.clear();
    TestApp().answers = {IDCANCEL};
    Command(ID_TOOLS_GENERICOBD);
    ASSERT_EQ(TestApp().shown.size(), 1u);
    EXPECT_NE(TestApp().shown[0].find("will close the Fennick VCI view"), std::string::npos);
    EXPECT_NE(frame->GetDeviceFrame(F::S2), nullptr);
    EXPECT_EQ(frame->GetDeviceFrame(F::GenericOBD), nullptr);
    EXPECT_EQ(frame->GetActiveViewKind(), F::ViewS2);
    TestApp().answers = {IDOK};
    Command(ID_TOOLS_GENERICOBD);
    EXPECT_EQ(frame->GetDeviceFrame(F::S2), nullptr);
    EXPECT_NE(frame->GetDeviceFrame(F::GenericOBD), nullptr);
    EXPECT_EQ(frame->GetActiveViewKind(), F::ViewGenericOBD);
}

// The panes are built from section items of the repair order page, so the items are filled in
// before the document is made the active one.
TEST_F(ViewKinds, ADocumentShowsItsRepairOrderInThePanes) {
    auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(
        TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE));
    ASSERT_NE(doc, nullptr);
    CROViewerPageTab* page = doc->GetROViewerPage();
    page->SetSectionItemText(0, 0, "2004");
    page->SetSectionItemText(0, 1, "Ford");
    page->SetSectionItemText(0, 2, "Focus");
    page->SetSectionItemText(1, 0, "Ann");
    page->SetSectionItemText(1, 1, "Smith");
    page->SetSectionItemText(2, 0, "RO-1182");
    page->SetSectionItemText(5, 0, "Chen");
    page->SetSectionItemText(5, 1, "Lee");
    frame->SetActiveDocumentFrame(doc);
    EXPECT_EQ(frame->GetActiveViewKind(), F::ViewDocument);
    // Each joined item is followed by a space, hence the trailing ones. Names are shown with item
    // 1 before item 0: "Ann" and "Smith" in section 1 become "Smith Ann ". The repair order number
    // stands alone and gets no space.
    EXPECT_EQ(Panes(), (std::vector<std::string>{"2004 Ford Focus ", "   Customer:", "Smith Ann ",
                                                 "   Repair Order:", "RO-1182",
                                                 "   Technician:", "Lee Chen "}));
    EXPECT_EQ(frame->GetTargetDocument(), doc);
    frame->ForgetDocumentFrame(doc);
    // Reads the member itself, because GetTargetDocument falls back to an open event file and
    // would hide that the target was cleared.
    EXPECT_EQ(frame->m_pTargetDocument, nullptr);
    // Without a target the first open event file is the one records go to.
    EXPECT_EQ(frame->GetTargetDocument(), doc);
}

// A title of 60 characters is shown as its first 50 and three dots, 53 in all. The nine characters
// of "short.jpg" are shown whole.
TEST_F(ViewKinds, AnImageShowsItsTitleCutToFiftyCharacters) {
    CImgKelvarinDoc image;
    image.SetTitle(std::string(60, 'p').c_str());
    frame->SetActiveImageFrame(&image);
    EXPECT_EQ(frame->GetActiveViewKind(), F::ViewImage);
    EXPECT_EQ(Pane(0), std::string(50, 'p') + "...");
    image.SetTitle("short.jpg");
    frame->UpdateDeviceToolbars();
    EXPECT_EQ(Pane(0), "short.jpg");
    // The call hands back the image it forgot. The image is a local object, so the frame must let
    // go of it before the test returns.
    EXPECT_EQ(frame->ForgetImageFrame(&image), &image);
    frame->UpdateDeviceToolbars();
    EXPECT_EQ(Pane(0), "");
}

// A document and a device frame are both open, so the state has one receiver of each sort. It must
// also reach the frame and the settings, and all four are checked.
TEST_F(ViewKinds, TheVerticalToolbarStateReachesEveryViewExceptOnTheHomePage) {
    auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(
        TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE));
    ASSERT_NE(doc, nullptr);
    Command(ID_TOOLS_GAS);
    CLiveViewChildFrame* gas = frame->GetDeviceFrame(F::Gas);
    ASSERT_NE(gas, nullptr);
    Command(ID_CONTROL_TOOLBAR_MINIMIZE);
    EXPECT_EQ(frame->GetVerticalToolbarState(), 1);
    EXPECT_EQ(GetAppSettings()->GetVerticalToolbarState(), 1);
    EXPECT_EQ(doc->GetVerticalToolbarState(), 1);
    EXPECT_EQ(gas->GetForwardedToolbarState(), 1);
    // While the home page is active the commands do nothing.
    Command(ID_WINDOW_HOMEPAGE);
    // This has to hold before the hide command is sent. With another view active the command would
    // be expected to act, and the checks below would prove nothing about the home page.
    ASSERT_EQ(frame->GetActiveViewKind(), F::ViewHomePage);
    Command(ID_CONTROL_TOOLBAR_HIDE);
    EXPECT_EQ(frame->GetVerticalToolbarState(), 1);
    EXPECT_EQ(GetAppSettings()->GetVerticalToolbarState(), 1);
}

// The set requested in full screen must not appear at once, but must be the one that is up after
// leaving it.
TEST_F(ViewKinds, InFullScreenTheSetsOnlyRecordTheirKind) {
    ASSERT_NE(TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE), nullptr);
    PumpMessages();
    Command(ID_VIEW_FULLSCREEN);
    ASSERT_TRUE(frame->IsFullScreen());
    EXPECT_FALSE(frame->IsToolBarShown(F::KindMain));
    EXPECT_FALSE(frame->m_wndStatusBar.IsVisible());
    // Records the image kind while no bar is visible, so the recorded kind and the shown bars
    // differ until full screen ends.
    frame->ShowImageViewToolbars();
    EXPECT_EQ(ShownContextBars(), std::vector<int>{});
    EXPECT_EQ(frame->GetCurrentContextKind(), F::KindImage);
    Command(ID_CANCEL_FULLSCREEN);
    EXPECT_FALSE(frame->IsFullScreen());
    // The recorded kind decides which bar returns, not the set that was up when full screen began.
    EXPECT_EQ(ShownContextBars(), std::vector<int>{F::KindImage});
    EXPECT_TRUE(frame->IsToolBarShown(F::KindMain));
    EXPECT_TRUE(frame->m_wndStatusBar.IsVisible());
}

} // namespace
