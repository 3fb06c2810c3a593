// Copy and paste of repair orders on the RO viewer page, over the real
// clipboard: both formats byte for byte, a paste into another repair order
// (and one answered No), the exact round trip, a table of private texts
// that paste must survive, the clipboard block reader, and the e-mail text
// against a golden text.
#include "MessageBoxScript.h"

#include "documents/ClipboardTextReader.h"
#include "documents/ROViewerPageTab.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using kvtest::ScriptedMessageBoxes;

// The tests compare whole message texts, so wording and spacing, including the two spaces before
// "Do", must match the program's exactly.
constexpr char kConfirm[] =
    "The Paste function will replace all RO Viewer fields with corresponding values on the "
    "clipboard (except Technician and Shop Info).  Do you want to replace current contents of "
    "the RO Viewer?";
constexpr char kNothing[] = "None of the RO Viewer fields was replaced by the paste function.";
constexpr char kFailed[] = "Paste into RO Viewer tab failed.";

// Counts the paste notifications; the remaining callbacks are empty because the interface has to
// be implemented in full.
class CountingOwner : public IROViewerOwner {
public:
    void OnSectionModified(int) override {}
    void SaveSectionDefaults(int) override {}
    void ChangeTechnician() override {}
    void ModifyVehicle() override {}
    void OnContentsPasted() override { ++pasted; }
    void OnNoteDeleted(int, int) override {}
    int pasted = 0;
};

// A page whose e-mail settings the test chooses.
class MailPage : public CROViewerPage {
public:
    explicit MailPage(IROViewerOwner* owner) : CROViewerPage(owner) {}
    // Names of the settings that are on. It starts empty, so every e-mail section is off until a
    // test fills it.
    std::set<std::string> enabled;

protected:
    BOOL IsEmailSettingEnabled(LPCSTR name) const override { return enabled.count(name) > 0; }
};

class Frame : public CWnd {
public:
    // Creates a real popup window, since the tab needs a parent window to be created in.
    Frame() {
        CreateEx(0, AfxRegisterWndClass(0), "Clipboard test", WS_POPUP | WS_VISIBLE,
                 CRect(0, 0, 700, 600), nullptr, 0);
    }
    ~Frame() override {
        if (m_hWnd)
            DestroyWindow();
    }
};

using Items = std::vector<std::pair<const char*, const char*>>;

// Builds one record and hands it over: each item moves into its record, and the record into the
// array. Item order is kept, because the tests address items by index. A vehicle record needs the
// derived type CROWInfoEx.
void Add(CROWInfoArray& records, int type, Items items) {
    std::unique_ptr<CROWInfo> record =
        type == kROWVehicle ? std::make_unique<CROWInfoEx>() : std::make_unique<CROWInfo>();
    record->Type = type;
    for (const auto& [name, value] : items) {
        auto item = std::make_unique<CROWItem>();
        item->Name = name;
        item->Description = value;
        record->AppendItem(std::move(item));
    }
    records.push_back(std::move(record));
}

// The record order is fixed: repair order, vehicle, shop, technician; records[2] is therefore the
// shop information. Only the RO number, the make and the technician's last name vary.
CROWInfoArray RepairOrder(const char* ro, const char* make, const char* tech) {
    CROWInfoArray records;
    Add(records, kROWRepairOrder, {{"RO Number", ro}, {"Writer", "Kim"}});
    Add(records, kROWVehicle, {{"Year", "2001"}, {"Make", make}, {"Model", "Corolla"}});
    Add(records, kROWShopInfo, {{"Shop", "North"}});
    Add(records, kROWTechnician, {{"Last Name", tech}});
    return records;
}

// One page in its tab over some records.
struct Viewer {
    Viewer(Frame& frame, CROWInfoArray made) : records(std::move(made)) {
        // The tab takes ownership of the page, so the plain pointer is taken before the move. It
        // is valid only as long as the tab lives.
        auto p = std::make_unique<MailPage>(&owner);
        page = p.get();
        tab = std::make_unique<CROViewerPageTab>(std::move(p));
        // The tab gets the address of this object's own array, so edits made by a paste can be
        // read back from records.
        tab->SetRecords(&records);
        EXPECT_TRUE(tab->CreateTab(&frame));
        tab->SetSectionIds({});
        ::SetWindowPos(tab->m_hWnd, nullptr, 0, 0, 600, 2000, SWP_NOZORDER);
    }
    // The tab goes first, while the records and the owner it was given still exist. Declaring it
    // as the last member keeps the same order.
    ~Viewer() { tab.reset(); }
    std::string Value(int type, int index) const {
        for (const auto& r : records)
            if (r->Type == type && r->GetItemAt(index))
                return static_cast<LPCSTR>(r->GetItemAt(index)->Description);
        return "<none>";
    }
    CROWInfoArray records;
    CountingOwner owner;
    MailPage* page = nullptr;
    std::unique_ptr<CROViewerPageTab> tab;
};

std::string ClipboardText(UINT format) {
    std::string text;
    // Only one window can have the clipboard open at a time, so another program may hold it
    // briefly. The loop tries up to 100 times with 50 ms between, about 5 seconds in all.
    for (int attempt = 0; attempt < 100 && !::OpenClipboard(nullptr); ++attempt)
        ::Sleep(50);
    // The handle belongs to the clipboard, so its text is copied out before the clipboard is
    // closed and the handle is not freed. A format that is not there gives an empty string.
    if (HANDLE data = ::GetClipboardData(format))
        text = static_cast<LPCSTR>(ReadClipboardBlock(data));
    ::CloseClipboard();
    return text;
}

// Only the texts, in the order the boxes appeared, so a test can compare the whole sequence at
// once.
std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (const auto& m : ScriptedMessageBoxes::Get().Shown())
        texts.push_back(m.text);
    return texts;
}

class ROViewerClipboard : public ::testing::Test {
protected:
    void SetUp() override { ScriptedMessageBoxes::Get().Reset(); }
    Frame frame;
};

TEST_F(ROViewerClipboard, CopyPutsBothFormatsOnTheClipboard) {
    CROWInfoArray records;
    // An item without a name is left out of both formats. One whose name consists of control
    // characters is kept in the plain text but left out of the private format.
    Add(records, kROWRepairOrder, {{"RO Number", "77"}, {"", "no name"}, {"\x01\x02", "odd"}});
    Add(records, kROWCustomer, {{"Last Name", "say \"hi\"\tthere"}, {"Note", " edge "}});
    Viewer viewer(frame, std::move(records));
    ASSERT_TRUE(viewer.tab->GetPage()->CopyToClipboard());
    // The plain text separates sections with a blank line and writes values as they are, so the
    // tab inside the last name looks just like the one after its label.
    EXPECT_EQ(ClipboardText(CF_TEXT), "Repair Order\r\n"
                                      "RO Number\t77\r\n"
                                      "\x01\x02\todd\r\n"
                                      "\r\n"
                                      "Customer\r\n"
                                      "Last Name\tsay \"hi\"\tthere\r\n"
                                      "Note\t edge \r\n");
    // Here a marker line starts each section, and there is no blank line between them. A value
    // with a quote, a tab or a space at its edge is put in quotes, and quotes inside it are
    // doubled, so that paste can restore it exactly.
    EXPECT_EQ(ClipboardText(::RegisterClipboardFormatA("DNV_ROVIEWER")),
              "DNV_ROVIEWER_SECTION\tRepair Order\r\n"
              "RO Number\t77\r\n"
              "DNV_ROVIEWER_SECTION\tCustomer\r\n"
              "Last Name\t\"say \"\"hi\"\"\tthere\"\r\n"
              "Note\t\" edge \"\r\n");
    EXPECT_TRUE(viewer.tab->IsPasteAvailable());
}

TEST_F(ROViewerClipboard, APasteReplacesMatchingValuesExceptShopInfoAndTechnician) {
    // The make holds quotes and a tab, so it gets through only if copy and paste agree on the
    // quoting.
    Viewer source(frame, RepairOrder("1182", "Ford \"Blue\"\tOval", "Lee"));
    ASSERT_TRUE(source.page->CopyToClipboard());
    Viewer target(frame, RepairOrder("9", "Toyota", "Chen"));
    // Both orders start with the shop "North"; without this change a paste that wrongly replaced
    // the shop information would go unnoticed.
    target.records[2]->GetItemAt(0)->Description = "South";
    // Answered No: nothing changes.
    ScriptedMessageBoxes::Get().Reset({IDNO});
    target.tab->Paste();
    EXPECT_EQ(Shown(), std::vector<std::string>{kConfirm});
    EXPECT_EQ(target.Value(kROWRepairOrder, 0), "9");
    // After No the owner hears nothing, just as the records stay untouched.
    EXPECT_EQ(target.owner.pasted, 0);
    // Answered Yes.
    ScriptedMessageBoxes::Get().Reset({IDYES});
    target.tab->Paste();
    EXPECT_EQ(Shown(), std::vector<std::string>{kConfirm});
    EXPECT_EQ(target.Value(kROWRepairOrder, 0), "1182");
    EXPECT_EQ(target.Value(kROWVehicle, 1), "Ford \"Blue\"\tOval");
    EXPECT_EQ(target.Value(kROWShopInfo, 0), "South");
    EXPECT_EQ(target.Value(kROWTechnician, 0), "Chen");
    EXPECT_EQ(target.owner.pasted, 1);
    // Pasting the same again replaces nothing: the round trip is exact.
    ScriptedMessageBoxes::Get().Reset({IDYES});
    target.tab->Paste();
    // Every value already equals the clipboard's, so the question is followed by the message that
    // nothing was replaced.
    EXPECT_EQ(Shown(), (std::vector<std::string>{kConfirm, kNothing}));
    EXPECT_EQ(target.Value(kROWVehicle, 1), "Ford \"Blue\"\tOval");
    // The owner is told even though no value changed: the call follows an accepted, readable
    // paste, not an actual difference.
    EXPECT_EQ(target.owner.pasted, 2);
}

TEST_F(ROViewerClipboard, PrivateTextsReplaceOnlyWhatTheyMatch) {
    // Far longer than any ordinary field, to show that a line is not cut at some fixed length.
    const std::string longLine(100000, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> messages; // after the question
        // Keyed by record type and item index. Every item not listed here must keep its value.
        std::map<std::pair<int, int>, std::string> changed;
    };
    // In the vehicle record index 0 is the year, 1 the make and 2 the model. A name without a
    // value is skipped rather than emptying the field, and fields after the second are ignored.
    // Captions and names match regardless of case, but "toyota" over "Toyota" still counts as a
    // change. Single quotes are ordinary characters, while an unclosed double quote runs to the
    // end of the text and takes the tab with it.
    const std::vector<Case> cases = {
        {"no marker", "Repair Order\r\nRO Number\t5\r\n", {kFailed}, {}},
        {"marker only", "DNV_ROVIEWER_SECTION", {kFailed}, {}},
        {"empty caption", "DNV_ROVIEWER_SECTION\t\r\nRO Number\t5\r\n", {kFailed}, {}},
        {"case of captions and names",
         "dnv_roviewer_section\trepair order\r\nro number\t5\r\n",
         {},
         {{{kROWRepairOrder, 0}, "5"}}},
        {"values compared with case",
         "DNV_ROVIEWER_SECTION\tVehicle\r\nMake\ttoyota\r\n",
         {},
         {{{kROWVehicle, 1}, "toyota"}}},
        {"a name without value",
         "DNV_ROVIEWER_SECTION\tRepair Order\r\nRO Number\r\nWriter\tSam\r\n",
         {},
         {{{kROWRepairOrder, 1}, "Sam"}}},
        {"unknown captions and names",
         "DNV_ROVIEWER_SECTION\tGarage\r\nRO Number\t5\r\nDNV_ROVIEWER_SECTION\tVehicle\r\n"
         "Colour\tred\r\nModel\tYaris\r\n",
         {},
         {{{kROWVehicle, 2}, "Yaris"}}},
        {"extra fields",
         "DNV_ROVIEWER_SECTION\tVehicle\textra\r\nYear\t1999\tmore\tstill\r\n",
         {},
         {{{kROWVehicle, 0}, "1999"}}},
        {"the old form",
         "DNV_ROVIEWER_SECTION\tVehicle\r\nMake\tFord 'Blue' Oval\r\n",
         {},
         {{{kROWVehicle, 1}, "Ford 'Blue' Oval"}}},
        {"a very long line",
         "DNV_ROVIEWER_SECTION\tVehicle\r\nModel\t" + longLine + "\r\n",
         {},
         {{{kROWVehicle, 2}, longLine}}},
        {"an unclosed quote at the end",
         "DNV_ROVIEWER_SECTION\tVehicle\r\nModel\t\"Ya\tris",
         {},
         {{{kROWVehicle, 2}, "Ya\tris"}}},
        {"only Shop Info and Technician differ",
         "DNV_ROVIEWER_SECTION\tShop Info\r\nShop\tSouth\r\nDNV_ROVIEWER_SECTION\tTechnician\r\n"
         "Last Name\tLee\r\n",
         {kNothing},
         {}},
        {"a blank line between blocks",
         "DNV_ROVIEWER_SECTION\tVehicle\r\nYear\t1998\r\n\r\nDNV_ROVIEWER_SECTION\tRepair "
         "Order\r\nWriter\tAl\r\n",
         {},
         {{{kROWVehicle, 0}, "1998"}, {{kROWRepairOrder, 1}, "Al"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new viewer for each case, so no case sees the values pasted by the one before.
        Viewer viewer(frame, RepairOrder("9", "Toyota", "Chen"));
        std::map<std::pair<int, int>, std::string> before;
        for (const auto& r : viewer.records)
            for (int i = 0; i < r->GetItemCount(); ++i)
                before[{r->Type, i}] = static_cast<LPCSTR>(r->GetItemAt(i)->Description);
        ScriptedMessageBoxes::Get().Reset({IDYES});
        // Feeds the text in directly, without the clipboard, so its exact form is the test's own
        // choice.
        viewer.page->PasteText(c.text.c_str());
        // The question comes first in every case, even for a text that then turns out to be
        // unusable.
        std::vector<std::string> expected{kConfirm};
        expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(Shown(), expected);
        for (const auto& [key, value] : before) {
            // An item in the case's table must have its new value, and any other the one recorded
            // before the paste. Unwanted replacements thus fail as well as missing ones.
            auto changed = c.changed.find(key);
            EXPECT_EQ(viewer.Value(key.first, key.second),
                      changed == c.changed.end() ? value : changed->second)
                << key.first << "." << key.second;
        }
        // Only a failed paste leaves the count at 0; the case where nothing was replaced still
        // notifies the owner once.
        EXPECT_EQ(viewer.owner.pasted, c.messages == std::vector<std::string>{kFailed} ? 0 : 1);
    }
}

TEST_F(ROViewerClipboard, ABlockIsReadToItsFirstZeroAndNeverPastItsEnd) {
    HGLOBAL full = ::GlobalAlloc(GMEM_MOVEABLE, 4096);
    ASSERT_NE(full, nullptr);
    // The block is filled without a closing zero, so only its size can stop the reader.
    std::memset(::GlobalLock(full), 'A', 4096);
    ::GlobalUnlock(full);
    EXPECT_EQ(ReadClipboardBlock(full).GetLength(), static_cast<int>(::GlobalSize(full)));
    ::GlobalFree(full);
    // A text of exactly a block's size still gets a zero after it.
    const CString text(std::string(4096, 'b').c_str());
    HGLOBAL block = MakeClipboardBlock(text);
    ASSERT_NE(block, nullptr);
    // 4096 characters and a zero need 4097 bytes, which in whole steps of 4096 makes at least
    // 8192. A block of just 4096 would have no room for the zero.
    EXPECT_EQ(::GlobalSize(block) % 4096, 0u);
    EXPECT_GT(::GlobalSize(block), 4096u);
    EXPECT_EQ(ReadClipboardBlock(block), text);
    ::GlobalFree(block);
}

TEST_F(ROViewerClipboard, TheEmailTextHoldsTheChosenSectionsInTheirOrder) {
    Viewer viewer(frame, RepairOrder("1182", "Ford", "Lee"));
    CString text = "Body\n";
    viewer.page->AppendSectionsText(text);
    EXPECT_EQ(std::string(text), "Body\n") << "no setting on: unchanged";
    // The text is appended behind what is already there. The shop information comes first and
    // without a heading; the other sections have their caption between two rules. The vehicle
    // precedes the repair order, although the records hold them the other way round. The tech
    // notes setting adds nothing here, and the technician's name does not appear.
    viewer.page->enabled = {"Email Shop Info", "Email Vehicle Info", "Email RO Info",
                            "Email Tech Notes"};
    viewer.tab->AppendSectionsText(text);
    const std::string rule(50, '-');
    EXPECT_EQ(std::string(text),
              "Body\n"
              "North \n\n" +
                  rule + "\nVehicle\n" + rule + "\nYear:\t2001\nMake:\tFord\nModel:\tCorolla\n\n" +
                  rule + "\nRepair Order\n" + rule + "\nRO Number:\t1182\nWriter:\tKim\n\n");
}

} // namespace
