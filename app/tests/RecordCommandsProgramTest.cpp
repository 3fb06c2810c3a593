// The main view's record commands as a technician reaches them in the real
// Kelvarin.exe: on the menus of an event file (Edit for Copy and Paste, File
// for Import and Export) and on their keys, pressed and clicked as a person
// does, over an event file of contract control records.
#include "ClipboardWait.h"
#include "DiagnosticsTabProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kvtest;

namespace {

constexpr DWORD kWaitMs = 20000;
constexpr UINT kMainFrame = 128;
constexpr UINT kEditCopy = 57634, kEditPaste = 57637, kDeleteRecord = 32841, kImport = 132,
               kCopyAllFrames = 32834, kExport = 32833, kNewMemo = 133, kResultsList = 243,
               kRecordNotes = 32820;

template <class F> bool WaitFor(F done, DWORD ms = kWaitMs) {
    for (DWORD start = ::GetTickCount(); !done(); ::Sleep(100))
        if (::GetTickCount() - start > ms)
            return false;
    return true;
}

// The menus of the documents with a tabbed view: event files, the shop's
// repair orders and the partners' files.
const UINT kDocumentMenus[] = {136, 334, 405, 439};

std::string MenuText(HMENU menu, UINT id) {
    char text[96] = {};
    ::GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

TEST(KelvarinRecordCommands, EveryTabbedDocumentsMenuCarriesTheViewsCommandsWithTheirKeys) {
    HMODULE program = ::LoadLibraryExA(KelvarinPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    struct Item {
        int popup; // 0 File, 1 Edit
        UINT id;
        const char* text;
    } items[] = {
        {0, kImport, "&Import...\tCtrl+I"}, {0, kExport, "&Export...\tCtrl+E"},
        {1, kEditCopy, "&Copy\tCtrl+C"},    {1, kCopyAllFrames, "Copy &All Frames\tCtrl+A"},
        {1, kEditPaste, "&Paste\tCtrl+V"},  {1, kDeleteRecord, "&Delete\tCtrl+L"},
        {1, kNewMemo, "New &Memo"},         {1, kResultsList, "&Results List"},
        {1, kRecordNotes, "Record &Notes"},
    };
    for (UINT id : kDocumentMenus) {
        SCOPED_TRACE(id);
        HMENU menu = ::LoadMenuA(program, MAKEINTRESOURCEA(id));
        ASSERT_NE(menu, nullptr);
        char title[32] = {};
        ::GetMenuStringA(menu, 1, title, sizeof title, MF_BYPOSITION);
        EXPECT_STREQ(title, "&Edit");
        for (const Item& item : items)
            EXPECT_EQ(MenuText(::GetSubMenu(menu, item.popup), item.id), item.text);
        ::DestroyMenu(menu);
    }
    // Each key the captions name is one of the frame's accelerators.
    HACCEL table = ::LoadAcceleratorsA(program, MAKEINTRESOURCEA(kMainFrame));
    ASSERT_NE(table, nullptr);
    ACCEL keys[96] = {};
    const int count = ::CopyAcceleratorTableA(table, keys, 96);
    const struct {
        char key;
        UINT id;
    } named[] = {{'C', kEditCopy},     {'A', kCopyAllFrames}, {'V', kEditPaste},
                 {'L', kDeleteRecord}, {'I', kImport},        {'E', kExport}};
    for (const auto& n : named) {
        bool found = false;
        for (int i = 0; i < count; ++i)
            found = found || (keys[i].cmd == n.id && keys[i].key == n.key &&
                              (keys[i].fVirt & (FCONTROL | FVIRTKEY | FALT | FSHIFT)) ==
                                  (FCONTROL | FVIRTKEY));
        EXPECT_TRUE(found) << "no Ctrl+" << n.key;
    }
    ::FreeLibrary(program);
}

void Key(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof input);
}

// A key pressed with Ctrl (or Alt) held, as the keyboard gives them.
void Chord(WORD modifier, WORD key) {
    Key(modifier, false);
    Key(key, false);
    Key(key, true);
    Key(modifier, true);
}

void Press(WORD key) {
    Key(key, false);
    Key(key, true);
}

void MouseAt(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG((screen.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = LONG((screen.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &input, sizeof input);
}

void Click(POINT screen) {
    MouseAt(screen, 0);
    MouseAt(screen, MOUSEEVENTF_LEFTDOWN);
    MouseAt(screen, MOUSEEVENTF_LEFTUP);
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboardWithin(nullptr))
        return text;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* chars = static_cast<const char*>(::GlobalLock(data))) {
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

void EmptyTheClipboard() {
    if (OpenClipboardWithin(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

class ProgramRecordCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // Newest first: the picture record in row 2.
        const std::vector<MadeRecord> made = {
            {"newest", "Live Data", 45000.90, false, {{2, L"newest text"}}, false},
            {"picture",
             "Live Data",
             45000.80,
             false,
             {{2, L"picture text"}, {4, L"frame\t1\r\nframe\t2"}},
             true},
            {"oldest", "Live Data", 45000.70, false, {{2, L"oldest text"}}, false},
        };
        ASSERT_NO_FATAL_FAILURE(tab.WriteFile(made));
        ASSERT_TRUE(tab.Open());
        main = tab.main;
        ::SetForegroundWindow(main);
        ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == main; }));
    }
    void TearDown() override { tab.program.Kill(); }

    // A real click on the record list's second row: it selects the picture
    // record, opens it and leaves the keyboard focus in the list.
    void SelectPictureRow() {
        RECT grid{};
        ::GetWindowRect(tab.gridControl, &grid);
        // Row 1 lies below the header row; rows are about as high as it.
        Click({grid.left + 60, grid.top + 42});
        ASSERT_TRUE(WaitFor([&] {
            return DiagnosticsTabProgram::Logged(tab.LogOf("picture"), "IPersistStreamInit::Load");
        })) << "the click did not open the second row's record";
    }
    // Presses Ctrl+key until the clipboard holds text: the record's thread
    // may still be making its control when the first key arrives.
    std::string CopyBy(WORD key) {
        EmptyTheClipboard();
        std::string text;
        WaitFor([&] {
            Chord(VK_CONTROL, key);
            ::Sleep(400);
            text = ClipboardText();
            return !text.empty();
        });
        return text;
    }
    HWND OpenPopup() const {
        HWND popup = nullptr;
        WaitFor(
            [&] {
                popup = ::FindWindowA("#32768", nullptr);
                return popup && ::IsWindowVisible(popup);
            },
            5000);
        return popup;
    }
    bool DocumentModified() const {
        for (HWND document : DocumentWindows(main))
            if (WindowText(document).find("records") != std::string::npos)
                return WindowText(document).find('*') != std::string::npos;
        return false;
    }

    DiagnosticsTabProgram tab{"recordcommands"};
    HWND main = nullptr;
};

TEST_F(ProgramRecordCommands, TheEditMenuOpensByMouseAndItsCopyTakesTheSelectedRecord) {
    ASSERT_NO_FATAL_FAILURE(SelectPictureRow());
    // Where the Edit menu drops, found with its mnemonic; closed again.
    Chord(VK_MENU, 'E');
    HWND popup = OpenPopup();
    ASSERT_NE(popup, nullptr) << "Alt+E opened no menu";
    RECT byKey{};
    ::GetWindowRect(popup, &byKey);
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(popup); }, 5000));
    // Now by the mouse: a click on the menu bar just above the drop.
    EmptyTheClipboard();
    Click({byKey.left + 12, byKey.top - 8});
    popup = OpenPopup();
    ASSERT_NE(popup, nullptr) << "the click opened no menu";
    RECT byMouse{};
    ::GetWindowRect(popup, &byMouse);
    EXPECT_EQ(byMouse.left, byKey.left) << "the click opened another menu";
    SaveScreenshot(TestFolder() + "recordcommands\\edit-menu.bmp");
    // Its first item is Copy.
    Click({byMouse.left + 30, byMouse.top + 9});
    std::string text;
    EXPECT_TRUE(WaitFor([&] { return !(text = ClipboardText()).empty(); }))
        << "Copy copied nothing";
    EXPECT_EQ(text, "picture text");
    EXPECT_FALSE(DocumentModified()) << "a copy changed nothing";
}

TEST_F(ProgramRecordCommands, CtrlACtrlCAndCtrlLCopyAndDeleteTheSelectedRecord) {
    ASSERT_NO_FATAL_FAILURE(SelectPictureRow());
    EXPECT_EQ(CopyBy('A'), "frame\t1\r\nframe\t2") << "Ctrl+A: every frame of the record";
    EXPECT_EQ(CopyBy('C'), "picture text") << "Ctrl+C: the record";
    EXPECT_FALSE(DocumentModified()) << "copying changed nothing";
    // Ctrl+L deletes the list's selected record, once the user agrees.
    Chord(VK_CONTROL, 'L');
    HWND box = tab.program.WaitForMessageBox(kWaitMs);
    ASSERT_NE(box, nullptr) << "Ctrl+L asked nothing";
    EXPECT_NE(DialogText(box).find("delete the selected record"), std::string::npos)
        << DialogText(box);
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([&] { return DocumentModified(); })) << "Ctrl+L deleted nothing";
    ASSERT_TRUE(tab.Save());
    tab.program.Kill();
    const std::vector<StoredRecord> stored = tab.ReadRecords();
    std::vector<std::string> origins;
    for (const StoredRecord& r : stored)
        origins.push_back(static_cast<const char*>(r.header.EquipmentID));
    EXPECT_EQ(stored.size(), 2u) << "one record deleted";
    EXPECT_EQ(std::count(origins.begin(), origins.end(), "picture"), 0) << "the selected one";
    for (const char* kept : {"newest", "oldest"})
        EXPECT_EQ(std::count(origins.begin(), origins.end(), kept), 1) << kept;
}

} // namespace
