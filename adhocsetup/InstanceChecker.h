#pragma once
// Keeps the program to one instance: a named mutex serialises start-ups, and
// the first instance publishes its main window in a 4-byte shared block that
// lives exactly as long as that instance.
#include <windows.h>

#include "kvcom/UniqueHandle.h"

#include <string>

namespace adhoc {

class CInstanceChecker {
public:
    explicit CInstanceChecker(std::wstring name);
    virtual ~CInstanceChecker();
    CInstanceChecker(const CInstanceChecker&) = delete;
    CInstanceChecker& operator=(const CInstanceChecker&) = delete;

    virtual std::wstring GetMappingName() const;
    // The current thread's main window: its first visible top-level window
    // that has no owner.
    virtual HWND GetWindowToPublish() const;

    // Waits without a limit until this process owns the start-up mutex.
    void LockStartup();
    // Brings the running instance's window (or its last active pop-up) to
    // the front and returns it; none when no instance runs, or when the
    // published window is not one of this program's (a block planted by
    // another program is never obeyed).
    HWND ActivateRunningInstance();
    // True when this instance created the block and published its window.
    bool PublishMainWindow();

private:
    void ReleaseLock();

    kvcom::unique_handle m_startupMutex;
    bool m_locked = false;
    std::wstring m_name;
    kvcom::unique_handle m_block; // open for the rest of the process
};

// True when the window belongs to a process of the executable this one runs.
bool IsWindowOfThisProgram(HWND window);

} // namespace adhoc
