// The engine analyzer view in the real Kelvarin.exe over the analyzer
// control's double (registered into this test's slot for its run in the real
// control's place, which is put back after it): Tools > Engine Analyzer gives the control the
// stored (or first-use default) address, the tool bar state and live mode in that order; the
// connection follows the control's events; and an uploaded series of three bitmaps is filed as
// records or written as BMP files into the save folder, with the name the analyzer sent kept inside
// that folder.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include <kvtesting/SlotFolder.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Generous upper bounds, not delays: a wait ends as soon as its condition holds, so they cost
// their full length only when something fails.
constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 20000;
constexpr UINT kToolsEngine = 137, kPrintDirect = 57608, kTesterInfo = 32831;
constexpr int kEngineView = 137, kEngineControl = 1050;
// Messages of the control double's own window: the first sets the connection state given in
// wParam, the second makes it play the script file.
constexpr UINT kSetState = WM_APP + 1, kRunScript = WM_APP + 2;
constexpr int kAddAll = 3, kSaveImages = 1040;
const std::string kUserRoot = "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
const std::string kSettings = kUserRoot + "\\Settings";
const std::string kHistory = kUserRoot + "\\History";

// Text of one pane of the first status bar found below the main window. SB_GETTEXTA lies above
// WM_USER, so Windows does not carry its pointer into another process; a plain SendMessage would
// hand the program an address of the test's own process, hence SendWithBuffer.
std::string StatusPane(HWND main, int pane) {
    std::vector<HWND> bars = ChildrenOfClass(main, "msctls_statusbar32");
    if (bars.empty())
        return "<no status bar>";
    char text[512] = {};
    SendWithBuffer(bars.front(), SB_GETTEXTA, pane, text, sizeof(text) - 1);
    return text;
}

// -1 without the button, else whether it is enabled.
int ToolbarButtonEnabled(HWND main, UINT command) {
    // TB_COMMANDTOINDEX answers -1 on a bar without the command, so bars that lack the button are
    // passed over and the first one holding it decides.
    for (HWND bar : ChildrenOfClass(main, "ToolbarWindow32"))
        if (::SendMessageA(bar, TB_COMMANDTOINDEX, command, 0) >= 0)
            return ::SendMessageA(bar, TB_ISBUTTONENABLED, command, 0) != 0 ? 1 : 0;
    return -1;
}

// Binary mode keeps CR LF pairs and byte counts as they are on disk, which the BMP size checks
// need. A file that does not exist reads as an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The log as lines without their CR or LF, so a comparison with a plain literal works for either
// line ending. A log not written yet gives an empty list, which lets the waiting tests poll from
// the start.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(path));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Counts lines that begin with the prefix; rfind from position 0 can match only there. Callers end
// the prefix with a space when an argument follows, which keeps longer method names out of the
// count.
int CountOf(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0)
            ++n;
    return n;
}

// Position of the first line equal to the whole text, arguments included, or -1. The tests compare
// these positions to prove an order of calls.
int IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line)
            return static_cast<int>(i);
    return -1;
}

// EnumChildWindows visits descendants at every depth, so the control's id is accepted only below a
// parent with the view's id. The match goes out through param, and FALSE ends the search.
BOOL CALLBACK FindControl(HWND wnd, LPARAM param) {
    if (::GetDlgCtrlID(wnd) == kEngineControl && ::GetDlgCtrlID(::GetParent(wnd)) == kEngineView) {
        *reinterpret_cast<HWND*>(param) = wnd;
        return FALSE;
    }
    return TRUE;
}

// Posted, not sent: a handler that opens another modal dialog would hold a sent message until that
// dialog closed, and the test could never answer it. The click may therefore still be pending on
// return, so callers wait for its effect.
void Click(HWND dialog, int id) {
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// One command per line for the double: the start of the series, three uploads by name, and the end
// with the value its completion event reports.
const char kThreeBitmaps[] = "begin\nbitmap 1.bmp\nbitmap 2.bmp\nbitmap 3.bmp\nend 0\n";
constexpr int kReplaceMessage = 1018, kReplaceDate = 1025, kReplaceSize = 1027, kYesToAll = 8;

std::string ItemText(HWND dialog, int id) {
    char text[512] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// Each test gets the double registered, settings for a first use, and an emptied save folder. The
// program itself is not started here, so a test can first put files into the folder with Existing.
class KelvarinEngineAnalyzer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, RunDllRegistration(KVCOMMCTRLFAKE_DLL, "DllRegisterServer"));
        // Both snapshots must come before the writes below, otherwise they would hold the test's
        // values in place of the user's.
        m_settings = std::make_unique<kvtest::KeySnapshot>(kSettings);
        m_history = std::make_unique<kvtest::KeySnapshot>(kHistory);
        // Without a stored address the program shows its setup dialog, which OpenEngineAnalyzer
        // waits for and answers.
        kvtest::DeleteRawValue(kSettings, "Engine Analyzer Port");
        kvtest::WriteDword(kSettings, "Splash Page Enabled", 0);
        const std::string tmp = kvtest::SlotFolder(KELVARIN_TEST_TMP);
        m_log = tmp + "/commctrl-log.txt";
        m_script = tmp + "/commctrl-script.txt";
        m_folder = tmp + "/engine-images";
        ::DeleteFileA(m_log.c_str());
        // Windows will not delete a read-only file, and a test can leave one behind, so the
        // attribute is cleared first.
        for (const char* n : {"1.bmp", "2.bmp", "3.bmp", "evil.bmp"}) {
            ::SetFileAttributesA((m_folder + "/" + n).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileA((m_folder + "/" + n).c_str());
        }
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        // This value and the two environment variables below have to be set before the program
        // starts, since a child process takes its environment at its start.
        kvtest::WriteString(kHistory, "SaveDir", WindowsPath(m_folder));
        ::SetEnvironmentVariableA("KV_COMMCTRL_LOG", WindowsPath(m_log).c_str());
        ::SetEnvironmentVariableA("KV_COMMCTRL_SCRIPT", WindowsPath(m_script).c_str());
    }
    void TearDown() override {
        // The program goes first, so that it cannot write settings again after the snapshots are
        // put back, nor keep using the double while the real control is registered.
        m_program.Kill();
        ::SetEnvironmentVariableA("KV_COMMCTRL_LOG", nullptr);
        ::SetEnvironmentVariableA("KV_COMMCTRL_SCRIPT", nullptr);
        m_history.reset();
        m_settings.reset();
        EXPECT_EQ(S_OK, RunDllRegistration(LINKCONTROLLER_DLL, "DllRegisterServer"))
            << "the real control back in its place";
    }
    // Starts the program and opens the engine analyzer, answering its
    // first-use setup dialog with the address it offers.
    HWND OpenEngineAnalyzer() {
        if (!m_program.Start())
            return nullptr;
        HWND main = m_program.WaitForMainWindow(kStartMs);
        if (!main)
            return nullptr;
        ::PostMessageA(main, WM_COMMAND, kToolsEngine, 0);
        HWND setup = WaitForWindowTitled(m_program, "Engine Analyzer Setup", kWaitMs);
        if (!setup)
            return nullptr;
        Click(setup, IDOK);
        // Two waits, because the site window can exist before the double has created its request
        // window. Tests post to that window straight after this call, so a non-null result
        // promises that both were there.
        if (!WaitUntil([&] { return ControlWindow(main) != nullptr; }, kWaitMs))
            return nullptr;
        if (!WaitUntil([&] { return Fake() != nullptr; }, kWaitMs))
            return nullptr;
        return main;
    }
    // The control's site window (1050) inside the engine analyzer view (137).
    static HWND ControlWindow(HWND main) {
        HWND found = nullptr;
        ::EnumChildWindows(main, FindControl, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    // Looked up afresh on each call and searched among all top-level windows by class name; null
    // until the double has made its window.
    HWND Fake() const { return ::FindWindowA("KvCommCtrlFakeRequests", nullptr); }
    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file. Only then is the message posted, so the double never reads a half-written script.
    void RunScript(const std::string& script) {
        std::ofstream(m_script, std::ios::binary) << script;
        ::PostMessageA(Fake(), kRunScript, 0, 0);
    }
    std::vector<std::string> Log() const { return Lines(m_log); }
    // An existing file of the save folder, read-only or not.
    void Existing(const char* name, size_t size, bool readOnly) {
        // The attribute is set after writing because a read-only file cannot be opened for output.
        // The 'x' filler lets a test tell an untouched file from a replaced one, which begins with
        // "BM".
        const std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        if (readOnly)
            ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    // Runs the three bitmaps with Save All Images to Disk chosen.
    HWND SaveAllThree() {
        RunScript(kThreeBitmaps);
        HWND add = WaitForWindowTitled(m_program, "Add Record", kWaitMs);
        if (!add)
            return nullptr;
        ::PostMessageA(::GetDlgItem(add, kSaveImages), BM_CLICK, 0, 0);
        // The OK button going disabled shows that the program has handled the posted check box
        // click; pressing Add All earlier could file records instead of saving images. The dialog
        // handle returned serves callers only as a sign of success.
        if (!WaitUntil([&] { return !::IsWindowEnabled(::GetDlgItem(add, IDOK)); }, kWaitMs))
            return nullptr;
        Click(add, kAddAll);
        return add;
    }
    HWND WaitForReplaceQuestion() {
        return WaitForWindowTitled(m_program, "Engine Analyzer - Confirm File Replace", kWaitMs);
    }
    // Reads the log again on every call, so it can be polled while the double is still writing.
    bool LogHas(const std::string& line) const { return IndexOf(Log(), line) >= 0; }

    KelvarinProcess m_program;
    std::string m_log, m_script, m_folder;

private:
    std::unique_ptr<kvtest::KeySnapshot> m_settings, m_history;
};

TEST_F(KelvarinEngineAnalyzer, FirstUseGivesTheDefaultAddressThenToolbarAndLiveModeInOrder) {
    HWND main = OpenEngineAnalyzer();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(
        WaitUntil([&] { return LogHas("ICommunicationControl::ActivateLiveMode 0"); }, kWaitMs));
    const std::vector<std::string> log = Log();
    const int address = IndexOf(log, "ICommunicationControl::put_TesterIPAddress 192.168.001.002");
    const int live = IndexOf(log, "ICommunicationControl::put_LiveMode 1");
    const int activate = IndexOf(log, "ICommunicationControl::ActivateLiveMode 0");
    // Only the first SetState counts, since the tool bar may be given its state again later.
    int toolbar = -1;
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].rfind("IVerticalToolbar::SetState ", 0) == 0 && toolbar < 0)
            toolbar = static_cast<int>(i);
    // With address at 0 or more, the strict chain below also proves the other lines exist: a
    // missing one is -1 and breaks a comparison.
    ASSERT_GE(address, 0);
    EXPECT_LT(address, toolbar);
    EXPECT_LT(toolbar, live);
    EXPECT_LT(live, activate);
    // One byte per part, the first highest: C0 is 192, A8 is 168, then 01 and 02. The control
    // receives the same address padded to three digits a part.
    EXPECT_EQ(kvtest::ReadRaw(kSettings, "Engine Analyzer Port").AsDword(), 0xC0A80102u)
        << "192.168.1.2";
    EXPECT_TRUE(WaitUntil(
        [&] { return StatusPane(main, 0) == "Engine Analyzer at IP address 192.168.001.002"; },
        kWaitMs))
        << StatusPane(main, 0);

    // Connecting is not connected: no printing yet.
    ::SendMessageA(Fake(), kSetState, 1, 0);
    EXPECT_TRUE(WaitUntil([&] { return StatusPane(main, 6) == "No Connection"; }, kWaitMs))
        << StatusPane(main, 6);
    EXPECT_TRUE(WaitUntil([&] { return ToolbarButtonEnabled(main, kPrintDirect) == 0; }, kWaitMs));
    ::SendMessageA(Fake(), kSetState, 2, 0);
    EXPECT_TRUE(WaitUntil([&] { return StatusPane(main, 6) == "Connected"; }, kWaitMs))
        << StatusPane(main, 6);
    EXPECT_TRUE(WaitUntil([&] { return ToolbarButtonEnabled(main, kPrintDirect) == 1; }, kWaitMs));
    // While connected the control refuses a new address.
    ::SendMessageA(Fake(), kSetState, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return ToolbarButtonEnabled(main, kPrintDirect) == 0; }, kWaitMs));
}

TEST_F(KelvarinEngineAnalyzer, ToolsTesterInfoAsksTheControlOnlyWhileConnected) {
    HWND main = OpenEngineAnalyzer();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(
        WaitUntil([&] { return LogHas("ICommunicationControl::ActivateLiveMode 0"); }, kWaitMs));
    // Both posted to the one thread of the program and the control: the
    // command is handled while the control is still unconnected, then it
    // connects.
    ::PostMessageA(main, WM_COMMAND, kTesterInfo, 0);
    ::PostMessageA(Fake(), kSetState, 2, 0);
    ASSERT_TRUE(WaitUntil([&] { return StatusPane(main, 6) == "Connected"; }, kWaitMs))
        << StatusPane(main, 6);
    ::PostMessageA(main, WM_COMMAND, kTesterInfo, 0);
    ASSERT_TRUE(
        WaitUntil([&] { return LogHas("ICommunicationControl::ShowTesterInfo"); }, kWaitMs));
    // The command was posted twice, before and after connecting, so a count of one means that only
    // the second reached the control.
    EXPECT_EQ(CountOf(Log(), "ICommunicationControl::ShowTesterInfo"), 1)
        << "not asked while unconnected";
    // Here the wait is meant to run out: half a second without a message box is the pass.
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr) << "no refusal reported";
}

TEST_F(KelvarinEngineAnalyzer, AddAllFilesEveryBitmapOfTheSeriesAsARecord) {
    HWND main = OpenEngineAnalyzer();
    ASSERT_NE(main, nullptr);
    // A bitmap without the series' begin is ignored.
    RunScript("bitmap 0.bmp\n");
    // Waiting for the stray upload to finish keeps it apart from the series, as the next script
    // overwrites the same file.
    ASSERT_TRUE(WaitUntil([&] { return LogHas("event OnBitmapUploadComplete 0.bmp"); }, kWaitMs));
    RunScript(kThreeBitmaps);
    HWND add = WaitForWindowTitled(m_program, "Add Record", kWaitMs);
    ASSERT_NE(add, nullptr) << "the first bitmap asks";
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(add, kSaveImages)))
        << "Save All Images to Disk is offered for the first image";
    Click(add, kAddAll);
    ASSERT_TRUE(WaitUntil([&] { return LogHas("event OnAllUploadsComplete 0"); }, kWaitMs));
    const std::vector<std::string> log = Log();
    // One press of Add All answered for all three bitmaps, so three saves are expected from a
    // single dialog.
    EXPECT_EQ(CountOf(log, "IPersistStreamInit::Save "), 3);
    EXPECT_GE(IndexOf(log, "IPersistStreamInit::Save 3.bmp"), 0);
    EXPECT_LT(IndexOf(log, "IPersistStreamInit::Save 0.bmp"), 0) << "the stray bitmap";
    EXPECT_EQ(CountOf(log, "ICommunicationControl::CancelUpload"), 0);
}

TEST_F(KelvarinEngineAnalyzer, CancelOnTheFirstBitmapStoresNothingAndCancelsTheUpload) {
    HWND main = OpenEngineAnalyzer();
    ASSERT_NE(main, nullptr);
    RunScript(kThreeBitmaps);
    HWND add = WaitForWindowTitled(m_program, "Add Record", kWaitMs);
    ASSERT_NE(add, nullptr);
    Click(add, IDCANCEL);
    // The end event reports 1 after a cancel, though the script says "end 0"; a completed series
    // reports 0.
    ASSERT_TRUE(WaitUntil([&] { return LogHas("event OnAllUploadsComplete 1"); }, kWaitMs));
    const std::vector<std::string> log = Log();
    EXPECT_EQ(CountOf(log, "ICommunicationControl::CancelUpload"), 1);
    EXPECT_EQ(CountOf(log, "IPersistStreamInit::Save "), 0);
    // Of the three scripted bitmaps only the first was delivered, so the cancel stopped the rest
    // of the upload.
    EXPECT_EQ(CountOf(log, "event OnBitmapUploadComplete "), 1);
}

TEST_F(KelvarinEngineAnalyzer, SaveAllWritesThreeBmpFilesIntoTheSaveFolder) {
    HWND main = OpenEngineAnalyzer();
    ASSERT_NE(main, nullptr);
    RunScript(kThreeBitmaps);
    HWND add = WaitForWindowTitled(m_program, "Add Record", kWaitMs);
    ASSERT_NE(add, nullptr);
    ::PostMessageA(::GetDlgItem(add, kSaveImages), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(::GetDlgItem(add, IDOK)); }, kWaitMs));
    Click(add, kAddAll);
    HWND saved = WaitForWindowTitled(m_program, "Engine Analyzer", kWaitMs);
    ASSERT_NE(saved, nullptr) << "all saved";
    Click(saved, IDOK);
    for (const char* n : {"1.bmp", "2.bmp", "3.bmp"}) {
        const std::string bytes = ReadText(m_folder + "/" + n);
        // File header, info header and 256 palette entries of 4 bytes make 1078 bytes; a file must
        // be longer than that to hold pixels at all.
        ASSERT_GT(bytes.size(), 14u + 40u + 1024u) << n;
        EXPECT_EQ(bytes.substr(0, 2), "BM") << n;
        BITMAPFILEHEADER file{};
        BITMAPINFOHEADER info{};
        // Copied out because the string's bytes carry no alignment guarantee for these structures.
        // The file header is packed to 14 bytes, so the info header starts right behind it.
        memcpy(&file, bytes.data(), sizeof(file));
        memcpy(&info, bytes.data() + sizeof(file), sizeof(info));
        EXPECT_EQ(file.bfSize, bytes.size()) << n;
        EXPECT_EQ(info.biSize, sizeof(BITMAPINFOHEADER)) << n;
        EXPECT_EQ(info.biWidth, 64) << n;
        EXPECT_EQ(info.biHeight, 32) << n;
        EXPECT_EQ(info.biBitCount, 8) << n;
        EXPECT_EQ(file.bfOffBits, sizeof(file) + sizeof(info) + 256 * 4) << n;
    }
    EXPECT_EQ(CountOf(Log(), "IPersistStreamInit::Save "), 0) << "no records";
}

TEST_F(KelvarinEngineAnalyzer, ANameThatWouldLeaveTheSaveFolderIsRefused) {
    HWND main = OpenEngineAnalyzer();
    ASSERT_NE(main, nullptr);
    RunScript("begin\nbitmap ..\\evil.bmp\nbitmap 2.bmp\nend 0\n");
    HWND add = WaitForWindowTitled(m_program, "Add Record", kWaitMs);
    ASSERT_NE(add, nullptr);
    ::PostMessageA(::GetDlgItem(add, kSaveImages), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(::GetDlgItem(add, IDOK)); }, kWaitMs));
    Click(add, kAddAll);
    HWND box = nullptr;
    // The Add Record dialog may still be found as the message box while it closes, so the wait
    // goes on until a different, visible window turns up.
    ASSERT_TRUE(WaitUntil(
        [&] {
            box = m_program.WaitForMessageBox(100);
            return box && box != add && ::IsWindowVisible(box);
        },
        kWaitMs));
    EXPECT_NE(DialogText(box).find("cannot be used as a file name"), std::string::npos)
        << DialogText(box);
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return LogHas("event OnAllUploadsComplete 1"); }, kWaitMs));
    EXPECT_EQ(CountOf(Log(), "ICommunicationControl::CancelUpload"), 1);
    // Both places are checked: the parent folder the name points to, and the save folder, where
    // the file would land if just the path part were dropped.
    EXPECT_EQ(::GetFileAttributesA((m_folder + "/../evil.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetFileAttributesA((m_folder + "/evil.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(KelvarinEngineAnalyzer, YesToAllOnAReadOnlyFileAlsoCoversLaterOrdinaryFiles) {
    Existing("1.bmp", 512, true);
    Existing("2.bmp", 2048, false);
    HWND main = OpenEngineAnalyzer();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(SaveAllThree(), nullptr);
    HWND ask = WaitForReplaceQuestion();
    ASSERT_NE(ask, nullptr);
    EXPECT_NE(
        ItemText(ask, kReplaceMessage).find("already contains a read-only file called '1.bmp'"),
        std::string::npos)
        << ItemText(ask, kReplaceMessage);
    // Below 1024 the size is shown in bytes; the 2048-byte file of the next test shows as "2.0KB".
    EXPECT_EQ(ItemText(ask, kReplaceSize), "512 Bytes");
    EXPECT_FALSE(ItemText(ask, kReplaceDate).empty()) << "the local date and time";
    Click(ask, kYesToAll);
    HWND saved = WaitForWindowTitled(m_program, "Engine Analyzer", kWaitMs);
    ASSERT_NE(saved, nullptr) << "no second question; every image saved";
    Click(saved, IDOK);
    for (const char* n : {"1.bmp", "2.bmp", "3.bmp"})
        EXPECT_EQ(ReadText(m_folder + "/" + n).substr(0, 2), "BM") << n;
}

TEST_F(KelvarinEngineAnalyzer, YesToAllOnAnOrdinaryFileStillAsksForReadOnlyOnesAndNoKeepsIt) {
    Existing("1.bmp", 2048, false);
    Existing("2.bmp", 512, true);
    HWND main = OpenEngineAnalyzer();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(SaveAllThree(), nullptr);
    HWND ask = WaitForReplaceQuestion();
    ASSERT_NE(ask, nullptr);
    EXPECT_NE(ItemText(ask, kReplaceMessage).find("already contains a file called '1.bmp'"),
              std::string::npos)
        << ItemText(ask, kReplaceMessage);
    EXPECT_EQ(ItemText(ask, kReplaceSize), "2.0KB");
    Click(ask, kYesToAll);
    HWND again = nullptr;
    // The answer to the first question was only posted, so that dialog may be found once more; the
    // wait accepts a question only when it names 2.bmp.
    ASSERT_TRUE(WaitUntil(
        [&] {
            again = WaitForReplaceQuestion();
            return again && ItemText(again, kReplaceMessage).find("'2.bmp'") != std::string::npos;
        },
        kWaitMs))
        << "the read-only file is asked about";
    Click(again, IDNO);
    HWND box = nullptr;
    // Matching the text skips any other dialog still on its way out, such as the question just
    // answered with No.
    ASSERT_TRUE(WaitUntil(
        [&] {
            box = m_program.WaitForMessageBox(100);
            return box && DialogText(box).find("Some selected images were not saved.") !=
                              std::string::npos;
        },
        kWaitMs));
    CloseMessageBox(box);
    // All 512 filler bytes are still there, while 3.bmp below was written: No skips one file and
    // lets the series go on.
    EXPECT_EQ(ReadText(m_folder + "/2.bmp"), std::string(512, 'x')) << "No kept the file";
    EXPECT_EQ(ReadText(m_folder + "/1.bmp").substr(0, 2), "BM");
    EXPECT_EQ(ReadText(m_folder + "/3.bmp").substr(0, 2), "BM");
}

} // namespace
