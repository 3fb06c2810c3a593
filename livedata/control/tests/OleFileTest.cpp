// The control's saved storage read back independently: the compound file's
// "Contents" stream parsed with the system's olefile, outside Wine.
#include "InProcessSupport.h"
#include "LinkTestSupport.h"

#include "kvtesting/SlotFolder.h"
#include "kvtesting/TestSupport.h"

#include <fstream>
#include <sstream>

using namespace linktest;
using kvtest::Hr;

namespace {

// Maps an absolute Unix path onto Wine's Z: drive, which holds the Unix root: "/tmp/a.stg" becomes
// "Z:\tmp\a.stg". Each char is widened by a cast, not converted, so the path has to be plain
// ASCII.
std::wstring Windows(const std::string& unix) {
    std::wstring path = L"Z:";
    for (char c : unix)
        path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

// A file that does not exist yet gives an empty string, not an error, so the wait below can call
// this before the reader has written anything.
std::string ReadAll(const std::string& unix) {
    std::ifstream in(Windows(unix).c_str());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The same record is saved twice without a change in between: to a memory stream for its length,
// then to a compound file for the Python script. The script's listing is compared as one text.
TEST_F(InProcessControl, SavedStorageReadsBackWithOlefile) {
    // A freeze frame with a note and an equipment id of its own.
    ASSERT_EQ(Hr{S_OK}, Hr{object->SetRecordDataType(2)});
    ASSERT_EQ(Hr{S_OK}, Hr{object->Initialize()});
    ULONG n = 0;
    ASSERT_EQ(Hr{S_OK},
              Hr{object->AddParameterInfo(FORMAT_TYPE_DECIMAL, PARAM_TYPE_NUMERIC, 1, 0, 8000,
                                          kvcom::unique_bstr(L"RPM").get(), nullptr, nullptr)});
    // The number handed back in n addresses this sample in the AddSampleValue call that follows.
    ASSERT_EQ(Hr{S_OK}, Hr{object->AddFreezeFrameSample(0, &n)});
    ASSERT_EQ(Hr{S_OK}, Hr{object->AddSampleValue(n, 0, 850, kvcom::unique_bstr(L"rpm").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{object->Complete()});
    // The listing is expected to give this text back as "notes AB".
    ASSERT_EQ(Hr{S_OK}, Hr{object->SedAdaze(kvcom::unique_bstr(L"AB").get())});

    // The byte count of the plain stream save, expected again as the listing's "total" line.
    ULONG total = 0;
    {
        kvcom::com_ptr<IPersistStreamInit> persist;
        ASSERT_EQ(Hr{S_OK}, Hr{object->QueryInterface(IID_IPersistStreamInit,
                                                      reinterpret_cast<void**>(persist.put()))});
        kvcom::com_ptr<IStream> memory;
        ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, memory.put())});
        ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(memory.get(), FALSE)});
        // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed; only the
        // size is wanted.
        STATSTG stat{};
        memory->Stat(&stat, STATFLAG_NONAME);
        total = static_cast<ULONG>(stat.cbSize.QuadPart);
    }
    const std::string folder = kvtest::SlotFolder(KV_OLEFILE_DIR);
    // Leftovers of an earlier run are deleted first: an old result that already holds "done" would
    // end the wait at once.
    const std::string file = folder + "/record.stg", result = folder + "/record.txt";
    ::DeleteFileW(Windows(file).c_str());
    ::DeleteFileW(Windows(result).c_str());
    {
        // The inner scope releases the storage, opened for exclusive use, before the script is
        // started on the file.
        kvcom::com_ptr<IStorage> storage;
        ASSERT_EQ(Hr{S_OK},
                  Hr{::StgCreateDocfile(Windows(file).c_str(),
                                        STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                        storage.put())});
        kvcom::com_ptr<IPersistStorage> persist;
        ASSERT_EQ(Hr{S_OK}, Hr{object->QueryInterface(IID_IPersistStorage,
                                                      reinterpret_cast<void**>(persist.put()))});
        ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(storage.get(), FALSE)});
        ASSERT_EQ(Hr{S_OK}, Hr{storage->Commit(STGC_DEFAULT)});
    }

    // Wine starts a Unix program without a handle to wait on: the test
    // waits for the reader's last line instead.
    std::wstring command = L"/usr/bin/python3 ";
    // The arguments stay Unix paths because a Unix program reads them. They are joined by spaces
    // without quotes, so none of them may contain a space.
    for (const std::string& arg : {std::string(KV_OLEFILE_SCRIPT), file, result})
        command += std::wstring(arg.begin(), arg.end()) + L" ";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessW(L"Z:\\usr\\bin\\python3", command.data(), nullptr, nullptr, FALSE,
                                 0, nullptr, nullptr, &si, &pi));
    if (pi.hThread)
        ::CloseHandle(pi.hThread);
    if (pi.hProcess)
        ::CloseHandle(pi.hProcess);
    std::string text;
    ASSERT_TRUE(kvtest::PumpUntil(
        [&] {
            // Each poll reads the whole file anew, so once the last line is there text holds the
            // complete listing for the comparison.
            text = ReadAll(result);
            return text.find("done\n") != std::string::npos;
        },
        60000));
    // Only the view number and the total are computed here; a missing, additional or reordered
    // line fails the comparison too.
    EXPECT_EQ(text, "start AFEDF40B0904\n"
                    "version 200601007\n"
                    "language 1033\n"
                    "progid KvLinkController.KelvarinLinkController\n"
                    "notes AB\n"
                    "stamp zero\n"
                    "type \n"
                    "mfg Karst\n"
                    "id \n"
                    "aux \n"
                    "datatype 2\n"
                    "view " +
                        std::to_string(Record().GetCurrentView()) +
                        "\n"
                        "tester 1\n"
                        "total " +
                        std::to_string(total) +
                        "\n"
                        "done\n");
}

} // namespace
