#include "GUIProcess.h"

#include "kvtesting/ClassObjectRegistration.h"

#include <algorithm>

namespace guitest {

namespace {

struct Search {
    DWORD pid;
    HWND exclude;
    bool wantCaption;
    HWND found = nullptr;
};

BOOL CALLBACK FindWindowOf(HWND w, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid != s->pid || w == s->exclude || !::IsWindowVisible(w))
        return TRUE;
    wchar_t cls[64] = {};
    ::GetClassNameW(w, cls, 64);
    if (std::wstring(cls) != L"#32770")
        return TRUE;
    if (s->wantCaption && TextOf(w) != kCaption)
        return TRUE;
    s->found = w;
    return FALSE;
}

} // namespace

std::wstring TextOf(HWND window) {
    wchar_t text[8192] = {};
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(text), SMTO_BLOCK,
                          5000, &copied);
    return text;
}

GuiProcess::~GuiProcess() {
    if (m_info.hProcess) {
        if (::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT) {
            if (m_dialog)
                ::PostMessageW(m_dialog, WM_COMMAND, IDCANCEL, 0);
            if (::WaitForSingleObject(m_info.hProcess, 10000) == WAIT_TIMEOUT)
                ::TerminateProcess(m_info.hProcess, 99);
        }
        ::CloseHandle(m_info.hProcess);
        ::CloseHandle(m_info.hThread);
    }
}

bool GuiProcess::Start() {
    std::wstring exe = kvtest::WindowsPathOf(KV_GUI_EXE);
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    return ::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &si, &m_info) != FALSE;
}

bool GuiProcess::WaitForExit(DWORD ms) const {
    return ::WaitForSingleObject(m_info.hProcess, ms) == WAIT_OBJECT_0;
}

HWND GuiProcess::WaitForDialog(DWORD ms) {
    Search s{m_info.dwProcessId, nullptr, true};
    WaitUntil(
        [&] {
            s.found = nullptr;
            ::EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&s));
            return s.found != nullptr;
        },
        ms);
    m_dialog = s.found;
    return m_dialog;
}

HWND GuiProcess::WaitForMessageBox(DWORD ms) const {
    Search s{m_info.dwProcessId, m_dialog, false};
    WaitUntil(
        [&] {
            s.found = nullptr;
            ::EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&s));
            // The main dialog shows only after the box has been answered.
            if (s.found && TextOf(s.found) == kCaption)
                s.found = nullptr;
            return s.found != nullptr;
        },
        ms);
    return s.found;
}

std::wstring GuiProcess::Text(int id) const {
    return TextOf(Item(id));
}

void GuiProcess::SetText(int id, const std::wstring& text) const {
    DWORD_PTR r = 0;
    ::SendMessageTimeoutW(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                          SMTO_BLOCK, 5000, &r);
}

void GuiProcess::Click(int id) const {
    ::PostMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(id)));
}

std::vector<std::wstring> GuiProcess::LogLines() const {
    std::vector<std::wstring> lines;
    const std::wstring text = Text(1015);
    size_t at = 0;
    for (size_t end; (end = text.find(L"\r\n", at)) != std::wstring::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

bool GuiProcess::LogHas(const std::wstring& line) const {
    const auto lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool GuiProcess::LogHasPrefix(const std::wstring& start) const {
    for (const std::wstring& line : LogLines())
        if (line.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

} // namespace guitest
