// The Corvel shop-management document inside the real main frame over this
// run's Firebird server, opened from the Corvel browser as the user opens
// it: its sections locked but for DezaveDire and Tech Notes, its four pages,
// the close test that touches the cross-reference file only through a real
// save, and the vehicle history page drawing a labor text's first line while
// its visit is collapsed and every line of it expanded.
#include "CorvelPeer.h"
#include "EmfReader.h"
#include "FrameTestHarness.h"
#include "RegTestUtil.h"

#include "corvel/CorvelROBrowserView.h"
#include "corvel/CorvelShopMgtDocument.h"
#include "corvel/CorvelShopMgtView.h"
#include "corvel/CorvelVehicleHistoryPage.h"
#include "shopmgmt/ROBrowserFrame.h"
#include "areas/kelvarin_ids.h"
#include "resource.h"
#include "shell/KelvarinSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvcorveltest {
namespace {

// The seed's RO with a labor text of three lines, on a vehicle of three ROs.
constexpr char kRONumber[] = "32";

class EnableCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = false;
};

class CorvelShopDocument : public CorvelPeer {
protected:
    void SetUp() override {
        CorvelPeer::SetUp();
        CTestKelvarinApp& app = TestApp();
        app.m_shopMgtSystems[CKelvarinApp::Ashgrove].selected = false;
        app.m_shopMgtSystems[CKelvarinApp::Corvel].selected = true;
        m_saveDir = SlotDir() + "\\docshop";
        ::CreateDirectoryA(m_saveDir.c_str(), nullptr);
        for (const char* name : {"Corvel_Crossref.bin", "32.evn"})
            ::DeleteFileA((m_saveDir + "\\" + name).c_str());
        GetAppSettings()->SetSaveDirectory(m_saveDir.c_str());
        GetAppSettings()->SetShopWindowPlacement("");
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        PumpMessages();
        app.shown.clear();
        app.answers.clear();
        frame->SendMessage(WM_COMMAND, ID_CORVEL_ROLIST);
        PumpMessages();
        ASSERT_NE(View(), nullptr) << (app.shown.empty() ? "" : app.shown[0]);
    }
    void TearDown() override {
        harness.Destroy();
        CorvelPeer::TearDown();
    }
    CCorvelROBrowserView* View() const {
        CROBrowserFrame* browser = frame->GetROBrowserFrame();
        return browser ? dynamic_cast<CCorvelROBrowserView*>(browser->GetView()) : nullptr;
    }
    // The RO opened with a double click on its row of the browse list.
    CCorvelShopMgtDocument* Open() {
        CListCtrl& list = View()->BrowseList();
        int row = -1;
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, 0) == kRONumber)
                row = i;
        EXPECT_GE(row, 0) << "RO " << kRONumber << " is not listed";
        if (row < 0)
            return nullptr;
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        NMHDR hdr{};
        hdr.hwndFrom = list.m_hWnd;
        hdr.idFrom = IDC_ROB_BROWSE_LIST;
        hdr.code = NM_DBLCLK;
        View()->SendMessage(WM_NOTIFY, IDC_ROB_BROWSE_LIST, reinterpret_cast<LPARAM>(&hdr));
        PumpMessages();
        return Document();
    }
    static CCorvelShopMgtDocument* Document() {
        for (POSITION t = TestApp().GetFirstDocTemplatePosition(); t;) {
            CDocTemplate* tmpl = TestApp().GetNextDocTemplate(t);
            for (POSITION d = tmpl->GetFirstDocPosition(); d;)
                if (auto* doc = dynamic_cast<CCorvelShopMgtDocument*>(tmpl->GetNextDoc(d)))
                    return doc;
        }
        return nullptr;
    }
    static CCorvelShopMgtView* ViewOf(CDocument* doc) {
        POSITION p = doc->GetFirstViewPosition();
        return p ? dynamic_cast<CCorvelShopMgtView*>(doc->GetNextView(p)) : nullptr;
    }
    std::string ShopFile(const char* name) const { return m_saveDir + "\\" + name; }
    static bool Exists(const std::string& path) {
        return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    kvtest::KeySnapshot m_product{"HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin"};
    kvtest::KeySnapshot m_user{"HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin"};
    FrameHarness harness;
    CTestMainFrame* frame = nullptr;
    std::string m_saveDir;
};

TEST_F(CorvelShopDocument, OnlyDezaveDireAndTechNotesTakeEditsAndTheViewHasFourPages) {
    CCorvelShopMgtDocument* doc = Open();
    ASSERT_NE(doc, nullptr) << (TestApp().shown.empty() ? "" : TestApp().shown[0]);
    EXPECT_EQ(std::string(doc->GetDocumentRONumber()), kRONumber);
    EXPECT_EQ(doc->GetOpenedFromBrowseList(), 1);
    // Filled from the RO: its vehicle and writer.
    EXPECT_EQ(std::string(doc->GetVehicleItem(1)), "Honda");
    EXPECT_EQ(std::string(doc->GetVehicleItem(6)), "HIS31");
    const std::vector<int> order = {kROWRepairOrder, kROWVehicle,    kROWSymptoms,
                                    kROWRONotes,     kROWCustomer,   kROWTechnician,
                                    kROWShopInfo,    kROWDezaveDire, kROWTechNotes};
    for (int type : order) {
        const CROWInfo* section = doc->FindSection(type);
        ASSERT_NE(section, nullptr) << type;
        const bool technician = type == kROWDezaveDire || type == kROWTechNotes;
        EXPECT_EQ(section->Editable, technician) << "section type " << type;
        EXPECT_EQ(section->HasContextMenu, technician) << "section type " << type;
    }

    CCorvelShopMgtView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    CKelvarinTabCtrl* tabs = view->GetTabCtrl();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetItemCount(), 4);
    const int kinds[] = {kPageROViewer, kPageDiagnostics, kPagePartsLabor, kPageVehicleHistory};
    const char* const texts[] = {"RO Viewer", "Diagnostics", "Parts And Labor", "Vehicle History"};
    for (int i = 0; i < 4; ++i) {
        tabs->SetCurSel(i);
        EXPECT_EQ(tabs->GetCurSelPageKind(), kinds[i]) << i;
        char text[64] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(tabs->m_hWnd, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, texts[i]) << i;
    }
    tabs->SetCurSel(0);
    // The history tab holds the visits of the RO's vehicle.
    auto* history = dynamic_cast<CCorvelVehicleHistoryPage*>(view->GetPage(3));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->GetModel().GetCount(), 3u);
    // A refresh reads the history again and keeps what was expanded.
    history->GetModel().GetFirst()->expanded = TRUE;
    const int reads = DriverCalls("param 1 long 31");
    view->OnRefresh();
    EXPECT_GT(DriverCalls("param 1 long 31"), reads) << "the refresh did not read the history";
    ASSERT_EQ(history->GetModel().GetCount(), 3u);
    EXPECT_TRUE(history->GetModel().GetFirst()->expanded);
    EXPECT_FALSE(history->GetModel().GetNext()->expanded);

    // Tech Notes: offered for an RO of the browse list whose parts and labor
    // tab lists lines (this RO's does), and choosing it changes nothing.
    EnableCmdUI ui;
    ui.m_nID = ID_TECH_NOTES;
    ASSERT_TRUE(doc->OnCmdMsg(ID_TECH_NOTES, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_TRUE(ui.enabled) << "the RO's lines are listed";
    doc->SetHasPartsAndLabor(FALSE);
    ASSERT_TRUE(doc->OnCmdMsg(ID_TECH_NOTES, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_FALSE(ui.enabled) << "enabled without parts and labor";
    doc->SetHasPartsAndLabor(TRUE);
    ASSERT_TRUE(doc->OnCmdMsg(ID_TECH_NOTES, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_TRUE(ui.enabled);
    const BOOL modified = doc->IsModified();
    EXPECT_TRUE(doc->OnCmdMsg(ID_TECH_NOTES, CN_COMMAND, nullptr, nullptr));
    PumpMessages();
    EXPECT_EQ(doc->IsModified(), modified);
    EXPECT_EQ(doc->FindSection(kROWTechNotes)->GetItemCount(), 0);
}

// The close test asks first; only a save the user agreed to points the RO's
// cross-reference entry at a file, whether the document has a file yet or not.
TEST_F(CorvelShopDocument, ClosingUpdatesTheCrossReferenceOnlyFromARealSave) {
    CCorvelShopMgtDocument* doc = Open();
    ASSERT_NE(doc, nullptr) << (TestApp().shown.empty() ? "" : TestApp().shown[0]);
    CFrameWnd* child = ViewOf(doc)->GetParentFrame();
    doc->SetModifiedFlag(TRUE);
    TestApp().answers = {IDNO};
    TestApp().shown.clear();
    EXPECT_TRUE(doc->CanCloseFrame(child));
    EXPECT_FALSE(TestApp().shown.empty()) << "the close did not ask";
    EXPECT_FALSE(Exists(ShopFile("32.evn")));
    CROCrossRefMap& map = View()->GetCrossRefMap();
    EXPECT_EQ(map.find(32), map.end()) << "an entry without a save";
    EXPECT_FALSE(Exists(ShopFile("Corvel_Crossref.bin")) &&
                 CROCrossReferenceStore::HasTrailer(ShopFile("Corvel_Crossref.bin").c_str()) &&
                 [&] {
                     CROCrossRefMap read;
                     CROCrossReferenceStore store;
                     store.CreateTemporary();
                     store.Open(ShopFile("Corvel_Crossref.bin").c_str(), TRUE, &read);
                     return read.count(32) > 0;
                 }())
        << "the cross-reference file names the RO";

    // Agreed: saved under its number as type 4, and the entry points at it;
    // nothing went to the partner, so no refresh follows.
    PumpMessages();
    TestApp().answers = {IDYES};
    EXPECT_TRUE(doc->CanCloseFrame(child));
    MSG posted{};
    while (::PeekMessage(&posted, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        EXPECT_NE(LOWORD(posted.wParam), ID_REFRESH) << "a refresh was posted after the save";
    ASSERT_TRUE(Exists(ShopFile("32.evn")));
    CString error;
    EXPECT_TRUE(CEventStorage::IsValidEvnFile(ShopFile("32.evn").c_str(), error));
    auto entry = map.find(32);
    ASSERT_NE(entry, map.end());
    EXPECT_EQ(std::string(entry->second->FilePath), ShopFile("32.evn"));
    CROCrossRefMap read;
    CROCrossReferenceStore store;
    store.CreateTemporary();
    ASSERT_TRUE(store.Open(ShopFile("Corvel_Crossref.bin").c_str(), TRUE, &read));
    ASSERT_EQ(read.count(32), 1u);
    EXPECT_EQ(std::string(read[32]->FilePath), ShopFile("32.evn"));
    EXPECT_FALSE(doc->IsModified());

    // Changed again and closed without saving: the entry and the shared
    // file stay as the save left them.
    doc->SetModifiedFlag(TRUE);
    entry->second->LastUpdateTime = "kept";
    WIN32_FILE_ATTRIBUTE_DATA before{}, after{};
    ::GetFileAttributesExA(ShopFile("Corvel_Crossref.bin").c_str(), GetFileExInfoStandard, &before);
    TestApp().answers = {IDNO};
    EXPECT_TRUE(doc->CanCloseFrame(child));
    EXPECT_EQ(std::string(entry->second->LastUpdateTime), "kept");
    ::GetFileAttributesExA(ShopFile("Corvel_Crossref.bin").c_str(), GetFileExInfoStandard, &after);
    EXPECT_EQ(::CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0)
        << "the cross-reference file was written without a save";
    // Its header, readable once the document let the file go.
    doc->OnCloseDocument();
    PumpMessages();
    int type = 0;
    EXPECT_EQ(ReadEvnDocumentType(ShopFile("32.evn").c_str(), type), S_OK);
    EXPECT_EQ(type, kEvnCorvelFile);
}

TEST_F(CorvelShopDocument, AHistoryLaborTextShowsItsFirstLineCollapsedAndEveryLineExpanded) {
    CCorvelShopMgtDocument* doc = Open();
    ASSERT_NE(doc, nullptr) << (TestApp().shown.empty() ? "" : TestApp().shown[0]);
    CCorvelVehicleHistoryPage page(doc);
    ASSERT_TRUE(page.Create(frame));
    page.MoveWindow(0, 0, 1000, 600);
    page.Reload(FALSE);
    // The vehicle's three ROs, in the order the records came.
    std::vector<CVehicleHistoryVisit*> visits;
    for (CVehicleHistoryVisit* v = page.GetModel().GetFirst(); v; v = page.GetModel().GetNext())
        visits.push_back(v);
    ASSERT_EQ(visits.size(), 3u);
    EXPECT_EQ(std::string(visits[1]->roNumber), "32");

    auto drawn = [&] {
        CMetaFileDC dc;
        EXPECT_TRUE(dc.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
        page.DrawContent(&dc);
        HENHMETAFILE emf = dc.CloseEnhanced();
        std::vector<std::string> texts;
        for (const kvtest::EmfText& t : kvtest::ReadEmf(emf).texts)
            texts.push_back(t.text);
        ::DeleteEnhMetaFile(emf);
        return texts;
    };
    auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    std::vector<std::string> texts = drawn();
    EXPECT_TRUE(has(texts, "Diagnose misfire"));
    EXPECT_TRUE(has(texts, "Replace timing belt"));
    for (const char* rest : {"Replaced coil pack 3", "Cleared codes", "Road tested twenty miles",
                             "Check tensioner and idler pulley"})
        EXPECT_FALSE(has(texts, rest)) << rest << " drawn while collapsed";
    page.RecalcLayout();
    const int collapsedHeight = page.GetContentHeight();

    visits[1]->expanded = TRUE;
    texts = drawn();
    for (const char* line :
         {"Diagnose misfire", "Replaced coil pack 3", "Cleared codes", "Road tested twenty miles"})
        EXPECT_TRUE(has(texts, line)) << line << " not drawn while expanded";
    // The other visit stays on its first line.
    EXPECT_FALSE(has(texts, "Check tensioner and idler pulley"));
    // Every line of the wrapped text makes the visit taller.
    page.RecalcLayout();
    EXPECT_GT(page.GetContentHeight(), collapsedHeight);
    page.DestroyWindow();
}

TEST(CorvelHistoryFirstLine, IsCutAtTheFirstCarriageReturnThenTheFirstLineFeed) {
    const struct {
        const char* text;
        const char* first;
    } cases[] = {{"one\r\ntwo", "one"},
                 {"one\ntwo\rthree", "one"},
                 {"a\rb\nc", "a"},
                 {"single", "single"},
                 {"", ""},
                 {"\r\nafter", ""}};
    for (const auto& c : cases)
        EXPECT_STREQ(CCorvelVehicleHistoryPage::FirstLineOf(c.text), c.first) << c.text;
}

} // namespace
} // namespace kvcorveltest
