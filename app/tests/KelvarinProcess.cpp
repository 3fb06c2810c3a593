/*
 * Starts the real program as a separate process and observes it from outside through its windows,
 * with helpers to prepare registry values and files for it. KelvarinProcess owns the process
 * handles; its waits poll the top-level windows of that process id until one fits or the time is
 * up. The free functions take the window handles found this way and read texts, child windows,
 * toolbars and list cells. Messages that carry a pointer need memory inside the target process,
 * which SendWithBuffer and ListItemText allocate there and release again.
 */
#include "KelvarinProcess.h"

#include <kvtesting/ServerEntry.h>
#include <kvtesting/SlotFolder.h>
#include <commctrl.h>
#include <objbase.h>
#include <utility>

#include <gtest/gtest.h>

namespace {
// The main window is recognised by carrying a property of this name, not by its title or class.
constexpr char kInstanceProperty[] = "RXNZPPJSWMSDYMMSCSRABEYFDXLCGKI";

// Travels through EnumWindows as the LPARAM: the process id goes in, the matching windows come
// out.
struct Search {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND wnd, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    if (pid == s->pid)
        s->found.push_back(wnd);
    // TRUE keeps the enumeration going, so all windows of the process are collected, not just the
    // first.
    return TRUE;
}

std::string ClassOf(HWND wnd) {
    char name[64] = {};
    ::GetClassNameA(wnd, name, sizeof(name));
    return name;
}
} // namespace

HRESULT RunDllRegistration(const std::string& unixPath, const char* entry) {
    return kvtest::CallServerEntry(WindowsPath(unixPath), entry);
}

// Turns "/tmp/a.dll" into "Z:\tmp\a.dll", since Wine maps the Unix root to drive Z:. Relative
// paths only get their slashes turned, and a path already in Windows form passes unchanged.
std::string WindowsPath(std::string p) {
    if (!p.empty() && p[0] == '/')
        p = "Z:" + p;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

std::string KelvarinPath() {
    return WindowsPath(KELVARIN_EXE_PATH);
}

// Ends in a backslash, so callers append a file name directly.
std::string TestFolder() {
    return WindowsPath(kvtest::SlotFolder(KELVARIN_TEST_TMP)) + "\\";
}

bool KelvarinProcess::Start(const std::string& arguments) {
    // One object holds at most one process: an earlier one is ended and its handles closed before
    // m_info is filled again.
    Kill();
    // The quotes keep a program path with blanks in one piece.
    std::string cmd = "\"" + KelvarinPath() + "\"";
    if (!arguments.empty())
        cmd += " " + arguments;
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    return ::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &m_info) != FALSE;
}

void KelvarinProcess::Kill() {
    // Makes repeated calls harmless: after the first, m_info is zeroed and there is nothing left
    // to close.
    if (!m_info.hProcess)
        return;
    // A process that has already ended is not terminated and only has its handles closed.
    // Otherwise the second wait gives the termination up to ten seconds to finish.
    if (::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_info.hProcess, 99);
        ::WaitForSingleObject(m_info.hProcess, 10000);
    }
    ::CloseHandle(m_info.hThread);
    ::CloseHandle(m_info.hProcess);
    m_info = {};
}

bool KelvarinProcess::WaitForExit(DWORD ms) {
    return m_info.hProcess && ::WaitForSingleObject(m_info.hProcess, ms) == WAIT_OBJECT_0;
}

// Meaningful once WaitForExit has returned true: a process still running reports STILL_ACTIVE
// (259).
DWORD KelvarinProcess::ExitCode() const {
    DWORD code = 0;
    ::GetExitCodeProcess(m_info.hProcess, &code);
    return code;
}

std::vector<HWND> KelvarinProcess::TopLevelWindows() const {
    Search s{m_info.dwProcessId, {}};
    ::EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND KelvarinProcess::WaitForMainWindow(DWORD ms) const {
    // The unsigned subtraction in the loop condition stays right when the tick count wraps: from
    // 0xFFFFFFF0 to 0x10 gives 32 ms. The windows are looked at once even when ms is 0.
    DWORD start = ::GetTickCount();
    do {
        for (HWND w : TopLevelWindows())
            if (::GetPropA(w, kInstanceProperty) && ::IsWindowVisible(w))
                return w;
        ::Sleep(100);
    } while (::GetTickCount() - start < ms);
    return nullptr;
}

HWND KelvarinProcess::WaitForMessageBox(DWORD ms) const {
    DWORD start = ::GetTickCount();
    do {
        // "#32770" is the system's class for dialogs in general, so an ordinary dialog is returned
        // as well as a message box.
        for (HWND w : TopLevelWindows())
            if (ClassOf(w) == "#32770" && ::IsWindowVisible(w))
                return w;
        ::Sleep(100);
    } while (::GetTickCount() - start < ms);
    return nullptr;
}

std::string WindowText(HWND wnd) {
    char text[512] = {};
    ::GetWindowTextA(wnd, text, sizeof(text));
    return text;
}

std::string DialogText(HWND box) {
    // The message is the static control without an image.
    std::string best;
    // Walks the direct children only. The longest text wins, so an icon's static with no text
    // loses to the message; with no text at all the result is empty.
    for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (ClassOf(c) != "Static")
            continue;
        std::string t = WindowText(c);
        if (t.size() > best.size())
            best = t;
    }
    return best;
}

namespace {
struct ChildSearch {
    std::string cls;
    std::vector<HWND> found;
};
BOOL CALLBACK CollectChild(HWND wnd, LPARAM param) {
    auto* s = reinterpret_cast<ChildSearch*>(param);
    if (ClassOf(wnd) == s->cls)
        s->found.push_back(wnd);
    return TRUE;
}
} // namespace

// EnumChildWindows also visits children of children, so the result covers every depth. The class
// name must match in case.
std::vector<HWND> ChildrenOfClass(HWND parent, const char* className) {
    ChildSearch s{className, {}};
    ::EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// A negative id accepts the first window of the class, whatever its id.
HWND DescendantOfClass(HWND parent, const char* className, int id) {
    for (HWND child : ChildrenOfClass(parent, className))
        if (id < 0 || ::GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}

// Posts the click on OK and returns at once; the box may still be open when the caller continues.
void CloseMessageBox(HWND box) {
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// TB_COMMANDTOINDEX answers -1 for an unknown command. It passes plain numbers only, so it works
// across processes without remote memory.
bool HasToolbarButton(HWND mainWindow, UINT command) {
    for (HWND bar : ChildrenOfClass(mainWindow, "ToolbarWindow32"))
        if (::SendMessageA(bar, TB_COMMANDTOINDEX, command, 0) >= 0)
            return true;
    return false;
}

bool SaveScreenshot(const std::string& path) {
    int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A positive height means rows stored from the bottom up, the usual order in a BMP file, so
    // the bits can be written out unchanged.
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The previous bitmap is kept to be selected back at the end, as a bitmap should not be
    // deleted while a device context still holds it.
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 1366 needs 4098 bytes and takes
    // 4100.
    DWORD rowBytes = ((w * 3) + 3) & ~3u;
    DWORD size = rowBytes * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    // The pixels follow directly after the two headers, which matches the order of the writes
    // below.
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + size;
    bool ok = false;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD n = 0;
        ok = ::WriteFile(file, &fh, sizeof(fh), &n, nullptr) &&
             ::WriteFile(file, &bi.bmiHeader, sizeof(bi.bmiHeader), &n, nullptr) &&
             ::WriteFile(file, bits, size, &n, nullptr);
        ::CloseHandle(file);
    }
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return ok;
}

// The buffer goes both ways: it is copied into the window's process before the message and
// overwritten with the block's content afterwards. The result is 0 when the process or its memory
// cannot be reached, which a message may also return by itself.
LRESULT SendWithBuffer(HWND wnd, UINT msg, WPARAM wParam, void* buffer, size_t size) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    HANDLE process =
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return 0;
    LRESULT result = 0;
    if (void* remote = ::VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE)) {
        SIZE_T n = 0;
        if (::WriteProcessMemory(process, remote, buffer, size, &n)) {
            result = ::SendMessageA(wnd, msg, wParam, reinterpret_cast<LPARAM>(remote));
            ::ReadProcessMemory(process, remote, buffer, size, &n);
        }
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return result;
}

std::string ListItemText(HWND list, int row, int column) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(list, &pid);
    HANDLE process =
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return "<no process>";
    // The item and its text buffer in one block of the list's process.
    struct Block {
        LVITEMA item;
        char text[256];
    } block{};
    // The two bracketed texts mark a failed read, so it is not mistaken for an empty cell.
    std::string text = "<unread>";
    if (auto* remote = static_cast<Block*>(
            ::VirtualAllocEx(process, nullptr, sizeof block, MEM_COMMIT, PAGE_READWRITE))) {
        block.item.iSubItem = column;
        // The pointer must be valid in the list's process, so it is the remote address. It is only
        // computed here and never followed; the text is read from the local copy after the block
        // is copied back.
        block.item.pszText = remote->text;
        block.item.cchTextMax = sizeof block.text;
        SIZE_T n = 0;
        if (::WriteProcessMemory(process, remote, &block, sizeof block, &n)) {
            ::SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(remote));
            if (::ReadProcessMemory(process, remote, &block, sizeof block, &n))
                text = block.text;
        }
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return text;
}

HWND WaitForWindowTitled(const KelvarinProcess& process, const char* title, DWORD ms) {
    DWORD start = ::GetTickCount();
    do {
        // The title must match in full, and hidden windows are passed over.
        for (HWND w : process.TopLevelWindows())
            if (::IsWindowVisible(w) && WindowText(w) == title)
                return w;
        ::Sleep(100);
    } while (::GetTickCount() - start < ms);
    return nullptr;
}

void SetDword(HKEY root, const char* key, const char* name, DWORD value) {
    HKEY k = nullptr;
    // Creates the key if it is missing. On failure the ASSERT leaves only this function, and the
    // caller carries on.
    ASSERT_EQ(::RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), 0);
    ::RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof(value));
    ::RegCloseKey(k);
}

void SetString(HKEY root, const char* key, const char* name, const std::string& value) {
    HKEY k = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), 0);
    ::RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
    ::RegCloseKey(k);
}

// The result is ignored, so a key that does not exist is no error.
void DeleteTree(HKEY root, const char* key) {
    ::RegDeleteTreeA(root, key);
}

void DeleteValue(HKEY root, const char* key, const char* name) {
    HKEY k = nullptr;
    // Opened rather than created, so deleting a value never leaves a new key behind.
    if (::RegOpenKeyExA(root, key, 0, KEY_WRITE, &k) == 0) {
        ::RegDeleteValueA(k, name);
        ::RegCloseKey(k);
    }
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    // CREATE_ALWAYS replaces an existing file, so nothing of older, longer content remains.
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
    DWORD n = 0;
    ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    ::CloseHandle(f);
}

// A minimal event file: a compound file with its header stream, then the trailer.
void WriteEventFile(const std::string& path) {
    // Widens byte by byte, which is right for plain ASCII paths only.
    std::wstring wide(path.begin(), path.end());
    IStorage* storage = nullptr;
    ASSERT_EQ(::StgCreateDocfile(wide.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                 0, &storage),
              S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(storage->CreateStream(L"StorageHeader",
                                    STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                    &stream),
              S_OK);
    // The write below uses sizeof(xml) - 1 to leave the terminating zero out of the stream.
    const char xml[] = "<StorageHeader><DocumentType>1</DocumentType></StorageHeader>";
    stream->Write(xml, sizeof(xml) - 1, nullptr);
    stream->Release();
    // The sections and the layout: a file lacking either does not open.
    const std::pair<const wchar_t*, std::string> streams[] = {
        {L"ROBrowser", "<Kelvarin Type=\"ROBrowser\"><Version>1</Version></Kelvarin>"},
        {L"DocumentPersistence",
         "<Kelvarin Type=\"DocumentPersistence\"><Version>1</Version></Kelvarin>"}};
    for (const auto& [name, text] : streams) {
        ASSERT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                        0, 0, &stream),
                  S_OK);
        stream->Write(text.data(), static_cast<ULONG>(text.size()), nullptr);
        stream->Release();
    }
    // The storage was opened for exclusive use, so it must be released before the file can be
    // opened again to append the trailer.
    storage->Release();
    // OPEN_EXISTING keeps the compound file just written; the trailer goes after its last byte.
    // The 27 is the trailer's length without the terminating zero and must change with the text.
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    ::SetFilePointer(f, 0, nullptr, FILE_END);
    DWORD n = 0;
    ::WriteFile(f, "Kelvarin2.0, Lang = English", 27, &n, nullptr);
    ::CloseHandle(f);
}

// Document windows are the direct children of the MDI client. The start page is one too and is
// left out by its title, so an empty result means no document is open.
std::vector<HWND> DocumentWindows(HWND mainWindow) {
    std::vector<HWND> found;
    for (HWND client : ChildrenOfClass(mainWindow, "MDIClient"))
        for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (::IsWindowVisible(c) && WindowText(c) != "Home Page")
                found.push_back(c);
    return found;
}
