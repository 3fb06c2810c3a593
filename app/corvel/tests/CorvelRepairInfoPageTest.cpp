// The Corvel parts-and-labor page as the Corvel view makes it (a child page
// over an RO handle) against this slot's shop database: its columns, the
// rows of the lines the database gives (charges and sublets as parts, the
// labor line with its first technician, the note, descriptions broken by CR
// LF), the line kinds the database cannot give through lines of a source of
// the test's own, and the widths under the Corvel prefix.
#include "CorvelPeer.h"

#include "corvel/CorvelROItemTree.h"
#include "corvel/CorvelRepairInfoPage.h"
#include "corvel/CorvelTechnician.h"
#include "shell/KelvarinSettings.h"

#include "areas/shopmgmt_ids.h"
#include "RegTestUtil.h"
#include "kvtesting/DialogWatcher.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kvcorveltest {
namespace {

// Fills a live page window from an RO's lines and reads its list control back cell by cell. SetUp
// writes the database option, loads the settings, runs through the technician list and makes a
// host window. A test then gets a handle from HandleOf, Open builds the page over it and fills it,
// and ExpectRows compares texts and images. CreateSource decides where the lines come from: the
// database, or a list handed in before the fill.
const std::string kProductKey = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kWidthsKey = kProductKey + "\\CORVEL_Plenmoor\\PartsLabor";
const std::string kSettingsKey =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";

class FixedRO : public IPartsLaborOwner {
public:
    explicit FixedRO(long handle) { m_id.Format("%ld", handle); }
    CString GetROIdText() const override { return m_id; }

private:
    CString m_id;
};

// Lines the database never gives, in the order they are read.
class ListedLines : public IPartsLaborSource {
public:
    explicit ListedLines(std::vector<CPartsLaborLine> lines) : m_lines(std::move(lines)) {}
    // The handle is ignored, so a test with lines of its own can open handle 0. m_at starts at 0,
    // so the first line can be read before any MoveNext.
    BOOL Open(long) override { return !m_lines.empty(); }
    // Steps first and tests afterwards. With nine lines it returns TRUE eight times, then leaves
    // m_at at 9; ReadLine does not check the index and must not be called from there.
    BOOL MoveNext() override { return ++m_at < m_lines.size(); }
    void ReadLine(CPartsLaborLine& line) override { line = m_lines[m_at]; }

private:
    std::vector<CPartsLaborLine> m_lines;
    size_t m_at = 0;
};

class PageUnderTest : public CCorvelRepairInfoPage {
public:
    using CCorvelRepairInfoPage::CCorvelRepairInfoPage;
    std::vector<CPartsLaborLine> m_lines; // empty: the database's lines

protected:
    std::unique_ptr<IPartsLaborSource> CreateSource() override {
        // An empty list means the database, so passing an empty vector does not give a source
        // without lines. ListedLines gets a copy and starts at its first line, so each new source
        // gives the whole list again.
        if (m_lines.empty())
            return CCorvelRepairInfoPage::CreateSource();
        return std::make_unique<ListedLines>(m_lines);
    }
};

// The image column, 1, is left out of cells, so after the first cell an index is one less than its
// column: cells[3] is column 4, the description. An image of -1 stands for a row without one.
struct ExpectedRow {
    int image;
    std::vector<std::string> cells; // columns 0 and 2 to 8
};

class CorvelPartsLabor : public CorvelPeer {
protected:
    void SetUp() override {
        CorvelPeer::SetUp();
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        m_product = std::make_unique<kvtest::KeySnapshot>(kProductKey);
        m_settingsKey = std::make_unique<kvtest::KeySnapshot>(kSettingsKey);
        kvtest::WriteDword(kSettingsKey, "Setup Option Database Selected", 1);
        GetAppSettings()->LoadShopManagement();
        // The technician list the RO browser reads once per process.
        if (ReadsTechnicians()) {
            // Walking on until GetNext returns 0 reads the whole list, so the loop needs no body.
            // The list belongs to the process and not to this local object, so it is still there
            // when the page looks up a name.
            CCorvelDB_ITechnician technicians;
            ASSERT_EQ(technicians.Open(), 0);
            for (long n = technicians.GetFirst(); n; n = technicians.GetNext())
                ;
        }
        LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        ASSERT_TRUE(m_host.CreateEx(0, cls, "Corvel parts and labor",
                                    WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1100, 400, nullptr,
                                    nullptr));
    }
    void TearDown() override {
        // The page goes first because it is a child of m_host and was given a pointer to m_owner.
        // The settings are loaded last, so they are read from the keys as the released snapshots
        // leave them.
        m_page.reset();
        m_host.DestroyWindow();
        m_settingsKey.reset();
        m_product.reset();
        GetAppSettings()->LoadShopManagement();
        CorvelPeer::TearDown();
    }
    virtual bool ReadsTechnicians() const { return true; }
    // The handle of an RO by its number, through the item tree's search.
    static long HandleOf(long roNumber) {
        CCorvelROItemTree tree;
        tree.SetSearchKind(3);
        tree.SetSearchRONumber(roNumber);
        return tree.RunSearch(1);
    }
    // The owner is made before the page that points at it, and the lines are set before
    // FillPartsAndLabor needs a source. Create is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value. Tests call this once each: a second call would
    // replace the owner under a page still standing.
    PageUnderTest& Open(long handle, std::vector<CPartsLaborLine> lines = {}) {
        m_owner = std::make_unique<FixedRO>(handle);
        m_page = std::make_unique<PageUnderTest>(m_owner.get());
        m_page->m_lines = std::move(lines);
        EXPECT_TRUE(m_page->Create(IDD_SHOP_REPAIR_INFO_PAGE, &m_host));
        m_page->ShowWindow(SW_SHOW);
        m_page->FillPartsAndLabor();
        return *m_page;
    }
    CPartsListCtrl& List() { return m_page->GetList(); }
    void ExpectRows(const std::vector<ExpectedRow>& expected) {
        ASSERT_EQ(List().GetItemCount(), static_cast<int>(expected.size()));
        for (size_t row = 0; row < expected.size(); ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            std::vector<std::string> cells;
            for (int column = 0; column < CPartsLaborPage::kColumnCount; ++column)
                if (column != CPartsLaborPage::kImageColumn)
                    cells.emplace_back(List().GetItemText(static_cast<int>(row), column));
            EXPECT_EQ(cells, expected[row].cells);
            LVITEM item{};
            item.mask = LVIF_IMAGE;
            item.iItem = static_cast<int>(row);
            item.iSubItem = CPartsLaborPage::kImageColumn;
            List().GetItem(&item);
            // Any negative index counts as no image, so the -1 of an expected row matches
            // whichever negative value the control returns.
            EXPECT_EQ(item.iImage < 0 ? -1 : item.iImage, expected[row].image);
        }
    }

    std::unique_ptr<kvtest::KeySnapshot> m_product, m_settingsKey;
    CWnd m_host;
    std::unique_ptr<FixedRO> m_owner;
    std::unique_ptr<PageUnderTest> m_page;
};

TEST_F(CorvelPartsLabor, TheDatabasesLinesShowWithPriceAndTotalAndNoStockFigure) {
    const long handle = HandleOf(9030);
    ASSERT_GT(handle, 0);
    Open(handle);
    // The totals agree with quantity times price: 3.5 hours at $110.00 make $385.00, and 1.5 kits
    // at $42.50 make $63.75. A whole quantity shows no decimals (1 each), a fractional one shows
    // two (1.50 each).
    const int part = CPartsLaborPage::kPartImage;
    // By the type text, then the sequence: Charge, Labor, Note, Part, Sublet.
    // Item, Part Number/Tech, Line Code, Description, Qty/Units, Inventory,
    // Sale Price, Sale Total.
    ExpectRows({
        {part, {"1", "SUP", "SUP", "Shop supplies", "1 each", "", "$5.50", "$5.50"}},
        // The labor line names two technicians: one row, the RO's technician.
        {CPartsLaborPage::kLaborImage,
         {"2", "Xu, Cy", "", "Replace timing belt", "3.5 hours", "", "$110.00", "$385.00"}},
        {CPartsLaborPage::kNoteImage,
         {"3", "Note", "", "Customer supplied  tensioner", "", "", "", ""}},
        // CR LF gives two blanks; 1.5 keeps its decimals.
        {part, {"4", "TB-7", "TB-7", "Timing belt  kit", "1.50 each", "", "$42.50", "$63.75"}},
        {part, {"5", "SUB-1", "SUB-1", "Head resurfacing", "1 each", "", "$60.00", "$60.00"}},
    });
    // The page only reads.
    for (const std::string& line : DriverLines("exec "))
        EXPECT_EQ(line.rfind("exec SELECT", 0), 0u) << line;
}

TEST_F(CorvelPartsLabor, ATechnicianTheShopDoesNotEmployHasNoName) {
    const long handle = HandleOf(9031);
    ASSERT_GT(handle, 0);
    Open(handle);
    ExpectRows({{CPartsLaborPage::kLaborImage,
                 {"1", "", "", "Scan for codes", "0.5 hours", "", "$80.00", "$40.00"}}});
}

TEST_F(CorvelPartsLabor, AnUnknownHandleListsNothing) {
    Open(1000000);
    EXPECT_EQ(List().GetItemCount(), 0);
}

TEST_F(CorvelPartsLabor, WithTheServerStoppedTheListStaysEmptyAndNothingWaits) {
    // Looked up before the stop, because the search needs the server too.
    const long handle = HandleOf(9030);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(StopServer());
    m_stopped = true;
    kvtest::DialogWatcher watcher; // a box would wait for the user
    Open(handle);
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_TRUE(watcher.Seen().empty());
}

// Fills quantity, part number and amounts whatever the type, so a blank cell comes from the line's
// kind and not from missing data. The total is 2.00 even beside a price of -3.00, which shows that
// the page prints the total it is given and does not work it out.
CPartsLaborLine Line(long type, const char* description, const char* price = "1.00") {
    CPartsLaborLine line;
    line.lineType = type;
    line.description = description;
    line.salePrice = price;
    line.total = "2.00";
    line.partNumber = "PN";
    line.quantity = 2;
    return line;
}

// Nine lines give seven rows: the two hidden ones take no row and no item number, so the labor
// line behind a hidden first line is still item 1. A CR or LF becomes one blank each, which leaves
// the note a trailing blank, and the note shows no amounts although its line carries them.
TEST_F(CorvelPartsLabor, LineKindsBeyondTheDatabasesShowAsTheAshgrovePageSaysWithAmounts) {
    CPartsLaborLine labor = Line(CPartsLaborLine::kLabor, "Two technicians");
    labor.technicianIds[0] = 3; // employee 3 of the shop: Xu, Cy
    labor.technicianIds[1] = 2;
    labor.laborHours = 1.5f;
    std::vector<CPartsLaborLine> lines = {
        Line(CPartsLaborLine::kHidden, "Hidden first"),
        labor,
        Line(CPartsLaborLine::kHidden, "Hidden"),
        Line(CPartsLaborLine::kSublet, "Outside work"),
        Line(CPartsLaborLine::kPartByNumber, "By number"),
        Line(CPartsLaborLine::kPartDiscount, "Part discount", "-3.00"),
        Line(CPartsLaborLine::kLaborDiscount, "Labor discount", "-4.00"),
        Line(2, "Fee"),
        Line(CPartsLaborLine::kNote, "Two\nlines\r"),
    };
    Open(0, lines);
    ExpectRows({
        {CPartsLaborPage::kLaborImage,
         {"1", "Xu, Cy", "", "Two technicians", "1.5 hours", "", "$1.00", "$2.00"}},
        {CPartsLaborPage::kSubletImage,
         {"2", "Sublet", "", "Outside work", "", "", "$1.00", "$2.00"}},
        {CPartsLaborPage::kPartByNumberImage,
         {"3", "PN", "", "By number", "", "", "$1.00", "$2.00"}},
        {CPartsLaborPage::kPartImage,
         {"4", "Part-Price Discount", "", "Part discount", "", "", "$-3.00", "$2.00"}},
        {CPartsLaborPage::kLaborImage,
         {"5", "Labor-Price Discount", "", "Labor discount", "", "", "$-4.00", "$2.00"}},
        {-1, {"6", "", "", "Fee", "", "", "$1.00", "$2.00"}},
        {CPartsLaborPage::kNoteImage, {"7", "Note", "", "Two lines ", "", "", "", ""}},
    });
}

TEST_F(CorvelPartsLabor, TheColumnsEndInSaleTotalAndTheWidthsLiveUnderTheCorvelPrefix) {
    kvtest::DeleteTree(kWidthsKey);
    kvtest::WriteDword(kWidthsKey, "Count", 9);
    // Value names count from 1 and columns from 0, so column 8 has Width9: 40 + 9 = 49, the width
    // expected below. The values must be stored before Open, which is when the page takes them up.
    for (int n = 1; n <= 9; ++n)
        kvtest::WriteDword(kWidthsKey, "Width" + std::to_string(n), static_cast<DWORD>(40 + n));
    Open(1000000);
    char text[64] = {};
    LVCOLUMN info{};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    ASSERT_TRUE(List().GetColumn(8, &info));
    EXPECT_STREQ(text, "Sale Total");
    EXPECT_EQ(List().GetColumnWidth(8), 49);
    List().SetColumnWidth(8, 102);
    // Destroying the window stores the widths, so the registry is read after it: Width9 has the
    // new 102, Width1 still 40 + 1 = 41.
    m_page->DestroyWindow();
    EXPECT_EQ(kvtest::ReadRaw(kWidthsKey, "Width9").AsDword(), 102u);
    EXPECT_EQ(kvtest::ReadRaw(kWidthsKey, "Width1").AsDword(), 41u);
}

// Run in a process of its own: the list, once read, stays for the process.
class CorvelPartsLaborUnreadList : public CorvelPartsLabor {
protected:
    // SetUp runs after construction, so its virtual call reaches this override and skips the read.
    bool ReadsTechnicians() const override { return false; }
};

TEST_F(CorvelPartsLaborUnreadList, BeforeTheTechnicianListIsReadALaborLineNamesNobody) {
    ASSERT_EQ(CCorvelDB_ITechnician::ListSize(), 0u) << "the list was read in this process";
    const long handle = HandleOf(9030);
    ASSERT_GT(handle, 0);
    Open(handle);
    // Row 1 is the labor line, after the charge, so two rows must exist before it is read. The
    // description proves it is the right row; the technician cell is blank because there is no
    // list to find the name in.
    ASSERT_GE(List().GetItemCount(), 2);
    EXPECT_EQ(List().GetItemText(1, CPartsLaborPage::kDescriptionColumn), "Replace timing belt");
    EXPECT_EQ(List().GetItemText(1, CPartsLaborPage::kPartColumn), "");
}

} // namespace
} // namespace kvcorveltest
