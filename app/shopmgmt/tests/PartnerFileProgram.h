// What the program tests of the partners' event files share: File > Open
// through the program's open dialog, the texts of a document's tabs, the RO
// viewer's shown sections, and the program's message boxes read and closed.
#pragma once

#include "KelvarinProcess.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kvpartnerfile {

inline constexpr UINT kFileOpen = 57601, kFileSave = 57603;
inline constexpr UINT kModifyVehicle = 32864;
inline constexpr int kModifyVehicleOK = 212, kModifyVehicleOdometerOut = 1204;

// File > Open with the path typed into the open dialog.
inline bool OpenThroughFileMenu(const KelvarinProcess& program, HWND main,
                                const std::string& path) {
    ::PostMessageA(main, WM_COMMAND, kFileOpen, 0);
    HWND dialog = nullptr, name = nullptr;
    if (!WaitUntil([&] {
            dialog = program.WaitForMessageBox(100);
            if (!dialog || !::IsWindowVisible(dialog))
                return false;
            name = ::GetDlgItem(dialog, 1148);
            if (!name)
                name = ::GetDlgItem(dialog, 1152);
            return name != nullptr;
        }))
        return false;
    ::SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    return WaitUntil([&] { return !::IsWindow(dialog); });
}

// The program's message boxes until the document window with tabs shows
// (title containing the text): each box's text, each closed with its
// default button.
inline std::vector<std::string> BoxesUntilDocument(const KelvarinProcess& program, HWND main,
                                                   const char* title, HWND* document) {
    std::vector<std::string> texts;
    *document = nullptr;
    WaitUntil(
        [&] {
            if (HWND box = program.WaitForMessageBox(100)) {
                if (::IsWindowVisible(box) && !DialogText(box).empty() &&
                    (::GetDlgItem(box, IDOK) || ::GetDlgItem(box, IDCANCEL))) {
                    texts.push_back(DialogText(box));
                    CloseMessageBox(box);
                    WaitUntil([&] { return !::IsWindow(box); }, 5000);
                }
                return false;
            }
            for (HWND child : DocumentWindows(main))
                if (::IsWindowVisible(child) &&
                    WindowText(child).find(title) != std::string::npos &&
                    DescendantOfClass(child, "SysTabControl32"))
                    *document = child;
            return *document != nullptr;
        },
        40000);
    return texts;
}

// The texts of a tab control in the program's process.
inline std::vector<std::string> TabTexts(HWND tabs) {
    std::vector<std::string> texts;
    const LRESULT count = ::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        struct Block {
            TCITEMA item;
            char text[256];
        };
        DWORD pid = 0;
        ::GetWindowThreadProcessId(tabs, &pid);
        HANDLE process =
            ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (!process)
            break;
        if (auto* remote = static_cast<Block*>(
                ::VirtualAllocEx(process, nullptr, sizeof(Block), MEM_COMMIT, PAGE_READWRITE))) {
            Block block{};
            block.item.mask = TCIF_TEXT;
            block.item.pszText = remote->text;
            block.item.cchTextMax = sizeof block.text;
            SIZE_T n = 0;
            if (::WriteProcessMemory(process, remote, &block, sizeof block, &n)) {
                ::SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(remote));
                if (::ReadProcessMemory(process, remote, &block, sizeof block, &n)) {
                    block.text[sizeof block.text - 1] = 0;
                    texts.emplace_back(block.text);
                }
            }
            ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
        }
        ::CloseHandle(process);
    }
    return texts;
}

// The RO viewer's shown section windows, top to bottom.
inline std::vector<HWND> SectionWindows(HWND tabs) {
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

// Whether a right click on the section's first row opens a context menu;
// an open one is closed again. The click goes as sent messages, handled in
// their order: once a message sent after them returns, a menu that opens is
// open (its loop answers the later message).
inline bool ContextMenuOpens(const KelvarinProcess& program, HWND section) {
    HWND grid = ::GetDlgItem(section, 1035);
    HWND cells = grid ? ::GetWindow(grid, GW_CHILD) : nullptr;
    if (!cells)
        return false;
    const LPARAM at = MAKELPARAM(30, 6);
    ::SendNotifyMessageA(cells, WM_RBUTTONDOWN, MK_RBUTTON, at);
    ::SendNotifyMessageA(cells, WM_RBUTTONUP, 0, at);
    ::SendMessageA(cells, WM_NULL, 0, 0);
    HWND menu = nullptr;
    for (HWND wnd : program.TopLevelWindows()) {
        char cls[16] = {};
        ::GetClassNameA(wnd, cls, sizeof cls);
        if (std::string(cls) == "#32768" && ::IsWindowVisible(wnd))
            menu = wnd;
    }
    if (!menu)
        return false;
    ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    WaitUntil([&] { return !::IsWindowVisible(menu); }, 5000);
    return true;
}

// Whether the section shows any combo box (the Vehicle section's year, make
// and model lists).
inline bool ShowsComboBoxes(HWND section) {
    for (HWND combo : ChildrenOfClass(section, "ComboBox"))
        if (::IsWindowVisible(combo))
            return true;
    return false;
}

// A root stream of a compound file as text ("" when it cannot be read).
inline std::string StreamText(const std::string& path, const wchar_t* name) {
    std::wstring wide(path.begin(), path.end());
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

// Painted, then kept as a picture of the run.
inline bool KeepScreenshot(HWND main, const std::string& path) {
    ::RedrawWindow(main, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::SendMessageA(main, WM_NULL, 0, 0);
    return SaveScreenshot(path);
}

} // namespace kvpartnerfile
