// The threads of this process that a module started: those whose start
// address lies in the module's image. For tests that a component ends every
// thread it made.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>

namespace kvtest {

// 0 when the module is not loaded; -1 when the threads cannot be listed.
inline int ThreadsStartedIn(const wchar_t* moduleName) {
    const HMODULE module = ::GetModuleHandleW(moduleName);
    if (!module)
        return 0;
    using QueryThread = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<QueryThread>(
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread"));
    if (!query)
        return -1;
    const auto base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto begin = reinterpret_cast<std::uintptr_t>(base);
    const std::uintptr_t end = begin + nt->OptionalHeader.SizeOfImage;
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return -1;
    THREADENTRY32 t{};
    t.dwSize = sizeof t;
    int n = 0;
    for (BOOL more = ::Thread32First(snap, &t); more; more = ::Thread32Next(snap, &t)) {
        if (t.th32OwnerProcessID != ::GetCurrentProcessId())
            continue;
        HANDLE thread = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, t.th32ThreadID);
        if (!thread)
            continue;
        void* start = nullptr;
        constexpr int kThreadQuerySetWin32StartAddress = 9;
        if (query(thread, kThreadQuerySetWin32StartAddress, &start, sizeof start, nullptr) == 0) {
            const auto at = reinterpret_cast<std::uintptr_t>(start);
            n += at >= begin && at < end;
        }
        ::CloseHandle(thread);
    }
    ::CloseHandle(snap);
    return n;
}

} // namespace kvtest
