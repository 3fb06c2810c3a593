// The Ashgrove shop-management document over the LedgerPlus stand-in
// registered in the prefix: its sections filled from the RO, the event file
// it saves and opens, the notes and vehicle it writes back (the stand-in's
// call log shows what reached the partner) and the cross-reference entry.
// The browser view's part is played by a small link over the real item tree.
#include "shopmgmt/AGOpenROValues.h"
#include "shopmgmt/AGROItemTree.h"
#include "shopmgmt/AGROLineItems.h"
#include "shopmgmt/AGShopMgtDocument.h"

#include "areas/dialogs_ids.h"
#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"
#include "documents/ROWInfo.h"
#include "shell/KelvarinSettings.h"
#include "shell/TextFunctions.h"

#include "MessageBoxScript.h"
#include "ModalStep.h"
#include "RegTestUtil.h"
#include "ServerRegistration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string kScenarioKey = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\LedgerPlus";
const std::string kROClass = "HKEY_CLASSES_ROOT\\CLSID\\{E2817276-CEF8-4590-95B9-5FC66E74D8EA}";

// Global because the message handler is a plain function without a context argument. SetUp empties
// it, so texts from one case do not reach the next.
std::vector<std::string> g_serverMessages;
// Stands in for the message box while a case runs: it keeps the text and answers IDOK at once, so
// the calling code goes on without a user.
int CaptureServerMessage(LPCSTR text, UINT) {
    g_serverMessages.emplace_back(text);
    return IDOK;
}

// Reads the text from the program's resources, so the cases compare with what the user would see
// and not with a copy. An id without a string gives an empty text, which ShownCount() would then
// find in every message.
CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// One note line (type 5) of an RO. The empty fields must stay, as they hold the text, id and print
// flag in their places: NoteLine(2, "Customer waits", 0) ends in "|Customer waits|2|0".
std::string NoteLine(int id, const std::string& text, int print) {
    return "  line = 5||||||||||||" + text + "|" + std::to_string(id) + "|" +
           std::to_string(print) + "\n";
}

// RO 1 (number 5001) with a printed and an unprinted note, a symptom and a
// vehicle whose ids the cases change.
std::string Shop(const std::string& vehicleIds = "5000 1 10 100 0 200 300",
                 const std::string& year = "2004", const std::string& extraLines = "") {
    // Of the vehicle ids, the third to fifth are make, model and generic model and the last is the
    // engine, as the vehicle-change case varies them. extraLines goes in after the last RO line,
    // so the cases use it for fault and catalogue lines, which they end with a newline.
    return "shop Name = Demo Garage\n"
           "ro 1 5001 2\n"
           "  customer = Ann Fox|Fox|Ann|1 Oak St|Springfield|IL|62701|555-0111||ann@x\n"
           "  vehicle = " +
           year +
           "|Ford|Focus|2.0L||U-1|ABC123|1FT000001|Sedan|2004 Ford Focus\n"
           "  vehicleids = " +
           vehicleIds +
           "\n"
           "  odometer = 81200 81210\n"
           "  texts = 12|PO-77|Dana\n" +
           NoteLine(1, "Check brakes", 1) + NoteLine(2, "Customer waits", 0) +
           "  line = 9|||||||||||Grinding noise||0|0\n" + extraLines;
}

// The browser view as the document reaches it.
class FakeBrowser : public IAGROBrowserLink {
public:
    // The address of a member: it is valid as long as this object, so the browser has to outlive
    // the documents linked to it.
    CROItemTree* GetROItemTree() override { return &tree; }
    // The handle is kept besides being passed to the tree, because RefreshROSection() opens the
    // line items by it.
    BOOL SelectRO(long handle) override {
        current = handle;
        return tree.SelectRO(handle);
    }
    // Refreshes a section in one of two ways: the notes are thrown away and read again from the
    // RO's lines, the other known sections keep their rows and get new values by field name.
    // Section types without a branch are left as they are, with changed FALSE.
    void RefreshROSection(CROWInfo* section, BOOL* changed) override {
        *changed = FALSE;
        if (section->Type == kROWRONotes) {
            // Taken before the rows are removed, as the notes report a change by their number
            // alone. A note whose text changed while the count stayed at 2 gives FALSE.
            const int before = section->GetItemCount();
            section->RemoveAllItems();
            CAGROLineItems lines;
            if (lines.Open(current))
                do {
                    // In a do-while loop, continue jumps to the condition, so MoveNext() still
                    // runs and a line of another type, such as the symptom (9), is stepped over
                    // without repeating it.
                    if (lines.GetLineType() != 5)
                        continue;
                    auto note = std::make_unique<CROWPrintableNoteItem>();
                    note->Description = CleanPrintableText(lines.GetNoteText());
                    // The partner's id goes with the row. A later save uses it to change or remove
                    // that same note and not add a new one.
                    note->NoteID = lines.GetNoteId();
                    note->PrintOnRepairOrder = lines.GetPrintFlag() == 1;
                    section->AppendItem(std::move(note));
                } while (lines.MoveNext());
            *changed = before != section->GetItemCount();
            return;
        }
        for (auto& item : section->Items) {
            // Fresh for each row, so a value left over from the row before cannot slip into a
            // field that the tree leaves empty.
            CString value;
            if (section->Type == kROWVehicle)
                tree.GetVehicleField(item->Name, &value);
            else if (section->Type == kROWCustomer)
                tree.GetCustomerField(item->Name, &value);
            else if (section->Type == kROWRepairOrder)
                tree.GetROListField(item->Name, &value);
            else if (section->Type == kROWShopInfo)
                tree.GetShopField(item->Name, &value);
            else
                continue;
            // The flag is set but not cleared here, so one differing row is enough to report the
            // whole section as changed, whatever the rows after it hold.
            if (value != item->Description)
                *changed = TRUE;
            item->Description = value;
        }
    }
    CROCrossRefMap& GetCrossRefMap() override { return map; }
    // Counts the calls without writing anything, so a case can tell a changed entry in the map
    // from one that was also asked to be saved.
    void SaveCrossReference() override { ++saves; }
    void OnIdleRefresh() override { ++idleRefreshes; }

    CAGROItemTree tree;
    // Keyed by the RO number (5001), not by the id (1) the RO is opened with. It starts empty, and
    // the map's entries own their data through the pointers stored in it.
    CROCrossRefMap map;
    long current = 0;
    int saves = 0;
    int idleRefreshes = 0;
};

// The service-information page's viewer state as the document reads it.
class FakeServicePage : public CServiceInfoSource {
public:
    CString GetServiceHistoryText() override { return state; }
    // Empty until a case sets it, which the document takes as a viewer with nothing to keep.
    CString state;
};

// The document under test with its ways out replaced: the links to the browser and the service
// page are plain pointers a case can set or clear, and the two save dialogs answer from
// chosenName. The rest of the behaviour is the base class's.
class TestDocument : public CAGShopMgtDocument {
public:
    // Not owned. Setting it to null in mid-case plays a document whose browser is gone.
    IAGROBrowserLink* link = nullptr;
    CServiceInfoSource* servicePage = nullptr;
    // What the save dialogs answer.
    std::string chosenName;
    CROWInfo* Notes() { return FindSection(kROWRONotes); }
    // Gives null when the row is not a note. The cases check the row count or know the rows before
    // they use the result.
    CROWNoteItem* Note(int index) { return dynamic_cast<CROWNoteItem*>(Notes()->GetItemAt(index)); }

protected:
    IAGROBrowserLink* BrowserLink() const override { return link; }
    CServiceInfoSource* ServiceInfoPage() const override { return servicePage; }
    BOOL AskPlainSaveName(CString& name, UINT) override { return Chosen(name); }
    BOOL AskRepairOrderSaveName(CString& name, UINT, int) override { return Chosen(name); }

private:
    // An empty chosenName plays the user cancelling: name stays untouched and the caller gets
    // FALSE. Both dialogs share this, so a case need not know which of them the document asks.
    BOOL Chosen(CString& name) {
        if (chosenName.empty())
            return FALSE;
        name = chosenName.c_str();
        return TRUE;
    }
};

class AGShopMgtDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server = std::make_unique<kvtest::ScopedServerRegistration>(LEDGERPLUS_STANDIN_PATH);
        // A fatal failure here skips the case body, but TearDown() still runs. The pointers not
        // yet filled are null then, and resetting them does nothing.
        ASSERT_TRUE(m_server->Registered());
        // The program's own keys (imported technicians among them) are put
        // back after the case: a later program start in this slot would
        // find the partner's users otherwise.
        m_product = std::make_unique<kvtest::KeySnapshot>(
            "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin");
        m_key = std::make_unique<kvtest::KeySnapshot>(kScenarioKey);
        // These snapshots are taken after the server has registered, so they hold the registered
        // state. TearDown() therefore gives them back before it lets the registration go.
        m_class = std::make_unique<kvtest::KeySnapshot>(kROClass);
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        // The process id keeps test programs running side by side out of each other's files. The
        // closing backslash is needed, because Path() and Scenario() put the file name straight
        // behind it.
        m_folder = std::string(temp) + "agdoc-" + std::to_string(::GetCurrentProcessId()) + "\\";
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        m_log = m_folder + "calls.log";
        // The log path has to be known before Scenario() is called below, since that deletes the
        // log under this name.
        kvtest::WriteString(kScenarioKey, "Log", m_log);
        Scenario(Shop());
        kvtest::ScriptedMessageBoxes::Get().Reset();
        // Set before a document exists, so a message raised while opening an RO is caught as well.
        GetAppSettings()->SetMessageHandler(CaptureServerMessage);
        g_serverMessages.clear();
        m_browser = std::make_unique<FakeBrowser>();
    }
    void TearDown() override {
        // Goes first, so nothing that is released below can still call into the test's handler.
        GetAppSettings()->SetMessageHandler(nullptr);
        m_browser.reset();
        m_class.reset();
        m_key.reset();
        m_server.reset();
        kvtest::ScriptedMessageBoxes::Get().Reset();
    }

    // Each scenario its own file, so the stand-in loads it afresh.
    void Scenario(const std::string& text) {
        // The number rises with each call in a case, so the path written to the registry changes
        // too: the one from SetUp is scenario-1.txt, the first a case sets itself scenario-2.txt.
        const std::string path = m_folder + "scenario-" + std::to_string(++m_count) + ".txt";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the registry names it. Binary mode writes the newlines as they are.
        std::ofstream(path, std::ios::binary) << text;
        // The log is deleted afterwards, so what a case reads from it was called under the new
        // scenario.
        kvtest::WriteString(kScenarioKey, "Scenario", path);
        ::DeleteFileA(m_log.c_str());
    }
    // The calls on one object, in order and without its name: a log line "ro 63 ..." comes back
    // from Log("ro") as "63 ...". The blank in the comparison keeps a longer name with the same
    // beginning out. Without a log file the result is empty.
    std::vector<std::string> Log(const std::string& object) {
        std::vector<std::string> lines;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind(object + " ", 0) == 0)
                lines.push_back(line.substr(object.size() + 1));
        }
        return lines;
    }
    // The write-note calls of the log, in order.
    std::string ReadLog() {
        // The whole log as one string, for searching and for failure messages. It is empty when
        // nothing was logged since the file was last deleted.
        std::ifstream in(m_log, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Picks call 28 on the detail object and strips the number, which leaves the note id, the
    // quoted text and the print flag. As the save case shows, an empty text removes a note and id
    // 0 adds one: 2,"",0 removes note 2.
    std::vector<std::string> NoteWrites() {
        std::vector<std::string> writes;
        for (const std::string& line : Log("detail"))
            if (line.rfind("28 ", 0) == 0)
                writes.push_back(line.substr(3));
        return writes;
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& shown : kvtest::ScriptedMessageBoxes::Get().Shown())
            texts.push_back(shown.text);
        return texts;
    }
    // Counts the messages that contain the text, so one with a file name or an error added around
    // it counts too. The count runs from the last Reset() of the scripted boxes.
    int ShownCount(UINT id) {
        int n = 0;
        const std::string text = static_cast<LPCSTR>(Loaded(id));
        for (const std::string& shown : Shown())
            n += shown.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // A document opened new for RO 1 as the browser opens it.
    std::unique_ptr<TestDocument> OpenNew() {
        // The globals are how the RO to open reaches the document, so they are set before
        // OnNewDocument(). "1" is the partner's id for the RO and "5001" the number people see.
        auto doc = std::make_unique<TestDocument>();
        doc->link = m_browser.get();
        g_strOpenROId = "1";
        g_strOpenRONumber = "5001";
        g_nOpenROList = 1;
        g_bOpenRONew = 1;
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }
    // The file counterpart of OpenNew(), with the new flag off. The document is handed back even
    // when opening was expected to fail, so a caller that passes FALSE should look at the messages
    // and not at its sections.
    std::unique_ptr<TestDocument> OpenFile(const std::string& path, BOOL expected = TRUE) {
        auto doc = std::make_unique<TestDocument>();
        doc->link = m_browser.get();
        g_strOpenROId = "1";
        g_strOpenRONumber = "5001";
        g_bOpenRONew = 0;
        EXPECT_EQ(doc->OnOpenDocument(path.c_str()), expected);
        return doc;
    }
    std::string Path(const char* name) { return m_folder + name; }

    std::unique_ptr<kvtest::ScopedServerRegistration> m_server;
    std::unique_ptr<kvtest::KeySnapshot> m_key, m_class, m_product;
    std::unique_ptr<FakeBrowser> m_browser;
    std::string m_folder, m_log;
    int m_count = 0;
};

// The section types in display order, so a case can compare the whole order at once.
std::vector<int> SectionTypes(CAGShopMgtDocument& doc) {
    std::vector<int> types;
    for (const auto& section : doc.GetSections())
        types.push_back(section->Type);
    return types;
}

TEST_F(AGShopMgtDocumentTest, ANewDocumentHasTheNineSectionsFilledFromTheRO) {
    auto doc = OpenNew();
    const std::vector<int> order = {kROWRepairOrder, kROWVehicle,    kROWSymptoms,
                                    kROWRONotes,     kROWCustomer,   kROWTechnician,
                                    kROWShopInfo,    kROWDezaveDire, kROWTechNotes};
    EXPECT_EQ(SectionTypes(*doc), order);
    // Matched with order by position: adding or moving a section means changing both lists
    // together.
    const bool expanded[] = {true, true, true, true, false, false, false, true, true};
    for (size_t i = 0; i < order.size(); ++i) {
        CROWInfo* section = doc->GetSections()[i].get();
        EXPECT_EQ(section->ExpandedState, expanded[i]) << "section " << i;
        // Only what the technician writes takes edits.
        const bool own =
            order[i] == kROWRONotes || order[i] == kROWDezaveDire || order[i] == kROWTechNotes;
        EXPECT_EQ(section->Editable, own) << "section " << i;
        EXPECT_EQ(section->HasContextMenu, own) << "section " << i;
    }
    // The label is loaded from the resources because the section is searched by the row's visible
    // name.
    EXPECT_EQ(doc->GetSectionValue(Loaded(IDS_KV_FIELD_RO_NUMBER), kROWRepairOrder), "5001");
    EXPECT_EQ(doc->GetVehicleItem(1), "Ford");
    // Row 8 is the second of the two odometer values in the scenario (81200 81210). Row 7 holds
    // the first.
    EXPECT_EQ(doc->GetVehicleItem(8), "81210");
    EXPECT_EQ(doc->GetCustomerEmail(), "ann@x");
    // Fatal on purpose, as the lines below use the notes without a null check. The scenario has
    // three lines, but the symptom is not a note, which leaves two.
    ASSERT_EQ(doc->Notes()->GetItemCount(), 2);
    EXPECT_EQ(doc->Note(0)->NoteID, 1);
    EXPECT_EQ(doc->Note(1)->NoteID, 2);
    EXPECT_EQ(doc->GetServiceInfo().MakeId, 10);
    EXPECT_EQ(doc->GetServiceInfo().Year, "2004");
    EXPECT_EQ(doc->GetDocumentRONumber(), "5001");
}

TEST_F(AGShopMgtDocumentTest, SavingWritesTheFileThenTheNotesRemovedFirstThenNewAndChanged) {
    auto doc = OpenNew();
    // The technician removes the unprinted note, changes the printed one
    // and adds one.
    doc->NoteRemoved(kROWRONotes, 1);
    // NoteRemoved() takes the row's index and has to find the note's id by it, so it runs while
    // the row is still in the list. Here index 1 is note 2, the id in the first expected write.
    doc->Notes()->Items.pop_back();
    doc->Note(0)->Description = "Check brakes again";
    // Marks the note for writing. Note 1 is known to the partner, so it goes out under its own id
    // and not as a new one.
    doc->Note(0)->Modified = true;
    auto added = std::make_unique<CROWPrintableNoteItem>();
    added->Description = "Rotate tyres";
    doc->Notes()->AppendItem(std::move(added));
    // A row left empty is no note.
    doc->Notes()->AppendItem(std::make_unique<CROWPrintableNoteItem>());
    ::DeleteFileA(m_log.c_str());

    const std::string path = Path("5001.evn");
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    // Traced from the edits above: note 2 is removed with an empty text, the new row has no id yet
    // and goes out as 0, and its flag 1 is the row's default. The empty row appears nowhere.
    const std::vector<std::string> expected = {"2,\"\",0", "1,\"Check brakes again\",1",
                                               "0,\"Rotate tyres\",1"};
    EXPECT_EQ(NoteWrites(), expected);
    // The text behind << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Shown().empty()) << Shown().front();

    // The entry of the RO points at the file, with the day first.
    ASSERT_EQ(m_browser->map.count(5001), 1u);
    const CROCrossReferenceEntry& entry = *m_browser->map[5001];
    EXPECT_EQ(entry.FilePath, path.c_str());
    // Checks the shape alone, with two blanks between date and time, as in "07/03/2024  14:05".
    // Whether day or month stands first cannot be told from it.
    EXPECT_TRUE(std::regex_match(std::string(entry.LastUpdateTime),
                                 std::regex(R"(\d\d/\d\d/\d{4}  \d\d:\d\d)")))
        << entry.LastUpdateTime;
    EXPECT_EQ(m_browser->saves, 1);

    // Written notes are not written again by a save before the refresh.
    ::DeleteFileA(m_log.c_str());
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    EXPECT_TRUE(NoteWrites().empty()) << NoteWrites().front();

    // An Ashgrove document closed by its trailer, as the event-file reader
    // finds it once the document let the file go.
    doc.reset();
    int type = 0;
    EXPECT_EQ(ReadEvnDocumentType(path.c_str(), type), S_OK);
    EXPECT_EQ(type, kEvnAshgroveFile);
    CString message;
    EXPECT_TRUE(CEventStorage::IsValidEvnFile(path.c_str(), message)) << "no trailer";
}

TEST_F(AGShopMgtDocumentTest, AFailedWriteBackIsToldOnceKeepsTheRemovedNoteAndStillSavesTheFile) {
    auto doc = OpenNew();
    // The fault line makes call 28, the note write, fail. It is set after the document was opened,
    // so loading the RO is not affected.
    Scenario(Shop() + "fault detail 28 0 0x80004005\n");
    doc->NoteRemoved(kROWRONotes, 0);
    doc->Notes()->Items.pop_front();
    auto added = std::make_unique<CROWPrintableNoteItem>();
    added->Description = "Rotate tyres";
    doc->Notes()->AppendItem(std::move(added));

    const std::string path = Path("failed.evn");
    EXPECT_TRUE(doc->OnSaveDocument(path.c_str()));
    // Two writes are due here, the removal of note 1 and the new note, yet the user gets one
    // message for the save.
    EXPECT_EQ(ShownCount(IDS_AG_WRITE_BACK_FAILED), 1);
    EXPECT_EQ(::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, true);
    // The id stays in the list so that the removal is not lost. The row itself is already gone
    // from the section, so this list is the last place that knows it.
    EXPECT_EQ(doc->GetRemovedNotes(), std::list<long>{1});
    // Still not written: the next save tries it again.
    EXPECT_EQ(doc->Note(doc->Notes()->GetItemCount() - 1)->NoteID, CROWNoteItem::kNotStored);
}

TEST_F(AGShopMgtDocumentTest, ThePrintToggleWritesTheNoteWithItsNewFlag) {
    auto doc = OpenNew();
    auto* note = dynamic_cast<CROWPrintableNoteItem*>(doc->Note(1));
    ASSERT_NE(note, nullptr);
    note->PrintOnRepairOrder = true;
    ::DeleteFileA(m_log.c_str());
    // Writes this one note at once, without a save of the document. The flag is read from the row,
    // so it has to be changed before the call.
    EXPECT_TRUE(doc->WriteNoteToRO(*note));
    EXPECT_EQ(NoteWrites(), std::vector<std::string>{"2,\"Customer waits\",1"});

    Scenario(Shop() + "fault detail 28 0 0x80004005\n");
    kvtest::ScriptedMessageBoxes::Get().Reset();
    EXPECT_FALSE(doc->WriteNoteToRO(*note));
    // A note the partner does not know yet is not written.
    CROWPrintableNoteItem fresh;
    EXPECT_FALSE(doc->WriteNoteToRO(fresh));
}

// One changed id or year text, and whether the document should take it as another vehicle.
struct VehicleChange {
    const char* name;
    std::string ids;
    std::string year;
    bool otherVehicle;
};

TEST_F(AGShopMgtDocumentTest, AnotherVehicleClearsTheServiceTopicsAnEngineChangeDoesNot) {
    const VehicleChange changes[] = {
        {"make", "5000 1 11 100 0 200 300", "2004", true},
        {"model", "5000 1 10 101 0 200 300", "2004", true},
        {"generic model", "5000 1 10 100 9 200 300", "2004", true},
        {"year text", "5000 1 10 100 0 200 300", "2005", true},
        {"engine", "5000 1 10 100 0 200 301", "2004", false},
    };
    for (const VehicleChange& change : changes) {
        // Back to the first vehicle for each round, so every change is measured against the same
        // start and the changes do not add up.
        Scenario(Shop());
        auto doc = OpenNew();
        doc->GetServiceInfo().ServiceHistory = "state";
        auto entry = std::make_unique<CROCrossReferenceEntry>();
        entry->RONumber = 5001;
        entry->RepairTopic = "repair";
        entry->TSBTopic = "tsb";
        entry->MaintenanceTopic = "maintenance";
        // Replaces the entry of the round before, whose topics may have been cleared.
        m_browser->map[5001] = std::move(entry);

        Scenario(Shop(change.ids, change.year));
        BOOL changed = FALSE;
        doc->RefreshFromRO(TRUE, &changed);
        // An engine change counts as a change of the RO too. What differs is whether it makes the
        // vehicle another one, checked next.
        EXPECT_TRUE(changed) << change.name;
        EXPECT_EQ(doc->IsVehicleChanged(), change.otherVehicle) << change.name;
        // Compared with the flag and not just tested for empty, so the engine row also proves that
        // the topics are kept when they should be.
        EXPECT_EQ(doc->GetServiceInfo().ServiceHistory.IsEmpty(), change.otherVehicle)
            << change.name;
        EXPECT_EQ(m_browser->map[5001]->RepairTopic.IsEmpty(), change.otherVehicle) << change.name;
        EXPECT_EQ(m_browser->map[5001]->MaintenanceTopic.IsEmpty(), change.otherVehicle)
            << change.name;
    }
}

TEST_F(AGShopMgtDocumentTest, WithoutTheBrowserRefreshesChangeNothing) {
    auto doc = OpenNew();
    doc->link = nullptr;
    // Make 11 is there to be found: if the refresh read the RO without the browser, the last check
    // would see 11 in place of 10.
    Scenario(Shop("5000 1 11 100 0 200 300"));
    // Starts TRUE so that the check below shows the call itself sets it to FALSE.
    BOOL changed = TRUE;
    EXPECT_FALSE(doc->RefreshFromRO(TRUE, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(doc->GetServiceInfo().MakeId, 10);
}

TEST_F(AGShopMgtDocumentTest, ItsEventFileOpensAgainWithSectionsTabAndLayout) {
    const std::string path = Path("5001.evn");
    {
        // The block closes this document before the file is opened again, so the second one reads
        // what was stored and shares nothing with the first.
        auto doc = OpenNew();
        // The selection is saved with the layout and comes back through GetStoredTab(), the pane
        // height as the first of the layout values.
        doc->GetLayout().Selection = 4;
        doc->GetLayout().ListPaneHeight = 123;
        doc->FindSection(kROWTechNotes)->AppendItem(std::make_unique<CROWItem>()).Description =
            "Loose heat shield";
        ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    }
    auto doc = OpenFile(path);
    EXPECT_EQ(doc->GetStoredTab(), 4);
    int values[8] = {};
    BOOL visible[2] = {};
    doc->GetDiagnosticsLayout(values, visible);
    EXPECT_EQ(values[0], 123);
    ASSERT_NE(doc->FindSection(kROWTechNotes), nullptr);
    EXPECT_EQ(doc->FindSection(kROWTechNotes)->GetItemAt(0)->Description, "Loose heat shield");
    // The file had the current layout and the RO still has the same data, so opening alone must
    // not ask the user to save. The case below is the opposite.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetVehicleItem(8), "81210");
    EXPECT_EQ(doc->GetServiceInfo().MakeId, 10);
}

TEST_F(AGShopMgtDocumentTest, AnOldLayoutIsRebuiltAndMissingSectionsAreAdded) {
    const std::string path = Path("old.evn");
    {
        auto doc = OpenNew();
        // A Vehicle section from before the odometer rows, and no DezaveDire
        // or Tech Notes sections.
        CROWInfo* vehicle = doc->FindSection(kROWVehicle);
        // The odometer values are the last two rows, 7 and 8, so two removals bring the section
        // from nine rows down to seven.
        vehicle->Items.pop_back();
        vehicle->Items.pop_back();
        auto& sections = doc->GetSections();
        // DezaveDire and Tech Notes are the last two sections of a new document, which is why
        // taking two from the end removes just these.
        sections.pop_back();
        sections.pop_back();
        ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    }
    auto doc = OpenFile(path);
    EXPECT_EQ(doc->FindSection(kROWVehicle)->GetItemCount(), 9);
    EXPECT_EQ(doc->GetVehicleItem(7), "81200") << "the refresh fills the rebuilt section";
    ASSERT_NE(doc->FindSection(kROWDezaveDire), nullptr);
    ASSERT_NE(doc->FindSection(kROWTechNotes), nullptr);
    EXPECT_EQ(doc->FindSection(kROWTechNotes)->GetItemCount(), 0);
    // The repaired sections exist in memory only until the next save, so the document has to count
    // as changed.
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(AGShopMgtDocumentTest, SaveAsDetachesTheDocumentFromTheCrossReference) {
    const std::string first = Path("5001.evn"), copy = Path("copy.evn");
    auto doc = OpenNew();
    ASSERT_TRUE(doc->OnSaveDocument(first.c_str()));
    EXPECT_EQ(m_browser->saves, 1);
    doc->chosenName = copy;
    doc->OnFileSaveAs();
    EXPECT_TRUE(doc->IsDetached());
    // Compared without regard to case, as Windows paths mean the same file either way.
    EXPECT_EQ(CString(doc->GetPathName()).CompareNoCase(copy.c_str()), 0)
        << static_cast<LPCSTR>(doc->GetPathName());
    // The entry still points at the RO's own file.
    EXPECT_EQ(m_browser->map[5001]->FilePath, first.c_str());
    EXPECT_EQ(m_browser->saves, 1);
    // Later saves go to the copy and leave the cross-reference alone.
    doc->SetModifiedFlag(TRUE);
    doc->OnFileSave();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(m_browser->saves, 1);
    EXPECT_EQ(m_browser->map[5001]->FilePath, first.c_str());
}

TEST_F(AGShopMgtDocumentTest, SavingKeepsTheViewersStateAsTheROsRepairTopic) {
    FakeServicePage page;
    auto doc = OpenNew();
    doc->servicePage = &page;
    auto earlier = std::make_unique<CROCrossReferenceEntry>();
    earlier->RONumber = 5001;
    earlier->RepairTopic = "earlier view";
    earlier->TSBTopic = "tsb";
    earlier->MaintenanceTopic = "maintenance";
    // Put in before the first save, so that save finds an entry for the RO and has to update it,
    // keeping the topics.
    m_browser->map.emplace(5001, std::move(earlier));
    // No state (no viewer, or a reload pending): the RO's topics stay.
    ASSERT_TRUE(doc->OnSaveDocument(Path("5001.evn").c_str()));
    // Refers to the entry inside the map, so the checks after the second save also show that it
    // was updated in place. It ends with the map.clear() below and must not be used after that.
    CROCrossReferenceEntry& entry = *m_browser->map[5001];
    EXPECT_EQ(entry.RepairTopic, "earlier view");
    EXPECT_EQ(entry.TSBTopic, "tsb");
    CString topic;
    EXPECT_TRUE(doc->GetStoredServiceTopic(topic));
    EXPECT_EQ(topic, "earlier view");
    // The viewer's state replaces them, written with the entry.
    page.state = "REPAIR;2004;10;100;0";
    ASSERT_TRUE(doc->OnSaveDocument(Path("5001.evn").c_str()));
    EXPECT_EQ(entry.RepairTopic, page.state);
    EXPECT_TRUE(entry.TSBTopic.IsEmpty());
    EXPECT_TRUE(entry.MaintenanceTopic.IsEmpty());
    // One for each of the two document saves, also for the first, which left the topics as they
    // were.
    EXPECT_EQ(m_browser->saves, 2);
    // An RO without an entry gets one holding only its number and topic.
    m_browser->map.clear();
    // Works without a document save, which is why the new entry has no file path.
    EXPECT_TRUE(doc->StoreServiceTopic());
    ASSERT_EQ(m_browser->map.count(5001), 1u);
    EXPECT_EQ(m_browser->map[5001]->RepairTopic, page.state);
    EXPECT_TRUE(m_browser->map[5001]->FilePath.IsEmpty());
    // The same state again changes nothing (closing writes no file then).
    EXPECT_FALSE(doc->StoreServiceTopic());
    // Without the browser there is nothing to read or keep.
    doc->link = nullptr;
    // The topic still holds "earlier view" from above, so the check for empty shows that the
    // failing call clears it.
    EXPECT_FALSE(doc->GetStoredServiceTopic(topic));
    EXPECT_TRUE(topic.IsEmpty());
    EXPECT_FALSE(doc->StoreServiceTopic());
}

TEST_F(AGShopMgtDocumentTest, ACancelledSaveAsLeavesTheDocumentAttached) {
    auto doc = OpenNew();
    ASSERT_TRUE(doc->OnSaveDocument(Path("5001.evn").c_str()));
    doc->OnFileSaveAs(); // no name chosen
    // With chosenName empty the dialog answers FALSE, and the document must stay tied to the RO's
    // own file.
    EXPECT_FALSE(doc->IsDetached());
}

TEST_F(AGShopMgtDocumentTest, AnEventFileWithoutItsROStreamsOpensNothing) {
    // Either stream alone is enough to refuse the file, so each round starts from a complete one
    // and takes out a single stream.
    for (const wchar_t* stream : {L"ROBrowser", L"DocumentPersistence"}) {
        const std::string path = Path("without.evn");
        {
            auto doc = OpenNew();
            ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
        }
        const std::wstring wide(path.begin(), path.end());
        IStorage* storage = nullptr;
        // Exclusive sharing fails while anyone else has the file open, so the document that wrote
        // it is closed by the block above.
        ASSERT_EQ(::StgOpenStorage(wide.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                   nullptr, 0, &storage),
                  S_OK);
        EXPECT_EQ(storage->DestroyElement(stream), S_OK);
        // The storage has to let the file go before the trailer can be appended behind it.
        storage->Release();
        // The write session took the trailer: the file is an event file again.
        ASSERT_TRUE(AppendEvnFileTrailer(path.c_str()));
        // Clears the message of the round before, so the count of 1 below holds for each stream.
        kvtest::ScriptedMessageBoxes::Get().Reset();
        OpenFile(path, FALSE);
        EXPECT_EQ(ShownCount(IDS_FILE_CONTENT_INVALID), 1);
    }
}

TEST_F(AGShopMgtDocumentTest, AFileThatIsNoEventFileOpensNothing) {
    const std::string path = Path("not-an-event-file.evn");
    std::ofstream(path, std::ios::binary) << "just text";
    auto doc = OpenFile(path, FALSE);
    EXPECT_EQ(ShownCount(IDS_FILE_CONTENT_INVALID), 1);
}

TEST_F(AGShopMgtDocumentTest, AReadOnlyFileWarnsOnceAtTheFirstChangeAndCannotBeSavedOver) {
    const std::string path = Path("readonly.evn");
    {
        auto doc = OpenNew();
        ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    }
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    {
        auto doc = OpenFile(path);
        // Opening a read-only file is fine in itself, so nothing is shown until something changes.
        EXPECT_EQ(ShownCount(IDS_EVN_MODIFY_READ_ONLY), 0);
        doc->SetModifiedFlag(TRUE);
        doc->SetModifiedFlag(TRUE);
        // Still one after two changes: the warning belongs to the first change, not to each edit.
        EXPECT_EQ(ShownCount(IDS_EVN_MODIFY_READ_ONLY), 1);
        // The save reports failure to its caller besides telling the user. The attribute is taken
        // off after the block, so a later run can write the same path.
        EXPECT_FALSE(doc->OnSaveDocument(path.c_str()));
        EXPECT_EQ(ShownCount(IDS_EVN_TARGET_READ_ONLY), 1);
    }
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Each row repeats the ids of the levels above it: engine 300 belongs to body 200, model 100, make
// 10 and year 1. They are the ids in Shop(), so the dialog can find the RO's present vehicle in
// its lists.
const char kCatalogue[] = "year 1 2004\n"
                          "make 1 10 Ford\n"
                          "model 1 10 100 0 Focus\n"
                          "body 1 10 100 200 Sedan\n"
                          "engine 1 10 100 200 300 2.0L\n";

// Called for each window of the thread. Returning FALSE ends the enumeration, so the first visible
// dialog wins. "#32770" is the window class Windows gives to dialogs.
BOOL CALLBACK TakeVisibleDialog(HWND wnd, LPARAM out) {
    char name[16] = {};
    ::GetClassNameA(wnd, name, sizeof name);
    if (std::string(name) == "#32770" && ::IsWindowVisible(wnd)) {
        *reinterpret_cast<HWND*>(out) = wnd;
        return FALSE;
    }
    return TRUE;
}

// The visible dialog of this thread, if any.
HWND ThreadDialog() {
    // Null until a dialog is on screen, which tells the waiting step that it is not time yet.
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), TakeVisibleDialog,
                        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(AGShopMgtDocumentTest, AnOdometerChangeIsStoredAndTheNextSaveWritesTheVehicleBack) {
    Scenario(Shop() + kCatalogue);
    auto doc = OpenNew();
    BOOL idsChanged = TRUE;
    {
        // Set up before ModifyVehicle() is called, because that runs a modal dialog and does not
        // return until the step has filled in the value and pressed OK.
        StepWhenShown step(ThreadDialog, [](HWND dialog) {
            ::SetDlgItemTextA(dialog, IDC_KV_MV_ODOMETER_OUT, "81300");
            ::SendMessageA(::GetDlgItem(dialog, IDC_KV_MV_OK), BM_CLICK, 0, 0);
        });
        EXPECT_TRUE(doc->ModifyVehicle(&idsChanged));
    }
    // The odometer is no part of the vehicle's identity, so the change is stored without the ids
    // counting as changed.
    EXPECT_FALSE(idsChanged);
    EXPECT_EQ(doc->GetVehicleItem(8), "81300");
    EXPECT_TRUE(doc->IsModified());

    ::DeleteFileA(m_log.c_str());
    ASSERT_TRUE(doc->OnSaveDocument(Path("vehicle.evn").c_str()));
    std::vector<std::string> updates;
    for (const std::string& line : Log("ro"))
        if (line.rfind("63 ", 0) == 0)
            updates.push_back(line);
    // Call 63 on the RO object carries the vehicle. It must come exactly once, and the whole log
    // is shown if it does not.
    ASSERT_EQ(updates.size(), 1u) << ReadLog();
    EXPECT_NE(updates[0].find("81300"), std::string::npos) << updates[0];
    EXPECT_EQ(m_browser->idleRefreshes, 1);

    // Written once: the next save leaves the partner's vehicle alone.
    ::DeleteFileA(m_log.c_str());
    ASSERT_TRUE(doc->OnSaveDocument(Path("vehicle.evn").c_str()));
    EXPECT_EQ(ReadLog().find("ro 63"), std::string::npos);
}

// Choosing another make, model, body style and engine: the RO's saved
// service view belonged to the vehicle before, and goes with it.
TEST_F(AGShopMgtDocumentTest, AModifyVehicleToAnotherVehicleForgetsTheROsServiceView) {
    // Adds a second make beside the Ford, with its own ids at every level and a generic model (3)
    // that differs from the Ford's 0.
    Scenario(Shop() + kCatalogue +
             "make 1 11 Mazda\n"
             "model 1 11 110 3 Protege\n"
             "body 1 11 110 210 Hatchback\n"
             "engine 1 11 110 210 310 1.8L\n");
    auto doc = OpenNew();
    auto entry = std::make_unique<CROCrossReferenceEntry>();
    entry->RONumber = 5001;
    entry->RepairTopic = "REPAIR;2004;10;100;0";
    entry->TSBTopic = "tsb";
    m_browser->map.emplace(5001, std::move(entry));
    // The same view is held twice, in the document and in the RO's entry. Both have to go, or the
    // old vehicle's page could come back from the one left.
    doc->GetServiceInfo().ServiceHistory = "REPAIR;2004;10;100;0";
    BOOL idsChanged = FALSE;
    {
        StepWhenShown step(ThreadDialog, [](HWND dialog) {
            // Each list in turn, its last entry (the Mazda's), as a click
            // chooses it.
            for (int id :
                 {IDC_KV_MV_MAKE, IDC_KV_MV_MODEL, IDC_KV_MV_BODY_STYLE, IDC_KV_MV_ENGINE}) {
                HWND list = ::GetDlgItem(dialog, id);
                // Asked anew for each list, and in the order make to engine, as what a lower list
                // offers follows from the choice above it. LB_SETCURSEL sends no notification by
                // itself, so the LBN_SELCHANGE message a click would cause is sent by hand.
                const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
                ::SendMessageA(list, LB_SETCURSEL, count - 1, 0);
                ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(list));
            }
            ::SendMessageA(::GetDlgItem(dialog, IDC_KV_MV_OK), BM_CLICK, 0, 0);
        });
        EXPECT_TRUE(doc->ModifyVehicle(&idsChanged));
    }
    EXPECT_TRUE(idsChanged);
    EXPECT_EQ(doc->GetServiceInfo().MakeId, 11);
    EXPECT_EQ(doc->GetServiceInfo().GenericModelId, 3);
    EXPECT_TRUE(doc->GetServiceInfo().ServiceHistory.IsEmpty());
    EXPECT_TRUE(m_browser->map[5001]->RepairTopic.IsEmpty());
    EXPECT_TRUE(m_browser->map[5001]->TSBTopic.IsEmpty());
    CString topic;
    // TRUE although the topic is empty: the entry is still there, and an RO without a stored view
    // differs from a document without a browser, where the same call gives FALSE.
    EXPECT_TRUE(doc->GetStoredServiceTopic(topic));
    EXPECT_TRUE(topic.IsEmpty());
}

TEST_F(AGShopMgtDocumentTest, AModifyVehicleThatChangesNothingStoresNothing) {
    Scenario(Shop() + kCatalogue);
    auto doc = OpenNew();
    // Starts TRUE like the odometer case, though here the return value is what counts: OK pressed
    // on unchanged fields is no modification.
    BOOL idsChanged = TRUE;
    {
        StepWhenShown step(ThreadDialog, [](HWND dialog) {
            ::SendMessageA(::GetDlgItem(dialog, IDC_KV_MV_OK), BM_CLICK, 0, 0);
        });
        EXPECT_FALSE(doc->ModifyVehicle(&idsChanged));
    }
    EXPECT_FALSE(doc->IsModified());
}

// The technician note's header from the RO's sections, and whether the
// RO's lines give parts and labor (Tech Notes' rule), by RO.
struct TechNoteCase {
    const char* customer;
    const char* vehicle;
    const char* lines;
    const char* header;
    bool partsLabor;
};

TEST_F(AGShopMgtDocumentTest, TheTechNoteHeaderNamesOnlyWhatTheROHas) {
    // A vehicle with no values drops its line, and so does an empty license. Year and make each
    // bring a blank behind them, hence "Ford " and "2004 ". The customer line stays even without a
    // name, where the blank between first and last name is left. The labor line (type 1) is the
    // one that gives parts and labor; a note, a symptom or no line does not.
    const TechNoteCase cases[] = {
        {"Ann Fox|Fox|Ann|||||||", "2004|Ford|Focus|2.0L||U-1|ABC123|1FT0|Sedan|",
         "  line = 1|Labor|0||L|120|0|1.5|0|0|7|||0|0\n",
         "RO: 5001\r\nVehicle: 2004 Ford Focus\r\nLicense: ABC123\r\nCustomer: Ann "
         "Fox\r\n\r\n",
         true},
        {"Ann Fox|Fox|Ann|||||||", "|||||||||", "  line = 5||||||||||||A note|1|0\n",
         "RO: 5001\r\nCustomer: Ann Fox\r\n\r\n", false},
        {"||||||||||", "|Ford||||||||", "  line = 9|||||||||||Rattle||0|0\n",
         "RO: 5001\r\nVehicle: Ford \r\nCustomer:  \r\n\r\n", false},
        {"||||||||||", "2004|||||||||", "", "RO: 5001\r\nVehicle: 2004 \r\nCustomer:  \r\n\r\n",
         false},
    };
    for (const TechNoteCase& c : cases) {
        // Written out instead of using Shop(), as its vehicle, customer and lines would fill in
        // what the case wants empty.
        Scenario(std::string("ro 1 5001 2\n  customer = ") + c.customer +
                 "\n  vehicle = " + c.vehicle + "\n" + c.lines);
        auto doc = OpenNew();
        EXPECT_EQ(std::string(doc->BuildTechNoteHeader()), c.header) << c.vehicle;
        EXPECT_EQ(doc->HasPartsLaborRows(), c.partsLabor) << c.lines;
    }
}

struct FileNameCase {
    const char* number;
    const char* name; // empty: refused
};

TEST(AGShopMgtFileName, KeepsOnlySafeCharactersAndStaysInTheShopDirectory) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const CString folder = temp;
    // Letters, digits, blanks, "-" and "_" are kept and the rest dropped, so "..\..\x" shrinks to
    // "x" and cannot leave the folder. Refused are names with nothing left or blanks alone, and
    // the device names Windows reserves, in either case of letters: "com1" as well as "CON".
    const FileNameCase cases[] = {
        {"5001", "5001.evn"},
        {"RO 12-A_b", "RO 12-A_b.evn"},
        {"..\\..\\x", "x.evn"},
        {"C:\\Windows\\evil", "CWindowsevil.evn"},
        {"a/b:c", "abc.evn"},
        {"..", ""},
        {"", ""},
        {"CON", ""},
        {"com1", ""},
        {"  ", ""},
    };
    for (const FileNameCase& c : cases) {
        const CString path = CAGShopMgtDocument::BuildROFilePath(folder, c.number);
        // An empty expected name means the number must be refused, which the function shows by an
        // empty path and not by the bare folder.
        if (*c.name)
            EXPECT_EQ(path, folder + c.name) << c.number;
        else
            EXPECT_TRUE(path.IsEmpty()) << c.number << " gave " << static_cast<LPCSTR>(path);
    }
}

} // namespace
