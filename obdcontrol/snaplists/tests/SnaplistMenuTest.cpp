/*
 * Runs CSnaplistMenu against real directories and real Win32 menus, then checks captions, command
 * ids, lookups by id and loaded configurations. The fixture gives the tests a temporary directory;
 * a test puts files into it, points a CSnaplistMenu at it and creates a menu, which is the step
 * that scans the directory and hands out ids from 2001 up. Items() turns a menu level into plain
 * values, and a sub-menu is read by calling it again on the handle it returned. Lookups such as
 * FindConfiguration(2001) therefore come after a menu has been created.
 */
#include "obdsnaplists/SnaplistMenu.h"
#include "obdsnaplists/SnaplistXml.h"
#include "kvcom/UniqueHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace obdcontrol;

namespace {

// One menu entry copied out as plain values. The sub handle is borrowed from the parent menu, so
// it can be read only while that menu exists; it is null for an entry that opens nothing.
struct Item {
    UINT id;
    std::wstring caption;
    UINT state;
    HMENU sub;
};

// Reads one level of a menu by position and does not descend. For a handle that is no menu,
// GetMenuItemCount gives -1, the loop never starts and the result is empty.
std::vector<Item> Items(HMENU menu) {
    std::vector<Item> items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        // Asking for MIIM_ID matters for entries that open a sub-menu: their own id, such as 2 or
        // 3, is in wID, while GetMenuItemID would give -1 for them.
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 255;
        ::GetMenuItemInfoW(menu, i, TRUE, &info);
        items.push_back({info.wID, text, info.fState, info.hSubMenu});
    }
    return items;
}

// Deletes the contents first, because RemoveDirectoryW takes an empty directory only. A path that
// does not exist falls through both steps without an effect, so SetUp can call this blindly.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            // Every directory lists itself and its parent; following either would leave the tree
            // being deleted or never end.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring child = path + L"\\" + name;
            // A directory that is a reparse point is a link. It is removed as a link and not
            // entered, so a link back to the root, as one test makes, cannot send the recursion
            // round in circles.
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(child);
            else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ::RemoveDirectoryW(child.c_str());
            else
                ::DeleteFileW(child.c_str());
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(path.c_str());
}

// A snaplist directory of its own for each test.
class SnaplistMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SUCCEEDED also accepts S_FALSE, COM being initialised on this thread already. That
        // result too has to be balanced by the CoUninitialize in TearDown.
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        wchar_t base[MAX_PATH];
        ::GetTempPathW(MAX_PATH, base);
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id keeps parallel runs apart and the test name keeps tests of one run apart.
        // GetTempPathW ends its result with a backslash, so none is added here.
        m_root = std::wstring(base) + L"kv-snapmenu-" + std::to_wstring(::GetCurrentProcessId()) +
                 L"-" + std::wstring(test.begin(), test.end());
        // Process ids are reused, so a directory of the same name may be left from an interrupted
        // run, and CreateDirectoryW fails on a directory that exists.
        RemoveTree(m_root);
        ASSERT_TRUE(::CreateDirectoryW(m_root.c_str(), nullptr));
    }
    void TearDown() override {
        RemoveTree(m_root);
        ::CoUninitialize();
    }

    std::wstring Path(const std::wstring& relative) const { return m_root + L"\\" + relative; }
    void Folder(const std::wstring& relative) const {
        // Creates one level, so parents have to be made first. A failed ASSERT in a helper like
        // this one returns from the helper; the calling test goes on.
        ASSERT_TRUE(::CreateDirectoryW(Path(relative).c_str(), nullptr));
    }
    // An empty file is enough wherever only the listing matters, since the scan lists such files
    // as well. Text is given where a load has to read it.
    void File(const std::wstring& relative, const char* text = "") const {
        HANDLE file = ::CreateFileW(Path(relative).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
        ::CloseHandle(file);
    }
    // A user snaplist file holding standard configuration `from`.
    void Snaplist(const std::wstring& relative, std::int32_t from) const {
        // LoadStandard picks the content by the id, so the id is set before it. The configuration
        // is then ticked into a default tree, because the writer takes a tree and not a
        // configuration.
        CSnaplistConfig config;
        config.id = from;
        ASSERT_TRUE(config.LoadStandard());
        CSnaplistItemTree tree;
        tree.Build();
        tree.ApplyConfiguration(config);
        CSnaplistXmlWriter writer;
        ASSERT_EQ(writer.SaveSnaplistXml(CWString(Path(relative)), tree), S_OK);
    }

    // The files of the directory in the order the file system lists them,
    // depth first: the order their ids follow.
    std::vector<std::wstring> ListedSnaplists() const {
        // A second walk, independent of the menu's own, to compare ids with. A subfolder is walked
        // at the place where it is listed, so its files come before the entries listed after it.
        std::vector<std::wstring> files;
        std::function<void(const std::wstring&)> walk = [&](const std::wstring& folder) {
            WIN32_FIND_DATAW data{};
            HANDLE find = ::FindFirstFileW((folder + L"*.*").c_str(), &data);
            if (find == INVALID_HANDLE_VALUE)
                return;
            do {
                std::wstring name = data.cFileName;
                // The attribute decides before the name does: a directory called x.xml is entered
                // and not taken for a file. In the other branch the name must be longer than
                // ".xml" itself, which leaves out a file called just "xml".
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    if (name != L"." && name != L"..")
                        walk(folder + name + L"\\");
                } else if (name.size() > 4 &&
                           _wcsicmp(name.c_str() + name.size() - 4, L".xml") == 0) {
                    files.push_back(folder + name);
                }
            } while (::FindNextFileW(find, &data));
            ::FindClose(find);
        };
        walk(m_root + L"\\");
        return files;
    }

    // Creates the live menu and returns the entries under User Snaplists. Each call scans the
    // directory anew and replaces m_menu, so sub handles from an earlier call must not be used
    // afterwards. With a wrong top level it records a failure and returns an empty list, which
    // callers check by size before indexing.
    std::vector<Item> UserItems(CSnaplistMenu& menu, UINT base = kSnaplistRunBase) {
        m_menu.reset(menu.CreateMenu(kSnaplistMenuLive, base));
        const auto top = Items(m_menu.get());
        EXPECT_EQ(top.size(), 2u);
        return top.size() == 2 ? Items(top[1].sub) : std::vector<Item>{};
    }

    // Kept without a trailing backslash; Path() puts one in.
    std::wstring m_root;
    // Keeps the last created menu alive, and with it the sub handles in the lists a test still
    // holds.
    kvcom::unique_hmenu m_menu;
};

TEST_F(SnaplistMenuTest, RunMenuShowsStandardAndUserSnaplistsWithFolders) {
    File(L"A.XML");
    File(L"b.xml");
    // Has no dot and so no extension. It and notes.txt must stay out of the menu, while A.XML must
    // be in it, the extension being compared without regard to case.
    File(L"xml");
    File(L"notes.txt");
    Folder(L"Sub");
    File(L"Sub\\c.xml");
    CSnaplistMenu menu;
    menu.SetSnaplistDirectory(CWString(m_root));
    m_menu.reset(menu.CreateMenu(kSnaplistMenuLive, kSnaplistRunBase));
    const auto top = Items(m_menu.get());
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].caption, L"Standard Snaplists");
    // The popups take small ids of their own: 2 and 3 for these two, then 4 for the first folder
    // found on disk.
    EXPECT_EQ(top[0].id, 2u);
    EXPECT_EQ(top[1].caption, L"User Snaplists");
    EXPECT_EQ(top[1].id, 3u);

    // Ids 1001 to 1003 are absent here; those trouble-code snaplists belong to the DTC menu.
    const auto standard = Items(top[0].sub);
    const std::vector<std::pair<UINT, std::wstring>> expected = {
        {1000, L"All Ruveru DUD AZ Parameters"},
        {1102, L"EVAP"},
        {1103, L"Misfire"},
        {1104, L"O2"},
        {1105, L"Air-Fuel"},
        {1106, L"EGR"},
        {1107, L"Road Test"}};
    ASSERT_EQ(standard.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A command id is the base with the snaplist id in its low bits: EVAP is 0x8000 | 1102,
        // which is 0x844E.
        EXPECT_EQ(standard[i].id, 0x8000 | expected[i].first);
        EXPECT_EQ(standard[i].caption, expected[i].second);
        EXPECT_EQ(standard[i].sub, nullptr);
    }

    // Sub-menus first, then the folder's own files.
    const auto user = Items(top[1].sub);
    ASSERT_EQ(user.size(), 3u);
    EXPECT_EQ(user[0].caption, L"Sub");
    EXPECT_EQ(user[0].id, 4u);
    ASSERT_NE(user[0].sub, nullptr);
    const auto sub = Items(user[0].sub);
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0].caption, L"c");

    // Ids 2001, 2002, ... in the order the file system lists the files.
    const auto listed = ListedSnaplists();
    // A.XML, b.xml and Sub\c.xml; "xml" and notes.txt take up no id.
    ASSERT_EQ(listed.size(), 3u);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const CSnaplistConfig* config = menu.FindConfiguration(2001 + static_cast<int>(i));
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->filePath, listed[i]);
        EXPECT_EQ(config->kind, kSnaplistUserFile);
    }
    EXPECT_EQ(menu.FindConfiguration(2004), nullptr);
    // The way back from a command to its configuration: the mask drops the base, so 0x8000 | 2001
    // looks up 2001, and what remains outside the mask has to be the base alone.
    for (const Item& item : {user[1], user[2], sub[0]}) {
        const CSnaplistConfig* config = menu.FindConfiguration(item.id & kSnaplistIdMask);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(item.id & ~kSnaplistIdMask, 0x8000u);
        EXPECT_EQ(config->name, item.caption);
    }
    // The two files may come in either order, since that is the file system's choice.
    EXPECT_TRUE((user[1].caption == L"A" && user[2].caption == L"b") ||
                (user[1].caption == L"b" && user[2].caption == L"A"));

    // The edit menu carries the same ids on its own base.
    kvcom::unique_hmenu edit{menu.CreateMenu(kSnaplistMenuLive, kSnaplistEditBase)};
    // Both Items calls run while edit still owns the menu, so the inner handle is valid when it is
    // read. The first entry is 0x4000 | 1000, or 0x43E8.
    const auto editStandard = Items(Items(edit.get())[0].sub);
    ASSERT_FALSE(editStandard.empty());
    EXPECT_EQ(editStandard[0].id, 0x4000u | 1000);
}

TEST_F(SnaplistMenuTest, FoldersNamedLikeFilesAndEmptyFolders) {
    Folder(L"x.xml");
    File(L"x.xml\\inner.xml");
    Folder(L"Empty");
    CSnaplistMenu menu;
    // The directory is given with a trailing backslash here, and without one in the tests before
    // and after; both forms have to be scanned.
    menu.SetSnaplistDirectory(CWString(m_root + L"\\"));
    const auto user = UserItems(menu);
    ASSERT_EQ(user.size(), 2u);
    for (const Item& folder : user) {
        ASSERT_NE(folder.sub, nullptr) << "a directory is a folder whatever its name";
        const auto inside = Items(folder.sub);
        if (folder.caption == L"Empty") {
            EXPECT_TRUE(inside.empty()) << "only User Snaplists itself shows <none>";
        } else {
            EXPECT_EQ(folder.caption, L"x.xml");
            ASSERT_EQ(inside.size(), 1u);
            EXPECT_EQ(inside[0].caption, L"inner");
        }
    }
}

TEST_F(SnaplistMenuTest, DtcMenuHoldsTheThreeTroubleCodeSnaplists) {
    File(L"A.xml");
    CSnaplistMenu menu;
    menu.SetSnaplistDirectory(CWString(m_root));
    kvcom::unique_hmenu dtc{menu.CreateMenu(kSnaplistMenuDtc, kSnaplistRunBase)};
    const auto items = Items(dtc.get());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, 0x8000u | 1001);
    EXPECT_EQ(items[0].caption, L"Confirmed DTCs");
    EXPECT_EQ(items[1].id, 0x8000u | 1002);
    EXPECT_EQ(items[1].caption, L"Pending DTCs");
    EXPECT_EQ(items[2].id, 0x8000u | 1003);
    EXPECT_EQ(items[2].caption, L"Pending and Confirmed");
    // Refilling a menu empties it first.
    menu.FillMenu(dtc.get(), kSnaplistMenuDtc, kSnaplistRunBase);
    EXPECT_EQ(::GetMenuItemCount(dtc.get()), 3);
    // 99 is no menu kind. The menu is still emptied, and nothing is put into it.
    menu.FillMenu(dtc.get(), 99, kSnaplistRunBase);
    EXPECT_EQ(::GetMenuItemCount(dtc.get()), 0);
}

TEST_F(SnaplistMenuTest, LongNamesAreCutInTheCaptionOnly) {
    const std::wstring name(60, L'n');
    File(name + L".xml");
    CSnaplistMenu menu;
    menu.SetSnaplistDirectory(CWString(m_root));
    const auto user = UserItems(menu);
    ASSERT_EQ(user.size(), 1u);
    // The file name without its extension has 60 characters and the caption shows the first 49.
    // The configuration keeps all 60, so cutting must work on a copy.
    EXPECT_EQ(user[0].caption, name.substr(0, 49));
    EXPECT_EQ(menu.FindConfiguration(2001)->name, name);
    // Filled again, the menu still reads the full stored name.
    EXPECT_EQ(UserItems(menu)[0].caption, name.substr(0, 49));
}

// Directories there is nothing to scan in: the standard snaplists stay and
// User Snaplists shows one grayed <none>; the stored text and the process's
// current directory are left as they were.
TEST_F(SnaplistMenuTest, DirectoriesWithoutSnaplistsEndTheScanCleanly) {
    // This file lies in the test's directory and also serves as one of the cases below: a path
    // that exists but is not a directory.
    File(L"plain.xml");
    const std::wstring cases[] = {L"",
                                  L"   ",
                                  L"\\",
                                  L"/",
                                  m_root + L"\\no such folder",
                                  Path(L"plain.xml"),
                                  L"\\\\kv-no-such-host\\share\\snaplists",
                                  L"Q:\\nothing"};
    wchar_t before[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, before);
    for (const std::wstring& directory : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(directory.begin(), directory.end())));
        CSnaplistMenu menu;
        menu.SetSnaplistDirectory(CWString(directory));
        const auto user = UserItems(menu);
        // The placeholder is an entry like the others, so the size is 1 and not 0. Its id of 0 and
        // the grayed state keep it from being chosen as a snaplist.
        ASSERT_EQ(user.size(), 1u);
        EXPECT_EQ(user[0].caption, L"<none>");
        EXPECT_EQ(user[0].id, 0u);
        EXPECT_TRUE(user[0].state & MFS_GRAYED);
        EXPECT_EQ(Items(Items(m_menu.get())[0].sub).size(), 7u);
        // The text comes back exactly as it was set, blanks and slashes included, even though the
        // scan could do nothing with it.
        EXPECT_EQ(menu.GetSnaplistDirectory(), directory);
        CSnaplistConfig config;
        // Standard snaplists are not read from the directory, so loading one by id works whatever
        // directory is set.
        EXPECT_EQ(menu.LoadConfiguration(1000, config, nullptr), kSnaplistLoaded);
        EXPECT_EQ(config.name, L"All Ruveru DUD AZ Parameters");
        wchar_t after[MAX_PATH];
        ::GetCurrentDirectoryW(MAX_PATH, after);
        EXPECT_STREQ(after, before);
    }
}

TEST_F(SnaplistMenuTest, TheScanLeavesTheDirectoryTextAndCurrentDirectoryAlone) {
    Folder(L"Sub");
    File(L"Sub\\c.xml");
    wchar_t before[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, before);
    CSnaplistMenu menu;
    // The blanks around the path are ignored for the scan but kept in the stored text: the file
    // found below has a path without them, while GetSnaplistDirectory returns them.
    const CWString text(L"  " + m_root + L"  ");
    menu.SetSnaplistDirectory(text);
    const auto user = UserItems(menu);
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(menu.GetSnaplistDirectory(), text);
    wchar_t after[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_STREQ(after, before);
    EXPECT_EQ(menu.FindConfiguration(2001)->filePath, m_root + L"\\Sub\\c.xml");

    // A relative directory is scanned as an absolute path.
    ASSERT_TRUE(::SetCurrentDirectoryW(m_root.c_str()));
    // "Sub" means m_root\Sub only while the current directory is m_root, so the scan runs before
    // the old directory is restored. The path stored for the file has to be absolute, or it would
    // point elsewhere after that. Restoring also matters to TearDown, as a process's current
    // directory cannot be removed.
    menu.SetSnaplistDirectory(CWString(L"Sub"));
    UserItems(menu);
    ::SetCurrentDirectoryW(before);
    ASSERT_NE(menu.FindConfiguration(2001), nullptr);
    EXPECT_EQ(menu.FindConfiguration(2001)->filePath, m_root + L"\\Sub\\c.xml");
    EXPECT_EQ(menu.GetSnaplistDirectory(), L"Sub");
}

TEST_F(SnaplistMenuTest, DeepOrLoopingFoldersEndTheScan) {
    std::wstring deep;
    // Builds d, d\d, d\d\d and so on with one s.xml in each, three levels more than the depth
    // bound, so that some files must be left out.
    for (int level = 0; level < kSnaplistScanDepth + 3; ++level) {
        deep += (level ? L"\\d" : L"d");
        Folder(deep);
        File(deep + L"\\s.xml");
    }
    // A link back to the directory itself, where the file system makes one.
    const bool linked = ::CreateSymbolicLinkW(Path(L"loop").c_str(), m_root.c_str(),
                                              SYMBOLIC_LINK_FLAG_DIRECTORY) != 0;
    CSnaplistMenu menu;
    menu.SetSnaplistDirectory(CWString(m_root));
    const auto user = UserItems(menu);
    EXPECT_GE(user.size(), 1u);
    int found = 0;
    // Ids are handed out without gaps, so counting up to the first unknown id gives the number of
    // files registered.
    for (std::int32_t id = 2001; menu.FindConfiguration(id); ++id)
        ++found;
    // One file per level scanned: the levels below the bound are left out.
    EXPECT_GE(found, kSnaplistScanDepth);
    // Without a link, each folder level can add one file. Creating the link needs a privilege and
    // may fail; where it exists, the same chain may be reached once more through it, hence twice
    // the bound.
    EXPECT_LE(found, linked ? 2 * (kSnaplistScanDepth + 1) : kSnaplistScanDepth + 1);
    EXPECT_EQ(Items(Items(m_menu.get())[0].sub).size(), 7u);
    if (linked)
        ::RemoveDirectoryW(Path(L"loop").c_str());
}

TEST_F(SnaplistMenuTest, LoadingAUserSnaplistReadsItsFile) {
    Snaplist(L"Evap Copy.xml", 1102);
    // Cut off inside a tag. The scan lists it all the same, and the damage shows when it is
    // loaded.
    File(L"broken.xml", "<folders><folder");
    File(L"gone.xml");
    CSnaplistMenu menu;
    menu.SetSnaplistDirectory(CWString(m_root));
    UserItems(menu);
    std::int32_t evap = 0, broken = 0, gone = 0;
    // The ids depend on the file system's order, so each file is found by its name. Whatever is
    // neither of the first two names counts as gone, which holds because there are just three
    // files. gone.xml is deleted after this loop and so after the scan: it keeps its id but can no
    // longer be opened.
    for (std::int32_t id = 2001; id <= 2003; ++id) {
        const CSnaplistConfig* c = menu.FindConfiguration(id);
        ASSERT_NE(c, nullptr);
        (c->name == L"Evap Copy" ? evap : c->name == L"broken" ? broken : gone) = id;
    }
    ::DeleteFileW(Path(L"gone.xml").c_str());

    CSnaplistConfig config;
    CSnaplistItemTree tree;
    ASSERT_EQ(menu.LoadConfiguration(evap, config, &tree), kSnaplistLoaded);
    CSnaplistConfig standard;
    standard.id = 1102;
    standard.LoadStandard();
    // The configuration describes the file and not the snaplist it was copied from: id, kind, name
    // and path are the file's, even though its ticks equal those of 1102.
    EXPECT_EQ(config.id, evap);
    EXPECT_EQ(config.kind, kSnaplistUserFile);
    EXPECT_EQ(config.name, L"Evap Copy");
    EXPECT_EQ(config.filePath, Path(L"Evap Copy.xml"));
    // The file's ticked DDPs, split the way the full standard snaplist
    // splits them between Drive Info and Current Data.
    CSnaplistConfig all;
    ASSERT_EQ(menu.LoadConfiguration(1000, all, nullptr), kSnaplistLoaded);
    // Sets, because the file may give the parameters in another order and divide them differently
    // between the two lists. Only the union has to match here; the division is checked by the loop
    // that follows.
    std::set<std::int32_t> read, expected;
    for (const auto* list : {&config.currentDataDdps, &config.driveInfoDdps})
        read.insert(list->begin(), list->end());
    for (const auto* list : {&standard.currentDataDdps, &standard.driveInfoDdps})
        expected.insert(list->begin(), list->end());
    EXPECT_EQ(read, expected);
    for (std::int32_t ddp : config.driveInfoDdps)
        EXPECT_NE(std::find(all.driveInfoDdps.begin(), all.driveInfoDdps.end(), ddp),
                  all.driveInfoDdps.end())
            << ddp;
    EXPECT_TRUE(config.confirmedDtcs && config.pendingDtcs);
    EXPECT_FALSE(config.requestDdps.empty());
    EXPECT_EQ(tree.name, L"Evap Copy");
    // Without a tree the same configuration comes back.
    CSnaplistConfig plain;
    ASSERT_EQ(menu.LoadConfiguration(evap, plain, nullptr), kSnaplistLoaded);
    EXPECT_TRUE(plain.IsEqual(config));

    // The failures are told apart: a file that does not parse, a registered file that is missing,
    // and an id never handed out.
    EXPECT_EQ(menu.LoadConfiguration(broken, config, nullptr), kSnaplistFileInvalid);
    EXPECT_EQ(menu.LoadConfiguration(gone, config, nullptr), kSnaplistFileGone);
    EXPECT_EQ(menu.LoadConfiguration(2004, config, nullptr), kSnaplistUnknownId);
    // config and tree still hold the user snaplist from above, so both names have to be replaced
    // by this load.
    EXPECT_EQ(menu.LoadConfiguration(1104, config, &tree), kSnaplistLoaded);
    EXPECT_EQ(tree.name, L"O2");
    EXPECT_EQ(config.name, L"O2");
}

TEST_F(SnaplistMenuTest, ConfigurationFromATreeSplitsDriveInfoFromCurrentData) {
    CSnaplistMenu menu;
    CSnaplistConfig all;
    ASSERT_EQ(menu.LoadConfiguration(1000, all, nullptr), kSnaplistLoaded);
    CSnaplistItemTree tree;
    tree.folderType = kFolderRoot;
    tree.checked = 1;
    auto& ddps = tree.AddChild();
    ddps.folderType = kFolderDdps;
    ddps.checked = 1;
    // A Drive Info parameter is placed between two of Current Data. The split has to pick it out
    // and leave the other two in their order.
    ddps.checkedDdps = {all.currentDataDdps[0], all.driveInfoDdps[0], all.currentDataDdps[1]};
    auto& dtcs = tree.AddChild();
    dtcs.folderType = kFolderDtcs;
    dtcs.checked = 1;
    dtcs.pendingChecked = 1;
    // This folder is left unticked, so its monitor 3 must not reach the result although it is
    // listed as ticked inside the folder.
    auto& unticked = tree.AddChild();
    unticked.folderType = kFolderMonitors;
    unticked.checkedMonitors = {3};
    auto& monitors = tree.AddChild();
    monitors.folderType = kFolderMonitors;
    monitors.checked = 1;
    monitors.checkedMonitors = {1, 4};

    CSnaplistConfig config;
    menu.FillConfigurationFromTree(config, tree);
    EXPECT_EQ(config.currentDataDdps,
              (std::vector<std::int32_t>{all.currentDataDdps[0], all.currentDataDdps[1]}));
    EXPECT_EQ(config.driveInfoDdps, std::vector<std::int32_t>{all.driveInfoDdps[0]});
    EXPECT_EQ(config.monitors, (std::vector<std::int32_t>{1, 4}));
    EXPECT_FALSE(config.confirmedDtcs);
    EXPECT_TRUE(config.pendingDtcs);
}

TEST_F(SnaplistMenuTest, SavedSnaplistsJoinTheMenuAndReplaceOnlyTheirOwnFile) {
    for (const wchar_t* name : {L"1.xml", L"2.xml", L"3.xml", L"4.xml", L"5.xml"})
        File(name);
    CSnaplistMenu menu;
    menu.SetSnaplistDirectory(CWString(m_root));
    UserItems(menu);
    // Five files take 2001 to 2005, so the next free id is 2006.
    ASSERT_NE(menu.FindConfiguration(2005), nullptr);

    // Saved from a standard snaplist under a new file: the next id, listed in
    // User Snaplists. A configuration without a path leaves the standard
    // snaplists (which have none) in place.
    auto saved = std::make_unique<CSnaplistConfig>();
    // No id is set; AddUserConfiguration assigns it. The pointer is moved in, so from then on the
    // configuration is reached through FindConfiguration.
    saved->filePath = Path(L"New.xml");
    saved->name = L"New";
    menu.AddUserConfiguration(std::move(saved));
    ASSERT_NE(menu.FindConfiguration(2006), nullptr);
    EXPECT_EQ(menu.FindConfiguration(2006)->name, L"New");
    EXPECT_EQ(menu.FindFolder(kUserFolderId)->configIds.back(), 2006);
    auto pathless = std::make_unique<CSnaplistConfig>();
    pathless->name = L"No path";
    menu.AddUserConfiguration(std::move(pathless));
    for (std::int32_t id : {1000, 1001, 1002, 1003, 1102, 1107})
        EXPECT_NE(menu.FindConfiguration(id), nullptr) << id;

    // Saved again: only that file's entry changes.
    const std::wstring third = menu.FindConfiguration(2003)->filePath;
    auto again = std::make_unique<CSnaplistConfig>();
    // For a replacement the caller gives the id, and the path is the one already registered under
    // it.
    again->id = 2003;
    again->filePath = third;
    again->name = L"Again";
    menu.ReplaceUserConfiguration(std::move(again));
    EXPECT_EQ(menu.FindConfiguration(2003)->name, L"Again");
    for (std::int32_t id : {2001, 2002, 2004, 2005, 2006, 1000})
        EXPECT_NE(menu.FindConfiguration(id), nullptr) << id;
    // A standard id is never taken over by a file.
    auto intruder = std::make_unique<CSnaplistConfig>();
    intruder->id = 1000;
    intruder->filePath = Path(L"x.xml");
    menu.ReplaceUserConfiguration(std::move(intruder));
    EXPECT_EQ(menu.FindConfiguration(1000)->kind, kSnaplistStandardLive);

    // The menu filled again shows the added entry until the next scan ends.
    const auto user = UserItems(menu);
    // New.xml was registered but never written to disk. Creating the menu scans again, finds the
    // five real files and drops 2006.
    EXPECT_EQ(user.size(), 5u);
    EXPECT_EQ(menu.FindConfiguration(2006), nullptr);
}

TEST_F(SnaplistMenuTest, IdsAboveTheCommandRangeAreNotRegistered) {
    File(L"first.xml");
    CSnaplistMenu menu;
    menu.SetSnaplistDirectory(CWString(m_root));
    UserItems(menu);
    // The last id a command can carry in its low 14 bits, then one more.
    auto last = std::make_unique<CSnaplistConfig>();
    // Fourteen bits reach 16383 (0x3FFF). The next number, 0x4000, is the bit the edit menu uses
    // as its base, so such an id could not be told from a command of that menu.
    last->id = kLastSnaplistId;
    last->filePath = CWString(Path(L"last.xml"));
    menu.ReplaceUserConfiguration(std::move(last));
    ASSERT_NE(menu.FindConfiguration(kLastSnaplistId), nullptr);
    auto beyond = std::make_unique<CSnaplistConfig>();
    beyond->id = kLastSnaplistId + 1;
    beyond->filePath = CWString(Path(L"beyond.xml"));
    menu.ReplaceUserConfiguration(std::move(beyond));
    auto saved = std::make_unique<CSnaplistConfig>();
    // With the last id taken, the next one would lie beyond the range, so this configuration is
    // dropped and not given a smaller id.
    saved->filePath = CWString(Path(L"saved.xml"));
    menu.AddUserConfiguration(std::move(saved));
    EXPECT_EQ(menu.FindConfiguration(kLastSnaplistId + 1), nullptr);
    // Just first.xml is listed in the folder. The entry put in under the last id can be found by
    // its id, but ReplaceUserConfiguration did not add it to the folder's list.
    EXPECT_EQ(menu.FindFolder(kUserFolderId)->configIds.size(), 1u);
}

} // namespace
