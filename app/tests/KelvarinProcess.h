// Starting the real Kelvarin.exe from a test and finding its windows. Every
// process started here is ended by the holder, so no Kelvarin stays behind.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

std::string WindowsPath(std::string unixPath);
// Runs a component DLL's own DllRegisterServer or DllUnregisterServer (entry)
// in this process, so into this test's prefix; the DLL's result.
HRESULT RunDllRegistration(const std::string& unixPath, const char* entry);
std::string KelvarinPath();
std::string TestFolder(); // a Windows path, ending in a backslash

class KelvarinProcess {
public:
    KelvarinProcess() = default;
    ~KelvarinProcess() { Kill(); }
    KelvarinProcess(const KelvarinProcess&) = delete;
    KelvarinProcess& operator=(const KelvarinProcess&) = delete;

    bool Start(const std::string& arguments = "");
    void Kill();
    // TRUE when the process ended within the time.
    bool WaitForExit(DWORD ms);
    DWORD ExitCode() const;
    DWORD Id() const { return m_info.dwProcessId; }
    // The main window (the one carrying the instance property).
    HWND WaitForMainWindow(DWORD ms) const;
    // A message box of this process (dialog class #32770).
    HWND WaitForMessageBox(DWORD ms) const;
    std::vector<HWND> TopLevelWindows() const;

private:
    PROCESS_INFORMATION m_info{};
};

// Asks the check until it holds or ms have passed; true when it held.
template <class Check> bool WaitUntil(Check check, DWORD ms = 20000) {
    for (const DWORD start = ::GetTickCount(); !check(); ::Sleep(50))
        if (::GetTickCount() - start > ms)
            return check();
    return true;
}

// The visible frames of the main window's MDI client, without the Home Page
// frame that start-up shows when the settings offer it.
std::vector<HWND> DocumentWindows(HWND mainWindow);

std::string WindowText(HWND wnd);
std::string DialogText(HWND box); // the message text of a message box
std::vector<HWND> ChildrenOfClass(HWND parent, const char* className);
// The first descendant of the class (and child id, unless -1); null when none.
HWND DescendantOfClass(HWND parent, const char* className, int id = -1);
void CloseMessageBox(HWND box);
// TRUE when one of the window's tool bars has a button with this command.
bool HasToolbarButton(HWND mainWindow, UINT command);
// Saves the screen as a BMP file.
bool SaveScreenshot(const std::string& path);
// Sends a message whose LPARAM points to a buffer, with the buffer copied
// into and back out of the window's own process (for list, tab and other
// common-control messages that another process cannot otherwise ask).
LRESULT SendWithBuffer(HWND wnd, UINT msg, WPARAM wParam, void* buffer, size_t size);
// A cell of a report list (SysListView32) of another process.
std::string ListItemText(HWND list, int row, int column);
// The top-level window of this process with that caption, waited for.
HWND WaitForWindowTitled(const KelvarinProcess& process, const char* title, DWORD ms);

// Registry and file set-up of the cases; a failing step fails the case.
void SetDword(HKEY root, const char* key, const char* name, DWORD value);
void SetString(HKEY root, const char* key, const char* name, const std::string& value);
void DeleteTree(HKEY root, const char* key);
void DeleteValue(HKEY root, const char* key, const char* name);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// A minimal event file: a compound file with its header stream, then the trailer.
void WriteEventFile(const std::string& path);
