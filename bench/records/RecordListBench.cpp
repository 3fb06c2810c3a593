// Opening an event file of 300 records and filling the diagnostics tab's
// record list, against opening it and filling a grid with the same rows
// directly (one AddItem each, one sort at the end; both grids unseen), in
// the same run. Prints
// both times and their ratio (goal: at most 1.5).
#include "documents/EventStorage.h"
#include "documents/KvFileDocument.h"
#include "liveviews/DiagnosticsInfoPage.h"
#include "shell/MSFlexGrid.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Compares two ways of showing the same event file: the diagnostics page's own record list, and a
// bare grid filled row by row. WriteFile creates the file once, and Once then opens it afresh for
// each side, so neither profits from a document the other has loaded. main repeats Once, collects
// the times per side and prints the ratio of the medians. Any failed step ends the run with exit
// code 1.
constexpr int kRecords = 300;

// Message boxes of the bench are not shown.
class BenchApp : public CWinApp {
public:
    BenchApp() : CWinApp("Kelvarin") {}
    // Answering IDOK at once keeps a message from halting the run in a modal loop.
    int DoMessageBox(LPCTSTR prompt, UINT, UINT) override {
        std::printf("message: %s\n", prompt);
        return IDOK;
    }
};

// Seconds from the performance counter; only differences between two calls mean anything.
double Now() {
    LARGE_INTEGER f{}, t{};
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

// Returns the path of the finished file, or an empty string when a storage step fails, which main
// treats as a failed setup.
std::string WriteFile() {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "kvrecordlistbench.evn";
    // Declared before the records, so it is destroyed after the items that were given its streams.
    CEventStorage storage;
    if (!storage.CreateScratchStorage())
        return {};
    CRecordItemList records;
    // The time offsets are a permutation of 0 to 299, since 37 and 300 share no factor: records 0,
    // 1, 8 and 9 get 0, 37, 296 and 33. No two records share a time, and each unit is a thousandth
    // of a day, 86.4 seconds.
    for (int i = 0; i < kRecords; ++i) {
        CRecordItemInfo header;
        // The second line makes the row code cut the note down to its first line.
        header.Description.Format("note %d\r\nsecond line", i);
        header.RecordType = "Live Data";
        header.EquipmentID.Format("Bench %d", i % 7);
        header.EquipmentMfg = "Test";
        header.ProgID = "KvLinkController.KelvarinLinkController";
        header.TechnicianName = "Tech";
        header.RecordDataType = i % 10;
        header.State = kRecordNew;
        // Out of time order, as records filed over a day and imported look.
        header.Timestamp = COleDateTime(45000.0 + ((i * 37) % kRecords) / 1000.0);
        kvcom::com_ptr<IStream> stream;
        if (!storage.CreateRecordStream(header, stream.put()))
            return {};
        const std::string bytes(512, 'r');
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
        auto item = std::make_unique<CRecordItem>(header);
        item->SetData(stream.get());
        // The list takes over ownership; item is null afterwards.
        records.Add(std::move(item));
    }
    CROWInfoArray sections;
    CDocumentPersistence layout;
    if (!storage.Save(path.c_str(), records, sections, layout, 1, nullptr))
        return {};
    return path;
}

// All in seconds. The open-and-fill times start before the document is opened and the fill times
// after it, so the difference is the cost of opening.
struct Run {
    double list = 0, grid = 0;         // open and fill
    double listFill = 0, gridFill = 0; // the fill alone
};

// Measures each side once, list first. Each block has its own document, and the first is gone
// before the second is opened.
bool Once(const std::string& path, CWnd& parent, Run& run) {
    {
        const double start = Now();
        CKvFileDocument document;
        if (!document.OnOpenDocument(path.c_str()))
            return false;
        const double opened = Now();
        // Creating the page counts as part of the fill, as creating the grid does below. The page
        // is declared after the document it points to, so it is destroyed first.
        CDiagnosticsInfoPage page(&document);
        if (!page.CreatePage(&parent))
            return false;
        page.LoadRecords();
        run.list = Now() - start;
        run.listFill = Now() - opened;
        // Checked after the clock is read, so the check costs nothing in the result; a list with
        // missing rows must not pass as a fast one.
        if (page.GetList().GetRowCount() != kRecords) {
            std::printf("the list shows %d records\n", page.GetList().GetRowCount());
            return false;
        }
        page.DestroyWindow();
    }
    {
        const double start = Now();
        CKvFileDocument document;
        if (!document.OnOpenDocument(path.c_str()))
            return false;
        const double opened = Now();
        CMSFlexGrid grid;
        // Without WS_VISIBLE the grid stays unseen, so no painting is timed.
        if (!grid.Create(nullptr, WS_CHILD, CRect(0, 0, 600, 300), &parent, 1))
            return false;
        // Leaves just the heading row; every AddItem below then adds one record row.
        grid.SetFixedRows(1);
        grid.SetFixedCols(0);
        grid.SetRows(1);
        grid.SetCols(8);
        // The iterator belongs to the document and must be rewound before the loop.
        document.ResetRecordIterator();
        int id = -1;
        CRecordItemInfo* header = nullptr;
        while (document.HasNextRecordItem() && document.GetNextRecordItem(id, header)) {
            CDiagnosticsRecordRow row;
            row.SetFromInfo(id, header);
            CString text;
            // Tabs separate the cells: id in column 0, sort key in 1, nothing in 2, then type,
            // equipment, time, technician and note in 3 to 7, which fills the eight columns.
            text.Format("%d\t%s\t\t%s\t%s\t%s\t%s\t%s", id, row.GetSortKeyText().GetString(),
                        row.GetRecordTypeText().GetString(), row.GetEquipmentId().GetString(),
                        row.GetTimeText().GetString(), row.GetTechnician().GetString(),
                        row.GetNoteFirstLine().GetString());
            // This is how COM marks an omitted optional argument; with no index given, AddItem
            // appends the row.
            _variant_t end;
            end.vt = VT_ERROR;
            end.scode = DISP_E_PARAMNOTFOUND;
            grid.AddItem(text, end);
        }
        // The sort works on the current column, so the sort key column has to be selected first.
        grid.SetCol(1);
        grid.SetSort(4);
        run.grid = Now() - start;
        run.gridFill = Now() - opened;
        grid.DestroyWindow();
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    ::OleInitialize(nullptr);
    // Constructing a CWinApp registers it as the application that MFC sends message boxes through,
    // so it comes before any window or document.
    auto app = std::make_unique<BenchApp>();
    // Three rounds by default; text that is not a number gives 0 from atoi and is raised to 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string path = WriteFile();
    CWnd parent;
    if (path.empty() || !parent.CreateEx(0, nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                         0, 800, 600, nullptr, nullptr)) {
        std::printf("setup failed\n");
        return 1;
    }
    std::vector<double> list, grid;
    for (int i = 0; i < rounds; ++i) {
        Run run;
        if (!Once(path, parent, run)) {
            std::printf("round %d failed\n", i);
            return 1;
        }
        std::printf("round %d: open and fill: list %.3f s, grid %.3f s; fill alone: list %.3f s, "
                    "grid %.3f s\n",
                    i, run.list, run.grid, run.listFill, run.gridFill);
        list.push_back(run.list);
        grid.push_back(run.grid);
    }
    std::sort(list.begin(), list.end());
    std::sort(grid.begin(), grid.end());
    // The middle of the sorted times, or the upper of the two middle ones for an even count: with
    // 2 rounds, index 1. The two medians can come from different rounds.
    const double l = list[list.size() / 2], g = grid[grid.size() / 2];
    std::printf("%d records, median: list %.3f s, grid %.3f s, ratio %.2f (goal <= 1.5)\n",
                kRecords, l, g, g > 0 ? l / g : 0.0);
    parent.DestroyWindow();
    ::DeleteFileA(path.c_str());
    ::OleUninitialize();
    return 0;
}
