// Saving a cross-reference map of 10,000 entries through
// CROCrossReferenceStore to a path where no file is yet, against writing the
// same XML bytes into the "ROBrowser" stream of a fresh compound file with
// the raw storage calls. The two roads alternate so that both see the same
// load. Prints both times and their ratio (goal: at most 1.5); a second
// figure, saving the same map over the file it wrote (the merge reads it
// first), is printed for comparison.
#include "shopmgmt/ROCrossReferenceStore.h"

#include "BenchSupport.h"
#include "kvcom/ComPtr.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 10000;
constexpr DWORD kNewFile = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

std::string Folder() {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "kvcrossrefbench\\";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// A map as a busy shop's file holds it: every entry with its event file and
// time, most with a repair topic.
CROCrossRefMap MakeMap() {
    CROCrossRefMap map;
    const COleDateTime start(2024, 1, 1, 8, 0, 0);
    for (int i = 0; i < kEntries; ++i) {
        auto entry = std::make_unique<CROCrossReferenceEntry>();
        entry->RONumber = 100000 + i * 3;
        entry->FilePath.Format("C:\\Plenmoor Pro\\Shop\\RO%ld.evn", entry->RONumber);
        if (i % 4 != 0)
            entry->RepairTopic.Format("Engine > Fuel & Emission Controls > Topic %d", i % 97);
        entry->LastUpdateTime =
            FormatCrossRefTime(COleDateTime(static_cast<DATE>(start) + i / 50.0));
        const long key = entry->RONumber;
        map.emplace(key, std::move(entry));
    }
    return map;
}

bool ReadStreamBytes(const std::string& path, std::vector<char>& bytes) {
    kvcom::com_ptr<IStorage> file;
    if (FAILED(::StgOpenStorage(KvWideFromText(path.c_str()), nullptr,
                                STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, file.put())))
        return false;
    kvcom::com_ptr<IStream> stream;
    if (FAILED(file->OpenStream(L"ROBrowser", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                stream.put())))
        return false;
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return false;
    bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
    ULONG got = 0;
    return SUCCEEDED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got)) &&
           got == bytes.size();
}

bool RawWrite(const std::wstring& path, const std::vector<char>& bytes) {
    kvcom::com_ptr<IStorage> file;
    if (FAILED(::StgCreateDocfile(path.c_str(), kNewFile, 0, file.put())))
        return false;
    kvcom::com_ptr<IStream> stream;
    if (FAILED(file->CreateStream(L"ROBrowser", kNewFile, 0, 0, stream.put())))
        return false;
    ULONG written = 0;
    if (FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) ||
        written != bytes.size())
        return false;
    return SUCCEEDED(stream->Commit(STGC_DEFAULT)) && SUCCEEDED(file->Commit(STGC_DEFAULT));
}

} // namespace

int main(int argc, char** argv) {
    CWinApp app("bench_crossref");
    ::CoInitialize(nullptr);
    const int blocks = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string folder = Folder();
    const std::string ours = folder + kAGCrossRefFileName;
    const std::wstring raw = KvWideFromText((folder + "raw.stg").c_str()).GetString();
    CROCrossRefMap map = MakeMap();

    // The bytes the store writes, for the raw road and as its check.
    ::DeleteFileA(ours.c_str());
    std::vector<char> xml;
    {
        CROCrossReferenceStore store;
        if (!store.CreateTemporary() || !store.Save(ours.c_str(), map) ||
            !ReadStreamBytes(ours, xml)) {
            std::printf("the first save failed\n");
            return 1;
        }
    }
    std::printf("%d entries, %zu bytes of XML\n", kEntries, xml.size());

    auto storeSave = [&] {
        ::DeleteFileA(ours.c_str());
        CROCrossReferenceStore store;
        return store.CreateTemporary() && store.Save(ours.c_str(), map) &&
               CROCrossReferenceStore::WriteTrailer(ours.c_str());
    };
    auto rawSave = [&] {
        ::DeleteFileW(raw.c_str());
        return RawWrite(raw, xml);
    };
    const auto fresh = kvbench::TimeAlternately(blocks, storeSave, rawSave);
    std::vector<char> check;
    if (!fresh || !ReadStreamBytes(ours, check) || check != xml) {
        std::printf("a fresh save failed or wrote other bytes\n");
        return 1;
    }
    std::printf("fresh file, %d saves each: store %.3f s, raw structured storage %.3f s\n", blocks,
                fresh->firstSeconds, fresh->secondSeconds);

    auto storeOver = [&] {
        CROCrossReferenceStore store;
        return store.CreateTemporary() && store.Save(ours.c_str(), map) &&
               CROCrossReferenceStore::WriteTrailer(ours.c_str());
    };
    const auto over = kvbench::TimeAlternately(blocks, storeOver, rawSave);
    if (!over) {
        std::printf("a save over the file failed\n");
        return 1;
    }
    std::printf("over the file (read and merged first): store %.3f s, raw %.3f s, ratio %.2f\n",
                over->firstSeconds, over->secondSeconds,
                over->secondSeconds > 0 ? over->firstSeconds / over->secondSeconds : 0.0);
    const double ratio =
        fresh->secondSeconds > 0 ? fresh->firstSeconds / fresh->secondSeconds : 0.0;
    std::printf("save of %d entries: ratio %.2f (goal <= 1.5)\n", kEntries, ratio);
    ::DeleteFileA(ours.c_str());
    ::DeleteFileW(raw.c_str());
    ::CoUninitialize();
    return 0;
}
