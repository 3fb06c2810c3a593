// The repair order printed by the main tabbed view into a metafile printer:
// every page has the report header, the shop text and the page footer; the
// sections come in the report's order, detailed as labels and values or as
// one paragraph; a value too long for a page goes on under a repeated
// caption; texts that never fit still end the job. Preview shows the same
// report in the program's preview view and pages through it.
#include "KVWPreviewView.h"
#include "MainViewFixture.h"
#include "shell/tests/RegTestUtil.h"

#include "kvui/CMetaFilePrinterDC.h"
#include "kvui/CPreviewView.h"
#include "kvtesting/EmfReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kvtest {
namespace {

const std::string kSettings =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";

// The texts a page's metafile draws, in order, joined by "|".
std::string PageText(HENHMETAFILE page) {
    std::string text;
    for (const DrawnText& t : ReadMetafile(page).texts)
        text += t.text + "|";
    return text;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

ROWSection Section(int type, const char* caption, std::vector<ROWItem> items) {
    ROWSection s;
    s.type = type;
    s.caption = caption;
    s.items = std::move(items);
    return s;
}

std::string Words(int count, const char* word) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += std::string(word) + std::to_string(i) + " ";
    return s;
}

class MainViewPrint : public MainViewTest {
protected:
    void SetUp() override {
        m_keep = std::make_unique<KeySnapshot>(kSettings);
        DeleteTree(kSettings);
        MainViewTest::SetUp();
        doc->sections = {
            Section(0, "Vehicle", {{"Year", "2004"}, {"Make", "Sedanco"}, {"Empty", ""}}),
            Section(4, "Shop", {{"Name", "Joe's Garage"}, {"Street", "12 Main St"}}),
            Section(1, "Customer", {{"Name", "John Smith"}, {"Phone", "555-0100"}}),
            Section(6, "RO Notes", {{"Note", "Rattle at idle"}, {"Note2", "Check belt"}}),
        };
    }
    void TearDown() override {
        MainViewTest::TearDown();
        m_keep.reset();
    }
    // Prints the view's repair order; the pages' texts.
    std::vector<std::string> Print() {
        CMetaFilePrinterDC printer;
        view->m_pPrintTarget = &printer;
        view->OnInitialUpdate();
        Command(ID_FILE_PRINT_DIRECT);
        view->m_pPrintTarget = nullptr;
        std::vector<std::string> pages;
        for (HENHMETAFILE page : printer.Pages())
            pages.push_back(PageText(page));
        return pages;
    }
    std::unique_ptr<KeySnapshot> m_keep;
};

TEST_F(MainViewPrint, DetailedReportHasHeaderShopSectionsAndFooter) {
    auto pages = Print();
    ASSERT_EQ(1u, pages.size());
    const std::string& p = pages[0];
    EXPECT_EQ(1u, Count(p, "Diagnostic Report|"));
    EXPECT_EQ(1u, Count(p, "Page 1|"));
    EXPECT_NE(std::string::npos, p.find("Joe's Garage 12 Main St")) << p;
    // Customer before vehicle, then the notes; the shop is no body section.
    size_t customer = p.find(" Customer |"), vehicle = p.find(" Vehicle |"),
           notes = p.find(" RO Notes |");
    ASSERT_NE(std::string::npos, customer) << p;
    ASSERT_NE(std::string::npos, vehicle) << p;
    ASSERT_NE(std::string::npos, notes) << p;
    EXPECT_LT(customer, vehicle);
    EXPECT_LT(vehicle, notes);
    EXPECT_EQ(std::string::npos, p.find(" Shop |"));
    // Labels and values; an item without a value is left out.
    EXPECT_NE(std::string::npos, p.find("Name|John Smith|")) << p;
    EXPECT_NE(std::string::npos, p.find("Year|2004|")) << p;
    EXPECT_EQ(std::string::npos, p.find("Empty"));
    // The notes are a paragraph even in detailed mode.
    EXPECT_NE(std::string::npos, p.find("Rattle at idle Check belt")) << p;
    EXPECT_EQ(std::string::npos, p.find("Note|"));
}

TEST_F(MainViewPrint, SummaryModeAndSectionsSwitchedOff) {
    WriteDword(kSettings, "Print Mode Detailed", 0);
    WriteDword(kSettings, "Print Vehicle Info", 0);
    WriteDword(kSettings, "Print Shop Info", 0);
    auto pages = Print();
    ASSERT_EQ(1u, pages.size());
    const std::string& p = pages[0];
    EXPECT_NE(std::string::npos, p.find("John Smith 555-0100")) << p;
    EXPECT_EQ(std::string::npos, p.find("Name|"));
    EXPECT_EQ(std::string::npos, p.find(" Vehicle |"));
    EXPECT_EQ(std::string::npos, p.find("Joe's Garage"));
    EXPECT_NE(std::string::npos, p.find(" RO Notes |"));
}

TEST_F(MainViewPrint, LongValueGoesOnUnderTheRepeatedCaption) {
    std::string value = Words(900, "word");
    doc->sections[2].items.push_back({"Story", value.c_str()});
    auto pages = Print();
    ASSERT_GE(pages.size(), 2u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(1u, Count(pages[i], "Diagnostic Report|")) << "page " << i + 1;
        EXPECT_EQ(1u, Count(pages[i], "Page " + std::to_string(i + 1) + "|")) << "page " << i + 1;
    }
    EXPECT_EQ(1u, Count(pages[1], " Customer |")) << "the caption again on the next page";
    EXPECT_EQ(std::string::npos, pages[1].find("Story|")) << "a blank label there";
    // Every word printed once, in order, across the pages.
    std::string all;
    for (const auto& p : pages)
        all += p;
    // (No word number is the start of another one: 0, 450 and 899 of 900.)
    for (int i : {0, 450, 899})
        EXPECT_EQ(1u, Count(all, "word" + std::to_string(i))) << "word" << i;
    EXPECT_LT(all.find("word0"), all.find("word899"));
}

TEST_F(MainViewPrint, TextsThatNeverFitStillEndTheReport) {
    // A caption taller than a page and one enormous word.
    std::string caption = Words(4000, "cap");
    doc->sections.push_back(Section(2, caption.c_str(), {{"Item", "value"}}));
    doc->sections.push_back(Section(3, "Symptom", {{"Word", std::string(20000, 'x').c_str()}}));
    auto pages = Print();
    ASSERT_GE(pages.size(), 2u);
    EXPECT_LT(pages.size(), static_cast<size_t>(CKelvarinView::kMaxReportPages));
    std::string all;
    for (const auto& p : pages)
        all += p;
    EXPECT_NE(std::string::npos, all.find(" Symptom |")) << "the report went on past the caption";
}

TEST_F(MainViewPrint, PreviewShowsTheReportInTheProgramsPreviewView) {
    std::string value = Words(900, "word");
    doc->sections[2].items.push_back({"Story", value.c_str()});
    view->OnInitialUpdate();
    Command(ID_FILE_PRINT_PREVIEW);
    auto* preview = dynamic_cast<CKVWPreviewView*>(frame->GetActiveView());
    ASSERT_NE(nullptr, preview) << "the program's preview view is active";
    EXPECT_TRUE(view->IsPrintPreviewRunning());
    EXPECT_TRUE(view->diagPage->preview);
    HWND bar = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(nullptr, bar);
    HENHMETAFILE one = preview->RenderPage(1);
    ASSERT_NE(nullptr, one);
    std::string first = PageText(one);
    ::DeleteEnhMetaFile(one);
    EXPECT_EQ(1u, Count(first, "Page 1|"));
    EXPECT_NE(std::string::npos, first.find(" Customer |"));
    ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(bar, AFX_ID_PREVIEW_NEXT)));
    EXPECT_EQ(2u, preview->GetCurrentPage()) << "the preview pages on through the report";
    HENHMETAFILE two = preview->RenderPage(2);
    ASSERT_NE(nullptr, two);
    std::string second = PageText(two);
    ::DeleteEnhMetaFile(two);
    EXPECT_EQ(1u, Count(second, "Page 2|"));
    EXPECT_EQ(1u, Count(second, " Customer |"));
    ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(bar, AFX_ID_PREVIEW_CLOSE)));
    Pump(100);
    EXPECT_EQ(view, frame->GetActiveView());
    EXPECT_FALSE(view->IsPrintPreviewRunning());
    EXPECT_FALSE(view->diagPage->preview);
}

} // namespace
} // namespace kvtest
