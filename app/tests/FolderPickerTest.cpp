// The folder picker driven as a user would, from a second thread: a folder is
// typed into its folder box and "Select" pressed. Invalid and uncreatable
// folders keep it open with their message, as does a relative folder; a
// missing folder is created on Yes and, on No, the picker stays open. Nested folders come from the
// image-help function.
#include "MessageBoxScript.h"
#include "SelectFolderDialog.h"
#include "areas/mainview_ids.h"

#include <kvtesting/SlotFolder.h>
#include <gtest/gtest.h>

#include <dlgs.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Turns "/tmp/a" into "Z:\tmp\a", Z: being the drive on which Wine shows the Unix root. The input
// has to be absolute: "tmp/a" would become "Z:tmp\a", which Windows resolves against the current
// folder of that drive.
std::string WinPath(std::string unixPath) {
    for (char& c : unixPath)
        if (c == '/')
            c = '\\';
    return "Z:" + unixPath;
}

// SetUp wipes and rebuilds this folder for each case and TearDown removes it, so nothing that must
// last may be kept in it.
std::string Root() {
    return WinPath(kvtest::SlotFolder(MAINVIEW_TEST_TMP)) + "\\folders";
}

bool IsFolder(const std::string& path) {
    DWORD a = ::GetFileAttributesA(path.c_str());
    // The first test is needed because INVALID_FILE_ATTRIBUTES has all bits set, so a missing path
    // would otherwise pass the directory test.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Works depth first, since RemoveDirectoryA takes only empty folders. Failures are ignored: on a
// missing path the search finds nothing and the last call fails quietly, so callers can use this
// just to make sure that a folder is absent.
void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA((path + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            // Without this skip, "." would recurse into the same folder without end and ".." would
            // climb out of the tree and delete there.
            if (name == "." || name == "..")
                continue;
            std::string child = path + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                ::DeleteFileA(child.c_str());
        } while (::FindNextFileA(find, &data));
        ::FindClose(find);
    }
    ::RemoveDirectoryA(path.c_str());
}

// Puts Root() in place of each "<root>" mark, so the case table can be written without knowing the
// run's folder. Text without the mark, such as a relative path, comes back unchanged.
std::string Expand(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 6, "<root>") == 0) {
            out += Root();
            // Five here and one from the loop's own step skip the six characters of the mark.
            i += 5;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct PickCase {
    const char* name;
    std::string typed;       // what the box holds on Select
    std::deque<int> answers; // to the picker's questions, in order
    // Also decides the expected dialog result: IDOK when set, otherwise the IDCANCEL which the
    // test itself sends at the end.
    bool closes;             // "Select" ends the picker
    // Written with its final backslash, as the picker returns it; the test drops that one
    // character before asking whether the folder exists.
    std::string chosen;      // below the test root, when it closes
    // Compared as a whole with the boxes shown, so an empty list means that no box may appear.
    std::vector<std::string> messages;
    std::string notMade = {}; // a folder the case must not create
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const PickCase& c, std::ostream* os) {
    *os << c.name;
}

class FolderPicker : public ::testing::TestWithParam<PickCase> {
protected:
    void SetUp() override {
        // Clears what an aborted run left, since a leftover "missing" or "new" folder would change
        // which question the picker asks.
        RemoveTree(Root());
        ASSERT_TRUE(::CreateDirectoryA(Root().c_str(), nullptr) ||
                    ::GetLastError() == ERROR_ALREADY_EXISTS);
        // No allowance for an existing folder here, unlike for the root: if the cleanup failed and
        // left this one behind, the case stops.
        ASSERT_TRUE(::CreateDirectoryA((Root() + "\\existing").c_str(), nullptr));
        // A plain file where a path needs a folder: nothing can be created below it, which is what
        // the "afile.txt\sub" case relies on.
        HANDLE f = ::CreateFileA((Root() + "\\afile.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, f);
        ::CloseHandle(f);
    }
    void TearDown() override {
        RemoveTree(Root());
        // The relative folder lies outside the root, so removing the root would not reach it if
        // the picker had made it after all.
        if (!GetParam().notMade.empty())
            RemoveTree(Expand(GetParam().notMade));
    }
};

// DoModal holds this thread until the picker ends, so a second thread plays the user. It shares
// this function's locals by reference, which is sound only because it is joined before any of them
// goes away.
TEST_P(FolderPicker, TypedFolderIsCheckedOnSelect) {
    const PickCase& c = GetParam();
    // Has to come before DoModal, because the picker's questions are answered from this script
    // while its modal loop runs.
    kvtest::ScriptedMessageBoxes::Get().Reset(c.answers);
    CSelectFolderDialog dlg(FALSE, Root().c_str());
    std::atomic<bool> sawEdit{false}, openAfterSelect{false};
    std::string typed = Expand(c.typed);
    std::thread user([&] {
        HWND h = nullptr;
        // Up to 500 tries 20 ms apart, about ten seconds. The window must be visible and own the
        // folder box, so another window of that title is not typed into.
        for (int i = 0; i < 500 && !h; ++i, ::Sleep(20))
            if (HWND w = ::FindWindowA(nullptr, "Select Folder"))
                if (::IsWindowVisible(w) && ::GetDlgItem(w, IDC_SELECT_FOLDER_EDIT))
                    h = w;
        if (!h)
            return;
        sawEdit = true;
        ::Sleep(200);
        // The text is sent, so it is in the box before the next step; the click is posted, so this
        // thread does not wait while the picker handles it and can go on to watch the window.
        HWND edit = ::GetDlgItem(h, IDC_SELECT_FOLDER_EDIT);
        ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
        ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(h, IDOK)));
        // Allows 50 waits of 20 ms, about one second, for the picker to close. One still up after
        // that counts as having stayed open.
        for (int i = 0; i < 50 && ::IsWindow(h); ++i)
            ::Sleep(20);
        openAfterSelect = ::IsWindow(h) && ::IsWindowVisible(h);
        if (::IsWindow(h)) // never leave the test hanging
            ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    INT_PTR result = dlg.DoModal();
    // The join comes before the flags are read and before the first ASSERT, which returns from the
    // function: destroying a thread that is still joinable would end the whole process.
    user.join();
    ASSERT_TRUE(sawEdit.load()) << "the picker with its folder box came up";
    EXPECT_EQ(!c.closes, openAfterSelect.load());
    EXPECT_EQ(c.closes ? IDOK : IDCANCEL, result);
    if (c.closes) {
        std::string chosen = Expand(c.chosen);
        EXPECT_EQ(chosen, std::string(dlg.GetSelectedFolder()));
        EXPECT_TRUE(IsFolder(chosen.substr(0, chosen.size() - 1)));
    } else {
        EXPECT_EQ("", std::string(dlg.GetSelectedFolder())) << "nothing chosen";
    }
    if (!c.notMade.empty())
        EXPECT_FALSE(IsFolder(Expand(c.notMade)));
    std::vector<std::string> shown;
    for (const auto& m : kvtest::ScriptedMessageBoxes::Get().Shown())
        shown.push_back(m.text);
    std::vector<std::string> expected;
    for (const auto& m : c.messages)
        expected.push_back(Expand(m));
    // Comparing whole lists catches a missing, an extra and a misordered box alike. For the
    // uncreatable folder that is the question first and then the failure message.
    EXPECT_EQ(expected, shown);
}

const char kCreate[] = "\n\nThis path does not exist.  Do you want to create it?";

// The relative case scripts a Yes although no question is expected: if the picker did ask, the
// folder would be made and the notMade check would fail too.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderPicker,
    ::testing::Values(
        PickCase{"ExistingFolder", "<root>\\existing", {}, true, "<root>\\existing\\", {}},
        PickCase{"TrailingBackslashSameResult",
                 "<root>\\existing\\",
                 {},
                 true,
                 "<root>\\existing\\",
                 {}},
        PickCase{"MissingFolderAnsweredNoKeepsThePickerOpen",
                 "<root>\\missing",
                 {IDNO},
                 false,
                 "",
                 {std::string("<root>\\missing") + kCreate},
                 "<root>\\missing"},
        // Taken from the current folder, whatever that is: refused, not made.
        PickCase{"RelativeFolderIsRefused",
                 "..\\kv_picker_relative\\x",
                 {IDYES},
                 false,
                 "",
                 {"Folder is not valid."},
                 "..\\kv_picker_relative"},
        PickCase{"MissingNestedFolderAnsweredYesIsCreated",
                 "<root>\\new\\nested\\deep",
                 {IDYES},
                 true,
                 "<root>\\new\\nested\\deep\\",
                 {std::string("<root>\\new\\nested\\deep") + kCreate}},
        PickCase{"TwoBackslashesInARowAreRefused",
                 "<root>\\\\existing",
                 {},
                 false,
                 "",
                 {"Folder is not valid."}},
        PickCase{"UncreatableFolderKeepsThePickerOpen",
                 "<root>\\afile.txt\\sub",
                 {IDYES},
                 false,
                 "",
                 {std::string("<root>\\afile.txt\\sub") + kCreate,
                  "Could not create folder:\n<root>\\afile.txt\\sub"}},
        // An emptied box: the folder the list shows (the initial one).
        PickCase{"EmptyBoxTakesTheListsFolder", "", {}, true, "<root>\\", {}}));

TEST(MakeSureDirectoryPathExists, CreatesEveryFolderUpToTheLastBackslash) {
    // Beside the "folders" directory of the picker cases, so neither test's cleanup touches the
    // other's files.
    std::string base = WinPath(kvtest::SlotFolder(MAINVIEW_TEST_TMP)) + "\\mkpath";
    RemoveTree(base);
    // The final backslash makes "three" a folder as well; without it, creation would stop at
    // "two".
    EXPECT_TRUE(KvMakeSureDirectoryPathExists((base + "\\one\\two\\three\\").c_str()));
    EXPECT_TRUE(IsFolder(base + "\\one\\two\\three"));
    // What follows the last backslash is a file name, not a folder.
    EXPECT_TRUE(KvMakeSureDirectoryPathExists((base + "\\four\\file.txt").c_str()));
    EXPECT_TRUE(IsFolder(base + "\\four"));
    EXPECT_FALSE(IsFolder(base + "\\four\\file.txt"));
    // Existing folders are fine; an empty path is not.
    EXPECT_TRUE(KvMakeSureDirectoryPathExists((base + "\\one\\").c_str()));
    EXPECT_FALSE(KvMakeSureDirectoryPathExists(""));
    RemoveTree(base);
}

} // namespace
