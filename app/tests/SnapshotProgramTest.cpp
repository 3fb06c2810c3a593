// Opening a snapshot file in the real Kelvarin.exe: a new event file with the
// snapshot's year, make and model and one live-data record, whose stream the
// real live-data control loads again with the imported frames and values and, on the
// diagnostics tab, shows in its all-parameters view; a snapshot whose
// definitions are missing says so, then that the file is not valid, and leaves no document.
#include "DiagnosticsTabProgram.h"
#include "EventFileTestSupport.h"
#include "KelvarinProcess.h"
#include "SnapshotFixtures.h"

#include "documents/EvnXmlReader.h"
#include "kvbytes/ComByteStream.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/Variant.h"
#include "kvlink/RecordSerializer.h"
#include "kvlink/RecordStream.h"

#include "DiagnosticContract.h"
#include "KvLinkController.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace evntest;
using namespace snaptest;

namespace {

constexpr DWORD kStartMs = 60000;
constexpr UINT kFileSave = 57603;
constexpr UINT kExportRecord = 32833;
constexpr int kExportAllFrames = 1143; // the export dialog's "all frames" choice
constexpr int kRecordFrameId = 1112;   // the frame a record's control is shown in
// The live-data control's playback bar and its buttons.
constexpr int kPlaybackBarId = 231, kPlaybackPlay = 1007, kPlaybackNext = 1014,
              kPlaybackLast = 32835, kPlaybackFirst = 32832, kPlaybackPrevious = 1013,
              kPlaybackStatus = 1011;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\Settings";
constexpr char kParFolderValue[] = "Scan Tool Par Files Directory";
constexpr char kHistoryKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\History";

std::string ClassOf(HWND w) {
    char name[64] = {};
    ::GetClassNameA(w, name, sizeof name);
    return name;
}

// The captions of the document windows, for a failure's message.
std::string DocumentTitles(HWND main) {
    std::string titles;
    for (HWND c : DocumentWindows(main))
        titles += "[" + WindowText(c) + "] ";
    return titles;
}

std::string Narrow(BSTR text) {
    if (!text)
        return {};
    int size = ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(::SysStringLen(text)),
                                     nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(::SysStringLen(text)), &out[0], size,
                          nullptr, nullptr);
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// The captions of the program's shown windows, for a failure's message.
std::string WindowTitles(const KelvarinProcess& process) {
    std::string titles;
    for (HWND w : process.TopLevelWindows())
        if (::IsWindowVisible(w))
            titles += "[" + WindowText(w) + "] ";
    return titles;
}

std::vector<long> ExportFormats(const std::string& bytes) {
    std::vector<long> codes;
    kvcom::com_ptr<IPersistStreamInit> persist;
    kvcom::com_ptr<IDiagnosticExport> exporter;
    kvcom::unique_variant formats;
    if (FAILED(::CoCreateInstance(CLSID_KelvarinLinkController, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IPersistStreamInit, persist.put_void())) ||
        FAILED(persist->Load(MemoryStream(bytes).get())) ||
        FAILED(persist->QueryInterface(IID_IDiagnosticExport, exporter.put_void())) ||
        FAILED(exporter->GetExportFormats(formats.put())) ||
        formats.get()->vt != (VT_ARRAY | VT_I4))
        return codes;
    kvcom::SafeArrayData<LONG> list(formats.get()->parray);
    for (ULONG i = 0; SUCCEEDED(list.status()) && i < list.size(); ++i)
        codes.push_back(list[i]);
    return codes;
}

std::string SampleTable(const std::string& bytes) {
    kvcom::com_ptr<IPersistStreamInit> persist;
    if (FAILED(::CoCreateInstance(CLSID_KelvarinLinkController, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IPersistStreamInit, persist.put_void())))
        return "no live-data control";
    kvcom::com_ptr<IStream> stream = MemoryStream(bytes);
    if (FAILED(persist->Load(stream.get())))
        return "the record does not load";
    kvcom::com_ptr<IDiagnosticExport> exporter;
    VARIANT table;
    ::VariantInit(&table);
    if (FAILED(persist->QueryInterface(IID_IDiagnosticExport, exporter.put_void())) ||
        FAILED(exporter->Export(6, &table)) || table.vt != VT_BSTR) {
        ::VariantClear(&table);
        return "no sample table";
    }
    std::string text = Narrow(table.bstrVal);
    ::VariantClear(&table);
    return text;
}

// The record's stream again with the view it shows when opened: the
// current view its header stores.
std::string WithCurrentView(const std::string& bytes, long view) {
    kvcom::com_ptr<IStream> in = MemoryStream(bytes);
    kvbytes::CComByteStream source(in.get());
    kvlink::CRecordStream reading(source, true);
    kvlink::RecordHeader header;
    std::unique_ptr<kvlink::CDataContent> content;
    if (kvlink::ReadRecord(reading, header, content) != kvlink::ReadOutcome::Read || !content)
        return {};
    header.CurrentView = view;
    kvcom::com_ptr<IStream> out = MemoryStream({});
    kvbytes::CComByteStream sink(out.get());
    kvlink::CRecordStream writing(sink, false);
    kvlink::WriteRecord(writing, header, content.get());
    if (writing.Finish() != kvlink::StreamFault::None)
        return {};
    return StreamBytes(out.get());
}

// The record's stream again as a freeze frame of its first frame, shown in
// its all-parameters view.
std::string AsFreezeFrame(const std::string& bytes) {
    kvcom::com_ptr<IStream> in = MemoryStream(bytes);
    kvbytes::CComByteStream source(in.get());
    kvlink::CRecordStream reading(source, true);
    kvlink::RecordHeader header;
    std::unique_ptr<kvlink::CDataContent> content;
    if (kvlink::ReadRecord(reading, header, content) != kvlink::ReadOutcome::Read || !content)
        return {};
    auto* snapshot = dynamic_cast<kvlink::CSnapshotContent*>(content.get());
    if (!snapshot || snapshot->Samples.empty())
        return {};
    auto frame = std::make_unique<kvlink::CFreezeFrameContent>();
    frame->Params.swap(snapshot->Params);
    if (FAILED(frame->Sample.CopyFrom(snapshot->Samples[0])) ||
        FAILED(frame->Views.CopyFrom(snapshot->Views)))
        return {};
    header.DataType = kvlink::kDataFreezeFrame;
    header.CurrentView = 0;
    kvcom::com_ptr<IStream> out = MemoryStream({});
    kvbytes::CComByteStream sink(out.get());
    kvlink::CRecordStream writing(sink, false);
    kvlink::WriteRecord(writing, header, frame.get());
    if (writing.Finish() != kvlink::StreamFault::None)
        return {};
    return StreamBytes(out.get());
}

// The record saved in the split-line view with its measuring cursors on.
std::string WithSplitLineCursors(const std::string& bytes) {
    kvcom::com_ptr<IStream> in = MemoryStream(bytes);
    kvbytes::CComByteStream source(in.get());
    kvlink::CRecordStream reading(source, true);
    kvlink::RecordHeader header;
    std::unique_ptr<kvlink::CDataContent> content;
    if (kvlink::ReadRecord(reading, header, content) != kvlink::ReadOutcome::Read || !content)
        return {};
    auto* snapshot = dynamic_cast<kvlink::CSnapshotContent*>(content.get());
    if (!snapshot || snapshot->Views.SplitLine.empty())
        return {};
    header.CurrentView = E_VIEW_TYPE_SPLIT_LINE;
    for (kvlink::SplitLineEntry& e : snapshot->Views.SplitLine)
        e.Cursor = 1;
    kvcom::com_ptr<IStream> out = MemoryStream({});
    kvbytes::CComByteStream sink(out.get());
    kvlink::CRecordStream writing(sink, false);
    kvlink::WriteRecord(writing, header, content.get());
    if (writing.Finish() != kvlink::StreamFault::None)
        return {};
    return StreamBytes(out.get());
}

// The split-line entries of a stored record's stream.
std::vector<kvlink::SplitLineEntry> SplitLineOf(const std::string& bytes) {
    kvcom::com_ptr<IStream> in = MemoryStream(bytes);
    kvbytes::CComByteStream source(in.get());
    kvlink::CRecordStream reading(source, true);
    kvlink::RecordHeader header;
    std::unique_ptr<kvlink::CDataContent> content;
    if (kvlink::ReadRecord(reading, header, content) != kvlink::ReadOutcome::Read)
        return {};
    auto* snapshot = dynamic_cast<kvlink::CSnapshotContent*>(content.get());
    return snapshot ? snapshot->Views.SplitLine : std::vector<kvlink::SplitLineEntry>{};
}

// The window's place on the screen as the screen shows it, one 0xBBGGRR a pixel.
std::vector<COLORREF> ScreenPixels(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<COLORREF> pixels;
    if (w <= 0 || h <= 0)
        return pixels;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    const auto* p = static_cast<const DWORD*>(bits);
    for (long i = 0; i < static_cast<long>(w) * h; ++i)
        pixels.push_back(RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF));
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

long CountOf(const std::vector<COLORREF>& pixels, COLORREF colour) {
    return static_cast<long>(std::count(pixels.begin(), pixels.end(), colour));
}

class ProgramSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder() + "snapshot\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        for (const std::string& f : FilesIn(folder))
            ::DeleteFileA((folder + f).c_str());
        char previous[MAX_PATH] = {};
        DWORD size = sizeof(previous);
        hadPrevious = ::RegGetValueA(HKEY_LOCAL_MACHINE, kSettingsKey, kParFolderValue,
                                     RRF_RT_REG_SZ, nullptr, previous, &size) == ERROR_SUCCESS;
        previousFolder = previous;
        SetString(HKEY_LOCAL_MACHINE, kSettingsKey, kParFolderValue, folder);
        SetString(HKEY_CURRENT_USER, kHistoryKey, "SaveDir", folder.substr(0, folder.size() - 1));
    }
    void TearDown() override {
        program.Kill();
        if (hadPrevious)
            SetString(HKEY_LOCAL_MACHINE, kSettingsKey, kParFolderValue, previousFolder);
        else
            DeleteValue(HKEY_LOCAL_MACHINE, kSettingsKey, kParFolderValue);
    }
    // Five frames of the speed from `speed` up by 10 a frame.
    std::string WriteSnapshot(int speed = 0) {
        Snapshot s;
        s.first = -2;
        s.last = 2;
        s.frames = EmptyFrames(5);
        for (int e = 0; e < 5; ++e)
            s.frames[static_cast<size_t>(e)].bytes = {{2, speed + 10 * e}};
        const std::string path = folder + "recorded.snp";
        WriteBytes(path, s.Bytes());
        return path;
    }
    // Opens a generated snapshot in the program and saves the new event
    // file; its one record's header and stream bytes.
    void ImportAndSave(int speed = 0) {
        WriteBytes(folder + "1a.par", ParFile({ParLine("0", "B", "Vehicle_Speed", "0", "1", "%d",
                                                       "0", "100", "km/h")}));
        const std::string snapshot = WriteSnapshot(speed);
        ASSERT_TRUE(program.Start("\"" + snapshot + "\""));
        HWND main = program.WaitForMainWindow(kStartMs);
        ASSERT_NE(main, nullptr);
        std::string title;
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND c : DocumentWindows(main))
                if (WindowText(c).find("EventFile") != std::string::npos)
                    title = WindowText(c);
            return !title.empty();
        })) << "no new event file";
        EXPECT_EQ(DocumentWindows(main).size(), 1u) << DocumentTitles(main);
        EXPECT_EQ(program.WaitForMessageBox(500), nullptr) << "a good snapshot says nothing";

        ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
        HWND dialog = WaitForWindowTitled(program, "Save As", 20000);
        ASSERT_NE(dialog, nullptr) << "the new file asks for a name";
        ::SendMessageA(::GetDlgItem(dialog, cmb13), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>("imported.evn"));
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        saved = folder + "imported.evn";
        CString message;
        ASSERT_TRUE(
            WaitUntil([&] { return CEventStorage::IsValidEvnFile(saved.c_str(), message); }));
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND c : DocumentWindows(main))
                if (WindowText(c).find("imported.evn") != std::string::npos)
                    return true;
            return false;
        }));
        program.Kill();

        std::wstring streamName;
        {
            CEventStorage storage;
            ASSERT_TRUE(storage.Open(saved.c_str(), true));
            ASSERT_EQ(storage.GetRecordInfoCount(), 1);
            recordHeader = *storage.GetRecordInfoAt(0);
            const std::string name = static_cast<LPCSTR>(recordHeader.StreamName);
            streamName.assign(name.begin(), name.end());
        }
        EXPECT_EQ(std::string(recordHeader.ProgID), "KvLinkController.KelvarinLinkController");
        EXPECT_EQ(recordHeader.RecordDataType, 0) << "a snapshot uploaded from a tester";
        recordBytes = RootStream(saved, streamName.c_str());
        ASSERT_FALSE(recordBytes.empty());
    }

    // Two copies of the saved record in a new event file opened on the
    // diagnostics tab; moving down the list shows one in its frame.
    void ShowOnDiagnosticsTab(kvtest::DiagnosticsTabProgram& tab, HWND& frame) {
        {
            CEventStorage storage;
            ASSERT_TRUE(storage.CreateScratchStorage());
            CRecordItemList records;
            for (const double stamp : {45000.75, 45000.25}) {
                CRecordItemInfo header = recordHeader;
                header.Timestamp = COleDateTime(stamp);
                kvcom::com_ptr<IStream> stream;
                ASSERT_TRUE(storage.CreateRecordStream(header, stream.put()));
                ASSERT_EQ(S_OK, stream->Write(recordBytes.data(),
                                              static_cast<ULONG>(recordBytes.size()), nullptr));
                auto item = std::make_unique<CRecordItem>(header);
                item->SetData(stream.get());
                records.Add(std::move(item));
            }
            CDocumentPersistence layout;
            layout.Selection = 1; // the diagnostics tab shows at open
            ASSERT_TRUE(
                storage.Save(tab.path.c_str(), records, NineSections(), layout, 1, nullptr));
        }
        ASSERT_TRUE(tab.Open());
        frame = DescendantOfClass(tab.main, "Static", kRecordFrameId);
        ASSERT_NE(frame, nullptr);
        ::SendMessageA(tab.gridControl, WM_KEYDOWN, VK_DOWN, 0);
        ASSERT_TRUE(WaitUntil([&] { return ::GetWindow(frame, GW_CHILD) != nullptr; }))
            << "the record's control never showed";
    }

    // One import for all the meter cases: the speed starts at 50 of 0-100,
    // so a bar stands half full.
    void ImportOnce() {
        if (!s_bytes.empty()) {
            recordHeader = s_header;
            recordBytes = s_bytes;
            return;
        }
        ASSERT_NO_FATAL_FAILURE(ImportAndSave(50));
        s_header = recordHeader;
        s_bytes = recordBytes;
    }
    static inline CRecordItemInfo s_header;
    static inline std::string s_bytes;

    KelvarinProcess program;
    std::string folder;
    bool hadPrevious = false;
    std::string previousFolder;
    std::string saved;            // the event file the program saved
    CRecordItemInfo recordHeader; // its one record's header
    std::string recordBytes;      // and stream
};

TEST_F(ProgramSnapshot, OpeningASnapshotMakesAnEventFileWithOneLiveDataRecord) {
    ASSERT_NO_FATAL_FAILURE(ImportAndSave());
    CEventStorage storage;
    ASSERT_TRUE(storage.Open(saved.c_str(), true));
    CROWInfoArray sections;
    kvcom::com_ptr<IStream> stream;
    ASSERT_TRUE(storage.OpenFileStream(evnfile::kROBrowser, stream.put()));
    CEvnXmlReader().LoadROBrowserXml(stream.get(), sections);
    bool vehicle = false;
    for (const auto& s : sections)
        if (s->Type == kROWVehicle && !vehicle) {
            vehicle = true;
            ASSERT_GE(s->GetItemCount(), 3);
            EXPECT_EQ(std::string(s->GetItemAt(0)->Description), "2004");
            EXPECT_EQ(std::string(s->GetItemAt(1)->Description), "Ford");
            // The model, then descriptor B, then descriptor A.
            EXPECT_EQ(std::string(s->GetItemAt(2)->Description), "F150 V 4WD");
        }
    EXPECT_TRUE(vehicle);
    // Five frames numbered from the trigger and the speed of each, as the
    // live-data control reads the stored record.
    EXPECT_EQ(Lines(SampleTable(recordBytes)),
              (std::vector<std::string>{"\"Frame Number\",\"Vehicle Speed\"", "\" \",\"km/h\"",
                                        "\"-2\",\"0\"", "\"-1\",\"10\"", "\"0\",\"20\"",
                                        "\"1\",\"30\"", "\"2\",\"40\""}));
    EXPECT_EQ(ExportFormats(recordBytes), (std::vector<long>{3, 5, 4, 6}))
        << "a snapshot exports its frame and its table";
}

// The imported record reopened in the program from the diagnostics list:
// its control loads it on its record thread with no message, and File >
// Export through the export dialog writes the sample table of all frames
// as CSV, the same table the stored record gives.
TEST_F(ProgramSnapshot, TheReopenedRecordLoadsOnItsThreadAndExportsItsSampleTableAsCsv) {
    ASSERT_NO_FATAL_FAILURE(ImportAndSave());
    const std::string expected = SampleTable(recordBytes);
    ASSERT_EQ(Lines(expected).size(), 7u) << expected;
    kvtest::DiagnosticsTabProgram tab("snapshotreopen");
    HWND frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowOnDiagnosticsTab(tab, frame));
    EXPECT_EQ(tab.program.WaitForMessageBox(1000), nullptr) << "a record that does not load";

    // The control shows the snapshot stopped at its first frame: its view
    // above its playback bar, which offers Play, Next and Last.
    HWND bar = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        bar = DescendantOfClass(frame, "#32770", kPlaybackBarId);
        return bar && ::IsWindowVisible(bar);
    })) << "no playback bar";
    const struct {
        int id;
        bool enabled;
    } buttons[] = {{kPlaybackPlay, true},
                   {kPlaybackNext, true},
                   {kPlaybackLast, true},
                   {kPlaybackFirst, false},
                   {kPlaybackPrevious, false}};
    for (const auto& b : buttons)
        EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(bar, b.id)) != 0, b.enabled) << b.id;
    EXPECT_EQ(WindowText(::GetDlgItem(bar, kPlaybackStatus)).rfind("Frame: -2", 0), 0u)
        << WindowText(::GetDlgItem(bar, kPlaybackStatus));
    // The record's view: the shown sibling over the bar's column (the
    // toolbar's strip runs the control's height left of both).
    RECT viewRect{}, barRect{};
    ::GetWindowRect(bar, &barRect);
    HWND view = ::GetWindow(bar, GW_HWNDFIRST);
    for (; view; view = ::GetWindow(view, GW_HWNDNEXT)) {
        if (view == bar || !::IsWindowVisible(view))
            continue;
        ::GetWindowRect(view, &viewRect);
        if (viewRect.left == barRect.left)
            break;
    }
    ASSERT_NE(view, nullptr) << "the record's view";
    RECT controlRect{};
    ::GetWindowRect(::GetParent(bar), &controlRect);
    EXPECT_LE(viewRect.bottom, barRect.top) << "the view stands above the bar";
    EXPECT_EQ(barRect.bottom, controlRect.bottom) << "the bar lies along the control's bottom";

    const std::string path = tab.folder + "table.csv";
    ::DeleteFileA(path.c_str());
    // Export is offered once the record's thread has its control ready:
    // asked again until the dialog shows.
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        ::PostMessageA(tab.main, WM_COMMAND, kExportRecord, 0);
        dialog = WaitForWindowTitled(tab.program, "File Export", 5000);
        return dialog != nullptr;
    })) << "no export dialog; windows: "
        << WindowTitles(tab.program);
    HWND allFrames = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        allFrames = DescendantOfClass(dialog, "Button", kExportAllFrames);
        return allFrames && ::IsWindowVisible(allFrames);
    })) << "a snapshot's CSV offers all frames";
    ::SendMessageA(allFrames, BM_CLICK, 0, 0);
    ::SendMessageA(::GetDlgItem(dialog, cmb13), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(path.c_str()));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    std::string written;
    ASSERT_TRUE(WaitUntil([&] {
        written = ReadBytes(path);
        return !::IsWindow(dialog) && !written.empty();
    })) << "no file exported";
    EXPECT_EQ(written, expected);
    EXPECT_EQ(tab.program.WaitForMessageBox(500), nullptr);
}

// The imported record shown on the diagnostics tab by the real control:
// its all-parameters view, report lists of three columns holding the one
// parameter of the snapshot.
TEST_F(ProgramSnapshot, TheImportedRecordShowsItsParametersInTheControlsAllParametersView) {
    ASSERT_NO_FATAL_FAILURE(ImportAndSave());
    kvtest::DiagnosticsTabProgram tab("snapshotview");
    HWND frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowOnDiagnosticsTab(tab, frame));
    HWND view = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        view = DescendantOfClass(frame, "KvAllParamsView");
        return view != nullptr;
    })) << "no all-parameters view";
    EXPECT_EQ(::GetWindowLongA(view, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME),
              WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
    // The rows are written once the view has laid its lists out.
    int rows = 0;
    std::vector<HWND> lists;
    ASSERT_TRUE(WaitUntil([&] {
        lists.clear();
        rows = 0;
        for (HWND c = ::GetWindow(view, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (ClassOf(c) == "SysListView32" && ::IsWindowVisible(c)) {
                lists.push_back(c);
                rows += static_cast<int>(::SendMessageA(c, LVM_GETITEMCOUNT, 0, 0));
            }
        return rows > 0;
    })) << "the lists stay empty";
    EXPECT_EQ(rows, 1) << "one parameter: Vehicle Speed";
    for (HWND list : lists) {
        HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
        EXPECT_EQ(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3) << "Parameter, Value, Units";
    }
    EXPECT_EQ(tab.program.WaitForMessageBox(500), nullptr);
}

// The imported record saved in a meter, graph or custom data view, shown on
// the diagnostics tab: the view holds its parameter in the display kit's
// controls (or draws its digital panel), and File > Print Preview shows the
// same picture on its page.
struct MeterCase {
    long view;
    const char* viewClass;
    int firstHost; // the first meter's host window, 0 for a drawn panel
    COLORREF mark; // a colour the view shows of its parameter
    const char* name;
};

class ProgramMeterViews : public ProgramSnapshot,
                          public ::testing::WithParamInterface<MeterCase> {};

TEST_P(ProgramMeterViews, TheRecordShowsItsParameterInTheViewItWasSavedInAndItsPrintPreview) {
    constexpr int kPreviewClose = 58112, kPreviewNext = 58114;
    const MeterCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ImportOnce());
    recordBytes = WithCurrentView(recordBytes, c.view);
    ASSERT_FALSE(recordBytes.empty()) << "the record does not read back";
    kvtest::DiagnosticsTabProgram tab(c.name);
    HWND frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowOnDiagnosticsTab(tab, frame));
    HWND view = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        view = DescendantOfClass(frame, c.viewClass);
        return view && ::IsWindowVisible(view);
    })) << "no "
        << c.viewClass;
    if (c.firstHost) {
        // The kit's control in its host window, where the view laid it out.
        HWND meter = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            meter = ::GetDlgItem(view, c.firstHost);
            return meter && ::IsWindowVisible(meter) && ::GetWindow(meter, GW_CHILD);
        })) << "no meter in host "
            << c.firstHost;
        EXPECT_EQ(ClassOf(meter), "KvAxWin");
        EXPECT_EQ(::GetDlgItem(view, c.firstHost + 1), nullptr) << "one parameter, one meter";
    }
    std::vector<COLORREF> shown;
    ASSERT_TRUE(WaitUntil([&] {
        ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        shown = ScreenPixels(view);
        return CountOf(shown, c.mark) > 20;
    })) << "the view never showed its parameter";
    EXPECT_EQ(tab.program.WaitForMessageBox(500), nullptr);

    ::PostMessageA(tab.main, WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    HWND close = nullptr, next = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        close = DescendantOfClass(tab.main, "Button", kPreviewClose);
        next = DescendantOfClass(tab.main, "Button", kPreviewNext);
        return close && next && ::IsWindowVisible(close);
    })) << "no print preview";
    // The report's pages come first, then the record's: its page is drawn
    // from the view's picture at the preview's scale.
    // Whatever of the colour the program's own bars show is not counted:
    // counted once the first page has settled on the screen.
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(view); }))
        << "the preview stands in the record's place";
    std::vector<COLORREF> before;
    ASSERT_TRUE(WaitUntil([&] {
        std::vector<COLORREF> now = ScreenPixels(::GetDesktopWindow());
        const bool settled = now == before;
        before = std::move(now);
        if (!settled)
            ::Sleep(250);
        return settled;
    }));
    const long chrome = CountOf(before, c.mark);
    bool previewed = false;
    int turned = 0;
    for (; !previewed && turned < 10; ++turned) {
        previewed = WaitUntil(
            [&] { return CountOf(ScreenPixels(::GetDesktopWindow()), c.mark) > chrome + 5; }, 3000);
        if (previewed || !::IsWindowEnabled(next))
            break;
        ::PostMessageA(next, BM_CLICK, 0, 0);
    }
    SaveScreenshot(tab.folder + "preview.bmp");
    ASSERT_TRUE(previewed) << "the preview's page lacks the view's picture: " << chrome << " then "
                           << CountOf(ScreenPixels(::GetDesktopWindow()), c.mark) << " after "
                           << turned << " pages";
    EXPECT_EQ(tab.program.WaitForMessageBox(500), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ProgramMeterViews,
    ::testing::Values(
        // The bar at half height in the first position's colour.
        MeterCase{E_VIEW_TYPE_BAR_GRAPH, "KvBarGraphView", 116, RGB(255, 0, 0), "snapshotbar"},
        // The gauge's title in the label colour.
        MeterCase{E_VIEW_TYPE_GAUGE, "KvGaugeMeterView", 124, RGB(29, 67, 109), "snapshotgauge"},
        // The panel's MIN box.
        MeterCase{E_VIEW_TYPE_DIGITAL_METER, "KvDigitalMeterView", 0, RGB(0, 128, 0),
                  "snapshotdigital"},
        // The multi-line graph in its host window, its legend's colour box
        // and curve in the first curve's colour.
        MeterCase{E_VIEW_TYPE_MULTI_LINE, "KvMultiLineView", 174, RGB(204, 51, 0),
                  "snapshotmultiline"},
        // The custom display's one slot, a bar in the first slot's colour.
        MeterCase{E_VIEW_TYPE_CUSTOM_DATA, "KvCustomDataView", 0, RGB(255, 0, 0),
                  "snapshotcustom"}),
    [](const ::testing::TestParamInfo<MeterCase>& info) { return std::string(info.param.name); });

// The record saved in the split-line view with "Cursors" on, on the
// diagnostics tab: its strip's graph in its host with the strip's button;
// cursor A dragged in the graph marks the event file changed, and the saved
// file keeps it where it was left.
TEST_F(ProgramSnapshot, TheSplitLineViewShowsItsStripAndKeepsADraggedCursorInTheSavedFile) {
    ASSERT_NO_FATAL_FAILURE(ImportAndSave(50));
    recordBytes = WithSplitLineCursors(recordBytes);
    ASSERT_FALSE(recordBytes.empty()) << "the record does not read back";
    kvtest::DiagnosticsTabProgram tab("snapshotsplit");
    HWND frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowOnDiagnosticsTab(tab, frame));
    HWND view = nullptr, graph = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        view = DescendantOfClass(frame, "KvSplitLineView");
        HWND host = view ? ::GetDlgItem(view, 133) : nullptr;
        graph = host ? ::GetWindow(host, GW_CHILD) : nullptr;
        return graph && ::IsWindowVisible(graph);
    })) << "no split-line strip";
    EXPECT_EQ(ClassOf(::GetDlgItem(view, 133)), "KvAxWin");
    EXPECT_EQ(::GetDlgItem(view, 134), nullptr) << "one parameter, one strip";
    EXPECT_NE(::GetDlgItem(view, 176), nullptr) << "the strip's button";
    HWND document = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND c : DocumentWindows(tab.main))
            document = c;
        return document != nullptr;
    }));
    EXPECT_EQ(WindowText(document).find('*'), std::string::npos) << WindowText(document);

    // Cursor A stands at the first frame, the left edge of the kit's plot
    // area (40 pixels in); dragged three quarters across.
    ::RedrawWindow(graph, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client{};
    ::GetClientRect(graph, &client);
    const int left = 40, to = left + (client.right - 8 - left) * 3 / 4;
    ::SendMessageA(graph, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(left, 20));
    ::SendMessageA(graph, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, 20));
    ::SendMessageA(graph, WM_LBUTTONUP, 0, MAKELPARAM(to, 20));
    ASSERT_TRUE(WaitUntil([&] { return WindowText(document).find('*') != std::string::npos; }))
        << "the moved cursor did not mark the file changed";
    ASSERT_TRUE(tab.Save());
    tab.program.Kill();

    // The shown copy keeps cursor A near frame 1 of -2 … 2; the other copy
    // keeps it unset or at the first frame.
    std::vector<std::wstring> names;
    {
        CEventStorage storage;
        ASSERT_TRUE(storage.Open(tab.path.c_str(), true));
        for (int i = 0; i < storage.GetRecordInfoCount(); ++i) {
            const std::string name = static_cast<LPCSTR>(storage.GetRecordInfoAt(i)->StreamName);
            names.emplace_back(name.begin(), name.end());
        }
    }
    ASSERT_EQ(names.size(), 2u);
    int moved = 0;
    for (const std::wstring& name : names) {
        const std::string bytes = RootStream(tab.path, name.c_str());
        const std::vector<kvlink::SplitLineEntry> entries = SplitLineOf(bytes);
        ASSERT_EQ(entries.size(), 1u) << bytes.size() << " bytes";
        if (entries[0].Cursor1X != kvlink::kCursorUnset && entries[0].Cursor1X > -1) {
            ++moved;
            EXPECT_NEAR(entries[0].Cursor1X, 1.0, 0.25);
            EXPECT_EQ(entries[0].Cursor, 1);
        }
    }
    EXPECT_EQ(moved, 1);

    // Reopened, the shown copy draws cursor A (the kit's movable cursors are
    // orange) where it was left.
    ASSERT_TRUE(tab.Open());
    frame = DescendantOfClass(tab.main, "Static", kRecordFrameId);
    ASSERT_NE(frame, nullptr);
    ::SendMessageA(tab.gridControl, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_TRUE(WaitUntil([&] {
        view = DescendantOfClass(frame, "KvSplitLineView");
        HWND host = view ? ::GetDlgItem(view, 133) : nullptr;
        graph = host ? ::GetWindow(host, GW_CHILD) : nullptr;
        return graph && ::IsWindowVisible(graph);
    })) << "no split-line strip after reopening";
    long drawn = 0;
    EXPECT_TRUE(WaitUntil([&] {
        ::RedrawWindow(graph, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const std::vector<COLORREF> shown = ScreenPixels(graph);
        RECT r{};
        ::GetWindowRect(graph, &r);
        const long w = r.right - r.left;
        drawn = 0;
        for (size_t i = 0; w > 0 && i < shown.size(); ++i) {
            const long x = static_cast<long>(i) % w;
            drawn += x >= to - 4 && x <= to + 4 && shown[i] == RGB(255, 200, 0);
        }
        return drawn > 10;
    })) << "cursor A is not drawn where it was left: "
        << drawn;
}

void MouseAt(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG((screen.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = LONG((screen.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &input, sizeof input);
}

POINT CentreOf(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The program's shown context menu (class #32768), waited for.
HWND WaitForContextMenu(const KelvarinProcess& program) {
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND w : program.TopLevelWindows())
            if (ClassOf(w) == "#32768" && ::IsWindowVisible(w))
                found = w;
        return found != nullptr;
    });
    return found;
}

// The screen row of a pointer's line on the range dialog's bar, found by its
// colour where the pointers cross the trough; -1 when it is not there.
int PointerRow(HWND bar, COLORREF colour) {
    RECT client{};
    ::GetClientRect(bar, &client);
    RECT r{};
    ::GetWindowRect(bar, &r);
    POINT origin{0, 0};
    ::ClientToScreen(bar, &origin);
    const int w = r.right - r.left;
    const int x = origin.x - r.left + client.right / 4 + client.right / 12;
    const std::vector<COLORREF> pixels = ScreenPixels(bar);
    for (int y = 0; w > 0 && y < static_cast<int>(pixels.size()) / w; ++y)
        if (pixels[static_cast<size_t>(y * w + x)] == colour)
            return r.top + y + 1; // the middle of the three-pixel line
    return -1;
}

// "Manual Range..." from the bar view's own menu, opened by a right click on
// the bar: the range dialog (321) with its bar control, whose high pointer
// (red) dragged down with the mouse and OK set the parameter's range; the
// view's bar then stands higher for the same value (its level half the
// trough on 0-100, three quarters on 0-67).
TEST_F(ProgramSnapshot, AManualRangeSetOnTheRangeDialogShowsOnTheBarView) {
    constexpr int kFirstBarHost = 116, kRangeBarHost = 193, kRangeLabel = 247;
    // The level in the view's fore colour; the range dialog's low and high pointers.
    constexpr COLORREF kLevel = RGB(255, 255, 255), kLow = RGB(0, 255, 0), kHigh = RGB(255, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ImportOnce());
    recordBytes = WithCurrentView(recordBytes, E_VIEW_TYPE_BAR_GRAPH);
    ASSERT_FALSE(recordBytes.empty());
    kvtest::DiagnosticsTabProgram tab("snapshotrange");
    HWND frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowOnDiagnosticsTab(tab, frame));
    HWND view = nullptr, meter = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        view = DescendantOfClass(frame, "KvBarGraphView");
        meter = view ? ::GetDlgItem(view, kFirstBarHost) : nullptr;
        return meter && ::IsWindowVisible(meter) && ::GetWindow(meter, GW_CHILD);
    })) << "no bar in the bar view";
    HWND barControl = ::GetWindow(meter, GW_CHILD);
    // The speed of 50 on the range 0-100: the bar stands half high.
    long before = 0;
    ASSERT_TRUE(WaitUntil([&] {
        ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        before = CountOf(ScreenPixels(meter), kLevel);
        return before > 20;
    })) << "the bar never showed";

    // A right click on the bar opens the view's menu; "Manual Range..." is
    // its second item, chosen by the arrow keys and Enter.
    const POINT at = CentreOf(barControl);
    MouseAt(at, 0);
    MouseAt(at, MOUSEEVENTF_RIGHTDOWN);
    MouseAt(at, MOUSEEVENTF_RIGHTUP);
    HWND menu = WaitForContextMenu(tab.program);
    ASSERT_NE(menu, nullptr) << "no context menu opened";
    SaveScreenshot(tab.folder + "bar-menu.bmp");
    for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        ::PostMessageA(menu, WM_KEYDOWN, key, 1);
        ::PostMessageA(menu, WM_KEYUP, key, 0xC0000001);
    }
    HWND dialog = WaitForWindowTitled(tab.program, "Select Parameter Range", 20000);
    ASSERT_NE(dialog, nullptr) << "no range dialog; windows: " << WindowTitles(tab.program);
    HWND rangeBar = nullptr;
    int low = -1, high = -1;
    ASSERT_TRUE(WaitUntil([&] {
        rangeBar = ::GetWindow(::GetDlgItem(dialog, kRangeBarHost), GW_CHILD);
        if (!rangeBar)
            return false;
        low = PointerRow(rangeBar, kLow);
        high = PointerRow(rangeBar, kHigh);
        return low > 0 && high > 0 && high < low;
    })) << "the range bar lacks its pointers";
    EXPECT_EQ(WindowText(::GetDlgItem(dialog, kRangeLabel)), "Vehicle Speed");
    SaveScreenshot(tab.folder + "range-dialog.bmp");

    // The high end dragged a third of the way down to the low end: about 67.
    RECT client{};
    ::GetClientRect(rangeBar, &client);
    POINT origin{0, 0};
    ::ClientToScreen(rangeBar, &origin);
    const int lineX = origin.x + client.right / 4 + client.right / 12;
    const int target = high + (low - high) / 3;
    MouseAt({lineX, high}, 0);
    MouseAt({lineX, high}, MOUSEEVENTF_LEFTDOWN);
    MouseAt({lineX, (high + target) / 2}, 0);
    MouseAt({lineX, target}, 0);
    MouseAt({lineX, target}, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitUntil([&] { return std::abs(PointerRow(rangeBar, kHigh) - target) <= 2; }))
        << "the high pointer stayed at row " << PointerRow(rangeBar, kHigh) << ", not " << target;
    MouseAt(CentreOf(::GetDlgItem(dialog, IDOK)), 0);
    MouseAt(CentreOf(::GetDlgItem(dialog, IDOK)), MOUSEEVENTF_LEFTDOWN);
    MouseAt(CentreOf(::GetDlgItem(dialog, IDOK)), MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }))
        << "OK did not close the dialog";

    // 50 of about 0-67: three quarters of the trough, half as much again, in
    // the view the control shows again after the change.
    long after = 0;
    EXPECT_TRUE(WaitUntil([&] {
        view = DescendantOfClass(frame, "KvBarGraphView");
        meter = view ? ::GetDlgItem(view, kFirstBarHost) : nullptr;
        if (!meter || !::IsWindowVisible(meter))
            return false;
        ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        after = CountOf(ScreenPixels(meter), kLevel);
        return after * 10 > before * 13 && after * 10 < before * 17;
    })) << "the bar shows the old range: "
        << before << " then " << after << " pixels";
    SaveScreenshot(tab.folder + "bar-ranged.bmp");
    EXPECT_EQ(tab.program.WaitForMessageBox(500), nullptr);
}

struct FoundId {
    int id;
    HWND found = nullptr;
};

BOOL CALLBACK FindId(HWND wnd, LPARAM param) {
    auto* find = reinterpret_cast<FoundId*>(param);
    if (::GetDlgCtrlID(wnd) == find->id) {
        find->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// The first descendant with that child id, whatever its class.
HWND DescendantWithId(HWND parent, int id) {
    FoundId find{id};
    ::EnumChildWindows(parent, FindId, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

void ClickAt(POINT at, DWORD down, DWORD up) {
    MouseAt(at, 0);
    MouseAt(at, down);
    MouseAt(at, up);
}

// Picks the item of an open menu that lies `downs` presses of Down from
// none chosen (separators are skipped), then Enter.
void ChooseItem(HWND menu, int downs) {
    for (int i = 0; i < downs; ++i) {
        ::PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 1);
        ::PostMessageA(menu, WM_KEYUP, VK_DOWN, 0xC0000001);
    }
    ::PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 1);
    ::PostMessageA(menu, WM_KEYUP, VK_RETURN, 0xC0000001);
}

// The window's rectangle in its parent's client coordinates.
RECT InParent(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The reopened snapshot's control worked as a technician works it: its
// toolbar's buttons clicked with the mouse, the views' popup menus opened
// by right clicks. "All" on the all-parameters view and "Time Plot" there
// change no view, the first marking the record changed, the second not;
// "Bar" and the bar view's "All" switch views; the window-state items of the
// all-parameters view's menu give the toolbar's strip 68, 0 and 150 pixels,
// the view starting one pixel right of it; the playback bar lies along the
// bottom under the view.
TEST_F(ProgramSnapshot, TheControlsToolbarButtonsAndViewMenusWorkByMouse) {
    constexpr int kViewAll = 159, kViewBar = 161, kSelect = 173, kGridLines = 184, kCursors = 175,
                  kTimePlotButton = 188, kMenuTimePlot = 32779;
    // Presses of Down to each item of the all-parameters view's menu ("List",
    // "Bar", ..., "Custom", a separator, "Hide", "Minimize", "Maximize") and to
    // "All" in the bar view's ("Change parameter...", "Manual Range...",
    // "Reset Min/Max", "Select Parameters...", a separator, "All").
    constexpr int kToHide = 9, kToMinimize = 10, kToMaximize = 11, kBarMenuToAll = 5;
    ASSERT_NO_FATAL_FAILURE(ImportOnce());
    kvtest::DiagnosticsTabProgram tab("snapshottoolbar");
    HWND frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowOnDiagnosticsTab(tab, frame));
    auto modified = [&] {
        for (HWND document : DocumentWindows(tab.main))
            if (WindowText(document).find('*') != std::string::npos)
                return true;
        return false;
    };
    auto shownView = [&](const char* cls) {
        HWND view = nullptr;
        WaitUntil([&] {
            view = DescendantOfClass(frame, cls);
            return view && ::IsWindowVisible(view);
        });
        return view;
    };
    HWND all = shownView("KvAllParamsView");
    ASSERT_NE(all, nullptr) << "the record opens on its all-parameters view";
    HWND control = ::GetParent(all);
    HWND bar = DescendantOfClass(frame, "#32770", kPlaybackBarId);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(::GetParent(bar), control);
    HWND allButton = DescendantWithId(control, kViewAll);
    HWND barButton = DescendantWithId(control, kViewBar);
    HWND select = DescendantWithId(control, kSelect);
    ASSERT_TRUE(allButton && barButton && select) << "the toolbar lacks its view buttons";
    EXPECT_FALSE(::IsWindowEnabled(select)) << "no selection on the all-parameters view";
    for (int hidden : {kGridLines, kCursors, kTimePlotButton}) {
        if (HWND button = DescendantWithId(control, hidden)) {
            EXPECT_FALSE(::IsWindowVisible(button))
                << hidden << " shown on the all-parameters view";
        }
    }
    ASSERT_FALSE(modified()) << "the file starts unchanged";

    // "Time Plot" on view 0, as a view's menu sends it, does nothing; "All"
    // clicked there keeps the view and only marks the record changed.
    ::SendMessageA(control, WM_COMMAND, kMenuTimePlot, 0);
    EXPECT_FALSE(WaitUntil(modified, 2000)) << "Time Plot on view 0 marked the record changed";
    EXPECT_TRUE(::IsWindow(all) && ::IsWindowVisible(all))
        << "Time Plot on view 0 changed the view";
    ClickAt(CentreOf(allButton), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitUntil(modified)) << "All on view 0 did not mark the record changed";
    EXPECT_TRUE(::IsWindow(all) && ::IsWindowVisible(all)) << "All on view 0 remade the view";

    // "Bar" clicked: the bar view, with Select offered.
    ClickAt(CentreOf(barButton), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    HWND barView = shownView("KvBarGraphView");
    ASSERT_NE(barView, nullptr) << "Bar switched to no bar view";
    EXPECT_FALSE(::IsWindow(all)) << "the old view stays";
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(select) != FALSE; }));
    // Its meter's menu, "All": back on the all-parameters view.
    HWND meter = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        meter = ::GetDlgItem(barView, 116);
        return meter && ::GetWindow(meter, GW_CHILD);
    }));
    ClickAt(CentreOf(::GetWindow(meter, GW_CHILD)), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    HWND menu = WaitForContextMenu(tab.program);
    ASSERT_NE(menu, nullptr) << "no menu on the bar";
    ChooseItem(menu, kBarMenuToAll);
    all = shownView("KvAllParamsView");
    ASSERT_NE(all, nullptr) << "the bar view's All switched to no all-parameters view";
    EXPECT_FALSE(::IsWindowEnabled(select));

    // The window-state items of the all-parameters view's menu.
    const struct {
        int downs;
        long left; // of the view, in the control's client area
        bool toolbarShown;
        const char* name;
    } states[] = {{kToMinimize, 69, true, "Minimize"},
                  {kToHide, 1, false, "Hide"},
                  {kToMaximize, 151, true, "Maximize"}};
    for (const auto& st : states) {
        SCOPED_TRACE(st.name);
        HWND list = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            all = DescendantOfClass(control, "KvAllParamsView");
            list = all ? DescendantOfClass(all, "SysListView32") : nullptr;
            return list && ::IsWindowVisible(list);
        }));
        RECT r{};
        ::GetWindowRect(list, &r);
        ClickAt({(r.left + r.right) / 2, r.top + 30}, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        menu = WaitForContextMenu(tab.program);
        ASSERT_NE(menu, nullptr) << "no menu on the all-parameters view";
        ChooseItem(menu, st.downs);
        ASSERT_TRUE(WaitUntil([&] { return InParent(all).left == st.left; }))
            << "the view starts at x = " << InParent(all).left;
        EXPECT_EQ(::IsWindowVisible(::GetParent(allButton)) != FALSE, st.toolbarShown);
        SaveScreenshot(tab.folder + "toolbar-" + st.name + ".bmp");
    }
    // The playback bar along the control's bottom, right of the strip, the
    // view standing on it.
    RECT client{};
    ::GetClientRect(control, &client);
    const RECT barAt = InParent(bar), viewAt = InParent(all);
    EXPECT_EQ(barAt.bottom, client.bottom);
    EXPECT_EQ(barAt.left, 151);
    EXPECT_EQ(viewAt.bottom, barAt.top);
    EXPECT_EQ(tab.program.WaitForMessageBox(500), nullptr);
}

// A freeze frame in the program: its toolbar's "Split Line" and "Multi
// Line" are disabled, and on its view's menu the two items are greyed:
// chosen, they switch nothing, while "Bar" beside them does.
TEST_F(ProgramSnapshot, AFreezeFrameDisablesTheLineViewsOnItsToolbarAndMenu) {
    constexpr int kSplitLine = 165, kMultiLine = 166, kViewBar = 161;
    // Presses of Down to "Bar", "Split Line" and "Multi Line" in the
    // all-parameters view's menu.
    constexpr int kToBar = 2, kToSplitLine = 6, kToMultiLine = 7;
    ASSERT_NO_FATAL_FAILURE(ImportOnce());
    recordBytes = AsFreezeFrame(recordBytes);
    ASSERT_FALSE(recordBytes.empty()) << "no freeze frame made of the record";
    kvtest::DiagnosticsTabProgram tab("freezeframe");
    HWND frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowOnDiagnosticsTab(tab, frame));
    HWND all = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        all = DescendantOfClass(frame, "KvAllParamsView");
        return all && ::IsWindowVisible(all);
    })) << "the freeze frame shows no all-parameters view";
    HWND control = ::GetParent(all);
    HWND bar = DescendantWithId(control, kViewBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(::IsWindowEnabled(bar));
    for (int id : {kSplitLine, kMultiLine}) {
        HWND button = DescendantWithId(control, id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(::IsWindowVisible(button)) << id;
        EXPECT_FALSE(::IsWindowEnabled(button)) << id << " enabled on a freeze frame";
    }
    auto openMenu = [&]() -> HWND {
        HWND list = DescendantOfClass(all, "SysListView32");
        if (!list)
            return nullptr;
        RECT r{};
        ::GetWindowRect(list, &r);
        ClickAt({(r.left + r.right) / 2, r.top + 30}, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        return WaitForContextMenu(tab.program);
    };
    for (int downs : {kToSplitLine, kToMultiLine}) {
        SCOPED_TRACE(downs);
        HWND menu = openMenu();
        ASSERT_NE(menu, nullptr) << "no menu on the freeze frame's view";
        ChooseItem(menu, downs);
        // A greyed item runs nothing: the view stays.
        EXPECT_FALSE(WaitUntil([&] { return !::IsWindow(all); }, 2000))
            << "a greyed line view item switched the view";
        if (::IsWindowVisible(menu)) {
            ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 1);
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(menu); }));
        }
    }
    HWND menu = openMenu();
    ASSERT_NE(menu, nullptr);
    ChooseItem(menu, kToBar);
    EXPECT_TRUE(WaitUntil([&] {
        HWND view = DescendantOfClass(control, "KvBarGraphView");
        return view && ::IsWindowVisible(view);
    })) << "Bar on the same menu switched nothing either";
    EXPECT_EQ(tab.program.WaitForMessageBox(500), nullptr);
}

TEST_F(ProgramSnapshot, ASnapshotWithoutItsParFileLeavesNoDocument) {
    const std::string snapshot = WriteSnapshot();
    ASSERT_TRUE(program.Start("\"" + snapshot + "\""));
    // The command line's file is opened while the program starts.
    HWND box = program.WaitForMessageBox(kStartMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box), "'Par File' 1a.par for this snapshot is not installed.  Contact "
                               "technical support for updated Par File(s).");
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box),
              "Content of the selected file is not valid for use in this application.");
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(program.WaitForMessageBox(1000), nullptr);
    EXPECT_TRUE(DocumentWindows(main).empty()) << "no half-made document: " << DocumentTitles(main);
}

} // namespace
