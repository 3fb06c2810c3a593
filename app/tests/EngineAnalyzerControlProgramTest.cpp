// Tools > Engine Analyzer in the real Kelvarin.exe over the real engine
// analyzer control, against the simulator's analyzer on a loopback address
// of this test's own at port 5004 (the "Engine Analyzer Port" setting): the
// idle picture until Connect, then the analyzer's screen in its front, and
// Tester Info with the analyzer's own identification.
#include "AnalyzerPersonality.h"
#include "DiagnosticsTabProgram.h"
#include "KelvarinProcess.h"
#include "RegTestUtil.h"
#include "StreamPeer.h"

#include "kvtesting/Artifacts.h"

#include "documents/EventStorage.h"
#include "kvcom/ComPtr.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 20000;
constexpr UINT kToolsEngine = 137, kTesterInfo = 32831;
constexpr int kEngineView = 137, kEngineControl = 1050;
constexpr WORD kConnect = 115, kUpload = 114; // the control's toolbar buttons
constexpr int kImageList = 235, kAddAll = 3;  // Select Images, Add Record
constexpr int kTesterIdField = 233;           // of the Engine Analyzer Information dialog
constexpr unsigned short kAnalyzerPort = 5004;
const std::string kSettings =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";

// 127.<200 + slot>.<process>.<case>: an address no other test uses.
std::uint32_t OwnAddress() {
    // Counts the addresses handed out in this process, so that fixtures following one another
    // don't share one.
    static std::atomic<int> cases{0};
    int slot = 0;
    // Without the variable the slot is 0; the remainder keeps the second octet within 200 to 249.
    if (const char* s = std::getenv("KV_SLOT"))
        slot = std::atoi(s) % 50;
    // Gives 1 to 250, so the octet is never 0 or 255.
    const int process = static_cast<int>(::GetCurrentProcessId() % 250) + 1;
    // In host byte order. For slot 3, process id 1234 and the first call, the last three octets
    // are 203, 235 (1234 % 250 + 1) and 2, as the counter is raised before it is used.
    return (127u << 24) | (static_cast<std::uint32_t>(200 + slot) << 16) |
           (static_cast<std::uint32_t>(process) << 8) |
           static_cast<std::uint32_t>(++cases % 250 + 1);
}

// Appends the terminating zero, which the parts of the identification block need as their end
// mark.
testersim::Bytes Text(const char* s) {
    testersim::Bytes b(s, s + std::char_traits<char>::length(s));
    b.push_back(0);
    return b;
}

testersim::Bytes TesterInfo() {
    // The test expects these six bytes back in the dialog as "001A2BC3D4FF", so the two have to
    // change together.
    testersim::Bytes b = {0x00, 0x1A, 0x2B, 0xC3, 0xD4, 0xFF};
    for (const testersim::Bytes& part :
         {Text("E8"), Text("4.12"), testersim::Bytes{6, 30, 0x07, 0xD5, 8, 15, 0}, Text("1.02"),
          testersim::Bytes{1, 2, 0x07, 0xD3, 0, 0, 0}, Text("Boot"), Text("2.0"),
          testersim::Bytes{1, 2, 0x07, 0xD3, 0, 0, 0}})
        b.insert(b.end(), part.begin(), part.end());
    return b;
}

// Left half white, right half black, a grey square at the top left.
std::vector<std::uint8_t> Picture() {
    // One byte per pixel with the bottom row first: row 479 is the top of the screen, so the grey
    // square takes up rows 470 to 479 and columns 0 to 9.
    std::vector<std::uint8_t> pixels(640 * 480);
    for (int row = 0; row < 480; ++row)
        for (int x = 0; x < 640; ++x)
            pixels[static_cast<size_t>(row) * 640 + x] =
                (x < 10 && 479 - row < 10) ? 128 : (x < 320 ? 255 : 0);
    return pixels;
}

std::string StatusPane(HWND main, int pane) {
    std::vector<HWND> bars = ChildrenOfClass(main, "msctls_statusbar32");
    // The text returned here isn't a state the tests wait for; it turns up in the failure message
    // instead.
    if (bars.empty())
        return "<no status bar>";
    char text[512] = {};
    // SB_GETTEXTA carries a plain pointer, which Windows doesn't carry over to another process,
    // hence the helper. One byte is held back so that the zeroed array stays terminated.
    SendWithBuffer(bars.front(), SB_GETTEXTA, pane, text, sizeof(text) - 1);
    return text;
}

// Needs both the control's id and its parent's to match, as a child id is only unique within its
// parent. Returning FALSE stops the enumeration at the first hit; without a hit the caller's
// handle stays as it was.
BOOL CALLBACK FindSite(HWND wnd, LPARAM param) {
    if (::GetDlgCtrlID(wnd) == kEngineControl && ::GetDlgCtrlID(::GetParent(wnd)) == kEngineView) {
        *reinterpret_cast<HWND*>(param) = wnd;
        return FALSE;
    }
    return TRUE;
}

struct ClassFind {
    const char* name;
    HWND found = nullptr;
};

// Compares the whole class name, case included, and stops at the first match.
BOOL CALLBACK FindClass(HWND wnd, LPARAM param) {
    auto* find = reinterpret_cast<ClassFind*>(param);
    char name[64] = {};
    ::GetClassNameA(wnd, name, sizeof name);
    if (std::string(name) == find->name) {
        find->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// EnumChildWindows also visits the children's children, so className may sit at any depth; null if
// there is none.
HWND Descendant(HWND parent, const char* className) {
    ClassFind find{className};
    ::EnumChildWindows(parent, FindClass, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// An edit field's text in the program's dialog (asked of the field itself).
std::string FieldText(HWND dialog, int id) {
    char text[256] = {};
    // The system carries WM_GETTEXT's buffer across processes itself.
    ::SendMessageA(::GetDlgItem(dialog, id), WM_GETTEXT, sizeof(text),
                   reinterpret_cast<LPARAM>(text));
    return text;
}

// Reads from the screen, so it sees what the user would. A window lying over the point would give
// its own colour instead.
COLORREF ScreenPixel(HWND wnd, int x, int y) {
    POINT at{x, y};
    ::ClientToScreen(wnd, &at);
    HDC screen = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(screen, at.x, at.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// Runs the program against a simulated analyzer that answers in the test process. The settings and
// the listening peer have to be in place before a test starts the program.
class KelvarinEngineAnalyzerControl : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the writes below, since it is what TearDown puts back.
        m_settings = std::make_unique<kvtest::KeySnapshot>(kSettings);
        kvtest::WriteDword(kSettings, "Splash Page Enabled", 0);
        // Despite its name the setting takes the address; the port stays at kAnalyzerPort.
        kvtest::WriteDword(kSettings, "Engine Analyzer Port", address);
        analyzer.setPicture(Picture());
        analyzer.setTesterInfo(TesterInfo());
        peer = std::make_unique<testersim::StreamPeer>(analyzer.script());
        ASSERT_TRUE(peer->listen(kAnalyzerPort, address));
    }
    void TearDown() override {
        // The program goes first: then it can neither miss its peer nor write settings after the
        // snapshot has put them back.
        m_program.Kill();
        peer.reset();
        m_settings.reset();
    }

    KelvarinProcess m_program;
    std::uint32_t address = OwnAddress();
    testersim::AnalyzerPersonality analyzer;
    std::unique_ptr<testersim::StreamPeer> peer;

private:
    std::unique_ptr<kvtest::KeySnapshot> m_settings;
};

TEST_F(KelvarinEngineAnalyzerControl, ConnectShowsTheAnalyzersScreenAndTesterInfoItsIdentity) {
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    ::PostMessageA(main, WM_COMMAND, kToolsEngine, 0);
    HWND site = nullptr;
    // The command was posted, so the view is made some time later and its site has to be polled
    // for.
    ASSERT_TRUE(WaitUntil(
        [&] {
            ::EnumChildWindows(main, FindSite, reinterpret_cast<LPARAM>(&site));
            return site != nullptr;
        },
        kWaitMs));
    HWND view = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] { return (view = Descendant(site, "KvAnalyzerScreenView")) != nullptr; }, kWaitMs))
        << "the real control's screen window";
    // The screen window is a child of the control's window, which takes the toolbar commands.
    HWND control = ::GetParent(view);
    // Not connected yet: the idle picture covers the screen window.
    HWND idle = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            idle = Descendant(view, "KvAnalyzerBitmapPane");
            return idle && ::IsWindowVisible(idle);
        },
        kWaitMs));

    ::PostMessageA(control, WM_COMMAND, kConnect, 0);
    ASSERT_TRUE(WaitUntil([&] { return StatusPane(main, 6) == "Connected"; }, kWaitMs))
        << StatusPane(main, 6);
    EXPECT_FALSE(::IsWindowVisible(idle));
    // The analyzer's screen over the front: its grey corner and white half,
    // found from the first key's place (30 right of the screen, 542 below).
    HWND key = ::GetDlgItem(view, 124);
    // The key is the reference point for the pixel checks; without it they would read arbitrary
    // places.
    ASSERT_NE(key, nullptr);
    RECT k{};
    ::GetWindowRect(key, &k);
    ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&k), 2);
    // With the key at 40, 560 the screen's corner is at 10, 18.
    const int x = k.left - 30, y = k.top - 542;
    // Polled because the picture may be drawn only after the pane says "Connected". The point 5, 5
    // lies inside the 10 by 10 grey square.
    EXPECT_TRUE(
        WaitUntil([&] { return ScreenPixel(view, x + 5, y + 5) == RGB(128, 128, 128); }, kWaitMs))
        << std::hex << ScreenPixel(view, x + 5, y + 5);
    // Once the grey has shown, the same picture has to be white left of column 320 and black from
    // there on.
    EXPECT_EQ(ScreenPixel(view, x + 100, y + 100), RGB(255, 255, 255));
    EXPECT_EQ(ScreenPixel(view, x + 400, y + 100), RGB(0, 0, 0));
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("engine-analyzer-live.bmp")));

    // Tools > Tester Info: the analyzer's own identification.
    ::PostMessageA(main, WM_COMMAND, kTesterInfo, 0);
    HWND info = WaitForWindowTitled(m_program, "Engine Analyzer Information", kWaitMs);
    ASSERT_NE(info, nullptr);
    // Polled too, as the dialog can be up before its field is filled.
    EXPECT_TRUE(
        WaitUntil([&] { return FieldText(info, kTesterIdField) == "001A2BC3D4FF"; }, kWaitMs))
        << FieldText(info, kTesterIdField);
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("engine-analyzer-info.bmp")));
    ::PostMessageA(info, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The dialog has to be gone before the view below it is closed.
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(info); }, kWaitMs));

    // Closing the view disconnects: the program stays responsive.
    // The view (137) sits in its frame.
    ::PostMessageA(::GetParent(::GetParent(site)), WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(view); }, kWaitMs));
    DWORD_PTR answer = 0;
    // WM_NULL does nothing; a nonzero result only says that the main window's thread answered
    // within five seconds.
    EXPECT_NE(::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0);
}

} // namespace

namespace {

// Gives the uploads an open event file to go into. It is no image record, so ImageRecordGreys
// passes over it.
const std::vector<kvtest::MadeRecord> kOneRecord = {
    {"base", "Live Data", 45000.50, false, {{2, L"base text"}}, false},
};

// The grey level (0-255) of the middle of each image record's picture as
// the image viewer shows it after reopening it; -1 for one that does not.
std::vector<int> ImageRecordGreys(const std::string& path) {
    // One entry per image record in the file's order, so the result shows their number and
    // sequence as well. A file that doesn't open gives an empty list.
    std::vector<int> greys;
    CEventStorage storage;
    if (!storage.Open(path.c_str(), true))
        return greys;
    for (int i = 0; i < storage.GetRecordInfoCount(); ++i) {
        const CRecordItemInfo& header = *storage.GetRecordInfoAt(i);
        if (header.RecordDataType != 8)
            continue;
        // Stays -1 if the stream, the viewer, the export or the bitmap format isn't as expected,
        // so a failed record still takes its place in the list.
        int grey = -1;
        kvcom::com_ptr<IStream> stream;
        kvcom::com_ptr<IPersistStreamInit> viewer;
        const CStringW name = KvWideFromAnsi(header.StreamName);
        const CStringW progId = KvWideFromAnsi(header.ProgID);
        kvcom::com_ptr<IDiagnosticExport> exporter;
        VARIANT dib;
        ::VariantInit(&dib);
        if (storage.OpenFileStream(name.GetString(), stream.put()) &&
            SUCCEEDED(viewer.create_instance(progId.GetString())) &&
            SUCCEEDED(viewer->Load(stream.get())) && SUCCEEDED(viewer.query(exporter)) &&
            SUCCEEDED(exporter->Export(1, &dib)) && dib.vt == VT_I4) {
            // The export hands over a global memory handle as an integer; it is unlocked and freed
            // here after the one pixel is read.
            HGLOBAL memory = reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(dib.lVal));
            const auto* h = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(memory));
            if (h && h->biBitCount == 24) {
                // DIB rows are padded to a multiple of 4 bytes: 640 pixels take 1920 as they are,
                // 641 would take 1924 instead of 1923.
                const int stride = (h->biWidth * 3 + 3) & ~3;
                // A negative height marks a DIB stored top row first.
                const int height = h->biHeight > 0 ? h->biHeight : -h->biHeight;
                // Row 240 of the screen, bottom-up in the DIB.
                const int row = h->biHeight > 0 ? height - 1 - 240 : 240;
                // At 24 bits no colour table follows the header, so the pixels start right after
                // it. This is the blue byte of column 320; in a grey all three bytes are equal.
                grey = reinterpret_cast<const BYTE*>(h + 1)[row * stride + 320 * 3];
            }
            ::GlobalUnlock(memory);
            ::GlobalFree(memory);
        }
        greys.push_back(grey);
    }
    return greys;
}

// The event file's frame shows it modified (its title ends with a star).
bool EventFileModified(HWND main) {
    for (HWND client : ChildrenOfClass(main, "MDIClient"))
        for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            const std::string title = WindowText(c);
            // The name tells this frame from the other MDI children, such as the analyzer's view,
            // and the star has to be the last character.
            if (title.find("records") != std::string::npos && !title.empty() && title.back() == '*')
                return true;
        }
    return false;
}

// Adds an event file to the setup above and gives the analyzer three stored screens, each of a
// single grey, so that a record's picture tells which file it came from.
class KelvarinEngineAnalyzerUpload : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = std::make_unique<kvtest::KeySnapshot>(kSettings);
        kvtest::WriteDword(kSettings, "Splash Page Enabled", 0);
        kvtest::WriteDword(kSettings, "Engine Analyzer Port", address);
        std::vector<testersim::AnalyzerFile> files;
        const std::uint8_t levels[] = {40, 80, 120};
        for (int i = 0; i < 3; ++i) {
            testersim::AnalyzerFile f;
            f.name = "SNAP" + std::to_string(i + 1) + ".BMP";
            f.vehicle = "Sedan";
            f.notes = "idle " + std::to_string(i + 1);
            files.push_back(f);
            // The colour table maps each index to the grey of the same value, so a file filled
            // with level 40 shows as grey 40.
            analyzer.setFileData(
                f.name, testersim::AnalyzerPersonality::screenFile(Greys(), Grey(levels[i])));
        }
        analyzer.setFiles(1, files);
        analyzer.setCard(false);
        peer = std::make_unique<testersim::StreamPeer>(analyzer.script());
        ASSERT_TRUE(peer->listen(kAnalyzerPort, address));
        // WriteFile's own assertions return only from WriteFile; the wrapper makes them end the
        // setup as well.
        ASSERT_NO_FATAL_FAILURE(tab.WriteFile(kOneRecord));
    }
    void TearDown() override {
        // The same order as in the other fixture: program, peer, settings.
        tab.program.Kill();
        peer.reset();
        m_settings.reset();
    }
    static std::vector<std::uint8_t> Greys() {
        std::vector<std::uint8_t> colours(1024, 0);
        // Four bytes an entry with the fourth left 0: entry 40 has the value 40 in bytes 160 to
        // 162.
        for (int i = 0; i < 256; ++i)
            colours[4 * i] = colours[4 * i + 1] = colours[4 * i + 2] = static_cast<std::uint8_t>(i);
        return colours;
    }
    static std::vector<std::uint8_t> Grey(std::uint8_t level) {
        return std::vector<std::uint8_t>(640 * 480, level);
    }

    kvtest::DiagnosticsTabProgram tab{"engineupload"};
    std::uint32_t address = OwnAddress();
    testersim::AnalyzerPersonality analyzer;
    std::unique_ptr<testersim::StreamPeer> peer;

private:
    std::unique_ptr<kvtest::KeySnapshot> m_settings;
};

TEST_F(KelvarinEngineAnalyzerUpload, ThreeChosenFilesAreFiledAsThreeRecordsOfTheirScreens) {
    ASSERT_TRUE(tab.Open());
    HWND main = tab.main;
    ::PostMessageA(main, WM_COMMAND, kToolsEngine, 0);
    HWND site = nullptr, view = nullptr;
    // Waits for both windows at once, since the site can exist before the control has made its
    // screen window.
    ASSERT_TRUE(WaitUntil(
        [&] {
            ::EnumChildWindows(main, FindSite, reinterpret_cast<LPARAM>(&site));
            return site && (view = Descendant(site, "KvAnalyzerScreenView")) != nullptr;
        },
        kWaitMs));
    HWND control = ::GetParent(view);
    ::PostMessageA(control, WM_COMMAND, kConnect, 0);
    ASSERT_TRUE(WaitUntil([&] { return StatusPane(main, 6) == "Connected"; }, kWaitMs));

    // Upload: the analyzer's list in Select Images to Upload, every row chosen.
    ::PostMessageA(control, WM_COMMAND, kUpload, 0);
    HWND select = WaitForWindowTitled(tab.program, "Select Images to Upload", kWaitMs);
    ASSERT_NE(select, nullptr);
    HWND list = ::GetDlgItem(select, kImageList);
    // The rows may arrive after the dialog shows; selecting earlier would miss some of them.
    ASSERT_TRUE(
        WaitUntil([&] { return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 3; }, kWaitMs));
    LVITEMA all{};
    all.stateMask = LVIS_SELECTED;
    all.state = LVIS_SELECTED;
    // Item -1 applies the state to every row. The structure has to be readable in the program's
    // process, so it goes through the helper.
    SendWithBuffer(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), &all, sizeof all);
    // The button becomes enabled once the dialog has taken note of the selection.
    ASSERT_TRUE(
        WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(select, IDOK)) != 0; }, kWaitMs));
    ::PostMessageA(select, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);

    // The first uploaded screen asks where it goes; Add All files the series.
    HWND add = WaitForWindowTitled(tab.program, "Add Record", kWaitMs);
    ASSERT_NE(add, nullptr);
    // The window can be found by its title before it is visible, and a child of a hidden window
    // never counts as visible.
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(add) != 0; }, kWaitMs));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(add, kAddAll))) << "multi-record mode";
    ::PostMessageA(add, WM_COMMAND, MAKEWPARAM(kAddAll, BN_CLICKED), 0);
    // The run ends when the Uploading Images dialog closes.
    HWND uploading = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            HWND w = tab.program.WaitForMessageBox(50);
            // rfind from position 0 tests for a prefix only, so another message box isn't taken
            // for the progress dialog.
            if (w && DialogText(w).rfind("Uploading file", 0) == 0)
                uploading = w;
            return uploading != nullptr;
        },
        kWaitMs));
    // The handle caught above is waited on until its window is gone, which marks the end of the
    // run.
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(uploading); }, kWaitMs));
    // A failure would show in a message box after the run, so one gets half a second to appear.
    HWND box = tab.program.WaitForMessageBox(500);
    // The streamed part is evaluated only when the expectation fails, so a screenshot is taken
    // just in that case.
    EXPECT_EQ(box, nullptr) << "no failure reported: " << (box ? DialogText(box) : "")
                            << (SaveScreenshot(kvtest::ArtifactPath("engine-upload.bmp")) ? ""
                                                                                          : "");
    if (box)
        CloseMessageBox(box);
    // Has to come before Save, which waits for the star to go and would be satisfied at once by a
    // title that has none yet.
    ASSERT_TRUE(WaitUntil([&] { return EventFileModified(main); }, kWaitMs))
        << "the record filed into the open event file";
    // Closing the view disconnects; the event file is saved.
    ::PostMessageA(::GetParent(::GetParent(site)), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(view); }, kWaitMs));
    ASSERT_TRUE(tab.Save());
    // Ends the program so that it lets go of the file before the file is opened here.
    tab.program.Kill();
    // Comparing the whole list checks three things at once: exactly three image records, in the
    // order of the upload, and each with its own level at the middle of the screen.
    EXPECT_EQ(ImageRecordGreys(tab.path), (std::vector<int>{40, 80, 120}))
        << "each record shows its own uploaded screen";
}

} // namespace
