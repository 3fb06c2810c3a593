// A VCI resolver library for the tests: the request says what it does.
// "resolve:<address>,..." resolves at the first poll, "fail..." fails,
// "stuck..." does not come back from its first poll, "stall..." comes back
// from it after three seconds, anything else keeps resolving.
#include <windows.h>

#include <cstring>

namespace {
char g_request[256];
char* g_result1 = nullptr;
LONG g_cancels = 0;
LONG g_pollsStarted = 0, g_pollsReturned = 0;
} // namespace

extern "C" {
__declspec(dllexport) int __cdecl FVCIresolver_Init() {
    return 0;
}
__declspec(dllexport) void __cdecl FVCIresolver_Execute(const char* request, char* result1,
                                                        char* result2) {
    lstrcpynA(g_request, request ? request : "", sizeof(g_request));
    g_result1 = result1;
    if (result2)
        lstrcpyA(result2, "6801");
}
__declspec(dllexport) int __cdecl FVCIresolver_UpdateState() {
    if (std::strncmp(g_request, "stall", 5) == 0) {
        ::InterlockedIncrement(&g_pollsStarted);
        ::Sleep(3000);
        ::InterlockedIncrement(&g_pollsReturned);
        return 1;
    }
    if (std::strncmp(g_request, "resolve:", 8) == 0) {
        if (g_result1) {
            lstrcpynA(g_result1, g_request + 8, 100);
            if (char* comma = std::strchr(g_result1, ','))
                *comma = '\0';
        }
        return 3;
    }
    if (std::strncmp(g_request, "fail", 4) == 0)
        return 5;
    if (std::strncmp(g_request, "stuck", 5) == 0)
        ::Sleep(20000);
    return 1;
}
__declspec(dllexport) void __cdecl FVCIresolver_Cancel() {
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
__declspec(dllexport) void __cdecl FVCIresolver_Free() {}
__declspec(dllexport) LONG __cdecl StandInCancelCount() {
    return g_cancels;
}
__declspec(dllexport) LONG __cdecl StandInPollsStarted() {
    return g_pollsStarted;
}
__declspec(dllexport) LONG __cdecl StandInPollsReturned() {
    return g_pollsReturned;
}
}
