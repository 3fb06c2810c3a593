// The event file storage on real compound files: round trips, the safe
// save, edge cases of the format, files held by others and bad input.
#include "EventFileControl.h"
#include "EventFileTestSupport.h"
#include "MessageBoxScript.h"

#include "documents/EvnXmlReader.h"
#include "documents/KelvarinDocArchDoc.h"
#include "resource.h"

#include "kvcom/UniqueHandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

using namespace evntest;

namespace {

constexpr char kContentInvalid[] =
    "Content of the selected file is not valid for use in this application.";

// A document's worth of content, saved and read back through one storage.
struct Content {
    CRecordItemList records;
    CROWInfoArray sections = NineSections();
    CDocumentPersistence layout;
    CServiceInfo service;
    // Both Add helpers push one entry for each record, so the index equals the record id. A record
    // added by hand needs its own entry, and removing a record leaves its entry in place so later
    // ids still match.
    std::vector<std::string> data; // record bytes by record id
};

// The pane heights and column widths are all different and the two visibility flags are opposite,
// so a value that lands in a neighbouring field shows up in the comparison.
void FillLayout(CDocumentPersistence& layout) {
    layout.Selection = 1;
    layout.ListPaneHeight = 210;
    layout.NotesPaneHeight = 90;
    layout.RecordTypeColumnWidth = 120;
    layout.OriginColumnWidth = 130;
    layout.TimestampColumnWidth = 140;
    layout.TechnicianColumnWidth = 150;
    layout.NotesColumnWidth = 160;
    layout.ActiveRecordIndex = 1;
    layout.ResultsListPaneVisible = false;
    layout.RecordNotesPaneVisible = true;
}

// Adds a record whose stream the storage made, holding bytes.
int AddRecord(CEventStorage& storage, Content& content, CRecordItemInfo header,
              const std::string& bytes) {
    kvcom::com_ptr<IStream> stream;
    EXPECT_TRUE(storage.CreateRecordStream(header, stream.put()));
    ULONG n = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &n);
    // The item is built from header only after CreateRecordStream has had it, so whatever that
    // call stores in the header reaches the item too.
    auto item = std::make_unique<CRecordItem>(header);
    item->SetData(stream.get());
    content.data.push_back(bytes);
    return content.records.Add(std::move(item));
}

// Adds a record whose stream the contract control fills through IPersistStreamInit.
int AddControlRecord(CEventStorage& storage, Content& content, CRecordItemInfo header,
                     const std::wstring& data) {
    kvcom::com_ptr<IStream> stream;
    EXPECT_TRUE(storage.CreateRecordStream(header, stream.put()));
    EXPECT_TRUE(SaveRecordThroughControl(stream.get(), header, data));
    auto item = std::make_unique<CRecordItem>(header);
    item->SetData(stream.get());
    // The layout of the bytes is the control's own business, so the expected data is read back
    // from the stream it has just filled instead of being computed here.
    content.data.push_back(StreamBytes(stream.get()));
    return content.records.Add(std::move(item));
}

// Values run from 1 to 0xD7FF, so the text has no null character and no half of a surrogate pair.
// With seed 1 the first two are 2 and 33, and index 1784 wraps round to 11.
std::wstring WidePattern(size_t size, int seed) {
    std::wstring text(size, L'\0');
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<wchar_t>(1 + (i * 31 + seed) % 0xD7FF);
    return text;
}

// Since 31 is odd, any 256 bytes in a row contain every byte value, zero included. Seed 3 starts
// 3, 34, 65. The small seeds used here give different bytes at every index, so mixed-up records
// cannot compare equal.
std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return bytes;
}

class EventStorageTest : public ::testing::Test {
protected:
    // The locked-file tests expect exactly one message box, so the record of boxes has to start
    // afresh for each test.
    void SetUp() override {
        kvtest::ScriptedMessageBoxes::Get().Reset();
        folder = Folder();
    }
    // Returns a value, and the ASSERT macros work only in void functions, so a failed save is
    // recorded and the path comes back anyway. A null service asks for a file without service
    // information.
    std::string Saved(CEventStorage& storage, Content& c, const std::string& name, int docType,
                      const CServiceInfo* service) {
        std::string path = folder + name;
        EXPECT_TRUE(storage.Save(path.c_str(), c.records, c.sections, c.layout, docType, service))
            << std::hex << storage.GetLastError();
        return path;
    }
    std::string folder;
};

// State is not compared; the tests that care about it check it on their own items.
void ExpectSameHeader(const CRecordItemInfo& a, const CRecordItemInfo& b) {
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_EQ(a.RecordType, b.RecordType);
    EXPECT_EQ(a.EquipmentID, b.EquipmentID);
    EXPECT_EQ(a.EquipmentMfg, b.EquipmentMfg);
    EXPECT_EQ(a.ProgID, b.ProgID);
    EXPECT_TRUE(a.Timestamp == b.Timestamp);
    EXPECT_EQ(a.StreamName, b.StreamName);
    EXPECT_EQ(a.TechnicianName, b.TechnicianName);
    EXPECT_EQ(a.RecordDataType, b.RecordDataType);
    EXPECT_EQ(a.RecordChecked, b.RecordChecked);
}

// Opens the file with headers and compares everything with the content.
void ExpectFileHolds(const std::string& path, Content& c, bool withService) {
    SCOPED_TRACE(path);
    std::string bytes = ReadBytes(path);
    // The trailer is 27 characters long. Stopping here on a shorter file keeps the start position
    // passed to substr from wrapping below zero.
    ASSERT_GT(bytes.size(), 27u);
    EXPECT_EQ(bytes.substr(bytes.size() - 27), "Kelvarin2.0, Lang = English");
    CString message;
    EXPECT_TRUE(CEventStorage::IsValidEvnFile(path.c_str(), message));

    // A second storage does the reading, so the comparison sees what is in the file and not what
    // the caller has in memory. The caller's storage must not be holding the path at this point,
    // since a held file refuses another Open.
    CEventStorage storage;
    ASSERT_TRUE(storage.Open(path.c_str(), true));
    ASSERT_EQ(storage.GetRecordInfoCount(), c.records.GetCount());
    int index = 0;
    // File entries are matched by position and expected bytes by id. The two part company once a
    // record is removed: with ids 0 and 2 left, id 2 is found at index 1.
    for (auto& [id, item] : c.records.Items) {
        const CRecordItemInfo& read = *storage.GetRecordInfoAt(index++);
        ExpectSameHeader(read, *item);
        kvcom::com_ptr<IStream> data;
        ASSERT_TRUE(storage.OpenFileStream(KvWideFromText(read.StreamName), data.put()));
        EXPECT_EQ(StreamBytes(data.get()), c.data[id]);
    }
    CEvnXmlReader reader;
    kvcom::com_ptr<IStream> stream;
    ASSERT_TRUE(storage.OpenFileStream(evnfile::kROBrowser, stream.put()));
    CROWInfoArray sections;
    ASSERT_EQ(reader.LoadROBrowserXml(stream.get(), sections), S_OK);
    ASSERT_EQ(sections.size(), c.sections.size());
    for (size_t s = 0; s < sections.size(); ++s) {
        EXPECT_EQ(sections[s]->Type, c.sections[s]->Type);
        EXPECT_EQ(sections[s]->ExpandedState, c.sections[s]->ExpandedState);
        // Type 0 must come back as the derived class and every other type as the plain one,
        // matching how NineSections builds them.
        EXPECT_EQ(dynamic_cast<CROWInfoEx*>(sections[s].get()) != nullptr,
                  c.sections[s]->Type == 0);
        // Stops on a difference because the loop below indexes both sides with the same i.
        ASSERT_EQ(sections[s]->GetItemCount(), c.sections[s]->GetItemCount());
        for (int i = 0; i < sections[s]->GetItemCount(); ++i) {
            // Ids of items read from a file are their positions within the section, so each
            // section starts again at 0.
            EXPECT_EQ(sections[s]->GetItemAt(i)->ID, i);
            EXPECT_EQ(sections[s]->GetItemAt(i)->Name, c.sections[s]->GetItemAt(i)->Name);
            EXPECT_EQ(sections[s]->GetItemAt(i)->Description,
                      c.sections[s]->GetItemAt(i)->Description);
        }
    }
    ASSERT_TRUE(storage.OpenFileStream(evnfile::kDocumentPersistence, stream.put()));
    CDocumentPersistence layout;
    ASSERT_EQ(reader.LoadDocumentPersistenceXml(stream.get(), layout), S_OK);
    EXPECT_EQ(layout.Selection, c.layout.Selection);
    EXPECT_EQ(layout.ListPaneHeight, c.layout.ListPaneHeight);
    EXPECT_EQ(layout.NotesPaneHeight, c.layout.NotesPaneHeight);
    EXPECT_EQ(layout.RecordTypeColumnWidth, c.layout.RecordTypeColumnWidth);
    EXPECT_EQ(layout.OriginColumnWidth, c.layout.OriginColumnWidth);
    EXPECT_EQ(layout.TimestampColumnWidth, c.layout.TimestampColumnWidth);
    EXPECT_EQ(layout.TechnicianColumnWidth, c.layout.TechnicianColumnWidth);
    EXPECT_EQ(layout.NotesColumnWidth, c.layout.NotesColumnWidth);
    EXPECT_EQ(layout.ActiveRecordIndex, c.layout.ActiveRecordIndex);
    EXPECT_EQ(layout.ResultsListPaneVisible, c.layout.ResultsListPaneVisible);
    EXPECT_EQ(layout.RecordNotesPaneVisible, c.layout.RecordNotesPaneVisible);
    // Whether the stream exists is itself a result: a plain file must not have it, and a service
    // file must.
    const bool hasService = storage.OpenFileStream(evnfile::kServiceInfo, stream.put());
    ASSERT_EQ(hasService, withService);
    if (withService) {
        CServiceInfo service;
        ASSERT_EQ(reader.LoadServiceInfoXml(stream.get(), service), S_OK);
        EXPECT_EQ(service.ServiceHistory, c.service.ServiceHistory);
        EXPECT_EQ(service.Year, c.service.Year);
        EXPECT_EQ(service.Make, c.service.Make);
        EXPECT_EQ(service.Model, c.service.Model);
        EXPECT_EQ(service.BodyStyle, c.service.BodyStyle);
        EXPECT_EQ(service.Engine, c.service.Engine);
        EXPECT_EQ(service.YearId, c.service.YearId);
        EXPECT_EQ(service.MakeId, c.service.MakeId);
        EXPECT_EQ(service.ModelId, c.service.ModelId);
        EXPECT_EQ(service.GenericModelId, c.service.GenericModelId);
        EXPECT_EQ(service.BodyStyleId, c.service.BodyStyleId);
        EXPECT_EQ(service.EngineId, c.service.EngineId);
    }
}

TEST_F(EventStorageTest, ServiceFileRoundTripsThroughTwoSavesAndASaveUnderANewName) {
    CEventStorage storage;
    ASSERT_TRUE(storage.CreateScratchStorage());
    Content c;
    FillLayout(c.layout);
    c.service.ServiceHistory = "Oil change 2011";
    c.service.Year = "2004";
    c.service.Make = "Ford";
    c.service.Model = "Focus";
    c.service.BodyStyle = "Sedan";
    c.service.Engine = "2.0L";
    c.service.YearId = 54;
    c.service.MakeId = 7;
    c.service.ModelId = -3;
    c.service.GenericModelId = 11;
    c.service.BodyStyleId = 2;
    c.service.EngineId = 99;
    // 35,000 characters are 70,000 bytes of UTF-16, while the second record below is given an
    // empty text, so both a large and an empty payload pass through the control.
    const std::wstring firstData = WidePattern(35000, 1);
    AddControlRecord(storage, c, Header("Idle test", 1), firstData);
    CRecordItemInfo second = Header("", -1);
    // Zero is a valid date, midnight on 30 December 1899, and must not be lost as if no time were
    // set. The same record also carries an empty description and a negative data type.
    second.Timestamp = COleDateTime(0.0);
    second.RecordChecked = 7;
    AddControlRecord(storage, c, second, L"");
    c.records.Find(1)->RecordChecked = 0; // "7" is no check mark

    const std::string path = Saved(storage, c, "ro1.evn", 2, &c.service);
    ExpectFileHolds(path, c, true);
    {
        // The control takes its record back from the saved file.
        CEventStorage reopened;
        // The inner scope closes this storage again before the outer one opens the same path
        // below.
        ASSERT_TRUE(reopened.Open(path.c_str(), true));
        kvcom::com_ptr<IStream> data;
        ASSERT_TRUE(reopened.OpenFileStream(KvWideFromText(reopened.GetRecordInfoAt(0)->StreamName),
                                            data.put()));
        // Compared inside EXPECT_TRUE so that a mismatch does not print 35,000 characters.
        EXPECT_TRUE(LoadRecordThroughControl(data.get(), *c.records.Find(0)) == firstData);
    }
    // A successful save moves every record from new to stored; the failing save in the next test
    // must leave them new.
    for (auto& [id, item] : c.records.Items)
        EXPECT_EQ(item->State, kRecordStored);
    // The document's order: hold the file again, then save over it.
    ASSERT_TRUE(storage.Open(path.c_str(), false));
    // The change is made only in the record list, so the file can show it only if the second save
    // writes headers from that list and not from the file it replaces.
    c.records.Find(0)->Description = "Idle test, again";
    Saved(storage, c, "ro1.evn", 2, &c.service);
    ExpectFileHolds(path, c, true);
    ASSERT_TRUE(storage.Open(path.c_str(), false));
    // The storage holds the old file while it saves under another name. Nothing was edited in
    // between, so both files must match the same content afterwards.
    const std::string copy = Saved(storage, c, "ro2.evn", 2, &c.service);
    ExpectFileHolds(copy, c, true);
    ExpectFileHolds(path, c, true);
    // Only the two files remain: no temporary file stays behind.
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"ro1.evn", "ro2.evn"}));

    // A stream name is four numbers joined by dashes, of which the first may be negative and the
    // last has one to seven digits.
    const std::regex name("-?[0-9]+-[0-9]+-[0-9]+-[0-9]{1,7}");
    for (auto& [id, item] : c.records.Items) {
        std::string stream = static_cast<LPCSTR>(item->StreamName);
        EXPECT_TRUE(std::regex_match(stream, name)) << stream;
        // Compound files allow at most 31 characters in an element name.
        EXPECT_LE(stream.size(), 31u);
    }
    // The list is complete, so a stray stream left in the root by the earlier saves fails the test
    // as surely as a missing one. It is sorted below because RootStreams returns sorted names.
    std::vector<std::string> expected = {"DocumentPersistence", "ROBrowser", "ServiceInfo",
                                         "StorageHeader"};
    for (auto& [id, item] : c.records.Items)
        expected.push_back(static_cast<LPCSTR>(item->StreamName));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(RootStreams(copy), expected);
    // Left for the independent compound-file check that runs after this test.
    ::CopyFileA(copy.c_str(), (std::string(EVENTFILE_CHECK_DIR) + "\\roundtrip.evn").c_str(),
                FALSE);
    // Lists the expected stream names one to a line, next to the copied event file they describe.
    WriteBytes(std::string(EVENTFILE_CHECK_DIR) + "\\roundtrip.txt", [&] {
        std::string lines;
        for (const std::string& s : expected)
            lines += s + "\n";
        return lines;
    }());
}

TEST_F(EventStorageTest, ASaveThatFailsMidwayKeepsTheOldFileByteForByte) {
    CEventStorage storage;
    ASSERT_TRUE(storage.CreateScratchStorage());
    Content c;
    AddRecord(storage, c, Header("one", 1), Pattern(5000, 3));
    const std::string path = Saved(storage, c, "keep.evn", 1, nullptr);
    const std::string before = ReadBytes(path);
    // The failing save runs while the storage holds the file it is about to replace, as it does
    // for an open document.
    ASSERT_TRUE(storage.Open(path.c_str(), false));

    // Three new records; the middle one's data cannot be read.
    AddRecord(storage, c, Header("two", 1), Pattern(9000, 4));
    CRecordItemInfo broken = Header("broken", 1);
    kvcom::com_ptr<IStream> unused;
    // The storage makes an ordinary stream so that the header goes through the same call as any
    // other record's. Only the item's data is then swapped for the stream that fails.
    ASSERT_TRUE(storage.CreateRecordStream(broken, unused.put()));
    auto item = std::make_unique<CRecordItem>(broken);
    item->SetData(FailingStream(4096).get());
    c.records.Add(std::move(item));
    // Keeps the vector in step with the record ids, so that the next record's bytes land at index
    // 3.
    c.data.push_back("");
    AddRecord(storage, c, Header("four", 1), Pattern(9000, 5));

    EXPECT_FALSE(storage.Save(path.c_str(), c.records, c.sections, c.layout, 1, nullptr));
    // The first record and the trailer must be untouched, so the new content cannot have been
    // written into the old file before the failure. The folder check that follows shows that no
    // partial file remains either.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"keep.evn"});
    // The storage still holds the old file, and new records stay new.
    EXPECT_NE(storage.GetFileStorage(), nullptr);
    // This is the record "two", whose own data is readable. It must stay new because the save
    // failed as a whole, so states may change only after everything is written.
    EXPECT_EQ(c.records.Find(1)->State, kRecordNew);
}

TEST_F(EventStorageTest, DeletedRecordVanishesAtTheNextSaveAndStaysWhenNotSaved) {
    CEventStorage storage;
    ASSERT_TRUE(storage.CreateScratchStorage());
    Content c;
    AddRecord(storage, c, Header("keep", 1), Pattern(100, 6));
    AddRecord(storage, c, Header("drop", 1), Pattern(100, 7));
    const std::string path = Saved(storage, c, "del.evn", 1, nullptr);
    // Taken now because the record is removed from the list before the final check needs its name.
    const std::string dropped = static_cast<LPCSTR>(c.records.Find(1)->StreamName);

    // Deleted but never saved: a document closed unsaved leaves the file.
    {
        CEventStorage other;
        ASSERT_TRUE(other.Open(path.c_str(), true));
        ASSERT_TRUE(other.CreateScratchStorage());
        // The stream to delete came in with the opened file, not through this storage's
        // CreateRecordStream. An unknown name returns false.
        EXPECT_TRUE(other.DeleteRecordStream(dropped.c_str()));
        EXPECT_FALSE(other.DeleteRecordStream("no-such-stream"));
    }
    // Read after the inner storage is gone, so closing it without a save is covered as well.
    auto streams = RootStreams(path);
    EXPECT_NE(std::find(streams.begin(), streams.end(), dropped), streams.end());

    ASSERT_TRUE(storage.Open(path.c_str(), true));
    ASSERT_TRUE(storage.DeleteRecordStream(dropped.c_str()));
    // The stream and the list entry are dropped separately, and the next save is given both. Here
    // 1 is the record id, so the record "keep" stays under id 0.
    c.records.Remove(1);
    Saved(storage, c, "del.evn", 1, nullptr);
    streams = RootStreams(path);
    EXPECT_EQ(std::find(streams.begin(), streams.end(), dropped), streams.end());
    // The count comes from the storage without another Open, so a save has to refresh its record
    // headers too.
    EXPECT_EQ(storage.GetRecordInfoCount(), 1);
    ExpectFileHolds(path, c, false);
}

TEST_F(EventStorageTest, PlainSaveOverAServiceFileDropsServiceInfo) {
    CEventStorage storage;
    ASSERT_TRUE(storage.CreateScratchStorage());
    Content c;
    // The service fields are all at their defaults, yet the stream must still exist and hold
    // something.
    const std::string path = Saved(storage, c, "svc.evn", 2, &c.service);
    ASSERT_FALSE(RootStream(path, evnfile::kServiceInfo).empty());
    ASSERT_TRUE(storage.Open(path.c_str(), false));
    // Saved over the same path with a null service: the streams of the old file must not simply be
    // carried across.
    Saved(storage, c, "svc.evn", 1, nullptr);
    EXPECT_TRUE(RootStream(path, evnfile::kServiceInfo).empty());
    ExpectFileHolds(path, c, false);
}

TEST_F(EventStorageTest, NewPathCarriesRecordsNeverLoaded) {
    // Declared outside the block because the bytes are needed for comparison after the first
    // storage has gone.
    Content c;
    std::string path;
    {
        CEventStorage storage;
        ASSERT_TRUE(storage.CreateScratchStorage());
        AddRecord(storage, c, Header("a", 3), Pattern(3000, 8));
        // Compound files keep streams under 4096 bytes in a shared small-block area and larger
        // ones in sectors of their own. The 3,000 and 200,000 byte records cover both.
        AddRecord(storage, c, Header("b", 4), Pattern(200000, 9));
        path = Saved(storage, c, "first.evn", 1, nullptr);
    }
    // As the document opens it: headers only, no record loaded.
    CEventStorage storage;
    ASSERT_TRUE(storage.Open(path.c_str(), true));
    ASSERT_TRUE(storage.CreateScratchStorage());
    Content reopened;
    // The items are made from headers alone and get no SetData, so the save can find their bytes
    // only in the opened file, through the stream name. Ids start again at 0 and still fit the
    // data copied below.
    for (int i = 0; i < storage.GetRecordInfoCount(); ++i)
        reopened.records.Add(std::make_unique<CRecordItem>(*storage.GetRecordInfoAt(i)));
    reopened.data = c.data;
    const std::string copy = Saved(storage, reopened, "second.evn", 1, nullptr);
    ExpectFileHolds(copy, reopened, false);
}

TEST_F(EventStorageTest, ValidityIsTheTrailerAtTheEndOfALongerFile) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // The trailer has 27 bytes: a file of exactly that length is refused and one of 28 is
    // accepted. The match is case-sensitive and must end at the last byte, so one trailing space
    // is enough to fail.
    const Case cases[] = {
        {"only the trailer", "Kelvarin2.0, Lang = English", false},
        {"one byte and the trailer", "xKelvarin2.0, Lang = English", true},
        {"other letter case", "xKELVARIN2.0, Lang = English", false},
        {"trailer not at the end", "xKelvarin2.0, Lang = English ", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        // The same file is rewritten for each case. WriteBytes truncates it first, so a shorter
        // case keeps no tail of the one before.
        std::string path = folder + "valid.evn";
        WriteBytes(path, c.bytes);
        CString message;
        EXPECT_EQ(CEventStorage::IsValidEvnFile(path.c_str(), message), c.valid ? TRUE : FALSE)
            << c.name;
        // The text is expected for every case, the accepted one included, so callers have to go by
        // the return value and not by whether message is filled.
        EXPECT_EQ(message, kContentInvalid);
    }
    CString message;
    // A file that cannot be found counts as invalid; its message is left unchecked.
    EXPECT_FALSE(CEventStorage::IsValidEvnFile((folder + "missing.evn").c_str(), message));
}

TEST_F(EventStorageTest, DocumentTypeComesFromTheDocTypeAttribute) {
    for (int type : {1, 2, 3, 4}) {
        CEventStorage storage;
        ASSERT_TRUE(storage.CreateScratchStorage());
        Content c;
        std::string path = Saved(storage, c, "type.evn", type, nullptr);
        // Starts at a value no case expects, so a call that leaves the output alone cannot pass.
        int read = -5;
        EXPECT_EQ(ReadEvnDocumentType(path.c_str(), read), S_OK);
        EXPECT_EQ(read, type);
    }
    // A header without "DocType" (and the start-up's old minimal form).
    for (const char* xml : {"<Kelvarin Type=\"Header\"><Version>2</Version></Kelvarin>",
                            "<StorageHeader><DocumentType>1</DocumentType></StorageHeader>"}) {
        std::string path = folder + "notype.evn";
        kvcom::com_ptr<IStorage> stg;
        // Built by hand with a single stream and no trailer, so reading the type must not depend
        // on the rest of the event file format.
        ASSERT_EQ(::StgCreateDocfile(KvWideFromText(path.c_str()),
                                     STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                     stg.put()),
                  S_OK);
        kvcom::com_ptr<IStream> s;
        stg->CreateStream(L"StorageHeader", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                          0, s.put());
        s->Write(xml, static_cast<ULONG>(std::strlen(xml)), nullptr);
        // Both objects were opened for exclusive use, so the stream and then its storage are
        // released before the file is read by path.
        s.reset();
        stg.reset();
        int read = -5;
        EXPECT_EQ(ReadEvnDocumentType(path.c_str(), read), S_OK);
        // A missing attribute is not an error: the call succeeds with 0. In the second form the
        // DocumentType element holds 1, which must not be taken for the attribute.
        EXPECT_EQ(read, 0) << xml;
    }
}

TEST_F(EventStorageTest, AFileAnotherHolderKeepsIsReportedOnceAndMarkedLocked) {
    CEventStorage writer;
    ASSERT_TRUE(writer.CreateScratchStorage());
    Content c;
    const std::string path = Saved(writer, c, "held.evn", 1, nullptr);
    // A share mode of 0 refuses every other open, even one from this process, until the handle is
    // closed.
    HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CEventStorage storage;
    EXPECT_FALSE(storage.Open(path.c_str(), true));
    EXPECT_TRUE(storage.OpenLocked) << std::hex << storage.GetLastError();
    auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "You cannot open the selected Plenmoor Pro file, because the file is "
                             "already open in this instance, or another instance, of Plenmoor "
                             "Pro.");
    // The type also carries button flags, so the mask leaves just the icon to compare.
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    int type = -5;
    // The type reader reports a held file through its result code, where Open returns false and
    // sets OpenLocked.
    EXPECT_EQ(ReadEvnDocumentType(path.c_str(), type), STG_E_LOCKVIOLATION);
    ::CloseHandle(held);
    // Once the holder lets go, the file opens and the mark clears.
    EXPECT_TRUE(storage.Open(path.c_str(), true));
    EXPECT_FALSE(storage.OpenLocked);
}

// The second process of the next test (run only by it): holds the event file named in
// KV_HOLD_EVN the way another instance of the program does (read-only and
// exclusive) until the first process lets it go.
TEST(EventStorageHolder, HoldsTheFileOfTheEnvironmentUntilReleased) {
    char path[MAX_PATH] = {};
    char ready[64] = {}, release[64] = {};
    // A variable that is not set gives 0, so an ordinary run of the whole suite skips this test.
    if (!::GetEnvironmentVariableA("KV_HOLD_EVN", path, MAX_PATH) ||
        !::GetEnvironmentVariableA("KV_HOLD_READY", ready, sizeof ready) ||
        !::GetEnvironmentVariableA("KV_HOLD_RELEASE", release, sizeof release))
        GTEST_SKIP() << "only as the holding process of another test";
    CEventStorage holder;
    // The file must be held before the ready event is set, because the first process tries its own
    // Open as soon as it sees that event.
    ASSERT_TRUE(holder.Open(path, true)) << std::hex << holder.GetLastError();
    // Each event is opened with just the right it needs: one to be set, the other to be waited on.
    kvcom::unique_handle readyEvent(::OpenEventA(EVENT_MODIFY_STATE, FALSE, ready));
    kvcom::unique_handle releaseEvent(::OpenEventA(SYNCHRONIZE, FALSE, release));
    ASSERT_TRUE(readyEvent && releaseEvent);
    ::SetEvent(readyEvent.get());
    // The limit of 60 seconds ends this process even if the first one stops early and never sets
    // the event. A timeout fails the test here and so shows in the exit code. On return the holder
    // is destroyed, which lets go of the file.
    ASSERT_EQ(::WaitForSingleObject(releaseEvent.get(), 60000), WAIT_OBJECT_0);
}

TEST_F(EventStorageTest, AFileAnotherProcessHoldsIsReportedOnceAndMarkedLocked) {
    CEventStorage writer;
    ASSERT_TRUE(writer.CreateScratchStorage());
    Content c;
    const std::string path = Saved(writer, c, "held-elsewhere.evn", 1, nullptr);
    // The process id in the event names keeps two runs on the same machine from signalling each
    // other.
    const std::string tag = std::to_string(::GetCurrentProcessId());
    const std::string readyName = "KvHoldReady" + tag, releaseName = "KvHoldRelease" + tag;
    // Both events are manual-reset and start unset. Once set they stay set, so it does not matter
    // whether the wait or the signal comes first.
    kvcom::unique_handle ready(::CreateEventA(nullptr, TRUE, FALSE, readyName.c_str()));
    kvcom::unique_handle release(::CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str()));
    ASSERT_TRUE(ready && release);
    ::SetEnvironmentVariableA("KV_HOLD_EVN", path.c_str());
    ::SetEnvironmentVariableA("KV_HOLD_READY", readyName.c_str());
    ::SetEnvironmentVariableA("KV_HOLD_RELEASE", releaseName.c_str());
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    // Runs this same executable again, limited to the holder test. The quotes keep a path with
    // spaces in one piece.
    std::string command =
        std::string("\"") + self +
        "\" --gtest_filter=EventStorageHolder.HoldsTheFileOfTheEnvironmentUntilReleased";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The null environment block hands the child a copy of the variables set above. No handles are
    // inherited, which is why the events are found by name.
    const BOOL started = ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                          nullptr, nullptr, &si, &pi);
    // The child has its own copy by now. Left set, the variables would make the holder test run in
    // this process instead of being skipped.
    for (const char* name : {"KV_HOLD_EVN", "KV_HOLD_READY", "KV_HOLD_RELEASE"})
        ::SetEnvironmentVariableA(name, nullptr);
    ASSERT_TRUE(started) << ::GetLastError();
    kvcom::unique_handle process(pi.hProcess);
    kvcom::unique_handle thread(pi.hThread);
    // Waits for whichever comes first. The ready event has index 0 and gives WAIT_OBJECT_0; a
    // child that exits early gives the next value, so the test fails at once instead of after a
    // minute.
    HANDLE waits[] = {ready.get(), process.get()};
    ASSERT_EQ(::WaitForMultipleObjects(2, waits, FALSE, 60000), WAIT_OBJECT_0)
        << "the holding process did not take the file";

    CEventStorage storage;
    EXPECT_FALSE(storage.Open(path.c_str(), true));
    EXPECT_TRUE(storage.OpenLocked) << std::hex << storage.GetLastError();
    auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "You cannot open the selected Plenmoor Pro file, because the file is "
                             "already open in this instance, or another instance, of Plenmoor "
                             "Pro.");
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    int type = -5;
    EXPECT_EQ(ReadEvnDocumentType(path.c_str(), type), STG_E_LOCKVIOLATION);

    ::SetEvent(release.get());
    // Waits for the process to end, not just for the signal to be sent, since the child still has
    // to close the file after it wakes.
    ASSERT_EQ(::WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
    // Starts as a failure, so the check below passes only if a real exit code of 0 was read. The
    // test runner returns 0 when none of its tests failed, which brings the child's own checks
    // into this result.
    DWORD code = 1;
    ::GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(code, 0u);
    // Once the other process has let go, the file opens and the mark clears.
    EXPECT_TRUE(storage.Open(path.c_str(), true));
    EXPECT_FALSE(storage.OpenLocked);
}

} // namespace
