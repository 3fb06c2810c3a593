#pragma once
// Runs one command line as a child process and waits for it.
#include <windows.h>

#include <functional>
#include <string>

namespace adhoc {

// Waits for the handle up to the time: WAIT_OBJECT_0, WAIT_TIMEOUT, or
// WAIT_ABANDONED when the owner asked the wait to stop.
using ProcessWait = std::function<DWORD(HANDLE handle, DWORD milliseconds)>;

// The program the command line names, as CreateProcess must be told it: a
// bare name ("netsh") is the system folder's program, never one found in
// the program's or the current folder; a full path stays as it is. Empty
// when the command line names no program or a relative path.
std::wstring ProgramPathOf(const std::wstring& commandLine);

// Starts the command line (hidden when show is 0) and waits up to seconds.
// Returns 0 or the system error; on success exitCode holds the child's exit
// code, and timedOut is set when it ran past the limit. A child that runs
// past the limit or whose wait was stopped (ERROR_CANCELLED) is ended: a
// command retried later must not pile up behind a hung one.
DWORD runProcess2(const std::wstring& commandLine, int seconds, int show, bool& timedOut,
                  DWORD& exitCode, const ProcessWait& wait = {});

} // namespace adhoc
