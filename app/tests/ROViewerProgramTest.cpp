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

} // namespace
