// The real Kelvarin.exe with the Corvel integration active over this run's
// Firebird server: an RO opened from the Corvel browser is a shop-management
// document with the RO viewer, diagnostics, parts and labor and vehicle
// history tabs, whose sections take no edit but DezaveDire and Tech Notes;
// Save writes "<shop directory><RO number>.evn" as document type 4 and points
// the RO's entry of "Corvel_Crossref.bin" at it, with no statement that
// writes to the partner; the RO opens again from that file; the vehicle
// history shows a labor text's first line collapsed and all of it expanded.
#include "CorvelPeer.h"
#include "KelvarinProcess.h"
#include "RegTestUtil.h"
#include "StoredUsers.h"

#include "kvtesting/Artifacts.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace kvcorveltest {
namespace {

constexpr DWORD kStartMs = 60000;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
constexpr char kHistoryKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\History";
constexpr char kShopKey[] = "Software\\Darnovel\\Kelvarin\\CORVEL_Plenmoor";
constexpr UINT kTallis = 654, kOpenRO = 32862, kFileSave = 57603, kInsertLast = 32818;
constexpr int kBrowseList = 1163, kGridId = 1035, kEditorId = 1054;
constexpr char kTaskTitle[] = "Task In Progress...";
constexpr char kTrailer[] = "Kelvarin2.0, Lang = English";
// The seed's RO whose labor text holds three lines, on a vehicle of three ROs.
constexpr char kRONumber[] = "32";
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";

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

// A stream of a compound file as text, read from a copy so that the program
// may replace the file meanwhile.
std::string StreamText(const std::string& path, const wchar_t* name) {
    std::string bytes;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char buffer[4096];
        DWORD read = 0;
        while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
            bytes.append(buffer, read);
        ::CloseHandle(file);
    }
    if (bytes.empty())
        return std::string();
    const std::string copy = path + ".test-copy";
    {
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::wstring wide(copy.begin(), copy.end());
    IStorage* storage = nullptr;
    if (FAILED(::StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr,
                                0, &storage)))
        return std::string();
    std::string text;
    IStream* stream = nullptr;
    if (SUCCEEDED(
            storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
        char buffer[4096];
        ULONG read = 0;
        while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0)
            text.append(buffer, read);
        stream->Release();
    }
    storage->Release();
    return text;
}

std::vector<HWND> MdiChildren(HWND main) {
    std::vector<HWND> children;
    for (HWND client : ChildrenOfClass(main, "MDIClient"))
        for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            children.push_back(c);
    return children;
}

bool Visible(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class CorvelDocumentProgram : public CorvelPeer {
protected:
    void SetUp() override {
        CorvelPeer::SetUp();
        m_snapshot = std::make_unique<kvtest::KeySnapshot>(kProduct);
        kvtest::DeleteTree(kvtest::kUsersKey);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Splash Page Enabled", 0);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable", 1);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected", 1);
        m_saveDir = SlotDir() + "\\cvdoc";
        ::CreateDirectoryA(m_saveDir.c_str(), nullptr);
        for (const std::string& name :
             {std::string(kRONumber) + ".evn", std::string("Corvel_Crossref.bin")}) {
            const std::string file = ShopFile(name);
            WaitUntil([&] { return ::DeleteFileA(file.c_str()) || !Visible(file); }, 10000);
        }
        SetString(HKEY_CURRENT_USER, kHistoryKey, "SaveDir", m_saveDir);
        // The browser lists every user's repair orders.
        DeleteValue(HKEY_LOCAL_MACHINE, kShopKey, "Last Selected TechID");
        ::CoInitialize(nullptr);
    }
    void TearDown() override {
        program.Kill();
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable");
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected");
        DeleteValue(HKEY_CURRENT_USER, kHistoryKey, "SaveDir");
        m_snapshot.reset();
        ::CoUninitialize();
        CorvelPeer::TearDown();
    }
    std::string ShopFile(const std::string& name) const { return m_saveDir + "\\" + name; }
    HWND TaskDialog() const {
        for (HWND w : program.TopLevelWindows())
            if (::IsWindowVisible(w) && WindowText(w) == kTaskTitle)
                return w;
        return nullptr;
    }
    // Starts the program (unless it runs), opens the browser and waits for
    // its list to hold the RO; the RO's row, -1 when it never came.
    int BrowseRow(HWND* list) {
        if (!m_main) {
            if (!program.Start())
                return -1;
            m_main = program.WaitForMainWindow(kStartMs);
            if (!m_main || !WaitUntil([&] { return HasToolbarButton(m_main, kTallis); }, 20000))
                return -1;
        }
        ::PostMessageA(m_main, WM_COMMAND, kTallis, 0);
        int row = -1;
        WaitUntil(
            [&] {
                *list = DescendantOfClass(m_main, "SysListView32", kBrowseList);
                if (!*list || !::IsWindowVisible(*list) || TaskDialog())
                    return false;
                // The newest first: the seed's low numbers come last.
                const int rows = static_cast<int>(::SendMessageA(*list, LVM_GETITEMCOUNT, 0, 0));
                for (int r = rows - 1; r >= 0 && row < 0; --r)
                    if (ListItemText(*list, r, 0) == kRONumber)
                        row = r;
                return row >= 0;
            },
            60000);
        return row;
    }
    // The RO opened from the browse list, as the Open command does; its
    // document's frame once it is the active one.
    HWND OpenRO() {
        HWND list = nullptr;
        const int row = BrowseRow(&list);
        if (row < 0)
            return nullptr;
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendWithBuffer(list, LVM_SETITEMSTATE, row, &item, sizeof item);
        ::PostMessageA(::GetParent(list), WM_COMMAND, kOpenRO, 0);
        HWND found = nullptr;
        WaitUntil([&] {
            for (HWND child : MdiChildren(m_main))
                if (::IsWindowVisible(child) &&
                    WindowText(child).find(kRONumber) != std::string::npos &&
                    DescendantOfClass(child, "SysTabControl32"))
                    found = child;
            return found && ActiveDocument() == found;
        });
        return found;
    }
    HWND ActiveDocument() const {
        for (HWND client : ChildrenOfClass(m_main, "MDIClient"))
            return reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        return nullptr;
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
    // A click on the first row's value cell, which opens the editor of a
    // section that takes edits.
    static void ClickFirstValue(HWND section) {
        HWND grid = ::GetDlgItem(section, kGridId);
        HWND cells = nullptr;
        for (HWND c = grid ? ::GetWindow(grid, GW_CHILD) : nullptr; c;
             c = ::GetWindow(c, GW_HWNDNEXT)) {
            char cls[32] = {};
            ::GetClassNameA(c, cls, sizeof(cls));
            if (std::string(cls) != "ComboBox")
                cells = c;
        }
        if (!cells)
            return;
        RECT client{};
        ::GetClientRect(cells, &client);
        const LPARAM at = MAKELPARAM(client.right - 40, 6);
        ::PostMessageA(cells, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(cells, WM_LBUTTONUP, 0, at);
    }
    static bool EditorShown(HWND section) {
        HWND editor = ::GetDlgItem(section, kEditorId);
        return editor && ::IsWindowVisible(editor);
    }
    static bool EndEdit(HWND section) {
        HWND editor = ::GetDlgItem(section, kEditorId);
        ::PostMessageA(editor, WM_KEYDOWN, VK_RETURN, 0);
        return WaitUntil([&] { return !EditorShown(section); });
    }
    // A click on a tab, as the user chooses it.
    static void ClickTab(HWND tabs, int index) {
        RECT rect{};
        SendWithBuffer(tabs, TCM_GETITEMRECT, index, &rect, sizeof rect);
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ::PostMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(tabs, WM_LBUTTONUP, 0, at);
    }
    void Repaint() const {
        ::RedrawWindow(m_main, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ::SendMessageA(m_main, WM_NULL, 0, 0);
    }
    // The RO's entry in the cross-reference file, empty while there is none.
    std::string CrossRefEntry() const {
        const std::string entries = StreamText(ShopFile("Corvel_Crossref.bin"), L"ROBrowser");
        std::smatch entry;
        if (!std::regex_search(
                entries, entry,
                std::regex(std::string("RONumber=\"") + kRONumber + "\"[\\s\\S]*?</RepairOrder>")))
            return std::string();
        return entry.str();
    }
    std::string Diagnosis() const {
        std::string text = "active: " + WindowText(ActiveDocument());
        if (HWND box = program.WaitForMessageBox(100))
            text += "; box: " + DialogText(box);
        text += Visible(ShopFile(std::string(kRONumber) + ".evn")) ? "; file saved" : "; no file";
        return text + "; entry: " + CrossRefEntry();
    }

    KelvarinProcess program;
    HWND m_main = nullptr;
    std::string m_saveDir;
    std::unique_ptr<kvtest::KeySnapshot> m_snapshot;
};

TEST_F(CorvelDocumentProgram,
       AnROOpensReadOnlyWithFourTabsAndSavesAsTypeFourWithItsCrossReference) {
    HWND document = OpenRO();
    ASSERT_NE(document, nullptr) << "the RO never opened; driver:\n" << DriverLog();
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    const std::vector<std::string> expected = {"RO Viewer", "Diagnostics", "Parts And Labor",
                                               "Vehicle History"};
    EXPECT_EQ(TabTexts(tabs), expected);
    ASSERT_TRUE(WaitUntil([&] { return SectionWindows(tabs).size() == 9; }, 10000))
        << SectionWindows(tabs).size() << " sections shown";
    Repaint();
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_corvel_document.bmp")));

    // DezaveDire and Tech Notes take a new row and its text; a click on a
    // value of either opens its editor.
    std::vector<HWND> sections = SectionWindows(tabs);
    for (size_t i : {7u, 8u}) {
        ::PostMessageA(sections[i], WM_COMMAND, kInsertLast, 0);
        ASSERT_TRUE(WaitUntil([&] { return EditorShown(sections[i]); })) << "section " << i;
        for (char c : std::string("Checked"))
            ::PostMessageA(::GetDlgItem(sections[i], kEditorId), WM_CHAR,
                           static_cast<unsigned char>(c), 0);
        ::PostMessageA(::GetDlgItem(sections[i], kEditorId), WM_KEYDOWN, VK_RETURN, 0);
        ASSERT_TRUE(WaitUntil([&] { return !EditorShown(sections[i]); })) << "section " << i;
    }
    // The partner's seven sections, RO Notes among them, open no editor: the
    // click on DezaveDire posted after each one opens its editor only once
    // the section's own click was handled.
    for (size_t i = 0; i < 7; ++i) {
        ClickFirstValue(sections[i]);
        ClickFirstValue(sections[7]);
        ASSERT_TRUE(WaitUntil([&] { return EditorShown(sections[7]); })) << "after section " << i;
        EXPECT_FALSE(EditorShown(sections[i])) << "section " << i << " took an edit";
        ASSERT_TRUE(EndEdit(sections[7]));
    }

    // Saved under its number in the shop directory: type 4 with its
    // trailer, and the RO's cross-reference entry points at it.
    const std::string path = ShopFile(std::string(kRONumber) + ".evn");
    const int writesBefore =
        DriverCalls("exec INSERT") + DriverCalls("exec UPDATE") + DriverCalls("exec DELETE");
    ::PostMessageA(m_main, WM_COMMAND, kFileSave, 0);
    ASSERT_TRUE(WaitUntil([&] { return Visible(path) && !CrossRefEntry().empty(); }))
        << Diagnosis();
    ASSERT_TRUE(WaitUntil([&] {
        const std::string bytes = ReadText(path);
        return bytes.size() > sizeof kTrailer && bytes.compare(bytes.size() - (sizeof kTrailer - 1),
                                                               std::string::npos, kTrailer) == 0;
    })) << "no trailer";
    const std::string entry = CrossRefEntry();
    EXPECT_NE(entry.find("<FilePath>" + path + "</FilePath>"), std::string::npos) << entry;
    EXPECT_TRUE(std::regex_search(
        entry, std::regex("<LastUpdateTime>\\d\\d/\\d\\d/\\d{4}  \\d\\d:\\d\\d</LastUpdateTime>")))
        << entry;
    // Nothing went to the partner's database.
    EXPECT_EQ(DriverCalls("exec INSERT") + DriverCalls("exec UPDATE") + DriverCalls("exec DELETE"),
              writesBefore)
        << DriverLog();
    for (const std::string& line : DriverLines("exec ")) {
        EXPECT_EQ(line.find("INSERT "), std::string::npos) << line;
        EXPECT_EQ(line.find("UPDATE "), std::string::npos) << line;
        EXPECT_EQ(line.find("DELETE "), std::string::npos) << line;
    }

    // Closed and opened again from the browser, the RO comes from its file.
    ::PostMessageA(document, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(document); })) << Diagnosis();
    std::string header;
    ASSERT_TRUE(WaitUntil([&] {
        header = StreamText(path, L"StorageHeader");
        return !header.empty();
    }));
    EXPECT_TRUE(std::regex_search(header, std::regex("DocType=\"4\""))) << header;
    // The technician's rows were stored with the file.
    EXPECT_NE(StreamText(path, L"ROBrowser").find("Checked"), std::string::npos);
    document = OpenRO();
    ASSERT_NE(document, nullptr) << Diagnosis();
    EXPECT_NE(WindowText(document).find(std::string(kRONumber) + ".evn"), std::string::npos)
        << WindowText(document);
    tabs = DescendantOfClass(document, "SysTabControl32");
    ASSERT_TRUE(WaitUntil([&] { return SectionWindows(tabs).size() == 9; }, 10000));
    const std::string shown = StreamText(path, L"ROBrowser");
    EXPECT_NE(shown.find("Checked"), std::string::npos);
}

TEST_F(CorvelDocumentProgram,
       TheVehicleHistoryShowsALaborTextsFirstLineCollapsedAndAllOfItExpanded) {
    HWND document = OpenRO();
    ASSERT_NE(document, nullptr) << "the RO never opened; driver:\n" << DriverLog();
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    ClickTab(tabs, 3);
    HWND header = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND h : ChildrenOfClass(tabs, "SysHeader32"))
                if (::IsWindowVisible(h) && ::SendMessageA(h, HDM_GETITEMCOUNT, 0, 0) == 10)
                    header = h;
            return header != nullptr;
        },
        10000))
        << "no history header of ten columns on the fourth tab";
    HWND page = ::GetParent(header);
    // The vehicle's visits were read for the document's RO.
    EXPECT_GE(DriverCalls("param 1 long 31"), 1) << DriverLog();
    Repaint();
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_corvel_history_collapsed.bmp")));
    // The visits lie in alternating bands, one line each while collapsed:
    // a point a line and a half below the header lies in the second visit's
    // band, and in the first one's once that visit shows all its lines.
    RECT client{}, headerRect{};
    ::GetClientRect(page, &client);
    ::GetWindowRect(header, &headerRect);
    POINT probe{client.right - 20, 0};
    ::ClientToScreen(page, &probe);
    probe.y = headerRect.bottom + 28;
    auto colourAt = [](POINT at) {
        HDC screen = ::GetDC(nullptr);
        const COLORREF colour = ::GetPixel(screen, at.x, at.y);
        ::ReleaseDC(nullptr, screen);
        return colour;
    };
    POINT firstBand{probe.x, headerRect.bottom + 4};
    const COLORREF first = colourAt(firstBand), second = colourAt(probe);
    ASSERT_NE(first, second) << "no second band a line and a half below the header";
    // The first visit's plus picture sits in column 0 just below the header.
    POINT at{headerRect.left + 12, headerRect.bottom + 9};
    ::ScreenToClient(page, &at);
    ::PostMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::PostMessageA(page, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(WaitUntil([&] { return colourAt(probe) == first; }))
        << "the first visit did not grow over its lines";
    Repaint();
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_corvel_history_expanded.bmp")));

    // Saved with this tab chosen, the RO opens again from its file on it.
    const std::string path = ShopFile(std::string(kRONumber) + ".evn");
    ::PostMessageA(m_main, WM_COMMAND, kFileSave, 0);
    ASSERT_TRUE(WaitUntil([&] { return Visible(path) && !CrossRefEntry().empty(); }))
        << Diagnosis();
    ::PostMessageA(document, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(document); })) << Diagnosis();
    document = OpenRO();
    ASSERT_NE(document, nullptr) << Diagnosis();
    tabs = DescendantOfClass(document, "SysTabControl32");
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == 3; }))
        << "reopened on tab " << ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
}

} // namespace
} // namespace kvcorveltest
