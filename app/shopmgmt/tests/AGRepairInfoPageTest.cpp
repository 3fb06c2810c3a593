// The Ashgrove parts-and-labor page as the shop-management view makes it (a
// child page over an RO) with the LedgerPlus stand-in registered as the
// partner: the list and its columns, the rows every line type gives with the
// item numbers, technicians named from the browser's technician list, and
// the column widths read at creation and written when the page goes.
#include "shell/KelvarinSettings.h"
#include "shopmgmt/AGRepairInfoPage.h"
#include "shopmgmt/AGROItemTree.h"

#include "areas/shopmgmt_ids.h"
#include "RegTestUtil.h"
#include "ServerRegistration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kScenarioKey = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\LedgerPlus";
const std::string kProductKey = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
// Built from kProductKey, so it has to stay below it: constants in one source file are initialised
// in the order they are written, and this one would otherwise start from an empty string.
const std::string kWidthsKey = kProductKey + "\\AG_Plenmoor\\PartsLabor";
const std::string kSettingsKey =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";

// Line fields: type|description|quantity|part number|code|sale price|other
// amount|labor hours|inventory|core flag|technician ids|symptom|note
// text|note id|print flag.
const char kScenario[] = "technician 12 3 Pat|Miller\n"
                         "technician 15 3 Lee|Chan\n"
                         "ro 1 5001 2\n"
                         "  line = 0|Brake pads front|2|BP-100|P|89.95|0|0|3|1||||0|0\n"
                         "  line = 9|||||||||||Grinding noise||0|0\n"
                         "  line = 1|Replace front pads|0||L|120|0|1.5|0|0|12 0 15|||0|0\n"
                         "  line = 0|Brake fluid|1.5|BF-1|P|12.5|0|0|2.5|0||||0|0\n"
                         "  line = 4|Alignment at partner|0|||45|0|0|0|0||||0|0\n"
                         "  line = 5|||||0|0|0|0|0|||Call when ready|1|1\n"
                         "  line = 6|Shop supplies|0|SS-9|S|4.25|0|0|0|0||||0|0\n"
                         "  line = 7|Parts discount|0|||-10|0|0|0|0||||0|0\n"
                         "  line = 8|Labor discount|0|||-5|0|0|0|0||||0|0\n"
                         "  line = 2|Hazardous waste fee|0|||3|0|0|0|0||||0|0\n"
                         "  line = 3|Environmental charge|0|||1.5|0|0|0|0||||0|0\n"
                         "  line = 0|Wiper blades|1|WB-20|W|9|0|0|-1|0||||0|0\n"
                         "  line = 1|Diagnose|0||L|80|0|0.5|0|0|99|||0|0\n"
                         "ro 2 5002 2\n"
                         "  line = 5|||||0|0|0|0|0|||First a note|1|1\n"
                         "  line = 9|||||||||||Noise||0|0\n"
                         "  line = 0|Oil filter|1|OF-1|P|7|0|0|3.0|0||||0|0\n"
                         "ro 3 5003 2\n";

// Stands for the document behind the page and answers with one id, the RO's handle in the scenario
// ("1") and not its number (5001). The fixture hands the page a raw pointer to it, so it must
// outlive the page.
class FixedRO : public IPartsLaborOwner {
public:
    explicit FixedRO(const char* id) : m_id(id) {}
    CString GetROIdText() const override { return m_id; }

private:
    CString m_id;
};

// The open RO browser as far as the page asks it: its item tree.
class BrowserWithTree : public IAGROBrowserLink {
public:
    CROItemTree* GetROItemTree() override { return &m_tree; }
    BOOL SelectRO(long) override { return FALSE; }
    // The out parameter is set even though nothing is refreshed, so a caller never reads an
    // uninitialised flag.
    void RefreshROSection(CROWInfo*, BOOL* changed) override { *changed = FALSE; }
    // Returned by reference, which is why the class keeps a real, empty map as a member.
    CROCrossRefMap& GetCrossRefMap() override { return m_map; }
    void SaveCrossReference() override {}
    void OnIdleRefresh() override {}

private:
    CAGROItemTree m_tree;
    CROCrossRefMap m_map;
};

// Replaces the page's way of finding the open browser with a settable pointer, so a test can
// choose between a browser and none without a main frame.
class PageUnderTest : public CAGRepairInfoPage {
public:
    // Not owned. Null means that no browser is open, and Open sets it before the window is
    // created.
    IAGROBrowserLink* m_browser = nullptr;

protected:
    IAGROBrowserLink* BrowserLink() const override { return m_browser; }
};

// Global because the message handler is a plain function with no context argument. SetUp empties
// it, so its count covers one test.
std::vector<std::string> g_messages;
// Records the text and answers OK at once, so no modal box holds up the run and tests can count
// what was said.
int CaptureMessage(LPCSTR text, UINT) {
    g_messages.emplace_back(text);
    return IDOK;
}

// Handles what is already queued and returns as soon as the queue is empty; it does not wait for
// later messages.
void Pump() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// One list row as the tests compare it. The image column has no text cell, so past it the cell
// index is one less than the column: cells[3] is Description, column 4.
struct ExpectedRow {
    int image;
    std::vector<std::string> cells; // columns 0 and 2 to 8
};

// Hosts the page in a plain top-level window, with the scenario file feeding the partner and the
// registry keys snapshotted around each test. A failed ASSERT in SetUp skips the test body but
// still runs TearDown, so TearDown has to cope with members that were never filled.
class AGPartsLaborPage : public ::testing::Test {
protected:
    void SetUp() override {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // Registers the common control classes, the list view among them, which must exist before
        // the page creates its list.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        // The snapshots come before the first write to these keys and before the server is
        // registered. TearDown lets go of them in the reverse order, after the page, which writes
        // its widths as it closes.
        m_product = std::make_unique<kvtest::KeySnapshot>(kProductKey);
        m_settingsKey = std::make_unique<kvtest::KeySnapshot>(kSettingsKey);
        m_scenarioKey = std::make_unique<kvtest::KeySnapshot>(kScenarioKey);
        m_server = std::make_unique<kvtest::ScopedServerRegistration>(LEDGERPLUS_STANDIN_PATH);
        ASSERT_TRUE(m_server->Registered());
        // The widths live under the chosen partner's prefix.
        kvtest::WriteDword(kSettingsKey, "Setup Option Database Selected", 0);
        // Loaded after the database selection is written, so that the settings see it. TearDown
        // loads them again once the snapshots are released, so later tests do not run on this
        // test's selection.
        GetAppSettings()->LoadShopManagement();
        GetAppSettings()->SetMessageHandler(CaptureMessage);
        g_messages.clear();
        char folder[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, folder);
        const std::string path = std::string(folder) + "parts-labor-page.txt";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is stored. Binary mode keeps the line ends as single \n characters.
        std::ofstream(path, std::ios::binary) << kScenario;
        kvtest::WriteString(kScenarioKey, "Scenario", path);
        LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        ASSERT_TRUE(m_host.CreateEx(0, cls, "Parts and labor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                    0, 1100, 500, nullptr, nullptr));
    }
    // The page goes first, while its parent window, browser and owner still exist and its messages
    // are still captured. The handler is removed after that, and the last load follows the release
    // of the keys.
    void TearDown() override {
        m_page.reset();
        m_host.DestroyWindow();
        m_browser.reset();
        GetAppSettings()->SetMessageHandler(nullptr);
        m_server.reset();
        m_scenarioKey.reset();
        m_settingsKey.reset();
        m_product.reset();
        GetAppSettings()->LoadShopManagement();
        ::CoUninitialize();
    }
    // The page as the view makes it, over the RO, with or without a browser.
    PageUnderTest& Open(const char* roId, bool withBrowser = true) {
        // The browser is made once and kept for further opens in the same test. Opening again
        // needs a Close first, because the next line frees the previous owner while an earlier
        // page would still point to it.
        if (withBrowser && !m_browser)
            m_browser = std::make_unique<BrowserWithTree>();
        m_owner = std::make_unique<FixedRO>(roId);
        m_page = std::make_unique<PageUnderTest>();
        m_page->m_browser = withBrowser ? m_browser.get() : nullptr;
        m_page->SetDocument(m_owner.get());
        // The owner and the browser pointer are set before this call, so they are there for
        // anything the page does while it is created. EXPECT is used because ASSERT cannot return
        // from a function that gives back a reference.
        EXPECT_TRUE(m_page->Create(IDD_SHOP_REPAIR_INFO_PAGE, &m_host));
        m_page->ShowWindow(SW_SHOW);
        m_page->FillPartsAndLabor();
        Pump();
        return *m_page;
    }
    // Ends the page in the middle of a test, so that what it writes on closing can be read back.
    // List and the helpers built on it must not be used again until the next Open.
    void Close() {
        m_page->DestroyWindow();
        m_page.reset();
    }
    CPartsListCtrl& List() { return m_page->GetList(); }
    int ImageOf(int row) {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = CPartsLaborPage::kImageColumn;
        List().GetItem(&item);
        // A list view can report no image as I_IMAGENONE, which is -2. Folding all negative values
        // into -1 lets the expected rows use one value for "none".
        return item.iImage < 0 ? -1 : item.iImage;
    }
    std::vector<std::string> CellsOf(int row) {
        std::vector<std::string> cells;
        for (int column = 0; column < CPartsLaborPage::kColumnCount; ++column)
            if (column != CPartsLaborPage::kImageColumn)
                cells.emplace_back(List().GetItemText(row, column));
        return cells;
    }
    // A wrong row count ends this helper before any row is indexed, but the calling test goes on.
    // The trace gives the zero-based row, not the item number shown in the list.
    void ExpectRows(const std::vector<ExpectedRow>& expected) {
        ASSERT_EQ(List().GetItemCount(), static_cast<int>(expected.size()));
        for (size_t row = 0; row < expected.size(); ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_EQ(CellsOf(static_cast<int>(row)), expected[row].cells);
            EXPECT_EQ(ImageOf(static_cast<int>(row)), expected[row].image);
        }
    }
    std::vector<int> ListWidths() {
        std::vector<int> widths;
        for (int column = 0; column < CPartsLaborPage::kColumnCount; ++column)
            widths.push_back(List().GetColumnWidth(column));
        return widths;
    }
    // The stored names count from 1 and the columns from 0, so Width5 belongs to column 4. The
    // result is in column order and compares directly with ListWidths.
    static std::vector<int> StoredWidths() {
        std::vector<int> widths;
        for (int n = 1; n <= 9; ++n)
            widths.push_back(static_cast<int>(
                kvtest::ReadRaw(kWidthsKey, "Width" + std::to_string(n)).AsDword()));
        return widths;
    }

    std::unique_ptr<kvtest::KeySnapshot> m_product, m_settingsKey, m_scenarioKey;
    std::unique_ptr<kvtest::ScopedServerRegistration> m_server;
    CWnd m_host;
    std::unique_ptr<BrowserWithTree> m_browser;
    std::unique_ptr<FixedRO> m_owner;
    // Holds raw pointers to the browser and the owner, so it is declared after them and is
    // destroyed before them.
    std::unique_ptr<PageUnderTest> m_page;
};

// Pixel widths in column order, expected when no usable set is stored.
const std::vector<int> kDefaultWidths = {52, 47, 156, 90, 295, 90, 88, 85, 102};

TEST_F(AGPartsLaborPage, ListsTheNineColumnsInList2000AtItsPlaceInBoldVerdana) {
    Open("3");
    CPartsListCtrl& list = List();
    ASSERT_TRUE(list.m_hWnd);
    EXPECT_EQ(list.GetDlgCtrlID(), 2000);
    EXPECT_TRUE(list.GetStyle() & LVS_REPORT);
    EXPECT_TRUE(list.GetStyle() & LVS_EDITLABELS);
    EXPECT_TRUE(list.GetStyle() & WS_BORDER);
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_SUBITEMIMAGES);
    LOGFONT font{};
    ASSERT_TRUE(
        ::GetObject(reinterpret_cast<HFONT>(list.SendMessage(WM_GETFONT)), sizeof font, &font));
    EXPECT_STREQ(font.lfFaceName, "Verdana");
    // A positive lfHeight is the height of the character cell; a negative one would ask for the
    // height of the characters themselves.
    EXPECT_EQ(font.lfHeight, 16);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    const char* captions[] = {"Item",      "P/L",         "Part Number/Tech",
                              "Line Code", "Description", "Qty/Units",
                              "Inventory", "Sale Price",  "Core Charge"};
    for (int column = 0; column < 9; ++column) {
        char text[64] = {};
        LVCOLUMN info{};
        info.mask = LVCF_TEXT | LVCF_FMT;
        info.pszText = text;
        info.cchTextMax = sizeof text;
        ASSERT_TRUE(list.GetColumn(column, &info));
        EXPECT_STREQ(text, captions[column]);
        // The mask leaves out flags that have nothing to do with alignment, such as those for
        // images. Sale Price, column 7, is the one right-aligned column.
        EXPECT_EQ(info.fmt & LVCFMT_JUSTIFYMASK, column == 7 ? LVCFMT_RIGHT : LVCFMT_LEFT)
            << column;
    }
    EXPECT_EQ(ListWidths(), kDefaultWidths);
    // Created at 10,10-400,200; the page's size then gives the list its own.
    CRect created;
    // GetWindowRect gives screen coordinates, so the rectangle is converted to the page's client
    // area before comparing. This has to be read before the page is resized below.
    list.GetWindowRect(&created);
    m_page->ScreenToClient(&created);
    EXPECT_EQ(created, CRect(10, 10, 400, 200));
    // MoveWindow sends the size message before it returns, so the list can be measured without
    // pumping.
    m_page->MoveWindow(0, 0, 700, 300);
    CRect client, filled;
    m_page->GetClientRect(&client);
    list.GetWindowRect(&filled);
    m_page->ScreenToClient(&filled);
    EXPECT_EQ(filled, client);
    // An RO without lines lists nothing.
    EXPECT_EQ(list.GetItemCount(), 0);
    // Checked before the help request, so the single message expected below can come from that
    // request alone.
    EXPECT_TRUE(g_messages.empty());
    // F1 asks for the tab's help topic; this installation has no help file,
    // which is said once.
    HELPINFO help{sizeof help, HELPINFO_WINDOW};
    EXPECT_EQ(m_page->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), 0);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("help file"), std::string::npos) << g_messages[0];
}

// RO 1 has 13 lines. Types 9 and 5 are hidden, which leaves items 1 to 11, and the second
// technician of item 2 adds a row without a number, giving 12 rows. Labor (type 1) and the parts
// discount (type 7) show no price although the scenario gives 120 and -10, while the labor
// discount (type 8) shows its -5.
TEST_F(AGPartsLaborPage, EveryLineTypeGivesItsRowsAndHiddenLinesTakeNoNumber) {
    Open("1");
    const int part = CPartsLaborPage::kPartImage, labor = CPartsLaborPage::kLaborImage, none = -1;
    // Item, Part Number/Tech, Line Code, Description, Qty/Units, Inventory,
    // Sale Price, Core Charge.
    ExpectRows({
        {part, {"1", "BP-100", "P", "Brake pads front", "2 each", "3", "$89.95", "Core"}},
        // The type-9 line took no number; the labor line's technicians 12
        // and 15 (0 is none) each get a row.
        {labor, {"2", "Miller,Pat 12", "", "Replace front pads", "1.5 hours", "", "", ""}},
        {none, {"", "Chan,Lee 15", "", "", "", "", "", ""}},
        // A quantity of 1.5 keeps its decimals; an inventory of 2.5 too.
        {part, {"3", "BF-1", "P", "Brake fluid", "1.50 each", "2.50", "$12.50", ""}},
        {CPartsLaborPage::kSubletImage,
         {"4", "Sublet", "", "Alignment at partner", "", "", "$45.00", ""}},
        // The note (type 5) shows nothing either.
        {CPartsLaborPage::kPartByNumberImage,
         {"5", "SS-9", "", "Shop supplies", "", "", "$4.25", ""}},
        {part, {"6", "Part-Price Discount", "", "Parts discount", "", "", "", ""}},
        {labor, {"7", "Labor-Price Discount", "", "Labor discount", "", "", "$-5.00", ""}},
        {none, {"8", "", "", "Hazardous waste fee", "", "", "$3.00", ""}},
        {none, {"9", "", "", "Environmental charge", "", "", "$1.50", ""}},
        // An inventory below zero shows 0.
        {part, {"10", "WB-20", "W", "Wiper blades", "1 each", "0", "$9.00", ""}},
        // A technician the list does not hold has no name.
        {labor, {"11", "", "", "Diagnose", "0.5 hours", "", "", ""}},
    });
    EXPECT_TRUE(g_messages.empty());

    // Filling again replaces the rows.
    m_page->FillPartsAndLabor();
    // Still 12 and not 24: a fill clears the list before it adds rows.
    EXPECT_EQ(List().GetItemCount(), 12);
}

// RO 2 starts with a note and a symptom, both hidden, so its third line becomes row 0 with item
// number 1. Its inventory of 3.0 is whole and shows as 3, unlike 2.5, which shows as 2.50.
TEST_F(AGPartsLaborPage, AHiddenFirstLineLeavesItsRowAndNumberToTheNext) {
    Open("2");
    ExpectRows({{CPartsLaborPage::kPartImage,
                 {"1", "OF-1", "P", "Oil filter", "1 each", "3", "$7.00", ""}}});
}

TEST_F(AGPartsLaborPage, WithoutAnOpenBrowserTechniciansHaveNoName) {
    Open("1", false);
    ASSERT_GE(List().GetItemCount(), 3);
    // Row 1 is the labor line with technician 12 and row 2 is the extra row for technician 15.
    // With a browser, column 2 would read "Miller,Pat 12" and "Chan,Lee 15".
    EXPECT_EQ(List().GetItemText(1, 2), "");
    EXPECT_EQ(List().GetItemText(2, 2), "");
    // The further technician's row is there all the same.
    EXPECT_EQ(List().GetItemText(3, 0), "3");
}

TEST_F(AGPartsLaborPage, AFailedLineCallKeepsTheRowsSoFarWithOneMessage) {
    // The fault is added to the full scenario, so RO 1 still has all its lines and the short list
    // below comes from the failure alone.
    const std::string faulty = std::string(kScenario) + "fault detail 8 2 0x80004005\n";
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "parts-labor-page-fault.txt";
    std::ofstream(path, std::ios::binary) << faulty;
    // Replaces the path SetUp stored, and must come before Open, which fills the list.
    kvtest::WriteString(kScenarioKey, "Scenario", path);
    Open("1");
    // The second MoveNext fails: the first line and the hidden second one.
    EXPECT_EQ(List().GetItemCount(), 1);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("80004005"), std::string::npos) << g_messages[0];
}

// Stored widths are taken as a whole set or not at all: a count of eight gives the defaults for
// all nine columns, not eight stored widths and one default.
TEST_F(AGPartsLaborPage, StoredWidthsOfNineColumnsAreUsedAndTheDraggedOnesWritten) {
    struct Case {
        const char* name;
        int count; // 0: no key
        std::vector<int> expected;
    } cases[] = {
        {"nine stored", 9, {60, 61, 62, 63, 64, 65, 66, 67, 68}},
        {"eight stored", 8, kDefaultWidths},
        {"none stored", 0, kDefaultWidths},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass ends with the page writing all nine widths, so without this the "none stored"
        // case would find those of the case before it.
        kvtest::DeleteTree(kWidthsKey);
        if (c.count) {
            kvtest::WriteDword(kWidthsKey, "Count", static_cast<DWORD>(c.count));
            // Width n is 59 + n, so Width1 is 60 and Width9 is 68. These differ from every
            // default, so a fallback cannot be mistaken for a read.
            for (int n = 1; n <= c.count; ++n)
                kvtest::WriteDword(kWidthsKey, "Width" + std::to_string(n),
                                   static_cast<DWORD>(59 + n));
        }
        Open("3");
        EXPECT_EQ(ListWidths(), c.expected);
        List().SetColumnWidth(4, 222);
        // The widths are written as the page goes, so the registry is read only after this.
        Close();
        std::vector<int> written = c.expected;
        // Column 4 is stored as Width5. The other eight must come back as they were shown, and the
        // count is 9 even where eight or none were stored before.
        written[4] = 222;
        EXPECT_EQ(kvtest::ReadRaw(kWidthsKey, "Count").AsDword(), 9u);
        EXPECT_EQ(StoredWidths(), written);
    }
}

} // namespace
