// The Ashgrove tests of Kelvarin.exe that open ROs from the browse list as
// shop-management documents: opening by RO number, the program's dialogs
// and message boxes, and the stand-in's calls in order.
#pragma once

#include "AshgroveProgram.h"

#include <objbase.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kvashgrove {

// A text of a control of the program's process, however long.
inline std::string ControlText(HWND control) {
    const LRESULT length = ::SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// The items of a combo box of the program's process (asked in its wide
// form, which the system carries over whole between processes).
inline std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        if (::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < 255)
            ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        char narrow[512] = {};
        ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
        items.emplace_back(narrow);
    }
    return items;
}

// A stream of a compound file as text (the XML streams are UTF-8), read from
// a copy: the program finds its shared file busy while another process holds
// it in a way that keeps it from being replaced, so the file itself is held
// only for one quick read that lets it be replaced.
inline std::string StreamText(const std::string& path, const wchar_t* name) {
    // Opened so that the program may still replace the file meanwhile.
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

class AshgroveROProgram : public AshgroveBrowserProgram {
protected:
    static constexpr UINT kOpenRO = 32862;
    static constexpr int kBrowseList = 1163;

    // Starts the program (unless it runs) and opens the browser; its browse
    // list once it lists that many ROs.
    HWND BrowseList(size_t rows) {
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
                    FirstColumn(w).size() == rows)
                    list = w;
            return list != nullptr;
        });
        return list;
    }
    // The RO of the browse list (of that many rows) opened as the Open
    // command does; its document once it is the active one.
    HWND OpenRO(const std::string& number, size_t rows) {
        HWND list = BrowseList(rows);
        if (!list)
            return nullptr;
        const std::vector<std::string> numbers = FirstColumn(list);
        const auto row = std::find(numbers.begin(), numbers.end(), number);
        if (row == numbers.end())
            return nullptr;
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendWithBuffer(list, LVM_SETITEMSTATE, row - numbers.begin(), &item, sizeof item);
        ::PostMessageA(::GetParent(list), WM_COMMAND, kOpenRO, 0);
        HWND document = nullptr;
        WaitUntil([&] {
            for (HWND child : MdiChildren(m_main))
                if (::IsWindowVisible(child) &&
                    WindowText(child).find(number) != std::string::npos &&
                    DescendantOfClass(child, "SysTabControl32") && ActiveDocument() == child)
                    document = child;
            return document != nullptr;
        });
        return document;
    }
    HWND ActiveDocument() const {
        for (HWND client : ChildrenOfClass(m_main, "MDIClient"))
            return reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        return nullptr;
    }
    // A shown dialog of the program with this caption (any, when null),
    // other than except.
    HWND ShownDialog(const char* caption, HWND except = nullptr, DWORD ms = 20000) const {
        HWND found = nullptr;
        WaitUntil(
            [&] {
                for (HWND w : program.TopLevelWindows()) {
                    char name[16] = {};
                    ::GetClassNameA(w, name, sizeof name);
                    if (w != except && std::string(name) == "#32770" && ::IsWindowVisible(w) &&
                        (!caption || WindowText(w) == caption))
                        found = w;
                }
                return found != nullptr;
            },
            ms);
        return found;
    }
    static void Press(HWND dialog, int id) {
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    }
    // The stand-in's calls of one object ("detail", "ro", ...), in order,
    // without the object's name.
    std::vector<std::string> Calls(const std::string& object) const {
        const std::string prefix = object + " ";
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

    HWND m_main = nullptr;
};

} // namespace kvashgrove
