// Kelvarin.exe under Xvfb over the LedgerPlus stand-in: an RO opened from
// the browse list becomes a shop-management document titled by its RO with
// the five tabs; Save writes "<shop directory><RO number>.evn" as document
// type 3 and points the RO's entry of "AG_Crossref.bin" at it; the RO opens
// again from that file on its saved tab; an existing file of the RO is only
// overwritten when the user agrees.
#include "AshgroveROProgram.h"

#include "kvtesting/Artifacts.h"

#include <objbase.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <sstream>

namespace {

using namespace kvtest;
using namespace kvashgrove;

constexpr UINT kOpenRO = 32862;
constexpr UINT kFileSave = 57603;
constexpr UINT kRefresh = 62561;
constexpr UINT kMemo = 133;
constexpr UINT kPrintOnRO = 32876;
constexpr UINT kModifyVehicle = 32864;
constexpr int kOdometerOut = 1204;
constexpr int kModifyVehicleOK = 212;
constexpr int kMakeList = 206, kModelList = 208, kBodyStyleList = 214, kEngineList = 210;
constexpr UINT kDeleteRow = 32790;
constexpr UINT kPartnerRefresh = 1168;
constexpr UINT kInsertLast = 32818;
constexpr int kRowEditor = 1054;
constexpr int kBrowseList = 1163;
constexpr int kNo = IDNO;
const char kHistoryKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\History";
const char kTrailer[] = "Kelvarin2.0, Lang = English";

std::string NoteLine(int id, const std::string& text, int print) {
    return "  line = 5||||||||||||" + text + "|" + std::to_string(id) + "|" +
           std::to_string(print) + "\n";
}

const std::string kShop = "technician 7 3 Pat|Miller\n"
                          "ro 1 5001 2\n"
                          "  customer = Ann Fox|Fox|Ann|1 Oak St|Springfield|IL|62701|555||ann@x\n"
                          "  vehicle = 2004|Ford|Focus|2.0L||U-1|ABC123|1FT000001|Sedan|\n"
                          "  vehicleids = 5000 1 10 100 0 200 300\n"
                          "  odometer = 81200 81210\n"
                          "  technicians = 7\n" +
                          NoteLine(1, "Check brakes", 1) + NoteLine(2, "Customer waits", 0) +
                          "  line = 9|||||||||||Grinding noise||0|0\n";

const std::string kCatalogue = "year 1 2004\n"
                               "make 1 10 Ford\n"
                               "model 1 10 100 0 Focus\n"
                               "body 1 10 100 200 Sedan\n"
                               "engine 1 10 100 200 300 2.0L\n";

// The texts of a tab control in the program's process.
std::vector<std::string> TabTexts(HWND tabs) {
    std::vector<std::string> texts;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(tabs, &pid);
    HANDLE process =
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return texts;
    struct Block {
        TCITEMA item;
        char text[256];
    };
    if (auto* remote = static_cast<Block*>(
            ::VirtualAllocEx(process, nullptr, sizeof(Block), MEM_COMMIT, PAGE_READWRITE))) {
        const LRESULT count = ::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            Block block{};
            block.item.mask = TCIF_TEXT;
            block.item.pszText = remote->text;
            block.item.cchTextMax = sizeof block.text;
            SIZE_T n = 0;
            if (!::WriteProcessMemory(process, remote, &block, sizeof block, &n))
                break;
            ::SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(remote));
            if (!::ReadProcessMemory(process, remote, &block, sizeof block, &n))
                break;
            block.text[sizeof block.text - 1] = 0;
            texts.emplace_back(block.text);
        }
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return texts;
}

class AshgroveDocumentProgram : public AshgroveBrowserProgram {
protected:
    void SetUp() override {
        AshgroveBrowserProgram::SetUp();
        m_history = std::make_unique<KeySnapshot>(std::string("HKEY_CURRENT_USER\\") + kHistoryKey);
        m_folder = std::string(KELVARIN_TEST_TMP) + "/shop-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ::CreateDirectoryA(::WindowsPath(m_folder).c_str(), nullptr);
        // Files of an earlier run go; a program of that run may still be
        // letting them go.
        for (const char* name : {"5001.evn", "AG_Crossref.bin"}) {
            const std::string file = ::WindowsPath(m_folder) + "\\" + name;
            WaitUntil([&] { return ::DeleteFileA(file.c_str()) || !Visible(file); }, 10000);
        }
        SetString(HKEY_CURRENT_USER, kHistoryKey, "SaveDir", ::WindowsPath(m_folder));
        ::CoInitialize(nullptr);
    }
    void TearDown() override {
        AshgroveBrowserProgram::TearDown();
        m_history.reset();
        ::CoUninitialize();
    }
    std::string ShopFile(const char* name) const { return ::WindowsPath(m_folder) + "\\" + name; }

    // Starts the program (unless it runs) and opens the browser; its browse
    // list once it lists the scenario's ROs.
    HWND BrowseList() {
        if (!m_main) {
            if (!program.Start())
                return nullptr;
            m_main = program.WaitForMainWindow(kStartMs);
            if (!m_main)
                return nullptr;
        }
        ::PostMessageA(m_main, WM_COMMAND, kAshgroveROList, 0);
        HWND list = nullptr;
        WaitUntil([&] {
            for (HWND w : ChildrenOfClass(m_main, "SysListView32"))
                if (::GetDlgCtrlID(w) == kBrowseList && ::IsWindowVisible(w) &&
                    ::SendMessageA(w, LVM_GETITEMCOUNT, 0, 0) > 0)
                    list = w;
            return list != nullptr;
        });
        return list;
    }
    // The browse list's first RO opened, as the Open command does.
    static void OpenFirstRow(HWND list) {
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendWithBuffer(list, LVM_SETITEMSTATE, 0, &item, sizeof item);
        ::PostMessageA(::GetParent(list), WM_COMMAND, kOpenRO, 0);
    }
    HWND OpenFirstRO() {
        HWND list = BrowseList();
        if (!list)
            return nullptr;
        OpenFirstRow(list);
        HWND document = WaitForDocument("5001");
        // The frame's commands go to it once it is the active document.
        if (document && !WaitUntil([&] { return ActiveDocument() == document; }))
            return nullptr;
        return document;
    }
    // The RO's entry in the cross-reference file, empty while there is none.
    std::string CrossRefEntry() const {
        const std::string entries = StreamText(ShopFile("AG_Crossref.bin"), L"ROBrowser");
        std::smatch entry;
        if (!std::regex_search(entries, entry,
                               std::regex("RONumber=\"5001\"[\\s\\S]*?</RepairOrder>")))
            return std::string();
        return entry.str();
    }
    // Saves the document and waits for its file and its cross-reference entry.
    bool Save() {
        ::PostMessageA(m_main, WM_COMMAND, kFileSave, 0);
        return WaitUntil([&] { return Visible(ShopFile("5001.evn")) && !CrossRefEntry().empty(); });
    }
    // The RO viewer's shown section windows, top to bottom.
    static std::vector<HWND> SectionWindows(HWND tabs) {
        std::vector<std::pair<LONG, HWND>> shown;
        HWND viewer = ::GetWindow(tabs, GW_CHILD);
        for (; viewer && !::IsWindowVisible(viewer); viewer = ::GetWindow(viewer, GW_HWNDNEXT))
            ;
        for (HWND s = viewer ? ::GetWindow(viewer, GW_CHILD) : nullptr; s;
             s = ::GetWindow(s, GW_HWNDNEXT)) {
            char name[16] = {};
            ::GetClassNameA(s, name, sizeof name);
            RECT rect{};
            if (std::string(name) == "#32770" && ::IsWindowVisible(s) && ::GetWindowRect(s, &rect))
                shown.emplace_back(rect.top, s);
        }
        std::sort(shown.begin(), shown.end());
        std::vector<HWND> windows;
        for (const auto& [top, wnd] : shown)
            windows.push_back(wnd);
        return windows;
    }
    // Closes the program's message boxes; how many there were.
    int CloseMessageBoxes() {
        int closed = 0;
        while (HWND box = program.WaitForMessageBox(3000)) {
            if (::GetDlgItem(box, kOdometerOut))
                break;
            CloseMessageBox(box);
            WaitUntil([&] { return !::IsWindow(box); });
            ++closed;
        }
        return closed;
    }
    std::vector<std::string> LogLines(const std::string& prefix) {
        std::vector<std::string> lines;
        std::istringstream in(ReadAll(m_log));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line.substr(prefix.size()));
        }
        return lines;
    }
    // What the program shows when a wait failed.
    std::string Diagnosis() const {
        std::string text = "active: " + WindowText(ActiveDocument());
        if (HWND box = program.WaitForMessageBox(100))
            text += "; box: " + DialogText(box);
        text += Visible(ShopFile("5001.evn")) ? "; file saved" : "; no file";
        text += Visible(ShopFile("AG_Crossref.bin")) ? "; cross-reference file" : "";
        return text + "; entry: " + CrossRefEntry();
    }
    HWND ActiveDocument() const {
        for (HWND client : ChildrenOfClass(m_main, "MDIClient"))
            return reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        return nullptr;
    }
    int DocumentsTitled(const char* title) const {
        int n = 0;
        for (HWND child : MdiChildren(m_main))
            n += WindowText(child).find(title) != std::string::npos ? 1 : 0;
        return n;
    }
    HWND WaitForDocument(const char* title) {
        HWND found = nullptr;
        WaitUntil([&] {
            for (HWND child : MdiChildren(m_main))
                if (::IsWindowVisible(child) &&
                    WindowText(child).find(title) != std::string::npos &&
                    DescendantOfClass(child, "SysTabControl32"))
                    found = child;
            return found != nullptr;
        });
        return found;
    }
    // A click on a tab, as the user chooses it.
    static void ClickTab(HWND tabs, int index) {
        RECT rect{};
        SendWithBuffer(tabs, TCM_GETITEMRECT, index, &rect, sizeof rect);
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ::PostMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(tabs, WM_LBUTTONUP, 0, at);
    }
    // Whether a shown tool bar offers the command, and enabled.
    bool ShownButton(UINT command, bool* enabled = nullptr) const {
        for (HWND bar : ChildrenOfClass(m_main, "ToolbarWindow32"))
            if (::IsWindowVisible(bar) && ::SendMessageA(bar, TB_COMMANDTOINDEX, command, 0) >= 0) {
                if (enabled)
                    *enabled = ::SendMessageA(bar, TB_ISBUTTONENABLED, command, 0) != 0;
                return true;
            }
        return false;
    }
    static FILETIME WrittenAt(const std::string& path) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
        return data.ftLastWriteTime;
    }
    bool Visible(const std::string& path) const {
        return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    HWND m_main = nullptr;
    std::string m_folder;
    std::unique_ptr<KeySnapshot> m_history;
};

TEST_F(AshgroveDocumentProgram, AnROOpensAsItsDocumentAndSavesUnderItsNumberWithTheCrossReference) {
    Scenario(kShop);
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    const std::vector<std::string> expected = {"RO Viewer", "Diagnostics", "Parts And Labor",
                                               "Service Information", "Vehicle History"};
    EXPECT_EQ(TabTexts(tabs), expected);
    // The RO viewer shows the nine sections, one under another.
    EXPECT_TRUE(WaitUntil([&] { return SectionWindows(tabs).size() == 9; }, 10000))
        << SectionWindows(tabs).size() << " sections shown";
    // Painted before the picture is taken.
    ::RedrawWindow(m_main, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::SendMessageA(m_main, WM_NULL, 0, 0);
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_agdoc_opened.bmp")));

    // The tool bar set follows the page; Refresh only on the RO viewer,
    // parts and labor and vehicle history.
    const bool refreshes[] = {true, false, true, false, true};
    for (int tab = 0; tab < 5; ++tab) {
        ClickTab(tabs, tab);
        auto shown = [&] {
            bool enabled = false;
            const bool refresh = ShownButton(kRefresh, &enabled) && enabled;
            return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == tab && refresh == refreshes[tab] &&
                   ShownButton(kMemo) == (tab == 1);
        };
        EXPECT_TRUE(WaitUntil(shown, 10000)) << "tab " << tab;
    }
    // The vehicle history tab is the history page: its header with the ten
    // columns over the page the RO's visits are drawn on.
    ClickTab(tabs, 4);
    HWND historyHeader = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (HWND h : ChildrenOfClass(tabs, "SysHeader32"))
                if (::IsWindowVisible(h) && ::SendMessageA(h, HDM_GETITEMCOUNT, 0, 0) == 10)
                    historyHeader = h;
            return historyHeader != nullptr;
        },
        10000))
        << "no history header of ten columns on the vehicle history tab";
    // Its visits were read for the document's RO (handle 1) once the
    // document had it.
    const std::vector<std::string> historyReads = LogLines("detail 29 ");
    EXPECT_NE(std::find(historyReads.begin(), historyReads.end(), "1"), historyReads.end())
        << ReadAll(m_log);
    ::RedrawWindow(m_main, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::SendMessageA(m_main, WM_NULL, 0, 0);
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_agdoc_history.bmp")));

    ASSERT_TRUE(Save()) << Diagnosis();
    const std::string path = ShopFile("5001.evn");
    // The trailer closes the file.
    ASSERT_TRUE(WaitUntil([&] {
        const std::string bytes = ReadAll(m_folder + "/5001.evn");
        return bytes.size() > sizeof kTrailer && bytes.compare(bytes.size() - (sizeof kTrailer - 1),
                                                               std::string::npos, kTrailer) == 0;
    }));
    ASSERT_TRUE(WaitUntil([&] { return WindowText(document).find("5001") != std::string::npos; }));
    const std::string text = CrossRefEntry();
    EXPECT_NE(text.find("<FilePath>" + path + "</FilePath>"), std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(
        text, std::regex("<LastUpdateTime>\\d\\d/\\d\\d/\\d{4}  \\d\\d:\\d\\d</LastUpdateTime>")))
        << text;
    // Nothing was changed, so nothing went back to the partner.
    EXPECT_EQ(ReadAll(m_log).find("detail 28"), std::string::npos);

    // Closed and opened again, the RO comes from its file on the tab it was
    // saved on.
    ::PostMessageA(document, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(document); }));
    // Its header says Ashgrove document (readable once the document let
    // the file go).
    std::string header;
    ASSERT_TRUE(WaitUntil([&] {
        header = StreamText(path, L"StorageHeader");
        return !header.empty();
    }));
    EXPECT_TRUE(std::regex_search(header, std::regex("DocType=\"3\""))) << header;
    // The sections in their order, RO Notes expanded and Customer,
    // Technician and Shop Info collapsed.
    const std::string sections = StreamText(path, L"ROBrowser");
    std::vector<std::pair<std::string, std::string>> stored;
    const std::regex section("ROWType=\"(\\d+)\"[\\s\\S]*?<ExpandedState>([^<]*)<");
    for (std::sregex_iterator at(sections.begin(), sections.end(), section), end; at != end; ++at)
        stored.emplace_back((*at)[1], (*at)[2]);
    ASSERT_EQ(stored.size(), 9u) << sections;
    const char* const types[] = {"2", "0", "3", "6", "1", "5", "4", "7", "8"};
    const bool expanded[] = {true, true, true, true, false, false, false, true, true};
    for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].first, types[i]) << "section " << i;
        EXPECT_EQ(stored[i].second == stored[0].second, expanded[i]) << "section " << i;
    }
    document = OpenFirstRO();
    ASSERT_NE(document, nullptr);
    tabs = DescendantOfClass(document, "SysTabControl32");
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == 4; }));
    EXPECT_NE(WindowText(document).find("5001"), std::string::npos) << WindowText(document);
}

TEST_F(AshgroveDocumentProgram, AnExistingFileOfTheROIsKeptWhenTheUserSaysNo) {
    Scenario(kShop);
    const std::string path = ShopFile("5001.evn");
    ::WriteFileBytes(m_folder + "/5001.evn", "someone else's file");
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    ::PostMessageA(m_main, WM_COMMAND, kFileSave, 0);
    HWND box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr);
    const std::string question = DialogText(box);
    EXPECT_NE(question.find("A diagnostic file already exists for this RO. Do you want to "
                            "overwrite the existing file?\n" +
                            path),
              std::string::npos)
        << question;
    HWND no = ::GetDlgItem(box, kNo);
    ASSERT_NE(no, nullptr) << "the question offers Yes and No";
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(kNo, BN_CLICKED), reinterpret_cast<LPARAM>(no));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    // Nothing was written, and no cross-reference entry points anywhere (the
    // browser keeps the shared file itself, without an entry for this RO).
    EXPECT_EQ(ReadAll(m_folder + "/5001.evn"), "someone else's file");
    EXPECT_EQ(CrossRefEntry(), "");
}

// A removed and an added note go to the partner with the save, the removed
// one first; the refresh that follows brings the partner's ids, so the next
// save writes nothing again.
TEST_F(AshgroveDocumentProgram, SavingWritesRemovedThenNewNotesAndTheRefreshBringsTheirIds) {
    Scenario(kShop);
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    ASSERT_TRUE(WaitUntil([&] { return SectionWindows(tabs).size() == 9; }));
    HWND notes = SectionWindows(tabs)[3];
    // The current row is the last note.
    ::PostMessageA(notes, WM_COMMAND, kDeleteRow, 0);
    ::PostMessageA(notes, WM_COMMAND, kInsertLast, 0);
    HWND editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        editor = ::GetDlgItem(notes, kRowEditor);
        return editor && ::IsWindowVisible(editor);
    }));
    // Typed, and ended with Enter.
    for (char c : std::string("Rotate tyres"))
        ::PostMessageA(editor, WM_CHAR, static_cast<unsigned char>(c), 0);
    ::PostMessageA(editor, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(editor); })) << "the edit did not end";
    ::DeleteFileA(m_log.c_str());
    ASSERT_TRUE(Save()) << Diagnosis();
    const std::vector<std::string> written = {"2,\"\",0", "0,\"Rotate tyres\",1"};
    ASSERT_TRUE(WaitUntil([&] { return LogLines("detail 28 ").size() >= 2; }));
    EXPECT_EQ(LogLines("detail 28 "), written);
    // The refresh posted after the write-back reads the RO's lines again.
    EXPECT_TRUE(WaitUntil([&] { return !LogLines("detail 7 ").empty(); }))
        << "no refresh after the write-back";
    EXPECT_TRUE(WaitUntil([&] { return program.WaitForMessageBox(100) == nullptr; }));

    ::DeleteFileA(m_log.c_str());
    const FILETIME before = WrittenAt(ShopFile("5001.evn"));
    ::PostMessageA(m_main, WM_COMMAND, kFileSave, 0);
    ASSERT_TRUE(WaitUntil([&] {
        const FILETIME now = WrittenAt(ShopFile("5001.evn"));
        return ::CompareFileTime(&now, &before) != 0;
    })) << "the second save wrote no file";
    EXPECT_TRUE(LogLines("detail 28 ").empty()) << ReadAll(m_log);
}

// The note's "Print on Repair Order" goes to the partner at once; a write
// the partner refuses turns the tick back, so the next toggle asks for the
// same flag again.
TEST_F(AshgroveDocumentProgram, ThePrintToggleWritesTheNoteAndARefusedWriteTurnsItBack) {
    Scenario(kShop);
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    ASSERT_TRUE(WaitUntil([&] { return SectionWindows(tabs).size() == 9; }));
    // The toggle acts on the section's current row: the last note, not
    // printed so far.
    HWND notes = SectionWindows(tabs)[3];

    Scenario(kShop);
    ::PostMessageA(notes, WM_COMMAND, kPrintOnRO, 0);
    ASSERT_TRUE(WaitUntil([&] { return !LogLines("detail 28 ").empty(); }));
    EXPECT_EQ(LogLines("detail 28 "), std::vector<std::string>{"2,\"Customer waits\",1"});

    Scenario(kShop + "fault detail 28 0 0x80004005\n");
    ::PostMessageA(notes, WM_COMMAND, kPrintOnRO, 0);
    ASSERT_TRUE(WaitUntil([&] { return !LogLines("detail 28 ").empty(); }));
    EXPECT_EQ(LogLines("detail 28 "), std::vector<std::string>{"2,\"Customer waits\",0"});
    CloseMessageBoxes();

    Scenario(kShop);
    ::PostMessageA(notes, WM_COMMAND, kPrintOnRO, 0);
    ASSERT_TRUE(WaitUntil([&] { return !LogLines("detail 28 ").empty(); }));
    EXPECT_EQ(LogLines("detail 28 "), std::vector<std::string>{"2,\"Customer waits\",0"})
        << "the refused write left the tick changed";
}

// Modify Vehicle stores the new odometer reading and saves at once: the
// event file appears under the RO number and the vehicle goes back to the
// partner (slot 63).
TEST_F(AshgroveDocumentProgram, ModifyVehicleSavesAtOnceAndWritesTheVehicleBack) {
    Scenario(kShop + kCatalogue);
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    ASSERT_TRUE(WaitUntil([&] { return SectionWindows(tabs).size() == 9; }));
    ::PostMessageA(SectionWindows(tabs)[1], WM_COMMAND, kModifyVehicle, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        dialog = program.WaitForMessageBox(100);
        return dialog && ::GetDlgItem(dialog, kOdometerOut);
    }));
    ::SetDlgItemTextA(dialog, kOdometerOut, "81300");
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kModifyVehicleOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, kModifyVehicleOK)));
    ASSERT_TRUE(WaitUntil([&] { return Visible(ShopFile("5001.evn")); }))
        << "no save followed Modify Vehicle";
    ASSERT_TRUE(WaitUntil([&] { return !LogLines("ro 63 ").empty(); }));
    const std::vector<std::string> updates = LogLines("ro 63 ");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_NE(updates[0].find("81300"), std::string::npos) << updates[0];
}

// Closing the browser with an RO open asks first; once the user agreed the
// document closes itself with the browser.
TEST_F(AshgroveDocumentProgram, ClosingTheBrowserClosesTheOpenDocumentOnceAgreed) {
    Scenario(kShop);
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND browser = nullptr;
    for (HWND child : MdiChildren(m_main))
        if (child != document && DescendantOfClass(child, "SysTreeView32"))
            browser = child;
    ASSERT_NE(browser, nullptr);
    ::PostMessageA(browser, WM_SYSCOMMAND, SC_CLOSE, 0);
    HWND box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(
        DialogText(box).find("Closing the RO Browser will also close associated RO documents."),
        std::string::npos)
        << DialogText(box);
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box, IDYES)));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(document) && !::IsWindow(browser); }));
    // Nothing was changed: nothing was asked or saved.
    EXPECT_EQ(program.WaitForMessageBox(500), nullptr);
    EXPECT_FALSE(Visible(ShopFile("5001.evn")));
}

// The periodic refresh finds the user busy: the document refreshes at its
// next activation, once.
TEST_F(AshgroveDocumentProgram, ABusyPeriodicRefreshRunsAtTheNextActivationOnce) {
    Scenario(kShop);
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND browser = nullptr;
    for (HWND child : MdiChildren(m_main))
        if (child != document && DescendantOfClass(child, "SysTreeView32"))
            browser = child;
    ASSERT_NE(browser, nullptr);
    HWND client = ::GetParent(document);
    auto activate = [&](HWND child) {
        ::SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        return ActiveDocument() == child;
    };
    auto lineReads = [&] { return LogLines("detail 7 ").size(); };
    ASSERT_TRUE(WaitUntil([&] { return ActiveDocument() == document; }));

    Scenario(kShop);
    ::SendMessageA(m_main, kPartnerRefresh, 0, 0);
    EXPECT_EQ(lineReads(), 0u) << "refreshed while the user was busy";
    ASSERT_TRUE(activate(browser));
    ASSERT_TRUE(activate(document));
    EXPECT_TRUE(WaitUntil([&] { return lineReads() > 0; })) << "no refresh at the activation";

    Scenario(kShop);
    ASSERT_TRUE(activate(browser));
    ASSERT_TRUE(activate(document));
    ::SendMessageA(m_main, WM_NULL, 0, 0);
    EXPECT_EQ(lineReads(), 0u) << "the pending refresh ran twice";
}

// An RO whose event file is already open from disk brings that document
// forward; no second, empty document of the same file appears.
TEST_F(AshgroveDocumentProgram, AnROWhoseFileIsOpenFromDiskBringsThatDocumentForward) {
    // The file opened from disk has its vehicle checked against the catalogue.
    Scenario(kShop + kCatalogue);
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    ASSERT_TRUE(Save()) << Diagnosis();
    const std::string saved = ReadAll(m_folder + "/5001.evn");
    program.Kill();
    m_main = nullptr;

    ASSERT_TRUE(program.Start("\"" + ShopFile("5001.evn") + "\""));
    m_main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(m_main, nullptr);
    HWND opened = WaitForDocument("5001");
    ASSERT_NE(opened, nullptr) << "the file did not open from the command line";
    HWND list = BrowseList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ActiveDocument() != opened; }));
    OpenFirstRow(list);
    // The browser says why the RO does not open as its own document, then
    // brings the one from disk forward.
    HWND box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(DialogText(box).find("A file using the same RO number was opened manually."),
              std::string::npos)
        << DialogText(box);
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return ActiveDocument() == opened; }));
    EXPECT_EQ(DocumentsTitled("5001"), 1);
    EXPECT_EQ(ReadAll(m_folder + "/5001.evn"), saved);
}

// The vehicle's three visits on the history tab: bands alternating in date
// order, one line each while collapsed; the first visit's plus shows all
// its lines. Screenshots of both.
TEST_F(AshgroveDocumentProgram, TheHistoryTabShowsTheVehiclesVisitsInBandsAndExpandsOne) {
    const std::string visits =
        "history 1 5001^03/05/2024^81200^1^Replace front pads^^^^^1.5^Pat Miller\n"
        "history 1 5001^03/05/2024^81200^0^Brake pads front^BP-100^1^P^Acme\n"
        "history 1 4990^11/02/2023^76000^1^Oil change^^^^^0.5^Pat Miller\n"
        "history 1 4990^11/02/2023^76000^5^Checked fluids\\nall levels good\n"
        "history 1 4800^06/15/2023^70000^0^Wiper blades^WB-20^2^^Wipe\n"
        "history 1 4800^06/15/2023^70000^1^Inspection^^^^^0.3^Pat Miller\n"
        "history 1 4800^06/15/2023^70000^6^Wipers worn\n";
    Scenario(kShop + visits);
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    ClickTab(tabs, 4);
    HWND header = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND h : ChildrenOfClass(tabs, "SysHeader32"))
                if (::IsWindowVisible(h) && ::SendMessageA(h, HDM_GETITEMCOUNT, 0, 0) == 10)
                    header = h;
            return header != nullptr;
        },
        10000))
        << "no history header of ten columns on the fifth tab";
    HWND page = ::GetParent(header);
    ::RedrawWindow(m_main, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::SendMessageA(m_main, WM_NULL, 0, 0);
    auto colourAt = [](POINT at) {
        HDC screen = ::GetDC(nullptr);
        const COLORREF colour = ::GetPixel(screen, at.x, at.y);
        ::ReleaseDC(nullptr, screen);
        return colour;
    };
    RECT client{}, headerRect{};
    ::GetClientRect(page, &client);
    ::GetWindowRect(header, &headerRect);
    POINT right{client.right - 20, 0};
    ::ClientToScreen(page, &right);
    // One line a visit, at least 19 pixels: the three visits' bands at 4,
    // 4 + 19 and 4 + 38 pixels below the header, the first and third alike.
    auto band = [&](int visit) {
        return colourAt(POINT{right.x, headerRect.bottom + 4 + 21 * visit});
    };
    constexpr COLORREF kShaded = RGB(226, 226, 233), kWhite = RGB(255, 255, 255);
    EXPECT_TRUE(WaitUntil([&] { return band(0) != band(1); }, 10000))
        << std::hex << band(0) << " " << band(1);
    EXPECT_EQ(band(0), band(2));
    EXPECT_TRUE((band(0) == kShaded && band(1) == kWhite) ||
                (band(0) == kWhite && band(1) == kShaded))
        << std::hex << band(0) << " " << band(1);
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_agdoc_history_collapsed.bmp")));
    // The oldest visit first; its plus in column 0 just below the header.
    const COLORREF first = band(0);
    POINT plus{headerRect.left + 12, headerRect.bottom + 9};
    ::ScreenToClient(page, &plus);
    ::PostMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(plus.x, plus.y));
    ::PostMessageA(page, WM_LBUTTONUP, 0, MAKELPARAM(plus.x, plus.y));
    EXPECT_TRUE(WaitUntil([&] { return band(1) == first; }, 10000))
        << "the first visit did not grow over its lines";
    ::RedrawWindow(m_main, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::SendMessageA(m_main, WM_NULL, 0, 0);
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_agdoc_history_expanded.bmp")));
}

// The service-information tab over the repair-information viewer stand-in
// (registered into the prefix like every component); its calls are read
// from its log.
class AshgroveServiceInfoProgram : public AshgroveDocumentProgram {
protected:
    void SetUp() override {
        AshgroveDocumentProgram::SetUp();
        m_viewerKey = std::make_unique<KeySnapshot>(kViewerKey);
        std::remove(m_viewerLog.c_str());
        WriteString(kViewerKey, "Log", ::WindowsPath(m_viewerLog));
    }
    void TearDown() override {
        AshgroveDocumentProgram::TearDown();
        m_viewerKey.reset();
    }
    // The viewer's creations and calls ("created", "7 2004,...", ...), from
    // the first one on.
    std::vector<std::string> ViewerCalls(size_t first = 0) const {
        std::vector<std::string> calls;
        std::istringstream in(ReadAll(m_viewerLog));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("viewer ", 0) == 0)
                calls.push_back(line.substr(7));
        }
        calls.erase(calls.begin(), calls.begin() + std::min(first, calls.size()));
        return calls;
    }
    bool Called(const std::string& call, size_t first = 0) const {
        const std::vector<std::string> calls = ViewerCalls(first);
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Calls of one slot ("7", "11", "12").
    size_t SlotCalls(const std::string& slot, size_t first = 0) const {
        const std::vector<std::string> calls = ViewerCalls(first);
        return std::count_if(calls.begin(), calls.end(),
                             [&](const std::string& c) { return c.rfind(slot + " ", 0) == 0; });
    }
    std::string ViewerLog() const { return "viewer calls:\n" + ReadAll(m_viewerLog); }
    // The shown host window of the viewer on the tabs' service page.
    static HWND ViewerHost(HWND tabs) {
        for (HWND page = ::GetWindow(tabs, GW_CHILD); page; page = ::GetWindow(page, GW_HWNDNEXT))
            if (::IsWindowVisible(page))
                for (HWND host : ChildrenOfClass(page, "AtlAxWin"))
                    if (::IsWindowVisible(host) && ::GetWindow(host, GW_CHILD))
                        return host;
        return nullptr;
    }
    // Whether the host fills its page and the control its host.
    static bool FillsItsPage(HWND host) {
        RECT page{}, at{}, inner{}, control{};
        ::GetClientRect(::GetParent(host), &page);
        ::GetWindowRect(host, &at);
        ::MapWindowPoints(nullptr, ::GetParent(host), reinterpret_cast<POINT*>(&at), 2);
        ::GetClientRect(host, &inner);
        HWND child = ::GetWindow(host, GW_CHILD);
        ::GetWindowRect(child, &control);
        ::MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&control), 2);
        return ::EqualRect(&page, &at) && ::EqualRect(&inner, &control) && page.right > 0;
    }
    // The RO's cross-reference entry once the program has written the file
    // after the action. The file is not opened while the program may be
    // writing it: a reader holding it then makes the program find the
    // shared file busy.
    std::string EntryWrittenBy(const std::function<void()>& action) {
        const std::string path = ShopFile("AG_Crossref.bin");
        const FILETIME before = WrittenAt(path);
        action();
        if (!WaitUntil([&] {
                const FILETIME now = WrittenAt(path);
                return ::CompareFileTime(&before, &now) != 0;
            }))
            return std::string();
        // Settled: unchanged for a while.
        for (FILETIME last = WrittenAt(path);;) {
            ::Sleep(300);
            const FILETIME now = WrittenAt(path);
            if (::CompareFileTime(&last, &now) == 0)
                break;
            last = now;
        }
        return CrossRefEntry();
    }
    std::string SavedEntry() {
        return EntryWrittenBy([&] { ::PostMessageA(m_main, WM_COMMAND, kFileSave, 0); });
    }
    static std::string Topic(const std::string& text) {
        return "<RepairTopic>" + text + "</RepairTopic>";
    }
    // Closes the document and opens the RO again from the browser.
    HWND Reopen(HWND document) {
        ::PostMessageA(document, WM_SYSCOMMAND, SC_CLOSE, 0);
        if (!WaitUntil([&] { return !::IsWindow(document); }))
            return nullptr;
        return OpenFirstRO();
    }

    static constexpr char kViewerKey[] =
        "HKEY_CURRENT_USER\\Software\\KelvarinTest\\AshgroveRIViewer";
    static constexpr char kLoaded[] = "7 2004,10,100,0,\"REPAIR\"";
    static constexpr char kState[] = "REPAIR;2004;10;100;0";
    std::unique_ptr<KeySnapshot> m_viewerKey;
    const std::string m_viewerLog = m_tmp + "/viewer-calls.log";
};

// The fourth tab hosts the viewer on the RO's vehicle (model before generic
// model, "REPAIR"), filling the page as the window changes size; saving
// keeps the viewer's state as the RO's cross-reference topic, and the RO
// opened again restores that view instead of loading the vehicle.
TEST_F(AshgroveServiceInfoProgram, TheServiceInformationTabShowsTheViewerAndReopensOnItsSavedView) {
    Scenario(kShop + kCatalogue);
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    ClickTab(tabs, 3);
    ASSERT_TRUE(WaitUntil([&] { return Called(kLoaded); })) << ViewerLog();
    HWND host = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (host = ViewerHost(tabs)) != nullptr; }));
    EXPECT_TRUE(WaitUntil([&] { return FillsItsPage(host); }));
    ::RedrawWindow(m_main, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::SendMessageA(m_main, WM_NULL, 0, 0);
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_agdoc_service_info.bmp")));

    // A smaller window: the viewer still fills the page.
    RECT before{};
    ::GetClientRect(::GetParent(host), &before);
    ::SendMessageA(::GetParent(document), WM_MDIRESTORE, reinterpret_cast<WPARAM>(document), 0);
    ::SetWindowPos(document, nullptr, 0, 0, 520, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitUntil([&] {
        RECT now{};
        ::GetClientRect(::GetParent(host), &now);
        return now.right != before.right && FillsItsPage(host);
    })) << "the viewer did not follow the page";
    EXPECT_EQ(SlotCalls("7"), 1u) << ViewerLog();

    // The save keeps slot 11's text as the RO's topic.
    const std::string entry = SavedEntry();
    EXPECT_NE(entry.find(Topic(kState)), std::string::npos) << entry << "\n" << Diagnosis();
    EXPECT_TRUE(Called("11 \"" + std::string(kState) + "\"")) << ViewerLog();

    // Opened again on the tab it was saved on: restored, not loaded.
    const size_t earlier = ViewerCalls().size();
    document = Reopen(document);
    ASSERT_NE(document, nullptr);
    tabs = DescendantOfClass(document, "SysTabControl32");
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == 3; }));
    ASSERT_TRUE(WaitUntil([&] { return Called("12 \"" + std::string(kState) + "\"", earlier); }))
        << ViewerLog();
    EXPECT_EQ(SlotCalls("7", earlier), 0u) << ViewerLog();
    EXPECT_TRUE(WaitUntil([&] { return ViewerHost(tabs) != nullptr; }));
}

// The RO's vehicle became another one: the viewer, already shown, loads it
// at the tab's next show.
TEST_F(AshgroveServiceInfoProgram, TheServiceInformationReloadsAChangedVehicleAtTheNextShow) {
    Scenario(kShop + kCatalogue);
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    ClickTab(tabs, 3);
    ASSERT_TRUE(WaitUntil([&] { return Called(kLoaded); })) << ViewerLog();
    ClickTab(tabs, 0);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == 0; }));
    // Another make and model on the partner's side, brought in by Refresh.
    std::string changed = kShop + kCatalogue;
    const std::string ids = "vehicleids = 5000 1 10 100 0 200 300";
    changed.replace(changed.find(ids), ids.size(), "vehicleids = 5000 1 11 110 0 200 300");
    Scenario(changed);
    ::PostMessageA(m_main, WM_COMMAND, kRefresh, 0);
    ASSERT_TRUE(WaitUntil([&] { return !LogLines("ro ").empty(); })) << "no refresh";
    ClickTab(tabs, 3);
    EXPECT_TRUE(WaitUntil([&] { return Called("7 2004,11,110,0,\"REPAIR\""); })) << ViewerLog();
    // The same viewer loaded it: the page made one, beside start-up's probe.
    const std::vector<std::string> calls = ViewerCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "created"), 2)
        << "the start-up probe's and the page's; " << ViewerLog();
}

// Another vehicle chosen in Modify Vehicle: the RO's saved view is
// forgotten with the save that follows, and the viewer loads the new
// vehicle at the tab's next show.
TEST_F(AshgroveServiceInfoProgram, AnotherVehicleChosenInModifyVehicleLoadsAtTheTabsNextShow) {
    Scenario(kShop + kCatalogue +
             "make 1 11 Mazda\nmodel 1 11 110 0 Protege\n"
             "body 1 11 110 210 Hatchback\nengine 1 11 110 210 310 1.8L\n");
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    ClickTab(tabs, 3);
    ASSERT_TRUE(WaitUntil([&] { return Called(kLoaded); })) << ViewerLog();
    ASSERT_NE(SavedEntry().find(Topic(kState)), std::string::npos) << Diagnosis();
    ClickTab(tabs, 0);
    ASSERT_TRUE(WaitUntil([&] { return SectionWindows(tabs).size() == 9; }));
    ::PostMessageA(SectionWindows(tabs)[1], WM_COMMAND, kModifyVehicle, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        dialog = program.WaitForMessageBox(100);
        return dialog && ::GetDlgItem(dialog, kOdometerOut);
    }));
    // Each list's last entry (the Mazda's), as a click chooses it.
    for (int id : {kMakeList, kModelList, kBodyStyleList, kEngineList}) {
        HWND list = ::GetDlgItem(dialog, id);
        ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0; }));
        ::SendMessageA(list, LB_SETCURSEL, ::SendMessageA(list, LB_GETCOUNT, 0, 0) - 1, 0);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list));
    }
    // The save at once writes the vehicle back and drops the old view.
    const std::string entry = EntryWrittenBy([&] {
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kModifyVehicleOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, kModifyVehicleOK)));
    });
    EXPECT_FALSE(LogLines("ro 63 ").empty()) << ReadAll(m_log);
    EXPECT_NE(entry.find(Topic("")), std::string::npos) << entry << "\n" << Diagnosis();
    ClickTab(tabs, 3);
    EXPECT_TRUE(WaitUntil([&] { return Called("7 2004,11,110,0,\"REPAIR\""); })) << ViewerLog();
    // The new vehicle's view is the one saved from now on.
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == 3; }));
    const std::string saved = SavedEntry();
    EXPECT_NE(saved.find(Topic("REPAIR;2004;11;110;0")), std::string::npos) << saved << "\n"
                                                                            << ViewerLog() << "\n"
                                                                            << Diagnosis();
}

// A topic in the shared cross-reference file longer than any viewer state
// is not handed to the viewer: the RO's vehicle is loaded instead.
TEST_F(AshgroveServiceInfoProgram, AnOverLongTopicOfTheCrossReferenceFileIsNotHandedToTheViewer) {
    const std::string topic(5000, 'x');
    WriteString(kViewerKey, "State11", topic);
    Scenario(kShop + kCatalogue);
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    ClickTab(DescendantOfClass(document, "SysTabControl32"), 3);
    ASSERT_TRUE(WaitUntil([&] { return Called(kLoaded); })) << ViewerLog();
    ASSERT_NE(SavedEntry().find(Topic(topic)), std::string::npos) << Diagnosis();
    const size_t earlier = ViewerCalls().size();
    ASSERT_NE(document = Reopen(document), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return Called(kLoaded, earlier); })) << ViewerLog();
    EXPECT_EQ(SlotCalls("12", earlier), 0u) << "the over-long topic reached the viewer";
}

// Without a viewer at start-up, every show of the tab says so and creates
// nothing; a viewer that lacks the interface is shown, loads nothing and
// saves no topic.
TEST_F(AshgroveServiceInfoProgram, TheServiceInformationWithoutAViewerOrWithoutItsInterface) {
    WriteDword(kViewerKey, "Interface", 0);
    Scenario(kShop + kCatalogue);
    HWND document = OpenFirstRO();
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    const std::string text =
        "In order to view service information within Plenmoor Pro, the Ashgrove RepairDesk "
        "application must be installed on this PC.  If you have purchased the RepairDesk "
        "application, install it on this PC and then restart Plenmoor Pro.";
    for (int show = 0; show < 2; ++show) {
        ClickTab(tabs, 3);
        HWND box = program.WaitForMessageBox(20000);
        ASSERT_NE(box, nullptr) << "show " << show;
        EXPECT_EQ(DialogText(box), text);
        CloseMessageBox(box);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
        ClickTab(tabs, 0);
        ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == 0; }));
    }
    // Only the start-up probe made one.
    EXPECT_EQ(ViewerCalls(), (std::vector<std::string>{"created without interface", "closed"}));
    EXPECT_EQ(ViewerHost(tabs), nullptr);
    program.Kill();
    m_main = nullptr;

    // Found at start-up, without the interface when the tab hosts it.
    std::remove(m_viewerLog.c_str());
    DeleteValue(HKEY_CURRENT_USER, "Software\\KelvarinTest\\AshgroveRIViewer", "Interface");
    ASSERT_TRUE(program.Start());
    ASSERT_NE(m_main = program.WaitForMainWindow(kStartMs), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Called("closed"); })) << ViewerLog();
    WriteDword(kViewerKey, "Interface", 0);
    document = OpenFirstRO();
    ASSERT_NE(document, nullptr);
    tabs = DescendantOfClass(document, "SysTabControl32");
    ClickTab(tabs, 3);
    EXPECT_TRUE(WaitUntil([&] { return ViewerHost(tabs) != nullptr; })) << ViewerLog();
    EXPECT_TRUE(Called("created without interface")) << ViewerLog();
    const std::string entry = SavedEntry();
    EXPECT_NE(entry.find(Topic("")), std::string::npos) << entry << "\n" << Diagnosis();
    EXPECT_EQ(SlotCalls("7") + SlotCalls("11") + SlotCalls("12"), 0u) << ViewerLog();
    EXPECT_EQ(program.WaitForMessageBox(500), nullptr) << DialogText(program.WaitForMessageBox(1));
}

} // namespace
