// A stand-in for the outside VCI resolver library. What it does is scripted
// in one of two ways:
// - by the request, for a program that cannot call into it:
//   "resolve:<address>,..." resolves at the first poll with that address and
//   the port "6801", "fail..." fails, "stuck..." does not come back from its
//   first poll for 20 s, "stall..." comes back from each poll after 3 s,
//   "after<ms>:<request>" keeps resolving for that long after Execute and
//   then answers as <request> does, anything else keeps resolving;
// - by StandInScript, for a test in the same process: the states the polls
//   answer in turn (the last one repeats) and the two result texts written
//   when a poll answers 3. A script applies to the next Execute and wins over
//   the request.
// It counts polls and cancels, keeps the last request and the shortest gap
// between two polls. A program's test reads its calls from outside: with
// KV_RESOLVER_CALL_LOG naming a file, each call of Init, Execute (with its
// request), Cancel and Free appends a line there. Built a second time without
// FVCIresolver_Free, as a library of a mismatched version.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {
constexpr int kMaxStates = 16;

CRITICAL_SECTION* Lock() {
    static CRITICAL_SECTION lock;
    static const bool ready = (::InitializeCriticalSection(&lock), true);
    (void)ready;
    return &lock;
}

class Locked {
public:
    Locked() { ::EnterCriticalSection(Lock()); }
    ~Locked() { ::LeaveCriticalSection(Lock()); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

char g_request[1024];
DWORD g_executeTick = 0;
char* g_result1 = nullptr;
char* g_result2 = nullptr;
int g_initResult = 0;
int g_scriptStates[kMaxStates];
int g_scriptCount = 0, g_scriptNext = 0;
bool g_scripted = false, g_pendingScript = false;
char g_scriptResult1[512], g_scriptResult2[512];
LONG g_cancels = 0, g_polls = 0, g_pollsStarted = 0, g_pollsReturned = 0;
DWORD g_lastPoll = 0, g_shortestGap = 0xFFFFFFFF;

// One line per call in the file KV_RESOLVER_CALL_LOG names, if any.
void LogCall(const char* call, const char* detail = nullptr) {
    char path[MAX_PATH];
    const DWORD n = ::GetEnvironmentVariableA("KV_RESOLVER_CALL_LOG", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;
    char line[1100];
    wsprintfA(line, detail ? "%s %s\r\n" : "%s\r\n", call, detail);
    Locked hold;
    HANDLE file = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    ::WriteFile(file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
    ::CloseHandle(file);
}

void NotePoll() {
    Locked hold;
    const DWORD now = ::GetTickCount();
    if (g_polls > 0 && now - g_lastPoll < g_shortestGap)
        g_shortestGap = now - g_lastPoll;
    g_lastPoll = now;
    ++g_polls;
}

int ScriptedState() {
    Locked hold;
    const int state = g_scriptStates[g_scriptNext];
    if (g_scriptNext + 1 < g_scriptCount)
        ++g_scriptNext;
    if (state == 3) {
        // As the library writes them: whole, however long.
        if (g_result1)
            lstrcpynA(g_result1, g_scriptResult1, 256); // the buffers hold 256
        if (g_result2)
            lstrcpynA(g_result2, g_scriptResult2, 256);
    }
    return state;
}
} // namespace

extern "C" {
__declspec(dllexport) int __cdecl FVCIresolver_Init() {
    LogCall("Init");
    return g_initResult;
}
__declspec(dllexport) void __cdecl FVCIresolver_Execute(const char* request, char* result1,
                                                        char* result2) {
    LogCall("Execute", request ? request : "");
    Locked hold;
    lstrcpynA(g_request, request ? request : "", sizeof(g_request));
    g_result1 = result1;
    g_result2 = result2;
    g_executeTick = ::GetTickCount();
    g_scripted = g_pendingScript;
    g_scriptNext = 0;
    g_polls = 0;
    g_lastPoll = 0;
    g_shortestGap = 0xFFFFFFFF;
    if (!g_scripted && result2)
        lstrcpyA(result2, "6801");
}
__declspec(dllexport) int __cdecl FVCIresolver_UpdateState() {
    NotePoll();
    if (g_scripted)
        return ScriptedState();
    const char* request = g_request;
    if (std::strncmp(request, "after", 5) == 0) {
        char* end = nullptr;
        const unsigned long delay = std::strtoul(request + 5, &end, 10);
        if (end && *end == ':') {
            if (::GetTickCount() - g_executeTick < delay)
                return 1;
            request = end + 1;
        }
    }
    if (std::strncmp(request, "stall", 5) == 0) {
        ::InterlockedIncrement(&g_pollsStarted);
        ::Sleep(3000);
        ::InterlockedIncrement(&g_pollsReturned);
        return 1;
    }
    if (std::strncmp(request, "resolve:", 8) == 0) {
        if (g_result1) {
            lstrcpynA(g_result1, request + 8, 100);
            if (char* comma = std::strchr(g_result1, ','))
                *comma = '\0';
        }
        return 3;
    }
    if (std::strncmp(request, "fail", 4) == 0)
        return 5;
    if (std::strncmp(request, "stuck", 5) == 0)
        ::Sleep(20000);
    return 1;
}
__declspec(dllexport) void __cdecl FVCIresolver_Cancel() {
    LogCall("Cancel");
    ::InterlockedIncrement(&g_cancels);
}
__declspec(dllexport) int __cdecl FVCIresolver_ErrorState() {
    return 0;
}
__declspec(dllexport) int __cdecl FVCIresolver_Progress() {
    return 0;
}
__declspec(dllexport) int __cdecl FVCIresolver_ProgressMax() {
    return 0;
}
#ifndef KV_RESOLVER_NO_FREE
__declspec(dllexport) int __cdecl FVCIresolver_Free() {
    LogCall("Free");
    return 0;
}
#endif

// The script for the next Execute; count 0 goes back to the request's.
__declspec(dllexport) void __cdecl StandInScript(const int* states, int count, const char* result1,
                                                 const char* result2) {
    Locked hold;
    g_pendingScript = states && count > 0;
    g_scriptCount = count > kMaxStates ? kMaxStates : (count < 0 ? 0 : count);
    for (int i = 0; i < g_scriptCount; ++i)
        g_scriptStates[i] = states[i];
    lstrcpynA(g_scriptResult1, result1 ? result1 : "", sizeof(g_scriptResult1));
    lstrcpynA(g_scriptResult2, result2 ? result2 : "", sizeof(g_scriptResult2));
}
__declspec(dllexport) void __cdecl StandInSetInitResult(int result) {
    g_initResult = result;
}
__declspec(dllexport) void __cdecl StandInLastRequest(char* out, int size) {
    Locked hold;
    if (out && size > 0)
        lstrcpynA(out, g_request, size);
}
__declspec(dllexport) LONG __cdecl StandInCancelCount() {
    return g_cancels;
}
// Polls since the last Execute, and the shortest gap between two of them
// (0xFFFFFFFF with fewer than two).
__declspec(dllexport) LONG __cdecl StandInPollCount() {
    Locked hold;
    return g_polls;
}
__declspec(dllexport) DWORD __cdecl StandInShortestPollGap() {
    Locked hold;
    return g_shortestGap;
}
__declspec(dllexport) LONG __cdecl StandInPollsStarted() {
    return g_pollsStarted;
}
__declspec(dllexport) LONG __cdecl StandInPollsReturned() {
    return g_pollsReturned;
}
}
