// Cut and corrupted event files, read as the program's file-open and the
// document read them: the trailer test, the document type, the storage with
// its record headers, the four XML streams and the record streams. Whatever
// the damage, every step ends with a clear result (the file refused with its
// message, or a failing HRESULT), nothing crashes, no message box is shown,
// and the file on disk keeps every byte it had.
#include "EventFileTestSupport.h"
#include "MessageBoxScript.h"

#include "documents/EvnXmlReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace evntest;

namespace {

constexpr char kContentInvalid[] =
    "Content of the selected file is not valid for use in this application.";

struct Hr {
    HRESULT hr;
};
std::ostream& operator<<(std::ostream& os, const Hr& h) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(h.hr));
    return os << text;
}

// A small real event file as the service-file document saves it: one record,
// the nine sections, a layout and the vehicle.
std::string SmallRealFile(const std::string& folder) {
    CEventStorage storage;
    EXPECT_TRUE(storage.CreateScratchStorage());
    CRecordItemList records;
    CRecordItemInfo header = Header("Freeze frame", 3);
    kvcom::com_ptr<IStream> stream;
    EXPECT_TRUE(storage.CreateRecordStream(header, stream.put()));
    const std::string data = "recorded bytes of the control";
    ULONG written = 0;
    stream->Write(data.data(), static_cast<ULONG>(data.size()), &written);
    auto item = std::make_unique<CRecordItem>(header);
    item->SetData(stream.get());
    records.Add(std::move(item));
    CDocumentPersistence layout;
    layout.Selection = 1;
    layout.ListPaneHeight = 210;
    CServiceInfo service;
    service.Year = "2009";
    service.Make = "Karst";
    service.MakeId = 12;
    const std::string path = folder + "real.evn";
    EXPECT_TRUE(storage.Save(path.c_str(), records, NineSections(), layout, 2, &service))
        << Hr{storage.GetLastError()};
    return ReadBytes(path);
}

bool Clear(HRESULT hr) {
    return hr == S_OK || FAILED(hr);
}

// Reads the file as the program does; each failing step must say so. The
// number of record headers read, -1 when the file was refused.
int ReadAsTheProgramDoes(const std::string& path) {
    CString message;
    if (!CEventStorage::IsValidEvnFile(path.c_str(), message)) {
        // The file-open refuses it with this message and goes no further.
        EXPECT_STREQ(message, kContentInvalid);
        return -1;
    }
    int type = -1;
    const HRESULT typeHr = ReadEvnDocumentType(path.c_str(), type);
    EXPECT_TRUE(Clear(typeHr)) << Hr{typeHr};
    if (FAILED(typeHr)) {
        EXPECT_NE(typeHr, STG_E_LOCKVIOLATION) << "a damaged file is not a locked one";
        EXPECT_EQ(type, 0);
    }

    CEventStorage storage;
    if (!storage.Open(path.c_str(), true)) {
        EXPECT_TRUE(FAILED(storage.GetLastError())) << Hr{storage.GetLastError()};
        EXPECT_FALSE(storage.OpenLocked);
        EXPECT_EQ(storage.GetRecordInfoCount(), 0) << "no half-read headers";
        return -1;
    }
    EXPECT_TRUE(storage.CreateScratchStorage());
    CEvnXmlReader reader;
    kvcom::com_ptr<IStream> xml;
    if (storage.OpenFileStream(evnfile::kROBrowser, xml.put())) {
        CROWInfoArray sections;
        const HRESULT hr = reader.LoadROBrowserXml(xml.get(), sections);
        EXPECT_TRUE(Clear(hr)) << Hr{hr};
        if (FAILED(hr)) {
            EXPECT_TRUE(sections.empty());
        }
    }
    if (storage.OpenFileStream(evnfile::kDocumentPersistence, xml.put())) {
        CDocumentPersistence layout;
        layout.ListPaneHeight = 4242;
        const HRESULT hr = reader.LoadDocumentPersistenceXml(xml.get(), layout);
        EXPECT_TRUE(Clear(hr)) << Hr{hr};
        if (FAILED(hr)) {
            EXPECT_EQ(layout.ListPaneHeight, 4242) << "a refused stream changes nothing";
        }
    }
    if (storage.OpenFileStream(evnfile::kServiceInfo, xml.put())) {
        CServiceInfo service;
        service.MakeId = 4242;
        const HRESULT hr = reader.LoadServiceInfoXml(xml.get(), service);
        EXPECT_TRUE(Clear(hr)) << Hr{hr};
        if (FAILED(hr)) {
            EXPECT_EQ(service.MakeId, 4242) << "a refused stream changes nothing";
        }
    }
    // The record streams the headers name, copied as the document loads them.
    for (int i = 0; i < storage.GetRecordInfoCount(); ++i) {
        kvcom::com_ptr<IStream> record;
        if (storage.OpenRecordStream(storage.GetRecordInfoAt(i)->StreamName, record.put(), false) &&
            record)
            StreamBytes(record.get());
    }
    return storage.GetRecordInfoCount();
}

class EventFileDamage : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::ScriptedMessageBoxes::Get().Reset();
        folder = Folder();
        original = SmallRealFile(folder);
        ASSERT_GT(original.size(), 512u + evnfile::kTrailerSize)
            << "a compound file and its trailer";
        ASSERT_EQ(original.substr(original.size() - evnfile::kTrailerSize), evnfile::kTrailer);
        ASSERT_EQ(ReadAsTheProgramDoes(folder + "real.evn"), 1);
        ASSERT_FALSE(HasFailure()) << "the undamaged file reads cleanly";
    }
    void TearDown() override {
        EXPECT_TRUE(kvtest::ScriptedMessageBoxes::Get().Shown().empty())
            << "damage is reported by results, not by message boxes";
    }
    // Writes the damaged bytes, reads them, and checks that the file still
    // holds them; false once a case failed (the rest are left).
    bool Read(const std::string& bytes, const std::string& what) {
        const std::string path = folder + "damaged.evn";
        WriteBytes(path, bytes);
        {
            SCOPED_TRACE(what);
            ReadAsTheProgramDoes(path);
            EXPECT_EQ(ReadBytes(path), bytes) << "the file on disk lost or changed bytes";
        }
        return !HasFailure();
    }
    bool Flipped(size_t at) {
        std::string bytes = original;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
        return Read(bytes, "byte " + std::to_string(at) + " flipped");
    }
    std::string folder, original;
};

// Every length the file can be cut to: without its end the trailer test
// refuses it; with the trailer put back after the cut, the cut compound file
// goes to the system's parsers and still ends cleanly.
TEST_F(EventFileDamage, EveryCutOfARealFileEndsWithAClearResult) {
    const std::string body = original.substr(0, original.size() - evnfile::kTrailerSize);
    for (size_t cut = 0; cut < original.size(); ++cut) {
        const std::string bytes = original.substr(0, cut);
        CString message;
        WriteBytes(folder + "cut.evn", bytes);
        EXPECT_FALSE(CEventStorage::IsValidEvnFile((folder + "cut.evn").c_str(), message))
            << "cut at " << cut;
        EXPECT_STREQ(message, kContentInvalid) << "cut at " << cut;
        if (HasFailure())
            return;
    }
    for (size_t cut = 0; cut < body.size(); ++cut)
        if (!Read(body.substr(0, cut) + evnfile::kTrailer,
                  "cut at " + std::to_string(cut) + ", trailer put back"))
            return;
}

// A byte turned over anywhere in the file: in the compound file's header,
// its allocation tables and directory, the XML streams, a record, the
// trailer. The first half and the second as two tests.
TEST_F(EventFileDamage, AFlippedByteInTheFirstHalfEndsWithAClearResult) {
    for (size_t at = 0; at < original.size() / 2; ++at)
        if (!Flipped(at))
            return;
}

TEST_F(EventFileDamage, AFlippedByteInTheSecondHalfEndsWithAClearResult) {
    for (size_t at = original.size() / 2; at < original.size(); ++at)
        if (!Flipped(at))
            return;
}

} // namespace
