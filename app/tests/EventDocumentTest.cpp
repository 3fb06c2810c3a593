// The event file document's open and save through its storage, in the test
// process: what it keeps, how a failed save is told, what bad files do.
#include "EventFileTestSupport.h"
#include "LoopbackHttpServer.h"
#include "MessageBoxScript.h"

#include "documents/KelvarinDocArchDoc.h"
#include "documents/KvFileDocument.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace evntest;

namespace {

constexpr char kContentInvalid[] =
    "Content of the selected file is not valid for use in this application.";

// A file as another program wrote it: two records, nine sections, a layout.
std::string Golden(const std::string& folder, const char* name) {
    // The file is built as the program builds one: each record's bytes go into a stream of the
    // scratch storage, then Save puts the records, sections and layout at path. The checks are
    // EXPECTs, so the path is returned even after a failed step.
    CEventStorage storage;
    EXPECT_TRUE(storage.CreateScratchStorage());
    CRecordItemList records;
    for (int i = 0; i < 2; ++i) {
        CRecordItemInfo header = Header(i ? "second" : "first", i);
        kvcom::com_ptr<IStream> stream;
        EXPECT_TRUE(storage.CreateRecordStream(header, stream.put()));
        // Gives 3000 bytes of 'a' for the first record and 73000 of 'b' for the second, one on
        // each side of the 4096 bytes below which a compound file keeps a stream in its mini
        // stream.
        std::string bytes(3000 + i * 70000, static_cast<char>('a' + i));
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
        auto item = std::make_unique<CRecordItem>(header);
        item->SetData(stream.get());
        records.Add(std::move(item));
    }
    CDocumentPersistence layout;
    layout.NotesPaneHeight = 77;
    std::string path = folder + name;
    // The list sections' items carry the numbered labels an open gives them.
    CROWInfoArray sections = NineSections();
    for (auto& section : sections)
        if (section->Type == kROWSymptoms || section->Type == kROWRONotes) {
            // The count starts again in each section, giving "Symptom 1", "Symptom 2" and then
            // "Note 1". The write-back test compares streams byte for byte, so labels other than
            // those an open gives would show up there as a difference.
            int number = 0;
            for (auto& item : section->Items)
                item->Name.Format("%s %d", section->Type == kROWSymptoms ? "Symptom" : "Note",
                                  ++number);
        }
    EXPECT_TRUE(storage.Save(path.c_str(), records, sections, layout, 1, nullptr));
    return path;
}

// Clears the recorded message boxes before each test, so the counts below cover that test alone.
class EventDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::ScriptedMessageBoxes::Get().Reset();
        folder = Folder();
    }
    // Keeps the texts in the order shown and drops the box types; a test that checks the icon
    // reads the recorded boxes itself.
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& m : kvtest::ScriptedMessageBoxes::Get().Shown())
            texts.push_back(m.text);
        return texts;
    }
    std::string folder;
};

TEST_F(EventDocumentTest, SaveWritesBackWhatWasOpened) {
    const std::string path = Golden(folder, "golden.evn");
    const auto streams = RootStreams(path);
    std::vector<std::string> data;
    // The stream names come back narrow but are asked for wide. Copying char by char widens them
    // correctly only while the names are plain ASCII.
    for (const std::string& s : streams)
        data.push_back(RootStream(path, std::wstring(s.begin(), s.end()).c_str()));
    {
        CKvFileDocument doc;
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        EXPECT_EQ(doc.GetRecords().GetCount(), 2);
        EXPECT_EQ(doc.GetSections().size(), 9u);
        EXPECT_EQ(doc.GetLayout().NotesPaneHeight, 77);
        EXPECT_EQ(doc.GetROViewerPage()->GetSectionItemText(0, 1), "Value 0.1 <&>");
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        EXPECT_TRUE(Shown().empty());
        // The second save has to find the record data after the first one has replaced the file
        // the document was reading from.
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        // Held again after the save.
        EXPECT_NE(doc.GetStorage().GetFileStorage(), nullptr);
    }
    CString message;
    EXPECT_TRUE(CEventStorage::IsValidEvnFile(path.c_str(), message));
    // An ASSERT, because data[i] was gathered in the order of streams and the loop below pairs
    // them by index.
    ASSERT_EQ(RootStreams(path), streams);
    for (size_t i = 0; i < streams.size(); ++i)
        EXPECT_EQ(RootStream(path, std::wstring(streams[i].begin(), streams[i].end()).c_str()),
                  data[i])
            << streams[i];
    // A temporary file left beside the target by either save would appear here.
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"golden.evn"});
}

TEST_F(EventDocumentTest, AFailedSaveTellsTheUserAndKeepsTheFile) {
    const std::string path = Golden(folder, "golden.evn");
    const std::string before = ReadBytes(path);
    CKvFileDocument doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    CRecordItemInfo header = Header("new", 3);
    header.StreamName = "1-2-3-4";
    header.State = kRecordNew;
    auto item = std::make_unique<CRecordItem>(header);
    // This record joins the two good ones from the file and its data cannot be copied in full, so
    // the save breaks on the record's data and not on the path.
    item->SetData(FailingStream(100).get());
    doc.GetRecords().Add(std::move(item));
    EXPECT_FALSE(doc.DoSave(path.c_str()));
    const auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Failed to create file '" + path + "'.");
    // The mask removes the button bits, so only the icon is compared.
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    // The document still exists here, so the old bytes have to be intact without waiting for it to
    // close.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"golden.evn"});
}

TEST_F(EventDocumentTest, AReadOnlyTargetIsRefusedBeforeAnythingIsWritten) {
    const std::string path = Golden(folder, "golden.evn");
    const std::string target = folder + "locked.evn";
    WriteBytes(target, "old content");
    ::SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    CKvFileDocument doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    // An EXPECT, so that a wrong result still reaches the next line, which clears the attribute;
    // Windows refuses to delete or overwrite a read-only file.
    EXPECT_FALSE(doc.OnSaveDocument(target.c_str()));
    ::SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(target), "old content");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("read-only"), std::string::npos);
}

// A compound file with one stream replaced, and the trailer.
std::string WithStream(const std::string& folder, const wchar_t* name, const std::string& bytes) {
    std::string path = Golden(folder, "bad.evn");
    std::string file = ReadBytes(path);
    // 27 is the length of "Kelvarin2.0, Lang = English". The trailer comes off before the storage
    // is edited and goes back on afterwards, so the file ends with exactly one, behind whatever
    // the edit added.
    file.resize(file.size() - 27);
    WriteBytes(path, file);
    {
        // The block releases the stream and then the storage before the trailer is appended; the
        // storage is opened for exclusive use. It is opened in direct mode, so no Commit is
        // needed.
        kvcom::com_ptr<IStorage> stg;
        EXPECT_EQ(::StgOpenStorage(KvWideFromText(path.c_str()), nullptr,
                                   STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, stg.put()),
                  S_OK);
        kvcom::com_ptr<IStream> s;
        // STGM_CREATE replaces the stream Golden wrote; without it an existing name makes the call
        // fail.
        stg->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, s.put());
        s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    }
    AppendEvnFileTrailer(path.c_str());
    return path;
}

TEST_F(EventDocumentTest, BadFilesFailToOpenCleanlyAndFetchNothing) {
    // Stands in for the outside address named by the DTD case. A parser that resolved the entity
    // would leave a request here, which the last check would find.
    kvtest::LoopbackHttpServer server(kvtest::LoopbackHttpServer::Mode::Answer);
    const std::string entityUrl = server.Url("/entity");
    struct Case {
        const char* name;
        std::function<std::string()> make;
    };
    // With this ending the first two files get past the trailer check, so the refusal has to come
    // from the compound file itself.
    const std::string trailer = "Kelvarin2.0, Lang = English";
    const Case cases[] = {
        {"truncated compound file",
         [&] {
             std::string path = Golden(folder, "bad.evn");
             std::string bytes = ReadBytes(path);
             // Keeps the 512-byte compound file header and 512 bytes more, so the header points to
             // sectors that are gone.
             WriteBytes(path, bytes.substr(0, 1024) + trailer);
             return path;
         }},
        {"random bytes ending in the trailer",
         [&] {
             std::string path = folder + "bad.evn";
             WriteBytes(path, std::string(5000, '\x5a') + trailer);
             return path;
         }},
        {"broken XML in a stream",
         [&] { return WithStream(folder, L"ROBrowser", "<Kelvarin><ROWInfos>"); }},
        {"a DTD with an external entity",
         [&] {
             // The entity is used in Description as well as declared, so a parser that expands it
             // would have to fetch the address.
             return WithStream(folder, L"StorageHeader",
                               "<!DOCTYPE Kelvarin [<!ENTITY e SYSTEM \"" + entityUrl +
                                   "\">]><Kelvarin DocType=\"1\"><RecordItemInfo><Description>&e;"
                                   "</Description></RecordItemInfo></Kelvarin>");
         }},
        {"an oversized text",
         [&] {
             // The XML is well formed and its elements are closed; what is wrong is the value,
             // 100000 digits where a pane height belongs.
             return WithStream(folder, L"DocumentPersistence",
                               "<Kelvarin><Version>1</Version><FileOnlyViewTab Selection=\"1\">"
                               "<DiagnosticsTabListPaneHeight>" +
                                   std::string(100000, '1') +
                                   "</DiagnosticsTabListPaneHeight></FileOnlyViewTab></Kelvarin>");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must show exactly one box, so those of the case before are dropped.
        kvtest::ScriptedMessageBoxes::Get().Reset();
        const std::string path = c.make();
        const std::string before = ReadBytes(path);
        {
            // The document is gone before the bytes are compared and the file is deleted, which
            // leaves the folder empty for the next case.
            CKvFileDocument doc;
            EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
        }
        EXPECT_EQ(Shown(), std::vector<std::string>{kContentInvalid});
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"bad.evn"});
        ::DeleteFileA(path.c_str());
    }
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
