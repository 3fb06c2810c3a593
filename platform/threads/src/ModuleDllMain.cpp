// The entry point of every COM DLL built on kvcom. COM loads and unloads a
// server as its objects come and go (CoFreeUnusedLibraries), so the thread
// that loads it must get back, at each unload, the handles the static thread
// runtime took for it in this module.
#include <kvthreads/ModuleThreadState.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH)
        kvthreads::EndThreadStateAtUnload();
    return TRUE;
}
