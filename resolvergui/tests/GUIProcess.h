// GUI.exe started from a test with the resolver stand-in named in the
// machine key, and read from outside as a user sees it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace guitest {

inline constexpr wchar_t kCaption[] = L"GUI to test the FVCIResolver.dll  V1009";

// Asks the check until it holds or ms have passed; its last answer.
template <class Check> bool WaitUntil(Check check, DWORD ms = 20000) {
    for (const DWORD start = ::GetTickCount(); !check(); ::Sleep(50))
        if (::GetTickCount() - start > ms)
            return check();
    return true;
}

class GuiProcess {
public:
    GuiProcess() = default;
    ~GuiProcess();
    GuiProcess(const GuiProcess&) = delete;
    GuiProcess& operator=(const GuiProcess&) = delete;

    bool Start();
    bool WaitForExit(DWORD ms) const;
    HWND WaitForDialog(DWORD ms = 30000);
    // A message box of the process (a dialog other than the main one).
    HWND WaitForMessageBox(DWORD ms = 30000) const;
    HWND Dialog() const { return m_dialog; }
    DWORD Id() const { return m_info.dwProcessId; }

    HWND Item(int id) const { return ::GetDlgItem(m_dialog, id); }
    std::wstring Text(int id) const;
    void SetText(int id, const std::wstring& text) const;
    bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
    // A click as the button's own notification to the dialog.
    void Click(int id) const;
    std::vector<std::wstring> LogLines() const;
    bool LogHas(const std::wstring& line) const;
    bool LogHasPrefix(const std::wstring& start) const;

private:
    PROCESS_INFORMATION m_info{};
    HWND m_dialog = nullptr;
};

std::wstring TextOf(HWND window);

} // namespace guitest
