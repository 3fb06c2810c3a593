// The event file document's own rules, in the test process with its name
// dialogs answered by the test: the two save roads, what a failed or
// cancelled save leaves, the technician choice, the default and normalised
// sections, and the messages of files that cannot be opened or changed.
#include "EventFileTestSupport.h"
#include "MessageBoxScript.h"

#include "documents/KvServiceFileDocument.h"
#include "documents/EvnXmlReader.h"
#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

#include <gtest/gtest.h>

#include <functional>

using namespace evntest;

namespace {

// Name of the setting that chooses the save road. SetRoad writes 0 for the plain road and 1 for
// the repair-order road.
constexpr char kDatabaseEnable[] = "Setup Option Database Enable";

// Replaces the three questions a document puts to the user by functions the test supplies, and
// notes what was asked. A question without a function is answered FALSE, like a cancelled dialog,
// so a test that forgets one never waits for a window.
template <class Base> class Scripted : public Base {
public:
    // A function returns TRUE to accept and may change its arguments first; the changed name or
    // technician is what the document goes on with.
    std::function<BOOL(CString&)> plain, repairOrder;
    std::function<BOOL(CString&, CString&, CString&)> technician;
    // Names from both save roads, in the order they were asked for, while protectedEnds grows only
    // on the repair-order road. The two share their indexes only if no plain question came before.
    std::vector<std::string> proposed;
    std::vector<int> protectedEnds;
    int technicianAsked = 0;

protected:
    BOOL AskPlainSaveName(CString& name, UINT) override {
        // Noted before the function runs, because that may overwrite the name with the user's
        // choice.
        proposed.emplace_back(name);
        return plain ? plain(name) : FALSE;
    }
    BOOL AskRepairOrderSaveName(CString& name, UINT, int protectedEnd) override {
        proposed.emplace_back(name);
        protectedEnds.push_back(protectedEnd);
        return repairOrder ? repairOrder(name) : FALSE;
    }
    // Counted even when no function is set, so that a test can show the question was not put at
    // all.
    BOOL ChooseTechnician(CString& last, CString& first, CString& id) override {
        ++technicianAsked;
        return technician ? technician(last, first, id) : FALSE;
    }
};
using ScriptedDocument = Scripted<CKvFileDocument>;

// Appends blank items until the index exists, then fills in that one. Setting index 0 of an empty
// section makes one item, and the items in front of a higher index stay blank.
void SetItem(CROWInfo& section, int index, const char* name, const char* value) {
    while (section.GetItemCount() <= index)
        section.AppendItem(std::make_unique<CROWItem>());
    section.GetItemAt(index)->Name = name;
    section.GetItemAt(index)->Description = value;
}

// Gives null for a type that is not there. The tests dereference the result at once, so they ask
// only for types they have just put into the array.
CROWInfo* Find(CROWInfoArray& sections, int type) {
    for (auto& s : sections)
        if (s->Type == type)
            return s.get();
    return nullptr;
}

std::vector<int> TypesOf(const CROWInfoArray& sections) {
    std::vector<int> types;
    for (const auto& s : sections)
        types.push_back(s->Type);
    return types;
}

// A valid event file with the given sections and no records.
std::string SavedFile(const std::string& path, const CROWInfoArray& sections) {
    // Uses EXPECT because a function that returns a value cannot contain an ASSERT. The path comes
    // back even after a failure, so that the call can stand where the path is needed.
    CEventStorage storage;
    EXPECT_TRUE(storage.CreateScratchStorage());
    CRecordItemList records;
    EXPECT_TRUE(storage.Save(path.c_str(), records, sections, CDocumentPersistence(), 1, nullptr));
    return path;
}

// Goes to the stream without a document, so the result is what the file holds and not what opening
// a document adds to it. A file that cannot be opened gives an empty array.
CROWInfoArray SectionsOf(const std::string& path) {
    CEventStorage storage;
    CROWInfoArray sections;
    kvcom::com_ptr<IStream> stream;
    if (storage.Open(path.c_str(), false) &&
        storage.OpenFileStream(evnfile::kROBrowser, stream.put()))
        CEvnXmlReader().LoadROBrowserXml(stream.get(), sections);
    return sections;
}

// A record whose data cannot be read: the save after the dialog fails.
void AddUnreadableRecord(CKvFileDocument& doc) {
    // The header itself is in order and marked new; only the data behind it fails. The trouble
    // therefore shows when the record is written, after the name has been chosen.
    CRecordItemInfo header = Header("broken", 2);
    header.StreamName = "9-9-9-9";
    header.State = kRecordNew;
    auto item = std::make_unique<CRecordItem>(header);
    item->SetData(FailingStream(100).get());
    // The document takes over the record. The test adds it after opening, so that it joins the
    // records already loaded.
    doc.GetRecords().Add(std::move(item));
}

// Message boxes are recorded by the script instead of being shown, and the folder and the road are
// set afresh for each test.
class EventDocumentRoads : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::ScriptedMessageBoxes::Get().Reset();
        folder = Folder();
        SetRoad(0);
    }
    // The setting is stored outside the fixture, so a test that chose the repair-order road would
    // pass it on to the next one.
    void TearDown() override { SetRoad(0); }
    static void SetRoad(int value) {
        GetAppSettings()->WriteInt(kvreg::kSettings, kDatabaseEnable, value);
    }
    // Texts in the order they came since the last Reset. A test with several parts resets between
    // them so that each list holds only its own messages.
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& m : kvtest::ScriptedMessageBoxes::Get().Shown())
            texts.push_back(m.text);
        return texts;
    }
    std::string folder;
};

TEST_F(EventDocumentRoads, ANewDocumentHasNineSectionsWithTheCurrentUserAsTechnician) {
    // Which user is current depends on the machine. The expected values are therefore looked up in
    // the settings, with the generic user if none is current.
    CUserInfo current;
    if (!GetAppSettings()->ReadCurrentUserID(current))
        GetAppSettings()->GetGenericUser(current);
    ScriptedDocument doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(TypesOf(doc.GetSections()), (std::vector<int>{2, 0, 3, 6, 1, 5, 4, 7, 8}));
    // Compares two booleans, so it also fails if Technician or Shop Info comes up expanded.
    for (const auto& s : doc.GetSections())
        EXPECT_EQ(s->ExpandedState, s->Type != kROWTechnician && s->Type != kROWShopInfo)
            << s->Type;
    CROWInfo* technician = doc.FindSection(kROWTechnician);
    ASSERT_NE(technician, nullptr);
    ASSERT_EQ(technician->GetItemCount(), 3);
    EXPECT_EQ(technician->GetItemAt(0)->Name, "Last Name");
    EXPECT_EQ(technician->GetItemAt(1)->Name, "First Name");
    EXPECT_EQ(technician->GetItemAt(2)->Name, "User ID");
    EXPECT_EQ(technician->GetItemAt(0)->Description, current.m_strLastName);
    EXPECT_EQ(technician->GetItemAt(2)->Description, current.m_strTechNumber);
    EXPECT_TRUE(doc.IsNew());
}

TEST_F(EventDocumentRoads, OpeningAddsMissingLateSectionsAndRenumbersListItems) {
    CROWInfoArray stored;
    // Seven types, without 7 and 8. Opening has to add those two at the end, with no items.
    for (int type : {2, 0, 3, 6, 1, 5, 4}) {
        auto s = std::make_unique<CROWInfo>();
        s->Type = type;
        stored.push_back(std::move(s));
    }
    // Four entries of which the second is empty and the third only blanks. Both are dropped and
    // the rest are numbered anew, so "stalls" moves from the fourth place to "Symptom 2" and the
    // stored names "a" and "d" are lost.
    CROWInfo& symptoms = *Find(stored, kROWSymptoms);
    SetItem(symptoms, 0, "a", "engine noise");
    SetItem(symptoms, 1, "b", "");
    SetItem(symptoms, 2, "c", "  ");
    SetItem(symptoms, 3, "d", "stalls");
    // A single entry of blanks leaves the section in place but without items.
    SetItem(*Find(stored, kROWRONotes), 0, "x", " ");
    const std::string path = SavedFile(folder + "old.evn", stored);
    ScriptedDocument doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_EQ(TypesOf(doc.GetSections()), (std::vector<int>{2, 0, 3, 6, 1, 5, 4, 7, 8}));
    EXPECT_EQ(doc.FindSection(kROWDezaveDire)->GetItemCount(), 0);
    EXPECT_EQ(doc.FindSection(kROWTechNotes)->GetItemCount(), 0);
    CROWInfo* read = doc.FindSection(kROWSymptoms);
    ASSERT_EQ(read->GetItemCount(), 2);
    EXPECT_EQ(read->GetItemAt(0)->Name, "Symptom 1");
    EXPECT_EQ(read->GetItemAt(0)->Description, "engine noise");
    EXPECT_EQ(read->GetItemAt(1)->Name, "Symptom 2");
    EXPECT_EQ(read->GetItemAt(1)->Description, "stalls");
    EXPECT_EQ(doc.FindSection(kROWRONotes)->GetItemCount(), 0);
    // The repair of an old file happens silently.
    EXPECT_TRUE(Shown().empty());
}

TEST_F(EventDocumentRoads, SectionsStoredOutOfOrderKeepTheirPlace) {
    CROWInfoArray stored;
    // Types 7 and 8 are present but not at the end. They must neither be moved nor added a second
    // time, and the missing types 1, 3, 4 and 6 are not filled in either.
    for (int type : {8, 2, 7, 0, 5}) {
        auto s = std::make_unique<CROWInfo>();
        s->Type = type;
        SetItem(*s, 0, "kept", "value");
        stored.push_back(std::move(s));
    }
    const std::string path = SavedFile(folder + "order.evn", stored);
    ScriptedDocument doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_EQ(TypesOf(doc.GetSections()), (std::vector<int>{8, 2, 7, 0, 5}));
    EXPECT_EQ(doc.FindSection(kROWDezaveDire)->GetItemAt(0)->Description, "value");
}

// The Technician section is found by its type, wherever the file put it,
// and only a section with its three fields takes a choice.
TEST_F(EventDocumentRoads, SelectTechnicianWritesTheTechnicianSectionWhereverItIs) {
    CROWInfoArray stored;
    // Technician, type 5, comes first here, and the sixth place has type 1, Shop Info. Code that
    // counted on a fixed position would write into the wrong section.
    for (int type : {5, 2, 0, 3, 6, 1, 4}) {
        auto s = std::make_unique<CROWInfo>();
        s->Type = type;
        for (int i = 0; i < 3; ++i)
            SetItem(*s, i, "field", "old");
        stored.push_back(std::move(s));
    }
    const std::string path = SavedFile(folder + "tech.evn", stored);
    ScriptedDocument doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    CString given[3];
    // The question is given the stored values to begin with; the last name is kept before being
    // overwritten, so that the test can check it was "old".
    doc.technician = [&](CString& last, CString& first, CString& id) {
        given[0] = last;
        last = "Smith";
        first = "Ann";
        id = "42";
        return TRUE;
    };
    EXPECT_TRUE(doc.SelectTechnician());
    EXPECT_EQ(given[0], "old");
    CROWInfo* technician = doc.GetSections()[0].get();
    EXPECT_EQ(technician->GetItemAt(0)->Description, "Smith");
    EXPECT_EQ(technician->GetItemAt(2)->Description, "42");
    // The section at the sixth place (Shop Info in this file) is untouched.
    EXPECT_EQ(doc.GetSections()[5]->GetItemAt(0)->Description, "old");
    // The same choice again changes nothing.
    EXPECT_FALSE(doc.SelectTechnician());

    CROWInfo* shortSection = doc.FindSection(kROWTechnician);
    // With two fields left there is no place for the id, so the choice is refused before the user
    // is asked.
    shortSection->Items.pop_back();
    doc.technicianAsked = 0;
    EXPECT_FALSE(doc.SelectTechnician());
    EXPECT_EQ(doc.technicianAsked, 0);
}

TEST_F(EventDocumentRoads, ACancelledSaveAsKeepsThePathAndTheFile) {
    const std::string path = SavedFile(folder + "named.evn", NineSections());
    const std::string before = ReadBytes(path);
    ScriptedDocument doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    // OnOpenDocument is called directly here, and in MFC it is the document template that sets the
    // path after opening. FALSE keeps the file out of the recent list.
    doc.SetPathName(path.c_str(), FALSE);
    doc.plain = [](CString&) { return FALSE; };
    // A null path makes DoSave ask for a name, and TRUE would let the chosen one become the
    // document's path. The cancelled question must stop it before that.
    EXPECT_FALSE(doc.DoSave(nullptr, TRUE));
    ASSERT_EQ(doc.proposed.size(), 1u);
    // The proposal is the file's name without folder and extension.
    EXPECT_EQ(doc.proposed[0], "named");
    EXPECT_EQ(std::string(doc.GetPathName()), path);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(EventDocumentRoads, TheNewDocumentsPlainProposalIsItsTitle) {
    const std::string target = folder + "chosen.evn";
    {
        // Without a document template there is no extension to add (the
        // program's own proposal is checked in the program).
        ScriptedDocument doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.SetTitle("EventFile1");
        doc.plain = [&](CString& name) {
            name = target.c_str();
            return TRUE;
        };
        // An accepted name has three effects, checked below: the path is the chosen one, the title
        // becomes the file name, and the document no longer counts as new.
        EXPECT_TRUE(doc.DoSave(nullptr, TRUE));
        ASSERT_EQ(doc.proposed.size(), 1u);
        EXPECT_EQ(doc.proposed[0], "EventFile1");
        EXPECT_EQ(std::string(doc.GetPathName()), target);
        EXPECT_EQ(std::string(doc.GetTitle()), "chosen.evn");
        EXPECT_FALSE(doc.IsNew());
    }
    // Read after the block, when the document has been destroyed and cannot be holding the file.
    EXPECT_EQ(TypesOf(SectionsOf(target)), (std::vector<int>{2, 0, 3, 6, 1, 5, 4, 7, 8}));
}

// A save that fails after the user chose an existing file to overwrite
// leaves that file as it was; one that fails on a new name leaves nothing.
TEST_F(EventDocumentRoads, AFailedSaveDeletesOnlyWhatItMade) {
    const std::string source = SavedFile(folder + "source.evn", NineSections());
    const std::string existing = SavedFile(folder + "existing.evn", NineSections());
    const std::string before = ReadBytes(existing);
    // The first target exists and must survive; the second does not, and no part of it may remain.
    // Both go through the same steps with a fresh document.
    for (const std::string& target : {existing, folder + "fresh.evn"}) {
        SCOPED_TRACE(target);
        kvtest::ScriptedMessageBoxes::Get().Reset();
        ScriptedDocument doc;
        ASSERT_TRUE(doc.OnOpenDocument(source.c_str()));
        // The document has a path of its own, so the check below can tell whether the failed save
        // replaced it with the target.
        doc.SetPathName(source.c_str(), FALSE);
        AddUnreadableRecord(doc);
        doc.plain = [&](CString& name) {
            name = target.c_str();
            return TRUE;
        };
        EXPECT_FALSE(doc.DoSave(nullptr, TRUE));
        EXPECT_EQ(Shown(), std::vector<std::string>{"Failed to create file '" + target + "'."});
        EXPECT_EQ(std::string(doc.GetPathName()), source);
        // The failure is over once it has been told; the document does not carry it on as a state.
        EXPECT_FALSE(doc.SaveFailed());
    }
    EXPECT_EQ(ReadBytes(existing), before);
    // The full list proves that fresh.evn is gone and that no temporary file was left.
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"existing.evn", "source.evn"}));
}

// Fills the fields by position, as a document stores them: RO number and customer name at 0, and
// year, make and model at 0, 1 and 2.
CROWInfoArray RepairOrderSections(const char* ro, const char* year, const char* make,
                                  const char* model, const char* customer) {
    CROWInfoArray sections = NineSections();
    SetItem(*Find(sections, kROWRepairOrder), 0, "RO Number", ro);
    CROWInfo& vehicle = *Find(sections, kROWVehicle);
    SetItem(vehicle, 0, "Year", year);
    SetItem(vehicle, 1, "Make", make);
    SetItem(vehicle, 2, "Model", model);
    SetItem(*Find(sections, kROWCustomer), 0, "Name", customer);
    return sections;
}

TEST_F(EventDocumentRoads, TheRepairOrderRoadProposesTheNameFromTheRepairOrder) {
    SetRoad(1);
    // The protected end is the length of the RO number: 4 for "1234" and 2 for "77". In the second
    // case year, make and model would take 30 + 1 + 4 + 1 + 20 = 56 characters, and the make is
    // left out, giving 51; the 16 of "2003 Ford Taurus" are kept whole.
    struct Case {
        const char *ro, *year, *make, *model, *customer, *proposed;
        int protectedEnd;
    } cases[] = {
        {"1234", "2003", "Ford", "Taurus", "Smith/Jones", "1234-2003 Ford Taurus-Smith_Jones", 4},
        {"77", "Y234567890Y234567890Y234567890", "Ford", "M234567890M234567890", "Lee",
         "77-Y234567890Y234567890Y234567890 M234567890M234567890-Lee", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        ScriptedDocument doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.GetSections() = RepairOrderSections(c.ro, c.year, c.make, c.model, c.customer);
        EXPECT_EQ(std::string(doc.GetFileNameFromRONumber()), c.proposed);
        // No function is set for the repair-order question, so it counts as cancelled. DoSave
        // returns FALSE, but the proposal has been noted by then.
        EXPECT_FALSE(doc.DoSave(nullptr, TRUE));
        ASSERT_EQ(doc.proposed.size(), 1u);
        EXPECT_EQ(doc.proposed[0], c.proposed);
        EXPECT_EQ(doc.protectedEnds[0], c.protectedEnd);
    }
}

TEST_F(EventDocumentRoads, AnEmptyRONumberOnTheRepairOrderRoadSavesNothing) {
    SetRoad(1);
    ScriptedDocument doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.DoSave(nullptr, TRUE));
    // The refusal comes before the name question, so there is no proposal at all.
    EXPECT_TRUE(doc.proposed.empty());
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "Please enter a valid RO Number before attempting to save."});
    EXPECT_TRUE(FilesIn(folder).empty());
}

TEST_F(EventDocumentRoads, ClosingANamelessModifiedDocumentAsksForTheServiceEvent) {
    // Queues Cancel as the answer to the next box.
    kvtest::ScriptedMessageBoxes::Get().Reset({IDCANCEL});
    ScriptedDocument doc;
    doc.SetModifiedFlag(TRUE);
    // FALSE from SaveModified keeps the document open. Having neither a path nor a title, it is
    // called "Service Event" in the question.
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Save changes to Service Event?"});
}

TEST_F(EventDocumentRoads, FilesThatCannotBeOpenedSayWhyAndStayAsTheyWere) {
    const std::string missing = folder + "gone.evn";
    {
        ScriptedDocument doc;
        EXPECT_FALSE(doc.OnOpenDocument(missing.c_str()));
    }
    EXPECT_EQ(Shown(), std::vector<std::string>{"The file '" + missing + "' no longer exists."});

    // Without its layout stream a file is not one of ours.
    const std::string noLayout = SavedFile(folder + "nolayout.evn", NineSections());
    {
        // Cuts the trailer so that the rest can be opened as a plain compound file. Once the
        // layout stream is removed and the storage released, a trailer is appended again, which
        // leaves the missing stream as the reason for refusal.
        std::string bytes = ReadBytes(noLayout);
        bytes.resize(bytes.size() - evnfile::kTrailerSize);
        WriteBytes(noLayout, bytes);
        kvcom::com_ptr<IStorage> stg;
        ASSERT_EQ(::StgOpenStorage(KvWideFromText(noLayout.c_str()), nullptr,
                                   STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, stg.put()),
                  S_OK);
        ASSERT_EQ(stg->DestroyElement(evnfile::kDocumentPersistence), S_OK);
    }
    AppendEvnFileTrailer(noLayout.c_str());
    const std::string before = ReadBytes(noLayout);
    // Drops the message about the missing file, so that the comparison below sees only what this
    // file causes.
    kvtest::ScriptedMessageBoxes::Get().Reset();
    {
        ScriptedDocument doc;
        EXPECT_FALSE(doc.OnOpenDocument(noLayout.c_str()));
    }
    EXPECT_EQ(Shown(),
              std::vector<std::string>{
                  "Content of the selected file is not valid for use in this application."});
    EXPECT_EQ(ReadBytes(noLayout), before);

    // A file another holder keeps: its own message only.
    const std::string held = SavedFile(folder + "held.evn", NineSections());
    kvtest::ScriptedMessageBoxes::Get().Reset();
    {
        // Share mode 0 keeps everyone else from opening the file until the handle is closed, even
        // within the same process.
        HANDLE other = ::CreateFileA(held.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        ScriptedDocument doc;
        EXPECT_FALSE(doc.OnOpenDocument(held.c_str()));
        ::CloseHandle(other);
    }
    const auto shown = Shown();
    // Exactly one message: the general one about invalid content must not follow the one about the
    // file being open.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("already open"), std::string::npos) << shown[0];
}

TEST_F(EventDocumentRoads, AReadOnlyFileWarnsOnceAtTheFirstChangeAndRefusesTheSave) {
    const std::string path = SavedFile(folder + "ro.evn", NineSections());
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    const std::string before = ReadBytes(path);
    {
        ScriptedDocument doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_TRUE(Shown().empty()) << "opening says nothing";
        // Two changes in a row and one message: the warning belongs to the first change only.
        doc.SetModifiedFlag(TRUE);
        doc.SetModifiedFlag(TRUE);
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_NE(Shown()[0].find("modify is set for 'read-only'"), std::string::npos);
        kvtest::ScriptedMessageBoxes::Get().Reset();
        // The path is given, so no name is asked for and the refusal must come from the file's
        // attribute.
        EXPECT_FALSE(doc.DoSave(path.c_str(), TRUE));
        ASSERT_FALSE(Shown().empty());
        EXPECT_NE(Shown()[0].find("write to is set for \"read-only\""), std::string::npos);
    }
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(path), before);
}

// A stand-in for the partner's service-information page.
class HistoryPage : public CServiceInfoSource {
public:
    // Set by the test; it is what the document is given when it asks the page for the history.
    CString text;
    CString GetServiceHistoryText() override { return text; }
};

// Lets a test switch the integration on and off and supply the page's text. The page is a member,
// so the pointer handed out is good for as long as the document lives.
class ServiceDocument : public CKvServiceFileDocument {
public:
    bool active = false;
    HistoryPage page;

protected:
    BOOL IsIntegrationActive() const override { return active; }
    CServiceInfoSource* GetServiceInfoPage() override { return &page; }
};

TEST_F(EventDocumentRoads, AServiceFileKeepsItsServiceInfoAndItsHistory) {
    const std::string path = SavedFile(folder + "service.evn", NineSections());
    {
        ServiceDocument doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        const CServiceInfo& info = doc.GetServiceInfo();
        // The file was saved without service information, so opening it must give empty texts and
        // -1 for the six ids instead of values left undefined.
        EXPECT_TRUE(info.ServiceHistory.IsEmpty() && info.Year.IsEmpty());
        for (int id : {info.YearId, info.MakeId, info.ModelId, info.GenericModelId,
                       info.BodyStyleId, info.EngineId})
            EXPECT_EQ(id, -1);
        // Two different histories are offered. With the integration off the document's own one has
        // to be saved and the page ignored.
        doc.GetServiceInfo().ServiceHistory = "stored history";
        doc.page.text = "page history";
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str())); // no active integration
    }
    int type = 0;
    ASSERT_EQ(ReadEvnDocumentType(path.c_str(), type), S_OK);
    // Saving through this class has turned the plain event file into a service file.
    EXPECT_EQ(type, kEvnServiceFile);
    std::string xml = RootStream(path, evnfile::kServiceInfo);
    EXPECT_NE(xml.find("stored history"), std::string::npos) << xml;
    // The elements are written even for values that were never set.
    for (const char* tag : {"<Year", "<Make", "<Model", "<BodyStyle", "<Engine", "<YearId",
                            "<MakeId", "<ModelId", "<GenericModelId", "<BodyStyleId", "<EngineId"})
        EXPECT_NE(xml.find(tag), std::string::npos) << tag;
    {
        ServiceDocument doc;
        // The same steps with the integration on: the stored history is read back first, then the
        // page's text takes its place at the save.
        doc.active = true;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(std::string(doc.GetServiceInfo().ServiceHistory), "stored history");
        doc.page.text = "page history";
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    EXPECT_NE(RootStream(path, evnfile::kServiceInfo).find("page history"), std::string::npos);
    {
        // Saved later as a plain event file, the stream is gone.
        ScriptedDocument doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    // RootStream gives an empty string once the stream is gone, and the type below has gone back
    // to that of an event file.
    EXPECT_EQ(RootStream(path, evnfile::kServiceInfo), "");
    ASSERT_EQ(ReadEvnDocumentType(path.c_str(), type), S_OK);
    EXPECT_EQ(type, kEvnEventFile);
}

} // namespace
