// The RO Viewer tab in the real Kelvarin.exe: a new event file shows its
// nine sections stacked in the document's order at the tab's width, and a
// value typed into a section is saved into the file (its editor still open
// when File > Save runs). A screenshot of the tab is kept.
#include "EventFileTestSupport.h"
#include "KelvarinProcess.h"
#include "kvtesting/Artifacts.h"

#include "documents/ClipboardTextReader.h"
#include "documents/EvnXmlReader.h"

#include <gtest/gtest.h>
#include <kvtesting/Artifacts.h>

#include <dlgs.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace evntest;

namespace {

constexpr DWORD kStartMs = 60000;
constexpr UINT kFileNew = 57600, kFileSave = 57603, kEditCopy = 57634, kEditPaste = 57637;
constexpr int kPageId = 157, kHeaderId = 1047, kGridId = 1035, kEditorId = 1054;
constexpr char kPreferences[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\";

// The text of another process's control (WM_GETTEXT, not the stored caption).
std::string Text(HWND wnd) {
    char text[1024] = {};
    ::SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text),
                          SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

std::string Artifact(const char* name) {
    return kvtest::ArtifactPath(name);
}

struct Section {
    HWND wnd;
    RECT rect; // in the tab's client coordinates
    std::string caption;
};

BOOL CALLBACK FindPage(HWND wnd, LPARAM param) {
    // The page's own window is empty: its sections are its host's children.
    if (::GetDlgCtrlID(wnd) != kPageId || ::GetWindow(wnd, GW_CHILD))
        return TRUE;
    *reinterpret_cast<HWND*>(param) = wnd;
    return FALSE;
}

HWND DescendantWithId157(HWND parent) {
    HWND found = nullptr;
    ::EnumChildWindows(parent, FindPage, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The RO Viewer tab: the parent of the page window 157 in the document.
HWND FindTab(HWND main) {
    HWND found = nullptr;
    for (HWND client : ChildrenOfClass(main, "MDIClient"))
        for (HWND frame = ::GetWindow(client, GW_CHILD); frame && !found;
             frame = ::GetWindow(frame, GW_HWNDNEXT))
            if (::IsWindowVisible(frame))
                if (HWND page = DescendantWithId157(frame))
                    found = ::GetParent(page);
    return found;
}

// The RO Viewer tabs of every document.
std::vector<HWND> AllTabs(HWND main) {
    std::vector<HWND> tabs;
    for (HWND client : ChildrenOfClass(main, "MDIClient"))
        for (HWND frame = ::GetWindow(client, GW_CHILD); frame;
             frame = ::GetWindow(frame, GW_HWNDNEXT))
            if (HWND page = DescendantWithId157(frame))
                tabs.push_back(::GetParent(page));
    return tabs;
}

std::vector<Section> SectionsOf(HWND tab) {
    std::vector<Section> sections;
    for (HWND c = ::GetWindow(tab, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (!::GetDlgItem(c, kGridId))
            continue;
        Section s{c, {}, WindowText(::GetDlgItem(c, kHeaderId))};
        ::GetWindowRect(c, &s.rect);
        ::MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&s.rect), 2);
        sections.push_back(s);
    }
    std::sort(sections.begin(), sections.end(),
              [](const Section& a, const Section& b) { return a.rect.top < b.rect.top; });
    return sections;
}

CROWInfoArray StoredSections(const std::string& path) {
    CEventStorage storage;
    CROWInfoArray sections;
    kvcom::com_ptr<IStream> stream;
    if (storage.Open(path.c_str(), false) &&
        storage.OpenFileStream(evnfile::kROBrowser, stream.put()))
        CEvnXmlReader().LoadROBrowserXml(stream.get(), sections);
    return sections;
}

class ROViewerProgram : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder() + "roviewer\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        for (const std::string& f : FilesIn(folder))
            ::DeleteFileA((folder + f).c_str());
        SetString(HKEY_CURRENT_USER, (std::string(kPreferences) + "History").c_str(), "SaveDir",
                  folder.substr(0, folder.size() - 1));
        SetDword(HKEY_CURRENT_USER, (std::string(kPreferences) + "Settings").c_str(),
                 "Setup Option Database Enable", 0);
    }
    void TearDown() override { program.Kill(); }

    // The tab of a new document, once its nine sections are there.
    HWND NewDocumentTab() {
        if (!program.Start())
            return nullptr;
        main = program.WaitForMainWindow(kStartMs);
        if (!main)
            return nullptr;
        ::PostMessageA(main, WM_COMMAND, kFileNew, 0);
        HWND tab = nullptr;
        WaitUntil([&] {
            tab = FindTab(main);
            return tab && ::IsWindowVisible(tab) && SectionsOf(tab).size() == 9;
        });
        return tab;
    }

    // Types text into the first row's value cell of a section: a click opens the editor.
    static void TypeIntoFirstRow(HWND section, const std::string& text) {
        HWND grid = ::GetDlgItem(section, kGridId);
        HWND editor = ::GetDlgItem(section, kEditorId);
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(editor, nullptr);
        HWND control = ::GetWindow(grid, GW_CHILD);
        ASSERT_NE(control, nullptr);
        RECT cells{};
        ::GetClientRect(control, &cells);
        const LPARAM at = MAKELPARAM(cells.right - 40, 6);
        ::PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(control, WM_LBUTTONUP, 0, at);
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(editor) != FALSE; }))
            << "the editor did not open";
        for (char c : text)
            ::PostMessageA(editor, WM_CHAR, static_cast<WPARAM>(c), 0);
        ASSERT_TRUE(WaitUntil([&] { return Text(editor) == text; }))
            << "the editor holds \"" << Text(editor) << "\"";
    }
    // Saves the active document under a new name in the test folder; its path.
    std::string SaveAs(const char* name) {
        ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
        HWND dialog = WaitForWindowTitled(program, "Save As", 20000);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return std::string();
        ::SendMessageA(::GetDlgItem(dialog, cmb13), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name));
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        const std::string saved = folder + name;
        CString message;
        EXPECT_TRUE(
            WaitUntil([&] { return CEventStorage::IsValidEvnFile(saved.c_str(), message); }));
        return saved;
    }

    KelvarinProcess program;
    HWND main = nullptr;
    std::string folder;
};

TEST_F(ROViewerProgram, ANewEventFileShowsItsNineSectionsStackedAtTheTabsWidth) {
    HWND tab = NewDocumentTab();
    ASSERT_NE(tab, nullptr);
    // Laid out: stacked from the top without gaps, each as wide as the tab's client.
    std::vector<Section> sections;
    RECT client{};
    const bool laidOut = WaitUntil([&] {
        sections = SectionsOf(tab);
        ::GetClientRect(tab, &client);
        if (sections.size() != 9 || client.right <= 0)
            return false;
        for (size_t i = 0; i < sections.size(); ++i) {
            const RECT& r = sections[i].rect;
            if (r.left != 0 || r.right != client.right || r.bottom <= r.top)
                return false;
            if (i > 0 && r.top != sections[i - 1].rect.bottom)
                return false;
        }
        return sections[0].rect.top <= 0;
    });
    if (!laidOut)
        for (const Section& s : sections)
            ADD_FAILURE() << s.caption << ": " << s.rect.left << "," << s.rect.top << " - "
                          << s.rect.right << "," << s.rect.bottom << " (client width "
                          << client.right << ")";
    ASSERT_TRUE(laidOut);
    std::vector<std::string> captions;
    for (const Section& s : sections)
        captions.push_back(s.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Repair Order", "Vehicle", "Symptoms", "RO Notes",
                                                  "Customer", "Technician", "Shop Info",
                                                  "DezaveDire", "Tech Notes"}));
    // The scroll bar shows exactly when the sections are taller than the tab.
    const int content = sections.back().rect.bottom - sections.front().rect.top;
    RECT window{};
    ::GetWindowRect(tab, &window);
    const bool bar = (::GetWindowLongA(tab, GWL_STYLE) & WS_VSCROLL) != 0;
    EXPECT_EQ(bar, content > window.bottom - window.top)
        << "content " << content << ", tab " << window.bottom - window.top;
    // The Vehicle section's Year, Make and Model boxes lie over its grid.
    HWND vehicleGrid = ::GetDlgItem(sections[1].wnd, kGridId);
    for (int id : {106, 107, 108})
        EXPECT_NE(DescendantOfClass(vehicleGrid, "ComboBox", id), nullptr) << id;
    // A settled picture: everything painted before the screen is read.
    ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(500);
    EXPECT_TRUE(SaveScreenshot(Artifact("roviewer-new-event-file.bmp")));
}

TEST_F(ROViewerProgram, AValueTypedIntoASectionIsSavedIntoTheFile) {
    HWND tab = NewDocumentTab();
    ASSERT_NE(tab, nullptr);
    std::vector<Section> sections = SectionsOf(tab);
    ASSERT_EQ(sections.size(), 9u);
    ASSERT_EQ(sections[0].caption, "Repair Order");
    TypeIntoFirstRow(sections[0].wnd, "RO-4711");
    // The document knows it changed: its window's title has the star.
    EXPECT_TRUE(WaitUntil([&] {
        HWND frame = ::GetParent(::GetParent(::GetParent(tab)));
        const std::string title = WindowText(frame);
        return !title.empty() && title.back() == '*';
    })) << "the change did not mark the document modified";
    const std::string saved = SaveAs("typed.evn");
    ASSERT_FALSE(saved.empty());
    program.Kill();
    CROWInfoArray stored = StoredSections(saved);
    const CROWInfo* ro = nullptr;
    for (const auto& s : stored)
        if (s->Type == kROWRepairOrder)
            ro = s.get();
    ASSERT_NE(ro, nullptr);
    ASSERT_GE(ro->GetItemCount(), 1);
    EXPECT_EQ(std::string(ro->GetItemAt(0)->Description), "RO-4711");
}

TEST_F(ROViewerProgram, AShortTabScrollsItsSectionsNarrowedByTheScrollBar) {
    HWND tab = NewDocumentTab();
    ASSERT_NE(tab, nullptr);
    // The program's window made low: the sections no longer fit the tab.
    ::ShowWindowAsync(main, SW_RESTORE);
    ASSERT_TRUE(WaitUntil([&] { return !::IsZoomed(main); }));
    ::SetWindowPos(main, nullptr, 0, 0, 900, 420,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    ASSERT_TRUE(WaitUntil([&] {
        RECT rc{};
        ::GetWindowRect(main, &rc);
        return rc.bottom - rc.top == 420;
    }));
    // The tab's client, window height and sections as they are now.
    RECT client{}, window{};
    std::vector<Section> sections;
    const auto look = [&] {
        sections = SectionsOf(tab);
        ::GetClientRect(tab, &client);
        ::GetWindowRect(tab, &window);
        return sections.size() == 9;
    };
    const auto narrowed = [&] {
        if (!look() || !(::GetWindowLongA(tab, GWL_STYLE) & WS_VSCROLL))
            return false;
        for (const Section& s : sections)
            if (s.rect.left != 0 || s.rect.right != client.right)
                return false;
        return client.bottom > 0 && sections.back().rect.bottom > client.bottom &&
               client.right == window.right - window.left - ::GetSystemMetrics(SM_CXVSCROLL);
    };
    ASSERT_TRUE(WaitUntil(narrowed)) << "no scroll bar on a short tab";
    // Page Down: the very end; Page Up: the top; a line: a fifth of the range.
    ::PostMessageA(tab, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_TRUE(WaitUntil([&] { return look() && sections.back().rect.bottom == client.bottom; }))
        << "last section ends at " << sections.back().rect.bottom << ", tab at " << client.bottom;
    ::PostMessageA(tab, WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_TRUE(WaitUntil([&] { return look() && sections.front().rect.top == 0; }));
    int range = 0;
    ::PostMessageA(tab, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_TRUE(WaitUntil([&] {
        if (!look())
            return false;
        range =
            sections.back().rect.bottom - sections.front().rect.top - (window.bottom - window.top);
        return range > 0 && sections.front().rect.top == -(range / 5);
    })) << "first section at "
        << sections.front().rect.top << ", range " << range;
}

TEST_F(ROViewerProgram, ARepairOrderCopiedFromOneEventFileIsPastedIntoAnother) {
    HWND first = NewDocumentTab();
    ASSERT_NE(first, nullptr);
    std::vector<Section> sections = SectionsOf(first);
    ASSERT_EQ(sections.size(), 9u);
    ASSERT_EQ(sections[0].caption, "Repair Order");
    TypeIntoFirstRow(sections[0].wnd, "RO-815");
    // Edit > Copy: both formats, read back here in another process.
    ::PostMessageA(main, WM_COMMAND, kEditCopy, 0);
    const UINT own = ::RegisterClipboardFormatA("DNV_ROVIEWER");
    std::string readable, privateText;
    EXPECT_TRUE(WaitUntil([&] {
        if (!::OpenClipboard(nullptr))
            return false;
        readable = static_cast<LPCSTR>(ReadClipboardBlock(::GetClipboardData(CF_TEXT)));
        privateText = static_cast<LPCSTR>(ReadClipboardBlock(::GetClipboardData(own)));
        ::CloseClipboard();
        return readable.find("RO-815") != std::string::npos;
    }));
    EXPECT_EQ(readable.rfind("Repair Order\r\n", 0), 0u) << readable;
    EXPECT_EQ(privateText.rfind("DNV_ROVIEWER_SECTION\tRepair Order\r\n", 0), 0u) << privateText;
    EXPECT_NE(privateText.find("\tRO-815\r\n"), std::string::npos) << privateText;

    // A second new document: Edit > Paste asks first, then takes the values.
    ::PostMessageA(main, WM_COMMAND, kFileNew, 0);
    HWND second = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        second = FindTab(main);
        for (HWND tab : AllTabs(main))
            if (tab != first && SectionsOf(tab).size() == 9)
                second = tab;
        return second && second != first;
    }));
    ::PostMessageA(main, WM_COMMAND, kEditPaste, 0);
    HWND box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(DialogText(box).find("The Paste function will replace all RO Viewer fields"),
              std::string::npos)
        << DialogText(box);
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    const std::string saved = SaveAs("pasted.evn");
    ASSERT_FALSE(saved.empty());
    program.Kill();
    CROWInfoArray stored = StoredSections(saved);
    std::string ro;
    for (const auto& s : stored)
        if (s->Type == kROWRepairOrder && s->GetItemAt(0))
            ro = static_cast<LPCSTR>(s->GetItemAt(0)->Description);
    EXPECT_EQ(ro, "RO-815");
}

// The window that has the keyboard focus in the program's UI thread.
HWND FocusOf(HWND anyWindow) {
    GUITHREADINFO info{sizeof(info)};
    const DWORD thread = ::GetWindowThreadProcessId(anyWindow, nullptr);
    return ::GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// A key as the keyboard gives it, down and up, to the window with the focus
// at the time; the program's message loop makes its character.
void PressKey(HWND anyWindow, UINT vk) {
    HWND focus = FocusOf(anyWindow);
    ASSERT_NE(focus, nullptr);
    ::PostMessageA(focus, WM_KEYDOWN, vk, 1);
    ::PostMessageA(focus, WM_KEYUP, vk, 0xC0000001);
}

// Typed text, each character to the window that has the focus when it comes.
void TypeText(HWND anyWindow, const std::string& text) {
    for (char c : text) {
        HWND focus = FocusOf(anyWindow);
        ASSERT_NE(focus, nullptr);
        ::PostMessageA(focus, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
    }
}

// The visible context menu (class #32768) of the program, waited for.
HWND WaitForContextMenu(const KelvarinProcess& program) {
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND wnd : program.TopLevelWindows()) {
            char cls[16] = {};
            ::GetClassNameA(wnd, cls, sizeof(cls));
            if (std::string(cls) == "#32768" && ::IsWindowVisible(wnd))
                found = wnd;
        }
        return found != nullptr;
    });
    return found;
}

// A right click on a list section's first row opens its own context menu; its
// items are live (the section window handles them, not the frame), and
// Insert Last, chosen by its key, adds an entry whose editor takes the
// typed text, saved with the file.
TEST_F(ROViewerProgram, TheRightClickMenuOfAListSectionInsertsAnEntry) {
    HWND tab = NewDocumentTab();
    ASSERT_NE(tab, nullptr);
    struct Case {
        size_t section;
        const char* caption;
        int type;
        const char* entry;
    };
    const Case cases[] = {{2, "Symptoms", kROWSymptoms, "Stalls when cold"},
                          {3, "RO Notes", kROWRONotes, "Customer waits"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        std::vector<Section> sections = SectionsOf(tab);
        ASSERT_EQ(sections.size(), 9u);
        ASSERT_EQ(sections[c.section].caption, c.caption);
        HWND grid = ::GetDlgItem(sections[c.section].wnd, kGridId);
        ASSERT_NE(grid, nullptr);
        HWND cells = ::GetWindow(grid, GW_CHILD);
        ASSERT_NE(cells, nullptr);
        const LPARAM at = MAKELPARAM(30, 6);
        ::PostMessageA(cells, WM_RBUTTONDOWN, MK_RBUTTON, at);
        ::PostMessageA(cells, WM_RBUTTONUP, 0, at);
        HWND menu = WaitForContextMenu(program);
        ASSERT_NE(menu, nullptr) << "no context menu opened";
        ::Sleep(300); // the open menu painted for the picture
        EXPECT_TRUE(SaveScreenshot(
            kvtest::ArtifactPath(std::string("roviewer-context-menu-") + c.caption + ".bmp")));
        // Insert Last by its mnemonic, as on the keyboard; a greyed item
        // would close the menu without a command. A key that reaches the
        // menu before its tracking has begun is lost: while the menu is
        // still open with nothing inserted, the key is pressed again.
        HWND editor = ::GetDlgItem(sections[c.section].wnd, kEditorId);
        ASSERT_NE(editor, nullptr);
        auto inserted = [&] { return ::IsWindowVisible(editor) && FocusOf(tab) == editor; };
        bool done = false;
        for (int attempt = 0; attempt < 4 && !done; ++attempt) {
            if (!::IsWindow(menu) || !::IsWindowVisible(menu))
                break;
            ::PostMessageA(menu, WM_CHAR, 'l', 1);
            done = WaitUntil(inserted, 5000);
        }
        ASSERT_TRUE(done || WaitUntil(inserted, 5000)) << "Insert Last did nothing";
        TypeText(tab, c.entry);
        ASSERT_TRUE(WaitUntil([&] { return Text(editor) == c.entry; }))
            << "the new entry's editor holds \"" << Text(editor) << "\"";
        PressKey(tab, VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(editor); }));
    }
    const std::string saved = SaveAs("context-menu.evn");
    ASSERT_FALSE(saved.empty());
    program.Kill();
    CROWInfoArray stored = StoredSections(saved);
    for (const Case& c : cases) {
        std::vector<std::string> entries;
        for (const auto& s : stored)
            if (s->Type == c.type)
                for (long i = 0; i < s->GetItemCount(); ++i)
                    entries.push_back(static_cast<LPCSTR>(s->GetItemAt(i)->Description));
        EXPECT_NE(std::find(entries.begin(), entries.end(), c.entry), entries.end())
            << c.caption << " lacks the entry";
    }
}

// The Vehicle section's fields in their stored order: name and value.
std::vector<std::pair<std::string, std::string>> VehicleFields(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& s : StoredSections(path))
        if (s->Type == kROWVehicle)
            for (long i = 0; i < s->GetItemCount(); ++i)
                fields.emplace_back(static_cast<LPCSTR>(s->GetItemAt(i)->Name),
                                    static_cast<LPCSTR>(s->GetItemAt(i)->Description));
    return fields;
}

// A click into the Engine value, then text and Tab for each of the fields
// below it: every text lands in its own field, whole, and none in Model. The
// editor covers only its own row, so a click on the row below edits that
// row; Ctrl+A in an editor selects all of its text.
TEST_F(ROViewerProgram, KeyboardEntryInTheVehicleSectionFillsEachFieldInTurn) {
    HWND tab = NewDocumentTab();
    ASSERT_NE(tab, nullptr);
    // Year, Make and Model (the boxes) come first, then Engine.
    constexpr size_t engine = 3;
    std::vector<Section> sections = SectionsOf(tab);
    ASSERT_EQ(sections.size(), 9u);
    ASSERT_EQ(sections[1].caption, "Vehicle");
    HWND section = sections[1].wnd;
    HWND grid = ::GetDlgItem(section, kGridId);
    HWND editor = ::GetDlgItem(section, kEditorId);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(editor, nullptr);
    // The grid's own window of cells, under the Year, Make and Model boxes.
    HWND cells = nullptr;
    for (HWND c = ::GetWindow(grid, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = {};
        ::GetClassNameA(c, cls, sizeof(cls));
        if (std::string(cls) != "ComboBox")
            cells = c;
    }
    ASSERT_NE(cells, nullptr);
    // The row height: the Year, Make and Model boxes sit one row apart.
    HWND year = DescendantOfClass(grid, "ComboBox", 106);
    HWND make = DescendantOfClass(grid, "ComboBox", 107);
    ASSERT_NE(year, nullptr);
    ASSERT_NE(make, nullptr);
    RECT yearRect{}, makeRect{}, client{};
    ::GetWindowRect(year, &yearRect);
    ::GetWindowRect(make, &makeRect);
    const int rowHeight = makeRect.top - yearRect.top;
    ASSERT_GT(rowHeight, 0);
    ::GetClientRect(cells, &client);
    const auto clickRow = [&](size_t row) {
        const LPARAM at =
            MAKELPARAM(client.right - 40, static_cast<int>(row) * rowHeight + rowHeight / 2);
        ::PostMessageA(cells, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(cells, WM_LBUTTONUP, 0, at);
    };
    clickRow(engine);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(editor) && FocusOf(tab) == editor; }))
        << "the Engine editor did not open";
    // The editor is the height of its row.
    RECT edit{};
    ::GetWindowRect(editor, &edit);
    EXPECT_LE(edit.bottom - edit.top, rowHeight + 1) << "the editor covers the rows below";

    const std::vector<std::string> typed = {"V6 3.5L DOHC", "1KV0A1B29A1234567", "KV-4711",
                                            "48213"};
    for (size_t i = 0; i < typed.size(); ++i) {
        SCOPED_TRACE(typed[i]);
        ASSERT_TRUE(WaitUntil([&] { return FocusOf(tab) == editor && Text(editor).empty(); }))
            << "no empty editor for field " << engine + i << " (\"" << Text(editor) << "\")";
        TypeText(tab, typed[i]);
        ASSERT_TRUE(WaitUntil([&] { return Text(editor) == typed[i]; }))
            << "the editor holds \"" << Text(editor) << "\"";
        if (i + 1 < typed.size())
            PressKey(tab, VK_TAB);
    }
    // Ctrl+A (the character 1 the keyboard gives for it) selects the whole
    // text of the open editor.
    ::PostMessageA(editor, EM_SETSEL, 0, 0);
    ::PostMessageA(FocusOf(tab), WM_CHAR, 1, 1);
    EXPECT_TRUE(WaitUntil([&] {
        DWORD from = 0, to = 0;
        ::SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                       reinterpret_cast<LPARAM>(&to));
        return from == 0 && to == typed.back().size();
    })) << "Ctrl+A did not select all";
    EXPECT_EQ(Text(editor), typed.back()) << "Ctrl+A changed the text";
    // A click on a row edits that row, also the row just below an open editor.
    for (size_t i : {size_t{0}, size_t{1}}) {
        clickRow(engine + i);
        EXPECT_TRUE(WaitUntil([&] {
            return ::IsWindowVisible(editor) && Text(editor) == typed[i];
        })) << "a click on row "
            << engine + i << " edits \"" << Text(editor) << "\"";
    }
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("roviewer-vehicle-typed.bmp")));

    const std::string saved = SaveAs("vehicle-typed.evn");
    ASSERT_FALSE(saved.empty());
    program.Kill();
    const auto stored = VehicleFields(saved);
    ASSERT_GT(stored.size(), engine + 3);
    EXPECT_EQ(stored[engine].first, "Engine");
    for (size_t i = 0; i < typed.size(); ++i)
        EXPECT_EQ(stored[engine + i].second, typed[i]) << stored[engine + i].first;
    for (size_t i = 0; i < engine; ++i)
        EXPECT_EQ(stored[i].second, "") << stored[i].first << " got text";
}

// A combo box's list in another process: its item texts (the system
// carries the text of CB_GETLBTEXT across the processes).
std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    const LRESULT count = ::SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        if (::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 255)
            ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(text));
        std::string narrow;
        for (const wchar_t* c = text; *c; ++c)
            narrow += static_cast<char>(*c);
        items.push_back(narrow);
    }
    return items;
}

// A fresh install, started from another folder: the Vehicle section's Year
// and Make boxes list the vehicle database installed beside the program.
TEST_F(ROViewerProgram, AFreshInstallListsTheVehicleDatabaseBesideTheProgram) {
    DeleteValue(HKEY_LOCAL_MACHINE, "Software\\Darnovel\\Kelvarin\\Settings", "Vehicle Database");
    // The program starts in a folder of its own, not where it is installed.
    char previous[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(::SetCurrentDirectoryA(folder.c_str()));
    HWND tab = NewDocumentTab();
    ::SetCurrentDirectoryA(previous);
    ASSERT_NE(tab, nullptr);
    std::vector<Section> sections = SectionsOf(tab);
    ASSERT_EQ(sections.size(), 9u);
    HWND grid = ::GetDlgItem(sections[1].wnd, kGridId);
    HWND year = DescendantOfClass(grid, "ComboBox", 106);
    HWND make = DescendantOfClass(grid, "ComboBox", 107);
    ASSERT_NE(year, nullptr);
    ASSERT_NE(make, nullptr);
    std::vector<std::string> years, makes;
    EXPECT_TRUE(WaitUntil([&] {
        years = ComboItems(year);
        makes = ComboItems(make);
        return !years.empty() && !makes.empty();
    })) << "empty vehicle lists";
    ASSERT_FALSE(years.empty());
    // Newest year first; the makes in order, the common ones there.
    EXPECT_TRUE(std::is_sorted(years.rbegin(), years.rend())) << years.front();
    EXPECT_GE(years.size(), 20u);
    EXPECT_TRUE(std::is_sorted(makes.begin(), makes.end()));
    for (const char* common : {"Chevrolet", "Ford", "Honda", "Toyota"})
        EXPECT_NE(std::find(makes.begin(), makes.end(), common), makes.end())
            << common << " not among " << makes.size() << " makes, the first \"" << makes.front()
            << "\"";
    // Nothing was written where the program was started.
    EXPECT_EQ(::GetFileAttributesA((folder + "years.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The tip windows of the program shown now.
std::vector<HWND> VisibleTips(const KelvarinProcess& program) {
    std::vector<HWND> tips;
    for (HWND w : program.TopLevelWindows()) {
        char name[64] = {};
        ::GetClassNameA(w, name, sizeof(name));
        if (std::string(name) == "tooltips_class32" && ::IsWindowVisible(w))
            tips.push_back(w);
    }
    return tips;
}

// An empty vehicle database: dropping the Year, Make or Model box down says
// how to add entries, and the tip goes when the list closes.
TEST_F(ROViewerProgram, AnEmptyVehicleDatabaseSaysHowToAddEntries) {
    const std::string empty = folder + "emptydb";
    ::CreateDirectoryA(empty.c_str(), nullptr);
    SetString(HKEY_LOCAL_MACHINE, "Software\\Darnovel\\Kelvarin\\Settings", "Vehicle Database",
              empty);
    struct Restore {
        ~Restore() {
            DeleteValue(HKEY_LOCAL_MACHINE, "Software\\Darnovel\\Kelvarin\\Settings",
                        "Vehicle Database");
        }
    } restore;
    HWND tab = NewDocumentTab();
    ASSERT_NE(tab, nullptr);
    std::vector<Section> sections = SectionsOf(tab);
    ASSERT_EQ(sections.size(), 9u);
    HWND grid = ::GetDlgItem(sections[1].wnd, kGridId);
    const struct {
        int id;
        const char* says;
    } boxes[] = {{106, "no years"}, {107, "no makes"}, {108, "make first"}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.says);
        HWND combo = DescendantOfClass(grid, "ComboBox", box.id);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(::SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
        ::SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
        std::string said;
        EXPECT_TRUE(WaitUntil([&] {
            for (HWND tip : VisibleTips(program))
                said = Text(tip);
            return said.find(box.says) != std::string::npos &&
                   said.find("Setup > Vehicle Database") != std::string::npos;
        })) << "the tip says \""
            << said << "\"";
        SaveScreenshot(
            Artifact((std::string("empty-vehicle-db-") + std::to_string(box.id) + ".bmp").c_str()));
        ::SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
        EXPECT_TRUE(WaitUntil([&] { return VisibleTips(program).empty(); }))
            << "the tip stays after the list closed";
    }
}

// Help > Help without the help file installed: the message says where the
// program looks for it.
TEST_F(ROViewerProgram, HelpWithoutItsFileSaysWhereItIsExpected) {
    constexpr UINT kHelpApplication = 32776;
    ASSERT_TRUE(program.Start());
    main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    ::PostMessageA(main, WM_COMMAND, kHelpApplication, 0);
    HWND box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr);
    const std::string text = DialogText(box);
    // A fresh install has no help file set up: the message names the setting.
    EXPECT_NE(text.find("\"PMPHelpWithAG\" of "
                        "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin\\Settings"),
              std::string::npos)
        << text;
    CloseMessageBox(box);
}

} // namespace
