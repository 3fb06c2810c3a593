// A search of 500 event files by customer through CEvnFileSearch, against a
// raw walk of the same folder that opens each file read-only and loads its
// "ROBrowser" stream into the DOM, one after the other in each round. Prints
// each round, then the median search time against the median raw walk, their
// ratio (goal: at most 1.3) and the spread of the rounds. The search's worker
// runs at the lowest priority, as in the program, so a loaded machine makes
// the ratio worse.
#include "documents/EventStorage.h"
#include "documents/EvnFileSearch.h"
#include "documents/EvnXmlDom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 500;

// Seconds on the performance counter. The zero point is arbitrary, so only differences between two
// calls mean anything.
double Now() {
    LARGE_INTEGER f{}, t{};
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// GetTempPathA ends its path with a backslash, so the name is simply appended. The name is fixed:
// a later run finds the folder there and writes the same file names again. A folder that cannot be
// made shows up when the first file is saved.
std::string MakeFolder() {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "kvsearchbench";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Writes file0.evn to file499.evn, each with one section per type up to kROWTechNotes and four
// items in each section. Stops at the first file that cannot be saved.
bool MakeFiles(const std::string& folder) {
    for (int i = 0; i < kFiles; ++i) {
        CROWInfoArray sections;
        for (int type = 0; type <= kROWTechNotes; ++type) {
            // The vehicle section needs the extended class; the others use the plain one.
            auto section =
                type == kROWVehicle ? std::make_unique<CROWInfoEx>() : std::make_unique<CROWInfo>();
            section->Type = type;
            for (int n = 0; n < 4; ++n) {
                auto item = std::make_unique<CROWItem>();
                item->Name.Format("Field %d", n);
                // Every fifth file, from 0 to 495, gets the customer looked for: 100 of 500.
                // main() checks the search against kFiles / 5, so the two must be changed
                // together.
                if (type == kROWCustomer && n == 0)
                    item->Description = i % 5 == 0 ? "John Smith" : "Mary Jones";
                else
                    item->Description.Format("Value %d of section %d in file %d", n, type, i);
                section->AppendItem(std::move(item));
            }
            sections.push_back(std::move(section));
        }
        CEventStorage storage;
        CRecordItemList records;
        CDocumentPersistence layout;
        const std::string path = folder + "\\file" + std::to_string(i) + ".evn";
        if (!storage.Save(path.c_str(), records, sections, layout, kEvnEventFile, nullptr))
            return false;
    }
    return true;
}

// Returns the seconds taken, or -1 on failure, which no real time can be. Creating and starting
// the search is timed too.
double Search(const std::string& folder, int& found) {
    CSearchCriteria criteria;
    // Lower case and only part of "John Smith", so the expected 100 hits need a match on part of
    // the text that ignores case.
    criteria.Customer = "smith";
    const double start = Now();
    CEvnFileSearch search(nullptr, folder.c_str(), criteria, nullptr, kMatchAll, false);
    // Waits for the worker for at most 600000 ms, ten minutes.
    if (!search.Start() || !search.WaitForWorker(600000))
        return -1;
    // The time is taken before the results are counted, so counting is not part of it.
    const double elapsed = Now() - start;
    found = search.GetResultCount();
    return elapsed;
}

// Goes through the folder on the calling thread. A file that does not open or load is left out of
// the count and does not end the walk; main() notices it because loaded then falls short of
// kFiles.
double RawWalk(const std::string& folder, int& loaded) {
    loaded = 0;
    const double start = Now();
    WIN32_FIND_DATAA data{};
    HANDLE find = ::FindFirstFileA((folder + "\\*.evn").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return -1;
    do {
        const std::string path = folder + "\\" + data.cFileName;
        CStringW wide(path.c_str());
        // Declared inside the loop so that each file's document, stream and storage are released,
        // in that order, before the next file is opened.
        kvcom::com_ptr<IStorage> storage;
        kvcom::com_ptr<IStream> stream;
        kvcom::com_ptr<IXMLDOMDocument> doc;
        // Streams inside a storage must be opened with STGM_SHARE_EXCLUSIVE, even where the
        // storage itself is shared for reading. The load must give exactly S_OK, as S_FALSE would
        // pass SUCCEEDED without being a full success.
        if (SUCCEEDED(::StgOpenStorage(wide, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                       storage.put())) &&
            SUCCEEDED(storage->OpenStream(evnfile::kROBrowser, nullptr,
                                          STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put())) &&
            evnxml::LoadDocument(stream.get(), doc) == S_OK)
            ++loaded;
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return Now() - start;
}

// The middle value; the mean of the two middle ones for an even count.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    // No argument means 3 rounds. Text that is not a number gives 0 and is raised to 1, as is a
    // negative number.
    const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 3);
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::string folder = MakeFolder();
    if (!MakeFiles(folder)) {
        std::printf("could not make the files\n");
        return 1;
    }
    std::vector<double> ours, raws, ratios;
    for (int round = 0; round < rounds; ++round) {
        int found = 0, loaded = 0;
        // The raw walk goes first, so the search in the same round reads files that have just been
        // read.
        const double raw = RawWalk(folder, loaded);
        const double search = Search(folder, found);
        // A time is worth comparing only if both did all the work: 500 files loaded and 100 found.
        // The test of raw also keeps the divisions below from dividing by zero.
        if (raw <= 0 || search < 0 || loaded != kFiles || found != kFiles / 5) {
            std::printf("round %d failed: loaded %d found %d\n", round, loaded, found);
            return 1;
        }
        std::printf("round %d: search %.3f s, raw walk %.3f s, ratio %.2f\n", round, search, raw,
                    search / raw);
        ours.push_back(search);
        raws.push_back(raw);
        ratios.push_back(search / raw);
    }
    // These are iterators into the vectors, which must not change before the spread is printed.
    const auto [oursLow, oursHigh] = std::minmax_element(ours.begin(), ours.end());
    const auto [rawLow, rawHigh] = std::minmax_element(raws.begin(), raws.end());
    const auto [ratioLow, ratioHigh] = std::minmax_element(ratios.begin(), ratios.end());
    // The ratio here is that of the two medians, which can differ from each round's own ratio. The
    // exit code does not depend on the goal.
    std::printf("median of %d rounds: search %.3f s, raw walk %.3f s, ratio %.2f (goal <= 1.3)\n",
                rounds, Median(ours), Median(raws), Median(ours) / Median(raws));
    std::printf("spread: search %.3f .. %.3f s, raw walk %.3f .. %.3f s, "
                "round ratios %.2f .. %.2f\n",
                *oursLow, *oursHigh, *rawLow, *rawHigh, *ratioLow, *ratioHigh);
    ::CoUninitialize();
    return 0;
}
