// Time to fill the run-snaplist menu (the scan of the snaplist directory and
// the menu items) against a plain FindFirstFileW walk of the same tree that
// only counts the ".xml" files. The ratio shows what the menu adds to the
// file system's own cost; the goal is at most 3.
#include "obdsnaplists/SnaplistMenu.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace obdcontrol;

namespace {

// 20 folders of 50 files make 1000 files, the number the walk should find.
constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 50;
constexpr int kRounds = 20;

// The folder must end in a backslash, since the pattern and the names of subfolders are appended
// directly. A folder that cannot be opened counts as 0.
int Walk(const std::wstring& folder) {
    int count = 0;
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileW((folder + L"*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::wstring name = data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Following "." or ".." would lead back into the same tree without end.
            if (name != L"." && name != L"..")
                count += Walk(folder + name + L"\\");
        } else if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".xml") == 0) {
            ++count;
        }
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return count;
}

// Counts the entries at the ends of the menu tree: a submenu adds what it holds but not itself.
// Separators count like any other entry. For an invalid menu the item count is -1, so the loop
// does not run and the result is 0.
int CountItems(HMENU menu) {
    int count = 0;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i))
            count += CountItems(sub);
        else
            ++count;
    }
    return count;
}

// For an even count this is the upper of the two middle values: with 20 rounds, the eleventh
// smallest. The list must not be empty.
double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Deletes by the names main() creates, so both loops must build them alike. RemoveDirectoryW takes
// only empty folders; any other file left inside keeps its folder in place.
void Remove(const std::wstring& root) {
    for (int f = 0; f < kFolders; ++f) {
        const std::wstring folder = root + L"folder " + std::to_wstring(f) + L"\\";
        for (int i = 0; i < kFilesPerFolder; ++i)
            ::DeleteFileW((folder + L"snaplist " + std::to_wstring(i) + L".xml").c_str());
        ::RemoveDirectoryW(folder.c_str());
    }
    ::RemoveDirectoryW(root.c_str());
}

} // namespace

int main() {
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    // The process id keeps two runs at the same time out of each other's folders. The trailing
    // backslash is what Walk() and Remove() expect.
    const std::wstring root =
        std::wstring(base) + L"kv-snapbench-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(root.c_str(), nullptr);
    for (int f = 0; f < kFolders; ++f) {
        const std::wstring folder = root + L"folder " + std::to_wstring(f) + L"\\";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            // The files stay empty; only their names matter to the walk. Each handle is closed at
            // once, so none is open during the timing.
            HANDLE file =
                ::CreateFileW((folder + L"snaplist " + std::to_wstring(i) + L".xml").c_str(),
                              GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (file != INVALID_HANDLE_VALUE)
                ::CloseHandle(file);
        }
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> walks, fills;
    int walked = 0, items = 0;
    CSnaplistMenu menu;
    menu.SetSnaplistDirectory(CWString(root));
    HMENU popup = ::CreatePopupMenu();
    // Walk and fill alternate, so a change in the machine's load affects both. The same popup is
    // filled in every round, and walked and items keep the values of the last one.
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        walked = Walk(root);
        walks.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        start = Clock::now();
        menu.FillMenu(popup, kSnaplistMenuLive, kSnaplistRunBase);
        fills.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Counted after the clock has stopped, so it is not part of the fill time.
        items = CountItems(popup);
    }
    ::DestroyMenu(popup);
    Remove(root);

    const double walk = Median(walks), fill = Median(fills);
    std::printf("snaplist directory: %d folders, %d files; walk found %d, menu holds %d items\n",
                kFolders, kFolders * kFilesPerFolder, walked, items);
    std::printf("median of %d rounds: walk %.2f ms, menu fill %.2f ms, ratio %.2f (goal <= 3)\n",
                kRounds, walk, fill, walk > 0 ? fill / walk : 0.0);
    return 0;
}
