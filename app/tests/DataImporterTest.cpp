// The data importer on small files made here: which importer an extension
// selects, and the preview texts an event file gives from its "ROBrowser"
// sections, including the files that must leave it invalid and empty
// (no such stream, not a compound file, no trailer) and a stream that does
// not parse.
#include "documents/EventStorage.h"
#include "liveviews/DataImporter.h"

#include "kvcom/UniqueHandle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string TempFolder() {
    char base[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, base);
    std::string folder =
        std::string(base) + "kv-importer-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\";
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct SectionSpec {
    int type;
    std::vector<const char*> values;
};

// An event file as the program writes it, with these sections.
bool WriteEventFile(const std::string& path, const std::vector<SectionSpec>& specs) {
    CROWInfoArray sections;
    for (const SectionSpec& spec : specs) {
        auto section = spec.type == kROWVehicle ? std::make_unique<CROWInfoEx>()
                                                : std::make_unique<CROWInfo>();
        section->Type = spec.type;
        int n = 0;
        for (const char* value : spec.values) {
            auto item = std::make_unique<CROWItem>();
            item->Name.Format("Field %d", n++);
            item->Description = value;
            section->AppendItem(std::move(item));
        }
        sections.push_back(std::move(section));
    }
    CEventStorage storage;
    CRecordItemList records;
    CDocumentPersistence layout;
    return storage.CreateScratchStorage() &&
           storage.Save(path.c_str(), records, sections, layout, kEvnEventFile, nullptr);
}

// A compound file with the named streams and the trailer, but written by hand.
bool WriteCompoundFile(const std::string& path,
                       const std::vector<std::pair<const wchar_t*, std::string>>& streams) {
    ::DeleteFileA(path.c_str());
    CStringW wide = KvWideFromAnsi(path.c_str());
    kvcom::com_ptr<IStorage> root;
    if (FAILED(::StgCreateDocfile(wide, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                  root.put())))
        return false;
    for (const auto& [name, bytes] : streams) {
        kvcom::com_ptr<IStream> stream;
        ULONG written = 0;
        if (FAILED(root->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                      0, stream.put())) ||
            FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)))
            return false;
    }
    root.reset();
    return CEventStorage::AppendEvnFileTrailer(path.c_str()) != FALSE;
}

TEST(DataImporter, TheExtensionAloneSelectsTheImporterInAnyLetterCase) {
    const std::string folder = TempFolder();
    const std::string evn = folder + "select.evn";
    ASSERT_TRUE(WriteEventFile(evn, {}));
    struct Case {
        const char* extension;
        int kind;
    } cases[] = {
        {"EVN", CDataImporter::KindEventFile}, {"Evn", CDataImporter::KindEventFile},
        {"evn", CDataImporter::KindEventFile}, {"bmp", CDataImporter::KindImage},
        {"JPG", CDataImporter::KindImage},     {"png", CDataImporter::KindImage},
        {"tga", CDataImporter::KindImage},     {"snp", CDataImporter::KindSnapshot},
        {"jpeg", CDataImporter::KindNone},     {"gif", CDataImporter::KindNone},
        {"", CDataImporter::KindNone},         {"evnx", CDataImporter::KindNone},
    };
    CDataImporter importer(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        CImporterBase* chosen = importer.SelectImporter(evn.c_str(), c.extension);
        EXPECT_EQ(importer.GetKind(), c.kind);
        EXPECT_EQ(chosen != nullptr, c.kind != CDataImporter::KindNone);
        if (c.kind == CDataImporter::KindEventFile) {
            EXPECT_NE(dynamic_cast<CEventFileImporter*>(chosen), nullptr);
            EXPECT_TRUE(chosen->IsValid());
        }
        if (c.kind == CDataImporter::KindImage) {
            ASSERT_NE(dynamic_cast<CImageImporter*>(chosen), nullptr);
            EXPECT_FALSE(chosen->IsValid()) << "nothing is read until the preview shows it";
            EXPECT_EQ(chosen->m_path, CString(evn.c_str()));
        }
    }
}

struct PreviewCase {
    const char* name;
    std::function<bool(const std::string&)> write;
    bool valid;
    const char* vehicle;
    const char* customer;
    const char* repairOrder;
    const char* symptoms;
};

TEST(DataImporter, AnEventFileGivesTheTextsOfItsSectionsOrNoneWhenItIsNotOne) {
    const std::string folder = TempFolder();
    const PreviewCase cases[] = {
        {"each non-empty value and one blank",
         [](const std::string& p) {
             return WriteEventFile(p, {{kROWVehicle, {"2004", "", "Corvel", "Dart"}},
                                       {kROWCustomer, {"Ann", "Lee"}},
                                       {kROWRepairOrder, {"RO-17"}},
                                       {kROWSymptoms, {"stalls when cold"}}});
         },
         true, "2004 Corvel Dart ", "Ann Lee ", "RO-17 ", "stalls when cold "},
        {"a later section of the same type wins",
         [](const std::string& p) {
             return WriteEventFile(p, {{kROWVehicle, {"first"}},
                                       {kROWCustomer, {"Ann"}},
                                       {kROWVehicle, {"second", "car"}}});
         },
         true, "second car ", "Ann ", "", ""},
        {"values all empty give an empty text",
         [](const std::string& p) {
             return WriteEventFile(p, {{kROWSymptoms, {"", ""}}});
         },
         true, "", "", "", ""},
        {"sections of other types change none of the four",
         [](const std::string& p) {
             return WriteEventFile(p, {{kROWShopInfo, {"Shop"}}, {kROWTechNotes, {"note"}}});
         },
         true, "", "", "", ""},
        {"no ROBrowser stream",
         [](const std::string& p) {
             return WriteCompoundFile(p, {{L"StorageHeader", "<StorageHeader/>"}});
         },
         false, "", "", "", ""},
        {"a ROBrowser stream that does not parse",
         [](const std::string& p) {
             return WriteCompoundFile(p, {{L"ROBrowser", "<<<not xml"}});
         },
         true, "", "", "", ""},
        {"not a compound file, though it ends in the trailer",
         [](const std::string& p) {
             WriteBytes(p, std::string(600, 'x') + evnfile::kTrailer);
             return true;
         },
         false, "", "", "", ""},
        {"a compound file without the trailer",
         [](const std::string& p) {
             if (!WriteCompoundFile(p, {{L"ROBrowser", ""}}))
                 return false;
             // Cut the trailer off again.
             HANDLE file =
                 ::CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             LARGE_INTEGER size{};
             bool ok = file != INVALID_HANDLE_VALUE && ::GetFileSizeEx(file, &size);
             LARGE_INTEGER end{};
             end.QuadPart = size.QuadPart - evnfile::kTrailerSize;
             ok = ok && ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
             if (file != INVALID_HANDLE_VALUE)
                 ::CloseHandle(file);
             return ok;
         },
         false, "", "", "", ""},
        {"an empty file",
         [](const std::string& p) {
             WriteBytes(p, "");
             return true;
         },
         false, "", "", "", ""},
        {"a missing file", [](const std::string& p) { return ::DeleteFileA(p.c_str()) || true; },
         false, "", "", "", ""},
    };
    // One importer for all cases: each file overwrites what the last one left.
    CDataImporter importer(nullptr);
    int n = 0;
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "case" + std::to_string(n++) + ".evn";
        ASSERT_TRUE(c.write(path));
        auto* texts =
            dynamic_cast<CEventFileImporter*>(importer.SelectImporter(path.c_str(), "evn"));
        ASSERT_NE(texts, nullptr) << "an invalid event file still has its importer";
        EXPECT_EQ(importer.GetKind(), CDataImporter::KindEventFile);
        EXPECT_EQ(texts->IsValid() != FALSE, c.valid);
        EXPECT_STREQ(texts->GetVehicleText(), c.vehicle);
        EXPECT_STREQ(texts->GetCustomerText(), c.customer);
        EXPECT_STREQ(texts->GetRepairOrderText(), c.repairOrder);
        EXPECT_STREQ(texts->GetSymptomsText(), c.symptoms);
        if (!c.valid)
            for (int type = 0; type <= kROWTechNotes; ++type)
                EXPECT_TRUE(texts->GetSectionText(type)->IsEmpty()) << "type " << type;
        EXPECT_FALSE(texts->Import()) << "an event file is opened, not imported";
        EXPECT_EQ(texts->GetControl(0), nullptr);
    }
}

// (A message here, as the storage shows for a held file, would stop the test.)
// An open document holds its file as below: the preview still reads it, the
// way the file search does, and the holder keeps it.
TEST(DataImporter, AnEventFileHeldOpenElsewherePreviewsWithoutAMessage) {
    const std::string path = TempFolder() + "held.evn";
    ASSERT_TRUE(WriteEventFile(path, {{kROWVehicle, {"2004"}}}));
    kvcom::com_ptr<IStorage> holder;
    ASSERT_EQ(::StgOpenStorage(KvWideFromAnsi(path.c_str()), nullptr,
                               STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, holder.put()),
              S_OK);
    CDataImporter importer(nullptr);
    CImporterBase* chosen = importer.SelectImporter(path.c_str(), "evn");
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->IsValid());
    EXPECT_STREQ(static_cast<CEventFileImporter*>(chosen)->GetVehicleText(), "2004 ");
    kvcom::com_ptr<IStream> stream;
    EXPECT_EQ(holder->OpenStream(evnfile::kROBrowser, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                 stream.put()),
              S_OK)
        << "the holder lost its file";
}

// A holder that lets nobody read: invalid, empty, and no message.
TEST(DataImporter, AnEventFileNobodyMayReadIsInvalidWithoutAMessage) {
    const std::string path = TempFolder() + "locked.evn";
    ASSERT_TRUE(WriteEventFile(path, {{kROWVehicle, {"2004"}}}));
    kvcom::unique_handle locker(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(locker);
    CDataImporter importer(nullptr);
    CImporterBase* chosen = importer.SelectImporter(path.c_str(), "evn");
    ASSERT_NE(chosen, nullptr);
    EXPECT_FALSE(chosen->IsValid());
    EXPECT_STREQ(static_cast<CEventFileImporter*>(chosen)->GetVehicleText(), "");
}

TEST(DataImporter, AnImageIsImportedOnlyOnceThePreviewFoundItValid) {
    const std::string folder = TempFolder();
    const std::string bmp = folder + "picture.bmp";
    WriteBytes(bmp, "BM not really a picture");
    CDataImporter importer(nullptr);
    CImporterBase* image = importer.SelectImporter(bmp.c_str(), "bmp");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->Open());
    EXPECT_FALSE(image->Import()) << "not valid yet";
    EXPECT_EQ(image->GetControl(0), nullptr);
    image->m_valid = true;
    EXPECT_FALSE(image->Import()) << "no parent window to host the viewer";
    EXPECT_EQ(importer.SelectImporter(bmp.c_str(), "gif"), nullptr);
}

} // namespace
