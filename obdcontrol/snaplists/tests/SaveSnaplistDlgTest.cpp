/*
 * Runs the real save dialog modally and drives it from a timer, then checks the result code, the
 * returned path and what the dialog displayed. RunDialog leaves the planned action in globals and
 * starts the timer; Act fires inside the dialog's message loop, records the name and caption, then
 * types and presses. Those globals are shared by both sides, so dialogs have to run one after
 * another on one thread. The last test calls the name and path helpers directly, without a window.
 */
#include "obdsnaplists/SaveSnaplistDlg.h"
#include "obdsnaplists/SnaplistResourceIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace obdcontrol;

namespace {

// What the user does once the dialog shows: types a name (unless null) and
// presses a button, or closes the window.
struct UserAction {
    // Null leaves the initial name in the field, while an empty string clears it; the "an empty
    // name" case depends on that difference.
    const wchar_t* typed;
    UINT button; // IDOK, IDCANCEL, or 0 for the close box
};
UserAction g_action{};
std::wstring g_shownName;
std::wstring g_shownCaption;

// Recognises the dialog among the thread's top-level windows by its name field, not by its
// caption, which is itself checked. Returning FALSE stops the enumeration at the first match.
BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    if (!::GetDlgItem(window, IDC_SNAPLIST_NAME))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The timer belongs to no window, so the message loop of the running dialog delivers it here.
// While the dialog cannot be found the timer stays alive and tries again 50 ms later. It is killed
// before the button is sent, so that a later tick cannot press a second time.
void CALLBACK Act(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    ::KillTimer(nullptr, timer);
    wchar_t text[300] = {};
    ::GetDlgItemTextW(dialog, IDC_SNAPLIST_NAME, text, 300);
    // Name and caption are read before typing, so they show what the dialog itself put there.
    g_shownName = text;
    ::GetWindowTextW(dialog, text, 300);
    g_shownCaption = text;
    if (g_action.typed)
        ::SetDlgItemTextW(dialog, IDC_SNAPLIST_NAME, g_action.typed);
    if (g_action.button)
        ::SendMessageW(dialog, WM_COMMAND, g_action.button, 0);
    else
        ::SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The timer has to be started before Run, which does not return until the dialog has ended.
INT_PTR RunDialog(const CWString& folder, const CWString& initial, UserAction action,
                  CWString& path) {
    g_action = action;
    g_shownName.clear();
    ::SetTimer(nullptr, 0, 50, Act);
    CSaveSnaplistDlg dialog(folder, initial);
    const INT_PTR result = dialog.Run(nullptr);
    path = dialog.GetPath();
    return result;
}

std::wstring TempFolder() {
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    // The process id keeps test programs running at the same time out of each other's folder.
    std::wstring folder =
        std::wstring(base) + L"kv-savesnap-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    // Callers append file names directly, so the closing backslash is part of the result.
    return folder + L"\\";
}

// Every file in the folder.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        // The search also reports "." and "..", which this condition drops along with real
        // subfolders.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(data.cFileName);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
}

struct DialogCase {
    const char* what;
    const wchar_t* typed;
    UINT button;
    INT_PTR result;
    const wchar_t* file; // the path's file name, or null for an empty path
};

// Result 1 is a confirmed name, 2 a cancelled dialog and 7 a refused name; a path comes back with
// 1 only.
const DialogCase kCases[] = {
    {"the initial name confirmed", nullptr, IDOK, 1, L"All Ruveru DUD AZ Parameters.xml"},
    {"three letters get .xml", L"abc", IDOK, 1, L"abc.xml"},
    {"an upper-case .XML stays", L"Mine.XML", IDOK, 1, L"Mine.XML"},
    {"cancel", L"abc", IDCANCEL, 2, nullptr},
    {"the close box", L"abc", 0, 2, nullptr},
    {"an empty name", L"", IDOK, 7, nullptr},
    {"a question mark", L"what?", IDOK, 7, nullptr},
    {"a backslash", L"..\\escape", IDOK, 7, nullptr},
    {"a slash", L"sub/name", IDOK, 7, nullptr},
    {"dots", L"..", IDOK, 7, nullptr},
    {"a drive", L"C:name", IDOK, 7, nullptr},
    {"an absolute path", L"C:\\windows\\temp\\x", IDOK, 7, nullptr},
    {"a device", L"CON", IDOK, 7, nullptr},
    {"a device with an extension", L"lpt1.xml", IDOK, 7, nullptr},
    {"a reserved character", L"a|b", IDOK, 7, nullptr},
    {"a trailing dot", L"name.", IDOK, 7, nullptr},
};

TEST(SaveSnaplistDialog, ResultsAndPaths) {
    const std::wstring folder = TempFolder();
    for (const DialogCase& c : kCases) {
        SCOPED_TRACE(c.what);
        CWString path;
        const INT_PTR result = RunDialog(
            CWString(folder), CWString(L"All Ruveru DUD AZ Parameters"), {c.typed, c.button}, path);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(g_shownName, L"All Ruveru DUD AZ Parameters");
        EXPECT_EQ(g_shownCaption, L"Ruveru DUD AZ - Save Snaplist Configuration");
        EXPECT_EQ(path, c.file ? folder + c.file : std::wstring());
        // The test of the name writes nothing: no file is left behind.
        EXPECT_TRUE(FilesIn(folder).empty());
    }
    ::RemoveDirectoryW(folder.c_str());
}

TEST(SaveSnaplistDialog, AnExistingFileKeepsItsContent) {
    const std::wstring folder = TempFolder();
    const std::wstring file = folder + L"kept.xml";
    HANDLE handle =
        ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(handle, "keep", 4, &written, nullptr);
    ::CloseHandle(handle);
    CWString path;
    EXPECT_EQ(RunDialog(CWString(folder), CWString(L"kept"), {nullptr, IDOK}, path), 1);
    EXPECT_EQ(path, file);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data));
    // Still four bytes: confirming the name of an existing file neither truncated nor replaced it.
    EXPECT_EQ(data.nFileSizeLow, 4u);

    // Names are read up to 259 characters: a longer one is cut, and a path
    // the file system cannot hold is refused.
    const std::wstring tooLong(300, L'n');
    EXPECT_EQ(RunDialog(CWString(folder), CWString(L"x"), {tooLong.c_str(), IDOK}, path), 7);
    // The variable still held the path of kept.xml from the first run, so an empty value shows
    // that a refusal yields no path.
    EXPECT_TRUE(path.empty());
    ::DeleteFileW(file.c_str());
    ::RemoveDirectoryW(folder.c_str());
}

TEST(SaveSnaplistDialog, PlainNames) {
    // Near misses of the refused names: COM0 passes where COM1 fails, and a single inner dot
    // passes where two in a row fail.
    for (const wchar_t* name : {L"My Snaplist", L"a.b", L"CONSOLE", L"COM0", L"nul-ish"})
        EXPECT_TRUE(IsPlainSnaplistName(name)) << std::wstring(name).size();
    for (const wchar_t* name : {L"", L"a\\b", L"a/b", L"..", L"a..b", L"C:", L"Con ", L"aux.txt",
                                L"COM1", L"tab\there", L"a*b", L"a\"b", L"a<b", L"a>b", L" "})
        EXPECT_FALSE(IsPlainSnaplistName(name)) << std::wstring(name).size();
    // A backslash is added only where the folder lacks one, and .xml only where the name has no
    // such extension in any case.
    EXPECT_EQ(SnaplistFilePath(CWString(L"C:\\snap"), L"x"), L"C:\\snap\\x.xml");
    EXPECT_EQ(SnaplistFilePath(CWString(L"C:\\snap\\"), L"x.Xml"), L"C:\\snap\\x.Xml");
    EXPECT_TRUE(SnaplistFilePath(CWString(L""), L"x").empty());
}

} // namespace
