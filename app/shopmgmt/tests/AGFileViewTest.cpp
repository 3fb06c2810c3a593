// The Ashgrove file's view in the real main frame, its file opened through
// the program's template over the LedgerPlus stand-in: the service
// information tab is refused without the partner's viewer, and a file
// whose vehicle is incomplete asks for it through Modify Vehicle first,
// whose cancel keeps the previous tab.
#include "FrameTestHarness.h"
#include "PartnerEventFile.h"

#include "RegTestUtil.h"
#include "ServerRegistration.h"

#include "corvel/Corvel.h"
#include "shopmgmt/ShopMgmt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using kvpartnerfile::Fields;
using kvpartnerfile::Vehicle;

const std::string kScenarioKey = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\LedgerPlus";
const char kNoViewer[] =
    "In order to view service information within Plenmoor Pro, the Ashgrove RepairDesk "
    "application must be installed on this PC.  If you have purchased the RepairDesk "
    "application, install it on this PC and then restart Plenmoor Pro.";
constexpr UINT kModifyVehicleCancel = 213;

const Vehicle kFocus{"2004", "Ford", "Focus", "Sedan", "2.0L", 1, 10, 100, 0, 200, 300};
const Fields kFields = {{"Year", "2004"}, {"Make", "Ford"}, {"Model", "Focus"}};

class AGFileView : public ::testing::Test {
protected:
    void SetUp() override {
        m_server = std::make_unique<kvtest::ScopedServerRegistration>(LEDGERPLUS_STANDIN_PATH);
        ASSERT_TRUE(m_server->Registered());
        m_product = std::make_unique<kvtest::KeySnapshot>(
            "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin");
        m_key = std::make_unique<kvtest::KeySnapshot>(kScenarioKey);
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "agfileview-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        const std::string scenario = m_folder + "\\scenario.txt";
        std::ofstream(scenario, std::ios::binary) << "year 1 2004\n"
                                                     "make 1 10 Ford\n"
                                                     "model 1 10 100 0 Focus\n"
                                                     "body 1 10 100 200 Sedan\n";
        kvtest::WriteString(kScenarioKey, "Scenario", scenario);
        ASSERT_NE(m_harness.Create(FALSE), nullptr);
    }
    void TearDown() override {
        m_harness.Destroy();
        TestApp().m_agRepairInfoViewerInstalled = FALSE;
        m_key.reset();
        m_product.reset();
        m_server.reset();
    }
    // The file's view, opened through the template the stored type picks.
    CAGFileOnlyView* Open(const char* name, const Vehicle& vehicle) {
        TestApp().shown.clear();
        const std::string path = m_folder + "\\" + name;
        ::DeleteFileA(path.c_str());
        if (!kvpartnerfile::WritePartnerFile(path, kEvnAshgroveFile, vehicle, kFields))
            return nullptr;
        CDocument* doc = TestApp().Template(KvTemplate::AGFile)->OpenDocumentFile(path.c_str());
        auto* file = dynamic_cast<CAGFileDocument*>(doc);
        PumpMessages();
        // The vehicle is held: the open said nothing.
        EXPECT_TRUE(TestApp().shown.empty()) << TestApp().shown[0];
        TestApp().shown.clear();
        return file ? dynamic_cast<CAGFileOnlyView*>(file->GetKelvarinView()) : nullptr;
    }

    FrameHarness m_harness;
    std::unique_ptr<kvtest::ScopedServerRegistration> m_server;
    std::unique_ptr<kvtest::KeySnapshot> m_product, m_key;
    std::string m_folder;
};

TEST_F(AGFileView, TheServiceInformationTabNeedsTheViewerAndACompleteVehicle) {
    CAGFileOnlyView* view = Open("complete.evn", kFocus);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetPageCount(), 3);
    ASSERT_EQ(view->GetTabCtrl()->GetPageKind(2), kPageServiceInfo);
    // Without the viewer: refused with the reason, on every try.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_FALSE(view->CanActivatePage(2));
    EXPECT_EQ(TestApp().shown, (std::vector<std::string>{kNoViewer, kNoViewer}));
    EXPECT_TRUE(view->CanActivatePage(0));
    EXPECT_TRUE(view->CanActivatePage(1));

    // With it, a complete vehicle shows the tab at once.
    TestApp().m_agRepairInfoViewerInstalled = TRUE;
    TestApp().shown.clear();
    {
        DialogAnswer never("Modify Vehicle", kModifyVehicleCancel);
        EXPECT_TRUE(view->CanActivatePage(2));
        EXPECT_FALSE(never.Seen());
    }
    EXPECT_TRUE(TestApp().shown.empty());
}

TEST_F(AGFileView, AnIncompleteVehicleIsAskedForFirstAndACancelRefusesTheTab) {
    TestApp().m_agRepairInfoViewerInstalled = TRUE;
    Vehicle incomplete = kFocus;
    incomplete.genericModelId = -1;
    CAGFileOnlyView* view = Open("incomplete.evn", incomplete);
    ASSERT_NE(view, nullptr);
    {
        DialogAnswer cancel("Modify Vehicle", kModifyVehicleCancel);
        EXPECT_FALSE(view->CanActivatePage(2));
        EXPECT_TRUE(cancel.Seen()) << "Modify Vehicle did not open";
    }
    EXPECT_FALSE(view->GetDocument()->IsModified());
}

} // namespace
