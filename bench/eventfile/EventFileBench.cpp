// Save and reopen of an event file of 200 records (most 64 KB, a few of
// several MB) through CEventStorage, against writing and reading the same
// streams with structured storage directly. Prints both times and their
// ratio (goal: at most 1.2).
#include "documents/EventStorage.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 200;
constexpr int kLargeEvery = 40; // 5 records of 4 MB
constexpr ULONG kSmall = 64 * 1024, kLarge = 4 * 1024 * 1024;
// Serves for the raw compound file as well as for each stream in it; structured storage accepts
// streams only with exclusive sharing.
constexpr DWORD kNewStream = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Seconds from the performance counter; only the difference of two calls means anything.
double Now() {
    LARGE_INTEGER f{}, t{};
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// The temp path ends in a backslash and so does the result, so file names are appended directly. A
// folder left by an earlier run is simply used again.
std::string Folder() {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "kvevnbench\\";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

ULONGLONG ReadAll(IStream* stream, std::vector<char>& buffer) {
    ULONGLONG total = 0;
    ULONG got = 0;
    // At the end of the stream Read still succeeds but delivers 0 bytes, so the byte count has to
    // end the loop. A failed read ends it too and shows up only as a smaller total.
    while (SUCCEEDED(stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &got)) && got)
        total += got;
    return total;
}

struct Run {
    double ours = 0, raw = 0;
};

// Building the records is left out of both times. The figures in run are meaningful only when this
// returns true.
bool Once(const std::string& folder, Run& run) {
    CEventStorage storage;
    if (!storage.CreateScratchStorage())
        return false;
    // Declared after the storage, so the items are destroyed before the scratch storage that their
    // streams come from.
    CRecordItemList records;
    std::vector<char> data(kLarge);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 13);
    for (int i = 0; i < kRecords; ++i) {
        CRecordItemInfo header;
        header.Description.Format("Record %d", i);
        header.State = kRecordNew;
        kvcom::com_ptr<IStream> stream;
        if (!storage.CreateRecordStream(header, stream.put()))
            return false;
        // Records 0, 40, 80, 120 and 160 are large; with the 195 small ones that makes 33,751,040
        // bytes.
        const ULONG size = i % kLargeEvery == 0 ? kLarge : kSmall;
        stream->Write(data.data(), size, nullptr);
        auto item = std::make_unique<CRecordItem>(header);
        item->SetData(stream.get());
        records.Add(std::move(item));
    }
    CROWInfoArray sections;
    CDocumentPersistence layout;
    std::vector<char> buffer(65536);

    const std::string ourPath = folder + "ours.evn";
    // The time covers the save, the reopening and reading every stream to its end.
    double start = Now();
    if (!storage.Save(ourPath.c_str(), records, sections, layout, 1, nullptr))
        return false;
    CEventStorage reopened;
    if (!reopened.Open(ourPath.c_str(), true))
        return false;
    ULONGLONG ourBytes = 0;
    for (int i = 0; i < reopened.GetRecordInfoCount(); ++i) {
        kvcom::com_ptr<IStream> stream;
        if (!reopened.OpenFileStream(KvWideFromText(reopened.GetRecordInfoAt(i)->StreamName),
                                     stream.put()))
            return false;
        ourBytes += ReadAll(stream.get(), buffer);
    }
    run.ours = Now() - start;

    // The same streams, copied from the same scratch storage, straight into
    // a compound file, then read back.
    const std::wstring rawPath = KvWideFromText((folder + "raw.stg").c_str()).GetString();
    start = Now();
    {
        // The inner scope releases the file before it is opened again below; the exclusive open
        // would fail while this one is still held.
        kvcom::com_ptr<IStorage> file;
        if (FAILED(::StgCreateDocfile(rawPath.c_str(), kNewStream, 0, file.put())))
            return false;
        for (auto& [id, item] : records.Items) {
            kvcom::com_ptr<IStream> out;
            if (FAILED(file->CreateStream(KvWideFromText(item->StreamName), kNewStream, 0, 0,
                                          out.put())))
                return false;
            // CopyTo starts at the source's current position, which earlier writing or reading has
            // moved.
            item->RewindData();
            ULARGE_INTEGER all{};
            // The largest possible count makes CopyTo run to the end of the source, whatever the
            // record's size.
            all.QuadPart = ~0ull;
            item->PeekData()->CopyTo(out.get(), all, nullptr, nullptr);
        }
        // Flushes the root storage to disk, so that the raw time includes the real writing.
        file->Commit(STGC_DEFAULT);
    }
    ULONGLONG rawBytes = 0;
    {
        kvcom::com_ptr<IStorage> file;
        if (FAILED(::StgOpenStorage(rawPath.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                    nullptr, 0, file.put())))
            return false;
        for (auto& [id, item] : records.Items) {
            kvcom::com_ptr<IStream> in;
            if (FAILED(file->OpenStream(KvWideFromText(item->StreamName), nullptr,
                                        STGM_READ | STGM_SHARE_EXCLUSIVE, 0, in.put())))
                return false;
            rawBytes += ReadAll(in.get(), buffer);
        }
    }
    run.raw = Now() - start;
    ::DeleteFileW(rawPath.c_str());
    ::DeleteFileA(ourPath.c_str());
    // Only the totals are compared, not the contents; a stream cut short on one side fails the
    // run.
    return ourBytes == rawBytes;
}

} // namespace

int main(int argc, char** argv) {
    CWinApp app("bench_eventfile");
    ::CoInitialize(nullptr);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::string folder = Folder();
    double ours = 0, raw = 0;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!Once(folder, run)) {
            std::printf("run %d failed\n", i + 1);
            return 1;
        }
        std::printf("run %d: event storage %.3f s, raw structured storage %.3f s\n", i + 1,
                    run.ours, run.raw);
        // Times are summed and divided once, so longer runs weigh more: 3 s to 2 s and 1 s to 1 s
        // give 4/3 = 1.33, not the mean ratio 1.25.
        ours += run.ours;
        raw += run.raw;
    }
    // With no runs the raw sum stays 0 and the ratio prints as 0.00 instead of dividing by zero.
    std::printf("save and reopen of %d records: ratio %.2f (goal <= 1.2)\n", kRecords,
                raw > 0 ? ours / raw : 0.0);
    ::CoUninitialize();
    return 0;
}
